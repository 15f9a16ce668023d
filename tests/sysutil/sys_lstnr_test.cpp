/* The listener answer and the request handshake against the CAD-side stand-ins: answers
 * read byte for byte by a raw listener, the handshake with the request script started
 * for real, the workbench variables served by a small test method table, and callers
 * that are not the CATIA host turned away. */
#include "sysutil/sysutil.h"

#include "support/plthome.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

/* ---- what the handshake calls outside the utility library ---- */

struct Started {
  std::string host, user;
  std::vector<std::string> argv;
};
std::vector<Started> g_started;
std::vector<pid_t> g_children;

std::map<std::string, std::string> g_vars;  // "group/attribute" -> value
int g_varPutMfail = 0;

int g_ftstat = 0;

PLTstatus globVarPut(void** a) {
  EXPECT_STREQ(*static_cast<const char**>(a[0]), "g0GenWB");
  const char* obj = *static_cast<char**>(a[1]);
  const char* attr = *static_cast<char**>(a[2]);
  const char* value = *static_cast<char**>(a[3]);
  g_vars[std::string(obj) + "/" + attr] = value ? value : "";
  return g_varPutMfail;
}

const plttest::TestRow kRows[] = {{"g0GenWBg3GlobVarPut", globVarPut}};
PLTstatus lookup(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

extern "C" {

/* The generic layer's send stub, which this test does not carry: a class message. */
PLTstatus _g3GlobVarPut(PLTconstString _class, int getParent, PLTconstString className,
                        PLTconstString objName, PLTconstString attribute, PLTconstString value,
                        integer* mfail) {
  if (!className || !objName || !attribute || !mfail) return 10;
  *mfail = 0;
  void* args[] = {&className, &objName, &attribute, &value, &mfail};
  int types[] = {0x105, 0x105, 0x105, 0x105, 0x483};
  PLTstatus mstat = 0;
  PLTstatus st = msgSend("g3GlobVarPut", _class, nullptr, nullptr, getParent, nullptr, 0, 0, 0,
                         args, types, 5, &mstat);
  if (st != 0) return st;
  if (mstat != 0) *mfail = mstat;
  return 0;
}

/* The exchange-file unit's version test tests nothing. */
PLTstatus x7CheckVYDVersion(sysObjSet*, integer* mfail) {
  *mfail = 0;
  return 0;
}

PLTstatus x7ftReadStringSet(const char*, const char*, const char*, SetPtr* a_set, int* a_ftstat,
                            integer* mfail) {
  *a_set = low_set_create_str(1);
  *a_ftstat = g_ftstat;
  *mfail = 0;
  return 0;
}

/* Program start on a host, as the platform does it: this machine, the argument vector as
 * given, no shell; an undeclared host is refused. */
PLTstatus osExecuteAsync(PLTconstString host, PLTconstString user, PLTconstString program,
                         char** argv) {
  if (host && std::string(host) != "localhost") return 50;
  Started s{host ? host : "", user ? user : "", {}};
  for (char** p = argv; *p; ++p) s.argv.push_back(*p);
  g_started.push_back(s);
  pid_t pid = fork();
  if (pid == 0) {
    std::string path = std::string(VYD_BIN_DIR) + "/" + program;
    execv(path.c_str(), argv);
    _exit(127);
  }
  if (pid < 0) return 50;
  g_children.push_back(pid);
  return 0;
}

}  // extern "C"

namespace {

/* ---- the listener answer ---- */

/* A raw listener: takes one connection and reads every byte until the sender closes. */
struct RawListener {
  int sock = -1;
  int port = 0;
  RawListener() {
    sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    getsockname(sock, reinterpret_cast<sockaddr*>(&sa), &len);
    port = ntohs(sa.sin_port);
    listen(sock, 2);
  }
  ~RawListener() { close(sock); }
  Bytes take() {
    Bytes got;
    int c = accept(sock, nullptr, nullptr);
    uint8_t buf[4096];
    for (ssize_t n; (n = recv(c, buf, sizeof buf, 0)) > 0;) got.insert(got.end(), buf, buf + n);
    close(c);
    return got;
  }
  bool called() {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    timeval tv{0, 200000};
    fd_set set;
    FD_ZERO(&set);
    FD_SET(sock, &set);
    return select(sock + 1, &set, nullptr, nullptr, &tv) > 0 &&
           accept(sock, reinterpret_cast<sockaddr*>(&peer), &len) >= 0;
  }
};

Bytes code_string(int code, const std::string& text) {
  Bytes b(text.size() + 4);
  b[0] = uint8_t((code + 8192) % 128);
  b[1] = uint8_t((code + 8192) / 128);
  b[2] = uint8_t(text.size());
  std::copy(text.begin(), text.end(), b.begin() + 4);
  return b;
}

Bytes twice(const Bytes& b) {
  Bytes out = b;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

struct AnswerCase {
  int code;
  const char* text;
  friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << "code " << c.code; }
};

class ListenerAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ListenerAnswer, CodeWithoutObjectManagerGoesOutTwice) {
  const AnswerCase c = GetParam();
  RawListener listener;
  std::thread answer([&] {
    EXPECT_EQ(vydut_server_send_answer_to_listener("127.0.0.1", listener.port, c.code, nullptr), 0);
  });
  Bytes got = listener.take();
  answer.join();
  EXPECT_EQ(got, twice(code_string(c.code, c.text)));
}

INSTANTIATE_TEST_SUITE_P(Table, ListenerAnswer,
                         ::testing::Values(AnswerCase{102, "VYD_STORE_FAILED"},
                                           AnswerCase{105, "VYD_STORE_OK"},
                                           AnswerCase{110, "VYD_CANCEL"},
                                           AnswerCase{120, "VYD_SELECT_FAILED"},
                                           AnswerCase{130, "VYD_PARTIAL_OK"}));

TEST(ListenerAnswerSelect, SelectionSendsTheObjectManagerAndNullIsAnEmptyOne) {
  {
    RawListener listener;
    std::thread answer([&] { vydut_server_send_answer_to_listener("127.0.0.1", listener.port, 100, nullptr); });
    Bytes got = listener.take();
    answer.join();
    Bytes want = code_string(100, "VYD_SELECT_OK");
    want.push_back(4);
    want.push_back(5);
    EXPECT_EQ(got, want);
  }
  // Through the recording listener stand-in, with content.
  const std::string dir = ::testing::TempDir();
  const std::string record = dir + "lstnr_record_" + std::to_string(getpid());
  const std::string portfile = dir + "lstnr_port_" + std::to_string(getpid());
  unlink(portfile.c_str());
  pid_t pid = fork();
  if (pid == 0) {
    std::string prog = std::string(VYD_BIN_DIR) + "/vydlistener";
    execl(prog.c_str(), prog.c_str(), "-o", record.c_str(), "-P", portfile.c_str(), "-t", "20",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int port = 0;
  for (int i = 0; i < 200 && !port; ++i) {
    port = atoi(slurp(portfile).c_str());
    if (!port) usleep(50000);
  }
  ASSERT_GT(port, 0);
  sysObjSet* set = sys_objset_create();
  sysObj* o = nullptr;
  sys_objset_obj_create(set, "PART", &o);
  sys_obj_slot_set(o, "PartNumber", "4711");
  EXPECT_EQ(vydut_server_send_answer_to_listener("localhost", port, 100, set), 0);
  sys_objset_rm(&set);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(slurp(record),
            "answer 1\ncode 100\ntext VYD_SELECT_OK\nobjset 1\nobject PART\nslot PartNumber=4711\n"
            "closed\n");
  unlink(record.c_str());
  unlink(portfile.c_str());
}

TEST(ListenerAnswerSelect, UnknownCodeOpensNoConnectionAndNoListenerIsNoFailure) {
  RawListener listener;
  for (int code : {0, 101, -1}) {
    EXPECT_EQ(vydut_server_send_answer_to_listener("127.0.0.1", listener.port, code, nullptr), 0);
    EXPECT_FALSE(listener.called()) << code;
  }
  int port = 0, sock = 0;
  ASSERT_EQ(serv_init_on_free_port(&port, &sock), 1);
  serv_close(&sock);  // nobody listens there now
  EXPECT_EQ(vydut_server_send_answer_to_listener("127.0.0.1", port, 110, nullptr), 0);
  EXPECT_EQ(vydut_server_send_answer_to_listener(nullptr, port, 110, nullptr), 0);
}

/* ---- the request handshake ---- */

class Handshake : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }

  void SetUp() override {
    PltHomeTest::SetUp();
    namespace fs = std::filesystem;
    // The home's host becomes "localhost", which the request script can reach and the
    // address check can resolve.
    std::string cfg = slurp(dir_ + "/plt.cfg");
    for (size_t at; (at = cfg.find("pltlocal")) != std::string::npos;) cfg.replace(at, 8, "localhost");
    std::ofstream(dir_ + "/plt.cfg", std::ios::trunc) << cfg;
    fs::rename(fs::path(dir_) / "hosts" / "pltlocal", fs::path(dir_) / "hosts" / "localhost");
    // The texts the handshake shows, in a catalogue copy of the test's own.
    const fs::path schema = fs::path(dir_) / "testschema";
    fs::copy(VYD_SOURCE_DIR "/schema", schema, fs::copy_options::recursive);
    std::ofstream(schema / "messages.cat", std::ios::app)
        << "23x0WkBnch045 = No port to listen on ({ERRCODE}).\n"
        << "23x0WkBnch046 = The request could not be started.\n"
        << "23x0WkBnch047 = CATIA did not call back within {TIME} seconds.\n"
        << "23x0WkBnch048 = CATIA sent no exchange map within {TIME} seconds.\n"
        << "23x0WkBnch051 = CATIA refused: {MsgSub}\n";
    schemaDir_ = schema.string();
    g_started.clear();
    g_vars.clear();
    g_varPutMfail = 0;
    g_ftstat = 0;
    record_ = dir_ + "/script.record";
    setenv("XT0_STANDIN_RECORD", record_.c_str(), 1);
  }

  void TearDown() override {
    serv_client_close(&client_);
    serv_close(&server_);
    for (pid_t pid : g_children) {
      int status = 0;
      int i = 0;
      while (waitpid(pid, &status, WNOHANG) == 0 && i++ < 100) usleep(50000);
      if (i > 100) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    g_children.clear();
    for (const char* k : {"XT0_STANDIN_MODE", "XT0_STANDIN_DELAY", "XT0_STANDIN_MESSAGE",
                          "XT0_STANDIN_MAX_ACTIVE_DATA", "XT0_STANDIN_SESSION_MANAGER_KBYTES",
                          "XT0_STANDIN_RECORD", "XT0_STANDIN_EXMAP"})
      unsetenv(k);
    PltHomeTest::TearDown();
  }

  void open(const std::string& config = "XT0_NET_TIMEOUT=5") {
    addConfig(config);
    openHome();
    registerLookup(lookup);
  }

  int run(const char* command = "READ") {
    exmap_ = reinterpret_cast<char*>(1);
    mfail_ = -1;
    int st = vydut_server_get_exchangemap_from_catia(command, "localhost", &exmap_, &server_,
                                                     &client_, &mfail_);
    if (exmap_) exmapText_ = exmap_;
    return st;
  }

  /* The port that the script was told to call back on. */
  int scriptPort() const {
    return g_started.empty() || g_started[0].argv.size() < 4 ? 0 : atoi(g_started[0].argv[3].c_str());
  }

  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    for (const auto& t : shownTexts()) ids.push_back(t.id + (t.inserts.empty() ? "" : " " + t.inserts));
    return ids;
  }

  std::string record_;
  char* exmap_ = nullptr;
  std::string exmapText_;
  int server_ = 0, client_ = 0, mfail_ = 0;
};

TEST_F(Handshake, CadSideCallsBackWithMapAndLimits) {
  open();
  EXPECT_EQ(run("READ"), 0);
  EXPECT_EQ(mfail_, 0);
  EXPECT_EQ(exmapText_, "/tmp/xt0exmap");
  EXPECT_GT(server_, 0);
  EXPECT_GT(client_, 0);
  EXPECT_TRUE(shownIds().empty());
  EXPECT_EQ(g_vars, (std::map<std::string, std::string>{{"x0CatPrf/x0CatiaMaxData", "1000"},
                                                        {"x0CatPrf/x0CatiaMaxIndex", "2000"},
                                                        {"x0CatPrf/x0CatiaTotalOverlayIndex", "3000"},
                                                        {"x0CatPrf/x0CatiaSessionManager", "4000"}}));
  ASSERT_EQ(g_started.size(), 1u);
  EXPECT_EQ(g_started[0].host, "localhost");
  EXPECT_EQ(g_started[0].argv[0], "xt0request.sh");
  EXPECT_EQ(g_started[0].argv[1], "READ");
  EXPECT_EQ(g_started[0].argv[2], "localhost");
  EXPECT_GE(scriptPort(), 17321);  // PLENT_SERVERPORT absent

  // The caller answers over the accepted socket; the CAD side receives it.
  sysObjSet* answer = sys_objset_create();
  EXPECT_EQ(net_psend_objset(client_, answer), 1);
  sys_objset_rm(&answer);
  serv_client_close(&client_);
  serv_close(&server_);
  for (pid_t pid : g_children) waitpid(pid, nullptr, 0);
  g_children.clear();
  EXPECT_EQ(slurp(record_ + ".answer"), std::string("\x04\x05", 2));
}

struct PortCase {
  const char* setting;  // the PLENT_SERVERPORT line, empty for none
  int from;
  friend void PrintTo(const PortCase& c, std::ostream* os) { *os << "[" << c.setting << "]"; }
};

class HandshakePort : public Handshake, public ::testing::WithParamInterface<PortCase> {};

TEST_P(HandshakePort, SearchStartsAtTheConfiguredPortOrTheDefault) {
  open(std::string("XT0_NET_TIMEOUT=5\n") + GetParam().setting);
  EXPECT_EQ(run(), 0);
  EXPECT_GE(scriptPort(), GetParam().from);
  EXPECT_LT(scriptPort(), GetParam().from + 200);
}

INSTANTIATE_TEST_SUITE_P(Settings, HandshakePort,
                         ::testing::Values(PortCase{"", 17321}, PortCase{"PLENT_SERVERPORT=0", 17321},
                                           PortCase{"PLENT_SERVERPORT=abc", 17321},
                                           PortCase{"PLENT_SERVERPORT=23456", 23456}));

TEST_F(Handshake, RefusalShowsTheCadSideTextAndHandsNoMap) {
  setenv("XT0_STANDIN_MODE", "refuse", 1);
  setenv("XT0_STANDIN_MESSAGE", "no licence", 1);
  open();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_EQ(exmap_, nullptr);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch051 MsgSub=no licence"}));
  EXPECT_TRUE(g_vars.empty());
}

TEST_F(Handshake, RefusalWithoutTextShowsNothing) {
  setenv("XT0_STANDIN_MODE", "refuse", 1);
  setenv("XT0_STANDIN_MESSAGE", "", 1);
  open();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_EQ(exmap_, nullptr);
  EXPECT_TRUE(shownIds().empty());
}

TEST_F(Handshake, MalformedAnswersEndWithStatusTwenty) {
  for (const char* mode : {"lone", "noexmap"}) {
    setenv("XT0_STANDIN_MODE", mode, 1);
    if (std::string(mode) == "lone") open();
    EXPECT_EQ(run(), 20) << mode;
    EXPECT_EQ(mfail_, 0) << mode;
    EXPECT_EQ(exmap_, nullptr) << mode;
    EXPECT_TRUE(g_vars.empty()) << mode;
    serv_client_close(&client_);
    serv_close(&server_);
  }
}

TEST_F(Handshake, MissingLimitStoresTheOthersAndKeepsTheMap) {
  setenv("XT0_STANDIN_MAX_ACTIVE_DATA", "", 1);
  open();
  EXPECT_EQ(run(), 20);
  EXPECT_EQ(exmapText_, "/tmp/xt0exmap");
  EXPECT_EQ(g_vars.size(), 3u);
  EXPECT_EQ(g_vars.count("x0CatPrf/x0CatiaMaxData"), 0u);
}

TEST_F(Handshake, FailedStoreIsHandedOnAsMfail) {
  g_varPutMfail = 7;
  open();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 7);
  EXPECT_EQ(exmapText_, "/tmp/xt0exmap");
  EXPECT_EQ(g_vars.size(), 1u);
}

