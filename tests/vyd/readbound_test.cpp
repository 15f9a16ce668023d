// The bound of an exchange file read from outside, through the structure synchronisation
// that reads it: the bytes actually read count, so a /proc file that states no size and
// has no end is refused as over the bound as a large file is, and so is a file whose short
// lines would build many times its size, with the text that names the bound; lines that
// hold nothing are read as they stream, building nothing.
#include <string>
#include <vector>

#include "sessn_fixture.h"

namespace {

using exchtest::Objects;
using sessntest::SessnTest;
namespace fs = exchtest::fs;

// The exchange map on "whole", this machine's "/" as a real host is; the bound 1 MiB.
class BoundedExchangeFile : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open("VYD_MAX_READ_FILE_MB=1\n[host whole]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n", "VYDEXMAPHOST=whole\n");
    launch();
    fs::create_directories(dir_ + "/x");
  }
  // A root with nothing to apply, its answer beside it.
  void writeTree(const std::string& path) {
    writeFile("whole", path, Objects{{"COMMAND", {{"EXMAP", dir_ + "/x"}}}, {"ROOT", {{"OPCODE", "UPDATE"}}}});
  }
};

TEST_F(BoundedExchangeFile, AFileReadPastTheBoundIsRefusedWithTheBoundNamed) {
  struct Case {
    const char* name;
    std::string path;
    std::string padding;  // "objects": a tree followed by objects up to the bound
  } cases[] = {
      {"a /proc file without size or end", "/proc/self/pagemap", ""},
      {"one byte over", dir_ + "/x/over.vyd", ""},
      // Under the bound in bytes, but an object costs many times its short line.
      {"an object a line", dir_ + "/x/objects.vyd", "objects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.padding == "objects") {
      writeTree(c.path);
      std::string text = exchtest::slurp(c.path);
      for (int i = 0; text.size() < (1u << 20) - 16; ++i) text += "@" + std::to_string(i) + "\n";
      exchtest::spit(c.path, text);
    } else if (c.path.rfind("/proc", 0) != 0) {
      writeTree(c.path);
      const auto size = fs::file_size(c.path);
      exchtest::spit(c.path, exchtest::slurp(c.path) + std::string((1 << 20) + 1 - size, '\n'));
      ASSERT_EQ(fs::file_size(c.path), (1u << 20) + 1);
    }
    const size_t before = shownIds().size();
    const sessntest::Result r = send(_x3SynchFromFile, {c.path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 1001);
    ASSERT_EQ(shownIds().size(), before + 1);
    EXPECT_EQ(shownIds().back(), "23x0WkBnch071");
    EXPECT_FALSE(fs::exists(dir_ + "/x/syncout.vyd")) << "nothing answered";
  }
}

TEST_F(BoundedExchangeFile, EmptyLinesUpToTheBoundAreReadAsTheyCome) {
  const std::string path = dir_ + "/x/in.vyd";
  writeTree(path);
  const auto size = fs::file_size(path);
  exchtest::spit(path, exchtest::slurp(path) + std::string((1 << 20) - size, '\n'));
  const sessntest::Result r = send(_x3SynchFromFile, {path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  for (const std::string& id : shownIds()) EXPECT_NE(id, "23x0WkBnch071");
  EXPECT_EQ(readFile("whole", dir_ + "/x/syncout.vyd").at("ROOT").at("ACTION_SUCCESS"), "1");
}

// Far under the default bound, a file of an object a line would still build many times its
// size: what a streamed file builds stays within five times the file, whatever the bound.
class ExchangeFileUnderTheDefaultBound : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open("[host whole]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n", "VYDEXMAPHOST=whole\n");
    launch();
    fs::create_directories(dir_ + "/x");
  }
};

TEST_F(ExchangeFileUnderTheDefaultBound, ObjectsThatBuildManyTimesTheFileAreRefused) {
  const std::string path = dir_ + "/x/objects.vyd";
  writeFile("whole", path, Objects{{"COMMAND", {{"EXMAP", dir_ + "/x"}}}, {"ROOT", {{"OPCODE", "UPDATE"}}}});
  std::string text = exchtest::slurp(path);
  for (int i = 0; text.size() < (2u << 20); ++i) text += "@" + std::to_string(i) + "\n";
  exchtest::spit(path, text);
  const sessntest::Result r = send(_x3SynchFromFile, {path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  ASSERT_FALSE(shownIds().empty());
  EXPECT_EQ(shownIds().back(), "23x0WkBnch071");
  EXPECT_FALSE(fs::exists(dir_ + "/x/syncout.vyd")) << "nothing answered";
}

}  // namespace
