// A process left with only a few descriptors, as a server that holds many files open is:
// a forked child whose soft limit of open files leaves a given number of unused
// descriptors below it, for the code that must answer a walk or a lookup that runs out.
#ifndef TESTS_SUPPORT_FEWFDS_H
#define TESTS_SUPPORT_FEWFDS_H

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plttest {

// Lowers the soft limit of open files to the number of the first descriptor left
// unusable: `free` numbers below it are unused (one held above it, as a pipe handed down
// may be, takes none of them). The hard limit stays, so that restoreDescriptors can lift
// it again. False when the limit cannot be set.
inline bool leaveFreeDescriptors(int free) {
  int limit = 0;
  for (int unused = 0;; ++limit)
    if (fcntl(limit, F_GETFD) < 0 && unused++ == free) break;
  rlimit now{};
  if (getrlimit(RLIMIT_NOFILE, &now) != 0) return false;
  const rlimit low{static_cast<rlim_t>(limit), now.rlim_max};
  return setrlimit(RLIMIT_NOFILE, &low) == 0;
}

// The soft limit back at the hard one.
inline bool restoreDescriptors() {
  rlimit now{};
  if (getrlimit(RLIMIT_NOFILE, &now) != 0) return false;
  now.rlim_cur = now.rlim_max;
  return setrlimit(RLIMIT_NOFILE, &now) == 0;
}

// Runs `body` in a forked child, which ends with its answer (0-255) without running
// anything of the parent's at its exit: the child's exit status, -1 when it did not exit.
template <class Body>
int inChild(Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace plttest

#endif
