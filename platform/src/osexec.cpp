// Program starts on declared hosts: fork and exec, never a shell, the program run as the
// account it is started for; each start recorded in the home's journal so that it survives
// rolled-back frames and can be read back.
#include "plt/os.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "hosts.h"
#include "identity.h"
#include "internal.h"
#include "plt/nls.h"
#include "plt/set.h"

extern char** environ;

namespace {

using plt::orEmpty;

const char kRunsSchema[] =
    "CREATE TABLE IF NOT EXISTS os_runs(seq INTEGER PRIMARY KEY AUTOINCREMENT, host TEXT,"
    " account TEXT, program TEXT, argc INTEGER, argv TEXT, sync INTEGER, result INTEGER);";
const char kArgSep = '\x1f';

void recordRun(const char* host, const char* account, const char* program, const std::vector<std::string>& args,
               bool sync, int result) {
  plt::Home* h = plt::home();
  if (!h || !h->journal) return;
  std::string joined;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) joined += kArgSep;
    joined += args[i];
  }
  const char kInsert[] =
      "INSERT INTO os_runs(host, account, program, argc, argv, sync, result) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)";
  plt::Stmt q = plt::cachedStmt(h->journal, kInsert);
  // The table is made with the first start a journal records.
  if (!q && sqlite3_exec(h->journal, kRunsSchema, nullptr, nullptr, nullptr) == SQLITE_OK)
    q = plt::cachedStmt(h->journal, kInsert);
  if (!q) return;
  sqlite3_stmt* st = q.get();
  const std::string hs = orEmpty(host), as = orEmpty(account), ps = orEmpty(program);
  sqlite3_bind_text(st, 1, hs.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, as.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 3, ps.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 4, static_cast<int>(args.size()));
  sqlite3_bind_text(st, 5, joined.c_str(), static_cast<int>(joined.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 6, sync ? 1 : 0);
  sqlite3_bind_int(st, 7, result);
  sqlite3_step(st);
}

bool readAll(int fd, void* buf, size_t n) {
  auto* p = static_cast<char*>(buf);
  size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

pid_t waitFor(pid_t pid, int* wstatus) {
  pid_t r;
  do r = waitpid(pid, wstatus, 0);
  while (r < 0 && errno == EINTR);
  return r;
}

// The kernel's highest capability, asked of the bounding set once for the process: the
// child checks every ambient capability up to it, and reads nothing for it once forked.
int lastCapability() {
  static const int last = [] {
    int c = 0;
    while (c < 64 && prctl(PR_CAPBSET_READ, c, 0, 0, 0) >= 0) ++c;
    return c - 1;
  }();
  return last;
}

// The environment of a program started for another account: the account's own home, names
// and shell from its password entry, a fixed PATH, the server's locale and time zone, and
// the home and session by which a listener it starts finds the server; nothing else of the
// server's (its HOME, its secrets). False when the password table has no such entry now.
bool accountEnvironment(const plt::Account& a, std::vector<std::string>* env) {
  passwd pw{};
  passwd* found = nullptr;
  std::vector<char> buf(2048);
  int err = 0;
  while ((err = getpwnam_r(a.name.c_str(), &pw, buf.data(), buf.size(), &found)) == ERANGE &&
         buf.size() < (size_t{1} << 20))
    buf.resize(buf.size() * 2);
  if (err || !found || pw.pw_uid != a.uid) return false;
  const std::string name = orEmpty(pw.pw_name), shell = orEmpty(pw.pw_shell);
  env->push_back("HOME=" + orEmpty(pw.pw_dir));
  env->push_back("USER=" + name);
  env->push_back("LOGNAME=" + name);
  env->push_back("SHELL=" + (shell.empty() ? std::string("/bin/sh") : shell));  // the table's empty shell
  env->push_back("PATH=/usr/local/bin:/usr/bin:/bin");
  for (char** e = environ; e && *e; ++e) {
    const std::string_view v(*e);
    if (v.starts_with("LANG=") || v.starts_with("LC_") || v.starts_with("TZ=") || v.starts_with("PLT_HOME=") ||
        v.starts_with("PLT_SESSION="))
      env->emplace_back(v);
  }
  return true;
}

// What the child of a start needs, all of it prepared before the fork.
struct Start {
  const plt::Account* as;  // the account to become; null: the server's own
  int lastCap;             // the kernel's highest capability, for the check of the ambient set
  const char* dir;
  const char* program;
  char** argv;
  char** envp;
};

// Child side, the standard three on /dev/null: nothing of the server's terminal, log or pipes.
bool nullStandard() {
  const int fd = open("/dev/null", O_RDWR);
  if (fd < 0) return false;
  bool ok = true;
  for (int i = 0; i <= 2; ++i)
    if (fd != i && dup2(fd, i) != i) ok = false;
  if (fd > 2) close(fd);
  return ok;
}

// Child side, no capability left to hand the program: the account's uid has emptied the
// effective and permitted sets (unless the server's secure bits keep them), not the
// inheritable one, which a program's file capabilities would turn into its own. All sets
// are emptied, the ambient one too, and then checked, for a call that answers without
// acting (a filter of system calls) must not let the program run with the server's.
bool dropCapabilities(int lastCap) {
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capset, &head, sets) != 0 || prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 ||
      syscall(SYS_capget, &head, sets) != 0)
    return false;
  for (const __user_cap_data_struct& d : sets)
    if (d.effective || d.permitted || d.inheritable) {
      errno = EPERM;
      return false;
    }
  for (int c = 0; c <= lastCap; ++c)
    if (const int set = prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_IS_SET, c, 0, 0); set != 0) {
      if (set > 0) errno = EPERM;
      return false;
    }
  return true;
}

