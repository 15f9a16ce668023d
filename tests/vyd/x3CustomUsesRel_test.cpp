// One more occurrence of a component through the position-and-quantity relation's
// creation exit: the first occurrence creates the relation, the second joins it; the
// matrix, the archive marks, the occurrence names and the messages collected as lines.
#include "plt/nvs.h"
#include "positions_fixture.h"

namespace {

using positions::PositionsTest;
using positions::Row;

// Sends the creation exit for a bolt used in an assembly and checks what stays behind: the stored
// relation, its rows and the message lines. Each test fills infos_ with named values, calls uses()
// and then reads the database again through relations(). A refusal is reported in mfail while the
// call itself still returns 0, so both are checked. infos_ keeps its values between calls, and a
// test that needs a fresh set destroys it first.
const char kMatrix[] = "2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

class UsesRelation : public PositionsTest {
 protected:
  // The base SetUp runs after this constructor, so the text is in place by then. The key stands in
  // the section of host "on" and has no effect until a test selects that host.
  UsesRelation() { config_ = "[host on]\nVYD_STORE_MULTI_INSTANCENAME=ON\n"; }
  void SetUp() override {
    PositionsTest::SetUp();
    assembly_ = part("9000");
    bolt_ = part("4711");
  }
  void TearDown() override {
    dlow_nvs_destroy(&infos_);
    PositionsTest::TearDown();
  }
  void info(const char* name, const char* value) { dlow_nvs_set(&infos_, name, value); }
  // Sends the exit; the relation and index handed out, "<none>" for none.
  std::pair<ObjectPtr, std::string> uses(integer* mfail, PLTstatus want = 0) {
    ObjectPtr rel = nullptr;
    string index = nullptr;
    EXPECT_EQ(_x3CreateUsesRel("x2AsmPoQ", 0, "x2AsmPoQ", assembly_, bolt_, infos_, &rel, &index, mfail), want);
    if (rel) owned_.push_back(rel);
    return {rel, index ? taken(index) : "<none>"};
  }
  // Reads the relations whose Left is the assembly's OBID. The objects go to owned_ and only the
  // set is destroyed here, so a pointer taken from the returned temporary vector stays usable.
  std::vector<ObjectPtr> relations() {
    SetOfObjects found = nullptr;
    dbQueryAttr("x2AsmPoQ", "Left", 0, text(assembly_, "OBID").c_str(), &found);
    std::vector<ObjectPtr> v;
    for (int i = 0; i < low_set_size(found); ++i) {
      v.push_back(static_cast<ObjectPtr>(low_set_get(found, i)));
      owned_.push_back(v.back());
    }
    low_set_destroy(&found);
    return v;
  }
  NVSET infos_ = nullptr;
  ObjectPtr assembly_ = nullptr, bolt_ = nullptr;
};

TEST_F(UsesRelation, TheFirstOccurrenceCreatesTheRelationAndTheSecondJoinsIt) {
  info("MATRIX", kMatrix);
  info("UNIT", "mm");
  info("INSTANCENAME", "Bolt.9");
  integer mfail = -1;
  auto [first, index] = uses(&mfail);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(index, "0");
  ASSERT_EQ(relations().size(), 1u);
  ObjectPtr rel = relations()[0];
  // The relation's right end is the bolt's master, not the bolt object that was passed in.
  EXPECT_EQ(text(rel, "Right"), text(masterOf(bolt_), "OBID"));
  EXPECT_EQ(text(rel, "Quantity"), "1");
  EXPECT_EQ(text(rel, "g0TUnit"), "mm");
  EXPECT_EQ(text(rel, "g0IsArchiveChild"), "-");
  EXPECT_EQ(text(rel, "g0InstanceName"), "Bolt.9") << "the relation's generated name gives way to CATIA's";
  // The third field follows the first matrix value: 2 here, and 3 for the second occurrence below.
  // That tells the two rows apart.
  EXPECT_EQ(rows(rel), (std::vector<Row>{{"0", "<unset>", "2", "1"}}));
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "85x2AsmPoQ001 INSTANCE=Bolt.9\nPARTNUM=9000\nMQSEPARATOR=#\nTRAFOINDEX=0"}));

  dlow_nvs_destroy(&infos_);
  info("MATRIX", "3 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
  info("UNIT", "inch");
  info("INSTANCENAME", "Other.1");
  auto [second, index2] = uses(&mfail);
  ASSERT_EQ(mfail, 0);
  EXPECT_EQ(index2, "1");
  ASSERT_EQ(relations().size(), 1u) << "the same relation";
  rel = relations()[0];
  EXPECT_EQ(text(rel, "Quantity"), "2");
  EXPECT_EQ(text(rel, "g0TUnit"), "mm") << "unit and name stay the relation's";
  EXPECT_EQ(text(rel, "g0InstanceName"), "Bolt.9");
  EXPECT_EQ(rows(rel), (std::vector<Row>{{"0", "<unset>", "2", "1"}, {"1", "<unset>", "3", "1"}}));
}

