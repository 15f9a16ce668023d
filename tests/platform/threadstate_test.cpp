// What each thread keeps of the file services, and when it is there: a call made wherever a
// thread still runs code is served (an atexit handler or a static destructor after exit() on
// any thread, a destructor of the program's thread-locals, a child forked from any thread,
// the library loaded by a thread other than the process's first), with the server's own
// identity and groups exactly as before; one thread's resolve run never serves another, and
// a thread's end closes the descriptors its run kept.
#include <dirent.h>
#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/src/accounts.h"
#include "platform/src/hosts.h"
#include "platform/src/identity.h"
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

// The process's open descriptors and where each leads, the listing's own left out.
std::map<int, std::string> openDescriptors() {
  std::map<int, std::string> open;
  DIR* d = opendir("/proc/self/fd");
  if (!d) return open;
  const int own = dirfd(d);
  while (const dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const int fd = std::atoi(e->d_name);
    if (fd == own) continue;
    char target[4096];
    const ssize_t n = readlinkat(own, e->d_name, target, sizeof target - 1);
    open[fd] = n < 0 ? "?" : std::string(target, static_cast<size_t>(n));
  }
  closedir(d);
  return open;
}

std::string shown(const std::map<int, std::string>& fds) {
  std::string out;
  for (const auto& [fd, target] : fds) out += " " + std::to_string(fd) + "->" + target;
  return out;
}

// A thread that ends in a resolve run, the host root's descriptor kept in it: the run goes
// with the thread, and so does the descriptor. A server whose worker threads come and go
// would otherwise lose a descriptor with each, until it has none to open a file with.
TEST_F(ThreadState, AThreadsEndClosesTheRootDescriptorsItsRunKept) {
  plttest::spit(root_ + "/f", "x");
  const std::string realRoot = fs::canonical(root_).string();
  const ChildAnswer a = inChildSaying([&](Said& said) {
    const std::map<int, std::string> before = openDescriptors();
    std::thread worker([&] {
      plt::beginResolveRun();
      integer code = -1;
      said.check(osAccess("s", nullptr, "/f", PLT_OS_EXISTS, &code) == 0 && code == 0,
                 "osAccess in the run: code " + std::to_string(code));
      // The root's descriptor is there while the run lasts: what the thread's end must close.
      std::map<int, std::string> kept = openDescriptors();
      for (const auto& [fd, target] : before) kept.erase(fd);
      said.check(kept.size() == 1 && kept.begin()->second == realRoot,
                 "the run kept no descriptor of the root but:" + shown(kept));
    });
    worker.join();
    const std::map<int, std::string> after = openDescriptors();
    said.check(after == before, "descriptors before the thread:" + shown(before) + "\nafter it ended:" + shown(after));
    return 0;
  });
  EXPECT_EQ(a.status, 0) << a.said;
}

// A child forked from a worker that never called the library, while the parent's first
// thread is in a resolve run and, where the server is root, acts for nobody: the child's
// first state is its own. A copy of the first thread's would serve the child the account the
// parent's run kept, and take the child's thread, which acts as the server, for one acting
// for nobody: a call for nobody would then take no identity and make what is the server's,
// and a call for the server would end by setting nobody's identity on the thread.
TEST_F(ThreadState, AChildForkedFromAWorkerThatNeverCalledIsServedAsTheServer) {
  if (!getpwnam("daemon")) GTEST_SKIP() << "no account \"daemon\" on this machine";
  // A file below a directory only the server may search, and a directory every account may
  // write to.
  plttest::spit(root_ + "/closed/f", "x");
  fs::permissions(root_ + "/closed", fs::perms::owner_all);
  fs::create_directory(root_ + "/open");
  fs::permissions(root_ + "/open", fs::perms::all);
  const bool asRoot = geteuid() == 0 && getpwnam("nobody") != nullptr;
  const ChildAnswer a = inChildSaying([&](Said& said) {
    // Started before the first thread acts for nobody: a thread starts with the identity of
    // the thread that made it.
    Worker worker;
    plt::beginResolveRun();
    plt::Account daemon, nobody;
    said.check(plt::resolveAccount("daemon", &daemon), "the first thread found no account \"daemon\"");
    if (asRoot && !said.check(plt::resolveAccount("nobody", &nobody), "no account \"nobody\"")) return 1;
    std::unique_ptr<plt::AsAccount> acting;
    if (asRoot) {
      acting = std::make_unique<plt::AsAccount>(nobody);
      if (!said.check(acting->ok(), "the first thread could not act for nobody")) return 1;
    }
    worker.run([&] {
      const pid_t child = fork();
      if (child == 0) {
        // The child's only thread ends with _exit: nothing of the copied test process is
        // judged at its exit.
        if (asRoot) {
          const PLTstatus made = osCreateDir("s", "nobody", "/open/made", 0755);
          struct stat st{};
          said.check(made == 0 && stat((root_ + "/open/made").c_str(), &st) == 0 && st.st_uid == nobody.uid,
                     "what a call for nobody made in the child is not nobody's: status " + std::to_string(made) +
                         ", owner " + std::to_string(st.st_uid));
          integer code = -1;
          said.check(osAccess("s", nullptr, "/closed/f", PLT_OS_EXISTS, &code) == 0 && code == 0,
                     "a call for the server in the child did not reach the server's file: " + std::to_string(code));
          said.check(syscall(SYS_setfsuid, -1) == static_cast<long>(geteuid()),
                     "the child's thread acts for another than the server after a call for the server");
        }
        // No descriptor left to read the account database with: only a kept account is found,
        // and the child has kept none.
        if (said.check(plttest::leaveFreeDescriptors(0), "the child's descriptors could not be limited")) {
          plt::Account found;
          const bool kept = plt::resolveAccount("daemon", &found);
          const bool starved = plt::outOfDescriptors();
          plttest::restoreDescriptors();
          said.check(!kept && starved, "the child was served the account the parent's first thread kept");
        }
        _exit(said.failed() ? 1 : 0);
      }
      int status = -1;
      const bool waited = child > 0 && waitpid(child, &status, 0) == child;
      said.check(waited && WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 waited ? "the forked child did not exit 0 (status " + std::to_string(status) + ")"
                        : std::string("no forked child to wait for: ") + std::strerror(errno));
    });
    acting.reset();
    plt::endResolveRun();
    return 0;
  });
  EXPECT_EQ(a.status, 0) << a.said;
}

}  // namespace
