// The copy decision of a product or process file and the design tables of a model or
// product file: the path in the exchange map with its separator, the registration of
// handled paths, what a re-read finds the session has (open in CATIA, in the exchange map
// with the vault's time, readable in the exchange map), and the exchange objects of the
// design tables with their copies.
#include <gtest/gtest.h>

#include "plt/nls.h"
#include "transfer_files_fixture.h"

namespace {

using namespace transfertest;
using transferfiles::fileExits;
using transferfiles::split;

// The user may not edit a file that lies below "locked" in the vault.
PLTstatus refuseLockedEdit(void** args) {
  string path = nullptr;
  objGetAttribute(arg<ObjectPtr>(args, 0), "RelativePath", &path);
  const bool locked = path && std::string(path) == "locked";
  *arg<integer*>(args, 2) = locked && arg<PLTconstString>(args, 1) == std::string("Edit") ? 1001 : 0;
  return 0;
}

// The design tables of each model, by the model's OBID.
std::map<std::string, std::vector<ObjectPtr>>& tablesOf() {
  static std::map<std::string, std::vector<ObjectPtr>> t;
  return t;
}
PLTstatus designTables(void** args) {
  SetOfObjects tables = low_set_create(4);
  SetOfStrings names = low_set_create_str(4);
  for (ObjectPtr t : tablesOf()[obidOf(arg<ObjectPtr>(args, 0))]) {
    low_set_add(tables, copyOf(t));
    low_set_add_str(names, (obidOf(t) + ".CATPart").c_str());
  }
  *arg<SetOfObjects*>(args, 2) = tables;
  *arg<SetOfStrings*>(args, 3) = names;
  *arg<integer*>(args, 4) = 0;
  return 0;
}

class ExmapCopy : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    registerLookup(fileExits);
    site_.replace("g0GenBinx3GetDesignTables", designTables);
    site_.replace("x0CatPrtValidateMsgAccess", refuseLockedEdit);
    tablesOf().clear();
    handled_ = low_set_create_str(4);
    fresh();
  }
  void fresh() {
    for (auto& l : lists_) {
      low_set_destroy(&l);
      l = low_set_create_str(4);
    }
  }
  void TearDown() override {
    low_set_destroy(&handled_);
    for (auto& l : lists_) low_set_destroy(&l);
    sys_objset_rm(&context_);
    TransferTest::TearDown();
  }
  struct Answer {
    PLTstatus status = -1;
    integer mfail = -1;
    int useExisting = -1;
    int link = 7;
    std::string path = "<untouched>";
  };
  Answer decide(ObjectPtr f, const char* request, const char* exchange = "/maps/s1", const char* name = "bolt") {
    Answer a;
    string path = nullptr;
    a.status = x7CopyFileToExmapIfNecessary(f, 0, &a.useExisting, &a.link, exchange, name, "V5", "ux",
                                            osUser().c_str(), attr(f, "FullPath"), "ux", osUser().c_str(), request,
                                            handled_, &path, &lists_[0], &lists_[1], &lists_[2], &lists_[3],
                                            &lists_[4], &lists_[5], context_, &a.mfail);
    if (path) a.path = path;
    nlsStrFree(path);
    return a;
  }
  static const char* attr(ObjectPtr o, const char* n) {
    string v = nullptr;
    objGetAttribute(o, n, &v);
    return v;
  }
  sysObj* contextEntry(const char* key) {
    if (!context_) context_ = sys_objset_create();
    sysObj* o = sys_objset_obj_get(context_, key);
    if (!o) sys_objset_obj_create(context_, key, &o);
    return o;
  }
  std::vector<std::string> queued() { return exits::ExitsTest::strings(lists_[5]); }
  std::vector<std::string> handled() { return exits::ExitsTest::strings(handled_); }
  SetOfStrings handled_ = nullptr;
  SetOfStrings lists_[6] = {};
  sysObjSet* context_ = nullptr;
};

TEST_F(ExmapCopy, ThePathTakesTheSeparatorOfTheExchangeMap) {
  ObjectPtr f = file("x0CatPrt", "F");
  Answer slash = decide(f, "ASSEMBLY_READ", "/exmap");
  EXPECT_EQ(slash.status, 0);
  EXPECT_EQ(slash.mfail, 0);
  EXPECT_EQ(slash.path, "/exmap/bolt.CATPart");
  EXPECT_EQ(decide(f, "ASSEMBLY_READ", "D:\\exmap").path, "D:\\exmap\\bolt.CATPart");
  EXPECT_EQ(handled(), (std::vector<std::string>{"/exmap/bolt.CATPart", "D:\\exmap\\bolt.CATPart"}));
}

TEST_F(ExmapCopy, AnEmptyExchangeMapDecidesNothing) {
  Answer a = decide(file("x0CatPrd", "F"), "ASSEMBLY_READ", "");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0);
  EXPECT_EQ(a.path, "<untouched>");
  EXPECT_TRUE(handled().empty());
  EXPECT_TRUE(queued().empty());
}

