// A document dropped on the CATIA workbench answers the pending request, row by row of its
// dispatch: what is sent in which order, when the workbench is accepted for the transfer,
// and the requests that only show a message. Other PDM items go to the generic layer.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "doccreate_fixture.h"
#include "wbstate_fixture.h"
#include "platform/msg/pltmess.h"

namespace {

using namespace cttest;

// Log of the operations sent, in order. Only its order and content decide a row, so every recorder
// must write a text that the rows can name.
V& seen() {
  static V s;
  return s;
}
// Switch read by modelForSaveAs: the class of the component to hand out, or empty for none. Like
// the other switches it is static because hooks have no fixture, and SetUp must reset it.
std::string& componentClass() {
  static std::string c;
  return c;
}
// The mfail that saveAs will report, not a yes or no; 0 lets it succeed.
integer& saveAsFails() {
  static integer f;
  return f;
}
// The answer useCustom gives: 1 selects the custom creation, 0 does not.
int& customCreate() {
  static int c;
  return c;
}

// Recorders of the operations a row sends; `out` the position of mfail.
template <int kMfail>
PLTstatus record(const char* what, void** a) {
  // The template argument is the slot of mfail, 1 for expand and 4 for the others. A wrong slot
  // would write a zero through an unrelated argument, so check the signature before adding a
  // recorder.
  seen().push_back(what);
  *arg<integer*>(a, kMfail) = 0;
  return 0;
}
PLTstatus expand(void** a) { return record<1>("read", a); }
PLTstatus linkPrt(void** a) { return record<4>("linkCatPart", a); }
PLTstatus linkDrw(void** a) { return record<4>("linkCatDrawing", a); }
PLTstatus linkCgm(void** a) { return record<4>("linkCgm", a); }
PLTstatus createCustom(void** a) { return record<4>("createCustom", a); }
PLTstatus multiCreate(void** a) { return record<4>("multiCreate", a); }
// Does not go through record because its mfail comes from the switch; the call is logged even when
// it fails.
PLTstatus saveAs(void** a) {
  seen().push_back("saveAs");
  *arg<integer*>(a, 4) = saveAsFails();
  return 0;
}
// Slot 1 takes the decision and slot 2 mfail. Nothing is logged, so asking the question does not
// show up in a row's sent list.
PLTstatus useCustom(void** a) {
  *arg<int*>(a, 1) = customCreate();
  *arg<integer*>(a, 2) = 0;
  return 0;
}
// The save-as model exit: a component of the row's class owned by the user, or none.
PLTstatus modelForSaveAs(void** a) {
  seen().push_back("component");
  ObjectPtr* out = arg<ObjectPtr*>(a, 2);
  *out = nullptr;
  // Having no component is not a failure of this exit: the object stays null and mfail is still 0.
  // What that means is left to the dispatch, which treats it differently from request to request.
  if (!componentClass().empty()) {
    objNew(componentClass().c_str(), out);
    objSetAttribute(*out, "OwnerName", CtFileTest::user().c_str());
  }
  *arg<integer*>(a, 3) = 0;
  return 0;
}
PLTstatus genericDrop(void** a) { return record<4>("generic", a); }

// One line of the dispatch: the request pending and the component offered, then the operations
// expected in order, whether the workbench is accepted, and the messages shown.
struct Row {
  const char* request;  // nullptr: none pending
  const char* component;
  V sent;
  bool accepted;
  V shown;
};

class DropTest : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    seen().clear();
    componentClass().clear();
    saveAsFails() = 0;
    customCreate() = 0;
    // Replaces each operation that a row can send by a recorder, so the tests see the dispatch
    // alone. Both expand methods log "read" and both save-as methods log "saveAs"; a row does not
    // tell which of the two was called.
    for (auto [key, fn] : std::initializer_list<std::pair<const char*, methodPtr_t>>{
             {"g0DocRepg3ExpandModel", &expand},
             {"g0DocRepg3ExpandModelNI", &expand},
             {"ProdBIx3DocumentLinkCatPrt", &linkPrt},
             {"ProdBIx3DocumentLinkCatDrw", &linkDrw},
             {"ProdBIx3DocumentLinkCgm", &linkCgm},
             {"ProdBIx3DocumentCreateCustom", &createCustom},
             {"ProdBIx3MultiDocCreate", &multiCreate},
             {"g0GenModx3DocumentSaveAs", &saveAs},
             {"x0CTFilex3DocumentSaveAs", &saveAs},
             {"x0WkBnchx3UseCustomDocCreate", &useCustom},
             {"ProdBIx3GetModelForSaveAs", &modelForSaveAs},
             {"g0PdmItmg3ProcessDroppedItem", &genericDrop}})
      site_.replace(key, fn);
    // The same workbench object is stored and put on the workbench, so the drop finds it whichever
    // way it looks.
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    workbenchWithObject(wb_);
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
    doc_ = store("ProdBI", {{"DocumentName", "DOC-1"}});
  }
  // The status must be 0 even when the drop fails; the failure comes back as mfail, which the
  // caller checks.
  integer drop(ObjectPtr obj) {
    integer mfail = -1;
    EXPECT_EQ(_x3ProcessDroppedItemAtClass(nullptr, 0, obj, wb_, nullptr, bg_, &mfail), 0);
    return mfail;
  }
  // Sets the acceptance to "-" first, so that a "+" found after the drop can only come from the
  // drop.
  void pending(const char* request) {
    putVar("g0Comm", "g0CommStatus", request);
    putVar("x0WBInfo", "g0AcceptToCatia", "-");
  }
  ObjectPtr wb_ = nullptr, bg_ = nullptr, doc_ = nullptr;
};

