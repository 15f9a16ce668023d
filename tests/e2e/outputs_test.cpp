// The structure handed to programs outside CATIA, end to end with the deliverables alone:
// the XML structure description that a client asks for a stored part, read by xmllint,
// and the workbench tree written as DELMIA Envision's import file with its models copied
// into Envision's export folder.
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "e2e/tree_fixture.h"
#include "vyd/msg/evydmess.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

class Outputs : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vydout-"; }
  void configure() override {
    envImport_ = dir_ + "/envision/in";
    envExport_ = dir_ + "/envision/out";
    fs::create_directories(envImport_);
    fs::create_directories(envExport_);
    // Envision's folders and the viewer's and navigator's start scripts are the site's,
    // read from the top of the configuration; the start scripts' stand-ins record into the
    // home.
    spit(dir_ + "/plt.cfg", "ENVISIONIMPORT=" + envImport_ + "\nENVISIONEXPORT=" + envExport_ +
                                "\nENVISIONFILENAME=plant.txt\n"
                                "VYD_PLMXML_STARTUP=" VYD_BIN_DIR "/vydviewer.sh\n"
                                "VYD_CATN4D_STARTUP=" VYD_BIN_DIR "/vydnavigator.sh\n" +
                                slurp(dir_ + "/plt.cfg"));
    setenv("VYDVIEWER_RECORD_DIR", dir_.c_str(), 1);
    setenv("VYDNAVIGATOR_RECORD_DIR", dir_.c_str(), 1);
    fs::create_directories(dir_ + "/view");
    fs::create_directories(dir_ + "/nav");
  }
  void TearDown() override {
    TreeRoad::TearDown();
    unsetenv("VYDVIEWER_RECORD_DIR");
    unsetenv("VYDNAVIGATOR_RECORD_DIR");
  }
  // Whether xmllint reads the file as well-formed XML; its complaint in *why otherwise.
  bool wellFormed(const std::string& path, std::string* why) const {
    const std::string out = dir_ + "/xmllint.out";
    const std::string cmd = "xmllint --noout '" + path + "' >'" + out + "' 2>&1";
    const bool ok = std::system(cmd.c_str()) == 0;
    *why = slurp(out);
    return ok;
  }
  // The lines of a start script's record once it is there, or none after 10 s.
  std::vector<std::string> argv(const std::string& record) const {
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> out;
    std::istringstream in(fs::exists(record) ? slurp(record) : "");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::string envImport_, envExport_;
};

