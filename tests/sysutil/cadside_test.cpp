/* The CAD-side stand-ins that the socket tests and the demo drive: the request script
 * speaks the handshake object manager that the framing reads, the listener records what
 * a server sends it. */
#include "support/testfiles.h"
#include "sysutil/sysutil.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// Starts a program and returns its pid at once, so the caller must pass that pid to `reap`. The
// variables in `env` are set after the fork, in the child alone, so the test process keeps its own
// environment. `args[0]` must be a path, because execv does not search PATH.
pid_t spawn(const std::vector<std::string>& args, const Env& env = {}) {
  pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process, and `reap` then reports 127.
    _exit(127);
  }
  return pid;
}

// Blocks until the child ends. Returns its exit status, or -1 when a signal ended it.
int reap(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using plttest::slurp;

const std::string kScript = std::string(VYD_BIN_DIR) + "/xt0request.sh";
const std::string kListener = std::string(VYD_BIN_DIR) + "/vydlistener";

// The pid in the name keeps test processes that run at the same time apart. Within one process the
// same `name` gives the same path again.
std::string temp_path(const char* name) {
  return std::string(::testing::TempDir()) + "cadside_" + std::to_string(getpid()) + "_" + name;
}

/* Starts the request script against a fresh server socket and takes its connection. */
struct ScriptRun {
  int server = 0, port = 0, client = 0;
  pid_t pid = -1;
  // The destructor closes both sockets and waits for the child, so a copy would do both a second
  // time.
  ScriptRun(const ScriptRun&) = delete;
  explicit ScriptRun(const Env& env) {
    // The port has to be known before the script starts, as it is one of its arguments. ASSERT
    // macros cannot be used in a constructor, hence EXPECT.
    EXPECT_EQ(serv_init_on_free_port(&port, &server), 1);
    pid = spawn({kScript, "READ", "127.0.0.1", std::to_string(port)}, env);
  }
  // Also runs when a test leaves early through an ASSERT. The sockets are closed before the wait,
  // so a script still reading its connection sees the end of it instead of keeping `reap` blocked.
  ~ScriptRun() {
    serv_client_close(&client);
    serv_close(&server);
    if (pid > 0) reap(pid);
  }
};

TEST(RequestScript, SendsTheHandshakeObjectManager) {
  const std::string record = temp_path("script");
  ScriptRun run({{"XT0_STANDIN_RECORD", record}, {"XT0_STANDIN_EXMAP", "/data/exmap dir"}});
  ASSERT_EQ(serv_accept_with_timeout(run.server, 20, &run.client), 1);
  sysObjSet* set = nullptr;
  ASSERT_EQ(net_preceive_objset(run.client, 20, &set), 1);
  sysObj* root = sys_objset_obj_get(set, "ROOT");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "V_CODE"), "105");
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "EXMAP"), "/data/exmap dir");
  // The test sets no variable for these four limits, so the numbers are the ones the script falls
  // back on.
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "MAX_ACTIVE_DATA"), "1000");
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "MAX_ACTIVE_INDEX"), "2000");
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "TOTAL_OVERLAY_INDEX"), "3000");
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "SESSION_MANAGER_KBYTES"), "4000");
  EXPECT_EQ(sys_objset_obj_count(set), 2);
  sys_objset_rm(&set);

  // What the server sends back after the handshake reaches the record.
  sysObjSet* answer = sys_objset_create();
  sysObj* o = nullptr;
  sys_objset_obj_create(answer, "A", &o);
  ASSERT_EQ(net_psend_objset(run.client, answer), 1);
  sys_objset_rm(&answer);
  serv_client_close(&run.client);
  const pid_t script = run.pid;
  // The script must have ended before its files are read, otherwise they could be incomplete.
  // Setting `run.pid` to -1 afterwards keeps the destructor from waiting for the same child again,
  // which is why the pid was copied first.
  EXPECT_EQ(reap(run.pid), 0);
  run.pid = -1;
  EXPECT_EQ(slurp(record), "argv READ 127.0.0.1 " + std::to_string(run.port) + "\n");
  const std::string bytes = slurp(record + ".answer");
  // The length 8 is needed because the fourth byte is zero; without it the string would end after
  // three bytes. The literal is split before the A because A is a hex digit and would otherwise be
  // taken into the escape.
  EXPECT_EQ(bytes, std::string("\x04\x06\x01\x00" "A\x01\x02\x05", 8));
  // The run names itself beside its record, so that whoever removes the record's directory
  // can wait for it: its pid, then its start time.
  const std::string pids = slurp(record + ".pids");
  EXPECT_EQ(pids.substr(0, pids.find(' ')), std::to_string(script)) << pids;
  EXPECT_EQ(std::count(pids.begin(), pids.end(), '\n'), 1) << pids;
  for (const char* suffix : {"", ".answer", ".pids"}) unlink((record + suffix).c_str());
}

