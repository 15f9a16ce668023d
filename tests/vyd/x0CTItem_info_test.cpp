// The CATIA item's copies in the workbench through its stubs: a changed item put in place
// of the root item, of every display relation's member and of the temporary item; an item
// reloaded from its part; the information window of the item or of its part.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "wbstate_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

// Sends the update, refresh and information messages of x0CTItem and checks which copies of an
// item they change or what the information window shows. The fixtures build items and edges, keep
// them as the stored display tree and as the named objects WbRootItem and TmpItem, and send the
// message through its stub. Afterwards members() reads the relations of a context and storedText()
// a named object, both as "OBID:PartNumber", so a replaced copy shows as "I1:new" beside an
// untouched "I1:old". Items are matched by OBID. A stub's return value and mfail are two separate
// results, and the tests look at both.
extern "C" PLTstatus vydx0CTItemx3UpdateObject(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail);

namespace {

using exits::ExitsTest;
using Texts = std::vector<std::string>;

class ItemCopies : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  ObjectPtr item(const char* cls, const char* obid, const char* number) {
    return make(cls, {{"OBID", obid}, {"PartNumber", number}});
  }
  // A null child leaves RightMember unset, and members() then shows the edge as "-". Left is
  // "ROOT" for all edges, so the tree built from them is one level deep.
  ObjectPtr edge(const char* obid, ObjectPtr child) {
    ObjectPtr r = make("x2CTItDp", {{"OBID", obid}, {"Left", "ROOT"}});
    if (child) objSetObject(r, "RightMember", child);
    return r;
  }
  // A stored tree: edges E0 (no item), E1 and E3 showing I1, E2 showing I2.
  void storeTree() {
    // The order given here is the order in which members() lists the relations. I1 is built twice
    // as two separate objects, so an update that stopped at the first match would leave E3 at
    // "I1:old".
    ASSERT_EQ(wbstate::storeRelations({edge("E0", nullptr), edge("E1", item("x0CTItem", "I1", "old")),
                                       edge("E2", item("x0CTItem", "I2", "old")),
                                       edge("E3", item("x0CTItem", "I1", "old"))}),
              0);
  }
  static Texts members(ObjectPtr ctx) {
    Texts out;
    SetOfObjects rels = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
    for (int i = 0; i < low_set_size(rels); ++i) {
      // Reset for every relation, so that an edge without an item cannot show the item of the edge
      // before it.
      ObjectPtr m = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(rels, i)), "RightMember", &m);
      out.push_back(m ? text(m, "OBID") + ":" + text(m, "PartNumber") : "-");
    }
    return out;
  }
  static std::string storedText(const char* name) {
    ObjectPtr o = wbstate::stored(name);
    std::string t = o ? text(o, "OBID") + ":" + text(o, "PartNumber") : "<none>";
    objDispose(o);
    return t;
  }
};

