// Stand-in of the external rename program "VYDRename", for tests and the demo only. It
// reads the rename exchange file, "rewrites" the CATIA files it lists (a parent in place,
// a child under its new name) by appending a line per new name to their contents, and
// writes its log beside the exchange file.
//
//   VYDRename <exchange file> [<CATIA environment>]
//
// Paths in the exchange file are paths of the host the program runs on: an absolute one is
// taken below PLT_HOST_ROOT. Environment (optional):
//   VYDRENAME_RECORD  file that receives the argument vector, one argument a line
//   VYDRENAME_EXIT    exit code to end with at once, before any file is touched
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The exchange file as objects of named slots; read here line by line ("@KEY" starts an
// object, "{NAME} VALUE" is a slot), independent of the server's reader.
using Object = std::map<std::string, std::string>;
using Objects = std::map<std::string, Object>;

std::string onHost(const std::string& path) {
  const char* root = std::getenv("PLT_HOST_ROOT");
  if (!root || path.empty() || path[0] != '/') return path;
  return std::string(root) == "/" ? path : root + path;
}

std::string slot(const Object& o, const char* name) {
  auto it = o.find(name);
  return it == o.end() ? "" : it->second;
}

// The objects named by a list slot of "ROOT": "{KEY} {KEY} ...".
std::vector<Object> listed(Objects& all, const char* list) {
  std::vector<Object> out;
  const std::string keys = slot(all["ROOT"], list);
  for (size_t at = keys.find('{'); at != std::string::npos; at = keys.find('{', at)) {
    const size_t end = keys.find('}', at);
    if (end == std::string::npos) break;
    out.push_back(all[keys.substr(at + 1, end - at - 1)]);
    at = end;
  }
  return out;
}

bool readObjects(const std::string& path, Objects* all) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  Object* cur = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '@') {
      cur = &(*all)[line.substr(1)];
    } else if (cur && !line.empty() && line[0] == '{') {
      const size_t end = line.find("} ");
      if (end != std::string::npos) (*cur)[line.substr(1, end - 1)] = line.substr(end + 2);
      else if (line.back() == '}') (*cur)[line.substr(1, line.size() - 2)] = "";
    }
  }
  return true;
}

bool readFile(const std::string& path, std::string* text) {
  std::ifstream in(onHost(path), std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(onHost(path), std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* record = std::getenv("VYDRENAME_RECORD")) {
    std::ofstream out(record, std::ios::trunc);
    for (int i = 0; i < argc; ++i) out << argv[i] << "\n";
  }
  if (const char* code = std::getenv("VYDRENAME_EXIT")) return std::atoi(code);
  if (argc < 2) return 1;
  const std::string exchange = argv[1];
  Objects all;
  if (!readObjects(onHost(exchange), &all)) return 3;
  std::string log;
  int failed = 0;
  // Parents keep their names; each gets a line per renamed instance it holds.
  std::map<std::string, std::vector<std::string>> instancesOf;
  for (const Object& i : listed(all, "INSTANCE_OBJECTS"))
    instancesOf[slot(i, "PARENT_PARTNUMBER")].push_back(slot(i, "INSTANCENAME") + " -> " + slot(i, "NEW_INSTANCENAME"));
  for (const Object& p : listed(all, "PARENT_OBJECTS")) {
    const std::string path = slot(p, "EXTERNAL_LOCATION");
    std::string text;
    if (!readFile(path, &text)) {
      log += "missing " + path + "\n";
      ++failed;
      continue;
    }
    for (const std::string& line : instancesOf[slot(p, "PARTNUMBER")]) text += "instance " + line + "\n";
    failed += !writeFile(path, text);
    log += "parent " + path + "\n";
  }
  for (const Object& c : listed(all, "CHILD_OBJECTS")) {
    const std::string from = slot(c, "EXTERNAL_LOCATION"), to = slot(c, "NEW_EXTERNAL_LOCATION");
    std::string text;
    if (!readFile(from, &text)) {
      log += "missing " + from + "\n";
      ++failed;
      continue;
    }
    text += "partnumber " + slot(c, "PARTNUMBER") + " -> " + slot(c, "NEW_PARTNUMBER") + "\n";
    failed += !writeFile(to, text);
    log += "child " + from + " -> " + to + "\n";
  }
  writeFile(exchange + ".log", log);
  return failed ? 2 : 0;
}