TEST_F(Outputs, ThePartsStructureDescriptionIsWellFormedAndHoldsItsUsedPart) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered()) << slurp(dir_ + "/server.log");
  ObjectPtr a = nullptr;
  ASSERT_EQ(dbLoadObject(ids_["pa"].c_str(), &a), 0);
  SetOfStrings xml = nullptr;
  mfail = -1;
  EXPECT_EQ(_x3ExpandSetBasedAtClass(nullptr, 0, a, 2, "1", &xml, &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  objDispose(a);
  std::string text;
  for (int i = 0; i < low_set_size(xml); ++i) text += std::string(low_set_get_str(xml, i)) + "\n";
  low_set_destroy(&xml);
  const std::string path = dir_ + "/structure.xml";
  spit(path, text);
  std::string why;
  EXPECT_TRUE(wellFormed(path, &why)) << why << text;
  for (const char* part : {"PN-A", "PN-C", "c.1"}) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_EQ(text.find("PN-B"), std::string::npos) << "B is not used by A";
}

TEST_F(Outputs, TheWorkbenchBecomesEnvisionsImportFileWithItsModelsInTheExportFolder) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered()) << slurp(dir_ + "/server.log");
  makeTree();
  mfail = -1;
  EXPECT_EQ(_x3WriteToEnvision("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  const e2e::Objects file = e2e::readObjects(envImport_ + "/plant.txt");
  ASSERT_TRUE(file.count("ROOT")) << (fs::exists(envImport_ + "/plant.txt") ? slurp(envImport_ + "/plant.txt") : "no file");
  std::set<std::string> parts;
  for (const auto& [key, slots] : file)
    if (slots.count("CLASSNAME") && slots.at("CLASSNAME") == "Part") parts.insert(slots.at("DESCRIPTION"));
  EXPECT_EQ(parts, (std::set<std::string>{"PN-A", "PN-B", "PN-C"}));
  // Every model the file names lies in the export folder, byte for byte the vault's.
  int models = 0;
  for (const auto& [key, slots] : file) {
    if (!slots.count("EXTERNAL_LOCATION") || !slots.count("DESCRIPTION") || slots.count("SUBASSRELATIONS")) continue;
    const std::string& at = slots.at("EXTERNAL_LOCATION");
    if (at.rfind(envExport_ + "/", 0) != 0) continue;
    ++models;
    EXPECT_EQ(slurp(at), slurp(vault_ + "/" + slots.at("DESCRIPTION"))) << at;
  }
  EXPECT_EQ(models, 2) << slurp(envImport_ + "/plant.txt");
}

// The workbench for the viewer: a PLMXML file in the user's viewer directory, read by
// xmllint, and the viewer's start script started with it.
TEST_F(Outputs, TheWorkbenchGoesToTheViewerAsAWellFormedPlmxmlFile) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered());
  makeTree();
  ObjectPtr pref = nullptr;
  ASSERT_EQ(objNew("x0VwrPrf", &pref), 0);
  objSetAttribute(pref, "x1ViewerDir", (dir_ + "/view").c_str());
  objSetAttribute(pref, "x1OutputFormat", "x1PlmXml");
  mfail = -1;
  ASSERT_EQ(_SetPrefInSesObj("x0VwrPrf", 0, "x0VwrPrf", "OmfSesWin", pref, &mfail), 0);
  objDispose(pref);
  mfail = -1;
  EXPECT_EQ(_x3AllToView("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  const std::vector<std::string> args = argv(dir_ + "/viewer.argv");
  ASSERT_EQ(args.size(), 2u) << "the count and the viewer file";
  const std::string file = args[1];
  EXPECT_EQ(file.rfind(dir_ + "/view/", 0), 0u) << file;
  ASSERT_TRUE(fs::exists(file)) << file;
  std::string why;
  EXPECT_TRUE(wellFormed(file, &why)) << why << slurp(file);
  for (const char* part : {"PN-A", "PN-B", "PN-C"}) EXPECT_NE(slurp(file).find(part), std::string::npos) << part;
}

// The workbench for the 4D navigator: its scene and the list of models to update in the
// navigator's exchange directory, and the navigator started with the scene.
TEST_F(Outputs, TheWorkbenchGoesToTheNavigatorAsABalancedScene) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered());
  makeTree();
  ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V4"}, {"x14DNavOwnerDir", dir_ + "/nav"},
                             {"x1DropAndExpMulLevel", "+"}}));
  mfail = -1;
  EXPECT_EQ(_x3AllTo4DNav("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  const std::string scene = dir_ + "/nav/Scene.wrl";
  ASSERT_TRUE(fs::exists(scene)) << slurp(dir_ + "/server.log");
  const std::string text = slurp(scene);
  EXPECT_EQ(text.rfind("#VRML V1.0 ascii\n", 0), 0u) << text;
  long depth = 0, lowest = 0;
  for (char ch : text) {
    depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
    lowest = std::min(lowest, depth);
  }
  EXPECT_EQ(depth, 0) << "every block closed\n" << text;
  EXPECT_EQ(lowest, 0) << text;
  for (const char* part : {"PN-A", "PN-B", "PN-C"}) EXPECT_NE(text.find(part), std::string::npos) << part;
  EXPECT_TRUE(fs::exists(dir_ + "/nav/models_to_update.lst"));
  const std::vector<std::string> args = argv(dir_ + "/navigator.argv");
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[1], scene);
}


// A scene brought back from the navigator nested 100,000 blocks deep: the server reads it
// to its end and answers the next request.
TEST_F(Outputs, ASceneNestedAHundredThousandDeepIsReadAndTheServerAnswersOn) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered());
  makeTree();
  ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V4"}, {"x14DNavOwnerDir", dir_ + "/nav"}}));
  std::string deep = "#VRML V1.0 ascii\nSeparator\n{ #--- begin of file\n";
  for (int i = 0; i < 100000; ++i) deep += "Separator\n{\n visibility 1\n";
  for (int i = 0; i < 100000; ++i) deep += "}\n";
  deep += "} #--- End of file\n";
  spit(dir_ + "/nav/NEW_SCENE.wrl", deep);
  ASSERT_EQ(uiQueueAnswer("x1ImpFil", "OKButton"), 0);
  mfail = -1;
  EXPECT_EQ(_x3Read4DNavFile("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  spit(dir_ + "/nav/NEW_SCENE.wrl", "#VRML V1.0 ascii\n");
  ASSERT_EQ(uiQueueAnswer("x1ImpFil", "OKButton"), 0);
  mfail = -1;
  EXPECT_EQ(_x3Read4DNavFile("x0WkBnch", 0, "x0WkBnch", &mfail), 0) << "the server still answers";
  EXPECT_EQ(mfail, 1001) << "a scene of one line";
}

}  // namespace
