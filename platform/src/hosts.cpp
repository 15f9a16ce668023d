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
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "internal.h"
#include "plt/msg.h"
#include "plt/os.h"
#include "seams.h"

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
  // In a file operation (they nest), the roots already looked up by name in it: their kept
  // real path and descriptor serve the rest of the operation unasked.
  int operations = 0;
  std::unordered_set<std::string> realLooked, fdLooked;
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
  r.operations = 0;
  // Most messages touch no file: clearing the sets anyway cost a message some 10 ns.
  if (!r.realLooked.empty()) r.realLooked.clear();
  if (!r.fdLooked.empty()) r.fdLooked.clear();
}

// Whether the root was looked up by name in the file operation that runs; it is once asked.
bool lookedUp(std::unordered_set<std::string>* looked, const std::string& root) {
  return run().operations > 0 && !looked->insert(root).second;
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

// Whether the account may remove, rename or replace an entry of `owner` in the directory
// `dir`, beyond the directory's write right: in a sticky directory only the entry's owner,
// the directory's owner and root may, as the system's own rule has it. A server that is
// not root makes every file as its own user whoever asked for it, and cannot tell its
// accounts' files apart: it lets its own user's files through (the system keeps others'
// files from it anyway). A server running as root gives what it makes there to the
// account it makes it for (giveToAccount), so its own files are no account's.
bool stickyAllows(const struct stat& dir, uid_t owner, const plt::Account& a) {
  if (!(dir.st_mode & S_ISVTX) || a.uid == 0 || owner == a.uid || dir.st_uid == a.uid) return true;
  const uid_t server = geteuid();
  return server != 0 && owner == server;
}

namespace fs = std::filesystem;

bool within(const std::string& ps, const std::string& rs) {
  return ps == rs || (ps.size() > rs.size() && ps.compare(0, rs.size(), rs) == 0 && (rs.back() == '/' || ps[rs.size()] == '/'));
}

// Appends the parts of `path` between its separators to `todo` so that the first comes
// out last ("." and ".." kept: the walk gives them their meaning).
void pushParts(const std::string& path, std::vector<std::string>* todo) {
  for (size_t end = path.size(); end > 0;) {
    const size_t slash = path.rfind('/', end - 1);
    const size_t begin = slash == std::string::npos ? 0 : slash + 1;
    if (end > begin) todo->emplace_back(path, begin, end - begin);
    if (slash == std::string::npos) break;
    end = slash;
  }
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

void appendPart(std::string* path, const std::string& part) {
  if (path->empty() || path->back() != '/') *path += '/';
  *path += part;
}

// Walks the parts of `rest` from the directory `from` (a real path) as the file services
// would, following every symbolic link on the way (a dangling one too, to where it points);
// the first part that does not exist ends the walk, with it and all after it taken as
// written. With a `fence`, a link that lands out of it ends the walk with false; a loop of
// links gives false. Each part is looked up from a descriptor of the directory before it,
// so that a part costs the same at any depth and the walk grows with the path alone. What
// follows a directory that could not be opened is taken as written, as a missing part is
// (the walk beneath the root that every file service makes after it reaches the file or
// refuses it); `starved`, when given, tells whether that was for want of descriptors.
bool walkLinks(const std::string& from, const std::string& rest, const std::string* fence, std::string* out,
               bool* starved = nullptr) {
  std::string cur = from;  // a real path: every part of it a directory, no link, no "." or ".."
  auto opened = [&](int fd) {
    if (fd < 0 && starved && plt::outOfDescriptors()) *starved = true;
    return fd;
  };
  int fd = opened(open(from.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  bool dir = true;  // whether cur is a directory, so that a part may follow it
  auto moveTo = [&](int next, bool isDir) {
    if (fd >= 0) close(fd);
    fd = opened(next);
    dir = isDir;
  };
  // The parts still to walk, the next one last; an empty one ends the target of a link,
  // whose landing is checked against the fence when it is the outermost one.
  std::vector<std::string> todo;
  pushParts(rest, &todo);
  int links = 0, inLinks = 0;
  bool dotted = false;  // whether the part taken as written holds a "." or ".." to resolve by name
  auto lands = [&](const std::string& at) { return --inLinks > 0 || !fence || within(at, *fence); };
  bool ok = true;
  while (ok && !todo.empty()) {
    std::string part = std::move(todo.back());
    todo.pop_back();
    if (part.empty()) {
      ok = lands(cur);
      continue;
    }
    struct stat st{};
    const bool there = fd >= 0 && dir && (part == "." || part == ".." || fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0);
    if (!there) {
      // This part and all after it do not exist: nothing left to follow, and a link whose
      // target they end lands where they lead by their names.
      auto add = [&](const std::string& p) {
        appendPart(&cur, p);
        dotted = dotted || p == "." || p == "..";
      };
      add(part);
      for (auto it = todo.rbegin(); ok && it != todo.rend(); ++it)
        if (!it->empty()) add(*it);
        else ok = lands(dotted ? fs::path(cur).lexically_normal().string() : cur);
      todo.clear();
      break;
    }
    if (part == ".") continue;
    if (part == "..") {
      if (cur != "/") cur.erase(std::max<size_t>(cur.rfind('/'), 1));
      moveTo(openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC), true);
      continue;
    }
    if (!S_ISLNK(st.st_mode)) {
      appendPart(&cur, part);
      moveTo(openat(fd, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), S_ISDIR(st.st_mode));
      continue;
    }
    std::string target;
    if (++links > 40 || !readTarget(fd, part.c_str(), &target)) {
      ok = false;
      break;
    }
    if (target[0] == '/') {
      cur = "/";
      moveTo(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), true);
    }
    ++inLinks;
    todo.emplace_back();
    pushParts(target, &todo);
  }
  if (fd >= 0) close(fd);
  if (ok) *out = dotted ? fs::path(cur).lexically_normal().string() : cur;
  return ok;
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
  if (kept != r.roots.end() && (lookedUp(&r.realLooked, root) || sameDirectory(root, kept->second))) {
    *realRoot = kept->second;
    return true;
  }
  std::error_code ec;
  *realRoot = fs::canonical(root, ec);
  if (ec) return false;
  if (r.depth) r.roots[root] = realRoot->string();
  if (r.operations) r.realLooked.insert(root);
  return true;
}

int openRoot(const plt::HostInfo& h, const std::string& local, std::string* rest, bool* owned);
int kernelDir(int root, const std::string& rest);

// Whether the kernel's own walk beneath the root's descriptor reaches the directory of
// `local` and finds no link in its last part: then every link on the way stayed below the
// root. False when it cannot tell (a link that leaves and comes back, a part missing, a
// kernel without the walk): the walk of the parts answers.
bool kernelStaysBelow(const plt::HostInfo& h, const std::string& local) {
  std::string rest;
  bool owned = true;
  const int root = openRoot(h, local, &rest, &owned);
  if (root < 0) return false;
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  rest.erase(0, rest.find_first_not_of('/') == std::string::npos ? rest.size() : rest.find_first_not_of('/'));
  const size_t slash = rest.rfind('/');
  bool below = rest.empty();
  if (const int dir = below ? -1 : kernelDir(root, rest.substr(0, slash == std::string::npos ? 0 : slash)); dir >= 0) {
    struct stat st{};
    const char* last = rest.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    below = fstatat(dir, last, &st, AT_SYMLINK_NOFOLLOW) == 0 ? !S_ISLNK(st.st_mode) : errno == ENOENT;
    close(dir);
  }
  if (owned) close(root);
  return below;
}

// Whether `local` (below `root` as written) stays below the root once every symbolic link
// on its way is followed; for a path that does not exist yet, the part that exists (so a
// file made through a link lands below it too).
bool staysBelow(const plt::HostInfo& h, const std::string& local) {
  const std::string& root = h.root;
  fs::path realRoot;
  if (!realRootOf(root, &realRoot)) return true;  // no root on this machine: nothing below it to lead anywhere
  if (kernelStaysBelow(h, local)) return true;
  const std::string fence = realRoot.string();
  std::string real;
  return walkLinks(fence, local.substr(root.size()), &fence, &real) && within(real, fence);
}

// ---- the walk beneath a root's descriptor

constexpr int kMaxLinks = 40;  // as many as the machine's own walk follows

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

// The directories a walk went down from the root, each opened beneath the one before it
// (as a path only: no right but to look up below it), with the name it has there and its
// identity. Only the root and the last few are held open, so that a walk holds a bounded
// number of descriptors at any depth: a ".." back to one let go takes the ".." of the one
// below it where that is still the directory passed, and else walks down again from the
// nearest one held by the names passed, each beneath the one before it.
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
    if (fstat(fd, &st) != 0) {
      close(fd);
      return false;
    }
    fds[i] = fd;
    stats[i] = st;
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
  if (!*owned && (lookedUp(&r.fdLooked, root) ||
                  (stat(path, &st) == 0 && st.st_dev == kept->second.dev && st.st_ino == kept->second.ino)))
    return kept->second.fd;
  const int fd = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  *owned = !r.depth || fd < 0 || fstat(fd, &st) != 0;
  if (*owned) return fd;
  if (kept != r.rootFds.end()) close(kept->second.fd);
  r.rootFds[root] = Run::RootFd{fd, st.st_dev, st.st_ino};
  if (r.operations) r.fdLooked.insert(root);
  return fd;
}

// A walk or a lookup that ran out of descriptors says so in the platform's log: its callers
// answer a mere failure, which would not tell why.
void logNoDescriptors(const std::string& what, int err) {
  const plt::Home* h = plt::home();
  if (!h) return;
  if (FILE* f = std::fopen((h->dir + "/plt.log").c_str(), "ae")) {
    std::fprintf(f, "%s: %s\n", what.c_str(), std::strerror(err));
    std::fclose(f);
  }
}

// The status of `local`, its links followed, as a walk beneath the root reaches it, once
// every directory the walk passed below the root grants the account the right to search
// it: 0; 13 when one of them denies it; 2 when a directory on the way or the entry itself
// is missing; kOutOfDescriptors when the walk could not open the next directory for want
// of descriptors (the process's or the machine's), the entry being there or not.
int passCode(const plt::HostInfo& h, const plt::Account& a, const std::string& local, struct stat* st,
             plt::Beneath* kept = nullptr, bool* found = nullptr, bool followLast = true) {
  std::vector<struct stat> passed;
  plt::Beneath own;
  plt::Beneath& b = kept ? *kept : own;
  const bool reached = b.reach(h, local, followLast, &passed);
  if (!reached && errno == ENOTDIR && b.dirOnly()) return 20;  // "file/": not a directory
  const bool noDescriptors = !reached && plt::outOfDescriptors();
  if (noDescriptors) logNoDescriptors("walk beneath the host root to " + local, errno);
  if (reached && b.seen()) *st = *b.seen();
  const bool there = reached && (b.seen() || (!b.missing() && fstatat(b.dir(), b.name(), st, AT_SYMLINK_NOFOLLOW) == 0)) &&
                     (!followLast || !S_ISLNK(st->st_mode));  // a link there now was put there since the walk
  if (found) *found = there;
  for (const struct stat& d : passed)
    if (!(classBits(d, a) & PLT_OS_EXEC)) return 13;
  if (noDescriptors) return plt::kOutOfDescriptors;
  return there ? 0 : 2;
}

}  // namespace

