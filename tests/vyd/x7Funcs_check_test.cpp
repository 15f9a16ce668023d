// Checks other parts of the system ask before they act: the exchange-map files one
// operation has already handled (repeated and new names in the order they came), the
// settings of a CATIA write request against the user's preferences (each combination with
// its question and queued answer), and the CATIA preference dialog in its order.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "exch_fixture.h"
#include "exits_fixture.h"
#include "vyd/vydutil/x7Funcs.h"

// Passed to registerLookup in openWith. The C linkage has to match the definition, or the linker
// looks for a mangled name.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using exits::ExitsTest;

class FileChecks : public ExitsTest {};

TEST_F(FileChecks, AFileIsHandledOnceInAnOperation) {
  // One set stands for one operation and is shared by the steps, so each answer depends on the
  // names asked before it.
  SetOfStrings handled = low_set_create_str(0);
  struct Step {
    const char* name;
    // The expected answer: 0 for a name not yet in the set, which the call then adds, and 1 for a
    // repeat.
    int exists;
  } steps[] = {
      {"/exmap/a.CATPart", 0}, {"/exmap/a.CATPart", 1}, {"/exmap/b.CATPart", 0},
      {"/exmap/A.CATPart", 0},  // names are compared as they stand
      {"/exmap/b.CATPart", 1}, {"/exmap/a.CATPart", 1}, {"", 0}, {"", 1},
  };
  for (const Step& s : steps) {
    // Neither 0 nor 1, so a call that leaves the result unwritten fails the comparison.
    int exists = -1;
    integer mfail = -1;
    EXPECT_EQ(x7FileExistsInObjectSet(handled, s.name, &exists, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(exists, s.exists) << s.name;
  }
  // Eight steps leave four entries: a repeat adds nothing, "A" and "a" are two names, and the
  // empty string is recorded like any other name.
  EXPECT_EQ(strings(handled),
            (std::vector<std::string>{"/exmap/a.CATPart", "/exmap/b.CATPart", "/exmap/A.CATPart", ""}));
  low_set_destroy(&handled);
}

TEST_F(FileChecks, ALargeSetAnswersAsTheOrderStands) {
  SetOfStrings handled = low_set_create_str(0);
  int exists = -1;
  integer mfail = -1;
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(x7FileExistsInObjectSet(handled, ("/exmap/m" + std::to_string(i)).c_str(), &exists, &mfail), 0);
    ASSERT_EQ(exists, 0) << i;
  }
  // First, middle and last entry. These repeats must add nothing, which the size check further
  // down relies on.
  for (int i : {0, 17, 499}) {
    ASSERT_EQ(x7FileExistsInObjectSet(handled, ("/exmap/m" + std::to_string(i)).c_str(), &exists, &mfail), 0);
    EXPECT_EQ(exists, 1) << i;
  }
  // The caller may take a name out again; it then counts as new.
  nlsStrFree(static_cast<string>(low_set_remove(handled, 17)));
  ASSERT_EQ(x7FileExistsInObjectSet(handled, "/exmap/m17", &exists, &mfail), 0);
  EXPECT_EQ(exists, 0);
  // 500 names, less the one removed, plus the same one added again. It returns at the end, at
  // index 499, not at its former index 17.
  EXPECT_EQ(low_set_size(handled), 500);
  EXPECT_STREQ(low_set_get_str(handled, 499), "/exmap/m17");
  low_set_destroy(&handled);
}

TEST_F(FileChecks, NoSetOrNoNameIsNeverHandled) {
  SetOfStrings handled = low_set_create_str(0);
  int exists = -1;
  integer mfail = -1;
  EXPECT_EQ(x7FileExistsInObjectSet(nullptr, "/exmap/a.CATPart", &exists, &mfail), 0);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(x7FileExistsInObjectSet(handled, nullptr, &exists, &mfail), 0);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(mfail, 0);
  // A null name is not recorded, unlike the empty string, which becomes an entry on its first
  // call.
  EXPECT_EQ(low_set_size(handled), 0);
  low_set_destroy(&handled);
}

// The settings of a write request: what the session sends, what the user prefers, the
// answer queued for the question, and what the check shows and decides.
struct Settings {
  const char* what;
  // "-" means models are not sent; null and "+" both take the path where they are.
  const char* sendModels;  // x1SendModels (null: unset)
  const char* cache;       // x1UseReleaseCache
  // Only "V5" leads to questions in these cases; "V4" and null pass without one, whatever the
  // other settings.
  const char* target;
  // Null and the empty string both count as no map.
  const char* releaseMap;
  const char* stamp;
  const char* noShape;
  // Matters when models are not sent: "OFF" cancels, while null counts as having the cache.
  const char* withCache;
  const char* answer;  // queued for the question (null: none queued)
  // The texts expected in order, each as id/kind, such as "85x0WkBnch015/0".
  std::vector<std::string> shown;
  int cancel;
  int abort;
};

class CheckSettings : public ExitsTest {
 protected:
  void run(const Settings& c) {
    SCOPED_TRACE(c.what);
    // Both preferences are passed for every case, null included, so that no case leans on the
    // values of the one before.
    setPref("x0Prefs", {{"x1SendModels", c.sendModels}, {"x1UseReleaseCache", c.cache}});
    // Queued before the call, because the question is asked and answered inside it. With nothing
    // queued, a question that comes up counts as a no and cancels.
    if (c.answer) {
      ASSERT_EQ(uiQueueAnswer("uiShowConfirm", c.answer), 0);
    }
    // The list of shown texts grows from case to case, so only the entries from this index on
    // belong to the current one.
    const size_t before = shownTexts().size();
    // Abort starts at 0 and not -1 because the check only ever sets it and otherwise leaves the
    // caller's value; cancel is written each time.
    int cancel = -1, abort = 0;
    integer mfail = -1;
    EXPECT_EQ(x7CheckSettings(c.target, c.releaseMap, c.stamp, c.noShape, c.withCache, &cancel, &abort, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(cancel, c.cancel);
    EXPECT_EQ(abort, c.abort);
    std::vector<std::string> shown;
    const auto texts = shownTexts();
    for (size_t i = before; i < texts.size(); ++i) shown.push_back(texts[i].id + "/" + std::to_string(texts[i].kind));
    // Whole lists are compared, so a question too many fails just as a missing one does.
    EXPECT_EQ(shown, c.shown);
  }
};

TEST_F(CheckSettings, EachCombinationAsksItsQuestionAndANoCancels) {
  // With V5 and a cache, no map asks 015. With a map and the CGR cache, stamp and no shape
  // together ask 018, no shape alone 019, stamp alone 016, and neither asks nothing. With both
  // caches the stamp asks 016 even when no shape is on. A "no" gives cancel 1, a "yes" 0.
  const Settings cases[] = {
      {"another target", nullptr, "x1RelCaBoth", "V4", "", "ON", "ON", "OFF", nullptr, {}, 0, 0},
      {"no target", "-", "x1RelCaBoth", nullptr, "", "ON", nullptr, "OFF", nullptr, {}, 0, 0},
      {"no map, both caches, no", nullptr, "x1RelCaBoth", "V5", "", nullptr, nullptr, nullptr, "no",
       {"85x0WkBnch015/0"}, 1, 0},
      {"no map, both caches, yes", nullptr, "x1RelCaBoth", "V5", nullptr, nullptr, nullptr, nullptr, "yes",
       {"85x0WkBnch015/0"}, 0, 0},
      {"no map, CGR cache, none queued", "+", "x1RelCaCGR", "V5", "", "ON", "ON", nullptr, nullptr,
       {"85x0WkBnch015/0"}, 1, 0},
      {"map, CGR, stamp, no shape", nullptr, "x1RelCaCGR", "V5", "/rel", "ON", "ON", nullptr, "no",
       {"85x0WkBnch018/0"}, 1, 0},
      {"map, CGR, no shape", nullptr, "x1RelCaCGR", "V5", "/rel", "OFF", "ON", nullptr, "no", {"85x0WkBnch019/0"}, 1,
       0},
      {"map, CGR, stamp, shapes allowed", nullptr, "x1RelCaCGR", "V5", "/rel", "ON", "OFF", nullptr, "no",
       {"85x0WkBnch016/0"}, 1, 0},
      {"map, both caches, stamp, no shape", nullptr, "x1RelCaBoth", "V5", "/rel", "ON", "ON", nullptr, "yes",
       {"85x0WkBnch016/0"}, 0, 0},
      {"map, no cache, stamp, no warning key", nullptr, "No", "V5", "/rel", "ON", "ON", nullptr, nullptr, {}, 0, 0},
      {"map, cache unset, stamp", nullptr, nullptr, "V5", "/rel", "ON", "ON", nullptr, nullptr, {}, 0, 0},
      {"map, CGR, nothing on", nullptr, "x1RelCaCGR", "V5", "/rel", "OFF", "OFF", nullptr, nullptr, {}, 0, 0},
  };
  for (const Settings& c : cases) run(c);
}

TEST_F(CheckSettings, ModelsNotSentNeedTheCacheOrDefaultShapes) {
  // The cache is looked at first: "OFF" cancels with text 002. Otherwise shapes must be switched
  // off, and null counts as allowed, so it aborts with text 001. The last case passes without the
  // no-map question 015 that the same preference and empty map raise when models are sent.
  const Settings cases[] = {
      {"no cache: cancel, whatever the shapes", "-", "x1RelCaCGR", "V5", "", "ON", "ON", "OFF", nullptr,
       {"90x0WkBnch002/2"}, 1, 0},
      {"cache, shapes unset: abort", "-", nullptr, "V5", "/rel", nullptr, nullptr, nullptr, nullptr,
       {"90x0WkBnch001/0"}, 0, 1},
      {"cache, shapes allowed: abort", "-", "x1RelCaBoth", "V5", "", nullptr, "OFF", "ON", nullptr,
       {"90x0WkBnch001/0"}, 0, 1},
      {"cache, no shape needed", "-", "x1RelCaBoth", "V5", "", "ON", "ON", "ON", nullptr, {}, 0, 0},
  };
  for (const Settings& c : cases) run(c);
}

TEST_F(CheckSettings, TheAbortFlagIsOnlyEverSetAndNoPreferenceObjectAsksNothing) {
  int cancel = -1, abort = 1;
  integer mfail = -1;
  // No setPref came before, so there is no preference object to read a cache setting from, and
  // even map, stamp and no shape together ask nothing.
  ASSERT_EQ(x7CheckSettings("V5", "/rel", "ON", "ON", "ON", &cancel, &abort, &mfail), 0);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(abort, 1) << "the caller's preset stands";
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(shownTexts().empty());
}

class CheckSettingsWarned : public CheckSettings {
 protected:
  // The constructor runs before SetUp, so the key is in place before any set-up step can read the
  // configuration.
  CheckSettingsWarned() { config_ = "VYD_TESSELATION_WARNING=ON\n"; }
};

TEST_F(CheckSettingsWarned, TheTessellationWarningAsksOnlyWithMapStampAndNoCache) {
  // The first two cases ask 017, where the same map and stamp without a cache asked nothing in the
  // fixture without the key. The no-shape setting, null or "ON", makes no difference.
  const Settings cases[] = {
      {"map, stamp, no cache", nullptr, "No", "V5", "/rel", "ON", nullptr, nullptr, "no", {"85x0WkBnch017/0"}, 1, 0},
      {"map, stamp, no cache, yes", nullptr, "No", "V5", "/rel", "ON", "ON", nullptr, "yes", {"85x0WkBnch017/0"}, 0,
       0},
      {"no stamp", nullptr, "No", "V5", "/rel", "OFF", nullptr, nullptr, nullptr, {}, 0, 0},
      {"no map", nullptr, "No", "V5", "", "ON", nullptr, nullptr, nullptr, {}, 0, 0},
  };
  for (const Settings& c : cases) run(c);
}

// The preference dialog, on a home whose exchange map lies on the work host "ux".
class PrefsDialog : public exchtest::ExchTest {
 protected:
  // Each test calls this itself, before it builds a dialog, because the keys differ. They are
  // appended to the configuration as they stand, so each needs its own newline.
  void openWith(const std::string& keys = "") {
    // Dialogs name these directories as the host sees them: "/w/nav" there is this directory under
    // the host's root.
    exchtest::fs::create_directories(ux_ + "/w/nav");
    exchtest::fs::create_directories(ux_ + "/w/ro");
    exchtest::fs::create_directories(ux_ + "/w/xfer");
    // Readable and searchable but not writable, which is what the refusal of "/w/ro" rests on.
    chmod((ux_ + "/w/ro").c_str(), 0555);
    open("PLT_LOCAL_HOST=ux\n" + keys);
    registerLookup(getMethodPtr);
  }
  void TearDown() override {
    // Disposed before the base fixture's TearDown, so that no dialog outlives what that takes
    // down.
    for (ObjectPtr o : owned_) objDispose(o);
    ExchTest::TearDown();
  }
  // A dialog with every support on, no directory and a V4 target, changed by `attrs`.
  ObjectPtr dialog(std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr d = nullptr;
    EXPECT_EQ(objNew("x0Prefs", &d), 0);
    owned_.push_back(d);
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"x1TargetCATIASystem", "V4"}, {"x1CTModSupport", "+"}, {"x1CatV5Support", "+"}, {"x1CTV5DrwSupport", "+"}})
      objSetAttribute(d, name, value);
    // Applied after the defaults, so a name given twice ends with the case's value: "V5" replaces
    // "V4".
    for (const auto& [name, value] : attrs) objSetAttribute(d, name, value);
    return d;
  }
  struct Case {
    const char* what;
    // An initializer_list only refers to its values, which live as long as the Case built in
    // place; a copy of a Case must not outlive the original.
    std::initializer_list<std::pair<const char*, const char*>> attrs;
    integer mfail;
    std::vector<std::string> shown;
  };
  void run(const Case& c) {
    SCOPED_TRACE(c.what);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    // A refusal is no error status: the call still returns 0, and mfail tells 0 (accepted) from
    // 1001 (refused).
    EXPECT_EQ(x7ValDialogx1Prefs(dialog(c.attrs), &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    std::vector<std::string> shown;
    const auto texts = shownTexts();
    for (size_t i = before; i < texts.size(); ++i) shown.push_back(texts[i].id + "/" + std::to_string(texts[i].kind));
    EXPECT_EQ(shown, c.shown);
  }
  std::vector<ObjectPtr> owned_;
};

TEST_F(PrefsDialog, TheFirstViolationInOrderRefusesTheDialog) {
  openWith();
  // The order is directories, then the V5 product location, then the supports. Cases that break
  // several rules expect just the first one's text. Any one of the three location attributes is
  // enough, and so is one support left on.
  const Case cases[] = {
      {"nothing to object to", {}, 0, {}},
      {"readable and writable directories", {{"x14DNavOwnerDir", "/w/nav"}, {"x1sVydTransferMap", "/w/xfer"}}, 0, {}},
      {"a relative directory: refused without a text", {{"x14DNavOwnerDir", "w/nav"}}, 1001, {}},
      {"a path of another system", {{"x1sVydTransferMap", "D:\\w"}}, 1001, {}},
      {"a read-only transfer directory", {{"x14DNavOwnerDir", "/w/nav"}, {"x1sVydTransferMap", "/w/ro"}}, 1001,
       {"23x0Prefs002/1"}},
      {"a missing navigator directory", {{"x14DNavOwnerDir", "/w/gone"}}, 1001, {"23x0Prefs002/1"}},
      {"the directories come first",
       {{"x14DNavOwnerDir", "/w/ro"}, {"x1TargetCATIASystem", "V5"}, {"x1CTModSupport", "-"}, {"x1CatV5Support", "-"},
        {"x1CTV5DrwSupport", "-"}},
       1001,
       {"23x0Prefs002/1"}},
      {"V5 without a product location", {{"x1TargetCATIASystem", "V5"}}, 1001, {"23x0Prefs007/8"}},
      {"V5 with a UNIX product location", {{"x1TargetCATIASystem", "V5"}, {"x1PrdDataLocUNIX", "/prd"}}, 0, {}},
      {"V5 with a product location", {{"x1TargetCATIASystem", "V5"}, {"x1PrdDataLocation", "D:\\prd"}}, 0, {}},
      {"V5 with a product work location", {{"x1TargetCATIASystem", "V5"}, {"x1PrdDataWorkloc", "wl"}}, 0, {}},
      {"the location before the supports",
       {{"x1TargetCATIASystem", "V5"}, {"x1CTModSupport", "-"}, {"x1CatV5Support", "-"}, {"x1CTV5DrwSupport", "-"}},
       1001,
       {"23x0Prefs007/8"}},
      {"every support off", {{"x1CTModSupport", "-"}, {"x1CatV5Support", "-"}, {"x1CTV5DrwSupport", "-"}}, 1001,
       {"23x0Prefs010/0"}},
      {"two supports off", {{"x1CTModSupport", "-"}, {"x1CatV5Support", "-"}}, 0, {}},
  };
  for (const Case& c : cases) run(c);
}

TEST_F(PrefsDialog, WithoutV5ProductFilesNoLocationIsNeeded) {
  openWith("VYD_V5_PRD_SUPPORT=OFF\n");
  run({"V5 without a location", {{"x1TargetCATIASystem", "V5"}}, 0, {}});
  // The same attributes stop at the location text 007 when the key is not set; with that step
  // skipped, the check reaches the supports and shows 010.
  run({"the supports still count",
       {{"x1TargetCATIASystem", "V5"}, {"x1CTModSupport", "-"}, {"x1CatV5Support", "-"}, {"x1CTV5DrwSupport", "-"}},
       1001,
       {"23x0Prefs010/0"}});
}

}  // namespace
