// The switch a server running as root makes to an account's whole file-system identity, seen
// from the calls: the account's supplementary groups are in force (a directory open to one of
// them alone is the account's to read and write), a server that may not set groups refuses
// every other account and says why once, a group the system leaves unset is a refusal on the
// way in and the end of the process on the way back, a uid the password table does not name
// acts for itself under its number, and threads act for their own accounts at once while
// other code of the process uses the account database's non-reentrant calls.
//
// A process refuses a switch, and logs why, once for its life: every refusal here is made in
// a child, so that the test process's own once stays unspent for the next test's child.
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/src/internal.h"
#include "platform/src/seams.h"
#include "plt/ft.h"
#include "plt/os.h"
#include "plt/osdir.h"
#include "plt/plt.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "support/childsaid.h"
#include "support/fewfds.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::ChildAnswer;
using plttest::inChildSaying;
using plttest::Said;
using plttest::slurp;
using plttest::spit;

constexpr uid_t kUnnamed = 4244;  // a uid the password table must not know
constexpr int kChildSkips = 77;   // a child's answer: it could not lay what the test needs
const char kMadeGroup[] = "vydgrp-test";
const char kMadeUser[] = "vydusr-test";
const char kRefusedLine[] = "could not take an account's identity";

struct stat lstatOf(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

bool there(const std::string& path) { return lstatOf(path).st_ino != 0; }

// The calling thread's file-system identity as the system holds it (-1 changes nothing).
uid_t fsuidNow() { return static_cast<uid_t>(syscall(SYS_setfsuid, -1)); }
gid_t fsgidNow() { return static_cast<gid_t>(syscall(SYS_setfsgid, -1)); }
std::vector<gid_t> groupsNow() {
  const long n = syscall(SYS_getgroups, 0, nullptr);
  std::vector<gid_t> groups(n > 0 ? static_cast<size_t>(n) : 0);
  if (n > 0 && syscall(SYS_getgroups, n, groups.data()) != n) groups.clear();
  return groups;
}

std::vector<std::string> taken(SetOfStrings* set) {
  std::vector<std::string> v;
  for (int i = 0, n = *set ? low_set_size(*set) : 0; i < n; ++i)
    if (const char* s = low_set_get_str(*set, i)) v.emplace_back(s);
  if (*set) low_set_destroy(set);
  return v;
}

// The calls as the tests make them on host "s": the ft calls answer their transfer status
// (-1 for a status without one), osAccess its code with the status in *status.
ftStatus_t readAs(const char* account, const std::string& path, std::vector<std::string>* lines) {
  SetOfStrings set = nullptr;
  ftStatus_t ft = -1;
  const PLTstatus s = ftReadStringSet("s", account, path.c_str(), &set, &ft);
  *lines = taken(&set);
  return s && ft == 0 ? -1 : ft;
}

ftStatus_t writeAs(const char* account, const std::string& path, const std::string& line) {
  SetOfStrings set = low_set_create_str(1);
  low_set_add_str(set, line.c_str());
  ftStatus_t ft = -1;
  const PLTstatus s = ftWriteStringSet("s", account, path.c_str(), set, &ft);
  low_set_destroy(&set);
  return s && ft == 0 ? -1 : ft;
}

integer accessCode(const char* account, const std::string& path, PLTstatus* status) {
  integer code = 99;
  *status = osAccess("s", account, path.c_str(), PLT_OS_READ, &code);
  return code;
}

PLTstatus listAs(const char* account, const std::string& dir, std::vector<std::string>* names) {
  SetOfStrings set = nullptr;
  const PLTstatus s = osGetDirContents("s", account, dir.c_str(), &set);
  *names = taken(&set);
  return s;
}

std::string shown(const std::vector<std::string>& v) {
  std::string s = "{";
  for (const std::string& e : v) s += " " + e;
  return s + " }";
}

// Runs a program of the system's (useradd and its kin) with no shell: whether it exited 0.
bool ran(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An account and a group of it that is not its primary one.
struct GroupMember {
  std::string name;
  uid_t uid = 0;
  gid_t primary = 0;
  gid_t group = 0;
  std::string groupName;
};

bool inGroups(const char* name, gid_t primary, gid_t group) {
  int n = 64;
  std::vector<gid_t> groups(n);
  if (getgrouplist(name, primary, groups.data(), &n) < 0) {
    groups.resize(n);
    if (getgrouplist(name, primary, groups.data(), &n) < 0) return false;
  }
  groups.resize(n);
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// An account of the machine's tables, neither root nor nobody, that is a member of a group
// other than its primary one, which nobody is not a member of.
bool supplementaryMember(gid_t nobodyGid, GroupMember* out) {
  std::vector<GroupMember> found;
  setgrent();
  while (const group* gr = getgrent())
    for (char** m = gr->gr_mem; m && *m; ++m) found.push_back({*m, 0, 0, gr->gr_gid, gr->gr_name});
  endgrent();
  for (GroupMember& c : found) {
    const passwd* pw = getpwnam(c.name.c_str());
    if (!pw || pw->pw_uid == 0 || pw->pw_gid == c.group || c.name == "nobody") continue;
    c.uid = pw->pw_uid;
    c.primary = pw->pw_gid;
    if (inGroups("nobody", nobodyGid, c.group)) continue;
    *out = c;
    return true;
  }
  return false;
}

// The frame: host "s" at hosts/s of the home, which every account may reach.
class IdentitySwitch : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "only a server running as root takes an account's identity";
    const passwd* pw = getpwnam("nobody");
    if (!pw) GTEST_SKIP() << "no account \"nobody\" on this machine";
    nobody_ = pw->pw_uid;
    nobodyGid_ = pw->pw_gid;
    root_ = dir_ + "/hosts/s";
    fs::create_directories(root_);
    plttest::openWayFor(dir_, root_);
    addConfig("[host s]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  void TearDown() override {
    plt::setFsgidHook(nullptr, nullptr);
    if (madeAccount_) {
      ran({"/usr/sbin/userdel", kMadeUser});
      ran({"/usr/sbin/groupdel", kMadeGroup});
    }
    PltHomeTest::TearDown();
  }
  void make(const std::string& local, uid_t owner, gid_t group, mode_t mode) {
    fs::create_directories(local);
    ASSERT_EQ(chown(local.c_str(), owner, group), 0) << local;
    ASSERT_EQ(chmod(local.c_str(), mode), 0) << local;
  }
  void file(const std::string& local, const std::string& text, uid_t owner, gid_t group, mode_t mode) {
    spit(local, text);
    ASSERT_EQ(chown(local.c_str(), owner, group), 0) << local;
    ASSERT_EQ(chmod(local.c_str(), mode), 0) << local;
  }
  // An account of the tables in a group not its primary one, or one made for the test.
  bool groupMember(GroupMember* out) {
    if (supplementaryMember(nobodyGid_, out)) return true;
    if (!ran({"/usr/sbin/groupadd", kMadeGroup})) return false;
    madeAccount_ = true;  // what was made is removed at teardown, whatever else fails
    if (!ran({"/usr/sbin/useradd", "-M", "-N", "-s", "/usr/sbin/nologin", kMadeUser}) ||
        !ran({"/usr/sbin/usermod", "-aG", kMadeGroup, kMadeUser}))
      return false;
    const passwd* pw = getpwnam(kMadeUser);
    const group* gr = getgrnam(kMadeGroup);
    if (!pw || !gr || pw->pw_gid == gr->gr_gid) return false;
    *out = {kMadeUser, pw->pw_uid, pw->pw_gid, gr->gr_gid, kMadeGroup};
    return true;
  }

  std::string root_;
  uid_t nobody_ = 0;
  gid_t nobodyGid_ = 0;
  bool madeAccount_ = false;
};

// ---- The account's supplementary groups.

// "/grp", root's 0770 of a group G that is not the member's primary group, holds "in.txt"
// (0640 root:G). Its member reads it, is granted the read by osAccess and writes a file there,
// which is its own with its primary group; nobody, not in G, gets none of it. A switch that
// set no groups would leave the member the server's groups, which the system refuses G's
// directory: the member's row fails.
TEST_F(IdentitySwitch, TheAccountsSupplementaryGroupsReachWhatOnlyTheyMay) {
  GroupMember m;
  if (!groupMember(&m))
    GTEST_SKIP() << "no account of this machine is in a group besides its primary one, and none could be made";
  make(root_ + "/grp", 0, m.group, 0770);
  file(root_ + "/grp/in.txt", "the group's line\n", 0, m.group, 0640);
  const struct {
    std::string account;
    bool member;
    uid_t uid;
    gid_t primary;
  } rows[] = {
      {m.name, true, m.uid, m.primary},
      {"nobody", false, nobody_, nobodyGid_},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.account + (r.member ? ", a member of " : ", not a member of ") + m.groupName);
    const char* account = r.account.c_str();
    PLTstatus status = -1;
    const integer code = accessCode(account, "/grp/in.txt", &status);
    std::vector<std::string> lines;
    const ftStatus_t read = readAs(account, "/grp/in.txt", &lines);
    const std::string written = "/grp/" + r.account + ".txt";
    const ftStatus_t wrote = writeAs(account, written, "the account's line");
    const struct stat st = lstatOf(root_ + written);
    if (r.member) {
      EXPECT_EQ(code, 0) << "osAccess read";
      EXPECT_EQ(status, 0) << "osAccess read";
      EXPECT_EQ(read, 0) << "ftReadStringSet";
      EXPECT_EQ(lines, std::vector<std::string>{"the group's line"});
      EXPECT_EQ(wrote, 0) << "ftWriteStringSet";
      EXPECT_NE(st.st_ino, 0u) << "ftWriteStringSet made no file";
      EXPECT_EQ(st.st_uid, r.uid) << "the file made is not the account's";
      EXPECT_EQ(st.st_gid, r.primary) << "the file made is not of the account's primary group";
      continue;
    }
    EXPECT_EQ(code, 13) << "osAccess read";
    EXPECT_EQ(status, 50) << "osAccess read";
    EXPECT_EQ(read, 13) << "ftReadStringSet";
    EXPECT_TRUE(lines.empty()) << "ftReadStringSet handed lines: " << shown(lines);
    EXPECT_EQ(wrote, 13) << "ftWriteStringSet";
    EXPECT_EQ(st.st_ino, 0u) << "ftWriteStringSet made a file";
  }
}

// ---- A root server that may not set groups.

// Drops the right to set groups from the calling process for good: from its bounding set and
// from its effective, permitted and inheritable sets. False, errno set, when it cannot.
bool dropSetgid() {
  if (prctl(PR_CAPBSET_DROP, CAP_SETGID, 0, 0, 0) != 0) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const __u32 bit = 1u << CAP_SETGID;  // in the first word
  data[0].effective &= ~bit;
  data[0].permitted &= ~bit;
  data[0].inheritable &= ~bit;
  return syscall(SYS_capset, &header, data) == 0;
}

// In a child without the right to set groups (it keeps the right to set its uid): every call
// for nobody is refused, though nobody may read "r.txt" and write into "/open", and leaves
// the child's identity as it was; the calls for the server's own account go on as before;
// the log says why once, for all the refusals.
TEST_F(IdentitySwitch, ARootServerThatMayNotSetGroupsRefusesEveryOtherAccount) {
  file(root_ + "/r.txt", "everyone's line\n", 0, 0, 0644);
  make(root_ + "/open", 0, 0, 01777);
  const std::string logPath = dir_ + "/plt.log";
  const ChildAnswer a = inChildSaying([&](Said& said) {
    PLTstatus status = -1;
    std::vector<std::string> lines;
    said.check(accessCode("nobody", "/r.txt", &status) == 0, "before the drop osAccess refused nobody");
    const std::vector<gid_t> groups = groupsNow();
    if (!dropSetgid()) {
      said.say(std::string("the right to set groups could not be dropped: ") + std::strerror(errno));
      return kChildSkips;
    }
    if (syscall(SYS_setgroups, groups.size(), groups.data()) == 0) {
      said.say("the child still sets groups after the drop");
      return kChildSkips;
    }
    const integer code = accessCode("nobody", "/r.txt", &status);
    said.check(code == 13 && status == 50,
               "osAccess for nobody: status " + std::to_string(status) + " code " + std::to_string(code) +
                   ", expected 50 and 13");
    const ftStatus_t read = readAs("nobody", "/r.txt", &lines);
    said.check(read == 13 && lines.empty(),
               "ftReadStringSet for nobody: ft " + std::to_string(read) + " lines " + shown(lines) + ", expected 13");
    const PLTstatus created = osCreateFile("s", "nobody", "/open/c.txt", 0644);
    said.check(created == 50, "osCreateFile for nobody answered " + std::to_string(created) + ", expected 50");
    said.check(!there(root_ + "/open/c.txt"), "osCreateFile made a file for nobody");
    said.check(fsuidNow() == 0, "the child's fsuid is " + std::to_string(fsuidNow()) + " after the refusals");
    said.check(fsgidNow() == 0, "the child's fsgid is " + std::to_string(fsgidNow()) + " after the refusals");
    said.check(groupsNow() == groups, "the child's groups changed at the refusals");
    said.check(accessCode(nullptr, "/r.txt", &status) == 0 && status == 0, "osAccess for the server refused");
    said.check(readAs(nullptr, "/r.txt", &lines) == 0 && lines == std::vector<std::string>{"everyone's line"},
               "ftReadStringSet for the server: " + shown(lines));
    said.check(osCreateFile("s", nullptr, "/open/own.txt", 0644) == 0 && lstatOf(root_ + "/open/own.txt").st_uid == 0,
               "osCreateFile for the server did not make its file");
    const std::string text = slurp(logPath);
    size_t told = 0;
    for (size_t at = text.find(kRefusedLine); at != std::string::npos; at = text.find(kRefusedLine, at + 1)) ++told;
    said.check(told == 1, "plt.log says " + std::to_string(told) + " times why the server refuses:\n" + text);
    return 0;
  });
  if (a.status == kChildSkips) GTEST_SKIP() << a.said;
  EXPECT_EQ(a.status, 0) << a.said;
}

// ---- A part of the identity the system leaves unset.

struct PartCalls {
  int calls = 0;
  int refuseFrom = 1;  // the first call refused, counting from 1
};

bool leaveUnsetFrom(unsigned, void* data) {
  auto* c = static_cast<PartCalls*>(data);
  return ++c->calls < c->refuseFrom;
}

// A seam of the switch: the call that sets the thread's file-system group, or its user.
struct PartSeam {
  const char* name;
  void (*set)(plt::FsgidHook hook, void* data);
};
void PrintTo(const PartSeam& s, std::ostream* os) { *os << s.name; }
const PartSeam kPartSeams[] = {{"Group", plt::setFsgidHook}, {"User", plt::setFsuidHook}};

class IdentityPartLeftUnset : public IdentitySwitch, public ::testing::WithParamInterface<PartSeam> {
 protected:
  void TearDown() override {
    plt::setFsuidHook(nullptr, nullptr);
    IdentitySwitch::TearDown();
  }
};

// The group or the user left unset on the way in (a filter of system calls that answers as
// if it had set it): each call for nobody is refused and makes nothing; the child's identity
// is as before. A switch that did not read the part back would go on with root's group or
// root's uid and make the files; one that set back too little would leave nobody's groups or
// group in force.
TEST_P(IdentityPartLeftUnset, OnTheWayInRefusesTheCall) {
  file(root_ + "/r.txt", "everyone's line\n", 0, 0, 0644);
  make(root_ + "/open", 0, 0, 01777);
  const PartSeam seam = GetParam();
  const ChildAnswer a = inChildSaying([&](Said& said) {
    const std::vector<gid_t> groups = groupsNow();
    const gid_t gid = fsgidNow();
    PartCalls hook;
    seam.set(leaveUnsetFrom, &hook);
    const PLTstatus created = osCreateFile("s", "nobody", "/open/c.txt", 0644);
    said.check(created == 50, "osCreateFile answered " + std::to_string(created) + ", expected 50");
    said.check(!there(root_ + "/open/c.txt"), "osCreateFile made the file");
    const ftStatus_t wrote = writeAs("nobody", "/open/w.txt", "nobody's line");
    said.check(wrote == 13, "ftWriteStringSet answered ft " + std::to_string(wrote) + ", expected 13");
    said.check(!there(root_ + "/open/w.txt"), "ftWriteStringSet made the file");
    PLTstatus status = -1;
    const integer code = accessCode("nobody", "/r.txt", &status);
    said.check(code == 13 && status == 50,
               "osAccess: status " + std::to_string(status) + " code " + std::to_string(code) + ", expected 50 and 13");
    said.check(hook.calls > 0, "the part was never set through the seam");
    said.check(fsgidNow() == gid, "the thread's fsgid is " + std::to_string(fsgidNow()) + ", not the server's");
    said.check(fsuidNow() == 0, "the thread's fsuid is " + std::to_string(fsuidNow()) + ", not the server's");
    said.check(groupsNow() == groups, "the thread's groups are not the server's");
    seam.set(nullptr, nullptr);
    const bool made = osCreateFile("s", "nobody", "/open/c.txt", 0644) == 0;
    said.check(made && lstatOf(root_ + "/open/c.txt").st_uid == nobody_,
               "with the part set, osCreateFile did not make nobody's file");
    return 0;
  });
  EXPECT_EQ(a.status, 0) << a.said;
}

using IdentityPartLeftUnsetDeathTest = IdentityPartLeftUnset;

// The part set on the way in and left unset on the way back: the thread would go on as
// nobody's group or uid, so the process ends, and says why.
TEST_P(IdentityPartLeftUnsetDeathTest, OnTheWayBackEndsTheProcess) {
  make(root_ + "/open", 0, 0, 01777);
  const PartSeam seam = GetParam();
  // A forked child, not a fresh run of the test: a fresh run would make a home of its own,
  // which the abort leaves behind.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        PartCalls hook;
        hook.refuseFrom = 2;
        seam.set(leaveUnsetFrom, &hook);
        osCreateFile("s", "nobody", "/open/c.txt", 0644);
        _exit(0);
      },
      ::testing::KilledBySignal(SIGABRT), "plt: the server's own file-system identity could not be set back");
  GTEST_FLAG_SET(death_test_style, style);
}

