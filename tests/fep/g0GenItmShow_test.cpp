// Reading, showing and hiding the recorded tree through the stubs: what lies below an
// item, the browser contents after one level, the whole subtree and the models, branch
// hiding under the workbench lock, and the model representations shown and hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "treefix.h"

namespace {

using treetest::arg;
using treetest::store;
using treetest::text;

class Show : public treetest::TreeTest {
 protected:
  std::string extraSchema() const override { return "class x2CTRfDp g2GnItDp dynamic\n"; }
  void SetUp() override {
    TreeTest::SetUp();
    workbench();
    freeLock();
  }
  // An item with model representations of the OBIDs given.
  ObjectPtr node(const std::string& id, std::initializer_list<const char*> reps = {}) {
    ObjectPtr it = item(id);
    if (reps.size()) {
      SetOfObjects s = low_set_create(4);
      for (const char* r : reps) {
        ObjectPtr rep = nullptr;
        objNew("g0ModRep", &rep);
        objSetAttribute(rep, "OBID", r);
        low_set_add(s, rep);
      }
      objSetSetOfObjects(it, "g0ModRepObjSet", s);
      objDisposeAll(s);
    }
    return it;
  }
  // ROOT with A (models MA) and B below it, C below A.
  void threeLevels() {
    root_ = node("ROOT", {"MR"});
    a_ = node("A", {"MA"});
    b_ = node("B");
    c_ = node("C", {"MC"});
    link(root_, a_, "R1");
    link(root_, b_, "R2");
    link(a_, c_, "R3");
  }
  integer send(PLTstatus (*stub)(PLTconstString, int, ObjectPtr, integer*), ObjectPtr obj) {
    integer mfail = -1;
    EXPECT_EQ(stub(nullptr, 0, obj, &mfail), 0);
    return mfail;
  }
  static const char* attr_(ObjectPtr o, const char* a) {
    string v = nullptr;
    objGetAttribute(o, a, &v);
    return v ? v : "";
  }
  ObjectPtr root_ = nullptr, a_ = nullptr, b_ = nullptr, c_ = nullptr;
};

TEST_F(Show, TheRecordedChildrenOfAnItemComeWithTheirRelationsInSetOrder) {
  threeLevels();
  ObjectPtr orphan = item("N");
  link(orphan, a_, "RX");
  ObjectPtr ctx = context();
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  objSetAttribute(static_cast<ObjectPtr>(low_set_get(list, 3)), "Left", nullptr);  // nobody's child
  storeContext(ctx);
  SetOfObjects objs = nullptr, rels = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandRelationCriAtClass(nullptr, 0, root_, &objs, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(objs), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(obids(rels), (std::vector<std::string>{"R1", "R2"}));
  ASSERT_EQ(_g3ExpandRelationCriAtClass(nullptr, 0, a_, &objs, &rels, &mfail), 0);
  EXPECT_EQ(obids(objs), (std::vector<std::string>{"A", "B", "C"})) << "sets passed in are extended";
  objDisposeAll(objs);
  objDisposeAll(rels);

  SetOfObjects none = nullptr, noneRels = nullptr;
  ASSERT_EQ(_g3ExpandRelationCriAtClass(nullptr, 0, b_, &none, &noneRels, &mfail), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(noneRels, nullptr);
  ASSERT_EQ(_g3ExpandRelationCriAtClass(nullptr, 0, orphan, &none, &noneRels, &mfail), 0);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Show, OneLevelShowsTheChildrenAndTheModelsOfTheItemAndOfEachChild) {
  threeLevels();
  EXPECT_EQ(send(_g3ExpandInWindowAtClass, root_), 0);
  EXPECT_EQ(tree(),
            "ROOT\n"
            "  A (useslowerGI)\n"
            "    MA (GIToModRep)\n"
            "  B (useslowerGI)\n"
            "  MR (GIToModRep)\n");
  EXPECT_EQ(children("A"), "MA") << "C is one level too deep";
}

TEST_F(Show, TheWholeSubtreeIsShownDepthFirstWithEachItemsModels) {
  threeLevels();
  EXPECT_EQ(send(_g3ExpandMultiLevAtClass, root_), 0);
  EXPECT_EQ(tree(),
            "ROOT\n"
            "  A (useslowerGI)\n"
            "    C (useslowerGI)\n"
            "      MC (GIToModRep)\n"
            "    MA (GIToModRep)\n"
            "  B (useslowerGI)\n"
            "  MR (GIToModRep)\n");
}

// A reference below an item is shown through "usesRef" after the items below it, and its
// subtree follows theirs.
TEST_F(Show, ReferencesAreShownAndDescendedIntoAfterTheItemsBelow) {
  root_ = node("ROOT", {"MR"});
  a_ = node("A", {"MA"});
  b_ = node("B");
  c_ = node("C");
  link(root_, a_, "R1", "", "x2CTRfDp");
  link(root_, b_, "R2");
  link(b_, c_, "R3");
  EXPECT_EQ(send(_g3ExpandMultiLevAtClass, root_), 0);
  EXPECT_EQ(tree(),
            "ROOT\n"
            "  B (useslowerGI)\n"
            "    C (useslowerGI)\n"
            "  A (usesRef)\n"
            "    MA (GIToModRep)\n"
            "  MR (GIToModRep)\n");
}

// Random trees whose recorded relations are moved, dropped and added between messages, each
// relation below any item: what lies below each item and the whole subtree shown come in the
// order a walk of the recorded list gives, however the list changed since the last message.
TEST_F(Show, WhatLiesBelowEachItemFollowsTheRecordedListAsItChanges) {
  std::mt19937 rnd(4711);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ObjectPtr ctx = context();
    objSetSetOfObjects(ctx, "g2GnItDpList", nullptr);
    storeContext(ctx);
    const int n = 40;
    std::vector<ObjectPtr> items;
    for (int i = 0; i < n; ++i) items.push_back(node("I" + std::to_string(round) + "_" + std::to_string(i)));
    // Each item below one made before it, recorded in shuffled order.
    std::vector<int> order(n - 1);
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), rnd);
    for (int child : order)
      link(items[std::uniform_int_distribution<int>(0, child - 1)(rnd)], items[child], "R" + obid(items[child]));
    for (int change = 0; change < 6; ++change) {
      SCOPED_TRACE("change " + std::to_string(change));
      // Below each item, from a walk of the list as the workbench keeps it.
      std::map<std::string, std::vector<std::string>> below;
      for (const std::string& lr : recorded()) below[lr.substr(0, lr.find('>'))].push_back(lr.substr(lr.find('>') + 1));
      for (ObjectPtr it : items) {
        SetOfObjects objs = nullptr, rels = nullptr;
        integer mfail = -1;
        ASSERT_EQ(_g3ExpandRelationCriAtClass(nullptr, 0, it, &objs, &rels, &mfail), 0);
        EXPECT_EQ(obids(objs), below[obid(it)]) << obid(it);
        objDisposeAll(objs);
        objDisposeAll(rels);
      }
      std::function<void(const std::string&, int, std::string&)> shown = [&](const std::string& id, int depth,
                                                                              std::string& out) {
        for (const std::string& c : below[id]) {
          out += std::string(2 * depth, ' ') + c + " (useslowerGI)\n";
          shown(c, depth + 1, out);
        }
      };
      std::string expected = obid(items[0]) + "\n";
      shown(obid(items[0]), 1, expected);
      uiBrowserClear();
      EXPECT_EQ(send(_g3ExpandMultiLevAtClass, items[0]), 0);
      EXPECT_EQ(tree(), expected);
      // Between messages: a relation moved below another item in place, and two in the
      // middle trading places (the list keeps its size and its ends); then a new relation
      // appended. Every relation stays below an item made before its own.
      ObjectPtr next = context();
      SetOfObjects list = nullptr;
      objGetSetOfObjects(next, "g2GnItDpList", &list);
      const int size = low_set_size(list);
      auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(rnd); };
      auto made = [&](int i) {
        const std::string id = text(static_cast<ObjectPtr>(low_set_get(list, i)), "Right");
        return id[0] == 'X' ? n : std::stoi(id.substr(id.find('_') + 1));
      };
      const int moved = 1 + pick(size - 2);
      objSetAttribute(static_cast<ObjectPtr>(low_set_get(list, moved)), "Left", obid(items[pick(made(moved))]).c_str());
      std::vector<void*> kept;
      while (low_set_size(list) > 0) kept.insert(kept.begin(), low_set_remove(list, low_set_size(list) - 1));
      std::swap(kept[1 + pick(size - 2)], kept[1 + pick(size - 2)]);
      for (void* r : kept) low_set_add(list, r);
      storeContext(next);
      ObjectPtr extra = node("X" + std::to_string(round) + "_" + std::to_string(change));
      link(items[std::uniform_int_distribution<int>(0, n - 1)(rnd)], extra, "RX" + obid(extra));
    }
  }
}

