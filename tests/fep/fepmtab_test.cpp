// The generic layer's library: its exported hello function and its lookup, which finds
// no key of the product's table.
#include <gtest/gtest.h>

#include <string>

#include "plt/types.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);
extern "C" PLTstatus fephelloWorld();

namespace {

PLTstatus sentinelEntry(void**) { return 0; }

TEST(FepMethodTable, HelloWorldHasNoEffectAndGivesZero) {
  EXPECT_EQ(fephelloWorld(), 0);
  EXPECT_EQ(fephelloWorld(), 0);
}

TEST(FepMethodTable, KeysOfTheProductTableAreNotFoundHere) {
  for (const char* k : {"g0GenWBg3SetPortAndHost", "x0WkBnchx3GetProductInfo", ""}) {
    std::string key = k;
    methodPtr_t entry = &sentinelEntry;
    EXPECT_EQ(getMethodPtr(key.data(), &entry), 20) << k;
    EXPECT_EQ(entry, &sentinelEntry) << k;
  }
}

}  // namespace