TEST_F(Handshake, NoCallBackWithinTheTimeOut) {
  setenv("XT0_STANDIN_MODE", "none", 1);
  open("XT0_NET_TIMEOUT=1");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_EQ(exmap_, nullptr);
  EXPECT_GT(server_, 0);  // still the caller's to close
  EXPECT_EQ(client_, 0);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch047 TIME=1"}));
}

TEST_F(Handshake, SilentCadSideGivesNoExchangeMapMessage) {
  setenv("XT0_STANDIN_MODE", "silent", 1);
  open("XT0_NET_TIMEOUT=1");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_GT(client_, 0);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch048 TIME=1"}));
}

TEST_F(Handshake, ScriptThatCannotStartClosesTheServerSocket) {
  open();
  exmap_ = nullptr;
  EXPECT_EQ(vydut_server_get_exchangemap_from_catia("READ", "undeclared", &exmap_, &server_,
                                                    &client_, &mfail_),
            0);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_EQ(server_, 0);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch046"}));
}

TEST_F(Handshake, RemoteDesktopReadsTheInfoFileAndFails) {
  namespace fs = std::filesystem;
  std::ofstream(dir_ + "/plt.cfg", std::ios::app) << "VYDCITRIX=YES\n";  // in [host localhost]
  g_ftstat = 0;
  open();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_EQ(server_, 0);
  EXPECT_TRUE(g_started.empty());
  string value = nullptr;
  cfgGetValue("VYDCITRIX", &value);
  EXPECT_EQ(value, nullptr);  // the host selection is cleared again
}