TEST_F(Show, AnItemWithoutAnythingBelowItShowsOnlyItsModels) {
  ObjectPtr lone = node("L", {"M1", "M2"});
  for (auto stub : {_g3ExpandInWindowAtClass, _g3ExpandMultiLevAtClass}) {
    uiBrowserClear();
    EXPECT_EQ(send(stub, lone), 0);
    EXPECT_EQ(children("L"), "M1\nM2");
  }
  ObjectPtr bare = node("BARE");
  EXPECT_EQ(send(_g3ExpandModelAtClass, bare), 0);
  EXPECT_EQ(children("BARE"), "");
  EXPECT_TRUE(recorded().empty()) << "showing changes no recorded state";
}

TEST_F(Show, ModelsCannotBeShownWithoutTheWorkbenchObject) {
  workbenchObjectFails();
  EXPECT_EQ(send(_g3ExpandModelAtClass, node("L", {"M1"})), 1001);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0GenItm002"}));
  EXPECT_EQ(children("L"), "");
}

// T with U (and W below U) and X below it, in that order.
class Hide : public Show {
 protected:
  void SetUp() override {
    Show::SetUp();
    t_ = node("T"), u_ = node("U"), w_ = node("W"), x_ = node("X");
    link(t_, u_, "R1");
    link(u_, w_, "R2");
    link(t_, x_, "R3");
    EXPECT_EQ(send(_g3ExpandMultiLevAtClass, t_), 0);
  }
  ObjectPtr t_ = nullptr, u_ = nullptr, w_ = nullptr, x_ = nullptr;
};

