// Transfer hooks through their stubs: the assembly save wrapped with the context-object
// cache, and the objects a sending item sends, collected from the workbench tree.
// The parts' product files are stored in product documents of the parts, found by the
// workbench's own lookup. The tree is the session's context object.
#include <dlfcn.h>

#include <map>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "productfiles.h"
#include "fep/msg/fepdynmess.h"

namespace {

using exits::arg;
using exits::ExitsTest;

// The library's own cache (the library is linked -Bsymbolic: the program's copy of the
// symbol would not be the one it uses).
ObjectPtr* libraryCache() {
  void* lib = dlopen(VYD_LIB_DIR "/libsvyd.so", RTLD_NOW | RTLD_NOLOAD);
  auto* c = lib ? static_cast<ObjectPtr*>(dlsym(lib, "x0CtxObjCache")) : nullptr;
  if (lib) dlclose(lib);
  return c;
}

// Whether the context was in the cache when the save reset the pending request at its end.
bool cacheSeen = false;
PLTstatus commStateSeen(void** args) {
  ObjectPtr* cache = libraryCache();
  cacheSeen = cache && *cache;
  *arg<integer*>(args, 2) = 0;
  return 0;
}

// The workbench tree (the items below an item) and the part behind an item, by OBID.
std::map<std::string, std::vector<ObjectPtr>> below;
std::map<std::string, ObjectPtr> partOf;

std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  objGetAttribute(o, "OBID", &v);
  return v ? v : "";
}

class Transfer : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    below.clear(), partOf.clear();
    cacheSeen = false;
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
  }
  // Sends x3SaveAssmMg with a request in its string-set form; answers mfail and whether an
  // answer came back.
  PLTstatus saveAssmMg(integer* mfail, bool* answered, const std::vector<std::string>& request = {"1", "ROOT", "0"}) {
    SetOfStrings in = stringSet(request), out = reinterpret_cast<SetOfStrings>(1);
    int updateOk = 0;
    PLTstatus st = _x3SaveAssmMg("x0WkBnch", 0, "x0WkBnch", in, &updateOk, &out, mfail);
    *answered = out != nullptr;
    low_set_destroy(&in);
    if (out != reinterpret_cast<SetOfStrings>(1)) low_set_destroy(&out);
    return st;
  }
  // An item with the models given, shown as model representations already fetched.
  ObjectPtr item(const char* id, std::initializer_list<ObjectPtr> models = {}) {
    ObjectPtr it = make("x0CTItem", {{"OBID", id}, {"g0ModelsFetched", "+"}});
    SetOfObjects reps = low_set_create(4);
    for (ObjectPtr m : models) {
      ObjectPtr rep = nullptr;
      objNew("g0ModRep", &rep);
      objSetAttribute(rep, "OBID", ("REP-" + obidOf(m)).c_str());
      objSetObject(rep, "g0ModRepOrig", m);
      low_set_add(reps, rep);
    }
    objSetSetOfObjects(it, "g0ModRepObjSet", reps);
    objDisposeAll(reps);
    return it;
  }
  ObjectPtr model(const char* id) { return make("x0CatPrt", {{"OBID", id}}); }
  // A stored part that the item stands for, tied to it as the item tree ties its items.
  ObjectPtr part(const char* id, ObjectPtr it) {
    ObjectPtr p = make("Part", {{"OBID", id}});
    EXPECT_EQ(dbStoreObject(p), 0);
    ObjectPtr rel = nullptr;
    objNew("g2GIOrig", &rel);
    objSetAttribute(rel, "Right", id);
    SetOfObjects s = low_set_create(1);
    low_set_add(s, rel);
    objSetSetOfObjects(it, "g2GIOrigObjSet", s);
    objDisposeAll(s);
    return p;
  }
  // The items of `below` as the context object's display relations, parent to child.
  static void storeTree() {
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    SetOfObjects list = nullptr;
    for (const auto& [parent, children] : below)
      for (ObjectPtr child : children) {
        ObjectPtr rel = nullptr;
        objNew("x2CTItDp", &rel);
        objSetAttribute(rel, "Left", parent.c_str());
        objSetObject(rel, "RightMember", child);
        ulyAddObjectToSet(&list, rel);
      }
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    ulyObjDisposeAll(&list);
    ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
    objDispose(ctx);
  }
  std::vector<std::string> sending(ObjectPtr start, integer* mfail) {
    storeTree();
    SetOfObjects set = nullptr;
    EXPECT_EQ(_x3GetSendingObjsAtClass(nullptr, 0, start, wb_, &set, mfail), 0);
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(set); ++i) out.push_back(obidOf(static_cast<ObjectPtr>(low_set_get(set, i))));
    objDisposeAll(set);
    return out;
  }
  ObjectPtr wb_ = nullptr;
};

