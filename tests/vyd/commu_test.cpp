/* The listener answer and the request handshake against the CAD-side stand-ins: answers
 * read byte for byte by a raw listener, the handshake with the request script started
 * through the platform on a declared CATIA host, the limits stored by the generic
 * workbench's own library, and callers that are not the CATIA host turned away. */
#include "vyd/vydutil/commu.h"

#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/casename.h"
#include "support/loopback.h"
#include "support/plthome.h"
#include "support/sitetable.h"
#include "support/standins.h"
#include "support/testfiles.h"
#include "sysutil/sysutil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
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

using plttest::slurp;

/* ---- the listener answer ---- */

/* A raw listener: takes one connection and reads every byte until the sender closes. */
struct RawListener {
  // Holds the listening descriptor from construction to destruction; the connections taken from it
  // are separate descriptors.
  int sock = -1;
  int port = 0;
  RawListener() { sock = plttest::listenOnLoopback(2, &port); }
  ~RawListener() { close(sock); }
  // Blocks in accept until somebody connects, then collects bytes until recv returns 0 at the
  // sender's close, or fails. The sender therefore has to run in another thread and has to close
  // its socket, or this call does not return.
  Bytes take() {
    Bytes got;
    int c = accept(sock, nullptr, nullptr);
    uint8_t buf[4096];
    for (ssize_t n; (n = recv(c, buf, sizeof buf, 0)) > 0;) got.insert(got.end(), buf, buf + n);
    close(c);
    return got;
  }
  // Waits at most 200 ms for a connection. A true result takes that connection off the queue, so a
  // second call reports on the next caller and not on the same one again.
  bool called() {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    timeval tv{0, 200000};
    fd_set set;
    FD_ZERO(&set);
    FD_SET(sock, &set);
    // The accept runs only once select has found a waiting connection, so it does not block when
    // nobody called. The first argument is the highest descriptor plus one, as select demands.
    return select(sock + 1, &set, nullptr, nullptr, &tv) > 0 &&
           accept(sock, reinterpret_cast<sockaddr*>(&peer), &len) >= 0;
  }
};

// Builds the expected bytes of a code with its text: four header bytes, then the text without a
// terminator. For 102 and "VYD_STORE_FAILED", 102 + 8192 = 8294 gives 8294 % 128 = 102 and 8294 /
// 128 = 64, then the length 16 and a zero. Code 130 carries over into the second byte: 8322 gives
// 2 and 65. The length has one byte, so a text may have at most 255 characters.
Bytes code_string(int code, const std::string& text) {
  // The vector starts zeroed, which is what fills the fourth header byte; the lines below leave it
  // alone.
  Bytes b(text.size() + 4);
  b[0] = uint8_t((code + 8192) % 128);
  b[1] = uint8_t((code + 8192) / 128);
  b[2] = uint8_t(text.size());
  std::copy(text.begin(), text.end(), b.begin() + 4);
  return b;
}

// The expected stream for a code that goes out without an object set: the same code string two
// times, back to back.
Bytes twice(const Bytes& b) {
  Bytes out = b;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

struct AnswerCase {
  int code;
  const char* text;
  // Found by googletest through the argument's type, so that a failing case is printed by its code
  // and not as raw bytes.
  friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << "code " << c.code; }
};

class ListenerAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ListenerAnswer, CodeWithoutObjectManagerGoesOutTwice) {
  const AnswerCase c = GetParam();
  RawListener listener;
  // The answer is sent from a second thread because take() holds this one until the sender has
  // connected and closed.
  std::thread answer([&] {
    EXPECT_EQ(vydut_server_send_answer_to_listener("127.0.0.1", listener.port, c.code, nullptr), 0);
  });
  Bytes got = listener.take();
  // Joined before the comparison, so the expectation inside the thread has been evaluated and the
  // listener outlives its use there.
  answer.join();
  EXPECT_EQ(got, twice(code_string(c.code, c.text)));
}

// The text doubles as the test's name, so each one must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ListenerAnswer,
                         ::testing::Values(AnswerCase{102, "VYD_STORE_FAILED"},
                                           AnswerCase{105, "VYD_STORE_OK"},
                                           AnswerCase{110, "VYD_CANCEL"},
                                           AnswerCase{120, "VYD_SELECT_FAILED"},
                                           AnswerCase{130, "VYD_PARTIAL_OK"}),
                         [](const auto& info) { return std::string(info.param.text); });

