// A send that finds no method in the method server: its log keeps the line the road checks
// read ("PROG: unanswered send: CLASS MESSAGE") as it is, a line each, and says why once a
// run, after the first of them, naming what the server loaded and the key that names the
// libraries; a name cannot make a log line of its own. The client whose message made the
// send can ask which sends its server lacked, since it declared its session, in an answer
// no larger than a client takes. The server runs forked from this process on the test's
// home, with a table of the test's own.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

// Sends what no class binds, twice, then on the chain above a class of the schema, and
// answers the status of the first.
PLTstatus asksMissing(void**) {
  PLTstatus mstat = 0;
  const PLTstatus st =
      msgSend("tstMissing", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat);
  msgSend("tstMissing", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat);
  msgSend("tstMissing", "g0GenItm", nullptr, nullptr, 1, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat);
  return st;
}

PLTstatus answers(void**) { return 0; }

// Twenty messages no class binds, each twice.
PLTstatus asksTwenty(void**) {
  PLTstatus mstat = 0;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 20; ++i)
      msgSend(("tstMissing" + std::to_string(i)).c_str(), "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr,
              nullptr, 0, &mstat);
  return 0;
}

// The bytes a client takes of one answer.
constexpr size_t kClientTakes = 64u << 20;

// Sixteen messages no class binds, each named by more than a sixteenth of what a client
// takes of an answer: their names together do not fit one.
PLTstatus asksHuge(void**) {
  PLTstatus mstat = 0;
  for (char c = 'a'; c < 'a' + 16; ++c)
    msgSend(("tstHuge" + std::string(kClientTakes / 16, c)).c_str(), "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0,
            0, nullptr, nullptr, 0, &mstat);
  return 0;
}

const plttest::TestRow kRows[] = {{"PltRoottstAsksMissing", asksMissing},
                                  {"PltRoottstAnswers", answers},
                                  {"PltRoottstAsksTwenty", asksTwenty},
                                  {"PltRoottstAsksHuge", asksHuge}};
PLTstatus lookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kRows, k, e); }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> strings(SetOfStrings set) {
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(set); ++i) out.push_back(low_set_get_str(set, i));
  return out;
}

class UnansweredOnServer : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void TearDown() override {
    clLogout();
    clTerminate();
    clReleaseServers();
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    PltHomeTest::TearDown();
  }

  // The server on the home, forked before this process opens it, and this process its client.
  void serve() {
    log_ = dir_ + "/server.log";
    if ((server_ = fork()) == 0) {
      std::freopen(log_.c_str(), "a", stderr);
      char* argv[] = {const_cast<char*>("tstsvr"), const_cast<char*>("--home"), dir_.data(), nullptr};
      _exit(pltServerMain(3, argv, lookup));
    }
    ASSERT_GT(server_, 0);
    std::string home = "--home=" + dir_;
    char* argv[] = {const_cast<char*>("client"), home.data(), nullptr};
    char** av = argv;
    ASSERT_EQ(clInitMB2(2, &av, nullptr), 0);
    for (int i = 0; i < 1000 && clTestNetwork() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(clInitialize2(0), 0) << clLastError() << plttest::slurp(log_);
  }

  PLTstatus send(const char* msg, PLTstatus* mstat) {
    return msgSend(msg, "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, mstat);
  }

  pid_t server_ = -1;
  std::string log_;
};

TEST_F(UnansweredOnServer, EachSendHasItsLineAndWhatTheServerLoadedIsSaidOnceAfterTheFirst) {
  serve();
  PLTstatus mstat = -1;
  ASSERT_EQ(send("tstAsksMissing", &mstat), 0);
  EXPECT_EQ(mstat, PLT_ERR_NOMETHOD);
  ASSERT_EQ(send("tstAsksMissing", &mstat), 0);
  // What the client asks comes after its message's answer, so the log is written by then.
  SetOfStrings sends = nullptr, libraries = nullptr;
  integer more = -1;
  ASSERT_EQ(clUnansweredSends(&sends, &libraries, &more), 0) << clLastError();
  EXPECT_EQ(strings(sends), (std::vector<std::string>{"PltRoot tstMissing", "g0GenItm tstMissing (parent)"}))
      << "each send once";
  EXPECT_EQ(strings(libraries), std::vector<std::string>{"tstsvr's own table"});
  EXPECT_EQ(more, 0);
  low_set_destroy(&sends);
  low_set_destroy(&libraries);

  const std::string log = plttest::slurp(log_);
  const std::vector<std::string> lines = linesOf(log);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "tstsvr: unanswered send: PltRoot tstMissing"), 4) << log;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "tstsvr: unanswered send: g0GenItm tstMissing (parent)"), 2)
      << log;
  const auto first = std::find(lines.begin(), lines.end(), "tstsvr: unanswered send: PltRoot tstMissing");
  ASSERT_LT(first + 1, lines.end()) << log;
  const std::string& why = first[1];
  EXPECT_EQ(why.rfind("tstsvr: no method for tstMissing at PltRoot or above: none of the method libraries this "
                      "server loaded binds it (tstsvr's own table; PLT_METHOD_LIBRARIES: none)",
                      0),
            0u)
      << why;
  EXPECT_NE(why.find("plt.cfg lists the libraries a server loads at its start in PLT_METHOD_LIBRARIES"),
            std::string::npos)
      << why;
  // The road checks count the first line alone.
  EXPECT_EQ(why.find("unanswered send"), std::string::npos) << why;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("tstsvr: no method for ") == 0; }),
            1)
      << "what the server loaded, once a run\n"
      << log;
}

