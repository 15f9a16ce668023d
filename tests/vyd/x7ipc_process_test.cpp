// The CATProcess object of a V5 save: a creation making the process part, its file in the
// vault and its document, answered on the process and the owning part, then the part's
// process relations; an update saving the file again from the exchange map; the refusals
// that change nothing; a creation that does not complete leaving nothing of it; relations
// that cannot be applied leaving the process unanswered. Every failure clears the update
// flag and returns no mfail, so the walk goes on. No frame is left open.
#include "synch_fixture.h"
#include "vyd/vydutil/x7ipc.h"

// The container's own entries (the product library's table).

namespace {

using namespace synchtest;

class CatPrc : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    putExchVar("g0Exmap", "/xmap");
    user_ = part("U-1");
    masters_[user_] = store("PartMstr");
    store("ItmRvPsm", {{"Left", user_.c_str()}, {"Right", masters_[user_].c_str()}});
  }
  PLTstatus process(integer* mfail) {
    return inMessage(
        [&] { return x7ProcessV5CatPrc(tree_, node("PARENT"), node("PRC"), &stats_, &updateOk_, mfail); });
  }
  // The owning part with one product relation to the used part, its process object and the
  // CATProcess file CATIA wrote.
  void creation(const Objects::mapped_type& parent = {}, const Objects::mapped_type& prc = {},
                const char* file = "Line1.CATProcess") {
    Objects t{{"PARENT", {{"CATPROCESS", "PRC"}, {"SUBASSRELATIONS", "R1"}, {"PARTNUMBER", "Line1"}}},
              {"PRC",
               {{"CHANGEABLE", "1"},
                {"PATH", std::string("/xmap/") + file},
                {"EXTERNAL_LOCATION", exchangeFile(file, "process bytes")}}},
              {"R1", {{"SUBASSRELATIONS", "USED"}, {"PROCESSLIST", "PRODUCT"}}},
              {"USED", {{"OBID", user_}, {"CLASSNAME", "Part"}}}};
    for (const auto& [k, v] : parent) t["PARENT"][k] = v;
    for (const auto& [k, v] : prc) t["PRC"][k] = v;
    tree(t);
    confirmProcessDialogs();
  }
  int storedParts(const char* number) {
    SetOfObjects found = nullptr;
    dbQueryAttr("Part", "PartNumber", 0, number, &found);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  // The file's last update as the answer carries it ("" when it has none).
  std::string lastUpdate(const std::string& obid) {
    const std::string v = stored(obid, "LastUpdate");
    return v == "<none>" ? "" : v;
  }
  std::string user_;
};

