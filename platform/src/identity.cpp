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

// What the library reads of the server once, as it loads (a forked child reads its own
// again, at its first need): whether the system keeps its capabilities across a change of
// uid (the secure bit no-setuid-fixup), so that a root server under an account's uid still
// reaches every file; and of its user namespace, the overflow uid, whether the map holds it,
// and whether it holds every uid. Secure bits a server sets later are not seen. The
// server's uids are no part of it: each thread has its own, read at the call that judges
// them.
struct Loaded {
  bool keepsCaps = false;
  uid_t overflow = 65534;
  bool overflowHeld = false;
  bool everyUid = false;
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

// A map that cannot be read holds nothing: a server that cannot tell what its namespace
// maps tells no uid apart it reads as the overflow uid.
Loaded readLoaded() {
  Loaded l;
  const int bits = prctl(PR_GET_SECUREBITS, 0, 0, 0, 0);
  l.keepsCaps = bits > 0 && (bits & SECBIT_NO_SETUID_FIXUP) != 0;
  unsigned long long overflow = 65534;
  readNumber("/proc/sys/kernel/overflowuid", &overflow);
  l.overflow = static_cast<uid_t>(overflow);
  FILE* f = std::fopen("/proc/self/uid_map", "re");
  if (!f) return l;
  // The kernel's ranges never overlap: together they hold every uid (all but -1) where
  // their counts add up to as many.
  unsigned long long inside = 0, outside = 0, count = 0, held = 0;
  while (std::fscanf(f, "%llu %llu %llu", &inside, &outside, &count) == 3) {
    l.overflowHeld = l.overflowHeld || (l.overflow >= inside && l.overflow - inside < count);
    held += count;
  }
  std::fclose(f);
  l.everyUid = held >= 0xffffffffULL;
  return l;
}
// What was read as one word, so that every thread reads it whole: the overflow uid, then
// the flags; 0 in the top bit where it is still to be read (a forked child).
constexpr uint64_t kKnown = uint64_t{1} << 63, kKeepsCaps = uint64_t{1} << 32, kOverflowHeld = uint64_t{1} << 33,
                   kEveryUid = uint64_t{1} << 34;
uint64_t packed(const Loaded& l) {
  return kKnown | l.overflow | (l.keepsCaps ? kKeepsCaps : 0) | (l.overflowHeld ? kOverflowHeld : 0) |
         (l.everyUid ? kEveryUid : 0);
}
std::atomic<uint64_t> gLoaded{packed(readLoaded())};

Loaded loaded() {
  uint64_t v = gLoaded.load(std::memory_order_relaxed);
  if (!(v & kKnown)) {
    v = packed(readLoaded());
    gLoaded.store(v, std::memory_order_relaxed);
  }
  return {(v & kKeepsCaps) != 0, static_cast<uid_t>(v & 0xffffffffu), (v & kOverflowHeld) != 0,
          (v & kEveryUid) != 0};
}

void forgetServer() {
  gLoaded.store(0, std::memory_order_relaxed);
  // The child's own identity is read again too; the thread that forked acts for nobody in it.
  if (ThreadState* s = threadStateIfAny()) s->identity = ThreadIdentity{};
}
[[maybe_unused]] const int kForgetAtFork = pthread_atfork(nullptr, nullptr, forgetServer);

// A reason the server acts for no other account, told once in its log. Where the line could
// not be written (a thread that took another uid for a moment may not write the server's
// own files) it waits for the next refusal, or for flush() on a thread that may write it.
class Reason {
 public:
  explicit Reason(const char* why) : why_(why) {}
  void tell() {
    if (state_.load(std::memory_order_acquire) == kTold) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_.load(std::memory_order_relaxed) != kTold)
      state_.store(logLine(why_) ? kTold : kPending, std::memory_order_release);
  }
  void flush() {
    if (state_.load(std::memory_order_relaxed) == kPending) tell();
  }

 private:
  enum { kUntold, kPending, kTold };
  const char* why_;
  std::atomic<int> state_{kUntold};
  std::mutex mutex_;
};

Reason gMoment(
    "a thread of the server took another uid for a moment (its real, effective and saved uids differ): while it"
    " lasts, every call and start of that thread for a named account is refused; code in the server that takes"
    " another uid sets it back before it calls the file services");
Reason gUnmapped(
    "a server whose user namespace maps no uid of its own has no account to act as: every call for a named"
    " account is refused; a server that serves other accounts' vaults runs outside such a namespace");
Reason gKeepsCaps(
    "a server running as root with the secure bit no-setuid-fixup keeps its capabilities under an account's"
    " uid: it refuses every call for another account; a server that serves other accounts' vaults runs without"
    " that bit");
Reason gNotRoot(
    "a server that is not root acts for no other account than its own: every call for another is refused; a"
    " server that serves other accounts' vaults runs as root");

Acting refuse(int err) {
  errno = err;
  return Acting::kRefused;
}

}  // namespace

bool mapsEveryUid() { return loaded().everyUid; }
uid_t overflowUid() { return loaded().overflow; }

Acting actFor(const Account& a) {
  if (a.own) return Acting::kAsThreadIs;
  uid_t real = 0, effective = 0, saved = 0;
  if (getresuid(&real, &effective, &saved) != 0) return refuse(EPERM);
  if (real != effective || effective != saved) {
    gMoment.tell();
    return refuse(EPERM);
  }
  // A reason a thread in a moment, or one that dropped for good, could not write is told by
  // the next thread that judges sound.
  for (Reason* r : {&gMoment, &gUnmapped, &gKeepsCaps, &gNotRoot}) r->flush();
  const Loaded l = loaded();
  if (effective == l.overflow && !l.overflowHeld) {
    gUnmapped.tell();
    return refuse(EPERM);
  }
  if (effective == 0) {
    if (a.uid == 0) return Acting::kAsThreadIs;
    if (!l.keepsCaps) return Acting::kAsAccount;
    gKeepsCaps.tell();
    return refuse(EPERM);
  }
  if (a.uid == effective) return Acting::kAsThreadIs;
  gNotRoot.tell();
  return refuse(EACCES);
}

mode_t keptMode(const AsAccount& as, mode_t mode) { return as.other() ? mode & ~(S_ISUID | S_ISGID) : mode; }

bool dropPrivilegeBits(const AsAccount& as, int fd, const struct stat& st) {
  const mode_t mode = st.st_mode & 07777;
  if (keptMode(as, mode) == mode) return true;
  // Under the account's identity the system clears them itself at the write into a file the
  // account does not own, and would refuse the account the change of its mode.
  if (st.st_uid != as.account().uid) return true;
  return fchmod(fd, keptMode(as, mode)) == 0;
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
  // The identity before is in force again, errno set: the call acts in nothing.
  const auto fail = [this](int err) {
    errno = err;
    ok_ = false;
    err_ = err;
  };
  const Acting acting = a ? actFor(*a) : Acting::kAsThreadIs;
  if (acting == Acting::kRefused) {
    fail(errno);  // EACCES or EPERM
    return;
  }
  const Account* wanted = acting == Acting::kAsAccount ? a : nullptr;
  other_ = wanted != nullptr;
  if (sameIdentity(wanted, t.acting)) return;
  if (wanted && wanted->groups.empty()) {
    fail(EPERM);
    return;
  }
  if (!ownKnown()) {
    fail(errno);
    return;
  }
  before_ = t.acting;
  if (const Took took = take(wanted); took != kAll) {
    const int err = errno;
    takeBack(before_, took);
    if (wanted) tellRefusedSwitch(err);
    fail(err);
    return;
  }
  t.acting = wanted;
  switched_ = true;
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
