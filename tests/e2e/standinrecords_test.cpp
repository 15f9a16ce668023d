// Where the viewer's and the 4D navigator's start-script stand-ins leave their record: in
// the directory their record variable names, else below the host root they were started
// on; for a host rooted at "/" in the platform home instead of the machine's root
// directory, and with no home set nowhere, which they say on standard error.
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;

struct StandIn {
  const char* script;
  const char* recordVar;
  const char* argvFile;  // the record of how it was started
  const char* copyFile;  // the copy of the file it was started on
};

constexpr StandIn kStandIns[] = {
    {"vydviewer.sh", "VYDVIEWER_RECORD_DIR", "viewer.argv", "viewer.file"},
    {"vydnavigator.sh", "VYDNAVIGATOR_RECORD_DIR", "navigator.argv", "navigator.scene"},
};

// Where the record should go.
enum class Into { RecordDir, HostRoot, Home, Nowhere };

struct Case {
  const char* name;
  bool rootedAtSlash;
  bool recordVarSet;
  bool homeSet;
  Into into;
};

constexpr Case kCases[] = {
    {"a host root of its own", false, false, true, Into::HostRoot},
    {"a host root of its own, the variable set", false, true, true, Into::RecordDir},
    {"rooted at /, the variable set", true, true, true, Into::RecordDir},
    {"rooted at /, a home set", true, false, true, Into::Home},
    {"rooted at /, neither set", true, false, false, Into::Nowhere},
};

class StandInRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/vydstandins-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { plttest::removeTree(dir_); }
  std::string dir_;
};

TEST_F(StandInRecords, TheRecordGoesWhereItsVariablesSayAndNeverIntoTheMachinesRoot) {
  for (const StandIn& s : kStandIns) {
    // A record found in the machine's root directory beforehand is not the script's doing.
    const std::string inRoot = std::string("/") + s.argvFile, copyInRoot = std::string("/") + s.copyFile;
    const bool inRootBefore = fs::exists(inRoot), copyInRootBefore = fs::exists(copyInRoot);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(s.script) + ": " + c.name);
      const std::string run = dir_ + "/" + s.script + "-" + std::to_string(&c - kCases);
      const std::string root = run + "/root", home = run + "/home", recordDir = run + "/rec";
      for (const std::string& d : {root, home, recordDir}) fs::create_directories(d);
      plttest::spit(root + "/model.file", "what the server wrote\n");
      const std::string hostPath = c.rootedAtSlash ? root + "/model.file" : "/model.file";
      std::string env = std::string("PLT_HOST_ROOT=") + (c.rootedAtSlash ? "/" : root);
      if (c.recordVarSet) env += std::string(" ") + s.recordVar + "=" + recordDir;
      if (c.homeSet) env += " PLT_HOME=" + home;
      const std::string cmd = "cd " + run + " && env -i PATH=\"$PATH\" " + env + " " VYD_BIN_DIR "/" + s.script +
                              " " + hostPath + " >out.txt 2>err.txt";
      const int rc = std::system(cmd.c_str());
      const std::string err = slurp(run + "/err.txt");
      EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << err;

      const std::string expected = c.into == Into::RecordDir  ? recordDir
                                   : c.into == Into::HostRoot ? root
                                   : c.into == Into::Home     ? home
                                                              : "";
      for (const std::string& d : {root, home, recordDir}) {
        const bool here = d == expected;
        EXPECT_EQ(fs::exists(d + "/" + s.argvFile), here) << d;
        EXPECT_EQ(fs::exists(d + "/" + s.copyFile), here) << d;
        if (here) {
          EXPECT_NE(slurp(d + "/" + s.argvFile).find(hostPath + "\n"), std::string::npos) << slurp(d + "/" + s.argvFile);
          EXPECT_EQ(slurp(d + "/" + s.copyFile), "what the server wrote\n");
        }
      }
      if (c.into == Into::Nowhere) {
        EXPECT_NE(err.find("no record written"), std::string::npos) << err;
        EXPECT_NE(err.find(s.recordVar), std::string::npos) << err;
        EXPECT_NE(err.find("PLT_HOME"), std::string::npos) << err;
      } else {
        EXPECT_EQ(err, "");
      }
      if (!inRootBefore && fs::exists(inRoot)) {
        ADD_FAILURE() << "a record in the machine's root directory";
        fs::remove(inRoot);
      }
      if (!copyInRootBefore && fs::exists(copyInRoot)) {
        ADD_FAILURE() << "a copy in the machine's root directory";
        fs::remove(copyInRoot);
      }
    }
  }
}

}  // namespace