// Child side: everything it needs was prepared before the fork, so it only makes
// async-signal-safe calls. It takes the identity of `as` (null: the server's own) first,
// so that the system judges the way to the directory and the program as the account's;
// the server's descriptors stay with the server (the error pipe is close-on-exec already).
// For another account it then stands apart from the server: a session of its own, so that
// no controlling terminal leads to the server's, /dev/null for the standard three, and no
// capability. Whatever fails travels back through the pipe as an exec failure does, and
// nothing runs.
[[noreturn]] void execChild(int errPipe, const Start& s) {
  // The account's identity for good: real, effective and saved alike, so that neither the
  // program nor anything it starts can take the server's back. By the system calls, which
  // act on the calling thread alone: the child of a fork has no other.
  const auto become = [](const plt::Account& a) {
    const gid_t g = a.groups.front();
    return syscall(SYS_setgroups, a.groups.size(), a.groups.data()) == 0 && syscall(SYS_setresgid, g, g, g) == 0 &&
           syscall(SYS_setresuid, a.uid, a.uid, a.uid) == 0;
  };
  const auto apart = [&] { return setsid() >= 0 && nullStandard() && dropCapabilities(s.lastCap); };
  if ((!s.as || (become(*s.as) && apart())) && close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
    // The server's own program reads /dev/null too; another account's has it on all three.
    if (!s.as) {
      int fd = open("/dev/null", O_RDONLY);
      if (fd >= 0 && fd != 0) {
        dup2(fd, 0);
        close(fd);
      }
    }
    if (chdir(s.dir) == 0) execvpe(s.program, s.argv, s.envp);
  }
  int e = errno;
  ssize_t ignored = write(errPipe, &e, sizeof e);
  (void)ignored;
  _exit(127);
}

