// The structure exits of a plain uses relation through their stubs: creation with its
// matrix and names, the multi-quantity question, the relation between two parts, the
// quantity counted up and down, the one position, the collected update lines, the
// deletion that leaves its matrix, and the relation without a table of its own.
#include "plt/nvs.h"
#include "positions_fixture.h"

namespace {

using positions::PositionsTest;

// Sixteen numbers, the identity except for the leading 2, so that a stored TMatrix11 of 2 must
// come from here and not from a default.
const char kMatrix[] = "2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// Each test works on assembly 9000 and bolt 4711. The name-value set infos_ is the input that the
// creating and searching exits read, and a test fills it before the call.
class StructureExits : public PositionsTest {
 protected:
  void SetUp() override {
    PositionsTest::SetUp();
    assembly_ = part("9000");
    bolt_ = part("4711");
  }
  void TearDown() override {
    dlow_nvs_destroy(&infos_);
    PositionsTest::TearDown();
  }
  // Runs the creation with whatever infos_ holds at that moment. A plain relation has no position
  // index, so index must stay null. mfail is left for the caller to judge, since one test expects
  // a failure, and a relation handed out goes to owned_, so callers do not dispose of it.
  ObjectPtr create(integer* mfail) {
    ObjectPtr rel = nullptr;
    string index = nullptr;
    EXPECT_EQ(_x3CreateUsesRel("AssmStrc", 0, "AssmStrc", assembly_, bolt_, infos_, &rel, &index, mfail), 0);
    EXPECT_EQ(index, nullptr);
    if (rel) owned_.push_back(rel);
    return rel;
  }
  ObjectPtr plain(const char* quantity) {
    integer mfail = -1;
    ObjectPtr rel = relation("AssmStrc", assembly_, bolt_, quantity, &mfail);
    EXPECT_EQ(mfail, 0);
    return rel;
  }
  NVSET infos_ = nullptr;
  ObjectPtr assembly_ = nullptr, bolt_ = nullptr;
};

TEST_F(StructureExits, ANewUsesRelationTakesTheMatrixUnitAndArchiveMark) {
  dlow_nvs_set(&infos_, "MATRIX", kMatrix);
  dlow_nvs_set(&infos_, "UNIT", "mm");
  dlow_nvs_set(&infos_, "ARCHIVE_BOM_CHILD", "");
  dlow_nvs_set(&infos_, "INSTANCENAME", "Bolt.7");
  integer mfail = -1;
  ObjectPtr rel = create(&mfail);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(rel, nullptr);
  // The checks read the relation back from the database, so they prove what was stored and not
  // just what the object in memory holds.
  ObjectPtr back = reloaded(rel);
  EXPECT_EQ(text(back, "Class"), "AssmStrc");
  EXPECT_EQ(text(back, "TMatrix11"), "2");
  EXPECT_EQ(text(back, "g0TUnit"), "mm");
  EXPECT_EQ(text(back, "g0IsArchiveChild"), "-");
  EXPECT_EQ(text(back, "g0InstanceName"), "Bolt.7");
  // The message names the new instance together with the part number of the assembly, not that of
  // the bolt.
  EXPECT_EQ(shown(), (std::vector<std::string>{"85AssmStrc001 INSTANCE=Bolt.7\nPARTNUM=9000"}));
}

TEST_F(StructureExits, AMatrixOfTheWrongLengthHandsNoRelationOut) {
  // Three numbers where sixteen are needed. The call still returns status 0, which create()
  // checks, and the failure shows only as mfail 1001 with a null relation.
  dlow_nvs_set(&infos_, "MATRIX", "1 0 0");
  integer mfail = -1;
  EXPECT_EQ(create(&mfail), nullptr);
  EXPECT_EQ(mfail, 1001);
}

TEST_F(StructureExits, OnlyMinusOneAsksForAMultiQuantityRelation) {
  for (auto [value, want] : std::vector<std::pair<const char*, int>>{{"-1", 1}, {"0", 0}, {"3", 0}, {"", 0}, {nullptr, 0}}) {
    dlow_nvs_destroy(&infos_);
    // UNIT keeps the set from being null in the row without MATRIX_INDEX, so that row tests a
    // missing name and not a missing set.
    dlow_nvs_set(&infos_, "UNIT", "mm");
    if (value) dlow_nvs_set(&infos_, "MATRIX_INDEX", value);
    int multi = -1;
    integer mfail = -1;
    ASSERT_EQ(_x3UseMultiQtyRel("AssmStrc", 0, "AssmStrc", assembly_, bolt_, infos_, &multi, &mfail), 0);
    EXPECT_EQ(multi, want) << (value ? value : "missing");
  }
}

TEST_F(StructureExits, TheRelationBetweenTwoPartsIsTheFirstWithTheInstanceName) {
  ObjectPtr first = plain("1");
  objSetAttribute(first, "g0InstanceName", "a");
  dbStoreObject(first);
  // The right side holds the OBID of the bolt's master, while the left side holds that of the
  // assembly itself. A relation built by hand needs the same ends, or the search between the two
  // parts would not find it.
  ObjectPtr second = make("AssmStrc", {{"Left", text(assembly_, "OBID").c_str()},
                                       {"Right", text(masterOf(bolt_), "OBID").c_str()},
                                       {"g0InstanceName", "b"}});
  ASSERT_EQ(dbStoreObject(second), 0);
  struct Case {
    const char* instance;
    const char* std;
    // With no instance name the first relation is taken, and "b" picks the second. The unknown "c"
    // finds none, which is not a failure, but with IS_STD_PART set to 1 the same name still yields
    // the first.
    std::string found;
  } cases[] = {{nullptr, nullptr, text(first, "OBID")}, {"b", nullptr, text(second, "OBID")},
               {"c", nullptr, "<null>"},                {"c", "1", text(first, "OBID")}};
  for (const Case& c : cases) {
    dlow_nvs_destroy(&infos_);
    dlow_nvs_set(&infos_, "UNIT", "mm");
    if (c.instance) dlow_nvs_set(&infos_, "INSTANCENAME", c.instance);
    if (c.std) dlow_nvs_set(&infos_, "IS_STD_PART", c.std);
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetRelForParts("AssmStrc", 0, "AssmStrc", assembly_, bolt_, infos_, &rel, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(rel ? text(rel, "OBID") : "<null>", c.found) << (c.instance ? c.instance : "none");
    objDispose(rel);
  }
}

// Going from 9 to 10 shows that the text is counted as a number. Counting 1 down leaves a relation
// with quantity 0 and does not delete it. At 0, and with no quantity set, nothing changes and
// nothing is reported.
TEST_F(StructureExits, TheQuantityCountsUpAndDownButNeverBelowZero) {
  struct Case {
    const char* before;
    bool up;
    std::string after;
    std::vector<std::string> shown;
  } cases[] = {{"9", true, "10", {"40AssmStrc001 QTY=10"}}, {"1", false, "0", {"40AssmStrc001 QTY=0"}},
               {"0", false, "0", {}},                        {nullptr, true, "<none>", {}}};
  for (const Case& c : cases) {
    // The relation is created with a valid quantity first and then overwritten, because one row
    // needs it unset.
    ObjectPtr rel = plain("1");
    objSetAttribute(rel, "Quantity", c.before);
    dbStoreObject(rel);
    // Drops the messages that came up before the call, so that the comparison below sees only
    // those of the counting.
    forgetShown();
    integer mfail = -1;
    PLTstatus st = c.up ? _x3IncreaseRelQtyAtClass(nullptr, 0, rel, assembly_, bolt_, &mfail)
                        : _x3DecreaseRelQtyAtClass(nullptr, 0, rel, assembly_, bolt_, &mfail);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(reloaded(rel), "Quantity"), c.after) << (c.before ? c.before : "unset");
    EXPECT_EQ(shown(), c.shown);
    drop(rel);
  }
}

TEST_F(StructureExits, AQuantityThatCannotBeStoredIsNotReportedAsTheNewOne) {
  ObjectPtr rel = plain("4");
  // The replacement clears its mfail and fails by its return value alone, 40. The exit must not
  // take the cleared mfail for success.
  site_.replace("AssmStrcDoUpdatePre", [](void** a) -> PLTstatus {
    *exits::arg<integer*>(a, 1) = 0;
    return 40;
  });
  forgetShown();
  integer mfail = -1;
  // The update's status reaches the exit through its stub as the update's failure.
  EXPECT_EQ(_x3IncreaseRelQtyAtClass(nullptr, 0, rel, assembly_, bolt_, &mfail), 0);
  EXPECT_EQ(mfail, 40);
  EXPECT_TRUE(shown().empty()) << "no new quantity is reported";
  // The first replacement has to go before the refused permission is tried, otherwise its 40 could
  // stand in for the expected 5.
  site_.restore("AssmStrcDoUpdatePre");
  EXPECT_EQ(text(reloaded(rel), "Quantity"), "4");
  // Here the permission is refused: mfail becomes 5 and the one message names the assembly, not
  // the bolt.
  site_.replace("AssmStrcg3ValForUpdTrafo", positions::refusePermission);
  forgetShown();
  EXPECT_EQ(_x3DecreaseRelQtyAtClass(nullptr, 0, rel, assembly_, bolt_, &mfail), 0);
  EXPECT_EQ(mfail, 5);
  EXPECT_EQ(shown(), (std::vector<std::string>{"90x0WkBnch020 PART=9000"}));
}

TEST_F(StructureExits, APlainRelationHasOnePositionWithAnEmptyIndex) {
  ObjectPtr rel = plain("1");
  SetOfStrings m = trafo("4");
  integer mfail = -1;
  // The index "7" is accepted but not kept: reading the positions back below gives one position
  // with an empty index.
  ASSERT_EQ(_x3UpdateTrafoAtClass(nullptr, 0, rel, "7", m, "inch", &mfail), 0);
  low_set_destroy(&m);
  ObjectPtr back = reloaded(rel);
  SetOfStrings indexes = nullptr, trafos = nullptr;
  string unit = nullptr;
  ASSERT_EQ(_x3GetTrafosAtClass(nullptr, 0, back, &indexes, &trafos, &unit, &mfail), 0);
  EXPECT_EQ(strings(indexes), (std::vector<std::string>{""}));
  // The matrix comes back as one text with a blank after every number, the last one included.
  EXPECT_EQ(strings(trafos), (std::vector<std::string>{"4 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 "}));
  EXPECT_EQ(taken(unit), "inch");
  low_set_destroy(&indexes);
  low_set_destroy(&trafos);
  m = trafo("4");
  // The second update passes no index and clears the unit, which then reads back as not set. The
  // exit does not take over the matrix set, so the test destroys it after each call.
  ASSERT_EQ(_x3UpdateTrafoAtClass(nullptr, 0, back, nullptr, m, "", &mfail), 0);
  low_set_destroy(&m);
  EXPECT_EQ(text(reloaded(rel), "g0TUnit"), "<none>");
  int has = -1;
  ASSERT_EQ(_x3HasTrafoAtClass(nullptr, 0, back, assembly_, &has, &mfail), 0);
  EXPECT_EQ(has, 1);
}

TEST_F(StructureExits, AnUpdatedPositionIsReportedAsALine) {
  ObjectPtr rel = plain("1");
  SetOfStrings lines = low_set_create_str(2);
  low_set_add_str(lines, "earlier");
  SetOfStrings m = trafo();
  integer mfail = -1;
  // The second part number is null, so its insert is empty and the collected line has two blanks
  // in "of  in". The line is added behind the entry already in the set.
  ASSERT_EQ(_x3UpdateTrafoExtAtClass(nullptr, 0, rel, "A-1", nullptr, nullptr, m, "mm", &lines, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"23x0WkBnch025 VYDPRTNRL=A-1\nVYDPRTNRR="}));
  EXPECT_EQ(strings(lines), (std::vector<std::string>{"earlier", "The position of  in A-1 was updated."}));
  low_set_destroy(&m);
  low_set_destroy(&lines);
}

