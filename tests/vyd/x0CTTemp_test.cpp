// Templates, tools and the CATIA preferences through their stubs: a model made from a
// template with and without asking (shown in the home collection or the browser), a
// tool's command split at blanks and started without a shell, the model marker removed
// only after a start, and the preference checks and the workbench title.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ctfile_fixture.h"
#include "support/uievents.h"

namespace {

using namespace cttest;

// The two outputs have different types, int and integer, so each is written through its own
// pointer type.
PLTstatus notInteractive(void** a) {
  *arg<int*>(a, 1) = 0;
  *arg<integer*>(a, 2) = 0;
  return 0;
}

class Template : public CtFileTest {
 protected:
  // Sets up a template whose file is /tl/t.model, and wl as the location for the models made from
  // it. The tests look for the result under exactly that template path.
  void SetUp() override {
    CtFileTest::SetUp();
    storeOwner("WorkSDir", "tl", "/tl");
    fs::create_directories(ux_ + "/tl");
    plttest::spit(ux_ + "/tl/t.model", "template bytes");
    templ_ = store("x0CTTemp", {{"OwnerDirName", "tl"}, {"RelativePath", "t.model"}, {"WorkingRelativePath", "t.model"}});
    setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
  }
  // The stored models made from the template's file.
  static V madeFrom(const char* path) {
    // A new model keeps the full path of its template's file in x0CatiaTemplate, so querying that
    // attribute finds the models made from it. The OBIDs are copied out as strings before the set
    // is disposed, and an empty result gives an empty vector.
    SetOfObjects found = nullptr;
    dbQueryAttr("x0CTMod", "x0CatiaTemplate", 0, path, &found);
    V out;
    for (int i = 0; i < low_set_size(found); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(found, i)), "OBID"));
    ulyObjDisposeAll(&found);
    return out;
  }
  ObjectPtr templ_ = nullptr;
};

