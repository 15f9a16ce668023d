// The file-system identity a server running as root takes for an account: its uid, primary
// group and groups set on the calling thread alone and set back on every path, the server's
// own identity they are set back to, and the mode bits an account may keep.
#include "identity.h"

#include <fcntl.h>
#include <linux/securebits.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "hostsrun.h"
#include "threadstate.h"
#include "seams.h"
#include "plt/os.h"

namespace plt {

using namespace hostrun;

namespace {

uid_t fsuidNow() { return static_cast<uid_t>(syscall(SYS_setfsuid, -1)); }  // -1 changes nothing
gid_t fsgidNow() { return static_cast<gid_t>(syscall(SYS_setfsgid, -1)); }

FsgidHook gFsgidHook = nullptr;
void* gFsgidHookData = nullptr;
FsuidHook gFsuidHook = nullptr;
void* gFsuidHookData = nullptr;

// The thread's file-system identity: the C library's calls for the groups change every
// thread of the process, so each part is set by its system call, on this thread alone. The
// tests' seams stand for a filter of system calls that answers without setting a part.
void setFsgid(gid_t gid) {
  if (gFsgidHook && !gFsgidHook(gid, gFsgidHookData)) return;
  syscall(SYS_setfsgid, gid);
}
void setFsuid(uid_t uid) {
  if (gFsuidHook && !gFsuidHook(uid, gFsuidHookData)) return;
  syscall(SYS_setfsuid, uid);
}

ThreadIdentity& threadIdentity() { return threadState().identity; }

// What the server is, read as the library loads (a child of the server reads its own again):
// its effective uid; whether the system keeps its capabilities across a change of uid (the
// secure bit no-setuid-fixup), so that a root server under an account's uid still reaches
// every file; and whether its user namespace maps no uid of the server's, so that the uid it
// is told (the overflow uid) is nobody's it may act as. None changes while the server runs
// but for a process that takes another uid for good: a switch refused reads the uid again.
struct Server {
  uid_t uid = 0;
  bool keepsCaps = false;
  bool unmapped = false;
};

// The first number of a small file of the system's: false where it cannot be read.
bool readNumber(const char* path, unsigned long long* out) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[32];
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return false;
  buf[n] = '\0';
  char* end = nullptr;
  errno = 0;
  *out = std::strtoull(buf, &end, 10);
  return end != buf && errno == 0;
}

// Whether the uid the process is told is no uid of its user namespace: the overflow uid, and
// no range of the namespace's map holds it (or the map cannot be read).
bool unmappedUid(uid_t uid) {
  unsigned long long overflow = 65534;
  readNumber("/proc/sys/kernel/overflowuid", &overflow);
  if (uid != overflow) return false;
  FILE* f = std::fopen("/proc/self/uid_map", "re");
  if (!f) return true;
  bool held = false;
  unsigned long long inside = 0, outside = 0, count = 0;
  while (!held && std::fscanf(f, "%llu %llu %llu", &inside, &outside, &count) == 3)
    held = uid >= inside && uid - inside < count;
  std::fclose(f);
  return !held;
}

Server readServer(uid_t uid) {
  Server s;
  s.uid = uid;
  if (uid == 0) {
    const int bits = prctl(PR_GET_SECUREBITS, 0, 0, 0, 0);
    s.keepsCaps = bits > 0 && (bits & SECBIT_NO_SETUID_FIXUP) != 0;
  } else {
    s.unmapped = unmappedUid(uid);
  }
  return s;
}

// The server as one word, so that every thread reads it whole: the uid, then the two flags;
// 0 in the top bit where it is still to be read (a forked child).
constexpr uint64_t kKnown = uint64_t{1} << 63, kKeepsCaps = uint64_t{1} << 32, kUnmapped = uint64_t{1} << 33;
uint64_t packed(const Server& s) {
  return kKnown | s.uid | (s.keepsCaps ? kKeepsCaps : 0) | (s.unmapped ? kUnmapped : 0);
}
std::atomic<uint64_t> gServer{packed(readServer(geteuid()))};

Server server() {
  uint64_t v = gServer.load(std::memory_order_relaxed);
  if (!(v & kKnown)) {
    v = packed(readServer(geteuid()));
    gServer.store(v, std::memory_order_relaxed);
  }
  return {static_cast<uid_t>(v & 0xffffffffu), (v & kKeepsCaps) != 0, (v & kUnmapped) != 0};
}

// Whether the process took another uid for good since the server was read: from then on it
// is served as that uid, its own identity on this thread read again.
bool tookAnotherUid() {
  const uid_t now = geteuid();
  if (now == server().uid) return false;
  gServer.store(packed(readServer(now)), std::memory_order_relaxed);
  threadIdentity().known = false;
  return true;
}

void forgetServer() {
  gServer.store(0, std::memory_order_relaxed);
  // The child's own identity is read again too; the thread that forked acts for nobody in it.
  if (ThreadState* s = threadStateIfAny()) s->identity = ThreadIdentity{};
}
[[maybe_unused]] const int kForgetAtFork = pthread_atfork(nullptr, nullptr, forgetServer);

// Each reason a server acts for no other account, told once in its log.
void tellOnce(std::once_flag& told, const char* why) {
  std::call_once(told, [why] { logLine(why); });
}

}  // namespace