TEST_F(Handshake, TraceShowsTheStepsWhileTheSwitchIsOn) {
  // The switch is read once per process; each test runs in a process of its own.
  setenv("XT0_STANDIN_MODE", "none", 1);
  open("XT0_NET_TIMEOUT=1\nPLENT_SERVER_DEBUG=ON");
  if (!feput_check_debug()) GTEST_SKIP() << "the trace switch was read earlier in this process";
  ::testing::internal::CaptureStdout();
  run();
  vydut_server_send_answer_to_listener("127.0.0.1", 1, 0, nullptr);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string l = "vydut_server_get_exchangemap_from_catia: ";
  for (const std::string& line :
       {l + "====== vydut_server_get_exchangemap_from_catia: start =====================\n",
        l + "catia host       = [localhost]\n", l + "Waiting for client connection\n",
        l + "Accept failed; TimeOut set to [1]\n",
        l + "====== vydut_server_get_exchangemap_from_catia: end, dstat=0 mfail=1001 ====\n",
        std::string("vydut_server_send_answer_to_listener: ERROR: no such internal VYD message code\n\n")})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\nin:\n" << out;
}

/* A caller on the port that is not the CATIA host: connects from another loopback
 * address, as soon as the script has announced the port, and sends a forged map. */
void impostor(const std::string& record, std::atomic<int>* closedByServer) {
  int port = 0;
  for (int i = 0; i < 200 && !port; ++i) {
    std::string line = slurp(record);
    size_t sp = line.rfind(' ');
    if (sp != std::string::npos) port = atoi(line.c_str() + sp + 1);
    if (!port) usleep(20000);
  }
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = inet_addr("127.0.0.5");
  bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(uint16_t(port));
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    sysObjSet* set = sys_objset_create();
    sysObj* root = nullptr;
    sys_objset_obj_create(set, "ROOT", &root);
    sys_obj_slot_set(root, "V_CODE", "105");
    sys_obj_slot_set(root, "EXMAP", "/forged");
    net_psend_objset(s, set);
    sys_objset_rm(&set);
    char b;
    *closedByServer = recv(s, &b, 1, 0) <= 0 ? 1 : 0;
  }
  close(s);
}

