/* Formatted strings, the temporary rings, argument-vector formatting and the host
 * identification of the utility library. */
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/casename.h"
#include "support/fresh_process.h"
#include "sysutil/sysutil.h"

namespace {

// Checks the printf-like formatters and the storage behind their results. sys_form and
// sys_get_tmp_char_buf draw on one ring of sixteen text buffers, so a result lasts until the
// seventeenth request hands its slot out again. The ring belongs to the process and is shared by
// the tests, which therefore count from their own first request and not from a fixed slot.
// sys_form_args formats from a vector of words; on failure it returns null and leaves a stored
// message, whose id this helper reads, with "" standing for none.
std::string last_message_id() {
  char* id = nullptr;
  sys_err_message_storage(0, nullptr, nullptr, nullptr, &id, nullptr);
  return id ? id : "";
}

TEST(SysForm, SeventeenthRequestReusesTheFirstBuffer) {
  char* first = sys_get_tmp_char_buf();
  // The text shows whether any of the next fifteen requests touches this buffer.
  strcpy(first, "kept");
  std::vector<char*> seen{first};
  for (int i = 1; i < 16; ++i)
    seen.push_back(sys_get_tmp_char_buf());
  for (size_t i = 1; i < seen.size(); ++i)
    EXPECT_NE(seen[i], first);
  EXPECT_STREQ(first, "kept");
  char* again = sys_get_tmp_char_buf();
  EXPECT_EQ(again, first);
  EXPECT_STREQ(again, "") << "a handed-out buffer is emptied";
  EXPECT_EQ(sys_get_tmp_char_buf_len(), 65536);
}

// The first request and the four in the loop give five different buffers, and the sixth returns to
// the first. The 7 and 7.5 stored there must read as zero again, since a buffer is cleared when it
// is handed out.
TEST(SysForm, NumberRingsHaveFiveBuffers) {
  long* l = sys_get_tmp_long_buf();
  l[0] = 7;
  double* d = sys_get_tmp_double_buf();
  d[0] = 7.5;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(sys_get_tmp_long_buf(), l);
    EXPECT_NE(sys_get_tmp_double_buf(), d);
  }
  EXPECT_EQ(sys_get_tmp_long_buf(), l);
  EXPECT_EQ(l[0], 0);
  EXPECT_EQ(sys_get_tmp_double_buf(), d);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(sys_get_tmp_long_buf_len(), 8192);
  EXPECT_EQ(sys_get_tmp_double_buf_len(), 8192);
}

TEST(SysForm, FormatsLikePrintf) {
  // The two blanks before 3.14 are the one in the format and one of padding, because %5.2f fills
  // "3.14" up to five characters.
  EXPECT_STREQ(sys_form("%s=%d %5.2f|%-3s|", "n", 42, 3.14159, "x"), "n=42  3.14|x  |");
  EXPECT_STREQ(sys_form(nullptr), "");
  EXPECT_STREQ(sys_form("%s", ""), "");
}

// Formatted texts longer than a ring buffer grow their slot instead of ending the process.
TEST(SysForm, LongTextGrowsItsSlotAndIsNotCut) {
  // The angle brackets add two characters, so even the shortest text becomes 65537 long and
  // exceeds the 65536 bytes of a buffer.
  for (size_t len : {size_t{65535}, size_t{65536}, size_t{200000}}) {
    std::string big(len, 'x');
    // The final 'E' makes a cut visible. It is at len - 1 in big and at len in the result, one
    // further because of the '<'.
    big.back() = 'E';
    char* out = sys_form("<%s>", big.c_str());
    ASSERT_EQ(strlen(out), len + 2);
    EXPECT_EQ(out[len], 'E');
    EXPECT_EQ(std::string(out), "<" + big + ">");
  }
}

TEST(SysForm, GrownSlotKeepsItsPlaceInTheRing) {
  std::string big(100000, 'y');
  char* grown = sys_form("%s", big.c_str());
  std::vector<char*> others;
  // Together with the grown text these fifteen calls use each slot once, so the request after the
  // loop is the one that comes back to the grown slot.
  for (int i = 0; i < 15; ++i)
    others.push_back(sys_form("%d", i));
  EXPECT_EQ(std::string(grown), big) << "valid until 16 further requests";
  for (int i = 0; i < 15; ++i)
    EXPECT_STREQ(others[i], std::to_string(i).c_str());
  char* reused = sys_get_tmp_char_buf();
  EXPECT_EQ(reused, grown) << "the 17th request gets the grown slot back";
  EXPECT_STREQ(reused, "");
}

