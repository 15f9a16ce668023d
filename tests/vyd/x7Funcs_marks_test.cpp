// The change marks of the supplier import: a returned structure's flags mark the workbench
// nodes they name and collect the database objects concerned, and the change lists of the
// export session are written from those, in OBID order, once per object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exch_fixture.h"
#include "vyd/vydutil/x7Funcs.h"
#include "wbtree_fixture.h"

namespace {

using V = std::vector<std::string>;
using exchtest::Objects;

// Runs x7MarkChangedItems on a returned structure against a stored workbench tree, then reads the
// marks back from the stored nodes.
class Marks : public wbtree::TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // I1 shows M1 first; I2 shows M1 again and M2; the third relation shows no item.
    storeShownTree({{"E1", "ROOT", "I1", nullptr, {{"R1", "M1"}}},
                    {"E2", "I1", "I2", nullptr, {{"R2", "M1"}, {"R3", "M2"}}},
                    {"E3", "I1", nullptr}});
    // The root's own models. RR1 and RR2 are the names by which repValues finds the nodes, MR1 and
    // MR2 the model OBIDs that turn up in the collected set.
    storeRoot({{"RR1", "MR1"}, {"RR2", "MR2"}});
  }
  // A stored object of the class with that OBID.
  std::string stored(const char* cls, const char* obid, std::initializer_list<std::pair<const char*, const char*>> more = {}) {
    ObjectPtr o = make(cls, {{"OBID", obid}});
    for (const auto& [n, v] : more) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0) << cls;
    return text(o, "OBID");
  }
  // Status and mfail start at -1, so a call that leaves either unset cannot pass for a success.
  struct Run {
    PLTstatus status = -1;
    integer mfail = -1;
    V geo, pos, prd;
  };
  // The three sets exist before the call and are passed by address. Their OBIDs are copied into
  // strings first, because the loop then disposes of the sets with their objects and the structure
  // goes last.
  static Run mark(const Objects& file) {
    sysObjSet* mgr = exchtest::objset(file);
    SetOfObjects geo = low_set_create(1), pos = low_set_create(1), prd = low_set_create(1);
    Run r;
    r.status = x7MarkChangedItems(mgr, &geo, &pos, &prd, &r.mfail);
    r.geo = wbtree::obids(geo);
    r.pos = wbtree::obids(pos);
    r.prd = wbtree::obids(prd);
    for (SetOfObjects* s : {&geo, &pos, &prd}) ulyObjDisposeAll(s);
    sys_objset_rm(&mgr);
    return r;
  }
  // Adds the comparison result, 0 or 1, for each text shown so far in the test.
  size_t marksShown() const {
    size_t n = 0;
    for (const auto& t : shownTexts()) n += t.id == "32MarkChngedItms010";
    return n;
  }
};

