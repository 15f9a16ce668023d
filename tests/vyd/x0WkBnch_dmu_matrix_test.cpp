// The placement matrices of the DMU export: the matrix string written and read (column by
// column, "%23.16e", tiny values as 0, "." under any locale), the trafo reduced with its
// unit factor, and the composition of a parent's and a child's placement.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plt/plt.h"
#include "sysutil/sys_string.h"
#include "vyd/src/x0WkBnch_dmu.h"

namespace {

// Takes over the string that convert_matrix2string returns and frees it here. A null result
// becomes "", so the comparison in the test fails instead of crashing.
std::string written(double m[3][4]) {
  char* s = convert_matrix2string(m);
  std::string out = s ? s : "";
  sys_string_free(&s);
  return out;
}

// Runs x7GetTrafo3_4 over the cells in the order given. mfail starts at -1 so that a 0 afterwards
// shows the call set it, and a null result reads "<null>" to keep it apart from an empty string.
std::string reduced(const char* unit, const std::vector<const char*>& values) {
  SetOfStrings set = low_set_create_str(16);
  for (const char* v : values) low_set_add_str(set, v);
  string out = nullptr;
  integer mfail = -1;
  EXPECT_EQ(x7GetTrafo3_4(unit, set, &out, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  std::string s = out ? out : "<null>";
  nlsStrFree(out);
  low_set_destroy(&set);
  return s;
}

// A positive number has 22 characters in this form, so the width of 23 puts a blank where a minus
// sign would stand.
const std::string kOne = " 1.0000000000000000e+00", kZero = " 0.0000000000000000e+00";

TEST(DmuMatrix, TheIdentityIsTwelveBracedNumbersColumnByColumn) {
  double m[3][4];
  identity_matrix(m);
  std::string want;
  // Element k sits in row k % 3 and column k / 3, so 0, 4 and 8 are the diagonal and 9 to 11 the
  // translation.
  for (int k = 0; k < 12; ++k) want += (k ? " {" : "{") + ((k == 0 || k == 4 || k == 8) ? kOne : kZero) + "}";
  EXPECT_EQ(written(m), want);
  // Twelve numbers of 23 characters with two braces each, and eleven blanks between them: 12 * 25
  // + 11 = 311.
  EXPECT_EQ(want.size(), 311u);
}

TEST(DmuMatrix, NumbersAreWrittenInTheirFormAndTinyOnesAsZero) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{-1e-16, " 0.0000000000000000e+00"}, {-1, "-1.0000000000000000e+00"},
               {2e-15, " 2.0000000000000002e-15"}, {-2e-15, "-2.0000000000000002e-15"},
               {1.5e-15, " 0.0000000000000000e+00"}, {254, " 2.5400000000000000e+02"}};
  for (const Case& c : cases) {
    double m[3][4] = {};
    m[0][0] = c.v;
    // Skips the opening brace and takes the 23 characters of the first number.
    EXPECT_EQ(written(m).substr(1, 23), c.text) << c.v;
  }
}

// The matrix string as printf writes it, element by element.
std::string printed(double m[3][4]) {
  std::string s;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      // Both bounds are exclusive, so 2e-15 itself is still written. -0.0 becomes a plain 0
      // without its sign, while NaN fails both comparisons and goes to printf as it is.
      const double v = m[r][c] > -2e-15 && m[r][c] < 2e-15 ? 0 : m[r][c];
      char buf[64];
      std::snprintf(buf, sizeof buf, "%23.16e", v);
      s += (c || r ? " {" : "{") + std::string(buf) + "}";
    }
  return s;
}

