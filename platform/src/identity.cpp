// The file-system identity a server running as root takes for an account: its uid, primary
// group and groups set on the calling thread alone and set back on every path, the server's
// own identity they are set back to, and the mode bits an account may keep.
#include "identity.h"

#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "hostsrun.h"
#include "seams.h"
#include "plt/os.h"

namespace plt {

using namespace hostrun;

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

FsgidHook gFsgidHook = nullptr;
void* gFsgidHookData = nullptr;

// The tests' seam stands for a filter of system calls that answers without setting it.
void setFsgid(gid_t gid) {
  if (gFsgidHook && !gFsgidHook(gid, gFsgidHookData)) return;
  syscall(SYS_setfsgid, gid);
}

// What this thread acts under: the server's own identity, read once, and the account whose
// identity is in force (null: the server's own).
struct ThreadIdentity {
  bool known = false;
  FsIdentity own;
  const Account* acting = nullptr;
};
thread_local ThreadIdentity tIdentity;

// The server's effective uid, read once as the library loads: it does not change while the
// server runs, and a switch would read it at every call. A child of the server reads its
// own again.
std::atomic<long long> gServerUid{static_cast<long long>(geteuid())};
void forgetServerUid() {
  gServerUid.store(-1, std::memory_order_relaxed);
  tIdentity = ThreadIdentity{};  // the child's own identity is read again too
}
[[maybe_unused]] const int kForgetAtFork = pthread_atfork(nullptr, nullptr, forgetServerUid);
}  // namespace

uid_t serverUid() {
  long long v = gServerUid.load(std::memory_order_relaxed);
  if (v < 0) {
    v = geteuid();
    gServerUid.store(v, std::memory_order_relaxed);
  }
  return static_cast<uid_t>(v);
}

bool mayActFor(const Account& a) {
  const uid_t self = serverUid();
  if (self == 0 || a.uid == self) return true;
  static std::once_flag told;
  std::call_once(told, [] {
    logLine("a server that is not root acts for no other account than its own: every call for another is refused;"
            " a server that serves other accounts' vaults runs as root");
  });
  errno = EACCES;
  return false;
}

bool actsForOther(const Account& a) { return a.uid != 0 && serverUid() == 0; }

mode_t keptMode(const Account& a, mode_t mode) { return actsForOther(a) ? mode & ~(S_ISUID | S_ISGID) : mode; }

bool dropPrivilegeBits(const Account& a, int fd, const struct stat& st) {
  const mode_t mode = st.st_mode & 07777;
  if (keptMode(a, mode) == mode) return true;
  // Under the account's identity the system clears them itself at the write into a file the
  // account does not own, and would refuse the account the change of its mode.
  if (st.st_uid != a.uid) return true;
  return fchmod(fd, keptMode(a, mode)) == 0;
}

namespace {

// The server's own identity on this thread: false, errno set, when it cannot be read.
bool ownKnown() {
  ThreadIdentity& t = tIdentity;
  if (t.known) return true;
  FsIdentity& own = t.own;
  own.uid = fsuidNow();
  own.gid = fsgidNow();
  const long n = syscall(SYS_getgroups, 0, nullptr);
  if (n < 0) return false;
  own.groups.resize(static_cast<size_t>(n));
  if (syscall(SYS_getgroups, n, own.groups.data()) != n) return false;
  t.known = true;
  return true;
}

// The identity a switch sets: the account's, or the server's own (null).
struct Wanted {
  const gid_t* groups;
  size_t n;
  gid_t gid;
  uid_t uid;
};
Wanted wantedOf(const Account* a) {
  const FsIdentity& own = tIdentity.own;
  if (!a) return {own.groups.data(), own.groups.size(), own.gid, own.uid};
  return {a->groups.data(), a->groups.size(), a->groups.front(), a->uid};
}

// How far a switch went: the parts set in their order, the groups, the group, the uid.
enum Took { kNothing, kGroups, kGroup, kAll };

// Sets the identity of `a` (null: the server's own), part by part, each part checked before
// the next: the groups took when their call answered so (the system keeps them in an order
// of its own), the group and the uid are read back, as a filter of system calls may leave
// them unchanged while answering. Any order of the parts serves: the rights to set them are
// no rights of the file system's, which the change of the uid would drop. A part refused is
// never skipped: a call under the account's uid with the server's groups would keep them.
Took take(const Account* a) {
  const Wanted w = wantedOf(a);
  if (syscall(SYS_setgroups, w.n, w.groups) != 0) return kNothing;
  setFsgid(w.gid);
  if (fsgidNow() != w.gid) {
    errno = EPERM;
    return kGroups;
  }
  syscall(SYS_setfsuid, w.uid);
  if (fsuidNow() != w.uid) {
    errno = EPERM;
    return kGroup;
  }
  return kAll;
}

// Sets back what a switch to another identity changed (`took`), to the identity of
// `a`: a thread that cannot would go on reaching and making files as another, so the
// process ends.
void takeBack(const Account* a, Took took) {
  const Wanted w = wantedOf(a);
  bool ok = true;
  if (took >= kGroups) ok = syscall(SYS_setgroups, w.n, w.groups) == 0;
  if (ok && took >= kGroup) ok = (setFsgid(w.gid), fsgidNow() == w.gid);
  if (ok && took >= kAll) ok = (syscall(SYS_setfsuid, w.uid), fsuidNow() == w.uid);
  if (ok) return;
  static const char kEnd[] = "plt: the server's own file-system identity could not be set back\n";
  ssize_t ignored = write(2, kEnd, sizeof kEnd - 1);
  (void)ignored;
  std::abort();
}

bool sameIdentity(const Account* a, const Account* b) {
  if (!a || !b) return a == b;
  return a == b || (a->uid == b->uid && a->groups == b->groups);
}

// A root server that may not take an account's identity (a user namespace, a reduced set
// of capabilities) refuses every call for another account: its log says why, once.
void tellRefusedSwitch(int err) {
  static std::once_flag told;
  std::call_once(told, [err] {
    logLine(std::string("a server running as root could not take an account's identity (") + std::strerror(err) +
            "): it refuses every call for another account; a server that serves other accounts' vaults needs the"
            " right to set groups and ids (it runs outside a user namespace, with its capabilities)");
  });
}

}  // namespace

AsAccount::AsAccount(const Account* a) : account_(a) {
  ThreadIdentity& t = tIdentity;
  if (a && !mayActFor(*a)) {
    ok_ = false;
    err_ = errno;  // EACCES
    return;
  }
  const Account* wanted = a && actsForOther(*a) ? a : nullptr;
  if (sameIdentity(wanted, t.acting)) return;
  if (wanted && wanted->groups.empty()) {
    errno = EPERM;
    ok_ = false;
    err_ = errno;
    return;
  }
  if (!ownKnown()) {
    ok_ = false;
    err_ = errno;
    return;
  }
  before_ = t.acting;
  if (const Took took = take(wanted); took != kAll) {
    const int err = errno;
    takeBack(before_, took);
    if (wanted) tellRefusedSwitch(err);
    errno = err;
    ok_ = false;
    err_ = err;
    return;
  }
  t.acting = wanted;
  switched_ = true;
}

AsAccount::~AsAccount() {
  if (!switched_) return;
  const int err = errno;
  takeBack(before_, kAll);
  tIdentity.acting = before_;
  errno = err;
}

const Account* actingFor() { return tIdentity.acting; }

void setFsgidHook(FsgidHook hook, void* data) {
  gFsgidHook = hook;
  gFsgidHookData = data;
}

}  // namespace plt