// O1 names E2, the relation that shows I2, so I2 is marked. O2 names E9, which is stored but shown
// nowhere: collected, nothing marked. O3 names E1 but has an empty child list, so it is passed
// over and I1 stays unmarked.
TEST_F(Marks, FlagsMarkTheirNodesAndCollectTheirObjects) {
  const std::string product = stored("x0CatPrd", "PRD-1");
  stored("AssmStrc", "E2");
  stored("AssmStrc", "E9");  // stands for no workbench item
  // Key lists appear both with braces and as plain words; the two forms are mixed on purpose of
  // coverage and must be read alike.
  const Objects file = {
      {"ROOT", {{"DOCCOMS", "D0 D0b"}, {"SUBASSRELATIONS", "{O1}"}, {"PRODUCT", "P1 P2 P3"}}},
      {"D0", {{"ID", "not-a-model"}, {"S_VYD_CHANGED_GEO", "1"}}},
      {"D0b", {{"ID", "MR1"}, {"S_VYD_CHANGED_GEO", "yes"}}},
      {"P1", {{"ID", "PRD-1"}, {"CLASSNAME", "x0CatPrd"}, {"S_VYD_CHANGED_PRD", "1"}}},
      {"P2", {{"ID", "SVYD_DUMMY_OBID"}, {"CLASSNAME", "x0CatPrd"}, {"S_VYD_CHANGED_PRD", "1"}}},
      {"P3", {{"ID", "PRD-1"}, {"CLASSNAME", "Part"}, {"S_VYD_CHANGED_PRD", "1"}}},
      {"O1", {{"SUBASSRELATIONS", "{C1}"}, {"NHA_ID", "E2"}, {"S_VYD_CHANGED_POS", "1"}}},
      {"C1", {{"DOCCOMS", "{D1}"}, {"SUBASSRELATIONS", "O2 O3"}}},
      {"D1", {{"ID", "M1"}, {"S_VYD_CHANGED_GEO", "1"}}},
      {"O2", {{"SUBASSRELATIONS", "{C2}"}, {"NHA_ID", "E9"}, {"S_VYD_CHANGED_POS", "1"}}},
      {"O3", {{"SUBASSRELATIONS", ""}, {"NHA_ID", "E1"}, {"S_VYD_CHANGED_POS", "1"}}},
      {"C2", {}},
  };
  const Run r = mark(file);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  // No document of the file names MR2, so it can only come from the root's own models. M1 comes
  // from D1, further down.
  EXPECT_EQ(r.geo, (V{"M1", "MR1", "MR2"})) << "a changed root document stands for every root model";
  EXPECT_EQ(r.pos, (V{"E2", "E9"})) << "a relation without item is listed all the same";
  // P1 alone counts. P3 carries the same OBID as P1 but the class Part, and P2 the dummy OBID.
  EXPECT_EQ(r.prd, V{product}) << "the dummy and a class that is no CATIA product are not looked up";
  EXPECT_EQ(repValues("R1"), V{"x4MarkOn"});
  // M1 is shown under I1 by R1 and again under I2 by R2; the mark goes to R1.
  EXPECT_EQ(repValues("R2"), V{"<none>"}) << "only the first node showing a model is marked";
  EXPECT_EQ(repValues("R3"), V{"<none>"});
  EXPECT_EQ(repValues("RR1"), V{"x4MarkOn"});
  EXPECT_EQ(repValues("RR2"), V{"x4MarkOn"});
  EXPECT_EQ(marks("I2"), V{"x4MarkOn"});
  EXPECT_EQ(marks("I1"), V{"<none>"}) << "an occurrence without part is skipped, flag or not";
  // Several nodes were marked, yet the message is shown once for the whole call.
  EXPECT_EQ(marksShown(), 1u);
}

// The first file has no ROOT at all, the second has one whose document names the existing model M1
// but carries no flag. Both are successes with nothing to do, not failures.
TEST_F(Marks, NothingFlaggedOrNoRootMarksNothing) {
  for (const Objects& file : {Objects{{"TICKET", {{"EXPSESSION_OBID", "x"}}}},
                              Objects{{"ROOT", {{"DOCCOMS", "{D0}"}}}, {"D0", {{"ID", "M1"}}}}}) {
    const Run r = mark(file);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(r.geo, V{});
    EXPECT_EQ(repValues("RR1"), V{"<none>"});
    EXPECT_EQ(marksShown(), 0u);
  }
}

