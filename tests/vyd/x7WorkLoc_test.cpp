// Work locations and the names of files in them: the product work location's path for
// each target CATIA system and each host's OS type, its sub-directory only where it can
// be written, the locations of DMU files, the exchange-map names by the V5 and the plain
// naming (a representation file with and without extension) and the server's separator.
#include <memory>

#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/vydutil/x7Funcs.h"

// SetUp passes this to registerLookup, so name, signature and C linkage must match the definition
// it links against.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;

// Takes ownership: the string is copied, then freed, so the caller's pointer is dead afterwards. A
// null comes out as "<null>", which lets the case tables write an expected failure as plain text.
std::string taken(string s) {
  std::string out = s ? s : "<null>";
  nlsStrFree(s);
  return out;
}

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

class WorkLoc : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    fs::create_directories(ux_ + "/work/cat4");
    fs::create_directories(ux_ + "/work/cat/v5");
    // This host gets cat/v5 but no cat4, so target V4 on wwin has to fall back to D:\work itself.
    fs::create_directories(win_ + "/D/work/cat/v5");
    // The V5 value is configured with a backslash, yet the cases expect cat/v5 on a UNIX host, so
    // the separator has to be converted and not copied.
    addConfig("VYD_CT_V4_SUBDIR=cat4\nVYD_CT_V5_SUBDIR=cat\\v5\n");
    addConfig("[host odd]\nPLT_HOST_ROOT=" + dir_ + "/hosts/odd\nPLT_HOST_OSTYPE=VMS\n");
    open();
    registerLookup(getMethodPtr);
    // The session's user name can be read only once open() has run; the locations stored below are
    // owned by that user.
    string u = nullptr;
    smGetSessionUsrName(&u);
    user_ = u ? u : "";
    // Each location is named "w" plus its host; the first test relies on this when it drops the
    // first letter to get the expected host.
    for (auto [name, host, path] : {std::tuple{"wux", "ux", "/work"}, std::tuple{"wwin", "win", "D:\\work"},
                                    std::tuple{"wodd", "odd", "/work"}})
      storeOwner(kWork, name, host, path, user_.c_str());
    // Same name and host as the session user's wux but another owner and path, so a lookup by name
    // alone could return /elsewhere.
    storeOwner(kWork, "wux", "ux", "/elsewhere", "someone-else");
  }
  // Kept objects are disposed before the base class tears down its part of the fixture.
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    ExchTest::TearDown();
  }
  static constexpr const char* kWork = "WorkSDir";
  // UsrName is the session user in each stored object, so OwnerName tells the two wux locations
  // apart. A failed ASSERT leaves only this helper; the calling test carries on.
  void storeOwner(const char* cls, const char* name, const char* host, const char* path, const char* owner) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "OwnerDirName", name);
    objSetAttribute(o, "OwnerName", owner);
    objSetAttribute(o, "HostName", host);
    objSetAttribute(o, "FullPath", path);
    objSetAttribute(o, "UsrName", user_.c_str());
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // A null argument leaves its attribute unset, while "" sets it to an empty value; the cases for
  // a missing location or target use "".
  void prefs(const char* workloc, const char* target) {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0Prefs", &p), 0);
    if (workloc) objSetAttribute(p, "x1PrdDataWorkloc", workloc);
    if (target) objSetAttribute(p, "x1TargetCATIASystem", target);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }
  // Returns the same pointer, so it can wrap an argument. TearDown disposes the object: do not
  // dispose it in the test or keep it twice.
  ObjectPtr keep(ObjectPtr o) {
    owned_.push_back(o);
    return o;
  }
  std::string user_;
  std::vector<ObjectPtr> owned_;
};

