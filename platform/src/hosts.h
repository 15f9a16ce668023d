// Hosts and accounts as the file and program services see them: a declared host's root
// and OS type, the mapping of a host's path onto this machine, and access answered for
// an account from owner, group and mode bits. Private to the platform library.
#ifndef PLT_SRC_HOSTS_H
#define PLT_SRC_HOSTS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace plt {

struct HostInfo {
  std::string name;
  std::string root;    // this machine's directory for the host's "/", without a trailing "/"
  std::string osType;  // as declared; empty when none
  bool windows = false;
};

struct Account {
  std::string name;
  uid_t uid = 0;
  std::vector<gid_t> groups;  // the primary group first
};

// Null or empty: the server's own host. False for an undeclared host or no open home.
bool resolveHost(const char* host, HostInfo* out);
// Null or empty: the server's own account. False for an account the machine does not know.
bool resolveAccount(const char* account, Account* out);
// A resolve run (runs nest): while one is open, an account and the real path of a host's
// root are looked up once and kept until the outermost run ends, or at the latest the
// outermost message; everything below a root is walked again at every call.
void beginResolveRun();
void endResolveRun();
// The local path for a host's path; false for a path that leaves the host's root.
bool mapPath(const HostInfo& h, const char* path, std::string* local);
// The local path `local` once every symbolic link on its way is followed, wherever it
// leads; the part that does not exist is kept as written. False for a loop of links.
bool followLinks(const std::string& local, std::string* real);
// The separator of the host's paths: "\" for "WINDOWS", else "/".
char hostSeparator(const HostInfo& h);

// 0 granted, 2 missing, 13 denied for `mode` (PLT_OS_* bits) on the local path, checking
// the search right of every directory between the host's root and the path.
int accessCode(const HostInfo& h, const Account& a, const std::string& local, int mode);
// Whether the account may create or remove entries of the directory holding `local`:
// 0 yes, 2 the directory is missing, 13 denied.
int dirWriteCode(const HostInfo& h, const Account& a, const std::string& local);
// The directory part and the last component of a local path.
std::string localDir(const std::string& local);
std::string localName(const std::string& local);

}  // namespace plt

#endif
