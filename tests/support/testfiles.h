// Helpers for tests that keep files of their own: a whole file read or written at once, a
// temporary directory made and removed, and a library text that may be null shown as one.
#ifndef TESTS_SUPPORT_TESTFILES_H
#define TESTS_SUPPORT_TESTFILES_H

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace plttest {

// The file's bytes; empty when it cannot be read.
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the file, with its directories, and gives it the mode.
inline void spit(const std::string& path, const std::string& text,
                 std::filesystem::perms mode = std::filesystem::perms(0644)) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::filesystem::permissions(path, mode);
}

// A new directory whose path starts with `prefix` (mkdtemp); empty when none could be made.
inline std::string makeTempDir(const std::string& prefix) {
  std::string path = prefix + "XXXXXX";
  return mkdtemp(path.data()) ? path : std::string();
}

// Removes the directory and all below it; a missing one is no error.
inline void removeTree(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// A text of the library for comparisons, "<null>" for none.
inline std::string str(const char* s) { return s ? s : "<null>"; }

}  // namespace plttest

#endif
