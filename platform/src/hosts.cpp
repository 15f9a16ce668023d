// Hosts and accounts: a host is a [host NAME] section of plt.cfg with PLT_HOST_ROOT and
// PLT_HOST_OSTYPE; its paths map into the root ("D:\a\b" of a "WINDOWS" host to
// ROOT/D/a/b), and never above it, neither by ".." nor through a symbolic link: a path is
// checked by its name first, and then every file service reaches it again beneath a
// descriptor of the root, so that a link swapped in between leads nowhere out. Access is
// answered from the mode bits for the account's uid and groups alone: no account, root
// included, bypasses them.
#include "hosts.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "internal.h"
#include "plt/msg.h"
#include "plt/os.h"

namespace {

// What a resolve run keeps: a copy of a file set asks for the same two accounts and host
// roots at every file, and the account database's lookups (the user, then every group of
// the machine for the user's groups) and the root's real path were most of a copy's time.
struct Run {
  int depth = 0;
  std::unordered_map<std::string, plt::Account> accounts;  // by the name asked; "" the server's own
  std::unordered_map<std::string, std::string> roots;      // a host root and its real path
  struct RootFd {
    int fd;
    dev_t dev;
    ino_t ino;
  };
  std::unordered_map<std::string, RootFd> rootFds;  // a host root and a descriptor of its directory
};

Run& run() {
  static auto* r = new Run;  // never destroyed: the end-of-message hook may run at exit
  return *r;
}

void dropRun() {
  Run& r = run();
  r.depth = 0;
  r.accounts.clear();
  r.roots.clear();
  for (const auto& [root, kept] : r.rootFds) close(kept.fd);
  r.rootFds.clear();
}

[[maybe_unused]] const bool kRunDropped = msgRegisterEndOfMessage(dropRun) == 0;

const std::string* sectionValue(const plt::Home& h, const std::string& section, const char* key) {
  auto s = h.cfg.find(section);
  if (s == h.cfg.end()) return nullptr;
  auto k = s->second.find(key);
  return k == s->second.end() ? nullptr : &k->second;
}

bool fillAccount(const passwd* pw, plt::Account* out) {
  if (!pw) return false;
  out->name = pw->pw_name;
  out->uid = pw->pw_uid;
  int n = 64;
  std::vector<gid_t> groups(n);
  if (getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &n) < 0) {
    groups.resize(n);
    if (getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &n) < 0) n = 0;
  }
  groups.resize(n);
  out->groups.assign(1, pw->pw_gid);
  for (gid_t g : groups)
    if (g != pw->pw_gid) out->groups.push_back(g);
  return true;
}

// The permission bits of `st` that apply to the account: owner, else group, else other.
int classBits(const struct stat& st, const plt::Account& a) {
  if (st.st_uid == a.uid) return (st.st_mode >> 6) & 7;
  for (gid_t g : a.groups)
    if (g == st.st_gid) return (st.st_mode >> 3) & 7;
  return st.st_mode & 7;
}

namespace fs = std::filesystem;

bool within(const fs::path& p, const fs::path& root) {
  const std::string ps = p.string(), rs = root.string();
  return ps == rs || (ps.size() > rs.size() && ps.compare(0, rs.size(), rs) == 0 && (rs.back() == '/' || ps[rs.size()] == '/'));
}

// Walks the parts of `rest` from the directory `from` as the file services would, following
// every symbolic link on the way (a dangling one too, to where it points); the first part
// that does not exist ends the walk, with it and all after it taken as written. With a
// `fence`, a link that leads out of it ends the walk with false; a loop of links gives false.
bool walkLinks(fs::path from, const fs::path& rest, const fs::path* fence, fs::path* out) {
  std::error_code ec;
  fs::path cur = std::move(from);
  std::vector<std::string> todo;  // the parts still to walk, the next one last
  for (const auto& part : rest.relative_path()) todo.insert(todo.begin(), part.string());
  int links = 0;
  while (!todo.empty()) {
    const std::string part = todo.back();
    todo.pop_back();
    const fs::path next = cur / part;
    struct stat st {};
    if (lstat(next.c_str(), &st) != 0) {
      cur = next;  // this part and all after it do not exist: nothing left to follow
      for (auto it = todo.rbegin(); it != todo.rend(); ++it) cur /= *it;
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      cur = next;
      continue;
    }
    if (++links > 40) return false;
    const fs::path target = fs::read_symlink(next, ec);
    if (ec) return false;
    cur = fs::weakly_canonical(target.is_absolute() ? target : cur / target, ec);
    if (ec || (fence && !within(cur, *fence))) return false;
  }
  *out = cur.lexically_normal();
  return true;
}

