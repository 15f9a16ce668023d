// The message catalogue names each identifier once: with two lines for one identifier the
// text shown depends on which line the reader keeps, and one of them is dead. And it lists
// every identifier the code shows: one it lacks cannot be shown at all.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(MessageCatalogue, EachIdentifierHasOneLine) {
  std::ifstream in(VYD_SOURCE_DIR "/schema/messages.cat");
  ASSERT_TRUE(in);
  std::map<std::string, int> firstLine;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << "line " << n << ": " << line;
    std::string id = line.substr(0, line.find_last_not_of(' ', eq - 1) + 1);
    auto [it, fresh] = firstLine.emplace(id, n);
    EXPECT_TRUE(fresh) << id << " on line " << n << " and line " << it->second;
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The source text without comments; string literals and character constants kept whole.
std::string withoutComments(const std::string& t) {
  std::string out;
  for (size_t i = 0; i < t.size();) {
    if (t.compare(i, 2, "//") == 0) {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (t.compare(i, 2, "/*") == 0) {
      size_t end = t.find("*/", i + 2);
      i = end == std::string::npos ? t.size() : end + 2;
    } else if (t[i] == '"' || t[i] == '\'') {
      const char q = t[i];
      size_t j = i + 1;
      while (j < t.size() && t[j] != q) j += t[j] == '\\' ? 2 : 1;
      out.append(t, i, j + 1 - i);
      i = j + 1;
    } else {
      out += t[i++];
    }
  }
  return out;
}

bool isWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\n");
  return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(" \t\n") - b + 1);
}

// Every name followed by a parenthesised list in the text, with the list's top-level
// pieces: the calls, and the declarations and definitions of functions.
struct Group {
  std::string name;
  std::vector<std::string> pieces;
};
std::vector<Group> groups(const std::string& t) {
  std::vector<Group> out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '(' || i == 0) continue;
    size_t e = i;
    while (e > 0 && std::isspace(static_cast<unsigned char>(t[e - 1]))) --e;
    size_t b = e;
    while (b > 0 && isWord(t[b - 1])) --b;
    if (b == e || std::isdigit(static_cast<unsigned char>(t[b]))) continue;
    Group g{t.substr(b, e - b), {}};
    std::string cur;
    int depth = 0, angles = 0;  // template arguments open right after a name: `set<`
    for (size_t j = i + 1; j < t.size(); ++j) {
      const char c = t[j];
      if (c == '"' || c == '\'') {
        size_t k = j + 1;
        while (k < t.size() && t[k] != c) k += t[k] == '\\' ? 2 : 1;
        cur.append(t, j, k + 1 - j);
        j = k;
        continue;
      }
      if (depth == 0 && (c == ')' || (c == ',' && angles == 0))) {
        g.pieces.push_back(trimmed(cur));
        cur.clear();
        if (c == ')') break;
        continue;
      }
      if (c == '(' || c == '[' || c == '{') ++depth;
      if (c == ')' || c == ']' || c == '}') --depth;
      if (c == '<' && isWord(t[j - 1])) ++angles;
      if (c == '>' && angles > 0 && t[j - 1] != '-') --angles;
      cur += c;
    }
    out.push_back(std::move(g));
  }
  return out;
}

bool isIdParameter(const std::string& piece) {
  static const std::regex id(R"((const\s+char\s*\*|PLTconstString)\s*id)");
  return std::regex_match(piece, id);
}
bool isDeclaration(const Group& g) {
  static const std::regex decl(R"([A-Za-z_][\w:<>, ]*[\s*&]+\w+( = .*)?)");
  if (g.pieces.empty() || (g.pieces.size() == 1 && g.pieces[0].empty())) return false;
  for (const std::string& p : g.pieces)
    if (p.find('"') != std::string::npos || !std::regex_match(p, decl)) return false;
  return true;
}
bool isLiteral(const std::string& piece) {
  static const std::regex literal(R"("[^"\\]*")");
  return std::regex_match(piece, literal);
}

using Positions = std::map<std::string, std::set<size_t>>;  // function: places of its identifier

// Each identifier that fep/ and vyd/ show: the literal passed as the identifier to the
// platform's text functions (uiShowText, uiShowText1, uiShowText3, uiShowConfirm,
// nlsGetText) and to every function of theirs that takes a catalogue identifier (a
// parameter `id`). A call takes its own file's function of that name where the file
// declares one.
TEST(MessageCatalogue, EveryIdentifierTheCodeShowsIsListed) {
  std::set<std::string> listed;
  {
    std::ifstream in(VYD_SOURCE_DIR "/schema/messages.cat");
    ASSERT_TRUE(in);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#' && line.find('=') != std::string::npos)
        listed.insert(trimmed(line.substr(0, line.find('='))));
  }
  std::map<std::string, std::vector<Group>> files;
  for (const char* dir : {"/fep", "/vyd"})
    for (const auto& e : fs::recursive_directory_iterator(std::string(VYD_SOURCE_DIR) + dir)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      files[e.path().lexically_relative(VYD_SOURCE_DIR).string()] = groups(withoutComments(text.str()));
    }
  const Positions platform = {
      {"uiShowText", {0}}, {"uiShowText1", {0}}, {"uiShowText3", {0}}, {"uiShowConfirm", {0}}, {"nlsGetText", {0}}};
  Positions everywhere = platform;
  std::map<std::string, Positions> own;                     // file: its functions with an identifier
  std::map<std::string, std::set<std::string>> declared;    // file: the functions it declares
  for (const auto& [file, gs] : files)
    for (const Group& g : gs) {
      if (!isDeclaration(g)) continue;
      declared[file].insert(g.name);
      for (size_t k = 0; k < g.pieces.size(); ++k)
        if (isIdParameter(g.pieces[k])) {
          everywhere[g.name].insert(k);
          own[file][g.name].insert(k);
        }
    }
  size_t checked = 0;
  for (const auto& [file, gs] : files)
    for (const Group& g : gs) {
      const Positions& scope = !platform.count(g.name) && declared[file].count(g.name) ? own[file] : everywhere;
      auto at = scope.find(g.name);
      if (at == scope.end()) continue;
      for (size_t k : at->second) {
        if (k >= g.pieces.size() || !isLiteral(g.pieces[k])) continue;
        const std::string id = g.pieces[k].substr(1, g.pieces[k].size() - 2);
        ++checked;
        EXPECT_TRUE(listed.count(id)) << file << ": " << g.name << " shows \"" << id << "\", which the catalogue lacks";
      }
    }
  EXPECT_GT(checked, 0u) << "the scan found no identifier at all";
}

}  // namespace
