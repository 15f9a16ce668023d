// The document representation of the CATIA workbench: the models of its document saved in
// model order where the user may edit them, the refusals of the save lists, and the
// information window of the document or of the node.
#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"
#include "plt/context.h"

namespace {

using exits::arg;

// A site's copy step that records the models it saves, by displayed name.
std::vector<std::string>& saved() {
  static std::vector<std::string> s;
  return s;
}
PLTstatus saveInMP(void** a) {
  string d = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 0), "DisplayedName", &d);
  saved().push_back(d ? d : "");
  *arg<integer*>(a, 3) = 0;
  return 0;
}

// The information window asked of an object: recorded by its class.
std::vector<std::string>& infos() {
  static std::vector<std::string> s;
  return s;
}
PLTstatus itemInfo(void** a) {
  string c = nullptr;
  objGetClass(arg<ObjectPtr>(a, 0), &c);
  infos().push_back(c ? c : "");
  *arg<integer*>(a, 1) = 0;
  return 0;
}

class DocRep : public exits::ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    infos().clear();
    saved().clear();
    rep_ = make("x0DocRep", {{"DocumentName", "DOC-1"}});
  }
  // The representation of the models (class, displayed name), in this order.
  void models(std::vector<std::pair<const char*, const char*>> ms) {
    SetOfObjects reps = low_set_create(4);
    for (auto [cls, name] : ms) {
      ObjectPtr m = make(cls, {{"DataItemDesc", "m"}});
      if (name) objSetAttribute(m, "DisplayedName", name);
      ASSERT_EQ(dbStoreObject(m), 0);
      ObjectPtr r = nullptr;
      ASSERT_EQ(objNew("x0ModRep", &r), 0);
      objSetObject(r, "g0ModRepOrig", m);
      low_set_add(reps, r);
    }
    ASSERT_EQ(objSetSetOfObjects(rep_, "g0ModRepObjSet", reps), 0);
    ulyObjDisposeAll(&reps);  // the representation holds copies
  }
  integer save(const std::vector<std::string>& comps, const std::vector<std::string>& locs) {
    SetOfStrings c = stringSet(comps), l = stringSet(locs), p = stringSet({}), stats = stringSet({"kept"});
    SetOfStrings before = stats;
    int updateOk = 7;
    integer mfail = -1;
    EXPECT_EQ(_x3SaveModelAtClass(nullptr, 0, rep_, c, l, p, nullptr, &stats, &updateOk, &mfail), 0);
    EXPECT_EQ(stats, before);
    EXPECT_EQ(strings(stats), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(updateOk, 7);
    for (SetOfStrings* s : {&c, &l, &p, &stats}) low_set_destroy(s);
    return mfail;
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const auto& t : shownTexts()) out.push_back(t.id + " " + t.inserts);
    return out;
  }
  ObjectPtr rep_ = nullptr;
};

TEST_F(DocRep, EditableModelsAreSavedInModelOrderAndTheOthersReported) {
  // The user may not edit V4 files.
  site_.replace("x0CTFilex3SaveModelInMP", saveInMP);
  string user = nullptr;
  smGetSessionUsrName(&user);
  ASSERT_EQ(pltAddAccessRule(user, "x0CT4Fle", "Edit"), 0);
  models({{"x0CTFile", "A"}, {"x0CT4Fle", "B"}, {"x0CTFile", nullptr}});
  EXPECT_EQ(save({"1", "2"}, {"/x/1", "/x/2"}), 0);
  EXPECT_EQ(saved(), (std::vector<std::string>{"A", ""}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"23x0DocRep004 FILE=A", "23x0DocRep003 FILE=B",
                                               "23x0DocRep004 FILE=Null"}));
}

TEST_F(DocRep, SaveListsThatAreEmptyOrDoNotPairUpAreRefused) {
  models({{"x0CTFile", "A"}});
  struct Case {
    std::vector<std::string> comps, locs;
    const char* shown;
  } cases[] = {{{}, {"/x/1"}, "23x0DocRep001 "},
               {{"1"}, {}, "23x0DocRep001 "},
               {{"1", "2"}, {"/x/1", "/x/2", "/x/3"}, "23x0DocRep002 #NRCAT#=3\n#NAME#=DOC-1\n#NRMP#=2"}};
  for (const Case& c : cases) {
    const size_t before = shown().size();
    EXPECT_EQ(save(c.comps, c.locs), 1001);
    ASSERT_EQ(shown().size(), before + 1);
    EXPECT_EQ(shown().back(), c.shown);
  }
}

TEST_F(DocRep, NoModelInScopeSavesAndShowsNothing) {
  EXPECT_EQ(save({"1"}, {"/x/1"}), 0);
  EXPECT_TRUE(shown().empty());
}

// The window the platform opens, recorded with the class of the object it describes.
class DocRepInfo : public DocRep, public ::testing::WithParamInterface<const char*> {
 protected:
  DocRepInfo() {
    if (GetParam()) config_ = std::string("VYD_ITEM_INFO_ORIG=") + GetParam() + "\n";
  }
};

TEST_P(DocRepInfo, TheWindowIsTheDocumentsOnlyWhenTheSiteSwitchesItOn) {
  site_.replace("PltRootGetItemInfo", itemInfo);
  ObjectPtr doc = make("DataItem");
  objSetObject(rep_, "g0OrigDoc", doc);
  integer mfail = -1;
  ASSERT_EQ(_GetItemInfoAtClass(nullptr, 0, rep_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const bool on = GetParam() && std::string(GetParam()) == "ON";
  EXPECT_EQ(infos(), (std::vector<std::string>{on ? "DataItem" : "x0DocRep"}));
}

INSTANTIATE_TEST_SUITE_P(Switch, DocRepInfo, ::testing::Values("ON", "on", "", nullptr), [](const auto& info) {
  return std::string(!info.param ? "Unset" : *info.param ? "Set" : "Empty") + (info.param ? info.param : "");
});

}  // namespace
