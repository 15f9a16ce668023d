// Hosts and accounts: a host is a [host NAME] section of plt.cfg with PLT_HOST_ROOT and
// PLT_HOST_OSTYPE; its paths map into the root ("D:\a\b" of a "WINDOWS" host to
// ROOT/D/a/b), and never above it, neither by ".." nor through a symbolic link. Access is
// answered from the mode bits for the account's uid and groups alone: no account, root
// included, bypasses them.
#include "hosts.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

// Search right on every directory strictly below the root down to `dir` itself.
int searchCode(const plt::HostInfo& h, const plt::Account& a, const std::string& dir) {
  std::string at = h.root;
  size_t pos = h.root.size();
  while (pos < dir.size()) {
    size_t next = dir.find('/', pos + 1);
    if (next == std::string::npos) next = dir.size();
    at = dir.substr(0, next);
    pos = next;
    struct stat st{};
    if (stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 2;
    if (!(classBits(st, a) & PLT_OS_EXEC)) return 13;
  }
  return 0;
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

// Whether `local` (below `root` as written) stays below the root once every symbolic link
// on its way is followed; for a path that does not exist yet, the part that exists (so a
// file made through a link lands below it too).
bool staysBelow(const std::string& root, const std::string& local) {
  Run& r = run();
  auto kept = r.depth ? r.roots.find(root) : r.roots.end();
  fs::path realRoot;
  if (kept != r.roots.end() && sameDirectory(root, kept->second)) {
    realRoot = kept->second;
  } else {
    std::error_code ec;
    realRoot = fs::canonical(root, ec);
    if (ec) return true;  // no root on this machine: nothing below it to lead anywhere
    if (r.depth) r.roots[root] = realRoot.string();
  }
  fs::path real;
  return walkLinks(realRoot, local.substr(root.size()), &realRoot, &real) && within(real, realRoot);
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
  int code = searchCode(h, a, localDir(local));
  if (code) return code;
  struct stat st{};
  if (stat(local.c_str(), &st) != 0) return 2;
  int want = mode & (PLT_OS_READ | PLT_OS_WRITE | PLT_OS_EXEC);
  return (classBits(st, a) & want) == want ? 0 : 13;
}

int dirWriteCode(const HostInfo& h, const Account& a, const std::string& local) {
  const std::string dir = localDir(local);
  int code = searchCode(h, a, dir);
  if (code) return code;
  struct stat st{};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 2;
  return (classBits(st, a) & (PLT_OS_WRITE | PLT_OS_EXEC)) == (PLT_OS_WRITE | PLT_OS_EXEC) ? 0 : 13;
}

}  // namespace plt
