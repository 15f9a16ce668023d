// The workbench tree's nodes as a whole through their stubs: unmarking everything,
// toggling a selection, taking the marked or the selected nodes out of the tree, one
// object redrawn, and the default marking. The removals are the generic layer's; here
// site rows record what they were asked to remove (and fail one on request).
#include <string>
#include <vector>

#include "wbtree_fixture.h"

namespace {

using exits::arg;
using wbtree::Edge;
using wbtree::Rep;
using Texts = std::vector<std::string>;

// Drives the generic marking, removal, redraw and browse messages against a small stored tree and
// checks what they left in marks, redraw counts, window events and shown texts. Each test builds
// on the tree stored in SetUp; the removal tests first swap two site rows for recorders that
// append to one shared list, so the order across branches and models can be compared. Failures are
// injected by replacing a site row that writes a non-zero mfail while its status stays 0, which is
// why the tests check both. Shown texts, events and redraw counts add up within a test, so later
// steps compare against earlier counts.
std::vector<std::string> hidden;
integer hideFails = 0;
// Both recorders end here: the entry is "how OBID", for example "branch A". Slot 0 of the argument
// array holds the object and slot 1 the pointer to mfail. The entry is pushed before the size is
// tested, so with hideFails at 1001 exactly the second removal since the last clear fails, and a
// caller that went on would show up as a third entry.
PLTstatus hide(const char* how, void** a) {
  string obid = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 0), "OBID", &obid);
  hidden.push_back(std::string(how) + " " + (obid ? obid : ""));
  *arg<integer*>(a, 1) = hidden.size() == 2 ? hideFails : 0;
  return 0;
}
PLTstatus hideBranch(void** a) { return hide("branch", a); }
PLTstatus hideModel(void** a) { return hide("model", a); }
// Takes effect only where failingIcons has been installed; SetUp does not reset it, so a test that
// installs the row sets the value itself.
integer iconFails = 0;
PLTstatus failingIcons(void** a) {
  *arg<integer*>(a, 1) = iconFails;
  return 0;
}

// The root shows r1 (marked) and r5; A (marked) shows r2 (marked) and holds S (marked);
// B shows r3 (marked); the part P (marked) stands below A and below B.
class WorkItems : public wbtree::TreeTest {
 protected:
  // The schema is extended in the constructor because TreeTest::SetUp runs after it. The two
  // subclasses exist to show that the removal looks at the exact class.
  WorkItems() {
    schema_ =
        "class tstSubRep x0ModRep dynamic\nclass tstSubItm x0CTItem dynamic\n"
        "attr x0CTFile x0SourceObject object\n";
  }
  void SetUp() override {
    TreeTest::SetUp();
    // The recorder's state is global and outlives a fixture object, so each test has to start from
    // an empty list; a leftover entry would move the failure to another removal.
    hidden.clear();
    hideFails = 0;
    storeRoot({{"r1", "M", "x4MarkOn"}, {"r5", "N"}}, "x4MarkOn");
    // P is reached by two relations, so its marks and redraws come in pairs. B is the one unmarked
    // item with a marked representation, and e6 is a relation without a node behind it, which the
    // walks have to pass over.
    storeTree({{"e1", "ROOT", "A", "x4MarkOn", {{"r2", "M", "x4MarkOn"}}},
               {"e2", "ROOT", "B", nullptr, {{"r3", "N", "x4MarkOn"}}},
               {"e3", "A", "P", "x4MarkOn"},
               {"e4", "B", "P", "x4MarkOn"},
               {"e5", "A", "S", "x4MarkOn"},
               {"e6", "A", nullptr}});
  }
  void spyOnRemovals() {
    site_.replace("g0GenItmg3HideThisBranch", &hideBranch);
    site_.replace("g0ModRepg3HideThisModelNI", &hideModel);
  }
  Texts shownIds() {
    Texts ids;
    for (const auto& t : shownTexts()) ids.push_back(t.id);
    return ids;
  }
  std::string icon(const char* obid) {
    string v = nullptr;
    objNameValueGet(shown(obid), "DisplayedIcons", "LargeIconName", &v);
    return v ? v : "<none>";
  }
  // The set stays owned by the fixture: it is remembered in sets_ and disposed of in TearDown,
  // before the base class tears down, so a test must not dispose of it. The set is passed by
  // address because adding may change the pointer, hence it is stored only after the loop.
  SetOfObjects selection(std::vector<ObjectPtr> objs) {
    SetOfObjects s = low_set_create(4);
    for (ObjectPtr o : objs) ulyCopyObjectToSet(&s, o);
    sets_.push_back(s);
    return s;
  }
  void TearDown() override {
    for (SetOfObjects& s : sets_) ulyObjDisposeAll(&s);
    TreeTest::TearDown();
  }
  std::vector<SetOfObjects> sets_;
};