TEST_F(UsesRelation, OccurrenceNamesComeFromCatiaWhenTheyAreOn) {
  ASSERT_EQ(cfgSetHostName("on"), 0);
  info("MATRIX", kMatrix);
  info("CATIA_ORIG_INSTANCENAME", "Bolt.A");
  integer mfail = -1;
  uses(&mfail);
  ASSERT_EQ(mfail, 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"85AssmStrc001 INSTANCE=Bolt.A\nPARTNUM=9000"}));
  dlow_nvs_set(&infos_, "CATIA_ORIG_INSTANCENAME", "Bolt.B");
  uses(&mfail);
  ASSERT_EQ(mfail, 0);
  // Both calls send the same matrix, so the rows differ only in index and name. The second name
  // replaced the first under the same key in infos_.
  EXPECT_EQ(rows(relations()[0]), (std::vector<Row>{{"0", "Bolt.A", "2", "1"}, {"1", "Bolt.B", "2", "1"}}));
  forgetShown();
  // infos_ still holds "Bolt.B", which row 1 now has, so this third call is a duplicate.
  auto [rel, index] = uses(&mfail);
  EXPECT_EQ(mfail, 1001) << "a name another occurrence holds";
  EXPECT_EQ(rel, nullptr);
  EXPECT_EQ(text(relations()[0], "Quantity"), "2") << "nothing stored";
  EXPECT_EQ(rows(relations()[0]).size(), 2u);
}

// Only "+" on the relation counts as archive, and only a non-empty new mark does. "+" with "1"
// joins and gives quantity 2; "+" with an empty mark is refused and stays at 1; "x" with no mark
// joins like "-".
TEST_F(UsesRelation, ArchiveAndOtherOccurrencesDoNotMix) {
  struct Case {
    const char* relationMark;
    const char* newMark;
    integer mfail;
  } cases[] = {{"+", "1", 0}, {"+", nullptr, 1001}, {"+", "", 1001}, {"-", "1", 1001},
               {"", "1", 1001}, {"-", nullptr, 0},   {"x", nullptr, 0}};
  for (const Case& c : cases) {
    dlow_nvs_destroy(&infos_);
    info("MATRIX", kMatrix);
    integer mfail = -1;
    auto [rel, index] = uses(&mfail);
    ASSERT_EQ(mfail, 0);
    // The relation was created without an archive mark, so the case's mark is written over it and
    // stored, where the next call finds it.
    objSetAttribute(rel, "g0IsArchiveChild", c.relationMark);
    ASSERT_EQ(dbStoreObject(rel), 0);
    if (c.newMark) info("ARCHIVE_BOM_CHILD", c.newMark);
    forgetShown();
    auto [again, index2] = uses(&mfail);
    EXPECT_EQ(mfail, c.mfail) << c.relationMark << " " << (c.newMark ? c.newMark : "unset");
    EXPECT_EQ(text(relations()[0], "Quantity"), c.mfail ? "1" : "2");
    if (c.mfail) {
      EXPECT_EQ(shown(), (std::vector<std::string>{"100x2AsmPoQ001"}));
    }
    // Without this the next case would join the old relation instead of creating its own with
    // quantity 1.
    drop(rel);
  }
}

TEST_F(UsesRelation, APositionWithoutItsSixteenValuesIsRefusedBeforeAnythingIsCreated) {
  for (const char* matrix : {"1 0 0", "", static_cast<const char*>(nullptr)}) {
    dlow_nvs_destroy(&infos_);
    info("UNIT", "mm");
    // A null matrix stands for a missing key, which must be refused just like the empty and the
    // three-value text.
    if (matrix) info("MATRIX", matrix);
    forgetShown();
    integer mfail = -1;
    auto [rel, index] = uses(&mfail);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(rel, nullptr);
    EXPECT_EQ(index, "<none>");
    EXPECT_EQ(shown(), (std::vector<std::string>{"23g2AsmPos010"}));
    EXPECT_TRUE(relations().empty());
  }
}

TEST_F(UsesRelation, WithoutPermissionTheExistingRelationStaysAsItIs) {
  info("MATRIX", kMatrix);
  integer mfail = -1;
  uses(&mfail);
  // Replaced only after the first call, so that a relation exists when permission is refused.
  site_.replace("x2AsmPoQg3ValForUpdTrafo", positions::refusePermission);
  forgetShown();
  uses(&mfail);
  EXPECT_EQ(mfail, 5);
  EXPECT_EQ(shown(), (std::vector<std::string>{"90x0WkBnch020 PART=9000"}));
  EXPECT_EQ(text(relations()[0], "Quantity"), "1");
}

}  // namespace
