// The workbench measured against CATIA's limits, through the stub: the models of the root,
// the temporary and the displayed items counted, the strict comparisons with the stored
// limits and the fixed bound of the sum index, the question with its inserts, the user's
// answer, and the displayed items completed whatever the answer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "intake_fixture.h"

namespace {

using namespace intaketest;
using V = std::vector<std::string>;
using Sizes = std::vector<std::pair<const char*, const char*>>;  // x0CatiaModelData, x0CatiaModelIndex

// Builds a workbench from stored pieces, namely a root item, a temporary item and a context with
// displayed items, and sets the limits it is measured against.
class Limits : public IntakeTest {
 protected:
  void SetUp() override {
    IntakeTest::SetUp();
    open();
    // The check does nothing unless this preference is "+", so it is switched on for all tests and
    // changed in the one about the switch.
    setPref("x0Prefs", {{"x1AutoCheckWB", "+"}});
  }
  // An item of `cls` whose model representations stand for models of these sizes.
  static ObjectPtr item(const char* cls, const char* obid, const Sizes& sizes, bool fetched) {
    ObjectPtr it = nullptr;
    EXPECT_EQ(objNew(cls, &it), 0);
    objSetAttribute(it, "OBID", obid);
    // Without the mark the item counts as not yet fetched, and the check has to complete it.
    if (fetched) objSetAttribute(it, "g0ModelsFetched", "+");
    SetOfObjects reps = nullptr;
    int n = 0;
    for (const auto& [data, index] : sizes) {
      ObjectPtr model = nullptr, rep = nullptr;
      objNew("x0CTFile", &model);
      objSetAttribute(model, "OBID", (std::string(obid) + "-m" + std::to_string(++n)).c_str());
      // A null size leaves the attribute off the model, which then adds nothing to that figure.
      if (data) objSetAttribute(model, "x0CatiaModelData", data);
      if (index) objSetAttribute(model, "x0CatiaModelIndex", index);
      objNew("g0ModRep", &rep);
      objSetObject(rep, "g0ModRepOrig", model);
      ulyAddObjectToSet(&reps, rep);
      objDispose(model);
    }
    objSetSetOfObjects(it, "g0ModRepObjSet", reps);
    objDisposeAll(reps);
    return it;
  }
  // Takes over the object: it is disposed of after being stored, so the caller must not use it
  // again.
  static void keep(const char* name, ObjectPtr obj) {
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", name, obj, &mfail), 0);
    objDispose(obj);
  }
  static void root(const Sizes& sizes) { keep("WbRootItem", item("x0CTRtIt", "ROOT", sizes, true)); }
  // The context with one display relation per item (none: a relation without its item).
  static void displayed(const std::vector<ObjectPtr>& items) {
    // The context is read, given a new list and stored again, so its other content stays. The
    // items remain the caller's to dispose of.
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    SetOfObjects rels = nullptr;
    for (ObjectPtr it : items) {
      ObjectPtr rel = nullptr;
      objNew("g2GnItDp", &rel);
      objSetAttribute(rel, "Left", "ROOT");
      if (it) objSetObject(rel, "RightMember", it);
      ulyAddObjectToSet(&rels, rel);
    }
    objSetSetOfObjects(ctx, "g2GnItDpList", rels);
    ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
    objDisposeAll(rels);
    objDispose(ctx);
  }
  // The order is largest data, largest index, overlay index, session; a null pointer stands for a
  // limit that is not stored.
  static void limits(const char* data, const char* index, const char* overlay, const char* session) {
    putVar("x0CatPrf", "x0CatiaMaxData", data);
    putVar("x0CatPrf", "x0CatiaMaxIndex", index);
    putVar("x0CatPrf", "x0CatiaTotalOverlayIndex", overlay);
    putVar("x0CatPrf", "x0CatiaSessionManager", session);
  }
  // Returns 1 to go on and 0 to stop; the -1 would show that the stub wrote nothing.
  static int check(integer* mfail) {
    int goOn = -1;
    EXPECT_EQ(_x3CheckWBvsCatiaPrefs("x0WkBnch", 0, "x0WkBnch", &goOn, mfail), 0);
    return goOn;
  }
  // Looks through all texts shown so far. A test with two checks therefore runs the silent one
  // first.
  bool asked() const {
    for (const auto& t : shownTexts())
      if (t.id == "73x0WkBnch001") return true;
    return false;
  }
};

// A row is named after the one limit it lowers, or after the form its limits take.
struct LimitCase {
  const char* name;
  const char* limit[4];  // data, index, overlay, session; nullptr: not stored
  bool asks;
};

class Comparison : public Limits, public ::testing::WithParamInterface<LimitCase> {};

// The root's models: largest data 30, largest index 20, overlay 25, 2 models (need 10).
TEST_P(Comparison, AsksOnlyWhenAValueIsGreaterThanItsLimit) {
  const LimitCase& c = GetParam();
  root({{"10", "20"}, {"30", "5"}});
  limits(c.limit[0], c.limit[1], c.limit[2], c.limit[3]);
  // With "yes" waiting, the check gives 1 whether it asked or not, so asked alone tells the rows
  // apart.
  ASSERT_EQ(uiQueueAnswer("uiShowConfirm", "yes"), 0);
  integer mfail = -1;
  EXPECT_EQ(check(&mfail), 1);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(asked(), c.asks);
}

// The limits 30, 20, 25 and 10 equal the measured values and pass; lowering one by 1 brings the
// question. Of a limit's text only the leading number counts, so " +30kB" is 30 and "25x" is 25. A
// missing limit doesn't turn its comparison off.
INSTANTIATE_TEST_SUITE_P(Table, Comparison,
                         ::testing::Values(LimitCase{"AllEqual", {"30", "20", "25", "10"}, false},
                                           LimitCase{"Data", {"29", "20", "25", "10"}, true},
                                           LimitCase{"Index", {"30", "19", "25", "10"}, true},
                                           LimitCase{"Overlay", {"30", "20", "24", "10"}, true},
                                           LimitCase{"Session", {"30", "20", "25", "9"}, true},
                                           LimitCase{"LeadingNumbers", {" +30kB", "20", "25x", "10"}, false},
                                           LimitCase{"NoneStored", {nullptr, nullptr, nullptr, nullptr}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sum index is the largest index plus the overlay index. One model of 64000 gives 64000 +
// 64000 = 128000, which passes. A second of 1 raises the overlay to 64001 and the sum to 128001.
// The huge limits keep the other comparisons out of it.
TEST_F(Limits, TheSumIndexPassesAt128000AndAsksOneAbove) {
  limits("999999999", "999999999", "999999999", "999999999");
  integer mfail = -1;
  root({{nullptr, "64000"}});
  EXPECT_EQ(check(&mfail), 1);
  EXPECT_FALSE(asked());
  root({{nullptr, "64000"}, {nullptr, "1"}});
  EXPECT_EQ(check(&mfail), 0) << "asked, and no answer is no";
  EXPECT_TRUE(asked());
}

// The value is the largest signed 64-bit number. Adding 1 must leave it there, since a wrapped
// negative sum would pass the bound. The stored limits are just as large and not exceeded, so the
// question comes from the sum index alone.
TEST_F(Limits, CountersSaturateSoThatHugeValuesCannotWrapPastTheBound) {
  const char* max = "9223372036854775807";
  limits(max, max, max, max);
  root({{nullptr, max}, {nullptr, "1"}});
  integer mfail = -1;
  EXPECT_EQ(check(&mfail), 0);
  EXPECT_TRUE(asked());
  EXPECT_NE(shownTexts().back().inserts.find("WSI=9223372036854775807"), std::string::npos);
}

TEST_F(Limits, TheQuestionShowsBothSidesAndTheUsersAnswerDecides) {
  root({{"10", "20"}, {"30", "5"}});
  limits("29", "20", "25", "10");
  ASSERT_EQ(uiQueueAnswer("uiShowConfirm", "no"), 0);
  integer mfail = -1;
  EXPECT_EQ(check(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "73x0WkBnch001");
  // Measured values and limits alternate, padded to six places. WSI is 20 + 25 = 45 and has no
  // partner, its bound being fixed.
  EXPECT_EQ(shown[0].inserts,
            "WMD=    30\nCMD=    29\nWMI=    20\nVYD=    20\nWOI=    25\nCOI=    25\nWSM=    10\nCSM=    10\n"
            "WSI=    45");
}

// The temporary item brings one model and the displayed one two, as two relations lead to it; the
// relation without an item is skipped. Three models at 5 each need 15, which the limit just
// allows. The second check fails on the overlay index, 1 + 1 + 1 = 3 against 2.
TEST_F(Limits, TheTemporaryAndTheDisplayedItemsCountTooAndTwoRelationsToOneItemCountTwice) {
  root({});
  keep("TmpItem", item("x0CTRtIt", "TMP", {{"1", "1"}}, true));
  ObjectPtr shown = item("x0CTItem", "I1", {{"1", "1"}}, true);
  displayed({shown, shown, nullptr});
  objDispose(shown);
  limits("999", "999", "999", "15");  // 3 models need 15
  integer mfail = -1;
  EXPECT_EQ(check(&mfail), 1);
  EXPECT_FALSE(asked());
  limits("999", "999", "2", "999");  // their overlay index is 3
  EXPECT_EQ(check(&mfail), 0);
  EXPECT_TRUE(asked());
}

// The item starts without the fetched mark. Its data of 50 exceeds the limit of 1, and with no
// answer waiting the check gives 0. The context is then read again, to see that the completed item
// was stored although the user didn't agree.
TEST_F(Limits, ADisplayedItemKeepsItsFetchedRepresentationsWhateverTheAnswer) {
  root({});
  ObjectPtr shown = item("x0CTItem", "I1", {{"50", "1"}}, false);
  displayed({shown});
  objDispose(shown);
  limits("1", "999", "999", "999");
  integer mfail = -1;
  EXPECT_EQ(check(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  SetOfObjects rels = nullptr, reps = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
  // Fatal, because the next lines take element 0 of this set.
  ASSERT_EQ(low_set_size(rels), 1);
  ObjectPtr it = nullptr;
  objGetObject(static_cast<ObjectPtr>(low_set_get(rels, 0)), "RightMember", &it);
  string fetched = nullptr;
  objGetAttribute(it, "g0ModelsFetched", &fetched);
  EXPECT_STREQ(fetched, "+");
  objGetSetOfObjects(it, "g0ModRepObjSet", &reps);
  // Still one representation: completing the item doesn't add the same one twice.
  EXPECT_EQ(low_set_size(reps), 1);
  objDispose(ctx);
}

// Only exactly "+" turns the check on. No limits are stored, and the root has a model, which would
// bring the question if anything were measured.
TEST_F(Limits, WithoutTheSwitchNothingIsCountedOrAsked) {
  for (const char* value : {"-", "", "++"}) {
    setPref("x0Prefs", {{"x1AutoCheckWB", value}});
    root({{"50", "1"}});
    integer mfail = -1;
    EXPECT_EQ(check(&mfail), 1) << value;
    EXPECT_EQ(mfail, 0);
  }
  // The preference is now missing altogether, which also counts as off.
  setPref("x0Prefs", {});
  integer mfail = -1;
  EXPECT_EQ(check(&mfail), 1);
  EXPECT_TRUE(shownTexts().empty());
}

// Nothing is counted, and 0 is not greater than 0, so limits of zero pass.
TEST_F(Limits, AWorkbenchWithoutModelsAndLimitsOfZeroPasses) {
  root({});
  limits("0", "0", "0", "0");
  integer mfail = -1;
  EXPECT_EQ(check(&mfail), 1);
  EXPECT_FALSE(asked());
}

}  // namespace