TEST(ListenerAnswerSelect, SelectionSendsTheObjectManagerAndNullIsAnEmptyOne) {
  {
    RawListener listener;
    std::thread answer([&] { vydut_server_send_answer_to_listener("127.0.0.1", listener.port, 100, nullptr); });
    Bytes got = listener.take();
    answer.join();
    // Code 100 differs from the codes in the table above: its code string goes out once and an
    // object set follows. For a null set that is the two bytes 4 and 5, the same two that the
    // handshake test below expects for a set without objects.
    Bytes want = code_string(100, "VYD_SELECT_OK");
    want.push_back(4);
    want.push_back(5);
    EXPECT_EQ(got, want);
  }
  // Through the recording listener stand-in, with content.
  const std::string dir = ::testing::TempDir();
  // The process id keeps test processes that run side by side from sharing these files.
  const std::string record = dir + "lstnr_record_" + std::to_string(getpid());
  const std::string portfile = dir + "lstnr_port_" + std::to_string(getpid());
  // A port file left by an earlier process with this id would end the wait below at once with a
  // dead port.
  unlink(portfile.c_str());
  pid_t pid = fork();
  if (pid == 0) {
    std::string prog = std::string(VYD_BIN_DIR) + "/vydlistener";
    execl(prog.c_str(), prog.c_str(), "-o", record.c_str(), "-P", portfile.c_str(), "-t", "20",
          static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit ends the child without running the exit handlers or
    // flushing the output buffers that it copied from the test process.
    _exit(127);
  }
  int port = 0;
  // The listener picks its port itself and writes it to the file. As long as the file gives no
  // number atoi yields 0 and the loop goes on, for at most 200 times 50 ms, ten seconds.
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
  // The set still belongs to the caller after the send, so it is released here.
  sys_objset_rm(&set);
  int status = 0;
  // The record is read only after the listener process has ended, when nothing more can be added
  // to it.
  waitpid(pid, &status, 0);
  EXPECT_EQ(slurp(record),
            "answer 1\ncode 100\ntext VYD_SELECT_OK\nobjset 1\nobject PART\nslot PartNumber=4711\n"
            "closed\n");
  unlink(record.c_str());
  unlink(portfile.c_str());
}

TEST(ListenerAnswerSelect, UnknownCodeOpensNoConnectionAndNoListenerIsNoFailure) {
  RawListener listener;
  // Codes with no message of their own: the call still returns 0, so the missing connection is the
  // only sign that nothing was sent.
  for (int code : {0, 101, -1}) {
    EXPECT_EQ(vydut_server_send_answer_to_listener("127.0.0.1", listener.port, code, nullptr), 0);
    EXPECT_FALSE(listener.called()) << code;
  }
  int port = 0, sock = 0;
  // Opening a port and closing it again yields a number that was free a moment ago, so a connect
  // to it is refused instead of reaching some other program.
  ASSERT_EQ(serv_init_on_free_port(&port, &sock), 1);
  serv_close(&sock);  // nobody listens there now
  EXPECT_EQ(vydut_server_send_answer_to_listener("127.0.0.1", port, 110, nullptr), 0);
  EXPECT_EQ(vydut_server_send_answer_to_listener(nullptr, port, 110, nullptr), 0);
}

/* An answer that does not reach a listener reports nothing to its caller, but the server's
 * error output names it (code, host, port, why) whether tracing is on or not; one that is
 * delivered adds nothing there. */
TEST(ListenerAnswerSelect, AnAnswerThatIsNotDeliveredIsNamedOnTheErrorOutput) {
  int closed = 0, sock = 0;
  ASSERT_EQ(serv_init_on_free_port(&closed, &sock), 1);
  serv_close(&sock);  // the listener that was registered there has exited
  const std::string at = std::to_string(closed);
  RawListener listener;
  // Each line is searched for as a part of the output, not compared whole. The second row stops
  // after the port and so leaves the reason open, and the last row's empty line stands for a
  // delivered answer.
  const struct {
    const char* host;
    int port, code;
    std::string line;  // empty: nothing written
  } cases[] = {
      {"127.0.0.1", closed, 110, "listener answer 110 VYD_CANCEL not delivered to 127.0.0.1 port " + at +
                                     ": the connection was refused; the listener has exited or never listened there "
                                     "(code -12)\n"},
      {"127.0.0.1", closed, 100, "listener answer 100 VYD_SELECT_OK not delivered to 127.0.0.1 port " + at + ": "},
      {"", 0, 100, "listener answer 100 VYD_SELECT_OK not delivered: no listener is registered (host none, port 0, code -1)\n"},
      {nullptr, 0, 105, "listener answer 105 VYD_STORE_OK not delivered: no listener is registered"},
      {"127.0.0.1", listener.port, 110, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Captured anew for every case, so that the message of one case cannot satisfy the next.
    testing::internal::CaptureStderr();
    EXPECT_EQ(vydut_server_send_answer_to_listener(c.host, c.port, c.code, nullptr), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.line.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(c.line), std::string::npos) << err;
      EXPECT_EQ(err.find("unanswered send"), std::string::npos) << err;
    }
  }
  // The delivered answer was never accepted during the loop: the system completed the connection
  // and kept it queued. Finding it here shows that the silent case did reach the listener.
  EXPECT_TRUE(listener.called());
}

/* ---- the request handshake ---- */

/* The CATIA host as the home declares it: this machine under its loopback address, with
 * a root of its own; the server's host is this machine as "localhost", so that the
 * request script can call back and the address check can resolve both. */
const char kCatia[] = "127.0.0.1";
// The variables that limits() reads back; each is also the key under which the tests expect its
// value.
const char* const kLimitVars[] = {"x0CatiaMaxData", "x0CatiaMaxIndex", "x0CatiaTotalOverlayIndex",
                                  "x0CatiaSessionManager"};

/* A workbench whose store hands on a failure: counts the stores, fails every one. */
int g_failingPuts = 0;
// The 7 is what FailedStoreIsHandedOnAsMfailWithTheMap expects to find again in mfail_.
PLTstatus failingVarPut(void**) {
  ++g_failingPuts;
  return 7;
}

// What open() does about the workbench: real loads its library, failing loads it and then replaces
// the routine that stores a variable, none leaves the library out so that the store cannot be sent
// at all.
enum class Workbench { real, failing, none };

// The order in a test is fixed: SetUp writes the configuration, the test adds its environment
// variables and catiaConfig() lines, open() opens the home, and run() makes the call. The results
// stay in the fields, and TearDown closes whatever sockets are left in them.
class Handshake : public plttest::PltHomeTest {
 protected:
  // The home stays closed after SetUp, so that each test can still add to the configuration before
  // it calls open().
  bool openInSetUp() const override { return false; }

  void SetUp() override {
    PltHomeTest::SetUp();
    namespace fs = std::filesystem;
    std::string cfg = slurp(dir_ + "/plt.cfg");
    // Searching from the start each time is fine because "localhost" does not contain "pltlocal",
    // so the loop ends. The 8 is the length of the name replaced.
    for (size_t at; (at = cfg.find("pltlocal")) != std::string::npos;) cfg.replace(at, 8, "localhost");
    catiaRoot_ = dir_ + "/hosts/cad";
    // This section goes last in the file on purpose: catiaConfig() appends plain lines, and they
    // belong to this host only while its section is the final one.
    cfg += "\n[host " + std::string(kCatia) + "]\nPLT_HOST_ROOT=" + catiaRoot_ + "\nPLT_HOST_OSTYPE=UNIX\n";
    std::ofstream(dir_ + "/plt.cfg", std::ios::trunc) << cfg;
    // The directory has to follow the host's new name, since serverRoot_ below is built from it.
    fs::rename(fs::path(dir_) / "hosts" / "pltlocal", fs::path(dir_) / "hosts" / "localhost");
    fs::create_directories(catiaRoot_);
    serverRoot_ = dir_ + "/hosts/localhost";
    // The request script is installed on the CATIA host's search path.
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (std::string(VYD_BIN_DIR) + ":" + oldPath_).c_str(), 1);
    // The counter is a global and would carry over from an earlier test in the same process.
    g_failingPuts = 0;
    record_ = dir_ + "/script.record";
    // The request script takes the path from its environment. impostor() reads the port from this
    // file, and TearDown uses it to tell whether the scripts have ended.
    setenv("XT0_STANDIN_RECORD", record_.c_str(), 1);
  }

  void TearDown() override {
    // Comes before the wait below: a script that is still connected ends only when its socket is
    // closed.
    serv_client_close(&client_);
    serv_close(&server_);
    // The request scripts the road started write into the home until the server closes, as
    // programs apart from this process: the home goes once each has ended.
    const std::string left = plttest::waitForStandIns(record_, plttest::asyncStartsOf("xt0request.sh"));
    if (!left.empty()) ADD_FAILURE() << left;
    // The environment belongs to the process, so a mode left set here would change the script's
    // behaviour in the next test.
    for (const char* k : {"XT0_STANDIN_MODE", "XT0_STANDIN_DELAY", "XT0_STANDIN_MESSAGE",
                          "XT0_STANDIN_MAX_ACTIVE_DATA", "XT0_STANDIN_SESSION_MANAGER_KBYTES",
                          "XT0_STANDIN_RECORD", "XT0_STANDIN_EXMAP"})
      unsetenv(k);
    setenv("PATH", oldPath_.c_str(), 1);
    PltHomeTest::TearDown();
  }

  /* Lines for the CATIA host's section, before the home opens. */
  void catiaConfig(const std::string& lines) { std::ofstream(dir_ + "/plt.cfg", std::ios::app) << lines; }

  // The configuration must be complete before the home opens, and the library is loaded before the
  // store routine is replaced, so that the replacement is the one in force when the call is made.
  void open(const std::string& config = "XT0_NET_TIMEOUT=5", Workbench wb = Workbench::real) {
    addConfig(config);
    openHome();
    if (wb != Workbench::none) loadMethodLibrary("libsfep.so");
    if (wb == Workbench::failing) site_.replace("g0GenWBg3GlobVarPut", failingVarPut);
  }

  int run(const char* command = "READ", const char* host = kCatia) {
    // Both outputs start with values the call should not leave behind, so a path that forgets to
    // set them shows up: a test expecting a null map or an mfail of 0 would fail.
    exmap_ = reinterpret_cast<char*>(1);
    mfail_ = -1;
    int st = vydut_server_get_exchangemap_from_catia(command, host, &exmap_, &server_, &client_, &mfail_);
    // The text is copied only when a map came back. After a call without one exmapText_ keeps its
    // former value, so tests that run several calls look at exmap_ or clear the text themselves.
    if (exmap_) exmapText_ = exmap_;
    return st;
  }

  /* The program starts the platform recorded. */
  struct Start {
    std::string host, account, program;
    std::vector<std::string> argv;
    int sync, result;
  };
  // Copies every recorded start into plain strings before the platform's record is freed, so the
  // result stays valid afterwards.
  static std::vector<Start> starts() {
    std::vector<Start> out;
    for (int i = 0, n = osRunCount(); i < n; ++i) {
      PLTosRun r;
      if (osGetRun(i, &r) != 0) break;
      Start s{r.host, r.account, r.program, {}, r.sync, r.result};
      for (int k = 0; k < low_set_size(r.argv); ++k) s.argv.emplace_back(low_set_get_str(r.argv, k));
      out.push_back(s);
      osFreeRun(&r);
    }
    return out;
  }

  /* The port that the script was told to call back on. */
  static int scriptPort() {
    auto s = starts();
    // The script's arguments are its name, the command, the host and the port, so the port is the
    // fourth. With no start recorded, or fewer arguments, the answer is 0, which fails the range
    // checks.
    return s.empty() || s[0].argv.size() < 4 ? 0 : atoi(s[0].argv[3].c_str());
  }

  /* The CATIA limits as the workbench keeps them, "<none>" where none is stored. */
  static std::map<std::string, std::string> limits() {
    std::map<std::string, std::string> out;
    for (const char* v : kLimitVars) {
      // The value handed out is the caller's to free, which happens after it has been copied; a
      // null means that the variable is not stored.
      string value = nullptr;
      integer mf = -1;
      EXPECT_EQ(_g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0CatPrf", v, &value, &mf), 0) << v;
      out[v] = value ? value : "<none>";
      nlsStrFree(value);
    }
    return out;
  }
  static std::map<std::string, std::string> noLimits() {
    std::map<std::string, std::string> out;
    for (const char* v : kLimitVars) out[v] = "<none>";
    return out;
  }

  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    // One string per message, with the inserts after a blank: "23x0WkBnch047 TIME=1" for a message
    // with an insert, the bare identifier otherwise.
    for (const auto& t : shownTexts()) ids.push_back(t.id + (t.inserts.empty() ? "" : " " + t.inserts));
    return ids;
  }

  std::string record_, catiaRoot_, serverRoot_, oldPath_;
  plttest::SiteTable site_;  // a failing workbench store in place of the default
  char* exmap_ = nullptr;
  std::string exmapText_;
  // Filled by the call and owned by the fixture afterwards; 0 means that no socket is open.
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
  EXPECT_EQ(limits(), (std::map<std::string, std::string>{{"x0CatiaMaxData", "1000"},
                                                         {"x0CatiaMaxIndex", "2000"},
                                                         {"x0CatiaTotalOverlayIndex", "3000"},
                                                         {"x0CatiaSessionManager", "4000"}}));
  string user = nullptr;
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  const auto s = starts();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].host, kCatia);
  // A session without a user name starts the script under the account "Null".
  EXPECT_EQ(s[0].account, user ? user : "Null");
  EXPECT_EQ(s[0].program, "xt0request.sh");
  // The script must not be waited for: it calls back to this process, which can only accept once
  // the start has returned.
  EXPECT_EQ(s[0].sync, 0);
  EXPECT_EQ(s[0].result, 0);
  ASSERT_EQ(s[0].argv.size(), 4u);
  EXPECT_EQ(s[0].argv[0], "xt0request.sh");
  EXPECT_EQ(s[0].argv[1], "READ");
  EXPECT_EQ(s[0].argv[2], "localhost");
  EXPECT_GE(scriptPort(), 17321);  // PLENT_SERVERPORT absent

  // The caller answers over the accepted socket; the CAD side receives it once the
  // server closes (the script is the platform's, not a child of this process).
  sysObjSet* answer = sys_objset_create();
  EXPECT_EQ(net_psend_objset(client_, answer), 1);
  sys_objset_rm(&answer);
  serv_client_close(&client_);
  serv_close(&server_);
  // The length is given explicitly so that exactly two bytes are compared, the form of a set
  // without objects.
  const std::string want("\x04\x05", 2);
  // The other process writes its file in its own time after the close, so the content is polled
  // for up to ten seconds.
  for (int i = 0; i < 200 && slurp(record_ + ".answer") != want; ++i) usleep(50000);
  EXPECT_EQ(slurp(record_ + ".answer"), want);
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
  // The port need not be the first one, since the search moves on from ports in use; 200 numbers
  // of room keep the test from failing on a busy machine.
  EXPECT_LT(scriptPort(), GetParam().from + 200);
}

