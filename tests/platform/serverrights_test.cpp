// A root server that cannot drop its rights under an account's identity acts for no other
// account: one whose secure bits keep its capabilities across a change of uid, and one whose
// user namespace maps no uid of its own (it is told the overflow uid, nobody's). A process
// that takes another uid for good after it loaded the library is served as that uid. Each
// refusal is told once in the platform's log, by its true cause. A thread that takes another
// uid for a moment acts for no named account while it lasts, and leaves nothing behind: the
// server is what the calling thread is at each call.
//
// Each server is a forked child: what it sets (a secure bit, a namespace, a uid) is its own
// for good, and so is the once of its log. A server that is not root from its start tells
// its own cause once too.
#include <fcntl.h>
#include <grp.h>
#include <linux/securebits.h>
#include <pwd.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plt/ft.h"
#include "plt/os.h"
#include "plt/osdir.h"
#include "plt/plt.h"
#include "plt/set.h"
#include "support/asuser.h"
#include "support/childsaid.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::ChildAnswer;
using plttest::inChildSaying;
using plttest::Said;
using plttest::spit;

constexpr int kChildSkips = 77;  // a child's answer: the system would not give it what the test needs
constexpr uid_t kDropped = 4243;  // the uid a process takes for good: neither root nor nobody

// How often `line` stands in `text`.
int timesIn(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

// Host "s": "/r.txt" everyone may read, "/secret.txt" root's alone, "/open" a directory every
// account may write in, "/rootonly" root's 0700 directory.
class ServerRights : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "the subject is a server running as root";
    if (!getpwnam("nobody")) GTEST_SKIP() << "no account \"nobody\" on this machine";
    root_ = addOpenHost("s");
    fs::create_directories(root_ + "/open");
    fs::create_directories(root_ + "/rootonly");
    chmod((root_ + "/open").c_str(), 01777);
    chmod((root_ + "/rootonly").c_str(), 0700);
    spit(root_ + "/r.txt", "everyone's line\n");
    chmod((root_ + "/r.txt").c_str(), 0644);
    spit(root_ + "/secret.txt", "root's line\n");
    chmod((root_ + "/secret.txt").c_str(), 0600);
    openHome();
  }
  std::string log() const { return plttest::slurp(dir_ + "/plt.log"); }

  // The calls for nobody that a server which may not act for it refuses, each checked to
  // refuse and to make nothing.
  void refusedForNobody(Said& said) const {
    integer code = -1;
    const PLTstatus access = osAccess("s", "nobody", "/r.txt", PLT_OS_READ, &code);
    said.check(access == PLT_ERR_IO && code == 13,
               "osAccess: " + std::to_string(access) + " code " + std::to_string(code) + ", expected 50 and 13");
    SetOfStrings lines = nullptr;
    ftStatus_t ft = -1;
    ftReadStringSet("s", "nobody", "/secret.txt", &lines, &ft);
    said.check(ft == 13 && (!lines || low_set_size(lines) == 0), "ftReadStringSet: ft " + std::to_string(ft));
    if (lines) low_set_destroy(&lines);
    const PLTstatus made = osCreateDir("s", "nobody", "/rootonly/d", 0755);
    said.check(made == PLT_ERR_IO, "osCreateDir: " + std::to_string(made) + ", expected 50");
    said.check(!fs::exists(root_ + "/rootonly/d"), "osCreateDir made the directory");
    SetOfStrings one = low_set_create_str(1);
    low_set_add_str(one, "nobody's line");
    ft = -1;
    ftWriteStringSet("s", "nobody", "/rootonly/w.txt", one, &ft);
    low_set_destroy(&one);
    said.check(ft == 13, "ftWriteStringSet: ft " + std::to_string(ft) + ", expected 13");
    said.check(!fs::exists(root_ + "/rootonly/w.txt"), "ftWriteStringSet made the file");
    char prog[] = "/bin/true";
    char* argv[] = {prog, nullptr};
    const int started = osExecuteSync("s", "nobody", "/bin/true", argv);
    said.check(started == -1, "osExecuteSync for nobody answered " + std::to_string(started) + ", expected -1");
  }

  std::string root_;
};

