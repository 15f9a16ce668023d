// Hosts: a host is a [host NAME] section of plt.cfg with PLT_HOST_ROOT and PLT_HOST_OSTYPE;
// its paths map into the root ("D:\\a\\b" of a "WINDOWS" host to ROOT/D/a/b), and never above
// it, neither by ".." nor through a symbolic link: a path is checked by its name first, and
// then every file service reaches it again beneath a descriptor of the root (walk.cpp), so
// that a link swapped in between leads nowhere out. A resolve run keeps what the lookups found.
#include "hosts.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "hostsrun.h"
#include "internal.h"
#include "plt/msg.h"

namespace fs = std::filesystem;

namespace plt::hostrun {

bool lookedUp(std::unordered_set<std::string>* looked, const std::string& root) {
  return run().operations > 0 && !looked->insert(root).second;
}

bool within(const std::string& ps, const std::string& rs) {
  return ps == rs || (ps.size() > rs.size() && ps.compare(0, rs.size(), rs) == 0 && (rs.back() == '/' || ps[rs.size()] == '/'));
}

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

// Whether the real path kept for a root still names the directory the root leads to: a
// root moved or pointed elsewhere in a run is looked up again. A root written as its real
// path leads to itself wherever it is a directory: one look at it tells all.
bool sameDirectory(const std::string& root, const std::string& real) {
  struct stat a{}, b{};
  if (stat(root.c_str(), &a) != 0 || !S_ISDIR(a.st_mode)) return false;
  if (real == root) return true;
  return stat(real.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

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

// Whether the kernel walks beneath a descriptor itself; it is asked until it says it cannot.
std::atomic<bool> kernelBeneath{true};

// The kernel's own walk beneath the root for every part but the last, where it can: it
// refuses a path with an absolute link or a ".." past the root, which the walk of the
// parts then answers. -1 when it does not serve.
int kernelDir(int root, const std::string& rest, bool noLinks) {
  if (!kernelBeneath.load(std::memory_order_relaxed)) return -1;
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (noLinks ? RESOLVE_NO_SYMLINKS : 0);
  const long fd = syscall(SYS_openat2, root, rest.empty() ? "." : rest.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == ENOSYS || errno == EPERM)) kernelBeneath.store(false, std::memory_order_relaxed);
  return fd < 0 ? -1 : static_cast<int>(fd);
}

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
  // The way to the root is judged for whoever opens it (the identity in force): a
  // descriptor is kept for each account, never handed to another.
  const plt::Account* acting = plt::actingFor();
  std::string keyed;
  const std::string& key = acting ? (keyed = root + '\0' + acting->name) : root;
  auto kept = r.depth ? r.rootFds.find(key) : r.rootFds.end();
  struct stat st{};
  *owned = kept == r.rootFds.end();
  if (!*owned && (lookedUp(&r.fdLooked, key) ||
                  (stat(path, &st) == 0 && st.st_dev == kept->second.dev && st.st_ino == kept->second.ino)))
    return kept->second.fd;
  const int fd = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  *owned = !r.depth || fd < 0 || fstat(fd, &st) != 0;
  if (*owned) return fd;
  if (kept != r.rootFds.end()) close(kept->second.fd);
  r.rootFds[key] = Run::RootFd{fd, st.st_dev, st.st_ino};
  if (r.operations) r.fdLooked.insert(key);
  return fd;
}

bool logLine(const std::string& line) {
  const plt::Home* h = plt::home();
  if (!h) return false;
  plt::AsServer own;  // the log is the server's, whoever the call acts for
  if (!own.ok()) return false;
  FILE* f = std::fopen((h->dir + "/plt.log").c_str(), "ae");
  if (!f) return false;
  const bool written = std::fprintf(f, "%s\n", line.c_str()) > 0;
  return std::fclose(f) == 0 && written;
}

void logNoDescriptors(const std::string& what, int err) { logLine(what + ": " + std::strerror(err)); }

}  // namespace plt::hostrun

namespace {

using namespace plt::hostrun;

// The end of a message drops the run of the thread that served it: a thread that made none
// has nothing to drop, and most messages touch no file.
void dropRun() {
  plt::ThreadState* s = plt::threadStateIfAny();
  if (!s) return;
  Run& r = s->run;
  r.depth = 0;
  if (!r.accounts.empty()) r.accounts.clear();
  if (!r.roots.empty()) r.roots.clear();
  if (!r.rootFds.empty()) {
    for (const auto& [root, kept] : r.rootFds) close(kept.fd);
    r.rootFds.clear();
  }
  r.operations = 0;
  // Most messages touch no file: clearing the sets anyway cost a message some 10 ns.
  if (!r.realLooked.empty()) r.realLooked.clear();
  if (!r.fdLooked.empty()) r.fdLooked.clear();
}

[[maybe_unused]] const bool kRunDropped = msgRegisterEndOfMessage(dropRun) == 0;

const std::string* sectionValue(const plt::Home& h, const std::string& section, const char* key) {
  auto s = h.cfg.find(section);
  if (s == h.cfg.end()) return nullptr;
  auto k = s->second.find(key);
  return k == s->second.end() ? nullptr : &k->second;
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

}  // namespace

namespace plt {

using namespace hostrun;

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

void beginResolveRun() { ++run().depth; }

void endResolveRun() {
  Run& r = run();
  if (r.depth > 1) --r.depth;
  else dropRun();
}

char hostSeparator(const HostInfo& h) { return h.windows ? '\\' : '/'; }

namespace {

// The local path for a host's path by its names alone: false for a path that names nothing
// or climbs above the root by "..". *entry: whether its last part is a name whose link is
// not followed (without `followLast`).
bool mapByName(const HostInfo& h, const char* path, bool followLast, std::string* local, bool* entry) {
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
  *entry = !followLast && !dirOnly && !parts.empty();
  *local = std::move(out);
  return true;
}

}  // namespace

bool mapPath(const HostInfo& h, const AsAccount& /*inForce*/, const char* path, std::string* local, bool followLast) {
  std::string out;
  bool entry = false;
  if (!mapByName(h, path, followLast, &out, &entry)) return false;
  // A path longer than the machine can name is no file of it: every call answers it as a
  // missing one at once, without a walk.
  if (!h.root.empty() && out.size() < PATH_MAX && !staysBelow(h, entry ? localDir(out) : out)) return false;
  *local = std::move(out);
  return true;
}

bool mapPathAsWritten(const HostInfo& h, const char* path, std::string* local) {
  bool entry = false;
  return mapByName(h, path, true, local, &entry);
}

bool namesDirectory(const std::string& local) { return local.size() > 1 && local.back() == '/'; }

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

}  // namespace plt