// A port of 0 and one that is no number count as not set: both start at 17321, like the missing
// line.
INSTANTIATE_TEST_SUITE_P(Settings, HandshakePort,
                         ::testing::Values(PortCase{"", 17321}, PortCase{"PLENT_SERVERPORT=0", 17321},
                                           PortCase{"PLENT_SERVERPORT=abc", 17321},
                                           PortCase{"PLENT_SERVERPORT=23456", 23456}),
                         [](const auto& info) {
                           const std::string line = info.param.setting;
                           // The name is built from the part after the equals sign, "Port23456"
                           // for the last case, since the line itself holds a character that test
                           // names may not contain.
                           return line.empty() ? std::string("Unset") : "Port" + line.substr(line.find('=') + 1);
                         });

TEST_F(Handshake, RefusalShowsTheCadSideTextAndHandsNoMap) {
  setenv("XT0_STANDIN_MODE", "refuse", 1);
  setenv("XT0_STANDIN_MESSAGE", "no licence", 1);
  open();
  // A refusal is not a failed call: the status stays 0, and mfail 1001 with a null map tells the
  // caller.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_EQ(exmap_, nullptr);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch051 MsgSub=no licence"}));
  EXPECT_EQ(limits(), noLimits());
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
    // The home is opened once, in the first round. The second round needs only the new mode, which
    // the script reads from the environment it is started with.
    if (std::string(mode) == "lone") open();
    EXPECT_EQ(run(), 20) << mode;
    EXPECT_EQ(mfail_, 0) << mode;
    EXPECT_EQ(exmap_, nullptr) << mode;
    EXPECT_EQ(limits(), noLimits()) << mode;
    // The next run() overwrites both fields, so sockets not closed here would be lost.
    serv_client_close(&client_);
    serv_close(&server_);
  }
}