TEST_F(Transfer, TheCacheHoldsTheContextDuringTheSaveAndIsEmptyOnEveryWayOut) {
  site_.replace("x0WkBnchg3ChngCommState", commStateSeen);
  struct Case {
    const char* what;
    std::vector<std::string> request;
    integer mfail;  // what the sender sees
    bool answered;
  } cases[] = {
      {"a request with nothing to save", {"1", "ROOT", "0"}, 0, true},
      // A component due for a position update without its position OBID fails the send
      // of the lookup (status 10, which the stub folds into mfail): no answer.
      {"a position update without OBID", {"2", "ROOT", "1", "DOCCOMS", "C1", "C1", "1", "UPDPOS", "1"}, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cacheSeen = false;
    integer mfail = -1;
    bool answered = false;
    EXPECT_EQ(saveAssmMg(&mfail, &answered, c.request), 0);
    EXPECT_TRUE(cacheSeen) << "the save reads the context object from the cache";
    ASSERT_NE(libraryCache(), nullptr);
    EXPECT_EQ(*libraryCache(), nullptr) << "left set, the next message would read this context";
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(answered, c.answered);
  }
}

PLTstatus refuseConstruct(void** args) {
  *arg<ObjectPtr*>(args, 1) = nullptr;
  *arg<integer*>(args, 2) = 1001;
  return 0;
}

TEST_F(Transfer, AContextRestoreThatFailsSendsNoSave) {
  site_.replace("g0DwbMobConstructItem", refuseConstruct);
  integer mfail = -1;
  bool answered = true;
  EXPECT_EQ(saveAssmMg(&mfail, &answered), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_FALSE(cacheSeen);
  EXPECT_FALSE(answered);
  EXPECT_EQ(*libraryCache(), nullptr);
}

TEST_F(Transfer, SendingObjectsAreTheModelsAndTheFirstProductFilesBelowEachOnce) {
  ObjectPtr m1 = model("M1"), m2 = model("M2"), m3 = model("M3");
  ObjectPtr root = item("R", {m1}), a = item("A", {m2}), b = item("B", {m2}), c = item("C", {m3});
  below["R"] = {a, b};
  below["B"] = {c};
  partOf["R"] = part("PR", root);
  partOf["A"] = part("PA", a);
  partOf["B"] = part("PB", b);  // a part without product files
  productfiles::attach("PR", {make("x0CatPrd", {{"OBID", "R1"}})}, "DOC-PR");
  productfiles::attach("PA", {make("x0CatPrd", {{"OBID", "P1"}}), make("x0CatPrd", {{"OBID", "P2"}})}, "DOC-PA");
  integer mfail = -1;
  EXPECT_EQ(sending(root, &mfail), (std::vector<std::string>{"M1", "P1", "M2", "M3"}))
      << "the starting item's own part sends no product file";
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(sending(c, &mfail), std::vector<std::string>{"M3"});
  EXPECT_TRUE(sending(item("EMPTY"), &mfail).empty());
  EXPECT_EQ(mfail, 0);
}

TEST_F(Transfer, ACycleOfDisplayRelationsIsWalkedOnce) {
  ObjectPtr m1 = model("M1"), m2 = model("M2");
  ObjectPtr a = item("A", {m1}), b = item("B", {m2});
  below["A"] = {b};
  below["B"] = {a, b};
  integer mfail = -1;
  EXPECT_EQ(sending(a, &mfail), (std::vector<std::string>{"M1", "M2"}));
  EXPECT_EQ(mfail, 0);
}

}  // namespace