// A name holding a line break or another control character is written escaped: every send
// is one line, and no line of the log is one a name made.
TEST_F(UnansweredOnServer, ANameCannotMakeALogLineOfItsOwn) {
  serve();
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"tst\ntstsvr: unanswered send: Forged Line", "tst\\ntstsvr: unanswered send: Forged Line"},
      {"tst\r\tTab", "tst\\r\\tTab"},
      {"tst\x01\x1b[2J\x7f", "tst\\x01\\x1b[2J\\x7f"},
      {"tst\\n", "tst\\\\n"},
  };
  for (const auto& c : cases) {
    PLTstatus mstat = -1;
    EXPECT_EQ(send(c.name, &mstat), PLT_ERR_NOMETHOD) << c.written;
  }
  // The question's answer follows the sends' answers, so the log is written by then.
  SetOfStrings sends = nullptr, libraries = nullptr;
  ASSERT_EQ(clUnansweredSends(&sends, &libraries, nullptr), 0) << clLastError();
  ASSERT_FALSE(strings(sends).empty());
  EXPECT_EQ(strings(sends).front(), std::string("PltRoot ") + cases[0].name) << "the client is told the name itself";
  low_set_destroy(&sends);
  low_set_destroy(&libraries);

  const std::string log = plttest::slurp(log_);
  const std::vector<std::string> lines = linesOf(log);
  for (const auto& c : cases)
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("tstsvr: unanswered send: PltRoot ") + c.written),
              lines.end())
        << c.written << "\n"
        << log;
  for (const std::string& l : lines) {
    EXPECT_EQ(l.rfind("tstsvr: ", 0), 0u) << "a line the server did not begin: " << l;
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](char ch) { return ch > 0 && ch < 0x20; }), 0) << l;
  }
  // The line of what the server loaded names the first send escaped too.
  EXPECT_NE(log.find(std::string("tstsvr: no method for ") + cases[0].written + " at PltRoot or above"),
            std::string::npos)
      << log;
}