// The secure bit no-setuid-fixup: the system would keep the server's capabilities under
// nobody's uid, so that nobody's call reads and writes what only root may. Root is served.
TEST_F(ServerRights, ARootServerThatKeepsItsCapabilitiesActsForNoOtherAccount) {
  const ChildAnswer a = inChildSaying([&](Said& said) {
    if (prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP, 0, 0, 0) != 0) {
      said.say(std::string("the secure bit could not be set: ") + std::strerror(errno));
      return kChildSkips;
    }
    refusedForNobody(said);
    said.check(osCreateDir("s", "root", "/rootonly/r", 0755) == 0, "osCreateDir for root failed");
    said.check(osCreateDir("s", nullptr, "/rootonly/s", 0755) == 0, "osCreateDir for the server failed");
    said.check(timesIn(log(), "no-setuid-fixup") == 1, "the log does not tell the secure bit once: " + log());
    return 0;
  });
  if (a.status == kChildSkips) GTEST_SKIP() << a.said;
  EXPECT_EQ(a.status, 0) << a.said;
}

// A user namespace with no uid map: the server still reaches files as root's uid outside,
// but is told the overflow uid, nobody's. It has no account of its own to act as: nobody,
// named, is refused and nothing is made for it; the server asked for as itself is served.
TEST_F(ServerRights, AServerWhoseNamespaceMapsNoUidOfItsOwnActsForNoNamedAccount) {
  const ChildAnswer a = inChildSaying([&](Said& said) {
    if (unshare(CLONE_NEWUSER) != 0) {
      said.say(std::string("no user namespace could be made (they may be off here): ") + std::strerror(errno));
      return kChildSkips;
    }
    said.check(geteuid() == getpwnam("nobody")->pw_uid, "the namespace's uid is not nobody's");
    refusedForNobody(said);
    integer code = -1;
    said.check(osAccess("s", nullptr, "/r.txt", PLT_OS_READ, &code) == 0, "osAccess for the server failed");
    said.check(timesIn(log(), "maps no uid of its own") == 1, "the log does not tell the namespace once: " + log());
    return 0;
  });
  if (a.status == kChildSkips) GTEST_SKIP() << a.said;
  EXPECT_EQ(a.status, 0) << a.said;
}

// A process that loaded the library as root and then took another uid for good: its own
// account's calls are served as that uid, another's refused as by any server that is not
// root, and the log says so, not that a root server could not switch.
TEST_F(ServerRights, AProcessThatTookAnotherUidForGoodIsServedAsIt) {
  // The log's directory open to the uid the child takes.
  chmod(dir_.c_str(), 01777);
  const ChildAnswer a = inChildSaying([&](Said& said) {
    integer code = -1;
    said.check(osAccess("s", nullptr, "/r.txt", PLT_OS_READ, &code) == 0, "osAccess as root failed");
    if (setgroups(0, nullptr) != 0 || setresgid(kDropped, kDropped, kDropped) != 0 ||
        setresuid(kDropped, kDropped, kDropped) != 0)
      return kChildSkips;
    // Its own program starts at once, before any file call could have told it the drop.
    char prog[] = "/bin/true";
    char* argv[] = {prog, nullptr};
    const int started = osExecuteSync("s", nullptr, "/bin/true", argv);
    said.check(started == 0, "its own start answered " + std::to_string(started));
    said.check(osCreateDir("s", nullptr, "/open/mine", 0755) == 0, "osCreateDir for its own account failed");
    struct stat st{};
    said.check(lstat((root_ + "/open/mine").c_str(), &st) == 0 && st.st_uid == kDropped,
               "its own directory is not its uid's");
    said.check(osCreateDir("s", "nobody", "/open/theirs", 0755) == PLT_ERR_IO, "osCreateDir for nobody was not refused");
    said.check(!fs::exists(root_ + "/open/theirs"), "osCreateDir made nobody's directory");
    code = -1;
    const PLTstatus other = osAccess("s", "nobody", "/r.txt", PLT_OS_READ, &code);
    said.check(other == PLT_ERR_IO && code == 13, "osAccess for nobody: " + std::to_string(other));
    const std::string text = log();
    said.check(timesIn(text, "a server that is not root acts for no other account") == 1,
               "the log does not tell once that the server is not root: " + text);
    said.check(timesIn(text, "could not take an account's identity") == 0, "the log blames the switch: " + text);
    return 0;
  });
  chmod(dir_.c_str(), 0700);
  if (a.status == kChildSkips) GTEST_SKIP() << "the child could not take uid " << kDropped;
  EXPECT_EQ(a.status, 0) << a.said;
}

// The ways code in a root server's process takes another uid on a thread: the process's
// effective uid for a moment (the C library changes every thread's), one worker thread's
// alone by the system call for a moment, and one worker's for good while the others stay
// root.
enum class Taken { kProcessMoment, kThreadMoment, kWorkerForGood };

struct TakenRow {
  const char* name;
  Taken taken;
};

