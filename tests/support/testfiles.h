// Helpers for tests that keep files of their own: a whole file read or written at once, a
// temporary directory made and removed (whatever its tests closed in it), and a library
// text that may be null shown as one.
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
#include <utility>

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

// Gives the owner every right on the directory `dir` and each directory below it, walking
// down (never through a link): a test that closed one (0555, 0000) may remove what it holds.
// Entries of other users are left as they stand: only root may remove those, and root needs
// no right.
inline void openTree(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(dir, ec))) return;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    openTree(it->path().string());
}

// Removes the directory and all below it, opened first as openTree does; a missing one is
// no error.
inline void removeTree(const std::string& dir) {
  std::error_code ec;
  openTree(dir);
  std::filesystem::remove_all(dir, ec);
}

// A directory of a test's own, removed as removeTree does when the scope that holds it ends,
// however it ends: an assertion that leaves the test early leaves no tree behind.
class ScopedTree {
 public:
  explicit ScopedTree(std::string dir) : dir_(std::move(dir)) {}
  ~ScopedTree() {
    if (!dir_.empty()) removeTree(dir_);
  }
  ScopedTree(const ScopedTree&) = delete;
  ScopedTree& operator=(const ScopedTree&) = delete;
  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
};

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
