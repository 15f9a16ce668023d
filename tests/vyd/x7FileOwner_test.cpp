// The account a file is reached under (from UsrName, or inflated from its owner), whether
// a file is readable for an account on a host (a look that ran out of descriptors fails),
// whether a file lies in a vault, and the model element of the navigator's scene text.
#include <sys/stat.h>

#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "support/fewfds.h"
#include "support/sitetable.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7to4DNv.h"
#include "vyd/vydutil/x7toCat.h"

namespace {

using namespace exchtest;

class FileOwner : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    open();
    storeOwner("VaultDir", "vault1", "/vault/v1", "vyd");
    storeOwner("WorkSDir", "ws", "/home/anna/ws", "anna");
    storeOwner("WorkSDir", "nobody", "/home/nobody", nullptr);
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    ExchTest::TearDown();
  }
  void storeOwner(const char* cls, const char* dirName, const char* path, const char* user) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "OwnerDirName", dirName);
    objSetAttribute(o, "HostName", "ux");
    objSetAttribute(o, "FullPath", path);
    if (user) objSetAttribute(o, "UsrName", user);
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // A file object of the owner named by `ownerDir` (none: a file on an unmanaged host).
  ObjectPtr file(const char* ownerDir, const char* usrName = nullptr) {
    ObjectPtr f = nullptr;
    EXPECT_EQ(objNew("IndepBin", &f), 0);
    objSetAttribute(f, "RelativePath", "m.CATPart");
    if (ownerDir) objSetAttribute(f, "OwnerDirName", ownerDir);
    if (usrName) objSetAttribute(f, "UsrName", usrName);
    owned_.push_back(f);
    return f;
  }
  std::vector<ObjectPtr> owned_;
};

int inflations = 0;
PLTstatus countingInflate(void** a) {
  ++inflations;
  **static_cast<integer**>(a[1]) = 0;
  return 0;
}
PLTstatus failingInflate(void**) {
  ++inflations;
  return 50;
}
PLTstatus refusingInflate(void** a) {
  ++inflations;
  **static_cast<integer**>(a[1]) = 4711;
  return 0;
}

TEST_F(FileOwner, TheUserNameIsTakenAsSetOrInflatedFromTheOwner) {
  struct Case {
    const char* ownerDir;
    const char* usrName;
    PLTstatus status;
    integer mfail;
    const char* user;
  } cases[] = {
      {"ws", "given", 0, 0, "given"},     // already set: kept, no inflation asked
      {"vault1", nullptr, 0, 0, "vyd"},   // the vault's account
      {"ws", nullptr, 0, 0, "anna"},      // the work location's
      {"nobody", nullptr, 0, 1001, nullptr},  // an owner without account
      {nullptr, nullptr, 0, 1001, nullptr},   // an unmanaged host file gets none
  };
  for (const Case& c : cases) {
    char stale[] = "stale";
    string user = stale;  // a failure leaves null, whatever was there
    integer mfail = -1;
    EXPECT_EQ(x7GetUsrName(file(c.ownerDir, c.usrName), &user, &mfail), c.status) << c.ownerDir;
    EXPECT_EQ(mfail, c.mfail) << (c.ownerDir ? c.ownerDir : "<none>");
    if (c.user) {
      ASSERT_NE(user, nullptr);
      EXPECT_STREQ(user, c.user);
    } else {
      EXPECT_EQ(user, nullptr);
    }
    nlsStrFree(user);
  }
}

TEST_F(FileOwner, AnInflationIsAskedOnlyForAnEmptyNameAndItsFailureIsPassedOn) {
  struct Case {
    methodPtr_t inflate;
    const char* usrName;
    PLTstatus status;
    integer mfail;
    int inflations;
  } cases[] = {
      {countingInflate, "given", 0, 0, 0},
      {countingInflate, nullptr, 0, 1001, 1},
      {failingInflate, nullptr, 0, 50, 1},  // a failing method answers through mfail
      {refusingInflate, nullptr, 0, 4711, 1},
  };
  for (const Case& c : cases) {
    plttest::SiteTable site;
    site.replace("IndepBinInflateUsrName", c.inflate);
    inflations = 0;
    string user = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7GetUsrName(file("ws", c.usrName), &user, &mfail), c.status);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(inflations, c.inflations);
    EXPECT_EQ(user == nullptr, c.usrName == nullptr);
    nlsStrFree(user);
  }
}

