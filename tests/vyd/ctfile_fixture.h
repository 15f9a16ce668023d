// Fixture of the CATIA file classes' tests: a home with a "UNIX" work host "ux" and a
// "WINDOWS" host "win", the generic layer, the product and the neighbour table, an open
// CATIA workbench with its component information and listener, the exchange map, a work
// location of the session user, and readers of what the user and CATIA were shown.
#ifndef TESTS_VYD_CTFILE_FIXTURE_H
#define TESTS_VYD_CTFILE_FIXTURE_H

#include <filesystem>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "intake_fixture.h"
#include "vyd/vydutil/x7Exmap.h"
#include "support/sitetable.h"
#include "support/testfiles.h"

namespace cttest {

namespace fs = std::filesystem;
using V = std::vector<std::string>;
using intaketest::arg;

// The code of a raw answer.
inline int codeOf(const std::string& raw) {
  if (raw.size() < 2) return -1;
  return static_cast<unsigned char>(raw[0]) + 128 * static_cast<unsigned char>(raw[1]) - 8192;
}

class CtFileTest : public intaketest::IntakeTest {
 public:
  void SetUp() override {
    intaketest::IntakeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    win_ = dir_ + "/hosts/win";
    fs::create_directories(ux_ + "/exmap");
    fs::create_directories(ux_ + "/wl");
    fs::create_directories(win_);
    if (std::getenv("CTFILE_TRACE")) config_ += "\nPLENT_SERVER_DEBUG=ON\n";  // a developer's look
    open(config_ + "\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n" + hostKeys_ + "\n[host win]\nPLT_HOST_ROOT=" +
         win_ + "\nPLT_HOST_OSTYPE=WINDOWS\n");
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    wbWindow_ = openWorkbench();
    putVar("g0Comm", "g0LstnrHost", "cad");
    putVar("g0Comm", "g0LstnrHostIpAdr", "127.0.0.1");
    putVar("g0Comm", "g0LstnrPort", std::to_string(listener_.port).c_str());
    putVar("g0ExchMp", "g0Exmap", "/exmap");
    user_ = user();
    storeOwner("WorkSDir", "wl", "/wl");
  }
  static std::string user() {
    string u = nullptr;
    smGetSessionUsrName(&u);
    return u ? u : "";
  }
  // A stored owner of the session user on "ux".
  void storeOwner(const char* cls, const char* dirName, const char* path) {
    store(cls, {{"OwnerDirName", dirName}, {"OwnerName", user_.c_str()}, {"HostName", "ux"}, {"FullPath", path},
                {"UsrName", user_.c_str()}});
  }
  // A stored object with these attributes; its copy, released at teardown.
  ObjectPtr store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, attrs);
    EXPECT_EQ(dbStoreObject(o), 0) << cls;
    return o;
  }
  ObjectPtr make(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (const auto& [name, value] : attrs) EXPECT_EQ(objSetAttribute(o, name, value), 0) << name;
    owned_.push_back(o);
    return o;
  }
  // The announced components of a request, as the intake leaves them.
  void announce(const V& comps, const V& extLocs, const V& projects) {
    ObjectPtr info = componentInfo();
    for (const auto& [attr, values] : {std::pair{"g0DocComps", comps}, {"g0ExtLocs", extLocs}, {"g0Projects", projects}})
      for (const std::string& v : values) objListAdd(info, attr, v.c_str());
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail), 0);
    objDispose(info);
  }
  // How many stored objects of the class have that value.
  static int stored(const char* cls, const char* attr, const std::string& value) {
    SetOfObjects found = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, attr, 0, value.c_str(), &found), 0);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  static std::string text(ObjectPtr o, const char* a) {
    string v = nullptr;
    objGetAttribute(o, a, &v);
    return v ? v : "<none>";
  }
  // The stored object of that OBID's attribute, "<gone>" when it is not stored.
  static std::string storedText(const std::string& obid, const char* a) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0 || !o) return "<gone>";
    std::string out = text(o, a);
    objDispose(o);
    return out;
  }
  // What the user was shown: the identifier, then each insert after a blank.
  V shown() const {
    V out;
    for (const auto& t : shownTexts()) {
      std::string s = t.id;
      if (!t.inserts.empty()) s += " " + t.inserts;
      out.push_back(s);
    }
    return out;
  }
  // An exchange file on "ux" written and read as the CAD side and the server do.
  static void writeExchange(const char* path, const exchtest::Objects& objs) {
    sysObjSet* set = exchtest::objset(objs);
    integer mfail = -1;
    ASSERT_EQ(x7WriteObjMgrToFile("ux", nullptr, path, set, &mfail), 0);
    sys_objset_rm(&set);
  }
  static exchtest::Objects readExchange(const char* path) {
    sysObjSet* set = nullptr;
    integer mfail = -1;
    x7ReadFileToObjMgr("ux", nullptr, path, &set, &mfail);
    exchtest::Objects out = exchtest::objects(set);
    sys_objset_rm(&set);
    return out;
  }
  // The session's ShowOneInBrowser calls, one line each.
  static std::string browserCalls() {
    string t = nullptr;
    uiShowOneInBrowserCalls(&t);
    std::string out = t ? t : "";
    nlsStrFree(t);
    return out;
  }
  // The workbench window with the workbench object behind it, as a launch leaves it.
  void workbenchWithObject(ObjectPtr wb) {
    string win = nullptr;
    ASSERT_EQ(uiOpenBrowserWindow(wb, &win), 0);
    putVar("x0WBInfo", "g0CatWBId", win);
    nlsStrFree(win);
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    intaketest::IntakeTest::TearDown();
  }
  std::string config_, hostKeys_;
  std::string ux_, win_, user_, wbWindow_;
  intaketest::AnswerListener listener_;
  plttest::SiteTable site_;
  std::vector<ObjectPtr> owned_;
};

}  // namespace cttest

#endif
