// A program started for an account runs as the account, or not at all: a server running
// as root hands it the account's groups, group and uid for good, so the system judges the
// program, the host root and the way to them as the account's, and the program keeps no
// descriptor of the server's; a server that is not root starts nothing for another account.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "plt/os.h"
#include "support/asuser.h"
#include "support/childsaid.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

// Who the program ran as and what it held open, as it recorded them: its real, effective,
// saved and file-system uid and gid, its groups in the system's order, and its descriptors.
struct Seen {
  std::vector<long> uid, gid, groups, fds;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  const auto list = [os](const char* name, const std::vector<long>& v) {
    *os << name << " [";
    for (long n : v) *os << " " << n;
    *os << " ] ";
  };
  list("uid", s.uid);
  list("gid", s.gid);
  list("groups", s.groups);
  list("fds", s.fds);
}

std::vector<long> numbers(std::istringstream in) {
  std::vector<long> out;
  for (long n; in >> n;) out.push_back(n);
  return out;
}

Seen seenIn(const std::string& text) {
  Seen s;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto rest = [&](const char* key) { return numbers(std::istringstream(line.substr(std::strlen(key)))); };
    if (line.starts_with("Uid:")) s.uid = rest("Uid:");
    else if (line.starts_with("Gid:")) s.gid = rest("Gid:");
    else if (line.starts_with("Groups:")) s.groups = rest("Groups:");
    else s.fds.push_back(std::stol(line));
  }
  std::sort(s.fds.begin(), s.fds.end());
  return s;
}

// What a program run as `uid`, `gid` and `groups` records: every uid and gid alike, the
// groups sorted, and nothing open beside its standard three and the listing's own directory.
Seen runAs(uid_t uid, gid_t gid, std::vector<gid_t> groups) {
  const long u = uid, g = gid;
  Seen s{{u, u, u, u}, {g, g, g, g}, {}, {0, 1, 2, 3}};
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  s.groups.assign(groups.begin(), groups.end());
  return s;
}

Seen accountRun(const char* name) {
  const passwd* pw = getpwnam(name);
  if (!pw) return {};
  int n = 64;
  std::vector<gid_t> groups(n);
  if (getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &n) < 0) return {};
  groups.resize(n);
  return runAs(pw->pw_uid, pw->pw_gid, groups);
}

// The server's own: as this process is.
Seen serverRun() {
  std::vector<gid_t> groups(getgroups(0, nullptr));
  groups.resize(getgroups(static_cast<int>(groups.size()), groups.data()));
  return runAs(geteuid(), getegid(), groups);
}

// Host "ux" that every account reaches, host "shut" whose root lies below a directory only
// root may enter, a drop directory any account may write, and in bin/ a program any
// account may run ("seen": it records who it runs as and what it holds open; "mark": it
// makes the file it is handed) and one only root may ("private", a "mark" too).
class OsExecAccount : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    drop_ = dir_ + "/drop";
    bin_ = dir_ + "/bin";
    fs::create_directories(ux_);
    fs::create_directories(dir_ + "/closed/shut");
    fs::create_directories(drop_);
    fs::permissions(dir_ + "/closed", fs::perms(0700));
    fs::permissions(drop_, fs::perms::all);
    spit(bin_ + "/seen",
         "#!/bin/sh\ngrep -E '^(Uid|Gid|Groups):' /proc/$$/status > \"$1.part\"\nls /proc/self/fd >> \"$1.part\"\n"
         "mv \"$1.part\" \"$1\"\n",
         fs::perms(0755));
    spit(bin_ + "/mark", "#!/bin/sh\ntouch \"$1\"\n", fs::perms(0755));
    spit(bin_ + "/private", "#!/bin/sh\ntouch \"$1\"\n", fs::perms(0700));
    for (const std::string& to : {ux_, drop_, bin_}) plttest::openWayFor(dir_, to);
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n[host shut]\nPLT_HOST_ROOT=" + dir_ +
              "/closed/shut\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  // The start's answer, once it is recorded with that answer.
  int start(bool sync, const char* host, const char* account, const std::string& program, const std::string& out) {
    std::vector<std::string> args = {program, out};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int before = osRunCount();
    const std::string path = bin_ + "/" + program;
    const int answer = sync ? osExecuteSync(host, account, path.c_str(), argv.data())
                            : osExecuteAsync(host, account, path.c_str(), argv.data());
    PLTosRun run;
    EXPECT_EQ(osRunCount(), before + 1);
    if (osGetRun(before, &run) != 0) return -99;
    EXPECT_EQ(run.result, answer);
    EXPECT_EQ(run.sync, sync ? 1 : 0);
    osFreeRun(&run);
    return answer;
  }
  std::string ux_, drop_, bin_;
};

// A file that appears within a bounded wait: an async program is not waited for.
bool appears(const std::string& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) usleep(10000);
  return fs::exists(path);
}

