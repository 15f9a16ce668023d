// The extension checks of the CATIA V5 file classes: each class's own extension anywhere
// in the file's name, letter case counting; a representation file passes whatever its
// name; a CGM object checks the end of the file it stands for. The generic model check
// names only the files that fail their own class's check.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "fep/msg/fepmethod.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;

class V5Extension : public CtFileTest {
 protected:
  struct Answer {
    PLTstatus st = -1;
    integer extOk = -1, mfail = -1;
  };
  static Answer check(ObjectPtr obj) {
    Answer a;
    a.st = _g3CheckExtensionAtClass(nullptr, 0, obj, &a.extOk, &a.mfail);
    return a;
  }
};

TEST_F(V5Extension, EachClassLooksForItsOwnExtension) {
  struct Case {
    const char* cls;
    const char* path;  // nullptr: unset
    integer extOk;
  } cases[] = {{"x0CatPrt", "wl/bracket.CATPart", 1},      {"x0CatPrt", "bracket.catpart", 0},
               {"x0CatPrt", "bracket.CATPart.old", 1},     {"x0CatPrt", "bracket.CATDrawing", 0},
               {"x0CatPrt", nullptr, 0},                   {"x0CatDrw", "sheet.CATDrawing", 1},
               {"x0CatDrw", "sheet.CATPart", 0},           {"x0CatPrd", "top.CATProduct", 1},
               {"x0CatPrc", "line.CATProcess", 1},         {"x0CatPrc", "line.CATProduct", 0},
               {"x0CatAna", "load.CATAnalysis", 1},        {"x0CatArc", "all.VYDArchive", 1},
               {"x0CatArc", "all.vydarchive", 0},          {"x0CatCgr", "shape.cgr", 1},
               {"x0CatCgr", "shape.CGR", 0},               {"x0CatRep", "anything.xyz", 1},
               {"x0CatRep", nullptr, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + (c.path ? c.path : "<unset>"));
    ObjectPtr f = c.path ? make(c.cls, {{"RelativePath", c.path}}) : make(c.cls);
    const Answer a = check(f);
    EXPECT_EQ(a.st, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(a.extOk, c.extOk);
    EXPECT_EQ(text(f, "RelativePath"), c.path ? c.path : "<none>") << "the name is not changed";
  }
}

TEST_F(V5Extension, ACgmChecksTheEndOfItsSourcesName) {
  struct Case {
    const char* sourcePath;  // nullptr: a source without a name
    bool source;
    integer extOk, mfail;
  } cases[] = {{"drawing.cgm", true, 1, 0},     {"drawing.CGM", true, 0, 0}, {"drawing.cgm.bak", true, 0, 0},
               {"drawing", true, 0, 0},         {nullptr, true, 0, 1001},    {nullptr, false, 0, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourcePath ? c.sourcePath : (c.source ? "<nameless source>" : "<no source>"));
    ObjectPtr cgm = make("x0CatCgm", {{"RelativePath", "drawing.cgm"}});
    if (c.source) {
      ObjectPtr src = c.sourcePath ? make("x0CatDrw", {{"RelativePath", c.sourcePath}}) : make("x0CatDrw");
      ASSERT_EQ(objSetObject(cgm, "x0SourceObject", src), 0);
    }
    const Answer a = check(cgm);
    EXPECT_EQ(a.st, 0);
    EXPECT_EQ(a.extOk, c.extOk);
    EXPECT_EQ(a.mfail, c.mfail);
  }
}

TEST_F(V5Extension, TheModelCheckNamesOnlyAFileOutsideItsClassesExtension) {
  SetOfObjects models = low_set_create(2);
  ulyCopyObjectToSet(&models, make("x0CatPrt", {{"RelativePath", "good.CATPart"}}));
  ulyCopyObjectToSet(&models, make("x0CatCgr", {{"RelativePath", "good.cgr"}}));
  SetOfObjects positions = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CheckModels("g0GenMod", 0, "g0GenMod", &models, &positions, &mfail), 0);
  EXPECT_TRUE(shown().empty()) << shown().front();
  ulyCopyObjectToSet(&models, make("x0CatDrw", {{"RelativePath", "bad.CATPart"}}));
  ASSERT_EQ(_g3CheckModels("g0GenMod", 0, "g0GenMod", &models, &positions, &mfail), 0);
  EXPECT_EQ(shown(), V{"23g0GenMod001 MODEL=bad.CATPart"});
  ulyObjDisposeAll(&models);
}

}  // namespace