TEST_F(Handshake, CallerFromAnotherHostIsTurnedAwayAndTheCadSideTaken) {
  setenv("XT0_STANDIN_DELAY", "1", 1);
  open();
  std::atomic<int> closed{-1};
  std::thread other(impostor, record_, &closed);
  EXPECT_EQ(run(), 0);
  other.join();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(mfail_, 0);
  EXPECT_EQ(exmapText_, "/tmp/xt0exmap");
  EXPECT_EQ(g_vars.size(), 4u);
}

TEST_F(Handshake, OnlyAnImpostorCallingEndsInTheTimeOut) {
  setenv("XT0_STANDIN_MODE", "none", 1);
  open("XT0_NET_TIMEOUT=2");
  std::atomic<int> closed{-1};
  std::thread other(impostor, record_, &closed);
  EXPECT_EQ(run(), 0);
  other.join();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_EQ(exmap_, nullptr);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch047 TIME=2"}));
}

/* ---- the script runs that print host and port ---- */

/* Puts a local "xt0request_new.sh" that prints `output` first on the search path; it
 * records its arguments, one a line. */
class ScriptHostPort : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/xt0new-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  void script(const std::string& output) {
    const std::string path = dir_ + "/xt0request_new.sh";
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << dir_
                        << "/args\ncat <<'EOF'\n" << output << "EOF\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  std::string dir_, oldPath_;
};

