// The occurrence table of a position-and-quantity relation through its stubs: the rows
// its creation and update write, the row a new occurrence takes, the deletion of one
// occurrence (and of the relation with the last), the positions handed out and changed,
// and the single-position relation's matrix.
#include "positions_fixture.h"

namespace {

using positions::PositionsTest;
using positions::Row;

// The text form of the identity matrix: sixteen values, each followed by a space, the last one
// included. Comparisons with it are exact, so that final space matters.
const char kId[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";

// A Row lists the index, the name and two matrix entries. The first of these is the entry that
// trafo changes, so trafo("5") shows up as "5", "1", while an identity row reads "1", "1".
class PositionTable : public PositionsTest {
 protected:
  // The two sections differ only in the case of the switch's value. The creation test expects
  // names under ON and none under on.
  PositionTable() {
    config_ = "[host on]\nVYD_STORE_MULTI_INSTANCENAME=ON\n[host lower]\nVYD_STORE_MULTI_INSTANCENAME=on\n";
  }
  void SetUp() override {
    PositionsTest::SetUp();
    assembly_ = part("9000");
    bolt_ = part("4711");
  }
  // Goes with one relation at a time: a second position relation from assembly_ to bolt_ is
  // refused, so a test that loops has to drop the relation before it calls this again.
  ObjectPtr poq(const char* quantity) {
    integer mfail = -1;
    ObjectPtr rel = relation("x2AsmPoQ", assembly_, bolt_, quantity, &mfail);
    EXPECT_EQ(mfail, 0);
    return rel;
  }
  ObjectPtr assembly_ = nullptr, bolt_ = nullptr;
};

TEST_F(PositionTable, CreationWritesOneIdentityRowPerOccurrenceAndStoresThem) {
  // Indexes run from 0 and names from 1, so quantity 3 gives rows 0 to 2 with the names 4711.1 to
  // 4711.3. A quantity of 0, a missing one and one that is no number leave the table empty without
  // refusing the relation.
  struct Case {
    const char* host;
    const char* quantity;
    std::vector<Row> rows;
  } cases[] = {
      {"none", "3", {{"0", "<unset>", "1", "1"}, {"1", "<unset>", "1", "1"}, {"2", "<unset>", "1", "1"}}},
      {"on", "3", {{"0", "4711.1", "1", "1"}, {"1", "4711.2", "1", "1"}, {"2", "4711.3", "1", "1"}}},
      {"lower", "2", {{"0", "<unset>", "1", "1"}, {"1", "<unset>", "1", "1"}}},
      {"none", "0", {}},
      {"none", nullptr, {}},
      {"none", "abc", {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    integer mfail = -1;
    ObjectPtr rel = relation("x2AsmPoQ", assembly_, bolt_, c.quantity ? c.quantity : "", &mfail);
    ASSERT_NE(rel, nullptr) << c.host << " " << (c.quantity ? c.quantity : "unset");
    if (!c.quantity) {  // a dialog whose quantity was taken away
      objSetAttribute(rel, "Quantity", nullptr);
    }
    EXPECT_EQ(rows(rel), c.rows) << c.host << " " << (c.quantity ? c.quantity : "unset");
    // Reading the relation back shows that the rows reached the database and do not merely stand
    // on the object in memory.
    ObjectPtr back = reloaded(rel);
    ASSERT_NE(back, nullptr) << "stored";
    EXPECT_EQ(rows(back), c.rows) << "as stored";
    // The next case creates a relation between the same two parts, which would be refused while
    // this one existed.
    drop(rel);
  }
}

TEST_F(PositionTable, ANewOccurrenceTakesTheLastFreeRowElseANewOne) {
  ObjectPtr rel = poq("1");
  // Rows 1 and 3 are free, one with an empty index and one with an unset index; both forms count.
  // Their matrix entries 7 and 8 are leftovers that reuse has to overwrite.
  fill(rel, {{"0", "a", "1", "1"}, {"", "", "7", "7"}, {"2", "c", "1", "1"}, {"<unset>", "<unset>", "8", "8"},
             {"4", "e", "1", "1"}});
  std::vector<std::string> taken;
  for (int i = 0; i < 3; ++i) {
    string index = nullptr;
    integer mfail = -1;
    SetOfStrings m = trafo("5");
    ASSERT_EQ(_x3AddTrafoAtClass(nullptr, 0, rel, m, &index, &mfail), 0);
    low_set_destroy(&m);
    EXPECT_EQ(mfail, 0);
    // The first call takes row 3, the last free one, the second takes row 1, and the third finds
    // none and appends row 5. The index handed out is the row's place in the table. this-> is
    // needed because the local vector hides the fixture's method of the same name.
    taken.push_back(this->taken(index));
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"3", "1", "5"}));
  EXPECT_EQ(rows(rel)[3], (Row{"3", "<unset>", "5", "1"})) << "the reused row is written whole, its name stays empty";
  EXPECT_EQ(rows(rel)[5], (Row{"5", "<unset>", "5", "1"}));
  // Three occurrences were added and the quantity is still 1, so whoever adds a position must
  // raise the quantity as well.
  EXPECT_EQ(text(rel, "Quantity"), "1") << "the caller counts";
}

TEST_F(PositionTable, AnEmptyTableGetsRowZero) {
  ObjectPtr rel = poq("0");
  string index = nullptr;
  integer mfail = -1;
  SetOfStrings m = trafo();
  ASSERT_EQ(_x3AddTrafoAtClass(nullptr, 0, rel, m, &index, &mfail), 0);
  low_set_destroy(&m);
  EXPECT_EQ(taken(index), "0");
}

TEST_F(PositionTable, RaisingTheQuantityAddsNamedRowsReusingFreeOnesFirst) {
  ASSERT_EQ(cfgSetHostName("on"), 0);
  ObjectPtr rel = poq("3");
  // Two rows are occupied and one is free. Raising the quantity to 5 therefore needs three more:
  // row 1 is reused, then rows 3 and 4 are appended. Each new name follows its row, so row 1
  // becomes 4711.2, and the leftover 9s give way to the identity.
  fill(rel, {{"0", "4711.1", "1", "1"}, {"", "", "9", "9"}, {"2", "4711.3", "1", "1"}});
  objSetAttribute(rel, "Quantity", "5");
  integer mfail = -1;
  ASSERT_EQ(_UpdateDbObjectAtClass(nullptr, 0, rel, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  EXPECT_EQ(rows(reloaded(rel)), (std::vector<Row>{{"0", "4711.1", "1", "1"},
                                                   {"1", "4711.2", "1", "1"},
                                                   {"2", "4711.3", "1", "1"},
                                                   {"3", "4711.4", "1", "1"},
                                                   {"4", "4711.5", "1", "1"}}));
  // Five rows are occupied now and the quantity asks for two. Removing occurrences is left to the
  // deletion calls, which know which one to take.
  objSetAttribute(rel, "Quantity", "2");
  ASSERT_EQ(_UpdateDbObjectAtClass(nullptr, 0, rel, &mfail), 0);
  EXPECT_EQ(rows(reloaded(rel)).size(), 5u) << "a lowered quantity removes no row";
}

TEST_F(PositionTable, DeletingAnOccurrenceCountsDownOrDeletesTheRelation) {
  // With quantity 3, deleting index 1 frees that row and leaves 2. With quantity 1, or none at
  // all, the relation itself goes. An index that matches no row's text, such as 01 or 7, fails
  // with 1001 and changes neither relation nor quantity.
  struct Case {
    const char* quantity;
    const char* index;
    integer mfail;
    bool relationLeft;
    const char* quantityLeft;
    std::vector<std::string> shown;
  } cases[] = {
      {"3", "1", 0, true, "2", {"23x2AsmPoQ001"}},
      {"1", "0", 0, false, "", {}},
      {nullptr, "0", 0, false, "", {}},
      {"3", "01", 1001, true, "3", {}},
      {"3", "", 1001, true, "3", {}},
      {"3", "7", 1001, true, "3", {}},
  };
  for (const Case& c : cases) {
    ObjectPtr rel = poq(c.quantity ? c.quantity : "3");
    if (!c.quantity) {
      objSetAttribute(rel, "Quantity", nullptr);
      // The missing quantity is stored too, so the object and its database copy agree before the
      // deletion.
      dbStoreObject(rel);
    }
    forgetShown();
    integer mfail = -1;
    ASSERT_EQ(_x3DeleteTrafoAtClass(nullptr, 0, rel, c.index, &mfail), 0) << c.index;
    EXPECT_EQ(mfail, c.mfail) << c.index;
    ObjectPtr back = reloaded(rel);
    EXPECT_EQ(back != nullptr, c.relationLeft) << (c.quantity ? c.quantity : "unset") << " " << c.index;
    if (back) {
      EXPECT_EQ(text(back, "Quantity"), c.quantityLeft);
    }
    // The one case that succeeds and keeps its relation deletes index 1, hence the fixed row. The
    // row stays in the table so that the rows after it keep their places.
    if (back && c.mfail == 0) {
      EXPECT_EQ(rows(back)[1], (Row{"", "", "1", "1"})) << "freed, its matrix kept";
    }
    EXPECT_EQ(shown(), c.shown);
    drop(rel);
  }
}

TEST_F(PositionTable, WithoutPermissionNothingIsDeletedAndThePartIsNamed) {
  ObjectPtr rel = poq("2");
  site_.replace("x2AsmPoQg3ValForUpdTrafo", positions::refusePermission);
  forgetShown();
  // A marker text that is no matrix, so any write to the last position would show.
  setDynMat("before");
  // Both start at -1 to prove that a refusal still writes them: the quantity handed back is 0
  // although the relation keeps its 2 occurrences.
  integer mfail = -1, quantity = -1;
  ASSERT_EQ(_x3DelAssmStrcRelAtClass(nullptr, 0, rel, "1", &quantity, &mfail), 0);
  EXPECT_EQ(mfail, 5);
  EXPECT_EQ(quantity, 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"90x0WkBnch020 PART=9000"}));
  EXPECT_EQ(rows(reloaded(rel)).size(), 2u);
  EXPECT_EQ(text(reloaded(rel), "Quantity"), "2");
  EXPECT_EQ(dynMat(), "before") << "a refused removal leaves the last position as it was";
}

TEST_F(PositionTable, RemovingAnOccurrenceLeavesItsPositionForTheNextOne) {
  ObjectPtr rel = poq("2");
  SetOfStrings m = trafo("2");
  integer mfail = -1;
  // Gives occurrence 1 a matrix that differs from the identity in its first entry, so the position
  // left behind can be told from that of occurrence 0.
  ASSERT_EQ(_x3UpdateTrafoAtClass(nullptr, 0, rel, "1", m, "mm", &mfail), 0);
  low_set_destroy(&m);
  integer quantity = -1;
  ASSERT_EQ(_x3DelAssmStrcRelAtClass(nullptr, 0, rel, "1", &quantity, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(quantity, 1);
  EXPECT_EQ(dynMat(), "2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ");
  // Replaces the matrix of the removed occurrence by a marker, which the refused removals below
  // must leave alone. They hand back quantity 0, just as the removal of the last occurrence does,
  // so only mfail tells the two apart.
  setDynMat("kept");
  for (const char* index : {"3", "", "01"}) {
    ASSERT_EQ(_x3DelAssmStrcRelAtClass(nullptr, 0, rel, index, &quantity, &mfail), 0);
    EXPECT_EQ(mfail, 1001) << index;
    EXPECT_EQ(quantity, 0);
  }
  ASSERT_EQ(_x3DelAssmStrcRelAtClass(nullptr, 0, rel, nullptr, &quantity, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(dynMat(), "kept");
  ASSERT_EQ(_x3DelAssmStrcRelAtClass(nullptr, 0, rel, "0", &quantity, &mfail), 0);
  EXPECT_EQ(quantity, 0);
  EXPECT_EQ(reloaded(rel), nullptr) << "the last occurrence takes the relation with it";
  // Occurrence 0 still had its identity matrix, and that is handed on although the relation is
  // gone.
  EXPECT_EQ(dynMat(), kId);
}

TEST_F(PositionTable, UpdatingAPositionFindsTheRowByNumberAndSetsTheUnitForAll) {
  ObjectPtr rel = poq("3");
  objSetAttribute(rel, "g0TUnit", "inch");
  // The quantity stays 3 while the table has four rows, of which row 1 is free. Index 3 is thus
  // found by the table and not limited by the quantity.
  fill(rel, {{"0", "a", "1", "1"}, {"", "", "1", "1"}, {"2", "c", "1", "1"}, {"3", "d", "1", "1"}});
  dbStoreObject(rel);
  struct Case {
    const char* index;
    integer mfail;
  } cases[] = {{"4", 1001}, {"-1", 1001}, {"1", 1001}, {"", 1001}, {nullptr, 1001}, {"03", 0}};
  // Index 4 lies past the table, -1 before it, and row 1 is free, so all three fail with 1001. 03
  // is read as the number 3 and finds the last row, whose index text is then rewritten as 03.
  for (const Case& c : cases) {
    SetOfStrings m = trafo("3");
    integer mfail = -1;
    ASSERT_EQ(_x3UpdateTrafoAtClass(nullptr, 0, rel, c.index, m, "", &mfail), 0);
    low_set_destroy(&m);
    EXPECT_EQ(mfail, c.mfail) << (c.index ? c.index : "null");
  }
  ObjectPtr back = reloaded(rel);
  EXPECT_EQ(rows(back), (std::vector<Row>{{"0", "a", "1", "1"}, {"", "", "1", "1"}, {"2", "c", "1", "1"},
                                          {"03", "d", "3", "1"}}));
  EXPECT_EQ(text(back, "g0TUnit"), "<none>") << "an empty unit leaves the relation without one";
  integer mfail = -1;
  // The row's index text is 03 since the update above, so deleting by 3 finds nothing. An index
  // has to be passed on exactly as it is stored.
  ASSERT_EQ(_x3DeleteTrafoAtClass(nullptr, 0, back, "3", &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "deletion compares the index texts exactly";
}

TEST_F(PositionTable, PositionsComeAsIndexesAndTrafoStringsInTableOrder) {
  ObjectPtr rel = poq("3");
  objSetAttribute(rel, "g0TUnit", "mm");
  // Frees the middle row by hand and lowers the quantity to match, which leaves a gap between rows
  // 0 and 2.
  objSetTableAttribute(rel, "x0TrafoList", 1, "x0TrafoIndex", "");
  objSetAttribute(rel, "Quantity", "2");
  ASSERT_EQ(dbStoreObject(rel), 0);
  SetOfStrings m = trafo("-0.5");
  integer mfail = -1;
  ASSERT_EQ(_x3UpdateTrafoAtClass(nullptr, 0, rel, "2", m, "mm", &mfail), 0);
  low_set_destroy(&m);
  SetOfStrings indexes = nullptr, trafos = nullptr;
  string unit = nullptr;
  ASSERT_EQ(_x3GetTrafosAtClass(nullptr, 0, rel, &indexes, &trafos, &unit, &mfail), 0);
  // The two sets run in parallel: the entry at one place in the first is the index of the matrix
  // at the same place in the second. The free row adds to neither, so index 2 is found at place 1.
  EXPECT_EQ(strings(indexes), (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(strings(trafos), (std::vector<std::string>{kId, "-0.5 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 "}));
  EXPECT_EQ(taken(unit), "mm");
  low_set_destroy(&indexes);
  low_set_destroy(&trafos);

  // With a null index in rows 0 and 2 no row is occupied any more. Both sets are then empty but
  // still exist, so they are destroyed like filled ones, while the missing unit comes back as
  // null.
  for (int r : {0, 2}) objSetTableAttribute(rel, "x0TrafoList", r, "x0TrafoIndex", nullptr);
  objSetAttribute(rel, "g0TUnit", nullptr);
  ASSERT_EQ(_x3GetTrafosAtClass(nullptr, 0, rel, &indexes, &trafos, &unit, &mfail), 0);
  EXPECT_EQ(low_set_size(indexes), 0);
  EXPECT_EQ(low_set_size(trafos), 0);
  EXPECT_NE(indexes, nullptr);
  EXPECT_EQ(unit, nullptr);
  low_set_destroy(&indexes);
  low_set_destroy(&trafos);
}

TEST_F(PositionTable, APositionRelationNeverReportsMultipleOccurrences) {
  ObjectPtr rel = poq("1");
  // The same relation stands in the list twice, which would suggest a multiple occurrence; the
  // answer is still 0. multi starts at -1 to show that it is written.
  SetOfStrings rels = stringSet({"R1", "R1"});
  int multi = -1;
  integer mfail = -1;
  ASSERT_EQ(_x3CheckForMultiOccAtClass(nullptr, 0, rel, "R1", rels, &multi, &mfail), 0);
  EXPECT_EQ(multi, 0);
  low_set_destroy(&rels);
}

TEST_F(PositionTable, ASinglePositionTakesExactlySixteenValues) {
  ObjectPtr rel = make("AssmStrc");
  integer mfail = -1;
  // The values differ from the identity at both ends, 2 first and 9 last, so the checks show that
  // the text is read from TMatrix11 through to TMatrix44.
  ASSERT_EQ(_x3SetTrafoAtClass(nullptr, 0, rel, "2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 9", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(rel, "TMatrix11"), "2");
  EXPECT_EQ(text(rel, "TMatrix44"), "9");
  forgetShown();
  ObjectPtr other = make("AssmStrc");
  // One value short. The count is checked before the first write, as the unset TMatrix11 shows, so
  // a refused text leaves no half-written matrix.
  ASSERT_EQ(_x3SetTrafoAtClass(nullptr, 0, other, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(text(other, "TMatrix11"), "<none>");
  EXPECT_EQ(shown(), (std::vector<std::string>{"23g2AsmPos010"}));
  ASSERT_EQ(_x3SetTrafoAtClass(nullptr, 0, other, "", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(shown().empty());
}

}  // namespace