// Whether the real path kept for a root still names the directory the root leads to: a
// root moved or pointed elsewhere in a run is looked up again.
bool sameDirectory(const std::string& root, const std::string& real) {
  struct stat a{}, b{};
  return stat(root.c_str(), &a) == 0 && stat(real.c_str(), &b) == 0 && S_ISDIR(a.st_mode) && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// The real path of a host's root, kept for the run; false when the root is not on this machine.
bool realRootOf(const std::string& root, fs::path* realRoot) {
  Run& r = run();
  auto kept = r.depth ? r.roots.find(root) : r.roots.end();
  if (kept != r.roots.end() && sameDirectory(root, kept->second)) {
    *realRoot = kept->second;
    return true;
  }
  std::error_code ec;
  *realRoot = fs::canonical(root, ec);
  if (ec) return false;
  if (r.depth) r.roots[root] = realRoot->string();
  return true;
}

// Whether `local` (below `root` as written) stays below the root once every symbolic link
// on its way is followed; for a path that does not exist yet, the part that exists (so a
// file made through a link lands below it too).
bool staysBelow(const std::string& root, const std::string& local) {
  fs::path realRoot;
  if (!realRootOf(root, &realRoot)) return true;  // no root on this machine: nothing below it to lead anywhere
  fs::path real;
  return walkLinks(realRoot, local.substr(root.size()), &realRoot, &real) && within(real, realRoot);
}

// ---- the walk beneath a root's descriptor

constexpr int kMaxLinks = 40;  // as many as the machine's own walk follows

// Appends the parts of `path` between its separators to `todo` so that the first comes
// out last ("." and ".." kept: the walk gives them their meaning).
void pushParts(const std::string& path, std::vector<std::string>* todo) {
  std::vector<std::string> parts;
  for (size_t i = 0; i <= path.size();) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) parts.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  todo->insert(todo->end(), parts.rbegin(), parts.rend());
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
  for (const fs::path& prefix : {realRoot, fs::path(h.root)})
    if (within(target, prefix)) {
      *rest = target.substr(prefix.string().size());
      return true;
    }
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(target, ec);
  if (ec || !within(real, realRoot)) return false;
  *rest = real.string().substr(realRoot.string().size());
  return true;
}

bool readTarget(int dir, const char* name, std::string* target) {
  char buf[PATH_MAX];
  const ssize_t n = readlinkat(dir, name, buf, sizeof buf);
  if (n < 0) return false;
  if (n == 0 || static_cast<size_t>(n) == sizeof buf) {
    errno = n ? ENAMETOOLONG : ENOENT;
    return false;
  }
  target->assign(buf, static_cast<size_t>(n));
  return true;
}

// The directories a walk went down from the root, each opened beneath the one before it
// (as a path only: no right but to look up below it), with the name it has there.
struct Trail {
  std::vector<int> fds;  // the root's first
  std::vector<std::string> names;
  bool ownsRoot = true;  // false for the descriptor a run keeps
  ~Trail() {
    for (size_t i = ownsRoot ? 0 : 1; i < fds.size(); ++i)
      if (fds[i] >= 0) close(fds[i]);
  }
  void push(int fd, std::string name) {
    fds.push_back(fd);
    names.push_back(std::move(name));
  }
  void pop() {
    close(fds.back());
    fds.pop_back();
    names.pop_back();
  }
  int take(size_t i) {
    if (i == 0 && !ownsRoot) return fcntl(fds[0], F_DUPFD_CLOEXEC, 0);
    const int fd = fds[i];
    fds[i] = -1;
    return fd;
  }
};

// Whether the kernel walks beneath a descriptor itself; it is asked until it says it cannot.
std::atomic<bool> kernelBeneath{true};

// The kernel's own walk beneath the root for every part but the last, where it can: it
// refuses a path with an absolute link or a ".." past the root, which the walk of the
// parts then answers. -1 when it does not serve.
int kernelDir(int root, const std::string& rest) {
  if (!kernelBeneath.load(std::memory_order_relaxed)) return -1;
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, root, rest.empty() ? "." : rest.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == ENOSYS || errno == EPERM)) kernelBeneath.store(false, std::memory_order_relaxed);
  return fd < 0 ? -1 : static_cast<int>(fd);
}

