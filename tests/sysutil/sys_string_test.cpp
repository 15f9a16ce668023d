/* String functions and allocation of the utility library: NULL handling, substrings,
 * glob matching, the truncation rule of temporary copies and word expansion. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <utility>
#include <string>

#include "support/fresh_process.h"
#include "support/testfiles.h"
#include "sysutil/sysutil.h"

namespace {

// Reads the message at index 0 of the library's message storage and passes nullptr for the outputs
// it does not want. A null id becomes an empty text, because building a std::string from a null
// pointer is undefined.
std::string last_message_id() {
  char* id = nullptr;
  sys_err_message_storage(0, nullptr, nullptr, nullptr, &id, nullptr);
  return id ? id : "";
}

using plttest::str;

// Null and "" count as the same text on either side, and the comparison is exact: a prefix such as
// "a" against "ab" and a difference of case both give 0.
TEST(SysString, CompareTreatsNullAsEmpty) {
  struct {
    const char *a, *b;
    int equal;
  } cases[] = {{nullptr, "", 1}, {nullptr, nullptr, 1}, {"a", nullptr, 0}, {"", "a", 0},
               {"a", "a", 1},    {"a", "ab", 0},        {"A", "a", 0}};
  for (auto& c : cases)
    EXPECT_EQ(sys_string_compare(c.a, c.b), c.equal) << str(c.a) << " vs " << str(c.b);
  // The result is the position, counted from 1, of the first candidate that matches, so "b" at
  // positions 2 and 3 gives 2. The second argument says how many candidates follow, and 0 means
  // that none matched.
  EXPECT_EQ(sys_pattern_choice("b", 3, "a", "b", "b"), 2);
  EXPECT_EQ(sys_pattern_choice("", 2, "a", nullptr), 2);
  EXPECT_EQ(sys_pattern_choice("z", 2, "a", "b"), 0);
  EXPECT_EQ(sys_pattern_choice("a", 0), 0);
}

TEST(SysString, ConcatenationsAndNull) {
  // With two or three parts, a result without characters is a null pointer. The counted form
  // differs: two null parts still give "", and only a count of 0 gives null.
  EXPECT_EQ(sys_string_concat("", nullptr), nullptr);
  EXPECT_STREQ(sys_string_concat("a", nullptr), "a");
  EXPECT_STREQ(sys_string_concat(nullptr, "b"), "b");
  EXPECT_EQ(sys_string_concat3(nullptr, "", nullptr), nullptr);
  EXPECT_STREQ(sys_string_concat3("a", nullptr, "c"), "ac");
  EXPECT_STREQ(sys_string_concatn(2, nullptr, nullptr), "");
  EXPECT_STREQ(sys_string_concatn(3, "a", nullptr, "c"), "ac");
  EXPECT_EQ(sys_string_concatn(0, "a"), nullptr);
  EXPECT_STREQ(sys_tmpstr_concat("a", "b"), "ab");
  // This form takes no count: the trailing nullptr ends the list, so a call without it would read
  // past its arguments.
  EXPECT_STREQ(sys_tmpstr_concatn("a", "b", "c", nullptr), "abc");
  char* t = sys_tmpstr_create("x");
  // Appending works in place and returns the same pointer. The later calls therefore build on "xy"
  // and find "xy12", while a null target starts a new text.
  EXPECT_EQ(sys_tmpstr_append(t, "y"), t);
  EXPECT_STREQ(t, "xy");
  EXPECT_STREQ(sys_tmpstr_append(nullptr, "z"), "z");
  EXPECT_STREQ(sys_tmpstr_appendn(t, "1", "2", nullptr), "xy12");
  EXPECT_STREQ(sys_tmpstr_append(t, nullptr), "xy12");
}

TEST(SysString, JoinsArgumentVectors) {
  char a[] = "a", b[] = "b", c[] = "c";
  char* argv[] = {a, b, c};
  EXPECT_STREQ(sys_string_from_argv(3, argv), "a b c");
  EXPECT_STREQ(sys_string_from_argv_from_index(3, argv, 1), "b c");
  // An index below 0 starts at the first argument, and an index equal to the count leaves nothing
  // to join and gives "", not null.
  EXPECT_STREQ(sys_string_from_argv_from_index(3, argv, -4), "a b c");
  EXPECT_STREQ(sys_string_from_argv_from_index(3, argv, 3), "");
  EXPECT_STREQ(sys_string_from_argv(0, argv), "");
}

TEST(SysString, LeftRightMiddle) {
  // A negative count drops characters from the far end: left with -2 keeps "abcd" and right with
  // -2 keeps "cdef". For the middle, the second argument is a start counted from 0 and the third a
  // length, where 0 means up to the end and a negative length gives "". A start of -3 is taken as
  // 0 without shortening the length, so a length of 2 gives "ab".
  struct {
    const char* got;
    const char* want;
  } cases[] = {
      {sys_string_left("abcdef", -2), "abcd"}, {sys_string_right("abcdef", -2), "cdef"},
      {sys_string_left("abc", 10), "abc"},     {sys_string_right("abc", 2), "bc"},
      {sys_string_left("abc", 0), ""},         {sys_string_left("abc", -10), ""},
      {sys_string_right(nullptr, 3), ""},      {sys_string_middle("abcdef", 2, 0), "cdef"},
      {sys_string_middle("abcdef", 6, 1), ""}, {sys_string_middle("abcdef", 1, -1), ""},
      {sys_string_middle("abcdef", -3, 2), "ab"}, {sys_string_middle("abcdef", 4, 10), "ef"},
  };
  // The table has made all its results before the first is compared, so each returned text must
  // survive the calls that follow it.
  for (auto& c : cases)
    EXPECT_STREQ(c.got, c.want);
}

TEST(SysString, TrimWordsAndCase) {
  EXPECT_STREQ(sys_string_trim(" \t a b \r\n"), "a b");
  EXPECT_STREQ(sys_string_trim(nullptr), "");
  EXPECT_STREQ(sys_string_trim("   "), "");
  EXPECT_STREQ(sys_string_word_first("  one two"), "one");
  EXPECT_STREQ(sys_string_word_first("\tone\ntwo"), "one");
  // A text of blanks has no first word and comes back unchanged, whereas trimming the same text
  // gives "". Null differs too: trimming turns it into "", the first word and the case conversions
  // keep it null.
  EXPECT_STREQ(sys_string_word_first("   "), "   ");
  EXPECT_EQ(sys_string_word_first(nullptr), nullptr);
  EXPECT_STREQ(sys_string_to_upper("aBc1"), "ABC1");
  EXPECT_STREQ(sys_string_to_lower("aBc1"), "abc1");
  EXPECT_EQ(sys_string_to_upper(nullptr), nullptr);
  // Trimming on the right shortens the caller's own buffer and returns it, so the text must be a
  // writable array and not a literal.
  char s[] = "ab \t\n";
  EXPECT_EQ(sys_string_trim_right(s), s);
  EXPECT_STREQ(s, "ab");
  char blank[] = "   ";
  EXPECT_STREQ(sys_string_trim_right(blank), "");
}

// The less obvious rules are that a range works in either order, an unclosed set fails even if the
// character is in it, a lone backslash at the end matches nothing, and a '-' right before the
// closing bracket stands for itself. The whole text must match: "a?" does not match "abc".
TEST(SysString, GlobMatching) {
  struct {
    const char *s, *pattern;
    int match;
  } cases[] = {
      {"abc", "a*", 1},   {"abc", "*c", 1},     {"abc", "*", 1},      {"", "*", 1},
      {"", "**", 1},      {"abc", "a*b*c", 1},  {"abc", "a*d", 0},    {"b", "[a-c]", 1},
      {"b", "[c-a]", 1},  {"d", "[a-c]", 0},    {"x", "[xyz]", 1},    {"x", "[a-c", 0},
      {"a", "[a-c", 0},   {"a*", "a\\*", 1},    {"ab", "a\\*", 0},    {"a", "a\\", 0},
      {"abc", "a?", 0},   {"abc", "a??", 1},    {"ab", "a??", 0},     {"ABC", "abc", 0},
      {"abc", "", 0},     {"", "", 1},          {"a-", "a[-]", 1},    {"a.c", "*.c", 1},
  };
  for (auto& c : cases)
    EXPECT_EQ(sys_string_match(c.s, c.pattern), c.match) << c.s << " ~ " << c.pattern;
}

// The match as it was written first, by recursion on every star: the reference that the
// iterative match must answer like for every pattern and text.
bool recursiveGlob(const char* s, const char* p) {
  for (; *p; ++p) {
    switch (*p) {
      case '*':
        // A star at the end of the pattern takes whatever is left, including nothing.
        if (!p[1]) return true;
        // Tries the rest of the pattern at each remaining position. For "abc" and "a*c" the star
        // sees "bc", fails there and succeeds at "c". The end of the text is tested after the
        // attempt, so that the empty tail is tried as well.
        for (const char* tail = s;; ++tail) {
          if (recursiveGlob(tail, p + 1)) return true;
          if (!*tail) return false;
        }
      case '?':
        if (!*s) return false;
        ++s;
        break;
      case '[': {
        if (!*s) return false;
        const char* q = p + 1;
        bool hit = false;
        // Bytes are compared as signed values, so those above 127 sort below the ASCII characters
        // whether or not plain char is signed on the platform.
        auto c = static_cast<signed char>(*s);
        while (*q && *q != ']' && !hit) {
          auto lo = static_cast<signed char>(*q), hi = lo;
          // A '-' makes a range only if a character other than the closing bracket follows it. In
          // "[-]" the first '-' is followed by ']' and is taken literally.
          if (q[1] == '-' && q[2] && q[2] != ']') {
            hi = static_cast<signed char>(q[2]);
            q += 3;
          } else {
            q += 1;
          }
          if (lo > hi) std::swap(lo, hi);
          hit = c >= lo && c <= hi;
        }
        while (*q && *q != ']') ++q;
        // A hit alone is not enough, the set must also be closed. For "a" and "[a-c" the range
        // matches, but q then stands at the end of the pattern and the answer is false.
        if (!hit || !*q) return false;
        // Leaves p on the closing bracket, since the loop's own increment steps past it.
        p = q;
        ++s;
        break;
      }
      case '\\':
        if (!p[1]) return false;
        // Moves to the escaped character and falls into the plain comparison, so that an escaped
        // star matches only a star.
        ++p;
        [[fallthrough]];
      default:
        if (*s != *p) return false;
        ++s;
    }
  }
  // The pattern is used up, so the texts match only if no character is left over.
  return *s == '\0';
}

// Short texts and patterns over a small alphabet, so that stars, sets, ranges in either
// order, escapes and unclosed sets meet often.
TEST(SysString, MatchAnswersAsTheRecursiveMatchOnRandomPatterns) {
  // The fixed seed makes each run produce the same sequence, so a failing pair comes back on the
  // next run.
  std::mt19937 rng(4711);
  const std::string textChars = "ab-]\\", patternChars = "ab*?[]-\\";
  auto pick = [&](const std::string& from, size_t most) {
    // The remainder by most + 1 gives lengths from 0 to most, so empty texts and empty patterns
    // occur too.
    std::string out(rng() % (most + 1), ' ');
    for (char& c : out) c = from[rng() % from.size()];
    return out;
  };
  for (int i = 0; i < 100000; ++i) {
    const std::string text = pick(textChars, 6), pattern = pick(patternChars, 7);
    // The library answers with an int and the reference with a bool, hence the comparison with 0.
    // The assertion stops at the first difference and prints both strings.
    ASSERT_EQ(sys_string_match(text.c_str(), pattern.c_str()) != 0, recursiveGlob(text.c_str(), pattern.c_str()))
        << "\"" << text << "\" ~ \"" << pattern << "\"";
  }
}

// A backslash goes in front of a tab, a newline or another backslash, and the control character
// itself stays. A percent sign is doubled instead, so a tab followed by "50%" becomes backslash,
// tab, "50%%".
TEST(SysString, DemarcateEscapesControlsAndDoublesPercent) {
  EXPECT_STREQ(sys_string_demarcate("\t50%"), "\\\t50%%");
  EXPECT_STREQ(sys_string_demarcate("a\\b\nc"), "a\\\\b\\\nc");
  EXPECT_EQ(sys_string_demarcate(nullptr), nullptr);
}

TEST(SysString, StrcpyAlwaysTerminates) {
  char to[4];
  // The size counts the terminator, so four bytes hold "abc". A count of -1 sets no limit of its
  // own, while 1 copies a single character.
  sys_strcpy(to, sizeof to, "abcdef", -1);
  EXPECT_STREQ(to, "abc");
  sys_strcpy(to, sizeof to, "abcdef", 1);
  EXPECT_STREQ(to, "a");
  sys_strcpy(to, sizeof to, nullptr, -1);
  EXPECT_STREQ(to, "");
  to[0] = 'k';
  // With a size of 0 there is no room even for the terminator, so nothing may be written and the
  // 'k' must survive.
  sys_strcpy(to, 0, "abc", -1);
  EXPECT_EQ(to[0], 'k');
}

TEST(SysString, MeasuringSearchingConverting) {
  EXPECT_EQ(sys_string_len(nullptr), 0);
  EXPECT_EQ(sys_string_len("abc"), 3);
  EXPECT_EQ(sys_string_lastchar_compare("ab/", '/'), 1);
  // An empty text has no last character, so even a comparison with the terminator gives 0.
  EXPECT_EQ(sys_string_lastchar_compare("", '\0'), 0);
  char hay[] = "abcabc";
  EXPECT_EQ(sys_string_search(hay, "ca"), hay + 2);
  // An empty search text finds nothing, unlike strstr, which would return the start of the text.
  EXPECT_EQ(sys_string_search(hay, ""), nullptr);
  EXPECT_EQ(sys_string_search(nullptr, "a"), nullptr);
  EXPECT_EQ(sys_atoi("12abc"), 12);
  EXPECT_EQ(sys_atoi(nullptr), 0);
  EXPECT_EQ(sys_atoi("-7"), -7);
  EXPECT_EQ(sys_atol("5"), 5);
  // The exponent is read as part of the number and parsing stops at the 'x', so 2.5e1 gives 25.
  EXPECT_DOUBLE_EQ(sys_atof("2.5e1x"), 25.0);
  EXPECT_DOUBLE_EQ(sys_atof(""), 0.0);
}

TEST(SysString, TemporaryCopyOfALongTextIsCutWithAnInfo) {
  std::string big(70000, 'c');
  char* out = sys_tmpstr_create(big.c_str());
  // A temporary copy keeps at most 65535 characters, which with the terminator fill 65536 bytes.
  // The remaining 4465 of the 70000 are dropped and reported as information, not as an error.
  EXPECT_EQ(strlen(out), 65535u);
  EXPECT_EQ(last_message_id(), "ATTENTION string length exceeds SYSTEM_CHAR_BUFLEN and is truncated!!!");
  int type = 0;
  sys_err_message_storage(0, nullptr, &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, SYS_ERR_INFO);

  out = sys_tmpstr_ncreate(big.c_str(), 70000);
  EXPECT_EQ(strlen(out), 65535u);
  EXPECT_EQ(last_message_id(), "ATTENTION length exceeds SYSTEM_CHAR_BUFLEN and string may be truncated!!!");
  EXPECT_STREQ(sys_tmpstr_ncreate("abcdef", 3), "abc");
  EXPECT_STREQ(sys_tmpstr_ncreate("abc", -1), "");
  EXPECT_STREQ(sys_tmpstr_create(nullptr), "");
}

TEST(SysString, AppendsStopAtTheEndOfTheBuffer) {
  // A ring buffer grown by an earlier long text keeps its size, and which one comes next
  // depends on what ran before: the first of the ring's sixteen that is of the plain size
  // shows the rule.
  std::string most(65530, 'm');
  char* t = nullptr;
  int before = 0;
  for (int i = 0; i < 16; ++i) {
    t = sys_tmpstr_create(most.c_str());
    // Taken anew before each append, so that after the break it holds the message count from just
    // before the append that was cut.
    sys_err_message_storage(0, &before, nullptr, nullptr, nullptr, nullptr);
    sys_tmpstr_append(t, "0123456789");
    // 65530 characters and ten digits would make 65540. Only a buffer of the plain size stops at
    // 65535, which leaves room for the five digits "01234"; a larger one takes them all and the
    // loop goes on.
    if (strlen(t) == 65535u) break;
  }
  EXPECT_EQ(strlen(t), 65535u);
  EXPECT_EQ(std::string(t + 65530), "01234");
  int after = 0;
  sys_err_message_storage(0, &after, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(after, before + 1) << "the cut is reported";
  EXPECT_EQ(last_message_id(), "ATTENTION length exceeds SYSTEM_CHAR_BUFLEN and string may be truncated!!!");

  // A slot grown by a long formatted text is appended to within its own size.
  std::string big(70000, 'g');
  char* grown = sys_form("%s", big.c_str());
  std::string more(100000, '+');
  sys_tmpstr_append(grown, more.c_str());
  EXPECT_EQ(std::string(grown, 70000), big);
  // Some of the plus signs fit but not all: the full result would be 170000 characters long.
  EXPECT_GT(strlen(grown), 70000u);
  EXPECT_LT(strlen(grown), 170000u);
}

TEST(SysString, HeapStrings) {
  char* s = sys_string_dup("ab");
  sys_string_extend(&s, "cd");
  EXPECT_STREQ(s, "abcd");
  // Extending by an empty or null text leaves the string as it was.
  sys_string_extend(&s, "");
  sys_string_extend(&s, nullptr);
  EXPECT_STREQ(s, "abcd");
  sys_string_free(&s);
  // Freeing also clears the caller's pointer. That makes the second free harmless and lets the
  // next extend start a new string from null.
  EXPECT_EQ(s, nullptr);
  sys_string_free(&s);
  sys_string_extend(&s, "new");
  EXPECT_STREQ(s, "new");
  sys_string_free(&s);
  EXPECT_EQ(sys_string_dup(nullptr), nullptr);
  char* f = sys_string_dupform("%d-%s", 3, "x");
  EXPECT_STREQ(f, "3-x");
  sys_string_free(&f);
}

TEST(SysString, Allocation) {
  EXPECT_EQ(sys_malloc(0), nullptr);
  EXPECT_EQ(sys_malloc_chars(0), nullptr);
  // Reallocating from null acts as a first allocation, and a size of 0 gives null, as it does for
  // a fresh allocation.
  void* p = sys_malloc_realloc(nullptr, 8);
  ASSERT_NE(p, nullptr);
  p = sys_malloc_realloc(p, 64);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(sys_malloc_realloc(p, 0), nullptr);
  void* q = sys_malloc(4);
  sys_malloc_free(&q);
  EXPECT_EQ(q, nullptr);
  sys_malloc_free(&q);
  // Both a pointer that is already null and a null address in place of the pointer's own are
  // accepted.
  sys_malloc_free(nullptr);
  EXPECT_EQ(sys_malloc_debug_nums_get(), 0);
}

TEST(SysString, ByteCopyRunsForwardOneByOne) {
  char buf[] = "abcd";
  // Source and target overlap by design. Each byte is written before the next is read, so the
  // first 'a' travels through the buffer; memmove would give "aabc" instead.
  sys_bcopy(buf, buf + 1, 3);
  EXPECT_STREQ(buf, "aaaa");
  sys_bzero(buf, 2);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(buf[2], 'a');
  sys_bzero(buf, -1);
}

// Normal tree only: under AddressSanitizer an allocation this large does not come back
// null, the sanitizer reports it and stops the process, so the library's own report of
// a failed allocation cannot be seen there.
#if !defined(__SANITIZE_ADDRESS__)
TEST(SysString, FailedAllocationIsAnInternalError) {
  // The statement runs in a child process whose standard error alone is matched against the
  // pattern. The dup2 sends standard output there too, so the report is seen whichever stream it
  // is written to.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        sys_malloc(static_cast<size_t>(-1) / 2);
      },
      ExitedByLibrary(), "Internal Error in sys_malloc\n    allocation failed");
}
#endif

TEST(SysString, WordExpansionNeverRunsACommand) {
  setenv("SYS_WORDEXP_TEST", "/opt/here", 1);
  EXPECT_STREQ(sys_string_wordexp("$SYS_WORDEXP_TEST/x"), "/opt/here/x");
  // Only the first word of the expansion is returned.
  EXPECT_STREQ(sys_string_wordexp("a b"), "a");
  EXPECT_STREQ(sys_string_wordexp("$((2+3))"), "5");
  EXPECT_EQ(sys_string_wordexp(""), nullptr);
  EXPECT_EQ(sys_string_wordexp(nullptr), nullptr);
  // An undefined variable and a failed expansion give the text back unchanged.
  unsetenv("SYS_WORDEXP_UNSET");
  EXPECT_STREQ(sys_string_wordexp("$SYS_WORDEXP_UNSET"), "$SYS_WORDEXP_UNSET");

  std::string marker = testing::TempDir() + "sys_wordexp_marker";
  // Removes a marker left by an earlier run, which would otherwise look as if the command had been
  // executed.
  unlink(marker.c_str());
  std::string cmd = "$(touch " + marker + ")";
  EXPECT_STREQ(sys_string_wordexp(cmd.c_str()), cmd.c_str());
  std::string backquoted = "`touch " + marker + "`";
  EXPECT_STREQ(sys_string_wordexp(backquoted.c_str()), backquoted.c_str());
  // Both spellings of command substitution must come back as plain text, and the missing marker
  // shows that neither was run on the way.
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "the command must not have run";
}

}  // namespace