// An exchange map that is not absolute, or that climbs out through "." or "..", is taken
// for a missing one: no directory of it is cleared and filled.
TEST_F(Handshake, AnExchangeMapThatIsNotAnAbsolutePathOfPlainNamesIsMissing) {
  open();
  // Accepted are paths from the root, from a drive's root with either slash, and from a network
  // share. "D:exmap" is refused because it depends on the drive's current directory, and a "." or
  // ".." is refused as a whole component anywhere, also behind a drive or share and at the end.
  const struct {
    const char* map;
    int status;
  } cases[] = {{"/tmp/xt0exmap", 0},  {"D:\\exmap", 0},    {"c:/exmap", 0},        {"\\\\srv\\share", 0},
               {"exmap", 20},         {"./exmap", 20},      {"/tmp/../etc", 20},    {"/tmp/./x", 20},
               {"D:\\a\\..\\b", 20}, {"D:exmap", 20},     {"/tmp/x/..", 20},      {"\\\\srv\\.\\x", 20}};
  for (const auto& c : cases) {
    setenv("XT0_STANDIN_EXMAP", c.map, 1);
    EXPECT_EQ(run(), c.status) << c.map;
    EXPECT_EQ(mfail_, 0) << c.map;
    if (c.status == 0) EXPECT_EQ(exmapText_, c.map);
    else EXPECT_EQ(exmap_, nullptr) << c.map;
    serv_client_close(&client_);
    serv_close(&server_);
    // Otherwise an accepted row could pass on the text left by an earlier one.
    exmapText_.clear();
  }
}

