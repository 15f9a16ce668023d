// The model representation's state across the workbench through its stubs: its mark and
// the stored copies that follow it, the swap flag of every occurrence of one model, the
// active model, and the windows on a model's CATIA V5 dependencies.
#include <string>
#include <vector>

#include "wbtree_fixture.h"

namespace {

using exits::arg;
using wbtree::Edge;
using wbtree::Rep;
using Texts = std::vector<std::string>;

// The model M is shown below the root (r1), below A (r2) and below B (r3, active); the
// model N below B (r4, active); one relation lost its right member.
class ModelMarks : public wbtree::TreeTest {
 protected:
  // The tests reach these objects by position: relation 0 is e1 with r2 under A, relation 1 is e0
  // without an item, relation 2 is e2 with r3 and r4 under B. A new relation or representation
  // goes at the end of its list, or the indices given to repIn go wrong.
  void SetUp() override {
    TreeTest::SetUp();
    storeRoot({{"r1", "M"}});
    storeTree({{"e1", "ROOT", "A", nullptr, {{"r2", "M"}}},
               {"e0", "ROOT", nullptr},
               {"e2", "ROOT", "B", nullptr, {{"r3", "M", nullptr, "x0ModRep", "x4Act"}, {"r4", "N", nullptr, "x0ModRep", "x4Act"}}}});
  }
  // Builds a separate object that shares only its OBID and model with the stored copies, so a test
  // can tell a change to the receiver from a change to the tree. Without a swap argument the flag
  // is not set here.
  ObjectPtr repObj(const char* obid, const char* model, const char* swap = nullptr) {
    ObjectPtr r = rep({obid, model});
    if (swap) objSetAttribute(r, "x0SwapFlag", swap);
    return r;
  }
  // The i-th representation below the right member of the context's relation `rel`.
  static ObjectPtr repIn(ObjectPtr ctx, int rel, int i) {
    // Only relations 0 and 2 can be asked for, since relation 1 has no right member to read
    // representations from.
    SetOfObjects list = nullptr, reps = nullptr;
    ObjectPtr item = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    objGetObject(static_cast<ObjectPtr>(low_set_get(list, rel)), "RightMember", &item);
    objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
    return static_cast<ObjectPtr>(low_set_get(reps, i));
  }
  // Holds every text shown so far in order, so comparing the whole list also proves that nothing
  // else was shown.
  Texts shownIds() {
    Texts ids;
    for (const auto& t : shownTexts()) ids.push_back(t.id);
    return ids;
  }
};

TEST_F(ModelMarks, TheRuleSetsTheRepresentationsMarkAndTheStoredCopiesFollow) {
  struct Case {
    const char* current;
    int toggle, mark;
    // A set mark with toggle goes off whatever the mark argument says (rows 1 and 3), while
    // without toggle the mark argument decides. An unset mark counts as off, so toggle turns it
    // on.
    const char* now;
  } cases[] = {
      {"x4MarkOn", 1, 1, "x4MarkOff"}, {"x4MarkOn", 0, 1, "x4MarkOn"}, {"x4MarkOn", 1, 0, "x4MarkOff"},
      {nullptr, 1, 1, "x4MarkOn"},     {nullptr, 0, 0, "x4MarkOff"},  {"x4MarkOff", 1, 1, "x4MarkOn"},
  };
  for (const Case& k : cases) {
    // The receiver is new in each pass but the stored r2 keeps the mark of the pass before. Row 2
    // thus meets a stored x4MarkOff with a receiver at x4MarkOn and expects x4MarkOn in both: the
    // receiver's value counts, not the stored one.
    ObjectPtr r = repObj("r2", "M");
    if (k.current) objSetAttribute(r, "x0MarkInWorkbench", k.current);
    ObjectPtr ctx = nullptr;
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    integer mfail = -1;
    ASSERT_EQ(_x3MarkItemNIAtClass(nullptr, 0, r, &ctx, k.toggle, k.mark, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(ctx, nullptr) << "the context variable is read, never filled";
    EXPECT_EQ(text(r, "x0MarkInWorkbench"), k.now);
    EXPECT_EQ(repValues("r2"), Texts{k.now});
    EXPECT_EQ(lastEvent(), "deactivate");
  }
}

TEST_F(ModelMarks, TheUsersMarkTogglesAndRedrawsTheRepresentation) {
  ObjectPtr r = repObj("r1", "M");
  integer mfail = -1;
  ASSERT_EQ(_x3MarkItemAtClass(nullptr, 0, r, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(repValues("r1"), Texts{"x4MarkOn"});
  EXPECT_EQ(uiBrowserRedraws("r1"), 1);
  EXPECT_EQ(lastEvent(), "activate");
  ASSERT_EQ(_x3MarkItemAtClass(nullptr, 0, r, &mfail), 0);
  EXPECT_EQ(repValues("r1"), Texts{"x4MarkOff"});

  // The next toggle would turn x4MarkOff into x4MarkOn, so the x4MarkOff still stored at the end
  // shows that the copies are not reached once the update has failed.
  site_.replace("x0ModRepg3UpdateObject", &wbtree::updateRefused);
  ASSERT_EQ(_x3MarkItemAtClass(nullptr, 0, r, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(lastEvent(), "deactivate") << "the window stays deactivated after a failure";
  EXPECT_EQ(repValues("r1"), Texts{"x4MarkOff"}) << "the stored copies were not updated";
}

TEST_F(ModelMarks, EveryOccurrenceOfTheModelTakesTheSwapFlagAndASwappedOffOneIsNoLongerActive) {
  ObjectPtr ctx = storedCtx();
  // The receiver is r2, yet r1 and r3 must follow because they show the same model M. Of these
  // three only r3 was active, hence a single text.
  ObjectPtr r = repObj("r2", "M", "x4SwapOff");
  integer mfail = -1;
  ASSERT_EQ(_x3UpdateAllOccurenciesAtClass(nullptr, 0, r, ctx, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), Texts{"23x0ModRep005"}) << "once, for the one active occurrence";
  EXPECT_EQ(repValues("r1", "x0SwapFlag"), Texts{"x4SwapOff"}) << "the root item is stored";
  EXPECT_EQ(repValues("r3", "x0ActiveModel"), Texts{"x4Act"}) << "the context is the sender's to store";
  // These reads look into the context in memory, where r3 is already inactive, while the stored r3
  // above is still active.
  EXPECT_EQ(text(repIn(ctx, 2, 0), "x0SwapFlag"), "x4SwapOff");
  EXPECT_EQ(text(repIn(ctx, 2, 0), "x0ActiveModel"), "x4NAct");
  EXPECT_EQ(text(repIn(ctx, 2, 1), "x0ActiveModel"), "x4Act") << "another model";
  for (const char* id : {"r1", "r2", "r3"}) EXPECT_EQ(uiBrowserRedraws(id), 1) << id;
  EXPECT_EQ(uiBrowserRedraws("r4"), 0);
  EXPECT_EQ(text(r, "x0SwapFlag"), "x4SwapOff");
}

TEST_F(ModelMarks, SwappingOnChangesNoActiveStateAndWithoutContextOnlyTheRootItemIsAligned) {
  ObjectPtr r = repObj("r1", "M", "x4SwapOn");
  integer mfail = -1;
  // With a null context r2 is not redrawn, although the stored tree shows M there too.
  ASSERT_EQ(_x3UpdateAllOccurenciesAtClass(nullptr, 0, r, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), Texts{});
  EXPECT_EQ(repValues("r1", "x0SwapFlag"), Texts{"x4SwapOn"});
  EXPECT_EQ(uiBrowserRedraws("r1"), 1);
  EXPECT_EQ(uiBrowserRedraws("r2"), 0);
}

TEST_F(ModelMarks, ARepresentationShownNowhereRedrawsNothing) {
  ObjectPtr ctx = storedCtx();
  // M is shown at r1, r2 and r3, but no representation has the OBID r9: sharing the model is not
  // enough to cause a redraw.
  ObjectPtr r = repObj("r9", "M", "x4SwapOff");
  integer mfail = -1;
  ASSERT_EQ(_x3UpdateAllOccurenciesAtClass(nullptr, 0, r, ctx, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  for (const char* id : {"r1", "r2", "r3", "r9"}) EXPECT_EQ(uiBrowserRedraws(id), 0) << id;
  ASSERT_EQ(_x3UpdateAllIconsAtClass(nullptr, 0, r, nullptr, &mfail), 0) << "nothing active, the root redrawn";
  EXPECT_EQ(repValues("r1", "x0ActiveModel"), Texts{"x4NAct"});
}

TEST_F(ModelMarks, OneRepresentationBecomesTheActiveModelAndEveryOtherOneInactive) {
  // Both r3 and r4 start active, so the call has to clear two states as well as set one.
  ObjectPtr ctx = storedCtx();
  integer mfail = -1;
  ASSERT_EQ(_x3UpdateAllIconsAtClass(nullptr, 0, repObj("r2", "M"), ctx, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(repValues("r1", "x0ActiveModel"), Texts{"x4NAct"}) << "the root item is stored";
  auto active = [&](int rel, int i) { return text(repIn(ctx, rel, i), "x0ActiveModel"); };
  EXPECT_EQ(active(0, 0), "x4Act");
  EXPECT_EQ(active(2, 0), "x4NAct") << "the same model elsewhere is another representation";
  EXPECT_EQ(active(2, 1), "x4NAct");
  // Here r4 is redrawn too, unlike with the swap flag, because the active state concerns
  // representations of other models as well.
  for (const char* id : {"r1", "r2", "r3", "r4"}) EXPECT_EQ(uiBrowserRedraws(id), 1) << id;
}

// Kept outside the test because the replacement is a plain function that cannot capture a local;
// it outlives a test, so its user resets it first.
int redrawsSent = 0;
PLTstatus countRedraw(void** a) {
  ++redrawsSent;
  *arg<integer*>(a, 3) = 0;
  return 0;
}

TEST_F(ModelMarks, AnEmptyWorkbenchSendsNoRedraw) {
  // Replaces the tree from SetUp, and must come before storedCtx() is read in the call below.
  storeRoot({});
  storeTree({});
  redrawsSent = 0;
  // uiBrowserRedraws counts by OBID and an empty tree has none to ask for, so the redraw message
  // itself is counted.
  site_.replace("x0ModRepRefreshItemD", &countRedraw);
  integer mfail = -1;
  ASSERT_EQ(_x3UpdateAllIconsAtClass(nullptr, 0, repObj("r1", "M"), storedCtx(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(redrawsSent, 0);
}

TEST_F(ModelMarks, TheDependenciesOpenAWindowOnTheModelAlongTheirNamedExpansions) {
  auto stored = [&](const char* name) {
    ObjectPtr o = make("x0CTFile", {{"x0ExMapName", name}});
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a lambda that returns a
    // value.
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  };
  ObjectPtr model = stored("model"), used = stored("used"), user = stored("user");
  auto relate = [&](ObjectPtr l, ObjectPtr r) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_CreateRelation2("x2DepV5", 0, "x2DepV5", nullptr, l, r, &rel, &mfail), 0);
    objDispose(rel);
  };
  // The model is the left side of one relation and the right side of the other, so each direction
  // has exactly one partner: used for the first window, user for the second.
  relate(model, used);
  relate(user, model);
  ObjectPtr r = make("x0ModRep", {{"OBID", "r"}});
  objSetObject(r, "g0ModRepOrig", model);
  integer mfail = -1;
  ASSERT_EQ(_x3BrowseDepOnAtClass(nullptr, 0, r, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  string shown = nullptr;
  ASSERT_EQ(uiBrowserChildren(text(model, "OBID").c_str(), &shown), 0);
  EXPECT_EQ(taken(shown), text(used, "OBID"));
  // Both windows hang their children below the same model OBID, so the first result is cleared
  // before the second is read.
  uiBrowserClear();
  ASSERT_EQ(_x3BrowseDepForAtClass(nullptr, 0, r, &mfail), 0);
  ASSERT_EQ(uiBrowserChildren(text(model, "OBID").c_str(), &shown), 0);
  EXPECT_EQ(taken(shown), text(user, "OBID"));

  ASSERT_EQ(_x3BrowseDepOnAtClass(nullptr, 0, make("x0ModRep", {{"OBID", "alone"}}), &mfail), 0);
  EXPECT_EQ(mfail, 0) << "without a model nothing is opened";
}

}  // namespace
