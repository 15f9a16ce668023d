// The extension checks of the CATIA V5 file classes: each class's own extension anywhere
// in the file's name, letter case counting; a representation file passes whatever its
// name; a CGM object checks the end of the file it stands for. The generic model check
// names only the files that fail their own class's check. The completion of a typed name
// with the class's extension, the extension a representation file keeps, and the drops
// that only inform.
#include <algorithm>

#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "fep/msg/fepmethod.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;

// Gives the tests one way to ask the generic extension check and one way to cut off the texts
// shown before a given moment; it keeps no state of its own.
class V5Extension : public CtFileTest {
 protected:
  // extOk and mfail start at -1, so that a "no" (extOk 0) and a success (mfail 0) must both have
  // been written by the check.
  struct Answer {
    PLTstatus st = -1;
    integer extOk = -1, mfail = -1;
  };
  // What was shown after the first `n` texts.
  V shownSince(size_t n) const {
    V all = shown();
    // The offset is capped at the list's size, as an iterator past the end would be undefined.
    // With 5 texts, n = 3 gives the last 2 and n = 7 gives an empty list.
    return V(all.begin() + static_cast<long>(std::min(n, all.size())), all.end());
  }
  static Answer check(ObjectPtr obj) {
    Answer a;
    a.st = _g3CheckExtensionAtClass(nullptr, 0, obj, &a.extOk, &a.mfail);
    return a;
  }
};

TEST_F(V5Extension, EachClassLooksForItsOwnExtension) {
  // The extension need not end the name: "bracket.CATPart.old" passes, "bracket.catpart" does not.
  // A wrong or unset name is an answer and not a failure, so mfail is 0 in every row.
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
    // For an unset path the attribute is left out altogether, which is a different case from an
    // empty name.
    ObjectPtr f = c.path ? make(c.cls, {{"RelativePath", c.path}}) : make(c.cls);
    const Answer a = check(f);
    EXPECT_EQ(a.st, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(a.extOk, c.extOk);
    EXPECT_EQ(text(f, "RelativePath"), c.path ? c.path : "<none>") << "the name is not changed";
  }
}

