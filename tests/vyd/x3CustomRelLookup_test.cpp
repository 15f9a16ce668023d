// Structure relations, positions and child parts found again by OBID through their
// stubs (in a named database, through a subclass's own lookup), and the sub-assembly
// relations of a part: a new one by the schema's drop, the one named anywhere below a
// father assembly (also in a structure that uses itself).
#include <map>

#include "positions_fixture.h"

namespace {

using positions::PositionsTest;
using exits::arg;

// The child parts of each assembly, as a site's part list gives them (OBID: parts).
std::map<std::string, std::vector<ObjectPtr>>& children() {
  // Built on first use and kept for the whole program, so SetUp has to clear it; otherwise parts
  // of an earlier test would still be listed.
  static std::map<std::string, std::vector<ObjectPtr>> c;
  return c;
}
// Counts the calls of partsInAssembly. Tests set it to 0 just before the lookup they measure,
// which shows how many assemblies were asked for their parts.
int partQueries = 0;
// Stands in for the part list query: argument 1 is the assembly, 2 and 3 receive the parts and
// their relations, 4 is mfail. The two sets run in parallel, one new AssmStrc per part. An
// assembly that is not in children() gets null sets.
PLTstatus partsInAssembly(void** a) {
  ++partQueries;
  string obid = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 1), "OBID", &obid);
  SetOfObjects parts = nullptr, rels = nullptr;
  // A std::string must not be built from null, so a missing OBID is looked up under the empty key.
  // The parts are copied into the set, which leaves the originals with the test.
  for (ObjectPtr p : children()[obid ? obid : ""]) {
    ulyCopyObjectToSet(&parts, p);
    ObjectPtr rel = nullptr;
    objNew("AssmStrc", &rel);
    ulyAddObjectToSet(&rels, rel);
  }
  *arg<SetOfObjects*>(a, 2) = parts;
  *arg<SetOfObjects*>(a, 3) = rels;
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// A site's own relation lookup on the workbench subclass.
PLTstatus siteRelation(void** a) {
  // The answer has the same OBID whatever was asked for, so a test can tell from FROM-SITE that
  // this function replied and not the default lookup.
  ObjectPtr rel = nullptr;
  objNew("AssmStrc", &rel);
  objSetAttribute(rel, "OBID", "FROM-SITE");
  *arg<ObjectPtr*>(a, 2) = rel;
  *arg<integer*>(a, 3) = 0;
  return 0;
}

// The helpers below reduce each lookup to the OBID it found, or <null>, so the tests can compare
// plain strings.
class ObidLookups : public PositionsTest {
 protected:
  // tstWB gives the tests a workbench class on which a site function can be registered without
  // touching x0WkBnch. The other lines define a relation class of their own and a drop rule that
  // selects it when a part master is dropped on a tstAsm.
  ObidLookups() {
    schema_ = "class tstWB x0WkBnch dynamic\nclass tstSubRel g2Relatn persistent\n"
              "relation tstSubRel tstSubUses tstSubUsedBy\nclass tstAsm Part persistent\n"
              "drop tstAsm PartMstr tstSubUses\n";
  }
  void SetUp() override {
    PositionsTest::SetUp();
    children().clear();
    partQueries = 0;
  }
  // Stores a relation under a chosen OBID in a chosen database. CurDbName has to be set before the
  // store, as the tests rely on it to place the object.
  ObjectPtr relationObj(const char* cls, const char* obid, const char* db = "main") {
    ObjectPtr rel = make(cls, {{"OBID", obid}, {"Left", "L"}, {"Right", "R"}});
    objSetAttribute(rel, "CurDbName", db);
    EXPECT_EQ(dbStoreObject(rel), 0);
    return rel;
  }
  // Called as found(status, &rel) so that the status is taken before the answer is read.
  std::string found(PLTstatus st, ObjectPtr* out) {
    EXPECT_EQ(st, 0);
    // The pointer is read through its address only here. Passed by value, it could be evaluated
    // before the lookup that fills it, because C++ leaves the order of arguments open.
    ObjectPtr rel = *out;
    std::string s = rel ? text(rel, "OBID") : "<null>";
    objDispose(rel);
    return s;
  }
  std::string viaObid(const char* cls, const char* obid) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    return found(_x3GetRelevRelViaObid(cls, 0, cls, obid, &rel, &mfail), &rel);
  }
  std::string viaObidDb(const char* cls, const char* obid, const char* db) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    return found(_x3GetRelevRelViaObidDb(cls, 0, cls, obid, db, &rel, &mfail), &rel);
  }
  // Only a null database name selects the variant without a database; an empty one still goes to
  // the Db variant, so the tests can check how that treats it.
  std::string cus(const char* cls, const char* obid, const char* db) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    return db ? found(_x3CusGetRlvRlViaObidDb(cls, 0, cls, obid, db, nullptr, &rel, &mfail), &rel)
              : found(_x3CusGetRlvRelViaObid(cls, 0, cls, obid, nullptr, &rel, &mfail), &rel);
  }
  std::string toBeUpdated(ObjectPtr father, const char* obid) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    // The call stands in a statement of its own so that mfail can be checked before the answer is
    // read and disposed of.
    PLTstatus st = _x3GetRelToBeUpdatedAtClass(nullptr, 0, father, obid, &rel, &mfail);
    EXPECT_EQ(mfail, 0);
    return found(st, &rel);
  }
};