TEST_F(WorkItems, UnmarkingAllClearsEveryMarkRedrawsTheChangedNodesAndSaysSo) {
  integer mfail = -1;
  ASSERT_EQ(_x3UnmarkAll("g0GenItm", 0, "g0GenItm", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  for (const char* id : {"A", "P", "S"})
    for (const std::string& m : marks(id)) EXPECT_EQ(m, "x4MarkOff") << id;
  EXPECT_EQ(marks("B"), Texts{"<none>"}) << "an unmarked item is not written";
  for (const char* id : {"r1", "r2", "r3"}) EXPECT_EQ(repValues(id), Texts{"x4MarkOff"}) << id;
  EXPECT_EQ(repValues("r5"), Texts{"<none>"});
  EXPECT_EQ(text(storedRoot(), "x0MarkInWorkbench"), "x4MarkOn") << "the root item's own mark is not touched";
  EXPECT_EQ(icon("A"), "x0ctitm.lbm") << "the icons follow the mark";
  EXPECT_EQ(icon("B"), "<none>");
  for (const char* id : {"r1", "r2", "r3", "A", "S"}) EXPECT_EQ(uiBrowserRedraws(id), 1) << id;
  // One redraw for each place where the part stands, below A and below B.
  EXPECT_EQ(uiBrowserRedraws("P"), 2);
  EXPECT_EQ(lastEvent(), "activate");
  ASSERT_EQ(shownIds(), Texts{"23WorkItem001"});
  EXPECT_EQ(shownTexts()[0].kind, 1);

  // The second call starts with no marks left. It still shows its text, so the list grows to two,
  // while the redraw count of A stays at the 1 from the first call.
  ASSERT_EQ(_x3UnmarkAll("g0GenItm", 0, "g0GenItm", &mfail), 0) << "nothing marked";
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), Texts({"23WorkItem001", "23WorkItem001"}));
  EXPECT_EQ(uiBrowserRedraws("A"), 1) << "nothing redrawn";
}

