// The save from CATIA end to end with the deliverables alone: the product's method server
// with the generic layer, the CAD host with its exchange map and CATIA files, a vault and a
// work location; in the PDM two parts, a relation between them and a CATPart model of the
// first. One request instantiates the second part with a matrix, saves the model's new
// geometry and removes the relation; the store, the vault file and the answer slots say so.
// Variants: a request without exchange map, a node that names a part that is gone, a
// "SUBASSEMBLIES" cycle: what came before the failing node stays, nothing of it is stored,
// and the answer says "0"; the root's product, which becomes product data of the product class.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
using e2e::Slots;
using plttest::slurp;
using plttest::spit;

const char kMatrix[] = "{1} {0} {0} {0} {0} {1} {0} {0} {0} {0} {1} {0} {5} {6} {7} {1}";

class SaveFromCatia : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydsave-");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/cat/vault";
    work_ = dir_ + "/cat/work";
    for (const std::string& d : {exmap_, vault_, work_}) fs::create_directories(d);
    record_ = dir_ + "/listener.rec";
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    const std::string me = e2e::user();
    ids_ = load(
        "object vault VaultDir OwnerDirName=vault1 OwnerName=vault1 HostName=localhost UsrName=" + me +
        " FullPath=" + vault_ + "\n"
        "object work WorkSDir OwnerDirName=wux OwnerName=" + me + " HostName=localhost UsrName=" + me +
        " FullPath=" + work_ + "\n"
        "object pa Part PartNumber=PN-A\n"
        "object pb Part PartNumber=PN-B\n"
        "object mb PartMstr\n"
        "object m1 x0CatPrt owner=vault RelativePath=m1.CATPart x0ExMapName=m1 x0DescInCatia=m1\n"
        "object prc x0CatPrc owner=vault RelativePath=a.CATProcess DataItemDesc=a.CATProcess\n"
        "relation ItmRvPsm pb mb\n"
        "relation AssmStrc pa mb g0InstanceName=b.old Quantity=1\n");
    spit(vault_ + "/m1.CATPart", "geometry before");
    spit(exmap_ + "/m1.CATPart", "geometry saved by CATIA");
    spit(exmap_ + "/pa.CATProduct", "the product of A");
    // The user's preferences of a V5 save: the product data's work location.
    ASSERT_TRUE(e2e::putPrefs({{"x1PrdDataWorkloc", "wux"}, {"x1TargetCATIASystem", "V5"}}));
  }
  void TearDown() override {
    e2e::stopServerAndClient(record_, &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  std::map<std::string, std::string> load(const std::string& lines) { return e2e::loadDataSet(dir_, lines); }
  // The request of the save: the part A, the occurrence of B under it with a matrix, the
  // new geometry of A's model, the old relation to B removed.
  Objects request() const {
    return {{"COMMAND", {{"EXMAP", exmap_}}},
            {"ROOT",
             {{"OBID", ids_.at("pa")}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "PN-A"},
              {"SUBASSEMBLIES", "{B} {M1}"}, {"REMOVED_SUBASS", "OLD"}}},
            {"B",
             {{"CLASSNAME", "Part"}, {"OBID", ids_.at("pb")}, {"PARTNUMBER", "PN-B"}, {"INSTANTIATE_IN_MP", "1"},
              {"INSTANCENAME", "b.1"}, {"MATRIX", kMatrix}}},
            {"M1",
             {{"CLASSNAME", "x0CatPrt"}, {"OBID", ids_.at("m1")}, {"UPD_GEOMETRY", "1"},
              {"PATH", exmap_ + "/m1.CATPart"}, {"VYD_PRIVATE_UPDATE_ID", "U1"}}},
            {"OLD",
             {{"CLASSNAME", "Part"}, {"OBID", ids_.at("pb")}, {"REL_OBID", oldRelation()}, {"REMOVE_IN_MP", "1"}}}};
  }
  // The old relation is the data set's second.
  std::string oldRelation() const { return e2e::relationObid(ids_, 2); }
  // The exchange file as the CAD side writes it on its host (rooted at "/").
  void write(const Objects& objs) const { EXPECT_TRUE(e2e::writeObjects(file(), objs)); }
  Objects answer() const {
    const Objects out = e2e::readObjects(file());
    EXPECT_FALSE(out.empty()) << "no answer in " << file();
    return out;
  }
  std::string file() const { return exmap_ + "/save.vyd"; }
  // Sends the save; its mfail.
  integer save() const {
    SetOfStrings in = low_set_create_str(1), out = nullptr;
    low_set_add_str(in, file().c_str());
    integer mfail = -1;
    EXPECT_EQ(_x3UpdateFromFile("PdmSessn", 0, "PdmSessn", in, &out, &mfail), 0) << slurp(dir_ + "/server.log");
    low_set_destroy(&in);
    low_set_destroy(&out);
    return mfail;
  }
  std::map<std::string, Slots> dump(const char* cls) const { return e2e::dumpStore(dir_, cls); }
  int count(const char* cls) const { return static_cast<int>(dump(cls).size()); }
  std::string stored(const std::string& obid, const char* attr) const {
    const auto all = dump("PltRoot");
    auto it = all.find(obid);
    if (it == all.end()) return "<gone>";
    auto a = it->second.find(attr);
    return a == it->second.end() ? "" : a->second;
  }
  std::string dir_, exmap_, vault_, work_, record_;
  std::map<std::string, std::string> ids_;
  pid_t server_ = -1;
};

