// What a CATIA item hands out and collects, through the stubs: its standard properties
// from the property exits (site rows where a test needs another answer), the model of its
// sub-tree with an exchange-map name searched depth first through the shown tree, its
// model representations and black-box models, the browser window on the black-box files
// and what it holds. The models of a part are answered by a site row.
#include <map>
#include <string>
#include <vector>

#include "wbtree_fixture.h"

namespace {

using exits::arg;
using Strings = std::vector<std::string>;

// ---------------------------------------------------------------------------------------
// Standard properties

// What a replaced property exit answers: a value (none: "<none>") and its failures.
struct ExitAnswer {
  const char* value = "<none>";
  integer mfail = 0;
  PLTstatus status = 0;
};
ExitAnswer& answerOf(int i) {
  static ExitAnswer a[4];
  return a[i];
}
template <int kExit>
PLTstatus property(void** a) {
  const ExitAnswer& x = answerOf(kExit);
  if (std::string(x.value) != "<none>") *arg<string*>(a, 1) = nlsStrDup(x.value);
  *arg<integer*>(a, 2) = x.mfail;
  return x.status;
}

// A subclass's own standard data: one pair that tells who answered.
PLTstatus subclassStdData(void** a) {
  SetOfStrings n = low_set_create_str(1), v = low_set_create_str(1);
  low_set_add_str(n, "Who");
  low_set_add_str(v, arg<PLTconstString>(a, 2) ? arg<PLTconstString>(a, 2) : "subclass");
  *arg<SetOfStrings*>(a, 3) = n;
  *arg<SetOfStrings*>(a, 4) = v;
  *arg<integer*>(a, 5) = 0;
  return 0;
}

class StdData : public exits::ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    for (int i = 0; i < 4; ++i) answerOf(i) = ExitAnswer{};
  }
  void replaceExits() {
    site_.replace("x0CTItemx3GetCATIARevision", &property<0>);
    site_.replace("x0CTItemx3GetCATIANomenclature", &property<1>);
    site_.replace("x0CTItemx3GetCATIADefinition", &property<2>);
    site_.replace("x0CTItemx3GetCATIADescription", &property<3>);
  }
  // Names and values as "name=value" pairs; the two lists must be of one length.
  PLTstatus ask(const char* cls, ObjectPtr item, Strings* pairs, integer* mfail, bool ext = false) {
    SetOfStrings names = nullptr, values = nullptr;
    PLTstatus st = ext ? _x3GetStdDataForCADExt(cls, 0, cls, item, nullptr, "id", &names, &values, mfail)
                       : _x3GetStdDataForCAD(cls, 0, cls, item, "id", &names, &values, mfail);
    EXPECT_NE(names, nullptr);
    EXPECT_NE(values, nullptr);
    EXPECT_EQ(low_set_size(names), low_set_size(values));
    pairs->clear();
    for (int i = 0; i < low_set_size(names); ++i)
      pairs->push_back(std::string(low_set_get_str(names, i)) + "=" + low_set_get_str(values, i));
    low_set_destroy(&names);
    low_set_destroy(&values);
    return st;
  }
};

