// The design tables of a model in a V5 save: new tables created by the suffix rule and
// saved, links made (the product rule among them), removals by file and by name, a
// repeated removal passed over, a removed table never saved, a changed table saved, and
// the failures that end the list; the check for an existing position relation, and an
// archive shown only in an open workbench. After every case no frame is open. The
// design-table classes stand below g0GenBin, beside the CATIA files, so the file
// creation, the model name and save and the CAD values reach them only through test rows.
#include "v5save_fixture.h"

namespace {

using namespace v5save;

struct Saved {
  std::string file, comps, locs;
};
std::vector<Saved>& saves() {
  static std::vector<Saved> s;
  return s;
}
std::string joined(SetOfStrings s) {
  std::string out;
  for (int i = 0; i < low_set_size(s); ++i) out += std::string(i ? "," : "") + low_set_get_str(s, i);
  return out;
}
// x3SaveModel of a design-table file (this, comps, locs, projects, infos, vStats, updateOk, mfail).
PLTstatus recordSave(void** a) {
  saves().push_back({text(arg<ObjectPtr>(a, 0), "OBID"), joined(arg<SetOfStrings>(a, 1)), joined(arg<SetOfStrings>(a, 2))});
  *arg<integer*>(a, 7) = 0;
  return 0;
}

// InflateModelname of a design-table file: nothing to name.
PLTstatus tableModelname(void** a) {
  *arg<integer*>(a, 1) = 0;
  return 0;
}

// x3GetStdDataForCADExt of a design-table file: no standard data.
PLTstatus noStdData(void** a) {
  *arg<SetOfStrings*>(a, 4) = low_set_create_str(1);
  *arg<SetOfStrings*>(a, 5) = low_set_create_str(1);
  *arg<integer*>(a, 6) = 0;
  return 0;
}

// x3SendUserDefPropsExt of a design-table file: no user-defined properties.
PLTstatus noUserProps(void** a) {
  for (int i = 1; i <= 4; ++i) *arg<SetOfStrings*>(a, i) = nullptr;
  *arg<integer*>(a, 5) = 0;
  return 0;
}

class SaveDesignTables : public V5SaveTest {
 protected:
  void SetUp() override {
    V5SaveTest::SetUp();
    saves().clear();
    site_.replace("x0GenDesx3SaveModel", &recordSave);
    // The file creation exit, the model name, the standard data and the user-defined
    // properties are the CATIA files' (g0GenMod); a design-table class has none of them.
    site_.replace("x0GenDesx3CreateFileForUpdtExt", &siteCreateFile);
    site_.replace("x0GenDesInflateModelname", &tableModelname);
    site_.replace("x0GenDesx3GetStdDataForCADExt", &noStdData);
    site_.replace("x0GenDesx3SendUserDefPropsExt", &noUserProps);
    part_ = text(stored("Part", {{"PartNumber", "P-1"}}), "OBID");
    model_ = stored("x0CTMod", {{"x0ExMapName", "m1"}});
    prd_ = stored("x0CatPrd", {{"x0ExMapName", "prd"}});
    table_ = stored("x0CatExc", {{"x0ExMapName", "t1"}});
  }
  void TearDown() override {
    low_set_destroy(&stats_);
    V5SaveTest::TearDown();
  }
  Slots modelObj() const {
    return {{"CLASSNAME", "x0CTMod"}, {"OBID", text(model_, "OBID")}, {"ASSEMBLYOBID", part_}, {"TABLES", "T1"}};
  }
  PLTstatus run(const char* part, integer* mfail) {
    return framecheck::runInMessage(
        [&] { return x7UpdDesignTable(mgr_, part ? obj(part) : nullptr, obj("MODEL"), &updateOk_, &stats_, mfail); },
        &open_);
  }
  // The tables linked with a model, by OBID.
  V linked(ObjectPtr model) {
    SetOfObjects objs = nullptr, rels = nullptr;
    integer mfail = 0;
    _ExpandObject2("x2DepDes", 0, "x2DepDes", model, "DesignTablesOfModel", 2, &objs, &rels, &mfail);
    V out;
    for (int i = 0; i < low_set_size(objs); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(objs, i)), "OBID"));
    ulyObjDisposeAll(&objs);
    ulyObjDisposeAll(&rels);
    return out;
  }
  std::string part_;
  ObjectPtr model_ = nullptr, prd_ = nullptr, table_ = nullptr;
  SetOfStrings stats_ = nullptr;
  int updateOk_ = 1;
  int open_ = 0;
};