TEST_F(FileOwner, AFileExistsWhenItIsReadableForTheAccount) {
  fs::create_directories(ux_ + "/v");
  spit(ux_ + "/v/open.CATPart", "x");
  spit(ux_ + "/v/shut.CATPart", "x");
  chmod((ux_ + "/v/shut.CATPart").c_str(), 0);
  spit(ux_ + "/v/own.CATPart", "x");
  chmod((ux_ + "/v/own.CATPart").c_str(), 0600);
  plttest::openWayFor(dir_, ux_ + "/v");  // an account is refused by a file's mode, not on the way to it
  struct Case {
    const char* host;
    const char* user;
    const char* path;
    int exists;
  } cases[] = {
      {"ux", nullptr, "/v/open.CATPart", 0},  // no account is asked as the account "Null"
      {"ux", PLT_TRUSTED_USER, "/v/open.CATPart", 1},  // the server's own account
      {"ux", PLT_TRUSTED_USER, "/v/missing.CATPart", 0},
      {"ux", PLT_TRUSTED_USER, "/v/shut.CATPart", 0},
      {"ux", "nobody", "/v/open.CATPart", 1},
      {"ux", "nobody", "/v/own.CATPart", 0},  // the server's own file, closed to others
      {"ux", "no-such-account-here", "/v/open.CATPart", 0},
      {"elsewhere", nullptr, "/v/open.CATPart", 0},
      {nullptr, PLT_TRUSTED_USER, "/v/open.CATPart", 0},  // no host is asked as the host "Null"
      {"ux", PLT_TRUSTED_USER, "/../v/open.CATPart", 0},  // leaves the host's root
      {"ux", nullptr, nullptr, 0},
  };
  bool leftToRoot = false;
  for (const Case& c : cases) {
    if (plttest::needsRootFor(c.user)) {
      leftToRoot = true;
      continue;
    }
    int exists = -1;
    integer mfail = -1;
    EXPECT_EQ(x7FileExists(c.host, c.user, c.path, &exists, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(exists, c.exists) << (c.host ? c.host : "-") << " " << (c.user ? c.user : "-") << " "
                                << (c.path ? c.path : "-");
  }
  if (leftToRoot) GTEST_SKIP() << "needs root: the rows of \"nobody\" act for another account";
}

// A look that runs out of descriptors says nothing of the file: it is never answered as
// absent, which its callers would copy, link or remove over.
TEST_F(FileOwner, ALookOutOfDescriptorsAtAPresentFileFailsAndNeverSaysAbsent) {
  std::string path;
  for (int i = 1; i <= 12; ++i) path += "/d" + std::to_string(i);
  fs::create_directories(ux_ + path);
  path += "/deep.CATPart";
  spit(ux_ + path, "x");
  // The child's answer: the status, 100 more with *exists 1, 200 more with mfail not 0.
  constexpr int kSaidThere = 100, kMfailSet = 200, kNoLimit = 255;
  for (int free = 0; free <= 8; ++free) {
    const int answer = plttest::inChild([&] {
      int exists = -1;
      integer mfail = -1;
      if (!plttest::leaveFreeDescriptors(free)) return kNoLimit;
      const PLTstatus st = x7FileExists("ux", PLT_TRUSTED_USER, path.c_str(), &exists, &mfail);
      return st + (exists == 1 ? kSaidThere : 0) + (mfail != 0 ? kMfailSet : 0);
    });
    EXPECT_EQ(answer, PLT_ERR_IO) << free << " free";
  }
  int exists = -1;
  integer mfail = -1;
  EXPECT_EQ(x7FileExists("ux", PLT_TRUSTED_USER, path.c_str(), &exists, &mfail), 0);
  EXPECT_EQ(exists, 1) << "with every descriptor the file is there";
}

TEST_F(FileOwner, OnlyAFileOfAVaultIsInAVault) {
  struct Case {
    const char* ownerDir;
    int inVault;
  } cases[] = {{"vault1", 1}, {"ws", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    int in = -1;
    integer mfail = -1;
    EXPECT_EQ(x7IsInVault(file(c.ownerDir), &in, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(in, c.inVault) << (c.ownerDir ? c.ownerDir : "<none>");
  }
}

TEST_F(FileOwner, AModelElementNamesTheModelAndItsExchangeFile) {
  SetOfStrings scene = low_set_create_str(2);
  low_set_add_str(scene, "before\n");
  integer mfail = -1;
  EXPECT_EQ(x7WriteModelToSceneFileString("M1", "a/m.model", "/x/m.model", &scene, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(scene), 2);
  EXPECT_STREQ(low_set_get_str(scene, 0), "before\n");
  EXPECT_STREQ(low_set_get_str(scene, 1),
               "DEF \"M1_a/m.model_WWW\" WWWInline\n"
               "{ #--- Begin of Model \n"
               " name  \"CATMODEL&FILE=/x/m.model   &TITLE=a/m.model   .n4d\"\n"
               "} #--- End of Model \n");
  low_set_destroy(&scene);
}

}  // namespace