TEST_F(StdData, TheStandardExitsGiveRevisionAndNomenclature) {
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}, {"Revision", "B"}, {"Sequence", "2"}, {"Nomenclature", "N"}});
  Strings pairs;
  integer mfail = -1;
  ASSERT_EQ(ask("x0CTItem", item, &pairs, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(pairs, (Strings{"CATIARevision=B,2", "CATIANomenclature=N"}));
  ObjectPtr bare = make("x0CTItem", {{"OBID", "J"}});
  ASSERT_EQ(ask("x0CTItem", bare, &pairs, &mfail), 0);
  EXPECT_EQ(pairs, Strings{}) << "no property has a value: two empty lists";
}

TEST_F(StdData, EachExitWithAValueGivesItsPairInTheFixedOrder) {
  replaceExits();
  struct Case {
    ExitAnswer rev, nom, def, desc;
    Strings pairs;
    integer mfail;
    PLTstatus status;
  };
  const Case cases[] = {
      {{"R"}, {""}, {}, {}, {"CATIARevision=R", "CATIANomenclature="}, 0, 0},
      {{}, {}, {"D"}, {"S"}, {"CATIADefinition=D", "CATIADescription=S"}, 0, 0},
      // Only the description exit's application failure is acted on.
      {{"R", 7}, {"N", 8}, {"D", 9}, {"S"}, {"CATIARevision=R", "CATIANomenclature=N", "CATIADefinition=D",
                                            "CATIADescription=S"}, 0, 0},
      {{"R"}, {"N"}, {}, {"S", 1001}, {}, 1001, 0},
      // A failing exit reaches the method as its application failure (the stubs' rule).
      {{"R"}, {"N", 0, 31}, {"D"}, {"S"}, {"CATIARevision=R", "CATIANomenclature=N", "CATIADefinition=D",
                                           "CATIADescription=S"}, 0, 0},
      {{"R"}, {"N"}, {"D"}, {"S", 0, 31}, {}, 31, 0},
  };
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  for (const Case& c : cases) {
    answerOf(0) = c.rev;
    answerOf(1) = c.nom;
    answerOf(2) = c.def;
    answerOf(3) = c.desc;
    Strings pairs;
    integer mfail = -1;
    EXPECT_EQ(ask("x0CTItem", item, &pairs, &mfail), c.status) << testing::PrintToString(c.pairs);
    EXPECT_EQ(mfail, c.mfail) << testing::PrintToString(c.pairs);
    EXPECT_EQ(pairs, c.pairs);
  }
}

TEST_F(StdData, TheExtendedFormAsksTheClassNamedSoASubclassAnswers) {
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}, {"Nomenclature", "N"}});
  Strings pairs;
  integer mfail = -1;
  ASSERT_EQ(ask("x0CTItem", item, &pairs, &mfail, true), 0);
  EXPECT_EQ(pairs, Strings{"CATIANomenclature=N"});
  site_.replace("x0CTPrItx3GetStdDataForCAD", &subclassStdData);
  ASSERT_EQ(ask("x0CTPrIt", item, &pairs, &mfail, true), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(pairs, Strings{"Who=id"}) << "the subclass answered, with the id passed on";
}

TEST_F(StdData, MissingListsAreRefused) {
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  SetOfStrings values = nullptr;
  integer mfail = -1;
  EXPECT_NE(_x3GetStdDataForCAD("x0CTItem", 0, "x0CTItem", item, nullptr, nullptr, &values, &mfail), 0);
  EXPECT_EQ(values, nullptr);
}

// ---------------------------------------------------------------------------------------
// Tree: the model with an exchange-map name, model representations, black-box models

// The models of each part as the workbench shows them: CATIA V4 files (their exchange-map
// name is their OBID), the owner telling which part's copy was found.
std::map<std::string, std::vector<std::string>>& modelsOf() {
  static std::map<std::string, std::vector<std::string>> m;
  return m;
}
PLTstatus relatedModels(void** a) {
  ObjectPtr part = arg<ObjectPtr>(a, 0);
  string obid = nullptr;
  objGetAttribute(part, "OBID", &obid);
  SetOfObjects models = low_set_create(2), pos = low_set_create(2);
  for (const std::string& m : modelsOf()[obid ? obid : ""]) {
    ObjectPtr o = nullptr;
    objNew("x0CT4Fle", &o);
    objSetAttribute(o, "OBID", m.c_str());
    objSetAttribute(o, "OwnerName", obid);
    low_set_add(models, o);
  }
  *arg<SetOfObjects*>(a, 3) = models;
  *arg<SetOfObjects*>(a, 4) = pos;
  *arg<integer*>(a, 6) = 0;
  return 0;
}

class ItemTree : public wbtree::TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    modelsOf().clear();
    site_.replace("Partg3GetRelatedModels", &relatedModels);
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
  }
  void storeWorkbench() {
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb_, &mfail), 0);
  }
  // The part the found model belongs to, "<none>" for none.
  std::string found(ObjectPtr item, const char* name, integer* mfail) {
    ObjectPtr model = nullptr;
    EXPECT_EQ(_x3GetModCmpFrmAsmInWkBAtClass(nullptr, 0, item, name, &model, mfail), 0);
    std::string owner = model ? text(model, "OwnerName") + ":" + text(model, "OBID") : "<none>";
    objDispose(model);
    return owner;
  }
  ObjectPtr model(const char* obid, const char* blackBox = nullptr) {
    ObjectPtr m = make("x0CT4Fle", {{"OBID", obid}});
    if (blackBox) objSetAttribute(m, "g0ContainedByBlackBox", blackBox);
    return m;
  }
  static SetOfObjects setOf(std::initializer_list<ObjectPtr> objs) {
    SetOfObjects s = low_set_create(4);
    for (ObjectPtr o : objs) low_set_add(s, o);
    return s;
  }
  // Each member of the item's set attribute: its OBID, or "-" for an empty entry.
  static Strings members(ObjectPtr item, const char* name, const char* a = "OBID") {
    SetOfObjects s = nullptr;
    objGetSetOfObjects(item, name, &s);
    Strings out;
    for (int i = 0; i < low_set_size(s); ++i) {
      ObjectPtr m = static_cast<ObjectPtr>(low_set_get(s, i));
      out.push_back(m ? text(m, a) : "-");
    }
    return out;
  }
  static Strings repModels(ObjectPtr item) {
    SetOfObjects s = nullptr;
    objGetSetOfObjects(item, "g0ModRepObjSet", &s);
    Strings out;
    for (int i = 0; i < low_set_size(s); ++i) {
      ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(s, i)), m = nullptr;
      objGetObject(rep, "g0ModRepOrig", &m);
      out.push_back(text(m, "OBID") + "@" + text(rep, "harvoOBID"));
    }
    return out;
  }
  ObjectPtr wb_ = nullptr;
};

