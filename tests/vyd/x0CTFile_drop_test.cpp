// A CATIA file dropped on the CATIA workbench, by pending request and kind of file: the
// refusal shown (with the file's name where it names it), or the save-as and the item
// added below the root or temporary root item with a transfer accepted.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "wbstate_fixture.h"

namespace {

using namespace cttest;

// Drops a stored file object on the workbench through _x3ProcessDroppedItemAtClass and checks how
// the pending request in g0CommStatus, the file's class and the bill-of-materials flag decide the
// outcome. The save-as is replaced by a recorder, so a test sees that it was called and with which
// file, and can make it fail. The table covers one drop per case; the last test covers two drops
// in a row on a filled workbench. Outcomes are read from the texts shown, the browser calls, the
// stored TmpItem and the g0AcceptToCatia variable.
std::string pathOf(ObjectPtr o) {
  string v = nullptr;
  objGetAttribute(o, "RelativePath", &v);
  return v ? v : "<none>";
}
V& saved() {
  static V s;
  return s;
}
// The mfail the recorded save-as reports, 0 for success. Like saved(), it is static and outlives a
// test, so SetUp resets both.
integer& saveFails() {
  static integer f = 0;
  return f;
}
// The save-as, recorded: the drop's dispatch is what these tests look at.
PLTstatus saveAs(void** a) {
  // Recorded before the result is set, so a failing save-as is listed too.
  saved().push_back(pathOf(arg<ObjectPtr>(a, 0)));
  *arg<integer*>(a, 4) = saveFails();
  return 0;
}

// Where the new item is expected: nowhere, below the root item, or below a temporary root that is
// then also stored as TmpItem.
enum Tree { None, Root, Temp };

struct Case {
  const char* name;
  const char* pending;  // nullptr: no request
  const char* cls;
  const char* path;     // nullptr: no RelativePath
  const char* bom;      // x0UseBomType
  V shown;
  bool saves;
  Tree tree;
};
// gtest finds this by argument lookup, so it must stay in Case's namespace; otherwise a failure
// would print the parameter's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// GetParam() is valid in the TEST_P cases only; the TEST_F at the end shares the fixture but has
// no parameter.
class Drop : public CtFileTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    saved().clear();
    saveFails() = 0;
    site_.replace("x0CTFilex3DocumentSaveAs", &saveAs);
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
  }
  PLTstatus drop(ObjectPtr file, integer* mfail) {
    return _x3ProcessDroppedItemAtClass("x0CTFile", 0, file, wb_, nullptr, bg_, mfail);
  }
  ObjectPtr wb_ = nullptr, bg_ = nullptr;
};

TEST_P(Drop, ThePendingRequestDecides) {
  const Case& c = GetParam();
  if (c.pending) putVar("g0Comm", "g0CommStatus", c.pending);
  ObjectPtr info = componentInfo();
  objSetAttribute(info, "x0UseBomType", c.bom);
  integer m = -1;
  ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &m), 0);
  objDispose(info);
  ObjectPtr file = c.path ? store(c.cls, {{"RelativePath", c.path}}) : store(c.cls, {});
  const size_t before = browserCalls().size();  // the record outlives a home
  integer mfail = -1;
  EXPECT_EQ(drop(file, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shown(), c.shown);
  // Only the chosen branch is evaluated, so a null path never becomes a string; a case that saves
  // must have one.
  EXPECT_EQ(saved(), c.saves ? V{c.path} : V{});
  // An added item shows in the browser calls made since the drop, for the root and the temporary
  // root alike.
  EXPECT_EQ(browserCalls().find("x0CTItem 1 ", before) != std::string::npos, c.tree != None);
  ObjectPtr tmp = wbstate::stored("TmpItem");
  EXPECT_EQ(tmp != nullptr, c.tree == Temp);
  objDispose(tmp);
  // The transfer is accepted exactly when an item was added: "V4OnV4SaveAs" gives "+", while the
  // refused "V4OnCatPart" leaves the variable unset.
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), c.tree == None ? "<none>" : "+");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), c.pending ? c.pending : "<none>") << "the request is only read";
}

