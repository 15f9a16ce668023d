// The custom document creation's defaults through the exits' stubs: the standard road is
// kept; a document gets its file or model by an "Attach" relation whose handle the caller
// receives; the model of CATIA's file is made for a dropped document through the shown or
// the silent create dialog and CATIA is answered 100, 110 or 120 exactly once; several
// prepared dialogs make the models the user confirms.
#include <gtest/gtest.h>

#include <functional>

#include "ctfile_fixture.h"
#include "doccreate_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;

class DocCreateRel : public CtFileTest {
 protected:
  // Counts the "Attach" relations whose given side, "Left" for the document or "Right" for the
  // model, holds the OBID. It asks the database each time, so it does not depend on the handle a
  // call returned.
  static int attached(const std::string& side, const std::string& obid) {
    SetOfObjects hits = nullptr;
    dbQueryAttr("Attach", side.c_str(), 0, obid.c_str(), &hits);
    const int n = low_set_size(hits);
    ulyObjDisposeAll(&hits);
    return n;
  }
};

TEST_F(DocCreateRel, TheStandardRoadIsKept) {
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int useCustom = -1;
  integer mfail = -1;
  EXPECT_EQ(_x3UseCustomDocCreate("x0WkBnch", 0, "x0WkBnch", &useCustom, &mfail), 0);
  EXPECT_EQ(useCustom, 0);
  EXPECT_EQ(mfail, 0);
}

