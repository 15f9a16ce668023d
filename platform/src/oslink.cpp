// Symbolic links made on a host beneath its root. The link is made new under a fresh name
// beneath the descriptor of the directory the walk holds, and renamed over its path only
// while that name still holds it and the directory's path, walked again beneath the root,
// still leads to that directory. A program handed the link's machine path would resolve
// the path again when it runs, and a directory on it swapped for a link out of the root in
// between would get the link; nothing here resolves a path a second time. What a failed
// step leaves under the fresh name is removed beneath the same descriptor. The fresh name is
// drawn at random, so that no one can take it in advance.
#include "oslink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "walk.h"
#include "plt/os.h"

namespace {

plt::LinkHook gLinkHook = nullptr;
void* gLinkHookData = nullptr;

struct Made {
  std::string name;
  dev_t dev = 0;
  ino_t ino = 0;
};

// Whether `name` in `dir` is still the link made there, not what someone put in its place.
bool stillMade(int dir, const Made& made) {
  struct stat st{};
  return fstatat(dir, made.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
         st.st_dev == made.dev && st.st_ino == made.ino;
}

// The link to `target` made new in `dir` under a fresh name, under the identity in force (the
// account's), so that it is the account's from its start and nothing is given by name
// afterwards. False when none could be made.
bool linkUnderFreshName(int dir, const std::string& target, Made* made) {
  for (int tries = 0; tries < plt::kFreshNameTries; ++tries) {
    if (!plt::freshName("plt", &made->name)) return false;
    if (symlinkat(target.c_str(), dir, made->name.c_str()) == 0) {
      plt::madeForAccount(dir, made->name.c_str());
      struct stat st{};
      if (fstatat(dir, made->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
      made->dev = st.st_dev;
      made->ino = st.st_ino;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Whether a link holding `content` in place of the entry `name` of `dir` would lead to that
// entry itself: its content walked beneath the root, each link on the way followed one at
// a time, reaches the entry (a file under another spelling of its own path, or a link that
// leads back to it). Such a link would replace the file by a loop.
bool leadsToItself(const plt::HostInfo& h, const plt::AsAccount& as, std::string content, int dir, const char* name) {
  struct stat held{};
  if (fstat(dir, &held) != 0) return true;  // nothing known of the directory: no link is risked
  for (int hops = 0; hops <= 40; ++hops) {
    plt::Beneath at;
    // Leads nowhere below the root; a walk that ran out of descriptors knows nothing.
    if (!at.reach(h, as, content, false)) return plt::outOfDescriptors();
    struct stat d{}, e{};
    if (std::strcmp(at.name(), name) == 0 && fstat(at.dir(), &d) == 0 && d.st_dev == held.st_dev &&
        d.st_ino == held.st_ino)
      return true;
    char buf[PATH_MAX];
    if (fstatat(at.dir(), at.name(), &e, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(e.st_mode)) return false;
    const ssize_t n = readlinkat(at.dir(), at.name(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) == sizeof buf) return false;
    const std::string next(buf, static_cast<size_t>(n));
    content = next[0] == '/' ? next : plt::localDir(content) + "/" + next;
  }
  return false;  // a loop that never passes the entry
}

}  // namespace

namespace plt {

void setLinkHook(LinkHook hook, void* data) {
  gLinkHook = hook;
  gLinkHookData = data;
}

}  // namespace plt

extern "C" {

PLTstatus osCreateSymLink(PLTconstString host, PLTconstString account, PLTconstString source,
                          PLTconstString path) {
  plt::FileOperation operation;
  plt::HostInfo h;
  plt::Account a;
  std::string local, target;
  if (!source || !*source || !plt::resolveHost(host, &h)) return PLT_ERR_ARG;
  // An account that could not be looked up for want of descriptors is no less known.
  if (!plt::resolveAccount(account, &a)) return plt::outOfDescriptors() ? PLT_ERR_IO : PLT_ERR_ARG;
  // The paths are mapped under the account's identity: their check walks as the account.
  plt::AsAccount as(a);
  if (!as.ok()) return PLT_ERR_IO;
  if (!plt::mapPath(h, as, path, &local, false) || !plt::mapPath(h, as, source, &target)) return PLT_ERR_ARG;
  if (plt::namesDirectory(target)) target.pop_back();  // the place, as the system names it
  if (plt::namesDirectory(local)) return PLT_ERR_IO;   // a link is no directory
  plt::ChangeWalk walk;
  plt::Beneath& at = walk.at();
  if (!walk.reach(h, as, local)) return errno == ENOENT || errno == ENOTDIR ? PLT_ERR_NOTFOUND : PLT_ERR_IO;
  if (std::strcmp(at.name(), ".") == 0) return PLT_ERR_IO;  // the root itself
  if (const int code = walk.changeCode()) return code == 2 ? PLT_ERR_NOTFOUND : PLT_ERR_IO;
  if (leadsToItself(h, as, target, at.dir(), at.name())) return PLT_ERR_IO;
  if (gLinkHook) {
    plt::AsServer own;  // the test's hook stands for another process, not the account
    gLinkHook(path, gLinkHookData);
  }
  Made made;
  if (!linkUnderFreshName(at.dir(), target, &made)) return PLT_ERR_IO;
  if (stillMade(at.dir(), made) && plt::stillLeadsTo(h, as, a, local, at.dir()) &&
      renameat(at.dir(), made.name.c_str(), at.dir(), at.name()) == 0)
    return 0;
  if (stillMade(at.dir(), made)) unlinkat(at.dir(), made.name.c_str(), 0);
  return PLT_ERR_IO;
}

}  // extern "C"