TEST_F(WorkLoc, TheFilePathFollowsTheTargetSystemTheHostsOsAndAWritableSubdirectory) {
  struct Case {
    const char* workloc;
    const char* target;
    const char* path;  // "<null>" when the call fails
    integer mfail;
  } cases[] = {
      {"wux", "V4", "/work/cat4/f.CATPart", 0},
      {"wux", "V5", "/work/cat/v5/f.CATPart", 0},
      {"wux", "", "/work/f.CATPart", 0},
      {"wwin", "V5", "D:\\work\\cat\\v5\\f.CATPart", 0},
      {"wwin", "V4", "D:\\work\\f.CATPart", 0},  // no cat4 on that host: the directory alone
      {"wwin", "", "D:\\work\\f.CATPart", 0},
      {"wodd", "V5", "<null>", 1001},  // an OS type without separator
      {"wodd", "", "<null>", 1001},    // nor a path format
  };
  for (const Case& c : cases) {
    prefs(c.workloc, c.target);
    string path = nullptr, host = nullptr, user = nullptr;
    integer mfail = -1;
    // A refused location still returns status 0; the failure shows only in mfail. Starting mfail
    // at -1 proves that the call wrote it.
    ASSERT_EQ(x7ConstrFileNameForWL("f.CATPart", &path, &host, &user, &mfail), 0) << c.workloc << c.target;
    EXPECT_EQ(mfail, c.mfail) << c.workloc << " " << c.target;
    EXPECT_EQ(taken(path), c.path) << c.workloc << " " << c.target;
    if (c.mfail == 0) {
      EXPECT_EQ(taken(user), user_);
      EXPECT_EQ(taken(host), std::string(c.workloc).substr(1));
    } else {
      // On failure host and user stay null, so there is nothing to free.
      EXPECT_EQ(host, nullptr);
      EXPECT_EQ(user, nullptr);
    }
  }
  // With write permission removed, the same preference that gave /work/cat4/f.CATPart in the table
  // must now give /work/f.CATPart.
  fs::permissions(ux_ + "/work/cat4", fs::perms(0555));
  prefs("wux", "V4");
  string path = nullptr, host = nullptr, user = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7ConstrFileNameForWL("f.CATPart", &path, &host, &user, &mfail), 0);
  EXPECT_EQ(taken(path), "/work/f.CATPart") << "a sub-directory that cannot be written is not used";
  nlsStrFree(host);
  nlsStrFree(user);
  fs::permissions(ux_ + "/work/cat4", fs::perms(0755));
}

