// The test process's own account as the platform names it: the account a session of the
// process's own user, its vaults and its work locations stand for, whoever runs the tests;
// and whether a row that acts for another account may run.
#ifndef TESTS_SUPPORT_OWNUSER_H
#define TESTS_SUPPORT_OWNUSER_H

#include <string>

namespace plttest {

// The name the password table gives the effective uid, or that uid in decimal where the
// table has none: the text the platform takes for the server's own account. A server that is
// not root acts for no other account, so a fixture that means "the session's own user"
// names this one, never "root".
std::string ownUser();

// Whether the tests run as root: only then may a row act for another account ("nobody",
// "root" for a process that is not root, one made for the test) or give a file to another
// by chown.
bool runsAsRoot();

// Whether a row acting for `account` has to be left to a run as root: the account is one
// the machine knows, not the process's own, and the tests do not run as root. Null, empty
// and unknown names need no root: the platform answers them alike for every user.
bool needsRootFor(const char* account);

}  // namespace plttest

#endif
