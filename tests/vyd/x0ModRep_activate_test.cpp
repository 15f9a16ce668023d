// The active model and the V4 draw and swap flags through their stubs, on a stored
// workbench tree.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "support/uievents.h"
#include "wbstate_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;
using wbstate::memberText;

// A site answer of the representation's redraw that fails by mfail.
PLTstatus refreshRefused(void** a) {
  *arg<integer*>(a, 3) = 1001;
  return 0;
}

class ModelState : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    uiBrowserClear();  // redraws are counted per session, across the tests of a run
  }
  // A V4 representation; a null flag stays unset.
  ObjectPtr rep(const char* obid, const char* swap, const char* active = "x4NAct", const char* draw = nullptr) {
    ObjectPtr r = make("x0CV4Rep", {{"OBID", obid}});
    if (swap) objSetAttribute(r, "x0SwapFlag", swap);
    if (active) objSetAttribute(r, "x0ActiveModel", active);
    if (draw) objSetAttribute(r, "x0DrawFlag", draw);
    return r;
  }
  ObjectPtr item(const char* cls, const char* obid, std::vector<ObjectPtr> reps) {
    ObjectPtr it = make(cls, {{"OBID", obid}});
    SetOfObjects set = nullptr;
    for (ObjectPtr r : reps) ulyCopyObjectToSet(&set, r);
    EXPECT_EQ(objSetSetOfObjects(it, "g0ModRepObjSet", set), 0);
    ulyObjDisposeAll(&set);
    return it;
  }
  // The representation stands for the model "m" + its OBID.
  ObjectPtr withModel(ObjectPtr r) {
    objSetObject(r, "g0ModRepOrig", make("x0CTFile", {{"OBID", ("m" + text(r, "OBID")).c_str()}}));
    return r;
  }
  ObjectPtr edge(const char* obid, ObjectPtr child) {
    ObjectPtr r = make("x2CTItDp", {{"OBID", obid}, {"Left", "ROOT"}});
    if (child) objSetObject(r, "RightMember", child);
    return r;
  }
  int shown(const char* id) {
    int n = 0;
    for (const auto& t : shownTexts()) n += t.id == id;
    return n;
  }
  // The active state of every stored copy: root item's, then each shown item's, in order.
  std::vector<std::string> storedStates() {
    std::vector<std::string> out;
    ObjectPtr root = wbstate::stored("WbRootItem");
    for (int i = 0; i < 2; ++i) out.push_back(memberText(root, "g0ModRepObjSet", i, "x0ActiveModel"));
    objDispose(root);
    wbstate::Shown tree;
    for (int m = 1; m < 3; ++m)
      for (int i = 0; i < 2; ++i) out.push_back(memberText(tree.member(m), "g0ModRepObjSet", i, "x0ActiveModel"));
    return out;
  }
};

