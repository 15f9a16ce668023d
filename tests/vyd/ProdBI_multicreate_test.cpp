// Several CATIA models taken over into the dropped document in one request: the dialogs
// preset from the request, the created models completed, stored and written back, a
// cancelled one left as received, and every failure answered 120 and kept as the failure.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ctfile_fixture.h"
#include "doccreate_fixture.h"
#include "wbstate_fixture.h"
#include "platform/msg/pltmess.h"

namespace {

using namespace cttest;

// A store that fails for the completed model described so (the dialog's creation passes).
PLTstatus failingUpdate(void** a) {
  // Fails only when the description is FAILS and the model data is already set. The dialog's
  // creation comes before the data is filled in, so it goes on to the real store; the later update
  // of the same model is refused.
  ObjectPtr m = arg<ObjectPtr>(a, 0);
  const bool fails =
      CtFileTest::text(m, "DataItemDesc") == "FAILS" && CtFileTest::text(m, "x0CatiaModelData") != "<none>";
  if (!fails) return dbStoreObject(m);
  *arg<integer*>(a, 1) = 1001;
  return 0;
}

class MultiCreate : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    // The two files differ in length, 4 and 7 bytes, so the stored size tells which of them was
    // copied.
    plttest::spit(ux_ + "/exmap/a.CATPart", "aaaa");
    plttest::spit(ux_ + "/exmap/b.CATPart", "bbbbbbb");
    // The work location the created models are to go to; the failure cases change it, and must set
    // it back.
    setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
    doc_ = store("ProdBI", {{"DocumentName", "DOC-1"}});
    putVar("g0Comm", "g0CommStatus", "DOCUMENT_MULTICREATE");
  }
  // Gives a map with one entry, to be merged into a request. The last argument is not the
  // information itself but the key of the entry that holds it.
  static exchtest::Objects model(const char* key, const char* loc, const char* desc, const char* info) {
    return {{key, {{"EXTERNAL_LOCATION", loc}, {"DESCRIPTION", desc}, {"PROJECT", "PRJ"}, {"MODEL_INFO", info}}}};
  }
  // The request as the intake stores it.
  void request(exchtest::Objects objs) {
    SetOfStrings set = intaketest::request(objs);
    ObjectPtr mgr = make("x0ObjMgr");
    ASSERT_EQ(objSetList(mgr, "x0ObjMgrSet", set), 0);
    low_set_destroy(&set);
    integer mfail = -1;
    // Stored under the key that stored() looks up, so each new request takes the place of one that
    // a failed run has left.
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0ObjMgr", mgr, &mfail), 0);
  }
  // Two models and their model information.
  exchtest::Objects twoModels() {
    // DOCCOMS lists the keys of the models, and each model names its information entry in turn. I2
    // has no MODEL_SIZE_INDEX on purpose, to see what a missing entry becomes.
    exchtest::Objects objs = {{"ROOT", {{"DOCCOMS", "M1 M2"}}},
                              {"I1", {{"MODEL_SIZE_DATA", "12"}, {"MODEL_SIZE_INDEX", "3"}}},
                              {"I2", {{"MODEL_SIZE_DATA", "7"}}}};
    objs.merge(model("M1", "/exmap/a.CATPart", "First", "I1"));
    objs.merge(model("M2", "/exmap/b.CATPart", "", "I2"));
    return objs;
  }
  // The user's answer to each create dialog in turn, the ones left over taken back.
  static void answers(std::initializer_list<const char*> buttons) {
    // A run that stops early leaves answers in the queue, and they would shift those of the next
    // run. The queue is emptied first, each string taken being freed here.
    for (string left = nullptr; uiTakeAnswer("x1CMCre3", &left) == 0; left = nullptr) nlsStrFree(left);
    for (const char* b : buttons) ASSERT_EQ(uiQueueAnswer("x1CMCre3", b), 0);
  }
  std::vector<ObjectPtr> models() { return doccreatetest::storedModels(owned_); }
  integer run() {
    integer mfail = -1;
    EXPECT_EQ(_x3MultiDocCreateAtClass(nullptr, 0, doc_, wb_, nullptr, bg_, &mfail), 0);
    return mfail;
  }
  // Tells whether the request is still there. Inside this fixture the name hides any stored() that
  // counts objects, so the tests query the database directly for that.
  static bool stored() {
    ObjectPtr o = wbstate::stored("x0ObjMgr");
    objDispose(o);
    return o != nullptr;
  }
  ObjectPtr wb_ = nullptr, bg_ = nullptr, doc_ = nullptr;
};

