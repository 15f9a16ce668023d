// Clearing and deleting the workbench through the stubs: the workbench's window emptied,
// the root item and the context object forgotten so that the next restore starts an empty
// tree, what survives (the database, the workbench variables, the temporary item), and the
// desktop's deletion of a selection of workbenches that stops at the first failure.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "wbstate_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;
using Ids = std::vector<std::string>;

// "event window" of every window event recorded.
Ids eventsWithWindow() {
  Ids out;
  // The strings of each event are handed over to the caller, so they are copied into the result
  // and freed within the same pass.
  for (int i = 0, n = uiEventCount(); i < n; ++i) {
    string e = nullptr, w = nullptr;
    uiGetEvent(i, &e, &w);
    out.push_back(std::string(e ? e : "") + " " + (w ? w : "-"));
    nlsStrFree(e);
    nlsStrFree(w);
  }
  return out;
}

// The refusal is an application failure: the status stays 0 and only mfail, at position 1, carries
// 1001.
PLTstatus refuseDeleteItem(void** a) {
  *arg<integer*>(a, 1) = 1001;
  return 0;
}

class Clear : public ExitsTest {
 protected:
  // The derived class gives one workbench a delete method of its own, which a test can make fail
  // while plain x0WkBnch objects keep the real one.
  Clear() { schema_ = "class x0TstWB x0WkBnch dynamic\n"; }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    put("x0WkBnch", wb_);
    // The order matters: the window must be open before its id can be stored, and before
    // showTree() has a place to show the items.
    win_ = openWindow();
    if (withWindowId()) var("x0WBInfo", "g0CatWBId", win_.c_str());
    var("g0Comm", "g0CommStatus", "ASSEMBLY_READ");
    part_ = make("Part", {{"PartNumber", "4711"}});
    ASSERT_EQ(dbStoreObject(part_), 0);
    showTree();
  }
  // SetUp() asks this, not the constructor, because an override in a derived fixture would not be
  // reached from the base constructor.
  virtual bool withWindowId() const { return true; }
  static std::string openWindow() {
    string id = nullptr;
    EXPECT_EQ(uiOpenBrowserWindow(nullptr, &id), 0);
    std::string out = id ? id : "";
    nlsStrFree(id);
    return out;
  }
  // A failed ASSERT in this helper or in var() leaves only the helper; the calling test goes on
  // with the failure recorded.
  static void put(const char* name, ObjectPtr o) { ASSERT_EQ(wbstate::putStored(name, o), 0); }
  static void var(const char* group, const char* name, const char* value) {
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", group, name, value, &mfail), 0);
  }
  static std::string varOf(const char* group, const char* name) {
    string v = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobVarGet("g0GenWB", 0, "g0GenWB", group, name, &v, &mfail), 0);
    std::string out = v ? v : "<none>";
    nlsStrFree(v);
    return out;
  }
  // A root item with one child, kept in the context and shown in the window, and a
  // temporary item.
  void showTree() {
    ObjectPtr root = nullptr, ctx = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3GetRootItem("g0GenWB", 0, "g0GenWB", &root, &mfail), 0);
    // The "-" marks this root item as the old one. A newly made root item has "+" here, and that
    // is how expectNewTree() tells them apart, since both have the OBID "ROOT".
    objSetAttribute(root, "g0ModelsFetched", "-");
    put("WbRootItem", root);
    ObjectPtr child = make("x0CTItem", {{"OBID", "A"}});
    ObjectPtr rel = make("x2CTItDp", {{"OBID", "E1"}, {"Left", "ROOT"}});
    objSetObject(rel, "RightMember", child);
    // The context is fetched, given the display relation and stored again; the list counts as kept
    // only after _g3StoreCtx.
    ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    SetOfObjects list = nullptr, shown = nullptr, rels = nullptr;
    ulyCopyObjectToSet(&list, rel);
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
    ulyCopyObjectToSet(&shown, child);
    ulyCopyObjectToSet(&rels, rel);
    // The window gets sets of its own with the same child and relation, so the shown tree and the
    // stored context can be checked separately.
    ASSERT_EQ(uiExpandObject(shown, rels, root, "useslowerCI"), 0);
    put("TmpItem", make("x0CTRtIt", {{"OBID", "TMP"}}));
    for (SetOfObjects* s : {&list, &shown, &rels}) ulyObjDisposeAll(s);
    objDispose(ctx);
    objDispose(root);
  }
  static std::string tree() {
    string t = nullptr;
    uiBrowserTree(&t);
    std::string out = t ? t : "";
    nlsStrFree(t);
    return out;
  }
  std::string showCalls() const { return showOneInBrowserCalls(); }
  // The tree the next restore starts from: the display relations and the root item.
  static void expectNewTree() {
    ObjectPtr ctx = nullptr, root = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    EXPECT_EQ(low_set_size(list), 0);
    // Asking for the root item makes a new one when none is stored, so a test that wants to know
    // whether one is stored has to use wbstate::stored() instead.
    ASSERT_EQ(_g3GetRootItem("g0GenWB", 0, "g0GenWB", &root, &mfail), 0);
    EXPECT_EQ(text(root, "OBID"), "ROOT");
    EXPECT_EQ(text(root, "g0ModelsFetched"), "+") << "a new root item";
    objDispose(ctx);
    objDispose(root);
  }
  // What survives every clearing.
  void expectKept() {
    ObjectPtr tmp = wbstate::stored("TmpItem"), back = nullptr;
    EXPECT_EQ(text(tmp, "OBID"), "TMP");
    EXPECT_EQ(varOf("g0Comm", "g0CommStatus"), "ASSEMBLY_READ");
    EXPECT_EQ(varOf("x0WBInfo", "g0CatWBId"), win_);
    ASSERT_EQ(dbLoadObject(text(part_, "OBID").c_str(), &back), 0);
    EXPECT_EQ(text(back, "PartNumber"), "4711");
    objDispose(tmp);
    objDispose(back);
  }
  ObjectPtr wb_ = nullptr, part_ = nullptr;
  std::string win_;
};

