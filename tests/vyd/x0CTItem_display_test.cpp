// The CATIA item's name, icons and structure queries through their stubs (whether the
// item is a component decides its icons).
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "wbtree_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;
using wbtree::obids;
using Ids = std::vector<std::string>;

class CatiaItem : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  static std::string nv(ObjectPtr o, const char* name) {
    string v = nullptr;
    objNameValueGet(o, "DisplayedIcons", name, &v);
    return v ? v : "<none>";
  }
};

TEST_F(CatiaItem, TheNameJoinsPartNomenclatureRevisionAndSequence) {
  struct Case {
    const char *part, *nomen, *rev, *seq, *flag;
    const char* name;
  } cases[] = {
      {"4711", "BRACKET", "A", "2", nullptr, "4711, BRACKET, A, 2"},
      {"4711", "BRACKET", "A", "2", "(*)", "4711, BRACKET, A, 2   (*)"},
      {"4711", "BRACKET", nullptr, "2", nullptr, "4711, BRACKET, 2"},
      {"4711", nullptr, "A", "2", nullptr, "4711,  , A, 2"},
      {nullptr, "BRACKET", nullptr, nullptr, nullptr, " , BRACKET,  "},
  };
  for (const Case& k : cases) {
    ObjectPtr it = make("x0CTItem");
    if (k.part) objSetAttribute(it, "PartNumber", k.part);
    if (k.nomen) objSetAttribute(it, "Nomenclature", k.nomen);
    if (k.rev) objSetAttribute(it, "Revision", k.rev);
    if (k.seq) objSetAttribute(it, "Sequence", k.seq);
    if (k.flag) objSetAttribute(it, "x0RestoreFlag", k.flag);
    integer mfail = -1;
    ASSERT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, it, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    for (const char* a : {"DisplayedName", "LDisplayedName", "TDisplayedName", "IDisplayedName"})
      EXPECT_EQ(text(it, a), k.name) << a;
  }
}