TEST_F(SaveFromCatia, TheRequestIsAppliedSavedAndAnsweredNodeByNode) {
  const std::string oldRel = oldRelation();
  ASSERT_FALSE(oldRel.empty());
  write(request());
  EXPECT_EQ(save(), 0);
  const Objects a = answer();
  EXPECT_EQ(a.at("ROOT").at("ACTION_SUCCESS"), "1");
  // The occurrence of B with its position.
  const Slots& b = a.at("B");
  EXPECT_EQ(b.at("INSTANTIATE_SUCCESS"), "1");
  EXPECT_EQ(stored(b.at("REL_OBID"), "Left"), ids_.at("pa"));
  EXPECT_EQ(stored(b.at("REL_OBID"), "g0InstanceName"), "b.1");
  // The model's new geometry in the vault, byte for byte.
  EXPECT_EQ(slurp(vault_ + "/m1.CATPart"), "geometry saved by CATIA");
  EXPECT_EQ(a.at("M1").at("MODEL_UPD_SUCCESS"), "1");
  // The relation CATIA removed is gone.
  EXPECT_EQ(a.at("OLD").at("REMOVE_SUCCESS"), "1");
  EXPECT_EQ(stored(oldRel, "Left"), "<gone>");
}

// After a link-mode transfer the exchange map's model is a link to the vault file: the
// save's copy of it into the vault is a copy of the vault file onto itself, which must
// neither empty it nor leave anything beside it, whether CATIA left the model as it was
// or wrote its new geometry through the link.
TEST_F(SaveFromCatia, AModelLinkedIntoTheExchangeMapKeepsTheVaultsBytes) {
  for (const char* written : {"", "geometry written through the link"}) {
    SCOPED_TRACE(*written ? "written through" : "as CATIA left it");
    if (*written) {  // on a fresh home and server
      TearDown();
      SetUp();
    }
    fs::remove(exmap_ + "/m1.CATPart");
    fs::create_symlink(vault_ + "/m1.CATPart", exmap_ + "/m1.CATPart");
    if (*written) spit(exmap_ + "/m1.CATPart", written);
    const std::string bytes = *written ? written : "geometry before";
    write(request());
    EXPECT_EQ(save(), 0);
    const Objects a = answer();
    EXPECT_EQ(a.at("ROOT").at("ACTION_SUCCESS"), "1");
    EXPECT_EQ(a.at("M1").at("MODEL_UPD_SUCCESS"), "1");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(vault_ + "/m1.CATPart")));
    EXPECT_EQ(slurp(vault_ + "/m1.CATPart"), bytes);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(vault_)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"m1.CATPart"});
  }
}

