// What the end-to-end tests do around a running server on their home: make the home and
// start its server with this process as client, start a program with its error output
// appended to the home's server log, store a data set with the plt tool (answering the
// OBIDs it made by label) and dump the store, write and read exchange files, and reach the
// session's workbench variables and preferences.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/ownuser.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"

namespace e2e {

inline pid_t spawnLogged(const std::string& dir, const std::vector<std::string>& argv, bool keepOutput = false) {
  pid_t pid = fork();
  if (pid == 0) {
    freopen((dir + "/server.log").c_str(), "a", stderr);
    if (keepOutput) freopen((dir + "/server.out").c_str(), "a", stdout);
    std::vector<char*> v;
    for (const std::string& a : argv) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    execv(v[0], v.data());
    _exit(127);
  }
  return pid;
}

inline std::map<std::string, std::string> loadDataSet(const std::string& dir, const std::string& lines) {
  plttest::spit(dir + "/data.txt", lines);
  const std::string cmd =
      std::string(VYD_BIN_DIR "/plt --home ") + dir + " load " + dir + "/data.txt >" + dir + "/load.out 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << plttest::slurp(dir + "/load.out");
  std::map<std::string, std::string> ids;
  std::istringstream out(plttest::slurp(dir + "/load.out"));
  for (std::string label, obid; out >> label >> obid && label != "loaded";) ids[label] = obid;
  return ids;
}

// The OBID of the `n`th relation (from 1) of a data set loadDataSet stored whose relation
// lines follow all its object lines: the load numbers them in line order, so its relations
// are numbered on after its objects, whose OBIDs are `ids` (twelve hexadecimal digits).
inline std::string relationObid(const std::map<std::string, std::string>& ids, int n) {
  long last = 0;
  for (const auto& [label, obid] : ids) last = std::max(last, std::stol(obid, nullptr, 16));
  char num[16];
  std::snprintf(num, sizeof num, "%012lX", last + n);
  return num;
}

// The account the session's files are reached under: the test process's own (the server's,
// which is started by it), whatever $USER says.
inline std::string user() { return plttest::ownUser(); }

// An exchange file as the CAD side writes it, and as it reads the answer back: object key
// -> slot -> value. Reading a file that is not there answers no objects.
using Slots = std::map<std::string, std::string>;
using Objects = std::map<std::string, Slots>;

inline bool writeObjects(const std::string& path, const Objects& objs) {
  sysObjSet* set = sys_objset_create();
  for (const auto& [key, slots] : objs) {
    sysObj* o = nullptr;
    sys_objset_obj_create(set, key.c_str(), &o);
    for (const auto& [n, v] : slots) sys_obj_slot_set(o, n.c_str(), v.c_str());
  }
  const bool ok = sys_objset_file_write1(set, path.c_str()) == 1;
  sys_objset_rm(&set);
  return ok;
}

inline Objects readObjects(const std::string& path) {
  Objects out;
  sysObjSet* set = sys_objset_create();
  if (sys_objset_file_read1(set, path.c_str()) == 1) {
    sysHTabGenCursor* cur = nullptr;
    while (sys_objset_cursor_next(set, &cur)) {
      sysObj* o = sys_objset_obj_cget(cur);
      Slots& s = out[sys_objset_key_cget(cur)];
      for (int i = 0, n = sys_obj_slot_count(o); i < n; ++i) {
        const char* v = sys_obj_slotvalue_iget(o, i);
        s[sys_obj_slotname_iget(o, i)] = v ? v : "";
      }
    }
    sys_objset_cursor_rm(&cur);
  }
  sys_objset_rm(&set);
  return out;
}

// A session message of PdmSessn (the CAD side's requests) as the stubs send it.
using SessionMessage = PLTstatus (*)(PLTconstString, int, PLTconstString, SetOfStrings, SetOfStrings*, integer*);

// CATIA's request written into the exchange file `file`, the message sent by the file's
// name, and the file read back: the answer is the file, never the output set. The home's
// server log `dir`/server.log tells why a send failed.
inline Objects askSession(const std::string& dir, SessionMessage message, const std::string& file,
                          const Objects& request, integer* mfail) {
  EXPECT_TRUE(writeObjects(file, request));
  SetOfStrings in = low_set_create_str(1), out = nullptr;
  low_set_add_str(in, file.c_str());
  *mfail = -1;
  EXPECT_EQ(message("PdmSessn", 0, "PdmSessn", in, &out, mfail), 0) << plttest::slurp(dir + "/server.log");
  EXPECT_EQ(out, nullptr) << "the answer is the file";
  low_set_destroy(&in);
  low_set_destroy(&out);
  return readObjects(file);
}

// The user's next answer to a dialog of the class `dialog` ("OKButton" confirms), queued
// with the plt tool beside the running server.
// An answer may set the dialog's values after the button, one "ATTR=VALUE" a line.
inline void answerDialog(const std::string& dir, const char* dialog, const std::string& answer) {
  const std::string out = dir + "/answer.out", text = dir + "/answer.txt";
  plttest::spit(text, answer);
  const std::string cmd = std::string(VYD_BIN_DIR "/plt --home ") + dir + " answer " + dialog + " \"$(cat '" +
                          text + "')\" >" + out + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << plttest::slurp(out);
}

// The plt tool's dump of every object of the class and below, beside the running server.
inline std::string dumpText(const std::string& dir, const char* cls) {
  const std::string out = dir + "/dump.out";
  const std::string cmd = std::string(VYD_BIN_DIR "/plt --home ") + dir + " dump " + cls + " >" + out + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << plttest::slurp(out);
  return plttest::slurp(out);
}

// The store as the plt tool dumps it beside the running server: OBID -> attribute -> value
// for every object of the class and below.
inline std::map<std::string, Slots> dumpStore(const std::string& dir, const char* cls) {
  std::map<std::string, Slots> objs;
  std::istringstream in(dumpText(dir, cls));
  std::string obid;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  ", 0) == 0 && !obid.empty()) {
      const size_t eq = line.find(" = ");
      if (eq != std::string::npos) objs[obid][line.substr(2, eq - 2)] = line.substr(eq + 3);
    } else if (const size_t sp = line.find(' '); sp != std::string::npos && line.find("objects") == std::string::npos) {
      obid = line.substr(sp + 1);
      objs[obid];
    }
  }
  return objs;
}

