// The sending objects of an item written into a transfer: one exchange object each, their
// keys in the item's "SENDING_LIST", and the copy into the exchange map queued once per
// path, unless the CAD session's exchange map has the file already (by release cache,
// modification time and "XMAP"), or the release map gives a cgr file in its stead.
#include <gtest/gtest.h>

#include "transfer_fixture.h"

namespace {

using namespace transfertest;

class SendingObjects : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    sys_objset_obj_create(mgr_, "S", &item_);
    tModels_ = low_set_create_str(4);
    tProducts_ = low_set_create_str(4);
    sending_ = low_set_create(4);
    freshLists();
  }
  // The six copy lists, empty, as the transfer entry creates them.
  void freshLists() {
    for (auto& l : lists_) {
      low_set_destroy(&l);
      l = low_set_create_str(4);
    }
  }
  void TearDown() override {
    low_set_destroy(&tModels_);
    low_set_destroy(&tProducts_);
    objDisposeAll(sending_);
    for (auto& l : lists_) low_set_destroy(&l);
    sys_objset_rm(&context_);
    TransferTest::TearDown();
  }
  void send(std::initializer_list<ObjectPtr> files) {
    for (ObjectPtr f : files) low_set_add(sending_, copyOf(f));
  }
  PLTstatus insert(const char* relCache, integer* mfail) {
    return x7InsertSendingObjs(mgr_, item_, context_, 0, "V5", "/maps/s1", relCache, "ux", osUser().c_str(), tModels_,
                               tProducts_, sending_, &lists_[0], &lists_[1], &lists_[2], &lists_[3], &lists_[4],
                               &lists_[5], mfail);
  }
  std::vector<std::string> queued() { return exits::ExitsTest::strings(lists_[5]); }
  sysObj* item_ = nullptr;
  sysObjSet* context_ = nullptr;
  SetOfStrings tModels_ = nullptr, tProducts_ = nullptr;
  SetOfObjects sending_ = nullptr;
  SetOfStrings lists_[6] = {};
};

TEST_F(SendingObjects, NoSendingObjectsWriteNoList) {
  integer mfail = -1;
  ASSERT_EQ(insert(nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slots("S").count("SENDING_LIST"), 0u);
  EXPECT_EQ(all().size(), 1u);
  EXPECT_TRUE(queued().empty());
}

TEST_F(SendingObjects, EqualPathsGiveTwoObjectsAndOneCopyAndAPathRegisteredBeforeNone) {
  // CATIA files are registered with the models, every other file with the products.
  low_set_add_str(tModels_, "/maps/s1/B.CATPart");
  low_set_add_str(tModels_, "/maps/s1/P.CATProduct");
  ObjectPtr a = file("x0CatPrt", "A");
  ObjectPtr twin = file("x0CatPrt", "A2", {{"RelativePath", "A"}});  // the first one's name
  ObjectPtr b = file("x0CatPrt", "B");
  ObjectPtr p = file("x0CatPrd", "P");
  send({a, twin, b, p});
  integer mfail = -1;
  ASSERT_EQ(insert(nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  int n = 0;
  char** keys = nullptr;
  sys_strlist_split(slots("S").at("SENDING_LIST").c_str(), &n, &keys);
  EXPECT_EQ(n, 4);
  sys_strlist_split_free(n, keys);
  EXPECT_EQ(queued(), (std::vector<std::string>{"/maps/s1/A.CATPart", "/maps/s1/P.CATProduct"}));
  EXPECT_EQ(exits::ExitsTest::strings(lists_[2]), (std::vector<std::string>{"/vault/A", "/vault/P"}));
  EXPECT_EQ(exits::ExitsTest::strings(tProducts_), (std::vector<std::string>{"/maps/s1/P.CATProduct"}));
}

TEST_F(SendingObjects, TheExchangeMapHasTheFileByReleaseCacheTimeAndXmap) {
  struct Case {
    const char* relCache;
    const char* modTime;
    const char* xmap;
    bool copied;
  } cases[] = {
      {"x1RelCaCGR", "2026-12-01", "0", false}, {"No", "2026-12-01", "1", false},
      {"x1RelCaBoth", "2026-12-01", "1", false}, {"No", "2026-12-01", "0", true},
      {"x1RelCaCGR", "2026-11-30", "1", true},  {nullptr, "2026-12-01", "1", true},
      {"", "2026-12-01", "1", true},            {"Other", "2026-12-01", "1", true},
  };
  ObjectPtr a = file("x0CatPrt", "A");
  send({a});
  for (const Case& k : cases) {
    sys_objset_rm(&context_);
    context_ = sys_objset_create();
    sysObj* entry = nullptr;
    sys_objset_obj_create(context_, "A", &entry);
    sys_obj_slot_set(entry, "MODTIME", k.modTime);
    sys_obj_slot_set(entry, "XMAP", k.xmap);
    freshLists();
    low_set_destroy(&tModels_);
    tModels_ = low_set_create_str(4);
    integer mfail = -1;
    ASSERT_EQ(insert(k.relCache, &mfail), 0);
    EXPECT_EQ(queued().size(), k.copied ? 1u : 0u)
        << (k.relCache ? k.relCache : "null") << " " << k.modTime << " " << k.xmap;
  }
}

}  // namespace