class Dispatch : public DropTest, public ::testing::WithParamInterface<Row> {};

TEST_P(Dispatch, ThePendingRequestDecides) {
  const Row& r = GetParam();
  pending(r.request);
  // A std::string must not be built from a null pointer, so a row without component passes ""
  // instead, which modelForSaveAs reads as none.
  componentClass() = r.component ? r.component : "";
  EXPECT_EQ(drop(doc_), 0);
  EXPECT_EQ(seen(), r.sent);
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), r.accepted ? "+" : "-");
  EXPECT_EQ(shown(), r.shown);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), r.request ? r.request : "<none>") << "the request stays pending";
}

// The full save-as sequence: the component is fetched first because its class decides, then saved,
// and only then is the document read.
const V kSaveAs{"component", "saveAs", "read"};
// The save-as rows turn on the component's class. DOCUMENT_SAVE_AS_CATPART takes an x0CatPrt
// through all three steps, while an x0CatDrw or no component stops after the fetch with
// 80x0CTFile002. Plain DOCUMENT_SAVE_AS differs: with no component it sends nothing more, yet
// accepts. Requests are matched by exact case, so "document_read" ends like an unknown one, with
// 23GenDoc008.
INSTANTIATE_TEST_SUITE_P(
    Rows, Dispatch,
    ::testing::Values(Row{"DOCUMENT_READ", nullptr, {"read"}, true, {}},
                      Row{"DOCUMENT_SAVE_AS", "x0CT4Fle", kSaveAs, true, {}},
                      Row{"DOCUMENT_SAVE_AS_CATPARTV4", "x0CT4Fle", kSaveAs, true, {}},
                      Row{"DOCUMENT_SAVE_AS", "x0CatPrt", {"component"}, false, {"80x0CTFile004"}},
                      Row{"DOCUMENT_SAVE_AS", nullptr, {"component"}, true, {}},
                      Row{"DOCUMENT_LINK_CATPART", nullptr, {"linkCatPart"}, true, {}},
                      Row{"DOCUMENT_LINK_CATDRAWING", nullptr, {"linkCatDrawing"}, true, {}},
                      Row{"DOCUMENT_LINK_CGM", nullptr, {"linkCgm"}, true, {}},
                      Row{"DOCUMENT_SAVE_AS_CATPART", "x0CatPrt", kSaveAs, true, {}},
                      Row{"DOCUMENT_SAVE_AS_CATPART", "x0CatDrw", {"component"}, false, {"80x0CTFile002"}},
                      Row{"DOCUMENT_SAVE_AS_CATPART", nullptr, {"component"}, false, {"80x0CTFile002"}},
                      Row{"DOCUMENT_SAVE_AS_CATDRAWING", "x0CatDrw", kSaveAs, true, {}},
                      Row{"DOCUMENT_SAVE_AS_CATDRAWING", "x0CatPrt", {"component"}, false, {"80x0CTFile003"}},
                      Row{"DOCUMENT_SAVE_AS_CATDRAWING", nullptr, {"component"}, false, {"80x0CTFile003"}},
                      Row{"DOCUMENT_SAVE_AS_CGM", "x0CatCgm", kSaveAs, true, {}},
                      Row{"DOCUMENT_SAVE_AS_CGM", "x0CatDrw", {"component"}, false, {"80x0CTFile003"}},
                      Row{"DOCUMENT_SAVE_AS_CGM", nullptr, {"component"}, false, {"80x0CTFile003"}},
                      Row{"DOCUMENT_CREATE", nullptr, {}, true, {}},
                      Row{"DOCUMENT_MULTICREATE", nullptr, {"multiCreate", "read"}, true, {}},
                      Row{"DOCUMENT_SAVE", nullptr, {}, false, {"23GenDoc006"}},
                      Row{"REQ_DOC_ATTRBTS", nullptr, {}, false, {"23GenDoc007"}},
                      Row{"ASSEMBLY_READ", nullptr, {"read"}, true, {}},
                      Row{"ASSEMBLY_REREAD", nullptr, {"read"}, true, {}},
                      Row{"UNDEFINED", nullptr, {"read"}, true, {}},
                      Row{"UNDEFINED_STATUS", nullptr, {"read"}, true, {}},
                      Row{"ASSEMBLY_MODIFY_REPLACE", nullptr, {}, false, {"23GenDoc008"}},
                      Row{"ASSEMBLY_GETCATALOG", nullptr, {}, false, {"23GenDoc008"}},
                      Row{"document_read", nullptr, {}, false, {"23GenDoc008"}},
                      Row{nullptr, nullptr, {}, false, {"23GenDoc008"}}),
    // The pending request and the class of the document's component file.
    [](const auto& info) {
      // gtest needs unique names of letters, digits and underscores. The request alone is not
      // unique, as DOCUMENT_SAVE_AS stands in three rows, so the component is added.
      return std::string(info.param.request ? info.param.request : "NoRequest") + "_" +
             (info.param.component ? info.param.component : "NoComponent");
    });

