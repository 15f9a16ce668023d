// Orders to CATIA V5: the argument vector the sender program is started with for each
// order, its results, the listener-information file, and the VYDCITRIX road against the
// V5 listener stand-in (answers, refusal, silence bounded by XT0_NET_TIMEOUT).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "exch_fixture.h"
#include "vyd/vydutil/x7toCat.h"

extern char** environ;

namespace {

using namespace exchtest;

const std::string kSender = VYD_BIN_DIR "/VYDSender";
const std::string kListener = VYD_BIN_DIR "/v5listener";

SetOfStrings order(std::initializer_list<const char*> elements) {
  SetOfStrings set = low_set_create_str(4);
  for (const char* e : elements) low_set_add_str(set, e);
  return set;
}

struct Run {
  std::string host, account, program;
  std::vector<std::string> argv;
  int result;
};

std::vector<Run> runs() {
  std::vector<Run> out;
  for (int i = 0, n = osRunCount(); i < n; ++i) {
    PLTosRun r;
    if (osGetRun(i, &r) != 0) break;
    Run run{r.host, r.account, r.program, {}, r.result};
    for (int k = 0; k < low_set_size(r.argv); ++k) run.argv.emplace_back(low_set_get_str(r.argv, k));
    out.push_back(run);
    osFreeRun(&r);
  }
  return out;
}

class Orders : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    record_ = dir_ + "/orders.txt";
    setenv("VYD_ORDER_RECORD", record_.c_str(), 1);
    setenv("VYD_CAT_ENV_SCRIPT", kSender.c_str(), 1);
    unsetenv("VYD_ORDER_EXIT");
  }
  void TearDown() override {
    unsetenv("VYD_ORDER_RECORD");
    unsetenv("VYD_CAT_ENV_SCRIPT");
    unsetenv("VYD_ORDER_EXIT");
    ExchTest::TearDown();
  }
  std::string record_;
};

TEST_F(Orders, EachOrderStartsTheSenderWithTheOrderAsItsOnlyArgument) {
  open();
  const char* orders[] = {"VYD_READ_CMD",
                          "VYD_READ_MARKED_CMD",
                          "VYD_ADD_CMD",
                          "VYD_ADD_TEMP_READY",
                          "VYD_USEPDMSTRUCTURE_READY",
                          "ROVUZIVOD_CANCEL",
                          "VYD_HIGHLIGHT_CMD /maps/s1/HighlightModel.vyd",
                          "VYD_SETWORKPLANE_CMD E:\\maps\\SetWorkplane.vyd",
                          "ROVUZIVOD_SAVEAS_READY",
                          "ROVUZIVOD_CREATEFORDOC_READY",
                          "SVYD_Import_CMD"};
  std::string wantRecord;
  for (const char* o : orders) {
    SetOfStrings args = order({o});
    integer mfail = -1;
    EXPECT_EQ(x7SendOrderToV5(args, &mfail), 0) << o;
    EXPECT_EQ(mfail, 0) << o;
    low_set_destroy(&args);
    wantRecord += std::string("order 1\n[") + o + "]\n";
  }
  auto all = runs();
  ASSERT_EQ(all.size(), std::size(orders));
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].host, "") << "the server's own host";
    EXPECT_EQ(all[i].account, "") << "the server's own account";
    EXPECT_EQ(all[i].program, kSender);
    EXPECT_EQ(all[i].argv, (std::vector<std::string>{kSender, orders[i]}));
    EXPECT_EQ(all[i].result, 0);
  }
  EXPECT_EQ(slurp(record_), wantRecord);
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(Orders, AnEmptyScriptVariableRunsVYDSenderAndLongerOrdersPassWhole) {
  open();
  setenv("VYD_CAT_ENV_SCRIPT", "", 1);
  SetOfStrings args = order({"VYD_READ_CMD", "two words", "$(x);|"});
  integer mfail = -1;
  EXPECT_EQ(x7SendOrderToV5(args, &mfail), 0);
  low_set_destroy(&args);
  auto all = runs();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].program, "VYDSender");
  EXPECT_EQ(all[0].argv, (std::vector<std::string>{"VYDSender", "VYD_READ_CMD", "two words", "$(x);|"}));

  setenv("VYD_CAT_ENV_SCRIPT", kSender.c_str(), 1);
  args = order({"VYD_READ_CMD", "two words", "$(x);|"});
  EXPECT_EQ(x7SendOrderToV5(args, &mfail), 0);
  low_set_destroy(&args);
  EXPECT_EQ(slurp(record_), "order 3\n[VYD_READ_CMD]\n[two words]\n[$(x);|]\n");
}

