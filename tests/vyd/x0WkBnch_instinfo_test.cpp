// The CAD side's instance query through its stub: a part child's relation is found among
// the parent's assembly relations (a position and quantity relation by its row, composed
// "name#index" or by the name stored with the row), a file child's position among the
// parent's models; parent and child are looked up by OBID, with the database only when
// VYD_USE_DB_NAME is "ON". The relations are real, their trafos and names read by the
// landed messages; the lookups and the parent's structure answer through a site's rows.
#include <map>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "queryanswers.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;
using queryanswers::copies;
using queryanswers::Entries;
using queryanswers::entries;
using queryanswers::obidOf;

struct World {
  ObjectPtr parent = nullptr, child = nullptr;
  std::vector<ObjectPtr> parts, rels;          // the parent's assembly, at the same index
  std::vector<ObjectPtr> models, positions;    // the parent's models and positions
  std::map<std::string, std::string> occNames;  // position OBID -> occurrence name
  integer parentFails = 0;
  std::vector<std::string> calls;
  std::vector<std::string> storedRels;  // the parent's relations as the store holds them
  std::string renamed;                  // a site's name for the third row, set in memory
};
World w;

// (className, partOBID, partObj, mfail)
PLTstatus parentPlain(void** a) {
  w.calls.push_back(std::string("parent ") + arg<PLTconstString>(a, 0) + " " + arg<PLTconstString>(a, 1));
  *arg<ObjectPtr*>(a, 2) = nullptr;
  if (w.parent && !w.parentFails) objCopy(w.parent, arg<ObjectPtr*>(a, 2));
  *arg<integer*>(a, 3) = w.parentFails;
  return 0;
}
// (className, partOBID, partDbName, partObj, mfail)
PLTstatus parentDb(void** a) {
  w.calls.push_back(std::string("parent db ") + arg<PLTconstString>(a, 2));
  *arg<ObjectPtr*>(a, 3) = nullptr;
  if (w.parent) objCopy(w.parent, arg<ObjectPtr*>(a, 3));
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// (className, cls, obid, rel class, relationship, rel obid, item, rel, mfail)
PLTstatus childPlain(void** a) {
  w.calls.push_back(std::string("child ") + arg<PLTconstString>(a, 1));
  *arg<ObjectPtr*>(a, 6) = nullptr;
  *arg<ObjectPtr*>(a, 7) = nullptr;
  if (w.child) objCopy(w.child, arg<ObjectPtr*>(a, 6));
  *arg<integer*>(a, 8) = 0;
  return 0;
}
// (className, cls, obid, db, rel class, relationship, rel obid, item, rel, mfail)
PLTstatus childDb(void** a) {
  w.calls.push_back(std::string("child db ") + arg<PLTconstString>(a, 3));
  *arg<ObjectPtr*>(a, 7) = nullptr;
  *arg<ObjectPtr*>(a, 8) = nullptr;
  if (w.child) objCopy(w.child, arg<ObjectPtr*>(a, 7));
  *arg<integer*>(a, 9) = 0;
  return 0;
}
// (classname, assObj, partsInAss, partRels, mfail)
PLTstatus partsInAssembly(void** a) {
  *arg<SetOfObjects*>(a, 2) = copies(w.parts);
  *arg<SetOfObjects*>(a, 3) = copies(w.rels);
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// The parent's assembly with its relations loaded from the store, the third row renamed
// in memory after the load when the world says so.
PLTstatus storedAssembly(void** a) {
  SetOfObjects rels = nullptr;
  for (const std::string& id : w.storedRels) {
    ObjectPtr r = nullptr;
    if (PLTstatus st = dbLoadObject(id.c_str(), &r)) return st;
    if (!w.renamed.empty()) objSetTableAttribute(r, "x0TrafoList", 2, "g0InstanceName", w.renamed.c_str());
    ulyAddObjectToSet(&rels, r);
  }
  *arg<SetOfObjects*>(a, 2) = copies(w.parts);
  *arg<SetOfObjects*>(a, 3) = rels;
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// (this, WorkBnchObj, GenItemObj, models, positions, bVisuMode, mfail)
PLTstatus relatedModels(void** a) {
  *arg<SetOfObjects*>(a, 3) = copies(w.models);
  *arg<SetOfObjects*>(a, 4) = copies(w.positions);
  *arg<integer*>(a, 6) = 0;
  return 0;
}
PLTstatus occName(void** a) {
  auto it = w.occNames.find(obidOf(arg<ObjectPtr>(a, 0)));
  *arg<string*>(a, 1) = it == w.occNames.end() ? nullptr : nlsStrDup(it->second.c_str());
  *arg<integer*>(a, 2) = 0;
  return 0;
}
PLTstatus trafo(void** a) {
  SetOfStrings s = low_set_create_str(16);
  for (int i = 0; i < 16; ++i) low_set_add_str(s, i % 5 == 0 ? "1" : "0");
  *arg<SetOfStrings*>(a, 1) = s;
  *arg<integer*>(a, 2) = 0;
  return 0;
}

// A site's own names for the rows (index, out name, mfail): "site-" and the index, the
// indexes asked recorded.
std::vector<std::string> namesAsked;
PLTstatus siteRowName(void** a) {
  const std::string index = arg<PLTconstString>(a, 1);
  namesAsked.push_back(index);
  *arg<string*>(a, 2) = nlsStrDup(("site-" + index).c_str());
  *arg<integer*>(a, 3) = 0;
  return 0;
}

// A site's own trafos of a relation (this, indexes, matrices, unit, mfail): index 7 at
// a matrix of its own.
PLTstatus siteTrafos(void** a) {
  SetOfStrings indexes = low_set_create_str(1), matrices = low_set_create_str(1);
  low_set_add_str(indexes, "7");
  low_set_add_str(matrices, "site ");
  *arg<SetOfStrings*>(a, 1) = indexes;
  *arg<SetOfStrings*>(a, 2) = matrices;
  *arg<string*>(a, 3) = nlsStrDup("inch");
  *arg<integer*>(a, 4) = 0;
  return 0;
}

const char kIdentity[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";

class InstInfos : public ExitsTest {
 protected:
  InstInfos() {
    config_ =
        "[host stored]\nVYD_STORE_MULTI_INSTANCENAME=ON\n[host db]\nVYD_USE_DB_NAME=ON\n"
        "[host lower]\nVYD_STORE_MULTI_INSTANCENAME=on\nVYD_USE_DB_NAME=on\n";
  }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    site_.replace("Partx3GetPartObjViaObid", parentPlain);
    site_.replace("Partx3GetPartObjViaObidDb", parentDb);
    site_.replace("g0GenWBg3GetObjectViaObid", childPlain);
    site_.replace("g0GenWBg3GetObjViaObidAndDB", childDb);
    site_.replace("x0WkBnchg3GetPartsInAssembly", partsInAssembly);
    site_.replace("Partg3GetRelatedModels", relatedModels);
    site_.replace("Relationg3GetOccName", occName);
    site_.replace("Relationg3GetTrafo", trafo);
    w = World{};
    w.parent = object("Part", "PA");
    w.child = object("Part", "PC");
    wb_ = make("x0WkBnch");
  }
  void TearDown() override {
    w = World{};
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
  ObjectPtr object(const char* cls, const char* obid) {
    ObjectPtr o = make(cls);
    objSetAttribute(o, "OBID", obid);
    objSetAttribute(o, "CurDbName", "db1");
    return o;
  }
  // A position and quantity relation named `name` with a row per index, the first matrix
  // cell of each row its index, and the row names given (none: no name).
  ObjectPtr poq(const char* obid, const char* name, const std::vector<std::string>& indexes,
                const std::vector<const char*>& rowNames = {}) {
    ObjectPtr r = object("x2AsmPoQ", obid);
    objSetAttribute(r, "g0InstanceName", name);
    objSetAttribute(r, "g0TUnit", "mm");
    for (size_t k = 0; k < indexes.size(); ++k) {
      const int row = static_cast<int>(k);
      objSetTableAttribute(r, "x0TrafoList", row, "x0TrafoIndex", indexes[k].empty() ? nullptr : indexes[k].c_str());
      for (int c = 0; c < 16; ++c) {
        const std::string cell = "TMatrix" + std::to_string(c / 4 + 1) + std::to_string(c % 4 + 1);
        objSetTableAttribute(r, "x0TrafoList", row, cell.c_str(), c % 5 == 0 ? "1" : "0");
      }
      objSetTableAttribute(r, "x0TrafoList", row, "TMatrix14", indexes[k].empty() ? "0" : indexes[k].c_str());
      if (k < rowNames.size()) objSetTableAttribute(r, "x0TrafoList", row, "g0InstanceName", rowNames[k]);
    }
    return r;
  }
  ObjectPtr plain(const char* obid, const char* name) {
    ObjectPtr r = object("AssmStrc", obid);
    if (name) objSetAttribute(r, "g0InstanceName", name);
    objSetAttribute(r, "g0TUnit", "mm");
    for (int c = 0; c < 16; ++c) {
      const std::string cell = "TMatrix" + std::to_string(c / 4 + 1) + std::to_string(c % 4 + 1);
      objSetAttribute(r, cell.c_str(), c % 5 == 0 ? "1" : "0");
    }
    return r;
  }
  Entries ask(const Entries& in, PLTstatus* st, integer* mfail) {
    NVSET nvs = nullptr;
    for (const auto& [n, v] : in) dlow_nvs_set(&nvs, n.c_str(), v.c_str());
    NVSET out = nullptr;
    *st = _x3GetInstInfos("x0WkBnch", 0, "x0WkBnch", nvs, "/xmap/", wb_, &out, mfail);
    Entries e = entries(out);
    dlow_nvs_destroy(&out);
    dlow_nvs_destroy(&nvs);
    return e;
  }
  // The answer to the request for an instance, which succeeds without a failure.
  Entries answered(const char* instance) {
    const char* what = instance ? instance : "no name";
    PLTstatus st = -1;
    integer mfail = -1;
    Entries e = ask(request(instance), &st, &mfail);
    EXPECT_EQ(st, 0) << what;
    EXPECT_EQ(mfail, 0) << what;
    return e;
  }
  static Entries request(const char* instance, const char* childClass = "Part") {
    Entries e{{"OBID", "PC"}, {"DB_NAME", "cdb"}, {"CLASSNAME", childClass},
              {"PARENT_OBID", "PA"}, {"PARENT_DB_NAME", "pdb"}, {"PARENT_CLASSNAME", "Part"}};
    if (instance) e.insert(e.begin(), {"INSTANCENAME", instance});
    return e;
  }
  static std::string value(const Entries& e, const char* name) {
    for (const auto& [n, v] : e)
      if (n == name) return v;
    return "<absent>";
  }
  ObjectPtr wb_ = nullptr;
};

TEST_F(InstInfos, ComposedNamesFindTheRowByItsIndex) {
  w.parts = {w.child};
  w.rels = {poq("R1", "Bolt", {"1", "3"})};
  struct Case {
    const char* instance;
    std::string index;  // "<absent>" for no answer
  } cases[] = {{"Bolt#3", "3"}, {"Bolt#1", "1"}, {"Bolt", "<absent>"}, {"Bolt#2", "<absent>"}};
  for (const char* host : {"off", "lower"}) {  // "on" is not "ON": composed mode
    ASSERT_EQ(cfgSetHostName(host), 0);
    for (const Case& c : cases) {
      PLTstatus st = -1;
      integer mfail = -1;
      Entries e = ask(request(c.instance), &st, &mfail);
      ASSERT_EQ(st, 0) << c.instance;
      EXPECT_EQ(mfail, 0) << c.instance;
      EXPECT_EQ(value(e, "RELATION_MATRIX_INDEX"), c.index) << c.instance;
      if (c.index == "<absent>") {
        EXPECT_TRUE(e.empty()) << c.instance;
        continue;
      }
      EXPECT_EQ(e, (Entries{{"RELATION_OBID", "R1"},
                            {"RELATION_DB_NAME", "db1"},
                            {"RELATION_MATRIX_INDEX", c.index},
                            {"RELATION_MATRIX", "1 0 0 " + c.index + " 0 1 0 0 0 0 1 0 0 0 0 1 "},
                            {"RELATION_UNIT", "mm"},
                            {"RELATION_USE_HASH", "1"}}))
          << c.instance;
    }
  }
}

TEST_F(InstInfos, StoredNamesFindTheRowByItsOwnNameAndSkipFreeRows) {
  ASSERT_EQ(cfgSetHostName("stored"), 0);
  w.parts = {w.child, w.child};
  // A free row (no index) comes first; it has no name and is no failure.
  w.rels = {poq("R1", "Bolt", {"", "4", "7"}, {nullptr, "left", "right"})};
  struct Case {
    const char* instance;
    std::string index;
  } cases[] = {{"right", "7"}, {"left", "4"}, {"Bolt#4", "<absent>"}};
  for (const Case& c : cases) {
    Entries e = answered(c.instance);
    EXPECT_EQ(value(e, "RELATION_MATRIX_INDEX"), c.index) << c.instance;
    if (c.index != "<absent>") {
      EXPECT_EQ(value(e, "RELATION_USE_HASH"), "0");
    }
  }
}

// A row's name is what x3GetInstNameForIndex answers for its index: the name of the last
// row holding that index, the relation's name composed with the index for a row without
// one, none for a free row (which an absent name matches).
TEST_F(InstInfos, StoredNamesAreTheNamesAnsweredForTheRowsIndexes) {
  ASSERT_EQ(cfgSetHostName("stored"), 0);
  w.parts = {w.child};
  w.rels = {poq("R1", "Bolt", {"4", "", "5", "4", "7"}, {"first", "loose", nullptr, "second", "right"})};
  struct Case {
    const char* instance;
    std::string obid, index;
  } cases[] = {{"right", "R1", "7"},         {"Bolt#5", "R1", "5"},          {"second", "R1", "4"},
               {"first", "<absent>", "<absent>"}, {"loose", "<absent>", "<absent>"}, {nullptr, "R1", "<absent>"}};
  for (const Case& c : cases) {
    const char* what = c.instance ? c.instance : "no name";
    Entries e = answered(c.instance);
    EXPECT_EQ(value(e, "RELATION_OBID"), c.obid) << what;
    EXPECT_EQ(value(e, "RELATION_MATRIX_INDEX"), c.index) << what;
  }
}

// A site's own names for the rows are asked of every row up to the one that matches.
TEST_F(InstInfos, ASitesRowNamesAreAskedOfEveryRowWalked) {
  ASSERT_EQ(cfgSetHostName("stored"), 0);
  site_.replace("x2AsmPoQx3GetInstNameForIndex", siteRowName);
  w.parts = {w.child};
  w.rels = {poq("R1", "Bolt", {"", "4", "7", "9"}, {nullptr, "left", "right", "far"})};
  struct Case {
    const char* instance;
    std::string index;
    std::vector<std::string> asked;
  } cases[] = {{"site-7", "7", {"", "4", "7"}}, {"right", "<absent>", {"", "4", "7", "9"}}};
  for (const Case& c : cases) {
    namesAsked.clear();
    Entries e = answered(c.instance);
    EXPECT_EQ(value(e, "RELATION_MATRIX_INDEX"), c.index) << c.instance;
    EXPECT_EQ(namesAsked, c.asked) << c.instance;
  }
}

// A stored relation asked again and again is asked as it stands: its rows rewritten and
// stored in between, or changed in memory after the load, answer as they are now.
TEST_F(InstInfos, AStoredRelationIsAskedAsItStandsNow) {
  ASSERT_EQ(cfgSetHostName("stored"), 0);
  site_.replace("x0WkBnchg3GetPartsInAssembly", storedAssembly);
  ObjectPtr r = poq("R9", "Bolt", {"", "4", "7"}, {nullptr, "left", "right"});
  ASSERT_EQ(dbStoreObject(r), 0);
  w.parts = {w.child};
  w.storedRels = {"R9"};
  auto found = [&](const char* instance) {
    PLTstatus st = -1;
    integer mfail = -1;
    Entries e = ask(request(instance), &st, &mfail);
    EXPECT_EQ(st, 0) << instance;
    EXPECT_EQ(mfail, 0) << instance;
    return value(e, "RELATION_MATRIX_INDEX") + " / " + value(e, "RELATION_MATRIX");
  };
  const std::string at7 = "7 / 1 0 0 7 0 1 0 0 0 0 1 0 0 0 0 1 ";
  EXPECT_EQ(found("right"), at7);
  EXPECT_EQ(found("right"), at7);
  EXPECT_EQ(found("left"), "4 / 1 0 0 4 0 1 0 0 0 0 1 0 0 0 0 1 ");

  ASSERT_EQ(objSetTableAttribute(r, "x0TrafoList", 1, "g0InstanceName", "right"), 0);
  ASSERT_EQ(objSetTableAttribute(r, "x0TrafoList", 2, "g0InstanceName", "left"), 0);
  ASSERT_EQ(objSetTableAttribute(r, "x0TrafoList", 1, "TMatrix14", "5"), 0);
  ASSERT_EQ(dbStoreObject(r), 0);
  EXPECT_EQ(found("right"), "4 / 1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1 ");
  EXPECT_EQ(found("left"), at7);

  w.renamed = "moved";
  EXPECT_EQ(found("moved"), at7);
  EXPECT_EQ(found("left"), "<absent> / <absent>");
  w.renamed.clear();
  EXPECT_EQ(found("left"), at7);

  // Rows stored under a frame that is then cleared: the rows stored before it answer again.
  int frame = 0;
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  ASSERT_EQ(objSetTableAttribute(r, "x0TrafoList", 2, "g0InstanceName", "moved"), 0);
  ASSERT_EQ(objSetTableAttribute(r, "x0TrafoList", 2, "TMatrix14", "8"), 0);
  ASSERT_EQ(dbStoreObject(r), 0);
  EXPECT_EQ(found("moved"), "7 / 1 0 0 8 0 1 0 0 0 0 1 0 0 0 0 1 ");
  EXPECT_EQ(found("left"), "<absent> / <absent>");
  ASSERT_EQ(dbClearFrame(frame), 0);
  EXPECT_EQ(found("moved"), "<absent> / <absent>");
  EXPECT_EQ(found("left"), at7);

  // A site's own trafos of the relation answer in place of the kept ones.
  site_.replace("x2AsmPoQx3GetTrafos", siteTrafos);
  EXPECT_EQ(found("left"), "7 / site ");
}

TEST_F(InstInfos, APlainRelationMatchesItsInstanceNameAndAnAbsentNameMatchesOnlyAnAbsentOne) {
  ObjectPtr other = object("Part", "PX");
  w.parts = {other, w.child, w.child};
  w.rels = {plain("R0", "Nut"), plain("R1", nullptr), plain("R2", "Nut")};
  struct Case {
    const char* instance;
    std::string relation;
  } cases[] = {{"Nut", "R2"}, {nullptr, "R1"}, {"Screw", "<absent>"}};
  for (const Case& c : cases) {
    PLTstatus st = -1;
    integer mfail = -1;
    Entries e = ask(request(c.instance), &st, &mfail);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(value(e, "RELATION_OBID"), c.relation) << (c.instance ? c.instance : "no name");
    if (c.relation == "R2") {
      EXPECT_EQ(value(e, "RELATION_MATRIX"), kIdentity);
      EXPECT_EQ(value(e, "RELATION_UNIT"), "mm");
      EXPECT_EQ(value(e, "RELATION_MATRIX_INDEX"), "<absent>");
    }
  }
}

TEST_F(InstInfos, AnAbsentUnitLeavesItsPairOut) {
  w.parts = {w.child};
  ObjectPtr r = plain("R1", "Nut");
  objSetAttribute(r, "g0TUnit", nullptr);
  w.rels = {r};
  PLTstatus st = -1;
  integer mfail = -1;
  Entries e = ask(request("Nut"), &st, &mfail);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(value(e, "RELATION_OBID"), "R1");
  EXPECT_EQ(value(e, "RELATION_MATRIX"), kIdentity);
  EXPECT_EQ(value(e, "RELATION_UNIT"), "<absent>");
}

TEST_F(InstInfos, TheArchiveFilterAndTheAssociatedRelation) {
  ObjectPtr archived = plain("RA", "Nut");
  objSetAttribute(archived, "g0IsArchiveChild", "+");
  ObjectPtr unarchived = plain("RU", "Nut");
  objSetAttribute(unarchived, "g0IsArchiveChild", "-");
  ObjectPtr rev = object("AsRevRev", "RV");
  ObjectPtr assoc = plain("RS", "Nut");
  objSetObject(rev, "AssocRelationObj", assoc);
  ObjectPtr foreign = object("g2PEStrc", "RF");
  struct Case {
    const char* what;
    std::vector<ObjectPtr> rels;
    const char* archive;  // ARCHIVE_BOM_CHILD, null for none
    std::string want;
  } cases[] = {
      {"archived passed over without the request", {archived, unarchived}, nullptr, "RU"},
      {"only the archived with the request", {unarchived, archived}, "0", "RA"},
      {"an empty request is no request", {archived, unarchived}, "", "RU"},
      {"an AsRevRev answers its associated relation", {rev}, nullptr, "RS"},
      {"another relation class is never answered", {foreign}, nullptr, "<absent>"},
  };
  for (const Case& c : cases) {
    w.rels = c.rels;
    w.parts.assign(c.rels.size(), w.child);
    Entries in = request("Nut");
    if (c.archive) in.push_back({"ARCHIVE_BOM_CHILD", c.archive});
    PLTstatus st = -1;
    integer mfail = -1;
    Entries e = ask(in, &st, &mfail);
    ASSERT_EQ(st, 0) << c.what;
    EXPECT_EQ(mfail, 0) << c.what;
    EXPECT_EQ(value(e, "RELATION_OBID"), c.want) << c.what;
  }
}

TEST_F(InstInfos, AFileChildIsFoundByItsModelsPosition) {
  w.child = object("x0CT5Fle", "PC");
  ObjectPtr other = object("x0CT5Fle", "MX");
  ObjectPtr pos1 = object("AssmStrc", "S1"), pos2 = object("AssmStrc", "S2");
  w.occNames = {{"S1", "left"}, {"S2", "right"}};
  struct Case {
    const char* what;
    std::vector<ObjectPtr> models, positions;
    const char* instance;
    Entries want;
  } cases[] = {
      {"matching position",
       {other, w.child},
       {pos1, pos2},
       "right",
       {{"RELATION_OBID", "S2"}, {"RELATION_DB_NAME", "db1"}, {"RELATION_MATRIX", kIdentity}}},
      {"the first position decides", {w.child, w.child}, {pos1, pos2}, "right", {{"RELATION_OBID", "NO_GEOPOS"}}},
      {"no position at the child's indexes",
       {other, w.child, w.child},
       {pos1},
       "left",
       {{"RELATION_OBID", "NO_GEOPOS"}}},
      {"no position at all", {w.child}, {}, "left", {{"RELATION_OBID", "NO_GEOPOS"}}},
      {"no instance name", {w.child}, {pos1}, nullptr, {{"RELATION_OBID", "NO_GEOPOS"}}},
  };
  for (const Case& c : cases) {
    w.models = c.models;
    w.positions = c.positions;
    PLTstatus st = -1;
    integer mfail = -1;
    Entries e = ask(request(c.instance, "x0CT5Fle"), &st, &mfail);
    ASSERT_EQ(st, 0) << c.what;
    EXPECT_EQ(mfail, 0) << c.what;
    EXPECT_EQ(e, c.want) << c.what;
  }
}

TEST_F(InstInfos, LookupsUseTheDatabaseOnlyWhenSwitchedOnAndTheParentHasOne) {
  w.parts = {w.child};
  w.rels = {plain("R1", "Nut")};
  struct Case {
    const char* host;
    const char* parentDb;
    std::vector<std::string> calls;
  } cases[] = {
      {"db", "pdb", {"parent db pdb", "child db cdb"}},
      {"db", "", {"parent Part PA", "child Part"}},
      {"lower", "pdb", {"parent Part PA", "child Part"}},
      {"off", "pdb", {"parent Part PA", "child Part"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    w.calls.clear();
    Entries in = request("Nut");
    in[5].second = c.parentDb;
    PLTstatus st = -1;
    integer mfail = -1;
    Entries e = ask(in, &st, &mfail);
    ASSERT_EQ(st, 0) << c.host;
    EXPECT_EQ(w.calls, c.calls) << c.host << " " << c.parentDb;
    EXPECT_EQ(value(e, "RELATION_OBID"), "R1") << c.host;
  }
}

TEST_F(InstInfos, NothingToAnswerWithoutParentOrChild) {
  w.parts = {w.child};
  w.rels = {plain("R1", "Nut")};
  struct Case {
    const char* what;
    Entries in;
    bool parent, child;
    integer parentFails, mfail;
    std::vector<std::string> calls;
  } cases[] = {
      {"no parent class", {{"INSTANCENAME", "Nut"}, {"OBID", "PC"}, {"CLASSNAME", "Part"}, {"PARENT_OBID", "PA"}},
       true, true, 0, 0, {}},
      {"empty parent OBID",
       {{"INSTANCENAME", "Nut"}, {"OBID", "PC"}, {"CLASSNAME", "Part"}, {"PARENT_OBID", ""}, {"PARENT_CLASSNAME", "Part"}},
       true, true, 0, 0, {}},
      {"parent not found", request("Nut"), false, true, 0, 0, {"parent Part PA"}},
      {"parent lookup fails", request("Nut"), true, true, 1001, 1001, {"parent Part PA"}},
      {"child not found", request("Nut"), true, false, 0, 0, {"parent Part PA", "child Part"}},
      {"child neither file nor part", request("Nut", "x0WkBnch"), true, true, 0, 1001,
       {"parent Part PA", "child x0WkBnch"}},
  };
  ObjectPtr parent = w.parent, child = w.child;
  for (const Case& c : cases) {
    w.parent = c.parent ? parent : nullptr;
    w.child = c.child ? child : nullptr;
    w.parentFails = c.parentFails;
    w.calls.clear();
    PLTstatus st = -1;
    integer mfail = -1;
    Entries e = ask(c.in, &st, &mfail);
    EXPECT_EQ(st, 0) << c.what;
    EXPECT_EQ(mfail, c.mfail) << c.what;
    EXPECT_TRUE(e.empty()) << c.what;
    EXPECT_EQ(w.calls, c.calls) << c.what;
  }
}

}  // namespace