TEST_F(CatPrc, ACreationMakesPartFileAndDocumentThenTheRelations) {
  creation();
  integer mfail = -1;
  ASSERT_EQ(process(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  const auto prc = slots("PRC");
  const auto parent = slots("PARENT");
  ASSERT_EQ(storedParts("Line1"), 1);
  EXPECT_EQ(parent.at("PARTNUMBER"), "Line1");
  EXPECT_EQ(stored(parent.at("OBID"), "PartNumber"), "Line1");
  EXPECT_EQ(parent.at("CLASSNAME"), "Part");
  EXPECT_EQ(parent.at("CHANGEABLE"), "1");
  EXPECT_EQ(prc.at("ID"), prc.at("OBID"));
  EXPECT_EQ(prc.at("CLASSNAME"), "x0CatPrc");
  EXPECT_EQ(prc.at("CHANGEABLE"), "1");
  EXPECT_EQ(stored(prc.at("OBID"), "RelativePath"), "Line1.CATProcess");
  EXPECT_EQ(vaultFile("Line1.CATProcess"), "process bytes");
  // The file's place in the exchange map replaces the path CATIA wrote.
  EXPECT_EQ(prc.at("EXTERNAL_LOCATION"), "/xmap/Line1.CATProcess");
  EXPECT_EQ(prc.at("PROCESS_SUCCESS"), "1");
  EXPECT_EQ(prc.at("MODIFICATION_DATE_GMT"), lastUpdate(prc.at("OBID")));
  ASSERT_EQ(relationsOf("PartDoc", parent.at("OBID")).size(), 1u);
  // The relation starts at the part just made.
  EXPECT_EQ(slotOf("R1", "CREATED_IN_MP"), "1");
  EXPECT_EQ(stored(slotOf("R1", "OBID"), "Left"), parent.at("OBID"));
}

TEST_F(CatPrc, RefusalsChangeNothingAndClearTheFlag) {
  struct Case {
    const char* name;
    Objects::mapped_type parent, prc;
  } cases[] = {
      {"not writable", {}, {{"CHANGEABLE", "0"}}},
      {"writable not said", {}, {{"CHANGEABLE", ""}}},
      {"no path", {}, {{"PATH", ""}}},
      {"a part that exists already", {{"OBID", part("OLD")}}, {}},
      {"no file to copy", {}, {{"EXTERNAL_LOCATION", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    creation(c.parent, c.prc);
    const auto before = slots("PRC");
    updateOk_ = 1;
    integer mfail = -1;
    ASSERT_EQ(process(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updateOk_, 0);
    EXPECT_EQ(slots("PRC"), before);
    EXPECT_EQ(storedParts("Line1"), 0);
    EXPECT_EQ(slotOf("R1", "CREATED_IN_MP"), "<none>");
    EXPECT_EQ(low_set_size(stats_), 0);
  }
  EXPECT_TRUE(vaultFiles().empty());
}

// A creation step failing in the frame, as a site answers it.
PLTstatus noDocument(void** a) {
  *arg<int*>(a, 2) = 0;
  *arg<string*>(a, 3) = nlsStrDup("The process document could not be made.");
  *arg<integer*>(a, 4) = 0;
  return 0;
}
PLTstatus noFile(void** a) {
  *arg<ObjectPtr*>(a, 1) = nullptr;
  *arg<int*>(a, 2) = 0;
  *arg<string*>(a, 3) = nlsStrDup("The process file could not be made.");
  *arg<integer*>(a, 4) = 0;
  return 0;
}

TEST_F(CatPrc, ACreationThatDoesNotCompleteLeavesNothingOfIt) {
  struct Case {
    const char* name;
    const char* key;
    methodPtr_t entry;
    size_t lines;
  } cases[] = {
      {"no document", "Partx3PreparePrcDoc", &noDocument, 1},
      {"no file", "Partx3CreatePrcFile", &noFile, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    creation();
    site_.replace(c.key, c.entry);
    updateOk_ = 1;
    low_set_destroy(&stats_);
    integer mfail = -1;
    ASSERT_EQ(process(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updateOk_, 0);
    EXPECT_EQ(storedParts("Line1"), 0);
    EXPECT_TRUE(vaultFiles().empty());
    for (const char* s : {"OBID", "ID", "PROCESS_SUCCESS"}) EXPECT_EQ(slotOf("PRC", s), "<none>") << s;
    EXPECT_EQ(slotOf("PARENT", "OBID"), "<none>");
    EXPECT_EQ(slotOf("R1", "CREATED_IN_MP"), "<none>");
    EXPECT_EQ(static_cast<size_t>(low_set_size(stats_)), c.lines);
    site_.restore(c.key);
  }
}

TEST_F(CatPrc, RelationsThatCannotBeAppliedLeaveTheProcessUnanswered) {
  creation({}, {});
  sys_obj_slot_set(node("R1"), "PROCESSLIST", "TOOL");
  integer mfail = -1;
  ASSERT_EQ(process(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  // Part and file are made and answered; the process is not done.
  EXPECT_EQ(storedParts("Line1"), 1);
  EXPECT_NE(slotOf("PARENT", "OBID"), "<none>");
  EXPECT_EQ(slotOf("PRC", "PROCESS_SUCCESS"), "<none>");
}

class CatPrcUpdate : public CatPrc {
 public:
  void SetUp() override {
    CatPrc::SetUp();
    spit(ux_ + "/vault/p7.CATProcess", "former process");
    file_ = text(SaveTest::stored("x0CatPrc", "p7.CATProcess"), "OBID");
    owner_ = part("P-7");
  }
  void update(const Objects::mapped_type& prc = {}, const Objects::mapped_type& parent = {}) {
    Objects t{{"PARENT", {{"OBID", owner_}, {"CLASSNAME", "Part"}, {"CATPROCESS", "PRC"}}},
              {"PRC",
               {{"OBID", file_},
                {"CLASSNAME", "x0CatPrc"},
                {"CHANGEABLE", "1"},
                {"PATH", exchangeFile("p7.CATProcess", "saved by CATIA")}}}};
    for (const auto& [k, v] : prc) t["PRC"][k] = v;
    for (const auto& [k, v] : parent) t["PARENT"][k] = v;
    tree(t);
  }
  std::string file_, owner_;
};

TEST_F(CatPrcUpdate, TheFileIsSavedAgainFromTheExchangeMap) {
  update();
  integer mfail = -1;
  ASSERT_EQ(process(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  EXPECT_EQ(vaultFile("p7.CATProcess"), "saved by CATIA");
  EXPECT_EQ(slotOf("PRC", "PROCESS_SUCCESS"), "1");
  EXPECT_EQ(slotOf("PRC", "MODIFICATION_DATE_GMT"), lastUpdate(file_));
  EXPECT_EQ(low_set_size(stats_), 1);  // the save's own line
}

TEST_F(CatPrcUpdate, AFileThatCannotBeFoundOrSavedIsReported) {
  struct Case {
    const char* name;
    Objects::mapped_type prc;
    int lines;
  } cases[] = {
      {"no class", {{"CLASSNAME", ""}}, 1},
      // A class from the file that holds no process is never sent the lookup.
      {"a class that is no container", {{"CLASSNAME", "Part"}}, 1},
      // The lookup answers the failure itself: no line of the handler's.
      {"a file that is gone", {{"OBID", "GONE"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    update(c.prc);
    updateOk_ = 1;
    low_set_destroy(&stats_);
    integer mfail = -1;
    ASSERT_EQ(process(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updateOk_, 0);
    EXPECT_EQ(low_set_size(stats_), c.lines) << "the text of 23x0CatPrd007";
    EXPECT_EQ(slotOf("PRC", "PROCESS_SUCCESS"), "<none>");
    EXPECT_EQ(vaultFile("p7.CATProcess"), "former process");
  }
}

TEST_F(CatPrcUpdate, RelationsOfAnOwnerWithoutIdentityFailAfterTheSave) {
  update({}, {{"OBID", ""}, {"SUBASSRELATIONS", "R1"}});
  sys_obj_slot_set(node("PARENT"), "OBID", "");
  Objects t = objects(tree_);
  t["R1"] = {{"SUBASSRELATIONS", "USED"}, {"PROCESSLIST", "PRODUCT"}};
  t["USED"] = {{"OBID", user_}};
  tree(t);
  integer mfail = -1;
  ASSERT_EQ(process(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(vaultFile("p7.CATProcess"), "saved by CATIA");
  EXPECT_EQ(slotOf("PRC", "PROCESS_SUCCESS"), "<none>");
}

}  // namespace
