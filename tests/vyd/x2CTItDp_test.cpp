// The workbench tree's relation classes through their stubs: an item's children from the
// context object's display relations (also while a whole-tree operation holds it), the
// part behind an item and the items behind a part, an item's document and model
// representation nodes, and a new position written into one display relation.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using exits::arg;
using exits::ExitsTest;

ObjectPtr* libraryCache() {
  void* lib = dlopen(VYD_LIB_DIR "/libsvyd.so", RTLD_NOW | RTLD_NOLOAD);
  auto* c = lib ? static_cast<ObjectPtr*>(dlsym(lib, "x0CtxObjCache")) : nullptr;
  if (lib) dlclose(lib);
  return c;
}

std::vector<std::string> obids(SetOfObjects s) {
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(s); ++i) {
    string v = nullptr;
    objGetAttribute(static_cast<ObjectPtr>(low_set_get(s, i)), "OBID", &v);
    out.push_back(v ? v : "");
  }
  return out;
}
using Ids = std::vector<std::string>;

// Stores the session's context object with copies of the edges as its display relations.
PLTstatus storeTreeOf(const std::vector<ObjectPtr>& edges) {
  ObjectPtr ctx = nullptr;
  integer mfail = 0;
  PLTstatus st = _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
  SetOfObjects list = nullptr;
  for (ObjectPtr e : edges) ulyCopyObjectToSet(&list, e);
  if (st == 0 && mfail == 0) st = objSetSetOfObjects(ctx, "g2GnItDpList", list);
  if (st == 0 && mfail == 0) st = _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
  objDispose(ctx);
  ulyObjDisposeAll(&list);
  return st ? st : mfail;
}

class TreeRelations : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");  // the context object's store and the relation hooks
  }
  ObjectPtr item(const char* obid) { return make("x0CTItem", {{"OBID", obid}}); }
  // The display relation parent -> child (the child also as its right member).
  ObjectPtr edge(const char* obid, const char* left, ObjectPtr child) {
    ObjectPtr r = make("x2CTItDp", {{"OBID", obid}, {"Left", left}});
    if (child) {
      EXPECT_EQ(objSetObject(r, "RightMember", child), 0);
    }
    return r;
  }
  void storeTree(const std::vector<ObjectPtr>& edges) { ASSERT_EQ(storeTreeOf(edges), 0); }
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
std::vector<ObjectPtr> lateTree;
Ids seenDuring;
bool cacheStillSet = false;
PLTstatus wholeTree(void** a) {
  integer* mfail = arg<integer*>(a, 1);
  ObjectPtr* cache = libraryCache();
  PLTstatus st = x7ReStoreCtx("g0GenWB", cache, mfail);
  if (st == 0) st = storeTreeOf(lateTree);
  SetOfObjects others = nullptr, rels = nullptr;
  if (st == 0)
    st = _ExpandObject3("x2CTItDp", 0, "x2CTItDp", rootItem, "useslowerCI", 1, nullptr, &others, &rels, mfail);
  seenDuring = obids(others);
  cacheStillSet = *cache != nullptr;
  ulyObjDisposeAll(&others);
  ulyObjDisposeAll(&rels);
  return st;
}
const plttest::TestRow kWholeTree[] = {{"x0WkBnchtstWholeTree", wholeTree}};
PLTstatus wholeTreeLookup(char* key, methodPtr_t* e) { return plttest::lookupIn(kWholeTree, key, e); }

TEST_F(TreeRelations, WhileTheCacheIsSetTheTreeIsTheOneTheOperationRestored) {
  ASSERT_NE(libraryCache(), nullptr);
  registerLookup(wholeTreeLookup);
  rootItem = make("x0CTRtIt", {{"OBID", "ROOT"}});
  ObjectPtr first = edge("e1", "ROOT", item("A"));
  storeTree({first});
  lateTree = {first, edge("e2", "ROOT", item("LATE"))};
  const char* receiver = "x0WkBnch";
  integer mfail = -1;
  integer* mfailp = &mfail;
  void* args[] = {&receiver, &mfailp};
  int types[] = {0x105, 0x483};
  PLTstatus mstat = -1;
  ASSERT_EQ(msgSend("tstWholeTree", "x0WkBnch", nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 2, &mstat), 0);
  EXPECT_EQ(mstat, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(seenDuring, Ids({"A"})) << "the item stored after the operation began is not seen";
  EXPECT_TRUE(cacheStillSet) << "the expansion leaves the cached object alone";
  EXPECT_EQ(expand("x2CTItDp", rootItem, "useslowerCI").others, Ids({"A", "LATE"})) << "restored again without it";
}

}  // namespace
