// The workbench following CATIA's added and removed instances through the stubs: the
// display relations of the context as the sender stores it, the browser tree, the window
// events; the parts, relations and references below the parent answered by site rows.
#include <map>
#include <string>
#include <vector>

#include "wbtree_fixture.h"

namespace {

using exits::arg;
using Strings = std::vector<std::string>;

// What the lookups below the parent answer: per wanted pair, the relations and parts the
// assembly lookup finds (none: an empty placeholder) and the references of the parent.
struct Lookups {
  // True makes partsInAss answer with the very pair it was asked for; false leaves the
  // placeholder.
  bool inAssembly = true;
  std::vector<std::pair<std::string, std::string>> refs;  // relation, child part
  // Decides whether relevRel hands out a relation, that is, whether the database still knows it.
  bool relationStillThere = false;
  // Counted so that a test can prove a lookup was skipped or made once for several occurrences.
  int assemblyCalls = 0, relCalls = 0;
};
// Shared by the replaced functions and the tests; SetUp resets it because it outlives a single
// test.
Lookups& lk() {
  static Lookups l;
  return l;
}

// The new object belongs to the caller, who disposes of it or hands it on in a set.
ObjectPtr newObj(const char* cls, const std::string& obid) {
  ObjectPtr o = nullptr;
  objNew(cls, &o);
  objSetAttribute(o, "OBID", obid.c_str());
  return o;
}

// The relation of the structure lookups stands for the database relation `rel`.
void standsFor(ObjectPtr r, const std::string& rel) {
  // The looked-up relation has an OBID of its own, such as "in-sN" or "ref-sN". The wanted "sN" is
  // found only on this associated object, so a match has to go through it.
  ObjectPtr db = newObj("AssmStrc", rel);
  objSetObject(r, "AssocRelationObj", db);
  objDispose(db);
}

// Argument 2 lists the wanted relations and 3 the wanted children; only the first pair is
// answered. The sets in 8 and 9 belong together by index, relation and part at the same position.
PLTstatus partsInAss(void** a) {
  ++lk().assemblyCalls;
  SetOfObjects rels = low_set_create(1), parts = low_set_create(1);
  if (lk().inAssembly) {
    const char* rel = low_set_get_str(arg<SetOfStrings>(a, 2), 0);
    ObjectPtr r = newObj("AsRevRev", std::string("in-") + rel);
    // The value 7 marks data from this lookup, while relevRel gives 9, so a test can tell which of
    // the two reached a display relation.
    objSetAttribute(r, "TMatrix11", "7");
    standsFor(r, rel);
    low_set_add(rels, r);
    low_set_add(parts, newObj("Part", low_set_get_str(arg<SetOfStrings>(a, 3), 0)));
  } else {
    // Nothing found still gives sets of size one, with a null entry each. The caller must look at
    // the entry, not just at the size.
    low_set_add(rels, nullptr);
    low_set_add(parts, nullptr);
  }
  *arg<SetOfObjects*>(a, 8) = rels;
  *arg<SetOfObjects*>(a, 9) = parts;
  *arg<integer*>(a, 10) = 0;
  return 0;
}
// Here the parts go out in argument 2 and the relations in 3, the reverse of partsInAss. With no
// references both sets are empty, without a placeholder.
PLTstatus expandRefs(void** a) {
  SetOfObjects rels = low_set_create(1), parts = low_set_create(1);
  for (const auto& [rel, child] : lk().refs) {
    ObjectPtr r = newObj("Relation", "ref-" + rel);
    standsFor(r, rel);
    low_set_add(rels, r);
    low_set_add(parts, newObj("Part", child));
  }
  *arg<SetOfObjects*>(a, 2) = parts;
  *arg<SetOfObjects*>(a, 3) = rels;
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// kOut is the argument position of the found relation, and the failure code follows it. The
// database form takes one argument more, so it is registered with 3 and the plain form with 2.
template <int kOut>
PLTstatus relevRel(void** a) {
  ++lk().relCalls;
  // For a relation that is gone the output is left untouched and the call still succeeds, so
  // absence is not reported as a failure.
  if (lk().relationStillThere) {
    ObjectPtr r = newObj("AssmStrc", arg<PLTconstString>(a, 1));
    objSetAttribute(r, "TMatrix11", "9");
    *arg<ObjectPtr*>(a, kOut) = r;
  }
  *arg<integer*>(a, kOut + 1) = 0;
  return 0;
}

// One display relation: its OBID, the relation it shows, the parent item and the child
// item with the part it stands for.
struct Shown {
  // For example {"dA", "sA", "ROOT", "A", "P"}: display relation dA shows relation sA and puts
  // item A, standing for part P, below ROOT. Item and part are separate, so that several items can
  // stand for one part.
  const char* rel;
  const char* harvo;
  const char* left;
  const char* item;
  const char* part;
  // Set, the item counts as having its models fetched and shown; reps alone does not say so.
  bool modelsShown = false;
  std::vector<wbtree::Rep> reps = {};
};

class Instances : public wbtree::TreeTest {
 protected:
  // The lookups are reset before they are registered, so no test starts with the counters or
  // answers of the one before.
  void SetUp() override {
    TreeTest::SetUp();
    lk() = Lookups{};
    site_.replace("x0WkBnchx3GetPartsInAssViaOBID", &partsInAss);
    site_.replace("x0WkBnchg3ExpandRefsCus", &expandRefs);
    site_.replace("x0WkBnchx3GetRelevRelViaObid", &relevRel<2>);
    site_.replace("x0WkBnchx3GetRelevRelViaObidDb", &relevRel<3>);
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    // The parent is stored in the database because expanding looks it up there; its database is
    // the "pdb" that expand() and deexpand() pass.
    ObjectPtr parent = make("Part", {{"OBID", "P"}, {"CurDbName", "pdb"}});  // the assembly the items stand for
    ASSERT_EQ(dbStoreObject(parent), 0);
  }

  // The context object holding the tree, as the sender restored it.
  ObjectPtr tree(const std::vector<Shown>& edges) {
    // Builds one display relation per edge, in the given order, which edges() later shows. Each
    // item gets its models and its part before it is attached to the relation, and the relation is
    // complete before it joins the list.
    SetOfObjects list = nullptr;
    for (const Shown& e : edges) {
      ObjectPtr r = make("x2CTItDp", {{"OBID", e.rel}, {"Left", e.left}, {"harvoOBID", e.harvo}});
      ObjectPtr it = make("x0CTItem", {{"OBID", e.item}});
      if (e.modelsShown) objSetAttribute(it, "g0ModelsFetched", "+");
      setReps(it, e.reps);
      // This link ties the item on its left to the part on its right; it is how an occurrence of a
      // part is recognised, whatever the item is called.
      ObjectPtr orig = make("x2CIOrig", {{"Left", e.item}, {"Right", e.part}});
      SetOfObjects origs = nullptr;
      ulyCopyObjectToSet(&origs, orig);
      objSetSetOfObjects(it, "g2GIOrigObjSet", origs);
      ulyObjDisposeAll(&origs);
      objSetAttribute(r, "Right", e.item);
      objSetObject(r, "RightMember", it);
      ulyCopyObjectToSet(&list, r);
    }
    ObjectPtr ctx = make("g0DwbMob");
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    ulyObjDisposeAll(&list);
    return ctx;
  }
  // Each display relation as "left>right@relation", in list order.
  static Strings edges(ObjectPtr ctx) {
    Strings out;
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
      out.push_back(text(r, "Left") + ">" + text(r, "Right") + "@" + text(r, "harvoOBID"));
    }
    return out;
  }
  // Returns the attribute of the first display relation with this OBID. The marker text keeps a
  // relation that has gone apart from one whose attribute is empty.
  static std::string attrOf(ObjectPtr ctx, const char* rel, const char* a) {
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
      if (text(r, "OBID") == rel) return text(r, a);
    }
    return "<no relation>";
  }
  static std::string browser() {
    string t = nullptr;
    uiBrowserTree(&t);
    std::string out = t ? t : "";
    nlsStrFree(t);
    return out;
  }

