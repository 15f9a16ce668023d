// Files a caller makes for itself before putting them into place. The file is made with
// O_EXCL beneath a descriptor of its directory, so that neither a link nor an entry already
// under the name is ever written through; every byte goes through the one descriptor that
// made it, and the name is renamed (or kept) only while it still leads to that file, told
// by its device and inode, and while the directory's path, walked again beneath the root,
// still leads to the directory it was made in. A link swapped in under the name therefore
// fails the rename and is never followed, and a directory moved out of the root while its
// file was written gets nothing. A temporary made beside an entry under a fresh name takes
// that entry's place in one exchange, and the entry its name, so that the entry's name
// never holds nothing or part of the file; what the exchange swapped out is told by its
// device and inode, and the exchange can be undone while both names hold what it left.
#include "plt/fttemp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "fttemp_steps.h"
#include "walk.h"
#include "internal.h"
#include "plt/nls.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sys.h"

namespace plt {
bool ftWriteAll(int fd, const char* p, size_t n);
bool ftCopyContents(int in, int out, const struct stat* known = nullptr);
}  // namespace plt

struct PLTftTemp {
  plt::HostInfo host;
  plt::Account account;  // for whom it replaces an entry
  std::string path;  // as the caller named it
  std::string local; // as this machine names it: walked again before the file is put into place
  plt::Beneath at;   // the directory it was made in, and the path's last name there
  std::string name;  // its own name there: that last name, or a fresh one beside it
  std::string beside;  // the entry it is exchanged with, when made beside one
  std::string aside;   // the name that entry then takes (none: it is removed)
  bool hasAside = false;
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  dev_t formerDev = 0;  // the entry the exchange put under the temporary's name
  ino_t formerIno = 0;
  bool failed = false;  // a write failed: the file is never put into place
  bool settled = false; // renamed, kept or exchanged into place: nothing is removed at the end
  bool exchanged = false;  // the former entry stands under the temporary's name
};

