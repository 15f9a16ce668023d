// The run cache and the result objects of a synchronisation: the first copy of an OBID
// wins, every lookup hands out a copy of its own, an empty or unknown OBID finds nothing,
// a cache that is not the one its index was built for is answered from its own members,
// and the result object of a node is made once, under a key of any length.
#include "synch_fixture.h"

namespace {

using namespace synchtest;

class SynchCache : public SynchTest {
 protected:
  ObjectPtr object(const char* obid, const char* desc) {
    ObjectPtr o = nullptr;
    objNew("x0CatPrt", &o);
    objSetAttribute(o, "OBID", obid);
    objSetAttribute(o, "DataItemDesc", desc);
    owned_.push_back(o);
    return o;
  }
  std::string found(const char* obid, SetOfObjects* cache) {
    ObjectPtr o = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7GetObjFromCache(obid, cache, &o, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::string desc = o ? text(o, "DataItemDesc") : "<none>";
    objDispose(o);
    return desc;
  }
};

TEST_F(SynchCache, TheFirstCopyOfAnObidWinsAndLaterChangesAreNotSeen) {
  integer mfail = -1;
  ObjectPtr first = object("A", "first");
  ASSERT_EQ(x7AddObjToCache(first, &cache_, &mfail), 0);
  objSetAttribute(first, "DataItemDesc", "changed after");
  ASSERT_EQ(x7AddObjToCache(object("A", "second"), &cache_, &mfail), 0);
  ASSERT_EQ(x7AddObjToCache(object("B", "other"), &cache_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(cache_), 2);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(cache_, 1)), "OBID"), "B");
  EXPECT_EQ(found("A", &cache_), "first");
  EXPECT_EQ(found("B", &cache_), "other");
}

TEST_F(SynchCache, EveryLookupHandsOutACopyOfItsOwnAndMissesAreNoFailure) {
  integer mfail = -1;
  ASSERT_EQ(x7AddObjToCache(object("A", "a"), &cache_, &mfail), 0);
  ObjectPtr one = nullptr, two = nullptr;
  ASSERT_EQ(x7GetObjFromCache("A", &cache_, &one, &mfail), 0);
  ASSERT_EQ(x7GetObjFromCache("A", &cache_, &two, &mfail), 0);
  ASSERT_TRUE(one && two);
  EXPECT_NE(one, two);
  EXPECT_NE(one, low_set_get(cache_, 0));
  objDispose(one);
  objDispose(two);
  for (const char* miss : {"", "Z"}) EXPECT_EQ(found(miss, &cache_), "<none>") << miss;
  mfail = -1;
  ObjectPtr o = reinterpret_cast<ObjectPtr>(&mfail);
  EXPECT_EQ(x7GetObjFromCache(nullptr, &cache_, &o, &mfail), 0);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(mfail, 0);
}

TEST_F(SynchCache, ACacheMadeAnewIsAnsweredFromItsOwnMembers) {
  integer mfail = -1;
  ASSERT_EQ(x7AddObjToCache(object("A", "old"), &cache_, &mfail), 0);
  EXPECT_EQ(found("A", &cache_), "old");
  // The run's cache goes and another takes its place; members added to it directly too.
  ulyObjDisposeAll(&cache_);
  ASSERT_EQ(x7AddObjToCache(object("B", "new"), &cache_, &mfail), 0);
  ObjectPtr direct = nullptr;
  objCopy(object("C", "direct"), &direct);
  low_set_add(cache_, direct);
  EXPECT_EQ(found("A", &cache_), "<none>");
  EXPECT_EQ(found("B", &cache_), "new");
  EXPECT_EQ(found("C", &cache_), "direct");
}

TEST_F(SynchCache, AResultObjectIsMadeOnceUnderAKeyOfAnyLength) {
  const std::string longKey(60, 'k');
  tree({{longKey, {{"OPCODE", "CREATE"}}}, {"DONE", {{"RESULT", "DONE_Result"}}}, {"DONE_Result", {{"ACTION_SUCCESS", "0"}}}});
  sysObj* result = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7SetResult(tree_, node(longKey.c_str()), &result, 1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(result, node((longKey + "_Result").c_str()));
  EXPECT_EQ(slotOf((longKey + "_Result").c_str(), "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf(longKey.c_str(), "RESULT"), longKey + "_Result");
  ASSERT_EQ(x7SetResult(tree_, node("DONE"), &result, 1, &mfail), 0);
  EXPECT_EQ(result, node("DONE_Result"));
  EXPECT_EQ(slotOf("DONE_Result", "ACTION_SUCCESS"), "0");
  sysObj* stranger = sys_obj_create();
  ASSERT_EQ(x7SetResult(tree_, stranger, &result, 1, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(sys_objset_obj_count(tree_), 4);
  sys_obj_rm(&stranger);
}

}  // namespace