TEST_F(ObidLookups, ARelationIsAStructureOrAProcessRelationAndANamedDatabaseHasOnlyStructures) {
  relationObj("AssmStrc", "S1");
  relationObj("g2PEStrc", "P1");
  relationObj("AssmStrc", "S2", "far");
  EXPECT_EQ(viaObid("x0WkBnch", "S1"), "S1");
  EXPECT_EQ(viaObid("x0WkBnch", "P1"), "P1");
  EXPECT_EQ(viaObid("x0WkBnch", "NONE"), "<null>");
  EXPECT_EQ(viaObidDb("x0WkBnch", "P1", ""), "P1") << "an empty name is none";
  EXPECT_EQ(viaObidDb("x0WkBnch", "P1", nullptr), "P1");
  // P1 does lie in main, but naming a database limits the search to structure relations, so the
  // process relation is missed.
  EXPECT_EQ(viaObidDb("x0WkBnch", "P1", "main"), "<null>");
  EXPECT_EQ(viaObidDb("x0WkBnch", "S2", "far"), "S2");
  EXPECT_EQ(cus("x0WkBnch", "P1", nullptr), "P1");
  EXPECT_EQ(cus("x0WkBnch", "S2", "far"), "S2");
}

TEST_F(ObidLookups, ASubclassesOwnLookupAnswersTheForwardingMembers) {
  relationObj("AssmStrc", "S1");
  // The key is the class name followed by the message name. S1 is stored as well, so the default
  // would find it, and the OBID returned shows which of the two lookups answered.
  site_.replace("tstWBx3GetRelevRelViaObid", siteRelation);
  EXPECT_EQ(cus("tstWB", "S1", nullptr), "FROM-SITE");
  EXPECT_EQ(cus("tstWB", "S1", ""), "FROM-SITE");
  EXPECT_EQ(viaObidDb("tstWB", "S1", ""), "FROM-SITE");
  EXPECT_EQ(viaObidDb("tstWB", "S1", "main"), "S1") << "a named database is searched by the default";
  // The replacement is registered for tstWB, so its base class still gets the default lookup.
  EXPECT_EQ(cus("x0WkBnch", "S1", nullptr), "S1");
}

TEST_F(ObidLookups, APositionIsFoundInItsClassAndDatabase) {
  relationObj("Attach", "M1");
  relationObj("Attach", "M2", "far");
  // A null name uses the lookup without a database, any other value the one with it. M1 lies in
  // main and M2 in far, so asking for M1 in far has to fail.
  auto pos = [&](const char* obid, const char* db) {
    ObjectPtr p = nullptr;
    integer mfail = -1;
    return db ? found(_x3GetModPosViaObidDb("x0WkBnch", 0, "x0WkBnch", "Attach", obid, db, &p, &mfail), &p)
              : found(_x3GetModPosViaOBID("x0WkBnch", 0, "x0WkBnch", "Attach", obid, &p, &mfail), &p);
  };
  EXPECT_EQ(pos("M1", nullptr), "M1");
  EXPECT_EQ(pos("M1", ""), "M1");
  EXPECT_EQ(pos("M1", "far"), "<null>");
  EXPECT_EQ(pos("M2", "far"), "M2");
}

