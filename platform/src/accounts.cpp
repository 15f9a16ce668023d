// Accounts looked up by name, as the file services act for them: the password entry and the
// groups of the group database, kept for a resolve run, and the server's own account where
// the password table does not know its uid.
#include "accounts.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "hostsrun.h"
#include "plt/os.h"

namespace {

// The account of a password entry, its groups from the group database (the primary one
// alone where they cannot be read): true.
bool fillAccount(const passwd& pw, plt::Account* out) {
  out->name = pw.pw_name;
  out->uid = pw.pw_uid;
  int n = 64;
  std::vector<gid_t> groups(n);
  if (getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) {
    groups.resize(n);
    if (getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) n = 0;
  }
  groups.resize(n);
  out->groups.assign(1, pw.pw_gid);
  for (gid_t g : groups)
    if (g != pw.pw_gid) out->groups.push_back(g);
  return true;
}

// The strings of a password entry: on the stack, where nearly every entry fits, else on
// the heap.
struct EntryBuffer {
  char stack[2048];
  std::vector<char> heap;
};

// The password entry of a name (or, with a null name, of a uid), read into a buffer of the
// caller's: the reentrant lookups, so that another thread's lookup cannot change the record
// under this one. False with errno 0 when the table has no such entry, set when it could not
// be read.
bool lookUp(const char* name, uid_t uid, passwd* pw, EntryBuffer* buf) {
  char* data = buf->stack;
  size_t size = sizeof buf->stack;
  for (;;) {
    passwd* found = nullptr;
    const int err = name ? getpwnam_r(name, pw, data, size, &found) : getpwuid_r(uid, pw, data, size, &found);
    if (err == ERANGE && size < (size_t{1} << 20)) {
      buf->heap.resize(size * 2);
      data = buf->heap.data();
      size = buf->heap.size();
      continue;
    }
    errno = found ? 0 : err;
    // The name services answer "no such entry" too where they found no descriptor to read
    // their table with: a lookup that finds nothing asks whether one is free, so that only
    // an entry really missing is missing.
    if (!found && !err) {
      const int fd = open("/", O_PATH | O_CLOEXEC);
      if (fd >= 0) close(fd);
      errno = fd >= 0 ? 0 : errno;
    }
    return found != nullptr;
  }
}

// The server's own account where the password table does not know its uid: named by its
// number, with the process's groups (its effective group first).
bool unnamedOwn(plt::Account* out) {
  out->name = std::to_string(geteuid());
  out->uid = geteuid();
  const gid_t gid = getegid();
  out->groups.assign(1, gid);
  const int n = getgroups(0, nullptr);
  if (n < 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  if (getgroups(n, groups.data()) != n) return false;
  for (gid_t g : groups)
    if (g != gid) out->groups.push_back(g);
  return true;
}

// The server's own account named by its number: only where the table does not know its uid.
bool unnamedOwnOnly(plt::Account* out) {
  passwd pw{};
  EntryBuffer buf;
  return !lookUp(nullptr, geteuid(), &pw, &buf) && errno == 0 && unnamedOwn(out);
}

// The server's own account: its password entry, or where the table has none its number.
bool ownAccount(plt::Account* out) {
  passwd pw{};
  EntryBuffer buf;
  if (lookUp(nullptr, geteuid(), &pw, &buf)) return fillAccount(pw, out);
  return errno == 0 && unnamedOwn(out);
}

}  // namespace

namespace plt {

using namespace hostrun;

std::string ownName() {
  passwd pw{};
  EntryBuffer buf;
  if (lookUp(nullptr, geteuid(), &pw, &buf)) return pw.pw_name;
  return std::to_string(geteuid());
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
  // An account the machine does not know is asked again: it may be made in between. A
  // lookup that finds nothing leaves errno 0, one that cannot read the database sets it.
  bool found = false;
  if (own) {
    found = ownAccount(out);
  } else {
    passwd pw{};
    EntryBuffer buf;
    found = lookUp(account, 0, &pw, &buf) ? fillAccount(pw, out)
            // A name the table knows wins over a number; the server's own number alone names
            // an account beside them (its own), never another uid: a root server would act
            // with its own groups for it.
            : errno == 0 && key == std::to_string(geteuid()) && unnamedOwnOnly(out);
  }
  if (!found) {
    if (outOfDescriptors()) logNoDescriptors("lookup of the account " + (own ? std::string("of the server") : key), errno);
    return false;
  }
  out->own = own;
  if (r.depth) r.accounts.emplace(key, *out);
  return true;
}

}  // namespace plt