std::string partName(const ::testing::TestParamInfo<PartSeam>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Parts, IdentityPartLeftUnset, ::testing::ValuesIn(kPartSeams), partName);
INSTANTIATE_TEST_SUITE_P(Parts, IdentityPartLeftUnsetDeathTest, ::testing::ValuesIn(kPartSeams), partName);

// ---- A uid the password table does not name.

// Gives the tree to `uid`: the home, its store and the host root below it. False when an
// entry could not be given.
bool giveTree(const std::string& dir, uid_t uid) {
  bool all = lchown(dir.c_str(), uid, uid) == 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) all = lchown(e.path().c_str(), uid, uid) == 0 && all;
  return all;
}

// A server of uid 4244, which the password table does not know, with the home reopened as its
// own: its own account, unnamed, by its number and as the session's user, makes, lists,
// writes and reads on its host root; the next number names no account.
TEST_F(IdentitySwitch, AServerOfAnUnnamedUidActsForItselfUnderItsNumber) {
  if (getpwuid(kUnnamed)) GTEST_SKIP() << "the password table names uid " << kUnnamed;
  if (getpwnam("4245") || getpwnam("4244")) GTEST_SKIP() << "the password table has an account named by a number";
  ASSERT_TRUE(giveTree(dir_, kUnnamed)) << "the home could not be given to uid 4244";
  const ChildAnswer a = inChildSaying([&](Said& said) {
    if (setgroups(0, nullptr) != 0 || setgid(kUnnamed) != 0 || setuid(kUnnamed) != 0) {
      said.say(std::string("the child could not become uid 4244: ") + std::strerror(errno));
      return 2;
    }
    pltHomeClose();
    if (!said.check(pltHomeOpen(dir_.c_str(), schemaDir_.c_str()) == 0, "the home does not open for uid 4244"))
      return 1;
    said.check(plt::thisUser() == "4244", "thisUser() is \"" + plt::thisUser() + "\"");
    string user = nullptr;
    smGetSessionUsrName(&user);
    const std::string sessionUser = user ? user : "<null>";  // the platform's text
    said.check(sessionUser == "4244", "the session's user is \"" + sessionUser + "\"");
    const struct {
      const char* what;
      const char* account;
    } own[] = {{"unnamed", nullptr}, {"by its number", "4244"}, {"as the session's user", sessionUser.c_str()}};
    int i = 0;
    for (const auto& r : own) {
      const std::string tag = std::to_string(i++), what = std::string(" for the server ") + r.what;
      const PLTstatus created = osCreateFile("s", r.account, ("/c" + tag).c_str(), 0644);
      said.check(created == 0, "osCreateFile" + what + " answered " + std::to_string(created));
      said.check(lstatOf(root_ + "/c" + tag).st_uid == kUnnamed, "osCreateFile" + what + " made no file of 4244");
      const ftStatus_t wrote = writeAs(r.account, "/w" + tag, "line " + tag);
      said.check(wrote == 0, "ftWriteStringSet" + what + " answered ft " + std::to_string(wrote));
      std::vector<std::string> lines, names;
      const ftStatus_t read = readAs(r.account, "/w" + tag, &lines);
      said.check(read == 0 && lines == std::vector<std::string>{"line " + tag},
                 "ftReadStringSet" + what + " answered ft " + std::to_string(read) + " " + shown(lines));
      const PLTstatus listed = listAs(r.account, "/", &names);
      said.check(listed == 0 && std::find(names.begin(), names.end(), "/c" + tag) != names.end(),
                 "osGetDirContents" + what + " answered " + std::to_string(listed) + " " + shown(names));
    }
    const PLTstatus created = osCreateFile("s", "4245", "/c4245", 0644);
    said.check(created == 10, "osCreateFile for \"4245\" answered " + std::to_string(created) + ", expected 10");
    said.check(!there(root_ + "/c4245"), "osCreateFile made a file for \"4245\"");
    std::vector<std::string> lines, names;
    const PLTstatus listed = listAs("4245", "/", &names);
    said.check(listed == 10 && names.empty(),
               "osGetDirContents for \"4245\" answered " + std::to_string(listed) + " " + shown(names));
    const ftStatus_t wrote = writeAs("4245", "/w4245", "line");
    said.check(wrote == 13, "ftWriteStringSet for \"4245\" answered ft " + std::to_string(wrote) + ", expected 13");
    said.check(!there(root_ + "/w4245"), "ftWriteStringSet made a file for \"4245\"");
    const ftStatus_t read = readAs("4245", "/w0", &lines);
    said.check(read == 13 && lines.empty(),
               "ftReadStringSet for \"4245\" answered ft " + std::to_string(read) + " " + shown(lines));
    pltHomeClose();
    return 0;
  });
  EXPECT_EQ(a.status, 0) << a.said;
}

