// The workbench written for DELMIA Envision (the import file where the configuration or the
// defaults say, the post-step only for a configured folder, the session's preferences
// switched to V5 for good) and returned as the structure protocol.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "intake_fixture.h"
#include "support/sitetable.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace intaketest;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

// Lines from post, which has no fixture to write to; the static outlives a test, so prepare
// empties it.
V& posts() {
  static V p;
  return p;
}
// Logs file name, folder and full path as "a | b | c" and reports success, so an empty log means
// the post-step was not called.
PLTstatus post(void** a) {
  posts().push_back(std::string(arg<PLTconstString>(a, 1)) + " | " + arg<PLTconstString>(a, 2) + " | " +
                    arg<PLTconstString>(a, 3));
  *arg<integer*>(a, 4) = 0;
  return 0;
}

class Envision : public IntakeTest {
 protected:
  // `top`: configuration keys; `workHost`: "ux" (UNIX) or "win" (WINDOWS).
  void prepare(const std::string& top, const char* workHost = "ux", bool withRoot = true) {
    posts().clear();
    ux_ = dir_ + "/hosts/ux";
    win_ = dir_ + "/hosts/win";
    fs::create_directories(ux_ + "/tmp");
    // A path such as D:\env\in on the host win lies under its root as D/env/in; the tests check
    // the file there.
    fs::create_directories(win_ + "/D/env/in");
    fs::create_directories(win_ + "/D/env/out");
    // The keys in `top` go ahead of the first [host] header so that they stay outside both host
    // sections.
    open(top + "\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n[host win]\nPLT_HOST_ROOT=" + win_ +
         "\nPLT_HOST_OSTYPE=WINDOWS\n");
    ASSERT_EQ(smSetSession(nullptr, workHost, "local"), 0);
    site_.replace("x0WkBnchx3WriteToEnvisionPost", &post);
    // Both values are the opposite of what the export sets, so a switch and an untouched
    // preference can be told apart.
    setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}, {"x1CTV5DrwSupport", "-"}});
    integer mfail = -1;
    ObjectPtr wb = nullptr;
    ASSERT_EQ(objNew("x0WkBnch", &wb), 0);
    // The global store is what the export looks in; without this object it ends with mfail 1001.
    // The local object can be disposed afterwards.
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
    objDispose(wb);
    if (!withRoot) return;
    ObjectPtr root = nullptr;
    ASSERT_EQ(objNew("x0CTRtIt", &root), 0);
    objSetAttribute(root, "OBID", "R1");
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "WbRootItem", root, &mfail), 0);
    objDispose(root);
  }
  static std::string pref(const char* attr) {
    ObjectPtr p = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &p, &mfail), 0);
    string v = nullptr;
    if (p) objGetAttribute(p, attr, &v);
    std::string out = v ? v : "";
    if (p) objDispose(p);
    return out;
  }
  static bool hasRoot(const char* host, const std::string& path) {
    sysObjSet* set = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7ReadFileToObjMgr(host, nullptr, path.c_str(), &set, &mfail), 0);
    // A file that yields no set counts as having no root; the set is released only after the
    // lookup.
    const bool root = set && sys_objset_obj_get(set, "ROOT");
    sys_objset_rm(&set);
    return root;
  }
  std::string ux_, win_;
  plttest::SiteTable site_;
};