TEST_F(WorkLoc, AMissingOrForeignProductWorkLocationIsReported) {
  struct Case {
    const char* workloc;
    const char* id;
    const char* inserts;
  } cases[] = {{"", "80x0WkBnch005", ""}, {"nowhere", "80x0WkBnch010", "WORKLOC=nowhere"}};
  for (const Case& c : cases) {
    prefs(c.workloc, "V5");
    string path = nullptr, host = nullptr, user = nullptr;
    integer mfail = -1;
    ASSERT_EQ(x7ConstrFileNameForWL("f.CATPart", &path, &host, &user, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(path, nullptr);
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(shownTexts().empty());
    EXPECT_EQ(shownTexts().back().id, c.id);
    EXPECT_EQ(shownTexts().back().inserts, c.inserts);
  }
  ObjectPtr wl = nullptr;
  integer mfail = -1;
  // The name is passed directly, so the "nowhere" preference left by the loop plays no part.
  ASSERT_EQ(x7GetWorkLocObj("wux", &wl, &mfail), 0);
  EXPECT_EQ(text(keep(wl), "FullPath"), "/work") << "the session user's own, not another's of that name";
}

TEST_F(WorkLoc, TheSubdirectoryIsWrittenWithTheSeparatorsOfTheOsType) {
  prefs("wux", "V5");
  struct Case {
    const char* os;
    const char* sub;
    integer mfail;
  } cases[] = {{"UNIX", "cat/v5", 0}, {"WINDOWS", "cat\\v5", 0}, {"", "<null>", 1001}, {"VMS", "<null>", 1001}};
  for (const Case& c : cases) {
    // The OS type is an argument here, so one stored preference serves all four cases; an empty
    // type is refused like an unknown one.
    string sub = nullptr;
    integer mfail = -1;
    ASSERT_EQ(x7GetWLSubdirectory(c.os, &sub, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail) << c.os;
    EXPECT_EQ(taken(sub), c.sub) << c.os;
  }
  string dir = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7ConcatSubDirForOS("UNIX", "ux", nullptr, "", "cat", &dir, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "no directory";
  EXPECT_EQ(dir, nullptr);
}

TEST_F(WorkLoc, DmuFilesComeFromTheWorkLocationOrTheOneVaultLocation) {
  storeOwner("VaultDir", "v1", "ux", "/vault1", "vault");
  storeOwner("VaultDir", "v2", "ux", "/vault2a", "vault");
  // A second v2 makes the name ambiguous: it is refused with the same message as v0, which does
  // not exist, rather than one of the two being picked.
  storeOwner("VaultDir", "v2", "ux", "/vault2b", "vault");
  struct Case {
    const char* keys;
    const char* workloc;
    const char* path;  // the location's FullPath, "<none>" without one
    const char* id;
  } cases[] = {
      {"VYD_DMU_USE_WORKLOC=ON", "wux", "/work", ""},
      {"VYD_DMU_USE_WORKLOC=ON", "", "<none>", "94Neighbour005"},
      {"VYD_DMU_USE_WORKLOC=OFF\nVYD_DMU_VAULT_LOC=v1", "wux", "/vault1", ""},
      {"VYD_DMU_VAULT_LOC=v0", "wux", "<none>", "32Neighbour010"},
      {"VYD_DMU_VAULT_LOC=v2", "wux", "<none>", "32Neighbour010"},
      {"VYD_DMU_VAULT_LOC=", "wux", "<none>", "32Neighbour005"},
  };
  for (const Case& c : cases) {
    // The switch is emptied before the case's own keys, so a case naming only the vault location
    // does not depend on the ON or OFF of an earlier one.
    addConfig(std::string("VYD_DMU_USE_WORKLOC=\n") + c.keys);
    reopen();
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    prefs(c.workloc, "V5");
    // Only a message added by this call counts. Without the size taken here, a successful case
    // would be compared with the last message of an earlier one.
    const size_t before = shownTexts().size();
    ObjectPtr loc = nullptr;
    integer mfail = -1;
    ASSERT_EQ(x7GetDmuLocation(&loc, &mfail), 0) << c.keys;
    EXPECT_EQ(text(keep(loc), "FullPath"), c.path) << c.keys;
    // An empty id marks a case that must succeed, so it also decides the expected mfail.
    EXPECT_EQ(mfail, *c.id ? 1001 : 0) << c.keys;
    const auto shown = shownTexts();
    EXPECT_EQ(shown.size() > before ? shown.back().id : "", c.id) << c.keys;
  }
}

TEST_F(WorkLoc, ExchangeMapNamesTakeTheClassSuffixOrTheFilesOwnExtension) {
  // The name comes from the file's working path in its path format (else its own relative
  // path, in its host's), its last extension dropped; the class's suffix follows, or a
  // representation's kept extension, else its working path's.
  struct Case {
    const char* cls;
    const char* workPath;  // WorkingRelativePath, null for none
    const char* relPath;   // RelativePath, null for none
    const char* format;    // WorkingPathFormat, null for none
    // Null and "" are different cases: "cgr" turns r/base.x into base.cgr, while "" falls back to
    // the working path's extension and gives base.x.
    const char* ext;       // x0RepExtension, null for none
    // Chooses the function under test: true calls x7GetFilenameForExmap, false x7GetFullFileName.
    bool v5Always;
    const char* name;
  } cases[] = {
      {"x0CatPrt", "sub/base.CATPart", nullptr, "UNIX", nullptr, false, "base.CATPart"},
      {"x0CTMod", nullptr, "m/base.model", nullptr, nullptr, false, "base.model"},
      {"x0CatPrt", "base.v1.CATPart", "other.CATPart", "UNIX", nullptr, true, "base.v1.CATPart"},
      {"x0CatPrt", "d\\sub\\base.CATPart", nullptr, "WINDOWS", nullptr, false, "base.CATPart"},
      {"x0CatRep", "r/base.x", nullptr, "UNIX", "cgr", false, "base.cgr"},
      {"x0CatRep", "base", nullptr, "UNIX", nullptr, false, "base"},
      {"x0CatRep", "base.x", nullptr, "UNIX", "", true, "base.x"},
  };
  for (const Case& c : cases) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew(c.cls, &o), 0);
    keep(o);
    if (c.workPath) objSetAttribute(o, "WorkingRelativePath", c.workPath);
    if (c.relPath) objSetAttribute(o, "RelativePath", c.relPath);
    // The x0CTMod case has no path format of its own, so m/base.model is split by the rules of
    // this host.
    objSetAttribute(o, "HostName", "ux");
    if (c.format) objSetAttribute(o, "WorkingPathFormat", c.format);
    if (c.ext) objSetAttribute(o, "x0RepExtension", c.ext);
    string name = nullptr;
    integer mfail = -1;
    ASSERT_EQ(c.v5Always ? x7GetFilenameForExmap(o, &name, &mfail) : x7GetFullFileName(o, &name, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(taken(name), c.name) << c.cls << " " << (c.workPath ? c.workPath : c.relPath);
  }
}

TEST_F(WorkLoc, TheSeparatorIsTheServersOwnAndStaysAsItWasForAnotherOs) {
  struct Case {
    const char* local;
    // "keep" means that the call must leave the caller's string alone, which still counts as
    // success with mfail 0.
    const char* sep;
  } cases[] = {{"ux", "/"}, {"win", "\\"}, {"odd", "keep"}, {"bare", "keep"}};
  for (const Case& c : cases) {
    addConfig(std::string("PLT_LOCAL_HOST=") + c.local);
    reopen();
    string sep = nlsStrDup("keep");
    // Remembers the preset pointer, because the call may put another string in sep.
    string before = sep;
    integer mfail = -1;
    ASSERT_EQ(x7GetDirSeparator(&sep, &mfail), 0) << c.local;
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(std::string(sep), c.sep) << c.local;
    // Compares pointers, not text: a replaced preset is freed here and the new string below, while
    // an untouched one is freed just once.
    if (sep != before) nlsStrFree(before);
    nlsStrFree(sep);
  }
}

}  // namespace