TEST_F(SaveFromCatia, AFailingNodeLeavesNothingOfItAndTheNodesBeforeItApplied) {
  struct Case {
    const char* name;
    void (*change)(Objects&);
  } cases[] = {
      // The part B is gone: the product before it stays, the model after it is not saved.
      {"the instantiated part is missing", [](Objects& r) { r["B"]["OBID"] = "000000009999"; }},
      // B lists the root again.
      {"a SUBASSEMBLIES cycle", [](Objects& r) {
         r["B"].erase("INSTANTIATE_IN_MP");
         r["B"]["CLASSNAME"] = "";
         r["B"]["SUBASSEMBLIES"] = "ROOT";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) {  // each case on a fresh home and server
      TearDown();
      SetUp();
    }
    Objects r = request();
    c.change(r);
    write(r);
    const int relations = count("AssmStrc");
    EXPECT_EQ(save(), 0);
    const Objects a = answer();
    EXPECT_EQ(a.at("ROOT").at("ACTION_SUCCESS"), "0");
    // The removal comes before the children: it stays applied.
    EXPECT_EQ(a.at("OLD").at("REMOVE_SUCCESS"), "1");
    EXPECT_FALSE(a.at("B").count("REL_OBID"));
    EXPECT_EQ(count("AssmStrc"), relations - 1) << "nothing of the failing node is stored";
    EXPECT_FALSE(a.at("M1").count("MODEL_UPD_SUCCESS"));
    EXPECT_EQ(slurp(vault_ + "/m1.CATPart"), "geometry before");
  }
}

// The root's product becomes product data through x0CatPrd's x3CreatePrdData: copied into
// the product work location and registered there.
TEST_F(SaveFromCatia, TheRootsProductBecomesProductDataOfTheProductClass) {
  Objects r = request();
  r["ROOT"]["PRODUCT"] = "PRD";
  r["ROOT"]["CREATE_PRD_REL"] = "1";
  r["PRD"] = {{"PATH", exmap_ + "/pa.CATProduct"}, {"CHANGEABLE", "1"}};
  write(r);
  EXPECT_EQ(save(), 0);
  EXPECT_EQ(count("x0CatPrd"), 1);
  EXPECT_FALSE(e2e::sentUnanswered(dir_, "x0CatPrd x3CreatePrdData"));
}

// A save of a product with a new design table, of the part's process and of a new
// component, with a failing node in the middle: all before the failing node is stored,
// nothing of the failing node or after it.
TEST_F(SaveFromCatia, ProductsTablesProcessesAndComponentsUpToAFailingNode) {
  auto more = load("object pk Part PartNumber=PN-K\n");
  spit(vault_ + "/a.CATProcess", "the former process");
  spit(exmap_ + "/t1.xls", "the design table");
  spit(exmap_ + "/a.CATProcess", "the process of A");
  spit(exmap_ + "/k.CATPart", "the component K");
  Objects r = request();
  r["ROOT"]["PRODUCT"] = "PRD";
  r["ROOT"]["CREATE_PRD_REL"] = "1";
  r["ROOT"]["CATPROCESS"] = "PRC";
  r["ROOT"]["SUBASSEMBLIES"] = "{K} {B} {M1}";
  r["PRD"] = {{"PATH", exmap_ + "/pa.CATProduct"}, {"CHANGEABLE", "1"}, {"TABLES", "T1"}};
  r["T1"] = {{"PATH", exmap_ + "/t1.xls"}, {"CREATE_PART_IN_MP", "1"}, {"PARTNUMBER", "TAB-1"},
             {"DO_NOT_PREPARE_DOC", "1"}};
  r["PRC"] = {{"OBID", ids_.at("prc")}, {"CLASSNAME", "x0CatPrc"}, {"CHANGEABLE", "1"},
              {"PATH", exmap_ + "/a.CATProcess"}};
  r["K"] = {{"CLASSNAME", "Part"}, {"OBID", more.at("pk")}, {"PARTNUMBER", "PN-K"}, {"ISCOMPONENT", "1"},
            {"CREATE_PRD_REL", "1"}, {"PRODUCT", "CMP"}};
  r["CMP"] = {{"PATH", exmap_ + "/k.CATPart"}, {"CHANGEABLE", "1"}, {"UPD_GEOMETRY", "1"}};
  r["B"]["OBID"] = "000000009999";  // the part B is gone
  write(r);
  e2e::answerDialog(dir_, "x1CDTCre", "OKButton");  // the user confirms the new design table
  EXPECT_EQ(save(), 0);
  const Objects a = answer();
  EXPECT_EQ(a.at("ROOT").at("ACTION_SUCCESS"), "0") << slurp(file());
  // The product with its design table.
  EXPECT_EQ(a.at("PRD").at("PRODUCT_SUCCESS"), "1");
  EXPECT_EQ(count("x0CatPrd"), 1);
  EXPECT_EQ(a.at("T1").at("TABLE_UPD_SUCCESS"), "1");
  EXPECT_EQ(a.at("T1").at("CLASSNAME"), "x0CatExc");
  EXPECT_EQ(count("x0CatExc"), 1);
  // The process saved again from the exchange map.
  EXPECT_EQ(a.at("PRC").count("PROCESS_SUCCESS") ? a.at("PRC").at("PROCESS_SUCCESS") : "", "1") << slurp(file());
  EXPECT_EQ(slurp(vault_ + "/a.CATProcess"), "the process of A");
  // The component before the failing node.
  EXPECT_EQ(a.at("CMP").at("COMPONENT_SUCCESS"), "1");
  EXPECT_EQ(count("x0CatPrt"), 2) << "A's model and K's component data";
  // Nothing of the failing node or after it.
  EXPECT_FALSE(a.at("B").count("REL_OBID"));
  EXPECT_FALSE(a.at("M1").count("MODEL_UPD_SUCCESS"));
  EXPECT_EQ(slurp(vault_ + "/m1.CATPart"), "geometry before");
}

TEST_F(SaveFromCatia, ARequestWithoutExchangeMapLeavesTheFileUntouched) {
  Objects r = request();
  r["COMMAND"].erase("EXMAP");
  write(r);
  const std::string before = slurp(file());
  EXPECT_EQ(save(), 20);
  EXPECT_EQ(slurp(file()), before);
  EXPECT_EQ(count("x0CatPrd"), 0);
}

}  // namespace
