// The DMU export batch program against a real product server (the generic layer's library
// loaded) on a fresh home: each command-line case with its output and exit status, the
// configuration cases (vault location, separator, context), the files it has the server
// write, and no server at all.
#include <pwd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "e2e_home.h"
#include "unanswered.h"
#include "vyd/src/x0WkBnch_dmu.h"

namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

class DmuBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vyddmubatch-", config());
    ASSERT_FALSE(dir_.empty());
    vault_ = std::filesystem::absolute(dir_).string() + "/dmu";
    std::filesystem::create_directories(vault_);
    ids_ = e2e::loadDataSet(
        dir_, "object v VaultDir OwnerDirName=v1 OwnerName=vault HostName=localhost UsrName=" + e2e::user() +
                  " FullPath=" + vault_ +
                  "\nobject o Owner OwnerDirName=own OwnerName=vault UsrName=" + e2e::user() +
                  "\nobject p Part PartNumber=4711 Revision=B Sequence=1"
                  "\nobject c SavCfgP \"OwnerName=super user\" BrowserWindowName=ctx1 NavigateViewName=v\n");
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    clLogout();
    clTerminate();
    clReleaseServers();
  }
  void TearDown() override {
    e2e::stopServerAndClient(dir_ + "/listener.rec", &server_);
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  virtual std::string config() const { return "VYD_DMU_VAULT_LOC=v1\n"; }
  // The program with the arguments, the home named on its command line.
  Ran run(const std::vector<std::string>& args, bool home = true, const std::string& env = "") {
    std::string cmd = env + VYD_BIN_DIR "/vydDorOdaruzir";
    for (const std::string& a : args) cmd += " '" + a + "'";
    if (home) cmd += " --home " + dir_;
    cmd += " >" + dir_ + "/batch.out 2>" + dir_ + "/batch.err";
    Ran r;
    const int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = plttest::slurp(dir_ + "/batch.out");
    r.err = plttest::slurp(dir_ + "/batch.err");
    return r;
  }
  std::vector<std::string> files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(vault_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string dir_, vault_;
  std::map<std::string, std::string> ids_;
  pid_t server_ = -1;
};

const std::string kBlank(44, ' ');

TEST_F(DmuBatch, TheCommandLineCases) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> shows;
  } cases[] = {
      {{}, 0, {"Usage:", "-p <PartNumber> -r <Revision> [-c <Cfg-Context>]"}},
      {{"-v"}, 2, {"-p missing"}},
      {{"-p"}, 2, {"PartNumber missing"}},
      {{"-p", "4711"}, 2, {"Part Number:#4711#", "-r missing"}},
      {{"-p", "4711", "-r"}, 2, {"Revision missing"}},
      {{"-p", "4711", "-r", "B", "-c"}, 2, {"Cfg-Context missing"}},
      {{"-p", "4711", "-r", "A", "-v"}, 0, {"Revision:#A#", "Version of vydDorOdaruzir (VYD Rel. 8.4.1) with Revision (1.1)"}},
      {{"-p", "4711", "-r", "A", "-h"}, 0, {"Usage:"}},
      {{"-p", "-r", "A", "-V"}, 0, {"Part Number:#-r#", "Revision:#A#"}},
  };
  for (const Case& c : cases) {
    const Ran r = run(c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(r.status, c.status) << joined << r.out << r.err;
    for (const std::string& s : c.shows) EXPECT_NE(r.out.find(s), std::string::npos) << joined << ": " << s;
    if (c.status == 2) {
      EXPECT_NE(r.err.find(c.shows.back()), std::string::npos) << joined << r.err;
    }
  }
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(run({"-v"}).out, "      \n-p missing\n" + kBlank + "\n") << "the line framed";
}