TEST_F(Handshake, MissingLimitStoresTheOthersAndKeepsTheMap) {
  setenv("XT0_STANDIN_MAX_ACTIVE_DATA", "", 1);
  open();
  // Status 20 here comes together with a usable map, unlike the malformed answers above, so the
  // status alone does not say whether there is a map.
  EXPECT_EQ(run(), 20);
  EXPECT_EQ(exmapText_, "/tmp/xt0exmap");
  EXPECT_EQ(limits(), (std::map<std::string, std::string>{{"x0CatiaMaxData", "<none>"},
                                                         {"x0CatiaMaxIndex", "2000"},
                                                         {"x0CatiaTotalOverlayIndex", "3000"},
                                                         {"x0CatiaSessionManager", "4000"}}));
}

TEST_F(Handshake, FailedStoreIsHandedOnAsMfailWithTheMap) {
  open("XT0_NET_TIMEOUT=5", Workbench::failing);
  // The store's own failure code appears only in mfail; the status stays 0 because the store was
  // reached and answered.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 7);
  EXPECT_EQ(exmapText_, "/tmp/xt0exmap");
  EXPECT_EQ(g_failingPuts, 1);  // the first failure ends the stores
}

TEST_F(Handshake, StoreThatCannotBeSentEndsWithItsStatusAndNoMap) {
  open("XT0_NET_TIMEOUT=5", Workbench::none);
  // Here the message itself could not be sent, so the status carries the failure and mfail stays
  // 0, the reverse of the failing store above.
  EXPECT_NE(run(), 0);
  EXPECT_EQ(mfail_, 0);
  EXPECT_EQ(exmap_, nullptr);
  EXPECT_GT(client_, 0);  // both sockets stay the caller's
}

