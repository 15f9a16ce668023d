// The supplier road end to end with the deliverables alone: the workbench tree exported to
// the transfer directory as the structure file with its ticket and an export session; the
// supplier flags an occurrence as changed and gives the file back; the import finds the
// session by the ticket, records the change and hands the structure to the CATIA V5
// session, which the order program's stand-in records.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "e2e/tree_fixture.h"
#include "plt/objtable.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using plttest::slurp;

class Supplier : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vydsupp-"; }
  void configure() override {
    xfer_ = dir_ + "/cat/xfer";
    fs::create_directories(xfer_);
    orders_ = dir_ + "/orders.txt";
    setenv("VYD_CAT_ENV_SCRIPT", VYD_BIN_DIR "/VYDSender", 1);
    setenv("VYD_ORDER_RECORD", orders_.c_str(), 1);
  }
  void TearDown() override {
    TreeRoad::TearDown();
    unsetenv("VYD_CAT_ENV_SCRIPT");
    unsetenv("VYD_ORDER_RECORD");
  }
  std::string xfer_, orders_;
};

TEST_F(Supplier, TheExportedStructureComesBackWithItsChangesRecordedAndGoesToCatia) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered()) << slurp(dir_ + "/server.log");
  makeTree();
  ASSERT_TRUE(e2e::putPrefs({{"x1sVydTransferMap", xfer_}, {"x1TargetCATIASystem", "V5"}, {"x1CatV5Support", "-"},
                             {"x1DropAndExpMulLevel", "+"}}));
  e2e::answerDialog(dir_, "x1EOCre", "OKButton\nx0SessionName=SUPPLIER-1");  // the user names the export
  mfail = -1;
  EXPECT_EQ(_x3sVydExport("x0ExpObj", 0, "x0ExpObj", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  const std::string file = xfer_ + "/sVYDstructure";
  Objects structure = e2e::readObjects(file);
  ASSERT_TRUE(structure.count("ROOT")) << (fs::exists(file) ? slurp(file) : "no structure file");
  ASSERT_TRUE(structure.count("TICKET"));
  const std::string session = structure["TICKET"]["EXPSESSION_OBID"];
  ASSERT_FALSE(session.empty());
  // The structure holds the tree's parts and the occurrence of C below A.
  std::string occurrence;
  for (const auto& [key, slots] : structure)
    if (slots.count("NHA_ID") && slots.at("NHA_ID") == ids_["rel2"]) occurrence = key;
  ASSERT_FALSE(occurrence.empty()) << slurp(file);

  // The supplier moved C and says so.
  structure[occurrence]["S_VYD_CHANGED_POS"] = "1";
  ASSERT_TRUE(e2e::writeObjects(file, structure));
  mfail = -1;
  EXPECT_EQ(_x3sVydImport("x0ExpObj", 0, "x0ExpObj", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_NE((fs::exists(orders_) ? slurp(orders_) : "").find("SVYD_Import_CMD"), std::string::npos)
      << "the V5 session is told to import";
  ObjectPtr s = nullptr;
  ASSERT_EQ(dbLoadObject(session.c_str(), &s), 0);
  string imported = nullptr;
  objGetAttribute(s, "x0ImportDate", &imported);
  EXPECT_FALSE(!imported || !*imported) << "the import is dated";
  int rows = -1;
  EXPECT_EQ(objGetTableSize(s, "x0ChangedPosTable", &rows), 0);
  EXPECT_EQ(rows, 1);
  string inst = nullptr;
  objGetTableAttribute(s, "x0ChangedPosTable", 0, "g0InstanceName", &inst);
  EXPECT_STREQ(inst ? inst : "", "c.1") << "the changed occurrence";
  objDispose(s);
}

}  // namespace
