// CATIA's selection marked in the workbench through the stubs: the way to root walked
// down from the root (a sub-assembly below two parents, the reverse order failing), the
// parts below the root, root models, the document relation deciding between two nodes of
// one model, and the first failing element stopping the selection with its text. Each
// element's message sees the marks of the elements before it, and the context is in the
// home store when the selection ends, a failing one too.
#include <map>
#include <string>
#include <vector>

#include "support/sitetable.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "wbtree_fixture.h"

// Declared so that the site's replacement can call the default directly; a call by message name
// would find the replacement in the table.
extern "C" PLTstatus _vydx0WkBnchx3HilightModelInWb(void** args);

namespace {

using wbtree::Edge;
using wbtree::Rep;
using Marks = std::vector<std::string>;
using Selection = std::map<std::string, std::map<std::string, std::string>>;

// ROOT > A (relation sA) and B (sB); both hold the sub-assembly S (sS1 below A, sS2 below
// B), which holds Q (sQ) with two nodes of the model mQ; P hangs below the root directly.

const std::vector<Edge> kTree = {
    {"sA", "ROOT", "A"},
    {"sB", "ROOT", "B"},
    {"sS1", "A", "S"},
    {"sS2", "B", "S"},
    {"sQ", "S", "Q", nullptr, {{"rQ1", "mQ"}, {"rQ2", "mQ"}, {"rQ3", "mX"}}},
    {"sP", "ROOT", "P", nullptr, {{"rP", "mP"}}},
};

// The marks of the representations rQ1 and rP in a context object, "-" for none.
std::string marksIn(ObjectPtr ctx) {
  std::string out;
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  for (const char* want : {"rQ1", "rP"}) {
    // The mark goes from "-" to "on" and is not set back, so one marked occurrence is enough when
    // the same representation is reached through several relations.
    std::string mark = "-";
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr item = nullptr;
      SetOfObjects reps = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &item);
      // A relation without a right member leaves reps null and contributes nothing.
      if (item) objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
      for (int k = 0; k < low_set_size(reps); ++k) {
        ObjectPtr r = static_cast<ObjectPtr>(low_set_get(reps, k));
        string obid = nullptr, m = nullptr;
        objGetAttribute(r, "OBID", &obid);
        objGetAttribute(r, "x0MarkInWorkbench", &m);
        if (obid && std::string(obid) == want && m && std::string(m) == "x4MarkOn") mark = "on";
      }
    }
    out += (out.empty() ? "" : " ") + std::string(want) + ":" + mark;
  }
  return out;
}

// No SetUp clears this, so a test that installs siteModelInWb has to empty it first.
std::vector<std::string> seenBySite;  // the marks each element's message found on its way in

// A site's own step before each selected model: it reads the context as the element's
// message will, then hands the element to the default.
PLTstatus siteModelInWb(void** args) {
  ObjectPtr ctx = nullptr;
  integer mfail = 0;
  _g3ReStoreCtx("x0WkBnch", 0, "x0WkBnch", &ctx, &mfail);
  // Taken before the default runs, so an element's own mark is not yet in its entry: the second of
  // two elements records "rQ1:on rP:-".
  seenBySite.push_back(marksIn(ctx));
  objDispose(ctx);
  return _vydx0WkBnchx3HilightModelInWb(args);
}

