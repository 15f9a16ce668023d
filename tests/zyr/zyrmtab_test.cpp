// The add-on library's lookup: with no rows bound yet, every key gives 20 and leaves the
// caller's entry as it was; the library still loads and answers.
#include <gtest/gtest.h>

#include "plt/types.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);
extern "C" PLTstatus zyrhelloWorld();

namespace {

PLTstatus sentinel(void**) { return 0; }

TEST(ZyrMethodTable, KeysOfOtherLibrariesAreNotBoundHere) {
  for (const char* k : {"x0WkBnchx3GetProductInfo", "g0GenWBg3GlobVarGet", "x0WkBZYRx3NoSuchMessage"}) {
    std::string key = k;
    methodPtr_t entry = &sentinel;
    EXPECT_EQ(getMethodPtr(key.data(), &entry), 20) << k;
    EXPECT_EQ(entry, &sentinel) << k;
  }
  EXPECT_EQ(zyrhelloWorld(), 0);
}

}  // namespace
