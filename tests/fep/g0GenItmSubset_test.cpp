// Expansion of selected subsets through the stubs: dropped components shown one level
// below the item, and dropped parts found along every assembly path within the
// session's depth, creating only the items that are not shown yet.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "treefix.h"

namespace {

using treetest::arg;
using treetest::store;

// The assembly below each part: (structure relation OBID, child part OBID) in order.
using Assembly = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

class Subset : public treetest::TreeTest {
 protected:
  // The dropped part's items are generic items below a generic root item (see
  // g0TreeWorkbench_test.cpp).
  bool genericLayerAlone() const override { return true; }
  void SetUp() override {
    TreeTest::SetUp();
    workbench("tstWB");  // a workbench whose item relation is a tree relation
    storePart("P1");
    root_ = item("ROOT");
    it_ = item("I");
    tieToPart(it_, "P1");
    link(root_, it_, "R0");
  }
  // The stored structure below each part (P1 is stored already).
  void structure(const Assembly& assembly) {
    std::set<std::string> parts;
    for (const auto& [parent, uses] : assembly) {
      parts.insert(parent);
      for (const auto& use : uses) parts.insert(use.second);
    }
    parts.erase("P1");
    for (const std::string& p : parts) storePart(p);
    for (const auto& [parent, uses] : assembly)
      for (const auto& [relId, child] : uses) storeUse(parent, child, relId);
  }
  void depth(const char* level) {
    ObjectPtr pref = item("SP", "SavExpP");
    objSetAttribute(pref, "OmfSesObjExpLevel", level);
    putPref(pref);
  }
  SetOfObjects dropped(std::initializer_list<std::pair<const char*, const char*>> objs) {
    SetOfObjects s = low_set_create(4);
    for (const auto& [id, cls] : objs) low_set_add(s, item(id, cls));
    sets_.push_back(s);
    return s;
  }
  integer mulLevel(SetOfObjects drops) {
    integer mfail = -1;
    EXPECT_EQ(_g3ExpSelSubsetMulLevelAtClass(nullptr, 0, it_, drops, &mfail), 0);
    return mfail;
  }
  // The recorded display relations as "parent part > child part" of their items.
  // The OBID of the new item that stands for the part.
  std::string itemOf(const std::string& part) {
    SetOfObjects list = nullptr;
    objGetSetOfObjects(context(), "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i)), child = nullptr;
      objGetObject(r, "RightMember", &child);
      if (treetest::text(child, "harvoOBID") == part) return treetest::text(r, "Right");
    }
    return "";
  }
  // The recorded display relations with each new item named by the part it stands for
  // (its harvoOBID), as "Left>Right".
  std::vector<std::string> recordedParts() {
    SetOfObjects list = nullptr;
    objGetSetOfObjects(context(), "g2GnItDpList", &list);
    std::map<std::string, std::string> partOf;
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i)), child = nullptr;
      objGetObject(r, "RightMember", &child);
      if (!treetest::text(child, "harvoOBID").empty()) partOf[treetest::text(r, "Right")] = treetest::text(child, "harvoOBID");
    }
    auto name = [&](const std::string& id) { return partOf.count(id) ? partOf[id] : id; };
    std::vector<std::string> v;
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
      v.push_back(name(treetest::text(r, "Left")) + ">" + name(treetest::text(r, "Right")));
    }
    return v;
  }
  void TearDown() override {
    for (SetOfObjects s : sets_) low_set_destroy(&s);
    TreeTest::TearDown();
  }
  ObjectPtr root_ = nullptr, it_ = nullptr;
  std::vector<SetOfObjects> sets_;
};

TEST_F(Subset, DroppedComponentsAreShownOnceBelowTheItem) {
  ObjectPtr shownPart = item("P3", "Part");
  objSetAttribute(shownPart, "PartNumber", "PN-3");
  link(it_, item("OLD"), "R9", "AR3");
  ObjectPtr posNew = item("POS2", "tstAsm"), posNone = item("POSX", "tstAsm"), posShown = item("POS3", "tstAsm");
  ObjectPtr assoc = item("AR2", "tstPRel");
  objSetObject(posNew, "g0AssocRelObj", assoc);
  objSetAttribute(posShown, "FindRel", "AR3");
  SetOfObjects pos = low_set_create(3), sons = low_set_create(3);
  for (ObjectPtr p : {posNew, posNone, posShown}) low_set_add(pos, p);
  for (ObjectPtr p : {item("P2", "Part"), item("P9", "Part"), shownPart}) low_set_add(sons, p);
  sets_.push_back(pos);
  sets_.push_back(sons);
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandSelectedSubsetAtClass(nullptr, 0, it_, pos, sons, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(recordedParts(), (std::vector<std::string>{"ROOT>I", "I>OLD", "I>P2"}));
  auto texts = shownTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].id, "23g0GenItm007");
  EXPECT_EQ(texts[0].inserts, "PARTNR=PN-3");
  EXPECT_EQ(children("I").substr(0, 4), "OLD\n");
  EXPECT_EQ(children("I").substr(4), itemOf("P2")) << "the whole recorded subtree is shown";
  EXPECT_EQ(treetest::windowEvents().back(), "activate");
}