// ---- Threads acting for accounts at once.

struct TableUser {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Nobody and up to three more accounts of the tables, none root, each of a uid and a primary
// group of its own, so that an entry made under another's identity shows.
std::vector<TableUser> fourAccounts(std::vector<std::string>* others) {
  std::vector<TableUser> all;
  setpwent();
  while (const passwd* pw = getpwent()) all.push_back({pw->pw_name, pw->pw_uid, pw->pw_gid});
  endpwent();
  std::vector<TableUser> chosen;
  const auto nobody = std::find_if(all.begin(), all.end(), [](const TableUser& u) { return u.name == "nobody"; });
  if (nobody == all.end()) return chosen;
  chosen.push_back(*nobody);
  for (const TableUser& u : all) {
    if (u.name == "nobody") continue;
    const bool clash = std::any_of(chosen.begin(), chosen.end(),
                                   [&](const TableUser& c) { return c.uid == u.uid || c.gid == u.gid; });
    if (chosen.size() < 4 && u.uid != 0 && u.gid != 0 && u.uid != kUnnamed && !clash)
      chosen.push_back(u);
    else
      others->push_back(u.name);
  }
  return chosen;
}

// Four threads, each for its account, make their files at once: in the shared root's 1777
// "/shared" and in a directory each makes there for itself, while a fifth looks up other
// accounts with the non-reentrant calls, as any library of the process may. Each entry is
// its account's, with its account's primary group: a thread's switch is its own, and an
// account's lookup is not changed under it by another's.
TEST_F(IdentitySwitch, FourThreadsActForFourAccountsAtOnce) {
  std::vector<std::string> others;
  const std::vector<TableUser> accounts = fourAccounts(&others);
  if (accounts.size() < 3)
    GTEST_SKIP() << "fewer than two accounts besides nobody, each of its own uid and group, on this machine";
  if (others.empty()) others.push_back("root");
  make(root_ + "/shared", 0, 0, 01777);
  constexpr int kFiles = 400;
  std::vector<int> failures(accounts.size(), 0);
  std::vector<std::string> firstFailure(accounts.size());
  std::atomic<size_t> running{accounts.size()};
  std::vector<std::thread> threads;
  for (size_t t = 0; t < accounts.size(); ++t)
    threads.emplace_back([&, t] {
      const char* name = accounts[t].name.c_str();
      const std::string own = "/shared/" + accounts[t].name;
      auto failed = [&](const std::string& what) {
        if (failures[t]++ == 0) firstFailure[t] = what;
      };
      if (osCreateDir("s", name, own.c_str(), 0755) != 0) failed("osCreateDir " + own);
      for (int i = 0; i < kFiles; ++i) {
        const std::string shared = own + "-" + std::to_string(i), mine = own + "/" + std::to_string(i);
        if (i % 2 == 0 && osCreateFile("s", name, shared.c_str(), 0644) != 0) failed("osCreateFile " + shared);
        if (i % 2 == 1 && writeAs(name, mine, name) != 0) failed("ftWriteStringSet " + mine);
      }
      running.fetch_sub(1);
    });
  std::thread lookups([&] {
    for (long n = 0; running.load() != 0 && n < 10'000'000; ++n) {
      const std::string& other = others[static_cast<size_t>(n) % others.size()];
      const passwd* pw = getpwnam(other.c_str());
      if (pw) {
        const gid_t primary = pw->pw_gid;
        getpwuid(pw->pw_uid);
        int count = 16;
        gid_t groups[16];
        getgrouplist(other.c_str(), primary, groups, &count);
      }
    }
  });
  for (std::thread& t : threads) t.join();
  lookups.join();
  for (size_t t = 0; t < accounts.size(); ++t) {
    const TableUser& u = accounts[t];
    SCOPED_TRACE(u.name + " (uid " + std::to_string(u.uid) + ", group " + std::to_string(u.gid) + ")");
    EXPECT_EQ(failures[t], 0) << "calls failed, the first: " << firstFailure[t];
    std::vector<std::string> made;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root_ + "/shared", ec)) {
      const std::string n = e.path().filename().string();
      if (n == u.name || n.rfind(u.name + "-", 0) == 0) made.push_back(e.path().string());
    }
    for (const auto& e : fs::directory_iterator(root_ + "/shared/" + u.name, ec)) made.push_back(e.path().string());
    EXPECT_EQ(made.size(), static_cast<size_t>(kFiles + 1)) << "entries made for the account";
    int foreign = 0;
    for (const std::string& p : made) {
      const struct stat st = lstatOf(p);
      if ((st.st_uid != u.uid || st.st_gid != u.gid) && foreign++ < 3)
        ADD_FAILURE() << p << " is of uid " << st.st_uid << " and group " << st.st_gid;
    }
    EXPECT_EQ(foreign, 0) << "entries not of the account's uid and primary group";
  }
}

}  // namespace