// A > (B > D), C: D's model "x" is met before C's, A's own "y" before D's.
TEST_F(ItemTree, TheSubTreeIsSearchedDepthFirstOwnModelsFirst) {
  storeWorkbench();
  storeTree({{"rA", "ROOT", "A"}, {"rB", "A", "B"}, {"rC", "A", "C"}, {"rD", "B", "D"}});
  modelsOf() = {{"part-A", {"y", "a"}}, {"part-B", {"b"}}, {"part-C", {"x"}}, {"part-D", {"x", "y"}}};
  ObjectPtr a = shown("A");
  const std::pair<const char*, const char*> cases[] = {
      {"x", "part-D:x"}, {"y", "part-A:y"}, {"b", "part-B:b"}, {"z", "<none>"}};
  for (const auto& [name, want] : cases) {
    integer mfail = -1;
    EXPECT_EQ(found(a, name, &mfail), want) << name;
    EXPECT_EQ(mfail, 0) << name;
  }
}

TEST_F(ItemTree, WithoutAWorkbenchObjectNoModelIsLookedFor) {
  storeTree({{"rA", "ROOT", "A"}});
  modelsOf() = {{"part-A", {"x"}}};
  integer mfail = -1;
  EXPECT_EQ(found(shown("A"), "x", &mfail), "<none>");
  EXPECT_EQ(mfail, 1001);
}