// The echoes framed by six blanks before and 44 after, the version by six blanks on both sides.
TEST_F(DmuBatch, TheVersionTextByteForByte) {
  const std::string six(6, ' '), twenty(20, ' ');
  const Ran r = run({"-p", "4711", "-r", "A", "-v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, six + "\nPart Number:#4711#" + twenty + "\n" + kBlank + "\n" + six + "\nRevision:#A#" + twenty +
                       "\n" + kBlank + "\n" + six + "\nVersion of vydDorOdaruzir (VYD Rel. 8.4.1) with Revision (1.1)\n" +
                       six + "\n");
}

TEST_F(DmuBatch, AnExportWritesTheProtocolAndTellsByItsStatus) {
  // The stored part has no models: no line, no file, the export's failure.
  Ran r = run({"-p", "4711", "-r", "B"});
  EXPECT_EQ(r.status, 4) << r.out << r.err;
  EXPECT_TRUE(files().empty());
  // The reason the server gave, where the command line's user reads it, before the failure.
  const size_t reason = r.err.find("32Neighbour035 []: No model with a bounding box was found");
  EXPECT_NE(reason, std::string::npos) << r.err;
  EXPECT_LT(reason, r.err.find("the export failed (1001)")) << r.err;
  // No such revision: the protocol alone.
  r = run({"-p", "4711", "-r", "Z"});
  EXPECT_EQ(r.status, 5) << r.out << r.err;
  EXPECT_NE(r.err.find("Neighbour037 [PARTNUMBER=4711\nREVISION=Z]"), std::string::npos) << r.err;
  ASSERT_EQ(files(), std::vector<std::string>{"4711_Z.rpt"});
  const std::string prot = std::regex_replace(plttest::slurp(vault_ + "/4711_Z.rpt"),
                                              std::regex(R"(\d{4}/\d\d/\d\d-\d\d:\d\d:\d\d:\d{3} )"), "");
  // The product information may span lines; the opening and the closing entries are exact.
  EXPECT_EQ(prot.rfind("Start DMU-Export\nVYD-Version:VYD Version", 0), 0u) << prot;
  const std::string tail = "\nOutput-File:" + vault_ + "/4711_Z.dmu\nPart:4711,Z not existent\nEnd DMU-Export\n";
  ASSERT_GE(prot.size(), tail.size());
  EXPECT_EQ(prot.substr(prot.size() - tail.size()), tail);
  // A context applied before the export, and named in the files.
  r = run({"-p", "4711", "-r", "Z", "-c", "ctx1"});
  EXPECT_EQ(r.status, 5) << r.out << r.err;
  EXPECT_NE(plttest::slurp(vault_ + "/4711_Z_ctx1.rpt").find("Saved Configuration Context:ctx1 applied"),
            std::string::npos);
  // A context of no saved configuration: nothing exported.
  r = run({"-p", "4711", "-r", "Z", "-c", "nope"});
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_NE(r.err.find("Neighbour036 [CONTEXT=nope]"), std::string::npos) << r.err;
  EXPECT_EQ(files(), (std::vector<std::string>{"4711_Z.rpt", "4711_Z_ctx1.rpt"}));
  EXPECT_TRUE(e2e::noSendUnanswered(dir_));
}

// A session that a later client resumes keeps the texts of the earlier exports: each run
// tells only those of its own.
TEST_F(DmuBatch, AResumedSessionTellsEachExportsOwnTexts) {
  const std::string reason = "32Neighbour035 []: No model with a bounding box was found";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const Ran r = run({"-p", "4711", "-r", "B"}, true, "PLT_SESSION=batch ");
    EXPECT_EQ(r.status, 4) << r.err;
    const size_t at = r.err.find(reason);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(reason, at + 1), std::string::npos) << r.err;
  }
}

// Each refusal comes before any file is named, with the text of what refuses the name.
TEST_F(DmuBatch, RefusedNamesAreReportedOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      {{"-p", "47_11", "-r", "B"},
       "Neighbour030 [SEP=_]: The separator _ of DMU file names (VYD_DMU_FILENAME_SEP at the top of the home's "
       "plt.cfg"},
      {{"-p", "4711", "-r", "B_2"}, "Neighbour030 [SEP=_]"},
      {{"-p", "", "-r", ""}, "Neighbour031 [NAME=part number]"},
      {{"-p", "4711", "-r", ""}, "Neighbour031 [NAME=revision]"},
      {{"-p", "DM-A\n@ROOT", "-r", "B"}, "Neighbour032 [NAME=part number]"},
      {{"-p", "4711", "-r", "B\t"}, "Neighbour032 [NAME=revision]"},
      {{"-p", "a/b", "-r", "B"}, "Neighbour032 [NAME=part number]"},
      {{"-p", "a\\b", "-r", "B"}, "Neighbour032 [NAME=part number]"},
      {{"-p", "../x", "-r", "B"}, "Neighbour032 [NAME=part number]"},
      {{"-p", "..", "-r", "B"}, "Neighbour033 [NAME=part number]"},
      {{"-p", "4711", "-r", "."}, "Neighbour033 [NAME=revision]"},
      {{"-p", "4711", "-r", "B", "-c", "x\ny"}, "Neighbour032 [NAME=context]"},
      {{"-p", "4711", "-r", "B", "-c", ".."}, "Neighbour033 [NAME=context]"},
  };
  for (const Case& c : cases) {
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, 3) << c.args[1] << " " << c.args[3];
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.shown << "\n" << r.err;
  }
  EXPECT_TRUE(files().empty());
}

