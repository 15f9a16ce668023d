// The defaults of the plot, backup and Envision exits: the plot hooks preset their
// answers, the backup name follows the platform's (pinned) clock when the preference
// asks for it, and the Envision post-step starts the readable script of the import
// folder on the work host, recorded by the platform.
#include <sys/stat.h>

#include "outfiles_fixture.h"
#include "plt/sys.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace exchtest;

class Output : public outfiles::OutFilesTest {
 protected:
  void TearDown() override {
    sysPinClock(0, 0, 0, 0, 0, 0);
    OutFilesTest::TearDown();
  }
  // A "UNIX" host "slash" rooted at "/" beside the exchange tests' hosts.
  void startWith(const std::string& keys) { start(keys + "\n[host slash]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n"); }
  PLTstatus post(const char* folder, integer* mfail) {
    return _x3WriteToEnvisionPost("x0WkBnch", 0, "x0WkBnch", "imp.txt", folder, "unused", mfail);
  }
  struct Run {
    std::string host, account, program, argv;
  };
  static std::vector<Run> runs() {
    std::vector<Run> out;
    for (int i = 0; i < osRunCount(); ++i) {
      PLTosRun r{};
      if (osGetRun(i, &r) != 0) break;
      Run run{r.host, r.account, r.program, ""};
      for (int k = 0; k < low_set_size(r.argv); ++k) run.argv += std::string(k ? " " : "") + low_set_get_str(r.argv, k);
      out.push_back(run);
      osFreeRun(&r);
    }
    return out;
  }
};

TEST_F(Output, ThePlotHooksPlotEveryModelWithoutSheetsOrSlots) {
  startWith("");
  ObjectPtr drw = make("x0CatDrw");
  char stale[] = "stale";
  SetOfStrings sheets = reinterpret_cast<SetOfStrings>(stale);
  integer mfail = -1;
  EXPECT_EQ(_x3GetSheetNamesAtClass(nullptr, 0, drw, &sheets, &mfail), 0);
  EXPECT_EQ(sheets, nullptr);
  EXPECT_EQ(mfail, 0);
  SetOfStrings names = reinterpret_cast<SetOfStrings>(stale), values = reinterpret_cast<SetOfStrings>(stale);
  int possible = 0;
  mfail = -1;
  EXPECT_EQ(_x3EPlotCustomData("x0WkBnch", 0, "x0WkBnch", drw, &names, &values, &possible, &mfail), 0);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(possible, 1);
  EXPECT_EQ(mfail, 0);
}

TEST_F(Output, ABackupNameCarriesTheMinuteOnlyWhenThePreferenceAsksForIt) {
  startWith("");
  ASSERT_EQ(sysPinClock(2027, 3, 1, 9, 5, 42), 0);
  const std::string longName(2000, 'n');
  struct Case {
    const char* pref;  // null: unset
    std::string target;
    std::string backup;
  } cases[] = {
      {"+", "a.CATPart", "a.CATPart_2027_03_01_09_05"},
      {"+", longName, longName + "_2027_03_01_09_05"},  // not cut
      {"-", "a.CATPart", "<null>"},
      {"", "a.CATPart", "<null>"},
      {"++", "a.CATPart", "<null>"},
      {nullptr, "a.CATPart", "<null>"},
  };
  for (const Case& c : cases) {
    setPref("x1CreateBackupFile", c.pref);
    string backup = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3CreateBackupFileName("x0WkBnch", 0, "x0WkBnch", c.target.c_str(), &backup, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(taken(backup), c.backup) << (c.pref ? c.pref : "<unset>");
  }
  // Within the same minute a second backup of the file gets the same name.
  setPref("x1CreateBackupFile", "+");
  ASSERT_EQ(sysPinClock(2027, 3, 1, 9, 5, 59), 0);
  string again = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3CreateBackupFileName("x0WkBnch", 0, "x0WkBnch", "a.CATPart", &again, &mfail), 0);
  EXPECT_EQ(taken(again), "a.CATPart_2027_03_01_09_05");
}

TEST_F(Output, TheEnvisionScriptStartsOnTheWorkHostWithItsPathAsOnlyArgument) {
  startWith("ENVISIONCALL=post.sh");
  const std::string folder = dir_ + "/env";
  spit(folder + "/post.sh", "#!/bin/sh\nexit 0\n", fs::perms(0755));
  spit(win_ + "/D/env/post.sh", "x", fs::perms(0644));
  spit(dir_ + "/shut/post.sh", "#!/bin/sh\n", fs::perms(0000));
  struct Case {
    const char* workHost;
    std::string folder;
    std::vector<std::string> started;  // host, program, argv of the recorded start
  } cases[] = {
      {"slash", folder, {"slash", folder + "/post.sh", folder + "/post.sh"}},
      {"win", "D:\\env", {"win", "D:\\env\\post.sh", "D:\\env\\post.sh"}},
      {"slash", dir_ + "/shut", {}},     // unreadable script
      {"slash", dir_ + "/none", {}},     // no script in the folder
      {"bare", folder, {}},              // a host of no known OS type
  };
  for (const Case& c : cases) {
    ASSERT_EQ(smSetSession(nullptr, c.workHost, "local"), 0);
    const size_t before = runs().size(), shown = shownTexts().size();
    integer mfail = -1;
    post(c.folder.c_str(), &mfail);
    const std::vector<Run> after = runs();
    EXPECT_EQ(shownTexts().size(), shown) << c.folder;
    if (c.started.empty()) {
      EXPECT_EQ(after.size(), before) << c.folder;
      EXPECT_EQ(mfail, 0);
      continue;
    }
    ASSERT_EQ(after.size(), before + 1) << c.folder;
    EXPECT_EQ(after.back().host, c.started[0]);
    string user = nullptr;
    smGetSessionUsrName(&user);
    EXPECT_EQ(after.back().account, user ? user : "");  // the session's user
    EXPECT_EQ(after.back().program, c.started[1]);
    EXPECT_EQ(after.back().argv, c.started[2]);
  }
}

TEST_F(Output, WithoutAnEnvisionScriptTheUserIsToldAndNothingStarts) {
  startWith("");
  ASSERT_EQ(smSetSession(nullptr, "slash", "local"), 0);
  const size_t before = runs().size();
  integer mfail = -1;
  EXPECT_EQ(post(dir_.c_str(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(runs().size(), before);
  ASSERT_FALSE(shownTexts().empty());
  EXPECT_EQ(shownTexts().back().id, "80x0WkBnch004");
}

}  // namespace
