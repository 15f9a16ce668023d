// Expansion of selected subsets through the stubs: dropped components shown one level
// below the item, and dropped parts found along every assembly path within the
// session's depth, creating only the items that are not shown yet.
#include <gtest/gtest.h>

#include <map>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "treefix.h"

namespace {

using treetest::arg;
using treetest::store;

// The assembly below each part: (relation OBID, child part OBID) in order.
using Assembly = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

class Subset : public treetest::TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    workbench("tstWB");  // a workbench whose item relation is a tree relation
    ObjectPtr part = item("P1", "Part");
    ASSERT_EQ(dbStoreObject(part), 0);
    root_ = item("ROOT", "x0CTRtIt");
    it_ = item("I");
    tieToPart(it_, "P1");
    link(root_, it_, "R0");
    store().overrides["g0GenWBg3GetPartsInAssSet"] = [this](void** a) {
      SetOfObjects asked = arg<SetOfObjects>(a, 1);
      SetOfObjects parts = nullptr, rels = nullptr;
      for (const std::string& parent : obids(asked))
        for (const auto& [relId, child] : assembly_[parent]) {
          ObjectPtr p = nullptr, r = nullptr;
          objNew("Part", &p);
          objSetAttribute(p, "OBID", child.c_str());
          EXPECT_EQ(dbStoreObject(p), 0);  // found parts are the database's
          r = treetest::structureRelation(relId);
          objSetAttribute(r, "FindRel", relId.c_str());
          objSetAttribute(r, "Left", parent.c_str());
          ulyAddObjectToSet(&parts, p);
          ulyAddObjectToSet(&rels, r);
        }
      *arg<SetOfObjects*>(a, 2) = parts;
      *arg<SetOfObjects*>(a, 3) = rels;
      *arg<integer*>(a, 4) = 0;
      return 0;
    };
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
  Assembly assembly_;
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
  assembly_ = {{"P1", {{"AR1", "P2"}, {"AR2", "P3"}}}, {"P2", {{"AR3", "P4"}}}, {"P3", {{"AR4", "P4"}}}};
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
  assembly_ = {{"P1", {{"AR1", "P2"}}}};
  depth("1");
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
  assembly_ = {{"P1", {{"AR1", "P2"}}}, {"P2", {{"AR3", "P4"}}}};
  for (const char* level : {"1", "0"}) {
    depth(level);
    EXPECT_EQ(mulLevel(dropped({{"P4", "Part"}})), 1001) << level;
    EXPECT_EQ(shownIds().back(), "85g0GenItm003");
    EXPECT_EQ(recorded().size(), 1u);
  }
}

TEST_F(Subset, AWrongItemIsReportedInsteadOfTheMissingCreation) {
  assembly_ = {{"P1", {{"AR1", "P2"}}}};
  depth("2");
  EXPECT_EQ(mulLevel(dropped({{"D1", "ProdBI"}})), 1001);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"74g0GenItm002"}));
  EXPECT_EQ(recorded(), (std::vector<std::string>{"ROOT>I"})) << "the tree is unchanged";
  EXPECT_EQ(treetest::windowEvents().back(), "activate");
}

TEST_F(Subset, EntriesOfOneRelationCountOnceInALevel) {
  assembly_ = {{"P1", {{"AR1", "P2"}, {"AR1", "P2"}, {"AR2", "P2"}}}};
  depth("1");
  EXPECT_EQ(mulLevel(dropped({{"P2", "Part"}})), 0);
  EXPECT_EQ(recordedParts(), (std::vector<std::string>{"ROOT>I", "I>P2", "I>P2"})) << "AR1 once, AR2 once";
}

}  // namespace
