// The DMU export batch program on a home as `plt init` makes it, with the product's server
// alone: the server lacks the generic layer's library, and both the program's error output
// and the server's log say which message found no method, at which class, what the server
// loaded and which key names the libraries to load; with the library listed the same
// export writes its files. The usage names the home the program's command line needs.
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_home.h"
#include "support/testfiles.h"
#include "unanswered.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;

using plttest::Ran;

class DmuOnPltInitHome : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/vyddmuinit-");
    ASSERT_FALSE(dir_.empty());
    home_ = dir_ + "/home";
    ASSERT_EQ(shell(VYD_BIN_DIR "/plt init " + home_ + " localhost"), 0) << slurp(dir_ + "/err.txt");
    // The vault location, a key of the whole home, before the host's section.
    std::string cfg = slurp(home_ + "/plt.cfg");
    const size_t host = cfg.find("\n[host ");
    ASSERT_NE(host, std::string::npos) << cfg;
    cfg.insert(host + 1, "VYD_DMU_VAULT_LOC=v1\n");
    plttest::spit(home_ + "/plt.cfg", cfg);
    fs::create_directories(home_ + "/hosts/localhost/dmu");
    const std::string user = e2e::user();
    plttest::spit(dir_ + "/data.txt",
                  "object o Owner OwnerDirName=own OwnerName=vault UsrName=" + user +
                      "\nobject v VaultDir OwnerDirName=v1 OwnerName=vault HostName=localhost UsrName=" + user +
                      " FullPath=/dmu\n"
                      "object p Part PartNumber=4711 Revision=B Sequence=1\n"
                      "object doc ProdBI DocumentName=DOC-A Revision=A Sequence=1\n"
                      "object model x0CT4Fle owner=v RelativePath=a.model DataItemDesc=a.model "
                      "x0CatiaBndBoxMinX=0 x0CatiaBndBoxMinY=0 x0CatiaBndBoxMinZ=0 "
                      "x0CatiaBndBoxMaxX=1 x0CatiaBndBoxMaxY=2 x0CatiaBndBoxMaxZ=3\n"
                      "relation PartDoc p doc\n"
                      "relation Attach doc model\n");
    ASSERT_EQ(shell(VYD_BIN_DIR "/plt --home " + home_ + " load " + dir_ + "/data.txt"), 0)
        << slurp(dir_ + "/err.txt");
  }
  void TearDown() override {
    stop();
    plttest::removeTree(dir_);
  }

  int shell(const std::string& command) { return plttest::runIn(dir_, command).status; }

  void serve(const std::string& program = VYD_BIN_DIR "/vydsvr") {
    server_ = e2e::spawnLogged(home_, {program, "--home", home_});
    for (int i = 0; i < 1000 && !fs::exists(home_ + "/server.sock"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(home_ + "/server.sock")) << slurp(home_ + "/server.log");
  }
  void stop() {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    server_ = -1;
  }

  Ran run(const std::string& args) {
    return plttest::runIn(dir_, "env -u PLT_HOME -u PLT_SESSION " VYD_BIN_DIR "/vydDorOdaruzir " + args);
  }

  std::string dir_, home_;
  pid_t server_ = -1;
};