TEST_F(ItemCopies, WithAContextEveryRelationShowingTheItemTakesItInMemoryOnly) {
  ASSERT_EQ(wbstate::putStored("WbRootItem", item("x0CTRtIt", "ROOT", "root")), 0);
  ASSERT_EQ(wbstate::putStored("TmpItem", item("x0CTItem", "I1", "old")), 0);
  storeTree();
  ObjectPtr ctx = wbstate::restoredContext();
  ObjectPtr changed = item("x0CTItem", "I1", "new");
  integer mfail = -1;
  ASSERT_EQ(_x3UpdateObjectAtClass(nullptr, 0, changed, ctx, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // E1 and E3 both show I1 and take the new number; E0 has no item to replace and E2 shows another
  // OBID.
  EXPECT_EQ(members(ctx), (Texts{"-", "I1:new", "I2:old", "I1:new"}));
  EXPECT_EQ(storedText("TmpItem"), "I1:new");
  EXPECT_EQ(storedText("WbRootItem"), "ROOT:root");
  objDispose(ctx);
  // Read anew from the store after the sender's context is gone. The relations there are still
  // old, whereas TmpItem above was already new in the store: the named item is stored at once, the
  // tree is not.
  wbstate::Shown stored;
  EXPECT_EQ(members(stored.ctx), (Texts{"-", "I1:old", "I2:old", "I1:old"})) << "storing is the sender's";
}

// A tree whose root is a CATIA item of its own (the same OBID also below it, to show that
// the relations are not looked at).
TEST_F(ItemCopies, TheRootItemIsReplacedAndTheRelationsAreLeftAlone) {
  ASSERT_EQ(wbstate::putStored("WbRootItem", item("x0CTItem", "R1", "root")), 0);
  ASSERT_EQ(wbstate::storeRelations({edge("E1", item("x0CTItem", "R1", "old"))}), 0);
  ObjectPtr ctx = wbstate::restoredContext();
  integer mfail = -1;
  ASSERT_EQ(_x3UpdateObjectAtClass(nullptr, 0, item("x0CTItem", "R1", "new"), ctx, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(storedText("WbRootItem"), "R1:new");
  EXPECT_EQ(members(ctx), (Texts{"R1:old"}));
  objDispose(ctx);
}

TEST_F(ItemCopies, WithoutARootItemOnlyTheTemporaryItemIsLookedAt) {
  // I1 matches the changed item and I9 does not. The relations stay old in both rounds although E1
  // and E3 show I1, because no WbRootItem is stored.
  for (const char* tmpObid : {"I1", "I9"}) {
    ASSERT_EQ(wbstate::putStored("TmpItem", item("x0CTItem", tmpObid, "old")), 0);
    storeTree();
    ObjectPtr ctx = wbstate::restoredContext();
    integer mfail = -1;
    ASSERT_EQ(_x3UpdateObjectAtClass(nullptr, 0, item("x0CTItem", "I1", "new"), ctx, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(members(ctx), (Texts{"-", "I1:old", "I2:old", "I1:old"}));
    // The name is wrapped in a std::string because == on two const char* would compare addresses
    // and not the letters.
    EXPECT_EQ(storedText("TmpItem"), std::string(tmpObid) + (std::string(tmpObid) == "I1" ? ":new" : ":old"));
    objDispose(ctx);
  }
}

TEST_F(ItemCopies, WithoutAContextTheWorkbenchUpdateStoresTheTree) {
  ASSERT_EQ(wbstate::putStored("WbRootItem", item("x0CTRtIt", "ROOT", "root")), 0);
  ASSERT_EQ(wbstate::putStored("TmpItem", item("x0CTItem", "I2", "old")), 0);
  storeTree();
  integer mfail = -1;
  // With a null context there is nothing of the sender's to change, so the result is looked for in
  // the stored tree. Only E2 shows I2 and turns new; the temporary item has the same OBID and
  // follows.
  ASSERT_EQ(_x3UpdateObjectAtClass(nullptr, 0, item("x0CTItem", "I2", "new"), nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  wbstate::Shown stored;
  EXPECT_EQ(members(stored.ctx), (Texts{"-", "I1:old", "I2:new", "I1:old"}));
  EXPECT_EQ(storedText("TmpItem"), "I2:new");
}

TEST_F(ItemCopies, AMissingItemIsAFatalArgumentError) {
  integer mfail = -1;
  // Called directly and not through the stub, so the method's own status 10 is the return value
  // that is checked.
  ASSERT_EQ(vydx0CTItemx3UpdateObject(nullptr, nullptr, &mfail), 10);
}

// An item whose part changed in the database: its relation to the part holds the part
// itself, or names it only, so that the item's own lookup loads it.
class ItemRefresh : public ItemCopies {
 protected:
  // The nomenclature is the value a refresh has to bring into the item. The second round stores P1
  // again with another text, so a value left over from the first round would be noticed.
  void storePart(const char* nomen) {
    ObjectPtr p = make("Part", {{"OBID", "P1"}, {"PartNumber", "4711"}, {"Nomenclature", nomen}});
    ASSERT_EQ(dbStoreObject(p), 0);
  }
  ObjectPtr itemOfPart(bool holdsPart) {
    ObjectPtr it = item("x0CTItem", "I1", "4711");
    objSetAttribute(it, "Nomenclature", "old");
    ObjectPtr rel = make("x2CIOrig", {{"OBID", "O1"}, {"Left", "I1"}, {"Right", "P1"}});
    // The held part carries the nomenclature "old" as well, so a refresh that merely copied from
    // the relation would not bring the database's value. Without it, only Right = "P1" leads to
    // the part.
    if (holdsPart) objSetObject(rel, "RightMember", make("Part", {{"OBID", "P1"}, {"Nomenclature", "old"}}));
    SetOfObjects set = nullptr;
    ulyCopyObjectToSet(&set, rel);
    objSetSetOfObjects(it, "g2GIOrigObjSet", set);
    ulyObjDisposeAll(&set);
    return it;
  }
  static std::string info() {
    string t = nullptr;
    uiItemInfoShown(&t);
    return taken(t);
  }
};

TEST_F(ItemRefresh, TheItemTakesItsPartsAttributesAndReplacesTheWorkbenchCopies) {
  for (bool holdsPart : {true, false}) {
    storePart(holdsPart ? "held" : "named");
    // The stale item and the refreshed one below are separate objects with the same OBID I1. A new
    // value in the tree or in TmpItem therefore comes from a replacement and not from a shared
    // object.
    ObjectPtr stale = itemOfPart(holdsPart);
    ASSERT_EQ(wbstate::putStored("WbRootItem", item("x0CTRtIt", "ROOT", "root")), 0);
    ASSERT_EQ(wbstate::putStored("TmpItem", stale), 0);
    ASSERT_EQ(wbstate::storeRelations({edge("E1", stale)}), 0);
    // The counter runs on over both rounds, so the difference is checked: one redraw for each
    // refresh.
    const int redraws = uiBrowserRedraws("I1");
    ObjectPtr it = itemOfPart(holdsPart);
    integer mfail = -1;
    ASSERT_EQ(_x3RefreshItmAtClass(nullptr, 0, it, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    const std::string want = holdsPart ? "held" : "named";
    EXPECT_EQ(text(it, "Nomenclature"), want);
    EXPECT_EQ(text(it, "harvoOBID"), "P1");
    EXPECT_EQ(uiBrowserRedraws("I1") - redraws, 1);
    wbstate::Shown tree;
    EXPECT_EQ(text(tree.member(0), "Nomenclature"), want);
    ObjectPtr tmp = wbstate::stored("TmpItem");
    EXPECT_EQ(text(tmp, "Nomenclature"), want);
    objDispose(tmp);
  }
}

TEST_F(ItemRefresh, WithoutTheConfigurationTheItemDescribesItself) {
  storePart("p");
  integer mfail = -1;
  ASSERT_EQ(_GetItemInfoAtClass(nullptr, 0, itemOfPart(true), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(info(), "x0CTItem I1\n");
}

class ItemInfoOf : public ItemRefresh {
 protected:
  // Set in the constructor, which runs before SetUp, so the setting is in place when the base
  // fixtures start up.
  ItemInfoOf() { config_ = "VYD_ITEM_INFO_ORIG=ON\n"; }
};

TEST_F(ItemInfoOf, TheConfigurationShowsThePartBehindTheItem) {
  storePart("p");
  integer mfail = -1;
  ASSERT_EQ(_GetItemInfoAtClass(nullptr, 0, itemOfPart(true), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(info(), "Part P1\n");
}

class ItemInfoLower : public ItemRefresh {
 protected:
  ItemInfoLower() { config_ = "VYD_ITEM_INFO_ORIG=on\n"; }
};

TEST_F(ItemInfoLower, OnlyExactlyOnShowsThePart) {
  integer mfail = -1;
  // The value is compared with its case: "on" counts as not set, and the item describes itself
  // although its relation holds the part.
  ASSERT_EQ(_GetItemInfoAtClass(nullptr, 0, itemOfPart(true), &mfail), 0);
  EXPECT_EQ(info(), "x0CTItem I1\n");
}

}  // namespace
