// Files a caller makes for itself before putting them into place. The file is made with
// O_EXCL beneath a descriptor of its directory, so that neither a link nor an entry already
// under the name is ever written through; every byte goes through the one descriptor that
// made it, and the name is renamed (or kept) only while it still leads to that file, told
// by its device and inode, and while the directory's path, walked again beneath the root,
// still leads to the directory it was made in. A link swapped in under the name therefore
// fails the rename and is never followed, and a directory moved out of the root while its
// file was written gets nothing.
#include "plt/fttemp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "hosts.h"
#include "internal.h"
#include "plt/os.h"
#include "plt/set.h"

namespace plt {
bool ftWriteAll(int fd, const char* p, size_t n);
bool ftCopyContents(int in, int out, const struct stat* known = nullptr);
}  // namespace plt

struct PLTftTemp {
  plt::HostInfo host;
  plt::Account account;  // for whom it replaces an entry
  std::string path;  // as the caller named it
  std::string local; // as this machine names it: walked again before the file is put into place
  plt::Beneath at;   // the directory it was made in, and its name there
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  bool failed = false;  // a write failed: the file is never put into place
  bool settled = false; // renamed or kept: nothing is removed at the end
};

namespace {

constexpr int kFailed = 5;
constexpr int kMissing = 2;
constexpr int kRefused = 13;
constexpr int kIsDir = 21;
constexpr size_t kChunk = 1 << 16;

// Whether the temporary's name still leads to the file made: the entry itself, not where a
// link put there would lead.
bool stillOurs(const PLTftTemp& t) {
  struct stat st{};
  return fstatat(t.at.dir(), t.at.name(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_dev == t.dev && st.st_ino == t.ino;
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
  if (!plt::resolveHost(host, &h) || !plt::mapPath(h, path, &local)) {
    *s = PLT_ERR_NOTFOUND;
    return -1;
  }
  if (!plt::resolveAccount(account, &a)) return plt::outOfDescriptors() ? kFailed : kRefused;
  plt::WalkedFile walked;
  if (walked.walk(h, a, local) == plt::kOutOfDescriptors) return kFailed;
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
bool closedAndOurs(PLTftTemp* temp, ftStatus_t* ftstat) {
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
  if (!plt::stillLeadsTo(temp->host, temp->local, temp->at.dir())) {
    *ftstat = plt::outOfDescriptors() ? kFailed : FT_TEMP_MOVED;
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
  plt::Account a;
  std::string local;
  if (!plt::resolveHost(host, &t->host) || !plt::mapPath(t->host, path, &local, false)) return PLT_ERR_NOTFOUND;
  if (!plt::resolveAccount(account, &a)) {
    *ftstat = plt::outOfDescriptors() ? kFailed : kRefused;
    return 0;
  }
  if (plt::namesDirectory(local)) {
    *ftstat = kIsDir;
    return 0;
  }
  if (!t->at.reach(t->host, local, false)) {
    *ftstat = errno == EXDEV ? kRefused : errno == ENOENT || errno == ENOTDIR ? kMissing : kFailed;
    return 0;
  }
  if (std::strcmp(t->at.name(), ".") == 0) {  // the root itself
    *ftstat = kIsDir;
    return 0;
  }
  if (const int code = plt::dirMakeCode(t->host, a, local)) {
    *ftstat = code == plt::kOutOfDescriptors ? kFailed : code;
    return 0;
  }
  // An entry under the name is never written through: it is unlinked where the caller may
  // replace it, else the name is taken. A loser of a race with another maker sees EEXIST.
  for (int tries = 0; tries < 3; ++tries) {
    struct stat st{};
    if (fstatat(t->at.dir(), t->at.name(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISDIR(st.st_mode)) {
        *ftstat = kIsDir;
        return 0;
      }
      if (!replace) {
        *ftstat = FT_TEMP_TAKEN;
        return 0;
      }
      if (plt::replaceCode(a, t->at.dir(), st) != 0) {  // the sticky directory's rule: after "taken"
        *ftstat = kRefused;
        return 0;
      }
      if (unlinkat(t->at.dir(), t->at.name(), 0) != 0 && errno != ENOENT) {
        *ftstat = errno == EACCES || errno == EPERM ? kRefused : kFailed;
        return 0;
      }
    }
    t->fd = openat(t->at.dir(), t->at.name(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   static_cast<mode_t>(mode & 0777));
    if (t->fd >= 0 || errno != EEXIST) break;
  }
  struct stat made{};
  if (t->fd < 0 || fstat(t->fd, &made) != 0) {
    *ftstat = errno == EEXIST ? FT_TEMP_TAKEN : errno == EACCES ? kRefused : kFailed;
    return 0;
  }
  t->dev = made.st_dev;
  t->ino = made.st_ino;
  if (!plt::giveToAccount(a, t->at.dir(), t->fd)) {
    ftTempFree(t.release());  // root's file is no account's temporary: it goes
    *ftstat = kFailed;
    return 0;
  }
  t->account = std::move(a);
  t->path = path;
  t->local = std::move(local);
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
  if (!temp || !newName || !*newName || std::strcmp(newName, ".") == 0 || std::strcmp(newName, "..") == 0 ||
      std::strpbrk(newName, temp->host.windows ? "/\\" : "/"))
    return PLT_ERR_ARG;
  if (!closedAndOurs(temp, ftstat)) return 0;
  struct stat st{};
  const bool taken = fstatat(temp->at.dir(), newName, &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (taken && S_ISDIR(st.st_mode)) {
    *ftstat = kIsDir;
    return 0;
  }
  if (taken && plt::replaceCode(temp->account, temp->at.dir(), st) != 0) {
    *ftstat = kRefused;
    return 0;
  }
  if (renameat(temp->at.dir(), temp->at.name(), temp->at.dir(), newName) != 0) {
    *ftstat = errno == EISDIR ? kIsDir : kFailed;
    return 0;
  }
  temp->settled = true;
  *ftstat = 0;
  return 0;
}

PLTstatus ftTempKeep(ftTemp_t temp, ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  *ftstat = -1;
  if (!temp) return PLT_ERR_ARG;
  if (!closedAndOurs(temp, ftstat)) return 0;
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
  if (!temp->settled && stillOurs(*temp)) unlinkat(temp->at.dir(), temp->at.name(), 0);
  delete temp;
}

}  // extern "C"