TEST_F(MultiCreate, EveryModelIsPresetCreatedCompletedAndAnswered) {
  request(twoModels());
  // Answers are used in the order of DOCCOMS: the first for M1, the second for M2.
  answers({"OKButton", "OKButton"});
  EXPECT_EQ(run(), 0);
  const V raw = listener_.raw();
  // One answer covers the whole request, not one for each model.
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(codeOf(raw[0]), 100);
  // Each model was created from its preset dialog, copied its file, was completed from
  // its model information, and the answer carries its OBID and description in CATIA.
  const std::vector<ObjectPtr> all = models();
  ASSERT_EQ(all.size(), 2u);
  for (ObjectPtr m : all) {
    EXPECT_NE(raw[0].find(text(m, "OBID")), std::string::npos);
    EXPECT_EQ(text(m, "OwnerDirName"), "wl");
    EXPECT_EQ(text(m, "ProjectName"), "<none>") << "the document has none to copy";
    // The order in which the models come back is not relied on; the model data 12, taken from I1,
    // marks the first one.
    const bool first = text(m, "x0CatiaModelData") == "12";
    EXPECT_EQ(text(m, "DataItemDesc"), first ? "First" : "<none>");
    // The size comes from the length of the file and not from the request: M1 has 4 although I1
    // says 12. For M2 both happen to be 7.
    EXPECT_EQ(text(m, "x0CatiaModelSize"), first ? "4" : "7");
    // Only the file name is taken from RelativePath; the directory is the work location wl under
    // the user's root.
    EXPECT_EQ(plttest::slurp(ux_ + "/wl/" + fs::path(text(m, "RelativePath")).filename().string()),
              first ? "aaaa" : "bbbbbbb");
    if (!first) {
      EXPECT_EQ(text(m, "x0CatiaModelData"), "7");
      EXPECT_EQ(text(m, "x0CatiaModelIndex"), "") << "written although the entry is missing";
    }
  }
  EXPECT_NE(raw[0].find("First"), std::string::npos);
  EXPECT_NE(raw[0].find("-"), std::string::npos);
  SetOfObjects rels = nullptr;
  EXPECT_EQ(dbQueryAttr("Attach", "Left", 0, text(doc_, "OBID").c_str(), &rels), 0);
  EXPECT_EQ(low_set_size(rels), 2) << "both models stand under the document";
  ulyObjDisposeAll(&rels);
  EXPECT_FALSE(stored()) << "the request is done";
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
}

TEST_F(MultiCreate, ACancelledModelKeepsItsSlotsAndTheOthersAreStillCreated) {
  request(twoModels());
  // The first dialog is closed and the second confirmed. A cancelled model is no failure, so the
  // run still gives 0 and the answer 100.
  answers({"CloseButton", "OKButton"});
  EXPECT_EQ(run(), 0);
  const V raw = listener_.raw();
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(codeOf(raw[0]), 100);
  EXPECT_NE(raw[0].find("First"), std::string::npos) << "the cancelled model keeps its DESCRIPTION";
  const std::vector<ObjectPtr> all = models();
  ASSERT_EQ(all.size(), 1u);
  // Data 7 comes from I2, so the one model created is M2.
  EXPECT_EQ(text(all[0], "x0CatiaModelData"), "7");
}

TEST_F(MultiCreate, AnEmptyRequestIsAnsweredAsReceived) {
  request({{"ROOT", {{"X", "y"}}}});
  // No dialog is expected, but an answer is queued all the same: a dialog opened by mistake would
  // be confirmed and its model found by the next check.
  answers({"OKButton"});
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(models().empty());
  const V raw = listener_.raw();
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(codeOf(raw[0]), 100);
}