TEST_F(CatiaItem, TheIconsFollowTheMarkAndWhetherTheItemIsAComponent) {
  struct Case {
    const char* mark;
    int component;
    const char* family;
  } cases[] = {
      {nullptr, 0, "x0ctitm"},         {"x4MarkOff", 1, "x0ctitm_comp"},
      {"x4MarkOn", 0, "x0ctitm_mark"}, {"x4MarkOn", 1, "x0ctitm_mark_comp"},
      {"x4markon", 0, "x0ctitm"},  // only the exact text marks
  };
  for (const Case& k : cases) {
    ObjectPtr it = make("x0CTItem", {{"g0IsCatiaComponent", k.component ? "+" : "-"}});
    if (k.mark) objSetAttribute(it, "x0MarkInWorkbench", k.mark);
    integer mfail = -1;
    ASSERT_EQ(_InflateDisplayedIconsAtClass(nullptr, 0, it, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(nv(it, "LargeIconName"), std::string(k.family) + ".lbm");
    EXPECT_EQ(nv(it, "SmallIconName"), std::string(k.family) + ".sbm");
  }
}

TEST_F(CatiaItem, OnlyIconNumberOneChoosesTheFixedIcon) {
  ObjectPtr it = make("x0CTItem");
  integer mfail = -1;
  ASSERT_EQ(_g3ChooseIconAtClass(nullptr, 0, it, 2, &mfail), 0);
  EXPECT_EQ(nv(it, "LargeIconName"), "<none>");
  ASSERT_EQ(_g3ChooseIconAtClass(nullptr, 0, it, 1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(nv(it, "LargeIconName"), "X0ctitm2.lbm");
  EXPECT_EQ(nv(it, "SmallIconName"), "x0ctitm2.sbm");
}

class ComponentModel : public CatiaItem {
 protected:
  ComponentModel() { config_ = "VYDDATAMODEL=CMPONENTDATAMODEL\n"; }
};

TEST_F(ComponentModel, NoItemGetsComponentIcons) {
  ObjectPtr it = make("x0CTItem", {{"x0MarkInWorkbench", "x4MarkOn"}, {"g0IsCatiaComponent", "+"}});
  integer mfail = -1;
  ASSERT_EQ(_InflateDisplayedIconsAtClass(nullptr, 0, it, &mfail), 0);
  EXPECT_EQ(nv(it, "LargeIconName"), "x0ctitm_mark.lbm");
}

TEST_F(CatiaItem, TheWayToRootNamesTheEdgesFromTheItemUp) {
  SetOfObjects rels = nullptr;
  struct Edge {
    const char *left, *right, *harvo;
  } edges[] = {{"ROOT", "A", "hA"}, {"A", "B", "hB"}, {"B", "C", "hC"}, {"ROOT", "N", nullptr}, {"N", "M", "hM"}};
  for (const Edge& e : edges) {
    ObjectPtr r = make("x2CTItDp", {{"Left", e.left}, {"Right", e.right}});
    if (e.harvo) objSetAttribute(r, "harvoOBID", e.harvo);
    ulyCopyObjectToSet(&rels, r);
  }
  struct Case {
    const char* id;
    Ids before, way;
  } cases[] = {
      {"A", {}, {"hA"}},
      {"C", {"kept"}, {"kept", "hC", "hB", "hA"}},
      {"Z", {}, {}},      // no edge: nothing, no failure
      {"M", {}, {"hM"}},  // an edge without harvoOBID ends the way quietly
  };
  for (const Case& k : cases) {
    SetOfStrings list = k.before.empty() ? nullptr : stringSet(k.before);
    integer mfail = -1;
    EXPECT_EQ(_x3GetWayToRoot("x0CTItem", 0, "x0CTItem", k.id, rels, &list, &mfail), 0) << k.id;
    EXPECT_EQ(mfail, 0);
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(strings(list), k.way) << k.id;
    low_set_destroy(&list);
  }
  ulyObjDisposeAll(&rels);
}

TEST_F(CatiaItem, TheChildAssembliesStandBesideTheirItemsWithoutOscItems) {
  auto child = [&](const char* cls, const char* obid, const char* part) {
    ObjectPtr it = make(cls, {{"OBID", obid}});
    ObjectPtr rel = make("x2CIOrig", {{"Left", obid}});
    objSetObject(rel, "RightMember", make("Part", {{"OBID", part}}));
    SetOfObjects orig = nullptr;
    ulyCopyObjectToSet(&orig, rel);
    objSetSetOfObjects(it, "g2GIOrigObjSet", orig);
    ulyObjDisposeAll(&orig);
    return it;
  };
  ObjectPtr parent = make("x0CTItem", {{"OBID", "P"}});
  SetOfObjects list = nullptr;
  struct Edge {
    const char *obid, *left;
    ObjectPtr item;
  } edges[] = {{"e1", "P", child("x0CTItem", "A", "PA")},
               {"e2", "P", child("OscItem", "O", "PO")},
               {"e3", "ROOT", child("x0CTItem", "X", "PX")},
               {"e4", "P", child("x0CTItem", "B", "PB")}};
  for (const Edge& e : edges) {
    ObjectPtr r = make("x2CTItDp", {{"OBID", e.obid}, {"Left", e.left}});
    objSetObject(r, "RightMember", e.item);
    ulyCopyObjectToSet(&list, r);
  }
  ObjectPtr ctx = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  ASSERT_EQ(objSetSetOfObjects(ctx, "g2GnItDpList", list), 0);
  ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
  objDispose(ctx);
  ulyObjDisposeAll(&list);

  SetOfObjects items = nullptr, rels = nullptr, parts = nullptr;
  ASSERT_EQ(_x3GetChildAssmsAtClass(nullptr, 0, parent, &items, &rels, &parts, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(items), Ids({"A", "B"}));
  EXPECT_EQ(obids(rels), Ids({"e1", "e4"}));
  EXPECT_EQ(obids(parts), Ids({"PA", "PB"}));
  for (SetOfObjects* s : {&items, &rels, &parts}) ulyObjDisposeAll(s);
}

TEST_F(CatiaItem, TheTopLevelHookOnlyRemovesTheModelWorkbenchObject) {
  ObjectPtr it = make("x0CTItem", {{"OBID", "A"}});
  integer mfail = -1;
  EXPECT_EQ(_g3CreateTopLevelRelAtClass(nullptr, 0, it, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr kept = nullptr;
  ASSERT_EQ(uiGetMethodObjectFromHome("x0CTMod", &kept), 0);
  EXPECT_EQ(text(kept, "Class"), "g0RmvdOb") << "a removed-object placeholder under the name";
  objDispose(kept);
  ObjectPtr ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  EXPECT_EQ(low_set_size(list), 0) << "no relation created";
  objDispose(ctx);
}

}  // namespace
