// The message catalogue names each identifier once: with two lines for one identifier the
// text shown depends on which line the reader keeps, and one of them is dead.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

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
