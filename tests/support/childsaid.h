// A forked child that checks what it finds and says what was wrong through a pipe, for the
// tests whose subject must run in a process of its own (an identity taken for good, a limit,
// an exit).
#ifndef TESTS_SUPPORT_CHILDSAID_H
#define TESTS_SUPPORT_CHILDSAID_H

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/fewfds.h"

namespace plttest {

// What a forked child found wrong, said through a pipe to the parent, which reports it.
class Said {
 public:
  explicit Said(int fd) : fd_(fd) {}
  // Notes `what` when `ok` is false; answers `ok`.
  bool check(bool ok, const std::string& what) {
    if (!ok) {
      say(what);
      ++failed_;
    }
    return ok;
  }
  void say(const std::string& what) const {
    const std::string line = what + "\n";
    ssize_t ignored = write(fd_, line.data(), line.size());
    (void)ignored;
  }
  int failed() const { return failed_; }
  int fd() const { return fd_; }

 private:
  int fd_;
  int failed_ = 0;
};

struct ChildAnswer {
  int status = -1;  // the child's exit status: 0 all as expected, 1 a check failed, -1 killed
  std::string said;
};

// Runs body(Said&) in a forked child: its answer, or 1 when a check failed, and what it said.
template <class Body>
ChildAnswer inChildSaying(Body body) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return {-1, std::string("pipe: ") + std::strerror(errno)};
  ChildAnswer a;
  a.status = inChild([&] {
    close(p[0]);
    Said said(p[1]);
    const int answer = body(said);
    close(p[1]);
    return answer ? answer : said.failed() ? 1 : 0;
  });
  close(p[1]);
  char buf[4096];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) a.said.append(buf, static_cast<size_t>(n));
  close(p[0]);
  return a;
}

}  // namespace plttest

#endif
