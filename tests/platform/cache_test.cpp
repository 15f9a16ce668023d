// Caches with per-session entries: one session never sees another's entry, the oldest
// entry leaves a full session, and a freed cache leaves the registry with its entries.
#include <string>
#include <vector>

#include "support/plthome.h"

namespace {

std::vector<std::string> released;  // keys handed to the free procedure

void freeEntry(char* key, void* value) {
  released.push_back(std::string(key) + "=" + static_cast<char*>(value));
  nlsStrFree(key);
  nlsStrFree(static_cast<char*>(value));
}

class Cache : public plttest::PltHomeTest {
 protected:
  void SetUp() override {
    PltHomeTest::SetUp();
    released.clear();
  }
  static std::string find(PLTcache c, const char* key) {
    void* v = nullptr;
    return cacheFind(c, key, &v) == 0 && v ? static_cast<char*>(v) : "none";
  }
};

TEST_F(Cache, EntriesArePerSessionAndTheOldestLeavesAFullSession) {
  PLTcache c = cacheNew(2, freeEntry);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(smSetSession("anna", nullptr, "sA"), 0);
  cacheAdd(c, nlsStrDup("k"), nlsStrDup("anna"));
  ASSERT_EQ(smSetSession("bert", nullptr, "sB"), 0);
  EXPECT_EQ(find(c, "k"), "none");
  cacheAdd(c, nlsStrDup("k"), nlsStrDup("bert"));
  cacheAdd(c, nlsStrDup("k"), nlsStrDup("bert2"));
  EXPECT_EQ(released, std::vector<std::string>{"k=bert"}) << "replaced under its key";
  cacheAdd(c, nlsStrDup("l"), nlsStrDup("x"));
  cacheAdd(c, nlsStrDup("m"), nlsStrDup("y"));
  EXPECT_EQ(released.back(), "k=bert2") << "the oldest leaves";
  EXPECT_EQ(cacheSize(c), 2);
  ASSERT_EQ(smSetSession(nullptr, nullptr, "sA"), 0);
  EXPECT_EQ(find(c, "k"), "anna");
  EXPECT_EQ(cacheSize(c), 1);
  ASSERT_EQ(cacheFree(&c), 0);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(released.size(), 5u) << "every session's entries are released";
}

TEST_F(Cache, AFreedCacheLeavesTheRegistry) {
  const int before = ulyCacheCount();
  PLTcache c = cacheNew(4, freeEntry);
  ASSERT_EQ(ulyCacheRegister(c), 0);
  ASSERT_EQ(ulyCacheRegister(c), 0);
  EXPECT_EQ(ulyCacheCount(), before + 1) << "registered once";
  cacheAdd(c, nlsStrDup("k"), nlsStrDup("v"));
  ASSERT_EQ(cacheFree(&c), 0);
  EXPECT_EQ(ulyCacheCount(), before);
  EXPECT_EQ(released, std::vector<std::string>{"k=v"});
  reopen();  // emptying the registered caches no longer reaches the freed one
  EXPECT_EQ(released.size(), 1u);
  EXPECT_NE(cacheFree(&c), 0) << "nothing left to free";
}

}  // namespace