TEST_F(StructureExits, ADeletedRelationLeavesItsMatrixAndAGenericOneTheIdentity) {
  ObjectPtr rel = plain("3");
  SetOfStrings m = trafo("6");
  integer mfail = -1, quantity = -1;
  ASSERT_EQ(_x3UpdateTrafoAtClass(nullptr, 0, rel, nullptr, m, nullptr, &mfail), 0);
  low_set_destroy(&m);
  // The relation goes as a whole although its quantity was 3: the quantity handed back is 0 and
  // reloading finds nothing. The matrix it had stays readable through dynMat().
  ASSERT_EQ(_x3DelAssmStrcRelAtClass(nullptr, 0, reloaded(rel), "5", &quantity, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(quantity, 0);
  EXPECT_EQ(reloaded(rel), nullptr);
  EXPECT_EQ(dynMat(), "6 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ");

  // This object is only made, never stored, and has no matrix, so the deletion leaves the
  // identity. That text has no blank at its end, unlike the matrix above.
  ObjectPtr generic = make("g2GnItDp", {{"OBID", "T1"}});
  ASSERT_EQ(_x3DelAssmStrcRelAtClass("g2Relatn", 0, generic, "4", &quantity, &mfail), 0);
  EXPECT_EQ(quantity, 0);
  EXPECT_EQ(dynMat(), "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
}

// What counts is how often the asked name occurs: "S1" once among two names gives 0, twice among
// three gives 1, and an empty list gives 0.
TEST_F(StructureExits, MultipleOccurrencesAreOnesNamedTwice) {
  ObjectPtr rel = plain("1");
  for (auto [list, want] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"S1", "S2"}, 0}, {{"S1", "S2", "S1"}, 1}, {{}, 0}}) {
    SetOfStrings s = stringSet(list);
    int multi = -1;
    integer mfail = -1;
    ASSERT_EQ(_x3CheckForMultiOccAtClass(nullptr, 0, rel, "S1", s, &multi, &mfail), 0);
    EXPECT_EQ(multi, want);
    low_set_destroy(&s);
  }
}

}  // namespace
