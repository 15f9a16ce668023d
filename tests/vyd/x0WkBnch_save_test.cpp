// The CAD side's saves through their stubs: the assembly save on a stored model M1 placed
// by POS1 and a model M2, with the model saves answered by a site row that records what
// each was given; the supplier session stamp; the file save with its plot files and the
// listener's record of a failure.
#include <gtest/gtest.h>

#include "ipcsave_fixture.h"

namespace {

using intaketest::AnswerListener;
using ipcsave::matrix;
using ipcsave::Objects;

// Each slot of args points at the storage of one argument, so T must be exactly the type the
// caller passed. An output argument is itself a pointer: arg<integer*>(args, 7) yields the
// caller's integer*, which is dereferenced once more to write the result.
template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// The model saves asked for: "OBID loc=... project=... infos", and the answer per OBID.
std::vector<std::string> saved;
// Maps an OBID to the mfail its save reports; an OBID without an entry succeeds with 0. Like saved
// and plotCalls it outlives a test, so SetUp has to clear it.
std::map<std::string, integer> saveFails;
int plotCalls = 0;

PLTstatus recordSave(void** args) {
  ObjectPtr model = arg<ObjectPtr>(args, 0);
  string obid = nullptr;
  objGetAttribute(model, "OBID", &obid);
  // A model without OBID leaves the pointer null, and a std::string must not be built from null.
  std::string line = obid ? obid : "";
  SetOfStrings ids = arg<SetOfStrings>(args, 1), locs = arg<SetOfStrings>(args, 2), projects = arg<SetOfStrings>(args, 3);
  line += " ids=" + std::to_string(low_set_size(ids));
  line += " loc=" + std::string(low_set_size(locs) ? low_set_get_str(locs, 0) : "");
  line += " project=" + std::string(low_set_size(projects) ? low_set_get_str(projects, 0) : "<none>");
  NVSET info = arg<NVSET>(args, 4);
  // The pairs are appended in list order, so the expected lines depend on that order. An empty
  // list adds nothing, as for M2.
  for (int i = 0; i < dlow_nvs_size(info); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(info, i, &n, &v);
    line += std::string(" ") + n + "=" + v;
  }
  // Recorded before the result is chosen, so a save that is made to fail still counts as asked
  // for. The lookup key is the text up to the first blank, "M1" in the example above, which is why
  // the OBID has to come first in the line.
  saved.push_back(line);
  *arg<integer*>(args, 7) = saveFails.count(line.substr(0, line.find(' '))) ? saveFails[line.substr(0, line.find(' '))] : 0;
  return 0;
}

// Hands back a new set with nothing in it and mfail 0, so the caller gets both outputs filled
// while the test just counts the call.
PLTstatus recordPlots(void** args) {
  ++plotCalls;
  *arg<SetOfObjects*>(args, 3) = low_set_create(1);
  *arg<integer*>(args, 4) = 0;
  return 0;
}

// A refusal in mfail with status 0; one test puts it in front of the session update.
PLTstatus refuseUpdate(void** args) {
  *arg<integer*>(args, 1) = 1001;
  return 0;
}

class Saves : public ipcsave::IpcSaveTest {
 protected:
  void SetUp() override {
    IpcSaveTest::SetUp();
    open();
    openWorkbench();
    saved.clear(), saveFails.clear(), plotCalls = 0;
    site_.replace("x0CTModx3SaveModel", recordSave);
    site_.replace("x0PltFlex3CreateOrRepPltFiles", recordPlots);
    store("Part", {{"OBID", "P1"}});
    store("x0CTMod", {{"OBID", "M1"}, {"DataItemDesc", "Model one"}, {"x0CatiaProject", "PRJ"}});
    store("x0CTMod", {{"OBID", "M2"}, {"DataItemDesc", "Model two"}});
    store("Attach", {{"OBID", "POS1"}, {"Left", "P1"}, {"Right", "M1"}});
    // A pending request is set up front so that the tests can see it go back to "UNDEFINED".
    putVar("g0Comm", "g0CommStatus", "ASSEMBLY_SAVE");
    putVar("g0Comm", "g0LstnrHostIpAdr", "127.0.0.1");
    putVar("g0Comm", "g0LstnrPort", std::to_string(listener_.port).c_str());
  }
  // DOCCOMS lists the component keys separated by blanks, and MODEL_INFO of C1 names the object I1
  // whose slots become the information pairs. C1 also asks for a position update through UPDPOS,
  // DOCREL_ID and MATRIX; C2 has none of these, so one request covers both kinds of component.
  static Objects assembly() {
    return {
        {"ROOT", {{"DOCCOMS", "C1 C2"}}},
        {"C1",
         {{"ID", "M1"}, {"was_active", "1"}, {"CHANGEABLE", "1"}, {"EXTERNAL_LOCATION", "/x/m1.model"},
          {"UPDPOS", "1"}, {"DOCREL_ID", "POS1"}, {"MATRIX", matrix("5")}, {"DOCREL_DESC", "pos one"},
          {"MODEL_INFO", "I1"}}},
        {"I1", {{"A", "1"}}},
        {"C2", {{"ID", "M2"}, {"was_active", "1"}, {"CHANGEABLE", "1"}, {"EXTERNAL_LOCATION", "/x/m2.model"}}},
    };
  }
  // The values of -1 differ from success, so an output the call did not write cannot pass for 0.
  struct Answer {
    PLTstatus status = -1;
    integer mfail = -1;
    int updateOk = 1;
    bool answered = false;
    Objects objects;
  };
  Answer saveAssm(const Objects& req) {
    Answer a;
    // The value 1 is a marker that is compared but not dereferenced. It tells an output left alone
    // from one set to null; both count as not answered.
    SetOfStrings in = intaketest::request(req), out = reinterpret_cast<SetOfStrings>(1);
    a.status = _x3SaveAssm("x0WkBnch", 0, "x0WkBnch", in, &a.updateOk, &out, &a.mfail);
    a.answered = out != nullptr && out != reinterpret_cast<SetOfStrings>(1);
    if (a.answered) {
      // The list is converted and copied into plain maps first, since the set and the list are
      // both released before the answer is returned.
      sysObjSet* set = vydut_conv_strlist_to_objmgr(out);
      a.objects = exchtest::objects(set);
      sys_objset_rm(&set);
      low_set_destroy(&out);
    }
    low_set_destroy(&in);
    return a;
  }
  // Constructed before SetUp runs, which is needed because SetUp publishes its port in
  // g0LstnrPort.
  AnswerListener listener_;
};

TEST_F(Saves, EachModelIsSavedWithItsLocationProjectAndInformationAndTheLinesGoBack) {
  saveFails["M1"] = 1001;  // a failing first save does not keep the second from running
  Answer a = saveAssm(assembly());
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0);
  EXPECT_EQ(saved, (std::vector<std::string>{"M1 ids=1 loc=/x/m1.model project=PRJ A=1",
                                             "M2 ids=1 loc=/x/m2.model project=<none>"}));
  ASSERT_TRUE(a.answered);
  EXPECT_EQ(a.objects["C1"]["ID"], "M1") << "the answer is the request";
  // The text carries DOCREL_DESC of C1. C2 asked for no position update and adds no line.
  EXPECT_EQ(a.objects["ROOT"]["STATS"], "{The position of the model pos one is updated.}");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  std::vector<std::string> ev = events();
  // Has to stop the test on a shorter list, because ev.size() - 2 would wrap around and index out
  // of range.
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[ev.size() - 2], "deactivate") << "the window stays deactivated while the save runs";
  EXPECT_EQ(ev.back(), "activate");
}