// Neither the two folders nor the file name are configured, which gives three messages; with both
// folders set, as in the Windows test, one is left.
TEST_F(Envision, WithoutConfigurationTheDefaultsAreToldAndUsedButNoScriptIsStarted) {
  prepare("");
  integer mfail = -1;
  EXPECT_EQ(_x3WriteToEnvision("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), (V{"80x0WkBnch004", "80x0WkBnch004", "80x0WkBnch004"}));
  EXPECT_TRUE(hasRoot("ux", "/tmp/delmia_vyd.txt"));
  EXPECT_TRUE(posts().empty()) << "the default folder is open to everyone";
  EXPECT_EQ(pref("x1TargetCATIASystem"), "V5");
  EXPECT_EQ(pref("x1CTV5DrwSupport"), "+");
  EXPECT_EQ(events().front(), "deactivate");
  EXPECT_EQ(events().back(), "activate");
}

// The folders are set but not ENVISIONFILENAME, so the default name is used and told once.
TEST_F(Envision, OnAWindowsHostTheFileIsJoinedWithABackslashAndThePostStepGetsItsPlace) {
  prepare("ENVISIONIMPORT=D:\\env\\in\nENVISIONEXPORT=D:\\env\\out\n", "win");
  integer mfail = -1;
  EXPECT_EQ(_x3WriteToEnvision("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), V{"80x0WkBnch004"});
  EXPECT_TRUE(fs::exists(win_ + "/D/env/in/delmia_vyd.txt"));
  EXPECT_TRUE(hasRoot("win", "D:\\env\\in\\delmia_vyd.txt"));
  EXPECT_EQ(posts(), V{"delmia_vyd.txt | D:\\env\\in | D:\\env\\in\\delmia_vyd.txt"});
}

// No root item isn't a failure: mfail is 0 and nothing is shown, and the preferences change even
// though no file is written.
TEST_F(Envision, AWorkbenchWithoutRootItemWritesNothingButThePreferencesAreSwitched) {
  prepare("ENVISIONIMPORT=/tmp\nENVISIONEXPORT=/tmp\nENVISIONFILENAME=env.txt\n", "ux", false);
  integer mfail = -1;
  EXPECT_EQ(_x3WriteToEnvision("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(shownIds().empty());
  EXPECT_FALSE(fs::exists(ux_ + "/tmp/env.txt"));
  EXPECT_TRUE(posts().empty());
  EXPECT_EQ(pref("x1TargetCATIASystem"), "V5");
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(Envision, WithoutWorkbenchObjectTheExportFails) {
  prepare("ENVISIONIMPORT=/tmp\nENVISIONEXPORT=/tmp\nENVISIONFILENAME=env.txt\n");
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrDel("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &mfail), 0);
  // Reset so that the 1001 below can't come from the delete.
  mfail = -1;
  EXPECT_EQ(_x3WriteToEnvision("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_FALSE(fs::exists(ux_ + "/tmp/env.txt"));
  EXPECT_EQ(events().back(), "activate");
}

// The caller owns the returned list and destroys it; the object set converted from it is released
// separately.
TEST_F(Envision, TheProtocolIsTheBuiltStructureAndLeavesThePreferencesAlone) {
  prepare("");
  SetOfStrings protocol = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3GetsVYDProtocol("x0WkBnch", 0, "x0WkBnch", &protocol, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(protocol, nullptr);
  sysObjSet* set = vydut_conv_strlist_to_objmgr(protocol);
  EXPECT_NE(sys_objset_obj_get(set, "ROOT"), nullptr);
  sys_objset_rm(&set);
  low_set_destroy(&protocol);
  EXPECT_EQ(pref("x1TargetCATIASystem"), "V4");
  EXPECT_EQ(pref("x1CTV5DrwSupport"), "-");
  EXPECT_TRUE(shownIds().empty());
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(Envision, WithoutRootItemThereIsNoProtocol) {
  prepare("", "ux", false);
  SetOfStrings protocol = low_set_create_str(1);
  // The out pointer starts on a real list to show that it is set to null. The stub doesn't free
  // the old list, so `given` keeps its address for the destroy at the end.
  SetOfStrings given = protocol;
  integer mfail = -1;
  EXPECT_EQ(_x3GetsVYDProtocol("x0WkBnch", 0, "x0WkBnch", &protocol, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(protocol, nullptr);
  low_set_destroy(&given);
}

// A missing argument is reported in the return status, since mfail itself may be the missing one.
// No event means the refusal comes before the window is deactivated.
TEST_F(IntakeTest, TheExportsRefuseAMissingArgument) {
  open();
  SetOfStrings protocol = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3WriteToEnvision("x0WkBnch", 0, "x0WkBnch", nullptr), 10);
  EXPECT_EQ(_x3GetsVYDProtocol("x0WkBnch", 0, "x0WkBnch", nullptr, &mfail), 10);
  EXPECT_EQ(_x3GetsVYDProtocol("x0WkBnch", 0, "x0WkBnch", &protocol, nullptr), 10);
  EXPECT_TRUE(events().empty());
}

}  // namespace
