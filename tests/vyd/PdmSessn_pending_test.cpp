// The save-as and temporary-structure requests of CATIA and their withdrawals, through the
// session class's stubs: each sets its pending request, answers "2" only once it is
// pending, and its quiet ends leave the request file as the CAD side wrote it (the CGM
// save-as writes it back unchanged).
#include <gtest/gtest.h>

#include "sessn_fixture.h"

namespace {

using sessntest::Objects;
using sessntest::Stub;

using sessntest::documentRequest;
using sessntest::kCatia;
using sessntest::kRequest;

using Pending = sessntest::WorkbenchTest;

struct SaveAsCase {
  const char* name;
  Stub stub;
  const char* catClass;
  const char* mode;
};

const SaveAsCase kSaveAs[] = {
    {"part", _x3SaveAsCATPartFrFile, "CATPart", "DOCUMENT_SAVE_AS_CATPART"},
    {"V4 model", _x3SaveAsCATPartV4FrFl, "model", "DOCUMENT_SAVE_AS_CATPARTV4"},
    {"drawing", _x3SaveAsCATDrawFrFile, "CATDrawing", "DOCUMENT_SAVE_AS_CATDRAWING"},
    {"cgm", _x3SaveAsCgmFrFile, "cgm", "DOCUMENT_SAVE_AS_CGM"},
};

TEST_F(Pending, EachSaveAsReplacesThePendingRequestAndAnswersTwo) {
  for (const SaveAsCase& c : kSaveAs) {
    SCOPED_TRACE(c.name);
    putVar("g0Comm", "g0CommStatus", "DOCUMENT_LINK_CATPART");
    writeFile("ux", kRequest, documentRequest(c.catClass, "{D1}"));
    const std::string other = otherWindow();
    auto r = send(c.stub, {kCatia});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_TRUE(r.outputNull);
    EXPECT_EQ(pending(), c.mode);
    EXPECT_EQ(readFile("ux", kRequest)["ROOT"]["ACTION_SUCCESS"], "2");
    EXPECT_EQ(currentWindow(), other);
  }
}

TEST_F(Pending, AWrongClassOrItemCountEndsQuietlyAndOnlyTheCgmRequestIsWrittenBack) {
  struct Case {
    const char* name;
    Stub stub;
    const char* catClass;
    const char* items;
    bool rewritten;
  } cases[] = {
      {"part sent a drawing", _x3SaveAsCATPartFrFile, "CATDrawing", "{D1}", false},
      {"drawing with two items", _x3SaveAsCATDrawFrFile, "CATDrawing", "{D1} {D2}", false},
      {"cgm with two items", _x3SaveAsCgmFrFile, "cgm", "{D1} {D2}", true},
      {"cgm of another class", _x3SaveAsCgmFrFile, "CGM", "{D1}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("ux", kRequest, documentRequest(c.catClass, c.items));
    // A byte the writer would not write tells a rewrite from an untouched file.
    exchtest::spit(ux_ + kRequest, bytes(ux_, kRequest) + "\n");
    const std::string before = bytes(ux_, kRequest);
    auto r = send(c.stub, {kCatia});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(pending(), "UNDEFINED_STATUS");
    const std::string after = bytes(ux_, kRequest);
    if (c.rewritten) {
      EXPECT_NE(after, before);
      EXPECT_EQ(readFile("ux", kRequest), documentRequest(c.catClass, c.items)) << "unchanged content";
    } else {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(currentWindow(), wbWindow_);
  }
}

TEST_F(Pending, ARequestWithoutInputOrDirectoryFailsAndAMissingWorkbenchIsOpened) {
  EXPECT_EQ(send(_x3SaveAsCATPartFrFile, {}).mfail, 1001);
  EXPECT_EQ(send(_x3SaveAsCgmFrFile, {"doc1.cgm"}).mfail, 1001);
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");

  uiCloseWindow(wbWindow_.c_str());
  writeFile("ux", kRequest, documentRequest("CATPart", "{D1}"));
  auto r = send(_x3SaveAsCATPartFrFile, {kCatia});
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(pending(), "DOCUMENT_SAVE_AS_CATPART");
  EXPECT_NE(var("x0WBInfo", "g0CatWBId"), wbWindow_) << "a new workbench window";
}

TEST_F(Pending, TheGenericSaveAsFollowsTheDocumentsExtensionAndAnswersNothing) {
  struct Case {
    const char* location;
    const char* mode;
  } cases[] = {
      {"/x/doc1.CATPart", "DOCUMENT_SAVE_AS_CATPART"},
      {"/x/doc1.CATDrawing", "DOCUMENT_SAVE_AS_CATDRAWING"},
      {"/x/doc1.CATProduct", "UNDEFINED_STATUS"},
      {"/x/doc1", "UNDEFINED_STATUS"},
      {nullptr, "UNDEFINED_STATUS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location ? c.location : "no location");
    putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
    Objects file = documentRequest("CATPart", "{D1}");
    if (c.location) file["1"]["EXTERNAL_LOCATION"] = c.location;
    writeFile("ux", "/x/xfile.vyd", file);
    const std::string before = bytes(ux_, "/x/xfile.vyd");
    auto r = send(_x3SaveAsFromFile, {"/x/xfile.vyd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(pending(), c.mode);
    EXPECT_EQ(bytes(ux_, "/x/xfile.vyd"), before);
  }
  EXPECT_EQ(send(_x3SaveAsFromFile, {}).mfail, 0) << "no name: nothing done";
}

TEST_F(Pending, TheTemporaryStructureRequestsAnswerTwoAndOnlyTheV5OneOpensAWorkbench) {
  writeFile("ux", "/x/xfile.vyd", documentRequest("CATPart", "{D1}"));
  const std::string other = otherWindow();
  auto use = send(_x3UsePdmStructure, {"/x/xfile.vyd"});
  EXPECT_EQ(use.status, 0);
  EXPECT_EQ(use.mfail, 0);
  EXPECT_EQ(pending(), "ASSEMBLY_USEPDMSTRUCTURE");
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd")["ROOT"]["ACTION_SUCCESS"], "2");
  EXPECT_EQ(currentWindow(), other);

  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrDel("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &mfail), 0);
  uiCloseWindow(wbWindow_.c_str());
  writeFile("ux", "/x/xfile.vyd", documentRequest("CATPart", "{D1}"));
  const std::string before = bytes(ux_, "/x/xfile.vyd");
  EXPECT_EQ(send(_x3UsePdmStructure, {"/x/xfile.vyd"}).mfail, 1001) << "no workbench object";
  EXPECT_EQ(bytes(ux_, "/x/xfile.vyd"), before);

  auto add = send(_x3AddTempV5, {"/x/xfile.vyd"});
  EXPECT_EQ(add.mfail, 0);
  EXPECT_EQ(pending(), "ASSEMBLY_TMP_READ_V5");
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd")["ROOT"]["ACTION_SUCCESS"], "2");

  EXPECT_EQ(send(_x3AddTempV5, {}).mfail, 1001);
}

TEST_F(Pending, AFileWithoutRootIsHandedOverAndWrittenBackWithoutAnAnswer) {
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}});
  auto r = send(_x3UsePdmStructure, {"/x/xfile.vyd"});
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(pending(), "ASSEMBLY_USEPDMSTRUCTURE");
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd").count("ROOT"), 0u);
}

TEST_F(Pending, TheCancelsClearWhateverIsPendingAndShowTheirText) {
  struct Case {
    Stub stub;
    const char* text;
  } cases[] = {{_x3CancelV5SaveAs, "86PdmSessn020"},
               {_x3CancelUsePdmStruct, "89PdmSessn010"},
               {_x3CancelV5AddTemp, "86PdmSessn010"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    putVar("g0Comm", "g0CommStatus", "DOCUMENT_LINK_CGM");
    const std::string other = otherWindow();
    auto r = send(c.stub, {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(pending(), "UNDEFINED_STATUS");
    EXPECT_EQ(shownIds().back(), c.text);
    EXPECT_EQ(currentWindow(), other);
  }
}

}  // namespace
