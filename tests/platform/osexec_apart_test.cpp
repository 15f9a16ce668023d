// A program a root server starts for another account holds nothing of the server's: no
// session or terminal of its, /dev/null for its standard three (root's log among them stays
// as it was), an environment of the account's own with only the locale, time zone, home and
// session carried, and no capability, whatever the server had. The server's own starts keep
// what they always had.
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "support/fewfds.h"
#include "support/plthome.h"
#include "support/testfiles.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;
using V = std::vector<std::string>;
using Fds = std::map<std::string, std::string>;

constexpr char kLogLine[] = "root's log line\n";
// What a start from a server child answers beside 0.
constexpr char kCodes[] = "1 not started; 80 recorded otherwise; 90 and above no server";

// What the program was handed, as it reported it.
struct Report {
  Fds fds;                                  // "0".."2": where each leads
  std::map<std::string, std::string> caps;  // "CapInh" ...: the set in hex
  std::string tty;                          // whether /dev/tty opened: "opens" or "refused"
  std::string truncate;                     // what its truncation of descriptor 2 did
  long pid = -1, sid = -2, ttyNr = -1;
  V env;  // sorted
};

Report reportIn(const std::string& text) {
  Report r;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find_first_of(" \t");
    const std::string key = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (key.starts_with("fd")) r.fds[key.substr(2)] = rest;
    else if (key.starts_with("Cap")) r.caps[key.substr(0, key.size() - 1)] = rest.substr(rest.find_first_not_of('\t'));
    else if (key == "tty") r.tty = rest;
    else if (key == "truncate") r.truncate = rest;
    else if (key == "env") r.env.push_back(rest);
    else if (key == "stat") {
      // pid (comm) state ppid pgrp session tty_nr: the name may hold spaces, the fields after it not.
      std::istringstream after(rest.substr(rest.rfind(')') + 1));
      std::string state;
      long ppid = 0, pgrp = 0;
      r.pid = std::stol(rest);
      after >> state >> ppid >> pgrp >> r.sid >> r.ttyNr;
    }
  }
  std::sort(r.env.begin(), r.env.end());
  return r;
}

// How the environment the program got differs from the one it should have: the names of the
// variables it should not have (their values may be the test machine's secrets), and the
// variables it lacks; empty when they are the same.
std::string envDiff(const V& got, const V& want) {
  std::string extra, missing;
  for (const std::string& v : got)
    if (!std::binary_search(want.begin(), want.end(), v)) extra += " " + v.substr(0, v.find('='));
  for (const std::string& v : want)
    if (!std::binary_search(got.begin(), got.end(), v)) missing += " " + v;
  return extra.empty() && missing.empty() ? "" : "not its own:" + extra + "; missing:" + missing;
}

// A file that appears within a bounded wait: an async program is not waited for.
bool appears(const std::string& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) usleep(10000);
  return fs::exists(path);
}

// The server a test starts from: a forked child of the test, with a terminal of its own as
// its controlling one, its standard output and error root's files (its log, 0600), a secret
// in its environment beside the variables a start carries, and as the row asks a locale and
// time zone, capabilities to hand on, or a filter that has capset answer without acting.
struct Server {
  bool locale = true;
  bool inheritable = false;  // CAP_DAC_OVERRIDE in its inheritable set
  bool ambient = false;      // and in its ambient set
  bool capsetIgnored = false;
};

// The variables the server child sets; every LANG, LC_* and TZ of the test's is dropped first.
V serverVariables(const Server& s, const std::string& home) {
  V v = {"HOME=/root", "PLT_HOME=" + home, "PLT_SESSION=apart-session", "PLT_TEST_SECRET=s3cret",
         "PLT_HOST=not-the-host"};
  if (s.locale) v.insert(v.end(), {"LANG=C.UTF-8", "LC_TIME=POSIX", "LC_ALL=C", "TZ=Europe/Berlin"});
  return v;
}

