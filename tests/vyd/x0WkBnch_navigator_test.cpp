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
    ObjectPtr b = b_ = item("B", "Bolt");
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
  ObjectPtr b_ = nullptr;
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

// A scene brought back: the small workbench's scene as the navigator would return it,
// read through the scene exit's own dialog from the exchange map.
class FromNavigator : public ToNavigator {
 protected:
  // The tree stored as the workbench holds it, each representation with its model's
  // relative path; the root's and the bolt's models marked beforehand when `premarked`.
  void workbench(bool premarked) {
    transfertest::tree().children.clear();
    smallWorkbench();
    const char* mark = premarked ? "x4MarkOn" : "x4MarkOff";
    models(root_, {file("x0CatPrt", "M-ROOT", {{"RelativePath", "root.model"}})},
           {{"RelativePath", "root.model"}, {"x0MarkInWorkbench", mark}});
    models(b_, {file("x0CatPrt", "M-BOLT", {{"RelativePath", "bolt.model"}})},
           {{"RelativePath", "bolt.model"}, {"x0MarkInWorkbench", mark}});
    storeTree();
    ASSERT_EQ(wbstate::putStored("WbRootItem", root_), 0);
  }
  PLTstatus read(const std::string& scene, integer* mfail) {
    plttest::spit(ux_ + "/nav/NEW_SCENE.wrl", scene);
    EXPECT_EQ(uiQueueAnswer("x1ImpFil", "OKButton"), 0);
    return _x3Read4DNavFile("x0WkBnch", 0, "x0WkBnch", mfail);
  }
  // The representations marked anywhere in the workbench, by OBID.
  static V marked() {
    V out;
    auto scan = [&](ObjectPtr holder) {
      SetOfObjects reps = nullptr;
      if (holder) objGetSetOfObjects(holder, "g0ModRepObjSet", &reps);
      for (int i = 0; i < low_set_size(reps); ++i) {
        ObjectPtr r = static_cast<ObjectPtr>(low_set_get(reps, i));
        string m = nullptr, id = nullptr;
        objGetAttribute(r, "x0MarkInWorkbench", &m);
        objGetAttribute(r, "OBID", &id);
        if (m && std::string(m) == "x4MarkOn") out.push_back(id ? id : "");
      }
    };
    ObjectPtr root = wbstate::stored("WbRootItem");
    scan(root);
    objDispose(root);
    wbstate::Shown shown;
    for (int i = 0; i < 4; ++i) scan(shown.member(i));
    return out;
  }
};

