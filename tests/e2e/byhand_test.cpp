// The README's "Setting up a home by hand", run exactly as it stands between its markers,
// as a new user would paste it into one shell: in an empty home directory of their own,
// the build's programs on the path, the deliverables alone, no option of the shell added.
// The road ends in CATIA's answer with the dropped part's tree and its model in the
// exchange map, with no send unanswered; the home keeps what plt init wrote, so that a
// catalog CATIA saves on it afterwards is stored in the home's database and listed.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
  // After the lines, in the same shell: the home served again, and CATIA saves a catalog
  // in its exchange map and has the catalog browser list the catalogs.
  plttest::spit(dir_ + "/catalog.sh",
                "wait \"$server\"\n"
                "vydsvr --home \"$PLT_HOME\" 2>>~/vydhome/server.log &\n"
                "server=$!\n"
                "timeout 20 sh -c 'until [ -S ~/vydhome/server.sock ]; do sleep 0.1; done'\n"
                "mkdir -p ~/cat/work\n"
                "echo \"object work WorkSDir OwnerDirName=catwork OwnerName=$(id -un) HostName=localhost "
                "UsrName=$(id -un) FullPath=$HOME/cat/work\" >~/cat/work.txt\n"
                "plt load ~/cat/work.txt\n"
                "plt send x0Prefs SetPrefInSesObj OmfSesWin @pref:x0Prefs:x1PrdDataWorkloc=catwork\n"
                "plt send g0GenWB g3GlobVarPut g0ExchMp g0Exmap ~/cat/exmap\n"
                "echo 'the tools CATIA saved' >~/cat/exmap/tools.catalog\n"
                "printf '@COMMAND\\n{EXMAP} %s\\n\\n@ROOT\\n{EXTERNAL_LOCATION} %s\\n\\n' ~/cat/exmap "
                "~/cat/exmap/tools.catalog >~/cat/exmap/save.vyd\n"
                "plt send PdmSessn x3UpdCreCatalogFrFile ~/cat/exmap/save.vyd\n"
                "printf '@COMMAND\\n{COMMAND} GET_CATALOG_LIST_BROWSE\\n\\n@ROOT\\n\\n' >~/cat/exmap/list.vyd\n"
                "plt send PdmSessn x3GetCatalogInfo ~/cat/exmap/list.vyd\n"
                "kill \"$server\"\n"
                "wait \"$server\"\n");
  // Whatever stops the lines part-way, the server and the listener they started end.
  plttest::spit(dir_ + "/run.sh",
                "trap 'kill $(jobs -p) 2>/dev/null; [ -f ~/vydhome/listener.rec.pid ] && "
                "kill \"$(cat ~/vydhome/listener.rec.pid)\" 2>/dev/null; true' EXIT\n"
                ". ./byhand.sh\n"
                ". ./catalog.sh\n");
  const std::string home = dir_ + "/user";
  fs::create_directory(home);
  const std::string cmd = "cd " + dir_ + " && env -u PLT_HOME -u PLT_SESSION -u VYD_LISTENER_RECORD HOME=" + home +
                          " PATH=" VYD_BIN_DIR ":\"$PATH\" timeout 200 bash run.sh >out.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  const std::string out = slurp(dir_ + "/out.txt");
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out;
  // None of the waits ran out.
  for (const char* gaveUp : {"did not start", "did not register", "got no answer"})
    EXPECT_EQ(out.find(gaveUp), std::string::npos) << gaveUp << "\n" << out;

  const std::string record = slurp(home + "/vydhome/listener.rec");
  EXPECT_EQ(record.rfind("registered 0 0 port ", 0), 0u) << record;
  EXPECT_NE(record.find("code 100\ntext VYD_SELECT_OK\n"), std::string::npos) << record;
  for (const char* part : {"DESCRIPTION=PN-A", "DESCRIPTION=PN-C", "INSTANCE_NAME=c.1", "CLASSNAME=x0CT4Fle"})
    EXPECT_NE(record.find(part), std::string::npos) << part << "\n" << record;
  int models = 0;
  for (const auto& e : fs::directory_iterator(home + "/cat/exmap")) {
    if (e.path().extension() != ".model") continue;
    EXPECT_EQ(slurp(e.path()), "the model of A\n") << e.path();
    ++models;
  }
  EXPECT_EQ(models, 1);
  EXPECT_TRUE(e2e::noSendUnanswered(home + "/vydhome"));

  // What plt init wrote is kept, the lines' keys in their places.
  std::istringstream cfg(slurp(home + "/vydhome/plt.cfg"));
  std::vector<std::string> keys;
  for (std::string line; std::getline(cfg, line);)
    if (!line.empty() && line[0] != '#') keys.push_back(line.substr(0, line.find('=')));
  const auto at = [&](const std::string& key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
  const long host = at("[host localhost]");
  ASSERT_LT(host, static_cast<long>(keys.size())) << slurp(home + "/vydhome/plt.cfg");
  for (const char* top : {"PLT_LOCAL_HOST", "PLT_DB_NAME", "PLT_METHOD_LIBRARIES"})
    EXPECT_LT(at(top), host) << top << " belongs to the whole home\n" << slurp(home + "/vydhome/plt.cfg");
  for (const char* hostKey : {"PLT_HOST_ROOT", "PLT_HOST_OSTYPE", "VYD_LISTENER_DIR"}) {
    EXPECT_GT(at(hostKey), host) << hostKey << " belongs to the host\n" << slurp(home + "/vydhome/plt.cfg");
    EXPECT_LT(at(hostKey), static_cast<long>(keys.size())) << hostKey;
  }
  EXPECT_NE(slurp(home + "/vydhome/plt.cfg").find("\nPLT_DB_NAME=db1\n"), std::string::npos);

  // The catalog went into the home's database, where the browser finds it.
  const std::string saved = slurp(home + "/cat/exmap/save.vyd");
  EXPECT_NE(saved.find("{DB_NAME} db1\n"), std::string::npos) << saved;
  const std::string listed = slurp(home + "/cat/exmap/list.vyd");
  EXPECT_NE(listed.find("{FILENAME} tools.catalog\n"), std::string::npos) << listed << out;
}

}  // namespace
