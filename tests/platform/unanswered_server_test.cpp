// A send that finds no method in the method server: its log keeps the line the road checks
// read ("PROG: unanswered send: CLASS MESSAGE") as it is, and says why on the next line,
// naming what the server loaded and the key that names the libraries; the client whose
// message made the send can ask which sends its server lacked. The server runs forked from
// this process on the test's home, with a table of the test's own.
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

const plttest::TestRow kRows[] = {
    {"PltRoottstAsksMissing", asksMissing}, {"PltRoottstAnswers", answers}, {"PltRoottstAsksTwenty", asksTwenty}};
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

TEST_F(UnansweredOnServer, TheLineStaysAsItIsAndTheNextOneSaysWhatTheServerLoaded) {
  serve();
  PLTstatus mstat = -1;
  ASSERT_EQ(send("tstAsksMissing", &mstat), 0);
  EXPECT_EQ(mstat, PLT_ERR_NOMETHOD);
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

  const std::vector<std::string> lines = linesOf(plttest::slurp(log_));
  std::vector<size_t> at;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "tstsvr: unanswered send: PltRoot tstMissing") at.push_back(i);
  ASSERT_EQ(at.size(), 2u) << plttest::slurp(log_);
  for (size_t i : at) {
    ASSERT_LT(i + 1, lines.size());
    const std::string& why = lines[i + 1];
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
  }
  const auto parent = std::find(lines.begin(), lines.end(), "tstsvr: unanswered send: g0GenItm tstMissing (parent)");
  ASSERT_LT(parent + 1, lines.end()) << plttest::slurp(log_);
  EXPECT_EQ(parent[1].rfind("tstsvr: no method for tstMissing above g0GenItm: none of the method libraries", 0), 0u)
      << parent[1];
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

}  // namespace