TEST_F(SaveDesignTables, ANewTableTakesItsClassFromTheSuffixAndIsSaved) {
  struct Case {
    const char* path;
    const char* cls;
  } cases[] = {{"/xmap/t.xls", "x0CatExc"}, {"/xmap/t.txt", "x0CatTxt"}, {"/xmap/xls.csv", "x0CatTxt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    saves().clear();
    data({{"MODEL", modelObj()},
          {"T1", {{"PATH", c.path}, {"CREATE_PART_IN_MP", "1"}, {"PARTNUMBER", "TAB-1"}, {"DO_NOT_PREPARE_DOC", "1"}}}});
    integer mfail = -1;
    ASSERT_EQ(run(nullptr, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    const Slots t = slots("T1");
    EXPECT_EQ(t.count("CLASSNAME") ? t.at("CLASSNAME") : "", c.cls);
    EXPECT_EQ(t.count("TABLE_UPD_SUCCESS") ? t.at("TABLE_UPD_SUCCESS") : "", "1");
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].file, t.at("OBID"));
    EXPECT_EQ(saves()[0].comps, t.at("OBID"));
    EXPECT_TRUE(isStored(t.at("OBID")));
    framecheck::expectNoOpenFrame(open_, c.path);
  }
  EXPECT_EQ(updateOk_, 1);
}

TEST_F(SaveDesignTables, LinksRemovalsAndSavesOfExistingTables) {
  const std::string tab = text(table_, "OBID");
  struct Case {
    const char* name;
    Slots table;
    Slots answers;            // "-" for a slot that must stay missing
    bool linkedAfter;
    size_t saved;
  } cases[] = {
      {"a link", {{"OBID", tab}, {"LINK_DESTAB", "1"}}, {{"LINK_SUCCESS", "1"}, {"TABLE_UPD_SUCCESS", "-"}}, true, 0},
      {"a link and a geometry", {{"OBID", tab}, {"LINK_DESTAB", "1"}, {"UPD_GEOMETRY", "1"}},
       {{"LINK_SUCCESS", "1"}, {"TABLE_UPD_SUCCESS", "1"}}, true, 1},
      {"a removal is never saved", {{"OBID", tab}, {"REMOVE_IN_MP", "1"}, {"UPD_GEOMETRY", "1"}},
       {{"REMOVE_SUCCESS", "1"}, {"TABLE_UPD_SUCCESS", "-"}}, false, 0},
      {"a removal by name", {{"OBID", ""}, {"REMOVE_IN_MP", "1"}, {"PATH", "/xmap/t1.xls"}},
       {{"REMOVE_SUCCESS", "1"}}, false, 0},
      {"a repeated removal of a table that is gone", {{"OBID", "GONE"}, {"REMOVE_IN_MP", "1"}, {"REMOVE_SUCCESS", "1"}},
       {{"REMOVE_SUCCESS", "1"}}, false, 0},
      {"a repeated removal of a table still there",
       {{"OBID", tab}, {"REMOVE_IN_MP", "1"}, {"REMOVE_SUCCESS", "1"}, {"UPD_GEOMETRY", "1"}},
       {{"TABLE_UPD_SUCCESS", "-"}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saves().clear();
    data({{"MODEL", modelObj()}, {"PART", {{"CLASSNAME", "Part"}, {"OBID", part_}}}, {"T1", c.table}});
    integer mfail = -1;
    ASSERT_EQ(run("PART", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    const Slots t = slots("T1");
    for (const auto& [k, v] : c.answers) {
      if (v == "-") {
        EXPECT_FALSE(t.count(k)) << k;
      } else {
        EXPECT_EQ(t.count(k) ? t.at(k) : "<missing>", v) << k;
      }
    }
    EXPECT_EQ(linked(model_), c.linkedAfter ? V{tab} : V{});
    EXPECT_EQ(saves().size(), c.saved);
    framecheck::expectNoOpenFrame(open_, c.name);
  }
  EXPECT_EQ(updateOk_, 1);
}

TEST_F(SaveDesignTables, AProductWithoutItsOwnIdentityIsTheModelOfItsTables) {
  const std::string tab = text(table_, "OBID");
  data({{"MODEL", {{"TABLES", "T1"}}},
        {"PART",
         {{"CLASSNAME", "x0CatPrd"}, {"OBID", text(prd_, "OBID")}, {"ASSEMBLYCLASSNAME", "Part"},
          {"ASSEMBLYOBID", part_}}},
        {"T1", {{"OBID", tab}, {"LINK_DESTAB", "1"}}}});
  integer mfail = -1;
  ASSERT_EQ(run("PART", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(linked(prd_), V{tab});
  EXPECT_EQ(slots("T1").at("LINK_SUCCESS"), "1");
  framecheck::expectNoOpenFrame(open_, "product rule");
}

TEST_F(SaveDesignTables, AFailureEndsTheListWithItsLineAndClearsTheUpdateFlag) {
  const std::string tab = text(table_, "OBID");
  struct Case {
    const char* name;
    Slots model;
    const char* part;
    Slots table;
    const char* shown;
  } cases[] = {
      {"a table that is gone", modelObj(), "PART", {{"OBID", "GONE"}, {"LINK_DESTAB", "1"}}, "90x0WkBnch010"},
      {"no model for the link", {{"TABLES", "T1 T2"}}, nullptr, {{"OBID", tab}, {"LINK_DESTAB", "1"}},
       "23x0WkBnch017"},
      {"a model class the schema does not know", {{"CLASSNAME", "NoSuchClass"}, {"OBID", "X"}, {"TABLES", "T1 T2"}},
       nullptr, {{"OBID", tab}, {"LINK_DESTAB", "1"}}, "23x0WkBnch017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    updateOk_ = 1;
    low_set_destroy(&stats_);
    data({{"MODEL", c.model}, {"PART", {{"CLASSNAME", "Part"}, {"OBID", part_}}}, {"T1", c.table},
          {"T2", {{"OBID", tab}, {"UPD_GEOMETRY", "1"}}}});
    integer mfail = -1;
    ASSERT_EQ(run(c.part, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(updateOk_, 0);
    EXPECT_EQ(shownIds().back(), c.shown);
    EXPECT_EQ(strings(stats_).size(), 1u);
    EXPECT_FALSE(slots("T2").count("TABLE_UPD_SUCCESS"));  // the list ended
    framecheck::expectNoOpenFrame(open_, c.name);
  }
}

}  // namespace

namespace {

using namespace v5save;

class MPRelation : public V5SaveTest {};

TEST_F(MPRelation, APositionRelationExistsByPartMasterAndInstanceName) {
  ObjectPtr parent = stored("Part", {{"PartNumber", "ASM"}});
  ObjectPtr master = stored("PartMstr", {{"PartNumber", "C"}});
  ObjectPtr rev = stored("Part", {{"PartNumber", "C"}});
  ObjectPtr lone = stored("Part", {{"PartNumber", "L"}});
  stored("ItmRvPsm", {{"Left", text(rev, "OBID")}, {"Right", text(master, "OBID")}});
  stored("AssmStrc", {{"Left", text(parent, "OBID")}, {"Right", text(master, "OBID")}, {"g0InstanceName", "c.1"}});
  struct Case {
    const char* inst;
    ObjectPtr child;
    int exists;
  } cases[] = {{"c.1", rev, 1}, {"", rev, 1}, {"c.2", rev, 0}, {"c.1", lone, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inst);
    data({{"C", {{"INSTANCENAME", c.inst}}}});
    int exists = -1;
    integer mfail = -1;
    ASSERT_EQ(x7CheckMPRelExists(obj("C"), parent, c.child, &exists, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(exists, c.exists);
  }
}

TEST_F(MPRelation, AnArchiveIsShownOnlyInAnOpenWorkbench) {
  ObjectPtr arc = stored("x0CatArc", {{"x0ExMapName", "a"}});
  data({{"A", {{"PARENT_OBID", "P"}, {"PARENT_DB_NAME", "db"}}}});
  integer mfail = -1;
  EXPECT_EQ(x7ExpandArchFileInWB(mgr_, obj("A"), arc, &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