// In both files D0, a document of the root, is flagged. A mark on RR1 would therefore show that
// something had been stored before the fault further down was met.
TEST_F(Marks, AMalformedStructureFailsBeforeAnythingIsStored) {
  struct Case {
    const char* name;
    Objects file;
  } cases[] = {
      {"two parts below one occurrence",
       {{"ROOT", {{"DOCCOMS", "{D0}"}, {"SUBASSRELATIONS", "{O1}"}}},
        {"D0", {{"S_VYD_CHANGED_GEO", "1"}}},
        {"O1", {{"SUBASSRELATIONS", "C1 C2"}}},
        {"C1", {}},
        {"C2", {}}}},
      {"a part below itself",
       {{"ROOT", {{"DOCCOMS", "{D0}"}, {"SUBASSRELATIONS", "{O1}"}}},
        {"D0", {{"S_VYD_CHANGED_GEO", "1"}}},
        {"O1", {{"SUBASSRELATIONS", "{C1}"}}},
        {"C1", {{"DOCCOMS", "{D1}"}, {"SUBASSRELATIONS", "{O2}"}}},
        {"D1", {{"ID", "M1"}, {"S_VYD_CHANGED_GEO", "1"}}},
        {"O2", {{"SUBASSRELATIONS", "{C1}"}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Run r = mark(c.file);
    EXPECT_EQ(r.status, 0);
    // The fault is reported in mfail while the status stays 0.
    EXPECT_EQ(r.mfail, 1001);
    EXPECT_EQ(repValues("RR1"), V{"<none>"}) << "the root's models are not marked";
    EXPECT_EQ(repValues("R1"), V{"<none>"}) << "the context is not stored";
    EXPECT_EQ(marksShown(), 0u);
  }
}

// A returned file chooses its shape: a chain of 100,000 levels is walked without the
// machine stack, and parts each reached through two occurrences sixty levels deep (2^60
// ways down) are walked once each; the flag at the bottom is found either way.
TEST_F(Marks, ADeepOrWidelySharedStructureIsWalkedOncePerPart) {
  // The relation named at the bottom of both shapes has to exist in the database to be collected.
  stored("AssmStrc", "E2");
  for (int shape = 0; shape < 2; ++shape) {
    SCOPED_TRACE(shape == 0 ? "chain" : "shared parts");
    const int levels = shape == 0 ? 100000 : 60;
    Objects file;
    std::string part = "ROOT";
    // Each turn hangs one level below the last part: for i = 0 ROOT leads through A0 to P0, and in
    // the second shape through B0 to the same P0. The number of paths thus doubles per level while
    // the file grows by three objects.
    for (int i = 0; i < levels; ++i) {
      const std::string n = std::to_string(i), next = "P" + n;
      file[part]["SUBASSRELATIONS"] = shape == 0 ? "{A" + n + "}" : "{A" + n + "} {B" + n + "}";
      file["A" + n] = {{"SUBASSRELATIONS", "{" + next + "}"}};
      if (shape == 1) file["B" + n] = {{"SUBASSRELATIONS", "{" + next + "}"}};
      file[next] = {};
      part = next;
    }
    // The flagged relation hangs under the last part. C is needed, because an occurrence without a
    // part is skipped and its flag would go unseen.
    file[part]["SUBASSRELATIONS"] = "{O}";
    file["O"] = {{"SUBASSRELATIONS", "{C}"}, {"NHA_ID", "E2"}, {"S_VYD_CHANGED_POS", "1"}};
    file["C"] = {};
    const Run r = mark(file);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    // One entry, however many ways lead down to O.
    EXPECT_EQ(r.pos, V{"E2"});
  }
}

// The change lists: the target rewritten, in OBID order, each object once.
class ChangeLists : public wbtree::TreeTest {
 protected:
  // Both the list and the table are filled beforehand, so the tests can tell rewriting from
  // appending.
  ObjectPtr session() {
    ObjectPtr s = make("x0ExpObj", {{"OBID", "S1"}});
    objListAdd(s, "x0ChangedGeoList", "from before");
    objSetTableAttribute(s, "x0ChangedPosTable", 0, "x0PartNumber1", "from before");
    return s;
  }
  static V list(ObjectPtr o, const char* a) {
    SetOfStrings l = nullptr;  // the object's
    objListGetList(o, a, &l);
    return strings(l);
  }
  // Turns each table row into one string with a bar after every cell; a row with "x", no second
  // value and "first" reads "x|<unset>|first|". Searching for "|first|" then matches a whole cell
  // and no part of a longer name.
  static V rows(ObjectPtr o) {
    int n = 0;
    objGetTableSize(o, "x0ChangedPosTable", &n);
    V out;
    for (int i = 0; i < n; ++i) {
      std::string row;
      for (const char* col : {"x0PartNumber1", "x0PartNumber2", "g0InstanceName"}) {
        string v = nullptr;
        objGetTableAttribute(o, "x0ChangedPosTable", i, col, &v);
        row += std::string(v ? v : "<unset>") + "|";
      }
      out.push_back(row);
    }
    return out;
  }
  // Starts from a null set, which the first copy call creates. An object listed twice gives two
  // entries. The tests dispose of the set with ulyObjDisposeAll.
  static SetOfObjects setOf(std::initializer_list<ObjectPtr> objs) {
    SetOfObjects s = nullptr;
    for (ObjectPtr o : objs) ulyCopyObjectToSet(&s, o);
    return s;
  }
};

// B is given twice and ahead of A, so order and removal of duplicates are tested together.
TEST_F(ChangeLists, NamesFollowTheObidsOnceEach) {
  ObjectPtr s = session();
  ObjectPtr b = make("Part", {{"OBID", "B"}});
  ObjectPtr a = make("Part", {{"OBID", "A"}});
  SetOfObjects set = setOf({b, a, b});
  integer mfail = -1;
  ASSERT_EQ(x7ChangedGeoList(s, set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  std::string nameA, nameB;
  // The expected names come from the class's own display name method, run on a and b, so the test
  // does not depend on how such a name is put together.
  for (auto [o, name] : {std::pair{a, &nameA}, {b, &nameB}}) {
    integer own = -1;
    ASSERT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, o, &own), 0);
    *name = text(o, "DisplayedName");
  }
  EXPECT_EQ(list(s, "x0ChangedGeoList"), (V{nameA, nameB})) << "the earlier list is replaced";
  // Only the written list drops the duplicate; the set keeps both entries for B, now next to each
  // other.
  EXPECT_EQ(wbtree::obids(set), (V{"A", "B", "B"})) << "the set is sorted in place";
  ulyObjDisposeAll(&set);
}

TEST_F(ChangeLists, ARelationFlaggedTwiceIsOneRow) {
  ObjectPtr s = session();
  ObjectPtr parent = make("Part", {{"PartNumber", "P-TOP"}});
  ObjectPtr child = make("Part", {{"PartNumber", "P-SUB"}});
  // Parent and child are stored before rel is called, because rel reads their OBIDs for Left and
  // Right.
  ASSERT_EQ(dbStoreObject(parent), 0);
  ASSERT_EQ(dbStoreObject(child), 0);
  // The strings behind the c_str() calls live until the end of the make statement, so they are
  // valid just long enough for the attributes to be set.
  auto rel = [&](const char* obid, const char* inst) {
    ObjectPtr r = make("AssmStrc", {{"OBID", obid}, {"Left", text(parent, "OBID").c_str()},
                                    {"Right", text(child, "OBID").c_str()}, {"g0InstanceName", inst}});
    return r;
  };
  ObjectPtr r2 = rel("R2", "second"), r1 = rel("R1", "first");
  // R2 comes first and twice; the rows must come out as R1 and then a single R2.
  SetOfObjects set = setOf({r2, r1, r2});
  integer mfail = -1;
  ASSERT_EQ(x7ChangedPosList(s, set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const V got = rows(s);
  // Stops the test on a mismatch, as got[0] and got[1] are read next.
  ASSERT_EQ(got.size(), 2u) << "rows count distinct relations; the earlier table is gone";
  EXPECT_NE(got[0].find("|first|"), std::string::npos) << got[0];
  EXPECT_NE(got[1].find("|second|"), std::string::npos) << got[1];
  ulyObjDisposeAll(&set);
}

}  // namespace
