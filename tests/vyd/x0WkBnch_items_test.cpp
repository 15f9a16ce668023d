// The workbench's item lists and its drop through their stubs: every item of the tree with
// the root item last, the children of one item without OSC items, and a dropped object
// handed to the processing of its own class (a test class here, whose processing records
// what it was given).
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "wbstate_fixture.h"
#include "wbtree_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "support/uievents.h"

namespace {

using exits::arg;
using exits::ExitsTest;
using wbtree::obids;
using Ids = std::vector<std::string>;

// The dropped object's processing: what it was given, and what it answers.
std::vector<std::string> dropped;
// The answer of the next drop: this one is returned as the status, dropMfail goes out through the
// last argument. Both are globals, so SetUp resets them for each test.
PLTstatus dropStatus = 0;
integer dropMfail = 0;
// A null object or a missing OBID becomes "<null>", so a whole call can be compared as one line of
// text.
std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  if (o) objGetAttribute(o, "OBID", &v);
  return v ? v : "<null>";
}
// Positions 0 to 3 hold the objects and position 4 the address of mfail. A drop of D on WB with C
// and BG is recorded as "D WB C BG".
PLTstatus processDropped(void** a) {
  dropped.push_back(obidOf(arg<ObjectPtr>(a, 0)) + " " + obidOf(arg<ObjectPtr>(a, 1)) + " " +
                    obidOf(arg<ObjectPtr>(a, 2)) + " " + obidOf(arg<ObjectPtr>(a, 3)));
  *arg<integer*>(a, 4) = dropMfail;
  return dropStatus;
}
// The key is the class name directly followed by the method name. SetUp registers the lookup,
// which is how the message finds this function.
const plttest::TestRow kTestClass[] = {{"x0TstDrpx3ProcessDroppedItem", processDropped}};
PLTstatus testClass(char* key, methodPtr_t* e) { return plttest::lookupIn(kTestClass, key, e); }

class WbItems : public ExitsTest {
 protected:
  // Set in the constructor, so that the class is already in the schema text when ExitsTest::SetUp
  // runs.
  WbItems() { schema_ = "class x0TstDrp PltRoot dynamic\n"; }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    registerLookup(testClass);
    dropped.clear();
    dropStatus = 0, dropMfail = 0;
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
  }
  ObjectPtr item(const char* obid, const char* cls = "x0CTItem") { return make(cls, {{"OBID", obid}}); }
  // The parent is given by its OBID, the child as an object. A null child makes a relation that
  // leads to no item.
  ObjectPtr edge(const char* obid, const char* left, ObjectPtr child) {
    ObjectPtr r = make("x2CTItDp", {{"OBID", obid}, {"Left", left}});
    if (child) objSetObject(r, "RightMember", child);
    return r;
  }
  static void storeTree(const std::vector<ObjectPtr>& edges) { ASSERT_EQ(wbstate::storeRelations(edges), 0); }
  // The OBIDs are copied out before the returned set is disposed of, which is left to the caller
  // of the stub.
  static Ids wbItems(integer* mfail) {
    SetOfObjects items = nullptr;
    EXPECT_EQ(_x3GetWBItems("x0WkBnch", 0, "x0WkBnch", &items, mfail), 0);
    Ids out = obids(items);
    ulyObjDisposeAll(&items);
    return out;
  }
  ObjectPtr wb_ = nullptr;
};

// No relation is stored here, so the root item doesn't depend on the tree.
TEST_F(WbItems, AnEmptyTreeGivesTheRootItemAlone) {
  integer mfail = -1;
  EXPECT_EQ(wbItems(&mfail), Ids{"ROOT"});
  EXPECT_EQ(mfail, 0);
}

// E1 gives A, E2 gives B below it, E3 has no item and is skipped, and E4 gives B once more:
// duplicates are kept.
TEST_F(WbItems, EveryItemComesOncePerRelationInTreeOrderAndTheRootLast) {
  ObjectPtr a = item("A"), b = item("B");
  storeTree({edge("E1", "ROOT", a), edge("E2", "A", b), edge("E3", "ROOT", nullptr), edge("E4", "ROOT", b)});
  integer mfail = -1;
  EXPECT_EQ(wbItems(&mfail), (Ids{"A", "B", "B", "ROOT"}));
  EXPECT_EQ(mfail, 0);
}

// Of the four relations E2 hangs below ROOT and E3 leads to an OSC item. Both sets leave out E3,
// so item and relation at the same position still belong together.
TEST_F(WbItems, TheChildrenOfAnItemComeWithTheirRelationsAndWithoutOscItems) {
  ObjectPtr a = item("A");
  storeTree({edge("E1", "A", item("B")), edge("E2", "ROOT", item("X")), edge("E3", "A", item("O", "OscItem")),
             edge("E4", "A", item("C"))});
  struct Case {
    ObjectPtr of;
    Ids items, rels;
  } cases[] = {{a, {"B", "C"}, {"E1", "E4"}}, {item("C"), {}, {}}};
  for (const Case& k : cases) {
    SetOfObjects items = nullptr, rels = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetItemsOfItemAtClass(nullptr, 0, wb_, k.of, &items, &rels, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_NE(items, nullptr) << "the sets are made even for no child";
    EXPECT_NE(rels, nullptr);
    EXPECT_EQ(obids(items), k.items);
    EXPECT_EQ(obids(rels), k.rels);
    ulyObjDisposeAll(&items);
    ulyObjDisposeAll(&rels);
  }
}

// The three cases are a plain success, a failure told through mfail with no second object, and a
// failing status: 40 comes out as mfail while the stub itself returns 0.
TEST_F(WbItems, ADroppedObjectGoesToItsOwnClassWithTheWindowLeftInactive) {
  ObjectPtr obj = make("x0TstDrp", {{"OBID", "D"}}), comm = make("x0TstDrp", {{"OBID", "C"}}),
            bg = make("x0TstDrp", {{"OBID", "BG"}});
  struct Case {
    ObjectPtr comm;
    PLTstatus status;
    integer mfail;
    const char* seen;
  } cases[] = {{comm, 0, 0, "D WB C BG"}, {nullptr, 0, 1001, "D WB <null> BG"}, {comm, 40, 0, "D WB C BG"}};
  for (const Case& k : cases) {
    dropped.clear();
    dropStatus = k.status, dropMfail = k.mfail;
    string win = nullptr;
    // A new window is opened for each case, so the "deactivate" found at the end comes from this
    // drop and not from the one before.
    ASSERT_EQ(uiOpenBrowserWindow(nullptr, &win), 0);
    nlsStrFree(win);
    integer mfail = -1;
    EXPECT_EQ(_g3DropAtClass(nullptr, 0, wb_, obj, k.comm, bg, &mfail), 0);
    EXPECT_EQ(mfail, k.status ? k.status : k.mfail) << "the stub hands a status on as mfail";
    EXPECT_EQ(dropped, Ids{k.seen});
    EXPECT_EQ(plttest::windowEvents().back(), "deactivate");
  }
}

}  // namespace