TEST_F(Handshake, NoCallBackWithinTheTimeOut) {
  setenv("XT0_STANDIN_MODE", "none", 1);
  open("XT0_NET_TIMEOUT=1");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 1001);
  EXPECT_EQ(exmap_, nullptr);
  EXPECT_GT(server_, 0);  // still the caller's to close
  EXPECT_EQ(client_, 0);
  // The insert is the configured time-out in seconds.
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch047 TIME=1"}));
}

TEST_F(Handshake, SilentCadSideGivesNoExchangeMapMessage) {
  setenv("XT0_STANDIN_MODE", "silent", 1);
  open("XT0_NET_TIMEOUT=1");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(mfail_, 1001);
  // The connection was made and only the answer is missing, so the client socket is open and the
  // message is 048 instead of the 047 for nobody calling.
  EXPECT_GT(client_, 0);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch048 TIME=1"}));
}

struct StartCase {
  const char* what;
  const char* host;
  bool onPath;  // whether the request script is on the search path
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }
};

class HandshakeStart : public Handshake, public ::testing::WithParamInterface<StartCase> {};

TEST_P(HandshakeStart, ScriptThatCannotStartClosesTheServerSocket) {
  const StartCase c = GetParam();
  // Puts back the search path from before SetUp, which lacks the directory with the request
  // script.
  if (!c.onPath) setenv("PATH", oldPath_.c_str(), 1);
  open();
  EXPECT_EQ(run("READ", c.host), 0);
  EXPECT_EQ(mfail_, 1001);
  // Unlike after a time-out, the call has closed the listening socket itself and set the field to
  // 0.
  EXPECT_EQ(server_, 0);
  EXPECT_EQ(exmap_, nullptr);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch046"}));
  const auto s = starts();
  // The failed attempt is recorded too, with the result -1.
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].host, c.host);
  EXPECT_EQ(s[0].result, -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandshakeStart,
                         ::testing::Values(StartCase{"undeclared host", "cadhost", true},
                                           StartCase{"no script on the path", kCatia, false}),
                         plttest::NameByWhat());