// The tree: the root item shows the model A and B; below it an edge without item, the
// item I1 with A and the previously active C, the item I2 with A alone. The temporary
// item holds a copy of A too. Each copy of A carries its own swap flag.
TEST_F(ModelState, ActivationMakesEveryCopyActiveThatIsSwappedOnAndEveryOtherInactive) {
  struct Case {
    const char *rootSwap, *i1Swap, *i2Swap;
    std::vector<std::string> states;  // root A, root B, I1 A, I1 C, I2 A, I2 -
    int refused;                      // "23x0ModRep004" shown
  } cases[] = {
      {"x4SwapOn", "x4SwapOn", "x4SwapOn", {"x4Act", "x4NAct", "x4Act", "x4NAct", "x4Act", "<none>"}, 0},
      {"x4SwapOff", "x4SwapOff", "x4SwapOff", {"x4NAct", "x4NAct", "x4NAct", "x4NAct", "x4NAct", "<none>"}, 3},
      {"x4SwapOff", nullptr, "x4SwapOn", {"x4NAct", "x4NAct", "x4NAct", "x4NAct", "x4Act", "<none>"}, 2},
      {"x4swapon", "x4SwapOn", "", {"x4NAct", "x4NAct", "x4Act", "x4NAct", "x4NAct", "<none>"}, 2},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(wbstate::putStored("WbRootItem", item("x0CTRtIt", "ROOT", {rep("A", c.rootSwap), rep("B", "x4SwapOn")})),
              0);
    ASSERT_EQ(wbstate::putStored("TmpItem", item("x0CTItem", "TMP", {rep("A", "x4SwapOn")})), 0);
    ASSERT_EQ(wbstate::storeRelations({edge("E0", nullptr),
                                       edge("E1", item("x0CTItem", "I1", {rep("A", c.i1Swap), rep("C", "x4SwapOn", "x4Act")})),
                                       edge("E2", item("x0CTItem", "I2", {rep("A", c.i2Swap)}))}),
              0);
    const int textsBefore = static_cast<int>(shownTexts().size()), refusedBefore = shown("23x0ModRep004");
    const int redrawsOfA = uiBrowserRedraws("A");
    ObjectPtr chosen = rep("A", "x4SwapOn", "x4NAct");
    integer mfail = -1;
    ASSERT_EQ(_x3ActivateModelAtClass(nullptr, 0, chosen, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(storedStates(), c.states) << c.rootSwap;
    EXPECT_EQ(shown("23x0ModRep004") - refusedBefore, c.refused) << c.rootSwap;
    EXPECT_EQ(static_cast<int>(shownTexts().size()) - textsBefore, c.refused);
    EXPECT_EQ(uiBrowserRedraws("A") - redrawsOfA, 3);
    EXPECT_EQ(text(chosen, "x0ActiveModel"), "x4NAct") << "the receiver is not changed";
    ObjectPtr tmp = wbstate::stored("TmpItem");
    EXPECT_EQ(memberText(tmp, "g0ModRepObjSet", 0, "x0ActiveModel"), "x4NAct") << "the temporary item is no copy";
    objDispose(tmp);
    for (const auto& t : shownTexts()) EXPECT_NE(t.kind, PLT_UI_FATAL) << t.function;
    const auto events = plttest::windowEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "activate");
  }
}

TEST_F(ModelState, ATreeWhoseRootHasNoRepresentationsStillActivatesBelowIt) {
  ASSERT_EQ(wbstate::putStored("WbRootItem", item("x0CTRtIt", "ROOT", {})), 0);
  ASSERT_EQ(wbstate::storeRelations({edge("E1", item("x0CTItem", "I1", {rep("A", "x4SwapOn")}))}), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3ActivateModelAtClass(nullptr, 0, rep("A", "x4SwapOn"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  wbstate::Shown tree;
  EXPECT_EQ(memberText(tree.member(0), "g0ModRepObjSet", 0, "x0ActiveModel"), "x4Act");
  EXPECT_EQ(uiBrowserRedraws("A"), 1);
}

TEST_F(ModelState, TheFlagsToggleOnlyFromExactlyTheirOnValue) {
  struct Case {
    bool swap;
    const char* before;  // null: unset
    const char* after;
  } cases[] = {
      {false, nullptr, "x4DrawOn"},   {false, "x4DrawOn", "x4DrawOff"}, {false, "x4DrawOff", "x4DrawOn"},
      {false, "drawn", "x4DrawOn"},   {true, nullptr, "x4SwapOn"},      {true, "x4SwapOn", "x4SwapOff"},
      {true, "x4SwapOff", "x4SwapOn"}, {true, "x4SwapOn ", "x4SwapOn"},
  };
  for (const Case& c : cases) {
    const char* flag = c.swap ? "x0SwapFlag" : "x0DrawFlag";
    ObjectPtr shownCopy = withModel(rep("D", nullptr, nullptr));
    if (c.before) objSetAttribute(shownCopy, flag, c.before);
    ASSERT_EQ(wbstate::storeRelations({edge("E1", item("x0CTItem", "I1", {shownCopy})),
                                       edge("E2", item("x0CTItem", "I2", {shownCopy}))}),
              0);
    ObjectPtr r = withModel(rep("D", nullptr, nullptr));
    if (c.before) objSetAttribute(r, flag, c.before);
    const int redraws = uiBrowserRedraws("D");
    integer mfail = -1;
    ASSERT_EQ(c.swap ? _x3ChangeSwapFlagAtClass(nullptr, 0, r, &mfail) : _x3ChangeDrawFlagAtClass(nullptr, 0, r, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(r, flag), c.after) << flag << " " << (c.before ? c.before : "unset");
    // The representation is redrawn; a new swap flag also redraws both occurrences.
    EXPECT_EQ(uiBrowserRedraws("D") - redraws, c.swap ? 3 : 1);
    wbstate::Shown tree;
    for (int m = 0; m < 2; ++m) EXPECT_EQ(memberText(tree.member(m), "g0ModRepObjSet", 0, flag), c.after) << m;
  }
}

TEST_F(ModelState, AFailedRedrawLeavesTheNewFlagInTheRepresentationOnly) {
  ObjectPtr shownCopy = rep("D", nullptr, nullptr, "x4DrawOn");
  ASSERT_EQ(wbstate::storeRelations({edge("E1", item("x0CTItem", "I1", {shownCopy}))}), 0);
  site_.replace("x0CV4Repx3RefreshObject", &refreshRefused);
  ObjectPtr r = rep("D", nullptr, nullptr, "x4DrawOn");
  integer mfail = -1;
  ASSERT_EQ(_x3ChangeDrawFlagAtClass(nullptr, 0, r, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(text(r, "x0DrawFlag"), "x4DrawOff");
  wbstate::Shown tree;
  EXPECT_EQ(memberText(tree.member(0), "g0ModRepObjSet", 0, "x0DrawFlag"), "x4DrawOn");
}

// The V4 representation shows its flags with the texts of the representation's lists.
TEST_F(ModelState, TheFlagsTranslateBetweenStoredValueAndShownText) {
  struct Case {
    const char *attr, *stored, *shown;
  } cases[] = {{"x0DrawFlag", "x4DrawOn", "D"},  {"x0DrawFlag", "x4DrawOff", "-"},    {"x0SwapFlag", "x4SwapOn", "S"},
               {"x0SwapFlag", "x4SwapOff", "-"}, {"x0ActiveModel", "x4Act", "Active"}, {"x0ActiveModel", "x4NAct", "Inactive"},
               {"x0MarkInWorkbench", "x4MarkOn", "Marked"}, {"x0MarkInWorkbench", "x4MarkOff", "-"}};
  MetaPtr meta = nullptr;
  ASSERT_EQ(oiMetaGetDefaultMeta(&meta), 0);
  for (const Case& c : cases) {
    string ui = nullptr, db = nullptr;
    ASSERT_EQ(metaTrnDbtoUi(meta, "x0CV4Rep", c.attr, c.stored, &ui), 0);
    EXPECT_EQ(taken(ui), c.shown);
    ASSERT_EQ(metaTrnUitoDb(meta, "x0CV4Rep", c.attr, c.shown, &db), 0);
    EXPECT_EQ(taken(db), c.stored);
  }
}

}  // namespace