TEST_F(V5Extension, ACgmChecksTheEndOfItsSourcesName) {
  // Here the end of the name counts: "drawing.cgm.bak" gives 0, where a part named
  // "bracket.CATPart.old" passes its own check. A source that is missing or has no name is a
  // failure, 1001, and extOk is still set to 0.
  struct Case {
    const char* sourcePath;  // nullptr: a source without a name
    bool source;
    integer extOk, mfail;
  } cases[] = {{"drawing.cgm", true, 1, 0},     {"drawing.CGM", true, 0, 0}, {"drawing.cgm.bak", true, 0, 0},
               {"drawing", true, 0, 0},         {nullptr, true, 0, 1001},    {nullptr, false, 0, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourcePath ? c.sourcePath : (c.source ? "<nameless source>" : "<no source>"));
    // The CGM's own name is a good one in every row, so an extOk of 0 can come only from looking
    // at the source.
    ObjectPtr cgm = make("x0CatCgm", {{"RelativePath", "drawing.cgm"}});
    if (c.source) {
      // The source is a drawing file, whose own class looks for .CATDrawing; the answer 1 for
      // "drawing.cgm" shows that the CGM's rule is applied to the source's name.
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
  // The streamed front() is evaluated only when the expectation fails, that is when the list has
  // an element.
  EXPECT_TRUE(shown().empty()) << shown().front();
  // "bad.CATPart" would be right for a part but belongs to a drawing, so each file must be held to
  // its own class and not to a list of known extensions.
  ulyCopyObjectToSet(&models, make("x0CatDrw", {{"RelativePath", "bad.CATPart"}}));
  ASSERT_EQ(_g3CheckModels("g0GenMod", 0, "g0GenMod", &models, &positions, &mfail), 0);
  // The whole list is compared: the second run covers all three files, and the two good ones must
  // still go unnamed.
  EXPECT_EQ(shown(), V{"23g0GenMod001 MODEL=bad.CATPart"});
  ulyObjDisposeAll(&models);
}

// The completed name that each class's completion hands back: a new string, the typed
// name unchanged only when its first extension ends it.
TEST_F(V5Extension, EachClassCompletesATypedNameWithItsExtension) {
  using Completion = PLTstatus (*)(PLTconstString, int, ObjectPtr, PLTconstString, string*, integer*);
  // In "a.CATPart.CATPart" the first extension ends after 9 of 17 characters, so the name counts
  // as incomplete and gets a third one. An empty name becomes the bare ".CATPart", and "Null" is a
  // name like any other here.
  struct Case {
    const char* cls;
    // Each class has a message of its own for the completion; holding it in the row lets one loop
    // drive all five.
    Completion send;
    const char* typed;
    const char* completed;
  } cases[] = {{"x0CatPrt", _x3CheckCatPrtNameExtAtClass, "bracket", "bracket.CATPart"},
               {"x0CatPrt", _x3CheckCatPrtNameExtAtClass, "bracket.CATPart", "bracket.CATPart"},
               {"x0CatPrt", _x3CheckCatPrtNameExtAtClass, "", ".CATPart"},
               {"x0CatPrt", _x3CheckCatPrtNameExtAtClass, "bracket.CATPart.old", "bracket.CATPart.old.CATPart"},
               {"x0CatPrt", _x3CheckCatPrtNameExtAtClass, "bracket.catpart", "bracket.catpart.CATPart"},
               {"x0CatPrt", _x3CheckCatPrtNameExtAtClass, "a.CATPart.CATPart", "a.CATPart.CATPart.CATPart"},
               {"x0CatPrt", _x3CheckCatPrtNameExtAtClass, "Null", "Null.CATPart"},
               {"x0CatDrw", _x3CheckCatDrwNameExtAtClass, "sheet", "sheet.CATDrawing"},
               {"x0CatDrw", _x3CheckCatDrwNameExtAtClass, "sheet.CATDrawing", "sheet.CATDrawing"},
               {"x0CatArc", _x3CheckCatArcNameExtAtClass, "all", "all.VYDArchive"},
               {"x0CatCgr", _x3CheckCatCgrNameExtAtClass, "shape.cgr", "shape.cgr"},
               {"x0CatCgr", _x3CheckCatCgrNameExtAtClass, "shape.CGR", "shape.CGR.cgr"},
               {"x0CatAna", _x3CheckCatAnaNameExtAtClass, "load", "load.CATAnalysis"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " [" + c.typed + "]");
    string out = nullptr;
    integer mfail = -1;
    EXPECT_EQ(c.send(nullptr, 0, make(c.cls), c.typed, &out, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, c.completed);
    // This compares addresses, not text. A name that needs no change must come back as a copy too,
    // since the next line frees it and the typed name is a literal.
    EXPECT_NE(out, c.typed) << "a string of the caller's";
    nlsStrFree(out);
  }
}

TEST_F(V5Extension, ARepresentationFileTakesTheExtensionOfTheFileTheDialogWasGiven) {
  // The extension is what follows the last point of the original: "/exmap/sub.d/a.b.jt" gives
  // ".jt", in spite of the points in the directory and in the stem. It is added unless the typed
  // name already has it, so "housing.igs" becomes "housing.igs.stp". An original without an
  // extension, or "Null", adds nothing.
  struct Case {
    const char* typed;
    const char* original;
    const char* completed;
  } cases[] = {{"housing", "housing.stp", "housing.stp"},   {"housing.stp", "housing.stp", "housing.stp"},
               {"housing.igs", "part.stp", "housing.igs.stp"}, {"housing", "housing", "housing"},
               {"housing", "Null", "housing"},               {"h", "/exmap/sub.d/a.b.jt", "h.jt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " from " + c.original);
    string out = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3CheckCatRepNameExtAtClass(nullptr, 0, make("x0CatRep"), c.typed, c.original, &out, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_STREQ(out, c.completed);
    nlsStrFree(out);
  }
}

TEST_F(V5Extension, ARepresentationFileKeepsItsExtensionWithoutThePoint) {
  // 32 characters are the longest extension that is kept. One more is refused with a message and
  // the old value stays; it is not cut to fit.
  const std::string longest(32, 'e'), tooLong(33, 'e');
  // The table below holds pointers into these strings, so they must be named variables that live
  // as long as it does; c_str() of a temporary would dangle.
  const std::string longestFile = "h." + longest, tooLongFile = "h." + tooLong;
  struct Case {
    const char* file;  // nullptr: none given
    const char* kept;  // x0RepExtension afterwards
    integer mfail;
    V shown;
  } cases[] = {{nullptr, "old", 0, {}},
               {"housing", "old", 0, {}},
               {"Null", "old", 0, {}},
               {"/exmap/housing.stp", "stp", 0, {}},
               {"/exmap/housing.v1.jt", "jt", 0, {}},
               {longestFile.c_str(), longest.c_str(), 0, {}},
               {tooLongFile.c_str(), "old", 1001, {"91g2AsmPos010 ATTR=x0RepExtension"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "<none>");
    const size_t before = shown().size();
    // Starting from "old" tells an attribute left alone apart from one that was cleared.
    ObjectPtr rep = make("x0CatRep", {{"x0RepExtension", "old"}});
    integer mfail = -1;
    EXPECT_EQ(_x3SetCatiaFileExtAtClass(nullptr, 0, rep, c.file, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(text(rep, "x0RepExtension"), c.kept);
    EXPECT_EQ(shownSince(before), c.shown);
  }
}

TEST_F(V5Extension, TheKeptExtensionWinsOverTheWorkingPath) {
  // An empty kept extension counts as none and lets the working path decide. With neither there is
  // no string at all, yet mfail is 0: having no extension is not a failure.
  struct Case {
    const char* kept;
    const char* working;
    const char* answer;  // nullptr: none
  } cases[] = {{"stp", "housing.jt", "stp"}, {"", "housing.jt", "jt"}, {nullptr, "sub/housing.v2.jt", "jt"},
               {"", nullptr, nullptr},       {nullptr, "housing", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kept ? c.kept : "<unset>") + " / " + (c.working ? c.working : "<unset>"));
    ObjectPtr rep = make("x0CatRep");
    if (c.kept) objSetAttribute(rep, "x0RepExtension", c.kept);
    if (c.working) objSetAttribute(rep, "WorkingRelativePath", c.working);
    string ext = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetCatiaFileExtAtClass(nullptr, 0, rep, &ext, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // A null is turned into text before the comparison, because a std::string cannot be made from
    // a null pointer.
    EXPECT_EQ(ext ? std::string(ext) : "<null>", c.answer ? c.answer : "<null>");
    nlsStrFree(ext);
    // The extension is read out of the path without cutting the path itself.
    EXPECT_EQ(text(rep, "WorkingRelativePath"), c.working ? c.working : "<none>");
  }
  // The other V5 files answer their class's suffix through the generic binary file.
  string ext = nullptr;
  integer mfail = -1;
  // The object has no name at all, so the answer can come only from its class. It is given without
  // the point, unlike the suffix that completes a name.
  EXPECT_EQ(_x3GetCatiaFileExtAtClass(nullptr, 0, make("x0CatPrt"), &ext, &mfail), 0);
  EXPECT_STREQ(ext, "CATPart");
  nlsStrFree(ext);
}

TEST_F(V5Extension, DroppingACgrRepresentationOrProductDocumentOnlyInforms) {
  struct Case {
    const char* cls;
    const char* id;
  } cases[] = {{"x0CatCgr", "40x0CatCgr010"}, {"x0CatRep", "40x0CatRep001"}, {"x0PrdDoc", "40x0PrdDoc010"}};
  ObjectPtr wb = make("x0WkBnch");
  ObjectPtr root = make("x0CTRtIt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const size_t before = shown().size();
    // The session's record of browser calls outlives a test run before this one.
    const std::string calls = browserCalls();
    integer mfail = -1;
    EXPECT_EQ(_x3ProcessDroppedItemAtClass(nullptr, 0, make(c.cls), wb, nullptr, root, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // One text and nothing else: the drop reports success with mfail 0, and the message is the
    // only sign of it that the user gets.
    EXPECT_EQ(shownSince(before), V{c.id});
    EXPECT_EQ(browserCalls(), calls) << "nothing shown in the browser";
  }
}

}  // namespace