TEST(SysForm, HeapAndMessageFormattingHoldLongTexts) {
  std::string big(70000, 'z');
  // This result lives on the heap and belongs to the caller; sys_string_free releases it and
  // clears the pointer.
  char* heap = sys_string_dupform("[%s]", big.c_str());
  EXPECT_EQ(strlen(heap), 70002u);
  sys_string_free(&heap);
  EXPECT_EQ(heap, nullptr);

  sys_err_message(SYS_ERR_WARNING, "long %s", big.c_str());
  char* text = nullptr;
  ASSERT_EQ(sys_err_message_storage(0, nullptr, nullptr, nullptr, nullptr, &text), 1);
  EXPECT_EQ(std::string(text), "long " + big);
}

TEST(SysForm, OverflowCheckCalledDirectlyIsFatalAboveTheLimit) {
  // A text of exactly 65536 characters still passes; one more ends the process.
  std::string at_limit(65536, 'a');
  sys_tmp_char_buf_overflow(at_limit.c_str());
  sys_tmp_char_buf_overflow(nullptr);
  sys_tmp_char_buf_overflow_len(65536);
  std::string over(65537, 'a');
  EXPECT_EXIT(sys_tmp_char_buf_overflow(over.c_str()), ExitedByLibrary(), "");
  // EXPECT_EXIT runs the block in a child process and matches only its standard error, so standard
  // output is redirected there first. The length is the largest unsigned value.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        sys_tmp_char_buf_overflow_len(static_cast<unsigned>(-1));
      },
      ExitedByLibrary(), "Fatal error: /system/006005");
}

struct ArgsCase {
  const char* what;
  const char* format;
  std::vector<const char*> args;
  const char* result;  // null: fails
  const char* id;      // the message of a failure
  // gtest finds this function by argument-dependent lookup and uses it to print a parameter. The
  // null check is needed because one case has no format.
  friend void PrintTo(const ArgsCase& c, std::ostream* os) {
    *os << '"' << (c.format ? c.format : "<null>") << "\" with " << c.args.size() << " arguments";
  }
};

// Adds nothing of its own; TEST_P and the instantiation below need a common suite name.
class SysFormArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(SysFormArgs, FormatsOrReports) {
  const ArgsCase& c = GetParam();
  std::vector<char*> argv;
  for (const char* a : c.args)
    argv.push_back(const_cast<char*>(a));
  char* out = sys_form_args(c.format, static_cast<int>(argv.size()), argv.data());
  if (c.result) {
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, c.result);
  } else {
    EXPECT_EQ(out, nullptr);
    // Read straight after the failing call, before another message can replace the stored one.
    EXPECT_EQ(last_message_id(), c.id);
    int type = 0;
    sys_err_message_storage(0, nullptr, &type, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, SYS_ERR_ERROR);
  }
}

