// Runs a block as a server that is not root: in a child that took a user's identity for
// good (its uid, its own group, no other), so that the platform acts as such a server does.
#ifndef TESTS_SUPPORT_ASUSER_H
#define TESTS_SUPPORT_ASUSER_H

#include <grp.h>
#include <unistd.h>

#include "support/fewfds.h"

namespace plttest {

// The child's answer (`body`'s); 90 when the identity could not be taken.
template <class Body>
int asUser(uid_t uid, Body body) {
  return inChild([&] {
    if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) return 90;
    return body();
  });
}

}  // namespace plttest

#endif
