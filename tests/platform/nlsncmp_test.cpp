// The beginning of two texts compared as a prefix rule needs it: exact letters, over the
// length asked, null apart from every text.
#include <gtest/gtest.h>

#include "plt/plt.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(NlsStrNCmp, ComparesTheFirstCharactersExactly) {
  struct Case {
    const char* a;
    const char* b;
    int n;
    int sign;
  } cases[] = {
      {"TPL-4711", "TPL-", 4, 0},  {"tpl-4711", "TPL-", 4, 1},  // letter case counts
      {"TP", "TPL-", 4, -1},       {"TPL-", "TPL-", 99, 0},     // a text ending before n
      {"abc", "abd", 2, 0},        {"abc", "abd", 3, -1},
      {"", "", 3, 0},              {"a", "", 1, 1},
      {"x", "y", 0, 0},            {"x", "y", -1, 0},  // nothing to compare
      {nullptr, nullptr, 3, 0},    {nullptr, "", 3, -1}, {"", nullptr, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sign(nlsStrNCmp(c.a, c.b, c.n)), c.sign)
        << (c.a ? c.a : "<null>") << " / " << (c.b ? c.b : "<null>") << " / " << c.n;
}

}  // namespace