// Each argument is text that is converted as its conversion demands: "7x" gives 7 for %i, "65"
// gives 'A' for %c, and 70000 wraps to 70000 - 65536 = 4464 for %hd. A star takes an argument of
// its own, so "%*d" with "4" and "7" is 7 in a width of four. A missing argument is reported
// before a bad conversion: "%q" gives 005030 without arguments and 005040 with one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SysFormArgs,
    ::testing::Values(
        ArgsCase{"decimal", "%d items", {"12"}, "12 items", nullptr},
        ArgsCase{"positional swap", "%2$s %1$s", {"a", "b"}, "b a", nullptr},
        ArgsCase{"empty format", "", {"a"}, "", nullptr},
        ArgsCase{"null format", nullptr, {}, "", nullptr},
        ArgsCase{"percent sign", "100%% %s", {"sure"}, "100% sure", nullptr},
        ArgsCase{"integer flags and widths", "%i|%5d|%-3d|%03d|%+d", {"7x", "42", "1", "5", "9"}, "7|   42|1  |005|+9", nullptr},
        ArgsCase{"octal and hex", "%o %x %X %u", {"8", "255", "255", "3"}, "10 ff FF 3", nullptr},
        ArgsCase{"characters", "%c%c", {"65", "66"}, "AB", nullptr},
        ArgsCase{"floating point", "%.2f %e %g", {"2.5", "1000", "0.5"}, "2.50 1.000000e+03 0.5", nullptr},
        ArgsCase{"precision and width of strings", "%.2s|%5s", {"abcdef", "ab"}, "ab|   ab", nullptr},
        ArgsCase{"star width and precision", "%*d|%.*f", {"4", "7", "1", "2.25"}, "   7|2.2", nullptr},
        ArgsCase{"length modifiers", "%ld %hd", {"12", "70000"}, "12 4464", nullptr},
        ArgsCase{"one positional twice", "%1$s%1$s", {"ab"}, "abab", nullptr},
        ArgsCase{"positional then plain", "%1$s %s", {"a"}, nullptr, "/system/005020"},
        ArgsCase{"plain then positional", "%s %1$s", {"a", "b"}, nullptr, "/system/005020"},
        ArgsCase{"too few arguments", "%s %s", {"a"}, nullptr, "/system/005030"},
        ArgsCase{"star without its argument", "%*d", {"4"}, nullptr, "/system/005030"},
        ArgsCase{"position past the arguments", "%3$s", {"a", "b"}, nullptr, "/system/005025"},
        ArgsCase{"position zero", "%0$s", {"a"}, nullptr, "/system/005025"},
        ArgsCase{"positional star", "%1$*d", {"a"}, nullptr, "/system/005025"},
        ArgsCase{"trailing percent", "abc%", {"x"}, nullptr, "/system/005035"},
        ArgsCase{"trailing unfinished conversion", "abc%-5", {"x"}, nullptr, "/system/005035"},
        ArgsCase{"trailing percent without arguments", "abc%", {}, nullptr, "/system/005030"},
        ArgsCase{"unknown conversion", "%q", {"x"}, nullptr, "/system/005040"},
        ArgsCase{"unknown conversion without arguments", "%q", {}, nullptr, "/system/005030"}),
    plttest::NameByWhat());

TEST(SysFormArgsLong, ResultIsNotCut) {
  // Longer than one ring buffer, so the vector formatter has to grow its result as sys_form does.
  std::string big(70000, 'q');
  char* argv[] = {const_cast<char*>(big.c_str())};
  char* out = sys_form_args("%s!", 1, argv);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(out), big + "!");
}

TEST(SysForm, BufferDebugListsTheSixteenBuffersInOrder) {
  // Fill the whole ring so that every line is known.
  for (int i = 0; i < 16; ++i)
    sys_form("b%d", i);
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  sys_tmpstr_buffer_debug(f);
  // The same stream is written and then read, so it must be repositioned in between.
  rewind(f);
  std::vector<std::string> lines;
  char line[256];
  while (fgets(line, sizeof line, f))
    lines.push_back(line);
  fclose(f);
  ASSERT_EQ(lines.size(), 16u);
  int found = 0;
  for (const std::string& l : lines) {
    size_t comma = l.find(",(");
    ASSERT_NE(comma, std::string::npos) << l;
    EXPECT_GT(comma, 0u);
    // The number in brackets is the length of the text: "b0" to "b9" are ten entries of length 2,
    // and "b10" to "b15" are six of length 3, sixteen in all.
    if (l.find("(02),<b") != std::string::npos || l.find("(03),<b1") != std::string::npos)
      ++found;
  }
  EXPECT_EQ(found, 16);
}

TEST(SysForm, HostIdentification) {
  struct utsname u;
  ASSERT_EQ(uname(&u), 0);
  EXPECT_STREQ(sys_os_name(), u.sysname);
  // The machine name is the node name, while the machine type further down is the hardware name
  // from the same uname() call.
  EXPECT_STREQ(sys_machine_name(), u.nodename);
  EXPECT_STREQ(sys_os_release(), u.release);
  EXPECT_STREQ(sys_os_version(), u.version);
  EXPECT_EQ(sys_machine_id(), nullptr);
  EXPECT_STREQ(sys_machine_type(), u.machine);
}

}  // namespace
