// The bound of the platform's text reads: the bytes actually read count, not the size a
// file states, and a read that keeps the lines counts a cost per line besides, against what
// a file of its size may build, so that a file without an end or of lines that hold nothing
// ends as refused, never as memory exhausted, and a small real file is never refused.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plt/ft.h"
#include "plt/set.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

constexpr long long kBound = 1 << 20;

class BoundedRead : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    fs::create_directories(dir_ + "/hosts/ux/x");
    // The machine's own root, where a /proc file can be named.
    addConfig("[host ux]\nPLT_HOST_ROOT=" + dir_ + "/hosts/ux\nPLT_HOST_OSTYPE=UNIX\n[host slash]\nPLT_HOST_ROOT=/\n" +
              "PLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  struct Result {
    ftStatus_t setStat = -1, eachStat = -1;
    int setLines = -1;
    long eachLines = 0;
  };
  // The file read both ways within the bound.
  static Result read(const char* host, const std::string& path) {
    Result r;
    SetOfStrings lines = nullptr;
    EXPECT_EQ(ftReadStringSetWithin(host, nullptr, path.c_str(), 1, kBound, &lines, &r.setStat), 0);
    r.setLines = lines ? low_set_size(lines) : -1;
    low_set_destroy(&lines);
    auto count = [](PLTconstString, void* n) { ++*static_cast<long*>(n); };
    EXPECT_EQ(ftReadLinesEachWithin(host, nullptr, path.c_str(), 1, kBound, count, &r.eachLines, &r.eachStat), 0);
    return r;
  }
};

