// The README's "Setting up a home by hand", run exactly as it stands between its markers,
// as a new user would: in an empty home directory of their own, the build's programs on
// the path, the deliverables alone. The road ends in CATIA's answer with the dropped part's
// tree and its model in the exchange map, and no send unanswered beyond the list.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/unanswered.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;

// The lines between the README's by-hand markers, their code indentation taken off.
std::string byHandLines() {
  std::istringstream in(slurp(VYD_SOURCE_DIR "/README.md"));
  std::string out;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "<!-- by-hand -->") inside = true;
    else if (line == "<!-- /by-hand -->") inside = false;
    else if (inside) out += (line.rfind("    ", 0) == 0 ? line.substr(4) : line) + "\n";
  }
  return out;
}

class ByHand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/vydbyhand-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { plttest::removeTree(dir_); }
  std::string dir_;
};

TEST_F(ByHand, TheReadmesRoadToCatiaPlaysWithTheDeliverablesAlone) {
  const std::string lines = byHandLines();
  ASSERT_NE(lines.find("x3MarkedToCatia"), std::string::npos) << "no by-hand section in the README";
  plttest::spit(dir_ + "/byhand.sh", lines);
  // Whatever stops the lines part-way, the server and the listener they started end.
  plttest::spit(dir_ + "/run.sh",
                "set -e\n"
                "trap 'kill $(jobs -p) 2>/dev/null; [ -f ~/vydhome/listener.rec.pid ] && "
                "kill \"$(cat ~/vydhome/listener.rec.pid)\" 2>/dev/null; true' EXIT\n"
                ". ./byhand.sh\n");
  const std::string home = dir_ + "/user";
  fs::create_directory(home);
  const std::string cmd = "cd " + dir_ + " && env -u PLT_HOME -u PLT_SESSION -u VYD_LISTENER_RECORD HOME=" + home +
                          " PATH=" VYD_BIN_DIR ":\"$PATH\" timeout 120 bash run.sh >out.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << slurp(dir_ + "/out.txt");

  const std::string record = slurp(home + "/vydhome/listener.rec");
  EXPECT_NE(record.find("code 100\ntext VYD_SELECT_OK\n"), std::string::npos) << record;
  for (const char* part : {"DESCRIPTION=PN-A", "DESCRIPTION=PN-C", "INSTANCE_NAME=c.1", "CLASSNAME=x0CT4Fle"})
    EXPECT_NE(record.find(part), std::string::npos) << part << "\n" << record;
  int models = 0;
  for (const auto& e : fs::directory_iterator(home + "/cat/exmap")) {
    EXPECT_EQ(slurp(e.path()), "the model of A\n") << e.path();
    ++models;
  }
  EXPECT_EQ(models, 1);
  EXPECT_TRUE(e2e::noSendUnanswered(home + "/vydhome"));
}

}  // namespace