// `text` with its first `from` replaced by `to`.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(FromNavigator, TheWrittenSceneReadBackMarksExactlyItsModels) {
  workbench(false);
  registerListener();
  integer mfail = -1;
  ASSERT_EQ(send(0, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  EXPECT_EQ(read(plttest::slurp(ux_ + "/nav/Scene.wrl"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marked(), (V{"REP-M-ROOT", "REP-M-BOLT"}));
  EXPECT_EQ(shownIds(), (V{"23x0WkBnch031", "23WorkItem001", "23x0WkBnch040"}));
}

TEST_F(FromNavigator, EditedScenesEndAndMarkWhatTheirVisibleBlocksShow) {
  const std::string scene = expected("small.wrl");
  const std::string aVisible = "definition \"A_PN-A\"\n colorInheritence 0\n visibility 1";
  const std::string modelLine = " name  \"CATMODEL&FILE=/nav   &TITLE=bolt   .n4d\"";
  const std::string rootLine = " name  \"CATMODEL&FILE=/nav   &TITLE=root   .n4d\"";
  struct Case {
    const char* what;
    std::string text;
    integer mfail;
    V marks;
    V shown;
  } cases[] = {
      {"a hidden block hides the blocks in it", edited(scene, aVisible, "definition \"A_PN-A\"\n visibility 0"), 0,
       {"REP-M-ROOT"}, {"23x0WkBnch040"}},
      {"a hidden root hides everything", edited(scene, "visibility 1", "visibility 0"), 0, {}, {"23x0WkBnch040"}},
      {"a model line outside a model element marks nothing",
       edited(scene, "DEF \"REP-M-ROOT_root_WWW\" WWWInline\n{ #--- Begin of Model \n" + rootLine + "\n} #--- End of Model ",
              rootLine),
       0, {"REP-M-BOLT"}, {"23x0WkBnch040"}},
      {"a cut-off file ends after its last line", scene.substr(0, scene.find(modelLine) + modelLine.size() + 22), 0,
       {"REP-M-ROOT", "REP-M-BOLT"}, {"23x0WkBnch040"}},
      {"an opening brace never closed", edited(scene, "Separator\n{ #--- Begin of the Part B", "{\nSeparator\n{ #--- Begin of the Part B"),
       0, {"REP-M-ROOT", "REP-M-BOLT"}, {"23x0WkBnch040"}},
      {"a line too deep is passed over with its braces",
       edited(scene, " colorInheritence 0\n", " colorInheritence 0\n Info {\n string \"deep\"\n Sub { x }\n }\n"), 0,
       {"REP-M-ROOT", "REP-M-BOLT"}, {"23x0WkBnch040"}},
      {"an unknown item is told and its models stay unmarked",
       edited(scene, "definition \"B_Bolt\"", "definition \"ZZ_Bolt\""), 0, {"REP-M-ROOT"},
       {"23x0WkBnch043", "23x0WkBnch040"}},
      {"no VRML line leaves the marks", edited(scene, "#VRML V1.0 ascii", "#X3D"), 1001, {"REP-M-ROOT", "REP-M-BOLT"},
       {"23x0WkBnch044"}},
      {"a single line", "#VRML V1.0 ascii\n", 1001, {"REP-M-ROOT", "REP-M-BOLT"}, {"23x0WkBnch044"}},
      {"no opening brace", "#VRML V1.0 ascii\nSeparator\nnothing\n", 1001, {}, {"23x0WkBnch044"}},
      {"no block after the opening brace", "#VRML V1.0 ascii\n{\nnothing\nmore\n", 1001, {}, {"23x0WkBnch044"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workbench(true);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(read(c.text, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(marked(), c.marks);
    V shown;
    for (size_t i = before; i < shownTexts().size(); ++i)
      if (shownTexts()[i].id != "23WorkItem001") shown.push_back(shownTexts()[i].id);  // the unmarking's own
    EXPECT_EQ(shown, c.shown);
    if (c.shown.front() == "23x0WkBnch043") {
      EXPECT_EQ(shownTexts()[before + 1].id, "23x0WkBnch043");
      EXPECT_EQ(shownTexts()[before + 1].inserts, "DESCRIPTION=ZZ_Bolt");
    }
  }
}


// A scene nested far deeper than any workbench: every block is read, the innermost one
// marks its model, and the next reading is answered as ever.
TEST_F(FromNavigator, AHundredThousandNestedBlocksAreReadAndTheNextReadingAnswered) {
  workbench(false);
  std::string deep = "#VRML V1.0 ascii\nSeparator\n{ #--- begin of file\n";
  for (int i = 0; i <= 100000; ++i) deep += "Separator\n{\n visibility 1\n";
  deep += " definition \"B_Bolt\"\nDEF \"M\" WWWInline\n{\n name  \"CATMODEL&FILE=/nav   &TITLE=bolt   .n4d\"\n}\n";
  for (int i = 0; i <= 100000; ++i) deep += "}\n";
  deep += "} #--- End of file\n";
  integer mfail = -1;
  EXPECT_EQ(read(deep, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marked(), (V{"REP-M-BOLT"}));
  EXPECT_EQ(shownIds().back(), "23x0WkBnch040");
  workbench(false);
  mfail = -1;
  EXPECT_EQ(read(expected("small.wrl"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marked(), (V{"REP-M-ROOT", "REP-M-BOLT"}));
}

// A scene naming thousands of parts the workbench lacks would hold the server while each
// text is recorded: the first twenty are told, then one text with how many more were
// passed over, and the reading goes on.
TEST_F(FromNavigator, OnlyTheFirstTwentyUnknownPartsAreToldAndTheRestCounted) {
  const std::string scene = expected("small.wrl");
  struct Case {
    int unknown;
    const char* leftOut;  // the closing text's insert, or none
  } cases[] = {{20, nullptr}, {25, "COUNT=5"}, {30, "COUNT=10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unknown);
    std::string unknown;
    for (int i = 0; i < c.unknown; ++i) unknown += "Separator\n{\n definition \"Z" + std::to_string(i) + "_x\"\n}\n";
    workbench(false);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(read(edited(scene, "Separator\n{ #--- Begin of the Part B",
                          unknown + "Separator\n{ #--- Begin of the Part B"),
                   &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(marked(), (V{"REP-M-ROOT", "REP-M-BOLT"}));
    V told, counted, order;
    const auto texts = shownTexts();
    for (size_t i = before; i < texts.size(); ++i) {
      const auto& t = texts[i];
      if (t.id == "23x0WkBnch043") told.push_back(t.inserts);
      if (t.id == "23x0WkBnch062") counted.push_back(t.inserts);
      if (t.id != "23WorkItem001") order.push_back(t.id);  // the unmarking's own
    }
    ASSERT_EQ(told.size(), 20u);
    EXPECT_EQ(told.front(), "DESCRIPTION=Z0_x");
    EXPECT_EQ(told.back(), "DESCRIPTION=Z19_x");
    EXPECT_EQ(counted, c.leftOut ? V{c.leftOut} : V{});
    // The count closes the list of parts told, before the reading's own end.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[order.size() - 2], c.leftOut ? "23x0WkBnch062" : "23x0WkBnch043");
    EXPECT_EQ(order.back(), "23x0WkBnch040");
  }
}

// `text` grown by a last line, after the scene's end, to exactly `size` bytes.
std::string padded(std::string text, size_t size) {
  text += "#" + std::string(size - text.size() - 2, 'x') + "\n";
  return text;
}

// The read bound set to 1 MiB.
class BoundedFromNavigator : public FromNavigator {
 public:
  BoundedFromNavigator() { config_ += "VYD_MAX_READ_FILE_MB=1\n"; }
};

TEST_F(BoundedFromNavigator, ASceneAtTheBoundIsReadAndOneByteMoreRefusedBeforeTheMarksAreCleared) {
  const std::string scene = expected("small.wrl");
  workbench(false);
  integer mfail = -1;
  EXPECT_EQ(read(padded(scene, 1 << 20), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marked(), (V{"REP-M-ROOT", "REP-M-BOLT"}));
  workbench(true);
  const size_t before = shownTexts().size();
  mfail = -1;
  EXPECT_EQ(read(padded(scene, (1 << 20) + 1), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(marked(), (V{"REP-M-ROOT", "REP-M-BOLT"})) << "the marks as they were";
  ASSERT_EQ(shownTexts().size(), before + 2);
  EXPECT_EQ(shownTexts()[before].id, "23x0WkBnch071");
  EXPECT_EQ(shownTexts()[before].inserts, "FILE=/nav/NEW_SCENE.wrl\nLIMIT=1");
  EXPECT_EQ(shownTexts()[before + 1].id, "23x0WkBnch044");
}

// Kept as the scene's lines they cost many times the file, yet far less than any read may
// build: read as the scene they follow.
TEST_F(BoundedFromNavigator, EmptyLinesUnderTheBoundAreRead) {
  workbench(false);
  const size_t before = shownTexts().size();
  integer mfail = -1;
  EXPECT_EQ(read(expected("small.wrl") + std::string(600 << 10, '\n'), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marked(), (V{"REP-M-ROOT", "REP-M-BOLT"}));
  ASSERT_GT(shownTexts().size(), before);
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch040");
}

// At the default bound, a scene of 130,000 parts (some 44 MB in two million lines) is read:
// kept as lines it builds three times its size, within what a read may build.
TEST_F(FromNavigator, ASceneOf130000PartsIsRead) {
  const std::string scene = expected("small.wrl");
  std::string parts;
  for (int i = 0; i < 130000; ++i) {
    const std::string name = "Z" + std::to_string(i) + "_P" + std::to_string(i);
    parts += "Separator\n{ #--- Begin of the Part " + name +
             "\nMatrixTransform\n{\nmatrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n}\nMaterial { transparency 0 }\nDEF \"" +
             name + "\" CATAssembly\n{\n fields [ SFString definition, SFLong colorInheritence, SFLong visibility]\n" +
             " definition \"" + name + "\"\n colorInheritence 0\n visibility 1\n}\n} #--- End of Part Z" +
             std::to_string(i) + " \n\n";
  }
  const std::string big = edited(scene, "Separator\n{ #--- Begin of the Part B", parts + "Separator\n{ #--- Begin of the Part B");
  ASSERT_GT(big.size(), 40u << 20);
  workbench(false);
  const size_t before = shownTexts().size();
  integer mfail = -1;
  EXPECT_EQ(read(big, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marked(), (V{"REP-M-ROOT", "REP-M-BOLT"}));
  for (size_t i = before; i < shownTexts().size(); ++i) {
    EXPECT_NE(shownTexts()[i].id, "23x0WkBnch071");
    EXPECT_NE(shownTexts()[i].id, "23x0WkBnch076");
  }
}

}  // namespace