// Every failure is answered 120 only, leaves the request stored, resets the pending
// request and stays the message's failure: the drop is not taken as done.
struct FailCase {
  const char* name;
  std::function<void(MultiCreate*, exchtest::Objects&)> arrange;
};

TEST_F(MultiCreate, FailuresAreAnswered120AndKeptAsTheFailure) {
  // The first path begins with the exchange map but leaves it through "..", so comparing the
  // beginning of the path is not enough; the second never enters the map. In most cases M1 is
  // sound and only M2 is spoilt, so a failure after a good model counts as well.
  const std::vector<FailCase> cases = {
      {"a path outside the exchange map",
       [](MultiCreate*, exchtest::Objects& o) { o["M2"]["EXTERNAL_LOCATION"] = "/exmap/../etc/passwd"; }},
      {"a path elsewhere", [](MultiCreate*, exchtest::Objects& o) { o["M2"]["EXTERNAL_LOCATION"] = "/wl/x.CATPart"; }},
      {"a created model without project", [](MultiCreate*, exchtest::Objects& o) { o["M1"].erase("PROJECT"); }},
      {"model information naming nothing", [](MultiCreate*, exchtest::Objects& o) { o["M2"]["MODEL_INFO"] = "I9"; }},
      {"the second store failing",
       [](MultiCreate* t, exchtest::Objects& o) {
         // The description ends up in DataItemDesc, where failingUpdate looks for it.
         o["M2"]["DESCRIPTION"] = "FAILS";
         t->site_.replace("PltRootUpdateDbObject", &failingUpdate);
       }},
      {"a default work location the user does not own",
       [](MultiCreate* t, exchtest::Objects&) { t->setPref("SavMvP", {{"DfltCpyOwnerDirName", "nowhere"}}); }},
  };
  // All cases share one fixture and one database. Models left by earlier cases remain, so only the
  // answer and the state of the request are checked, not the number of models.
  for (const FailCase& c : cases) {
    exchtest::Objects objs = twoModels();
    c.arrange(this, objs);
    request(objs);
    answers({"OKButton", "OKButton"});
    // Each run resets the pending request to UNDEFINED, so it has to be set again for the next
    // case.
    putVar("g0Comm", "g0CommStatus", "DOCUMENT_MULTICREATE");
    EXPECT_EQ(run(), 1001) << c.name;
    EXPECT_EQ(listener_.answers(), V{"120 VYD_SELECT_FAILED"}) << c.name;
    EXPECT_TRUE(stored()) << c.name;
    EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED") << c.name;
    // Undone after every case, whether or not it changed anything, so that the next one fails only
    // for its own reason.
    site_.restore("PltRootUpdateDbObject");
    setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
  }
}

TEST_F(MultiCreate, TheFirstModelStaysStoredWhenTheSecondStoreFails) {
  exchtest::Objects objs = twoModels();
  // M1 is left sound and comes first, so it is complete by the time the update of M2 is refused.
  objs["M2"]["DESCRIPTION"] = "FAILS";
  site_.replace("PltRootUpdateDbObject", &failingUpdate);
  request(objs);
  answers({"OKButton", "OKButton"});
  EXPECT_EQ(run(), 1001);
  site_.restore("PltRootUpdateDbObject");
  SetOfObjects all = nullptr;
  // A select without a condition, so it loads every stored model.
  SqlPtr sel = nullptr;
  oiSqlCreateSelect(&sel);
  dbQuerySelect("x0CTMod", sel, nullptr, &all);
  oiSqlDispose(&sel);
  // Counts by the data of M1 instead of by objects: the dialog's creation of M2 passes
  // failingUpdate, so the mere number of models would not show which one was completed.
  int completed = 0;
  for (int i = 0; i < low_set_size(all); ++i)
    if (text(static_cast<ObjectPtr>(low_set_get(all, i)), "x0CatiaModelData") == "12") ++completed;
  EXPECT_EQ(completed, 1) << "the first model was completed and stored";
  ulyObjDisposeAll(&all);
}

}  // namespace
