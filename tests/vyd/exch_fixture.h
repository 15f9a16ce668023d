// Fixture of the exchange-file and exchange-map tests: a home with a "UNIX" host "ux" (the
// session's work host) and a "WINDOWS" host "win", and the generic layer's library, whose
// workbench variables keep the exchange map.
#ifndef TESTS_VYD_EXCH_FIXTURE_H
#define TESTS_VYD_EXCH_FIXTURE_H

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "support/ownuser.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"

namespace exchtest {

namespace fs = std::filesystem;

using plttest::slurp;
using plttest::spit;

// The names in a directory, sorted.
inline std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// An object manager as a map of key -> slot -> value, for comparisons.
using Objects = std::map<std::string, std::map<std::string, std::string>>;

inline Objects objects(sysObjSet* set) {
  Objects out;
  sysHTabGenCursor* cur = nullptr;
  while (sys_objset_cursor_next(set, &cur)) {
    auto& o = out[sys_objset_key_cget(cur)];
    sysHTabGenCursor* slot = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(cur), &slot))
      o[sys_obj_slotname_cget(slot)] = sys_obj_slotvalue_cget(slot);
    sys_obj_slot_cursor_rm(&slot);
  }
  sys_objset_cursor_rm(&cur);
  return out;
}

inline sysObjSet* objset(const Objects& objs) {
  sysObjSet* set = sys_objset_create();
  for (const auto& [key, slots] : objs) {
    sysObj* o = nullptr;
    sys_objset_obj_create(set, key.c_str(), &o);
    for (const auto& [name, value] : slots) sys_obj_slot_set(o, name.c_str(), value.c_str());
  }
  return set;
}

class ExchTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    win_ = dir_ + "/hosts/win";
    fs::create_directories(ux_);
    fs::create_directories(win_);
  }
  // Opens the home with the hosts and `hostKeys` in the section of the work host "ux".
  void open(const std::string& globalKeys = "", const std::string& hostKeys = "") {
    addConfig(globalKeys + "\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n" + hostKeys +
              "\n[host win]\nPLT_HOST_ROOT=" + win_ + "\nPLT_HOST_OSTYPE=WINDOWS\n[host bare]\nPLT_HOST_ROOT=" +
              dir_ + "/hosts/bare\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    loadMethodLibrary("libsfep.so");
  }
  // A variable of the exchange-map group "g0ExchMp", set and read through the workbench;
  // "unset" when it has no value.
  static void putExchVar(const char* name, const char* value) {
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0ExchMp", name, value, &mfail), 0);
    ASSERT_EQ(mfail, 0);
  }
  static std::string exchVar(const char* name) {
    string v = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobVarGet("g0GenWB", 0, "g0GenWB", "g0ExchMp", name, &v, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::string out = v ? v : "unset";
    nlsStrFree(v);
    return out;
  }
  // The session's user, and an owner of `cls` (a vault directory or a work location) of
  // that user at `path` on "ux".
  static std::string sessionUser() {
    string u = nullptr;
    smGetSessionUsrName(&u);
    return u ? u : "";
  }
  static void storeUxOwner(const char* cls, const char* dirName, const char* path) {
    const std::string user = sessionUser();
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew(cls, &o), 0);
    for (auto [a, v] : {std::pair{"OwnerDirName", dirName}, {"OwnerName", user.c_str()}, {"HostName", "ux"},
                        {"FullPath", path}, {"UsrName", user.c_str()}})
      objSetAttribute(o, a, v);
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // The work location of that name as the session user's product work location, where new
  // product and component data is placed.
  static void preferProductWorkLocation(const char* dirName) {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0Prefs", &p), 0);
    objSetAttribute(p, "x1PrdDataWorkloc", dirName);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }
  // The workbench object stored for the session, as its start leaves it.
  static void storeWorkbenchObject() {
    ObjectPtr wb = nullptr;
    ASSERT_EQ(objNew("x0WkBnch", &wb), 0);
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
    objDispose(wb);
  }
  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    for (const auto& t : shownTexts()) ids.push_back(t.id);
    return ids;
  }
  std::string ux_, win_;
};

}  // namespace exchtest

#endif