int run(const char* host, const char* account, const char* program, char** argv, bool sync) {
  std::vector<std::string> args;
  for (char** a = argv; a && *a; ++a) args.emplace_back(*a);
  plt::HostInfo h;
  plt::Account acct;
  // An account the machine does not know has no identity to run under, and a thread that
  // is not root (for good or for a moment) cannot take another's: such a start runs nothing.
  // The calling thread is judged as it is now: another thread's ids are no part of it.
  plt::Acting acting = plt::Acting::kRefused;
  if (!program || !*program || !plt::resolveHost(host, &h) || !plt::resolveAccount(account, &acct) ||
      acct.groups.empty() || (acting = plt::actFor(acct)) == plt::Acting::kRefused) {
    recordRun(host, account, program, args, sync, -1);
    return -1;
  }
  // Root and the server's own account run as the thread is; any other as itself.
  const plt::Account* as = acting == plt::Acting::kAsAccount ? &acct : nullptr;
  std::vector<char*> av;
  if (args.empty()) av.push_back(const_cast<char*>(program));
  for (std::string& a : args) av.push_back(a.data());
  av.push_back(nullptr);

  // Another account's program gets an environment of its own; the server's own the server's.
  std::vector<std::string> env;
  if (as && !accountEnvironment(acct, &env)) {
    recordRun(host, account, program, args, sync, -1);
    return -1;
  }
  for (char** e = environ; !as && e && *e; ++e) {
    std::string_view v(*e);
    if (v.starts_with("PLT_HOST=") || v.starts_with("PLT_HOST_ROOT=") || v.starts_with("PLT_ACCOUNT=")) continue;
    env.emplace_back(*e);
  }
  const std::string dir = h.root.empty() ? "/" : h.root;
  env.push_back("PLT_HOST=" + h.name);
  env.push_back("PLT_HOST_ROOT=" + dir);
  env.push_back("PLT_ACCOUNT=" + acct.name);
  std::vector<char*> ev;
  for (std::string& e : env) ev.push_back(e.data());
  ev.push_back(nullptr);
  const Start start{as, as ? lastCapability() : -1, dir.c_str(), program, av.data(), ev.data()};

  int result = -1;
  int pipefd[2] = {-1, -1};
  bool piped = pipe2(pipefd, O_CLOEXEC) == 0;
  // A server without its standard three may be handed the pipe among them, where the child's
  // /dev/null would take the end it reports through: that end stands above them before the
  // fork, or nothing is started.
  if (piped && pipefd[1] <= 2) {
    const int moved = fcntl(pipefd[1], F_DUPFD_CLOEXEC, 3);
    close(pipefd[1]);
    pipefd[1] = moved;
    piped = moved >= 0;
    if (!piped) close(pipefd[0]);
  }
  if (piped) {
    pid_t pid = fork();
    if (pid == 0) {
      close(pipefd[0]);
      if (!sync) {
        // The program runs as a grandchild, adopted by init, so nothing is left to reap; for
        // another account it takes a session of its own again (execChild), as a sync start's does.
        setsid();
        pid_t grand = fork();
        if (grand != 0) _exit(grand > 0 ? 0 : 127);
      }
      execChild(pipefd[1], start);
    }
    close(pipefd[1]);
    if (pid > 0) {
      int wstatus = 0;
      if (!sync) waitFor(pid, &wstatus);
      int childErrno = 0;
      const bool execFailed = readAll(pipefd[0], &childErrno, sizeof childErrno);
      if (sync) {
        if (waitFor(pid, &wstatus) == pid && !execFailed && WIFEXITED(wstatus)) result = WEXITSTATUS(wstatus);
      } else if (!execFailed && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) {
        result = 0;
      }
    }
    close(pipefd[0]);
  }
  recordRun(host, account, program, args, sync, result);
  return result;
}

}  // namespace

extern "C" {

PLTstatus osExecuteSync(PLTconstString host, PLTconstString account, PLTconstString program, char** argv) {
  return run(host, account, program, argv, true);
}

PLTstatus osExecuteAsync(PLTconstString host, PLTconstString account, PLTconstString program, char** argv) {
  return run(host, account, program, argv, false);
}

int osRunCount(void) {
  plt::Home* h = plt::home();
  if (!h || !h->journal) return 0;
  if (sqlite3_exec(h->journal, kRunsSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return 0;
  sqlite3_stmt* st = nullptr;
  int n = 0;
  if (sqlite3_prepare_v2(h->journal, "SELECT count(*) FROM os_runs", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return n;
}

PLTstatus osGetRun(int i, PLTosRun* run) {
  if (!run || i < 0) return PLT_ERR_ARG;
  *run = PLTosRun{};
  plt::Home* h = plt::home();
  if (!h || !h->journal) return PLT_ERR_NOTFOUND;
  if (sqlite3_exec(h->journal, kRunsSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return PLT_ERR_DB;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h->journal,
                         "SELECT host, account, program, argc, argv, sync, result FROM os_runs"
                         " ORDER BY seq LIMIT 1 OFFSET ?1",
                         -1, &st, nullptr) != SQLITE_OK)
    return PLT_ERR_DB;
  sqlite3_bind_int(st, 1, i);
  PLTstatus s = PLT_ERR_NOTFOUND;
  if (sqlite3_step(st) == SQLITE_ROW) {
    auto text = [&](int c) { return reinterpret_cast<const char*>(sqlite3_column_text(st, c)); };
    run->host = nlsStrDup(orEmpty(text(0)).c_str());
    run->account = nlsStrDup(orEmpty(text(1)).c_str());
    run->program = nlsStrDup(orEmpty(text(2)).c_str());
    const int argc = sqlite3_column_int(st, 3);
    const std::string joined = orEmpty(text(4));
    run->argv = low_set_create_str(argc + 1);
    size_t from = 0;
    for (int k = 0; k < argc; ++k) {
      size_t to = k + 1 < argc ? joined.find(kArgSep, from) : joined.size();
      if (to == std::string::npos) to = joined.size();
      low_set_add_str(run->argv, joined.substr(from, to - from).c_str());
      from = to + 1;
    }
    run->sync = sqlite3_column_int(st, 5);
    run->result = sqlite3_column_int(st, 6);
    s = 0;
  }
  sqlite3_finalize(st);
  return s;
}

void osFreeRun(PLTosRun* run) {
  if (!run) return;
  nlsStrFree(run->host);
  nlsStrFree(run->account);
  nlsStrFree(run->program);
  low_set_destroy(&run->argv);
  *run = PLTosRun{};
}

}  // extern "C"