TEST(RequestScript, RefusesWithCodeAndMessage) {
  ScriptRun run({{"XT0_STANDIN_MODE", "refuse"}, {"XT0_STANDIN_MESSAGE", "no licence"},
                 {"XT0_STANDIN_MAX_ACTIVE_DATA", ""}});
  ASSERT_EQ(serv_accept_with_timeout(run.server, 20, &run.client), 1);
  sysObjSet* set = nullptr;
  ASSERT_EQ(net_preceive_objset(run.client, 20, &set), 1);
  sysObj* root = sys_objset_obj_get(set, "ROOT");
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "V_CODE"), "110");
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "MESSAGE"), "no licence");
  // A variable that is set but empty arrives as an empty slot and is not replaced by the 1000 seen
  // in the handshake test.
  EXPECT_STREQ(sys_obj_slotvalue_get(root, "MAX_ACTIVE_DATA"), "");
  sys_objset_rm(&set);
}

// Each mode has its own scope, so one script is closed and reaped before the next one starts.
TEST(RequestScript, LoneObjectGarbageAndSilence) {
  {
    ScriptRun run(Env{{"XT0_STANDIN_MODE", "lone"}});
    ASSERT_EQ(serv_accept_with_timeout(run.server, 20, &run.client), 1);
    sysObjSet* set = nullptr;
    ASSERT_EQ(net_preceive_objset(run.client, 20, &set), 1);
    EXPECT_EQ(sys_objset_obj_get(set, "ROOT"), nullptr);
    EXPECT_EQ(sys_objset_obj_count(set), 1);
    sys_objset_rm(&set);
  }
  {
    ScriptRun run(Env{{"XT0_STANDIN_MODE", "garbage"}});
    ASSERT_EQ(serv_accept_with_timeout(run.server, 20, &run.client), 1);
    sysObjSet* set = nullptr;
    EXPECT_EQ(net_preceive_objset(run.client, 20, &set), -30);
  }
  {
    ScriptRun run(Env{{"XT0_STANDIN_MODE", "silent"}});
    ASSERT_EQ(serv_accept_with_timeout(run.server, 20, &run.client), 1);
    sysObjSet* set = nullptr;
    // A silent peer gives -20 once the short wait is over, while unreadable bytes give -30, so a
    // caller can tell the two apart.
    EXPECT_EQ(net_preceive_objset(run.client, 1, &set), -20);
  }
}

TEST(Listener, RecordsCodeTextAndObjectManager) {
  const std::string record = temp_path("listener");
  const std::string portfile = temp_path("port");
  // A file left by an earlier process with the same pid would hand the loop below an old port, so
  // it goes before the listener starts.
  unlink(portfile.c_str());
  pid_t pid = spawn({kListener, "-o", record, "-P", portfile, "-n", "2", "-t", "20"});
  int port = 0;
  // atoi gives 0 for empty text, so the loop goes on until a port has been written. 200 rounds of
  // 50 ms limit the wait to about 10 seconds.
  for (int i = 0; i < 200 && !port; ++i) {
    port = atoi(slurp(portfile).c_str());
    if (!port) usleep(50000);
  }
  ASSERT_GT(port, 0);

  int s = 0;
  ASSERT_EQ(clnt_server_connect("127.0.0.1", port, &s), 1);
  sysObjSet* set = sys_objset_create();
  sysObj* o = nullptr;
  sys_objset_obj_create(set, "P1", &o);
  sys_obj_slot_set(o, "NAME", "bolt");
  EXPECT_EQ(net_psend_code_string(s, 100, "VYD_SELECT_OK"), 1);
  EXPECT_EQ(net_psend_objset(s, set), 1);
  clnt_server_disconnect(&s);
  sys_objset_rm(&set);

  ASSERT_EQ(clnt_server_connect("127.0.0.1", port, &s), 1);
  // Two messages over one connection are recorded as two code and text pairs under a single answer
  // heading.
  EXPECT_EQ(net_psend_code_string(s, 110, "VYD_CANCEL"), 1);
  EXPECT_EQ(net_psend_code_string(s, 110, "VYD_CANCEL"), 1);
  clnt_server_disconnect(&s);
  // Started with `-n 2`, the listener ends by itself after the second connection. Waiting for it
  // first means the record is complete when it is read.
  EXPECT_EQ(reap(pid), 0);
  EXPECT_EQ(slurp(record),
            "answer 1\ncode 100\ntext VYD_SELECT_OK\nobjset 1\nobject P1\nslot NAME=bolt\nclosed\n"
            "answer 2\ncode 110\ntext VYD_CANCEL\ncode 110\ntext VYD_CANCEL\nclosed\n");
  unlink(record.c_str());
  unlink(portfile.c_str());
}

}  // namespace