TEST_F(Subset, WithoutWorkbenchObjectNothingIsShownAndTheWindowStaysInactive) {
  workbenchObjectFails();
  integer mfail = 0;
  SetOfObjects none = low_set_create(1);
  sets_.push_back(none);
  ASSERT_EQ(_g3ExpandSelectedSubsetAtClass(nullptr, 0, it_, none, none, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0GenItm002"}));
  EXPECT_EQ(treetest::windowEvents().back(), "deactivate");
}

TEST_F(Subset, ADroppedPartIsShownAlongEveryPathWithinTheDepth) {
  structure({{"P1", {{"AR1", "P2"}, {"AR2", "P3"}}}, {"P2", {{"AR3", "P4"}}}, {"P3", {{"AR4", "P4"}}}});
  depth("2");
  EXPECT_EQ(mulLevel(dropped({{"P4", "Part"}})), 0);
  EXPECT_EQ(recordedParts(), (std::vector<std::string>{"ROOT>I", "I>P2", "P2>P4", "I>P3", "P3>P4"}));
  EXPECT_TRUE(shownTexts().empty());
  std::string shown = tree();
  EXPECT_EQ(shown.substr(0, 2), "I\n") << shown;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 5) << "the item and the four new items below it";

  EXPECT_EQ(mulLevel(dropped({{"P4", "Part"}})), 1001) << "shown already along both paths";
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"85g0GenItm003"}));
  EXPECT_EQ(recorded().size(), 5u);
}

// An item shown already is recognised by the part that the item itself names, whatever
// its class keeps for a part relation; one that stands for another part is not reused.
TEST_F(Subset, AShownItemIsReusedOnlyWhenItNamesThePartOfTheStep) {
  structure({{"P1", {{"AR1", "P2"}}}});
  depth("1");
  // The test's item class belongs to the generic workbench (the generic layer's table
  // gives every class it does not list to the CATIA workbench).
  store().overrides["tstPItmg3GetWBClassFrmItm"] = [](void** a) {
    *arg<string*>(a, 1) = nlsStrDup("g0GenWB");
    *arg<integer*>(a, 2) = 0;
    return PLTstatus(0);
  };
  store().overrides["tstPItmg3GetPartFromGenItem"] = [](void** a) {
    ObjectPtr* part = arg<ObjectPtr*>(a, 1);
    PLTstatus st = objNew("Part", part);
    if (st == 0) st = objSetAttribute(*part, "OBID", "P2");
    *arg<integer*>(a, 2) = 0;
    return st;
  };
  ASSERT_EQ(dbStoreObject(item("P9", "Part")), 0);
  ObjectPtr other = item("OTHER");
  tieToPart(other, "P9");
  link(it_, other, "D1", "AR1");
  EXPECT_EQ(mulLevel(dropped({{"P2", "Part"}})), 0) << "the item for P9 is not P2's";
  EXPECT_EQ(recordedParts(), (std::vector<std::string>{"ROOT>I", "I>OTHER", "I>P2"}));

  ObjectPtr own = item("OWN", "tstPItm");  // no part relation: only the item can tell
  link(it_, own, "D2", "AR1");
  ObjectPtr ctx = context();
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  objDispose(static_cast<ObjectPtr>(low_set_remove(list, 2)));  // P2's item from the first drop
  storeContext(ctx);
  EXPECT_EQ(mulLevel(dropped({{"P2", "Part"}})), 1001);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"85g0GenItm003"}));
  EXPECT_EQ(recordedParts(), (std::vector<std::string>{"ROOT>I", "I>OTHER", "I>OWN"}));
}

TEST_F(Subset, OnlyWhatLiesWithinTheDepthIsFound) {
  structure({{"P1", {{"AR1", "P2"}}}, {"P2", {{"AR3", "P4"}}}});
  for (const char* level : {"1", "0"}) {
    depth(level);
    EXPECT_EQ(mulLevel(dropped({{"P4", "Part"}})), 1001) << level;
    EXPECT_EQ(shownIds().back(), "85g0GenItm003");
    EXPECT_EQ(recorded().size(), 1u);
  }
}

TEST_F(Subset, AWrongItemIsReportedInsteadOfTheMissingCreation) {
  structure({{"P1", {{"AR1", "P2"}}}});
  depth("2");
  EXPECT_EQ(mulLevel(dropped({{"D1", "ProdBI"}})), 1001);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"74g0GenItm002"}));
  EXPECT_EQ(recorded(), (std::vector<std::string>{"ROOT>I"})) << "the tree is unchanged";
  EXPECT_EQ(treetest::windowEvents().back(), "activate");
}

TEST_F(Subset, EntriesOfOneRelationCountOnceInALevel) {
  structure({{"P1", {{"AR1", "P2"}, {"AR2", "P2"}}}});
  // A query that hands out one relation twice: each entry comes again at its side.
  store().site["g0GenWBg3GetPartsInAssSet"] = [](void** a) {
    PLTstatus st = treetest::runDefault("g0GenWBg3GetPartsInAssSet", a);
    for (int at : {2, 3}) {
      SetOfObjects& found = *arg<SetOfObjects*>(a, at);
      SetOfObjects twice = low_set_create(2 * low_set_size(found) + 1);
      for (int i = 0; i < low_set_size(found); ++i) {
        ObjectPtr o = static_cast<ObjectPtr>(low_set_get(found, i)), again = nullptr;
        objCopy(o, &again);
        low_set_add(twice, o);
        low_set_add(twice, again);
      }
      low_set_destroy(&found);
      found = twice;
    }
    return st;
  };
  depth("1");
  EXPECT_EQ(mulLevel(dropped({{"P2", "Part"}})), 0);
  EXPECT_EQ(recordedParts(), (std::vector<std::string>{"ROOT>I", "I>P2", "I>P2"})) << "AR1 once, AR2 once";
}

}  // namespace