class Selected : public wbtree::TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    storeShownTree(kTree);
    // Two nodes share the model mR and the third has mO, which lets a test tell every node from
    // the first one and from a node of another model.
    storeRoot({{"rR1", "mR"}, {"rR2", "mR"}, {"rR3", "mO"}});
  }
  // The map is sorted by key, so the order of processing must come from the list in ROOT. With
  // "{m} {bad} {p}" the objects are created as ROOT, bad, m, p, yet m is expected to be marked
  // before bad fails. The caller owns the returned list and destroys it.
  static SetOfStrings encode(const Selection& sel) {
    sysObjSet* mgr = sys_objset_create();
    for (const auto& [key, slots] : sel) {
      sysObj* o = nullptr;
      sys_objset_obj_create(mgr, key.c_str(), &o);
      for (const auto& [slot, value] : slots) sys_obj_slot_set(o, slot.c_str(), value.c_str());
    }
    SetOfStrings s = vydut_conv_objmgr_to_strlist(mgr);
    sys_objset_rm(&mgr);
    return s;
  }
  // The status and mfail are kept apart: an element that cannot be found gives status 0 with mfail
  // 1001.
  PLTstatus models(const Selection& sel, integer* mfail) {
    SetOfStrings s = encode(sel);
    PLTstatus st = _x3HilightModelsByLstnr("x0WkBnch", 0, "x0WkBnch", s, mfail);
    vydut_strset_destroy(&s);
    return st;
  }
  // Products use the slot PRODUCT_ITEMLIST instead of ITEMLIST, and their objects carry no model
  // ID.
  PLTstatus products(const Selection& sel, integer* mfail) {
    SetOfStrings s = encode(sel);
    PLTstatus st = _x3HighlightAssemblies("x0WkBnch", 0, "x0WkBnch", s, mfail);
    vydut_strset_destroy(&s);
    return st;
  }
  // The context as the home store holds it, past every cache.
  std::string marksAtHome() {
    ObjectPtr ctx = nullptr;
    EXPECT_EQ(uiGetMethodObjectFromHome("g0DwbMob", &ctx), 0);
    std::string m = marksIn(ctx);
    objDispose(ctx);
    return m;
  }
  // Texts shown without an identifier are left out, so an empty result means that no catalogue
  // text was shown.
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const auto& t : shownTexts())
      if (!t.id.empty()) out.push_back(t.id);
    return out;
  }
};

