// The build and test scripts against the source tree: a kind or an argument they do not
// know is refused with their usage before anything is configured or built (a tree of that
// name would be built whole, the test script would run both trees), and the targets the
// README's by-hand lines are built with are targets of the build.
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;

using plttest::Ran;

Ran run(const std::string& dir, const std::string& command) { return plttest::runIn(dir, command); }

class BuildScript : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/vydbuildscript-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { plttest::removeTree(dir_); }
  std::string dir_;
};

TEST_F(BuildScript, AnUnknownKindIsRefusedWithTheUsageAndNothingConfigured) {
  struct Case {
    const char* kind;
    int status;
    bool usageOnError;  // the usage on standard error, else on standard output
  } cases[] = {{"--help", 0, false}, {"-h", 0, false}, {"nonsense", 2, true}, {"vydsvr", 2, true}, {"-j4", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Ran r = run(dir_, std::string(VYD_SOURCE_DIR "/scripts/build '") + c.kind + "'");
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const std::string& usage = c.usageOnError ? r.err : r.out;
    EXPECT_NE(usage.find("usage: scripts/build [normal|asan] [TARGET...]"), std::string::npos) << usage;
    if (c.usageOnError) {
      EXPECT_NE(r.err.find(std::string("unknown kind \"") + c.kind + "\""), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(std::string(VYD_SOURCE_DIR "/build/") + c.kind)) << "a tree was configured";
  }
}

// The test script takes no argument: its usage for --help, a refusal for any other, and in
// neither case a build or a test run. cmake and ctest are stand-ins on the path that record
// being run, so that a script that went on would end at once and say so.
TEST_F(BuildScript, TheTestScriptAnswersHelpAndRefusesAnUnknownArgumentBuildingNothing) {
  const std::string ran = dir_ + "/ran.txt";
  for (const char* tool : {"cmake", "ctest"})
    plttest::spit(dir_ + "/path/" + tool, std::string("#!/bin/sh\necho ") + tool + " \"$@\" >>" + ran + "\n",
                  fs::perms(0755));
  struct Case {
    const char* arg;
    int status;
    bool usageOnError;  // the usage on standard error, else on standard output
  } cases[] = {{"--help", 0, false}, {"-h", 0, false}, {"nonsense", 2, true}, {"normal", 2, true}, {"", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const Ran r = run(dir_, "PATH=" + dir_ + "/path:\"$PATH\" timeout 60 " VYD_SOURCE_DIR "/scripts/test '" +
                                c.arg + "'");
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const std::string& usage = c.usageOnError ? r.err : r.out;
    EXPECT_NE(usage.find("usage: scripts/test\n"), std::string::npos) << usage;
    if (c.usageOnError) {
      EXPECT_NE(r.err.find(std::string("unknown argument \"") + c.arg + "\""), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.out.find("== normal build"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(ran)) << slurp(ran);
    fs::remove(ran);
  }
}

// The script that runs a tree's tests as a user made for the run refuses what is no tree
// before it makes a user: its usage for --help, a refusal for an option, a path, a second
// tree or a tree not built. Stand-ins on the path record being run, so that a script that
// went on to make a user or run the tests would say so.
TEST_F(BuildScript, TheTestAsUserScriptRefusesWhatIsNoBuiltTreeBeforeItMakesAUser) {
  const std::string ran = dir_ + "/ran.txt";
  for (const char* tool : {"useradd", "userdel", "setpriv", "runuser", "ctest"})
    plttest::spit(dir_ + "/path/" + tool, std::string("#!/bin/sh\necho ") + tool + " \"$@\" >>" + ran + "\n",
                  fs::perms(0755));
  struct Case {
    const char* args;
    int status;
    const char* said;  // on standard error; none: the usage on standard output
  } cases[] = {
      {"--help", 0, nullptr},
      {"-h", 0, nullptr},
      {"-j4", 2, "unknown option \"-j4\""},
      {"../normal", 2, "\"../normal\" is no tree name"},
      {"normal asan", 2, "one tree at most"},
      {"no-such-tree-here", 2, "build/no-such-tree-here holds no built tests"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Ran r =
        run(dir_, "PATH=" + dir_ + "/path:\"$PATH\" timeout 60 " VYD_SOURCE_DIR "/scripts/test-as-user " + c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    if (c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.out.find("usage: scripts/test-as-user [TREE]\n"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(ran)) << slurp(ran);
    fs::remove(ran);
  }
}

// Where no user can be made for the run (here: no useradd on the path, which holds only
// the few tools the script needs to find that out; or the tests do not run as root) the
// script says so in one line and ends without failing, having made nothing.
TEST_F(BuildScript, TheTestAsUserScriptSaysInOneLineWhenNoUserCanBeMade) {
  const std::string top = dir_ + "/src", bare = dir_ + "/bare";
  fs::create_directories(top + "/scripts");
  fs::copy_file(VYD_SOURCE_DIR "/scripts/test-as-user", top + "/scripts/test-as-user");
  fs::permissions(top + "/scripts/test-as-user", fs::perms(0755));
  plttest::spit(top + "/build/t/CTestTestfile.cmake", "");
  fs::create_directories(bare);
  for (const char* tool : {"bash", "dirname", "id"}) {
    const std::string at = fs::exists(std::string("/usr/bin/") + tool) ? "/usr/bin/" : "/bin/";
    fs::create_symlink(at + tool, bare + "/" + tool);
  }
  const Ran r = run(dir_, "timeout 60 env PATH=" + bare + " " + top + "/scripts/test-as-user t");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_NE(r.out.find("no run of the tests as a user made for it"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

// The by-hand section names the targets to build before its lines: each is one the
// build knows, so that the command it gives builds.
TEST_F(BuildScript, TheByHandSectionsTargetsAreTargetsOfTheBuild) {
  const std::string readme = slurp(VYD_SOURCE_DIR "/README.md");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(readme, m, std::regex("after `scripts/build normal ([^`]+)`"))) << "no build line";
  const Ran r = run(dir_, "cmake --build " + fs::path(VYD_BIN_DIR).parent_path().string() + " --target help");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream targets(m[1].str());
  int named = 0;
  for (std::string t; targets >> t; ++named)
    EXPECT_NE(r.out.find("... " + t + "\n"), std::string::npos) << t << " is no target of the build";
  EXPECT_GT(named, 0);
}

}  // namespace