TEST_F(Handshake, RemoteDesktopReadsTheInfoFileAndFails) {
  // Written before open(), and into the CATIA host's section, so the setting holds for that host
  // alone.
  catiaConfig("VYDCITRIX=YES\nCATLISINFO=/catlis.inf\n");
  open();
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "info file present" : "no info file");
    // Read with no host given: from the server's own host.
    if (present) std::ofstream(serverRoot_ + "/catlis.inf") << "cadhost 4711\n";
    else std::filesystem::remove(serverRoot_ + "/catlis.inf");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(mfail_, 1001);
    EXPECT_EQ(exmap_, nullptr);
    if (present) EXPECT_EQ(server_, 0);
    else EXPECT_GT(server_, 0);  // still the caller's to close
    serv_close(&server_);
    // On this path the platform starts no script, whether the file is there or not.
    EXPECT_EQ(osRunCount(), 0);
    string value = nullptr;
    cfgGetValue("VYDCITRIX", &value);
    // The setting stands only in the CATIA host's section, so a lookup finds it only while that
    // host is selected; null shows that the selection was dropped, also on the failing ways out.
    EXPECT_EQ(value, nullptr);  // the host selection is cleared again
  }
}

TEST_F(Handshake, TraceShowsTheStepsWhileTheSwitchIsOn) {
  // The switch is read once per process; each test runs in a process of its own.
  setenv("XT0_STANDIN_MODE", "none", 1);
  open("XT0_NET_TIMEOUT=1\nPLENT_SERVER_DEBUG=ON");
  if (!feput_check_debug()) GTEST_SKIP() << "the trace switch was read earlier in this process";
  ::testing::internal::CaptureStdout();
  run();
  // Code 0 has no message, which brings out the last line expected below; no connection is tried,
  // so port 1 does not matter.
  vydut_server_send_answer_to_listener("127.0.0.1", 1, 0, nullptr);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string l = "vydut_server_get_exchangemap_from_catia: ";
  for (const std::string& line :
       {l + "====== vydut_server_get_exchangemap_from_catia: start =====================\n",
        l + "catia host       = [127.0.0.1]\n", l + "Waiting for client connection\n",
        l + "Accept failed; TimeOut set to [1]\n",
        l + "====== vydut_server_get_exchangemap_from_catia: end, dstat=0 mfail=1001 ====\n",
        std::string("vydut_server_send_answer_to_listener: ERROR: no such internal VYD message code\n\n")})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\nin:\n" << out;
}

