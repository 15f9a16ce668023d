// What each thread keeps of the file services, and when it is there: a call made wherever a
// thread still runs code is served (an atexit handler or a static destructor after exit() on
// any thread, a destructor of the program's thread-locals, a child forked from any thread,
// the library loaded by a thread other than the process's first), with the server's own
// identity and groups exactly as before; and one thread's resolve run never serves another.
#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/src/accounts.h"
#include "platform/src/hosts.h"
#include "plt/os.h"
#include "plt/osdir.h"
#include "support/childsaid.h"
#include "support/fewfds.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::ChildAnswer;
using plttest::inChildSaying;
using plttest::Said;

std::vector<gid_t> groupsNow() {
  const long n = syscall(SYS_getgroups, 0, nullptr);
  std::vector<gid_t> groups(n > 0 ? static_cast<size_t>(n) : 0);
  if (n > 0 && syscall(SYS_getgroups, n, groups.data()) != n) groups.clear();
  return groups;
}

// What the calls made late check, kept where no exit destroys it: the pipe to the parent,
// the accounts asked for, and the server's groups before.
struct Late {
  int fd = -1;
  const char* root = nullptr;  // the host root, as this machine names it
  std::vector<gid_t> groups;
  bool asRoot = false;  // whether a call for nobody switches identity
};
Late* gLate = nullptr;

// The calls made late, each checked: osAccess of the root for the server and, where the
// server runs as root, for nobody; then the server's groups as they were.
void lateCalls() {
  Said said(gLate->fd);
  integer code = -1;
  const PLTstatus own = osAccess("s", nullptr, "/", PLT_OS_EXISTS, &code);
  said.check(own == 0 && code == 0, "osAccess for the server: " + std::to_string(own) + " code " + std::to_string(code));
  if (gLate->asRoot) {
    code = -1;
    const PLTstatus other = osAccess("s", "nobody", "/", PLT_OS_EXISTS, &code);
    said.check(other == 0 && code == 0, "osAccess for nobody: " + std::to_string(other) + " code " + std::to_string(code));
  }
  said.check(groupsNow() == gLate->groups, "the server's groups changed");
  said.check(syscall(SYS_setfsuid, -1) == static_cast<long>(geteuid()), "the thread's fsuid is not the server's");
  if (!said.failed()) said.say("served");
}

// The late calls as an exit handler, the process's last: it ends there, so that nothing of
// the test process the child copied is judged at its exit (the sanitizer's leak check).
void lateCallsThenEnd() {
  lateCalls();
  _exit(0);
}

// A thread-local of the program's whose destructor calls the file services.
struct CallsAtItsEnd {
  bool armed = false;
  ~CallsAtItsEnd() {
    if (armed) lateCalls();
  }
};
thread_local CallsAtItsEnd tCallsAtItsEnd;

// A key of the program's whose destructor calls them, in whatever order the thread library
// runs the keys' destructors.
pthread_key_t gProgramKey;
void callsAtKeyEnd(void*) { lateCalls(); }

// Where the late calls are made.
enum class Where { AtExitOnAWorker, AtExitOnTheFirst, ThreadLocalEnd, KeyEnd, ForkedFromAWorker };

struct LateCase {
  const char* name;
  Where where;
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

const LateCase kLateCases[] = {
    {"AtExitOnAWorker", Where::AtExitOnAWorker},   {"AtExitOnTheFirstThread", Where::AtExitOnTheFirst},
    {"ThreadLocalDestructor", Where::ThreadLocalEnd}, {"KeyDestructor", Where::KeyEnd},
    {"ForkedFromAWorker", Where::ForkedFromAWorker},
};

// The frame: host "s" at hosts/s of the home, which every account may reach.
class ThreadState : public plttest::PltHomeTest, public ::testing::WithParamInterface<LateCase> {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    root_ = addOpenHost("s");
    openHome();
  }
  std::string root_;
};