TEST_F(Hide, TheItemsBelowABranchAreCollectedEachAfterItsOwnBranch) {
  SetOfObjects got = low_set_create(4);
  integer mfail = -1;
  ASSERT_EQ(_g3HideAllSubBranchesAtClass(nullptr, 0, t_, got, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(got), (std::vector<std::string>{"W", "U", "X"}));
  objDisposeAll(got);
  EXPECT_EQ(recorded().size(), 3u) << "collecting changes nothing";
}

TEST_F(Hide, AnOscItemIsNeitherCollectedNorVisited) {
  ObjectPtr osc = item("O", "OscItem"), below = node("OB");
  link(t_, osc, "R4");
  link(osc, below, "R5");
  SetOfObjects got = low_set_create(4);
  integer mfail = -1;
  ASSERT_EQ(_g3HideAllSubBranchesAtClass(nullptr, 0, t_, got, &mfail), 0);
  EXPECT_EQ(obids(got), (std::vector<std::string>{"W", "U", "X"}));
  objDisposeAll(got);
}

TEST_F(Hide, HidingABranchRemovesItFromTheBrowserAndDeletesItBottomUp) {
  for (integer indicate : {1, 0}) {
    integer mfail = -1;
    ASSERT_EQ(_g3HideThisBranchNIAtClass(nullptr, 0, t_, indicate, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_TRUE(recorded().empty()) << "indicate " << indicate << ": the branch is deleted";
    EXPECT_EQ(tree(), "");
    EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
    if (indicate == 1) {  // the same branch again for the second run
      link(t_, u_, "R1");
      link(u_, w_, "R2");
      link(t_, x_, "R3");
      EXPECT_EQ(send(_g3ExpandMultiLevAtClass, t_), 0);
    }
  }
}

TEST_F(Hide, TheInteractiveHideIsRefusedWhileTheLockIsHeld) {
  for (const char* held : {"-", "x", ""}) {
    setVar("g0WBInfo", "g0ExpDeexp", *held ? held : nullptr);
    const size_t events = treetest::windowEvents().size();
    EXPECT_EQ(send(_g3HideThisBranchAtClass, t_), 0);
    EXPECT_EQ(shownIds().back(), "23g0GenItm009");
    EXPECT_EQ(recorded().size(), 3u) << "nothing deleted";
    EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), held) << "the holder's lock stays";
    EXPECT_NE(tree(), "");
    auto ev = treetest::windowEvents();
    ASSERT_GE(ev.size(), events + 1);
    EXPECT_EQ(ev.back(), "activate");
  }
}

TEST_F(Hide, TheInteractiveHideGivesTheLockBackAlsoAfterAFailure) {
  EXPECT_EQ(send(_g3HideThisBranchAtClass, t_), 0);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");

  store().site["g0GenWBg3DeleteMultipleObjs"] = [](void** a) {
    *arg<integer*>(a, 2) = 1001;
    return 0;
  };
  link(t_, u_, "R1");
  EXPECT_EQ(send(_g3HideThisBranchAtClass, t_), 1001);
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
  store().site.clear();
  EXPECT_EQ(send(_g3HideThisBranchAtClass, t_), 0) << "the next hide is not refused";
  EXPECT_NE(shownIds().empty() ? "" : shownIds().back(), "23g0GenItm009");
}

class OnlyModels : public Show {
 protected:
  void SetUp() override {
    Show::SetUp();
    setVar("g0WBInfo", "g0ModelClassToExpand", "g0GenMod");
    setVar("g0WBInfo", "g0HideModelsBeforeExpand", "+");
    part_ = item("P1", "Part");
    ASSERT_EQ(dbStoreObject(part_), 0);
    it_ = node("I", {"OLD"});
    tieToPart(it_, "P1");
    // The part's document holds the drawing NEW, and the workbench shows drawings.
    stored("DOC", "ProdBI", "DocumentName", "Wheel");
    stored("PD", "PartDoc", "Left", "P1", "Right", "DOC");
    stored("NEW", "x0CatDrw");
    stored("AT", "Attach", "Left", "DOC", "Right", "NEW");
    workbench("tstDrwWB");
    store().overrides["tstDrwWBg3CatV5DrwSupport"] = [](void** a) {
      *arg<int*>(a, 1) = 1;
      *arg<integer*>(a, 2) = 0;
      return 0;
    };
  }
  std::string extraSchema() const override { return Show::extraSchema() + "class tstDrwWB x0WkBnch dynamic\n"; }
  void stored(const char* id, const char* cls, const char* a1 = nullptr, const char* v1 = nullptr,
              const char* a2 = nullptr, const char* v2 = nullptr) {
    ObjectPtr o = item(id, cls);
    if (a1) objSetAttribute(o, a1, v1);
    if (a2) objSetAttribute(o, a2, v2);
    ASSERT_EQ(dbStoreObject(o), 0) << id;
  }
  std::vector<std::string> repsOf(ObjectPtr it) {
    SetOfObjects s = nullptr;
    objGetSetOfObjects(it, "g0ModRepObjSet", &s);
    std::vector<std::string> v;
    for (int i = 0; i < low_set_size(s); ++i) {
      ObjectPtr m = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(s, i)), "g0ModRepOrig", &m);
      v.push_back(m ? obid(m) : obid(static_cast<ObjectPtr>(low_set_get(s, i))));
    }
    return v;
  }
  ObjectPtr part_ = nullptr, it_ = nullptr;
};

