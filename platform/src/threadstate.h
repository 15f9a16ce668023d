// What each thread of the process keeps of the file services: its resolve run and the
// file-system identity it acts under. Private to the platform library.
#ifndef PLT_SRC_THREADSTATE_H
#define PLT_SRC_THREADSTATE_H

#include <sys/types.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "accounts.h"

namespace plt {

namespace hostrun {

// What a resolve run keeps: a copy of a file set asks for the same two accounts and host
// roots at every file, and the account database's lookups (the user, then every group of
// the machine for the user's groups) and the root's real path were most of a copy's time.
struct Run {
  int depth = 0;
  std::unordered_map<std::string, plt::Account> accounts;  // by the name asked; "" the server's own
  std::unordered_map<std::string, std::string> roots;      // a host root and its real path
  struct RootFd {
    int fd;
    dev_t dev;
    ino_t ino;
  };
  std::unordered_map<std::string, RootFd> rootFds;  // a host root (and account) and a descriptor of its directory
  // In a file operation (they nest), the roots already looked up by name in it: their kept
  // real path and descriptor serve the rest of the operation unasked.
  int operations = 0;
  std::unordered_set<std::string> realLooked, fdLooked;
};

}  // namespace hostrun

// A thread's file-system identity: its uid, its group and its groups.
struct FsIdentity {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

// What a thread acts under: the server's own identity, read once for the thread, and the
// account whose identity is in force (null: the server's own).
struct ThreadIdentity {
  bool known = false;
  FsIdentity own;
  const Account* acting = nullptr;
};

struct ThreadState {
  hostrun::Run run;
  ThreadIdentity identity;
};

// This thread's state, made at its first call. A call made wherever the thread still runs
// code is served: in a destructor of the program's thread-locals, in an atexit handler or a
// static destructor after exit(), in a child forked from any thread. The state of the
// process's first thread (in a forked child, of the thread that forked) is never destroyed;
// another thread's goes after the program's own thread-locals, at the thread's very end, and
// a call after that gets a new one.
ThreadState& makeThreadState();
// The thread's pointer to its state: the library's own static block of thread storage, so
// that the end-of-message hook reaches it at every message without the dynamic lookup of a
// shared library's thread storage. Trivial, so that no exit destroys it.
extern __thread ThreadState* tThreadState __attribute__((tls_model("initial-exec"), visibility("hidden")));

inline ThreadState& threadState() {
  ThreadState* s = tThreadState;
  return s ? *s : makeThreadState();
}
// The state, or null where the thread has made none: nothing for it to drop.
inline ThreadState* threadStateIfAny() { return tThreadState; }

}  // namespace plt

#endif
