// A CGM that CATIA wrote into its exchange map made into a CGM object: directly (copied
// into the work location, registered, related to the document, all or nothing) or through
// the CGM create dialog; the answer in "rfile.vyd" with its nine slots, the requests it
// refuses, and the separator of the work location's host.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "wbstate_fixture.h"

namespace {

using namespace cttest;

// The request and its answer share this file: a call reads it and writes the result back into it.
// A test that needs an untouched request therefore writes it again before the next call.
const char kRequest[] = "/exmap/rfile.vyd";

// Builds the smallest request that is served: ROOT names the class cgm and one item, C1, which has
// only a name. Entries passed in are added to ROOT or replace its own, for example DROP_IN_WB.
exchtest::Objects request(std::initializer_list<std::pair<const std::string, std::string>> root = {}) {
  exchtest::Objects o{{"ROOT", {{"CATCLASSNAME", "cgm"}, {"SUBASSEMBLIES", "{C1}"}}}, {"C1", {{"NAME", "plan"}}}};
  for (const auto& [k, v] : root) o["ROOT"][k] = v;
  return o;
}

class CreateCgm : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    plttest::spit(ux_ + "/exmap/plan.cgm", "CGM bytes");
    // savePrefs_ is read here, so a derived fixture has to change it before it calls this SetUp.
    if (savePrefs_) setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
    doc_ = store("ProdBI", {{"DocumentName", "Sheet"}});
    dyn_ = make("x0CatCgm");
  }
  // Returns mfail and expects the call's status to be 0 even for refused requests, so a refusal is
  // visible only in the result. Interact 0 is the direct way; 1 and 2 go through the dialog. The
  // same dyn_ serves all calls of a test.
  integer create(ObjectPtr doc, int interact, const char* file = "/exmap/plan.cgm") {
    integer mfail = -1;
    EXPECT_EQ(_x3CreateCgmAtClass(nullptr, 0, dyn_, doc, interact, file, &mfail), 0);
    return mfail;
  }
  // Counts the Attach relations that have the document on their left side.
  static int related(ObjectPtr doc) {
    SqlPtr sel = nullptr;
    EXPECT_EQ(oiSqlCreateSelect(&sel), 0);
    EXPECT_EQ(oiSqlWhereEQ(&sel, "Left", text(doc, "OBID").c_str()), 0);
    SetOfObjects rels = nullptr;
    EXPECT_EQ(dbQuerySelect("Attach", sel, nullptr, &rels), 0);
    const int n = low_set_size(rels);
    ulyObjDisposeAll(&rels);
    oiSqlDispose(&sel);
    return n;
  }
  // After a successful creation dyn_ holds the new CGM in x0SourceObject; the result is "" when it
  // holds none.
  std::string sourceObid() const {
    ObjectPtr held = nullptr;
    objGetObject(dyn_, "x0SourceObject", &held);
    return held ? text(held, "OBID") : "";
  }
  static std::string orEmpty(const std::string& v) { return v == "<none>" ? "" : v; }
  bool savePrefs_ = true;
  ObjectPtr doc_ = nullptr, dyn_ = nullptr;
};

TEST_F(CreateCgm, TheDirectWayRegistersTheCopyRelatesItAndAnswersNineSlots) {
  writeExchange(kRequest, request());
  EXPECT_EQ(create(doc_, 0), 0);
  ASSERT_EQ(stored("CGM", "FullPath", "/wl/plan.cgm"), 1);
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/plan.cgm"), "CGM bytes");
  const std::string obid = sourceObid();
  ASSERT_FALSE(obid.empty());
  EXPECT_EQ(related(doc_), 1);
  exchtest::Objects answer = readExchange(kRequest);
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1");
  // Nine slots are added to the NAME the request already had, which makes ten entries.
  // EXTERNAL_LOCATION stays the file in the exchange map and not the copy, and RELATIVE_PATH comes
  // without the .cgm ending. The whole map is compared, so an additional slot fails the test too.
  const std::map<std::string, std::string> want{{"NAME", "plan"},
                                                {"OBID", obid},
                                                {"ID", obid},
                                                {"DESCRIPTION", ""},
                                                {"DB_NAME", orEmpty(storedText(obid, "CurDbName"))},
                                                {"EXTERNAL_LOCATION", "/exmap/plan.cgm"},
                                                {"CLASSNAME", "x0CatCgm"},
                                                {"CHANGEABLE", "1"},
                                                {"MODIFICATION_DATE_GMT", storedText(obid, "LastUpdate")},
                                                {"RELATIVE_PATH", "plan"}};
  EXPECT_EQ(answer["C1"], want);
}