TEST_F(Handshake, MessagesNameTheirUnit) {
  setenv("XT0_STANDIN_MODE", "none", 1);
  open("XT0_NET_TIMEOUT=1");
  run();
  const auto texts = shownTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].unit, "commu");
  EXPECT_EQ(texts[0].function, "vydut_server_get_exchangemap_from_catia");
}

/* A caller on the port that is not the CATIA host: connects from another loopback
 * address, as soon as the script has announced the port, and sends a forged map. */
void impostor(const std::string& record, std::atomic<int>* closedByServer) {
  int port = 0;
  for (int i = 0; i < 200 && !port; ++i) {
    std::string line = slurp(record);
    // The port is taken as the number after the last blank in the record; the loop waits for it at
    // most 200 times 20 ms, four seconds.
    size_t sp = line.rfind(' ');
    if (sp != std::string::npos) port = atoi(line.c_str() + sp + 1);
    if (!port) usleep(20000);
  }
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = inet_addr("127.0.0.5");
  // Binding before the connect fixes the address that the server sees as the caller's. The port is
  // left at 0, so the system chooses one.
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
    // Nothing is expected to arrive: recv returns 0 when the server closes and a negative value on
    // a reset, and both count as turned away. If the connect fails the flag keeps its starting
    // value.
    char b;
    *closedByServer = recv(s, &b, 1, 0) <= 0 ? 1 : 0;
  }
  close(s);
}

TEST_F(Handshake, CallerFromAnotherHostIsTurnedAwayAndTheCadSideTaken) {
  // The delay leaves the impostor room to connect before the CAD side does.
  setenv("XT0_STANDIN_DELAY", "1", 1);
  open();
  std::atomic<int> closed{-1};
  // Started before run(), which does not return until the handshake is over, while the port
  // becomes known only during it.
  std::thread other(impostor, record_, &closed);
  EXPECT_EQ(run(), 0);
  other.join();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(mfail_, 0);
  // The map is the CAD side's and not "/forged": turning a caller away leaves the server waiting
  // for the next one.
  EXPECT_EQ(exmapText_, "/tmp/xt0exmap");
  EXPECT_EQ(limits()["x0CatiaSessionManager"], "4000");
}

TEST_F(Handshake, OnlyAnImpostorCallingEndsInTheTimeOut) {
  setenv("XT0_STANDIN_MODE", "none", 1);
  open("XT0_NET_TIMEOUT=2");
  std::atomic<int> closed{-1};
  std::thread other(impostor, record_, &closed);
  EXPECT_EQ(run(), 0);
  other.join();
  EXPECT_EQ(closed, 1);
  // The rejected caller does not count as a call back, so the outcome is the same as when nobody
  // calls.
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
    dir_ = plttest::makeTempDir("/tmp/xt0new-");
    ASSERT_FALSE(dir_.empty());
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    plttest::removeTree(dir_);
  }
  void script(const std::string& output) {
    const std::string path = dir_ + "/xt0request_new.sh";
    // The quoted EOF keeps the shell from expanding the output, which must be empty or end in a
    // newline so that the closing EOF stands on a line of its own. The stream is a temporary, so
    // the file is written and closed before the script can be run.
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
  // The first marked text is the host and the second the port. The third is ignored, as are the
  // lines without a key and the blanks around one.
  EXPECT_EQ(vydut_send_xt0request_to_catia(nullptr, "READ two words", nullptr, &host, &port), 1);
  EXPECT_STREQ(host, "cadhost");
  EXPECT_EQ(port, 4711);
  EXPECT_EQ(slurp(dir_ + "/args"), "READ two words\n");  // one argument, no shell
}

TEST_F(ScriptHostPort, OutputWithoutBothKeysFindsNothing) {
  for (const char* out : {"", "only one line\n", "@HOSTPORTKEY@cadhost@HOSTPORTKEY@\nno port\n"}) {
    script(out);
    // Starts as a non-null value to show that the call resets the host to null when it finds
    // nothing, even in the last case, where a host but no port was printed.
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
  // No second thread is needed: the system queues the connection and the few bytes on the
  // listening socket until the accept below takes them.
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
  // The same -12 that the error output above gives for a refused connection, as opposed to the -1
  // for a script that printed no address.
  EXPECT_EQ(vydut_server_send_objset_to_catia(nullptr, nullptr, "READ", nullptr), -12);
}

}  // namespace