TEST_F(ObidLookups, ChildPartsArePickedByPairsOfRelationAndPartOBIDs) {
  ObjectPtr assembly = make("Part", {{"OBID", "ASM"}});
  ObjectPtr bolt = make("Part", {{"OBID", "BOLT"}}), nut = make("Part", {{"OBID", "NUT"}});
  ObjectPtr r1 = make("x2CTDoc", {{"OBID", "D1"}}), r2 = make("AssmStrc", {{"OBID", "D2"}}),
            r3 = make("x2CTDoc", {{"OBID", "D3"}});
  // The first two relations carry their associated relation under different attributes, according
  // to their class. The third, r3, has none, so its own OBID D3 must not count as a match.
  objSetObject(r1, "AssocRelationObj", make("AssmStrc", {{"OBID", "REL1"}}));
  objSetObject(r2, "g0AssocRelObj", make("AssmStrc", {{"OBID", "REL2"}}));
  // A lambda without captures can reach this variable because it is static. It is assigned
  // separately since an initialiser would run just once and keep the pointers of an earlier run.
  static std::vector<std::pair<ObjectPtr, ObjectPtr>> kids;
  kids = {{bolt, r1}, {bolt, r2}, {nut, r3}};
  site_.replace("x0WkBnchg3GetPartsInAssembly", [](void** a) -> PLTstatus {
    SetOfObjects parts = nullptr, rels = nullptr;
    for (auto [p, r] : kids) {
      ulyCopyObjectToSet(&parts, p);
      ulyCopyObjectToSet(&rels, r);
    }
    *arg<SetOfObjects*>(a, 2) = parts;
    *arg<SetOfObjects*>(a, 3) = rels;
    *arg<integer*>(a, 4) = 0;
    return 0;
  });
  // Equal positions form a pair: REL2 with BOLT gives D2, REL1 with BOLT gives D1, D3 with NUT and
  // REL3 with NUT give nothing. The part alone would not do, as BOLT occurs twice.
  SetOfStrings relIds = stringSet({"REL2", "REL1", "D3", "REL3"}), partIds = stringSet({"BOLT", "BOLT", "NUT", "NUT"});
  SetOfStrings unused = stringSet({});
  SetOfObjects rels = nullptr, parts = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetPartsInAssViaOBID("x0WkBnch", 0, "x0WkBnch", assembly, relIds, partIds, unused, unused, unused, "",
                                    &rels, &parts, &mfail),
            0);
  // Unmatched pairs keep their place as null entries, so the answers line up with the request:
  // four pairs in, four entries out.
  ASSERT_EQ(low_set_size(parts), 4);
  ASSERT_EQ(low_set_size(rels), 4);
  std::vector<std::string> got;
  for (int i = 0; i < 4; ++i) {
    ObjectPtr r = static_cast<ObjectPtr>(low_set_get(rels, i));
    got.push_back(r ? text(r, "OBID") : "<null>");
  }
  EXPECT_EQ(got, (std::vector<std::string>{"D2", "D1", "<null>", "<null>"}))
      << "a platform relation counts by its associated relation, the last pair matches no child";
  EXPECT_EQ(low_set_get(parts, 2), nullptr);
  ulyObjDisposeAll(&rels);
  ulyObjDisposeAll(&parts);
  for (SetOfStrings* s : {&relIds, &partIds, &unused}) low_set_destroy(s);
}

TEST_F(ObidLookups, TheRelationToBeUpdatedIsFoundBelowTheFatherAndACycleEnds) {
  ObjectPtr top = part("TOP"), mid = part("MID"), low = part("LOW"), leaf = part("LEAF");
  integer mfail = -1;
  ObjectPtr topMid = relation("AssmStrc", top, mid, "1", &mfail);
  ObjectPtr midLow = relation("AssmStrc", mid, low, "1", &mfail);
  ObjectPtr lowLeaf = relation("AssmStrc", low, leaf, "1", &mfail);
  ObjectPtr lowTop = relation("AssmStrc", low, top, "1", &mfail);  // the structure uses itself
  // The part list repeats the stored relations, because the search needs both: relations to
  // compare OBIDs and parts to go down a level. TOP holds MID, MID holds LOW, and LOW holds TOP
  // again and LEAF.
  children()[text(top, "OBID")] = {mid};
  children()[text(mid, "OBID")] = {low};
  children()[text(low, "OBID")] = {top, leaf};
  site_.replace("g0GenWBg3GetPartsInAssembly", partsInAssembly);
  EXPECT_EQ(toBeUpdated(top, text(topMid, "OBID").c_str()), text(topMid, "OBID"));
  EXPECT_EQ(toBeUpdated(top, text(lowLeaf, "OBID").c_str()), text(lowLeaf, "OBID")) << "two levels down";
  EXPECT_EQ(toBeUpdated(mid, text(lowTop, "OBID").c_str()), text(lowTop, "OBID"));
  // The lookups above have already raised the counter. The failing search then asks TOP, MID and
  // LOW, which makes 3: TOP is not asked again when LOW leads back to it, and LEAF has no
  // relations of its own.
  partQueries = 0;
  EXPECT_EQ(toBeUpdated(top, "NOWHERE"), "<null>");
  EXPECT_EQ(partQueries, 3) << "each assembly of the cycle searched once";
  (void)midLow;
  partQueries = 0;
  EXPECT_EQ(toBeUpdated(leaf, "NOWHERE"), "<null>");
  EXPECT_EQ(partQueries, 0) << "an assembly without relations is not asked for its parts";
}