TEST_F(DropTest, ADocumentReadEmptiesTheWorkbenchAnAssemblyReadAddsToIt) {
  for (const char* request : {"ASSEMBLY_READ", "DOCUMENT_READ"}) {
    ObjectPtr old = make("x0CTItem", {{"OBID", "OLD"}});
    // Left is the OBID of bg_, so the old item hangs directly under the root of the workbench.
    ObjectPtr rel = make("x2CTItDp", {{"OBID", "E1"}, {"Left", "ROOT"}});
    objSetObject(rel, "RightMember", old);
    ASSERT_EQ(wbstate::storeRelations({rel}), 0);
    pending(request);
    // The read is only recorded and adds nothing. A member found afterwards can therefore only be
    // the old item, kept by ASSEMBLY_READ and gone after DOCUMENT_READ.
    EXPECT_EQ(drop(doc_), 0);
    wbstate::Shown shown;
    EXPECT_EQ(shown.member(0) != nullptr, std::string(request) == "ASSEMBLY_READ") << request;
  }
}

TEST_F(DropTest, ACustomCreationCreatesAndReads) {
  // With the switch at 0 the DOCUMENT_CREATE row sends nothing; at 1 the same request creates and
  // then reads.
  customCreate() = 1;
  pending("DOCUMENT_CREATE");
  EXPECT_EQ(drop(doc_), 0);
  EXPECT_EQ(seen(), (V{"createCustom", "read"}));
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
}