class ThreadUid : public ServerRights, public ::testing::WithParamInterface<TakenRow> {};

// The uids and capability sets of a program started for nobody, as it wrote them.
struct Started {
  std::vector<long> uid;
  std::map<std::string, std::string> caps;
};
Started startedIn(const std::string& text) {
  Started s;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "Uid:")
      for (long n; fields >> n;) s.uid.push_back(n);
    else if (key.starts_with("Cap"))
      fields >> s.caps[key];
  }
  return s;
}

// What the thread's calls for nobody do while its uids differ: refused and nothing made; the
// call reached by the thread that took the moment.
void refusedInTheMoment(Said& said, const std::string& root) {
  integer code = -1;
  const PLTstatus access = osAccess("s", "nobody", "/r.txt", PLT_OS_READ, &code);
  said.check(access == PLT_ERR_IO && code == 13, "osAccess in the moment: " + std::to_string(access));
  said.check(osCreateDir("s", "nobody", "/open/moment", 0755) == PLT_ERR_IO, "osCreateDir in the moment was served");
  said.check(!fs::exists(root + "/open/moment"), "osCreateDir in the moment made the directory");
  char prog[] = "/bin/true";
  char* argv[] = {prog, nullptr};
  said.check(osExecuteSync("s", "nobody", "/bin/true", argv) == -1, "a start for nobody in the moment ran");
}

// Raw system calls: each acts on the calling thread alone, where the C library's act on all.
bool takeForThread(uid_t real, uid_t effective, uid_t saved) {
  return syscall(SYS_setresuid, real, effective, saved) == 0;
}
bool dropThreadForGood(uid_t uid) {
  return syscall(SYS_setgroups, 0, nullptr) == 0 && syscall(SYS_setresgid, uid, uid, uid) == 0 &&
         syscall(SYS_setresuid, uid, uid, uid) == 0;
}

// After the thread took another uid and the process's first thread is root as before, the
// server is root as before: nobody's program runs as nobody with no capability, nobody's
// files are nobody's without the setuid bit, and daemon and the server's own account are
// served as themselves. Only the cause that held is told in the log, once.
TEST_P(ThreadUid, AThreadThatTookAnotherUidLeavesTheServerAsItWas) {
  const passwd* daemonPw = getpwnam("daemon");
  if (!daemonPw) GTEST_SKIP() << "no account \"daemon\" on this machine";
  const uid_t daemonUid = daemonPw->pw_uid, nobodyUid = getpwnam("nobody")->pw_uid;
  const Taken taken = GetParam().taken;
  const ChildAnswer a = inChildSaying([&](Said& said) {
    integer code = -1;
    said.check(osAccess("s", "nobody", "/r.txt", PLT_OS_READ, &code) == 0, "osAccess for nobody failed at first");
    if (taken == Taken::kProcessMoment) {
      if (seteuid(nobodyUid) != 0) return kChildSkips;
      refusedInTheMoment(said, root_);
      said.check(seteuid(0) == 0, "seteuid back failed");
    } else {
      std::thread worker([&] {
        if (taken == Taken::kThreadMoment) {
          if (!takeForThread(-1, nobodyUid, -1)) return said.say("the thread could not take nobody's uid");
          refusedInTheMoment(said, root_);
          said.check(takeForThread(-1, 0, -1), "the thread could not take root's uid back");
          return;
        }
        if (!dropThreadForGood(kDropped)) return said.say("the thread could not take uid 4243 for good");
        said.check(osCreateDir("s", nullptr, "/open/dropped", 0755) == 0, "the dropped thread's own call failed");
        struct stat st{};
        said.check(lstat((root_ + "/open/dropped").c_str(), &st) == 0 && st.st_uid == kDropped,
                   "the dropped thread's directory is not its uid's");
        said.check(osCreateDir("s", "nobody", "/open/moment", 0755) == PLT_ERR_IO,
                   "the dropped thread acted for nobody");
      });
      worker.join();
    }
    said.check(geteuid() == 0, "the first thread is not root again");

    char sh[] = "/bin/sh", c[] = "-c";
    std::string script = "grep -E '^(Uid|Cap(Inh|Prm|Eff|Amb)):' /proc/self/status > " + root_ + "/open/started";
    char* argv[] = {sh, c, script.data(), nullptr};
    const int ran = osExecuteSync("s", "nobody", "/bin/sh", argv);
    said.check(ran == 0, "the start for nobody answered " + std::to_string(ran));
    const Started st = startedIn(plttest::slurp(root_ + "/open/started"));
    const std::vector<long> nobodyUids(4, static_cast<long>(nobodyUid));
    said.check(st.uid == nobodyUids, "nobody's program did not run as nobody");
    said.check(st.caps.size() == 4, "nobody's program told no capability sets");
    for (const auto& [set, hex] : st.caps)
      said.check(hex.find_first_not_of('0') == std::string::npos, "nobody's program has " + set + " " + hex);

    said.check(osCreateFile("s", "nobody", "/open/f", 04755) == 0, "osCreateFile for nobody failed");
    said.check(osCreateDir("s", "nobody", "/open/d", 0755) == 0, "osCreateDir for nobody failed");
    said.check(osCreateDir("s", "daemon", "/open/daemons", 0755) == 0, "osCreateDir for daemon failed");
    said.check(osCreateDir("s", nullptr, "/open/own", 0755) == 0, "osCreateDir for the server failed");
    const auto owner = [&](const char* name) {
      struct stat st{};
      if (lstat((root_ + "/open/" + name).c_str(), &st) != 0) st.st_uid = st.st_gid = static_cast<uid_t>(-1);
      return st;
    };
    said.check(owner("f").st_uid == nobodyUid && (owner("f").st_mode & 06000) == 0,
               "nobody's file is not nobody's without the setuid bit");
    said.check(owner("d").st_uid == nobodyUid && owner("d").st_gid == getpwnam("nobody")->pw_gid,
               "nobody's directory is not nobody's");
    said.check(owner("daemons").st_uid == daemonUid, "daemon's directory is not daemon's");
    said.check(owner("own").st_uid == 0, "the server's directory is not root's");

    const std::string text = log();
    const bool moment = taken != Taken::kWorkerForGood;
    said.check(timesIn(text, "a thread of the server took another uid for a moment") == (moment ? 1 : 0),
               "the log does not tell the moment as it held: " + text);
    said.check(timesIn(text, "a server that is not root acts for no other account") == (moment ? 0 : 1),
               "the log does not tell the dropped thread as it held: " + text);
    said.check(timesIn(text, "could not take an account's identity") == 0, "the log blames the switch: " + text);
    return 0;
  });
  if (a.status == kChildSkips) GTEST_SKIP() << "the process could not take nobody's uid";
  EXPECT_EQ(a.status, 0) << a.said;
}