TEST(DmuMatrix, EveryNumberIsWrittenAsPrintfWritesIt) {
  const double edges[] = {-0.0, 0.0, 1.9999999999999998e-15, -1.9999999999999998e-15, 2e-15, 0.1, 1.0 / 3,
                          -2.0 / 3, 0.5, 1e16, 9.9999999999999999e22, 123456789012345678.0,
                          std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(), -std::numeric_limits<double>::denorm_min(),
                          1e-300, -1e300, 1e100, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  const size_t n = std::size(edges);
  for (size_t first = 0; first < n; ++first) {
    double m[3][4];
    // The start moves on by one each round and wraps around, so each edge value comes to stand
    // once in each of the twelve places.
    for (int k = 0; k < 12; ++k) m[k % 3][k / 3] = edges[(first + static_cast<size_t>(k)) % n];
    EXPECT_EQ(written(m), printed(m)) << edges[first];
  }
  // Many values met once each, as the kept texts of earlier ones are taken over.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> moves(-1e4, 1e4);
  for (int i = 0; i < 2000; ++i) {
    double m[3][4];
    // Even rounds scale by a power of two from -300 to 298, which gives values far below the zero
    // threshold as well as very large ones.
    for (int k = 0; k < 12; ++k) m[k % 3][k / 3] = i % 2 ? moves(random) : std::ldexp(moves(random), i % 600 - 300);
    ASSERT_EQ(written(m), printed(m)) << i;
  }
}

TEST(DmuMatrix, OnlyTwelveElementsAreReadAndTheyComeBackUnchanged) {
  for (const char* bad : {"{1} {2} {3} {4} {5} {6} {7} {8} {9} {10} {11}",
                          "{1} {2} {3} {4} {5} {6} {7} {8} {9} {10} {11} {12} {13} {14} {15} {16}", ""}) {
    // The 7 is a marker: a refused string must leave the matrix as it was.
    double m[3][4] = {{7}};
    EXPECT_EQ(convert_string2matrix(bad, m), -1) << bad;
    EXPECT_EQ(m[0][0], 7) << "untouched";
  }
  double m[3][4];
  EXPECT_EQ(convert_string2matrix(nullptr, m), -1);
  ASSERT_EQ(convert_string2matrix("{1} {2} {3} {4} {5} {6} {7} {8} {9} {10} {11} {12}", m), 0);
  // The second number goes to row 1 of column 0 and the fourth opens column 1, so a reader that
  // went row by row would fail here.
  EXPECT_EQ(m[1][0], 2);
  EXPECT_EQ(m[0][1], 4);
  EXPECT_EQ(m[2][3], 12);
  const std::string s = written(m);
  double back[3][4];
  ASSERT_EQ(convert_string2matrix(s.c_str(), back), 0);
  // Seventeen significant digits are enough to get the same double back, so writing it again gives
  // the same text.
  EXPECT_EQ(written(back), s);
  const double twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(convert_array2matrix(twelve, 11, back), -1);
  EXPECT_EQ(convert_array2matrix(twelve, 12, back), 0);
  EXPECT_EQ(written(back), s);
}

TEST(DmuMatrix, ATrafoIsReducedWithItsUnitOnTheTranslationAlone) {
  // Sixteen cells, four to a row, with the translation in the last row. The 9s mark the fourth
  // cells, which must not show up in the result.
  const std::vector<const char*> t = {"1", "0", "0", "9", "0", "1", "0", "9", "0", "0", "1", "9", "10", "20", "30", "1"};
  const std::string rot = "{1} {0} {0} {0} {1} {0} {0} {0} {1}";
  struct Case {
    const char* unit;
    std::string translation;
  } cases[] = {
      {"25.4", " {" + std::string(" 2.5400000000000000e+02") + "} { 5.0800000000000000e+02} { 7.6200000000000000e+02}"},
      {"1.0", " {10} {20} {30}"},
      {"", " {10} {20} {30}"},
      {nullptr, " {10} {20} {30}"},
      {"1", " { 1.0000000000000000e+01} { 2.0000000000000000e+01} { 3.0000000000000000e+01}"},
  };
  // The unit's text decides the form: "1.0", an empty and a null unit pass the cells on as they
  // stand, while "1" calculates and so writes 10 as a formatted number.
  for (const Case& c : cases) EXPECT_EQ(reduced(c.unit, t), rot + c.translation) << (c.unit ? c.unit : "null");
  EXPECT_EQ(reduced("25.4", {}), "") << "an empty trafo";
  // The fourth cell is dropped here too, which leaves four elements, and convert_string2matrix
  // accepts only twelve.
  EXPECT_EQ(reduced(nullptr, {"1", "0", "0", "0", "1"}), "{1} {0} {0} {1}") << "a short one, for the reader to refuse";
}

TEST(DmuMatrix, AParentsPlacementComposesWithItsChilds) {
  double a[3][4], b[3][4], r[3][4];
  identity_matrix(a);
  a[0][3] = 1, a[1][3] = 2, a[2][3] = 3;
  const double rot[3][4] = {{0, -1, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) b[i][j] = rot[i][j];
  // The parent only moves, so the child's rotation stays and the translations add up: (1, 2, 3) +
  // (1, 0, 0) = (2, 2, 3).
  mult_gis_matrix(a, b, r);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(r[i][j], rot[i][j]);
  EXPECT_EQ(r[0][3], 2);
  EXPECT_EQ(r[1][3], 2);
  EXPECT_EQ(r[2][3], 3);
  // The other way round the translation turns too.
  mult_gis_matrix(b, a, r);
  // The quarter turn takes (1, 2, 3) to (-2, 1, 3) before 1 is added along x.
  EXPECT_EQ(r[0][3], 1 - 2);
  EXPECT_EQ(r[1][3], 1);
}

TEST(DmuMatrix, ACommaLocaleChangesNoByte) {
  double m[3][4];
  identity_matrix(m);
  // A reader that followed the comma locale would stop at the point in 5.0000000000000000e-01 and
  // return 5.
  m[0][3] = 0.5;
  const std::string c = written(m);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup generates de_DE.UTF-8";
  const std::string comma = written(m);
  double back[3][4];
  const int read = convert_string2matrix(c.c_str(), back);
  // The locale holds for the whole process, so it is set back before the checks: a failing ASSERT
  // leaves the test at once and would pass the comma locale on to later tests.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(comma, c);
  ASSERT_EQ(read, 0);
  EXPECT_EQ(back[0][3], 0.5);
}

}  // namespace