TEST_F(OnlyModels, TheModelsOfTheChosenClassReplaceTheItemsRepresentations) {
  EXPECT_EQ(send(_g3ExpandModelAtClass, it_), 0);
  EXPECT_EQ(children("I"), "OLD");
  EXPECT_EQ(send(_g3ExpandOnlyModelsAtClass, it_), 0);
  EXPECT_EQ(repsOf(it_), (std::vector<std::string>{"NEW"}));
  EXPECT_EQ(std::string(attr_(it_, "g0ModelsFetched")), "+");
  EXPECT_EQ(std::string(attr_(it_, "g0DrawingsFetched")), "+");
  ASSERT_EQ(children("I").size(), 12u) << "one representation of a new OBID shown";
  EXPECT_EQ(shownIds().back(), "23g0GenItm008");
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_EQ(uiBrowserRedraws("I"), 1);
}

TEST_F(OnlyModels, KeptRepresentationsStayAndOnlyTheNamedFlagIsSet) {
  struct Case {
    const char* cls;
    const char* models;
    const char* drawings;
    std::vector<std::string> reps;  // only models of the chosen class join the kept ones
  } cases[] = {{"x0CatDrw", "", "+", {"OLD", "NEW"}}, {"x0CatAna", "", "", {"OLD"}}};
  for (const Case& c : cases) {
    ObjectPtr it = node(std::string("K") + c.cls, {"OLD"});
    objSetSetOfObjects(it, "g2GIOrigObjSet", nullptr);
    SetOfObjects orig = nullptr;
    objGetSetOfObjects(it_, "g2GIOrigObjSet", &orig);
    objSetSetOfObjects(it, "g2GIOrigObjSet", orig);
    setVar("g0WBInfo", "g0ModelClassToExpand", c.cls);
    setVar("g0WBInfo", "g0HideModelsBeforeExpand", "-");
    EXPECT_EQ(send(_g3ExpandOnlyModelsAtClass, it), 0);
    EXPECT_EQ(repsOf(it), c.reps);
    EXPECT_EQ(std::string(attr_(it, "g0ModelsFetched")), c.models);
    EXPECT_EQ(std::string(attr_(it, "g0DrawingsFetched")), c.drawings);
  }
}

