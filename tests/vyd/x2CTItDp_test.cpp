// The workbench tree's relation classes through their stubs: an item's children from the
// context object's display relations (also while a whole-tree operation holds it), the
// part behind an item and the items behind a part, an item's document and model
// representation nodes, and a new position written into one display relation.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "exits_fixture.h"
#include "wbstate_fixture.h"
#include "wbtree_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using exits::arg;
using exits::ExitsTest;
using wbtree::obids;

// Finds the cache variable inside the library itself. RTLD_NOLOAD yields a handle only if the
// library is already loaded, so no second copy can appear; dlclose gives back just the reference
// taken here, and the pointer holds as long as the library stays loaded. Returns null if the
// library or the symbol is not found.
ObjectPtr* libraryCache() {
  void* lib = dlopen(VYD_LIB_DIR "/libsvyd.so", RTLD_NOW | RTLD_NOLOAD);
  auto* c = lib ? static_cast<ObjectPtr*>(dlsym(lib, "x0CtxObjCache")) : nullptr;
  if (lib) dlclose(lib);
  return c;
}

using Ids = std::vector<std::string>;

class TreeRelations : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");  // the context object's store and the relation hooks
  }
  ObjectPtr item(const char* obid) { return make("x0CTItem", {{"OBID", obid}}); }
  // The display relation parent -> child (the child also as its right member).
  ObjectPtr edge(const char* obid, const char* left, ObjectPtr child) {
    // The parent is noted by its OBID as text while the child is attached as an object. A null
    // child leaves an edge without a right member, which the expansions must step over.
    ObjectPtr r = make("x2CTItDp", {{"OBID", obid}, {"Left", left}});
    if (child) {
      EXPECT_EQ(objSetObject(r, "RightMember", child), 0);
    }
    return r;
  }
  // The list is stored as a whole: a second call replaces the earlier tree, so a test that extends
  // a tree has to pass the old edges again.
  void storeTree(const std::vector<ObjectPtr>& edges) { ASSERT_EQ(wbstate::storeRelations(edges), 0); }
  // A whole-tree operation: one message to the workbench class, run by a test row.
  static void wholeTreeOperation(const char* msg) {
    const char* receiver = "x0WkBnch";
    integer mfail = -1;
    integer* mfailp = &mfail;
    // The array holds the addresses of the arguments, hence the extra pointer mfailp: the
    // receiving row reads arg<integer*>(a, 1) and writes through it into mfail here.
    void* args[] = {&receiver, &mfailp};
    int types[] = {0x105, 0x483};
    // mstat is the status of the method that ran, apart from msgSend's own return value. Both have
    // to be 0, or a row that failed could pass as delivered.
    PLTstatus mstat = -1;
    ASSERT_EQ(msgSend(msg, "x0WkBnch", nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 2, &mstat), 0);
    EXPECT_EQ(mstat, 0);
    EXPECT_EQ(mfail, 0);
  }
  // Starts as a failure, so an answer that was not filled in cannot be taken for a success.
  struct Answer {
    PLTstatus st = -1;
    integer mfail = -1;
    Ids others, rels;
  };
  // Expands through the class's stub; the output sets start with one object already in
  // them when `prefilled`, to show what is appended.
  static Answer expand(const char* cls, ObjectPtr obj, const char* relationship, bool prefilled = false) {
    Answer a;
    SetOfObjects others = nullptr, rels = nullptr;
    if (prefilled) {
      ObjectPtr o = nullptr, r = nullptr;
      objNew("x0CTItem", &o);
      objSetAttribute(o, "OBID", "before");
      objNew("x2CTItDp", &r);
      objSetAttribute(r, "OBID", "before");
      ulyAddObjectToSet(&others, o);
      ulyAddObjectToSet(&rels, r);
    }
    a.st = _ExpandObject3(cls, 0, cls, obj, relationship, 1, nullptr, &others, &rels, &a.mfail);
    // The OBIDs are copied out as strings before the sets are disposed of together with their
    // objects, so an Answer holds no pointer into them.
    a.others = obids(others);
    a.rels = obids(rels);
    ulyObjDisposeAll(&others);
    ulyObjDisposeAll(&rels);
    return a;
  }
};