TEST_F(BoundedRead, TheBytesReadAndTheLinesKeptCountAgainstTheBound) {
  const std::string line(1023, 'x');
  std::string atBound;
  for (long long i = 0; i < kBound / 1024; ++i) atBound += line + "\n";
  struct Case {
    const char* name;
    std::string text;
    ftStatus_t setStat, eachStat;
    int setLines;  // -1: no set
  } cases[] = {
      {"exactly the bound in long lines", atBound, 0, 0, static_cast<int>(kBound / 1024)},
      {"one byte more", atBound + "y", FT_OVER_BOUND, FT_OVER_BOUND, -1},
      {"one line longer than the bound", std::string(kBound + 1, 'z'), FT_OVER_BOUND, FT_OVER_BOUND, -1},
      // A set of them costs many times the file, but far less than any read may build.
      {"empty lines", std::string(kBound / 2, '\n'), 0, 0, static_cast<int>(kBound / 2)},
      {"CRLF empty lines", std::string("\r\n", 2) + std::string(kBound / 4, 'a') + "\r\n", 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plttest::spit(dir_ + "/hosts/ux/x/f", c.text);
    const Result r = read("ux", "/x/f");
    EXPECT_EQ(r.setStat, c.setStat);
    EXPECT_EQ(r.setLines, c.setLines);
    EXPECT_EQ(r.eachStat, c.eachStat);
  }
  const Result r = read("ux", "/x/f");
  EXPECT_EQ(r.eachLines, 2) << "a read within the bound hands every line over";
}

// What a read into a set builds is held to a floor whatever the file's size, and to five
// times the file above it, never past the most one read may hold: a scene of short lines
// passes, lines that hold nothing are refused for what they build, not for their size.
TEST_F(BoundedRead, WhatASetBuildsIsHeldToTheFloorForASmallFile) {
  constexpr long long kMiB = 1 << 20;
  EXPECT_EQ(ftBuildBound(0), 256 * kMiB);
  EXPECT_EQ(ftBuildBound(51 * kMiB), 256 * kMiB);
  EXPECT_EQ(ftBuildBound(100 * kMiB), 500 * kMiB);
  EXPECT_EQ(ftBuildBound(300 * kMiB), 1024 * kMiB);
  EXPECT_EQ(ftBuildBound(1LL << 62), 1024 * kMiB) << "no overflow past the ceiling";
  constexpr long long kSixtyFour = 64 * kMiB;
  struct Case {
    const char* name;
    long long lines;
    size_t lineBytes;  // without its line end
    ftStatus_t setStat;
  } cases[] = {
      // About 256 MiB of lines kept from 6 MB: refused for what it builds.
      {"six million empty lines", 6000000, 0, FT_OVER_COST},
      // A navigator scene's lines are some twenty bytes: the set builds three times them.
      {"a scene of 1.95 million short lines", 1950000, 22, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(dir_ + "/hosts/ux/x/f", std::ios::trunc);
      const std::string line = std::string(c.lineBytes, 's') + "\n";
      for (long long i = 0; i < c.lines; ++i) out << line;
    }
    SetOfStrings lines = nullptr;
    ftStatus_t set = -1, each = -1;
    ASSERT_EQ(ftReadStringSetWithin("ux", nullptr, "/x/f", 1, kSixtyFour, &lines, &set), 0);
    EXPECT_EQ(set, c.setStat);
    EXPECT_EQ(lines ? low_set_size(lines) : -1, c.setStat ? -1 : c.lines);
    low_set_destroy(&lines);
    long n = 0;
    auto count = [](PLTconstString, void* k) { ++*static_cast<long*>(k); };
    ASSERT_EQ(ftReadLinesEachWithin("ux", nullptr, "/x/f", 1, kSixtyFour, count, &n, &each), 0);
    EXPECT_EQ(each, 0) << "a read that keeps no line builds nothing";
    EXPECT_EQ(n, c.lines);
  }
}

TEST_F(BoundedRead, AProcFileThatStatesNoSizeAndHasNoEndIsRefusedAtTheBound) {
  ASSERT_EQ(fs::file_size("/proc/self/pagemap"), 0u);
  const Result r = read("slash", "/proc/self/pagemap");
  EXPECT_EQ(r.setStat, FT_OVER_BOUND);
  EXPECT_EQ(r.setLines, -1);
  EXPECT_EQ(r.eachStat, FT_OVER_BOUND);
}

// A binary copy takes what the file states it holds: a /proc file, which states nothing
// and has no end, is refused (and nothing is left of the copy) instead of filling the disk.
TEST_F(BoundedRead, ABinaryCopyOfAFileWithMoreThanItStatesIsRefused) {
  integer ft = -1;
  ASSERT_EQ(ftTransferAsBinary("slash", nullptr, "/proc/self/pagemap", "ux", nullptr, "/x/copy", &ft), 0);
  EXPECT_NE(ft, 0);
  EXPECT_FALSE(fs::exists(dir_ + "/hosts/ux/x/copy"));
  const std::string text(3 * 65536 + 17, 'q');
  plttest::spit(dir_ + "/hosts/ux/x/plain", text);
  ASSERT_EQ(ftTransferAsBinary("ux", nullptr, "/x/plain", "ux", nullptr, "/x/copy", &ft), 0);
  EXPECT_EQ(ft, 0);
  EXPECT_EQ(plttest::slurp(dir_ + "/hosts/ux/x/copy"), text);
}

// No caller's bound reaches past the platform's own of 1 GiB: a file one MiB longer, of
// lines of a MiB, is refused however large a bound the caller gives. The file is sparse
// but for its line ends, and each line is handed over and let go.
TEST_F(BoundedRead, ABoundAboveTheCeilingIsTheCeiling) {
  constexpr long long kMiB = 1 << 20, kGiB = 1LL << 30;
  const std::string path = dir_ + "/hosts/ux/x/large";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, kGiB + kMiB), 0);
  for (long long at = kMiB - 1; at < kGiB + kMiB; at += kMiB) ASSERT_EQ(pwrite(fd, "\n", 1, at), 1);
  close(fd);
  auto count = [](PLTconstString, void* n) { ++*static_cast<long*>(n); };
  for (long long bound : {2 * kGiB, 0LL}) {
    SCOPED_TRACE(bound);
    long n = 0;
    ftStatus_t ft = -1;
    ASSERT_EQ(ftReadLinesEachWithin("ux", nullptr, "/x/large", 0, bound, count, &n, &ft), 0);
    EXPECT_EQ(ft, FT_OVER_BOUND);
  }
  fs::remove(path);
}

TEST_F(BoundedRead, TheOtherAnswersStayAsTheyWere) {
  const Result missing = read("ux", "/x/none");
  EXPECT_EQ(missing.setStat, 2);
  EXPECT_EQ(missing.eachStat, 2);
  plttest::spit(dir_ + "/hosts/ux/x/empty", "");
  const Result empty = read("ux", "/x/empty");
  EXPECT_EQ(empty.setStat, 0);
  EXPECT_EQ(empty.setLines, 0);
  // No bound given is the platform's own, far above this file.
  plttest::spit(dir_ + "/hosts/ux/x/small", "a\nb\n");
  SetOfStrings lines = nullptr;
  ftStatus_t ft = -1;
  ASSERT_EQ(ftReadStringSetWithin("ux", nullptr, "/x/small", 1, 0, &lines, &ft), 0);
  EXPECT_EQ(ft, 0);
  EXPECT_EQ(low_set_size(lines), 2);
  low_set_destroy(&lines);
}

}  // namespace
