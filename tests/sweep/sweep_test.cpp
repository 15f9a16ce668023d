// Every bound row of the method tables (the generic layer's, the product's, the add-on's)
// and every message the platform answers at its root, sent once with well-typed non-null
// values to a method server of its own on a fresh home, which then has to stop cleanly:
// exit status 0 and, in the sanitizer tree, no report (leaks included) in its log.
//
// Each row's server runs in a network namespace of its own (loopback only), with a search
// path that holds nothing but the CAD side's stand-ins, and its home's host rooted in the
// home, so whatever a row starts, shows or copies stays in that home. Rows run in a few
// worker processes at once; a row gets a fixed time, after which its server is killed and
// the row fails.
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plt/plt.h"
#include "support/testfiles.h"
#include "tools/stubgen/msgdecl.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
constexpr int kRowSeconds = 120;  // a row's send; the sanitizer tree runs several times slower
#else
constexpr bool kSanitized = false;
constexpr int kRowSeconds = 40;
#endif
constexpr int kWorkers = 4;
constexpr char kHost[] = "sweephost";

struct Row {
  std::string table;    // whose table: fep, vyd, zyr or platform
  std::string program;  // the server the row is sent to
  std::string libs;     // the other method libraries its home loads
  std::string cls, msg;
  const stubgen::Message* decl = nullptr;
  std::string name() const { return table + " " + cls + " " + msg; }
};

// ---- the declarations and the rows

std::map<std::string, stubgen::Message> declarations(std::map<std::string, std::string>* unitOf) {
  std::map<std::string, stubgen::Message> out;
  for (const auto& e : fs::directory_iterator(VYD_SOURCE_DIR "/schema")) {
    if (e.path().extension() != ".msgdecl") continue;
    stubgen::Unit unit;
    std::string error;
    EXPECT_TRUE(stubgen::readUnit(e.path().string(), unit, error)) << error;
    for (const stubgen::Message& m : unit.messages) {
      out[m.name] = m;
      (*unitOf)[m.name] = unit.name;
    }
  }
  return out;
}

// The (class, message) rows of a method table's row file.
std::vector<std::pair<std::string, std::string>> boundRows(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream in(slurp(file));
  for (std::string line; std::getline(in, line);) {
    size_t open = line.find('('), comma = line.find(", "), close = line.find(')');
    if (line.rfind("METHOD_ROW(", 0) == 0 && comma != std::string::npos && close != std::string::npos)
      rows.emplace_back(line.substr(open + 1, comma - open - 1), line.substr(comma + 2, close - comma - 2));
  }
  return rows;
}

// ---- a home of its own for each row

// The files every row's home starts from: the store, the schema, and a directory of the
// programs a row may start by name (the CAD side's stand-ins and the few tools they and
// the product call), which is the servers' whole search path.
std::string makeTemplate() {
  const std::string dir = plttest::makeTempDir("/tmp/pltsweep-tmpl-");
  if (dir.empty() || pltHomeCreate(dir.c_str(), kHost) != 0) return "";
  std::error_code ec;
  fs::copy(VYD_SOURCE_DIR "/schema", dir + "/schema", fs::copy_options::recursive, ec);
  fs::create_directories(dir + "/bin", ec);
  fs::create_directories(dir + "/tmp", ec);
  fs::create_directories(dir + "/hosts/" + std::string(kHost) + "/exmap", ec);
  for (const char* p : {"vydlstnr", "xt0request.sh", "VYDRename", "VYDSender"})
    fs::create_symlink(std::string(VYD_BIN_DIR "/") + p, dir + "/bin/" + p, ec);
  for (const char* p : {"/bin/ln", "/bin/cat", "/bin/sleep"})
    fs::create_symlink(p, dir + "/bin/" + fs::path(p).filename().string(), ec);
  return ec ? "" : dir;
}