bool carried(const std::string& var) {
  for (const char* p : {"LANG=", "LC_", "TZ=", "PLT_HOME=", "PLT_SESSION="})
    if (var.starts_with(p)) return true;
  return false;
}

bool setVariables(const V& vars) {
  V drop;
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    if (v.starts_with("LANG=") || v.starts_with("LC_") || v.starts_with("TZ="))
      drop.push_back(v.substr(0, v.find('=')));
  }
  for (const std::string& name : drop) unsetenv(name.c_str());
  for (const std::string& v : vars)
    if (setenv(v.substr(0, v.find('=')).c_str(), v.substr(v.find('=') + 1).c_str(), 1) != 0) return false;
  return true;
}

// A controlling terminal: a session of the child's own, led by it, with a pseudo-terminal's
// far side opened as the first terminal it opens. The near side stays open for its life.
bool takeTerminal() {
  if (setsid() < 0) return false;
  const int near = posix_openpt(O_RDWR | O_NOCTTY);
  if (near < 0 || grantpt(near) != 0 || unlockpt(near) != 0) return false;
  const char* far = ptsname(near);
  return far && open(far, O_RDWR) >= 0;
}

// What the server has to hand on as the row asks: CAP_DAC_OVERRIDE made inheritable, and
// ambient too (which it may be only while permitted and inheritable).
bool handOn(const Server& s) {
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  if (!s.inheritable && !s.ambient) return true;
  if (syscall(SYS_capget, &head, sets) != 0) return false;
  sets[0].inheritable |= 1u << CAP_DAC_OVERRIDE;
  if (syscall(SYS_capset, &head, sets) != 0) return false;
  return !s.ambient || prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_DAC_OVERRIDE, 0, 0) == 0;
}

// A filter under which capset answers 0 and changes nothing (the test's calls are native).
bool ignoreCapset() {
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_capset, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog prog{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog, 0, 0) == 0;
}