TEST_F(DropTest, ACustomCreationMakesTheAnnouncedModelForTheDocument) {
  // Puts the real creation back while the other recorders stay. That is why only "read" is logged
  // below, although a model is created.
  site_.restore("ProdBIx3DocumentCreateCustom");
  customCreate() = 1;
  plttest::spit(ux_ + "/exmap/m.model", "catia bytes");
  setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
  announce({"M1"}, {"/exmap/m.model"}, {"PRJ"});
  doccreatetest::putModelInfos({{"MODEL_SIZE_DATA", "12"}});
  // The creation opens a dialog; without this answer it would count as closed.
  ASSERT_EQ(uiQueueAnswer("x1CMCre3", "OKButton"), 0);
  pending("DOCUMENT_CREATE");
  EXPECT_EQ(drop(doc_), 0);
  EXPECT_EQ(seen(), V{"read"});
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_EQ(stored("Attach", "Left", text(doc_, "OBID")), 1);
  const V raw = listener_.raw();
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(codeOf(raw[0]), 100);
  // The real creation resets the request, unlike the recorded rows, where it stays pending.
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
}

TEST_F(DropTest, TheBomOrComponentDataModelRefusesACatPartSaveAs) {
  // Uses the existing component information if there is any, so that only the one attribute
  // changes, and otherwise starts a new object.
  ObjectPtr info = componentInfo();
  if (!info) {
    ASSERT_EQ(objNew("x0AttrLs", &info), 0);
  }
  objSetAttribute(info, "x0UseBomType", "+");
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail), 0);
  objDispose(info);
  pending("DOCUMENT_SAVE_AS_CATPART");
  // This class would pass the CATPART check of the table, so the refusal can only come from the
  // attribute set above.
  componentClass() = "x0CatPrt";
  EXPECT_EQ(drop(doc_), 0);
  EXPECT_TRUE(seen().empty()) << "no component is fetched";
  EXPECT_EQ(shown(), V{"80Cmponent001"});
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "-");
}

TEST_F(DropTest, AFailedSaveAsLeavesTheDocumentUnreadAndUnaccepted) {
  // The save-as reports 1001, and the drop must hand on that number. The log ends at "saveAs": a
  // document that was not saved is neither read nor accepted.
  saveAsFails() = 1001;
  componentClass() = "x0CT4Fle";
  pending("DOCUMENT_SAVE_AS");
  EXPECT_EQ(drop(doc_), 1001);
  EXPECT_EQ(seen(), (V{"component", "saveAs"}));
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "-");
}

TEST_F(DropTest, ATemporaryReadKeepsTheRepresentationUnderTheTemporaryRoot) {
  pending("ASSEMBLY_TMP_READ");
  EXPECT_EQ(drop(doc_), 0);
  EXPECT_EQ(seen(), V{"read"});
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
  // The temporary root may lie in either of two places, so the second is asked only when the first
  // has none.
  ObjectPtr tmp = wbstate::stored("TmpItem");
  if (!tmp) {
    integer mfail = -1;
    _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "TmpItem", &tmp, &mfail);
  }
  ASSERT_NE(tmp, nullptr);
  SetOfObjects reps = nullptr;
  objGetSetOfObjects(tmp, "g0DocRepObjSet", &reps);
  // Exactly one representation is expected, and it must lead back to the dropped document through
  // g0OrigDoc.
  ASSERT_EQ(low_set_size(reps), 1);
  ObjectPtr orig = nullptr;
  objGetObject(static_cast<ObjectPtr>(low_set_get(reps, 0)), "g0OrigDoc", &orig);
  EXPECT_EQ(text(orig, "DocumentName"), "DOC-1");
  objDispose(tmp);
}

TEST_F(DropTest, OtherItemsGoToTheGenericLayer) {
  pending("DOCUMENT_READ");
  // A GenDoc is not a ProdBI. Although DOCUMENT_READ is pending, the dispatch is passed over: no
  // "read" is logged and the acceptance stays "-".
  ObjectPtr item = store("GenDoc", {{"DocumentName", "G-1"}});
  EXPECT_EQ(drop(item), 0);
  EXPECT_EQ(seen(), V{"generic"});
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "-");
}

}  // namespace