TEST_F(DmuOnPltInitHome, WithoutTheGenericLayersLibraryTheExportSaysWhatTheServerLacked) {
  serve();
  Ran r = run("-p 4711 -r B --home " + home_);
  EXPECT_EQ(r.status, 4) << r.out << r.err;
  // The server's text, as before, then which message found no method and where.
  const size_t fatal = r.err.find("fatal 20: Internal error 20 in _g3GetRelatedModelsAtClass (fepmethod)");
  EXPECT_NE(fatal, std::string::npos) << r.err;
  const size_t lacked = r.err.find(
      "vydDorOdaruzir: the server has no method for the message g3GetRelatedModels at the class Part: none of the "
      "libraries it loaded (vydsvr's own table) binds it; the home's plt.cfg names the method libraries the "
      "server loads at its start in PLT_METHOD_LIBRARIES (the export needs the generic layer's, libsfep.so)\n");
  EXPECT_NE(lacked, std::string::npos) << r.err;
  EXPECT_LT(fatal, lacked) << r.err;
  EXPECT_TRUE(fs::is_empty(home_ + "/hosts/localhost/dmu"));

  // The server's line as the road checks read it, and why on the line after it.
  EXPECT_TRUE(e2e::sentUnanswered(home_, "Part g3GetRelatedModels"));
  std::istringstream log(slurp(home_ + "/server.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  const auto at = std::find(lines.begin(), lines.end(), "vydsvr: unanswered send: Part g3GetRelatedModels");
  ASSERT_LT(at + 1, lines.end()) << slurp(home_ + "/server.log");
  EXPECT_EQ(at[1],
            "vydsvr: no method for g3GetRelatedModels at Part or above: none of the method libraries this server "
            "loaded binds it (vydsvr's own table; PLT_METHOD_LIBRARIES: none); the home's plt.cfg lists the "
            "libraries a server loads at its start in PLT_METHOD_LIBRARIES (written once a run, at its first send "
            "that found no method: what a server loaded stays as it is while it runs)");
  EXPECT_EQ(e2e::unansweredSends(slurp(home_ + "/server.log")).size(),
            static_cast<size_t>(std::count(lines.begin(), lines.end(), *at)))
      << "the line after it is not counted as a send";

  // Listed before the server starts, the library answers the message: the files are written.
  stop();
  std::string cfg = slurp(home_ + "/plt.cfg");
  cfg.insert(cfg.find("\n[host ") + 1, "PLT_METHOD_LIBRARIES=libsfep.so\n");
  plttest::spit(home_ + "/plt.cfg", cfg);
  const size_t before = e2e::unansweredSends(slurp(home_ + "/server.log")).size();
  serve();
  r = run("-p 4711 -r B --home " + home_);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err.find("no method"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(home_ + "/hosts/localhost/dmu/4711_B.dmu"));
  EXPECT_EQ(e2e::unansweredSends(slurp(home_ + "/server.log")).size(), before) << slurp(home_ + "/server.log");
}

// The generic layer's server alone has the generic layer's table and lacks the product's:
// the message it lacked is named, without sending the user to the generic layer's library,
// which binds no such message.
TEST_F(DmuOnPltInitHome, AMessageTheGenericLayerDoesNotBindNamesNoGenericLibrary) {
  serve(VYD_BIN_DIR "/fepsvr");
  const Ran r = run("-p 4711 -r B --home " + home_);
  EXPECT_EQ(r.status, 20) << "the failing send's status" << r.out << r.err;
  EXPECT_NE(r.err.find("vydDorOdaruzir: the server has no method for the message x3GetProductInfo at the class "
                       "x0WkBnch: none of the libraries it loaded (fepsvr's own table) binds it; the home's plt.cfg "
                       "names the method libraries the server loads at its start in PLT_METHOD_LIBRARIES\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("libsfep"), std::string::npos) << r.err;
  EXPECT_TRUE(e2e::sentUnanswered(home_, "x0WkBnch x3GetProductInfo"));
}

// The usage text is the program's as it always was; after it, on the error output, the
// home its command line names, as the READMEs write it. No server is needed for it.
TEST_F(DmuOnPltInitHome, TheUsageIsFollowedByTheHomeOnTheErrorOutput) {
  for (const char* args : {"", "-p 4711 -r B -h"}) {
    SCOPED_TRACE(args);
    const Ran r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("   " VYD_BIN_DIR "/vydDorOdaruzir -p <PartNumber> -r <Revision> [-c <Cfg-Context>]\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("--home"), std::string::npos) << "the usage text stays as it is\n" << r.out;
    EXPECT_NE(r.err.find("--home DIR, else PLT_HOME, names the platform home whose running server exports"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("vydDorOdaruzir -p <PartNumber> -r <Revision> [-c <Cfg-Context>] --home DIR\n"),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