INSTANTIATE_TEST_SUITE_P(Ways, ThreadUid,
                         ::testing::Values(TakenRow{"TheProcessForAMoment", Taken::kProcessMoment},
                                           TakenRow{"OneThreadForAMoment", Taken::kThreadMoment},
                                           TakenRow{"OneWorkerForGood", Taken::kWorkerForGood}),
                         [](const ::testing::TestParamInfo<TakenRow>& i) { return std::string(i.param.name); });

// A server that is not root, for another account: every call refused, and the log tells why
// once, with the remedy, however many calls it refused.
class NotRootLog : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    root_ = addOpenHost("s");
    spit(root_ + "/r.txt", "everyone's line\n");
    chmod((root_ + "/r.txt").c_str(), 0644);
    openHome();
    // The log the stand-in writes, where the tests run as root: in a home it may write in.
    if (plttest::runsAsRoot()) {
      chmod(dir_.c_str(), 01777);
      if (fs::exists(dir_ + "/plt.log")) chmod((dir_ + "/plt.log").c_str(), 0666);
    }
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0700);
    PltHomeTest::TearDown();
  }
  std::string root_;
};

TEST_F(NotRootLog, AServerThatIsNotRootTellsOnceWhyItActsForNoOtherAccount) {
  const std::string other = plttest::anotherAccount();
  const int answer = plttest::asServerThatIsNotRoot([&] {
    for (int i = 0; i < 3; ++i) {
      integer code = -1;
      if (osAccess("s", other.c_str(), "/r.txt", PLT_OS_READ, &code) != PLT_ERR_IO || code != 13) return 1;
      if (osCreateDir("s", other.c_str(), "/d", 0755) != PLT_ERR_IO) return 2;
    }
    integer code = -1;
    return osAccess("s", nullptr, "/r.txt", PLT_OS_READ, &code) == 0 ? 0 : 3;
  });
  ASSERT_EQ(answer, 0) << "1: osAccess, 2: osCreateDir for " << other << " not refused; 3: its own refused";
  const std::string text = plttest::slurp(dir_ + "/plt.log");
  EXPECT_EQ(timesIn(text, "a server that is not root acts for no other account than its own"), 1) << text;
  EXPECT_EQ(timesIn(text, "runs as root"), 1) << text;
  EXPECT_FALSE(fs::exists(root_ + "/d"));
}

}  // namespace