// ROOT has no DOCCOMS here. The session S1 does exist, so its missing import date comes from the
// empty selection and not from a failed lookup.
TEST_F(Saves, NoModelSelectedSavesNothingAndStampsNoSession) {
  std::string session = store("x0ExpObj", {{"OBID", "S1"}});
  Objects req = {{"ROOT", {}}, {"TICKET", {{"EXPSESSION_OBID", "S1"}}}};
  Answer a = saveAssm(req);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0);
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(a.answered);
  EXPECT_EQ(a.objects.count("TICKET"), 1u);
  EXPECT_EQ(stored(session, "x0ImportDate"), "<none>");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
}

// The clock is pinned so that the stamp can be compared exactly. The expected text is read under
// the same pin, which therefore has to last until saveAssm returns.
TEST_F(Saves, TheTicketsSessionGetsItsImportDate) {
  ASSERT_EQ(sysPinClock(2026, 12, 27, 1, 2, 3), 0);
  string now = nullptr;
  ASSERT_EQ(sysGetGMTDateTime(&now), 0);
  const std::string expected = now;
  nlsStrFree(now);
  std::string session = store("x0ExpObj", {{"OBID", "S1"}});
  Objects req = assembly();
  req["TICKET"] = {{"EXPSESSION_OBID", "S1"}};
  Answer a = saveAssm(req);
  sysPinClock(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(a.mfail, 0);
  EXPECT_EQ(stored(session, "x0ImportDate"), expected);
}

TEST_F(Saves, ASessionNotFoundIsShownAndNoFailure) {
  Objects req = assembly();
  req["TICKET"] = {{"EXPSESSION_OBID", "NOPE"}};
  Answer a = saveAssm(req);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0);
  EXPECT_TRUE(a.answered);
  EXPECT_EQ(shownIds().back(), "23x0ExpObj002");
}

