// A listener answer that CATIA never receives, end to end with the deliverables alone: the
// user still reads that the workbench went to CATIA (the answer reports nothing to its
// caller), and the server's error output says which answer did not reach which listener
// and why, so that the one who runs the server can tell.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/tree_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::var;
using plttest::slurp;

// Whether the process runs: neither gone nor ended and waiting to be reaped.
bool running(long pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  if (!fs::exists(stat)) return false;
  const std::string text = slurp(stat);
  const size_t at = text.rfind(')');
  return at != std::string::npos && at + 2 < text.size() && text[at + 2] != 'Z';
}

// The listener that the launch starts goes after a second without answers, as one left
// idle past VYD_LISTENER_IDLE does.
class ListenerGone : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vydlsngone-"; }
  void configure() override {
    setenv("VYD_LISTENER_IDLE", "1", 1);
    // A port range of its own, apart from the by-hand run's, so that the listener's port is
    // not taken by a listener of a test beside it once it has gone.
    setenv("VYD_LISTENER_PORT_FROM", std::to_string(29000 + getpid() % 8000).c_str(), 1);
  }
  std::string serverLog() const { return slurp(dir_ + "/server.log"); }
};

TEST_F(ListenerGone, AnAnswerToAListenerThatHasExitedIsNamedOnTheServersErrorOutput) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_TRUE(registered()) << serverLog();
  const std::string port = var("g0Comm", "g0LstnrPort");
  ASSERT_GT(std::atoi(port.c_str()), 0) << port;
  announceRead();
  makeTree();
  const long pid = std::strtol(slurp(record_ + ".pid").c_str(), nullptr, 10);
  for (int i = 0; i < 1000 && running(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(running(pid)) << "the listener stays";
  // The port stays bound here without listening, so that a connection to it is refused
  // and no other program of a busy machine can take it over before the answer is sent.
  const int held = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(held, 0);
  const int on = 1;
  setsockopt(held, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(std::atoi(port.c_str())));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(held, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    close(held);
    GTEST_SKIP() << "another program took the listener's port " << port << " over";
  }
  mfail = -1;
  EXPECT_EQ(_x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << "the caller hears nothing of it";
  const std::string log = serverLog();
  EXPECT_NE(log.find("listener answer 100 VYD_SELECT_OK not delivered to 127.0.0.1 port " + port +
                     ": the connection was refused"),
            std::string::npos)
      << log;
  EXPECT_TRUE(e2e::noSendUnanswered(dir_)) << "it does not read as a send that found no method";
  close(held);
}

}  // namespace