// A thread that has called the file services makes the late calls where the case says: a
// crash (the state freed with the thread-locals) kills the child; a freed identity sets back
// other groups than the server's.
TEST_P(ThreadState, ACallMadeLateIsServed) {
  const LateCase c = GetParam();
  const ChildAnswer a = inChildSaying([&](Said& said) {
    static Late late;
    late.fd = said.fd();
    late.root = root_.c_str();
    late.asRoot = geteuid() == 0 && getpwnam("nobody") != nullptr;
    // Groups of the server's own that no account has: a switch that sets back a freed copy
    // leaves others in force.
    if (geteuid() == 0) {
      const gid_t mine[] = {4242, 4243};
      if (setgroups(2, mine) != 0) return 77;
    }
    late.groups = groupsNow();
    gLate = &late;
    std::function<void()> before;  // what the worker does before it calls the services
    std::function<void()> made;    // and once it called them
    switch (c.where) {
      case Where::AtExitOnAWorker:
        made = [] {
          atexit(lateCallsThenEnd);
          exit(0);
        };
        break;
      case Where::AtExitOnTheFirst:
        atexit(lateCallsThenEnd);
        break;
      case Where::ThreadLocalEnd:
        // Made before the library's first call on the thread: destroyed after whatever the
        // library made of the thread's own then.
        before = [] { tCallsAtItsEnd.armed = true; };
        break;
      case Where::KeyEnd:
        made = [] {
          pthread_key_create(&gProgramKey, callsAtKeyEnd);
          pthread_setspecific(gProgramKey, &gProgramKey);
        };
        break;
      case Where::ForkedFromAWorker:
        made = [&said, this] {
          const pid_t child = fork();
          if (child == 0) {
            // The forked thread is the child's first: what it makes is made, and its exit
            // handlers are served.
            said.check(osCreateDir("s", nullptr, "/forked", 0755) == 0, "osCreateDir in the forked child failed");
            said.check(fs::is_directory(root_ + "/forked"), "the forked child's directory is not there");
            atexit(lateCallsThenEnd);
            exit(0);
          }
          int status = -1;
          said.check(child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0,
                     "the forked child did not exit 0 (status " + std::to_string(status) + ")");
        };
        break;
    }
    std::thread worker([&] {
      if (before) before();
      integer code = -1;
      said.check(osAccess("s", late.asRoot ? "nobody" : nullptr, "/", PLT_OS_EXISTS, &code) == 0,
                 "the worker's first call failed");
      if (made) made();
    });
    worker.join();
    if (c.where == Where::AtExitOnTheFirst) exit(0);
    return 0;
  });
  EXPECT_EQ(a.status, 0) << a.said;
  EXPECT_NE(a.said.find("served"), std::string::npos) << "no late call was made: " << a.said;
}

INSTANTIATE_TEST_SUITE_P(Where, ThreadState, ::testing::ValuesIn(kLateCases),
                         [](const ::testing::TestParamInfo<LateCase>& i) { return i.param.name; });

// The library loaded by a worker thread, in a program that does not link it: the process's
// first thread is still the first, and its call in an atexit handler after main returns is
// served.
TEST_F(ThreadState, TheLibraryLoadedByAWorkerServesTheFirstThreadAfterMainReturns) {
  const std::string probe = VYD_BIN_DIR "/plt_dlopen_probe";
  const std::string lib = VYD_LIB_DIR "/libplt.so";
  const plttest::Ran r = plttest::runIn(dir_, "'" + probe + "' '" + lib + "' '" + dir_ + "' '" + schemaDir_ + "'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("in main: 0 code 0"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find("after main: 0 code 0"), std::string::npos) << r.out << r.err;
}

// A thread that runs what it is given, one task at a time, and lives until it is destroyed:
// its resolve run lasts from one task to the next.
class Worker {
 public:
  Worker() : thread_([this] { loop(); }) {}
  ~Worker() {
    run(nullptr);
    thread_.join();
  }
  // Runs `task` on the worker and waits for it; null ends the worker.
  void run(std::function<void()> task) {
    std::unique_lock<std::mutex> lock(m_);
    task_ = std::move(task);
    pending_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return !pending_; });
  }

 private:
  void loop() {
    for (;;) {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [this] { return pending_; });
      std::function<void()> task = std::move(task_);
      const bool end = !task;
      if (task) task();
      pending_ = false;
      cv_.notify_all();
      if (end) return;
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::function<void()> task_;
  bool pending_ = false;
  std::thread thread_;
};

// Two threads, each in a resolve run of its own: what one keeps (the account it looked up)
// never serves the other, and the end of one's run drops nothing of the other's. The account
// database is then closed to both (no descriptor left to read it with), so that only a kept
// account is found: one of the machine's password file, which no name service makes up
// without it, as one may root and nobody.
TEST(ResolveRun, EachThreadKeepsItsOwn) {
  if (!getpwnam("daemon")) GTEST_SKIP() << "no account \"daemon\" on this machine";
  const ChildAnswer a = inChildSaying([](Said& said) {
    Worker first, second;
    plt::Account acct;
    bool found = false;
    first.run([&] {
      plt::beginResolveRun();
      found = plt::resolveAccount("daemon", &acct);
    });
    said.check(found, "the first thread found no account \"nobody\"");
    second.run([] { plt::beginResolveRun(); });
    if (!plttest::leaveFreeDescriptors(0)) return 77;
    second.run([&] {
      found = plt::resolveAccount("daemon", &acct);
      said.check(!found && plt::outOfDescriptors(), "the second thread was served the first's kept account");
      plt::endResolveRun();
    });
    first.run([&] {
      found = plt::resolveAccount("daemon", &acct);
      said.check(found && acct.name == "daemon", "the second thread's end of its run dropped the first's account");
      plt::endResolveRun();
      found = plt::resolveAccount("daemon", &acct);
      said.check(!found, "the first thread's account outlived its run");
    });
    plttest::restoreDescriptors();
    return 0;
  });
  EXPECT_EQ(a.status, 0) << a.said;
}

}  // namespace