TEST_F(ItemTree, ModelsOutsideBlackBoxesBecomeRepresentationsWithTheirParallelPositions) {
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  ObjectPtr m1 = model("m1"), m2 = model("m2", "bb.zip"), m3 = model("m3"), empty = model("m4", "");
  SetOfObjects models = setOf({m1, nullptr, m2, m3, empty});
  SetOfObjects rels = setOf({make("AssmStrc", {{"OBID", "p1"}}), nullptr, make("AssmStrc", {{"OBID", "p2"}}),
                             make("AssmStrc", {{"OBID", "p3"}}), nullptr});
  integer mfail = -1;
  ASSERT_EQ(_x3AddModelFilesAtClass(nullptr, 0, item, wb_, models, rels, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(repModels(item), (Strings{"m1@p1", "m3@p3", "m4@<none>"}));
  EXPECT_EQ(text(item, "g0ModelsFetched"), "+");

  // Positions of another number than the models are no positions at all.
  ObjectPtr other = make("x0CTItem", {{"OBID", "J"}});
  low_set_remove(rels, 4);
  ASSERT_EQ(_x3AddModelFilesAtClass(nullptr, 0, other, wb_, models, rels, &mfail), 0);
  EXPECT_EQ(repModels(other), (Strings{"m1@<none>", "m3@<none>", "m4@<none>"}));
  low_set_destroy(&models);
  low_set_destroy(&rels);
}

TEST_F(ItemTree, BlackBoxModelsAreRecordedWithAnEmptyEntryForAMissingPosition) {
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  SetOfObjects models = setOf({model("m1"), model("b1", "bb.zip"), model("b2", "bb.zip")});
  SetOfObjects rels = setOf({make("AssmStrc", {{"OBID", "p1"}}), nullptr, make("AssmStrc", {{"OBID", "p2"}})});
  integer mfail = -1;
  ASSERT_EQ(_x3AddBBoxFilesAtClass(nullptr, 0, item, wb_, models, rels, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(members(item, "g0BlackBoxObjSet"), (Strings{"b1", "b2"}));
  EXPECT_EQ(members(item, "g0BlackBoxRelSet"), (Strings{"-", "p2"}));
  EXPECT_EQ(text(item, "g0BlackBoxFilesFetched"), "+");

  // A second call appends to the sets the item holds.
  SetOfObjects more = setOf({model("b3", "bb.zip")});
  ASSERT_EQ(_x3AddBBoxFilesAtClass(nullptr, 0, item, wb_, more, nullptr, &mfail), 0);
  EXPECT_EQ(members(item, "g0BlackBoxObjSet"), (Strings{"b1", "b2", "b3"}));
  EXPECT_EQ(members(item, "g0BlackBoxRelSet"), (Strings{"-", "p2", "-"}));
  for (SetOfObjects* s : {&models, &rels, &more}) low_set_destroy(s);
}

TEST_F(ItemTree, NoBlackBoxModelGivesTwoEmptySetsAndTheFlag) {
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  SetOfObjects models = setOf({model("m1")});
  integer mfail = -1;
  ASSERT_EQ(_x3AddBBoxFilesAtClass(nullptr, 0, item, wb_, models, nullptr, &mfail), 0);
  SetOfObjects bb = nullptr, bbRels = nullptr;
  objGetSetOfObjects(item, "g0BlackBoxObjSet", &bb);
  objGetSetOfObjects(item, "g0BlackBoxRelSet", &bbRels);
  EXPECT_NE(bb, nullptr);
  EXPECT_NE(bbRels, nullptr);
  EXPECT_EQ(low_set_size(bb) + low_set_size(bbRels), 0);
  EXPECT_EQ(text(item, "g0BlackBoxFilesFetched"), "+");
  low_set_destroy(&models);
}

TEST_F(ItemTree, WhatAnItemHoldsIsHandedOutAsCopies) {
  ObjectPtr fresh = make("x0CTItem", {{"OBID", "F"}});
  string models = nullptr, files = nullptr;
  SetOfObjects reps = nullptr, bb = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetContainedModelsAtClass(nullptr, 0, fresh, &models, &files, &reps, &bb, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(models, nullptr);
  EXPECT_EQ(files, nullptr);
  ASSERT_NE(reps, nullptr);
  ASSERT_NE(bb, nullptr);
  EXPECT_EQ(low_set_size(reps) + low_set_size(bb), 0);
  ulyObjDisposeAll(&reps);
  ulyObjDisposeAll(&bb);

  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}, {"g0ModelsFetched", "+"}});
  setReps(item, {{"r1", "m1"}, {"r2", "m2"}});
  SetOfObjects more = setOf({model("b1", "bb.zip")});
  ASSERT_EQ(_x3AddBBoxFilesAtClass(nullptr, 0, item, wb_, more, nullptr, &mfail), 0);
  ASSERT_EQ(_x3GetContainedModelsAtClass(nullptr, 0, item, &models, &files, &reps, &bb, &mfail), 0);
  EXPECT_EQ(taken(models), "+");
  EXPECT_EQ(taken(files), "+");
  EXPECT_EQ(wbtree::obids(reps), (Strings{"r1", "r2"}));
  EXPECT_EQ(wbtree::obids(bb), Strings{"b1"});
  ulyObjDisposeAll(&reps);
  ulyObjDisposeAll(&bb);
  EXPECT_EQ(members(item, "g0ModRepObjSet"), (Strings{"r1", "r2"})) << "the item keeps its own";
  low_set_destroy(&more);
}

// ---------------------------------------------------------------------------------------
// The browser window on the black-box files

class BlackBoxWindow : public ItemTree {};

TEST_F(BlackBoxWindow, TheFilesAreShownInAWindowOfTheirOwn) {
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  SetOfObjects files = setOf({model("b1", "bb.zip"), model("b2", "bb.zip")});
  integer mfail = -1;
  ASSERT_EQ(_x3AddBBoxFilesAtClass(nullptr, 0, item, wb_, files, nullptr, &mfail), 0);
  const size_t textsBefore = shownTexts().size();
  ASSERT_EQ(_x3BrowseBlackBoxFilesAtClass(nullptr, 0, item, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownTexts().size(), textsBefore);
  string window = nullptr, objects = nullptr;
  ASSERT_EQ(smGetSessionCurWindowId(&window), 0);
  ASSERT_EQ(uiWindowObjects(window, &objects), 0);
  EXPECT_EQ(taken(objects), "IndepBin b1\nIndepBin b2\n");
  low_set_destroy(&files);
}

TEST_F(BlackBoxWindow, NoFilesIsAMessageAndNoFailure) {
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  SetOfObjects none = setOf({model("m1")});
  integer mfail = -1;
  ASSERT_EQ(_x3AddBBoxFilesAtClass(nullptr, 0, item, wb_, none, nullptr, &mfail), 0);
  ASSERT_EQ(_x3BrowseBlackBoxFilesAtClass(nullptr, 0, item, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_FALSE(shownTexts().empty());
  EXPECT_EQ(shownTexts().back().id, "23x0CTItem005");
  low_set_destroy(&none);
}

}  // namespace
