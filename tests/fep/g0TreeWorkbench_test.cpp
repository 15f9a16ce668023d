// The tree on the library's own workbench control, end to end: variables, named objects
// and the context object kept in the home store with the process cache in front,
// identifiers and deletion, and the part's tree builder on a stored structure. Expand, show the
// whole subtree and hide, reading the browser the user would see after each step.
#include <gtest/gtest.h>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "treefix.h"

namespace {

using treetest::text;

// The generic workbench's items: in a home with the generic layer's files alone, where a
// part's item is a generic item and the tree hangs below a generic root item (the
// workbench class of every other item's class is the CATIA workbench's).
class OnTheWorkbench : public treetest::TreeTest {
 protected:
  bool genericLayerAlone() const override { return true; }
  void SetUp() override {
    TreeTest::SetUp();
    integer mfail = 0;
    ObjectPtr wb = item("WB", "tstWB");
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "g0GenWB", wb, &mfail), 0);
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0WBInfo", "g0ExpDeexp", "+", &mfail), 0);
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0WBInfo", "g0AcceptToCatia", "+", &mfail), 0);
    ObjectPtr part = item("P", "Part");
    ASSERT_EQ(dbStoreObject(part), 0);
    root_ = item("ROOT");
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "WbRootItem", root_, &mfail), 0);
    // The top item I of part P below the root, as a drop would have recorded it.
    it_ = item("I");
    tieToPart(it_, "P");
    ObjectPtr ctx = nullptr, dp = nullptr;
    ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    owned_.push_back(ctx);
    ASSERT_EQ(_g3CreateRelationObj("g2GnItDp", 0, "g2GnItDp", nullptr, root_, it_, &dp, nullptr, &mfail), 0);
    owned_.push_back(dp);
    SetOfObjects list = low_set_create(1);
    low_set_add(list, dp);
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    low_set_destroy(&list);
    ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
    // Part "P" has the children "P1" and "P2", and they have "P11", "P12" and so on,
    // three levels deep, as stored structure; the item of part "Pxy" is shown as "Ixy".
    for (const char* p : {"P1", "P2", "P11", "P12", "P21", "P22"}) storePart(p);
    for (const char* p : {"P1", "P2"}) storeUse("P", p);
    for (const char* p : {"P11", "P12"}) storeUse("P1", p);
    for (const char* p : {"P21", "P22"}) storeUse("P2", p);
  }
  static std::string itemName(const std::string& part) { return "I" + part.substr(1); }
  std::string shownTree() { return named(tree(), itemName); }
  std::string shownChildren(const std::string& parent) {
    const std::string p = "P" + parent.substr(1);
    const auto items = itemsByPart();
    return named(children(items.count(p) ? items.at(p) : parent), itemName);
  }
  integer send(PLTstatus (*stub)(PLTconstString, int, ObjectPtr, integer*), ObjectPtr obj) {
    integer mfail = -1;
    EXPECT_EQ(stub(nullptr, 0, obj, &mfail), 0);
    return mfail;
  }
  // The item shown so as the stored context object records it.
  ObjectPtr recordedItem(const std::string& name) {
    ObjectPtr ctx = nullptr;
    integer mfail = 0;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    owned_.push_back(ctx);
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr member = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &member);
      if (text(member, "harvoOBID") == "P" + name.substr(1)) return member;
    }
    return nullptr;
  }
  std::string lock() {
    string v = nullptr;
    integer mfail = 0;
    _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "g0WBInfo", "g0ExpDeexp", &v, &mfail);
    std::string s = v ? v : "";
    nlsStrFree(v);
    return s;
  }
  ObjectPtr root_ = nullptr, it_ = nullptr;
};

TEST_F(OnTheWorkbench, ExpandShowAndHideLeaveTheBrowserAsTheUserSeesIt) {
  EXPECT_EQ(send(_g3ExpandBranchAtClass, it_), 0);
  EXPECT_EQ(shownChildren("I"), "I1\nI2");
  ObjectPtr i1 = recordedItem("I1");
  ASSERT_NE(i1, nullptr);
  EXPECT_EQ(send(_g3ExpandBranchAtClass, i1), 0);
  EXPECT_EQ(shownChildren("I1"), "I11\nI12");
  EXPECT_EQ(lock(), "+");

  uiBrowserClear();
  EXPECT_EQ(send(_g3ExpandMultiLevAtClass, root_), 0);
  EXPECT_EQ(shownTree(),
            "ROOT\n"
            "  I (useslowerGI)\n"
            "    I1 (useslowerGI)\n"
            "      I11 (useslowerGI)\n"
            "      I12 (useslowerGI)\n"
            "    I2 (useslowerGI)\n");

  EXPECT_EQ(send(_g3HideThisBranchAtClass, recordedItem("I1")), 0);
  EXPECT_EQ(shownTree(),
            "ROOT\n"
            "  I (useslowerGI)\n"
            "    I2 (useslowerGI)\n");
  EXPECT_EQ(recordedItem("I11"), nullptr) << "the hidden branch left the stored context object";
  EXPECT_NE(recordedItem("I2"), nullptr);
  EXPECT_EQ(lock(), "+");

  uiBrowserClear();
  EXPECT_EQ(send(_g3ExpandMultiLevAtClass, root_), 0);
  EXPECT_EQ(shownTree(), "ROOT\n  I (useslowerGI)\n    I2 (useslowerGI)\n") << "what is recorded is what is shown";
}

TEST_F(OnTheWorkbench, ReExpandingABranchReplacesItsWholeOldSubtree) {
  EXPECT_EQ(send(_g3ExpandBranchAtClass, it_), 0);
  EXPECT_EQ(send(_g3ExpandBranchAtClass, recordedItem("I2")), 0);
  EXPECT_EQ(send(_g3ExpandBranchAtClass, it_), 0);
  uiBrowserClear();
  EXPECT_EQ(send(_g3ExpandMultiLevAtClass, root_), 0);
  EXPECT_EQ(shownTree(), "ROOT\n  I (useslowerGI)\n    I1 (useslowerGI)\n    I2 (useslowerGI)\n");
}

}  // namespace
