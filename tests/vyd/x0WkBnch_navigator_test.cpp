// The workbench sent to the 4D navigator through x3AllTo4DNav and x3MarkedTo4DNav: the
// scene and update list of a small workbench byte for byte, the settings that stop the
// road, the older files removed, the start script's argument vector, and the failure
// answer the CAD-side listener gets.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "intake_fixture.h"
#include "plt/os.h"
#include "transfer_fixture.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using V = std::vector<std::string>;

constexpr char kConfig[] = "VYD_CATN4D_STARTUP=/tools/vydnavigator.sh\n";

class ToNavigator : public transfertest::Transfer<kConfig> {
 protected:
  void SetUp() override {
    Transfer::SetUp();
    std::filesystem::create_directories(ux_ + "/tools");
    std::filesystem::create_directories(ux_ + "/nav");
    std::filesystem::copy_file(VYD_BIN_DIR "/vydnavigator.sh", ux_ + "/tools/vydnavigator.sh");
    setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}, {"x14DNavOwnerDir", "/nav"}});
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
  }
  void registerListener() {
    putVar("g0LstnrHostIpAdr", "127.0.0.1");
    putVar("g0LstnrPort", std::to_string(listener_.port).c_str());
  }
  static void putVar(const char* name, const char* value) {
    integer mfail = -1;
    EXPECT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", name, value, &mfail), 0);
  }
  // The root with a model; A below it with the bolt B placed by a relation in inches.
  void smallWorkbench() {
    models(root_, {file("x0CatPrt", "M-ROOT", {{"RelativePath", "root.model"}})});
    ObjectPtr a = a_ = item("A", "PN-A");
    ObjectPtr b = item("B", "Bolt");
    link(root_, a, "D-A", "R-A");
    link(a, b, "D-B", "R-B", "AssmStrc", {{"", "1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1", ""}}, {{"g0TUnit", "25.4"}});
    models(b, {file("x0CatPrt", "M-BOLT", {{"RelativePath", "bolt.model"}})});
  }
  PLTstatus send(int marked, integer* mfail) {
    storeTree();
    EXPECT_EQ(wbstate::putStored("WbRootItem", root_), 0);
    return marked ? _x3MarkedTo4DNav("x0WkBnch", 0, "x0WkBnch", mfail) : _x3AllTo4DNav("x0WkBnch", 0, "x0WkBnch", mfail);
  }
  // The script runs on its own: its record is waited for, a bounded while.
  V recordedArgs() {
    for (int i = 0; i < 200 && !std::filesystem::exists(ux_ + "/navigator.argv"); ++i) usleep(50000);
    V out;
    std::istringstream in(plttest::slurp(ux_ + "/navigator.argv"));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  V shownIds() {
    V out;
    for (const auto& t : shownTexts()) out.push_back(t.id);
    return out;
  }
  intaketest::AnswerListener listener_;
  ObjectPtr a_ = nullptr;
};

std::string expected(const std::string& name) {
  return plttest::slurp(std::string(VYD_SOURCE_DIR) + "/tests/data/nav4d/" + name);
}

