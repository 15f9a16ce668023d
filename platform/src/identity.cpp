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

}  // namespace plt