TEST_F(TreeRelations, AnItemExpandsToItsChildrenInListOrderWithParallelEdges) {
  ObjectPtr root = make("x0CTRtIt", {{"OBID", "ROOT"}});
  ObjectPtr a = item("A"), b = item("B"), c = item("C");
  // The edge below A stands between the two of the root, and e4 has no child. The answer A, B with
  // e1, e3 therefore shows that edges are chosen by their Left, that list order is kept and that
  // both sets skip the same edges.
  storeTree({edge("e1", "ROOT", a), edge("e2", "A", c), edge("e3", "ROOT", b), edge("e4", "ROOT", nullptr)});
  struct Case {
    ObjectPtr obj;
    bool prefilled;
    Ids others, rels;
  } cases[] = {
      {root, false, {"A", "B"}, {"e1", "e3"}},  // every top-level item; an edge without child is skipped
      {a, true, {"before", "C"}, {"before", "e2"}},  // appended to what the sets held
      {c, true, {"before"}, {"before"}},             // no children: the sets unchanged
      {make("x0CTItem"), false, {}, {}},             // no OBID matches nothing
  };
  for (const Case& k : cases) {
    Answer got = expand("x2CTItDp", k.obj, "useslowerCI", k.prefilled);
    EXPECT_EQ(got.st, 0);
    EXPECT_EQ(got.mfail, 0);
    EXPECT_EQ(got.others, k.others);
    EXPECT_EQ(got.rels, k.rels);
  }
}

// A whole-tree operation of another subsystem, not built yet: it restores the context
// object into the cache, a second child is then stored below the root, and the root is
// expanded while the cache is set.
ObjectPtr rootItem = nullptr;
// The values the row needs and those it reports are globals, because a test row is a plain
// function pointer and cannot reach the fixture.
std::vector<ObjectPtr> lateTree;
Ids seenDuring;
bool cacheStillSet = false;
// Stands in for the method behind the message. The order matters: the context is restored first
// and the longer tree stored afterwards, so that cache and store differ when the root is expanded.
// A failing step keeps the later ones from running and is returned as the status.
PLTstatus wholeTree(void** a) {
  integer* mfail = arg<integer*>(a, 1);
  ObjectPtr* cache = libraryCache();
  // Restores straight into the library's own variable, so the expansion below finds it set and
  // uses it instead of restoring the context again.
  PLTstatus st = x7ReStoreCtx("g0GenWB", cache, mfail);
  if (st == 0) st = wbstate::storeRelations(lateTree);
  SetOfObjects others = nullptr, rels = nullptr;
  if (st == 0)
    st = _ExpandObject3("x2CTItDp", 0, "x2CTItDp", rootItem, "useslowerCI", 1, nullptr, &others, &rels, mfail);
  seenDuring = obids(others);
  // Looked at after the expansion, which must neither dispose of the cached object nor reset the
  // pointer. The row does not clear the cache either; the test's last expansion relies on it no
  // longer being in use once the operation has ended.
  cacheStillSet = *cache != nullptr;
  ulyObjDisposeAll(&others);
  ulyObjDisposeAll(&rels);
  return st;
}
// The key is the class name followed directly by the message name: x0WkBnch and tstWholeTree.
const plttest::TestRow kWholeTree[] = {{"x0WkBnchtstWholeTree", wholeTree}};
PLTstatus wholeTreeLookup(char* key, methodPtr_t* e) { return plttest::lookupIn(kWholeTree, key, e); }

TEST_F(TreeRelations, WhileTheCacheIsSetTheTreeIsTheOneTheOperationRestored) {
  // The row dereferences this pointer without a check, so a missing library or symbol has to stop
  // the test here.
  ASSERT_NE(libraryCache(), nullptr);
  registerLookup(wholeTreeLookup);
  rootItem = make("x0CTRtIt", {{"OBID", "ROOT"}});
  ObjectPtr first = edge("e1", "ROOT", item("A"));
  storeTree({first});
  // The list repeats the first edge because the row stores it in place of the whole tree. Inside
  // the operation the root shows A, and after it A and LATE.
  lateTree = {first, edge("e2", "ROOT", item("LATE"))};
  wholeTreeOperation("tstWholeTree");
  EXPECT_EQ(seenDuring, Ids({"A"})) << "the item stored after the operation began is not seen";
  EXPECT_TRUE(cacheStillSet) << "the expansion leaves the cached object alone";
  EXPECT_EQ(expand("x2CTItDp", rootItem, "useslowerCI").others, Ids({"A", "LATE"})) << "restored again without it";
}

