// What the file services ask of the platform besides the files themselves: whether a text
// is an absolute path of a host, a file's modification time in local time, local time
// converted to GMT in the process's time zone, a character replaced throughout a text,
// and a catalogue text with three named inserts.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ownuser.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

// Runs the test in a time zone two hours ahead of GMT without summer time, and restores
// the process's zone afterwards.
class InZonePlusTwo {
 public:
  InZonePlusTwo() {
    const char* tz = std::getenv("TZ");
    had_ = tz != nullptr;
    if (had_) old_ = tz;
    setenv("TZ", "XST-2", 1);
    tzset();
  }
  ~InZonePlusTwo() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

class FileServices : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    unix_ = dir_ + "/hosts/ux";
    fs::create_directories(unix_ + "/data/locked");
    fs::create_directories(dir_ + "/hosts/win");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + unix_ + "\nPLT_HOST_OSTYPE=UNIX\n[host win]\nPLT_HOST_ROOT=" + dir_ +
              "/hosts/win\nPLT_HOST_OSTYPE=WINDOWS\n");
    openHome();
  }
  std::string unix_;
};

TEST_F(FileServices, OsCheckLocalAcceptsWellFormedAbsolutePathsOfTheHost) {
  struct Case {
    const char* host;
    const char* path;
    PLTstatus status;
  } cases[] = {
      {nullptr, "/data/transfer", 0},  // the server's own host (UNIX); the path need not exist
      {"ux", "/data/x/../y", 0},
      {"ux", "/", 0},
      {"ux", "data/transfer", PLT_ERR_ARG},  // relative
      {"ux", "", PLT_ERR_ARG},
      {"ux", nullptr, PLT_ERR_ARG},
      {"ux", "/../etc", PLT_ERR_ARG},  // leaves the host's file system
      {"ux", "/data/a\nb", PLT_ERR_ARG},
      {"ux", "D:\\data", PLT_ERR_ARG},  // a drive on a UNIX host
      {"win", "D:\\data\\4dnav", 0},
      {"win", "d:/data", 0},
      {"win", "D:data", PLT_ERR_ARG},
      {"win", "\\data", PLT_ERR_ARG},
      {"nowhere", "/data", PLT_ERR_NOTFOUND},
  };
  for (const Case& c : cases) {
    integer valid = -1;
    EXPECT_EQ(osCheckLocal(c.host, nullptr, c.path, &valid), c.status) << plttest::str(c.path);
    EXPECT_EQ(valid, c.status == 0 ? 1 : 0) << plttest::str(c.path);
  }
  EXPECT_EQ(osCheckLocal("ux", nullptr, "/data", nullptr), 0);  // the out value may be left out
}