namespace {

constexpr int kFailed = 5;
constexpr int kMissing = 2;
constexpr int kRefused = 13;
constexpr int kIsDir = 21;
constexpr size_t kChunk = 1 << 16;

plt::TempHook gTempHook = nullptr;
void* gTempHookData = nullptr;

// The tests' seam, under the server's own identity: the hook stands for another process.
int step(plt::TempStep s, const PLTftTemp& t) {
  if (!gTempHook) return 0;
  plt::AsServer own;
  return gTempHook(s, t.path.c_str(), gTempHookData);
}

// Whether `name` in `dir` is the entry of that device and inode, a link itself.
bool entryIs(int dir, const char* name, dev_t dev, ino_t ino) {
  struct stat st{};
  return fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == dev && st.st_ino == ino;
}

// Whether the temporary's name still leads to the file made: the entry itself, not where a
// link put there would lead.
bool stillOurs(const PLTftTemp& t) {
  struct stat st{};
  return fstatat(t.at.dir(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_dev == t.dev && st.st_ino == t.ino;
}

// A bare name in a directory of the host: no separator of its, neither "." nor "..".
bool badName(const plt::HostInfo& h, const char* name) {
  return !name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
         std::strpbrk(name, h.windows ? "/\\" : "/");
}

// Whether the account may replace the entry of status `st` in the directory `dir`: 0, 21 a
// directory, 13 refused in a sticky directory.
int replaceableCode(const plt::Account& a, int dir, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return kIsDir;
  return plt::replaceCode(a, dir, st) != 0 ? kRefused : 0;
}

// As that, for what stands under `name` there (nothing there: 0).
int replaceableCode(const plt::Account& a, int dir, const char* name) {
  struct stat st{};
  return fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ? 0 : replaceableCode(a, dir, st);
}

// Makes the file new and exclusively under the handle's name in the directory the walk
// holds, never through a link nor over an entry already there, and fills the handle with
// its descriptor and what it is: false with errno (EEXIST the name taken). Every file of a
// temporary is made here, under the identity in force: the handle's account's.
bool makeNew(PLTftTemp* t, integer mode) {
  t->fd = openat(t->at.dir(), t->name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 static_cast<mode_t>(mode & 0777));
  if (t->fd < 0) return false;
  struct stat made{};
  if (fstat(t->fd, &made) != 0) {
    close(t->fd);
    t->fd = -1;
    unlinkat(t->at.dir(), t->name.c_str(), 0);  // made by this call an instant ago
    errno = EIO;
    return false;
  }
  t->dev = made.st_dev;
  t->ino = made.st_ino;
  return true;
}

// The path of a file named `name` in the directory of the host's path `path`.
std::string besidePath(const plt::HostInfo& h, const std::string& path, const std::string& name) {
  const size_t cut = path.find_last_of(h.windows ? "/\\" : "/");
  return (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + name;
}

// The file under a fresh name in the directory the walk holds, drawn at random so that no
// one can take it in advance: false with errno.
bool makeUnderFreshName(PLTftTemp* t, integer mode) {
  for (int tries = 0; tries < plt::kFreshNameTries; ++tries) {
    if (!plt::freshName("plt", &t->name)) return false;
    if (makeNew(t, mode)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Renames `from` to `to` in `dir` only while nothing stands under `to` (EEXIST). A file
// system that offers no such rename in one step is asked first, then renamed.
bool renameNoReplace(int dir, const char* from, const char* to) {
  if (renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st{};
  if (fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return renameat(dir, from, dir, to) == 0;
}

// The entry under `name` moved under a fresh name of its own in `dir`, `held` that name:
// false with errno.
bool moveUnderFreshName(int dir, const char* name, std::string* held) {
  for (int tries = 0; tries < plt::kFreshNameTries; ++tries) {
    if (!plt::freshName("plt", held)) return false;
    if (renameNoReplace(dir, name, held->c_str())) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Closes the descriptor; false when the close reports a write that did not land.
bool closeFile(PLTftTemp* t) {
  if (t->fd < 0) return !t->failed;
  const bool ok = close(t->fd) == 0;
  t->fd = -1;
  if (!ok) t->failed = true;
  return !t->failed;
}

// The temporary's descriptor to write on: null when there is none or a write failed.
PLTftTemp* writable(ftTemp_t temp, ftStatus_t* ftstat) {
  *ftstat = -1;
  if (!temp) return nullptr;
  if (temp->fd < 0 || temp->failed) {
    *ftstat = kFailed;
    return nullptr;
  }
  *ftstat = 0;
  return temp;
}

bool append(PLTftTemp* t, const char* p, size_t n) {
  if (!plt::ftWriteAll(t->fd, p, n)) t->failed = true;
  return !t->failed;
}

// A source file of a copy into a temporary, opened for reading by its account: 0 and the
// descriptor, or the transfer status that refuses it.
int openSource(const char* host, const char* account, const char* path, int* fd, PLTstatus* s) {
  *fd = -1;
  *s = 0;
  plt::FileOperation operation;
  plt::HostInfo h;
  plt::Account a;
  std::string local;
  if (!path) {
    *s = PLT_ERR_ARG;
    return -1;
  }
  if (!plt::resolveHost(host, &h)) {
    *s = PLT_ERR_NOTFOUND;
    return -1;
  }
  if (!plt::resolveAccount(account, &a)) return plt::outOfDescriptors() ? kFailed : kRefused;
  plt::AsAccount as(a);  // the source's side under the source's account, its path mapped so
  if (!as.ok()) return as.refused() ? kRefused : kFailed;
  if (!plt::mapPath(h, as, path, &local)) {
    *s = PLT_ERR_NOTFOUND;
    return -1;
  }
  plt::WalkedFile walked;
  if (walked.walk(h, as, local) == plt::kOutOfDescriptors) return kFailed;
  int code = walked.accessCode(PLT_OS_READ);
  if (code == 0 && !S_ISREG(walked.status()->st_mode)) code = kFailed;
  if (code) return code;
  *fd = walked.open(O_RDONLY);
  return *fd < 0 ? kFailed : 0;
}

struct LineCopy {
  PLTftTemp* temp;
  const char* eol;
  std::string chunk;
};

void copyLine(PLTconstString line, void* data) {
  auto* c = static_cast<LineCopy*>(data);
  c->chunk += line;
  c->chunk += c->eol;
  if (c->chunk.size() >= kChunk) {
    append(c->temp, c->chunk.data(), c->chunk.size());
    c->chunk.clear();
  }
}

// Closes the temporary before it is settled: false, with *ftstat, when it was settled
// already, its last writes failed, its name no longer leads to the file made where it
// was asked (the directory's path leads elsewhere now), or the walk that tells could not
// be made.
bool closedAndOurs(PLTftTemp* temp, const plt::AsAccount& inForce, ftStatus_t* ftstat) {
  if (temp->settled || !closeFile(temp)) {
    *ftstat = kFailed;
    return false;
  }
  if (!stillOurs(*temp)) {
    *ftstat = FT_TEMP_MOVED;
    return false;
  }
  // A walk that ran out of descriptors says nothing of where the directory is: a failure,
  // not a directory moved away.
  if (!plt::stillLeadsTo(temp->host, inForce, temp->account, temp->local, temp->at.dir())) {
    *ftstat = plt::outOfDescriptors() ? kFailed : errno == EACCES || errno == EPERM ? kRefused : FT_TEMP_MOVED;
    return false;
  }
  return true;
}

// Whether the handle's account's identity was taken for the call: else *ftstat 13 for a
// refused one, 5 else, nothing done.
bool acting(const plt::AsAccount& as, ftStatus_t* ftstat) {
  if (!as.ok()) *ftstat = as.refused() ? kRefused : kFailed;
  return as.ok();
}

// Whether an exchange put the former entry under the temporary's name and nothing has
// settled it since: else *ftstat 5, nothing to undo or set aside.
bool exchangedOnly(const PLTftTemp* temp, ftStatus_t* ftstat) {
  if (!temp->exchanged) *ftstat = kFailed;
  return temp->exchanged;
}

// The account of a new temporary, looked up into the handle, and its identity taken for the
// rest of the call: false, with *ftstat, when it is unknown or its identity could not be
// taken.
bool actForAccount(PLTftTemp* t, PLTconstString account, std::optional<plt::AsAccount>* as, ftStatus_t* ftstat) {
  if (!plt::resolveAccount(account, &t->account)) {
    *ftstat = plt::outOfDescriptors() ? kFailed : kRefused;
    return false;
  }
  as->emplace(t->account);
  if (!(*as)->ok()) *ftstat = (*as)->refused() ? kRefused : kFailed;
  return (*as)->ok();
}

// The directory that a new temporary's path leads to, reached beneath the host's root for
// the handle's account: false, with *ftstat, when the path names no file the account could
// make there (a directory's name, the directory missing or outside, the walk refused).
// The account's rights are judged on that walk: the directory's alone, or with `entry` also
// whether the account may replace what stands under the name.
bool reachForAccount(PLTftTemp* t, const plt::AsAccount& as, const std::string& local, bool entry,
                     ftStatus_t* ftstat) {
  if (plt::namesDirectory(local)) {
    *ftstat = kIsDir;
    return false;
  }
  plt::ChangeWalk walk(&t->at);
  if (!walk.reach(t->host, as, local)) {
    *ftstat = errno == EXDEV || errno == EACCES || errno == EPERM ? kRefused
              : errno == ENOENT || errno == ENOTDIR          ? kMissing
                                                              : kFailed;
    return false;
  }
  if (std::strcmp(t->at.name(), ".") == 0) {  // the root itself
    *ftstat = kIsDir;
    return false;
  }
  if (const int code = entry ? walk.changeCode() : walk.makeCode()) {
    *ftstat = code == plt::kOutOfDescriptors ? kFailed : code;
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

PLTstatus ftTempCreate(PLTconstString host, PLTconstString account, PLTconstString path, int replace,
                       ftTemp_t* temp, ftStatus_t* ftstat) {
  return ftTempCreateMode(host, account, path, replace, 0644, temp, ftstat);
}

PLTstatus ftTempCreateMode(PLTconstString host, PLTconstString account, PLTconstString path, int replace,
                           integer mode, ftTemp_t* temp, ftStatus_t* ftstat) {
  if (!temp || !ftstat) return PLT_ERR_ARG;
  *temp = nullptr;
  *ftstat = -1;
  if (!path) return PLT_ERR_ARG;
  plt::FileOperation operation;
  auto t = std::make_unique<PLTftTemp>();
  std::optional<plt::AsAccount> as;
  std::string local;
  if (!plt::resolveHost(host, &t->host)) return PLT_ERR_NOTFOUND;
  if (!actForAccount(t.get(), account, &as, ftstat)) return 0;
  if (!plt::mapPath(t->host, *as, path, &local, false)) return PLT_ERR_NOTFOUND;
  if (!reachForAccount(t.get(), *as, local, false, ftstat)) return 0;
  // An entry under the name is never written through: it is unlinked where the caller may
  // replace it, else the name is taken. A loser of a race with another maker sees EEXIST.
  t->name = t->at.name();
  for (int tries = 0; tries < 3; ++tries) {
    struct stat st{};
    // The walk looked at the entry a moment ago: its look serves the first try.
    bool there = false;
    if (tries == 0 && t->at.seen()) {
      st = *t->at.seen();
      there = true;
    } else if (tries > 0 || !t->at.missing()) {
      there = fstatat(t->at.dir(), t->at.name(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    if (there) {
      if (S_ISDIR(st.st_mode)) {
        *ftstat = kIsDir;
        return 0;
      }
      if (!replace) {
        *ftstat = FT_TEMP_TAKEN;
        return 0;
      }
      if (plt::replaceCode(t->account, t->at.dir(), st) != 0) {  // the sticky directory's rule: after "taken"
        *ftstat = kRefused;
        return 0;
      }
      if (unlinkat(t->at.dir(), t->at.name(), 0) != 0 && errno != ENOENT) {
        *ftstat = errno == EACCES || errno == EPERM ? kRefused : kFailed;
        return 0;
      }
    }
    if (makeNew(t.get(), mode) || errno != EEXIST) break;
  }
  if (t->fd < 0) {
    *ftstat = errno == EEXIST ? FT_TEMP_TAKEN : errno == EACCES ? kRefused : kFailed;
    return 0;
  }
  t->path = path;
  t->local = std::move(local);
  *ftstat = 0;
  *temp = t.release();
  return 0;
}

PLTstatus ftTempCreateBeside(PLTconstString host, PLTconstString account, PLTconstString path,
                             PLTconstString aside, integer mode, ftTemp_t* temp, ftStatus_t* ftstat) {
  if (!temp || !ftstat) return PLT_ERR_ARG;
  *temp = nullptr;
  *ftstat = -1;
  if (!path) return PLT_ERR_ARG;
  plt::FileOperation operation;
  auto t = std::make_unique<PLTftTemp>();
  std::optional<plt::AsAccount> as;
  std::string local;
  if (!plt::resolveHost(host, &t->host)) return PLT_ERR_NOTFOUND;
  if (aside && badName(t->host, aside)) return PLT_ERR_ARG;
  // The exchange replaces the entry under the name: the account must be let replace it.
  if (!actForAccount(t.get(), account, &as, ftstat)) return 0;
  if (!plt::mapPath(t->host, *as, path, &local, false)) return PLT_ERR_NOTFOUND;
  if (!reachForAccount(t.get(), *as, local, true, ftstat)) return 0;
  if (aside) {
    // The entry set aside under its own name would take the place of the file put there.
    if (std::strcmp(aside, t->at.name()) == 0) return PLT_ERR_ARG;
    if (const int code = replaceableCode(t->account, t->at.dir(), aside)) {
      *ftstat = code;
      return 0;
    }
    t->aside = aside;
    t->hasAside = true;
  }
  if (!makeUnderFreshName(t.get(), mode)) {
    *ftstat = errno == EACCES ? kRefused : kFailed;
    return 0;
  }
  t->beside = t->at.name();
  t->path = besidePath(t->host, path, t->name);
  t->local = std::move(local);
  step(plt::TempStep::kMade, *t);
  *ftstat = 0;
  *temp = t.release();
  return 0;
}

PLTstatus ftTempWriteStringSet(ftTemp_t temp, SetOfStrings lines, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  PLTftTemp* t = writable(temp, ftstat);
  if (!t) return temp ? 0 : PLT_ERR_ARG;
  const char* eol = ftTempLineEnd(t);
  std::string chunk;
  for (int i = 0, n = low_set_size(lines); i < n && !t->failed; ++i) {
    if (const char* line = low_set_get_str(lines, i)) chunk += line;
    chunk += eol;
    if (chunk.size() >= kChunk || i == n - 1) {
      append(t, chunk.data(), chunk.size());
      chunk.clear();
    }
  }
  *ftstat = t->failed ? kFailed : 0;
  return 0;
}

PLTstatus ftTempWriteData(ftTemp_t temp, long long size, const void* data, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  if (size < 0 || (size > 0 && !data)) {
    *ftstat = -1;
    return PLT_ERR_ARG;
  }
  PLTftTemp* t = writable(temp, ftstat);
  if (!t) return temp ? 0 : PLT_ERR_ARG;
  *ftstat = append(t, static_cast<const char*>(data), static_cast<size_t>(size)) ? 0 : kFailed;
  return 0;
}

PLTstatus ftTempTransferAsBinary(PLTconstString sourceHost, PLTconstString sourceAccount, PLTconstString sourcePath,
                                 ftTemp_t temp, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  PLTftTemp* t = writable(temp, ftstat);
  if (!t) return temp ? 0 : PLT_ERR_ARG;
  int in = -1;
  PLTstatus s = 0;
  const int code = openSource(sourceHost, sourceAccount, sourcePath, &in, &s);
  if (s || code) {
    // Nothing of the source is in the temporary: it is no copy to put into place.
    t->failed = true;
    *ftstat = s ? -1 : code;
    return s;
  }
  // A source that leads to the temporary itself (its former file moved aside, a link to
  // it) would copy the new empty file into itself: no copy of the source.
  struct stat st{};
  if (fstat(in, &st) != 0 || (st.st_dev == t->dev && st.st_ino == t->ino) || !plt::ftCopyContents(in, t->fd, &st))
    t->failed = true;
  close(in);
  step(plt::TempStep::kFilled, *t);
  *ftstat = t->failed ? kFailed : 0;
  return 0;
}

PLTstatus ftTempTransferAsText(PLTconstString sourceHost, PLTconstString sourceAccount, PLTconstString sourcePath,
                               ftTemp_t temp, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  PLTftTemp* t = writable(temp, ftstat);
  if (!t) return temp ? 0 : PLT_ERR_ARG;
  LineCopy copy{t, ftTempLineEnd(t), {}};
  PLTstatus s = ftReadLinesEach(sourceHost, sourceAccount, sourcePath, 1, copyLine, &copy, ftstat);
  if (s || *ftstat) {
    // What was appended of a source that could not be read whole is not the source's text.
    t->failed = true;
    return s;
  }
  if (!copy.chunk.empty()) append(t, copy.chunk.data(), copy.chunk.size());
  *ftstat = t->failed ? kFailed : 0;
  return 0;
}

PLTstatus ftTempRename(ftTemp_t temp, PLTconstString newName, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  *ftstat = -1;
  if (!temp || badName(temp->host, newName)) return PLT_ERR_ARG;
  plt::AsAccount as(temp->account);
  if (!acting(as, ftstat) || !closedAndOurs(temp, as, ftstat)) return 0;
  if (const int code = replaceableCode(temp->account, temp->at.dir(), newName)) {
    *ftstat = code;
    return 0;
  }
  if (renameat(temp->at.dir(), temp->name.c_str(), temp->at.dir(), newName) != 0) {
    *ftstat = errno == EISDIR ? kIsDir : kFailed;
    return 0;
  }
  temp->settled = true;
  *ftstat = 0;
  return 0;
}

PLTstatus ftTempExchange(ftTemp_t temp, unsigned long long* dev, unsigned long long* ino, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  *ftstat = -1;
  if (!temp || !dev || !ino || temp->beside.empty()) return PLT_ERR_ARG;
  *dev = *ino = 0;
  plt::AsAccount as(temp->account);
  if (!acting(as, ftstat) || !closedAndOurs(temp, as, ftstat)) return 0;
  const int dir = temp->at.dir();
  const char* own = temp->name.c_str();
  const char* name = temp->beside.c_str();
  struct stat st{};
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    *ftstat = errno == ENOENT ? FT_TEMP_MOVED : kFailed;
    return 0;
  }
  if (const int code = replaceableCode(temp->account, dir, st)) {
    *ftstat = code;
    return 0;
  }
  int err = step(plt::TempStep::kExchanging, *temp);
  if (err == 0 && renameat2(dir, own, dir, name, RENAME_EXCHANGE) != 0) err = errno;
  if (err) {
    // Every other refusal (a mount point, another file system, a busy entry) is the
    // target's, not a write of the temporary's that did not land.
    *ftstat = err == EINVAL || err == ENOSYS  ? FT_TEMP_NO_EXCHANGE
              : err == ENOENT                 ? FT_TEMP_MOVED
              : err == EACCES || err == EPERM ? kRefused
                                              : FT_TEMP_REFUSED;
    return 0;
  }
  // An entry renamed over the temporary's name since it was looked at went under the name
  // in its place: both go back, and the file made is gone.
  if (!entryIs(dir, name, temp->dev, temp->ino)) {
    renameat2(dir, own, dir, name, RENAME_EXCHANGE);
    *ftstat = FT_TEMP_MOVED;
    return 0;
  }
  temp->settled = true;
  temp->exchanged = true;
  struct stat former{};
  if (fstatat(dir, own, &former, AT_SYMLINK_NOFOLLOW) == 0) {
    temp->formerDev = former.st_dev;
    temp->formerIno = former.st_ino;
  }
  *dev = temp->formerDev;
  *ino = temp->formerIno;
  step(plt::TempStep::kExchanged, *temp);
  *ftstat = 0;
  return 0;
}

PLTstatus ftTempPlaceByRenames(ftTemp_t temp, unsigned long long dev, unsigned long long ino, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  *ftstat = -1;
  if (!temp || temp->beside.empty()) return PLT_ERR_ARG;
  if (!temp->hasAside) return ftTempRename(temp, temp->beside.c_str(), ftstat);
  plt::AsAccount as(temp->account);
  if (!acting(as, ftstat) || !closedAndOurs(temp, as, ftstat)) return 0;
  const int dir = temp->at.dir();
  const char* own = temp->name.c_str();
  const char* name = temp->beside.c_str();
  const char* aside = temp->aside.c_str();
  struct stat st{};
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    *ftstat = errno == ENOENT ? FT_TEMP_MOVED : kFailed;
    return 0;
  }
  int code = replaceableCode(temp->account, dir, st);
  if (code == 0) code = replaceableCode(temp->account, dir, aside);
  if (code) {
    *ftstat = code;
    return 0;
  }
  // The former entry goes under a fresh name first, never over the user's file under the
  // backup name: that one is replaced only once the copy stands in its place.
  std::string held;
  if (!moveUnderFreshName(dir, name, &held)) {
    *ftstat = errno == ENOENT ? FT_TEMP_MOVED : kFailed;
    return 0;
  }
  // Put back where anything fails: where its name was filled meanwhile it stays aside.
  const auto putBack = [&](int failed) {
    *ftstat = renameNoReplace(dir, held.c_str(), name) ? failed : FT_TEMP_TAKEN;
    return 0;
  };
  if (!entryIs(dir, held.c_str(), static_cast<dev_t>(dev), static_cast<ino_t>(ino))) return putBack(FT_TEMP_MOVED);
  if (!stillOurs(*temp)) return putBack(FT_TEMP_MOVED);
  if (!renameNoReplace(dir, own, name)) return putBack(errno == ENOENT ? FT_TEMP_MOVED : kFailed);
  if (renameat(dir, held.c_str(), dir, aside) != 0) {
    const int failed = errno == EISDIR ? kIsDir : kFailed;
    // The copy goes back under its own name (removed when freed), the former entry to its.
    if (!entryIs(dir, name, temp->dev, temp->ino) || !renameNoReplace(dir, name, own)) {
      *ftstat = kFailed;
      temp->settled = true;  // the copy stands under the name: it is not removed
      return 0;
    }
    return putBack(failed);
  }
  temp->settled = true;
  *ftstat = 0;
  return 0;
}

PLTstatus ftTempExchangeBack(ftTemp_t temp, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  *ftstat = -1;
  if (!temp) return PLT_ERR_ARG;
  plt::AsAccount as(temp->account);
  if (!acting(as, ftstat) || !exchangedOnly(temp, ftstat)) return 0;
  const int dir = temp->at.dir();
  const char* own = temp->name.c_str();
  const char* name = temp->beside.c_str();
  if (!entryIs(dir, name, temp->dev, temp->ino) || !entryIs(dir, own, temp->formerDev, temp->formerIno)) {
    *ftstat = FT_TEMP_MOVED;
    return 0;
  }
  if (renameat2(dir, own, dir, name, RENAME_EXCHANGE) != 0) {
    *ftstat = kFailed;
    return 0;
  }
  temp->exchanged = false;
  temp->settled = false;  // under its own name again: removed when freed
  step(plt::TempStep::kExchangedBack, *temp);
  *ftstat = 0;
  return 0;
}

PLTstatus ftTempSetAside(ftTemp_t temp, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  *ftstat = -1;
  if (!temp) return PLT_ERR_ARG;
  plt::AsAccount as(temp->account);
  if (!acting(as, ftstat) || !exchangedOnly(temp, ftstat)) return 0;
  const int dir = temp->at.dir();
  const char* own = temp->name.c_str();
  if (!entryIs(dir, own, temp->formerDev, temp->formerIno)) {
    *ftstat = FT_TEMP_MOVED;
    return 0;
  }
  if (temp->hasAside) {
    const char* aside = temp->aside.c_str();
    if (const int code = replaceableCode(temp->account, dir, aside)) {
      *ftstat = code;
      return 0;
    }
    if (renameat(dir, own, dir, aside) != 0) {
      *ftstat = errno == EISDIR ? kIsDir : kFailed;
      return 0;
    }
  } else if (unlinkat(dir, own, 0) != 0) {
    *ftstat = kFailed;
    return 0;
  }
  temp->exchanged = false;
  step(plt::TempStep::kSetAside, *temp);
  *ftstat = 0;
  return 0;
}

PLTstatus ftTempKeep(ftTemp_t temp, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  *ftstat = -1;
  if (!temp) return PLT_ERR_ARG;
  // Nothing is made, changed or handed over: the file stays where the account made it, and
  // the look whether its name and directory still lead there is made as the server (a
  // copy's file takes one switch less), judged for the account on the way it walks.
  plt::AsServer own;
  if (!closedAndOurs(temp, own, ftstat)) return 0;
  temp->settled = true;
  *ftstat = 0;
  return 0;
}

PLTconstString ftTempPath(ftTemp_t temp) { return temp ? temp->path.c_str() : nullptr; }

PLTconstString ftTempLineEnd(ftTemp_t temp) { return !temp ? nullptr : temp->host.windows ? "\r\n" : "\n"; }

void ftTempFree(ftTemp_t temp) {
  if (!temp) return;
  if (temp->fd >= 0) close(temp->fd);
  temp->fd = -1;
  if (!temp->settled) {
    plt::AsAccount as(temp->account);  // what the call made goes as the account's act
    if (as.ok() && stillOurs(*temp)) unlinkat(temp->at.dir(), temp->name.c_str(), 0);
  }
  delete temp;
}

}  // extern "C"

namespace plt {

void setTempHook(TempHook hook, void* data) {
  gTempHook = hook;
  gTempHookData = data;
}

}  // namespace plt
