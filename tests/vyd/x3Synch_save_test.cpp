// Saving a node's CATIA file during a synchronisation: a complete save with the model
// information of the tree, a refused edit right that saves nothing, a node that names no
// object (no OBID, an unknown OBID) and one whose class this save does not serve.
#include "synch_fixture.h"

namespace {

using namespace synchtest;

class SynchSave : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    spit(ux_ + "/vault/m.CATPart", "former");
    model_ = text(SaveTest::stored("x0CatPrt", "m.CATPart", {{"x0DescInCatia", "M-1"}}), "OBID");
    src_ = exchangeFile("m.CATPart", "saved by CATIA");
  }
  void nodes(const Objects::mapped_type& model) {
    tree({{"COMMAND", {{"CATIA_RELEASE", "5"}, {"CATIA_HOTFIX", "0"}, {"CATIA_SERVICE_PACK", "28"}}},
          {"INFO", {{"MODEL_SIZE_DATA", "42"}}},
          {"MODEL", model},
          {"MODEL_Result", {}}});
  }
  PLTstatus save(integer* mfail, bool withTree = true) {
    return inMessage([&] {
      return x7SaveCtFileForSynch(withTree ? tree_ : nullptr, node("MODEL"), node("MODEL_Result"), src_.c_str(),
                                  &stats_, &updateOk_, mfail);
    });
  }
  std::string model_, src_;
};

TEST_F(SynchSave, ACompleteSaveWritesTheFileWithTheTreesModelInformation) {
  nodes({{"OBID", model_}, {"CLASSNAME", "x0CatPrt"}, {"DB_NAME", ""}, {"MODEL_INFO", "INFO"}});
  integer mfail = -1;
  ASSERT_EQ(save(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  EXPECT_EQ(vaultFile("m.CATPart"), "saved by CATIA");
  EXPECT_EQ(stored(model_, "x0CatiaModelData"), "42");
  EXPECT_EQ(slotOf("MODEL_Result", "ACTION_SUCCESS"), "1");
  const std::string last = stored(model_, "LastUpdate");
  EXPECT_EQ(slotOf("MODEL_Result", "MODIFICATION_DATE_GMT"), last == "<none>" ? "" : last);
  const V lines = strings(stats_);
  ASSERT_FALSE(lines.empty());
  ObjectPtr m = nullptr;
  dbLoadObject(model_.c_str(), &m);
  string name = nullptr;
  integer own = 0;
  ASSERT_EQ(_x3GetCatiaDispNameAtClass(nullptr, 0, m, &name, &own), 0);
  objDispose(m);
  string saved = nullptr;
  NVSET p = nullptr;
  dlow_nvs_set(&p, "FILE", name);
  nlsStrFree(name);
  nlsGetText("23x0ModRep007", p, &saved);
  EXPECT_EQ(lines.back(), low_trimwr(saved));
  nlsStrFree(saved);
  dlow_nvs_destroy(&p);
}

TEST_F(SynchSave, ADesignTableIsSavedWithoutModelInformation) {
  spit(ux_ + "/vault/t.txt", "former table");
  const std::string table = text(SaveTest::stored("x0CatTxt", "t.txt"), "OBID");
  src_ = exchangeFile("t.txt", "new table");
  nodes({{"OBID", table}, {"CLASSNAME", "x0CatTxt"}, {"DB_NAME", ""}, {"MODEL_INFO", "INFO"}});
  integer mfail = -1;
  // A design table is a file the models' save answers.
  ASSERT_EQ(save(&mfail, false), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf("MODEL_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(vaultFile("t.txt"), "new table");
}

TEST_F(SynchSave, ARefusedEditRightSavesNothingAndClearsTheRunFlag) {
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "x0CatPrt", "Edit"), 0);
  nodes({{"OBID", model_}, {"CLASSNAME", "x0CatPrt"}, {"DB_NAME", ""}});
  const size_t shown = shownTexts().size();
  integer mfail = -1;
  ASSERT_EQ(save(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(shownSince(shown), V{"23x0WkBnch032"});
  EXPECT_EQ(strings(stats_).size(), 1u);
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
  EXPECT_EQ(vaultFiles(), std::set<std::string>{"m.CATPart"});
  EXPECT_EQ(slots("MODEL_Result"), (std::map<std::string, std::string>{}));
}

TEST_F(SynchSave, ANodeThatNamesNoFileObjectEndsWithOneLine) {
  const Objects::mapped_type nodesOf[] = {
      {{"OBID", "000000009999"}, {"CLASSNAME", "x0CatPrt"}, {"DB_NAME", ""}},
      {{"CLASSNAME", "x0CatPrt"}},
      {{"OBID", model_}},
  };
  for (const auto& n : nodesOf) {
    nodes(n);
    low_set_destroy(&stats_);
    integer mfail = -1;
    ASSERT_EQ(save(&mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(strings(stats_).size(), 1u);
    EXPECT_EQ(slots("MODEL_Result"), (std::map<std::string, std::string>{}));
    EXPECT_EQ(updateOk_, 1);
  }
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
}

TEST_F(SynchSave, AClassThisSaveDoesNotServeIsNotApplied) {
  nodes({{"OBID", model_}, {"CLASSNAME", "Part"}, {"DB_NAME", ""}});
  integer mfail = -1;
  ASSERT_EQ(save(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(slots("MODEL_Result"), (std::map<std::string, std::string>{}));
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
}

}  // namespace

namespace {

std::string savedClass, savedObid;
PLTstatus recordSave(void** a) {
  savedClass = x3synch::attr(arg<ObjectPtr>(a, 0), "Class");
  savedObid = x3synch::attr(arg<ObjectPtr>(a, 0), "OBID");
  *arg<integer*>(a, 7) = 0;
  return 0;
}

// The save of a CGM file goes to a new x0CatCgm object that stands for the stored file, a
// subclass's file to the file itself (the save's copy step needs the owner's user, which
// such an object does not carry here: the site's save records what it was sent).
TEST_F(SynchSave, ACgmNodeIsSavedThroughTheObjectThatStandsForTheStoredFile) {
  const std::string cgm = text(SaveTest::stored("CGM", "c.cgm", {{"x0DescInCatia", "C-1"}}), "OBID");
  site_.replace("x0CatCgmx3SaveModel", recordSave);
  for (const char* cls : {"x0CatCgm", "CGM"}) {
    SCOPED_TRACE(cls);
    savedClass.clear();
    nodes({{"OBID", cgm}, {"CLASSNAME", cls}, {"DB_NAME", ""}});
    site_.replace("CGMx3SaveModel", recordSave);
    integer mfail = -1;
    ASSERT_EQ(save(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(savedClass, cls);
    EXPECT_EQ(savedObid, cgm);
    EXPECT_EQ(slotOf("MODEL_Result", "ACTION_SUCCESS"), "1");
  }
}

}  // namespace