namespace plt {

namespace {
WalkHook gWalkHook = nullptr;
void* gWalkHookData = nullptr;
MadeHook gMadeHook = nullptr;
void* gMadeHookData = nullptr;
DrawHook gDrawHook = nullptr;
void* gDrawHookData = nullptr;
}  // namespace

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
  // A relative root lies in the home, wherever the server was started.
  out->root = (*root)[0] == '/' ? *root : fs::absolute(fs::path(h->dir) / *root).string();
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
  // An account the machine does not know is asked again: it may be made in between. A
  // lookup that finds nothing leaves errno alone, one that cannot read the database sets it.
  errno = 0;
  if (!fillAccount(own ? getpwuid(geteuid()) : getpwnam(account), out)) {
    if (outOfDescriptors()) logNoDescriptors("lookup of the account " + (own ? std::string("of the server") : key), errno);
    return false;
  }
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

bool mapPath(const HostInfo& h, const char* path, std::string* local, bool followLast) {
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
  std::vector<std::string_view> parts;
  bool dirOnly = false;  // a name followed by "/" or "/.": it must be a directory, as for the system's calls
  size_t i = 0;
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    const std::string_view c = std::string_view(p).substr(i, j - i);
    i = j + 1;
    if (c.empty() || c == ".") {
      dirOnly = dirOnly || !parts.empty();
      continue;
    }
    dirOnly = false;
    if (c == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
      continue;
    }
    parts.push_back(c);
  }
  std::string out = h.root;
  out.reserve(out.size() + p.size() + 1);
  for (const std::string_view c : parts) (out += '/') += c;
  if (out.empty()) out = "/";
  else if (dirOnly) out += '/';
  // A path longer than the machine can name is no file of it: every call answers it as a
  // missing one at once, without a walk.
  const bool entry = !followLast && !dirOnly && !parts.empty();  // a name whose link is not followed
  if (!h.root.empty() && out.size() < PATH_MAX && !staysBelow(h, entry ? localDir(out) : out)) return false;
  *local = std::move(out);
  return true;
}