TEST_F(Orders, AnOrderOfMoreThanThirtyElementsIsCutToThirty) {
  open();
  struct Case {
    int given, passed;
  } cases[] = {{30, 30}, {31, 30}, {40, 30}};
  for (const Case& c : cases) {
    SetOfStrings args = low_set_create_str(c.given);
    std::vector<std::string> want{kSender};
    for (int i = 0; i < c.given; ++i) {
      const std::string e = "E" + std::to_string(i);
      low_set_add_str(args, e.c_str());
      if (i < c.passed) want.push_back(e);
    }
    integer mfail = -1;
    EXPECT_EQ(x7SendOrderToV5(args, &mfail), 0) << c.given;
    EXPECT_EQ(mfail, 0);
    low_set_destroy(&args);
    EXPECT_EQ(runs().back().argv, want) << c.given << " elements";
  }
}

TEST_F(Orders, TheSendersResultsOneAndMinusOneAreShownButDeliverTheOrder) {
  open();
  struct Case {
    const char* exitCode;  // null: a program that cannot start
    std::vector<std::string> texts;
  } cases[] = {{"0", {}}, {"2", {}}, {"1", {"23x0WkBnch054"}}, {nullptr, {"23x0WkBnch053"}}};
  for (const Case& c : cases) {
    size_t before = shownTexts().size();
    if (c.exitCode) {
      setenv("VYD_ORDER_EXIT", c.exitCode, 1);
      setenv("VYD_CAT_ENV_SCRIPT", kSender.c_str(), 1);
    } else {
      setenv("VYD_CAT_ENV_SCRIPT", (dir_ + "/no-such-sender").c_str(), 1);
    }
    SetOfStrings args = order({"VYD_READ_CMD"});
    integer mfail = -1;
    EXPECT_EQ(x7SendOrderToV5(args, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    low_set_destroy(&args);
    auto shown = shownTexts();
    std::vector<std::string> ids;
    for (size_t i = before; i < shown.size(); ++i) ids.push_back(shown[i].id);
    EXPECT_EQ(ids, c.texts) << (c.exitCode ? c.exitCode : "not started");
  }
}

TEST(ProtocolVersion, IsTenNineteenAndEveryManagerPasses) {
  integer main = 0, sub = 0, mfail = -1;
  EXPECT_EQ(x7GetVYDVersionInt(&main, &sub, &mfail), 0);
  EXPECT_EQ(main, 10);
  EXPECT_EQ(sub, 19);
  EXPECT_EQ(mfail, 0);
  sysObjSet* set = sys_objset_create();
  mfail = -1;
  EXPECT_EQ(x7CheckVYDVersion(set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  mfail = -1;
  EXPECT_EQ(x7CheckVYDVersion(nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  sys_objset_rm(&set);
}

// The listener-information file lies on the session's origin host, the home's own.
class ListenerInfo : public Orders {
 protected:
  void writeInfo(const std::string& text, const std::string& path = "/lis/v5.inf") {
    spit(dir_ + "/hosts/pltlocal" + path, text);
  }
  std::string hostAndPort(integer* mfail) {
    string host = reinterpret_cast<string>(1);
    integer port = -1;
    EXPECT_EQ(x7GetHostAndPort(&host, &port, mfail), 0);
    std::string out = (host ? "[" + std::string(host) + "]" : "none") + ":" + std::to_string(port);
    nlsStrFree(host);
    return out;
  }
};

TEST_F(ListenerInfo, TheLastHostAndPortLinesWin) {
  open("", "VYDV5LISINFO=/lis/v5.inf\n");
  struct Case {
    const char* text;
    const char* want;
    const char* id;  // the failure shown, or null
  } cases[] = {
      {"HOST lis1\nPORT 4711\n", "[lis1]:4711", nullptr},
      {"# note\nHOST a\nHOST b\nPORT 1\nPORT 2\nother\n", "[b]:2", nullptr},
      {"HOST  spaced \nPORT   99xyz\n", "[ spaced ]:99", nullptr},
      {"HOST h\nPORT 0\n", "none:0", "87x0WkBnch380"},
      {"HOST h\nPORT abc\n", "none:0", "87x0WkBnch380"},
      {"PORT 12\nhost h\n", "none:0", "87x0WkBnch380"},
  };
  for (const Case& c : cases) {
    writeInfo(c.text);
    integer mfail = -1;
    EXPECT_EQ(hostAndPort(&mfail), c.want) << c.text;
    EXPECT_EQ(mfail, c.id ? 1001 : 0) << c.text;
    if (c.id) {
      auto shown = shownTexts();
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.back().id, c.id);
      EXPECT_EQ(shown.back().inserts, "FILENAME=/lis/v5.inf");
    }
  }
}

TEST_F(ListenerInfo, AMissingFileShowsItsNameAndTheDefaultNameIsTheVDrive) {
  open();
  integer mfail = -1;
  EXPECT_EQ(hostAndPort(&mfail), "none:0");
  EXPECT_EQ(mfail, 1001);
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "87x0WkBnch370");
  EXPECT_EQ(shown[0].inserts, "FILENAME=V:\\vydv5lis.inf");
}

// The VYDCITRIX road against the listener stand-in started for one order.
class V5Listener : public ListenerInfo {
 protected:
  void TearDown() override {
    stopListener();
    ListenerInfo::TearDown();
  }
  void startListener(std::vector<std::string> extra) {
    portFile_ = dir_ + "/v5.port";
    lisRecord_ = dir_ + "/v5.record";
    fs::remove(portFile_);
    fs::remove(lisRecord_);
    std::vector<std::string> args = {kListener, "-P", portFile_, "-o", lisRecord_, "-w", "20"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid_, kListener.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    for (int i = 0; i < 1000 && !fs::exists(portFile_); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(portFile_));
    writeInfo("HOST 127.0.0.1\nPORT " + slurp(portFile_));
  }
  void stopListener() {
    if (pid_ <= 0) return;
    int status = 0;
    // The listener ends by itself once its one order is done; a test that failed early
    // must not leave it behind.
    for (int i = 0; i < 500 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = 0;
  }
  std::string send(std::initializer_list<const char*> elements, integer* mfail) {
    SetOfStrings args = order(elements);
    EXPECT_EQ(x7SendOrderToV5(args, mfail), 0);
    low_set_destroy(&args);
    stopListener();
    return slurp(lisRecord_);
  }
  std::string portFile_, lisRecord_;
  pid_t pid_ = 0;
};

TEST_F(V5Listener, AnswersJudgedByTextAndCode) {
  open("XT0_NET_TIMEOUT=10\n", "VYDCITRIX=YES\nVYDV5LISINFO=/lis/v5.inf\n");
  struct Case {
    const char* code;
    const char* text;
    const char* id;  // null: delivered
  } cases[] = {
      {"105", "ANSWER", nullptr}, {"130", "ANSWER", nullptr},        {"105", "SOMETHING", nullptr},
      {"120", "ANSWER", "87x0WkBnch340"}, {"110", "CANCEL", "87x0WkBnch330"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.text);
    startListener({"-c", c.code, "-a", c.text});
    integer mfail = -1;
    const size_t before = shownTexts().size();
    EXPECT_EQ(send({"VYD_READ_MARKED_CMD", "not sent"}, &mfail),
              "string CAX_VYD_MSG\nobject COMMAND\nslot COMMAND=VYD_READ_MARKED_CMD\n");
    EXPECT_EQ(mfail, c.id ? 1001 : 0);
    auto shown = shownTexts();
    ASSERT_EQ(shown.size(), before + (c.id ? 1 : 0));
    if (c.id) {
      EXPECT_EQ(shown.back().id, c.id);
    }
  }
  EXPECT_EQ(osRunCount(), 0) << "no sender program on this road";
}

TEST_F(V5Listener, ASilentListenerIsBoundedByTheNetTimeout) {
  open("XT0_NET_TIMEOUT=1\n", "VYDCITRIX=YES\nVYDV5LISINFO=/lis/v5.inf\n");
  startListener({"-s"});
  integer mfail = -1;
  EXPECT_EQ(send({"ROVUZIVOD_CANCEL"}, &mfail),
            "string CAX_VYD_MSG\nobject COMMAND\nslot COMMAND=ROVUZIVOD_CANCEL\nclosed\n");
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"87x0WkBnch350"});
}

TEST_F(V5Listener, NoListenerAtThePortIsAFailedConnection) {
  open("", "VYDCITRIX=YES\nVYDV5LISINFO=/lis/v5.inf\n");
  // A port that was free a moment ago: nothing listens there.
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&sa), &len), 0);
  close(probe);
  writeInfo("HOST 127.0.0.1\nPORT " + std::to_string(ntohs(sa.sin_port)) + "\n");
  SetOfStrings args = order({"VYD_READ_CMD"});
  integer mfail = -1;
  EXPECT_EQ(x7SendOrderToV5(args, &mfail), 0);
  low_set_destroy(&args);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"87x0WkBnch320"});
}

TEST_F(V5Listener, VYDCITRIXCountsOnlyForTheWorkHostAndOnlyAsYES) {
  open("VYDCITRIX=YES\n", "VYDCITRIX=yes\n");
  SetOfStrings args = order({"VYD_READ_CMD"});
  integer mfail = -1;
  EXPECT_EQ(x7SendOrderToV5(args, &mfail), 0);
  low_set_destroy(&args);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(osRunCount(), 1) << "the work host's own value decides: the sender runs";
}

}  // namespace