// Several expansions inside one whole-tree operation: each item's children in list order,
// and a relation added to the cached context's list is seen by the next expansion.
std::vector<Ids> seenInOne;
ObjectPtr addedEdge = nullptr;
// Expands four times against one cached context and changes its list halfway. If an expansion kept
// an index of children from the first call, the added edge would be missing in the third answer.
PLTstatus expansions(void** a) {
  integer* mfail = arg<integer*>(a, 1);
  ObjectPtr* cache = libraryCache();
  PLTstatus st = x7ReStoreCtx("g0GenWB", cache, mfail);
  // Builds a fresh item that carries just an OBID, which is enough to find children by. After a
  // failure the expansion is skipped but an empty list is still recorded, so the answers keep
  // their places and the comparison fails visibly.
  auto children = [&](const char* obid) {
    ObjectPtr it = nullptr;
    objNew("x0CTItem", &it);
    objSetAttribute(it, "OBID", obid);
    SetOfObjects others = nullptr, rels = nullptr;
    if (st == 0) st = _ExpandObject3("x2CTItDp", 0, "x2CTItDp", it, "useslowerCI", 1, nullptr, &others, &rels, mfail);
    seenInOne.push_back(obids(others));
    ulyObjDisposeAll(&others);
    ulyObjDisposeAll(&rels);
    objDispose(it);
  };
  children("ROOT");
  children("A");
  SetOfObjects list = nullptr;
  // Yields the list the cached context itself holds, so adding to it changes what the next
  // expansion sees without storing anything.
  if (st == 0) st = objGetSetOfObjects(*cache, "g2GnItDpList", &list);
  ObjectPtr copy = nullptr;
  // A copy goes into the list, so the cached context and the test do not share one object.
  if (st == 0) st = objCopy(addedEdge, &copy);
  if (st == 0) low_set_add(list, copy);
  children("ROOT");
  children("B");
  return st;
}
const plttest::TestRow kExpansions[] = {{"x0WkBnchtstExpansions", expansions}};
PLTstatus expansionsLookup(char* key, methodPtr_t* e) { return plttest::lookupIn(kExpansions, key, e); }

TEST_F(TreeRelations, EveryExpansionOfOneWholeTreeOperationSeesTheCachedListAsItStands) {
  registerLookup(expansionsLookup);
  ObjectPtr a = item("A"), b = item("B"), c = item("C"), d = item("D");
  // The edges of ROOT and A alternate in the list, so grouping them by parent must not disturb
  // their order. The four answers are A, B for ROOT, then C, D for A, then A, B, N for ROOT with
  // the added edge, and nothing for B.
  storeTree({edge("e1", "ROOT", a), edge("e2", "A", c), edge("e3", "ROOT", b), edge("e4", "A", d)});
  addedEdge = edge("e5", "ROOT", item("N"));
  seenInOne.clear();
  wholeTreeOperation("tstExpansions");
  EXPECT_EQ(seenInOne, (std::vector<Ids>{{"A", "B"}, {"C", "D"}, {"A", "B", "N"}, {}}));
}

// The relations tested here hang on the item itself, in sets of its own, and not in the context's
// list of edges. The far ends are stored objects that a relation names by OBID.
class ItemSides : public TreeRelations {
 protected:
  // A stored object of a persistent class, by the OBID it was given.
  std::string stored(const char* cls) {
    ObjectPtr o = make(cls);
    EXPECT_EQ(dbStoreObject(o), 0);
    return text(o, "OBID");
  }
  // An item whose relation set `setName` holds a relation of `relClass` to each target.
  ObjectPtr itemWith(const char* obid, const char* setName, const char* relClass, std::vector<std::string> targets) {
    ObjectPtr it = item(obid);
    SetOfObjects set = nullptr;
    for (size_t i = 0; i < targets.size(); ++i) {
      const std::string rel = std::string("r") + obid + std::to_string(i);
      ulyCopyObjectToSet(&set, make(relClass, {{"OBID", rel.c_str()}, {"Left", obid}, {"Right", targets[i].c_str()}}));
    }
    // Without targets the set handed over is null. A filled set is disposed of right afterwards
    // while the item stays in use, so the item must not depend on the local one.
    EXPECT_EQ(objSetSetOfObjects(it, setName, set), 0);
    ulyObjDisposeAll(&set);
    return it;
  }
};

