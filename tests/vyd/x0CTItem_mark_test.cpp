// Marking CATIA items through their stubs: the mark rule, an item marked at every place it
// is shown, subtrees (also through a shared sub-assembly), the window around the user's
// commands and the context as stored after success and after a failure part-way.
#include <string>
#include <vector>

#include "wbtree_fixture.h"

namespace {

using exits::arg;
using wbtree::Edge;
using wbtree::Rep;
using Marks = std::vector<std::string>;

// ROOT has A, B and P; A and B both use the part P and the sub-assembly S, which holds Q.
// One relation below A lost its right member.
const std::vector<Edge> kTree = {
    {"e1", "ROOT", "A"},     {"e2", "ROOT", "B"},     {"e3", "A", "P"},  {"e4", "B", "P"},
    {"e5", "ROOT", "P"},     {"e6", "A", "S", nullptr, {{"rS", "mS", "x4MarkOn"}}},
    {"e7", "B", "S"},        {"e8", "S", "Q"},        {"e9", "A", nullptr},
};

// Starts each test with the tree above and a root item marked x4MarkOff. The expected numbers of
// marks come from the edges: P is the right member of e3, e4 and e5 and so has three, S of e6 and
// e7 and so has two, while A, B and Q have one each. Q has one although S is used twice, because
// S's own child is a single relation, e8.
class MarkItems : public wbtree::TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    storeTree(kTree);
    storeRoot({}, "x4MarkOff");
  }
  // The receiver carries an OBID and no mark, so the new mark comes from the message chosen here
  // and not from the item's former state.
  PLTstatus markSubTree(const char* obid, bool mark, integer* mfail) {
    ObjectPtr it = make("x0CTItem", {{"OBID", obid}});
    return mark ? _x3MarkSubTreeAtClass(nullptr, 0, it, mfail) : _x3UnmarkSubTreeAtClass(nullptr, 0, it, mfail);
  }
};

