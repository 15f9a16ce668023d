// Accounts as the file services act for them: the account looked up by name, and the
// file-system identity a server running as root takes for one, with the mode bits the
// account may keep. Private to the platform library.
#ifndef PLT_SRC_IDENTITY_H
#define PLT_SRC_IDENTITY_H

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace plt {

struct Account {
  std::string name;
  uid_t uid = 0;
  std::vector<gid_t> groups;  // the primary group first
};

// Null or empty: the server's own account. False for an account the machine does not know,
// and for one it could not look up (outOfDescriptors() then tells when that was for want of
// descriptors: the account is no less known for it).
bool resolveAccount(const char* account, Account* out);

// Runs `make` (an mkdirat or a symlinkat that makes one entry) under the account's
// file-system identity when the server runs as root and the account is another: its uid,
// its primary group and its groups, set on this thread alone for the one call, so that what
// is made is the account's from its start and the system judges the make as the account's.
// The identity is set back on every path; a process that cannot set it back ends. -1 with
// errno when the identity could not be taken (nothing made), else what `make` answered.
int asAccount(const Account& a, int (*make)(void* data), void* data);
// Whether a server running as root makes what it makes for the account under the account's
// identity or gives it to the account: not for root, nor for a server that is not root.
bool actsForOther(const Account& a);
// The mode a file made or written for the account may keep: a server running as root for
// another account drops the setuid and setgid bits, as the system drops them for a writer
// without that privilege.
mode_t keptMode(const Account& a, mode_t mode);
// Drops those bits from the file `fd` holds, of status `st`, when the account may not keep
// them: false, errno set, when that failed.
bool dropPrivilegeBits(const Account& a, int fd, const struct stat& st);

}  // namespace plt

#endif
