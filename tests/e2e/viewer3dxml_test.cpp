// The workbench for the viewer in its other format, end to end with the deliverables alone:
// with the viewer preference's format 3DXML, the tree becomes one 3DXML file in the user's
// viewer directory, read by xmllint, and the viewer's start script for that format (the
// site's, read from the top of the configuration) is started with it.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/tree_fixture.h"
#include "e2e/wbitems.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;

class Viewer3dxml : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vyd3dx-"; }
  void configure() override {
    // Only the 3DXML start script is the site's: a file of the other format would find none.
    plttest::spit(dir_ + "/plt.cfg", "VYD_3DXML_STARTUP=" VYD_BIN_DIR "/vydviewer.sh\n" + slurp(dir_ + "/plt.cfg"));
    setenv("VYDVIEWER_RECORD_DIR", dir_.c_str(), 1);
    fs::create_directories(dir_ + "/view");
  }
  void TearDown() override {
    TreeRoad::TearDown();
    unsetenv("VYDVIEWER_RECORD_DIR");
  }
  // The start script's record once it is there, a line a vector element; none after 10 s.
  std::vector<std::string> viewerArgv() const {
    const std::string record = dir_ + "/viewer.argv";
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> out;
    std::istringstream in(fs::exists(record) ? slurp(record) : "");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The tree marked and sent to the viewer with the given output format.
  void sendToViewer(const char* format) {
    storeParts();
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    ASSERT_EQ(mfail, 0);
    ASSERT_TRUE(registered());
    makeTree();
    ObjectPtr pref = nullptr;
    ASSERT_EQ(objNew("x0VwrPrf", &pref), 0);
    objSetAttribute(pref, "x1ViewerDir", (dir_ + "/view").c_str());
    objSetAttribute(pref, "x1OutputFormat", format);
    mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0VwrPrf", 0, "x0VwrPrf", "OmfSesWin", pref, &mfail), 0);
    objDispose(pref);
    mfail = -1;
    EXPECT_EQ(_x3AllToView("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  }
};

TEST_F(Viewer3dxml, TheWorkbenchGoesToTheViewerAsAWellFormed3dxmlFile) {
  sendToViewer("x13DXml");
  const std::vector<std::string> args = viewerArgv();
  ASSERT_EQ(args.size(), 2u) << "the count and the viewer file";
  EXPECT_EQ(args[0], "1");
  const std::string file = args[1];
  EXPECT_EQ(fs::path(file).parent_path(), fs::path(dir_ + "/view")) << file;
  ASSERT_TRUE(fs::exists(file)) << file;
  const std::string text = slurp(file);
  const std::string lint = dir_ + "/xmllint.out";
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "' >'" + lint + "' 2>&1").c_str()), 0) << slurp(lint) << text;
  EXPECT_NE(text.find("<Model_3dxml"), std::string::npos) << text;
  for (const char* part : {"PN-A", "PN-B", "PN-C", "c.1"}) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// The other format's start script is not the site's here: the user is told that the
// preference is incomplete, and no viewer is started.
TEST_F(Viewer3dxml, AFormatWithoutItsStartScriptStartsNoViewer) {
  sendToViewer("x1PlmXml");
  EXPECT_FALSE(fs::exists(dir_ + "/viewer.argv"));
  bool told = false;
  for (const std::string& t : e2e::shown(dir_)) told = told || t == "40x1VwrPrf002";
  EXPECT_TRUE(told);
}

}  // namespace