TEST_F(ScriptHostPort, HostAndPortAreTheTextsBetweenTheKeys) {
  script("starting\n@HOSTPORTKEY@cadhost@HOSTPORTKEY@\nnoise\n"
         "  @HOSTPORTKEY@4711@HOSTPORTKEY@  \n@HOSTPORTKEY@other@HOSTPORTKEY@\n");
  char* host = nullptr;
  int port = 0;
  EXPECT_EQ(vydut_send_xt0request_to_catia(nullptr, "READ two words", nullptr, &host, &port), 1);
  EXPECT_STREQ(host, "cadhost");
  EXPECT_EQ(port, 4711);
  EXPECT_EQ(slurp(dir_ + "/args"), "READ two words\n");  // one argument, no shell
}

TEST_F(ScriptHostPort, OutputWithoutBothKeysFindsNothing) {
  for (const char* out : {"", "only one line\n", "@HOSTPORTKEY@cadhost@HOSTPORTKEY@\nno port\n"}) {
    script(out);
    char* host = reinterpret_cast<char*>(1);
    int port = 5;
    EXPECT_EQ(vydut_send_xt0request_to_catia(nullptr, "READ", nullptr, &host, &port), 0) << out;
    EXPECT_EQ(host, nullptr);
    EXPECT_EQ(vydut_server_send_objset_to_catia(nullptr, nullptr, "READ", nullptr), -1) << out;
  }
}

