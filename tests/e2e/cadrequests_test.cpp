// The CAD side's questions to the PDM session, end to end with the deliverables alone: each
// request an exchange file CATIA writes into its exchange map, the session message sent by
// the file's name, and the answer read back from the same file. The exits a site may
// replace give their standard answers.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/testfiles.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using e2e::Slots;
using plttest::slurp;

using e2e::SessionMessage;

class CadRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydcadreq-");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    fs::create_directories(exmap_);
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
  }
  void TearDown() override {
    e2e::stopServerAndClient(dir_ + "/listener.rec", &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  // CATIA's request in the file `name` of its exchange map, sent; the file read back.
  Objects ask(SessionMessage message, const std::string& name, const Objects& request, integer* mfail) {
    return e2e::askSession(dir_, message, exmap_ + "/" + name, request, mfail);
  }
  std::string dir_, exmap_;
  pid_t server_ = -1;
};

// Before its V5 operations CATIA asks which are allowed: the standard exits allow every
// operation they know; an operation no exit knows is refused and so is the whole request.
TEST_F(CadRequests, TheV5OperationsAreJudgedNodeByNode) {
  const std::vector<std::string> known = {"ValUseV5Obj",        "ValCreateV5Obj",     "ValPrepareV5Obj",
                                          "ValDropV5ObjInst",   "ValAttachV5ObjInst", "ValUpdateV5Obj",
                                          "ValUpdateV5ObjInst"};
  Objects request{{"COMMAND", {{"EXMAP", exmap_}}}, {"ROOT", {{"NEXT_OP", "n0"}}}};
  for (size_t i = 0; i < known.size(); ++i)
    request["n" + std::to_string(i)] = {{"OPERATION", known[i]},
                                        {"PARTNUMBER", "PN-" + std::to_string(i)},
                                        {"PARENT_PARTNUMBER", "PN-TOP"},
                                        {"NEXT_OP", "n" + std::to_string(i + 1)}};
  integer mfail = -1;
  Objects answer = ask(_x3ValidateV5Nodes, "validate.vyd", request, &mfail);
  EXPECT_EQ(mfail, 0);
  for (size_t i = 0; i < known.size(); ++i)
    EXPECT_EQ(answer["n" + std::to_string(i)]["VALIDATE_SUCCESS"], "1") << known[i];
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1");

  request["n" + std::to_string(known.size())] = {{"OPERATION", "valusev5obj"}, {"PARTNUMBER", "PN-X"}};
  answer = ask(_x3ValidateV5Nodes, "validate.vyd", request, &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(answer["n" + std::to_string(known.size())]["VALIDATE_SUCCESS"], "0") << "operation texts are exact";
  EXPECT_EQ(answer["n0"]["VALIDATE_SUCCESS"], "1");
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "0");
}

// CATIA asks the BOM type of every node of its structure; the standard exit gives none.
TEST_F(CadRequests, EveryNodeGetsItsBomType) {
  const Objects request{{"COMMAND", {{"EXMAP", exmap_}}},
                        {"ROOT", {{"NEXT_OP", "a"}}},
                        {"a", {{"PARTNUMBER", "PN-A"}, {"NEXT_OP", "b"}}},
                        {"b", {{"NOMENCLATURE", "bolt"}, {"PARENT", "a"}, {"BOM_TYPE", "old"}}}};
  integer mfail = -1;
  Objects answer = ask(_x3GetBomTypes, "bom.vyd", request, &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(answer["a"]["BOM_TYPE"], "");
  EXPECT_EQ(answer["b"]["BOM_TYPE"], "") << "replaced by the exit's answer";
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1");
}

// CATIA asks what the PDM knows of the products its document refers to and of an
// occurrence below a parent: each node's answer comes back in an object the node names.
TEST_F(CadRequests, ReferencesAndInstancesAreAnsweredFromTheStore) {
  auto ids = e2e::loadDataSet(dir_,
                              "object pa Part PartNumber=PN-A CurDbName=db1 Superseded=-\n"
                              "object pc Part PartNumber=PN-C CurDbName=db1\n"
                              "object mc PartMstr PartNumber=PN-C\n"
                              "relation ItmRvPsm pc mc\n"
                              "relation AssmStrc pa mc g0InstanceName=c.1\n");
  const std::string relation = e2e::relationObid(ids, 2);
  integer mfail = -1;
  Objects answer = ask(_x3GetReferenceInfo, "refs.vyd",
                       {{"COMMAND", {{"EXMAP", exmap_}}},
                        {"ROOT", {{"NEXT_OP", "a"}}},
                        {"a", {{"PARTNUMBER", "PN-A"}, {"PRODUCT_TYPE", "CATProduct"}, {"FILE_NAME", "a.CATProduct"},
                               {"NEXT_OP", "x"}}},
                        {"x", {{"PARTNUMBER", "PN-NONE"}, {"PRODUCT_TYPE", "CATPart"}, {"FILE_NAME", "x.CATPart"}}}},
                       &mfail);
  EXPECT_EQ(mfail, 0);
  ASSERT_TRUE(answer["a"].count("INFOS")) << slurp(exmap_ + "/refs.vyd");
  EXPECT_EQ(answer[answer["a"]["INFOS"]]["OBID"], ids["pa"]);
  EXPECT_FALSE(answer["x"].count("INFOS")) << "no part of that number";
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_TRUE(answer["ROOT"].count("PRDSUPPORT"));

  answer = ask(_x3GetInstanceInfo, "inst.vyd",
               {{"COMMAND", {{"EXMAP", exmap_}}},
                {"ROOT", {{"NEXT_OP", "i"}}},
                {"i", {{"INSTANCENAME", "c.1"}, {"OBID", ids["pc"]}, {"CLASSNAME", "Part"}, {"DB_NAME", "db1"},
                       {"PARENT_OBID", ids["pa"]}, {"PARENT_CLASSNAME", "Part"}, {"PARENT_DB_NAME", "db1"}}}},
               &mfail);
  EXPECT_EQ(mfail, 0);
  ASSERT_TRUE(answer["i"].count("INFOS")) << slurp(exmap_ + "/inst.vyd");
  EXPECT_EQ(answer[answer["i"]["INFOS"]]["RELATION_OBID"], relation);
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1");
}

// CATIA stores a part's mapping file from its exchange map and later fetches it back into
// the map by its part.
TEST_F(CadRequests, AMappingFileIsStoredAndFetchedBack) {
  const std::string me = e2e::user(), vault = dir_ + "/cat/vault";
  fs::create_directories(vault);
  auto ids = e2e::loadDataSet(dir_, "object vault VaultDir OwnerDirName=vault1 OwnerName=vault1 HostName=localhost "
                                    "UsrName=" + me + " FullPath=" + vault + "\n"
                                    "object p Part PartNumber=P-1 CurDbName=db1\n");
  plttest::spit(exmap_ + "/P-1.map", "the mapping of P-1");
  auto request = [&](const char* command, const Slots& mapping) {
    return Objects{{"COMMAND", {{"COMMAND", command}, {"EXMAP", exmap_}}},
                   {"ROOT", {{"PART", "p"}, {"MAPPING_FILE", "M1"}}},
                   {"p", {{"OBID", ids["p"]}, {"CLASSNAME", "Part"}, {"DB_NAME", "db1"}}},
                   {"M1", mapping}};
  };
  // The exchange map as CATIA's first request of the session stored it.
  e2e::putVar("g0ExchMp", "g0Exmap", exmap_.c_str());
  e2e::answerDialog(dir_, "x1CTFCre", "OKButton\nOwnerDirName=vault1");  // the user confirms the new file
  integer mfail = -1;
  Objects answer = ask(_x3ProcessMappingFile, "m.vyd",
                       request("STORE", {{"EXTERNAL_LOCATION", exmap_ + "/P-1.map"}, {"OPCODE", "CREATE"}}), &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/m.vyd");
  EXPECT_EQ(answer["M1_Result"]["CLASSNAME"], "x0MapFle");
  EXPECT_EQ(slurp(vault + "/P-1.map"), "the mapping of P-1");

  fs::remove(exmap_ + "/P-1.map");
  answer = ask(_x3ProcessMappingFile, "m.vyd", request("FETCH", {}), &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/m.vyd");
  EXPECT_EQ(slurp(exmap_ + "/P-1.map"), "the mapping of P-1") << "fetched into the exchange map";
}

}  // namespace