TEST_F(OnlyModels, AHeldLockRefusesAndAFailureGivesItBack) {
  setVar("g0WBInfo", "g0ExpDeexp", "-");
  EXPECT_EQ(send(_g3ExpandOnlyModelsAtClass, it_), 0);
  EXPECT_EQ(shownIds().back(), "23g0GenItm009");
  EXPECT_EQ(repsOf(it_), (std::vector<std::string>{"OLD"}));
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "-");

  setVar("g0WBInfo", "g0ExpDeexp", "+");
  setVar("g0WBInfo", "g0ModelClassToExpand", nullptr);
  EXPECT_EQ(send(_g3ExpandOnlyModelsAtClass, it_), PLT_ERR_ARG) << "no class to expand: the model query is refused";
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
  auto ev = treetest::windowEvents();
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back(), "activate");
}

TEST_F(OnlyModels, HidingAllModelsTakesThemOutOfTheBrowserAndEmptiesTheSet) {
  EXPECT_EQ(send(_g3ExpandModelAtClass, it_), 0);
  EXPECT_EQ(send(_g3HideAllModelsAtClass, it_), 0);
  EXPECT_EQ(children("I"), "");
  EXPECT_TRUE(repsOf(it_).empty());
  int isNull = 1;
  objIsAttributeNull(it_, "g0ModRepObjSet", &isNull);
  EXPECT_EQ(isNull, 0) << "the item keeps the empty set";
  EXPECT_EQ(send(_g3HideAllModelsAtClass, it_), 0);
  EXPECT_EQ(send(_g3HideAllModelsAtClass, node("NEVER")), 0);
}

}  // namespace