TEST_F(Saves, AFailedStampIsClearedAndTheAnswerStillBuilt) {
  std::string session = store("x0ExpObj", {{"OBID", "S1"}});
  site_.replace("x0ExpObjDoUpdatePre", refuseUpdate);
  Objects req = assembly();
  req["TICKET"] = {{"EXPSESSION_OBID", "S1"}};
  Answer a = saveAssm(req);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0) << "the statistics step clears it";
  EXPECT_TRUE(a.answered);
  EXPECT_EQ(stored(session, "x0ImportDate"), "<none>");
}

// Unlike a save that reports 1001, this failure ends the request: neither M1 nor M2 reaches
// recordSave, although nothing is wrong with M2.
TEST_F(Saves, AFailingStatusBuildsNoAnswerAndStillResetsTheRequest) {
  Objects req = assembly();
  req["C1"].erase("DOCREL_ID");  // the position lookup is refused as a fatal argument error
  Answer a = saveAssm(req);
  EXPECT_EQ(a.mfail, 10) << "the stub folds the status into mfail";
  EXPECT_FALSE(a.answered);
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  EXPECT_EQ(events().back(), "activate");
}

/* ---- x3SaveModelMg ---- */

class SaveModel : public Saves {
 protected:
  // The component carries its own project "P" while the stored M1 has "PRJ", so the recorded line
  // shows that the request's value is the one passed on. The other two parameters vary the active
  // flag and the component list.
  static Objects file(const char* id, const char* active = "1", const char* doccoms = "C1") {
    return {{"ROOT", {{"DOCCOMS", doccoms}}},
            {"C1",
             {{"ID", id}, {"was_active", active}, {"CHANGEABLE", "1"}, {"EXTERNAL_LOCATION", "/x/m1.model"},
              {"PROJECT", "P"}}}};
  }
  // Checks the status here and returns mfail, since this message has no answer list to hand back.
  integer saveModelMg(const Objects& req) {
    SetOfStrings in = intaketest::request(req);
    integer mfail = -1;
    EXPECT_EQ(_x3SaveModelMg("x0WkBnch", 0, "x0WkBnch", in, &mfail), 0);
    low_set_destroy(&in);
    return mfail;
  }
};

TEST_F(SaveModel, AnActiveChangeableModelIsSavedWithItsPlotFilesAndNothingIsAnswered) {
  EXPECT_EQ(saveModelMg(file("M1")), 0);
  EXPECT_EQ(saved, (std::vector<std::string>{"M1 ids=1 loc=/x/m1.model project=P"}));
  EXPECT_EQ(plotCalls, 1);
  EXPECT_TRUE(listener_.answers().empty());
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
}

TEST_F(SaveModel, AnInactiveComponentIsNeitherSavedNorPlotted) {
  EXPECT_EQ(saveModelMg(file("M1", "0")), 0);
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(plotCalls, 0);
  EXPECT_TRUE(listener_.answers().empty());
}

// Components are processed per entry in DOCCOMS, not per distinct key, so "C1 C1" gives two saves
// and two plot calls.
TEST_F(SaveModel, AComponentListedTwiceSavesTwice) {
  EXPECT_EQ(saveModelMg(file("M1", "1", "C1 C1")), 0);
  EXPECT_EQ(saved.size(), 2u);
  EXPECT_EQ(plotCalls, 2);
}

TEST_F(SaveModel, AFileNotFoundIsAnsweredWithStoreFailed) {
  EXPECT_EQ(saveModelMg(file("NOPE")), 1001);
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(shownIds().back(), "23x0WkBnch015");
  EXPECT_EQ(listener_.answers(), (std::vector<std::string>{"102 VYD_STORE_FAILED"}));
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(SaveModel, AFailingModelSaveIsAnsweredWithStoreFailed) {
  saveFails["M1"] = 1001;
  EXPECT_EQ(saveModelMg(file("M1")), 1001);
  EXPECT_EQ(plotCalls, 0) << "the plot files follow a save that succeeded";
  EXPECT_EQ(listener_.answers(), (std::vector<std::string>{"102 VYD_STORE_FAILED"}));
}

}  // namespace