TEST_F(Clear, ClearingEmptiesTheWindowForgetsTheTreeAndActivatesTheWindowTwiceOver) {
  // Without this check an empty tree after the clearing would prove nothing, as it might have been
  // empty from the start.
  ASSERT_NE(tree(), "");
  openWindow();  // the workbench's window is made current again
  // The second round clears a workbench that is already empty and must give the same events and
  // the same state as the first.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const size_t before = eventsWithWindow().size();
    integer mfail = -1;
    ASSERT_EQ(_x3ClrWkBnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    Ids events = eventsWithWindow();
    // Events add up over the whole test, so those recorded before the call are cut off and only
    // this round's are compared.
    events.erase(events.begin(), events.begin() + static_cast<long>(before));
    EXPECT_EQ(events, (Ids{"removeall " + win_, "removeall " + win_, "activate " + win_}));
    EXPECT_EQ(tree(), "");
    expectNewTree();
    expectKept();
  }
}

TEST_F(Clear, WithoutAStoredWorkbenchNothingIsRemovedAndTheWindowIsActivated) {
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "x0WkBnch", &mfail), 0);
  PLTstatus st = _x3ClrWkBnch("x0WkBnch", 0, "x0WkBnch", &mfail);
  // The refusal may come back as a status or in mfail; the expression takes the status when it is
  // not 0 and mfail otherwise, and either way 10 is expected.
  EXPECT_EQ(st ? st : mfail, 10) << "the send to no workbench is refused";
  EXPECT_NE(tree(), "");
  EXPECT_EQ(eventsWithWindow().back(), "activate " + win_);
  ObjectPtr root = wbstate::stored("WbRootItem");
  EXPECT_EQ(text(root, "g0ModelsFetched"), "-") << "the root item is kept";
  objDispose(root);
}

class ClearWithoutWindowId : public Clear {
 protected:
  bool withWindowId() const override { return false; }
};

TEST_F(ClearWithoutWindowId, TheCurrentWindowIsEmptied) {
  integer mfail = -1;
  // The window opened last is the current one. With no id stored it is the one to be emptied, not
  // the window from SetUp().
  const std::string other = openWindow();
  ASSERT_EQ(_x3DeleteRelCIObjectsNIAtClass(nullptr, 0, wb_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(eventsWithWindow().back(), "removeall " + other) << "no activation of its own";
  EXPECT_EQ(tree(), "");
  expectNewTree();
}

TEST_F(ClearWithoutWindowId, DeletingTheItemsTakesNothingOffAWindow) {
  integer mfail = -1;
  ASSERT_EQ(_DeleteItemAtClass(nullptr, 0, wb_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // An empty text means that ShowOneInBrowser was not called at all.
  EXPECT_EQ(showCalls(), "");
  EXPECT_NE(tree(), "") << "the tree is kept";
}

TEST_F(Clear, AnEmptiedWorkbenchIsEmptiedAgainWithoutFailureAndItsItemsStayOnTheWindow) {
  integer mfail = -1;
  ASSERT_EQ(_x3DeleteRelCIObjectsAtClass(nullptr, 0, wb_, &mfail), 0);
  ASSERT_EQ(_x3DeleteRelCIObjectsAtClass(nullptr, 0, wb_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The stored objects are read directly, because the getters used in expectNewTree() would hand
  // out new ones and hide what was forgotten.
  for (const char* name : {"WbRootItem", "g0DwbMob"}) {
    ObjectPtr o = wbstate::stored(name);
    EXPECT_EQ(o, nullptr) << name;
  }
  EXPECT_EQ(showCalls(), "") << "the items stay on the window";
}

TEST_F(Clear, DeletingASelectionStopsAtTheFirstWorkbenchThatFails) {
  // Only x0TstWB refuses, so in the selection below WB1 is really deleted, WB2 fails with 1001 and
  // WB3 is not reached.
  site_.replace("x0TstWBDeleteItem", &refuseDeleteItem);
  ObjectPtr first = make("x0WkBnch", {{"OBID", "WB1"}}), second = make("x0TstWB", {{"OBID", "WB2"}}),
            third = make("x0WkBnch", {{"OBID", "WB3"}});
  struct Case {
    std::vector<ObjectPtr> selected;
    integer mfail;
    std::string shown;  // the ShowOneInBrowser calls
  } cases[] = {
      {{}, 0, ""},
      {{first, second, third}, 1001, "x0CTItem 2 WB1 - - -\n"},
  };
  for (const Case& k : cases) {
    SetOfObjects sel = low_set_create(4);
    for (ObjectPtr o : k.selected) low_set_add(sel, o);
    integer mfail = -1;
    // The failure of one workbench comes back in mfail only; the status of the whole call stays 0.
    ASSERT_EQ(_DeleteSet("x0WkBnch", 0, "x0WkBnch", sel, &mfail), 0);
    EXPECT_EQ(mfail, k.mfail);
    EXPECT_EQ(showCalls(), k.shown);
    low_set_destroy(&sel);
  }
  // What was done for WB1 before the failure is not taken back: its tree stays cleared although
  // the selection as a whole failed.
  EXPECT_EQ(tree(), "");
  expectNewTree();
  expectKept();
}

}  // namespace