TEST_F(FileServices, OsGetModTimeGivesTheLocalDateAndTimeOfTheFile) {
  InZonePlusTwo zone;
  const std::string file = unix_ + "/data/a.CATPart";
  plttest::spit(file, "x");
  // 17 May 2004 13:45:10 in the zone is 11:45:10 GMT.
  std::tm gmt{};
  gmt.tm_year = 104, gmt.tm_mon = 4, gmt.tm_mday = 17, gmt.tm_hour = 11, gmt.tm_min = 45, gmt.tm_sec = 10;
  const timespec times[2] = {{timegm(&gmt), 0}, {timegm(&gmt), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  string date = nullptr, time = nullptr;
  ASSERT_EQ(osGetModTime("ux", PLT_TRUSTED_USER, "/data/a.CATPart", &date, &time), 0);
  EXPECT_STREQ(date, "2004-05-17");
  EXPECT_STREQ(time, "13:45:10");
  nlsStrFree(date);
  nlsStrFree(time);

  // Missing, not reachable for the account, and refused hosts or paths give no texts.
  plttest::spit(unix_ + "/data/locked/b.CATPart", "x");
  ASSERT_EQ(chmod((unix_ + "/data/locked").c_str(), 0700), 0);
  plttest::openWayFor(dir_, unix_ + "/data");  // "nobody" is refused at "locked", not on the way to it
  struct Case {
    const char* host;
    const char* account;
    const char* path;
    PLTstatus status;
  } cases[] = {
      {"ux", nullptr, "/data/none.CATPart", PLT_ERR_NOTFOUND},
      {"ux", "nobody", "/data/locked/b.CATPart", PLT_ERR_IO},
      {"ux", nullptr, "/../a.CATPart", PLT_ERR_ARG},
      {"nowhere", nullptr, "/data/a.CATPart", PLT_ERR_ARG},
  };
  char old[] = "old";
  bool leftToRoot = false;
  for (const Case& c : cases) {
    if (plttest::needsRootFor(c.account)) {
      leftToRoot = true;
      continue;
    }
    date = time = old;
    EXPECT_EQ(osGetModTime(c.host, c.account, c.path, &date, &time), c.status) << c.path;
    EXPECT_EQ(date, nullptr);
    EXPECT_EQ(time, nullptr);
  }
  if (leftToRoot) GTEST_SKIP() << "needs root: the row of \"nobody\" acts for another account";
}

TEST_F(FileServices, SysConvLocalToGMTUsesTheProcesssTimeZone) {
  InZonePlusTwo zone;
  struct Case {
    std::vector<int> local, gmt;  // month, day, year, hours, minutes, seconds
  } cases[] = {
      {{5, 17, 2004, 13, 45, 10}, {5, 17, 2004, 11, 45, 10}},
      {{1, 1, 2004, 1, 30, 0}, {12, 31, 2003, 23, 30, 0}},  // across midnight and the year
      {{3, 1, 2004, 0, 0, 0}, {2, 29, 2004, 22, 0, 0}},     // back into a leap day
  };
  for (const Case& c : cases) {
    const std::vector<int>& l = c.local;
    std::vector<int> g(6, -1);
    ASSERT_EQ(sysConvLocalToGMT(l[0], l[1], l[2], l[3], l[4], l[5], &g[0], &g[1], &g[2], &g[3], &g[4], &g[5]), 0);
    EXPECT_EQ(g, c.gmt);
  }
  // The results may land in the variables that carried the local time.
  integer mo = 5, d = 17, y = 2004, h = 0, mi = 15, s = 0;
  ASSERT_EQ(sysConvLocalToGMT(mo, d, y, h, mi, s, &mo, &d, &y, &h, &mi, &s), 0);
  EXPECT_EQ((std::vector<int>{mo, d, y, h, mi, s}), (std::vector<int>{5, 16, 2004, 22, 15, 0}));
  // A date that is no date is refused, the out values kept.
  for (const std::vector<int>& bad : std::vector<std::vector<int>>{
           {4, 31, 2004, 10, 0, 0}, {13, 1, 2004, 10, 0, 0}, {5, 17, 2004, 24, 0, 0}, {0, 0, 0, 0, 0, 0}}) {
    std::vector<int> g(6, -1);
    EXPECT_EQ(sysConvLocalToGMT(bad[0], bad[1], bad[2], bad[3], bad[4], bad[5], &g[0], &g[1], &g[2], &g[3], &g[4],
                                &g[5]),
              PLT_ERR_ARG);
    EXPECT_EQ(g, std::vector<int>(6, -1));
  }
}

TEST_F(FileServices, LowStrrplReplacesACharacterThroughoutInPlace) {
  char date[] = "2004-05-17-";
  EXPECT_EQ(low_strrpl(date, '-', '/'), date);
  EXPECT_STREQ(date, "2004/05/17/");
  char none[] = "abc";
  EXPECT_STREQ(low_strrpl(none, 'x', 'y'), "abc");
  EXPECT_STREQ(low_strrpl(none, '\0', 'y'), "abc");
  EXPECT_EQ(low_strrpl(nullptr, '-', '/'), nullptr);
}

TEST_F(FileServices, LowStrrchrFindsTheLastOccurrence) {
  const char name[] = "drawing.cgm.bak";
  EXPECT_EQ(low_strrchr(name, '.'), name + 11);
  EXPECT_EQ(low_strrchr(name, '/'), nullptr);
  EXPECT_EQ(low_strrchr(name, '\0'), nullptr);
  EXPECT_EQ(low_strrchr(nullptr, '.'), nullptr);
}

TEST_F(FileServices, UiShowText3RecordsThreeNamedInserts) {
  ASSERT_EQ(uiShowText3("99x0WkBnch002", "SOURCE", "/ws/a.model", "TARGET", "/map/a.model", "HOST", "pc7", 8, 0,
                        "x0WkBnch", "copy", 12),
            0);
  std::vector<plttest::ShownText> shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "99x0WkBnch002");
  EXPECT_EQ(shown[0].inserts, "SOURCE=/ws/a.model\nTARGET=/map/a.model\nHOST=pc7");
  EXPECT_EQ(shown[0].kind, 8);
  EXPECT_EQ(shown[0].function, "copy");
  string last = nullptr;
  ASSERT_EQ(uiGetLastText(&last), 0);
  EXPECT_STREQ(last, "/ws/a.model does not exist on host pc7; /map/a.model was not copied.");
  nlsStrFree(last);
  EXPECT_NE(uiShowText3("no such text", "A", "1", "B", "2", "C", "3", 8, 0, "u", "f", 1), 0);
}

}  // namespace
