// Occurrence names and the validations of position relations through their stubs: the
// generated name and its clashes, a name set, read and tested, the plain relation's and
// the model exit's answers, the refusal of a second position relation to a used
// component and the quantity dialog's limits.
#include "positions_fixture.h"

namespace {

using positions::PositionsTest;
using positions::Row;

// Every test starts with one x2AsmPoQ relation from part 9000 to part 4711. It is created with
// quantity 0, so its table has no rows until a test fills it by hand.
class OccurrenceNames : public PositionsTest {
 protected:
  // Each bracketed section applies once a test selects it with cfgSetHostName. Until then neither
  // the name switch nor a maximum from this text is in force. The text is assigned in the
  // constructor so that it stands before SetUp runs.
  OccurrenceNames() {
    config_ = "[host on]\nVYD_STORE_MULTI_INSTANCENAME=ON\n"
              "[host max50]\nPLENT_MAX_QUANTITY=50\n[host max0]\nPLENT_MAX_QUANTITY=0\n"
              "[host maxneg]\nPLENT_MAX_QUANTITY=-4\n[host maxtext]\nPLENT_MAX_QUANTITY=many\n";
  }
  // The fatal check at the end makes googletest skip the test body when the relation could not be
  // created, so the tests use rel_ without checking it again.
  void SetUp() override {
    PositionsTest::SetUp();
    assembly_ = part("9000");
    bolt_ = part("4711");
    integer mfail = -1;
    rel_ = relation("x2AsmPoQ", assembly_, bolt_, "0", &mfail);
    ASSERT_NE(rel_, nullptr);
  }
  // mfail starts at -1 here and in the helpers below, so a stub that forgets to write it fails the
  // comparison instead of passing by accident.
  std::string generated(const char* index) {
    string name = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GenInstNameForIndexAtClass(nullptr, 0, rel_, index, &name, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    return taken(name);
  }
  // Hands mfail back unchecked because 1001 is an expected answer for some indexes. A null name
  // arrives as the text <null>, which lets one comparison cover name and failure together.
  std::pair<std::string, integer> read(ObjectPtr rel, const char* index) {
    string name = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetInstNameForIndexAtClass(nullptr, 0, rel, index, &name, &mfail), 0);
    return {taken(name), mfail};
  }
  // A refusal comes back through mfail while the call itself still returns 0, so the two are
  // checked apart.
  integer set(const char* index, const char* name) {
    integer mfail = -1;
    EXPECT_EQ(_x3SetInstNameForIndexAtClass(nullptr, 0, rel_, index, name, &mfail), 0);
    return mfail;
  }
  ObjectPtr assembly_ = nullptr, bolt_ = nullptr, rel_ = nullptr;
};

TEST_F(OccurrenceNames, AGeneratedNameCountsFromOneAndGrowsUntilNoRowHoldsIt) {
  EXPECT_EQ(generated("0"), "4711.1") << "an empty table";
  EXPECT_EQ(generated("abc"), "4711.1") << "no leading digits count as 0";
  // Index 1 leads to the number 2. 4711.2 is held by the second row and 4711.2_ by the first, so a
  // second underscore is added. The order of the rows does not matter.
  fill(rel_, {{"0", "4711.2_", "1", "1"}, {"1", "4711.2", "1", "1"}});
  EXPECT_EQ(generated("1"), "4711.2__");
  // Index 2 leads to 4711.3, which is held by the row without an index, so one underscore is
  // added. Compare the setter below, where a free row's name does not stand in the way.
  fill(rel_, {{"0", "4711.2_", "1", "1"}, {"1", "x", "1", "1"}, {"", "4711.3", "1", "1"}});
  EXPECT_EQ(generated("2"), "4711.3_") << "free rows' names count too";
  EXPECT_EQ(rows(rel_)[2].name, "4711.3") << "nothing is written";
}

TEST_F(OccurrenceNames, ANameIsSetOnTheRowOfItsIndexUnlessAnOccupiedRowHoldsIt) {
  // Rows 0 and 1 are occupied. The third has no index and is therefore free, though it still
  // carries a name.
  fill(rel_, {{"0", "a", "1", "1"}, {"1", "b", "1", "1"}, {"", "free", "1", "1"}});
  EXPECT_EQ(set("1", "b"), 1001) << "the row's own name is refused too";
  EXPECT_EQ(set("0", "b"), 1001);
  EXPECT_EQ(set("5", "c"), 1001) << "no row of that index";
  EXPECT_EQ(set("0", "free"), 0) << "a free row's name is no clash";
  EXPECT_EQ(set("1", std::string(41, 'n').c_str()), 1001) << "longer than the attribute allows";
  // Of the five calls one succeeded, so only row 0 differs from the filled table. The name now
  // stands on the occupied row 0 and on the free row at once.
  EXPECT_EQ(rows(rel_), (std::vector<Row>{{"0", "free", "1", "1"}, {"1", "b", "1", "1"}, {"", "free", "1", "1"}}));
  const auto texts = shownTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().id, "91g2AsmPos010");
}