TEST_F(ObidLookups, AReferenceIsFoundThroughItsAssociatedRelation) {
  ObjectPtr father = part("F");
  // Replaces the expansion of references with a single x2RefStrc whose associated relation has the
  // OBID ASSOC. The lookup must return that associated relation, not the reference around it.
  site_.replace("x0WkBnchg3ExpandRefsCus", [](void** a) -> PLTstatus {
    ObjectPtr ref = nullptr, assoc = nullptr, refPart = nullptr;
    objNew("x2RefStrc", &ref);
    objNew("AssmStrc", &assoc);
    objSetAttribute(assoc, "OBID", "ASSOC");
    objSetObject(ref, "AssocRelationObj", assoc);
    objDispose(assoc);
    objNew("Part", &refPart);
    SetOfObjects parts = nullptr, rels = nullptr;
    ulyAddObjectToSet(&parts, refPart);
    ulyAddObjectToSet(&rels, ref);
    *arg<SetOfObjects*>(a, 2) = parts;
    *arg<SetOfObjects*>(a, 3) = rels;
    *arg<integer*>(a, 4) = 0;
    return 0;
  });
  // No children were entered for F, so the part list is empty and the answer can come only from
  // the references.
  site_.replace("g0GenWBg3GetPartsInAssembly", partsInAssembly);
  EXPECT_EQ(toBeUpdated(father, "ASSOC"), "ASSOC");
}

TEST_F(ObidLookups, ARelationBelowAPartIsFoundByExpandingItAsTheParent) {
  ObjectPtr top = part("TOP"), mid = part("MID");
  integer mfail = -1;
  ObjectPtr rel = relation("AssmStrc", top, mid, "1", &mfail);
  ObjectPtr got = nullptr;
  ASSERT_EQ(_x3GetRelevRelViaExpandAtClass(nullptr, 0, top, text(rel, "OBID").c_str(), &got, &mfail), 0);
  EXPECT_EQ(found(0, &got), text(rel, "OBID"));
  // The helper has disposed of the object but left the pointer as it was; without this reset the
  // null check below would prove nothing.
  got = nullptr;
  ASSERT_EQ(_x3GetRelevRelViaExpandAtClass(nullptr, 0, mid, text(rel, "OBID").c_str(), &got, &mfail), 0);
  EXPECT_EQ(got, nullptr) << "only relations of which the part is the parent";
}

TEST_F(ObidLookups, ANewSubAssemblyRelationFollowsTheSchemasDrop) {
  ObjectPtr top = part("TOP"), mid = part("MID");
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  // What is dropped is the part's master, not the part, and the class of the father decides which
  // relation results: AssmStrc for a Part, tstSubRel for a tstAsm.
  ASSERT_EQ(_x3CreateNewSubAssRelAtClass(nullptr, 0, top, masterOf(mid), &rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(rel, nullptr) << "a part master dropped on a part is a structure relation";
  EXPECT_EQ(text(rel, "Class"), "AssmStrc");
  EXPECT_EQ(text(rel, "Left"), text(top, "OBID"));
  // Loading by OBID shows that the relation reached the database and does not exist just in
  // memory.
  EXPECT_NE(load(text(rel, "OBID")), nullptr) << "stored";
  objDispose(rel);
  rel = nullptr;
  ObjectPtr assembly = load(stored("tstAsm", {{"PartNumber", "A"}}));
  ASSERT_EQ(_x3CreateNewSubAssRelAtClass(nullptr, 0, assembly, masterOf(mid), &rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(text(rel, "Class"), "tstSubRel");
  EXPECT_EQ(text(rel, "Right"), text(masterOf(mid), "OBID"));
  objDispose(rel);
}

}  // namespace