// The root's descriptor and the path below it; -1 when `local` is not below the root. In a
// resolve run the descriptor is kept (*owned false) while the root still leads to the same
// directory: a copy of a file set reaches every file from it.
int openRoot(const plt::HostInfo& h, const std::string& local, std::string* rest, bool* owned) {
  const std::string& root = h.root;
  const bool below = local.compare(0, root.size(), root) == 0 &&
                     (local.size() == root.size() ? !root.empty() : local[root.size()] == '/');
  if (!below) {
    errno = EINVAL;
    return -1;
  }
  *rest = local.substr(root.size());
  const char* path = root.empty() ? "/" : root.c_str();
  Run& r = run();
  auto kept = r.depth ? r.rootFds.find(root) : r.rootFds.end();
  struct stat st{};
  *owned = kept == r.rootFds.end();
  if (!*owned && stat(path, &st) == 0 && st.st_dev == kept->second.dev && st.st_ino == kept->second.ino)
    return kept->second.fd;
  const int fd = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  *owned = !r.depth || fd < 0 || fstat(fd, &st) != 0;
  if (*owned) return fd;
  if (kept != r.rootFds.end()) close(kept->second.fd);
  r.rootFds[root] = Run::RootFd{fd, st.st_dev, st.st_ino};
  return fd;
}

// The status of `local`, its links followed, as a walk beneath the root reaches it, once
// every directory the walk passed below the root grants the account the right to search
// it: 0; 13 when one of them denies it; 2 when a directory on the way or the entry itself
// is missing.
int passCode(const plt::HostInfo& h, const plt::Account& a, const std::string& local, struct stat* st) {
  std::vector<struct stat> passed;
  plt::Beneath b;
  const bool reached = b.reach(h, local, true, &passed);
  if (reached && b.seen()) *st = *b.seen();
  const bool there = reached && (b.seen() || fstatat(b.dir(), b.name(), st, AT_SYMLINK_NOFOLLOW) == 0) &&
                     !S_ISLNK(st->st_mode);  // a link there now was put there since the walk
  for (const struct stat& d : passed)
    if (!(classBits(d, a) & PLT_OS_EXEC)) return 13;
  return there ? 0 : 2;
}

}  // namespace

namespace plt {

bool resolveHost(const char* host, HostInfo* out) {
  Home* h = home();
  if (!h) return false;
  std::string name = host ? host : "";
  if (name.empty()) {
    const std::string* local = sectionValue(*h, "", "PLT_LOCAL_HOST");
    if (!local) return false;
    name = *local;
  }
  const std::string* root = sectionValue(*h, name, "PLT_HOST_ROOT");
  if (!root || root->empty()) return false;
  const std::string* os = sectionValue(*h, name, "PLT_HOST_OSTYPE");
  out->name = name;
  out->root = *root;
  while (out->root.size() > 1 && out->root.back() == '/') out->root.pop_back();
  if (out->root == "/") out->root.clear();  // the machine's own root: "/a" stays "/a"
  out->osType = os ? *os : "";
  out->windows = out->osType == "WINDOWS";
  return true;
}

bool resolveAccount(const char* account, Account* out) {
  // The trusted user is the server's own account wherever an account is named.
  const bool own = !account || !*account || std::strcmp(account, PLT_TRUSTED_USER) == 0;
  Run& r = run();
  const std::string key = own ? "" : account;
  if (r.depth) {
    auto kept = r.accounts.find(key);
    if (kept != r.accounts.end()) {
      *out = kept->second;
      return true;
    }
  }
  // An account the machine does not know is asked again: it may be made in between.
  if (!fillAccount(own ? getpwuid(geteuid()) : getpwnam(account), out)) return false;
  if (r.depth) r.accounts.emplace(key, *out);
  return true;
}

void beginResolveRun() { ++run().depth; }

void endResolveRun() {
  Run& r = run();
  if (r.depth > 1) --r.depth;
  else dropRun();
}

char hostSeparator(const HostInfo& h) { return h.windows ? '\\' : '/'; }

bool mapPath(const HostInfo& h, const char* path, std::string* local) {
  if (!path || !*path) return false;
  std::string p = path;
  if (h.windows) {
    for (char& c : p)
      if (c == '\\') c = '/';
    // "D:" names the directory D below the root; "d:" is the same drive.
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0])))
      p = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])))) +
          (p.size() > 2 && p[2] != '/' ? "/" : "") + p.substr(2);
  }
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string c = p.substr(i, j - i);
    i = j + 1;
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
      continue;
    }
    parts.push_back(c);
  }
  std::string out = h.root;
  for (const std::string& c : parts) out += "/" + c;
  if (out.empty()) out = "/";
  if (!h.root.empty() && !staysBelow(h.root, out)) return false;
  *local = out;
  return true;
}

