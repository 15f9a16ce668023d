// The structure synchronisation end to end with the deliverables alone: the product's
// method server with the generic layer, the workbench launched by a client, a CAD host
// rooted at "/" with its exchange map and the vault in directories of the test; the test
// plays the CAD side: it writes a tree that creates one assembly relation from an existing
// root part to an existing part, sends the synchronisation and reads the answer "syncout.vyd"
// beside its file.

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/testfiles.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using plttest::slurp;
using plttest::spit;

class SynchEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydsynch-");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/vault";
    fs::create_directories(exmap_);
    fs::create_directories(vault_);
    record_ = dir_ + "/listener.rec";
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    ASSERT_EQ(mfail, 0);
    ASSERT_TRUE(e2e::listenerRegistered(dir_ + "/listener.rec")) << slurp(dir_ + "/server.log");
  }
  void TearDown() override {
    e2e::stopServerAndClient(record_, &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  // Stores a data set with the plt tool beside the running server: OBIDs by label.
  std::map<std::string, std::string> load(const std::string& lines) { return e2e::loadDataSet(dir_, lines); }
  // Sends the synchronisation of the tree in the file `in`; its mfail.
  integer synch(const std::string& in) {
    SetOfStrings input = low_set_create_str(1), output = nullptr;
    low_set_add_str(input, in.c_str());
    integer mfail = -1;
    EXPECT_EQ(_x3SynchFromFile("PdmSessn", 0, "PdmSessn", input, &output, &mfail), 0);
    EXPECT_EQ(output, nullptr);
    low_set_destroy(&input);
    low_set_destroy(&output);
    return mfail;
  }
  // What the store holds, as the plt tool dumps it.
  std::string dump(const char* cls) { return e2e::dumpText(dir_, cls); }
  std::string dir_, exmap_, vault_, record_;
  pid_t server_ = -1;
};

TEST_F(SynchEndToEnd, TheCadSidesTreeIsAppliedAndAnsweredBesideItsFile) {
  const std::string me = e2e::user();
  // New product data goes into the user's product work location, here the vault's directory.
  auto ids = load("object vault VaultDir OwnerDirName=vault1 HostName=localhost OwnerName=" + me + " UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object work WorkSDir OwnerDirName=wux HostName=localhost OwnerName=" + me + " UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object r Part PartNumber=R-1\n"
                  "object c Part PartNumber=C-1\n"
                  "object cm PartMstr PartNumber=C\n"
                  "relation ItmRvPsm c cm\n");
  ASSERT_TRUE(e2e::putPrefs({{"x1PrdDataWorkloc", "wux"}}));
  const std::string in = exmap_ + "/in.vyd";
  ASSERT_TRUE(e2e::writeObjects(
      in, {{"COMMAND", {{"EXMAP", exmap_}}},
           {"ROOT", {{"OPCODE", "UPDATE"}, {"OBID", ids["r"]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "R-1"},
                     {"SUBASSRELATIONS", "r1"}}},
           {"r1", {{"OPCODE", "CREATE"}, {"INSTANCENAME", "c.1"}, {"SUBASSRELATIONS", "C"}}},
           {"C", {{"OPCODE", "UPDATE"}, {"OBID", ids["c"]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "C-1"}}}}));
  EXPECT_EQ(synch(in), 0);

  const Objects answered = e2e::readObjects(exmap_ + "/syncout.vyd");
  ASSERT_TRUE(answered.count("ROOT")) << slurp(exmap_ + "/syncout.vyd");
  EXPECT_EQ(answered.at("ROOT").at("ACTION_SUCCESS"), "1") << slurp(exmap_ + "/syncout.vyd");
  for (const char* key : {"r1_Result", "C_Result", "ROOT_Result"})
    EXPECT_EQ(answered.count(key) ? answered.at(key).at("ACTION_SUCCESS") : "<none>", "1") << key;
  // The store: the relation made.
  EXPECT_NE(dump("AssmStrc").find("c.1"), std::string::npos);
}

// A new part placed in the run and the root both bring their CATProduct: each becomes
// product data of the product class, copied into the user's product work location.
TEST_F(SynchEndToEnd, ProductsOfANewPartAndOfTheRootBecomeProductData) {
  const std::string me = e2e::user();
  auto ids = load("object vault VaultDir OwnerDirName=vault1 HostName=localhost OwnerName=" + me + " UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object work WorkSDir OwnerDirName=wux HostName=localhost OwnerName=" + me + " UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object r Part PartNumber=R-1\n");
  ASSERT_TRUE(e2e::putPrefs({{"x1PrdDataWorkloc", "wux"}}));
  spit(exmap_ + "/r.CATProduct", "the product of R");
  spit(exmap_ + "/a.CATProduct", "the product of A");
  const std::string in = exmap_ + "/in.vyd";
  ASSERT_TRUE(e2e::writeObjects(
      in, {{"COMMAND", {{"EXMAP", exmap_}}},
           {"ROOT", {{"OPCODE", "UPDATE"}, {"OBID", ids["r"]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "R-1"},
                     {"PRODUCT", "RP"}, {"SUBASSRELATIONS", "r3"}}},
           {"RP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", exmap_ + "/r.CATProduct"}}},
           {"r3", {{"OPCODE", "CREATE"}, {"INSTANCENAME", "a.1"}, {"SUBASSRELATIONS", "A"}}},
           {"A", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "A-1"}, {"PRODUCT", "AP"}}},
           {"AP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", exmap_ + "/a.CATProduct"}}}}));
  EXPECT_EQ(synch(in), 0) << slurp(exmap_ + "/syncout.vyd");
  const Objects answered = e2e::readObjects(exmap_ + "/syncout.vyd");
  ASSERT_TRUE(answered.count("ROOT")) << slurp(exmap_ + "/syncout.vyd");
  EXPECT_EQ(answered.at("ROOT").at("ACTION_SUCCESS"), "1") << slurp(exmap_ + "/syncout.vyd");
  EXPECT_EQ(slurp(vault_ + "/r.CATProduct"), "the product of R");
  // A new part's product takes the part's number as its name.
  EXPECT_EQ(slurp(vault_ + "/A-1.CATProduct"), "the product of A");
  EXPECT_NE(dump("Part").find("A-1"), std::string::npos);
  EXPECT_NE(dump("AssmStrc").find("a.1"), std::string::npos);
  EXPECT_NE(dump("x0CatPrd").find("x0CatPrd "), std::string::npos);
}