bool namesDirectory(const std::string& local) { return local.size() > 1 && local.back() == '/'; }

Beneath::~Beneath() {
  if (dir_ >= 0) close(dir_);
}

bool Beneath::reach(const HostInfo& h, const std::string& local, bool followLast, std::vector<struct stat>* passed) {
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
static int keepPlainFile(int fd) {
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// One open of the entry `b` holds, never following a link there (ELOOP).
static int openHeld(const Beneath& b, int flags, mode_t mode) {
  const bool plain = !(flags & (O_PATH | O_DIRECTORY));
  if (b.dirOnly() && (flags & O_CREAT)) {
    errno = EISDIR;  // a file is not made under a directory's name
    return -1;
  }
  const int fd = openat(b.dir(), b.name(), flags | O_NOFOLLOW | O_CLOEXEC | (plain ? O_NONBLOCK : 0), mode);
  return fd >= 0 && plain ? keepPlainFile(fd) : fd;
}

// The open of openBeneath, from `b` as a walk just left it when `walked`.
static int openFrom(Beneath& b, bool walked, const HostInfo& h, const std::string& local, int flags, mode_t mode) {
  for (int tries = 0; tries <= kMaxLinks; ++tries) {
    if ((tries > 0 || !walked) && !b.reach(h, local, true)) return -1;
    const int fd = openHeld(b, flags, mode);
    if (fd >= 0 || errno != ELOOP) return fd;  // ELOOP: a link put there since the walk
  }
  errno = ELOOP;
  return -1;
}

int openBeneath(const HostInfo& h, const std::string& local, int flags, mode_t mode, Beneath* at) {
  Beneath own;
  return openFrom(at ? *at : own, false, h, local, flags, mode);
}

FileOperation::FileOperation() {
  beginResolveRun();
  ++run().operations;
}

FileOperation::~FileOperation() {
  Run& r = run();
  if (r.operations > 0 && --r.operations == 0) {
    r.realLooked.clear();
    r.fdLooked.clear();
  }
  endResolveRun();
}

int WalkedFile::walk(const HostInfo& h, const Account& a, const std::string& local) {
  if (walked_) return code_;
  h_ = &h;
  a_ = &a;
  local_ = local;
  walked_ = true;
  code_ = passCode(h, a, local, &st_, &b_, &there_);
  reached_ = b_.dir() >= 0;
  return code_;
}

int WalkedFile::accessCode(int mode) const {
  if (gWalkHook) gWalkHook(local_.c_str(), gWalkHookData);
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
  if (reached_ && (std::strcmp(b_.name(), ".") == 0 || local_ == h_->root)) return plt::dirWriteCode(*h_, *a_, local_);
  int code = 0;
  struct stat st{};
  if (code_ == 13) code = 13;  // a directory on the way, or the one that holds it, denies the search
  else if (!reached_ || fstat(b_.dir(), &st) != 0) code = 2;
  else code = heldDirCode(st, b_.dir(), b_.name(), *a_, true);
  if (gWalkHook) gWalkHook(local_.c_str(), gWalkHookData);
  return code;
}

int WalkedFile::open(int flags, mode_t mode) {
  const bool fresh = walked_ && reached_ && !opened_;
  opened_ = true;
  if (!fresh) return openFrom(b_, false, *h_, local_, flags, mode);
  // A link put under the name since the walk is walked again, and what it leads to judged
  // on that walk, as the first was: the right the open asks, and every directory passed.
  const int access = flags & O_ACCMODE;
  const int want = (access == O_RDONLY || access == O_RDWR ? PLT_OS_READ : 0) |
                   (access != O_RDONLY ? PLT_OS_WRITE : 0) | (flags & O_DIRECTORY ? PLT_OS_EXEC : 0);
  for (int tries = 0; tries <= kMaxLinks; ++tries) {
    const int fd = openHeld(b_, flags, mode);
    if (fd >= 0 || errno != ELOOP || (flags & O_PATH)) return fd;
    walked_ = false;
    if (walk(*h_, *a_, std::string(local_)) != 0 || accessCode(want) != 0) {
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
    if (!err && !there && !giveToAccount(*a_, b_.dir(), fd)) err = EIO;
    if (!err && there && !append && st.st_size > 0 && ftruncate(fd, 0) != 0) err = errno;
    if (!err && !dropPrivilegeBits(*a_, fd, st)) err = errno;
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

bool followLinks(const std::string& local, std::string* real, bool* starved) {
  if (local.empty() || local[0] != '/') return false;
  // A path longer than the machine can name is no file of it: nothing on it to follow.
  if (local.size() >= PATH_MAX) {
    *real = local;
    return true;
  }
  return walkLinks("/", local, nullptr, real, starved);
}

// A path that names a directory ("a/b/") is in the directory and has the name of "a/b".
std::string localDir(const std::string& local) {
  size_t s = local.rfind('/', namesDirectory(local) ? local.size() - 2 : std::string::npos);
  if (s == std::string::npos) return ".";
  return s == 0 ? "/" : local.substr(0, s);
}

std::string localName(const std::string& local) {
  const size_t end = namesDirectory(local) ? local.size() - 1 : local.size();
  size_t s = local.rfind('/', end - 1);
  return s == std::string::npos ? local.substr(0, end) : local.substr(s + 1, end - s - 1);
}

int accessCode(const HostInfo& h, const Account& a, const std::string& local, int mode) {
  struct stat st{};
  if (const int code = passCode(h, a, local, &st)) return code;
  int want = mode & (PLT_OS_READ | PLT_OS_WRITE | PLT_OS_EXEC);
  return (classBits(st, a) & want) == want ? 0 : 13;
}

// The directory's part of dirWriteCode, its status in `st`.
static int directoryCode(const HostInfo& h, const Account& a, const std::string& local, struct stat* st) {
  const std::string dir = localDir(local);
  // The root's own directory lies outside it: it is asked by its name.
  if (local == h.root) {
    if (stat(dir.c_str(), st) != 0) return 2;
  } else if (const int code = passCode(h, a, dir, st)) {
    return code;
  }
  if (!S_ISDIR(st->st_mode)) return 2;
  return (classBits(*st, a) & (PLT_OS_WRITE | PLT_OS_EXEC)) == (PLT_OS_WRITE | PLT_OS_EXEC) ? 0 : 13;
}

int dirMakeCode(const HostInfo& h, const Account& a, const std::string& local) {
  struct stat st{};
  return directoryCode(h, a, local, &st);
}

int dirWriteCode(const HostInfo& h, const Account& a, const std::string& local) {
  struct stat st{};
  if (const int code = directoryCode(h, a, local, &st)) return code;
  // An entry already there is removed or replaced: a sticky directory asks whose it is.
  if (!(st.st_mode & S_ISVTX) || local == h.root) return 0;
  Beneath entry;
  if (!entry.reach(h, local, false)) return outOfDescriptors() ? kOutOfDescriptors : 0;  // the call's own walk answers
  return replaceCode(a, entry.dir(), entry.name());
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

bool givesToAccount(const Account& a, int dir) {
  // A file a server that is not root makes is its own user's, and it could give it to no
  // one else; root's file made for root is root's.
  if (a.uid == 0 || geteuid() != 0) return false;
  struct stat st{};
  return fstat(dir, &st) == 0 && (st.st_mode & S_ISVTX);
}

bool giveToAccount(const Account& a, int dir, int fd) {
  if (!givesToAccount(a, dir)) return true;
  const gid_t group = static_cast<gid_t>(-1);  // the group the system gave it
  // On the descriptor, an O_PATH one of a link included: on the entry made, never on one
  // put under its name since, nor where a link leads.
  return fchownat(fd, "", a.uid, group, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) == 0;
}

int lookEntry(const HostInfo& h, const Account& a, const std::string& local, int mode, bool followLast,
              LookedEntry* out) {
  *out = LookedEntry{};
  Beneath b;
  struct stat st{};
  bool there = false;
  const int code = passCode(h, a, local, &st, &b, &there, followLast);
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
  const int ledCode = passCode(h, a, local, &led, nullptr, &leads);
  out->leadsTo = leads ? kindOf(led) : LookedEntry::kMissing;
  out->code = ledCode ? ledCode : (classBits(led, a) & want) == want ? 0 : 13;
  return 0;
}

void setWalkHook(WalkHook hook, void* data) {
  gWalkHook = hook;
  gWalkHookData = data;
}

void setMadeHook(MadeHook hook, void* data) {
  gMadeHook = hook;
  gMadeHookData = data;
}

void setDrawHook(DrawHook hook, void* data) {
  gDrawHook = hook;
  gDrawHookData = data;
}

void madeForAccount(int dir, const char* name) {
  if (gMadeHook) gMadeHook(dir, name, gMadeHookData);
}

bool ChangeWalk::reach(const HostInfo& h, const Account& a, const std::string& local, bool followLast) {
  h_ = &h;
  a_ = &a;
  local_ = local;
  std::vector<struct stat> passed;
  reached_ = at_->reach(h, local, followLast, &passed);
  err_ = reached_ ? 0 : errno;
  denied_ = false;
  for (const struct stat& d : passed)
    if (!(classBits(d, a) & PLT_OS_EXEC)) denied_ = true;
  if (!reached_ && (err_ == EMFILE || err_ == ENFILE)) logNoDescriptors("walk beneath the host root to " + local, err_);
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
    code = err_ == EMFILE || err_ == ENFILE ? kOutOfDescriptors : 2;
  } else if (local_ == h_->root || std::strcmp(at_->name(), ".") == 0) {
    // The root itself lies in a directory outside it, which only its name reaches.
    code = entry ? plt::dirWriteCode(*h_, *a_, h_->root) : plt::dirMakeCode(*h_, *a_, h_->root);
  } else {
    struct stat dir{};
    if (const struct stat* seen = at_->dirSeen()) dir = *seen;
    else if (fstat(at_->dir(), &dir) != 0) dir.st_mode = 0;
    code = heldDirCode(dir, at_->dir(), at_->name(), *a_, entry);
  }
  if (gWalkHook) gWalkHook(local_.c_str(), gWalkHookData);
  return code;
}

bool actsForOther(const Account& a) { return a.uid != 0 && geteuid() == 0; }

mode_t keptMode(const Account& a, mode_t mode) { return actsForOther(a) ? mode & ~(S_ISUID | S_ISGID) : mode; }

bool dropPrivilegeBits(const Account& a, int fd, const struct stat& st) {
  const mode_t mode = st.st_mode & 07777;
  return keptMode(a, mode) == mode || fchmod(fd, keptMode(a, mode)) == 0;
}

namespace {

// The thread's file-system identity: the C library's calls for the groups change every
// thread of the process, so each part is set by its system call, on this thread alone.
struct FsIdentity {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

uid_t fsuidNow() { return static_cast<uid_t>(syscall(SYS_setfsuid, -1)); }  // -1 changes nothing
gid_t fsgidNow() { return static_cast<gid_t>(syscall(SYS_setfsgid, -1)); }

bool groupsNow(std::vector<gid_t>* groups) {
  const long n = syscall(SYS_getgroups, 0, nullptr);
  if (n < 0) return false;
  groups->resize(static_cast<size_t>(n));
  return syscall(SYS_getgroups, n, groups->data()) == n;
}

// Sets the identity and checks that it took: false, errno set, when any part did not.
bool takeIdentity(const FsIdentity& id) {
  // The groups and the group first: the uid's change drops the right to change the others
  // only where the uid is root's again.
  if (syscall(SYS_setgroups, id.groups.size(), id.groups.data()) != 0) return false;
  syscall(SYS_setfsgid, id.gid);
  syscall(SYS_setfsuid, id.uid);
  std::vector<gid_t> groups;
  if (fsuidNow() != id.uid || fsgidNow() != id.gid || !groupsNow(&groups) || groups != id.groups) {
    errno = EPERM;
    return false;
  }
  return true;
}

// Sets the server's own identity back: a thread that cannot would go on making and reaching
// files as the account, so the process ends.
void restoreIdentity(const FsIdentity& own) {
  syscall(SYS_setfsuid, own.uid);  // first: it gives back the right to set the rest
  syscall(SYS_setfsgid, own.gid);
  std::vector<gid_t> groups;
  syscall(SYS_setgroups, own.groups.size(), own.groups.data());
  if (fsuidNow() == own.uid && fsgidNow() == own.gid && groupsNow(&groups) && groups == own.groups) return;
  static const char kEnd[] = "plt: the server's own file-system identity could not be set back\n";
  ssize_t ignored = write(2, kEnd, sizeof kEnd - 1);
  (void)ignored;
  std::abort();
}

}  // namespace

int asAccount(const Account& a, int (*make)(void* data), void* data) {
  if (!actsForOther(a)) return make(data);
  FsIdentity own, theirs;
  own.uid = fsuidNow();
  own.gid = fsgidNow();
  if (a.groups.empty() || !groupsNow(&own.groups)) {
    errno = EPERM;
    return -1;
  }
  theirs.uid = a.uid;
  theirs.gid = a.groups.front();
  theirs.groups = a.groups;
  if (!takeIdentity(theirs)) {
    const int err = errno;
    restoreIdentity(own);
    errno = err;
    return -1;
  }
  const int made = make(data);
  const int err = errno;
  restoreIdentity(own);
  errno = err;
  return made;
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

bool stillLeadsTo(const HostInfo& h, const std::string& local, int dir) {
  Beneath again;
  struct stat held{}, now{};
  if (!again.reach(h, local, false) || fstat(dir, &held) != 0 || fstat(again.dir(), &now) != 0) return false;
  if (held.st_dev == now.st_dev && held.st_ino == now.st_ino) return true;
  errno = 0;  // another directory: no failure of the walk's to tell
  return false;
}

}  // namespace plt
