// The DMU preference's dialogs under each setting of the inch display: the factor shown
// from the stored one, the confirmed one stored back in millimetres, refusals that keep
// the dialog open for a corrected answer, and the session's preference after the dialog.
#include <string>
#include <vector>

#include "exits_fixture.h"

namespace {

struct Case {
  const char* stored;  // x1DmuFactor before (null: none)
  const char* typed;   // the user's x1DmuDisplayedFactor (null: left as shown)
  const char* shown;   // x1DmuDisplayedFactor after (null: none)
  const char* after;   // x1DmuFactor after
  integer mfail;
};

struct Setting {
  const char* inches;  // VYD_SHOW_BB_INCHES (null: unset)
  std::vector<Case> cases;
};

class DmuPrefDialog : public exits::ExitsTest, public ::testing::WithParamInterface<Setting> {
 protected:
  void SetUp() override {
    if (GetParam().inches) config_ = std::string("VYD_SHOW_BB_INCHES=") + GetParam().inches + "\n";
    exits::ExitsTest::SetUp();
  }
  std::vector<std::string> shownIds() {
    std::vector<std::string> ids;
    for (const auto& t : shownTexts()) ids.push_back(t.id);
    return ids;
  }
};

std::string orNone(ObjectPtr o, const char* a) {
  string v = nullptr;
  objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

TEST_P(DmuPrefDialog, TheFactorIsShownAndTakenBackInTheConfiguredUnit) {
  for (const char* cls : {"x1DmuPrf", "x1DmuPrE"}) {
    for (const Case& c : GetParam().cases) {
      const std::string what = std::string(cls) + " " + (c.stored ? c.stored : "<none>") + " " +
                               (c.typed ? c.typed : "<unchanged>");
      ObjectPtr dialog = make(cls, {});
      if (c.stored) {
        ASSERT_EQ(objSetAttribute(dialog, "x1DmuFactor", c.stored), 0);
      }
      std::string answer = "OKButton";
      if (c.typed) answer += std::string("\nx1DmuDisplayedFactor=") + c.typed;
      ASSERT_EQ(uiQueueAnswer(cls, answer.c_str()), 0);
      SetOfStrings extraStr = nullptr;
      SetOfObjects extraObj = nullptr;
      integer mfail = -1;
      const size_t before = shownTexts().size();
      EXPECT_EQ(_InteractWithUserAtClass(nullptr, 0, dialog, nullptr, nullptr, &extraStr, &extraObj, &mfail), 0)
          << what;
      // A refusal keeps the dialog open; no answer left then closes it.
      EXPECT_EQ(mfail, c.mfail ? 1176 : 0) << what;
      EXPECT_EQ(orNone(dialog, "x1DmuDisplayedFactor"), c.shown ? c.shown : "<none>") << what;
      EXPECT_EQ(orNone(dialog, "x1DmuFactor"), c.after) << what;
      EXPECT_EQ(shownTexts().size() - before, c.mfail ? 1u : 0u) << what;
      if (c.mfail) {
        EXPECT_EQ(shownTexts().back().id, "32x0DmuPrf020") << what;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Units, DmuPrefDialog,
    ::testing::Values(
        Setting{nullptr,
                {{"5", nullptr, "5", "5", 0},
                 {"5", "7", "7", "7", 0},
                 {"5", "0", "0", "0", 0},
                 {"5", "abc", "abc", "abc", 0},
                 {"5", "-1", "-1", "-1", 1001},
                 {"5", "", "", "", 1001},
                 {nullptr, nullptr, nullptr, "<none>", 1001}}},
        Setting{"YES",
                {{"25.4", nullptr, "1.000000", "25.400000", 0},
                 {"25.4", "2", "2", "50.800000", 0},
                 {"100", nullptr, "3.937008", "100.000003", 0},
                 {"5", "abc", "abc", "0.000000", 0},
                 {"5", "-1", "-1", "-25.400000", 1001}}},
        Setting{"yes", {{"25.4", nullptr, "25.4", "25.4", 0}}}, Setting{"ON", {{"25.4", nullptr, "25.4", "25.4", 0}}}));

class DmuPrefEdit : public exits::ExitsTest {};

// Refused, then corrected: the second answer is taken and reaches the session's preference.
TEST_F(DmuPrefEdit, ACorrectedFactorBecomesTheSessionsPreference) {
  setPref("x0DmuPrf", {{"x1DmuFactor", "5"}});
  ASSERT_EQ(uiQueueAnswer("x1DmuPrf", "OKButton\nx1DmuDisplayedFactor=-2"), 0);
  ASSERT_EQ(uiQueueAnswer("x1DmuPrf", "OKButton\nx1DmuDisplayedFactor=12.5"), 0);
  integer mfail = -1;
  ASSERT_EQ(uiEditPreference("x0DmuPrf", "x1DmuPrf", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr pref = nullptr;
  ASSERT_EQ(_GetPrefFromSesObj("x0DmuPrf", 0, "x0DmuPrf", &pref, &mfail), 0);
  EXPECT_EQ(text(pref, "x1DmuFactor"), "12.5");
  objDispose(pref);
  ASSERT_EQ(shownTexts().size(), 1u);
  EXPECT_EQ(shownTexts()[0].id, "32x0DmuPrf020");
  EXPECT_EQ(shownTexts()[0].kind, 1);
}

TEST_F(DmuPrefEdit, AClosedDialogLeavesThePreference) {
  setPref("x0DmuPrf", {{"x1DmuFactor", "5"}});
  integer mfail = -1;
  ASSERT_EQ(uiEditPreference("x0DmuPrf", "x1DmuPrE", &mfail), 0);
  EXPECT_EQ(mfail, 1176);
  ObjectPtr pref = nullptr;
  ASSERT_EQ(_GetPrefFromSesObj("x0DmuPrf", 0, "x0DmuPrf", &pref, &mfail), 0);
  EXPECT_EQ(text(pref, "x1DmuFactor"), "5");
  objDispose(pref);
}

}  // namespace