// A message the client sends itself that no class binds is its own answer's status, and is
// among what its server lacked; a connection whose messages all found their method asks
// and is told of none.
TEST_F(UnansweredOnServer, WhatTheClientIsToldIsOfItsOwnConnection) {
  serve();
  PLTstatus mstat = -1;
  ASSERT_EQ(send("tstAnswers", &mstat), 0);
  SetOfStrings sends = nullptr, libraries = nullptr;
  ASSERT_EQ(clUnansweredSends(&sends, &libraries, nullptr), 0) << clLastError();
  EXPECT_TRUE(strings(sends).empty());
  low_set_destroy(&sends);
  low_set_destroy(&libraries);

  EXPECT_EQ(send("tstNobodyBinds", &mstat), PLT_ERR_NOMETHOD);
  ASSERT_EQ(send("tstAsksMissing", &mstat), 0);
  ASSERT_EQ(clUnansweredSends(&sends, &libraries, nullptr), 0) << clLastError();
  EXPECT_EQ(strings(sends),
            (std::vector<std::string>{"PltRoot tstNobodyBinds", "PltRoot tstMissing", "g0GenItm tstMissing (parent)"}));
  low_set_destroy(&sends);
  low_set_destroy(&libraries);

  // What the server keeps is bounded: the first sixteen, and the count of the later ones.
  ASSERT_EQ(send("tstAsksTwenty", &mstat), 0);
  integer more = -1;
  ASSERT_EQ(clUnansweredSends(&sends, &libraries, &more), 0) << clLastError();
  const std::vector<std::string> kept = strings(sends);
  ASSERT_EQ(kept.size(), 16u);
  EXPECT_EQ(kept.back(), "PltRoot tstMissing12");
  EXPECT_EQ(more, 14) << "seven sends past the kept ones, twice";
  low_set_destroy(&sends);
  low_set_destroy(&libraries);

  // Without a server the question fails as a send does, with no sets to free.
  clLogout();
  sends = libraries = reinterpret_cast<SetOfStrings>(1);
  EXPECT_EQ(clUnansweredSends(&sends, &libraries, nullptr), PLT_ERR_SEND);
  EXPECT_EQ(sends, nullptr);
  EXPECT_EQ(libraries, nullptr);
}

// What a client was told it lacked is of its session: a new declaration on the same
// connection starts from none.
TEST_F(UnansweredOnServer, ANewSessionDeclarationStartsFromNoSends) {
  serve();
  PLTstatus mstat = -1;
  ASSERT_EQ(send("tstAsksMissing", &mstat), 0);
  SetOfStrings sends = nullptr, libraries = nullptr;
  ASSERT_EQ(clUnansweredSends(&sends, &libraries, nullptr), 0) << clLastError();
  EXPECT_EQ(strings(sends).size(), 2u);
  low_set_destroy(&sends);
  low_set_destroy(&libraries);

  setenv("PLT_SESSION", "tst-second-session", 1);
  const PLTstatus declared = clInitialize2(0);
  unsetenv("PLT_SESSION");
  ASSERT_EQ(declared, 0) << clLastError();
  integer more = -1;
  ASSERT_EQ(clUnansweredSends(&sends, &libraries, &more), 0) << clLastError();
  EXPECT_TRUE(strings(sends).empty()) << strings(sends).front();
  EXPECT_EQ(more, 0);
  EXPECT_EQ(strings(libraries), std::vector<std::string>{"tstsvr's own table"});
  low_set_destroy(&sends);
  low_set_destroy(&libraries);
}

// Kept sends whose names together pass what a client takes of an answer: the question is
// answered with a failing status, as every other answer too large is, and the connection
// goes on serving.
TEST_F(UnansweredOnServer, AnAnswerLargerThanAClientTakesIsAFailingStatus) {
  serve();
  PLTstatus mstat = -1;
  ASSERT_EQ(send("tstAsksHuge", &mstat), 0);
  SetOfStrings sends = nullptr, libraries = nullptr;
  EXPECT_EQ(clUnansweredSends(&sends, &libraries, nullptr), PLT_ERR_SEND);
  EXPECT_EQ(sends, nullptr);
  EXPECT_EQ(libraries, nullptr);
  EXPECT_NE(plttest::slurp(log_).find("tstsvr: the answer to pid " + std::to_string(getpid()) + " is larger than " +
                                      std::to_string(kClientTakes) + " bytes; answered with a failing status"),
            std::string::npos);
  ASSERT_EQ(send("tstAnswers", &mstat), 0) << "the connection still serves: " << clLastError();
  EXPECT_EQ(mstat, 0);
}

}  // namespace
