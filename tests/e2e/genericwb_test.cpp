// The generic workbench served by the generic layer's server on its own, end to end: no
// method library configured, `fepsvr` with its own table; a client launches the generic
// workbench, finds a stored part by its OBID, and finds the workbench object and its named
// variables again after a restart of the server.
#include <sys/types.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/testfiles.h"

namespace {

using plttest::slurp;
using plttest::spit;

class GenericWorkbench : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydgenwb-");
    ASSERT_FALSE(dir_.empty());
    // The generic layer's server alone: no method library beside its own table.
    std::string cfg = slurp(dir_ + "/plt.cfg");
    const std::string libs = "PLT_METHOD_LIBRARIES=" VYD_LIB_DIR "/libsfep.so\n";
    ASSERT_NE(cfg.find(libs), std::string::npos);
    cfg.erase(cfg.find(libs), libs.size());
    spit(dir_ + "/plt.cfg", cfg);
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_, "fepsvr"));
  }
  void TearDown() override {
    e2e::stopServerAndClient(dir_ + "/listener.rec", &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_)) << "the generic layer answers its own sends";
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  void restart() {
    e2e::stopServerAndClient(dir_ + "/listener.rec", &server_);
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_, "fepsvr"));
  }
  std::string dir_;
  pid_t server_ = -1;
};

TEST_F(GenericWorkbench, ItsStateLivesInTheStoreAcrossARestartOfItsServer) {
  auto ids = e2e::loadDataSet(dir_, "object a Part PartNumber=PN-A\n");
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("g0GenWB", 0, "g0GenWB", &mfail), 0);
  ASSERT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  ObjectPtr wb = nullptr;
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0GenWB", &wb, &mfail), 0);
  ASSERT_NE(wb, nullptr) << "the launch stored the workbench object";
  string obid = nullptr;
  ASSERT_EQ(objGetAttribute(wb, "OBID", &obid), 0);
  const std::string wbObid = obid ? obid : "";
  objDispose(wb);
  e2e::putVar("g0Comm", "g0CommStatus", "ASSEMBLY_READ");

  // A stored part found by its OBID, as a drop or a CATIA answer names it.
  ObjectPtr part = nullptr, rel = nullptr;
  mfail = -1;
  EXPECT_EQ(_g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", "Part", ids["a"].c_str(), nullptr, nullptr, nullptr,
                                &part, &rel, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(part, nullptr);
  if (rel) objDispose(rel);
  string number = nullptr;
  objGetAttribute(part, "PartNumber", &number);
  EXPECT_STREQ(number ? number : "", "PN-A");
  objDispose(part);

  restart();
  EXPECT_EQ(e2e::var("g0Comm", "g0CommStatus"), "ASSEMBLY_READ");
  wb = nullptr;
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0GenWB", &wb, &mfail), 0);
  ASSERT_NE(wb, nullptr);
  obid = nullptr;
  objGetAttribute(wb, "OBID", &obid);
  EXPECT_EQ(obid ? obid : "", wbObid) << "the same workbench object";
  objDispose(wb);
}

}  // namespace