TEST_F(OccurrenceNames, ReadingANameFallsBackOnTheRelationsNameWhenNamesAreOn) {
  // Rows 1 and 2 have no name of their own, so index 2 shows the fallback and index 0 shows that a
  // row's own name wins. Index 9 has no row.
  fill(rel_, {{"0", "a", "1", "1"}, {"1", "", "1", "1"}, {"2", "", "1", "1"}});
  objSetAttribute(rel_, "g0InstanceName", "Bolt.1");
  EXPECT_EQ(read(rel_, "0"), (std::pair<std::string, integer>{"a", 0}));
  EXPECT_EQ(read(rel_, "2"), (std::pair<std::string, integer>{"<null>", 0})) << "names off";
  EXPECT_EQ(read(rel_, "9"), (std::pair<std::string, integer>{"<null>", 1001}));
  ASSERT_EQ(cfgSetHostName("on"), 0);
  // The fallback joins the relation's name, a # and the index: Bolt.1 and 2 give Bolt.1#2. A
  // missing row is still a failure, so the fallback does not hide a wrong index.
  EXPECT_EQ(read(rel_, "2"), (std::pair<std::string, integer>{"Bolt.1#2", 0}));
  EXPECT_EQ(read(rel_, "9"), (std::pair<std::string, integer>{"<null>", 1001}));
  objSetAttribute(rel_, "g0InstanceName", nullptr);
  // Clearing the attribute is not enough for this case: the relation's name is also asked for
  // through this method, so it is made to answer null with mfail 0.
  site_.replace("x2AsmPoQg3GetInstanceName", [](void** a) -> PLTstatus {
    *exits::arg<string*>(a, 1) = nullptr;
    *exits::arg<integer*>(a, 2) = 0;
    return 0;
  });
  EXPECT_EQ(read(rel_, "2"), (std::pair<std::string, integer>{"<null>", 0})) << "a relation without a name";
}

TEST_F(OccurrenceNames, ANameExistsWhereverARowHoldsIt) {
  fill(rel_, {{"0", "a", "1", "1"}, {"", "free", "1", "1"}});
  // The free row's name is reported as existing, in line with the name generator and unlike the
  // setter's clash check.
  for (auto [name, want] : std::vector<std::pair<const char*, int>>{{"a", 1}, {"free", 1}, {"b", 0}}) {
    int exists = -1;
    integer mfail = -1;
    ASSERT_EQ(_x3InstNameExistAtClass(nullptr, 0, rel_, name, &exists, &mfail), 0);
    EXPECT_EQ(exists, want) << name;
  }
}

TEST_F(OccurrenceNames, APlainRelationAndTheModelExitAnswerPlainly) {
  ASSERT_EQ(cfgSetHostName("on"), 0);
  // The relation has a name and the name switch is on, yet the answer is null without a failure:
  // the fallback belongs to the position relation and not to this class.
  ObjectPtr plain = make("AssmStrc", {{"g0InstanceName", "x"}});
  EXPECT_EQ(read(plain, "0"), (std::pair<std::string, integer>{"<null>", 0}));
  ObjectPtr file = make("x0CTFile");
  string name = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetModelInstanceNameAtClass(nullptr, 0, file, "Part1.1", &name, &mfail), 0);
  EXPECT_EQ(taken(name), "Part1.1");
}

