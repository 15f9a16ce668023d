// The scene walk of the 4D navigator transfer on one small workbench: the blocks nested
// along the tree, the matrices of the relations (three occurrences, a unit, none at
// all), the models the user may not view or whose file cannot be read, the marked mode,
// the model files in the exchange map once each, and the texts a scene cannot carry as
// they stand.
#include <filesystem>
#include <string>

#include "plt/context.h"
#include "transfer_fixture.h"
#include "vyd/vydutil/x7to4DNv.h"

namespace {

using namespace transfertest;

constexpr char kPlain[] = "";

class SceneWalk : public Transfer<kPlain> {
 protected:
  void SetUp() override {
    Transfer::SetUp();
    setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
    std::filesystem::create_directories(ux_ + "/nav");
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
  }
  // A model file of `cls` whose navigator name is `rel` (its RelativePath).
  ObjectPtr model(const char* cls, const char* id, const char* rel) {
    return file(cls, id, {{"RelativePath", (std::string(rel) + ".model").c_str()}});
  }
  // root (model M-ROOT, and one the user may not view), A1 and A2 below it; below A1 the
  // bolt B1 (unit 25.4) and after it the nut N with three occurrences and no unit: not
  // scaled, the bolt's factor belongs to the bolt's relation alone; below A2 the bolt again
  // (B2) and the sheet S through a structure relation without a matrix. The nut's model
  // file cannot be read; the sheet's only model may not be viewed.
  void smallWorkbench() {
    models(root_, {model("x0CatPrt", "M-ROOT", "root"), model("x0CatDrw", "D-ROOT", "hidden")});
    ObjectPtr a1 = item("A1", "PN-A1");
    ObjectPtr a2 = item("A2", "PN-A2");
    ObjectPtr b1 = item("B1", "Bolt");
    ObjectPtr b2 = b2_ = item("B2", "Bolt");
    ObjectPtr n = item("N", "Nut");
    ObjectPtr s = item("S", "Sheet");
    link(root_, a1, "D-A1", "R-A1");
    link(root_, a2, "D-A2", "R-A2");
    link(a1, b1, "D-B1", "R-B1", "AssmStrc", {{"", "1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1", ""}},
         {{"g0TUnit", "25.4"}});
    link(a1, n, "D-N", "R-N", "x2AsmPoQ",
         {{"1", "1 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1", "Nut.1"},
          {"2", "1 0 0 0 0 1 0 0 0 0 1 0 20 0 0 1", "Nut.2"},
          {"3", "1 0 0 0 0 1 0 0 0 0 1 0 30 0 0 1", "Nut.3"}});
    link(a2, b2, "D-B2", "R-B2", "AssmStrc", {{"", "1 0 0 0 0 1 0 0 0 0 1 0 0 100 0 1", ""}});
    link(a2, s, "D-S", "R-S", "g2PEStrc", {{"", "", ""}});
    models(b1, {model("x0CatPrt", "M-BOLT", "bolt")});
    models(b2, {model("x0CatPrt", "M-BOLT", "bolt")});
    ObjectPtr gone = model("x0CatPrt", "M-NUT", "nut");
    objSetAttribute(gone, "FullPath", "/vault/not-there");
    models(n, {gone});
    models(s, {model("x0CatDrw", "D-S", "sheet")});
    ASSERT_EQ(pltAddAccessRule("*", "x0CatDrw", "View"), 0);
  }
  std::string scene(int useMarks, integer* mfail, PLTstatus* status, const char* exchange = "/nav") {
    storeTree();
    EXPECT_EQ(wbstate::putStored("WbRootItem", root_), 0);
    SetOfStrings set = low_set_create_str(8);
    *status = x7PartTo4DNav(root_, wb_, "ROOT", "ROOT", exchange, "ux", osUser().c_str(), copied_, &set,
                            "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", useMarks, mfail);
    std::string out;
    for (int i = 0; i < low_set_size(set); ++i) out += std::string(low_set_get_str(set, i)) + "\n";
    low_set_destroy(&set);
    return out;
  }
  void TearDown() override {
    low_set_destroy(&copied_);
    Transfer::TearDown();
  }
  SetOfStrings copied_ = low_set_create_str(8);
  ObjectPtr b2_ = nullptr;
};

std::string expected(const std::string& name) {
  return plttest::slurp(std::string(VYD_SOURCE_DIR) + "/tests/data/nav4d/" + name);
}

TEST_F(SceneWalk, TheSmallWorkbenchAsNestedBlocks) {
  smallWorkbench();
  integer mfail = -1;
  PLTstatus status = -1;
  const std::string text = scene(0, &mfail, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text, expected("walk.scene")) << text;
  const size_t nut = text.find("Begin of the Part N_Nut");
  ASSERT_NE(nut, std::string::npos);
  EXPECT_EQ(text.compare(text.find("matrix ", nut) + 115, 32, "10.000000 0.000000 0.000000 1.00"), 0)
      << "the nut after the bolt in A1 is not scaled by the bolt's unit: " << text.substr(nut, 300);
  EXPECT_EQ(plttest::slurp(ux_ + "/nav/bolt.model"), "content of M-BOLT");
  EXPECT_EQ(plttest::slurp(ux_ + "/nav/root.model"), "content of M-ROOT");
  EXPECT_FALSE(std::filesystem::exists(ux_ + "/nav/hidden.model")) << "a model the user may not view";
  EXPECT_FALSE(std::filesystem::exists(ux_ + "/nav/nut.model"));
  EXPECT_EQ(low_set_size(copied_), 2) << "the bolt once for two items";
  EXPECT_TRUE(shown("23x0CTMod005"));
}

TEST_F(SceneWalk, TheMarkedModeWritesEveryBlockButOnlyMarkedModels) {
  smallWorkbench();
  objSetAttribute(b2_, "x0MarkInWorkbench", "x4MarkOn");
  integer mfail = -1;
  PLTstatus status = -1;
  const std::string text = scene(1, &mfail, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text.find("&TITLE=root"), std::string::npos) << text;
  EXPECT_EQ(text.find("CATMODEL"), text.rfind("CATMODEL")) << "only the marked bolt's model: " << text;
  EXPECT_NE(text.find("B2_Bolt\"\n colorInheritence 0\n visibility 1\n}\n\nDEF \"REP-M-BOLT_bolt_WWW"), std::string::npos);
  EXPECT_NE(text.find("Begin of the Part B1_Bolt"), std::string::npos);
  EXPECT_TRUE(shown("23x0CTMod005")) << "the readability test comes before the selection";
  EXPECT_EQ(low_set_size(copied_), 1);
}

TEST_F(SceneWalk, AModelToWriteWithoutAnExchangeMapEndsTheWalk) {
  smallWorkbench();
  integer mfail = -1;
  PLTstatus status = -1;
  scene(0, &mfail, &status, "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(mfail, 1001);
}

TEST_F(SceneWalk, TextsAreWrittenAsTheSceneCarriesThem) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"a\"b", "a\\\"b"},
      {"a\\b", "a\\\\b"},
      {"two\nlines\tx", "two lines x"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"\xC3", "\xC3\x83"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
  };
  for (const Case& c : cases) {
    SetOfStrings set = nullptr;
    integer mfail = -1;
    ASSERT_EQ(x7WriteModelToSceneFileString("O", c.in, "/nav", &set, &mfail), 0);
    ASSERT_EQ(x7WritePartToSceneFileString("m", "P", c.in, &set, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    const std::string model = low_set_get_str(set, 0), part = low_set_get_str(set, 1);
    EXPECT_NE(model.find(std::string("&TITLE=") + c.out + "   .n4d\""), std::string::npos) << model;
    EXPECT_NE(part.find(std::string(" definition \"") + c.out + "_P\"\n"), std::string::npos) << part;
    EXPECT_EQ(std::count(part.begin(), part.end(), '\n'), 14);
    low_set_destroy(&set);
  }
}

}  // namespace