// A fresh home below /tmp named from `prefix`, with the project's schema and one host for
// server and CATIA rooted at "/" ("localhost"), the deliverables alone loaded (the product's
// server with the generic layer's library; nothing built from the tests), the listener
// started from the build's programs; `topCfg` lines are added at the top level, before the
// host's section. The session's environment names it, its
// session "desk" and the listener's record "listener.rec" in it. Empty when the home
// cannot be made.
inline std::string makeHome(const std::string& prefix, const std::string& topCfg = "") {
  const std::string dir = plttest::makeTempDir(prefix);
  if (dir.empty()) return "";
  std::error_code ec;
  if (pltHomeCreate(dir.c_str(), "localhost") == 0)
    std::filesystem::copy(VYD_SOURCE_DIR "/schema", dir + "/schema", std::filesystem::copy_options::recursive, ec);
  else
    ec = std::make_error_code(std::errc::io_error);
  if (ec) {
    plttest::removeTree(dir);
    return "";
  }
  std::ofstream(dir + "/plt.cfg", std::ios::trunc)
      << "PLT_METHOD_LIBRARIES=" VYD_LIB_DIR "/libsfep.so\n"
      << topCfg
      << "PLT_LOCAL_HOST=localhost\n[host localhost]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n"
      << "VYD_LISTENER_DIR=" VYD_BIN_DIR "\n";
  setenv("PLT_HOME", dir.c_str(), 1);
  setenv("PLT_SESSION", "desk", 1);
  setenv("PLT_WORK_HOST", "localhost", 1);
  setenv("VYD_LISTENER_RECORD", (dir + "/listener.rec").c_str(), 1);
  setenv("VYD_LISTENER_IDLE", "20", 1);
  return dir;
}