TEST_F(ScriptHostPort, SendVariantConnectsToThePrintedAddress) {
  int port = 0, server = 0;
  ASSERT_EQ(serv_init_on_free_port(&port, &server), 1);
  script("@HOSTPORTKEY@127.0.0.1@HOSTPORTKEY@\n@HOSTPORTKEY@" + std::to_string(port) +
         "@HOSTPORTKEY@\n");
  sysObjSet* set = sys_objset_create();
  sysObj* o = nullptr;
  sys_objset_obj_create(set, "CMD", &o);
  sys_obj_slot_set(o, "ORDER", "VYD_READ_CMD");
  EXPECT_EQ(vydut_server_send_objset_to_catia(set, nullptr, "READ", nullptr), 1);
  sys_objset_rm(&set);
  int client = 0;
  ASSERT_EQ(serv_accept_with_timeout(server, 5, &client), 1);
  sysObjSet* got = nullptr;
  ASSERT_EQ(net_preceive_objset(client, 5, &got), 1);
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(got, "CMD"), "ORDER"), "VYD_READ_CMD");
  sys_objset_rm(&got);
  serv_client_close(&client);
  serv_close(&server);
  // Nobody listens on the port any more: the connect's failure is handed back.
  script("@HOSTPORTKEY@127.0.0.1@HOSTPORTKEY@\n@HOSTPORTKEY@" + std::to_string(port) +
         "@HOSTPORTKEY@\n");
  EXPECT_EQ(vydut_server_send_objset_to_catia(nullptr, nullptr, "READ", nullptr), -12);
}

}  // namespace
