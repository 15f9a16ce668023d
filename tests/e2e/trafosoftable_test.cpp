// The trafos of a stored occurrence table asked over the wire: the message that answers
// them as a set of sets of strings (as its callers in the server's process read them) cannot
// send that set to a client as objects. The client gets a failing status, the server's log
// names the message and the argument, and the server goes on answering, the trafos as
// strings among them; at its stop nothing is left over.
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"

namespace {

using plttest::slurp;

class TrafosOfTable : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydtrafos-");
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    std::string row;
    for (int i = 0; i < 16; ++i)
      row += " x0TrafoList[0].TMatrix" + std::to_string(i / 4 + 1) + std::to_string(i % 4 + 1) + "=" +
             (i % 5 == 0 ? "1" : "0");
    const auto ids = e2e::loadDataSet(dir_,
                                      "object pa Part PartNumber=PN-A Revision=A Sequence=1\n"
                                      "object mb PartMstr PartNumber=PN-B\n"
                                      "relation x2AsmPoQ pa mb g0InstanceName=b.1 x0TrafoList[0].x0TrafoIndex=0"
                                      " x0TrafoList[0].g0InstanceName=b.1" + row + "\n");
    rel_ = e2e::relationObid(ids, 1);
  }
  void TearDown() override {
    clLogout();
    clTerminate();
    clReleaseServers();
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  // `plt send @REL MESSAGE`: its exit status and its output.
  int send(const char* message, std::string* out) {
    const std::string file = dir_ + "/send.out";
    const std::string cmd =
        std::string(VYD_BIN_DIR "/plt --home ") + dir_ + " send @" + rel_ + " " + message + " >" + file + " 2>&1";
    const int rc = std::system(cmd.c_str());
    *out = slurp(file);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  bool serverRuns() const { return waitpid(server_, nullptr, WNOHANG) == 0; }

  std::string dir_, rel_;
  pid_t server_ = -1;
};

TEST_F(TrafosOfTable, OverTheWireTheSetOfSetsIsAFailingStatusAndTheServerGoesOn) {
  std::string out;
  EXPECT_EQ(send("x3GetTrafosOfTable", &out), 1) << out;
  EXPECT_NE(out.find("status 70\n"), std::string::npos) << out;
  ASSERT_TRUE(serverRuns()) << slurp(dir_ + "/server.log");
  const std::string log = slurp(dir_ + "/server.log");
  EXPECT_NE(log.find("x3GetTrafosOfTable of pid "), std::string::npos) << log;
  EXPECT_NE(log.find("argument 3 (trafoSet)"), std::string::npos) << log;

  // The same trafos as strings travel, asked of the same server afterwards.
  EXPECT_EQ(send("x3GetTrafos", &out), 0) << out << slurp(dir_ + "/server.log");
  EXPECT_NE(out.find("status 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("indexSet: [0]\ntrafoSet: [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ]\n"), std::string::npos) << out;
  EXPECT_TRUE(serverRuns());
  EXPECT_TRUE(e2e::noSendUnanswered(dir_));

  kill(server_, SIGTERM);
  int status = -1;
  ASSERT_EQ(waitpid(server_, &status, 0), server_);
  server_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(slurp(dir_ + "/server.log").find("Sanitizer"), std::string::npos) << slurp(dir_ + "/server.log");
}

}  // namespace
