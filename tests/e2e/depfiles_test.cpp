// The dependent files of CATIA V5 models end to end with the deliverables alone: the
// product's method server with the generic layer, the workbench launched by a client, a
// CAD host rooted at "/" with its exchange map and a vault. The test plays CATIA, which
// names two models in its request: the one already current in its exchange map stays as
// it is, the other's vault file is copied there byte for byte, and the answer comes back
// in the request file.
#include <filesystem>
#include <map>
#include <string>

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
using plttest::slurp;
using plttest::spit;

class DependentFilesE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vyddepfiles-");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/cat/vault";
    for (const std::string& d : {exmap_, vault_}) fs::create_directories(d);
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    const std::string me = e2e::user();
    spit(vault_ + "/shaft.CATPart", std::string("shaft\0bytes\n\x01\x02", 14));
    spit(vault_ + "/hub.CATPart", "hub bytes");
    ids_ = e2e::loadDataSet(
        dir_, "object vault VaultDir OwnerDirName=vault1 OwnerName=" + me + " HostName=localhost UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object shaft x0CatPrt OwnerDirName=vault1 RelativePath=shaft.CATPart DataItemDesc=shaft UsrName=" +
                  me + "\n"
                  "object hub x0CatPrt OwnerDirName=vault1 RelativePath=hub.CATPart DataItemDesc=hub UsrName=" + me +
                  "\n");
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    ASSERT_EQ(mfail, 0);
    ASSERT_TRUE(e2e::listenerRegistered(dir_ + "/listener.rec")) << slurp(dir_ + "/server.log");
  }
  void TearDown() override {
    e2e::stopServerAndClient(dir_ + "/listener.rec", &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  std::string dir_, exmap_, vault_;
  pid_t server_ = -1;
  std::map<std::string, std::string> ids_;
};

TEST_F(DependentFilesE2e, TheVaultFileIsCopiedIntoTheExchangeMapByteForByte) {
  ASSERT_TRUE(ids_.count("shaft") && ids_.count("hub"));
  spit(exmap_ + "/hub.CATPart", "the CAD side's own copy");
  const std::string request = exmap_ + "/rfile.vyd";
  ASSERT_TRUE(e2e::writeObjects(request, {{"COMMAND", {{"EXMAP", exmap_}}},
                                          {"ROOT", {{"ITEMLIST", "{M1} {M2}"}}},
                                          {"M1", {{"ID", ids_["shaft"]}}},
                                          {"M2", {{"ID", ids_["hub"]}}}}));
  SetOfStrings in = low_set_create_str(1), out = nullptr;
  low_set_add_str(in, request.c_str());
  integer mfail = -1;
  EXPECT_EQ(_x3GetDependentFiles("PdmSessn", 0, "PdmSessn", in, &out, &mfail), 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(out, nullptr);
  low_set_destroy(&in);
  EXPECT_EQ(slurp(exmap_ + "/shaft.CATPart"), slurp(vault_ + "/shaft.CATPart"));
  EXPECT_EQ(slurp(exmap_ + "/hub.CATPart"), "the CAD side's own copy") << "present: not copied again";
  Objects answer = e2e::readObjects(request);
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(answer["M1"]["GET_SUCCESS"], "1");
  EXPECT_EQ(answer["M1"]["EXTERNAL_LOCATION"], exmap_ + "/shaft.CATPart");
  EXPECT_EQ(answer["M2"]["EXTERNAL_LOCATION"], exmap_ + "/hub.CATPart");
}

}  // namespace
