// Product nodes of a synchronisation: a new part made with its product, a product made for
// an existing part (its data object, vault file and document), the ends of that creation
// that undo it (no path, no document, a failure after the document) and the refusal by the
// part, the update of a product container with its refusals, and an opcode that selects no
// product step.
#include "synch_fixture.h"

namespace {

using namespace synchtest;

PLTstatus noDocument(void** a) {
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<integer*>(a, 5) = 0;
  return 0;
}
PLTstatus addFails(void** a) {
  *arg<integer*>(a, 2) = 1001;
  return 0;
}
PLTstatus refuseProduct(void** a) {
  *arg<integer*>(a, 1) = 1001;
  return 0;
}

class SynchProduct : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    putExchVar("g0Exmap", "/xmap");
    workbenchPlace();
    part_ = part("P-1");
    src_ = exchangeFile("p1.CATProduct", "product bytes");
  }
  void nodes(const Objects::mapped_type& part, const Objects::mapped_type& product) {
    tree({{"COMMAND", {}}, {"PRT", part}, {"PRD", product}});
  }
  PLTstatus run(integer* mfail) {
    return inMessage([&] {
      return x7ProcessSynchProduct(tree_, node("PRT"), node("PRD"), &cache_, &updateOk_, &stats_, mfail);
    });
  }
  std::vector<std::string> storedOf(const char* cls, const char* attr = "OBID", const char* value = "*") {
    std::vector<std::string> out;
    SetOfObjects found = nullptr;
    dbQueryAttr(cls, attr, 1, value, &found);
    for (int i = 0; i < low_set_size(found); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(found, i)), "OBID"));
    ulyObjDisposeAll(&found);
    return out;
  }
  std::string part_, src_;
};

