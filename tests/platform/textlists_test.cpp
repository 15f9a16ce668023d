// Small platform calls of the transfer and its exports: a string list carried in one text
// and back, a string set without repeats, pointer entries of a name-value set by index,
// the GMT date and time text of the platform's clock, and a name split by its own format.
#include <cstdlib>
#include <string>
#include <vector>

#include "support/plthome.h"

namespace {

// Copies the members, so the result stays valid once the set is destroyed.
std::vector<std::string> strings(SetOfStrings set) {
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(set); ++i) out.emplace_back(low_set_get_str(set, i));
  return out;
}

// The caller destroys the set.
SetOfStrings setOf(const std::vector<std::string>& v) {
  SetOfStrings s = low_set_create_str(4);
  for (const std::string& e : v) low_set_add_str(s, e.c_str());
  return s;
}

class TextLists : public plttest::PltHomeTest {
 protected:
  // The separator and the pinned clock are not tied to the fixture and would carry over into later
  // tests.
  void TearDown() override {
    nlsSetConcatStr(",");
    sysPinClock(0, 0, 0, 0, 0, 0);
    PltHomeTest::TearDown();
  }
};

TEST_F(TextLists, AListComesBackWholeThroughItsText) {
  // Each character of the separator is escaped by itself, as is a backslash. "a;" and "b" joined
  // by ";;" give "a\;;;b"; unescaped, "a;;;b" would split into "a" and ";b". An empty element
  // still counts, so one at the end leaves a trailing separator.
  struct Case {
    const char* sep;
    std::vector<std::string> list;
    const char* text;
  } cases[] = {
      {",", {"a", "b", "c"}, "a,b,c"},
      {",", {"a,b", "c\\d", ""}, "a\\,b,c\\\\d,"},  // a separator or "\" inside an element
      {",", {"", "x"}, ",x"},
      {";;", {"a;;b", "c;d"}, "a\\;\\;b;;c\\;d"},
      {";;", {"a;", "b"}, "a\\;;;b"},  // an element ending in part of the separator
      {";;", {"p", "q"}, "p;;q"},
  };
  for (const Case& c : cases) {
    // Both directions use the separator in force, so it is set before the pair of conversions and
    // not changed between them.
    ASSERT_EQ(nlsSetConcatStr(c.sep), 0);
    SetOfStrings in = setOf(c.list);
    string text = nullptr;
    ASSERT_EQ(nlsConvertSetToString(in, &text), 0);
    EXPECT_STREQ(text, c.text);
    SetOfStrings out = nullptr;
    ASSERT_EQ(nlsConvertStringToSet(text, &out), 0);
    EXPECT_EQ(strings(out), c.list) << c.text;
    nlsStrFree(text);
    low_set_destroy(&in);
    low_set_destroy(&out);
  }
  string sep = nullptr;
  ASSERT_EQ(nlsGetConcatStr(&sep), 0);
  // Still the separator of the last case.
  EXPECT_STREQ(sep, ";;");
  EXPECT_EQ(nlsSetConcatStr(""), PLT_ERR_ARG);
  string text = nullptr;
  ASSERT_EQ(nlsConvertSetToString(nullptr, &text), 0);
  EXPECT_STREQ(text, "");
  nlsStrFree(text);
  SetOfStrings out = nullptr;
  // An empty text gives a set without members, a null text gives no set.
  ASSERT_EQ(nlsConvertStringToSet("", &out), 0);
  EXPECT_EQ(low_set_size(out), 0);
  ASSERT_NE(out, nullptr);
  low_set_destroy(&out);
  ASSERT_EQ(nlsConvertStringToSet(nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
}

TEST_F(TextLists, AUniqueAddKeepsTheFirstAndAnswersItsPlace) {
  SetOfStrings s = setOf({"a", "b"});
  // The answer is the member's position, whether it was there already ("b" at 1) or has just been
  // added ("c" at 2).
  EXPECT_EQ(low_set_add_str_unique(s, "b"), 1);
  EXPECT_EQ(low_set_add_str_unique(s, "c"), 2);
  EXPECT_EQ(low_set_add_str_unique(s, nullptr), -1);
  EXPECT_EQ(strings(s), (std::vector<std::string>{"a", "b", "c"}));
  low_set_destroy(&s);
}

TEST_F(TextLists, PointerEntriesOfANameValueSetByIndex) {
  NVSET nvs = nullptr;
  int first = 1, second = 2;
  dlow_nvs_setp(&nvs, "P1", &first);
  dlow_nvs_set(&nvs, "T", "text");
  dlow_nvs_setp(&nvs, "P2", &second);
  string name = nullptr;
  void* p = nullptr;
  // The index counts text and pointer entries alike: P1 is 0, T is 1, P2 is 2.
  ASSERT_EQ(dlow_nvs_getp_byi(nvs, 2, &name, &p), 0);
  EXPECT_STREQ(name, "P2");
  EXPECT_EQ(p, &second);
  EXPECT_EQ(dlow_nvs_getp_byi(nvs, 1, &name, &p), PLT_ERR_NOTFOUND) << "a text entry";
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(dlow_nvs_getp_byi(nvs, 3, &name, &p), PLT_ERR_NOTFOUND);
  dlow_nvs_destroy(&nvs);
}

TEST_F(TextLists, TheGMTDateAndTimeReadThePlatformsClock) {
  const char* tz = std::getenv("TZ");
  // Copied, because the setenv below may change the text that getenv pointed to.
  const std::string old = tz ? tz : "";
  // POSIX counts the offset west of Greenwich, so XST-2 is two hours ahead of GMT.
  setenv("TZ", "XST-2", 1);
  tzset();
  ASSERT_EQ(sysPinClock(2027, 3, 1, 1, 5, 42), 0);
  string text = nullptr;
  ASSERT_EQ(sysGetGMTDateTime(&text), 0);
  // 01:05:42 on 1 March less two hours is 23:05:42 the day before, and 2027 is no leap year, so
  // that is 28 February.
  EXPECT_STREQ(text, "2027/02/28-23:05:42:000");
  nlsStrFree(text);
  // A TZ that was not set is removed again, since an empty one is not the same as none.
  if (tz) setenv("TZ", old.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST_F(TextLists, SysSplitNameExtSplitsByThePathsOwnFormat) {
  // A dot counts only in the last part of the path, and a backslash ends a part too: "D:\a.b\c"
  // has no extension, while "a.b\c.model" splits at its second dot.
  struct Case {
    const char* path;
    const char* name;
    const char* ext;
  } cases[] = {
      {"sub/a.CATPart", "sub/a", "CATPart"},
      {"D:\\a.b\\c", "D:\\a.b\\c", nullptr},
      {"a.b\\c.model", "a.b\\c", "model"},
  };
  for (const Case& c : cases) {
    string name = nullptr, ext = nullptr;
    ASSERT_EQ(sysSplitNameExt(c.path, &name, &ext), 0) << c.path;
    EXPECT_STREQ(name, c.name);
    // A name without an extension gives null, not an empty text.
    if (c.ext) EXPECT_STREQ(ext, c.ext);
    else EXPECT_EQ(ext, nullptr);
    nlsStrFree(name);
    nlsStrFree(ext);
  }
  string name = nullptr, ext = nullptr;
  EXPECT_EQ(sysSplitNameExt("", &name, &ext), PLT_ERR_ARG);
}

}  // namespace
