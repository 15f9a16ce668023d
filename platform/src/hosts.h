// Hosts as the file and program services see them: a declared host's root and OS type,
// the mapping of a host's path onto this machine, and the resolve runs and file operations
// that keep what was looked up. The walk beneath a root is walk.h's, the accounts
// identity.h's. Private to the platform library.
#ifndef PLT_SRC_HOSTS_H
#define PLT_SRC_HOSTS_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <vector>

namespace plt {

class AsAccount;

// The code of a file that a walk or an account lookup could not reach for want of
// descriptors (the process's or the machine's): the system's code for too many open files.
// The file may well be there: it is neither missing nor refused.
constexpr int kOutOfDescriptors = EMFILE;
// Whether the call that just failed did so for want of descriptors.
inline bool outOfDescriptors() { return errno == EMFILE || errno == ENFILE; }

struct HostInfo {
  std::string name;
  std::string root;    // this machine's directory for the host's "/", without a trailing "/"
  std::string osType;  // as declared; empty when none
  bool windows = false;
};

// Null or empty: the server's own host. False for an undeclared host or no open home.
bool resolveHost(const char* host, HostInfo* out);
// A resolve run (runs nest): while one is open, an account and the real path of a host's
// root are looked up once and kept until the outermost run ends, or at the latest the
// outermost message; everything below a root is walked again at every call.
void beginResolveRun();
void endResolveRun();
// The local path for a host's path; false for a path that leaves the host's root. A path
// longer than the machine's own PATH_MAX is given unchecked: no call finds a file there.
// Without `followLast` only the directories on the way must stay below the root: the
// last part is an entry of its directory, whatever a link there leads to. The check walks
// under the identity in force, `inForce`: taken before the mapping, so that what stands in
// a directory the account may not search is never told by a walk made as another.
bool mapPath(const HostInfo& h, const AsAccount& inForce, const char* path, std::string* local,
             bool followLast = true);
// The local path for a host's path as its names write it, with no walk to check its links:
// for a caller that could not look up the account it acts for, for want of descriptors, so
// that no walk could be made now either (a walk without a descriptor takes every part as
// written). False for a path that names nothing or climbs above the root by "..".
bool mapPathAsWritten(const HostInfo& h, const char* path, std::string* local);
// Whether a local path names a directory: mapPath keeps a "/" at its end for a path whose
// name was followed by "/" or "/.", which only a directory answers to.
bool namesDirectory(const std::string& local);
// The local path `local` once every symbolic link on its way is followed, wherever it
// leads; the part that does not exist is kept as written. False for a loop of links.
// `starved`, when given, is set when a directory on the way could not be opened for want
// of descriptors: what followed it was taken as written, not followed.
bool followLinks(const std::string& local, std::string* real, bool* starved = nullptr);
// The separator of the host's paths: "\" for "WINDOWS", else "/".
char hostSeparator(const HostInfo& h);

// A file operation (they nest, and open a resolve run): in it a host's root is looked up by
// its name once, and its real path and descriptor serve every walk after that.
class FileOperation {
 public:
  FileOperation();
  ~FileOperation();
  FileOperation(const FileOperation&) = delete;
  FileOperation& operator=(const FileOperation&) = delete;
};

// The directory part and the last component of a local path.
std::string localDir(const std::string& local);
std::string localName(const std::string& local);

}  // namespace plt

#endif
