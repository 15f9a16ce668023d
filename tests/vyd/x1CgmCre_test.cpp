// The CGM create dialog: it runs the CGM class's own create dialog prefilled with its
// values, copies the CGM file from the exchange map to the new CGM's place, takes the
// values back and makes the new CGM the dynamic object's source; a cancel, a missing
// origin and a failing copy.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"

extern "C" PLTstatus vydx1CgmCreInteractWithUser(ObjectPtr, PLTconstString, ObjectPtr, SetOfStrings*, SetOfObjects*,
                                                integer*);

namespace {

using namespace cttest;

class CgmDialog : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    plttest::spit(ux_ + "/exmap/plan.cgm", "CGM bytes");
    origin_ = make("x0CatCgm", {{"x0ExMapFileName", "/exmap/plan.cgm"}});
    dialog_ = make("x1CgmCre", {{"OwnerDirName", "wl"}, {"HostName", "ux"}, {"RelDirPath", "plan.cgm"},
                                {"DataItemDesc", "Plan"}, {"CreateImmediately", "+"}});
  }
  integer interact(ObjectPtr origin) {
    SetOfStrings extraStr = nullptr;
    SetOfObjects extraObj = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_InteractWithUserAtClass(nullptr, 0, dialog_, "ignored", origin, &extraStr, &extraObj, &mfail), 0);
    low_set_destroy(&extraStr);
    ulyObjDisposeAll(&extraObj);
    return mfail;
  }
  // The OBID of the dynamic object's source, "" for none.
  std::string sourceObid() const {
    ObjectPtr held = nullptr;
    objGetObject(origin_, "x0SourceObject", &held);
    return held ? text(held, "OBID") : "";
  }
  ObjectPtr origin_ = nullptr, dialog_ = nullptr;
};

TEST_F(CgmDialog, TheCgmIsCreatedGetsItsFileAndBecomesTheSource) {
  // The user changes the description in the CGM's own dialog and clears the host.
  ASSERT_EQ(uiQueueAnswer("CGMCre", "OKButton\nDataItemDesc=Changed\nHostName="), 0);
  EXPECT_EQ(interact(origin_), 0);
  ASSERT_EQ(stored("CGM", "RelativePath", "plan.cgm"), 1);
  const std::string obid = sourceObid();
  ASSERT_FALSE(obid.empty());
  EXPECT_EQ(storedText(obid, "DataItemDesc"), "Changed") << "the dialog's prefill, then the user's value";
  EXPECT_EQ(storedText(obid, "OwnerDirName"), "wl");
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/plan.cgm"), "CGM bytes");
  EXPECT_EQ(text(dialog_, "DataItemDesc"), "Changed") << "taken back";
  EXPECT_EQ(text(dialog_, "HostName"), "ux") << "a value cleared in the CGM's dialog is not taken back";
  EXPECT_EQ(text(dialog_, "CreateImmediately"), "+") << "only the dialog's own attribute";
  EXPECT_EQ(text(origin_, "OBID"), obid) << "the source's attributes on the dynamic object";
  EXPECT_EQ(text(origin_, "FullPath"), "/wl/plan.cgm");
}

TEST_F(CgmDialog, ACancelCreatesAndCopiesNothing) {
  EXPECT_EQ(interact(origin_), 1176);
  EXPECT_EQ(stored("CGM", "RelativePath", "plan.cgm"), 0);
  EXPECT_FALSE(fs::exists(ux_ + "/wl/plan.cgm"));
  EXPECT_EQ(sourceObid(), "");
}

TEST_F(CgmDialog, WithoutOriginNothingHappens) {
  ASSERT_EQ(uiQueueAnswer("CGMCre", "OKButton"), 0);
  EXPECT_EQ(interact(nullptr), 1001);
  EXPECT_EQ(stored("CGM", "RelativePath", "plan.cgm"), 0);
  EXPECT_TRUE(shown().empty());
}

TEST_F(CgmDialog, AFailingCopyLeavesTheCgmWithoutFileAndWithoutSource) {
  ASSERT_EQ(uiQueueAnswer("CGMCre", "OKButton"), 0);
  objSetAttribute(origin_, "x0ExMapFileName", "/exmap/gone.cgm");
  EXPECT_NE(interact(origin_), 0);
  EXPECT_EQ(stored("CGM", "RelativePath", "plan.cgm"), 1) << "what the CGM's dialog created stays";
  EXPECT_FALSE(fs::exists(ux_ + "/wl/plan.cgm"));
  EXPECT_EQ(sourceObid(), "");
  EXPECT_EQ(text(dialog_, "DataItemDesc"), "Plan");
}

TEST_F(CgmDialog, RequiredArguments) {
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  integer mfail = -1;
  EXPECT_EQ(vydx1CgmCreInteractWithUser(nullptr, "x", origin_, &extraStr, &extraObj, &mfail), 10);
  EXPECT_EQ(vydx1CgmCreInteractWithUser(dialog_, "x", origin_, nullptr, &extraObj, &mfail), 10);
  EXPECT_EQ(vydx1CgmCreInteractWithUser(dialog_, "x", origin_, &extraStr, nullptr, &mfail), 10);
  EXPECT_EQ(mfail, -1);
}

// The CGM file lies on the exchange-map host, where the CAD side put it, which need not be
// the session's work host.
class CgmDialogOnExchangeHost : public CgmDialog {
 protected:
  void SetUp() override {
    hostKeys_ = "VYDEXMAPHOST=win\n";
    CgmDialog::SetUp();
    fs::create_directories(win_ + "/E/xm");
    plttest::spit(win_ + "/E/xm/plan.cgm", "CGM from the exchange host");
    objSetAttribute(origin_, "x0ExMapFileName", "E:\\xm\\plan.cgm");
  }
};

TEST_F(CgmDialogOnExchangeHost, TheFileIsReadOnTheExchangeMapHost) {
  ASSERT_EQ(uiQueueAnswer("CGMCre", "OKButton"), 0);
  EXPECT_EQ(interact(origin_), 0);
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/plan.cgm"), "CGM from the exchange host");
}

}  // namespace
