// String lists in list syntax: the element finder's brace, quote and backslash rules, its
// messages on malformed lists, and the reading and building operations.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/testfiles.h"
#include "sysutil/sys_err.h"
#include "sysutil/sys_list.h"

namespace {

struct Split {
  bool ok;
  std::vector<std::string> elements;
};

Split split(const char* list) {
  Split out{};
  int count = -1;
  char** elements = nullptr;
  out.ok = sys_strlist_split(list, &count, &elements) == 1;
  for (int k = 0; k < count; ++k) out.elements.emplace_back(elements[k]);
  if (elements) {
    EXPECT_EQ(elements[count], nullptr);
  }
  sys_strlist_split_free(count, elements);
  return out;
}

using plttest::str;

struct Stored {
  int number = 0;
  int type = -1;
  std::string text;
};

Stored newest_message() {
  Stored out;
  long time = 0;
  char* id = nullptr;
  char* text = nullptr;
  sys_err_message_storage(0, &out.number, &out.type, &time, &id, &text);
  out.text = str(text);
  return out;
}

struct ElementsCase {
  const char* list;
  std::vector<std::string> elements;
};

TEST(SysList, ElementsOfWellFormedLists) {
  const ElementsCase cases[] = {
      {"{a} {b}", {"a", "b"}},
      {"a {b {c d}} e", {"a", "b {c d}", "e"}},
      {"{{a} {1}} {{b} {2}}", {"{a} {1}", "{b} {2}"}},
      {"{a {b c}", {"a {b c"}},           // unmatched inner brace settled by the rescan
      {"{a{b} c}", {"a{b", "c}"}},        // a brace after a letter opens no level
      {"{a}b}", {"a}b"}},
      {"{a\t{b} c}", {"a\t{b", "c}"}},  // only a blank before a brace opens a level
      {"{a}\tb}", {"a}\tb"}},           // only a blank after a brace closes one
      {"a\\ b", {"a\\ b"}},               // escaped blank keeps the word, backslash kept
      {"a\\\n   b c", {"a\\\n   b", "c"}},  // backslash-newline continues the word
      {"\"x y\" z", {"x y", "z"}},
      {"\"a\\\"b\"", {"a\\\"b"}},         // escaped quote does not end the element
      {"{a\\} b}", {"a\\", "b}"}},        // a backslash before a brace leaves it counted
      {"  a\tb\n", {"a", "b"}},
      {"{}", {""}},
      {"a {} b", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    Split s = split(c.list);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.elements, c.elements);
    EXPECT_EQ(sys_strlist_len(c.list), static_cast<int>(c.elements.size()));
  }
}

struct MalformedCase {
  const char* list;
  const char* printed;  // on standard output
  const char* stored;   // the newest stored message, or null when none is reported
};

TEST(SysList, MalformedListsFailWithTheirMessage) {
  const MalformedCase cases[] = {
      {"{a b", "unmatched open brace in list\n", nullptr},
      {"x \"a b", "unmatched open quote in list\n", nullptr},
      {"\"a\"b c", "list element in quotes followed by \"b\" instead of space", nullptr},
      {"{a}} x", "", "list element in braces followed by \"}\" instead of space"},
      {"{a}}bcdefghijklmnopqrstuvwxyz",
       "", "list element in braces followed by \"}bcdefghijklmnopqrst\" instead of space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const int before = newest_message().number;
    testing::internal::CaptureStdout();
    Split s = split(c.list);
    int len = sys_strlist_len(c.list);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.elements.empty());
    EXPECT_EQ(len, 0);
    EXPECT_EQ(out, std::string(c.printed) + c.printed);  // once per call
    Stored newest = newest_message();
    if (c.stored) {
      EXPECT_EQ(newest.number, before + 2);
      EXPECT_EQ(newest.type, 1);
      EXPECT_EQ(newest.text, c.stored);
    } else {
      EXPECT_EQ(newest.number, before);
    }
  }
}

TEST(SysList, IndexRangeAndRemoval) {
  const char* abc = "a b c";
  EXPECT_EQ(str(sys_strlist_index(abc, 0)), "a");
  EXPECT_EQ(str(sys_strlist_index(abc, -1)), "c");
  EXPECT_EQ(str(sys_strlist_index(abc, 3)), "<null>");
  EXPECT_EQ(str(sys_strlist_index(abc, -2)), "<null>");
  EXPECT_EQ(str(sys_strlist_index(abc, INT_MAX)), "<null>");  // ends at the list's end
  EXPECT_EQ(str(sys_strlist_index("{}", 0)), "<null>");
  EXPECT_EQ(str(sys_strlist_index(nullptr, 0)), "<null>");
  EXPECT_EQ(str(sys_strlist_index("{x y} {a}}", 0)), "x y");  // the error lies beyond it

  struct {
    int first, last;
    const char* expected;
  } ranges[] = {{1, -1, "b c"}, {0, 1, "a b"}, {3, -1, "<null>"}, {3, 1, "b"}, {-5, 0, "a"}};
  for (const auto& r : ranges)
    EXPECT_EQ(str(sys_strlist_range(abc, r.first, r.last)), r.expected) << r.first << " " << r.last;
  EXPECT_EQ(str(sys_strlist_range("  {a}  \"b\" c ", 0, 1)), "  {a}  \"b\"");
  EXPECT_EQ(str(sys_strlist_range("{a} {b c}  ", 1, -1)), "{b c}");

  EXPECT_EQ(str(sys_strlist_item_rm_by_index(abc, 1)), "a c");
  EXPECT_EQ(str(sys_strlist_item_rm_by_index(abc, 2)), "a b");
  EXPECT_EQ(str(sys_strlist_item_rm_by_index(abc, 0)), "b c");
  EXPECT_EQ(str(sys_strlist_item_rm_by_index("a", 0)), "<null>");
}

TEST(SysList, LengthOfEmptyLists) {
  EXPECT_EQ(sys_strlist_len(nullptr), 0);
  EXPECT_EQ(sys_strlist_len(""), 0);
  EXPECT_EQ(sys_strlist_len(" \t\n"), 0);
  EXPECT_EQ(sys_strlist_len("{}"), 1);
  EXPECT_EQ(sys_strlist_len("a b "), 2);
}

TEST(SysList, SplitOfEmptyAndBlankLists) {
  int count = -1;
  char** elements = reinterpret_cast<char**>(1);
  EXPECT_EQ(sys_strlist_split(nullptr, &count, &elements), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(elements, nullptr);
  EXPECT_EQ(sys_strlist_split("", &count, &elements), 1);
  EXPECT_EQ(elements, nullptr);
  // Only the terminator; the array is still released by split_free.
  EXPECT_EQ(sys_strlist_split("   ", &count, &elements), 1);
  EXPECT_EQ(count, 0);
  ASSERT_NE(elements, nullptr);
  EXPECT_EQ(elements[0], nullptr);
  sys_strlist_split_free(count, elements);
}

TEST(SysList, Builders) {
  EXPECT_EQ(str(sys_strlist_item_append(nullptr, "x")), "{x}");
  EXPECT_EQ(str(sys_strlist_item_append("", "x")), " {x}");
  EXPECT_EQ(str(sys_strlist_item_append("a", "x y")), "a {x y}");
  EXPECT_EQ(str(sys_strlist_item_append("a", nullptr)), "a");
  EXPECT_EQ(str(sys_strlist_item_append(nullptr, nullptr)), "<null>");
  EXPECT_EQ(str(sys_strlist_item_prepend("b", "a")), "{a} b");
  EXPECT_EQ(str(sys_strlist_item_prepend(nullptr, "a")), "{a}");
  EXPECT_EQ(str(sys_strlist_item_prepend("b", nullptr)), "b");
  EXPECT_EQ(str(sys_strlist_item_prepend(nullptr, nullptr)), "<null>");
  EXPECT_EQ(str(sys_strlist_concat("a", "b")), "a b");
  EXPECT_EQ(str(sys_strlist_concat(nullptr, "b")), "b");
  EXPECT_EQ(str(sys_strlist_concat("a", nullptr)), "a");
  EXPECT_EQ(str(sys_strlist_concat(nullptr, nullptr)), "<null>");

  char a[] = "a", empty[] = "", c[] = "c";
  char* argv[] = {a, empty, c};
  EXPECT_EQ(str(sys_strlist_create_by_argv(3, argv, 0, 5)), "{a} {} {c}");
  EXPECT_EQ(str(sys_strlist_create_by_argv(3, argv, -2, 0)), "{a}");
  EXPECT_EQ(str(sys_strlist_create_by_argv(3, argv, 2, 1)), "");
}

TEST(SysList, ReplaceRebuildsInBraces) {
  EXPECT_EQ(str(sys_strlist_item_replace("a \"b c\" d", "X", 1)), "{a} {X} {d}");
  EXPECT_EQ(str(sys_strlist_item_replace("a \"b c\" d", "X", 0)), "{X} {b c} {d}");
  EXPECT_EQ(str(sys_strlist_item_replace("a \"b c\" d", "X", 3)), "<null>");
  EXPECT_EQ(str(sys_strlist_item_replace("a b", "X", -1)), "<null>");
  EXPECT_EQ(str(sys_strlist_item_replace(nullptr, nullptr, 0)), "<null>");
  EXPECT_EQ(str(sys_strlist_item_replace(nullptr, "X", 0)), "<null>");
}

TEST(SysList, Search) {
  EXPECT_EQ(sys_strlist_item_search("a {} b", "", 0), 1);
  EXPECT_EQ(sys_strlist_item_search("a {} b", nullptr, 0), 1);
  EXPECT_EQ(sys_strlist_item_search("a {} b", "b", 0), 2);
  EXPECT_EQ(sys_strlist_item_search("a {} b", "z", 0), -1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(sys_strlist_item_search("{a b", "a", 0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unmatched open brace in list\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(sys_strlist_item_search("a {} b", "b", 1), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ACTUNG sys_strlist_item_search nicht fuer mode 1 impl.\n");
}

// Lists well formed and not, for the readers that take their elements once.
const std::string kLongElement(70000, 'x');  // past what one temporary string holds
const std::string kLongList = "a {" + kLongElement + "} b";
const char* const kOnceLists[] = {
    nullptr, "", " \t\n", "{}", "a {} b", "{} {}", "{a} {b}", "a {b {c d}} e",
    "{{a} {1}} {{b} {2}}", "{a {b c}", "{a{b} c}", "{a}b}", "a\\ b", "a\\\n   b c",
    "\"x y\" z", "\"\" q", "\"a\\\"b\"", "{a\\} b}", "  a\tb\n",
    "{a b", "x \"a b", "\"a\"b c", "{x y} {a}} z", "a {} {b", "{a} {b} {c", kLongList.c_str(),
};

// A list read once gives, at every position, what sys_strlist_index gives there, as many
// positions as sys_strlist_len counts: none for a list that cannot be parsed, even where
// sys_strlist_index still finds the elements before the fault.
TEST(SysList, ElementsReadOnceAsIndexGivesThem) {
  for (const char* list : kOnceLists) {
    SCOPED_TRACE(list ? std::string(list).substr(0, 40) : "(null)");
    testing::internal::CaptureStdout();
    const int len = sys_strlist_len(list);
    sysStrListElements once(list);
    ASSERT_EQ(once.size(), len);
    for (int i = 0; i < len; ++i) {
      const std::string byIndex = str(sys_strlist_index(list, i));
      EXPECT_EQ(str(once[i]), byIndex) << i;
      EXPECT_EQ(once.text(i), byIndex == "<null>" ? "" : byIndex) << i;
    }
    EXPECT_EQ(once[len], nullptr);
    EXPECT_EQ(once[-1], nullptr);
    EXPECT_EQ(once.texts().size(), static_cast<size_t>(len));
    testing::internal::GetCapturedStdout();
  }
}

// A malformed list says so once, as sys_strlist_len does, and yields nothing.
TEST(SysList, ElementsOfAMalformedListAreNone) {
  testing::internal::CaptureStdout();
  sysStrListElements once("a b {c");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unmatched open brace in list\n");
  EXPECT_EQ(once.size(), 0);
  EXPECT_EQ(once[0], nullptr);
}

// Asked for the elements before a fault, a list read once gives at every position what
// sys_strlist_index gives there, and its size is where the index reader's answers stop:
// the list's length when it is well formed, the fault's position when it is not.
TEST(SysList, ElementsBeforeTheFaultAsIndexGivesThem) {
  for (const char* list : kOnceLists) {
    SCOPED_TRACE(list ? std::string(list).substr(0, 40) : "(null)");
    testing::internal::CaptureStdout();
    const sysStrListElements before(list, sysStrListElements::kElementsBefore);
    const int len = sys_strlist_len(list);
    if (len > 0) {
      EXPECT_EQ(before.size(), len);
    }
    for (int i = 0; i <= before.size() + 1; ++i) EXPECT_EQ(str(before[i]), str(sys_strlist_index(list, i))) << i;
    testing::internal::GetCapturedStdout();
  }
  const struct {
    const char* list;
    std::vector<std::string> texts;
  } faults[] = {
      {"a b {c", {"a", "b"}}, {"{R1} {N1} {D1", {"R1", "N1"}}, {"a {} {b", {"a", ""}},
      {"x \"a b", {"x"}},      {"{x y} {a}} z", {"x y"}},       {"{a b", {}},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.list);
    testing::internal::CaptureStdout();
    const sysStrListElements before(f.list, sysStrListElements::kElementsBefore);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(before.texts(), f.texts);
  }
}

}  // namespace