const char kCatDrw[] = "x0CatDrw";
// The case names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, Drop,
    ::testing::Values(
        Case{"V5OnV4SaveAs", "DOCUMENT_SAVE_AS", "x0CT5Fle", "v5.CATPart", "-", {"80x0CTFile004 NAME=v5.CATPart"}, false, None},
        Case{"V4OnV4SaveAs", "DOCUMENT_SAVE_AS_CATPARTV4", "x0CT4Fle", "a.model", "-", {}, true, Root},
        Case{"V4OnCatPart", "DOCUMENT_SAVE_AS_CATPART", "x0CT4Fle", "a.model", "-", {"80x0CTFile001 NAME=a.model"}, false, None},
        Case{"DrawingOnCatPart", "DOCUMENT_SAVE_AS_CATPART", kCatDrw, "d.CATDrawing", "-",
             {"80x0CTFile002 NAME=d.CATDrawing"}, false, None},
        Case{"BillOfMaterialsRefusesEveryKind", "DOCUMENT_SAVE_AS_CATPART", "x0CatPrt", "p.CATPart", "+",
             {"80Cmponent001"}, false, None},
        Case{"CatPartOnDrawing", "DOCUMENT_SAVE_AS_CATDRAWING", "x0CatPrt", "p.CATPart", "-",
             {"80x0CTFile003 NAME=p.CATPart"}, false, None},
        Case{"V4OnDrawingWithoutName", "DOCUMENT_SAVE_AS_CATDRAWING", "x0CT4Fle", nullptr, "-",
             {"80x0CTFile001 NAME=Null"}, false, None},
        Case{"NoCgmIsSavedAsTheCgm", "DOCUMENT_SAVE_AS_CGM", "x0CT4Fle", "a.model", "-", {"100x0CTFile001"}, true, Root},
        Case{"Save", "DOCUMENT_SAVE", "x0CT4Fle", "a.model", "-", {"23x0CTFile009"}, false, None},
        Case{"Attributes", "REQ_DOC_ATTRBTS", "x0CT4Fle", "a.model", "-", {"23x0CTFile010"}, false, None},
        Case{"Link", "DOCUMENT_LINK_CATPART", "x0CT4Fle", "a.model", "-", {"23x0CTFile011"}, false, None},
        Case{"NoRequest", nullptr, "x0CT4Fle", "a.model", "-", {"23x0CTFile011"}, false, None},
        Case{"TemporaryRead", "ASSEMBLY_TMP_READ_V5", "x0CT4Fle", "a.model", "-", {}, false, Temp},
        Case{"Undefined", "UNDEFINED", "x0CT4Fle", "a.model", "-", {}, false, Root},
        Case{"Read", "DOCUMENT_READ", "x0CT4Fle", "a.model", "-", {}, false, Root}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drop, ADocumentReadEmptiesTheWorkbenchFirstAndAFailedSaveAddsNothing) {
  ObjectPtr old = make("x0CTItem", {{"OBID", "OLD"}});
  // Left is the OBID of bg_, so OLD hangs below the item the file is dropped on.
  ObjectPtr rel = make("x2CTItDp", {{"OBID", "E1"}, {"Left", "ROOT"}});
  objSetObject(rel, "RightMember", old);
  ASSERT_EQ(wbstate::storeRelations({rel}), 0);
  putVar("g0Comm", "g0CommStatus", "DOCUMENT_READ");
  integer mfail = -1;
  EXPECT_EQ(drop(store("x0CT4Fle", {{"RelativePath", "a.model"}}), &mfail), 0);
  {
    // Shown takes its copy of the context when constructed, so it must come after the drop; the
    // block disposes of it before the second one.
    wbstate::Shown tree;
    EXPECT_EQ(tree.member(0), nullptr) << "the former content is gone";
  }
  EXPECT_NE(browserCalls().find("x0CTItem 1 "), std::string::npos) << "shown below the background item";

  putVar("g0Comm", "g0CommStatus", "DOCUMENT_SAVE_AS");
  // Set to "-" again after the accepted read, so that a wrong acceptance by the failing save would
  // be visible.
  putVar("x0WBInfo", "g0AcceptToCatia", "-");
  saveFails() = 1001;
  EXPECT_EQ(drop(store("x0CT4Fle", {{"RelativePath", "b.model"}}), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  // Holds only the second file: the document read called no save-as.
  EXPECT_EQ(saved(), V{"b.model"});
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "-");
}

}  // namespace