TEST_F(ExmapCopy, AReadQueuesEveryTimeAndARereadWithContextOnlyTheFirst) {
  ObjectPtr f = file("x0CatPrd", "F");
  decide(f, "ASSEMBLY_READ");
  Answer again = decide(f, "ASSEMBLY_READ");
  EXPECT_EQ(queued(), (std::vector<std::string>{"/maps/s1/bolt.CATProduct", "/maps/s1/bolt.CATProduct"}));
  EXPECT_EQ(again.link, 7);  // a copy listed, no link made: the caller's value stays
  EXPECT_EQ(handled().size(), 1u);
  fresh();
  low_set_destroy(&handled_);
  handled_ = low_set_create_str(4);
  contextEntry("unrelated");
  decide(f, "ASSEMBLY_REREAD");
  Answer second = decide(f, "ASSEMBLY_REREAD");
  EXPECT_EQ(queued().size(), 1u);
  EXPECT_EQ(second.useExisting, 0);
}

TEST_F(ExmapCopy, ARereadWithoutContextAsksTheExchangeMapEachTime) {
  ObjectPtr f = file("x0CatPrd", "F");
  decide(f, "ASSEMBLY_REREAD");
  decide(f, "ASSEMBLY_REREAD");  // not copied yet: queued again
  EXPECT_EQ(queued().size(), 2u);
  fresh();
  plttest::spit(ux_ + "/maps/s1/bolt.CATProduct", "in the map");
  decide(f, "ASSEMBLY_REREAD");
  EXPECT_TRUE(queued().empty());
}

TEST_F(ExmapCopy, TheSessionTellsWhatItHasOnAReread) {
  struct Case {
    const char* request;
    bool open;
    const char* modTime;
    bool queued;
    int useExisting;
  } cases[] = {
      {"ASSEMBLY_REREAD", true, "2026-12-01", false, 0},        {"ASSEMBLY_GETCATALOG", false, "2026-12-01", false, 1},
      {"ASSEMBLY_USEPDMSTRUCTURE", false, "2026-11-30", true, 0}, {"ASSEMBLY_READ", true, "2026-12-01", true, 0},
      {nullptr, true, "2026-12-01", true, 0},
  };
  ObjectPtr f = file("x0CatPrd", "F");
  for (const Case& k : cases) {
    sys_objset_rm(&context_);
    if (k.open) sys_obj_slot_set(contextEntry("OPEN_FILES"), "bolt.CATProduct", "");
    sys_obj_slot_set(contextEntry("F"), "MODTIME", k.modTime);
    fresh();
    low_set_destroy(&handled_);
    handled_ = low_set_create_str(4);
    Answer a = decide(f, k.request);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(queued().size(), k.queued ? 1u : 0u) << (k.request ? k.request : "null") << " " << k.modTime;
    EXPECT_EQ(a.useExisting, k.useExisting) << (k.request ? k.request : "null");
  }
}

class DesignTables : public ExmapCopy {
 protected:
  void SetUp() override {
    ExmapCopy::SetUp();
    models_ = low_set_create_str(4);
  }
  void TearDown() override {
    low_set_destroy(&models_);
    ExmapCopy::TearDown();
  }
  ObjectPtr table(const char* id, std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    // Tables of the CATIA part class here: the file class that carries the CATIA
    // description and project.
    return file("x0CatPrt", id, attrs);
  }
  struct Out {
    PLTstatus status = -1;
    integer mfail = -1;
    std::string keys = "<null>", names = "<null>";
  };
  Out insert(ObjectPtr model, const char* request = "ASSEMBLY_READ", const char* exchange = "/maps/s1") {
    Out o;
    string keys = nullptr, names = nullptr;
    o.status = x7InsertDesignTables(mgr_, nullptr, model, nullptr, exchange, "ux", osUser().c_str(), request, models_,
                                    handled_, 0, "-", 1, nullptr, "V5", 1, context_, &lists_[0], &lists_[1],
                                    &lists_[2], &lists_[3], &lists_[4], &lists_[5], &keys, &names, &o.mfail);
    if (keys) o.keys = keys;
    if (names) o.names = names;
    nlsStrFree(keys);
    nlsStrFree(names);
    return o;
  }
  SetOfStrings models_ = nullptr;
};

