// OS services on declared hosts: access and create checks, removal, renaming, temporary
// names, directory listings, OS type and path format and the environment. Program starts
// stand in osexec.cpp.
#include "plt/os.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "walk.h"
#include "identity.h"
#include "internal.h"
#include "plt/nls.h"
#include "plt/set.h"
#include "plt/sys.h"

namespace {

// Host, account and local path of one file argument; the code -1 when any is unknown. A
// call is one file operation: the host's root is looked up by name once in it.
struct Target {
  plt::FileOperation operation;
  plt::HostInfo host;
  plt::Account account;
  std::string local;
  std::optional<plt::AsAccount> as;  // the account's identity, from the resolve to the call's end
  bool refused = false;  // the identity was refused: the call answers as for a refused walk
  // The rest of the call under the account's identity: false, errno set, when it could not
  // be taken.
  bool act() {
    as.emplace(account);
    refused = as->refused();
    return as->ok();
  }
};

// 0, or the call's status: an undeclared host, an unknown account or a bad path is an
// argument error (10); an account that could not be looked up for want of descriptors is
// no less known, and its file is not reached: a failure (50), as is an identity that could
// not be taken. The path is mapped under the account's identity, so that the check that it
// stays below the root walks as the account does: what stands in a directory the account
// may not search changes nothing of the answer.
// Without `followLast`, a link under the path's last name is the entry itself, wherever
// it leads (out of the root, to itself): a call that works on the entry reaches it.
PLTstatus resolve(const char* host, const char* account, const char* path, Target* t, bool followLast = true) {
  if (!plt::resolveHost(host, &t->host)) return PLT_ERR_ARG;
  if (!plt::resolveAccount(account, &t->account)) return plt::outOfDescriptors() ? PLT_ERR_IO : PLT_ERR_ARG;
  if (!t->act()) return PLT_ERR_IO;
  return plt::mapPath(t->host, *t->as, path, &t->local, followLast) ? 0 : PLT_ERR_ARG;
}

// Whether a call that hands out a path of the host, and reaches no file itself, is refused:
// for another account whose way to the host root is closed, as every call that reaches a
// file there is. The server's own account reaches it as it always did.
bool rootRefused(const Target& t) {
  return t.as->other() &&
         plt::accessCode(t.host, *t.as, t.host.root.empty() ? "/" : t.host.root, PLT_OS_EXISTS) == 13;
}

// The code of a check whose call could not be resolved: a refused identity is a refusal;
// for want of descriptors the file's own code says so, as osAccess answers it.
integer unresolvedCode(const Target& t, PLTstatus s) {
  if (s == PLT_ERR_IO && t.refused) return 13;
  return s == PLT_ERR_IO && plt::outOfDescriptors() ? plt::kOutOfDescriptors : -1;
}

// Whether a status just asked of `local` failed because it names a directory ("f.txt/")
// where a file is: the system's "not a directory".
bool notDirectory(const std::string& local) { return errno == ENOTDIR && plt::namesDirectory(local); }

// The status of an entry the walk `at` just failed to reach or find: missing (30), but a
// file named as a directory, a walk refused and one that ran out of descriptors are
// failures (50).
PLTstatus missingOr(const plt::Beneath& at) {
  const bool refused = errno == EACCES || errno == EPERM;  // the walk refused: nothing told of the entry
  return (errno == ENOTDIR && at.dirOnly()) || refused || plt::outOfDescriptors() ? PLT_ERR_IO : PLT_ERR_NOTFOUND;
}

// The status of the entry the walk `at` reached, a link as a link: false, errno set, when
// nothing is there.
bool entryOf(plt::Beneath& at, struct stat* st) {
  if (const struct stat* seen = at.seen()) {
    *st = *seen;
    return true;
  }
  return fstatat(at.dir(), at.name(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A bare name holds no separator of the host: "/" anywhere, and "\\" on a "WINDOWS" host.
bool badName(const plt::HostInfo& h, const char* name) {
  if (!name || !*name) return true;
  std::string n = name;
  return n == "." || n == ".." || n.find_first_of(h.windows ? "/\\" : "/") != std::string::npos;
}

// An absolute path name as the host writes one: "/..." on a UNIX host, "D:\..." (or
// "D:/...") on a WINDOWS one; no control characters.
bool isAbsolutePath(const plt::HostInfo& h, const char* path) {
  if (!path || !*path) return false;
  for (const char* c = path; *c; ++c)
    if (static_cast<unsigned char>(*c) < 0x20) return false;
  if (!h.windows) return path[0] == '/';
  return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// The host's form of dir + separator + name.
std::string joinHostPath(const plt::HostInfo& h, const std::string& dir, const std::string& name) {
  const char sep = plt::hostSeparator(h);
  if (dir.empty()) return name;
  if (dir.back() == sep || dir.back() == '/') return dir + name;
  return dir + sep + name;
}

}  // namespace

extern "C" {

PLTstatus osAccess(PLTconstString host, PLTconstString account, PLTconstString path, integer mode,
                   integer* code) {
  if (!code) return PLT_ERR_ARG;
  *code = -1;
  // An empty name names no file, as for the system's own calls: a vault or work-location
  // file whose path would leave its place is given that name.
  if (path && !*path) {
    *code = 2;
    return PLT_ERR_IO;
  }
  Target t;
  if (!plt::resolveHost(host, &t.host)) return PLT_ERR_ARG;
  if (!plt::resolveAccount(account, &t.account)) {
    // An account that could not be looked up is no less known: the file is not reached.
    if (!plt::outOfDescriptors()) return PLT_ERR_ARG;
    *code = plt::kOutOfDescriptors;
    return PLT_ERR_IO;
  }
  if (!t.act()) {
    if (t.refused) *code = 13;
    return PLT_ERR_IO;
  }
  if (!plt::mapPath(t.host, *t.as, path, &t.local)) return PLT_ERR_ARG;
  *code = plt::accessCode(t.host, *t.as, t.local, mode);
  return *code == 0 ? 0 : PLT_ERR_IO;
}

PLTstatus osCheckCreate(PLTconstString host, PLTconstString account, PLTconstString path,
                        integer* code) {
  if (!code) return PLT_ERR_ARG;
  *code = -1;
  Target t;
  // The entry itself is asked for, as osRemove and the writes that replace it reach it: a
  // link under the name is there, wherever it leads (out of the root, to itself).
  if (const PLTstatus s = resolve(host, account, path, &t, false)) {
    *code = unresolvedCode(t, s);
    return s;
  }
  struct stat st{};
  plt::ChangeWalk walk;
  const bool reached = walk.reach(t.host, *t.as, t.local);
  // A directory the account may not search tells nothing of the names in it.
  if (walk.refused()) *code = 13;
  else if (reached && entryOf(walk.at(), &st)) *code = 17;
  else if (notDirectory(t.local)) *code = 20;
  else if (plt::outOfDescriptors()) *code = plt::kOutOfDescriptors;  // the file may well be there
  else *code = walk.changeCode();
  // Nothing there under a name followed by "/" ("d/new.txt/", a dangling link's "/"): no
  // file is made under a directory's name, as the writes refuse it.
  if (*code == 0 && plt::namesDirectory(t.local)) *code = EISDIR;
  return *code == 0 ? 0 : PLT_ERR_IO;
}

PLTstatus osGetSize(PLTconstString host, PLTconstString account, PLTconstString path, long long* size) {
  if (!size) return PLT_ERR_ARG;
  *size = 0;
  Target t;
  if (const PLTstatus s = resolve(host, account, path, &t)) return s;
  const int code = plt::accessCode(t.host, *t.as, t.local, PLT_OS_EXISTS);
  if (code == 2) return PLT_ERR_NOTFOUND;
  struct stat st{};
  if (code != 0 || plt::statBeneath(t.host, *t.as, t.local, &st) != 0 || !S_ISREG(st.st_mode)) return PLT_ERR_IO;
  *size = static_cast<long long>(st.st_size);
  return 0;
}

PLTstatus osGetModTime(PLTconstString host, PLTconstString account, PLTconstString path, string* date,
                       string* time) {
  if (!date || !time) return PLT_ERR_ARG;
  *date = *time = nullptr;
  Target t;
  if (const PLTstatus s = resolve(host, account, path, &t)) return s;
  const int code = plt::accessCode(t.host, *t.as, t.local, PLT_OS_EXISTS);
  if (code == 2) return PLT_ERR_NOTFOUND;
  struct stat st{};
  std::tm tm{};
  if (code != 0 || plt::statBeneath(t.host, *t.as, t.local, &st) != 0 || !localtime_r(&st.st_mtime, &tm)) return PLT_ERR_IO;
  char d[32], h[32];
  std::snprintf(d, sizeof d, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  std::snprintf(h, sizeof h, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  *date = nlsStrDup(d);
  *time = nlsStrDup(h);
  return 0;
}

PLTstatus osCheckLocal(PLTconstString host, PLTconstString account, PLTconstString path, integer* valid) {
  if (valid) *valid = 0;
  plt::HostInfo h;
  if (!plt::resolveHost(host, &h)) return PLT_ERR_NOTFOUND;
  if (!isAbsolutePath(h, path)) return PLT_ERR_ARG;
  // Mapped as the account, as every call that reaches the file maps it: a name in a
  // directory the account may not search is told as an absent one, whatever stands there.
  plt::Account a;
  if (!plt::resolveAccount(account, &a)) return plt::outOfDescriptors() ? PLT_ERR_IO : PLT_ERR_ARG;
  const plt::AsAccount as(a);
  if (!as.ok()) return PLT_ERR_IO;
  std::string local;
  if (!plt::mapPath(h, as, path, &local)) return PLT_ERR_ARG;
  if (valid) *valid = 1;
  return 0;
}

PLTstatus osCreateFile(PLTconstString host, PLTconstString account, PLTconstString path, integer mode) {
  Target t;
  if (const PLTstatus s = resolve(host, account, path, &t)) return s;
  plt::ChangeWalk walk;
  // A file's name followed by "/" names no directory to make a file in: a failure, not a
  // directory missing.
  const bool notDir = !walk.reach(t.host, *t.as, t.local) && notDirectory(t.local);
  const int dirCode = walk.changeCode();
  if (dirCode == 2) return notDir ? PLT_ERR_IO : PLT_ERR_NOTFOUND;
  if (dirCode != 0) return PLT_ERR_IO;
  plt::Beneath& at = walk.at();
  // A file made for another account never keeps the setuid and setgid bits: the account
  // could not have set them itself.
  const mode_t bits = plt::keptMode(*t.as, static_cast<mode_t>(mode & 07777));
  const int fd = !at.dirOnly() ? openat(at.dir(), at.name(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits)
                               : -1;
  if (fd < 0) return PLT_ERR_IO;
  return close(fd) == 0 ? 0 : PLT_ERR_IO;
}

PLTstatus osGetFileType(PLTconstString host, PLTconstString account, PLTconstString path, integer* type) {
  if (!type) return PLT_ERR_ARG;
  *type = 0;
  Target t;
  if (const PLTstatus s = resolve(host, account, path, &t)) return s;
  const int code = plt::accessCode(t.host, *t.as, t.local, PLT_OS_EXISTS);
  if (code == 2) return PLT_ERR_NOTFOUND;
  struct stat st{};
  if (code != 0 || plt::statBeneath(t.host, *t.as, t.local, &st, false) != 0) return PLT_ERR_IO;
  *type = static_cast<integer>(st.st_mode & S_IFMT);
  return 0;
}

PLTstatus osCheckRemove(PLTconstString host, PLTconstString account, PLTconstString path, integer* result) {
  if (!result) return PLT_ERR_ARG;
  *result = -1;
  Target t;
  // As osRemove reaches it: a link under the name is the entry, wherever it leads.
  if (const PLTstatus s = resolve(host, account, path, &t, false)) {
    *result = unresolvedCode(t, s);
    // A refused identity answers the question: the account may not remove it.
    return *result == 13 ? 0 : s;
  }
  struct stat st{};
  plt::ChangeWalk walk;
  const bool reached = walk.reach(t.host, *t.as, t.local);
  // A directory the account may not search tells nothing of the names in it.
  if (walk.refused()) *result = 13;
  else if (!reached || !entryOf(walk.at(), &st))
    *result = notDirectory(t.local) ? 20 : plt::outOfDescriptors() ? plt::kOutOfDescriptors : 2;
  else if (S_ISDIR(st.st_mode)) *result = 21;
  else *result = walk.changeCode();
  // A walk that ran out of descriptors did not answer the question.
  return *result == plt::kOutOfDescriptors ? PLT_ERR_IO : 0;
}

PLTstatus osRemove(PLTconstString host, PLTconstString account, PLTconstString path) {
  Target t;
  if (const PLTstatus s = resolve(host, account, path, &t, false)) return s;
  // The entry itself is removed, a link as a link, in the directory the walk holds.
  plt::ChangeWalk walk;
  plt::Beneath& at = walk.at();
  struct stat st{};
  if (!walk.reach(t.host, *t.as, t.local) || !entryOf(at, &st)) return missingOr(at);
  if (S_ISDIR(st.st_mode) || walk.changeCode() != 0) return PLT_ERR_IO;
  return unlinkat(at.dir(), at.name(), 0) == 0 ? 0 : PLT_ERR_IO;
}

PLTstatus osRename(PLTconstString host, PLTconstString account, PLTconstString path,
                   PLTconstString newName) {
  Target t;
  if (const PLTstatus s = resolve(host, account, path, &t, false)) return s;
  if (badName(t.host, newName)) return PLT_ERR_ARG;
  plt::ChangeWalk walk;
  plt::Beneath& at = walk.at();
  struct stat st{};
  if (!walk.reach(t.host, *t.as, t.local) || !entryOf(at, &st)) return missingOr(at);
  // "link/" and "link/." name the directory the link leads to, which lies in another
  // directory than the one named: the system refuses to rename it (not a directory), and
  // so does this, rather than move what the link leads to.
  if (at.dirOnly() && at.followedLast()) return PLT_ERR_IO;
  // The new name is in the directory held, and judged there with the entry.
  if (walk.changeCode() != 0) return PLT_ERR_IO;
  if (plt::replaceCode(t.account, at.dir(), newName) != 0) return PLT_ERR_IO;  // an entry the rename replaces
  return renameat(at.dir(), at.name(), at.dir(), newName) == 0 ? 0 : PLT_ERR_IO;
}

PLTstatus osGetEntry(PLTconstString host, PLTconstString account, PLTconstString path, integer mode,
                     integer follow, PLTosEntry* entry) {
  if (!entry) return PLT_ERR_ARG;
  *entry = PLTosEntry{};
  entry->code = -1;
  Target t;
  if (!plt::resolveHost(host, &t.host)) return PLT_ERR_ARG;
  if (!plt::resolveAccount(account, &t.account)) {
    // An account that could not be looked up is no less known: the entry is not reached.
    if (!plt::outOfDescriptors()) return PLT_ERR_ARG;
    entry->code = plt::kOutOfDescriptors;
    return PLT_ERR_IO;
  }
  if (!t.act()) {
    if (t.refused) entry->code = 13;
    return PLT_ERR_IO;
  }
  errno = 0;
  if (!plt::mapPath(t.host, *t.as, path, &t.local, follow != 0)) {
    // A path is no less well-formed when its check ran out of descriptors.
    if (!plt::outOfDescriptors()) return PLT_ERR_ARG;
    entry->code = plt::kOutOfDescriptors;
    return PLT_ERR_IO;
  }
  plt::LookedEntry e;
  const int looked = plt::lookEntry(t.host, *t.as, t.local, static_cast<int>(mode), follow != 0, &e);
  entry->code = e.code;
  if (looked == 2) {
    entry->code = 2;
    return PLT_ERR_NOTFOUND;
  }
  if (looked != 0) return PLT_ERR_IO;
  const integer kinds[] = {PLT_ENTRY_MISSING, PLT_ENTRY_FILE, PLT_ENTRY_DIR, PLT_ENTRY_LINK};
  entry->type = kinds[e.kind];
  entry->leadsTo = kinds[e.leadsTo];
  entry->dirDev = e.dirDev;
  entry->dirIno = e.dirIno;
  entry->dev = e.dev;
  entry->ino = e.ino;
  entry->ownFile = e.ownFile ? 1 : 0;
  std::snprintf(entry->name, sizeof entry->name, "%s", e.name.c_str());
  return 0;
}

PLTstatus osGetTempName(PLTconstString host, PLTconstString account, PLTconstString dir, string* name) {
  if (!name) return PLT_ERR_ARG;
  *name = nullptr;
  Target t;
  if (const PLTstatus s = resolve(host, account, dir, &t)) return s;
  struct stat st{};
  const int d = plt::openBeneath(t.host, *t.as, t.local, O_PATH | O_DIRECTORY);
  // A directory the walk could not reach for want of descriptors, or was refused, may well
  // be there.
  const bool unknown = d < 0 && (plt::outOfDescriptors() || errno == EACCES || errno == EPERM);
  PLTstatus s = unknown || (d >= 0 && fstat(d, &st) == 0 && S_ISDIR(st.st_mode)) ? PLT_ERR_IO : PLT_ERR_NOTFOUND;
  for (int tries = 0; d >= 0 && s == PLT_ERR_IO && tries < 100; ++tries) {
    string unique = nullptr;
    PLTstatus made = 0;
    {
      plt::AsServer own;  // the number is drawn from the server's own store
      made = own.ok() ? sysGetTempName("plt", &unique) : PLT_ERR_IO;
    }
    if (made) {
      s = made;
      break;
    }
    const std::string leaf = unique;
    nlsStrFree(unique);
    if (fstatat(d, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
    // Only a name missing is unused: a directory the account may not search tells nothing
    // of the names in it, and a look that failed otherwise did not look.
    if (errno != ENOENT) break;
    *name = nlsStrDup(joinHostPath(t.host, dir, leaf).c_str());
    s = 0;
  }
  if (d >= 0) close(d);
  return s;
}

PLTstatus osGetDirContents(PLTconstString host, PLTconstString account, PLTconstString dir,
                           SetOfStrings* entries) {
  if (!entries) return PLT_ERR_ARG;
  *entries = nullptr;
  Target t;
  if (const PLTstatus s = resolve(host, account, dir, &t)) return s;
  // The directory judged is the one listed: opened from the walk that judged it.
  plt::WalkedFile walked;
  walked.walk(t.host, *t.as, t.local);
  const int code = walked.accessCode(PLT_OS_READ | PLT_OS_EXEC);
  if (code == 2) return PLT_ERR_NOTFOUND;
  if (code != 0) return PLT_ERR_IO;
  const int fd = walked.open(O_RDONLY | O_DIRECTORY);
  DIR* d = fd < 0 ? nullptr : fdopendir(fd);
  if (!d) {
    if (fd >= 0) close(fd);
    return PLT_ERR_IO;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  *entries = low_set_create_str(static_cast<int>(names.size()) + 1);
  for (const std::string& n : names) low_set_add_str(*entries, joinHostPath(t.host, dir, n).c_str());
  return 0;
}

PLTstatus osGetOsType2(PLTconstString host, PLTconstString /*account*/, string* osType) {
  if (!osType) return PLT_ERR_ARG;
  *osType = nullptr;
  plt::Home* home = plt::home();
  plt::HostInfo h;
  if (!home || !plt::resolveHost(host, &h)) return PLT_ERR_NOTFOUND;
  if (h.osType.empty()) return 0;
  // The declared text itself, so that it stays valid while the home is open.
  *osType = home->cfg[h.name]["PLT_HOST_OSTYPE"].data();
  return 0;
}

PLTstatus osExpandPath(PLTconstString host, PLTconstString /*account*/, PLTconstString path,
                       string* expanded, integer* pathFormat) {
  if (!expanded || !pathFormat) return PLT_ERR_ARG;
  *expanded = nullptr;
  *pathFormat = -1;
  plt::HostInfo h;
  if (!plt::resolveHost(host, &h)) return PLT_ERR_NOTFOUND;
  if (h.osType == "UNIX") *pathFormat = PLT_PATH_UNIX;
  else if (h.osType == "WINDOWS") *pathFormat = PLT_PATH_WINDOWS;
  else return 0;
  *expanded = nlsStrDup(path ? path : "");
  return 0;
}

PLTstatus osGetenv(PLTconstString host, PLTconstString /*account*/, PLTconstString name, string* value) {
  static thread_local std::string held;
  if (!name || !value) return PLT_ERR_ARG;
  *value = nullptr;
  plt::HostInfo h;
  if (!plt::resolveHost(host, &h)) return PLT_ERR_NOTFOUND;
  if (const char* v = std::getenv(name)) {
    held = v;
    *value = held.data();
  }
  return 0;
}

PLTstatus osLocalPath(PLTconstString host, PLTconstString account, PLTconstString path, string* local) {
  if (!local) return PLT_ERR_ARG;
  *local = nullptr;
  Target t;
  if (const PLTstatus s = resolve(host, account, path, &t)) return s;
  if (rootRefused(t)) return PLT_ERR_IO;
  if (plt::namesDirectory(t.local)) t.local.pop_back();  // the place, as the system names it
  *local = nlsStrDup(t.local.c_str());
  return 0;
}

PLTstatus osLocalRealPath(PLTconstString host, PLTconstString account, PLTconstString path, string* real) {
  if (!real) return PLT_ERR_ARG;
  *real = nullptr;
  Target t;
  std::string followed;
  if (const PLTstatus s = resolve(host, account, path, &t)) return s;
  if (rootRefused(t)) return PLT_ERR_IO;
  bool starved = false;  // a walk that ran out of descriptors did not follow the links after it
  if (!plt::followLinks(t.local, &followed, &starved)) return starved ? PLT_ERR_IO : PLT_ERR_ARG;
  if (starved) return PLT_ERR_IO;
  *real = nlsStrDup(followed.c_str());
  return 0;
}

string sysIndConstructPath(integer pathFormat, PLTconstString dir, PLTconstString name) {
  if (!name || (pathFormat != PLT_PATH_UNIX && pathFormat != PLT_PATH_WINDOWS)) return nullptr;
  const char sep = pathFormat == PLT_PATH_WINDOWS ? '\\' : '/';
  std::string d = dir ? dir : "";
  if (!d.empty() && d.back() != sep) d += sep;
  return nlsStrDup((d + name).c_str());
}

}  // extern "C"