// 10 levels, each part using the next 5 times, a model at the bottom: 9,765,625 model
// occurrences, refused by the server at once with its reason and no file written; the server
// answers the next export as ever. A DMU location whose directory is gone says so.
TEST_F(DmuBatch, AStructureTooLargeOrALocationGoneIsRefusedWithItsReason) {
  std::string data = "object r Part PartNumber=S10 Revision=A Sequence=1\n";
  for (int level = 1; level <= 10; ++level) {
    const std::string n = std::to_string(level), above = level == 1 ? "r" : "p" + std::to_string(level - 1);
    data += "object p" + n + " Part PartNumber=S10L" + n + " Revision=A Sequence=1\nobject m" + n +
            " PartMstr PartNumber=S10L" + n + "\nrelation ItmRvPsm p" + n + " m" + n + "\n";
    for (int k = 0; k < 5; ++k) data += "relation AssmStrc " + above + " m" + n + " TMatrix41=" + std::to_string(k) + "\n";
  }
  data += "object d ProdBI DocumentName=S10 Revision=A Sequence=1\nrelation PartDoc p10 d\n"
          "object leaf x0CatCgr DisplayedName=leaf.cgr x0CatiaBndBoxMinX=0 x0CatiaBndBoxMinY=0 x0CatiaBndBoxMinZ=0 "
          "x0CatiaBndBoxMaxX=1 x0CatiaBndBoxMaxY=1 x0CatiaBndBoxMaxZ=1\nrelation Attach d leaf\n";
  e2e::loadDataSet(dir_, data);
  Ran r = run({"-p", "S10", "-r", "A"});
  EXPECT_EQ(r.status, 4) << r.out << r.err;
  EXPECT_NE(r.err.find("32Neighbour036 [NUM=9765625\nLIMIT=250000]"), std::string::npos) << r.err;
  EXPECT_TRUE(files().empty());
  r = run({"-p", "4711", "-r", "B"});
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.err.find("32Neighbour035"), std::string::npos) << r.err;
  std::filesystem::remove_all(vault_);
  r = run({"-p", "4711", "-r", "Z"});
  EXPECT_EQ(r.status, 4) << r.out << r.err;
  EXPECT_NE(r.err.find("32Neighbour043 [FILE=" + vault_ + "/4711_Z.rpt"), std::string::npos) << r.err;
  std::filesystem::create_directories(vault_);
  EXPECT_TRUE(e2e::noSendUnanswered(dir_));
}