TEST_F(OsExecAccount, AProgramRunsAsItsAccountAndHoldsNoDescriptorOfTheServers) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "starts for another account are made by a server running as root";
  // Open without close-on-exec, as a library's file may be: the program must not get it.
  const int held = open("/dev/null", O_RDONLY);
  ASSERT_GE(held, 3);
  struct Case {
    const char* account;
    bool sync;
    Seen want;
  } cases[] = {
      {"nobody", true, accountRun("nobody")},
      {"nobody", false, accountRun("nobody")},
      {nullptr, true, serverRun()},
      {"root", false, serverRun()},
      {PLT_TRUSTED_USER, true, serverRun()},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.account ? c.account : "the server's own") + (c.sync ? ", sync" : ", async"));
    ASSERT_FALSE(c.want.uid.empty()) << "the account is not on this machine";
    const std::string out = drop_ + "/seen" + std::to_string(n++);
    EXPECT_EQ(start(c.sync, "ux", c.account, "seen", out), 0);
    ASSERT_TRUE(appears(out));
    EXPECT_EQ(seenIn(slurp(out)), c.want) << slurp(out);
  }
  close(held);
}

TEST_F(OsExecAccount, AStartTheAccountCannotMakeRunsNothing) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "starts for another account are made by a server running as root";
  struct Case {
    const char* what;
    const char* host;
    const char* account;
    const char* program;
    int answer;
  } cases[] = {
      {"a program only root may run", "ux", "nobody", "private", -1},
      {"a host root below a directory only root may enter", "shut", "nobody", "mark", -1},
      {"an account the machine does not know", "ux", "no-such-account-here", "mark", -1},
      // The same starts for the server's own run: only the account's identity stops them.
      {"root's own program", "ux", nullptr, "private", 0},
      {"root's own way to the host root", "shut", nullptr, "mark", 0},
  };
  int n = 0;
  for (const Case& c : cases)
    for (const bool sync : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (sync ? ", sync" : ", async"));
      const std::string marker = drop_ + "/marker" + std::to_string(n++);
      EXPECT_EQ(start(sync, c.host, c.account, c.program, marker), c.answer);
      if (c.answer == 0) EXPECT_TRUE(appears(marker));
      else EXPECT_FALSE(fs::exists(marker));
    }
}

// The server is the test process where it is not root, a user of its own with no other group
// in a child under root: its own start runs as it runs.
TEST_F(OsExecAccount, AServerThatIsNotRootStartsNothingForAnotherAccount) {
  const std::string others = drop_ + "/others", own = drop_ + "/own";
  const char* other = plttest::anotherAccount();
  const int answer = plttest::asServerThatIsNotRoot([&] {
    if (start(true, "ux", other, "mark", others) != -1) return 1;
    if (start(false, "ux", other, "mark", others) != -1) return 2;
    if (start(true, "ux", nullptr, "seen", own) != 0) return 3;
    return ::testing::Test::HasFailure() ? 4 : 0;
  });
  EXPECT_EQ(answer, 0) << "1/2 a start for " << other
                       << " was not refused; 3 the server's own did not run; 4 not recorded so";
  EXPECT_FALSE(fs::exists(others));
  const Seen server = plttest::runsAsRoot() ? runAs(plttest::kServerUser, plttest::kServerUser, {}) : serverRun();
  EXPECT_EQ(seenIn(slurp(own)), server) << slurp(own);
}

// A server started without its standard three whose table is full above them: the start's
// pipe is handed 0 and 1, and no descriptor above 2 is free to move it to. The child's
// /dev/null would take the end it reports through, so a failed start would be told as
// started: nothing starts, the answer is -1, and the pipe is closed again.
TEST_F(OsExecAccount, AStartWhosePipeCannotStandAboveTheStandardThreeRunsNothing) {
  struct Case {
    const char* account;
    const char* program;
  } cases[] = {{"nobody", "mark"}, {"nobody", "missing"}, {nullptr, "mark"}, {nullptr, "missing"}};
  int n = 0;
  for (const Case& c : cases)
    for (const bool sync : {true, false}) {
      const std::string what = std::string(c.account ? c.account : "the server's own") + ", " + c.program +
                               (sync ? ", sync" : ", async");
      SCOPED_TRACE(what);
      if (c.account && !plttest::runsAsRoot()) continue;  // a start for another account needs a root server
      const std::string marker = drop_ + "/full" + std::to_string(n++), program = bin_ + "/" + c.program;
      const plttest::ChildAnswer a = plttest::inChildSaying([&](plttest::Said& said) {
        std::string script = program;
        std::vector<char*> argv = {script.data(), const_cast<char*>(marker.c_str()), nullptr};
        const rlimit low{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &low) != 0) return 77;
        while (open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0) {
        }
        for (int fd = 0; fd <= 2; ++fd) close(fd);
        const int answer = sync ? osExecuteSync("ux", c.account, program.c_str(), argv.data())
                                : osExecuteAsync("ux", c.account, program.c_str(), argv.data());
        said.check(answer == -1, "the start answered " + std::to_string(answer));
        // The journal's store puts /dev/null on a free descriptor below 3 itself: only a pipe
        // there is the start's.
        for (const char* fd : {"/proc/self/fd/0", "/proc/self/fd/1"}) {
          char to[256] = "";
          const ssize_t len = readlink(fd, to, sizeof to - 1);
          said.check(len < 0 || std::string(to, static_cast<size_t>(len)).rfind("pipe:", 0) != 0,
                     std::string("the start's pipe is still open on ") + fd);
        }
        return 0;
      });
      EXPECT_EQ(a.status, 0) << a.said;
      if (!sync) usleep(100000);  // an async program that was started after all has had its time
      EXPECT_FALSE(fs::exists(marker));
    }
}

}  // namespace
