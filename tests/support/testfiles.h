// Helpers for tests that keep files of their own: a whole file read or written at once, a
// temporary directory made and removed, and a library text that may be null shown as one.
#ifndef TESTS_SUPPORT_TESTFILES_H
#define TESTS_SUPPORT_TESTFILES_H

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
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

// Lets every account search `from` and each directory below it down to `to` (`to` itself
// included), the other bits kept: a server acting for an account reaches a host root
// beneath a test's own directories (mkdtemp's 0700, or a umask's) only as a site would
// have it, through directories the account may pass. `to` is `from` or lies below it.
inline void openWayFor(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  const fs::perms search = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  const fs::path below = fs::path(to).lexically_relative(from);
  if (below.empty() || *below.begin() == "..") throw std::invalid_argument(to + " is not below " + from);
  fs::path at(from);
  fs::permissions(at, search, fs::perm_options::add);
  for (const fs::path& part : below) {
    if (part == "." || part.empty()) continue;
    at /= part;
    fs::permissions(at, search, fs::perm_options::add);
  }
}

// What a shell command did: its exit status (-1 when it did not exit) and what it printed.
struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs the shell command with its output in `dir`/out.txt and `dir`/err.txt.
inline Ran runIn(const std::string& dir, const std::string& command) {
  const std::string cmd = command + " >" + dir + "/out.txt 2>" + dir + "/err.txt";
  const int rc = system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(dir + "/out.txt"), slurp(dir + "/err.txt")};
}

// A text of the library for comparisons, "<null>" for none.
inline std::string str(const char* s) { return s ? s : "<null>"; }

}  // namespace plttest

#endif