TEST_F(OccurrenceNames, ASecondPositionRelationToAUsedComponentIsRefused) {
  ObjectPtr nut = part("4712");
  forgetShown();
  integer mfail = -1;
  // SetUp has already joined assembly_ and bolt_, so this is the second relation between the two.
  // The one to the nut further down succeeds, which shows that the component decides and not the
  // assembly.
  EXPECT_EQ(relation("x2AsmPoQ", assembly_, bolt_, "1", &mfail), nullptr);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shown(), (std::vector<std::string>{"23x2AsmPoQ010"}));
  ObjectPtr other = relation("x2AsmPoQ", assembly_, nut, "1", &mfail);
  EXPECT_NE(other, nullptr);
  EXPECT_EQ(mfail, 0);
  // A plain structure relation beside a position relation of the same component.
  EXPECT_EQ(relation("AssmStrc", assembly_, nut, "1", &mfail), nullptr);
  EXPECT_EQ(mfail, 1001);
  ObjectPtr rel = make("x2AsmPoQ");
  // bolt_ is in use below assembly_, so the check for a used component would refuse this if it
  // ran. With null in place of the left end it has no assembly to look under.
  ASSERT_EQ(_ValidateForCreateRelAtClass(nullptr, 0, rel, nullptr, masterOf(bolt_), &mfail), 0);
  EXPECT_EQ(mfail, 0) << "without a left end only the inherited validation runs";
}

TEST_F(OccurrenceNames, TheQuantityDialogRefusesLoweringAndExceedingTheMaximum) {
  // The limit is 100 unless the host sets a usable one: 0, -4 and a word all leave it at 100. The
  // max50 rows start from 80, already above the limit: staying at 80 passes, 81 is refused as too
  // high and 79 as a lowering. Only the lowering puts the old quantity back into the dialog; an
  // excess leaves the entered text standing.
  struct Case {
    const char* host;
    const char* current;
    const char* entered;
    integer mfail;
    std::vector<std::string> shown;
    const char* displayed;
  } cases[] = {
      {"none", "3", "100", 0, {}, "100"},
      {"none", "3", "101", 1001, {"23x1APQUpd002 MAXQTY=100"}, "101"},
      {"max0", "3", "101", 1001, {"23x1APQUpd002 MAXQTY=100"}, "101"},
      {"maxneg", "3", "100", 0, {}, "100"},
      {"maxtext", "3", "101", 1001, {"23x1APQUpd002 MAXQTY=100"}, "101"},
      {"max50", "80", "80", 0, {}, "80"},
      {"max50", "80", "81", 1001, {"23x1APQUpd002 MAXQTY=50"}, "81"},
      {"max50", "80", "79", 1001, {"23x1APQUpd001"}, "80"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    // The current quantity goes into the database and the object in memory is then set to 1. If
    // the dialog trusted the object, 79 would count as a raise from 1 and not as a lowering from
    // 80.
    objSetAttribute(rel_, "Quantity", c.current);
    ASSERT_EQ(dbStoreObject(rel_), 0);
    objSetAttribute(rel_, "Quantity", "1");  // the dialog reloads the relation first
    ObjectPtr dialog = make("x1APQUpd", {{"DisplayQuantity", c.entered}});
    SetOfStrings extraStr = nullptr, badArgs = nullptr;
    SetOfObjects extraObj = nullptr;
    forgetShown();
    integer mfail = -1;
    ASSERT_EQ(_ValidateDialogAtClass(nullptr, 0, dialog, "x1APQUpd", rel_, &extraStr, &extraObj, &badArgs, &mfail),
              0);
    EXPECT_EQ(mfail, c.mfail) << c.host << " " << c.entered;
    EXPECT_EQ(shown(), c.shown) << c.host << " " << c.entered;
    EXPECT_EQ(text(dialog, "DisplayQuantity"), c.displayed);
  }
  // The host is still max50 from the last case, so 1000 would exceed the limit if one were
  // applied.
  ObjectPtr dialog = make("x1APQUpd", {{"DisplayQuantity", "1000"}});
  SetOfStrings extraStr = nullptr, badArgs = nullptr;
  SetOfObjects extraObj = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_ValidateDialogAtClass(nullptr, 0, dialog, "x1APQUpd", nullptr, &extraStr, &extraObj, &badArgs, &mfail), 0);
  EXPECT_EQ(mfail, 0) << "without a relation the dialog is accepted";
}

}  // namespace
