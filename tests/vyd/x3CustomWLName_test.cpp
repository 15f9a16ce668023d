// The name of a file from the exchange map in the product work location: the exit each
// file kind reaches (a site's replacement among them), the switch that keeps original
// names while they are free, and proposed names that would leave the work location.
#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"

// Asks for the name of an exchange map file in the product work location and compares it with
// tables of expected names. The lookup declared here is registered in SetUp and leads to the
// exits, among them a replacement from the site table. SetUp also links a work directory to the
// session through the preferences and puts one file into it, so that a name can be free or taken.
// The switch for original names must be in config_ before SetUp opens the session.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;

// Frees the string after copying it. The "<null>" text keeps a missing name apart from an empty
// one.
std::string taken(string s) {
  std::string out = s ? s : "<null>";
  nlsStrFree(s);
  return out;
}

// A site's component exit: it marks the names it renames.
PLTstatus siteCmpName(void** a) {
  // Each slot holds the address of an argument, so the out parameters in slots 2 and 3 need two
  // dereferences and the old name in slot 1 only one.
  PLTconstString old = *static_cast<PLTconstString*>(a[1]);
  **static_cast<string**>(a[2]) = nlsStrDup((std::string("site-") + old).c_str());
  **static_cast<integer**>(a[3]) = 0;
  return 0;
}

class WLName : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    fs::create_directories(ux_ + "/work");
    plttest::spit(ux_ + "/work/taken.CATProduct", "there");
    open(config_);
    registerLookup(getMethodPtr);
    string u = nullptr;
    smGetSessionUsrName(&u);
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("WorkSDir", &o), 0);
    objSetAttribute(o, "OwnerDirName", "pw");
    objSetAttribute(o, "OwnerName", u);
    objSetAttribute(o, "HostName", "ux");
    objSetAttribute(o, "FullPath", "/work");
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
    // The preference names the location by the same "pw" that the directory stored above has as
    // its OwnerDirName. Without it the original name test cannot find the directory.
    ASSERT_EQ(objNew("x0Prefs", &o), 0);
    objSetAttribute(o, "x1PrdDataWorkloc", "pw");
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", o, &mfail), 0);
    objDispose(o);
  }
  // The name given for a file of `cls` at `xmapPath` with the proposed `dflt`.
  std::string name(const char* cls, const char* xmapPath, const char* dflt, integer* mfail) {
    string out = nullptr;
    EXPECT_EQ(_x3FileNameInWL(cls, 0, cls, "u", "ux", xmapPath, dflt, &out, mfail), 0) << cls;
    return taken(out);
  }
  std::string config_;
  plttest::SiteTable site_;
};

// The "site-" prefix shows which classes end in the replaced component exit: x0CTFile itself,
// x0CTMod and x0CatPrt. The others keep the plain name, the last part of the map path. g0GenMod is
// refused with 1001 and without a message.
TEST_F(WLName, EachFileKindReachesItsExitAndAnyOtherClassIsRefused) {
  site_.replace("x0CTFilex3CmpFileNameInWL", siteCmpName);
  struct Case {
    const char* cls;
    const char* name;
    integer mfail;
  } cases[] = {
      {"x0CatPrd", "p.CATProduct", 0}, {"x0CTFile", "site-p.CATProduct", 0}, {"x0CTMod", "site-p.CATProduct", 0},
      {"x0CatClg", "p.CATProduct", 0}, {"x0CatPrc", "p.CATProduct", 0},      {"x0MapFle", "p.CATProduct", 0},
      {"x0CatPrt", "site-p.CATProduct", 0}, {"g0GenMod", "<null>", 1001},
  };
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(name(c.cls, "/map/p.CATProduct", nullptr, &mfail), c.name) << c.cls;
    EXPECT_EQ(mfail, c.mfail) << c.cls;
  }
  EXPECT_TRUE(shownTexts().empty());
}

// An absolute path, a drive letter or ".." refuses the proposal, but a plain subdirectory is
// allowed. An empty proposal counts as none, so "C:\map\w.CATPart" gives "w.CATPart", cut at the
// last backslash.
TEST_F(WLName, ProposedNamesThatWouldLeaveTheWorkLocationAreRefused) {
  struct Case {
    const char* xmapPath;
    const char* dflt;
    const char* name;
  } cases[] = {
      {"/map/p.CATProduct", "a/../x", "<null>"},
      {"/map/p.CATProduct", "/abs", "<null>"},
      {"/map/p.CATProduct", "D:\\x", "<null>"},
      {"/map/p.CATProduct", "..", "<null>"},
      {"sub/x.CATPart", nullptr, "sub/x.CATPart"},  // no leading "/": taken whole
      {"C:\\map\\w.CATPart", "", "w.CATPart"},
      {"/map/p.CATProduct", "sub/new.CATProduct", "sub/new.CATProduct"},
  };
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(name("x0CatPrd", c.xmapPath, c.dflt, &mfail), c.name) << (c.dflt ? c.dflt : c.xmapPath);
    EXPECT_EQ(mfail, std::string(c.name) == "<null>" ? 1001 : 0) << (c.dflt ? c.dflt : c.xmapPath);
  }
}

class WLNameOrig : public WLName {
 protected:
  // Set in the constructor because SetUp opens the session with this text.
  WLNameOrig() { config_ = "VYD_USE_ORIG_NAME_FOR_PRODUCT=ON"; }
};

TEST_F(WLName, WithoutTheSwitchTheProposedNameIsKept) {
  integer mfail = -1;
  EXPECT_EQ(name("x0CatPrd", "/map/free.CATProduct", "given.CATProduct", &mfail), "given.CATProduct");
  EXPECT_EQ(name("x0CatPrd", "/map/free.CATProduct", nullptr, &mfail), "free.CATProduct");
}

// "free.CATProduct" is not in /work and is kept in spite of the proposal. "taken.CATProduct" was
// put there by SetUp, so the proposed name is used instead.
TEST_F(WLNameOrig, TheOriginalNameIsKeptWhileNoFileOfThatNameIsInTheWorkLocation) {
  struct Case {
    const char* xmapPath;
    const char* name;
  } cases[] = {{"/map/free.CATProduct", "free.CATProduct"}, {"/map/taken.CATProduct", "given.CATProduct"}};
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(name("x0CatPrd", c.xmapPath, "given.CATProduct", &mfail), c.name) << c.xmapPath;
    EXPECT_EQ(mfail, 0);
  }
  // Without a product work location the test cannot be made.
  ObjectPtr o = nullptr;
  // Empty preferences replace those from SetUp, so the work location is unknown. The exit then
  // refuses with a message instead of falling back to the proposed name.
  ASSERT_EQ(objNew("x0Prefs", &o), 0);
  integer mfail = -1;
  ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", o, &mfail), 0);
  objDispose(o);
  EXPECT_EQ(name("x0CatPrd", "/map/free.CATProduct", "given.CATProduct", &mfail), "<null>");
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownTexts().back().id, "80x0WkBnch005");
}

}  // namespace
