// Fixture of the exchange-file and exchange-map tests: a home with a "UNIX" host "ux" (the
// session's work host) and a "WINDOWS" host "win", and the workbench values of the
// generic layer stood in by a small table of g3GlobVarGet and g3GlobVarPut.
#ifndef TESTS_VYD_EXCH_FIXTURE_H
#define TESTS_VYD_EXCH_FIXTURE_H

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/plthome.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset.h"

namespace exchtest {

namespace fs = std::filesystem;

// The workbench values, by group and variable.
inline std::map<std::string, std::string>& globVars() {
  static std::map<std::string, std::string> vars;
  return vars;
}

inline PLTstatus globVarGet(void** args) {
  auto group = *static_cast<PLTconstString*>(args[1]);
  auto name = *static_cast<PLTconstString*>(args[2]);
  string* value = *static_cast<string**>(args[3]);
  integer* mfail = *static_cast<integer**>(args[4]);
  *mfail = 0;
  *value = nullptr;
  auto it = globVars().find(std::string(group) + "/" + name);
  if (it != globVars().end()) *value = nlsStrDup(it->second.c_str());
  return 0;
}

inline PLTstatus globVarPut(void** args) {
  auto group = *static_cast<PLTconstString*>(args[1]);
  auto name = *static_cast<PLTconstString*>(args[2]);
  auto value = *static_cast<PLTconstString*>(args[3]);
  integer* mfail = *static_cast<integer**>(args[4]);
  *mfail = 0;
  if (value) globVars()[std::string(group) + "/" + name] = value;
  else globVars().erase(std::string(group) + "/" + name);
  return 0;
}

inline const plttest::TestRow kGlobVarRows[] = {{"g0GenWBg3GlobVarGet", globVarGet},
                                                {"g0GenWBg3GlobVarPut", globVarPut}};
inline PLTstatus globVarLookup(char* key, methodPtr_t* entry) { return plttest::lookupIn(kGlobVarRows, key, entry); }

using plttest::slurp;
using plttest::spit;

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
    globVars().clear();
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
    registerLookup(globVarLookup);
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