// One run that creates a new part with its occurrence, drops an existing occurrence and
// meets a node that fails: what was applied before the failing node stays, the failing
// node leaves nothing, and the answer says the run failed.
TEST_F(SynchEndToEnd, ANewOccurrenceADropAndAFailingNodeInOneRun) {
  const std::string me = e2e::user();
  auto ids = load("object vault VaultDir OwnerDirName=vault1 HostName=localhost OwnerName=" + me + " UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object work WorkSDir OwnerDirName=wux HostName=localhost OwnerName=" + me + " UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object r Part PartNumber=R-1\n"
                  "object s Part PartNumber=S-1\n"
                  "object sm PartMstr PartNumber=S\n"
                  "object b Part PartNumber=B-1\n"
                  "object bm PartMstr PartNumber=B\n"
                  "relation ItmRvPsm s sm\n"
                  "relation ItmRvPsm b bm\n"
                  "relation AssmStrc r sm g0InstanceName=s.1\n"
                  "relation AssmStrc s bm g0InstanceName=b.1\n");
  ASSERT_TRUE(e2e::putPrefs({{"x1PrdDataWorkloc", "wux"}}));
  const std::string sRel = e2e::relationObid(ids, 3), old = e2e::relationObid(ids, 4);
  spit(exmap_ + "/n.CATProduct", "the product of N");
  const std::string in = exmap_ + "/in.vyd";
  // Children before their parent, in list order: the sub-assembly S with the new part N
  // placed in it and B's occurrence dropped from it, then X, whose product CATIA names but
  // never wrote.
  ASSERT_TRUE(e2e::writeObjects(
      in, {{"COMMAND", {{"EXMAP", exmap_}}},
           {"ROOT", {{"OPCODE", "UPDATE"}, {"OBID", ids["r"]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "R-1"},
                     {"SUBASSRELATIONS", "{rs} {rx}"}}},
           {"rs", {{"OPCODE", "UPDATE"}, {"OBID", sRel}, {"INSTANCENAME", "s.1"}, {"SUBASSRELATIONS", "S"}}},
           {"S", {{"OPCODE", "UPDATE"}, {"OBID", ids["s"]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "S-1"},
                  {"SUBASSRELATIONS", "{rn} {rb}"}}},
           {"rn", {{"OPCODE", "CREATE"}, {"INSTANCENAME", "n.1"}, {"SUBASSRELATIONS", "N"}}},
           {"N", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "N-1"}, {"PRODUCT", "NP"}}},
           {"NP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", exmap_ + "/n.CATProduct"}}},
           {"rb", {{"OPCODE", "DROP"}, {"OBID", old}, {"SUBASSRELATIONS", "B"}}},
           {"B", {{"OPCODE", "UPDATE"}, {"OBID", ids["b"]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "B-1"}}},
           {"rx", {{"OPCODE", "CREATE"}, {"INSTANCENAME", "x.1"}, {"SUBASSRELATIONS", "X"}}},
           {"X", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "X-1"}, {"PRODUCT", "XP"}}},
           {"XP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", exmap_ + "/x.CATProduct"}}}}));
  EXPECT_EQ(synch(in), 1001);
  const std::string answer = slurp(exmap_ + "/syncout.vyd");
  const Objects answered = e2e::readObjects(exmap_ + "/syncout.vyd");
  ASSERT_TRUE(answered.count("ROOT")) << answer;
  EXPECT_EQ(answered.at("ROOT").at("ACTION_SUCCESS"), "0") << answer;
  const std::string relations = dump("AssmStrc"), parts = dump("Part");
  EXPECT_NE(relations.find("n.1"), std::string::npos) << "the new occurrence before the failing node stays\n"
                                                      << answer;
  EXPECT_NE(parts.find("N-1"), std::string::npos) << "and so does its new part";
  EXPECT_EQ(relations.find("b.1"), std::string::npos) << "the dropped occurrence is gone\n" << answer;
  EXPECT_EQ(relations.find("x.1"), std::string::npos) << "nothing of the failing node\n" << answer;
  EXPECT_EQ(parts.find("X-1"), std::string::npos) << "nothing of the failing node\n" << answer;
  EXPECT_NE(answer.find("x.CATProduct"), std::string::npos) << "the answer names the missing file\n" << answer;
}

// Without a product work location a product has nowhere to go: the run fails, nothing of
// the product is kept and the answer says which file was refused.
TEST_F(SynchEndToEnd, AProductWithoutAWorkLocationIsRefusedByName) {
  auto ids = load("object r Part PartNumber=R-1\n");
  spit(exmap_ + "/r.CATProduct", "the product of R");
  const std::string in = exmap_ + "/in.vyd";
  ASSERT_TRUE(e2e::writeObjects(
      in, {{"COMMAND", {{"EXMAP", exmap_}}},
           {"ROOT", {{"OPCODE", "UPDATE"}, {"OBID", ids["r"]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "R-1"},
                     {"PRODUCT", "RP"}}},
           {"RP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", exmap_ + "/r.CATProduct"}}}}));
  EXPECT_EQ(synch(in), 1001);
  EXPECT_EQ(dump("x0CatPrd").find("x0CatPrd "), std::string::npos) << "no product data";
  const std::string answer = slurp(exmap_ + "/syncout.vyd");
  EXPECT_NE(answer.find("r.CATProduct"), std::string::npos) << answer;
}

}  // namespace
