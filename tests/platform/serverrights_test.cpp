// A root server that cannot drop its rights under an account's identity acts for no other
// account: one whose secure bits keep its capabilities across a change of uid, and one whose
// user namespace maps no uid of its own (it is told the overflow uid, nobody's). A process
// that takes another uid for good after it loaded the library is served as that uid. Each
// refusal is told once in the platform's log, by its true cause.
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
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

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