TEST_F(Template, TheUserConfirmsAModelWithTheTemplatesFile) {
  ASSERT_EQ(uiQueueAnswer("x1CMCre2", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3CreateModelFromTempAtClass(nullptr, 0, templ_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const V made = madeFrom("/tl/t.model");
  ASSERT_EQ(made.size(), 1u);
  const std::string rel = storedText(made[0], "RelativePath");
  // rfind with position 0 tests for a prefix. The rest of the name is generated, so the test reads
  // it from the stored model and uses it to find the file.
  EXPECT_EQ(rel.rfind("plt", 0), 0u) << "a fresh name in the work location: " << rel;
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/" + rel), "template bytes");
}

// A template whose path would leave its location (by "..", through a link) makes what a
// template whose file is missing makes: no model holds the file it would have reached.
TEST_F(Template, ATemplateWhosePathLeavesItsLocationIsTakenForAMissingOne) {
  // The file lies one level above /tl, so "../secret.model" reaches it by its path and out.model
  // reaches it through the link.
  plttest::spit(ux_ + "/secret.model", "secret bytes");
  fs::create_symlink(ux_ + "/secret.model", ux_ + "/tl/out.model");
  struct Outcome {
    PLTstatus status;
    integer mfail;
    size_t shown;
  };
  std::vector<Outcome> got;
  // The missing file must come first: its outcome is got[0], the measure for the other two.
  for (const char* rel : {"gone.model", "../secret.model", "out.model"}) {
    SCOPED_TRACE(rel);
    ObjectPtr t = store("x0CTTemp", {{"OwnerDirName", "tl"}, {"RelativePath", rel}, {"WorkingRelativePath", rel}});
    // Each round gets a confirmed dialog, so a failure cannot be put down to a cancelled one.
    ASSERT_EQ(uiQueueAnswer("x1CMCre2", "OKButton"), 0);
    // Messages pile up over the rounds, so only the difference belongs to this one.
    const size_t before = shownTexts().size();
    integer mfail = -1;
    const PLTstatus st = _x3CreateModelFromTempAtClass(nullptr, 0, t, &mfail);
    got.push_back({st, mfail, shownTexts().size() - before});
    EXPECT_NE(mfail, 0);
    // Nothing in this test creates wl itself, and iterating over a missing directory would throw.
    if (fs::exists(ux_ + "/wl")) {
      // Every file below wl is read, because a wrongly made copy would have a generated name that
      // the test cannot predict.
      for (const auto& e : fs::recursive_directory_iterator(ux_ + "/wl")) {
        EXPECT_NE(plttest::slurp(e.path().string()), "secret bytes") << e.path();
      }
    }
  }
  for (const Outcome& o : got) {
    EXPECT_EQ(o.status, got[0].status);
    EXPECT_EQ(o.mfail, got[0].mfail);
    EXPECT_EQ(o.shown, got[0].shown);
  }
  EXPECT_TRUE(madeFrom("/secret.model").empty());
}

TEST_F(Template, WithoutAskingTheModelIsShownWhereTheUserIs) {
  // With the check answering no, the creation must succeed without any queued answer.
  site_.replace("x1CMCre2x3CheckIfInteractive", &notInteractive);
  string win = nullptr;
  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &win), 0);
  const std::string home = win;
  nlsStrFree(win);
  // Marking the window as BrwHome is what makes it the home collection; the window opened later in
  // this test lacks the mark, and the model goes to the browser instead.
  ASSERT_EQ(uiSetWindowBrwId(home.c_str(), "BrwHome"), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3CreateModelFromTempAtClass(nullptr, 0, templ_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  V made = madeFrom("/tl/t.model");
  ASSERT_EQ(made.size(), 1u);
  string added = nullptr;
  ASSERT_EQ(uiHomeObjectsAdded(&added), 0);
  // The list holds one OBID per line, each closed by a line break.
  EXPECT_EQ(std::string(added), made[0] + "\n");
  nlsStrFree(added);
  EXPECT_EQ(plttest::windowEvents().back(), "activate");

  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &win), 0);  // any other window
  nlsStrFree(win);
  // The browser calls form one growing text, so its present length marks where the new call
  // begins.
  const size_t before = browserCalls().size();
  ASSERT_EQ(_x3CreateModelFromTempAtClass(nullptr, 0, templ_, &mfail), 0);
  made = madeFrom("/tl/t.model");
  ASSERT_EQ(made.size(), 2u);
  // Takes made[1] as the newer model, so it relies on the query giving the earlier one first.
  EXPECT_EQ(browserCalls().substr(before), "x0CTMod 1 " + made[1] + " - - -\n");
  EXPECT_EQ(plttest::windowEvents().back(), "activate");
}

// Holds plain copies of a recorded start, because the PLTosRun it is read from is freed in runs().
struct Started {
  std::string program;
  V argv;
};
// Reads the recorded starts in order and ends early at the first that cannot be read. A null
// program becomes "", and the strings are copied before osFreeRun releases them.
std::vector<Started> runs() {
  std::vector<Started> out;
  for (int i = 0, n = osRunCount(); i < n; ++i) {
    PLTosRun r;
    if (osGetRun(i, &r) != 0) break;
    Started run{r.program ? r.program : "", {}};
    for (int k = 0; k < low_set_size(r.argv); ++k) run.argv.emplace_back(low_set_get_str(r.argv, k));
    out.push_back(run);
    osFreeRun(&r);
  }
  return out;
}

// Points HOME at a directory of the test, so that the marker "metamodel" which a launch may remove
// is the test's own file and not one of the user running it.
class Tool : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    home_ = dir_ + "/home";
    fs::create_directories(home_);
    // Copied into a string because the pointer from getenv may no longer hold the old value after
    // setenv.
    oldHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home_.c_str(), 1);
    plttest::spit(home_ + "/metamodel", "m");
  }
  void TearDown() override {
    setenv("HOME", oldHome_.c_str(), 1);
    CtFileTest::TearDown();
  }
  // The item may be null, which starts the tool without a model and leaves the marker alone.
  PLTstatus launch(const char* command, ObjectPtr item, integer* mfail) {
    ObjectPtr dlg = make("x0CTTool", {{"Command", command}});
    return _DoLaunch("x0CTTool", 0, "x0CTTool", nullptr, item, dlg, mfail);
  }
  bool marker() const { return fs::exists(home_ + "/metamodel"); }
  std::string home_, oldHome_;
};

