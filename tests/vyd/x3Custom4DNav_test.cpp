// The defaults of the 4D navigator exits: the names in the scene (".model" taken off only
// where it ends the path), the copy permission, the scene text of a model through the
// exit, and the scene file chosen in the file dialog and read on the exchange-map host.
#include <sys/stat.h>

#include "outfiles_fixture.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace exchtest;

class Nav4D : public outfiles::OutFilesTest {
 protected:
  void SetUp() override {
    OutFilesTest::SetUp();
    start();
  }
};

// Most rows are near misses: the suffix stays when more text follows it (a.model.bak), when it
// ends a directory (a.model/x.CATPart) or when it is part of a longer word (a.modeling.txt).
// Without a RelativePath the name is the OBID, here OB-7.
TEST_F(Nav4D, AModelFileIsNamedByItsPathWithoutTheModelSuffixThatEndsIt) {
  struct Case {
    const char* rel;  // null: no RelativePath
    const char* name;
  } cases[] = {
      {"parts/bracket.model", "parts/bracket"},
      {"a.model", "a"},
      {"parts/bracket.CATPart", "parts/bracket.CATPart"},
      {"a.models/x.CATPart", "a.models/x.CATPart"},
      {"a.model/x.CATPart", "a.model/x.CATPart"},
      {"a.model.bak", "a.model.bak"},
      {"a.modeling.txt", "a.modeling.txt"},
      {nullptr, "OB-7"},
  };
  for (const Case& c : cases) {
    ObjectPtr f = make("x0CTFile");
    objSetAttribute(f, "OBID", "OB-7");
    if (c.rel) objSetAttribute(f, "RelativePath", c.rel);
    string name = nullptr;
    // Starting from -1 means that a 0 afterwards can only have been written by the exit.
    integer mfail = -1;
    EXPECT_EQ(_x3Inflate4DNavNameAtClass(nullptr, 0, f, &name, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(taken(name), c.name) << (c.rel ? c.rel : "<none>");
  }
}

TEST_F(Nav4D, APartItemIsNamedByItsPartNumberAndEveryModelMayBeCopied) {
  ObjectPtr item = make("x0CTItem");
  objSetAttribute(item, "PartNumber", "P-100");
  string name = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3Inflate4DNavNameAtClass(nullptr, 0, item, &name, &mfail), 0);
  EXPECT_EQ(taken(name), "P-100");
  int allowed = 0;
  EXPECT_EQ(_x34DNavCopyAllowedAtClass(nullptr, 0, make("x0CTFile"), &allowed, &mfail), 0);
  EXPECT_EQ(allowed, 1);
  EXPECT_EQ(mfail, 0);
}

TEST_F(Nav4D, TheSceneExitAppendsTheModelElementToAnExistingSet) {
  // The set has to exist before the call, because the exit adds to it and does not create one; the
  // null set further down shows this.
  SetOfStrings scene = low_set_create_str(1);
  integer mfail = -1;
  EXPECT_EQ(_x3WriteModToSceneStr("x0WkBnch", 0, "x0WkBnch", "R1", "bolt", "/nav", &scene, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(scene), 1);
  // The whole element is one entry of the set with line feeds inside it. The node name joins the
  // two names as R1_bolt_WWW, and the three blanks after the path and after the title belong to
  // the expected text.
  EXPECT_STREQ(low_set_get_str(scene, 0),
               "DEF \"R1_bolt_WWW\" WWWInline\n{ #--- Begin of Model \n"
               " name  \"CATMODEL&FILE=/nav   &TITLE=bolt   .n4d\"\n} #--- End of Model \n");
  low_set_destroy(&scene);
  SetOfStrings none = nullptr;
  // A null set is refused through the return status, 10, and the pointer stays null.
  EXPECT_EQ(_x3WriteModToSceneStr("x0WkBnch", 0, "x0WkBnch", "R1", "bolt", "/nav", &none, &mfail), 10);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Nav4D, TheChosenSceneFileIsReadOrItsAccessFailureShown) {
  spit(ux_ + "/nav/NEW_SCENE.wrl", "#VRML V1.0 ascii\nSeparator\n");
  spit(ux_ + "/nav/shut.wrl", "x\n");
  // With no permission bits left the file exists but an ordinary user cannot open it. That
  // separates the access message 029 from 028, which the missing file gives.
  chmod((ux_ + "/nav/shut.wrl").c_str(), 0);
  struct Case {
    const char* navDir;  // "-": no preference object
    const char* answer;  // queued for the dialog; null: accepted as offered
    // Only labels the row in failure output. The offered path proves itself where the dialog is
    // accepted unchanged, by the lines read or by the FILE insert of the message.
    const char* offered;
    std::vector<std::string> lines;
    const char* message;  // null: none shown
    const char* inserts;
  } cases[] = {
      // First, while the session has no preference object: nothing offered or chosen.
      {"-", nullptr, "<none>", {}, nullptr, nullptr},
      {"/nav", nullptr, "/nav/NEW_SCENE.wrl", {"#VRML V1.0 ascii", "Separator"}, nullptr, nullptr},
      {"", nullptr, "/NEW_SCENE.wrl", {}, "23x0WkBnch028", "FILE=/NEW_SCENE.wrl"},
      {"/nav", "x0FileSystemItem=/nav/missing.wrl", "/nav/NEW_SCENE.wrl", {}, "23x0WkBnch028", "FILE=/nav/missing.wrl"},
      {"/nav", "x0FileSystemItem=/nav/shut.wrl", "/nav/NEW_SCENE.wrl", {}, "23x0WkBnch029", "FILE=/nav/shut.wrl"},
  };
  for (const Case& c : cases) {
    if (std::string(c.navDir) != "-") setPref("x14DNavOwnerDir", c.navDir);
    // An answer is the button, then optionally a line feed and a field with its value. With the
    // button alone, the field keeps what the dialog offered.
    const std::string answer = std::string("OKButton") + (c.answer ? std::string("\n") + c.answer : "");
    ASSERT_EQ(uiQueueAnswer("x1ImpFil", answer.c_str()), 0);
    // Shown texts pile up over the rows, so each row compares with the count before its call.
    const size_t before = shownTexts().size();
    SetOfStrings lines = nullptr;
    integer mfail = -1;
    // A file that cannot be read is no failure of the call: status and mfail are 0 in every row,
    // and only the message tells.
    EXPECT_EQ(_x3GetSceneFile("x0WkBnch", 0, "x0WkBnch", &lines, &mfail), 0) << c.offered;
    EXPECT_EQ(mfail, 0) << c.offered;
    std::vector<std::string> got;
    for (int i = 0; i < low_set_size(lines); ++i) got.push_back(low_set_get_str(lines, i));
    EXPECT_EQ(got, c.lines) << c.offered;
    // Where nothing was read the exit leaves the set null and does not hand out an empty one. The
    // loop above therefore also runs on a null set, whose size counts as 0.
    EXPECT_EQ(lines == nullptr, c.lines.empty()) << c.offered;
    low_set_destroy(&lines);
    const auto shown = shownTexts();
    if (c.message) {
      ASSERT_EQ(shown.size(), before + 1) << c.offered;
      EXPECT_EQ(shown.back().id, c.message);
      EXPECT_EQ(shown.back().inserts, c.inserts);
    } else {
      EXPECT_EQ(shown.size(), before) << c.offered;
    }
  }
}

}  // namespace
