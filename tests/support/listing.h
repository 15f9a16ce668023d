// What a directory holds, name by name, for tests that compare a directory before and after
// a call that must leave it alone: "file:" and its bytes, "dir", or "link:" and where it
// leads.
#ifndef TESTS_SUPPORT_LISTING_H
#define TESTS_SUPPORT_LISTING_H

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "support/testfiles.h"

namespace plttest {

using Listing = std::map<std::string, std::string>;

// A temporary's fresh name ("plt" and twelve hex digits) shown as "plt*", as a test cannot
// know it; every other name as it stands.
inline std::string freshShown(const std::string& name) {
  if (name.size() == 15 && name.compare(0, 3, "plt") == 0 &&
      name.find_first_not_of("0123456789abcdefABCDEF", 3) == std::string::npos)
    return "plt*";
  return name;
}

// The directory's listing, its names as `shownName` shows them (as they stand when null); a
// directory that cannot be read lists nothing.
inline Listing listingOf(const std::string& dir, std::string (*shownName)(const std::string&) = nullptr) {
  namespace fs = std::filesystem;
  Listing l;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string path = e.path().string();
    struct stat st{};
    std::string what = "?";
    if (lstat(path.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) what = "link:" + fs::read_symlink(path, ec).string();
      else if (S_ISDIR(st.st_mode)) what = "dir";
      else if (S_ISREG(st.st_mode)) what = "file:" + slurp(path);
    }
    const std::string name = e.path().filename().string();
    l[shownName ? shownName(name) : name] = what;
  }
  return l;
}

// The listing with `name` standing for `what` (gone for an empty one).
inline Listing with(Listing l, const std::string& name, const std::string& what) {
  if (what.empty()) l.erase(name);
  else l[name] = what;
  return l;
}

inline std::string shown(const Listing& l) {
  std::string s = "{";
  for (const auto& [name, what] : l) s += " " + name + "=" + what;
  return s + " }";
}

}  // namespace plttest

#endif