TEST_F(Tool, TheCommandIsSplitAtBlanksAndStartedWithoutAShell) {
  integer mfail = -1;
  ASSERT_EQ(launch("  /bin/true   a;b   c  ", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::vector<Started> r = runs();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].program, "/bin/true");
  // Leading, repeated and trailing blanks produce no empty arguments, and "a;b" stays one argument
  // because no shell reads the semicolon. The program itself is argument 0.
  EXPECT_EQ(r[0].argv, (V{"/bin/true", "a;b", "c"}));
  EXPECT_TRUE(marker()) << "no item: the marker is not touched";

  ASSERT_EQ(launch("   ", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "an empty command starts nothing";
  EXPECT_EQ(runs().size(), 1u);

  ASSERT_EQ(launch("/bin/true", make("x0CTMod", {{"RelativePath", "a.CATPart"}}), &mfail), 0);
  // mfail held 1001 from the call before, so the -1 was written by this call and is not a leftover
  // start value.
  EXPECT_EQ(mfail, -1) << "the stub hands the status -1 on as mfail";
  EXPECT_EQ(runs().size(), 1u);
  EXPECT_TRUE(marker()) << "kept when nothing was started";

  // The name has .model in the middle and lies in a subdirectory, yet it is accepted; a check of
  // the ending alone would turn it away.
  ASSERT_EQ(launch("/bin/true", make("x0CTMod", {{"RelativePath", "d/a.model.bak"}}), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(runs().size(), 2u);
  EXPECT_FALSE(marker()) << "removed once the command started";
}

TEST_F(Tool, OpeningAToolStartsItsOwnCommand) {
  ObjectPtr tool = store("x0CTTool", {{"Command", "/bin/true tool"}});
  integer mfail = -1;
  ASSERT_EQ(_OpenAtClass(nullptr, 0, tool, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].argv, (V{"/bin/true", "tool"}));
}

class Prefs : public CtFileTest {
 protected:
  // The workbench has to be there before the window id is read, since win_ is taken from the
  // session's current window and later used to look up that window's title.
  void SetUp() override {
    CtFileTest::SetUp();
    ObjectPtr wb = make("x0WkBnch", {{"OBID", "WB"}});
    workbenchWithObject(wb);
    string id = nullptr;
    smGetSessionCurWindowId(&id);
    win_ = id ? id : "";
  }
  PLTstatus validate(const char* cls, ObjectPtr dlg, integer* mfail) {
    (void)cls;
    SetOfStrings es = nullptr, bad = nullptr;
    SetOfObjects eo = nullptr;
    return _ValidateDialogAtClass(nullptr, 0, dlg, "x0Prefs", nullptr, &es, &eo, &bad, mfail);
  }
  std::string win_;
};

TEST_F(Prefs, TheChecksComeFirstAndOnlyX1PrefsRetitlesTheWorkbench) {
  // The first row passes the checks but has the class x1PrefsE, so the title stays. The second
  // fails them and must stop before the title is touched. The last two pass as x1Prefs, with and
  // without a target.
  struct Case {
    const char* cls;
    const char* target;  // nullptr: unset
    const char* supports;
    integer mfail;
    bool retitled;
  } cases[] = {{"x1PrefsE", "V4", "+", 0, false},
               {"x1Prefs", "V4", "-", 1001, false},
               {"x1Prefs", "V4", "+", 0, true},
               {"x1Prefs", nullptr, "+", 0, true}};
  for (const Case& c : cases) {
    // Reset for each row, so a title set by an earlier one cannot be mistaken for a change.
    ASSERT_EQ(uiSetWindowTitle("before"), 0);
    ObjectPtr dlg = make(c.cls, {{"x1CTModSupport", c.supports}, {"x1CatV5Support", c.supports},
                                 {"x1CTV5DrwSupport", c.supports}});
    if (c.target) objSetAttribute(dlg, "x1TargetCATIASystem", c.target);
    integer mfail = -1;
    EXPECT_EQ(validate(c.cls, dlg, &mfail), 0) << c.cls;
    EXPECT_EQ(mfail, c.mfail) << c.cls;
    const std::string title = plttest::windowTitle(win_);
    EXPECT_EQ(title != "before", c.retitled) << title;
    if (c.retitled) {
      // The target stands between two blanks; when it is unset the blanks remain side by side
      // before the bracket, which gives "  (".
      EXPECT_NE(title.find(c.target ? " V4 " : "  ("), std::string::npos) << title;
    }
  }
  // One message for four rows: only the row with support switched off shows one.
  EXPECT_EQ(shown(), V{"23x0Prefs010"});
}

TEST_F(Prefs, OpeningThePreferencesRetitlesTheWorkbenchWithTheStoredTarget) {
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
  // This object carries no target of its own, so the V5 found in the title can only come from the
  // stored preference.
  ObjectPtr p = make("x0Prefs");
  integer mfail = -1;
  ASSERT_EQ(_OpenAtClass(nullptr, 0, p, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_NE(plttest::windowTitle(win_).find(" V5 "), std::string::npos) << plttest::windowTitle(win_);
  setPref("x0Prefs", {});
  ASSERT_EQ(_OpenAtClass(nullptr, 0, p, &mfail), 0);
  EXPECT_EQ(mfail, 0) << "an unset target is the empty text";
}

}  // namespace