TEST_F(DesignTables, AFileWithoutTablesWritesNothing) {
  Out o = insert(file("x0CatPrt", "M"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_EQ(o.keys, "<null>");
  EXPECT_EQ(o.names, "<null>");
  EXPECT_TRUE(all().empty());
}

TEST_F(DesignTables, ATableOnAnUnmanagedHostIsNamedButNeitherWrittenNorCopied) {
  ObjectPtr m = file("x0CatPrt", "M");
  tablesOf()["M"] = {table("T1", {{"DataItemDesc", "first"}}), table("T2", {{"HostName", ""}}),
                     table("T3", {{"RelativePath", "locked"}, {"DataItemDesc", ""}})};
  Out o = insert(m);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_EQ(o.names, "{T1.CATPart} {T2.CATPart} {T3.CATPart}");
  const std::vector<std::string> keys = split(o.keys.c_str());
  ASSERT_EQ(keys.size(), 2u);
  const Slots first{{"DESCRIPTION", "first"},        {"PROJECT", ""},      {"FILENAME", "/maps/s1/T1.CATPart"},
                    {"ID", "T1"},                    {"CHANGEABLE", "1"},     {"EXTERNAL_LOCATION", "/maps/s1/T1.CATPart"},
                    {"DB_NAME", "db1"},              {"CLASSNAME", "x0CatPrt"}, {"MODIFICATION_DATE_GMT", "2026-12-01"}};
  EXPECT_EQ(slots(keys[0]), first);
  EXPECT_EQ(slots(keys[1]).at("ID"), "T3");
  EXPECT_EQ(slots(keys[1]).at("DESCRIPTION"), "-");
  EXPECT_EQ(slots(keys[1]).at("CHANGEABLE"), "0");
  // The copy is named by the file's own path, whatever the site listed.
  EXPECT_EQ(queued(), (std::vector<std::string>{"/maps/s1/T1.CATPart", "/maps/s1/locked.CATPart"}));
  EXPECT_EQ(exits::ExitsTest::strings(lists_[2]), (std::vector<std::string>{"/vault/T1", "/vault/T3"}));
}

TEST_F(DesignTables, AnEmptyExchangeMapWritesTheTablesWithoutPathOrCopy) {
  ObjectPtr m = file("x0CatPrt", "M");
  tablesOf()["M"] = {table("T1")};
  Out o = insert(m, "ASSEMBLY_READ", "");
  const std::vector<std::string> keys = split(o.keys.c_str());
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(slots(keys[0]).at("FILENAME"), "");
  EXPECT_EQ(slots(keys[0]).at("EXTERNAL_LOCATION"), "");
  EXPECT_TRUE(queued().empty());
}

TEST_F(DesignTables, OneTableOfTwoModelsIsWrittenTwiceAndCopiedOnceNeverLinked) {
  ObjectPtr t = table("T1");
  tablesOf()["M1"] = {t};
  tablesOf()["M2"] = {t};
  insert(file("x0CatPrt", "M1"));
  insert(file("x0CatPrt", "M2"));
  EXPECT_EQ(all().size(), 2u);
  EXPECT_EQ(queued(), (std::vector<std::string>{"/maps/s1/T1.CATPart"}));
  EXPECT_EQ(exits::ExitsTest::strings(models_), (std::vector<std::string>{"/maps/s1/T1.CATPart"}));
  EXPECT_TRUE(exits::ExitsTest::strings(handled_).empty());
}

TEST_F(DesignTables, ARereadLeavesOutWhatTheSessionHas) {
  ObjectPtr m = file("x0CatPrt", "M");
  tablesOf()["M"] = {table("T1"), table("T2"), table("T3")};
  sys_obj_slot_set(contextEntry("OPEN_FILES"), "T1.CATPart", "");
  sys_obj_slot_set(contextEntry("T2"), "MODTIME", "2026-12-01");
  sys_obj_slot_set(contextEntry("T3"), "MODTIME", "2026-11-30");
  Out o = insert(m, "ASSEMBLY_REREAD");
  const std::vector<std::string> keys = split(o.keys.c_str());
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(slots(keys[0]).count("USE_FILE_IN_EXMAP"), 0u);
  EXPECT_EQ(slots(keys[1]).at("USE_FILE_IN_EXMAP"), "1");
  EXPECT_EQ(slots(keys[2]).count("USE_FILE_IN_EXMAP"), 0u);
  EXPECT_EQ(queued(), (std::vector<std::string>{"/maps/s1/T3.CATPart"}));
}

TEST_F(DesignTables, ARereadWithoutContextCopiesNoTableReadableInTheMap) {
  ObjectPtr m = file("x0CatPrt", "M");
  tablesOf()["M"] = {table("T1"), table("T2")};
  plttest::spit(ux_ + "/maps/s1/T1.CATPart", "in the map");
  insert(m, "ASSEMBLY_REREAD");
  EXPECT_EQ(queued(), (std::vector<std::string>{"/maps/s1/T2.CATPart"}));
}

TEST_F(DesignTables, ATableWithoutUserEndsTheCallEvenOnAnUnmanagedHost) {
  ObjectPtr m = file("x0CatPrt", "M");
  tablesOf()["M"] = {table("T1"), table("T2", {{"UsrName", ""}, {"HostName", ""}})};
  Out o = insert(m);
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.mfail, 0);
  EXPECT_EQ(split(o.keys.c_str()).size(), 1u);
}

}  // namespace