// Only the exact current value x4MarkOn together with toggle gives x4MarkOff regardless of the
// mark flag; in the other cases the flag decides. So x4MarkOn with toggle 1 and mark 1 turns off,
// while x4markon with the same flags counts as unmarked and turns on.
TEST_F(MarkItems, TheRuleTurnsTheReceiversMarkAndTheFlagsIntoTheNewMark) {
  struct Case {
    const char* current;
    int toggle, mark;
    const char* now;
  } cases[] = {
      {"x4MarkOn", 1, 1, "x4MarkOff"}, {"x4MarkOn", 1, 0, "x4MarkOff"}, {"x4MarkOn", 0, 1, "x4MarkOn"},
      {"x4MarkOn", 0, 0, "x4MarkOff"}, {"x4MarkOff", 1, 1, "x4MarkOn"}, {"x4MarkOff", 0, 1, "x4MarkOn"},
      {nullptr, 1, 0, "x4MarkOff"},    {nullptr, 0, 1, "x4MarkOn"},     {"x4markon", 1, 1, "x4MarkOn"},
  };
  for (const Case& k : cases) {
    // Stored afresh for each case, since the marks of the case before would otherwise still be in
    // the tree.
    storeTree(kTree);
    ObjectPtr it = make("x0CTItem", {{"OBID", "P"}});
    if (k.current) objSetAttribute(it, "x0MarkInWorkbench", k.current);
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3MarkItemNIAtClass(nullptr, 0, it, &ctx, k.toggle, k.mark, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(ctx, nullptr) << "the empty variable receives the context";
    objDispose(ctx);
    EXPECT_EQ(marks("P"), Marks(3, k.now)) << (k.current ? k.current : "none") << k.toggle << k.mark;
    EXPECT_EQ(text(it, "x0MarkInWorkbench"), k.current ? k.current : "<none>") << "the receiver is only read";
  }
}

TEST_F(MarkItems, APartShownAtThreePlacesTogglesAtAllOfThem) {
  integer mfail = -1;
  ASSERT_EQ(_x3MarkItemAtClass(nullptr, 0, shown("P"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marks("P"), Marks(3, "x4MarkOn"));
  EXPECT_EQ(uiBrowserRedraws("P"), 3) << "every occurrence redrawn";
  EXPECT_EQ(lastEvent(), "activate");
  EXPECT_EQ(marks("A"), Marks{"<none>"}) << "other items keep their marks";

  // The item is fetched again, because the toggle goes by the mark the receiver carries: it now
  // has x4MarkOn from the first call and so turns off.
  ASSERT_EQ(_x3MarkItemAtClass(nullptr, 0, shown("P"), &mfail), 0);
  EXPECT_EQ(marks("P"), Marks(3, "x4MarkOff"));
  EXPECT_EQ(text(storedRoot(), "x0MarkInWorkbench"), "x4MarkOff");
}

TEST_F(MarkItems, TheNonInteractiveMarkWorksOnTheSendersContextAndLeavesTheWindowDeactivated) {
  ObjectPtr ctx = storedCtx();
  integer mfail = -1;
  // The flags 0 and 1 set the mark without toggling. The marks are then read from the store and
  // not from ctx, which shows that the sender's context was stored too.
  ASSERT_EQ(_x3MarkItemNIAtClass(nullptr, 0, make("x0CTItem", {{"OBID", "S"}}), &ctx, 0, 1, &mfail), 0);
  EXPECT_EQ(marks("S"), Marks(2, "x4MarkOn")) << "and stored";
  EXPECT_EQ(lastEvent(), "deactivate");
}

TEST_F(MarkItems, AnItemShownNowhereChangesNothingAndTheContextIsStillStored) {
  integer mfail = -1;
  // ROOT is only ever a left end in the tree, so no relation shows it and no redraw takes place.
  ASSERT_EQ(_x3MarkItemAtClass(nullptr, 0, make("x0CTItem", {{"OBID", "ROOT"}}), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(uiBrowserRedraws("ROOT"), 0);
  EXPECT_EQ(lastEvent(), "activate");
  for (const char* id : {"A", "B", "P", "S", "Q"}) EXPECT_EQ(marks(id)[0], "<none>") << id;
}

TEST_F(MarkItems, ASubtreeIsMarkedThroughItsSharedSubAssemblyAndAtEveryOccurrence) {
  integer mfail = -1;
  ASSERT_EQ(markSubTree("A", true, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marks("A"), Marks{"x4MarkOn"});
  EXPECT_EQ(marks("P"), Marks(3, "x4MarkOn")) << "also below B and the root";
  EXPECT_EQ(marks("S"), Marks(2, "x4MarkOn"));
  EXPECT_EQ(marks("Q"), Marks{"x4MarkOn"});
  EXPECT_EQ(marks("B"), Marks{"<none>"});
  EXPECT_EQ(lastEvent(), "activate");

  // Below B lie P by e4, S by e7 and Q by e8. A is not below B and keeps the mark of the first
  // call, though it shares P and S with B.
  ASSERT_EQ(markSubTree("B", false, &mfail), 0);
  for (const char* id : {"B", "P", "S", "Q"}) EXPECT_EQ(marks(id)[0], "x4MarkOff") << id;
  EXPECT_EQ(marks("A"), Marks{"x4MarkOn"});
  EXPECT_EQ(repValues("rS"), Marks{"x4MarkOn"}) << "representations keep their marks";
}

TEST_F(MarkItems, TheRootsSubtreeIsTheWholeTreeWhileTheRootItemKeepsItsMark) {
  integer mfail = -1;
  ASSERT_EQ(_x3MarkSubTreeAtClass(nullptr, 0, make("x0CTItem", {{"OBID", "ROOT"}}), &mfail), 0);
  for (const char* id : {"A", "B", "P", "S", "Q"})
    for (const std::string& m : marks(id)) EXPECT_EQ(m, "x4MarkOn") << id;
  // The root item is stored apart from the relations, so marking everything below it does not
  // reach its own mark.
  EXPECT_EQ(text(storedRoot(), "x0MarkInWorkbench"), "x4MarkOff");
}

// The third redraw fails: the items before it stay marked in the stored context.
int redraws = 0;
// The failure travels by mfail, the argument at index 4, while the status stays 0. The counter is
// a global because a plain function stands in for the method, and each test sets it before use.
PLTstatus failThirdRedraw(void** a) {
  *arg<integer*>(a, 4) = ++redraws == 3 ? 1001 : 0;
  return 0;
}

TEST_F(MarkItems, AFailurePartWayKeepsTheItemsMarkedBeforeItStored) {
  redraws = 0;
  site_.replace("x0CTItemRefreshItObjSet", &failThirdRedraw);
  integer mfail = -1;
  // The redraw is called once per item: A and P pass, S is the third and fails, and the walk ends
  // before Q.
  ASSERT_EQ(markSubTree("A", true, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(lastEvent(), "deactivate") << "no activation after a failure";
  EXPECT_EQ(marks("A"), Marks{"x4MarkOn"});
  EXPECT_EQ(marks("P"), Marks(3, "x4MarkOn"));
  EXPECT_EQ(marks("S"), Marks(2, "<none>")) << "the failing item's marks were never stored";
  EXPECT_EQ(marks("Q"), Marks{"<none>"});
}

TEST_F(MarkItems, AFailingFirstItemStoresNothing) {
  // With the counter at 2 the very next redraw is the third, so the first item already fails.
  redraws = 2;
  site_.replace("x0CTItemRefreshItObjSet", &failThirdRedraw);
  ObjectPtr ctx = storedCtx();
  integer mfail = -1;
  ASSERT_EQ(_x3MarkTreeNIAtClass(nullptr, 0, make("x0CTItem", {{"OBID", "S"}}), &ctx, 1, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(marks("S"), Marks(2, "<none>"));
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  ObjectPtr inMemory = nullptr;
  // Index 5 is e6, the first relation showing S, as e1 has index 0. The mark is in memory but not
  // in the store, so it is written before the redraw and stored only after the redraw succeeds.
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, 5)), "RightMember", &inMemory);
  EXPECT_EQ(text(inMemory, "x0MarkInWorkbench"), "x4MarkOn") << "the sender's context keeps what was written";
}

}  // namespace
