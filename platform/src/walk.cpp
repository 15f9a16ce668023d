// The walk beneath a host root's descriptor and the account's rights judged on it: each
// part of a path opened from the directory before it without following it, a link read and
// walked in its place beneath the root, and the account's search, write and sticky rights
// answered from the owner, group and mode bits of what that walk holds. No account, root
// included, bypasses them.
#include "walk.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "hostsrun.h"
#include "internal.h"
#include "plt/os.h"
#include "seams.h"

namespace {

namespace fs = std::filesystem;
using namespace plt::hostrun;

// The permission bits of `st` that apply to the account: owner, else group, else other.
int classBits(const struct stat& st, const plt::Account& a) {
  if (st.st_uid == a.uid) return (st.st_mode >> 6) & 7;
  for (gid_t g : a.groups)
    if (g == st.st_gid) return (st.st_mode >> 3) & 7;
  return st.st_mode & 7;
}

// Whether the account may remove, rename or replace an entry of `owner` in the directory
// `dir`, beyond the directory's write right: in a sticky directory only the entry's owner,
// the directory's owner and root may, as the system's own rule has it. A server that is not
// root acts for its own account alone, and a server running as root makes what it makes for
// an account under the account's identity (AsAccount), so the server's own files are no
// other account's.
bool stickyAllows(const struct stat& dir, uid_t owner, const plt::Account& a) {
  return !(dir.st_mode & S_ISVTX) || a.uid == 0 || owner == a.uid || dir.st_uid == a.uid;
}

// Where an absolute link target lies below the host's root: what follows the root's real
// path or the root as declared, else what follows the real root once the target's links
// are followed as the machine would (a way in from outside); false when it leads out.
bool belowRoot(const plt::HostInfo& h, const std::string& target, std::string* rest) {
  if (h.root.empty()) {
    *rest = target;
    return true;
  }
  fs::path realRoot;
  if (!realRootOf(h.root, &realRoot)) return false;
  for (const std::string& prefix : {realRoot.string(), h.root})
    if (within(target, prefix)) {
      *rest = target.substr(prefix.size());
      return true;
    }
  std::error_code ec;
  const std::string real = fs::weakly_canonical(target, ec).string();
  if (ec || !within(real, realRoot.string())) return false;
  *rest = real.substr(realRoot.string().size());
  return true;
}


// A ".." at the root leads out of it; what follows it may come back (a link "../root/in"
// in the root, or one into a root declared through a link). Where the rest lands, its
// links followed as the machine would, is walked again from the root when it lies below
// it, as an absolute target is; false when it lands outside.
bool backBelow(const plt::HostInfo& h, std::vector<std::string>* todo) {
  fs::path realRoot;
  if (!realRootOf(h.root, &realRoot)) return false;
  std::string target = realRoot.parent_path().string();
  for (auto it = todo->rbegin(); it != todo->rend(); ++it) appendPart(&target, *it);
  std::string below;
  if (!belowRoot(h, target, &below)) return false;
  todo->clear();
  pushParts(below, todo);
  return true;
}

// The tests' seams (seams.h) run under the server's own identity: a hook stands for another
// process, not for the account the call acts for. errno is kept for the walk's caller.
template <class Hook, class... Args>
void callSeam(Hook hook, void* data, Args... args) {
  if (!hook) return;
  const int err = errno;
  {
    plt::AsServer own;
    hook(args..., data);
  }
  errno = err;
}

plt::LetGoHook gLetGoHook = nullptr;
void* gLetGoHookData = nullptr;

void letGo(const std::string& name) { callSeam(gLetGoHook, gLetGoHookData, name.c_str()); }

// The directories a walk went down from the root, each opened beneath the one before it
// (as a path only: no right but to look up below it), with the name it has there and its
// identity. Only the root and the last few are held open, so that a walk holds a bounded
// number of descriptors at any depth: a ".." back to one let go takes the ".." of the one
// below it where that is still the directory passed, and else walks down again from the
// nearest one held by the names passed, each beneath the one before it, and refuses where
// they lead to another directory than the one passed.
struct Trail {
  static constexpr size_t kHeld = 8;  // the open ones besides the root
  std::vector<int> fds;  // the root's first; -1 for one let go
  std::vector<std::string> names;
  std::vector<struct stat> stats;  // each one's status as opened (the root's unknown)
  size_t held = 0;        // the open ones besides the root
  bool ownsRoot = true;  // false for the descriptor a run keeps
  ~Trail() {
    for (size_t i = ownsRoot ? 0 : 1; i < fds.size(); ++i)
      if (fds[i] >= 0) close(fds[i]);
  }
  void push(int fd, std::string name, const struct stat& st = {}) {
    fds.push_back(fd);
    names.push_back(std::move(name));
    stats.push_back(st);
    if (fds.size() == 1) return;
    if (++held > kHeld) {
      // The open ones below the root are the last `held`: the first of them is let go.
      const size_t first = fds.size() - held;
      close(fds[first]);
      fds[first] = -1;
      --held;
      letGo(names[first]);
    }
  }
  // Back to the directory before the last; false, errno set, when it cannot be opened again.
  bool pop() {
    const int child = fds.back();
    fds.pop_back();
    names.pop_back();
    stats.pop_back();
    const bool ok = fds.back() >= 0 || reopen(fds.size() - 1, child);
    close(child);
    --held;
    return ok;
  }
  // Back to the root, every other one closed.
  void toRoot() {
    for (size_t i = 1; i < fds.size(); ++i)
      if (fds[i] >= 0) close(fds[i]);
    fds.resize(1);
    names.resize(1);
    stats.resize(1);
    held = 0;
  }
  // Opens the let-go directory `i` again from `child`, the open one after it.
  bool reopen(size_t i, int child) {
    struct stat st{};
    int fd = openat(child, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_dev == stats[i].st_dev && st.st_ino == stats[i].st_ino) {
      fds[i] = fd;
      stats[i] = st;
      ++held;
      return true;
    }
    if (fd >= 0) close(fd);
    // Moved since it was passed: its place below the root is where the names lead now.
    size_t from = i;
    while (fds[from] < 0) --from;
    fd = fds[from];
    for (size_t k = from + 1; k <= i; ++k) {
      const int next = openat(fd, names[k].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd != fds[from]) close(fd);
      if (next < 0) return false;
      fd = next;
    }
    // Where the names lead to another directory than the one let go, the walk goes on from
    // nowhere it did not pass and judge: it refuses.
    if (fstat(fd, &st) != 0) {
      close(fd);
      return false;
    }
    if (st.st_dev != stats[i].st_dev || st.st_ino != stats[i].st_ino) {
      close(fd);
      errno = EACCES;
      return false;
    }
    fds[i] = fd;
    ++held;
    return true;
  }
  // The descriptor of directory `i` for the caller to keep (the one after it, when there is
  // one, open); -1 when it cannot be opened again.
  int take(size_t i) {
    if (i == 0 && !ownsRoot) return fcntl(fds[0], F_DUPFD_CLOEXEC, 0);
    if (fds[i] < 0 && !reopen(i, fds[i + 1])) return -1;
    const int fd = fds[i];
    fds[i] = -1;
    return fd;
  }
};

// The status of `local`, its links followed, as a walk beneath the root reaches it, once
// every directory the walk passed below the root grants the account the right to search
// it: 0; 13 when one of them denies it, or the walk was refused; 2 when a directory on the way or the entry itself
// is missing; kOutOfDescriptors when the walk could not open the next directory for want
// of descriptors (the process's or the machine's), the entry being there or not.
int passCode(const plt::HostInfo& h, const plt::AsAccount& as, const std::string& local, struct stat* st,
             plt::Beneath* kept = nullptr, bool* found = nullptr, bool followLast = true) {
  std::vector<struct stat> passed;
  plt::Beneath own;
  plt::Beneath& b = kept ? *kept : own;
  const plt::Account& a = as.account();
  const bool reached = b.reach(h, as, local, followLast, &passed);
  if (!reached && errno == ENOTDIR && b.dirOnly()) return 20;  // "file/": not a directory
  // The system refused the walk under the identity in force (the way to the root, a
  // directory on the way), or the walk refused to go on from a directory it did not pass.
  const bool refused = !reached && (errno == EACCES || errno == EPERM);
  const bool noDescriptors = !reached && plt::outOfDescriptors();
  if (noDescriptors) logNoDescriptors("walk beneath the host root to " + local, errno);
  if (reached && b.seen()) *st = *b.seen();
  int lookErr = 0;
  const auto looked = [&] {
    if (fstatat(b.dir(), b.name(), st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    lookErr = errno;
    return false;
  };
  const bool there = reached && (b.seen() || (!b.missing() && looked())) &&
                     (!followLast || !S_ISLNK(st->st_mode));  // a link there now was put there since the walk
  // A look refused in the directory held (the host root itself, which the account may not
  // search) tells nothing of the entry: a refusal, never "missing".
  const bool lookRefused = lookErr == EACCES || lookErr == EPERM;
  if (found) *found = there;
  if (lookRefused) return 13;
  for (const struct stat& d : passed)
    if (!(classBits(d, a) & PLT_OS_EXEC)) return 13;
  if (refused) return 13;
  if (noDescriptors) return plt::kOutOfDescriptors;
  return there ? 0 : 2;
}

}  // namespace

namespace plt {

namespace {
WalkHook gWalkHook = nullptr;
void* gWalkHookData = nullptr;
ReachHook gReachHook = nullptr;
void* gReachHookData = nullptr;
MadeHook gMadeHook = nullptr;
void* gMadeHookData = nullptr;
DrawHook gDrawHook = nullptr;
void* gDrawHookData = nullptr;

void walkHook(const std::string& local) { callSeam(gWalkHook, gWalkHookData, local.c_str()); }

void reachHook(const std::string& local) { callSeam(gReachHook, gReachHookData, local.c_str()); }
}  // namespace

Beneath::~Beneath() {
  if (dir_ >= 0) close(dir_);
}

bool Beneath::reach(const HostInfo& h, const AsAccount& /*as*/, const std::string& local, bool followLast,
                    std::vector<struct stat>* passed) {
  if (dir_ >= 0) close(dir_);
  dir_ = -1;
  name_.clear();
  known_ = false;
  dirKnown_ = false;
  dirOnly_ = namesDirectory(local);
  followedLast_ = false;
  missing_ = false;
  if (local.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;  // no file of the machine: its own calls refuse to look
    return false;
  }
  if (dirOnly_) followLast = true;  // "link/" is where the link leads, as for the system
  std::string rest;
  bool owned = true;
  const int root = openRoot(h, local, &rest, &owned);
  if (root < 0) return false;
  Trail trail;
  trail.ownsRoot = owned;
  trail.push(root, ".");
  std::vector<std::string> todo;
  pushParts(rest, &todo);
  // The common path: the kernel reaches the directory, and the last part is no link to follow.
  bool plain = !todo.empty();
  std::string dirPath;
  for (size_t i = todo.size(); plain && i-- > 0;) {
    plain = todo[i] != "." && todo[i] != "..";
    if (i > 0) dirPath += todo[i] + "/";
  }
  if (const int dir = plain && !passed ? kernelDir(root, dirPath) : -1; dir >= 0) {
    struct stat st{};
    const bool looked = followLast && fstatat(dir, todo.front().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!followLast || (looked ? !S_ISLNK(st.st_mode) && (!dirOnly_ || S_ISDIR(st.st_mode)) : errno == ENOENT)) {
      dir_ = dir;
      name_ = todo.front();
      seen_ = st;
      known_ = looked;
      missing_ = followLast && !looked;
      return true;
    }
    close(dir);
  }
  int links = 0;
  bool named = false;  // the walk ended at a part named in its directory, kept in name_
  while (!todo.empty()) {
    std::string part = std::move(todo.back());
    todo.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      if (trail.fds.size() > 1) {
        if (!trail.pop()) return false;
      } else if (!h.root.empty() && !backBelow(h, &todo)) {
        errno = EXDEV;
        return false;
      }  // else the machine's "/", its own parent
      continue;
    }
    const bool last = todo.empty();
    // A directory on the way is opened and looked at as opened; the last part is looked at
    // where it is, and left to its user to open.
    struct stat st{};
    const int fd = last ? -1 : openat(trail.fds.back(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    int err = 0;
    if (last ? fstatat(trail.fds.back(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 : fd < 0 || fstat(fd, &st) != 0)
      err = errno;
    if (err == ENOENT && last) {
      name_ = std::move(part);  // a file still to be made
      named = true;
      missing_ = true;
      break;
    }
    std::string target;
    const bool link = !err && S_ISLNK(st.st_mode) && (!last || followLast);
    if (link && ++links > kMaxLinks) err = ELOOP;
    else if (link && !readTarget(fd >= 0 ? fd : trail.fds.back(), fd >= 0 ? "" : part.c_str(), &target)) err = errno;
    else if (!err && !link && !last && !S_ISDIR(st.st_mode)) err = ENOTDIR;
    if (fd >= 0 && (err || link)) close(fd);
    if (err) {
      errno = err;
      return false;
    }
    if (link) {
      followedLast_ = followedLast_ || last;
      if (target[0] == '/') {
        std::string below;
        if (!belowRoot(h, target, &below)) {
          errno = EXDEV;
          return false;
        }
        trail.toRoot();
        target = below;
      }
      pushParts(target, &todo);
    } else if (last) {
      if (dirOnly_ && !S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
      }
      name_ = std::move(part);
      named = true;
      seen_ = st;
      known_ = true;
    } else {
      if (passed) passed->push_back(st);
      trail.push(fd, std::move(part), st);
    }
  }
  // Ended at a directory of the trail (the root, or one that a "." or ".." led to): it is
  // named in the directory before it, the root as "." in itself.
  const size_t n = trail.fds.size();
  if (named) {
    dir_ = trail.take(n - 1);
    dirSeen_ = trail.stats[n - 1];
    dirKnown_ = n > 1;  // the root was opened, not looked at
  } else if (n == 1) {
    dir_ = trail.take(0);
    name_ = ".";
  } else {
    dir_ = trail.take(n - 2);
    name_ = trail.names.back();
  }
  return dir_ >= 0;
}

// A file opened for its bytes must be a plain file: a FIFO or a device put in place of the
// checked file would block the open or the reads, or give bytes without end. The open itself
// does not wait (O_NONBLOCK), and the file is looked at on the descriptor it gave; on a plain
// file the flag changes nothing, reads and writes of one never wait, so it stays.
static int keepPlainFile(int fd, struct stat* st) {
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// One open of the entry `b` holds, never following a link there (ELOOP); `st`, when given,
// the status of what was opened for its bytes (a plain file's, asked anyway).
static int openHeld(const Beneath& b, int flags, mode_t mode, struct stat* st = nullptr) {
  const bool plain = !(flags & (O_PATH | O_DIRECTORY));
  if (b.dirOnly() && (flags & O_CREAT)) {
    errno = EISDIR;  // a file is not made under a directory's name
    return -1;
  }
  struct stat own{};
  const int fd = openat(b.dir(), b.name(), flags | O_NOFOLLOW | O_CLOEXEC | (plain ? O_NONBLOCK : 0), mode);
  return fd >= 0 && plain ? keepPlainFile(fd, st ? st : &own) : fd;
}

// The open of openBeneath, from `b` as a walk just left it when `walked`.
static int openFrom(Beneath& b, bool walked, const HostInfo& h, const AsAccount& as, const std::string& local, int flags,
                    mode_t mode) {
  for (int tries = 0; tries <= kMaxLinks; ++tries) {
    if ((tries > 0 || !walked) && !b.reach(h, as, local, true)) return -1;
    const int fd = openHeld(b, flags, mode);
    if (fd >= 0 || errno != ELOOP) return fd;  // ELOOP: a link put there since the walk
  }
  errno = ELOOP;
  return -1;
}

int openBeneath(const HostInfo& h, const AsAccount& as, const std::string& local, int flags, mode_t mode, Beneath* at) {
  Beneath own;
  return openFrom(at ? *at : own, false, h, as, local, flags, mode);
}

int WalkedFile::walk(const HostInfo& h, const AsAccount& as, const std::string& local) {
  if (walked_) return code_;
  h_ = &h;
  as_ = &as;
  a_ = &as.account();
  local_ = local;
  walked_ = true;
  code_ = passCode(h, as, local, &st_, &b_, &there_);
  reached_ = b_.dir() >= 0;
  reachHook(local_);
  return code_;
}

int WalkedFile::accessCode(int mode) const {
  walkHook(local_);
  if (code_) return code_;
  const int want = mode & (PLT_OS_READ | PLT_OS_WRITE | PLT_OS_EXEC);
  return (classBits(st_, *a_) & want) == want ? 0 : 13;
}

// The account's rights on the directory a walk holds, of status `dir` and descriptor `fd`:
// 0 it may make entries there (and with `entry` remove, rename or replace the one under
// `name`, as the sticky rule has it), 13 not, 2 no directory.
static int heldDirCode(const struct stat& dir, int fd, const char* name, const Account& a, bool entry) {
  if (!S_ISDIR(dir.st_mode)) return 2;
  if ((classBits(dir, a) & (PLT_OS_WRITE | PLT_OS_EXEC)) != (PLT_OS_WRITE | PLT_OS_EXEC)) return 13;
  struct stat st{};
  if (!entry || !(dir.st_mode & S_ISVTX) || fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  return stickyAllows(dir, st.st_uid, a) ? 0 : 13;
}

int WalkedFile::dirWriteCode() const {
  // The directory the walk holds is the one the entry is made in: where the name ends in a
  // link to nothing yet, the directory the link leads to, and that one is judged. Only the
  // root's own name is asked by its name.
  if (code_ == kOutOfDescriptors) return code_;  // nothing is known of the directory either
  if (reached_ && (std::strcmp(b_.name(), ".") == 0 || local_ == h_->root)) return plt::dirWriteCode(*h_, *as_, local_);
  int code = 0;
  struct stat st{};
  if (code_ == 13) code = 13;  // a directory on the way, or the one that holds it, denies the search
  else if (!reached_ || fstat(b_.dir(), &st) != 0) code = 2;
  else code = heldDirCode(st, b_.dir(), b_.name(), *a_, true);
  walkHook(local_);
  return code;
}

int WalkedFile::open(int flags, mode_t mode) {
  const bool fresh = walked_ && reached_ && !opened_;
  opened_ = true;
  if (!fresh) return openFrom(b_, false, *h_, *as_, local_, flags, mode);
  // A link put under the name since the walk is walked again, and what it leads to judged
  // on that walk, as the first was: the right the open asks, and every directory passed.
  const int access = flags & O_ACCMODE;
  const int want = (access == O_RDONLY || access == O_RDWR ? PLT_OS_READ : 0) |
                   (access != O_RDONLY ? PLT_OS_WRITE : 0) | (flags & O_DIRECTORY ? PLT_OS_EXEC : 0);
  const bool plain = !(flags & (O_PATH | O_DIRECTORY));
  for (int tries = 0; tries <= kMaxLinks; ++tries) {
    struct stat st{};
    const int fd = openHeld(b_, flags, mode, &st);
    if (fd >= 0 && !(flags & O_PATH)) {
      // Another entry put under the name since the walk is judged on its own descriptor, as
      // the walk judged the one it saw.
      if (!plain && fstat(fd, &st) != 0) st = {};
      const bool judged = there_ && st.st_dev == st_.st_dev && st.st_ino == st_.st_ino;
      if (judged || (st.st_ino && (classBits(st, *a_) & want) == want)) return fd;
      close(fd);
      errno = EACCES;
      return -1;
    }
    if (fd >= 0 || errno != ELOOP || (flags & O_PATH)) return fd;
    walked_ = false;
    if (walk(*h_, *as_, std::string(local_)) != 0 || accessCode(want) != 0) {
      errno = EACCES;
      return -1;
    }
  }
  errno = ELOOP;
  return -1;
}

int WalkedFile::openToWrite(bool append, bool* made) {
  *made = false;
  opened_ = true;
  if (!reached_ || b_.dirOnly()) {
    errno = reached_ ? EISDIR : ENOENT;
    return -1;
  }
  bool there = there_;
  for (int tries = 0; tries < 3; ++tries, there = !there) {
    // A file gone since the walk judged it is made where the directory lets the account make it.
    if (!there && (append || (tries > 0 && dirWriteCode() != 0))) {
      errno = append ? ENOENT : EACCES;
      return -1;
    }
    const int flags = there ? O_WRONLY | (append ? O_APPEND : 0) : O_WRONLY | O_CREAT | O_EXCL;
    const int fd = openat(b_.dir(), b_.name(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0 && errno == (there ? ENOENT : EEXIST)) continue;
    if (fd < 0) return -1;
    struct stat st{};
    int err = fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
    // The file the walk judged is the one opened, or the one opened is judged now.
    const bool judged = !there || (there_ && st.st_dev == st_.st_dev && st.st_ino == st_.st_ino);
    if (!err && !judged && !(classBits(st, *a_) & PLT_OS_WRITE)) err = EACCES;
    if (!err && there && !append && st.st_size > 0 && ftruncate(fd, 0) != 0) err = errno;
    if (!err && !dropPrivilegeBits(*as_, fd, st)) err = errno;
    if (err) {
      close(fd);
      if (!there) unlinkat(b_.dir(), b_.name(), 0);  // made by this call an instant ago
      errno = err;
      return -1;
    }
    *made = !there;
    return fd;
  }
  errno = EAGAIN;
  return -1;
}

int statBeneath(const HostInfo& h, const AsAccount& as, const std::string& local, struct stat* st, bool follow) {
  Beneath b;
  for (int tries = 0; tries <= kMaxLinks; ++tries) {
    if (!b.reach(h, as, local, follow)) return -1;
    if (b.seen()) *st = *b.seen();
    else if (fstatat(b.dir(), b.name(), st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (!follow || !S_ISLNK(st->st_mode)) return 0;
  }
  errno = ELOOP;
  return -1;
}

int accessCode(const HostInfo& h, const AsAccount& as, const std::string& local, int mode) {
  const Account& a = as.account();
  struct stat st{};
  if (const int code = passCode(h, as, local, &st)) return code;
  int want = mode & (PLT_OS_READ | PLT_OS_WRITE | PLT_OS_EXEC);
  return (classBits(st, a) & want) == want ? 0 : 13;
}

// The directory's part of dirWriteCode, its status in `st`.
static int directoryCode(const HostInfo& h, const AsAccount& as, const std::string& local, struct stat* st) {
  const Account& a = as.account();
  const std::string dir = localDir(local);
  // The root's own directory lies outside it: it is asked by its name.
  if (local == h.root) {
    if (stat(dir.c_str(), st) != 0) return 2;
  } else if (const int code = passCode(h, as, dir, st)) {
    return code;
  }
  if (!S_ISDIR(st->st_mode)) return 2;
  return (classBits(*st, a) & (PLT_OS_WRITE | PLT_OS_EXEC)) == (PLT_OS_WRITE | PLT_OS_EXEC) ? 0 : 13;
}

int dirMakeCode(const HostInfo& h, const AsAccount& as, const std::string& local) {
  struct stat st{};
  return directoryCode(h, as, local, &st);
}

int dirWriteCode(const HostInfo& h, const AsAccount& as, const std::string& local) {
  struct stat st{};
  if (const int code = directoryCode(h, as, local, &st)) return code;
  // An entry already there is removed or replaced: a sticky directory asks whose it is.
  if (!(st.st_mode & S_ISVTX) || local == h.root) return 0;
  Beneath entry;
  if (!entry.reach(h, as, local, false)) return outOfDescriptors() ? kOutOfDescriptors : 0;  // the call's own walk answers
  return replaceCode(as.account(), entry.dir(), entry.name());
}

int replaceCode(const Account& a, int dir, const char* name) {
  struct stat entry{};
  if (fstatat(dir, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) return 0;  // nothing there to remove or replace
  return replaceCode(a, dir, entry);
}

int replaceCode(const Account& a, int dir, const struct stat& entry) {
  struct stat st{};
  if (fstat(dir, &st) != 0) return 13;
  return stickyAllows(st, entry.st_uid, a) ? 0 : 13;
}

int lookEntry(const HostInfo& h, const AsAccount& as, const std::string& local, int mode, bool followLast,
              LookedEntry* out) {
  *out = LookedEntry{};
  Beneath b;
  struct stat st{};
  bool there = false;
  const plt::Account& a = as.account();
  const int code = passCode(h, as, local, &st, &b, &there, followLast);
  if (b.dir() < 0) {
    const int err = errno;  // nothing since the walk has set it
    out->code = code;
    if (code != 2) return code;
    return err == ENOENT || err == ENOTDIR ? 2 : err ? err : EIO;
  }
  if (code == 13 || code == kOutOfDescriptors) {
    out->code = code;
    return code;
  }
  const int want = mode & (PLT_OS_READ | PLT_OS_WRITE | PLT_OS_EXEC);
  if (!there) {
    out->code = 2;
    return 0;
  }
  // Which entry it is matters only where there is one: a missing one costs no more.
  struct stat dir{};
  if (fstat(b.dir(), &dir) != 0) return outOfDescriptors() ? kOutOfDescriptors : EIO;
  out->dirDev = dir.st_dev;
  out->dirIno = dir.st_ino;
  out->name = b.name();
  out->dev = st.st_dev;
  out->ino = st.st_ino;
  out->ownFile = S_ISREG(st.st_mode) && st.st_uid == a.uid;
  const auto kindOf = [](const struct stat& s) {
    return S_ISDIR(s.st_mode) ? LookedEntry::kDirectory : S_ISLNK(s.st_mode) ? LookedEntry::kLink : LookedEntry::kFile;
  };
  out->kind = kindOf(st);
  if (out->kind != LookedEntry::kLink) {
    out->leadsTo = out->kind;
    out->code = (classBits(st, a) & want) == want ? 0 : 13;
    return 0;
  }
  // A link: where it leads is asked as the file services would follow it.
  struct stat led{};
  bool leads = false;
  const int ledCode = passCode(h, as, local, &led, nullptr, &leads);
  // A follow that ran out of descriptors did not look: the link may well lead somewhere.
  if (ledCode == kOutOfDescriptors) {
    out->code = ledCode;
    return ledCode;
  }
  out->leadsTo = leads ? kindOf(led) : LookedEntry::kMissing;
  out->code = ledCode ? ledCode : (classBits(led, a) & want) == want ? 0 : 13;
  return 0;
}

void setWalkHook(WalkHook hook, void* data) {
  gWalkHook = hook;
  gWalkHookData = data;
}

void setLetGoHook(LetGoHook hook, void* data) {
  gLetGoHook = hook;
  gLetGoHookData = data;
}

void setReachHook(ReachHook hook, void* data) {
  gReachHook = hook;
  gReachHookData = data;
}

void setMadeHook(MadeHook hook, void* data) {
  gMadeHook = hook;
  gMadeHookData = data;
}

void setDrawHook(DrawHook hook, void* data) {
  gDrawHook = hook;
  gDrawHookData = data;
}

void madeForAccount(int dir, const char* name) { callSeam(gMadeHook, gMadeHookData, dir, name); }

bool ChangeWalk::reach(const HostInfo& h, const AsAccount& as, const std::string& local, bool followLast) {
  h_ = &h;
  as_ = &as;
  a_ = &as.account();
  const Account& a = *a_;
  local_ = local;
  std::vector<struct stat> passed;
  reached_ = at_->reach(h, as, local, followLast, &passed);
  err_ = reached_ ? 0 : errno;
  denied_ = false;
  for (const struct stat& d : passed)
    if (!(classBits(d, a) & PLT_OS_EXEC)) denied_ = true;
  if (!reached_ && (err_ == EMFILE || err_ == ENFILE)) logNoDescriptors("walk beneath the host root to " + local, err_);
  reachHook(local_);
  errno = err_;
  return reached_;
}

int ChangeWalk::makeCode() const { return judge(false); }

int ChangeWalk::changeCode() const { return judge(true); }

int ChangeWalk::judge(bool entry) const {
  int code = 0;
  if (denied_) {
    code = 13;
  } else if (!reached_) {
    code = err_ == EMFILE || err_ == ENFILE ? kOutOfDescriptors : err_ == EACCES || err_ == EPERM ? 13 : 2;
  } else if (local_ == h_->root || std::strcmp(at_->name(), ".") == 0) {
    // The root itself lies in a directory outside it, which only its name reaches.
    code = entry ? plt::dirWriteCode(*h_, *as_, h_->root) : plt::dirMakeCode(*h_, *as_, h_->root);
  } else {
    struct stat dir{};
    if (const struct stat* seen = at_->dirSeen()) dir = *seen;
    else if (fstat(at_->dir(), &dir) != 0) dir.st_mode = 0;
    code = heldDirCode(dir, at_->dir(), at_->name(), *a_, entry);
  }
  walkHook(local_);
  return code;
}

bool freshName(const char* prefix, std::string* name) {
  unsigned char bytes[6];
  bool drawn = false;
  errno = 0;
  if (gDrawHook) {
    drawn = gDrawHook(bytes, sizeof bytes, gDrawHookData);
  } else {
    ssize_t got = 0;
    do got = getrandom(bytes, sizeof bytes, 0);
    while (got < 0 && errno == EINTR);
    drawn = got == static_cast<ssize_t>(sizeof bytes);
  }
  if (!drawn) {
    if (errno == 0) errno = EIO;
    return false;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                bytes[4], bytes[5]);
  *name = std::string(prefix) + digits;
  return true;
}

bool stillLeadsTo(const HostInfo& h, const AsAccount& inForce, const Account& a, const std::string& local, int dir) {
  struct stat held{};
  if (fstat(dir, &held) != 0) return false;
  // Whether `fd` (closed here) holds the directory `dir` holds.
  const auto same = [&held](int fd) {
    struct stat st{};
    const bool is = fstat(fd, &st) == 0 && st.st_dev == held.st_dev && st.st_ino == held.st_ino;
    close(fd);
    if (!is) errno = 0;  // another directory: no failure of the walk's to tell
    return is;
  };
  // The common path: the kernel reaches the directory with no link on the way, so nothing
  // the account may have changed led it anywhere but by the names the entry was made under.
  std::string rest;
  bool owned = true;
  const int root = local.size() < PATH_MAX ? openRoot(h, local, &rest, &owned) : -1;
  if (root >= 0) {
    // The path of the entry's directory below the root ("" the root itself), where the rest
    // ("/a/b/name") names an entry: a mapped path holds no "." or "..".
    const size_t slash = rest.rfind('/');
    const size_t from = std::min(rest.find_first_not_of('/'), slash);
    const bool entry = slash != std::string::npos && slash + 1 < rest.size();
    const int fd = entry ? kernelDir(root, rest.substr(from, slash - from), true) : -1;
    if (owned) close(root);
    if (fd >= 0) return same(fd);
  }
  // Else walked part by part and judged for the account: a way through a directory the
  // account may not search answers as one that leads elsewhere, whatever it would reach.
  Beneath again;
  std::vector<struct stat> passed;
  if (!again.reach(h, inForce, local, false, &passed)) return false;
  for (const struct stat& d : passed)
    if (!(classBits(d, a) & PLT_OS_EXEC)) {
      errno = 0;
      return false;
    }
  const int fd = fcntl(again.dir(), F_DUPFD_CLOEXEC, 0);
  return fd >= 0 && same(fd);
}

}  // namespace plt