  // Fixes the workbench and the three database names, so a test states just the ids. A matrix of 0
  // means that no matrix index is given.
  PLTstatus expand(ObjectPtr ctx, const char* parent, const char* rel, const char* child, int matrix,
                   integer* mfail) {
    return _x3ExpandInstanceAtClass(nullptr, 0, wb_, ctx, parent, "pdb", rel, "rdb", child, "cdb", matrix, mfail);
  }
  PLTstatus deexpand(ObjectPtr ctx, const char* parent, const char* rel, const char* child, integer* mfail) {
    return _x3DeexpandInstanceAtClass(nullptr, 0, wb_, ctx, parent, "pdb", rel, "rdb", child, "cdb", 0, mfail);
  }

  ObjectPtr wb_ = nullptr;
};

// ROOT holds A and B, both standing for the assembly P; A also holds the part Q.
const std::vector<Shown> kTwoParents = {
    {"dA", "sA", "ROOT", "A", "P"},
    {"dB", "sB", "ROOT", "B", "P"},
    {"dQ", "sQ", "A", "Q", "Q"},
};

// A already shows C through sC, which settles the call before any lookup, although B stands for P
// too.
TEST_F(Instances, AnInstanceShownAlreadyWithoutMatrixIndexChangesNothingAndLooksNothingUp) {
  ObjectPtr ctx = tree({{"dA", "sA", "ROOT", "A", "P"}, {"dC", "sC", "A", "C", "C"}, {"dB", "sB", "ROOT", "B", "P"}});
  const Strings before = edges(ctx);
  integer mfail = -1;
  ASSERT_EQ(expand(ctx, "P", "sC", "C", 0, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(edges(ctx), before) << "B shows P without the instance, and still gains nothing";
  EXPECT_EQ(lk().assemblyCalls, 0);
  EXPECT_EQ(lastEvent(), "deactivate") << "this end gives no window back";
}

// With a matrix index the instance is looked up even though it is shown. Both display relations of
// sC take the found matrix value 7, and no relation is added.
TEST_F(Instances, AMatrixIndexRefreshesTheInstanceAtBothOccurrences) {
  ObjectPtr ctx = tree({{"dA", "sA", "ROOT", "A", "P"},
                        {"dC1", "sC", "A", "C", "C"},
                        {"dB", "sB", "ROOT", "B", "P"},
                        {"dC2", "sC", "B", "C", "C"}});
  const Strings before = edges(ctx);
  integer mfail = -1;
  ASSERT_EQ(expand(ctx, "P", "sC", "C", 1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(edges(ctx), before) << "no item created";
  EXPECT_EQ(attrOf(ctx, "dC1", "TMatrix11"), "7");
  EXPECT_EQ(attrOf(ctx, "dC2", "TMatrix11"), "7");
  EXPECT_EQ(attrOf(ctx, "dC2", "OBID"), "dC2") << "each keeps its own OBID";
  EXPECT_EQ(uiBrowserRedraws("dC1") + uiBrowserRedraws("dC2"), 2);
  EXPECT_EQ(lastEvent(), "activate");
}

// No item stands for X, so the call ends successfully before the assembly lookup, and the window
// is given back.
TEST_F(Instances, AParentTheTreeDoesNotShowLooksNothingUp) {
  ObjectPtr ctx = tree(kTwoParents);
  integer mfail = -1;
  ASSERT_EQ(expand(ctx, "X", "sN", "N", 1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(edges(ctx).size(), 3u);
  EXPECT_EQ(lk().assemblyCalls, 0);
  EXPECT_EQ(lastEvent(), "activate");
}

// A and B are separate items for P, so each gets a child of its own: 3 relations become 5. One
// assembly lookup serves both.
TEST_F(Instances, TwoItemsOfTheParentGetOneNewItemEach) {
  ObjectPtr ctx = tree(kTwoParents);
  integer mfail = -1;
  ASSERT_EQ(expand(ctx, "P", "sN", "N", 0, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  const Strings now = edges(ctx);
  ASSERT_EQ(now.size(), 5u);
  // New relations are appended, first A's and then B's. The id of a new item is not known
  // beforehand, so only the parent and the relation after the "@" are compared.
  EXPECT_EQ(now[3].substr(0, 2), "A>");
  EXPECT_EQ(now[4].substr(0, 2), "B>");
  EXPECT_NE(now[3], now[4]) << "two new items";
  EXPECT_EQ(now[3].substr(now[3].find('@')), "@sN");
  EXPECT_EQ(lk().assemblyCalls, 1);
  const std::string shownTree = browser();
  EXPECT_NE(shownTree.find("Q"), std::string::npos) << shownTree << " A is shown with all its children";
  EXPECT_EQ(lastEvent(), "activate");
}

TEST_F(Instances, AnItemShownAtTwoPlacesGetsOneChildThatShowsUnderBoth) {
  // The sub-assembly item S stands at two places; its children are shared.
  ObjectPtr ctx = tree({{"dA", "sA", "ROOT", "A", "A"},
                        {"dS1", "sS1", "A", "S", "P"},
                        {"dB", "sB", "ROOT", "B", "B"},
                        {"dS2", "sS2", "B", "S", "P"}});
  integer mfail = -1;
  ASSERT_EQ(expand(ctx, "P", "sN", "N", 0, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  // Both places show the same item S, so a second child would appear twice under each of them. The
  // four relations become five, and the new one starts at S.
  const Strings now = edges(ctx);
  ASSERT_EQ(now.size(), 5u) << "one new child, not one per place";
  EXPECT_EQ(now[4].substr(0, 2), "S>");
}

// Relation and child must match together: {"sN", "other"} and {"x", "N"} each match by half and
// count for nothing. In the third case the assembly lookup and the reference both give sN with N,
// which makes two pairs, and the instance is not shown. Not being found is no failure: mfail stays
// 0.
TEST_F(Instances, TheReferencesCompleteTheLookupOnlyWithExactlyOnePair) {
  struct Case {
    bool inAssembly;
    std::vector<std::pair<std::string, std::string>> refs;
    size_t edgesAfter;
  } cases[] = {
      {false, {{"sN", "N"}}, 4},                    // only the reference finds it: shown
      {false, {{"sN", "other"}, {"x", "N"}}, 3},    // neither pair matches: not found
      {true, {{"sN", "N"}}, 3},                     // found twice: not found
      {false, {}, 3},                               // the placeholder stays: not found
  };
  for (const Case& k : cases) {
    lk().inAssembly = k.inAssembly;
    lk().refs = k.refs;
    // A fresh tree for each case, since a successful expand adds to the context it is given.
    ObjectPtr ctx = tree({{"dA", "sA", "ROOT", "A", "P"}, {"dQ", "sQ", "A", "Q", "Q"}, {"dR", "sR", "ROOT", "R", "R"}});
    integer mfail = -1;
    ASSERT_EQ(expand(ctx, "P", "sN", "N", 0, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(edges(ctx).size(), k.edgesAfter) << k.inAssembly << " " << k.refs.size();
  }
}

// The parent part lies in the database "pdb" alone, outside the session's own database:
// only a lookup in its database finds it and goes on to its children.
class DbNamesOn : public Instances {
 protected:
  // Set in the constructor, which runs before SetUp, so the setting is in place when the base
  // set-up starts.
  DbNamesOn() { config_ = "VYD_USE_DB_NAME=ON\n"; }
  void SetUp() override {
    Instances::SetUp();
    // The session's database must differ from "pdb"; otherwise the parent would be found with or
    // without the database names.
    ASSERT_EQ(smSetSessionDbName("main"), 0);
  }
  void TearDown() override {
    // The session name is cleared so that it does not reach later tests.
    smSetSessionDbName(nullptr);
    Instances::TearDown();
  }
};
class DbNamesLower : public DbNamesOn {
 protected:
  // Runs after the constructor of DbNamesOn and so replaces its setting; the rest of the set-up is
  // shared.
  DbNamesLower() { config_ = "VYD_USE_DB_NAME=on\n"; }
};

TEST_F(DbNamesOn, TheParentIsLookedUpInItsDatabase) {
  integer mfail = -1;
  ASSERT_EQ(expand(tree(kTwoParents), "P", "sN", "N", 0, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(lk().assemblyCalls, 1);
}

// With "on" in lower case the database names are ignored. The parent is then not found in "main",
// and the call fails before the assembly lookup.
TEST_F(DbNamesLower, OnlyTheExactValueUsesTheDatabaseNames) {
  integer mfail = -1;
  ASSERT_EQ(expand(tree(kTwoParents), "P", "sN", "N", 0, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "looked up in the session's database, where it is not";
  EXPECT_EQ(lk().assemblyCalls, 0);
}

// The item itself shows its models, so the workbench setting alone ends the call. That is no
// failure, and the window is given back.
TEST_F(Instances, AModelInstanceNeedsAWorkbenchThatShowsModels) {
  ObjectPtr ctx = tree({{"dA", "sA", "ROOT", "A", "P", true}});
  objSetAttribute(wb_, "g0showModel", "0");
  integer mfail = -1;
  ASSERT_EQ(_x3ExpandModelInstAtClass(nullptr, 0, wb_, ctx, "P", "", "", "", "M", "", 0, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const Strings events = plttest::windowEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(Strings(events.end() - 2, events.end()), (Strings{"deactivate", "activate"}));
}

// Occurrences are walked from the last to the first, and the first one met decides for all. In
// noModels that is B, which does not show its models, so A gets nothing although it does.
TEST_F(Instances, AModelShownAlreadyOrAnOccurrenceWithoutModelsEndsTheModelInstance) {
  objSetAttribute(wb_, "g0showModel", "1");
  // The last occurrence (first walked) shows the model already, through any position.
  ObjectPtr shownCtx = tree({{"dA", "sA", "ROOT", "A", "P", true, {{"r1", "M"}}}});
  // The last occurrence does not show its models: the earlier one is never reached.
  ObjectPtr noModels = tree({{"dA", "sA", "ROOT", "A", "P", true}, {"dB", "sB", "ROOT", "B", "P", false}});
  for (ObjectPtr ctx : {shownCtx, noModels}) {
    integer mfail = -1;
    ASSERT_EQ(_x3ExpandModelInstAtClass(nullptr, 0, wb_, ctx, "P", "", "", "", "M", "", 0, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(lastEvent(), "activate");
  }
  EXPECT_EQ(repValues("r1", "OBID").size(), 0u) << "nothing stored by the message";
}

// A relation gone from the database, shown below both items of P: C has a three-level
// substructure (C > D > E > F); R stays.
const std::vector<Shown> kDeep = {
    {"dA", "sA", "ROOT", "A", "P"}, {"dC1", "sC", "A", "C", "C"}, {"dR", "sR", "A", "R", "R"},
    {"dD", "sD", "C", "D", "D"},    {"dE", "sE", "D", "E", "E"},  {"dF", "sF", "E", "F", "F"},
    {"dB", "sB", "ROOT", "B", "P"}, {"dC2", "sC", "B", "C", "C"},
};

// Of the eight relations five go: dC1 and dC2 show the lost relation, and dD, dE and dF hang below
// C. The substructure is listed once but serves both occurrences. One database lookup decides for
// both.
TEST_F(Instances, ARelationGoneTakesEverythingBelowItsItemsAndRedisplaysBothParents) {
  ObjectPtr ctx = tree(kDeep);
  integer mfail = -1;
  ASSERT_EQ(deexpand(ctx, "P", "sC", "C", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(edges(ctx), (Strings{"ROOT>A@sA", "A>R@sR", "ROOT>B@sB"}));
  const std::string shownTree = browser();
  // The search includes the bracket that follows the name in the browser text, so a C elsewhere in
  // it does not count.
  EXPECT_EQ(shownTree.find("C ("), std::string::npos) << shownTree;
  EXPECT_NE(shownTree.find("R ("), std::string::npos) << shownTree << " A redisplayed with R";
  EXPECT_EQ(lk().relCalls, 1);
  EXPECT_EQ(lastEvent(), "activate");
}

// Nothing is removed while the database still has the relation. The matrix ends as 7, the value of
// the assembly lookup, and not as the 9 that came with the existence check.
TEST_F(Instances, ARelationStillThereOnlyRefreshesItsDisplayRelations) {
  lk().relationStillThere = true;
  ObjectPtr ctx = tree(kDeep);
  const Strings before = edges(ctx);
  integer mfail = -1;
  ASSERT_EQ(deexpand(ctx, "P", "sC", "C", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(edges(ctx), before);
  EXPECT_EQ(attrOf(ctx, "dC1", "TMatrix11"), "7");
  EXPECT_EQ(attrOf(ctx, "dC2", "TMatrix11"), "7");
  EXPECT_EQ(browser().find("R ("), std::string::npos) << "the parents are not redisplayed";

  // The relation still exists, so it is not treated as gone; without a find below the parent the
  // call ends successfully but gives no window back.
  lk().inAssembly = false;  // still there, but not found below the parent
  integer mfail2 = -1;
  ASSERT_EQ(deexpand(tree(kDeep), "P", "sC", "C", &mfail2), 0);
  EXPECT_EQ(mfail2, 0);
  EXPECT_EQ(lastEvent(), "deactivate");
}

// A and C show their models and lose the matching ones, while B keeps all three. An empty position
// matches both r1 and r2 of model M; "pos-r2" matches r2 alone; an unknown position removes
// nothing. r3 stays throughout because it belongs to model N.
TEST_F(Instances, ModelInstancesLeaveEveryOccurrenceThatShowsThemWithOrWithoutPosition) {
  const std::vector<wbtree::Rep> reps = {{"r1", "M"}, {"r2", "M"}, {"r3", "N"}};
  // Gives each model relation a position named after itself, r2 becoming "pos-r2", so that a case
  // can aim at one of two relations to the same model.
  auto withPositions = [&](ObjectPtr ctx) {
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr it = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &it);
      SetOfObjects rs = nullptr;
      objGetSetOfObjects(it, "g0ModRepObjSet", &rs);
      for (int k = 0; k < low_set_size(rs); ++k) {
        ObjectPtr r = static_cast<ObjectPtr>(low_set_get(rs, k));
        objSetAttribute(r, "harvoOBID", ("pos-" + text(r, "OBID")).c_str());
      }
    }
    return ctx;
  };
  // One line per item with the relations it has left, for example "A: r1 r3", in list order.
  auto repsOf = [](ObjectPtr ctx) {
    Strings out;
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr it = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &it);
      SetOfObjects rs = nullptr;
      objGetSetOfObjects(it, "g0ModRepObjSet", &rs);
      std::string line = text(it, "OBID") + ":";
      for (int k = 0; k < low_set_size(rs); ++k) line += " " + text(static_cast<ObjectPtr>(low_set_get(rs, k)), "OBID");
      out.push_back(line);
    }
    return out;
  };
  struct Case {
    const char* rel;
    Strings after;
  } cases[] = {
      {"", {"A: r3", "B: r1 r2 r3", "C: r3"}},
      {"pos-r2", {"A: r1 r3", "B: r1 r2 r3", "C: r1 r3"}},
      {"pos-none", {"A: r1 r2 r3", "B: r1 r2 r3", "C: r1 r2 r3"}},
  };
  for (const Case& k : cases) {
    // Built anew for each case, because the call removes model relations from the context itself.
    ObjectPtr ctx = withPositions(tree({{"dA", "sA", "ROOT", "A", "P", true, reps},
                                        {"dB", "sB", "ROOT", "B", "P", false, reps},
                                        {"dC", "sC", "ROOT", "C", "P", true, reps}}));
    integer mfail = -1;
    ASSERT_EQ(_x3DeexpandModelInstAtClass(nullptr, 0, wb_, ctx, "P", "", k.rel, "", "M", "", 1, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(repsOf(ctx), k.after) << k.rel << " (B does not show its models)";
    EXPECT_EQ(lastEvent(), "activate");
  }
}

}  // namespace