// Host "ux" every account reaches, a drop directory any account may write, root's log and
// output (0600, in the home), and in bin/ "apart": it reports where its standard three lead,
// whether /dev/tty opens, its session and terminal, capabilities and environment, then acts
// as a hostile program would on what it was handed: truncates its standard error and writes
// into it and into its standard output.
class OsExecApart : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "only a server running as root starts a program for another account";
    if (!getpwnam("nobody")) GTEST_SKIP() << "the machine has no account \"nobody\" to start for";
    ux_ = dir_ + "/hosts/ux";
    drop_ = dir_ + "/drop";
    bin_ = dir_ + "/bin";
    log_ = dir_ + "/root.log";
    out_ = dir_ + "/root.out";
    fs::create_directories(ux_);
    fs::create_directories(drop_);
    fs::permissions(drop_, fs::perms(01777));
    spit(bin_ + "/apart",
         "#!/bin/sh\n"
         "f0=$(readlink /proc/$$/fd/0) f1=$(readlink /proc/$$/fd/1) f2=$(readlink /proc/$$/fd/2)\n"
         "if (: </dev/tty) 2>/dev/null; then tty=opens; else tty=refused; fi\n"
         "{\n"
         "  echo \"fd0 $f0\"; echo \"fd1 $f1\"; echo \"fd2 $f2\"; echo \"tty $tty\"\n"
         "  echo \"stat $(cat /proc/$$/stat)\"\n"
         "  grep '^Cap' /proc/$$/status\n"
         "  tr '\\0' '\\n' </proc/$$/environ | sed 's/^/env /'\n"
         "  perl -e 'print truncate(STDERR, 0) ? \"truncate done\\n\" : \"truncate refused\\n\"'\n"
         "} >\"$1.part\"\n"
         "echo 'from the program' >&2\n"
         "echo 'from the program'\n"
         "mv \"$1.part\" \"$1\"\n",
         fs::perms(0755));
    for (const std::string& to : {ux_, drop_, bin_}) plttest::openWayFor(dir_, to);
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }

  // The environment the program for `name` gets from the server `s`: the account's entry,
  // the fixed PATH, what is carried of the server's, and the start's own three.
  V accountEnv(const char* name, const Server& s) const {
    const passwd* pw = getpwnam(name);
    const std::string shell = pw->pw_shell && *pw->pw_shell ? pw->pw_shell : "/bin/sh";
    V env = {std::string("HOME=") + pw->pw_dir, std::string("USER=") + name, std::string("LOGNAME=") + name,
             "SHELL=" + shell, "PATH=/usr/local/bin:/usr/bin:/bin", "PLT_HOST=ux", "PLT_HOST_ROOT=" + ux_,
             std::string("PLT_ACCOUNT=") + name};
    for (const std::string& v : serverVariables(s, dir_))
      if (carried(v)) env.push_back(v);
    std::sort(env.begin(), env.end());
    return env;
  }

  // Starts from the server `s`: `via` makes the start in the server child; the second form
  // starts "apart" for the account by the start's own call. The child's answer: the start's
  // (0, or 1 for -1), 80 when the start was recorded otherwise, 90 and above when the server
  // could not be set up.
  template <class Via>
  int startFrom(const Server& s, Via via) {
    return plttest::inChild([&] {
      if (!takeTerminal()) return 90;
      const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
      const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
      if (log < 0 || out < 0 || write(log, kLogLine, strlen(kLogLine)) < 0 || dup2(out, 1) != 1 || dup2(log, 2) != 2)
        return 91;
      if (!setVariables(serverVariables(s, dir_))) return 92;
      if (!handOn(s)) return 93;
      if (s.capsetIgnored && !ignoreCapset()) return 94;
      return via();
    });
  }
  int startFrom(const Server& s, bool sync, const char* account, const std::string& report) {
    return startFrom(s, [&] {
      std::string program = bin_ + "/apart", arg = report;
      char* argv[] = {program.data(), arg.data(), nullptr};
      const int before = osRunCount();
      const int answer = sync ? osExecuteSync("ux", account, program.c_str(), argv)
                              : osExecuteAsync("ux", account, program.c_str(), argv);
      PLTosRun run;
      if (osRunCount() != before + 1 || osGetRun(before, &run) != 0) return 80;
      const bool same = run.result == answer;
      osFreeRun(&run);
      return same ? (answer == 0 ? 0 : 1) : 80;
    });
  }

  std::string ux_, drop_, bin_, log_, out_;
};

TEST_F(OsExecApart, AProgramForAnotherAccountHoldsNothingOfTheServers) {
  int n = 0;
  for (const bool sync : {true, false})
    for (const bool locale : {true, false}) {
      SCOPED_TRACE(std::string(sync ? "sync" : "async") + (locale ? ", a server with a locale" : ", one without"));
      const Server s{.locale = locale};
      const std::string report = drop_ + "/report" + std::to_string(n++);
      ASSERT_EQ(startFrom(s, sync, "nobody", report), 0) << kCodes;
      ASSERT_TRUE(appears(report));
      Report r = reportIn(slurp(report));
      EXPECT_EQ(r.fds, Fds({{"0", "/dev/null"}, {"1", "/dev/null"}, {"2", "/dev/null"}}));
      EXPECT_EQ(r.sid, r.pid) << "the program leads a session of its own";
      EXPECT_EQ(r.ttyNr, 0) << "and it has no controlling terminal";
      EXPECT_EQ(r.tty, "refused") << "so /dev/tty leads to none";
      EXPECT_EQ(envDiff(r.env, accountEnv("nobody", s)), "");
      EXPECT_NE(r.truncate, "") << "the program did not try to truncate its standard error";
      EXPECT_EQ(slurp(log_), kLogLine) << "root's log, the server's standard error, was reached";
      EXPECT_EQ(slurp(out_), "") << "the server's standard output was reached";
    }
}