// The session's environment that makeHome set, gone.
inline void forgetHome() {
  for (const char* v :
       {"PLT_HOME", "PLT_SESSION", "PLT_WORK_HOST", "VYD_LISTENER_RECORD", "VYD_LISTENER_IDLE", "VYD_LISTENER_PORT_FROM"})
    unsetenv(v);
}

// The product's method server on the home `dir` (its error output in the home's server
// log), and this process its client; the server's pid in *server even when the client
// fails to connect, so that stopServerAndClient ends it.
// `program` may name another method server of the build; with `keepOutput` its standard
// output (the trace) is kept in the home's server.out.
inline ::testing::AssertionResult startServerAndClient(const std::string& dir, pid_t* server,
                                                       const std::string& program = "vydsvr",
                                                       bool keepOutput = false) {
  *server = spawnLogged(dir, {VYD_BIN_DIR "/" + program, "--home", dir}, keepOutput);
  const std::string sock = dir + "/server.sock", log = dir + "/server.log";
  for (int i = 0; i < 1000 && access(sock.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (access(sock.c_str(), F_OK) != 0) return ::testing::AssertionFailure() << "no server: " << plttest::slurp(log);
  std::string home = "--home=" + dir;
  char* argv[] = {const_cast<char*>("e2e"), home.data(), nullptr};
  char** av = argv;
  if (clInitMB2(2, &av, nullptr) != 0) return ::testing::AssertionFailure() << "clInitMB2 " << clLastError();
  for (int i = 0; i < 500 && clTestNetwork() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (clInitialize2(0) != 0) return ::testing::AssertionFailure() << clLastError() << plttest::slurp(log);
  return ::testing::AssertionSuccess();
}

// The CAD side's listener that a workbench launch starts has registered its address with
// the server once its pid file stands beside its record `listenerRecord`. The launch does
// not wait for it, as CATIA comes up in its own time; whatever sends to CATIA does.
inline bool listenerRegistered(const std::string& listenerRecord) {
  const std::string pidFile = listenerRecord + ".pid";
  for (int i = 0; i < 1500; ++i) {
    if (access(pidFile.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The client's end, the CAD side's listener whose record is `listenerRecord` (when a launch
// started one) and the server.
inline void stopServerAndClient(const std::string& listenerRecord, pid_t* server) {
  clLogout();
  clTerminate();
  clReleaseServers();
  if (*server > 0) {
    kill(*server, SIGTERM);
    waitpid(*server, nullptr, 0);
    *server = -1;
  }
  // A listener still starting has no pid file yet; one is given a moment to write it.
  const std::string pidFile = listenerRecord + ".pid";
  for (int i = 0; i < 50 && access(listenerRecord.c_str(), F_OK) == 0 && access(pidFile.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const long pid = access(pidFile.c_str(), F_OK) == 0 ? std::strtol(plttest::slurp(pidFile).c_str(), nullptr, 10) : 0;
  if (pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);
  // So that a launch after this one waits for its own listener, not the one just ended.
  unlink(pidFile.c_str());
}

// A workbench variable of the session, "<none>" when unset.
inline std::string var(const char* group, const char* name) {
  string v = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_g3GlobVarGet("g0GenWB", 0, "g0GenWB", group, name, &v, &mfail), 0);
  std::string out = v ? v : "<none>";
  nlsStrFree(v);
  return out;
}

inline void putVar(const char* group, const char* name, const char* value) {
  integer mfail = -1;
  EXPECT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", group, name, value, &mfail), 0);
}

// The user's preferences of the session: the x0Prefs attributes `attrs`.
inline ::testing::AssertionResult putPrefs(const Slots& attrs) {
  ObjectPtr p = nullptr;
  if (objNew("x0Prefs", &p) != 0) return ::testing::AssertionFailure() << "objNew x0Prefs";
  for (const auto& [n, v] : attrs) objSetAttribute(p, n.c_str(), v.c_str());
  integer mfail = -1;
  const integer rc = _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail);
  objDispose(p);
  if (rc != 0 || mfail != 0) return ::testing::AssertionFailure() << "_SetPrefInSesObj " << rc << ", mfail " << mfail;
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