uid_t serverUid() { return server().uid; }

bool mayActFor(const Account& a) {
  const Server s = server();
  if (s.unmapped && !a.own) {
    static std::once_flag told;
    tellOnce(told,
             "a server whose user namespace maps no uid of its own has no account to act as: every call for a named"
             " account is refused; a server that serves other accounts' vaults runs outside such a namespace");
    errno = EPERM;
    return false;
  }
  if (s.uid == 0) {
    if (!s.keepsCaps || a.uid == 0) return true;
    static std::once_flag told;
    tellOnce(told,
             "a server running as root with the secure bit no-setuid-fixup keeps its capabilities under an account's"
             " uid: it refuses every call for another account; a server that serves other accounts' vaults runs"
             " without that bit");
    errno = EPERM;
    return false;
  }
  if (a.uid == s.uid) return true;
  static std::once_flag told;
  tellOnce(told,
           "a server that is not root acts for no other account than its own: every call for another is refused;"
           " a server that serves other accounts' vaults runs as root");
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
  ThreadIdentity& t = threadIdentity();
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
  const FsIdentity& own = threadIdentity().own;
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
  setFsuid(w.uid);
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
  if (ok && took >= kAll) ok = (setFsuid(w.uid), fsuidNow() == w.uid);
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
  ThreadIdentity& t = threadIdentity();
  // Once more where the process took another uid for good since it was read: the groups are
  // refused to it as to any server that is not root, and it is served as that uid.
  for (bool again = true; again;) {
    again = false;
    if (a && !mayActFor(*a)) {
      ok_ = false;
      err_ = errno;  // EACCES or EPERM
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
      if (took == kNothing && err == EPERM && !before_ && tookAnotherUid()) {
        again = true;
        continue;
      }
      if (wanted) tellRefusedSwitch(err);
      errno = err;
      ok_ = false;
      err_ = err;
      return;
    }
    t.acting = wanted;
    switched_ = true;
  }
}

AsAccount::~AsAccount() {
  if (!switched_) return;
  const int err = errno;
  takeBack(before_, kAll);
  threadIdentity().acting = before_;
  errno = err;
}

const Account* actingFor() { return threadIdentity().acting; }

void setFsgidHook(FsgidHook hook, void* data) {
  gFsgidHook = hook;
  gFsgidHookData = data;
}

void setFsuidHook(FsuidHook hook, void* data) {
  gFsuidHook = hook;
  gFsuidHookData = data;
}

}  // namespace plt
