// Component nodes of a synchronisation: a new component with its file and the answer it
// writes into both results, a new file for an existing component with its document, the
// end without document (the model answered "0", the run flag cleared), and the model
// update with the cases that save nothing.
#include "synch_fixture.h"

namespace {

using namespace synchtest;

std::string& dataPath() {
  static std::string p;
  return p;
}
// The component data class stands below g0GenMod, where the creation is not bound: the
// site's creation keeps the path it was given and stores a V5 file object.
PLTstatus siteCmpData(void** a) {
  dataPath() = arg<PLTconstString>(a, 1);
  ObjectPtr* data = arg<ObjectPtr*>(a, 3);
  *arg<integer*>(a, 4) = 0;
  PLTstatus dstat = objNew("x0CT5Fle", data);
  if (dstat == 0) dstat = objSetAttribute(*data, "OwnerDirName", "vault1");
  if (dstat == 0) dstat = objSetAttribute(*data, "RelativePath", "c.CATPart");
  return dstat ? dstat : dbStoreObject(*data);
}
PLTstatus noCmpDoc(void** a) {
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 0;
  return 0;
}

class SynchComponent : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    putExchVar("g0Exmap", "/xmap");
    workbenchPlace();
    src_ = exchangeFile("c.CATPart", "component bytes");
  }
  void nodes(const Objects::mapped_type& component, const Objects::mapped_type& model) {
    tree({{"COMMAND", {}}, {"CMP", component}, {"MOD", model}, {"INFO", {{"CATIA_NOTE", "7"}}}});
  }
  PLTstatus run(integer* mfail) {
    return inMessage([&] {
      return x7ProcessSynchComponent(tree_, node("CMP"), node("MOD"), &cache_, &updateOk_, &stats_, mfail);
    });
  }
  std::string src_;
};

TEST_F(SynchComponent, ANewComponentIsMadeWithItsFileAndBothResultsAnswered) {
  nodes({{"OPCODE", "CREATE"}, {"PARTNUMBER", "C-1"}, {"NOMENCLATURE", "Bolt"}},
        {{"OPCODE", "CREATE"}, {"CLASSNAME", "x0CatPrt"}, {"EXTERNAL_LOCATION", src_}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  const auto cmp = slots("CMP_Result"), mod = slots("MOD_Result");
  EXPECT_EQ(cmp.at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(mod.at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(stored(cmp.at("OBID"), "PartNumber"), "C-1");  // "CMPONENTOBID" as the component's OBID
  EXPECT_EQ(cmp.at("ISCOMPONENT"), "1");
  EXPECT_EQ(cmp.at("PARTNUMBER"), "C-1");
  EXPECT_EQ(mod.at("PARTNUMBER"), "C-1");
  EXPECT_EQ(mod.at("NOMENCLATURE"), "Bolt");
  EXPECT_NE(mod.at("OBID"), cmp.at("OBID"));  // the file's own
  EXPECT_EQ(mod.at("CLASSNAME"), "x0CatPrt");
  EXPECT_EQ(low_set_size(cache_), 2);
}

TEST_F(SynchComponent, AnExistingComponentGetsANewFileWithItsDocument) {
  site_.replace("x0CatPrtx3CreateCmpData", siteCmpData);
  spit(ux_ + "/vault/c.CATPart", "component bytes");  // as the creation would copy it
  integer launched = -1;  // the document is related over the workbench's relation class
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &launched), 0);
  const std::string cmp = part("C-2");
  nodes({{"OPCODE", "UPDATE"}, {"OBID", cmp}, {"CLASSNAME", "Part"}, {"DB_NAME", ""}, {"PARTNUMBER", "C-2"}},
        {{"OPCODE", "CREATE"}, {"CLASSNAME", "x0CatPrt"}, {"EXTERNAL_LOCATION", src_}, {"MODEL_INFO", "INFO"}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  EXPECT_EQ(dataPath(), src_);
  const std::string data = slotOf("MOD_Result", "OBID");
  EXPECT_TRUE(exists(data));
  EXPECT_EQ(slotOf("MOD_Result", "CLASSNAME"), "x0CT5Fle");
  EXPECT_EQ(slotOf("MOD_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("CMP_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(low_set_size(cache_), 0);
  const auto docs = relationsOf("PartDoc", cmp);
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(relationsOf("Attach", stored(docs[0], "Right"), data).size(), 1u);

  // Without a document the file stays, answered "0", and the run says not all was applied.
  site_.replace("ProdBIx3CreateCmpDoc", noCmpDoc);
  nodes({{"OPCODE", "UPDATE"}, {"OBID", cmp}, {"CLASSNAME", "Part"}, {"DB_NAME", ""}, {"PARTNUMBER", "C-2"}},
        {{"OPCODE", "CREATE"}, {"CLASSNAME", "x0CatPrt"}, {"EXTERNAL_LOCATION", src_}});
  mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(slotOf("MOD_Result", "ACTION_SUCCESS"), "0");
  EXPECT_EQ(slotOf("CMP_Result", "ACTION_SUCCESS"), "<none>");
}

TEST_F(SynchComponent, AModelUpdateSavesTheFileUnlessItCannotBeFoundOrChanged) {
  spit(ux_ + "/vault/f.model", "former");
  const std::string file = text(SaveTest::stored("x0CT4Fle", "f.model", {{"CurDbName", "local"}}), "OBID");
  const std::string cmp = part("C-3"), db = "local";
  const struct {
    const char* name;
    Objects::mapped_type model;
    bool denyEdit;
    int updateOk;
    const char* outcome;
    bool lineInComponent;
  } cases[] = {
      {"saved", {{"OBID", file}, {"CLASSNAME", "x0CT4Fle"}, {"DB_NAME", db}}, false, 1, "1", false},
      {"no class", {{"OBID", file}}, false, 0, "<none>", true},
      {"no database name", {{"OBID", file}, {"CLASSNAME", "x0CT4Fle"}}, false, 0, "<none>", false},
      {"not a file class", {{"OBID", file}, {"CLASSNAME", "Part"}, {"DB_NAME", db}}, false, 0, "<none>", true},
      {"no OBID", {{"CLASSNAME", "x0CT4Fle"}}, false, 1, "<none>", false},
      {"edit refused", {{"OBID", file}, {"CLASSNAME", "x0CT4Fle"}, {"DB_NAME", db}}, true, 0, "<none>", true},
  };
  for (const auto& c : cases) {
    if (c.denyEdit) {
      ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "x0CT4Fle", "Edit"), 0);
    }
    Objects::mapped_type model = c.model;
    model["OPCODE"] = "UPDATE";
    model["EXTERNAL_LOCATION"] = exchangeFile("f.model", "saved");
    nodes({{"OPCODE", "UPDATE"}, {"OBID", cmp}, {"CLASSNAME", "Part"}, {"DB_NAME", ""}}, model);
    low_set_destroy(&stats_);
    updateOk_ = 1;
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0) << c.name;
    EXPECT_EQ(mfail, 0) << c.name;
    EXPECT_EQ(updateOk_, c.updateOk) << c.name;
    EXPECT_EQ(slotOf("MOD_Result", "ACTION_SUCCESS"), c.outcome) << c.name;
    if (c.updateOk == 0) {
      EXPECT_EQ(listOf("CMP_Result", "STATS").size(), c.lineInComponent ? 1u : 0u) << c.name;
      EXPECT_EQ(strings(stats_).size(), c.lineInComponent ? 0u : 1u) << c.name;
    }
  }
}

}  // namespace
