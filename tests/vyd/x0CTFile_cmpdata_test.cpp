// A component's CATIA file copied from the exchange map into the product work location
// and registered, through the stub: the copy, the two refusals, no work location, and a
// refused registration that leaves no copy.
#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"

// Drives _x3CreateCmpData against real directories below ux_ and judges it by the object and mfail
// returned, the texts shown and the files left on disk. SetUp lays out the source directory /xmap
// and the target /work, opens the session and makes /work the product work location through an
// owner and a preference. Each test then changes one condition, calls create() and compares its
// one-line result. The replaced site methods stand for the two registration outcomes that yield no
// object.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;

// Each a[i] leads to a pointer to the caller's variable, hence the double dereference. Status 0
// with mfail 1001 means the call ran but refused.
PLTstatus refusedRegistration(void** a) {
  *static_cast<ObjectPtr*>(*static_cast<void**>(a[2])) = nullptr;
  *static_cast<integer*>(*static_cast<void**>(a[3])) = 1001;
  return 0;
}

// Unlike the refusal, mfail stays 0 here, so the missing object is the caller's only sign.
PLTstatus nothingToRegister(void** a) {
  *static_cast<ObjectPtr*>(*static_cast<void**>(a[3])) = nullptr;
  *static_cast<integer*>(*static_cast<void**>(a[4])) = 0;
  return 0;
}

class CmpData : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    fs::create_directories(ux_ + "/work");
    fs::create_directories(ux_ + "/xmap");
    spit(ux_ + "/xmap/c.CATPart", "component");
    open();
    registerLookup(getMethodPtr);
    user_ = sessionUser();
    storeUxOwner("WorkSDir", "wux", "/work");
    prefs("wux");
  }
  void prefs(const char* workloc) {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0Prefs", &p), 0);
    objSetAttribute(p, "x1PrdDataWorkloc", workloc);
    objSetAttribute(p, "x1TargetCATIASystem", "V5");
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }
  // The file object made (its full path, "<null>" for none) and the mfail.
  std::string create(const char* xmapPath) {
    // The start value is no real object, so "<null>" can only come from the call clearing the
    // pointer itself.
    ObjectPtr obj = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    // EXPECT, because gtest's ASSERT macros need a function returning void.
    EXPECT_EQ(_x3CreateCmpData("x0CTFile", 0, "x0CTFile", xmapPath, nullptr, &obj, &mfail), 0);
    string v = nullptr;
    if (obj) objGetAttribute(obj, "FullPath", &v);
    std::string out = (obj ? std::string(v ? v : "") : "<null>") + " " + std::to_string(mfail);
    objDispose(obj);
    return out;
  }
  std::string lastShown() const {
    const auto t = shownTexts();
    return t.empty() ? "" : t.back().id + " " + t.back().inserts;
  }
  std::string user_;
  plttest::SiteTable site_;
};

TEST_F(CmpData, TheFileIsCopiedAndRegisteredInTheProductWorkLocation) {
  EXPECT_EQ(create("/xmap/c.CATPart"), "/work/c.CATPart 0");
  EXPECT_EQ(slurp(ux_ + "/work/c.CATPart"), "component");
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(CmpData, AFileThereAlreadyIsRefusedAndKept) {
  // The content differs from the source's "component", so an overwrite would show.
  spit(ux_ + "/work/c.CATPart", "former");
  EXPECT_EQ(create("/xmap/c.CATPart"), "<null> 1001");
  EXPECT_EQ(lastShown(), "23x0CatPrd005 PRODUCTFILE=/work/c.CATPart");
  EXPECT_EQ(slurp(ux_ + "/work/c.CATPart"), "former");
}

TEST_F(CmpData, AnUnreadableSourceIsRefused) {
  EXPECT_EQ(create("/xmap/none.CATPart"), "<null> 1001");
  EXPECT_EQ(lastShown(), "23x0CatPrd002 PRODUCTFILE=/xmap/none.CATPart");
  EXPECT_FALSE(fs::exists(ux_ + "/work/none.CATPart"));
}

TEST_F(CmpData, WithoutAProductWorkLocationNothingIsCopied) {
  prefs("");
  EXPECT_EQ(create("/xmap/c.CATPart"), "<null> 1001");
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"80x0WkBnch005", "23x0CatPrd005"}));
  // The message names the source path, as there is no target path to name.
  EXPECT_EQ(lastShown(), "23x0CatPrd005 PRODUCTFILE=/xmap/c.CATPart");
  EXPECT_TRUE(fs::is_empty(ux_ + "/work"));
}

TEST_F(CmpData, ARefusedRegistrationLeavesNoCopy) {
  site_.replace("x0CTFileRegisterAs", refusedRegistration);
  EXPECT_EQ(create("/xmap/c.CATPart"), "<null> 1001");
  // Checking the whole directory also catches a copy left under another name.
  EXPECT_TRUE(fs::is_empty(ux_ + "/work"));
}

TEST_F(CmpData, NothingToRegisterLeavesNoCopyEither) {
  site_.replace("x0CTFileExtFindFitToRegister", nothingToRegister);
  // The mfail of 0 shows that the copy must go whenever no object results, not just on failure.
  EXPECT_EQ(create("/xmap/c.CATPart"), "<null> 0");
  EXPECT_TRUE(fs::is_empty(ux_ + "/work"));
}

}  // namespace