TEST_F(OsExecApart, AProgramForAnotherAccountGetsNoCapabilityOfTheServers) {
  struct Case {
    const char* what;
    Server server;
  } cases[] = {
      {"an inheritable capability", {.inheritable = true}},
      {"an ambient one", {.inheritable = true, .ambient = true}},
  };
  int n = 0;
  for (const Case& c : cases)
    for (const bool sync : {true, false}) {
      SCOPED_TRACE(std::string("a server with ") + c.what + (sync ? ", sync" : ", async"));
      const std::string report = drop_ + "/report" + std::to_string(n++);
      ASSERT_EQ(startFrom(c.server, sync, "nobody", report), 0) << kCodes;
      ASSERT_TRUE(appears(report));
      Report r = reportIn(slurp(report));
      for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapAmb"})
        EXPECT_EQ(r.caps[set], "0000000000000000") << set;
    }
}

TEST_F(OsExecApart, AChildThatCannotShedTheServersCapabilitiesRunsNothing) {
  // capset answers and changes nothing: the inheritable set stays, and the check finds it.
  const Server s{.inheritable = true, .capsetIgnored = true};
  int n = 0;
  for (const bool sync : {true, false}) {
    SCOPED_TRACE(sync ? "sync" : "async");
    const std::string report = drop_ + "/report" + std::to_string(n++);
    const int answer = startFrom(s, sync, "nobody", report);
    if (answer == 94) GTEST_SKIP() << "this kernel installs no filter of system calls";
    EXPECT_EQ(answer, 1) << kCodes;
    EXPECT_FALSE(fs::exists(report)) << slurp(report);
  }
}

TEST_F(OsExecApart, TheServersOwnStartsKeepItsDescriptorsSessionAndEnvironment) {
  const struct {
    const char* account;
    bool sync;
  } cases[] = {{nullptr, true}, {"root", false}, {PLT_TRUSTED_USER, true}};
  const Server s;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.account ? c.account : "the server's own") + (c.sync ? ", sync" : ", async"));
    const std::string report = drop_ + "/report" + std::to_string(n++);
    ASSERT_EQ(startFrom(s, c.sync, c.account, report), 0) << kCodes;
    ASSERT_TRUE(appears(report));
    Report r = reportIn(slurp(report));
    EXPECT_EQ(r.fds, Fds({{"0", "/dev/null"}, {"1", fs::canonical(out_)}, {"2", fs::canonical(log_)}}));
    if (c.sync) {
      EXPECT_EQ(r.tty, "opens") << "a sync start stays in the server's session, with its terminal";
    }
    EXPECT_NE(std::find(r.env.begin(), r.env.end(), "PLT_TEST_SECRET=s3cret"), r.env.end());
    EXPECT_NE(std::find(r.env.begin(), r.env.end(), "HOME=/root"), r.env.end());
    EXPECT_NE(std::find(r.env.begin(), r.env.end(), "PLT_HOST=ux"), r.env.end());
    EXPECT_EQ(slurp(log_), "from the program\n") << "the program writes into the server's standard error";
  }
}

TEST_F(OsExecApart, AListenerLaunchedForAnotherAccountFindsTheServersHomeAndSession) {
  const Server s;
  const std::string report = drop_ + "/launched";
  const int answer = startFrom(s, [&] {
    string session = nullptr;
    if (smGetSessionName(&session) != 0 || smSetSession("nobody", "ux", session) != 0) return 95;
    SetOfStrings command = low_set_create_str(2);
    low_set_add_str(command, (bin_ + "/apart").c_str());
    low_set_add_str(command, report.c_str());
    integer mfail = -1;
    const PLTstatus st = _RunCommandAsync("PdmSessn", 0, "PdmSessn", command, &mfail);
    low_set_destroy(&command);
    return st == 0 && mfail == 0 ? 0 : 1;
  });
  ASSERT_EQ(answer, 0);
  ASSERT_TRUE(appears(report));
  Report r = reportIn(slurp(report));
  EXPECT_EQ(envDiff(r.env, accountEnv("nobody", s)), "");
  EXPECT_EQ(r.fds["2"], "/dev/null");
}

}  // namespace
