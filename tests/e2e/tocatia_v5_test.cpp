// The road "PDM to CATIA" for a CATIA V5 user, end to end with the deliverables alone: the
// user's command orders the V5 session through the order program's stand-in (whole,
// marked, added), and the V5 session, as it does on such an order, has the workbench
// written into its exchange file; the file and the exchange map's models are read back.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "e2e/tree_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using plttest::slurp;
using plttest::spit;

class PdmToCatiaV5 : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vydtov5-"; }
  void configure() override {
    orders_ = dir_ + "/orders.txt";
    setenv("VYD_CAT_ENV_SCRIPT", VYD_BIN_DIR "/VYDSender", 1);
    setenv("VYD_ORDER_RECORD", orders_.c_str(), 1);
  }
  void TearDown() override {
    TreeRoad::TearDown();
    unsetenv("VYD_CAT_ENV_SCRIPT");
    unsetenv("VYD_ORDER_RECORD");
  }
  // The stored parts behind the tree: A uses C (through C's master), A and B each have a
  // document with a CATPart in the vault.
  void storeV5Parts() {
    spit(vault_ + "/a.CATPart", "the CATPart of A");
    spit(vault_ + "/b.CATPart", "the CATPart of B");
    ids_ = load("object vault VaultDir OwnerDirName=vault1 OwnerName=vault1 HostName=localhost UsrName=" +
                    e2e::user() + " FullPath=" + vault_ + "\n"
                "object pa Part PartNumber=PN-A Revision=A Sequence=1 CurDbName=db1\n"
                "object pb Part PartNumber=PN-B Revision=A Sequence=1 CurDbName=db1\n"
                "object pc Part PartNumber=PN-C Revision=A Sequence=1 CurDbName=db1\n"
                "object mc PartMstr PartNumber=PN-C\n"
                "object da ProdBI DocumentName=DOC-A Revision=A Sequence=1\n"
                "object db ProdBI DocumentName=DOC-B Revision=A Sequence=1\n"
                "object ma x0CatPrt owner=vault RelativePath=a.CATPart DataItemDesc=a.CATPart x0DescInCatia=a "
                "CurDbName=db1\n"
                "object mb x0CatPrt owner=vault RelativePath=b.CATPart DataItemDesc=b.CATPart x0DescInCatia=b "
                "CurDbName=db1\n"
                "relation ItmRvPsm pc mc\n"
                "relation AssmStrc pa mc g0InstanceName=c.1\n"
                "relation PartDoc pa da\n"
                "relation PartDoc pb db\n"
                "relation Attach da ma\n"
                "relation Attach db mb\n",
                5);
  }
  // The orders the V5 session got, one a line.
  std::string orders() const { return fs::exists(orders_) ? slurp(orders_) : ""; }
  // What the V5 session does on a read order: it writes its request into its exchange map
  // and has the workbench written into the same file.
  Objects sessionReads() {
    const std::string file = exmap_ + "/xfile.vyd";
    EXPECT_TRUE(e2e::writeObjects(file, {{"COMMAND", {{"EXMAP", exmap_}}}}));
    SetOfStrings in = low_set_create_str(1), out = nullptr;
    low_set_add_str(in, file.c_str());
    integer mfail = -1;
    EXPECT_EQ(_x3WriteVYDFile("PdmSessn", 0, "PdmSessn", in, &out, &mfail), 0);
    EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
    low_set_destroy(&in);
    low_set_destroy(&out);
    return e2e::readObjects(file);
  }
  // The part numbers of the items in an answer.
  static std::set<std::string> parts(const Objects& o) {
    std::set<std::string> out;
    for (const auto& [key, slots] : o)
      if (slots.count("CLASSNAME") && slots.at("CLASSNAME") == "Part" && slots.count("DESCRIPTION"))
        out.insert(slots.at("DESCRIPTION"));
    return out;
  }
  std::string orders_;
};

TEST_F(PdmToCatiaV5, TheSessionIsOrderedAndReadsTheWorkbenchWithItsModels) {
  storeV5Parts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered()) << slurp(dir_ + "/server.log");
  makeTree();
  ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V5"}, {"x1CatV5Support", "+"}, {"x1AutoCheckWB", "+"},
                             {"x1DropAndExpMulLevel", "+"}}));

  mfail = -1;
  EXPECT_EQ(_x3AllToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_NE(orders().find("VYD_READ_CMD"), std::string::npos) << orders();
  Objects answer = sessionReads();
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/xfile.vyd");
  EXPECT_EQ(parts(answer), (std::set<std::string>{"PN-A", "PN-B", "PN-C"}));
  // Each CATPart the file names lies in the exchange map, byte for byte the vault's.
  int models = 0;
  for (const auto& [key, slots] : answer) {
    if (!slots.count("CLASSNAME") || slots.at("CLASSNAME") != "x0CatPrt") continue;
    ++models;
    ASSERT_TRUE(slots.count("EXTERNAL_LOCATION")) << key;
    EXPECT_EQ(slurp(slots.at("EXTERNAL_LOCATION")), slurp(vault_ + "/" + slots.at("DESCRIPTION"))) << key;
  }
  EXPECT_EQ(models, 2) << slurp(exmap_ + "/xfile.vyd");

  mfail = -1;
  EXPECT_EQ(_x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_NE(orders().find("VYD_READ_MARKED_CMD"), std::string::npos) << orders();
  mfail = -1;
  EXPECT_EQ(_x3AddToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_NE(orders().find("VYD_ADD_CMD"), std::string::npos) << orders();
}

// A V5 session waits for a temporary structure: the user drops a part on the waiting
// workbench and sends it; the session's request file gets the part's structure, under the
// session's prefix, the temporary item is gone and the session is told it is ready.
TEST_F(PdmToCatiaV5, ATemporaryStructureDroppedOnTheWaitingSessionIsWrittenIntoItsFile) {
  storeV5Parts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered()) << slurp(dir_ + "/server.log");
  ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V5"}, {"x1CatV5Support", "+"}, {"x1DropAndExpMulLevel", "+"}}));
  const std::string file = exmap_ + "/atfile.vyd";
  ASSERT_TRUE(e2e::writeObjects(file, {{"COMMAND", {{"EXMAP", exmap_}, {"TMP_PRAEFIX", "T_"}}}, {"ROOT", {}}}));
  SetOfStrings in = low_set_create_str(1), out = nullptr;
  low_set_add_str(in, file.c_str());
  mfail = -1;
  EXPECT_EQ(_x3AddTempV5("PdmSessn", 0, "PdmSessn", in, &out, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  low_set_destroy(&in);
  low_set_destroy(&out);
  EXPECT_EQ(e2e::var("g0Comm", "g0CommStatus"), "ASSEMBLY_TMP_READ_V5");

  drop({"pa"});
  mfail = -1;
  EXPECT_EQ(_x3AllToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  Objects answer = e2e::readObjects(file);
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1") << slurp(file);
  EXPECT_EQ(answer["COMMAND"]["TMP_PRAEFIX"], "T_");
  EXPECT_EQ(parts(answer), (std::set<std::string>{"T_PN-A", "T_PN-C"})) << "named with the session's prefix";
  EXPECT_NE(orders().find("VYD_ADD_TEMP_READY"), std::string::npos) << orders();
  ObjectPtr tmp = nullptr;
  mfail = -1;
  EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "TmpItem", &tmp, &mfail), 0);
  EXPECT_EQ(tmp, nullptr) << "the temporary structure is gone";
  if (tmp) objDispose(tmp);
  EXPECT_EQ(e2e::var("g0Comm", "g0CommStatus"), "UNDEFINED");
}

}  // namespace
