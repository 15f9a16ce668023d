// Accounts as the file services act for them: the account looked up by name. Private to
// the platform library.
#ifndef PLT_SRC_ACCOUNTS_H
#define PLT_SRC_ACCOUNTS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace plt {

struct Account {
  std::string name;
  uid_t uid = 0;
  std::vector<gid_t> groups;  // the primary group first
  bool own = false;           // asked for as the server's own (no name, or the trusted user)
};

// Null or empty: the server's own account. False for an account the machine does not know,
// and for one it could not look up (outOfDescriptors() then tells when that was for want of
// descriptors: the account is no less known for it).
// Where the password table does not know the server's uid, its own account is that uid with
// the process's groups, named by its number in decimal; an account named by exactly that
// text is the server's own too. A name the table knows wins over the number, and no other
// number names an account.
bool resolveAccount(const char* account, Account* out);
// The name of the server's own account: its user's name, or its uid in decimal where the
// password table has none.
std::string ownName();

}  // namespace plt

#endif
