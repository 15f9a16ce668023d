// What the host table, the walk beneath a root and the account lookups share: the resolve
// run that keeps accounts, real roots and the roots' descriptors, and the pieces of a path's
// walk that the mapping by name and the walk beneath a descriptor both take. Private to
// hosts.cpp, walk.cpp, accounts.cpp and identity.cpp.
#ifndef PLT_SRC_HOSTSRUN_H
#define PLT_SRC_HOSTSRUN_H

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hosts.h"
#include "identity.h"
#include "threadstate.h"

namespace plt::hostrun {

// This thread's resolve run: what one keeps (an account, a root's descriptor opened under an
// identity) is never another thread's.
inline Run& run() { return threadState().run; }
// Whether the root was looked up by name in the file operation that runs; it is once asked.
bool lookedUp(std::unordered_set<std::string>* looked, const std::string& root);
// A walk or a lookup that ran out of descriptors says so in the platform's log: its callers
// answer a mere failure, which would not tell why.
void logNoDescriptors(const std::string& what, int err);
// A line of the platform's log (the home's plt.log), written as the server: false where it
// could not be written (no home, or a thread that may not write the server's files now).
bool logLine(const std::string& line);

// Whether the path `ps` is `rs` or lies below it.
bool within(const std::string& ps, const std::string& rs);
// Appends the parts of `path` between its separators to `todo` so that the first comes
// out last ("." and ".." kept: the walk gives them their meaning).
void pushParts(const std::string& path, std::vector<std::string>* todo);
bool readTarget(int dir, const char* name, std::string* target);
void appendPart(std::string* path, const std::string& part);
// The real path of a host's root, kept for the run; false when the root is not on this machine.
bool realRootOf(const std::string& root, std::filesystem::path* realRoot);
// The root's descriptor and the path below it; -1 when `local` is not below the root. In a
// resolve run the descriptor is kept (*owned false) while the root still leads to the same
// directory: a copy of a file set reaches every file from it.
int openRoot(const HostInfo& h, const std::string& local, std::string* rest, bool* owned);
// The kernel's own walk beneath the root for every part but the last, where it can: -1 when
// it does not serve. With `noLinks` it follows no link on the way (-1 where one is).
int kernelDir(int root, const std::string& rest, bool noLinks = false);

constexpr int kMaxLinks = 40;  // as many as the machine's own walk follows

}  // namespace plt::hostrun

#endif
