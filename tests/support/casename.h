// Names of parameterised cases: what a case checks, in words, made into the identifier
// GoogleTest and ctest show ("a null format" -> "ANullFormat"), so that a test line says
// what failed instead of printing the bytes of its parameters.
#ifndef TESTS_SUPPORT_CASENAME_H
#define TESTS_SUPPORT_CASENAME_H

#include <cctype>
#include <string>

namespace plttest {

// Each word capitalised, everything but letters and digits dropped; "Case" when nothing
// is left, so the name is never empty.
inline std::string caseName(const std::string& words) {
  std::string out;
  bool up = true;
  for (unsigned char c : words) {
    if (!std::isalnum(c)) {
      up = true;
      continue;
    }
    out += static_cast<char>(up ? std::toupper(c) : c);
    up = false;
  }
  return out.empty() ? "Case" : out;
}

// The generator for INSTANTIATE_TEST_SUITE_P's fourth argument over cases with a `what`.
struct NameByWhat {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return caseName(info.param.what);
  }
};

}  // namespace plttest

#endif
