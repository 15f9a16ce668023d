// Sets, name-value sets and platform strings as callers rely on them.
#include <gtest/gtest.h>

#include <string>

#include "plt/plt.h"

namespace {

TEST(SetTest, StringSetsKeepCopiesAndIgnoreNull) {
  SetOfStrings s = low_set_create_str(1);
  char buf[] = "a";
  EXPECT_EQ(low_set_add_str(s, buf), 0);
  buf[0] = 'z';
  EXPECT_EQ(low_set_add_str(s, nullptr), -1);
  EXPECT_EQ(low_set_add_str(s, "b"), 1);
  EXPECT_STREQ(low_set_get_str(s, 0), "a");
  EXPECT_EQ(low_set_find_str(s, "b"), 1);
  EXPECT_EQ(low_set_find_str(s, "z"), -1);
  EXPECT_EQ(low_set_get_str(s, 2), nullptr);
  s = low_set_cpy_str(s, s);  // onto itself: the members once more
  EXPECT_EQ(low_set_size(s), 4);
  string removed = static_cast<string>(low_set_remove(s, 0));
  EXPECT_STREQ(removed, "a");
  nlsStrFree(removed);
  EXPECT_STREQ(low_set_get_str(s, 0), "b");
  low_set_destroy(&s);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(low_set_size(nullptr), 0);
}

// A large set answers searches from its index: the first position of a text, positions
// that move after a removal, members added after the first search, and sets holding
// members the set did not copy, which are searched by walking them.
TEST(SetTest, SearchesOfALargeSetGiveTheFirstPositionAsTheOrderStands) {
  SetOfStrings s = low_set_create_str(0);
  for (int i = 0; i < 40; ++i) low_set_add_str(s, ("p" + std::to_string(i % 30)).c_str());
  EXPECT_EQ(low_set_find_str(s, "p5"), 5) << "the first of two";
  EXPECT_EQ(low_set_find_str(s, "p35"), -1);
  EXPECT_EQ(low_set_add_str(s, "p35"), 40);
  EXPECT_EQ(low_set_find_str(s, "p35"), 40) << "added after the first search";
  nlsStrFree(static_cast<string>(low_set_remove(s, 0)));
  EXPECT_EQ(low_set_find_str(s, "p5"), 4) << "the positions behind a removal move";
  EXPECT_EQ(low_set_find_str(s, "p0"), 29) << "the second p0 is the first now";
  EXPECT_EQ(low_set_find_str(s, "p35"), 39);
  s = low_set_cpy_str(s, s);
  EXPECT_EQ(low_set_find_str(s, "p35"), 39) << "a copy onto itself keeps the first";
  low_set_destroy(&s);

  char shared[] = "mine";
  SetPtr mixed = low_set_create(0);
  for (int i = 0; i < 20; ++i) low_set_add_str(mixed, ("q" + std::to_string(i)).c_str());
  low_set_add(mixed, shared);
  EXPECT_EQ(low_set_find_str(mixed, "q19"), 19);
  shared[0] = 'w';  // not the set's copy: searched as it stands now
  EXPECT_EQ(low_set_find_str(mixed, "wine"), 20);
  low_set_destroy(&mixed);
}

TEST(NvsTest, MissingEntriesReadAsNullAndLaterSetsReplace) {
  NVSET n = nullptr;
  string v = reinterpret_cast<string>(1);
  EXPECT_EQ(dlow_nvs_get(n, "x", &v), 0);  // no set at all
  EXPECT_EQ(v, nullptr);
  ASSERT_EQ(dlow_nvs_set(&n, "x", "1"), 0);
  ASSERT_NE(n, nullptr);
  int marker = 0;
  ASSERT_EQ(dlow_nvs_setp(&n, "p", &marker), 0);
  ASSERT_EQ(dlow_nvs_hash(&n, 16), 0);
  ASSERT_EQ(dlow_nvs_set(&n, "y", "2"), 0);  // added after hashing, still found
  ASSERT_EQ(dlow_nvs_set(&n, "x", "3"), 0);
  EXPECT_EQ(dlow_nvs_get(n, "y", &v), 0);
  EXPECT_STREQ(v, "2");
  EXPECT_EQ(dlow_nvs_get(n, "x", &v), 0);
  EXPECT_STREQ(v, "3");
  void* p = nullptr;
  EXPECT_EQ(dlow_nvs_getp(n, "p", &p), 0);
  EXPECT_EQ(p, &marker);
  EXPECT_EQ(dlow_nvs_getp(n, "x", &p), PLT_ERR_NOTFOUND);  // a text is no pointer
  EXPECT_EQ(dlow_nvs_getp(n, "none", &p), PLT_ERR_NOTFOUND);
  EXPECT_EQ(dlow_nvs_size(n), 3);
  dlow_nvs_destroy(&n);
  EXPECT_EQ(n, nullptr);
}

// A caller that writes back the value it has just read hands the entry its own text.
TEST(NvsTest, AnEntrySetToItsOwnTextKeepsIt) {
  NVSET n = nullptr;
  ASSERT_EQ(dlow_nvs_set(&n, "x", "keep"), 0);
  string v = nullptr;
  ASSERT_EQ(dlow_nvs_get(n, "x", &v), 0);
  ASSERT_EQ(dlow_nvs_set(&n, "x", v), 0);
  ASSERT_EQ(dlow_nvs_get(n, "x", &v), 0);
  EXPECT_STREQ(v, "keep");
  dlow_nvs_destroy(&n);
}

// A set grown well past a few entries looks its names up through its index: each name
// finds its own entry, a later set replaces the value where the entry stands, and the
// order stays that of the first set of each name.
TEST(NvsTest, ALargeSetKeepsItsOrderAndFindsEveryName) {
  NVSET n = nullptr;
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(dlow_nvs_set(&n, ("id" + std::to_string(i)).c_str(), "first"), 0);
  ASSERT_EQ(dlow_nvs_set(&n, "id7", "again"), 0);
  ASSERT_EQ(dlow_nvs_iset(&n, "id9", "kept"), 0);
  ASSERT_EQ(dlow_nvs_size(n), 5000);
  for (int i = 0; i < 5000; i += 499) {
    const std::string name = "id" + std::to_string(i);
    string v = nullptr, at = nullptr, value = nullptr;
    ASSERT_EQ(dlow_nvs_get(n, name.c_str(), &v), 0);
    ASSERT_EQ(dlow_nvs_get_byi(n, i, &at, &value), 0);
    EXPECT_STREQ(at, name.c_str());
    EXPECT_EQ(v, value) << name;
  }
  string v = nullptr;
  EXPECT_EQ(dlow_nvs_get(n, "id7", &v), 0);
  EXPECT_STREQ(v, "again");
  EXPECT_EQ(dlow_nvs_get(n, "id9", &v), 0);
  EXPECT_STREQ(v, "first");
  EXPECT_EQ(dlow_nvs_get(n, "id5000", &v), 0);
  EXPECT_EQ(v, nullptr);
  dlow_nvs_destroy(&n);
}

TEST(NlsTest, ComparesNullOnlyEqualToNull) {
  EXPECT_EQ(nlsStrCmp(nullptr, nullptr), 0);
  EXPECT_NE(nlsStrCmp(nullptr, ""), 0);
  EXPECT_NE(nlsStrCmp("ON", "on"), 0);
  string s = nlsStrDup("abcdef");
  EXPECT_STREQ(nlsStrTruncate(s, 3), "abc");
  nlsStrFree(s);
  EXPECT_EQ(nlsStrDup(nullptr), nullptr);
}

}  // namespace
