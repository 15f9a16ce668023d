/* Transformation matrices as text, through the generic layer library's exported
 * functions: joining a set, reading a string back, the malformed strings that give an
 * empty set, and the trace lines. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fep/feputil/g7trafo.h"
#include "plt/plt.h"
#include "support/plthome.h"
#include "support/fresh_process.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Converts matrices between a set of strings and one line of text, and compares the results as
// standard strings and vectors. The helpers to_string and from_string make the library calls,
// check mfail and release what was handed out, so most tests only state input and expected output.
// The two directions differ in strictness: joining takes a set of any size, reading wants at least
// sixteen well-formed values. Tracing is tested apart, in a fresh process with its own home.
const std::vector<std::string> kIdentity{"1", "0", "0", "0", "0", "1", "0", "0",
                                         "0", "0", "1", "0", "0", "0", "0", "1"};
// The blank at the end belongs to the result: one follows every value, the last included.
const char* const kIdentityText = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";

// The caller destroys the set. The 16 passed on creation does not fix the number of elements;
// tests also build sets of none and of three.
SetOfStrings make_set(const std::vector<std::string>& values) {
  SetOfStrings set = low_set_create_str(16);
  for (const std::string& v : values)
    low_set_add_str(set, v.c_str());
  return set;
}

std::vector<std::string> values_of(SetOfStrings set) {
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(set); ++i)
    out.push_back(low_set_get_str(set, i));
  return out;
}

// Text starts as a non-null pointer, so "<null>" appears only if the function itself stored null.
// The status is handed on when asked for and otherwise ignored.
std::string to_string(SetOfStrings set, PLTstatus* status = nullptr) {
  string text = reinterpret_cast<string>(1);
  integer mfail = -1;
  PLTstatus st = g7TrafoToString(set, &text, &mfail);
  EXPECT_EQ(mfail, 0);
  if (status)
    *status = st;
  std::string out = text ? text : "<null>";
  nlsStrFree(text);
  return out;
}

// Malformed text is no error to the caller: the status is expected to be 0 for any input, and an
// empty vector is the only sign of rejection. The values are copied out before the set is
// destroyed.
std::vector<std::string> from_string(const char* text) {
  SetOfStrings set = nullptr;
  integer mfail = -1;
  EXPECT_EQ(g7StringToTrafo(text, &set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_NE(set, nullptr) << "a set is always handed out";
  std::vector<std::string> out = values_of(set);
  low_set_destroy(&set);
  return out;
}

TEST(G7Trafo, IdentityRoundTrip) {
  SetOfStrings set = make_set(kIdentity);
  PLTstatus status = -1;
  EXPECT_EQ(to_string(set, &status), kIdentityText);
  EXPECT_EQ(status, 0);
  low_set_destroy(&set);
  EXPECT_EQ(from_string(kIdentityText), kIdentity);
}

// With nothing to join the result is null and not an empty string, for an empty set as for a null
// one.
TEST(G7Trafo, JoinsAnyNumberOfValues) {
  SetOfStrings three = make_set({"0.5", "-2", "1e3"});
  EXPECT_EQ(to_string(three), "0.5 -2 1e3 ");
  low_set_destroy(&three);
  SetOfStrings none = make_set({});
  EXPECT_EQ(to_string(none), "<null>");
  low_set_destroy(&none);
  EXPECT_EQ(to_string(nullptr), "<null>");
}

// A null element leaves no gap: the result is "1 2 " with single blanks, and the values after it
// are still joined.
TEST(G7Trafo, MissingElementsAreSkipped) {
  SetPtr set = low_set_create(4);
  char a[] = "1", b[] = "2";
  low_set_add(set, a);
  low_set_add(set, nullptr);
  low_set_add(set, b);
  EXPECT_EQ(to_string(set), "1 2 ");
  low_set_destroy(&set);
}

// Values may be separated by runs of blanks, tabs or newlines, and braces around a value are
// dropped, so {-0.5} reads as -0.5.
TEST(G7Trafo, ReadsTheFirstSixteenValuesInListSyntax) {
  std::string seventeen = std::string(kIdentityText) + "99";
  EXPECT_EQ(from_string(seventeen.c_str()), kIdentity);
  std::string braced = "{-0.5} 0 0 0  0 1 0 0\n0 0 1 0 \t0 0 0 {1}";
  std::vector<std::string> want = kIdentity;
  want[0] = "-0.5";
  EXPECT_EQ(from_string(braced.c_str()), want);
  // What follows the sixteenth value is not read, well-formed or not.
  std::string trailing = std::string(kIdentityText) + "{unclosed";
  EXPECT_EQ(from_string(trailing.c_str()), kIdentity);
  // 49 characters is the longest value accepted; the malformed cases show 50 being refused.
  std::string longest = std::string(49, '7') + " 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
  EXPECT_EQ(from_string(longest.c_str()).at(0), std::string(49, '7'));
}

// One bad value empties the whole set, so a caller never gets part of a matrix. The brace opened
// at the fifth value is never closed, which spoils the string although enough values seem to
// follow.
TEST(G7Trafo, MalformedStringsGiveAnEmptySet) {
  struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "no values"},
      {"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0", "fifteen values"},
      {std::string(50, '7') + " 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", "a value of 50 characters"},
      {"1 0 0 0 {0 1 0 0 0 0 1 0 0 0 0 1", "an unclosed brace"},
      {"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 \"1", "an unclosed quote"},
  };
  for (auto& c : cases)
    EXPECT_TRUE(from_string(c.text.c_str()).empty()) << c.why;
  EXPECT_TRUE(from_string(nullptr).empty());
}

TEST(G7Trafo, NullOutputsAreTolerated) {
  SetOfStrings set = make_set(kIdentity);
  integer mfail = -1;
  EXPECT_EQ(g7TrafoToString(set, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  low_set_destroy(&set);
  // Both the set and mfail may be null here.
  EXPECT_EQ(g7StringToTrafo(kIdentityText, nullptr, nullptr), 0);
}

// The home stays closed in SetUp because the trace switch has to be in the configuration before it
// opens.
class G7TrafoTrace : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
};

// The element count in the trace includes the null element, hence 3 for two joined values, and the
// null is then reported by a warning. In the other direction "{a} b c" is reported as 3 of 16
// values, and the call still ends with dstat=0.
TEST_F(G7TrafoTrace, TraceLinesWhileTracingIsOn) {
  EXPECT_IN_FRESH_PROCESS({
    addConfig("PLENT_SERVER_DEBUG=ON");
    openHome();
    SetPtr set = low_set_create(4);
    char a[] = "1", b[] = "2";
    low_set_add(set, a);
    low_set_add(set, nullptr);
    low_set_add(set, b);
    CaptureStdout();
    EXPECT_EQ(to_string(set), "1 2 ");
    EXPECT_EQ(from_string("{a} b c"), std::vector<std::string>{});
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out,
              "g7TrafoToString: ====== g7TrafoToString: start =====================\n"
              "g7TrafoToString: Number of matric elements: 3\n"
              "g7TrafoToString: Warning: EMPTY STRING\n"
              "g7TrafoToString: ====== g7TrafoToString: end, dstat=0 mfail=0 ====\n"
              "g7StringToTrafo: ====== g7StringToTrafo: start =====================\n"
              "g7StringToTrafo: Matric string = [{a} b c]\n"
              "g7StringToTrafo: Matric string holds 3 of 16 values\n"
              "g7StringToTrafo: ====== g7StringToTrafo: end, dstat=0 mfail=0 ====\n");
    low_set_destroy(&set);
    closeHome();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  });
}

}  // namespace
