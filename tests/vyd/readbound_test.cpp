// The bound of an exchange file read from outside, through the structure synchronisation
// that reads it: the bytes actually read count, so a /proc file that states no size and
// has no end is refused as over the bound as a large file is, with the text that names the
// bound; a file whose short lines would build past what a file of its size may build is
// refused with the text that names that; real files far under it are read. The bound's
// setting is held to the most one read may hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/plthome.h"
#include "vyd/vydutil/x7ReadBound.h"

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
  } cases[] = {
      {"a /proc file without size or end", "/proc/self/pagemap"},
      {"one byte over", dir_ + "/x/over.vyd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.path.rfind("/proc", 0) != 0) {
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
    EXPECT_EQ(shownTexts().back().inserts, "FILE=" + c.path + "\nLIMIT=1");
    EXPECT_FALSE(fs::exists(dir_ + "/x/syncout.vyd")) << "nothing answered";
  }
}

// A read refused for what its lines build names what a file of the size it was judged by
// may build: a file that states no size by the bytes read, found by reading it again within
// the bound (a /proc file without end stops there), here far under what raises the floor.
TEST_F(BoundedExchangeFile, AFileThatStatesNoSizeIsNamedWithTheLimitOfTheBytesRead) {
  for (const long long bound : {0LL, 64LL << 20}) {
    SCOPED_TRACE(bound);
    integer mfail = 0;
    EXPECT_EQ(x7bound::showRefusal(FT_OVER_COST, "whole", nullptr, "/proc/self/pagemap", "test", &mfail, bound), 0);
    EXPECT_EQ(mfail, 1001);
    ASSERT_FALSE(shownTexts().empty());
    EXPECT_EQ(shownTexts().back().id, "23x0WkBnch076");
    EXPECT_EQ(shownTexts().back().inserts, "FILE=/proc/self/pagemap\nLIMIT=256");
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

// At the default bound: files of real shapes far under what a read may build are read;
// objects whose short lines build past it are refused for what they build.
class ExchangeFileUnderTheDefaultBound : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open("[host whole]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n", "VYDEXMAPHOST=whole\n");
    launch();
    fs::create_directories(dir_ + "/x");
  }
  // The tree with nothing to apply, followed by `count` objects, each with `slot` lines.
  std::string write(const std::string& name, long count, const std::string& slot) {
    const std::string path = dir_ + "/x/" + name;
    writeFile("whole", path, Objects{{"COMMAND", {{"EXMAP", dir_ + "/x"}}}, {"ROOT", {{"OPCODE", "UPDATE"}}}});
    std::string text = exchtest::slurp(path);
    for (long i = 0; i < count; ++i) text += "@o" + std::to_string(i) + "\n" + slot;
    exchtest::spit(path, text);
    return path;
  }
};

TEST_F(ExchangeFileUnderTheDefaultBound, RealFilesFarUnderWhatAReadMayBuildAreRead) {
  const struct {
    const char* name;
    long objects;
    std::string slot;
  } cases[] = {
      {"10,000 objects without slots", 10000, ""},
      {"11,000 objects without slots", 11000, ""},
      {"100,000 objects of one short slot", 100000, "{OPCODE} UPDATE\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ + "/x/syncout.vyd");
    const std::string path = write("objects.vyd", c.objects, c.slot);
    const size_t before = shownIds().size();
    const sessntest::Result r = send(_x3SynchFromFile, {path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    for (size_t i = before; i < shownIds().size(); ++i) {
      EXPECT_NE(shownIds()[i], "23x0WkBnch071");
      EXPECT_NE(shownIds()[i], "23x0WkBnch076");
    }
    EXPECT_EQ(readFile("whole", dir_ + "/x/syncout.vyd").at("ROOT").at("ACTION_SUCCESS"), "1");
  }
}

// 2.2 million objects in 21 MB would build some 300 MB: refused with what a file of its size
// may build named, not as a file larger than the bound.
TEST_F(ExchangeFileUnderTheDefaultBound, ObjectsThatBuildPastWhatAReadMayBuildAreRefusedForIt) {
  const std::string path = write("objects.vyd", 2200000, "");
  const sessntest::Result r = send(_x3SynchFromFile, {path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  ASSERT_FALSE(shownTexts().empty());
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch076");
  EXPECT_EQ(shownTexts().back().inserts, "FILE=" + path + "\nLIMIT=256");
  EXPECT_FALSE(fs::exists(dir_ + "/x/syncout.vyd")) << "nothing answered";
}

// The bound as the setting gives it, a setting past the most one read may hold read as that
// most, and the server's error output told once a run.
class ReadBoundSetting : public plttest::PltHomeTest {};

TEST_F(ReadBoundSetting, ASettingPastTheCeilingReadsAsTheCeiling) {
  constexpr long long kMiB = 1 << 20;
  const struct {
    const char* value;
    long long bound;
    bool told;  // the first cut of the run is told, no later one
  } cases[] = {
      {nullptr, 64 * kMiB, false},
      {"1024", 1024 * kMiB, false},
      {"1025", 1024 * kMiB, true},
      {"1099511627775", 1024 * kMiB, false},
      {"99999999999999999999999", 1024 * kMiB, false},
      {"0", 64 * kMiB, false},
      {"7", 7 * kMiB, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value) {
      addConfig(std::string("VYD_MAX_READ_FILE_MB=") + c.value + "\n");
      reopen();
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(x7bound::readBound(), c.bound);
    EXPECT_EQ(x7bound::readBound(), c.bound);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.told ? "VYD_MAX_READ_FILE_MB=1025 asks more than the server allows: 1024 is taken\n" : "");
  }
}

}  // namespace