// The way is listed from the part upwards: sQ holds Q in S, sS2 holds S in B, and sB holds B in
// the root. Naming sS1 and sA instead would lead to the same Q through A.
TEST_F(Selected, TheWayToRootDecidesWhichOccurrenceOfASharedSubAssemblyIsMarked) {
  integer mfail = -1;
  ASSERT_EQ(models({{"ROOT", {{"ITEMLIST", "{m}"}}},
                    {"m", {{"ID", "mQ"}, {"EDESC_ID", "Q"}, {"NHA_ID_LIST", "{sQ} {sS2} {sB}"}}}},
                   &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(repValues("rQ1"), (Marks{"x4MarkOn"})) << "the first node of the model, stored";
  EXPECT_EQ(repValues("rQ2"), (Marks{"<none>"})) << "only the first";
  EXPECT_EQ(lastEvent(), "activate");
}

TEST_F(Selected, EachElementSeesTheMarksBeforeItAndTheContextIsStoredWhenTheSelectionEnds) {
  plttest::SiteTable site;
  site.replace("x0WkBnchx3HilightModelInWb", siteModelInWb);
  seenBySite.clear();
  // Two elements with different ways: mQ lies three relations deep through A, while P hangs
  // directly below the root and so has an empty way.
  const Selection both = {{"ROOT", {{"ITEMLIST", "{m} {p}"}}},
                          {"m", {{"ID", "mQ"}, {"EDESC_ID", "Q"}, {"NHA_ID_LIST", "{sQ} {sS1} {sA}"}}},
                          {"p", {{"ID", "mP"}, {"EDESC_ID", "P"}, {"NHA_ID_LIST", ""}}}};
  integer mfail = -1;
  ASSERT_EQ(models(both, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(seenBySite, (std::vector<std::string>{"rQ1:- rP:-", "rQ1:on rP:-"})) << "one message an element";
  EXPECT_EQ(marksAtHome(), "rQ1:on rP:on");
  EXPECT_EQ(marksIn(storedCtx()), "rQ1:on rP:on") << "and what the next message restores";
}

TEST_F(Selected, TheMarksBeforeAFailingElementAreInTheHomeStoreAfterTheSelection) {
  integer mfail = -1;
  // The element "bad" names the same relations as "m" but from the root downwards, so it finds
  // nothing and p after it is not reached.
  ASSERT_EQ(models({{"ROOT", {{"ITEMLIST", "{m} {bad} {p}"}}},
                    {"m", {{"ID", "mQ"}, {"EDESC_ID", "Q"}, {"NHA_ID_LIST", "{sQ} {sS1} {sA}"}}},
                    {"bad", {{"ID", "mQ"}, {"EDESC_ID", "Q"}, {"NHA_ID_LIST", "{sA} {sS1} {sQ}"}}},
                    {"p", {{"ID", "mP"}, {"EDESC_ID", "P"}, {"NHA_ID_LIST", ""}}}},
                   &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(ids(), (std::vector<std::string>{"23x0WkBnch017"}));
  EXPECT_EQ(marksAtHome(), "rQ1:on rP:-") << "the mark before the failure stays, the one after is not made";
}

TEST_F(Selected, AContextRestoredOutsideAnyMessageIsTheCallersOwnCopy) {
  // The emptied copy is deliberately not stored back. Both an emptied and an unmarked tree give
  // "rQ1:- rP:-", so the proof is the later selection, which still finds P.
  objSetSetOfObjects(storedCtx(), "g2GnItDpList", nullptr);
  EXPECT_EQ(marksAtHome(), "rQ1:- rP:-");
  integer mfail = -1;
  ASSERT_EQ(models({{"ROOT", {{"ITEMLIST", "{p}"}}}, {"p", {{"ID", "mP"}, {"EDESC_ID", "P"}, {"NHA_ID_LIST", ""}}}},
                   &mfail),
            0);
  EXPECT_EQ(mfail, 0) << "the selection restores the stored tree, not the caller's emptied copy";
  EXPECT_EQ(marksAtHome(), "rQ1:- rP:on");
}

TEST_F(Selected, TheReverseOrderFindsNothingShowsTheTextAndStopsTheSelection) {
  integer mfail = -1;
  ASSERT_EQ(models({{"ROOT", {{"ITEMLIST", "{m} {p}"}}},
                    {"m", {{"ID", "mQ"}, {"EDESC_ID", "Q"}, {"NHA_ID_LIST", "{sB} {sS2} {sQ}"}}},
                    {"p", {{"ID", "mP"}, {"EDESC_ID", "P"}, {"NHA_ID_LIST", ""}}}},
                   &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(ids(), (std::vector<std::string>{"23x0WkBnch017"}));
  EXPECT_EQ(repValues("rQ1"), (Marks{"<none>"}));
  EXPECT_EQ(repValues("rP"), (Marks{"<none>"})) << "the following model is not processed";
  EXPECT_EQ(lastEvent(), "activate") << "the window comes back after a failure too";
}

TEST_F(Selected, ADocumentRelationChoosesTheNodeAndAnEmptyWayFindsThePartBelowTheRoot) {
  // rQ2 keeps the document relation d2; a different one on rQ1 is no match.
  ObjectPtr ctx = storedCtx();
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  for (int i = 0; i < low_set_size(list); ++i) {
    ObjectPtr it = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &it);
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(it, "g0ModRepObjSet", &reps);
    for (int k = 0; k < low_set_size(reps); ++k) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(reps, k));
      // Derives a relation from the representation's own OBID by dropping its first two
      // characters: "rQ1" gives "d1" and "rQ2" gives "d2". An OBID of two characters, such as
      // "rP", gives just "d"; a shorter one would make substr throw.
      objSetAttribute(r, "harvoOBID", ("d" + text(r, "OBID").substr(2)).c_str());
    }
  }
  integer mfail = -1;
  // The edits were made in a restored copy, so they must be stored before the selection can see
  // them.
  _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
  // The ID "other" matches no node below Q, so the mark on rQ2 can come from DOCREL_ID "d2" alone.
  ASSERT_EQ(models({{"ROOT", {{"ITEMLIST", "{m} {p} {gone}"}}},
                    {"m", {{"ID", "other"}, {"EDESC_ID", "Q"}, {"NHA_ID_LIST", "{sQ} {sS1} {sA}"}, {"DOCREL_ID", "d2"}}},
                    {"p", {{"ID", "mP"}, {"EDESC_ID", "P"}, {"NHA_ID_LIST", ""}}}},
                   &mfail),
            0);
  EXPECT_EQ(mfail, 0) << "a key without object is skipped";
  EXPECT_EQ(repValues("rQ2"), (Marks{"x4MarkOn"}));
  EXPECT_EQ(repValues("rQ1"), (Marks{"<none>"}));
  EXPECT_EQ(repValues("rP"), (Marks{"x4MarkOn"}));
}

TEST_F(Selected, RootModelsAreMarkedAtEveryNodeOrOnlyTheFirstThroughTheRootItem) {
  integer mfail = -1;
  // The element "r" has neither a part nor a way, which makes it a root model. The element "none"
  // has a part but no ID and no way, and is passed over without a failure.
  ASSERT_EQ(models({{"ROOT", {{"ITEMLIST", "{r} {none}"}}}, {"r", {{"ID", "mR"}}}, {"none", {{"EDESC_ID", "X"}}}},
                   &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(repValues("rR1"), (Marks{"x4MarkOn"}));
  EXPECT_EQ(repValues("rR2"), (Marks{"x4MarkOn"})) << "below the root every node of the model";
  EXPECT_EQ(repValues("rR3"), (Marks{"<none>"}));

  // Storing the root again replaces the nodes marked above, so the second half starts without
  // marks.
  storeRoot({{"rR1", "mR"}, {"rR2", "mR"}});
  ASSERT_EQ(models({{"ROOT", {{"ITEMLIST", "{r}"}}}, {"r", {{"ID", "mR"}, {"EDESC_ID", "ROOT"}, {"NHA_ID_LIST", ""}}}},
                   &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(repValues("rR1"), (Marks{"x4MarkOn"}));
  EXPECT_EQ(repValues("rR2"), (Marks{"<none>"})) << "the root item by its OBID: only the first";

  // An ID that is present but empty fails, whereas the element above that had no ID at all was
  // skipped.
  ASSERT_EQ(models({{"ROOT", {{"ITEMLIST", "{e}"}}}, {"e", {{"ID", ""}}}}, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "an empty root model OBID";
  EXPECT_TRUE(ids().empty()) << "without a text";
}

TEST_F(Selected, ProductsMarkTheirItemAtTheOccurrenceAndStopAtTheFirstFailure) {
  integer mfail = -1;
  // The element "half" has no NHA_ID_LIST at all. That differs from the empty list of "p" below,
  // which is a valid way for a part directly under the root.
  ASSERT_EQ(products({{"ROOT", {{"PRODUCT_ITEMLIST", "{s} {half}"}}},
                      {"s", {{"EDESC_ID", "S"}, {"NHA_ID_LIST", "{sS1} {sA}"}}},
                      {"half", {{"EDESC_ID", "S"}}}},
                     &mfail),
            0);
  EXPECT_EQ(mfail, 0) << "a product without way to root is skipped";
  EXPECT_EQ(marks("S"), (Marks{"x4MarkOn", "x4MarkOn"})) << "an item is marked wherever it is shown";

  // The way breaks in the middle: sS1 places S below A, but sB leads to B. Both relations exist,
  // so it is their combination that fails.
  ASSERT_EQ(products({{"ROOT", {{"PRODUCT_ITEMLIST", "{x} {p}"}}},
                      {"x", {{"EDESC_ID", "S"}, {"NHA_ID_LIST", "{sS1} {sB}"}}},
                      {"p", {{"EDESC_ID", "P"}, {"NHA_ID_LIST", ""}}}},
                     &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(ids(), (std::vector<std::string>{"23x0WkBnch056"}));
  EXPECT_EQ(marks("P"), (Marks{"<none>"}));
  EXPECT_EQ(lastEvent(), "activate");
}

}  // namespace
