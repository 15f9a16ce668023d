// The viewer preference's hooks: the viewer directory checked on the work host as the
// session user when the dialog is confirmed, the PLMXML files of that directory offered
// by the viewer-file dialog, and the two hooks that only pass on.
#include <filesystem>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "plt/os.h"
#include "platform/msg/pltmess.h"
#include "support/testfiles.h"
#include "vyd/msg/vydmess.h"

namespace {

// Runs the viewer preference's hooks against a directory tree that stands for the work host ux.
// SetUp creates the tree and adds the host entry before openHome, then registers the method lookup
// and opens the session on ux, so a directory such as /v in a test means /v below ux_. confirm
// sends a directory through the dialog's validation, while names asks for the file choices, which
// depend on the preference that setPref puts into the session. TearDown gives the read-only
// directory its write permission back before the base class's own TearDown.
class ViewerPref : public exits::ExitsTest {
 protected:
  void SetUp() override {
    // Goes to the base further up instead of ExitsTest, because the host entry has to be added
    // before the home is opened. The steps that follow are therefore done here.
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    std::filesystem::create_directories(ux_ + "/v/ro");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    registerLookup(getMethodPtr);
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    std::filesystem::permissions(ux_ + "/v/ro", std::filesystem::perms(0555));
  }
  void TearDown() override {
    std::filesystem::permissions(ux_ + "/v/ro", std::filesystem::perms(0755));
    ExitsTest::TearDown();
  }
  // Confirms the preference dialog with the directory: status, mfail, the texts shown.
  PLTstatus confirm(const char* dir, integer* mfail) {
    ObjectPtr dialog = make("x1VwrPrf", {{"x1ViewerDir", dir}});
    SetOfStrings extraStr = nullptr, badArgs = nullptr;
    SetOfObjects extraObj = nullptr;
    const PLTstatus st =
        _ValidateDialogAtClass(nullptr, 0, dialog, nullptr, nullptr, &extraStr, &extraObj, &badArgs, mfail);
    EXPECT_EQ(badArgs, nullptr) << "the hook never fills badArgs";
    return st;
  }
  // Clears values before the call, so a null afterwards means the hook gave no list. Callers
  // destroy an earlier list before they ask again.
  PLTstatus names(SetOfStrings* values, integer* mfail) {
    ObjectPtr dialog = make("x1VewFle");
    int sort = 7;
    string textId = nullptr;
    NVSET inserts = nullptr;
    *values = nullptr;
    const PLTstatus st = _x3GetViewerFileNamesAtClass(nullptr, 0, dialog, "vs", "g0ViewerFileName", nullptr, nullptr,
                                                      nullptr, nullptr, &sort, &textId, &inserts, values, mfail);
    EXPECT_EQ(sort, 7) << "what the caller put there stays";
    return st;
  }
  std::string ux_;
};

// A refused directory is reported through mfail 1001 and one message, while the status stays 0. An
// empty directory name passes without a check; a path without a leading slash is refused just like
// a missing or read-only one.
TEST_F(ViewerPref, TheViewerDirectoryIsCheckedOnTheWorkHost) {
  struct Case {
    const char* dir;
    integer mfail;
  } cases[] = {
      {"", 0},              // nothing to check
      {"/v", 0},            // read and write on the work host
      {"/v/ro", 1001},      // read only for the session user
      {"/v/missing", 1001}, // not there
      {"v", 1001},          // no path name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    // The shown texts add up over the rows, so each row compares with the count taken just before
    // it.
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(confirm(c.dir, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    const auto texts = shownTexts();
    if (c.mfail) {
      ASSERT_EQ(texts.size(), before + 1);
      EXPECT_EQ(texts.back().id, "40x1VwrPrf001");
      EXPECT_EQ(texts.back().kind, 1);
    } else {
      EXPECT_EQ(texts.size(), before);
    }
  }
}

// The ending is matched in lower case and may stand inside the name: a.plmxml.bak is offered,
// A.PLMXML and model.3dxml are not.
TEST_F(ViewerPref, TheViewerFileDialogOffersThePlmxmlFilesOfTheDirectory) {
  for (const char* f : {"a.plmxml", "a.plmxml.bak", "A.PLMXML", "model.3dxml", "b.plmxml"})
    plttest::spit(ux_ + "/v/" + f, "x");
  SetOfStrings values = nullptr;
  integer mfail = -1;
  EXPECT_EQ(names(&values, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "no viewer preference in the session";
  EXPECT_EQ(values, nullptr);

  setPref("x0VwrPrf", {{"x1ViewerDir", "/v"}, {"x1OutputFormat", "x1PlmXml"}});
  EXPECT_EQ(names(&values, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(values), (std::vector<std::string>{"a.plmxml", "a.plmxml.bak", "b.plmxml"}))
      << "bare names in the listing's order, on the work host";
  low_set_destroy(&values);

  // Reading is enough for the listing, although the dialog's check refuses this same directory. An
  // empty directory gives an empty list, a missing one gives null, and both leave mfail at 0, so
  // code using the list has to handle both.
  setPref("x0VwrPrf", {{"x1ViewerDir", "/v/ro"}});
  EXPECT_EQ(names(&values, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(low_set_size(values), 0) << "a directory without PLMXML files";
  low_set_destroy(&values);

  setPref("x0VwrPrf", {{"x1ViewerDir", "/v/missing"}});
  EXPECT_EQ(names(&values, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(values, nullptr) << "a directory that cannot be listed gives no choices";
}

TEST_F(ViewerPref, ThePassingHooksAnswerAsTheInheritedOnes) {
  ObjectPtr pref = make("x0VwrPrf");
  ObjectPtr browser = make("x0VwrPrf");
  integer mfail = -1;
  EXPECT_EQ(_SetPreferencesPre("x0VwrPrf", 0, "x0VwrPrf", browser, pref, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr dialog = make("x1VwrPrf");
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  // Set back to -1 because the first hook left it at 0, which would hide a second hook that wrote
  // nothing.
  mfail = -1;
  EXPECT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, dialog, nullptr, nullptr, &extraStr, &extraObj, &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