TEST_F(ItemSides, AnItemExpandsToThePartItStandsFor) {
  const std::string p = stored("Part");
  // The number of relations decides, not the number of different parts: the same part named twice
  // is a failure as well. What the sets already held survives in all three cases.
  struct Case {
    std::vector<std::string> rels;
    integer mfail;
    Ids others, relsOut;
  } cases[] = {
      {{p}, 0, {"before", p}, {"before", "rI0"}},
      {{}, 0, {"before"}, {"before"}},       // no relation: nothing, no failure
      {{p, p}, 1001, {"before"}, {"before"}},  // two relations: a failure, nothing returned
  };
  for (const Case& k : cases) {
    Answer got = expand("x2CIOrig", itemWith("I", "g2GIOrigObjSet", "x2CIOrig", k.rels), "CIToPart", true);
    EXPECT_EQ(got.st, 0);
    EXPECT_EQ(got.mfail, k.mfail);
    EXPECT_EQ(got.others, k.others);
    EXPECT_EQ(got.rels, k.relsOut);
  }
  // The failure with two relations is reported through mfail alone; no message is shown for it.
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(ItemSides, APartExpandsToEveryItemThatStandsForIt) {
  const std::string p = stored("Part"), q = stored("Part");
  // The expansion starts from the part as loaded from the database. It is added to owned_ so that
  // the fixture disposes of it.
  ObjectPtr part = nullptr;
  ASSERT_EQ(dbLoadObject(p.c_str(), &part), 0);
  owned_.push_back(part);
  // C hangs below B, and B stands for the other part. Finding C shows that the walk covers the
  // whole list of edges and does not stop at an item that fails to match.
  storeTree({edge("e1", "ROOT", itemWith("A", "g2GIOrigObjSet", "x2CIOrig", {p})),
             edge("e2", "ROOT", itemWith("B", "g2GIOrigObjSet", "x2CIOrig", {q})), edge("e3", "ROOT", nullptr),
             edge("e4", "B", itemWith("C", "g2GIOrigObjSet", "x2CIOrig", {p}))});
  Answer got = expand("x2CIOrig", part, "PartToCI");
  EXPECT_EQ(got.st, 0);
  EXPECT_EQ(got.mfail, 0);
  EXPECT_EQ(got.others, Ids({"A", "C"})) << "one per occurrence, the edge without a child skipped";
  EXPECT_EQ(got.rels, Ids({"rA0", "rC0"})) << "each item's relation to the part";

  // A comes first and matches, then D with its two parts fails the call. A stays in the output, so
  // a caller gets a partial result along with 1001, unlike the opposite direction, which returns
  // nothing on that failure.
  storeTree({edge("e1", "ROOT", itemWith("A", "g2GIOrigObjSet", "x2CIOrig", {p})),
             edge("e2", "ROOT", itemWith("D", "g2GIOrigObjSet", "x2CIOrig", {p, q}))});
  got = expand("x2CIOrig", part, "PartToCI");
  EXPECT_EQ(got.mfail, 1001) << "an item with two parts ends the walk";
  EXPECT_EQ(got.others, Ids({"A"}));
}

TEST_F(ItemSides, AnItemExpandsToItsDocumentInNewSets) {
  const std::string d = stored("ProdBI");
  // Two documents give an empty answer with mfail 0, whereas two parts are a failure. A caller
  // cannot tell this case from an item without a document.
  struct Case {
    std::vector<std::string> docs;
    Ids others, rels;
  } cases[] = {{{d}, {d}, {"rI0"}}, {{}, {}, {}}, {{d, d}, {}, {}}};
  for (const Case& k : cases) {
    // The sets start as null and must exist afterwards even when nothing was found, so a caller
    // can use and dispose of them without a check.
    SetOfObjects others = nullptr, rels = nullptr;
    integer mfail = -1;
    ObjectPtr it = itemWith("I", "g2GIDocObjSet", "x2CTDoc", k.docs);
    EXPECT_EQ(_ExpandObject3("x2CTDoc", 0, "x2CTDoc", it, "CIToDoc", 1, nullptr, &others, &rels, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_NE(others, nullptr);
    EXPECT_NE(rels, nullptr);
    EXPECT_EQ(obids(others), k.others);
    EXPECT_EQ(obids(rels), k.rels);
    ulyObjDisposeAll(&others);
    ulyObjDisposeAll(&rels);
  }
}

TEST_F(ItemSides, AnItemExpandsToTheNodesOfItsOwnModelRepresentationRelations) {
  ObjectPtr it = item("I");
  ObjectPtr other = item("J");
  SetOfObjects set = nullptr;
  // All four relations sit in the set of item I, but m2 names J as its left member and m3 names
  // none. Lying in the item's set is thus not enough; the left member has to be the item, which
  // leaves m1 and m4.
  struct Rel {
    const char* obid;
    ObjectPtr left;
    const char* node;
  } rels[] = {{"m1", it, "N1"}, {"m2", other, "N2"}, {"m3", nullptr, "N3"}, {"m4", it, "N4"}};
  for (const Rel& r : rels) {
    ObjectPtr rel = make("x2CIMoRp", {{"OBID", r.obid}});
    if (r.left) objSetObject(rel, "LeftMember", r.left);
    objSetObject(rel, "RightMember", make("x0ModRep", {{"OBID", r.node}}));
    ulyCopyObjectToSet(&set, rel);
  }
  ASSERT_EQ(objSetSetOfObjects(it, "g2GIModRepObjSet", set), 0);
  ulyObjDisposeAll(&set);
  Answer got = expand("x2CIMoRp", it, "CIToModRep", true);
  EXPECT_EQ(got.st, 0);
  EXPECT_EQ(got.mfail, 0);
  EXPECT_EQ(got.others, Ids({"before", "N1", "N4"}));
  EXPECT_EQ(got.rels, Ids({"before", "m1", "m4"}));
  // K has no relation set at all. The objects already in the output must survive this as they do
  // an expansion without matches.
  EXPECT_EQ(expand("x2CIMoRp", item("K"), "CIToModRep", true).others, Ids({"before"})) << "no set: nothing";
}

// The permission and the database steps of a position update, as a site answers them:
// the frame calls are recorded, the update fails as a case asks.
integer permission = 0, updateMfail = 0;
// Notes the frame calls in order, each closing call with the frame number it was given.
std::vector<std::string> frames;
// The exit answers through mfail: 0 grants the update, another value such as 5 refuses it.
PLTstatus valForUpdTrafo(void** a) {
  *arg<integer*>(a, 1) = permission;
  return 0;
}
PLTstatus updateDbObject(void** a) {
  *arg<integer*>(a, 1) = updateMfail;
  return 0;
}
// Hands out the frame number 7. The closing calls receive a number by value in the same place, so
// end7 or clear7 proves that the frame opened here is the one closed.
PLTstatus beginFrame(void** a) {
  frames.push_back("begin");
  *arg<integer*>(a, 1) = 7;
  *arg<integer*>(a, 2) = 0;
  return 0;
}
PLTstatus frameEnd(void** a, const char* what) {
  frames.push_back(what + std::to_string(arg<integer>(a, 1)));
  *arg<integer*>(a, 2) = 0;
  return 0;
}
PLTstatus endFrame(void** a) { return frameEnd(a, "end"); }
PLTstatus clearFrame(void** a) { return frameEnd(a, "clear"); }

class NewPosition : public TreeRelations {
 protected:
  // The answers and the record are globals and outlive a test, so they are reset here; otherwise
  // the refusal of one test would carry over into the next.
  void SetUp() override {
    TreeRelations::SetUp();
    permission = 0;
    updateMfail = 0;
    frames.clear();
    site_.replace("x2CTItDpg3ValForUpdTrafo", valForUpdTrafo);
    site_.replace("x2CTItDpUpdateDbObject", updateDbObject);
    site_.replace("x2CTItDpBeginDbFrame", beginFrame);
    site_.replace("x2CTItDpEndDbFrame", endFrame);
    site_.replace("x2CTItDpClearDbFrame", clearFrame);
  }
  ObjectPtr rel_ = nullptr;
  // Sends the matrix "v0" ... to a display relation whose position was "old" throughout.
  std::pair<PLTstatus, integer> update(int entries = 16) {
    rel_ = make("x2CTItDp", {{"OBID", "e1"}, {"Left", "ROOT"}});
    for (const char* m : kMatrix) objSetAttribute(rel_, m, "old");
    std::vector<std::string> values;
    for (int i = 0; i < entries; ++i) values.push_back("v" + std::to_string(i));
    SetOfStrings matrix = stringSet(values);
    integer mfail = -1;
    PLTstatus st = _g3UpdateTrafoAtClass(nullptr, 0, rel_, matrix, &mfail);
    low_set_destroy(&matrix);
    return {st, mfail};
  }
  std::vector<std::string> matrix() const {
    std::vector<std::string> out;
    for (const char* m : kMatrix) out.push_back(text(rel_, m));
    return out;
  }
  // The order in which the entries of the matrix are expected: entry i belongs to row i / 4 + 1
  // and column i % 4 + 1, so entry 6 is TMatrix23.
  static constexpr const char* kMatrix[] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14",
                                            "TMatrix21", "TMatrix22", "TMatrix23", "TMatrix24",
                                            "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                                            "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& t : shownTexts()) out.push_back(t.id);
    return out;
  }
};

TEST_F(NewPosition, TheSixteenValuesLandRowByRowInOneFrame) {
  // The pair is the call's status and mfail. Later tests expect 0 as the status even when the
  // update fails, so mfail has to be read as well.
  EXPECT_EQ(update(), std::make_pair(PLTstatus(0), integer(0)));
  const std::vector<std::string> m = matrix();
  EXPECT_EQ(m[0], "v0");
  EXPECT_EQ(m[3], "v3");
  EXPECT_EQ(m[4], "v4") << "entry 4 is row 2, column 1";
  EXPECT_EQ(m[15], "v15");
  // One opening and one closing call with the same number: the sixteen values are saved together
  // and not one by one.
  EXPECT_EQ(frames, Ids({"begin", "end7"}));
  EXPECT_TRUE(ids().empty());
}

TEST_F(NewPosition, ARefusedPermissionWritesNothingAndIsNoFailure) {
  permission = 5;
  // Both values are 0 although nothing was written. A caller that has to know whether the position
  // changed cannot learn it from them; the message shown is the sign of the refusal.
  EXPECT_EQ(update(), std::make_pair(PLTstatus(0), integer(0)));
  EXPECT_EQ(matrix(), Ids(16, "old"));
  EXPECT_TRUE(frames.empty()) << "no frame opened";
  EXPECT_EQ(ids(), Ids({"22x2CTItDp004"}));
}

TEST_F(NewPosition, AnInjectedDatabaseFailureClearsTheFrameAndBecomesTheMethods) {
  // The permission is granted, so the frame is open when the update answers 1001. That value
  // reaches the caller unchanged, and the frame has to be cleared because ending it would close it
  // as if the step had succeeded.
  updateMfail = 1001;
  EXPECT_EQ(update(), std::make_pair(PLTstatus(0), integer(1001)));
  EXPECT_EQ(frames, Ids({"begin", "clear7"})) << "cleared, never closed";
  EXPECT_EQ(ids(), Ids({"22x2CTItDp003"}));
}

TEST_F(NewPosition, AMatrixOfAnotherSizeIsRefusedBeforeAnythingIsWritten) {
  // Fifteen values instead of sixteen. The size is checked after the frame was opened, hence begin
  // and clear7 in the record, but before the first attribute is set, so the old matrix stays
  // whole. The permission check, in contrast, comes before the frame.
  EXPECT_EQ(update(15), std::make_pair(PLTstatus(0), integer(1001)));
  EXPECT_EQ(matrix(), Ids(16, "old"));
  EXPECT_EQ(frames, Ids({"begin", "clear7"}));
  EXPECT_EQ(ids(), Ids({"22x2CTItDp002"}));
}

}  // namespace