TEST_F(DocCreateRel, TheDocumentAttachesTheNewModel) {
  ObjectPtr doc = store("ProdBI", {{"DocumentName", "DOC-1"}});
  ObjectPtr model = store("x0CatPrt", {{"DataItemDesc", "bracket"}});
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3DocCreateCreRelCus("ProdBI", 0, "ProdBI", nullptr, doc, model, &rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(text(rel, "Left"), text(doc, "OBID"));
  EXPECT_EQ(text(rel, "Right"), text(model, "OBID"));
  EXPECT_EQ(attached("Left", text(doc, "OBID")), 1) << "the relation stays in the database";
  objDispose(rel);
}

TEST_F(DocCreateRel, MissingObjectsAreRefused) {
  ObjectPtr doc = store("ProdBI", {{"DocumentName", "DOC-1"}});
  ObjectPtr rel = reinterpret_cast<ObjectPtr>(this);
  integer mfail = -1;
  // First the model is missing, then the document. In the second call the document fills the
  // model's place only to keep that argument non-null, so the status 10 comes from the missing
  // left side.
  EXPECT_EQ(_x3DocCreateCreRelCus("ProdBI", 0, "ProdBI", nullptr, doc, nullptr, &rel, &mfail), 10);
  EXPECT_EQ(_x3DocCreateCreRelCus("ProdBI", 0, "ProdBI", nullptr, nullptr, doc, &rel, &mfail), 10);
  EXPECT_EQ(attached("Left", text(doc, "OBID")), 0);
}

// Site rows of the steps that the custom creation sends.
PLTstatus notInteractive(void** a) {
  *arg<int*>(a, 1) = 0;
  *arg<integer*>(a, 2) = 0;
  return 0;
}
// Reports success in mfail and writes nothing else, so the dialog passes its validation while
// nothing marks the model as confirmed. The creation must then take the cancel road, although OK
// was pressed.
PLTstatus validatedWithoutConfirming(void** a) {
  *arg<integer*>(a, 6) = 0;
  return 0;
}
// Refuses the store of the completed model only, not the dialog's creation.
PLTstatus refusingCompletedStore(void** a) {
  *arg<integer*>(a, 1) = CtFileTest::text(arg<ObjectPtr>(a, 0), "x0CatiaModelData") == "12" ? 1001 : 0;
  // The status stays 0 and the refusal travels in mfail. 12 is the MODEL_SIZE_DATA announced in
  // SetUp; the dialog's own store comes before that value is written, so it passes.
  return 0;
}
// These three rows fail by status, with a 7 that differs from the 10 and 1001 used elsewhere, so a
// 7 in mfail can be traced to the replaced step.
PLTstatus failingModelName(void**) { return 7; }
PLTstatus failingRelation(void**) { return 7; }
PLTstatus failingAnswer(void**) { return 7; }

// A document dropped while CATIA's request to create a document waits: the request
// announced one model, "/exmap/m.model", with its project and model information.
class CustomCreate : public DocCreateRel {
 protected:
  // Lays out the whole request before a test acts, ending with the pending status. Tests that need
  // a broken request take one piece away or change it afterwards.
  void SetUp() override {
    DocCreateRel::SetUp();
    plttest::spit(ux_ + "/exmap/m.model", "catia bytes");
    setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
    doc_ = store("ProdBI", {{"DocumentName", "DOC-1"}, {"DocumentDescription", "Bracket"}, {"ProjectName", "PRJ"}});
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
    announce({"M1"}, {"/exmap/m.model"}, {"CATPRJ"});
    doccreatetest::putModelInfos({{"MODEL_SIZE_DATA", "12"}});
    putVar("g0Comm", "g0CommStatus", "DOCUMENT_CREATE");
  }
  PLTstatus create(integer* mfail) {
    return _x3DocumentCreateCustomAtClass(nullptr, 0, doc_, wb_, nullptr, bg_, mfail);
  }
  std::vector<ObjectPtr> models() { return doccreatetest::storedModels(owned_); }
  // The request is spent: its component lists are gone and nothing is pending.
  void expectRequestSpent(const std::string& what) {
    // The information may be gone altogether, as in the case that deletes it; then only the status
    // can be checked.
    ObjectPtr info = componentInfo();
    if (info) {
      for (const char* l : {"g0DocComps", "g0ExtLocs", "g0Projects"}) EXPECT_TRUE(list(info, l).empty()) << what << " " << l;
    }
    objDispose(info);
    EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS") << what;
  }
  ObjectPtr doc_ = nullptr, wb_ = nullptr, bg_ = nullptr;
};

TEST_F(CustomCreate, TheConfirmedModelIsMadeRelatedCompletedAndAnswered) {
  // Answers are queued before the call because the dialog runs inside it. A dialog that finds no
  // queued answer counts as closed by the user.
  ASSERT_EQ(uiQueueAnswer("x1CMCre3", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(create(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::vector<ObjectPtr> made = models();
  ASSERT_EQ(made.size(), 1u);
  ObjectPtr m = made[0];
  const std::string obid = text(m, "OBID");
  EXPECT_EQ(text(m, "DataItemDesc"), "Bracket") << "the dialog took the document's description";
  EXPECT_EQ(text(m, "ProjectName"), "PRJ");
  EXPECT_EQ(text(m, "x0CatiaModelData"), "12");
  EXPECT_EQ(text(m, "x0CatiaModelIndex"), "") << "written although the entry is missing";
  // The length of the file's content "catia bytes", 5 + 1 + 5 = 11, and not the announced 12
  // above.
  EXPECT_EQ(text(m, "x0CatiaModelSize"), "11");
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/" + fs::path(text(m, "RelativePath")).filename().string()), "catia bytes");
  EXPECT_EQ(attached("Left", text(doc_, "OBID")), 1);
  EXPECT_EQ(attached("Right", obid), 1);
  const V raw = listener_.raw();
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(codeOf(raw[0]), 100);
  for (const char* part : {"/exmap/m.model", "CATPRJ", "Bracket", obid.c_str()})
    EXPECT_NE(raw[0].find(part), std::string::npos) << part;
  EXPECT_EQ(shown(), V{"23x0CTFile014 NAME=Bracket"});
  expectRequestSpent("created");
}

TEST_F(CustomCreate, WithoutAWorkLocationTheDialogGetsNone) {
  // A validation that refuses records what the dialog was preset with; the user then
  // closes it.
  setPref("SavMvP", {{"DfltCpyOwnerDirName", ""}});
  // If the validation never ran this text would remain, so the empty owner expected below also
  // proves that the dialog was looked at.
  std::string owner = "<unseen>";
  // The replaced row has to be a plain function pointer, which only a lambda without captures
  // converts to. Such a lambda can still reach a static, so the capturing part is kept here.
  static std::function<void(ObjectPtr)> look;
  // It holds a reference to the local owner, so it is assigned anew on each run and must not be
  // called after this test ends.
  look = [&](ObjectPtr d) { owner = text(d, "OwnerDirName"); };
  site_.replace("x1CMCre3ValidateDialog", [](void** a) -> PLTstatus {
    // Looks before refusing. The refusal confirms nothing, and with the one OK used up the dialog
    // is then closed, which gives the 110.
    look(arg<ObjectPtr>(a, 0));
    *arg<integer*>(a, 6) = 1001;
    return 0;
  });
  ASSERT_EQ(uiQueueAnswer("x1CMCre3", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(create(&mfail), 0);
  EXPECT_EQ(owner, "");
  EXPECT_EQ(listener_.answers(), V{"110 VYD_CANCEL"});
}

struct CancelCase {
  const char* name;
  bool validatedWithoutConfirming;
};
// Two ways to end without a confirmed model, held to the same outcome: one 110 answer, no
// relation, no message and a spent request.
class CustomCancel : public CustomCreate, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CustomCancel, MakesNoModelAndNoRelation) {
  const CancelCase& c = GetParam();
  if (c.validatedWithoutConfirming) {
    site_.replace("x1CMCre3ValidateDialog", &validatedWithoutConfirming);
    ASSERT_EQ(uiQueueAnswer("x1CMCre3", "OKButton"), 0);
  }
  integer mfail = -1;
  EXPECT_EQ(create(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(listener_.answers(), V{"110 VYD_CANCEL"});
  EXPECT_EQ(attached("Left", text(doc_, "OBID")), 0);
  if (!c.validatedWithoutConfirming) {
    EXPECT_TRUE(models().empty());
  }
  EXPECT_TRUE(shown().empty());
  expectRequestSpent(c.name);
}
INSTANTIATE_TEST_SUITE_P(Ways, CustomCancel,
                         ::testing::Values(CancelCase{"ClosedByTheUser", false},
                                           CancelCase{"ValidatedWithoutConfirmation", true}),
                         [](const auto& i) { return std::string(i.param.name); });

// arrange is a plain function pointer, so the case lambdas below must not capture.
struct UnservedCase {
  const char* name;
  void (*arrange)(ObjectPtr info);  // null: no component information stored
};
class CustomUnserved : public CustomCreate, public ::testing::WithParamInterface<UnservedCase> {};

TEST_P(CustomUnserved, IsAFailureAnsweredAndShown) {
  const UnservedCase& c = GetParam();
  integer mfail = -1;
  if (!c.arrange) {
    ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "x0AttrLs", &mfail), 0);
  } else {
    ObjectPtr info = componentInfo();
    c.arrange(info);
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail), 0);
    objDispose(info);
  }
  // With OK waiting, the empty models() below cannot be put down to a cancelled dialog; a cancel
  // would also answer 110 and not 120.
  ASSERT_EQ(uiQueueAnswer("x1CMCre3", "OKButton"), 0);
  EXPECT_EQ(create(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(listener_.answers(), V{"120 VYD_SELECT_FAILED"});
  EXPECT_EQ(shown(), V{"23x0CTFile008"});
  EXPECT_TRUE(models().empty());
  expectRequestSpent(c.name);
}
INSTANTIATE_TEST_SUITE_P(
    Requests, CustomUnserved,
    ::testing::Values(UnservedCase{"NoComponentInformation", nullptr},
                      UnservedCase{"NoComponents", [](ObjectPtr info) { objListDispose(info, "g0DocComps"); }},
                      UnservedCase{"NoLocations", [](ObjectPtr info) { objListDispose(info, "g0ExtLocs"); }},
                      UnservedCase{"EmptyComponents",
                                   [](ObjectPtr info) {
                                     // The list attribute exists but has no entries, unlike the
                                     // case above that removes it; the argument 1 does not add an
                                     // entry.
                                     SetOfStrings none = low_set_create_str(1);
                                     objSetList(info, "g0DocComps", none);
                                     low_set_destroy(&none);
                                   }},
                      UnservedCase{"EmptyLocations",
                                   [](ObjectPtr info) {
                                     SetOfStrings none = low_set_create_str(1);
                                     objSetList(info, "g0ExtLocs", none);
                                     low_set_destroy(&none);
                                   }}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(CustomCreate, AFailedStoreClearsItsFrameAndIsAnsweredFailed) {
  site_.replace("x0CTModDoUpdatePre", &refusingCompletedStore);
  ASSERT_EQ(uiQueueAnswer("x1CMCre3", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(create(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  const std::vector<ObjectPtr> made = models();
  ASSERT_EQ(made.size(), 1u) << "the dialog had stored the model";
  EXPECT_EQ(text(made[0], "x0CatiaModelData"), "<none>") << "the completion went back with the frame";
  EXPECT_EQ(listener_.answers(), V{"120 VYD_SELECT_FAILED"});
  EXPECT_EQ(shown(), V{"23x0CTFile008"});
  expectRequestSpent("failed store");
}

// key is the class name followed directly by the method name, as in x0CTMod + x3CreateModelName;
// site_.replace puts row in its place.
struct FailingStep {
  const char* name;
  const char* key;
  methodPtr_t row;
};
class CustomFailingStep : public CustomCreate, public ::testing::WithParamInterface<FailingStep> {};

// One step fails at the model's name, the other at the relation, and both must end alike. The
// step's own 7 reaches the caller, not a general failure code.
TEST_P(CustomFailingStep, StillEndsTheRequestAndKeepsItsStatus) {
  const FailingStep& c = GetParam();
  site_.replace(c.key, c.row);
  ASSERT_EQ(uiQueueAnswer("x1CMCre3", "OKButton"), 0);
  integer mfail = -1;
  EXPECT_EQ(create(&mfail), 0) << "the stub folds the status into mfail";
  EXPECT_EQ(mfail, 7);
  EXPECT_EQ(listener_.answers(), V{"120 VYD_SELECT_FAILED"});
  EXPECT_EQ(shown(), V{"23x0CTFile008"});
  EXPECT_EQ(attached("Left", text(doc_, "OBID")), 0);
  expectRequestSpent(c.name);
}
INSTANTIATE_TEST_SUITE_P(Steps, CustomFailingStep,
                         ::testing::Values(FailingStep{"ModelName", "x0CTModx3CreateModelName", &failingModelName},
                                           FailingStep{"Relation", "ProdBIx3DocCreateCreRelCus", &failingRelation}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CustomCreate, WithoutTheListenerAddressTheFailureIsShownAndTheRequestReset) {
  // No dialog answer is queued: mfail must still be non-zero, as neither a result nor a cancel can
  // be delivered to CATIA.
  putVar("g0Comm", "g0LstnrHostIpAdr", nullptr);
  integer mfail = -1;
  EXPECT_EQ(create(&mfail), 0);
  EXPECT_NE(mfail, 0);
  EXPECT_TRUE(listener_.raw().empty()) << "there is nowhere to answer";
  EXPECT_EQ(shown(), (V{"23g0GenWB005", "23x0CTFile008"})) << "the workbench's notice of the address, then ours";
  expectRequestSpent("no address");
}

TEST_F(CustomCreate, AFailingCancelAnswerKeepsItsOwnStatus) {
  // With no answer queued the dialog is cancelled, so the failing call is the one that would
  // deliver 110. Closing was the user's own choice, hence no message, yet the request still has to
  // be reset.
  site_.replace("x0WkBnchx3AnswerToListener", &failingAnswer);
  integer mfail = -1;
  EXPECT_EQ(create(&mfail), 0) << "the stub folds the status into mfail";
  EXPECT_EQ(mfail, 7) << "CATIA was not told: no success";
  EXPECT_TRUE(shown().empty());
  expectRequestSpent("cancel not delivered");
}

TEST_F(CustomCreate, AMissingTemplateFileEndsTheRequestFailed) {
  // Removed after SetUp announced it, so the request still names a path whose file is gone. OK is
  // queued, so the 120 comes from the file and not from a cancel.
  fs::remove(ux_ + "/exmap/m.model");
  ASSERT_EQ(uiQueueAnswer("x1CMCre3", "OKButton"), 0);
  integer mfail = -1;
  EXPECT_EQ(create(&mfail), 0) << "the stub folds the status into mfail";
  EXPECT_NE(mfail, 0);
  EXPECT_TRUE(models().empty());
  EXPECT_EQ(listener_.answers(), V{"120 VYD_SELECT_FAILED"});
  EXPECT_EQ(shown(), V{"23x0CTFile008"});
  expectRequestSpent("no template");
}

TEST_F(CustomCreate, ASiteThatSkipsTheDialogCreatesTheModelSilently) {
  site_.replace("x1CMCre3x3CheckIfInteractive", &notInteractive);
  integer mfail = -1;  // no answer queued: a shown dialog would count as cancelled
  ASSERT_EQ(create(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::vector<ObjectPtr> made = models();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(text(made[0], "ProjectName"), "PRJ");
  EXPECT_EQ(text(made[0], "x0CatiaModelData"), "12");
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/" + fs::path(text(made[0], "RelativePath")).filename().string()), "catia bytes");
  EXPECT_EQ(attached("Right", text(made[0], "OBID")), 1);
  const V raw = listener_.raw();
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(codeOf(raw[0]), 100);
  expectRequestSpent("silent");
}

// Three models with their prepared dialogs, as the multi-create prepares them.
class CusMultiCreate : public CustomCreate {
 protected:
  // Builds n sets of file, model and dialog that share an index: for i = 1 the file m1.model holds
  // "model 1" and the description is "Model 1". Dialogs and models stay paired by position in the
  // two sets.
  void prepare(int n) {
    dialogs_ = low_set_create(n);
    models_ = low_set_create(n);
    for (int i = 0; i < n; ++i) {
      const std::string file = "m" + std::to_string(i) + ".model";
      plttest::spit(ux_ + "/exmap/" + file, "model " + std::to_string(i));
      ObjectPtr model = nullptr, dialog = nullptr;
      SetOfStrings extraStr = nullptr;
      SetOfObjects extraObj = nullptr;
      integer mfail = -1;
      ASSERT_EQ(_ConstructItem("x0CTMod", 0, "x0CTMod", &model, &mfail), 0);
      ASSERT_EQ(_ConstructDialog("x1CMCre3", 0, "x1CMCre3", "x0CTMod", model, &extraStr, &extraObj, &dialog, &mfail), 0);
      // Defaults come first, so that the values set below have the last word.
      ASSERT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, dialog, "x0CTMod", model, &extraStr, &extraObj, &mfail), 0);
      low_set_destroy(&extraStr);
      ulyObjDisposeAll(&extraObj);
      // The first entry spells out its type because the element type of the list is deduced from
      // it; the others can then be bare braces. For i = 0, x0CatiaTemplate is /exmap/m0.model.
      for (const auto& [a, v] : {std::pair<const char*, std::string>{"RelDirPath", file},
                                 {"DataItemDesc", "Model " + std::to_string(i)},
                                 {"OwnerDirName", "wl"},
                                 {"x0CatiaTemplate", "/exmap/" + file},
                                 {"x0UseDoCreatePostWith", "x1CMCre3"}})
        ASSERT_EQ(objSetAttribute(dialog, a, v.c_str()), 0) << a;
      low_set_add(dialogs_, dialog);
      low_set_add(models_, model);
    }
  }
  // The sets and what they hold are kept by this class and not in owned_, so they are disposed of
  // here, before the base class's own teardown.
  void TearDown() override {
    ulyObjDisposeAll(&dialogs_);
    ulyObjDisposeAll(&models_);
    CustomCreate::TearDown();
  }
  ObjectPtr model(int i) const { return static_cast<ObjectPtr>(low_set_get(models_, i)); }
  SetOfObjects dialogs_ = nullptr, models_ = nullptr;
};

TEST_F(CusMultiCreate, TheSecondCancelledTheFirstAndThirdAreMadeAndAttached) {
  prepare(3);
  // Answers are taken in the order queued, one for each dialog: model 0 OK, model 1 closed, model
  // 2 OK.
  for (const char* answer : {"OKButton", "CloseButton", "OKButton"}) ASSERT_EQ(uiQueueAnswer("x1CMCre3", answer), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3CusMultiDocCreateAtClass(nullptr, 0, doc_, dialogs_, models_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  for (int i : {0, 2}) {
    EXPECT_EQ(text(model(i), "ProjectName"), "PRJ") << i;
    EXPECT_EQ(attached("Right", text(model(i), "OBID")), 1) << i;
  }
  EXPECT_EQ(text(model(1), "OBID"), "<none>") << "the cancelled model is not stored";
  EXPECT_EQ(attached("Left", text(doc_, "OBID")), 2);
  EXPECT_EQ(low_set_size(dialogs_), 3) << "the sender's sets stay whole";
}

TEST_F(CusMultiCreate, AFailingRelationStopsAtThatModel) {
  prepare(2);
  // Refuses through mfail with status 0, where failingRelation above refuses through the status.
  site_.replace("ProdBIx3DocCreateCreRelCus", [](void** a) -> PLTstatus {
    *arg<integer*>(a, 5) = 1001;
    return 0;
  });
  // The second OK would go unused: had the run gone on after the refusal, model 1 would have been
  // stored and the last check would fail.
  for (const char* answer : {"OKButton", "OKButton"}) ASSERT_EQ(uiQueueAnswer("x1CMCre3", answer), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3CusMultiDocCreateAtClass(nullptr, 0, doc_, dialogs_, models_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_NE(text(model(0), "OBID"), "<none>");
  EXPECT_EQ(text(model(1), "OBID"), "<none>") << "the second dialog was not shown";
}

}  // namespace