std::string makeRowHome(const std::string& tmpl, const Row& row) {
  const std::string dir = plttest::makeTempDir("/tmp/pltsweep-");
  if (dir.empty()) return "";
  std::error_code ec;
  fs::copy(tmpl, dir, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  std::ofstream(dir + "/plt.cfg", std::ios::trunc)
      << "PLT_METHOD_LIBRARIES=" << row.libs << "\n"
      << "PLT_LOCAL_HOST=" << kHost << "\n"
      << "[host " << kHost << "]\n"
      << "PLT_HOST_ROOT=" << dir << "/hosts/" << kHost << "\n"
      << "PLT_HOST_OSTYPE=UNIX\n"
      << "VYD_LISTENER_DIR=" << dir << "/bin\n";
  if (ec) {
    plttest::removeTree(dir);
    return "";
  }
  return dir;
}

// Only loopback: the namespace's own, brought up.
bool loopbackOnly() {
  if (unshare(CLONE_NEWNET) != 0) return false;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags |= IFF_UP;
  up = up && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
  if (fd >= 0) close(fd);
  return up;
}

// Whether this process may give a child a network of its own.
bool canIsolate() {
  pid_t pid = fork();
  if (pid == 0) _exit(loopbackOnly() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

pid_t startServer(const std::string& dir, const Row& row) {
  pid_t pid = fork();
  if (pid == 0) {
    int log = open((dir + "/server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0 || dup2(log, 2) < 0 || !loopbackOnly()) _exit(126);
    // Whatever a row names relative or temporary lands in its home too.
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("PATH", (dir + "/bin").c_str(), 1);
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    setenv("XT0_STANDIN_EXMAP", (dir + "/hosts/" + kHost + "/exmap").c_str(), 1);
    std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=1").c_str(), 1);
    execl(row.program.c_str(), row.program.c_str(), "--home", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Up to `seconds` for the server to end; its wait status, or -1 when it did not.
int waitServer(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// ---- the values of one send

// A few ordinary attributes of the class, each given a value of its type.
void fill(ObjectPtr o, const std::string& cls) {
  MetaPtr meta = nullptr;
  SetOfStrings names = nullptr;
  if (oiMetaGetDefaultMeta(&meta) != 0 || metaGetAllClassAttributes(meta, cls.c_str(), &names) != 0) return;
  for (int i = 0, set = 0; i < low_set_size(names) && set < 3; ++i) {
    const char* a = low_set_get_str(names, i);
    int plain = 0;
    string kind = nullptr, type = nullptr;
    if (!std::strcmp(a, "OBID") || !std::strcmp(a, "Class") || metaIsNameValuePair(meta, cls.c_str(), a, &plain) ||
        !plain || metaGetAttributeTypes(meta, cls.c_str(), a, &kind, &type))
      continue;
    if (objSetAttribute(o, a, type && !std::strcmp(type, "integer") ? "2" : "sweep") == 0) ++set;
  }
  low_set_destroy(&names);
}

ObjectPtr object(const std::string& cls) {
  ObjectPtr o = nullptr;
  if (objNew(cls.c_str(), &o) != 0) objNew("PltRoot", &o);
  if (o) fill(o, cls);
  return o;
}

// One entry of the vector: its variable, and the address of it for a by-address entry.
struct Slot {
  int code = 0;
  int b = 0;
  integer n = 0;
  char* s = nullptr;
  NVSET nvs = nullptr;
  SetPtr set = nullptr;
  ObjectPtr o = nullptr;
  void* var = nullptr;
  void* addr = nullptr;
};

class Vector {
 public:
  Vector(const Row& row, ObjectPtr receiver) {
    const stubgen::Message& m = *row.decl;
    std::vector<int> codes{m.receiverCode};
    for (const stubgen::Arg& a : m.args) codes.push_back(stubgen::typeCode(a));
    codes.push_back(m.mfailCode);
    codes.resize(static_cast<size_t>(m.sendCount()));
    slots_.resize(codes.size());
    for (size_t k = 0; k < codes.size(); ++k) {
      Slot& s = slots_[k];
      s.code = codes[k];
      const bool out = (s.code & PLT_OUT) != 0;
      switch (s.code & PLT_T_MASK) {
        case PLT_T_BOOLEAN: s.b = out ? 0 : 1, s.var = &s.b; break;
        case PLT_T_INTEGER: s.n = out ? 0 : 1, s.var = &s.n; break;
        case PLT_T_STRING:
          s.s = out ? nullptr : const_cast<char*>(k == 0 ? row.cls.c_str() : "sweep");
          s.var = &s.s;
          break;
        case PLT_T_NVSET:
          if (!out) dlow_nvs_set(&s.nvs, "sweep", "1"), dlow_nvs_set(&s.nvs, "sweep2", "2");
          s.var = &s.nvs;
          break;
        case PLT_T_SETOFSTRINGS:
          if (!out) s.set = low_set_create_str(2), low_set_add_str(s.set, "sweep"), low_set_add_str(s.set, "sweep2");
          s.var = &s.set;
          break;
        case PLT_T_SETOFOBJECTS:
          if (!out) s.set = low_set_create(2), low_set_add(s.set, object(row.cls)), low_set_add(s.set, object(row.cls));
          s.var = &s.set;
          break;
        case PLT_T_OBJECTPTR:
          s.o = out ? nullptr : k == 0 ? receiver : object(row.cls);
          s.var = &s.o;
          break;
      }
      sent_.push_back(s.s);
      s.addr = s.var;
      args_.push_back((s.code & PLT_BYADDR) ? &s.addr : s.var);
      types_.push_back(s.code);
    }
  }

  // What the answer left in the variables, freed; the receiver is the caller's.
  ~Vector() {
    for (size_t k = 0; k < slots_.size(); ++k) {
      Slot& s = slots_[k];
      switch (s.code & PLT_T_MASK) {
        case PLT_T_STRING:
          if (s.s != sent_[k]) nlsStrFree(s.s);
          break;
        case PLT_T_NVSET: dlow_nvs_destroy(&s.nvs); break;
        case PLT_T_SETOFSTRINGS: low_set_destroy(&s.set); break;
        case PLT_T_SETOFOBJECTS: ulyObjDisposeAll(&s.set); break;
        case PLT_T_OBJECTPTR:
          if (k != 0) objDispose(s.o);
          break;
      }
    }
  }

  void** args() { return args_.data(); }
  int* types() { return types_.data(); }
  int count() const { return static_cast<int>(types_.size()); }

 private:
  std::vector<Slot> slots_;
  std::vector<char*> sent_;
  std::vector<void*> args_;
  std::vector<int> types_;
};

// ---- one row, in a worker process

volatile pid_t rowServer = -1;
volatile sig_atomic_t rowTimedOut = 0;

void onRowTimeout(int) {
  rowTimedOut = 1;
  if (rowServer > 0) kill(rowServer, SIGKILL);
}

bool connectClient(const std::string& dir) {
  std::string home = "--home=" + dir;
  char* argv[] = {const_cast<char*>("sweep"), home.data(), nullptr};
  char** av = argv;
  if (clInitMB2(2, &av, nullptr) != 0) return false;
  for (int i = 0; i < 500 && clTestNetwork() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return clInitialize2(0) == 0;
}

// A listener that a launch started has written its pid beside its record.
void stopListener(const std::string& dir) {
  const std::string pidFile = dir + "/listener.rec.pid";
  for (int i = 0; i < 50 && access((dir + "/listener.rec").c_str(), F_OK) == 0 && access(pidFile.c_str(), F_OK) != 0;
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const long pid = access(pidFile.c_str(), F_OK) == 0 ? std::strtol(slurp(pidFile).c_str(), nullptr, 10) : 0;
  if (pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);
}

// "" when the row's server answered and stopped cleanly; else what went wrong, with its log.
std::string runRow(const std::string& tmpl, const Row& row) {
  const std::string dir = makeRowHome(tmpl, row);
  if (dir.empty()) return "no home";
  setenv("PLT_HOME", dir.c_str(), 1);
  setenv("PLT_SESSION", "desk", 1);
  setenv("PLT_WORK_HOST", kHost, 1);
  setenv("VYD_LISTENER_RECORD", (dir + "/listener.rec").c_str(), 1);
  setenv("VYD_LISTENER_IDLE", "5", 1);
  const std::string log = dir + "/server.log";
  std::string why;
  pid_t server = startServer(dir, row);
  for (int i = 0; i < 6000 && slurp(log).find("serving ") == std::string::npos; ++i) {
    if (waitpid(server, nullptr, WNOHANG) == server) {
      server = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (server < 0 || slurp(log).find("serving ") == std::string::npos) why = "the server did not come up";
  if (why.empty() && !connectClient(dir)) why = std::string("no client: ") + clLastError();
  if (why.empty()) {
    ObjectPtr receiver = row.decl->receiverCode == 0x105 ? nullptr : object(row.cls);
    {
      Vector v(row, receiver);
      PLTstatus mstat = 0;
      rowServer = server;
      rowTimedOut = 0;
      alarm(kRowSeconds);
      msgSend(row.msg.c_str(), row.cls.c_str(), nullptr, nullptr, 0, receiver, 0, 0, 0, v.args(), v.types(),
              v.count(), &mstat);
      alarm(0);
      rowServer = -1;
      if (rowTimedOut) why = "no answer within " + std::to_string(kRowSeconds) + " s";
    }
    objDispose(receiver);
  }
  clLogout();
  clTerminate();
  clReleaseServers();
  stopListener(dir);
  if (server > 0) {
    kill(server, SIGTERM);
    int status = waitServer(server, kSanitized ? 120 : 30);
    if (status == -1) {
      kill(server, SIGKILL);
      waitpid(server, nullptr, 0);
      if (why.empty()) why = "did not stop";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      if (why.empty()) why = "stopped with wait status " + std::to_string(status);
    }
  }
  const std::string text = slurp(log);
  // The server refuses a vector other than the declared one: the sweep's own fault.
  if (why.empty() && text.find("refused " + row.msg + " of pid") != std::string::npos) why = "vector refused";
  if (why.empty() && (text.find("Sanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos))
    why = "sanitizer report";
  if (!why.empty()) why += "\n" + (text.size() > 6000 ? text.substr(text.size() - 6000) : text);
  plttest::removeTree(dir);
  return why;
}

// A worker runs every kWorkers-th row and writes one record a row: its name, then "ok" or
// the failure, ended by a line "\x1e".
[[noreturn]] void worker(const std::string& tmpl, const std::vector<Row>& rows, int w, const std::string& out) {
  signal(SIGALRM, onRowTimeout);
  std::ofstream o(out);
  for (size_t i = static_cast<size_t>(w); i < rows.size(); i += kWorkers) {
    const std::string why = runRow(tmpl, rows[i]);
    o << rows[i].name() << "\n" << (why.empty() ? "ok" : why) << "\n\x1e\n" << std::flush;
  }
  o.close();
  _exit(0);
}

TEST(Sweep, EveryBoundRowWithWellTypedValuesLeavesAServerThatStopsCleanly) {
  if (!canIsolate()) GTEST_SKIP() << "the servers need a network namespace of their own (CAP_SYS_ADMIN)";
  std::map<std::string, std::string> unitOf;
  const auto decls = declarations(&unitOf);
  const std::string fep = VYD_LIB_DIR "/libsfep.so", vyd = VYD_LIB_DIR "/libsvyd.so",
                    zyr = VYD_LIB_DIR "/libszyr.so";
  const struct {
    const char* table;
    const char* rows;
    const char* program;
    std::string libs;
  } tables[] = {
      {"fep", VYD_SOURCE_DIR "/fep/svr/feprows.inc", VYD_BIN_DIR "/fepsvr", vyd + "," + zyr},
      {"vyd", VYD_SOURCE_DIR "/vyd/svr/vydrows.inc", VYD_BIN_DIR "/vydsvr", fep + "," + zyr},
      {"zyr", VYD_SOURCE_DIR "/zyr/svr/zyrrows.inc", VYD_BIN_DIR "/zyrsvr", fep + "," + vyd},
  };
  std::vector<Row> rows;
  for (const auto& t : tables)
    for (const auto& [cls, msg] : boundRows(t.rows)) rows.push_back({t.table, t.program, t.libs, cls, msg});
  const std::string tmpl = makeTemplate();
  ASSERT_FALSE(tmpl.empty());
  // The platform's own messages: those it answers at its root with no method library
  // loaded, each sent to the product's server.
  ASSERT_EQ(pltHomeOpen(tmpl.c_str(), nullptr), 0);
  for (const auto& [name, m] : decls)
    if (unitOf[name] == "pltmess" && msgClassAnswers(name.c_str(), "PltRoot"))
      rows.push_back({"platform", VYD_BIN_DIR "/vydsvr", fep + "," + zyr, "PltRoot", name});
  pltHomeClose();
  for (Row& r : rows) {
    auto d = decls.find(r.msg);
    ASSERT_NE(d, decls.end()) << r.msg << " is bound but not declared";
    r.decl = &d->second;
  }
  // VYD_SWEEP_ONLY=TEXT runs the rows whose name holds TEXT, to look at one again.
  if (const char* only = getenv("VYD_SWEEP_ONLY"))
    std::erase_if(rows, [only](const Row& r) { return r.name().find(only) == std::string::npos; });

  std::vector<pid_t> workers;
  for (int w = 0; w < kWorkers; ++w) {
    pid_t pid = fork();
    if (pid == 0) worker(tmpl, rows, w, tmpl + "/worker" + std::to_string(w));
    workers.push_back(pid);
  }
  for (pid_t pid : workers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker wait status " << status;
  }
  size_t seen = 0;
  for (int w = 0; w < kWorkers; ++w) {
    std::istringstream in(slurp(tmpl + "/worker" + std::to_string(w)));
    std::string name, line, why;
    while (std::getline(in, name)) {
      why.clear();
      while (std::getline(in, line) && line != "\x1e") why += line + "\n";
      ++seen;
      EXPECT_EQ(why, "ok\n") << name;
    }
  }
  EXPECT_EQ(seen, rows.size()) << "rows without a record";
  std::printf("swept %zu rows\n", rows.size());
  plttest::removeTree(tmpl);
}

}  // namespace