TEST_F(SynchProduct, ANewPartIsMadeWithItsProductAndBothAnswered) {
  nodes({{"OPCODE", "CREATE"}, {"PARTNUMBER", "N-1"}, {"NOMENCLATURE", "New"}}, {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", src_}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  const auto made = storedOf("Part", "PartNumber", "N-1");
  ASSERT_EQ(made.size(), 1u);
  const auto partRes = slots("PRT_Result");
  EXPECT_EQ(partRes.at("OBID"), made[0]);  // "ASSEMBLYOBID" arrives as OBID
  EXPECT_EQ(partRes.at("ISCOMPONENT"), "0");
  EXPECT_EQ(partRes.at("PARTNUMBER"), "N-1");
  EXPECT_EQ(partRes.count("ASSEMBLYOBID"), 0u);
  const auto prdRes = slots("PRD_Result");
  EXPECT_EQ(prdRes.at("ACTION_SUCCESS"), "1");
  EXPECT_FALSE(prdRes.at("OBID").empty());
  EXPECT_EQ(low_set_size(cache_), 2);
}

TEST_F(SynchProduct, AnExistingPartGetsItsProductDataFileAndDocument) {
  nodes({{"OPCODE", "UPDATE"}, {"OBID", part_}, {"PARTNUMBER", "P-1"}}, {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", src_}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  const auto data = storedOf("x0CatPrd");
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(vaultFile("p1.CATProduct"), "product bytes");
  const auto docs = relationsOf("PartDoc", part_);
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(relationsOf("Attach", stored(docs[0], "Right"), data[0]).size(), 1u);
  const auto prdRes = slots("PRD_Result");
  EXPECT_EQ(prdRes.at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(prdRes.at("OBID"), data[0]);
  EXPECT_EQ(prdRes.at("CLASSNAME"), "x0CatPrd");
  EXPECT_TRUE(prdRes.count("EXTERNAL_LOCATION"));
  EXPECT_EQ(low_set_size(cache_), 2);
}

TEST_F(SynchProduct, ACreationThatDoesNotGiveThePartItsProductUndoesItself) {
  const struct {
    const char* name;
    const char* key;
    methodPtr_t row;
    bool withPath;
    integer mfail;
    const char* count;
  } cases[] = {
      {"no path", nullptr, nullptr, false, 0, "0"},
      {"no document", "ProdBIx3CreateAndLinkPrdDoc", noDocument, true, 0, "1"},
      {"failure after the document", "ProdBIx3AddPrdData", addFails, true, 1001, "3"},
  };
  for (const auto& c : cases) {
    if (c.key) site_.replace(c.key, c.row);
    nodes({{"OPCODE", "UPDATE"}, {"OBID", part_}, {"PARTNUMBER", "P-1"}},
          {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", c.withPath ? src_ : ""}});
    low_set_destroy(&stats_);
    ulyObjDisposeAll(&cache_);
    updateOk_ = 1;
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0) << c.name;
    EXPECT_EQ(mfail, c.mfail) << c.name;
    EXPECT_EQ(updateOk_, 0) << c.name;
    EXPECT_TRUE(storedOf("x0CatPrd").empty()) << c.name;
    EXPECT_TRUE(relationsOf("PartDoc", part_).empty()) << c.name;
    EXPECT_TRUE(vaultFiles().empty()) << c.name;
    x3synch::Nvs p;
    dlow_nvs_set(&p.p, "COUNT", c.count);
    dlow_nvs_set(&p.p, "FILENAME", c.withPath ? "p1.CATProduct" : "P-1");  // the file, else the part
    string t = nullptr;
    nlsGetText("23Part013", p.p, &t);
    ASSERT_FALSE(strings(stats_).empty()) << c.name;
    EXPECT_EQ(strings(stats_).back(), low_trimwr(t)) << c.name;
    nlsStrFree(t);
    // The node stays answered unless the run failed; nothing reaches the cache.
    EXPECT_EQ(slotOf("PRD_Result", "ACTION_SUCCESS"), c.mfail ? "<none>" : "1") << c.name;
    EXPECT_EQ(slotOf("PRD_Result", "OBID"), "<none>") << c.name;
    EXPECT_EQ(low_set_size(cache_), 0) << c.name;
    if (c.key) site_.restore(c.key);
  }
}

TEST_F(SynchProduct, APartThatRefusesAProductGetsNoneAndTheRunGoesOn) {
  site_.replace("Partx3ValidatePrdRelCreate", refuseProduct);
  nodes({{"OPCODE", "UPDATE"}, {"OBID", part_}, {"PARTNUMBER", "P-1"}}, {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", src_}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_TRUE(storedOf("x0CatPrd").empty());
  EXPECT_EQ(slotOf("PRD_Result", "ACTION_SUCCESS"), "1");
  ASSERT_EQ(strings(stats_).size(), 1u);
  EXPECT_NE(strings(stats_)[0].find("P-1"), std::string::npos);
}

TEST_F(SynchProduct, AnUpdateSavesTheContainerUnlessItCannotBeChanged) {
  spit(ux_ + "/vault/c.CATProduct", "former");
  const std::string cnt = text(SaveTest::stored("g0GenCnt", "c.CATProduct"), "OBID");
  const struct {
    const char* name;
    const char* cls;
    const char* obid;
    bool denyEdit;
    integer mfail;
    int updateOk;
    const char* outcome;
  } cases[] = {
      {"saved", "g0GenCnt", cnt.c_str(), false, 0, 1, "1"},
      {"not a container class", "Part", cnt.c_str(), false, 0, 0, "<none>"},
      {"not found", "g0GenCnt", "no-such", false, 1001, 1, "<none>"},
      {"edit refused", "g0GenCnt", cnt.c_str(), true, 0, 0, "<none>"},  // the refusal stays: last
  };
  for (const auto& c : cases) {
    if (c.denyEdit) {
      ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "g0GenCnt", "Edit"), 0);
    }
    nodes({{"OPCODE", "UPDATE"}, {"OBID", part_}},
          {{"OPCODE", "UPDATE"}, {"OBID", c.obid}, {"CLASSNAME", c.cls}, {"DB_NAME", ""},
           {"EXTERNAL_LOCATION", exchangeFile("c.CATProduct", "saved")}});
    low_set_destroy(&stats_);
    updateOk_ = 1;
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0) << c.name;
    EXPECT_EQ(mfail, c.mfail) << c.name;
    EXPECT_EQ(updateOk_, c.updateOk) << c.name;
    EXPECT_EQ(slotOf("PRD_Result", "ACTION_SUCCESS"), c.outcome) << c.name;
    // A saved container tells so, a refused one why; a lookup that fails ends the run.
    EXPECT_EQ(strings(stats_).size(), c.mfail ? 0u : 1u) << c.name;
  }
}

TEST_F(SynchProduct, AnotherOpcodeSelectsNoProductStep) {
  for (const char* op : {"DROP", ""}) {
    nodes({{"OPCODE", "UPDATE"}, {"OBID", part_}}, {{"OPCODE", op}, {"EXTERNAL_LOCATION", src_}});
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0) << op;
    EXPECT_EQ(mfail, 0) << op;
    EXPECT_EQ(slotOf("PRD_Result", "ACTION_SUCCESS"), "<none>") << op;
    EXPECT_TRUE(storedOf("x0CatPrd").empty()) << op;
  }
}

}  // namespace