TEST_F(CreateCgm, WithoutDocumentNothingIsRelated) {
  writeExchange(kRequest, request());
  EXPECT_EQ(create(nullptr, 0), 0);
  EXPECT_EQ(stored("CGM", "FullPath", "/wl/plan.cgm"), 1);
  // Asked for the document that exists but was not passed, so a relation made to it by mistake
  // would be counted.
  EXPECT_EQ(related(doc_), 0);
  EXPECT_EQ(readExchange(kRequest)["ROOT"]["ACTION_SUCCESS"], "1");
}

TEST_F(CreateCgm, RequestsItCannotServeAreAnsweredUnsuccessfulBeforeAnythingIsMade) {
  // The class name is compared with its case, and exactly one item that exists in the file is
  // needed: two, none or a dangling name are all refused.
  struct Case {
    const char* name;
    exchtest::Objects file;
  } cases[] = {
      {"class in upper case", {{"ROOT", {{"CATCLASSNAME", "CGM"}, {"SUBASSEMBLIES", "C1"}}}, {"C1", {}}}},
      {"no class", {{"ROOT", {{"SUBASSEMBLIES", "C1"}}}, {"C1", {}}}},
      {"two items", {{"ROOT", {{"CATCLASSNAME", "cgm"}, {"SUBASSEMBLIES", "C1 C2"}}}, {"C1", {}}, {"C2", {}}}},
      {"no item", {{"ROOT", {{"CATCLASSNAME", "cgm"}, {"SUBASSEMBLIES", "{}"}}}}},
      {"an item naming nothing", {{"ROOT", {{"CATCLASSNAME", "cgm"}, {"SUBASSEMBLIES", "GONE"}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeExchange(kRequest, c.file);
    // The file is written once per case, so the second round reads the request as the first
    // answered it, and must refuse it again.
    for (int interact : {0, 1}) {
      EXPECT_EQ(create(doc_, interact), 1001);
      exchtest::Objects answer = readExchange(kRequest);
      EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "0");
      // The answer must not create an object for an item that the list names but the file lacks.
      EXPECT_EQ(answer.count("GONE"), 0u);
      EXPECT_EQ(stored("CGM", "FullPath", "/wl/plan.cgm"), 0);
      EXPECT_FALSE(fs::exists(ux_ + "/wl/plan.cgm"));
    }
  }
}

class CreateCgmWithoutPreferences : public CreateCgm {
 protected:
  void SetUp() override {
    // Has to precede the base SetUp, which stores the save preferences unless this is false.
    savePrefs_ = false;
    CreateCgm::SetUp();
  }
};

TEST_F(CreateCgmWithoutPreferences, NoSavePreferencesIsAnUnsuccessfulAnswer) {
  writeExchange(kRequest, request());
  // Both ways need the save preferences, so the dialog is no way around them.
  for (int interact : {0, 1}) {
    EXPECT_EQ(create(doc_, interact), 1001);
    EXPECT_EQ(readExchange(kRequest)["ROOT"]["ACTION_SUCCESS"], "0");
    EXPECT_FALSE(fs::exists(ux_ + "/wl/plan.cgm"));
  }
}

TEST_F(CreateCgm, WithoutRootTheFileIsWrittenBackAsRead) {
  writeExchange(kRequest, {{"OTHER", {{"K", "v"}}}});
  // Without ROOT there is no object to hold ACTION_SUCCESS, so the failure is told only by mfail
  // and the file keeps its contents.
  EXPECT_EQ(create(doc_, 0), 1001);
  EXPECT_EQ(readExchange(kRequest), (exchtest::Objects{{"OTHER", {{"K", "v"}}}}));
}

TEST_F(CreateCgm, AFileOutsideTheExchangeMapIsRefusedAndNotCopied) {
  fs::create_directories(ux_ + "/elsewhere");
  plttest::spit(ux_ + "/elsewhere/plan.cgm", "CGM bytes");
  writeExchange("/elsewhere/rfile.vyd", request());
  EXPECT_EQ(create(doc_, 0, "/elsewhere/plan.cgm"), 1001);
  // The answer goes to the rfile.vyd beside the given CGM, even where that directory is refused as
  // a source.
  EXPECT_EQ(readExchange("/elsewhere/rfile.vyd")["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_FALSE(fs::exists(ux_ + "/wl/plan.cgm"));
  EXPECT_FALSE(shown().empty());
}

TEST_F(CreateCgm, WithoutDefaultWorkLocationTheProductDataLocationTakesIt) {
  setPref("SavMvP", {{"DfltCpyOwnerDirName", ""}});
  writeExchange(kRequest, request());
  // An empty default leads to x1PrdDataWorkloc from the other preferences; with that unset too,
  // there is no place for the copy and the request fails.
  EXPECT_EQ(create(doc_, 0), 1001) << "no product data location";
  EXPECT_EQ(readExchange(kRequest)["ROOT"]["ACTION_SUCCESS"], "0");
  setPref("x0Prefs", {{"x1PrdDataWorkloc", "wl"}});
  // Written again because the failed call left its answer in the file.
  writeExchange(kRequest, request());
  EXPECT_EQ(create(doc_, 0), 0);
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/plan.cgm"), "CGM bytes");
  EXPECT_EQ(readExchange(kRequest)["ROOT"]["ACTION_SUCCESS"], "1");
}

// A relation the document refuses, as a site's check may: the copy, its registration and
// the relation go together, so the PDM keeps none of them.
PLTstatus refuseRelation(void** a) {
  *arg<integer*>(a, 3) = 1001;
  // The status reports success and the refusal is only in mfail, so the creation has to look at
  // mfail to notice it.
  return 0;
}

TEST_F(CreateCgm, AFailureAfterTheCopyLeavesNeitherFileNorCgm) {
  // This check belongs to the relation, the last of the three steps, so the file and its
  // registration already exist when it refuses and have to be undone.
  site_.replace("AttachValidateForCreateRel", &refuseRelation);
  writeExchange(kRequest, request());
  EXPECT_NE(create(doc_, 0), 0);
  EXPECT_EQ(stored("CGM", "FullPath", "/wl/plan.cgm"), 0);
  EXPECT_FALSE(fs::exists(ux_ + "/wl/plan.cgm"));
  EXPECT_EQ(related(doc_), 0);
  EXPECT_EQ(readExchange(kRequest)["ROOT"]["ACTION_SUCCESS"], "0");
}

TEST_F(CreateCgm, TheWorkLocationPathTakesItsOwnHostsSeparator) {
  // The drive D: of the host win is the directory D below win_, so D:\wl on that host is win_/D/wl
  // on disk.
  fs::create_directories(win_ + "/D/wl");
  store("WorkSDir", {{"OwnerDirName", "wlw"}, {"OwnerName", user_.c_str()}, {"HostName", "win"}, {"FullPath", "D:\\wl"},
                     {"UsrName", user_.c_str()}});
  setPref("SavMvP", {{"DfltCpyOwnerDirName", "wlw"}});
  writeExchange(kRequest, request());
  EXPECT_EQ(create(nullptr, 0), 0);
  EXPECT_EQ(plttest::slurp(win_ + "/D/wl/plan.cgm"), "CGM bytes");
  // The path is joined with the backslash of the target host, although the source came from a host
  // that uses slashes.
  EXPECT_EQ(stored("CGM", "FullPath", "D:\\wl\\plan.cgm"), 1);
}

TEST_F(CreateCgm, TheInteractiveWayCreatesThroughTheCgmDialog) {
  writeExchange(kRequest, request());
  // The dialog answered here is CGMCre, the one for the CGM class, not the x1CMCre2 of the models.
  ASSERT_EQ(uiQueueAnswer("CGMCre", "OKButton"), 0);
  EXPECT_EQ(create(doc_, 1), 0);
  const std::string obid = sourceObid();
  ASSERT_FALSE(obid.empty());
  EXPECT_EQ(storedText(obid, "Class"), "CGM");
  EXPECT_EQ(related(doc_), 0) << "the interactive way relates nothing";
  exchtest::Objects answer = readExchange(kRequest);
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(answer["C1"]["OBID"], obid);
}

TEST_F(CreateCgm, ACancelledDialogIsAnsweredUnsuccessfulWithItsLine) {
  writeExchange(kRequest, request());
  // No answer is queued, so the dialog counts as closed and gives 1176. STATS in ROOT then carries
  // a text for the failure.
  EXPECT_EQ(create(nullptr, 2), 1176);
  exchtest::Objects answer = readExchange(kRequest);
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_FALSE(answer["ROOT"]["STATS"].empty());
  EXPECT_EQ(stored("CGM", "RelativePath", "plan.cgm"), 0);
}

// Only the exact value "1" asks for the drop; an empty text or "yes" does not. The creation
// succeeds in every row, so a drop that is not done is no failure.
TEST_F(CreateCgm, TheNewCgmIsDroppedOnlyWhenAskedAndAWorkbenchIsOpen) {
  struct Case {
    const char* name;
    const char* dropInWb;  // null: no slot
    bool workbench;
    bool dropped;
  } cases[] = {
      {"asked without workbench", "1", false, false}, {"not asked", nullptr, true, false},
      {"asked empty", "", true, false},                {"asked otherwise", "yes", true, false},
      {"asked", "1", true, true},
  };
  // CATIA reads what is dropped, with CGM visualisation on in the user's model filter.
  putVar("g0Comm", "g0CommStatus", "ASSEMBLY_READ");
  setPref("x0FltPrf", {{"x1UseModelFilter", "+"}});
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // n counts the rows already started, so the workbench is set up once, at the second row, and
    // stays for the rest. The row without a workbench must therefore remain the first.
    if (c.workbench && n == 1) {
      ObjectPtr wb = make("x0WkBnch", {{"OBID", "WB"}});
      ASSERT_EQ(wbstate::putStored("x0WkBnch", wb), 0);
      workbenchWithObject(wb);
    }
    // Each row gets its own file, p0.cgm to p4.cgm, so none works on the file of an earlier row.
    const std::string file = "/exmap/p" + std::to_string(n++) + ".cgm";
    plttest::spit(ux_ + file, "CGM bytes");
    writeExchange(kRequest, c.dropInWb ? request({{"DROP_IN_WB", c.dropInWb}}) : request());
    const size_t earlier = browserCalls().size();
    EXPECT_EQ(create(nullptr, 0, file.c_str()), 0);
    EXPECT_EQ(readExchange(kRequest)["ROOT"]["ACTION_SUCCESS"], "1");
    // The log of browser calls only has to grow; what was written is not compared.
    EXPECT_EQ(browserCalls().size() > earlier, c.dropped) << "shown in the CATIA workbench window";
  }
}

}  // namespace