TEST_F(ToNavigator, TheSmallWorkbenchAsSceneAndUpdateList) {
  smallWorkbench();
  registerListener();
  for (const char* old : {"Scene.wrl", "models_to_update.lst", "old_Scene.wrl.bak", "NEW_SCENE.wrl", "keep.txt"})
    plttest::spit(ux_ + "/nav/" + old, "old");
  integer mfail = -1;
  ASSERT_EQ(send(0, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(plttest::slurp(ux_ + "/nav/Scene.wrl"), expected("small.wrl"));
  EXPECT_EQ(plttest::slurp(ux_ + "/nav/models_to_update.lst"),
            "CATMODEL&FILE=/nav   &TITLE=root   .n4d\nCATMODEL&FILE=/nav   &TITLE=bolt   .n4d\nEND.n4d\n\n");
  EXPECT_FALSE(std::filesystem::exists(ux_ + "/nav/old_Scene.wrl.bak"));
  EXPECT_EQ(plttest::slurp(ux_ + "/nav/NEW_SCENE.wrl"), "old");
  EXPECT_EQ(plttest::slurp(ux_ + "/nav/keep.txt"), "old");
  // The shell names the script by the local path it was run from.
  EXPECT_EQ(recordedArgs(), (V{ux_ + "/tools/vydnavigator.sh", "/nav/Scene.wrl"}));
  EXPECT_EQ(plttest::slurp(ux_ + "/navigator.scene"), expected("small.wrl")) << "the script got the written scene";
  EXPECT_EQ(shownIds(), V{"23x0WkBnch031"});
  EXPECT_EQ(listener_.answers(), V{});
  EXPECT_EQ(x0CtxObjCache, nullptr);
}

TEST_F(ToNavigator, TheMarkedModeWithNothingMarkedWritesOnlyTheBlocks) {
  smallWorkbench();
  registerListener();
  integer mfail = -1;
  ASSERT_EQ(send(1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string scene = plttest::slurp(ux_ + "/nav/Scene.wrl");
  EXPECT_EQ(scene.find("CATMODEL"), std::string::npos);
  EXPECT_NE(scene.find("Begin of the Part B_Bolt"), std::string::npos);
  EXPECT_EQ(plttest::slurp(ux_ + "/nav/models_to_update.lst"), "END.n4d\n\n");
  EXPECT_EQ(recordedArgs().size(), 2u);
}

TEST_F(ToNavigator, MissingSettingsStopTheRoadBeforeAnythingIsWritten) {
  smallWorkbench();
  registerListener();
  struct Case {
    const char* dir;  // nullptr: no x14DNavOwnerDir
    const char* script;
    const char* shown;
  } cases[] = {
      {nullptr, nullptr, "23x0Prefs001"},
      {"", nullptr, "23x0Prefs001"},
      {"/not there", nullptr, "23x0Prefs003"},
      {"/nav", "-", "23x0Prefs004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}, {"x14DNavOwnerDir", c.dir}});
    if (c.script) std::filesystem::permissions(ux_ + "/tools/vydnavigator.sh", std::filesystem::perms(0644));
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(send(0, &mfail), 0);
    ASSERT_GT(shownTexts().size(), before);
    EXPECT_EQ(shownTexts().back().id, c.shown);
    EXPECT_FALSE(std::filesystem::exists(ux_ + "/nav/Scene.wrl"));
    // Only a failed access test answers the listener.
    EXPECT_EQ(listener_.answers().size(), std::string(c.shown) == "23x0Prefs001" ? 0u : 1u);
  }
  EXPECT_EQ(osRunCount(), 0);
}

TEST_F(ToNavigator, WithoutAListenerTheRoadEndsBeforeItsOwnMessages) {
  smallWorkbench();
  integer mfail = 0;
  send(0, &mfail);
  EXPECT_NE(mfail, 0);
  for (const std::string& id : shownIds()) EXPECT_EQ(id.find("x0Prefs"), std::string::npos) << id;
  EXPECT_EQ(osRunCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(ux_ + "/nav/Scene.wrl"));
}

TEST_F(ToNavigator, AFailedWalkLeavesTheOlderFilesAndAnswersTheListener) {
  smallWorkbench();
  registerListener();
  plttest::spit(ux_ + "/nav/Scene.wrl", "old");
  link(a_, item("L", "Lost"), "D-L", "R-NONE", nullptr);  // no relation stored behind it
  integer mfail = -1;
  EXPECT_EQ(send(0, &mfail), 0);
  EXPECT_EQ(plttest::slurp(ux_ + "/nav/Scene.wrl"), "old");
  EXPECT_EQ(listener_.answers().size(), 1u);
  EXPECT_EQ(osRunCount(), 0);
}

}  // namespace