// Two levels of two uses with one model at the bottom, and links to a vault's model file
// planted in the DMU location under the names of both temporaries and under the name the
// export once wrote through: the export leaves all three as they are (never following
// them), writes its four lines by way of temporaries under fresh names, and the model file
// stays as it was.
TEST_F(DmuBatch, LinksUnderTheTemporariesNamesLeadNoByteAway) {
  const std::string other = dir_ + "/vault";
  std::filesystem::create_directories(other);
  plttest::spit(other + "/leaf.model", "model\n");
  std::string data = "object r Part PartNumber=DAG-0 Revision=A Sequence=1\n";
  for (int level = 1; level <= 2; ++level) {
    const std::string n = std::to_string(level), above = level == 1 ? "r" : "p1";
    data += "object p" + n + " Part PartNumber=DAG-" + n + " Revision=A Sequence=1\nobject m" + n +
            " PartMstr PartNumber=DAG-" + n + "\nrelation ItmRvPsm p" + n + " m" + n + "\n";
    for (int k = 0; k < 2; ++k) data += "relation AssmStrc " + above + " m" + n + " TMatrix41=" + std::to_string(k) + "\n";
  }
  data += "object d ProdBI DocumentName=DAG Revision=A Sequence=1\nrelation PartDoc p2 d\n"
          "object leaf x0CatCgr DisplayedName=leaf.cgr x0CatiaBndBoxMinX=0 x0CatiaBndBoxMinY=0 x0CatiaBndBoxMinZ=0 "
          "x0CatiaBndBoxMaxX=1 x0CatiaBndBoxMaxY=1 x0CatiaBndBoxMaxZ=1\nrelation Attach d leaf\n";
  e2e::loadDataSet(dir_, data);
  const std::vector<std::string> planted{x0wbdmu::temporaryName("DAG-0_A", ".dmu"),
                                         x0wbdmu::temporaryName("DAG-0_A", ".rpt"), ".DAG-0_A.part"};
  for (const std::string& name : planted) std::filesystem::create_symlink("../vault/leaf.model", vault_ + "/" + name);
  const Ran r = run({"-p", "DAG-0", "-r", "A"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(plttest::slurp(other + "/leaf.model"), "model\n");
  std::vector<std::string> left = planted;
  left.insert(left.end(), {"DAG-0_A.dmu", "DAG-0_A.rpt"});
  std::sort(left.begin(), left.end());
  EXPECT_EQ(files(), left) << "the links, and no temporary left";
  for (const std::string& name : planted)
    EXPECT_EQ(std::filesystem::read_symlink(vault_ + "/" + name), "../vault/leaf.model") << name;
  EXPECT_FALSE(std::filesystem::is_symlink(vault_ + "/DAG-0_A.dmu"));
  const std::string lines = plttest::slurp(vault_ + "/DAG-0_A.dmu");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4) << lines;
  EXPECT_TRUE(e2e::noSendUnanswered(dir_));
}

TEST_F(DmuBatch, WithoutAServerTheStatusIs70) {
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
  server_ = -1;
  const Ran r = run({"-p", "4711", "-r", "B"});
  EXPECT_EQ(r.status, 70);
  EXPECT_NE(r.err.find("no server"), std::string::npos) << r.err;
}

class DmuBatchNoVault : public DmuBatch {
  std::string config() const override { return "VYD_DMU_VAULT_LOC=v9\n"; }
};

TEST_F(DmuBatchNoVault, AnUnknownVaultLocationIsRefused) {
  const Ran r = run({"-p", "4711", "-r", "B"});
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_NE(r.err.find("32Neighbour010 [VAULT_LOC=v9]"), std::string::npos) << r.err;
}

// The DMU location "v2" and its owner "stranger" are written as a user the machine does not
// know. The location's directory is an absolute path of the host, as its form tells whoever
// the user: the user is told the write's own refusal, never that the location is no
// absolute path (32Neighbour042).
class DmuBatchUnknownUser : public DmuBatch {
  std::string config() const override { return "VYD_DMU_VAULT_LOC=v2\n"; }
};

TEST_F(DmuBatchUnknownUser, AUserTheMachineDoesNotKnowIsToldTheWritesOwnRefusal) {
  const std::string unknown = "vyd-dmu-unknown-user";
  if (getpwnam(unknown.c_str())) GTEST_SKIP() << "the machine knows " << unknown;
  e2e::loadDataSet(dir_, "object v2 VaultDir OwnerDirName=v2 OwnerName=stranger HostName=localhost UsrName=" +
                             unknown + " FullPath=" + vault_ +
                             "\nobject o2 Owner OwnerDirName=own2 OwnerName=stranger UsrName=" + unknown + "\n");
  const Ran r = run({"-p", "4711", "-r", "Z"});
  EXPECT_EQ(r.status, 4) << r.out << r.err;
  EXPECT_NE(r.err.find("32Neighbour044 [FILE=" + vault_ + "/4711_Z.rpt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("may not be written by " + unknown), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("32Neighbour042"), std::string::npos) << r.err;
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(e2e::noSendUnanswered(dir_));
}

class DmuBatchNoVaultKey : public DmuBatch {
  std::string config() const override { return ""; }
};

// The refusal names the key that is missing and where it is set.
TEST_F(DmuBatchNoVaultKey, NoVaultLocationIsRefusedNamingItsKey) {
  const Ran r = run({"-p", "4711", "-r", "B"});
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_NE(r.err.find("32Neighbour005 []: No vault location is configured for DMU files: VYD_DMU_VAULT_LOC, at the "
                       "top of the home's plt.cfg"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(files().empty());
}

}  // namespace
