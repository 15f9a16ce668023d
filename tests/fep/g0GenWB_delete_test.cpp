// Deleting sets of workbench tree objects (database objects in frames of their own,
// in-memory ones out of the stored context) and filtering items of the current workbench.
#include "tests/fep/wbfixture.h"

#include <array>

#include "plt/db.h"

namespace {

// The workbench's items along "g0WBhasGI": W1 and W2, new objects for every expansion.
PLTstatus expandWorkbench(void** args) {
  // Entries 5 and 6 hold the addresses of the caller's two output sets. Both are emptied first, so
  // an expansion along another relationship succeeds with nothing found.
  auto* items = *static_cast<SetOfObjects**>(args[5]);
  auto* rels = *static_cast<SetOfObjects**>(args[6]);
  *items = *rels = nullptr;
  if (std::string(*static_cast<const char**>(args[2])) != "g0WBhasGI") return 0;
  for (const char* id : {"W1", "W2"}) {
    // Each item gets a relation of its own, added in the same round, so the two sets stay
    // parallel. Both objects pass to the caller's sets.
    ObjectPtr item = nullptr, rel = nullptr;
    objNew("tstItem", &item);
    objSetAttribute(item, "OBID", id);
    objNew("g2GWbGIt", &rel);
    ulyAddObjectToSet(items, item);
    ulyAddObjectToSet(rels, rel);
  }
  return 0;
}

// The key joins the relation class and the method name, so expansions along g2GWbGIt end in the
// function above and need no stored workbench.
const plttest::TestRow kRows[] = {{"g2GWbGItExpandObject3", expandWorkbench}};
PLTstatus testMethods(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }

// Fixture for the two ways an object can be deleted: tstPart is persistent and lives in the
// database, while tstItem is dynamic and is known only through the display relations of the stored
// context.
class Delete : public wbtest::WbTest {
 protected:
  Delete() {
    schema_ =
        "class tstPart PdmItem persistent\n"
        "class tstItem g0GenItm dynamic\n"
        "class tstItDp Relation dynamic\n";
  }
  void SetUp() override {
    WbTest::SetUp();
    registerLookup(testMethods);
  }
  // A null obid leaves the attribute unset, which the tests use for objects that must match
  // nothing. The caller owns the object.
  static ObjectPtr make(const char* cls, const char* obid) {
    ObjectPtr o = nullptr;
    objNew(cls, &o);
    if (obid) objSetAttribute(o, "OBID", obid);
    return o;
  }
  // Returns void because ASSERT_EQ leaves the function with a plain return. A failed store
  // therefore ends this helper but not the test that called it.
  static void storePart(const char* obid) {
    ObjectPtr o = make("tstPart", obid);
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // Looks for the object by loading it, and takes every status other than 0 as not there.
  static bool stored(const char* obid) {
    ObjectPtr o = nullptr;
    bool found = dbLoadObject(obid, &o) == 0;
    objDispose(o);
    return found;
  }
  // The stored tree: relation OBID -> {Left, Right}.
  static void storeTree(std::initializer_list<std::array<const char*, 3>> rels) {
    // Fetches the context, replaces only its list of display relations and stores it again, so
    // whatever else it holds goes back with it.
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    SetOfObjects list = nullptr;
    for (auto [id, left, right] : rels) {
      ObjectPtr rel = make("tstItDp", id);
      objSetAttribute(rel, "Left", left);
      objSetAttribute(rel, "Right", right);
      ulyAddObjectToSet(&list, rel);
    }
    ASSERT_EQ(objSetSetOfObjects(ctx, "g2GnItDpList", list), 0);
    objDisposeAll(list);
    ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
    objDispose(ctx);
  }
  // The OBIDs of the display relations that the home store holds (past the cache).
  std::vector<std::string> storedTree() {
    ObjectPtr ctx = nullptr;
    EXPECT_EQ(uiGetMethodObjectFromHome("g0DwbMob", &ctx), 0);
    SetOfObjects list = nullptr;
    std::vector<std::string> ids;
    // The check above does not stop on failure, as this function returns a value, so the context
    // is tested again here. Without a context or a list the result is empty.
    if (ctx && objGetSetOfObjects(ctx, "g2GnItDpList", &list) == 0)
      for (int i = 0; i < low_set_size(list); ++i) ids.push_back(attr(static_cast<ObjectPtr>(low_set_get(list, i)), "OBID"));
    objDispose(ctx);
    return ids;
  }
  static std::vector<std::string> obids(SetOfObjects set) {
    std::vector<std::string> ids;
    for (int i = 0; i < low_set_size(set); ++i) ids.push_back(attr(static_cast<ObjectPtr>(low_set_get(set, i)), "OBID"));
    return ids;
  }
  using Ids = std::vector<std::string>;
};

// With nothing to delete, the run must still succeed and D1 must survive the storing of the
// context.
TEST_F(Delete, AnEmptySetStoresTheContextUnchanged) {
  storeTree({{"D1", "ROOT", "I1"}});
  SetOfObjects none = low_set_create(1);
  integer mfail = -1;
  ASSERT_EQ(_g3DeleteMultipleObjs("g0GenWB", 0, "g0GenWB", none, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(storedTree(), Ids{"D1"});
  low_set_destroy(&none);
}

// A relation goes if either of its ends is the object. I1 is the right end of D1 and the left end
// of D2 and D4, so those three go, while D3 joins I2 and I3 and stays. Relations further down the
// tree are not followed.
TEST_F(Delete, AnInMemoryObjectLosesEveryRelationThatJoinsIt) {
  storeTree({{"D1", "ROOT", "I1"}, {"D2", "I1", "I2"}, {"D3", "I2", "I3"}, {"D4", "I1", "I4"}, {"D5", "", ""}});
  SetOfObjects set = nullptr;
  ulyAddObjectToSet(&set, make("tstItem", "I1"));
  ulyAddObjectToSet(&set, make("tstItem", nullptr));  // no OBID: matches nothing, not the empty ends
  integer mfail = -1;
  ASSERT_EQ(_g3DeleteMultipleObjs("g0GenWB", 0, "g0GenWB", set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(storedTree(), (Ids{"D3", "D5"}));
  EXPECT_EQ(low_set_size(set), 2) << "the set to delete is not changed";
  ulyObjDisposeAll(&set);
}

// The part is gone from the database, but D1, which shows it, is still in the tree: only in-memory
// objects have their relations removed. The frame count of 0 shows that the delete closed the
// frame it opened.
TEST_F(Delete, APersistentObjectGoesInItsOwnFrameAndKeepsTheRelationsShowingIt) {
  storePart("P1");
  storeTree({{"D1", "ROOT", "P1"}});
  SetOfObjects set = nullptr;
  ulyAddObjectToSet(&set, make("tstPart", "P1"));
  integer mfail = -1;
  ASSERT_EQ(_g3DeleteMultipleObjs("g0GenWB", 0, "g0GenWB", set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_FALSE(stored("P1"));
  EXPECT_EQ(storedTree(), Ids{"D1"});
  EXPECT_EQ(dbOpenFrames(), 0);
  ulyObjDisposeAll(&set);
}

TEST_F(Delete, AFailedDeleteEndsTheRunAndTheContextIsNotStored) {
  storePart("P1");
  storePart("P3");
  storeTree({{"D1", "ROOT", "I1"}});
  SetOfObjects set = nullptr;
  // The order matters. I1 changes the context in memory, P1 is deleted for good, P2 fails and P3
  // is never reached. The context would be stored only after the last member, so D1 is still there
  // afterwards.
  for (auto [cls, id] : {std::pair{"tstItem", "I1"}, {"tstPart", "P1"}, {"tstPart", "P2"}, {"tstPart", "P3"}})
    ulyAddObjectToSet(&set, make(cls, id));  // P2 is not in the database
  integer mfail = -1;
  EXPECT_EQ(_g3DeleteMultipleObjs("g0GenWB", 0, "g0GenWB", set, &mfail), 0);
  EXPECT_NE(mfail, 0) << "the stub hands the method's failing status back in mfail";
  EXPECT_FALSE(stored("P1")) << "deleted before the failure, in a frame that was ended";
  EXPECT_TRUE(stored("P3")) << "after the failure: not touched";
  EXPECT_EQ(storedTree(), Ids{"D1"}) << "the removal of I1's relations is not kept";
  EXPECT_EQ(dbOpenFrames(), 0) << "the failing delete's frame is discarded";
  ulyObjDisposeAll(&set);
}

// The result follows the filter and not the workbench: W2, X9, W2 gives W2 twice, X9 is dropped as
// the workbench has no such item, and W1 is left out because nobody asked for it. A filter object
// without an OBID matches nothing.
TEST_F(Delete, TheFilterKeepsCopiesOfTheWorkbenchsItems) {
  ObjectPtr wb = make("g0GenWB", "WB");
  struct Case {
    std::vector<const char*> filter;
    Ids want;
  } cases[] = {
      {{"W2", "X9", "W2"}, {"W2", "W2"}},
      {{"X9"}, {}},
      {{"W1", nullptr}, {"W1"}},
  };
  for (const Case& c : cases) {
    SetOfObjects filter = nullptr, kept = nullptr;
    for (const char* id : c.filter) ulyAddObjectToSet(&filter, make("tstItem", id));
    integer mfail = -1;
    ASSERT_EQ(_g3FilterItmsOfCrntWkBAtClass(nullptr, 0, wb, filter, &kept, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(kept, nullptr) << "an empty set, not none";
    EXPECT_EQ(obids(kept), c.want);
    // Compares pointers, not OBIDs. No kept object may be one of the filter's own, since both sets
    // are disposed of with their members just below and a shared object would be freed twice.
    for (int i = 0; i < low_set_size(kept); ++i)
      for (int j = 0; j < low_set_size(filter); ++j) EXPECT_NE(low_set_get(kept, i), low_set_get(filter, j));
    ulyObjDisposeAll(&kept);
    ulyObjDisposeAll(&filter);
  }
  objDispose(wb);
}

}  // namespace