TEST_F(WorkItems, AFailureWhileUnmarkingLeavesTheContextUnstoredAndTheWindowDeactivated) {
  // The first failure comes from the icons of an item, after the root's representations were
  // handled; so r1 is already off while A keeps its mark, and no closing text is shown.
  iconFails = 1001;
  site_.replace("x0CTItemInflateDisplayedIcons", &failingIcons);
  integer mfail = -1;
  ASSERT_EQ(_x3UnmarkAll("g0GenItm", 0, "g0GenItm", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(marks("A"), Texts{"x4MarkOn"});
  EXPECT_EQ(repValues("r1"), Texts{"x4MarkOff"}) << "the root item was written back before";
  EXPECT_EQ(lastEvent(), "deactivate");
  EXPECT_EQ(shownIds(), Texts{});
}

TEST_F(WorkItems, ASelectionTogglesEachNodeByItsOwnRule) {
  integer mfail = -1;
  ObjectPtr doc = make("g0DocRep", {{"OBID", "d1"}});
  // One P is selected, yet both of its occurrences change. The document representation has no mark
  // to toggle and must not make the call fail.
  ASSERT_EQ(_x3MarkSelectedItems("g0RepItm", 0, "g0RepItm", selection({shown("P"), rep({"r3", "N", "x4MarkOn"}), doc}),
                                 &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marks("P"), Texts(2, "x4MarkOff"));
  EXPECT_EQ(repValues("r3"), Texts{"x4MarkOff"}) << "stored with the context at the end";
  EXPECT_EQ(lastEvent(), "activate");

  ASSERT_EQ(_x3MarkSelectedItems("g0RepItm", 0, "g0RepItm", selection({}), &mfail), 0);
  EXPECT_EQ(lastEvent(), "activate");

  // A is toggled and stored first, then the update of r2 is refused with 1001, so B, third in the
  // selection, is never reached.
  site_.replace("x0ModRepg3UpdateObject", &wbtree::updateRefused);
  ASSERT_EQ(_x3MarkSelectedItems("g0RepItm", 0, "g0RepItm",
                                 selection({shown("A"), rep({"r2", "M", "x4MarkOn"}), shown("B")}), &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(marks("A"), Texts{"x4MarkOff"}) << "the item stored its own marks";
  EXPECT_EQ(marks("B"), Texts{"<none>"}) << "the loop stopped";
  EXPECT_EQ(lastEvent(), "activate") << "the window comes back after an application failure";
}

// The default implementation reports success without creating a context or writing the mark
// attribute; a class that wants marking has to bring its own.
TEST_F(WorkItems, TheDefaultMarkingLeavesANodeUnchanged) {
  ObjectPtr doc = make("g0DocRep", {{"OBID", "d1"}});
  ObjectPtr ctx = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3MarkItemNIAtClass(nullptr, 0, doc, &ctx, 1, 1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(ctx, nullptr);
  ASSERT_EQ(_x3MarkItemAtClass(nullptr, 0, doc, &mfail), 0);
  EXPECT_EQ(text(doc, "x0MarkInWorkbench"), "<none>");
}

TEST_F(WorkItems, OnlyItemsAndModelRepresentationsOfTheTwoClassesThemselvesLeaveTheTree) {
  spyOnRemovals();
  integer mfail = -1;
  // Of five nodes two are removed: X and rx are of subclasses and d is of another class, and all
  // three are passed over without a failure.
  ASSERT_EQ(_x3DeexpandSelected("g0RepItm", 0, "g0RepItm",
                                selection({shown("A"), make("tstSubItm", {{"OBID", "X"}}), rep({"r2", "M"}),
                                           rep({"rx", "M", nullptr, "tstSubRep"}), make("g0DocRep", {{"OBID", "d"}})}),
                                &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(hidden, Texts({"branch A", "model r2"}));
  EXPECT_EQ(lastEvent(), "activate");

  hidden.clear();
  hideFails = 1001;
  // The count is compared instead of the last event, because the activation of the first call
  // would still be the last one.
  const int events = uiEventCount();
  ASSERT_EQ(_x3DeexpandSelected("g0RepItm", 0, "g0RepItm", selection({shown("A"), rep({"r2", "M"}), shown("B")}),
                                &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(hidden, Texts({"branch A", "model r2"}));
  EXPECT_EQ(uiEventCount(), events) << "no activation after a failure";
}

TEST_F(WorkItems, TheMarkedNodesLeaveTheTreeInTheOrderOfTheWalkAlsoBelowAMarkedItem) {
  spyOnRemovals();
  integer mfail = -1;
  ASSERT_EQ(_x3DeexpandMarked("g0RepItm", 0, "g0RepItm", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The order follows the stored relations e1 to e5, each item before its own representations, and
  // not the depth of the tree. r3 is listed although its item B is unmarked, and P once for each
  // relation. The recorders take nothing out, so the nodes below A are still met after A.
  EXPECT_EQ(hidden, Texts({"model r1", "branch A", "model r2", "model r3", "branch P", "branch P", "branch S"}));
  EXPECT_EQ(marks("A"), Texts{"x4MarkOn"}) << "the marks stay";
  EXPECT_EQ(lastEvent(), "activate");

  hidden.clear();
  hideFails = 1001;
  const int events = uiEventCount();
  ASSERT_EQ(_x3DeexpandMarked("g0RepItm", 0, "g0RepItm", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(hidden, Texts({"model r1", "branch A"}));
  EXPECT_EQ(uiEventCount(), events) << "no activation after a failure";
}

// The relation is optional: the item is redrawn with one, the representation with a null one.
// Reading the item afterwards shows that the message did not dispose of its arguments.
TEST_F(WorkItems, OneObjectIsRedrawnWithItsRelationWhenThereIsOne) {
  ObjectPtr item = shown("A");
  ObjectPtr rel = make("x2CTItDp", {{"OBID", "e1"}});
  integer mfail = -1;
  ASSERT_EQ(_x3RefreshObject("x0CTItem", 0, "x0CTItem", item, rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(_x3RefreshObject("x0ModRep", 0, "x0ModRep", rep({"r2", "M"}), nullptr, &mfail), 0);
  EXPECT_EQ(uiBrowserRedraws("A"), 1);
  EXPECT_EQ(uiBrowserRedraws("r2"), 1);
  EXPECT_EQ(text(item, "OBID"), "A") << "the sender keeps its objects";
}

// What the browser window opened last shows: "CLASS OBID" lines in set order.
std::string browsed() {
  string id = nullptr, shown = nullptr;
  // Relies on the browse having made its new window the session's current one; the text is copied
  // into out before it is freed.
  smGetSessionCurWindowId(&id);
  uiWindowObjects(id, &shown);
  std::string out = shown ? shown : "";
  nlsStrFree(shown);
  return out;
}

TEST_F(WorkItems, TheMarkedNodesAreBrowsedOncePerMarkedOccurrenceOnTheirCommonClass) {
  const int events = uiEventCount();
  integer mfail = -1;
  ASSERT_EQ(_x3BrowseMarkedItems("g0RepItm", 0, "g0RepItm", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Seven marked occurrences give seven lines in the order of the walk. Duplicates are kept: M
  // comes from r1 and r2, and part-P from both places of P.
  EXPECT_EQ(browsed(), "g0PdmItm M\ng0PdmItm part-A\ng0PdmItm M\ng0PdmItm N\ng0PdmItm part-P\ng0PdmItm part-P\ng0PdmItm part-S\n");
  EXPECT_EQ(plttest::windowEvents().back(), "open");
  EXPECT_GT(uiEventCount(), events);
  EXPECT_EQ(shownIds(), Texts{});
}

TEST_F(WorkItems, NothingMarkedOpensNoWindowAndAMarkedNodeOfAnotherClassIsNamed) {
  // The only marked node is of a class that cannot be browsed, so the set ends up empty; that is a
  // text with the class name, not a failure.
  storeRoot({{"d1", nullptr, "x4MarkOn", "g0DocRep"}});
  storeTree({{"e1", "ROOT", "A"}});
  const int events = uiEventCount();
  integer mfail = -1;
  ASSERT_EQ(_x3BrowseMarkedItems("g0RepItm", 0, "g0RepItm", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(uiEventCount(), events) << "no window";
  ASSERT_EQ(shownIds(), Texts{"23WorkItem003"});
  EXPECT_NE(shownTexts()[0].inserts.find("g0DocRep"), std::string::npos);
}

TEST_F(WorkItems, ASelectionIsBrowsedByWhatStandsBehindEachNode) {
  ObjectPtr doc = make("g0DocRep", {{"OBID", "d1"}});
  objSetObject(doc, "g0OrigDoc", make("ProdBI", {{"OBID", "doc1"}}));
  integer mfail = -1;
  ASSERT_EQ(_x3BrowseSelectedItems("g0RepItm", 0, "g0RepItm",
                                   selection({shown("A"), rep({"r2", "M"}), make("x2CTItDp", {{"OBID", "e1"}}), doc}),
                                   &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  // The relation has nothing behind it and is named in a text, while the other three are still
  // browsed. doc1 was made as ProdBI but is listed under the class common to all three.
  EXPECT_EQ(browsed(), "g0PdmItm part-A\ng0PdmItm M\ng0PdmItm doc1\n");
  ASSERT_EQ(shownIds(), Texts{"23WorkItem002"});
  EXPECT_NE(shownTexts()[0].inserts.find("x2CTItDp"), std::string::npos);
}

TEST_F(WorkItems, ACgmRepresentationWithoutItsSourceBrowsesNothing) {
  ObjectPtr cgm = rep({"c1", "M", nullptr, "x0CgmRep"});
  ObjectPtr model = nullptr;
  objGetObject(cgm, "g0ModRepOrig", &model);
  const int events = uiEventCount();
  integer mfail = -1;
  ASSERT_EQ(_x3BrowseSelectedItems("g0RepItm", 0, "g0RepItm", selection({shown("A"), cgm}), &mfail), 0);
  // One node that fails stops the whole browse, so A, which could be shown, is not shown either.
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(uiEventCount(), events) << "no window";
  EXPECT_EQ(shownIds(), Texts{}) << "and no message";

  // Setting the source on the model fetched from cgm is enough for the next call to find it.
  objSetObject(model, "x0SourceObject", make("Part", {{"OBID", "src"}}));
  ASSERT_EQ(_x3BrowseSelectedItems("g0RepItm", 0, "g0RepItm", selection({cgm}), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(browsed(), "Part src\n") << "the common class of one";
}

// This message carries mfail in slot 4, not in slot 1 as the removals do; the index has to follow
// the argument list of the replaced method.
PLTstatus redrawRefused(void** a) {
  *arg<integer*>(a, 4) = 1001;
  return 0;
}

// The redraw of the collected set comes before the window is opened, so its failure leaves no
// event behind.
TEST_F(WorkItems, AFailedRedrawOfTheBrowseSetOpensNoWindow) {
  site_.replace("g0PdmItmRefreshItObjSet", &redrawRefused);
  const int events = uiEventCount();
  integer mfail = -1;
  ASSERT_EQ(_x3BrowseMarkedItems("g0RepItm", 0, "g0RepItm", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(uiEventCount(), events);
}

}  // namespace
