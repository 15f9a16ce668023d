// Accounts and the file-system identity a server running as root takes for one: the account
// looked up by name (kept for a resolve run), its uid, primary group and groups set on the
// calling thread alone and set back on every path, and the mode bits an account may keep.
#include "identity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "hostsrun.h"
#include "plt/os.h"

namespace {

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

}  // namespace

namespace plt {

using namespace hostrun;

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

bool actsForOther(const Account& a) { return a.uid != 0 && geteuid() == 0; }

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

// The thread's file-system identity: the C library's calls for the groups change every
// thread of the process, so each part is set by its system call, on this thread alone.
struct FsIdentity {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

uid_t fsuidNow() { return static_cast<uid_t>(syscall(SYS_setfsuid, -1)); }  // -1 changes nothing
gid_t fsgidNow() { return static_cast<gid_t>(syscall(SYS_setfsgid, -1)); }

// What this thread acts under: the server's own identity, read once, and the account whose
// identity is in force (null: the server's own).
struct ThreadIdentity {
  bool known = false;
  FsIdentity own;
  const Account* acting = nullptr;
};
thread_local ThreadIdentity tIdentity;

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

// Sets the identity of `a` (null: the server's own) and checks that it took: false, errno
// set, when any part did not. The groups are the system's to order: their set took when
// the call that sets them answered so, whatever order it keeps them in. The group needs no
// reading back: an account's is the first of its groups, set on the same right a moment
// ago, and the server's own is its effective group, which the system always lets it take
// back. The uid takes on a right of its own, and is read back.
bool take(const Account* a) {
  const FsIdentity& own = tIdentity.own;
  const gid_t* groups = a ? a->groups.data() : own.groups.data();
  const size_t n = a ? a->groups.size() : own.groups.size();
  const uid_t uid = a ? a->uid : own.uid;
  const gid_t gid = a ? a->groups.front() : own.gid;
  // Any order serves: the rights to set them are no rights of the file system's, which the
  // change of the uid would drop.
  if (syscall(SYS_setgroups, n, groups) != 0) return false;
  syscall(SYS_setfsgid, gid);
  syscall(SYS_setfsuid, uid);
  if (fsuidNow() != uid) {
    errno = EPERM;
    return false;
  }
  return true;
}

// Sets the identity of `a` back: a thread that cannot would go on reaching and making files
// as another, so the process ends.
void takeBack(const Account* a) {
  if (take(a)) return;
  static const char kEnd[] = "plt: the server's own file-system identity could not be set back\n";
  ssize_t ignored = write(2, kEnd, sizeof kEnd - 1);
  (void)ignored;
  std::abort();
}

bool sameIdentity(const Account* a, const Account* b) {
  if (!a || !b) return a == b;
  return a == b || (a->uid == b->uid && a->groups == b->groups);
}

}  // namespace

AsAccount::AsAccount(const Account* a) {
  ThreadIdentity& t = tIdentity;
  const Account* wanted = a && actsForOther(*a) ? a : nullptr;
  if (sameIdentity(wanted, t.acting)) return;
  if (wanted && wanted->groups.empty()) {
    errno = EPERM;
    ok_ = false;
    return;
  }
  if (!ownKnown()) {
    ok_ = false;
    return;
  }
  before_ = t.acting;
  if (!take(wanted)) {
    const int err = errno;
    takeBack(before_);
    errno = err;
    ok_ = false;
    return;
  }
  t.acting = wanted;
  switched_ = true;
}

AsAccount::~AsAccount() {
  if (!switched_) return;
  const int err = errno;
  takeBack(before_);
  tIdentity.acting = before_;
  errno = err;
}

const Account* actingFor() { return tIdentity.acting; }

}  // namespace plt
