// Runs a block as a server that is not root: where the tests run as root, in a child that
// took a user's identity for good (its uid, its own group, no other), so that the platform
// acts as such a server does; where they do not, the test process is such a server already,
// and the block runs in a child that keeps the process's identity. The rows that prepare
// entries for that server give them by `giveTo`, which only root can do for another user.
#ifndef TESTS_SUPPORT_ASUSER_H
#define TESTS_SUPPORT_ASUSER_H

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "support/fewfds.h"
#include "support/ownuser.h"

namespace plttest {

// The user that stands in for a server that is not root where the tests run as root:
// neither root nor "nobody", nor any account the tests give files to.
constexpr uid_t kServerUser = 4243;

// The child's answer (`body`'s); 90 when the identity could not be taken.
template <class Body>
int asUser(uid_t uid, Body body) {
  return inChild([&] {
    if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) return 90;
    return body();
  });
}

// The uid and group of the server that is not root: kServerUser's (its own group of that
// number) under root, the process's own otherwise.
inline uid_t serverUid() { return runsAsRoot() ? kServerUser : geteuid(); }
inline gid_t serverGid() { return runsAsRoot() ? static_cast<gid_t>(kServerUser) : getegid(); }

// The name the server's own account goes by: its user's in the password table, or its uid
// in decimal where the table has none.
inline std::string serverAccount() {
  if (!runsAsRoot()) return ownUser();
  const passwd* pw = getpwuid(kServerUser);
  return pw ? pw->pw_name : std::to_string(kServerUser);
}

// An account of the machine that is not the server's: "nobody", or "daemon" for a server
// that runs as nobody.
inline const char* anotherAccount() {
  const passwd* pw = getpwnam("nobody");
  return pw && pw->pw_uid == serverUid() ? "daemon" : "nobody";
}

// `body` run by a server that is not root, in a child: the child's answer (`body`'s), 90
// when the stand-in's identity could not be taken, -1 when the child did not exit.
template <class Body>
int asServerThatIsNotRoot(Body body) {
  return runsAsRoot() ? asUser(kServerUser, body) : inChild(body);
}

// Gives the entry (a link itself, never where it leads) to `uid` and the group of that
// number, where the tests run as root. A user that is not root gives nothing away: there
// the entry stays its own, as `givenTo` tells. False when the change failed.
inline bool giveTo(const std::string& path, uid_t uid) {
  return !runsAsRoot() || lchown(path.c_str(), uid, static_cast<gid_t>(uid)) == 0;
}

// The owner an entry given to `uid` by giveTo has.
inline uid_t givenTo(uid_t uid) { return runsAsRoot() ? uid : geteuid(); }

}  // namespace plttest

#endif