Beneath::~Beneath() {
  if (dir_ >= 0) close(dir_);
}

bool Beneath::reach(const HostInfo& h, const std::string& local, bool followLast, std::vector<struct stat>* passed) {
  if (dir_ >= 0) close(dir_);
  dir_ = -1;
  name_.clear();
  known_ = false;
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
    if (!followLast || (looked ? !S_ISLNK(st.st_mode) : errno == ENOENT)) {
      dir_ = dir;
      name_ = todo.front();
      seen_ = st;
      known_ = looked;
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
      if (trail.fds.size() > 1) trail.pop();
      else if (!h.root.empty()) {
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
      if (target[0] == '/') {
        std::string below;
        if (!belowRoot(h, target, &below)) {
          errno = EXDEV;
          return false;
        }
        while (trail.fds.size() > 1) trail.pop();
        target = below;
      }
      pushParts(target, &todo);
    } else if (last) {
      name_ = std::move(part);
      named = true;
      seen_ = st;
      known_ = true;
    } else {
      if (passed) passed->push_back(st);
      trail.push(fd, std::move(part));
    }
  }
  // Ended at a directory of the trail (the root, or one that a "." or ".." led to): it is
  // named in the directory before it, the root as "." in itself.
  const size_t n = trail.fds.size();
  if (named) {
    dir_ = trail.take(n - 1);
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
// does not wait (O_NONBLOCK), and the file is looked at on the descriptor it gave.
static int keepPlainFile(int fd, int flags) {
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  if (!(flags & O_NONBLOCK)) {
    const int now = fcntl(fd, F_GETFL);
    if (now < 0 || fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

int openBeneath(const HostInfo& h, const std::string& local, int flags, mode_t mode, Beneath* at) {
  Beneath own;
  Beneath& b = at ? *at : own;
  const bool plain = !(flags & (O_PATH | O_DIRECTORY));
  for (int tries = 0; tries <= kMaxLinks; ++tries) {
    if (!b.reach(h, local, true)) return -1;
    const int fd = openat(b.dir(), b.name(), flags | O_NOFOLLOW | O_CLOEXEC | (plain ? O_NONBLOCK : 0), mode);
    if (fd >= 0) return plain ? keepPlainFile(fd, flags) : fd;
    if (errno != ELOOP) return fd;  // ELOOP: a link put there since the walk
  }
  errno = ELOOP;
  return -1;
}

int statBeneath(const HostInfo& h, const std::string& local, struct stat* st, bool follow) {
  Beneath b;
  for (int tries = 0; tries <= kMaxLinks; ++tries) {
    if (!b.reach(h, local, follow)) return -1;
    if (b.seen()) *st = *b.seen();
    else if (fstatat(b.dir(), b.name(), st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (!follow || !S_ISLNK(st->st_mode)) return 0;
  }
  errno = ELOOP;
  return -1;
}

bool followLinks(const std::string& local, std::string* real) {
  fs::path out;
  if (local.empty() || local[0] != '/' || !walkLinks("/", local, nullptr, &out)) return false;
  *real = out.string();
  return true;
}

std::string localDir(const std::string& local) {
  size_t s = local.rfind('/');
  if (s == std::string::npos) return ".";
  return s == 0 ? "/" : local.substr(0, s);
}

std::string localName(const std::string& local) {
  size_t s = local.rfind('/');
  return s == std::string::npos ? local : local.substr(s + 1);
}

int accessCode(const HostInfo& h, const Account& a, const std::string& local, int mode) {
  struct stat st{};
  if (const int code = passCode(h, a, local, &st)) return code;
  int want = mode & (PLT_OS_READ | PLT_OS_WRITE | PLT_OS_EXEC);
  return (classBits(st, a) & want) == want ? 0 : 13;
}

int dirWriteCode(const HostInfo& h, const Account& a, const std::string& local) {
  const std::string dir = localDir(local);
  struct stat st{};
  // The root's own directory lies outside it: it is asked by its name.
  if (local == h.root) {
    if (stat(dir.c_str(), &st) != 0) return 2;
  } else if (const int code = passCode(h, a, dir, &st)) {
    return code;
  }
  if (!S_ISDIR(st.st_mode)) return 2;
  return (classBits(st, a) & (PLT_OS_WRITE | PLT_OS_EXEC)) == (PLT_OS_WRITE | PLT_OS_EXEC) ? 0 : 13;
}

}  // namespace plt
