// The relation hooks through the generic layer's messages on stored relations: trafos by
// the class's trafo type with the permission of the left item, the assembly revision
// relation's identity, generated and given instance names of positions and quantities.
#include "partfix.h"

namespace {

using namespace parttest;

// Five blanks, one digit, the point and sixteen decimals make 23 characters, a length the trafo
// read test checks. The texts are compared exactly, so the blanks count.
const std::string kLong1 = "     1.0000000000000000";
const std::string kLong0 = "     0.0000000000000000";

// In a 4x4 matrix listed row by row the diagonal is at 0, 5, 10 and 15, the multiples of five.
std::vector<std::string> identityLong() {
  std::vector<std::string> v;
  for (int i = 0; i < 16; ++i) v.push_back(i % 5 == 0 ? kLong1 : kLong0);
  return v;
}

// The texts are copied, so the result outlives the set.
std::vector<std::string> strings(SetOfStrings s) {
  std::vector<std::string> v;
  for (int i = 0; i < low_set_size(s); ++i) v.push_back(low_set_get_str(s, i));
  return v;
}

// Row by row, in the order in which a trafo lists its values. Row r and column c are at
// 4*(r-1)+(c-1), so index 9 is TMatrix32.
const char* const kNames[] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14", "TMatrix21", "TMatrix22",
                              "TMatrix23", "TMatrix24", "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                              "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};

// A step of a test's own that fails an update by status only.
PLTstatus failingUpdate(void** a) {
  **static_cast<integer**>(a[1]) = 0;
  // The outputs say success and only the status fails, so a caller that looks at mfail alone would
  // miss it.
  return 7;
}
// A parent post-create step that refuses.
PLTstatus refusingPost(void** a) {
  **static_cast<integer**>(a[4]) = 1001;
  // The other way round from failingUpdate: the status is 0 and the refusal is in mfail alone.
  return 0;
}
const plttest::TestRow kSite[] = {{"tstBadPosDoUpdatePre", failingUpdate}};
PLTstatus siteLookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kSite, k, e); }
// The row is keyed by the parent class Relation, and other relation classes reach it by
// inheritance. It has a table of its own because in kSite it would refuse the inherited step in
// every test of this class.
const plttest::TestRow kRefusingParent[] = {{"RelationDoCreateRelPost", refusingPost}};
PLTstatus refusingLookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kRefusingParent, k, e); }

class RelationHooks : public PartTest {
 protected:
  std::string extraSchema() const override {
    std::string s =
        "class tstNoPos g2AsmPos persistent\n"
        "const tstNoPos g4TrafoTypeC \"NO\"\n"
        "class tstBadPos g2AsmPos persistent\n"
        "class tstOddRel Relation persistent\n"
        "const tstOddRel g4TrafoTypeC \"3x3\"\n";
    // The matrix attributes are put on Relation itself, so tstNoPos has them as well. An empty
    // TMatrix11 there means that nothing was written, not that the attribute is unknown.
    for (const char* n : kNames) s += std::string("attr Relation ") + n + " string max 32\n";
    return s;
  }
  void SetUp() override {
    PartTest::SetUp();
    registerLookup(siteLookup);
  }
  // A relation made by the platform's creation, which fires the post-create step.
  ObjectPtr create(const char* cls, const std::string& left, const std::string& right, integer* mfailOut = nullptr) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    PLTstatus st = _CreateRelation2(cls, 0, cls, nullptr, load(left), load(right), &rel, &mfail);
    // A failing status goes before mfail, so one number tells the caller of either kind of
    // failure. Without mfailOut, any failure fails the test.
    if (mfailOut) *mfailOut = st ? st : mfail;
    else EXPECT_EQ(st + mfail, 0) << cls;
    // A failed creation can leave no relation, and only a real one is given to the fixture.
    return rel ? keep(rel) : nullptr;
  }
  std::vector<std::string> trafo(ObjectPtr rel) {
    // Starts as null, so the method has to supply the set. It is destroyed below, after its texts
    // are copied.
    SetOfStrings v = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GetTrafoAtClass(nullptr, 0, rel, &v, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::vector<std::string> out = strings(v);
    low_set_destroy(&v);
    return out;
  }
  std::string name(ObjectPtr rel) {
    string n = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GetInstanceNameAtClass(nullptr, 0, rel, &n, &mfail), 0);
    // A null name becomes "(null)", which keeps it apart from a name that is set but empty.
    std::string out = n ? n : "(null)";
    nlsStrFree(n);
    return out;
  }
  // Gives a set of count equal values; a count other than 16 makes a matrix of the wrong size. The
  // caller destroys the set.
  static SetOfStrings matrix(int count, const char* value) {
    SetOfStrings s = low_set_create_str(16);
    for (int i = 0; i < count; ++i) low_set_add_str(s, value);
    return s;
  }
};

TEST_F(RelationHooks, TheTrafoReadFollowsTheClasssTrafoType) {
  // TMatrix11 is set on both odd classes to show that it is ignored: type NO answers the identity,
  // and the unknown type 3x3 answers nothing.
  ObjectPtr no = make("tstNoPos", {{"OBID", "R1"}, {"TMatrix11", "5"}});
  ObjectPtr odd = make("tstOddRel", {{"OBID", "R2"}, {"TMatrix11", "5"}});
  ObjectPtr full = make("AssmStrc", {{"OBID", "R3"}});
  ObjectPtr partial = make("AssmStrc", {{"OBID", "R4"}});
  std::vector<std::string> stored;
  // The values run from 0.5 to 15.5 and all differ, so two swapped elements would show. partial
  // lacks only index 9, and that one gap empties its whole answer.
  for (int i = 0; i < 16; ++i) {
    stored.push_back(std::to_string(i) + ".5");
    objSetAttribute(full, kNames[i], stored.back().c_str());
    if (i != 9) objSetAttribute(partial, kNames[i], stored.back().c_str());
  }
  EXPECT_EQ(trafo(no), identityLong());
  EXPECT_EQ(trafo(odd), std::vector<std::string>{});
  EXPECT_EQ(trafo(full), stored);
  EXPECT_EQ(trafo(partial), std::vector<std::string>{}) << "no partial matrix";
  EXPECT_EQ(kLong1.size(), 23u);
}

TEST_F(RelationHooks, AnAllowedUpdateIsStoredAndARefusalChangesNothing) {
  smSetSession("anna", nullptr, "anna");
  const std::string asmRev = part("ASM"), child = part("CH");
  const std::string s = use(asmRev, child);
  SetOfStrings twos = matrix(16, "2.0");
  integer mfail = -1;
  ASSERT_EQ(_g3UpdateTrafoAtClass(nullptr, 0, load(s), twos, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Read from a fresh load, so the values must have reached the store.
  EXPECT_EQ(trafo(load(s)), std::vector<std::string>(16, "2.0"));

  // From here on anna may not send g3UpdateTrafo on a Part, the class of the relation's left item.
  ASSERT_EQ(pltAddAccessRule("anna", "Part", "g3UpdateTrafo"), 0);
  SetOfStrings threes = matrix(16, "3.0");
  ObjectPtr rel = load(s);
  // The refusal gives status 0 and mfail 0, so only the message 23Relation004 tells of it. Both
  // the object in hand and the stored relation must keep the value 2.0.
  ASSERT_EQ(_g3UpdateTrafoAtClass(nullptr, 0, rel, threes, &mfail), 0);
  EXPECT_EQ(mfail, 0) << "the model saves go on";
  EXPECT_EQ(inserts("23Relation004").size(), 1u);
  EXPECT_EQ(trafo(rel), std::vector<std::string>(16, "2.0")) << "the object is left as it was";
  EXPECT_EQ(trafo(load(s)), std::vector<std::string>(16, "2.0"));

  smSetSession("bert", nullptr, "bert");  // another user is allowed
  ASSERT_EQ(_g3UpdateTrafoAtClass(nullptr, 0, rel, threes, &mfail), 0);
  EXPECT_EQ(trafo(load(s)), std::vector<std::string>(16, "3.0"));
  low_set_destroy(&twos);
  low_set_destroy(&threes);
}

TEST_F(RelationHooks, AMatrixOfAnotherSizeOrAClassWithoutMatrixStoresNothing) {
  const std::string asmRev = part("ASM"), child = part("CH");
  const std::string s = use(asmRev, child, {{"TMatrix11", "9"}});
  SetOfStrings fifteen = matrix(15, "2.0");
  integer mfail = -1;
  // Fifteen values are refused with mfail 1001 and a message, and the stored 9 stays.
  ASSERT_EQ(_g3UpdateTrafoAtClass(nullptr, 0, load(s), fifteen, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(inserts("23Relation001").size(), 1u);
  EXPECT_EQ(text(load(s), "TMatrix11"), "9");

  SetOfStrings full = matrix(16, "2.0");
  ObjectPtr no = make("tstNoPos", {{"OBID", "N1"}});
  // A class without a matrix accepts the call with mfail 0 but writes nothing, unlike the wrong
  // size above.
  ASSERT_EQ(_g3UpdateTrafoAtClass(nullptr, 0, no, full, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(no, "TMatrix11"), "");
  low_set_destroy(&fifteen);
  low_set_destroy(&full);
}

TEST_F(RelationHooks, APositionMayBeChangedOnlyWithALeftItemTheUserMayChange) {
  smSetSession("anna", nullptr, "anna");
  const std::string l = part("L");
  ObjectPtr withLeft = make("AssmStrc", {{"Left", l}});
  ObjectPtr withoutLeft = make("AssmStrc", {});
  // No object has the OBID "gone". A left item that cannot be found gives 5, just as a missing one
  // does.
  ObjectPtr goneLeft = make("AssmStrc", {{"Left", "gone"}});
  integer a = -1, b = -1, c = -1;
  EXPECT_EQ(_g3ValForUpdTrafoAtClass(nullptr, 0, withLeft, &a), 0);
  EXPECT_EQ(_g3ValForUpdTrafoAtClass(nullptr, 0, withoutLeft, &b), 0);
  EXPECT_EQ(_g3ValForUpdTrafoAtClass(nullptr, 0, goneLeft, &c), 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(c, 5);
  // The rule for "*" covers anna too, so the relation that answered 0 above now answers 5.
  pltAddAccessRule("*", "Part", "g3UpdateTrafo");
  EXPECT_EQ(_g3ValForUpdTrafoAtClass(nullptr, 0, withLeft, &a), 0);
  EXPECT_EQ(a, 5);
}

TEST_F(RelationHooks, TheOccurrenceDefaultsAnswerNothing) {
  ObjectPtr rel = make("AssmStrc", {{"OBID", "R"}});
  string occ = nlsStrDup("x"), descr = nlsStrDup("y");
  // The methods overwrite occ and descr with null, so second pointers are needed to free the old
  // texts. This relies on the methods not freeing them.
  string keepOcc = occ, keepDescr = descr;
  integer m1 = -1, m2 = -1, m3 = -1;
  EXPECT_EQ(_g3GetOccNameAtClass(nullptr, 0, rel, &occ, &m1), 0);
  EXPECT_EQ(_g3SetOccNameAtClass(nullptr, 0, rel, nullptr, &m2), 0);
  EXPECT_EQ(_g3GetInstanceDescriptAtClass(nullptr, 0, rel, make("g0GenItm"), &descr, &m3), 0);
  EXPECT_EQ(occ, nullptr);
  EXPECT_EQ(descr, nullptr);
  EXPECT_EQ(m1 + m2 + m3, 0);
  nlsStrFree(keepOcc);
  nlsStrFree(keepDescr);
}

TEST_F(RelationHooks, ANewAssemblyRevisionRelationReadsBackAsTheShortIdentity) {
  const std::string a = part("A"), b = part("B");
  ObjectPtr rel = create("AsRevRev", a, b);
  ASSERT_NE(rel, nullptr);
  ObjectPtr reloaded = load(text(rel, "OBID"));
  std::vector<std::string> shortIdentity;
  // The creation writes the short texts "1.0" and "0.0", while the default for a missing matrix
  // uses the long ones. The wording therefore tells a stored identity from a default one.
  for (int i = 0; i < 16; ++i) shortIdentity.push_back(i % 5 == 0 ? "1.0" : "0.0");
  EXPECT_EQ(trafo(reloaded), shortIdentity);

  // One missing element makes the read fall back to the whole long identity. A partial AssmStrc
  // matrix gives an empty answer instead.
  objSetAttribute(reloaded, "TMatrix32", nullptr);  // 15 of 16
  EXPECT_EQ(trafo(reloaded), identityLong());
  EXPECT_EQ(trafo(make("AsRevRev", {{"OBID", "E"}})), identityLong());
}

TEST_F(RelationHooks, AFailingInheritedPostStepWritesNoMatrix) {
  registerLookup(refusingLookup);  // the step AsRevRev inherits refuses
  ObjectPtr rel = make("AsRevRev", {{"OBID", "T"}});
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  integer mfail = -1;
  // The post-create step is called directly on an object made by hand, so the inherited refusal is
  // seen in mfail and the object can be read afterwards.
  ASSERT_EQ(_DoCreateRelPostAtClass(nullptr, 0, rel, nullptr, &extraStr, &extraObj, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(text(rel, "TMatrix11"), "");
}

TEST_F(RelationHooks, APositionGetsTheFirstFreeNameBelowItsParent) {
  const std::string parentA = part("PA"), parentB = part("PB"), child = part("A-100");
  const std::string master = masterOf(child);
  ObjectPtr first = create("AssmStrc", parentA, master);
  EXPECT_EQ(name(first), "A-100.1");
  EXPECT_EQ(trafo(load(text(first, "OBID"))), identityLong()) << "a 4x4 class is stored with the identity";
  // Stored by hand with counter 3, which leaves a gap at 2. The next creation fills it although
  // its class is x2AsmPoQ: names count across the classes below one parent.
  relate("AssmStrc", parentA, master, {{"g0InstanceName", "A-100.3"}});
  EXPECT_EQ(name(create("x2AsmPoQ", parentA, master)), "A-100.2");
  EXPECT_EQ(name(create("AssmStrc", parentB, master)), "A-100.1") << "another parent's names do not count";
  ObjectPtr none = create("tstNoPos", parentB, master);
  // Below PB the name .1 was taken just before by an AssmStrc relation, so this class gets .2.
  EXPECT_EQ(name(load(text(none, "OBID"))), "A-100.2");
  EXPECT_EQ(text(load(text(none, "OBID")), "TMatrix11"), "") << "a class without matrix gets none";

  // Renaming a stored relation finds itself and moves on.
  integer mfail = -1;
  ObjectPtr again = load(text(first, "OBID"));
  // A null name asks for a generated one. Below PA the counters 1, 2 and 3 are taken, the 1 by
  // this relation itself, so it gets 4.
  ASSERT_EQ(_g3SetInstanceNameAtClass(nullptr, 0, again, nullptr, &mfail), 0);
  EXPECT_EQ(name(again), "A-100.4");
}

// The names are asked sixteen candidates at a time: a name past the first ask, and one
// freed inside a later ask, are found as below a few positions.
TEST_F(RelationHooks, TheFirstFreeNameIsFoundPastManyTakenNames) {
  const std::string parent = part("P"), other = part("Q"), child = part("C-2");
  const std::string master = masterOf(child);
  struct Case {
    // The cases build on each other below one parent. The first creation takes 17; with 17 to 32
    // and 34 taken the second finds 33; the third finds 33 and 34 taken and gets 35.
    std::vector<int> taken;  // counters of C-2 already below P
    std::string want;
  } cases[] = {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, "C-2.17"},
               {{17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 34}, "C-2.33"},
               {{33}, "C-2.35"}};
  for (const Case& c : cases) {
    for (int n : c.taken) relate("AssmStrc", parent, master, {{"g0InstanceName", "C-2." + std::to_string(n)}});
    // The wanted name already exists below Q, so the case fails if names of another parent count.
    relate("AssmStrc", other, master, {{"g0InstanceName", c.want}});  // another parent's
    ObjectPtr rel = create("AssmStrc", parent, master);
    EXPECT_EQ(name(rel), c.want);
  }
}

TEST_F(RelationHooks, AGivenNameIsSetAsItIsUnlessItIsTooLong) {
  const std::string parent = part("P"), child = part("C-1");
  ObjectPtr rel = create("AssmStrc", parent, masterOf(child));
  // The cases run in order on one relation. The last gives C-1.2 although the object is named "x"
  // by then, because the stored relation still has C-1.1.
  struct Case {
    const char* given;
    integer mfail;
    std::string want;
  } cases[] = {{"C-1.1", 0, "C-1.1"},  // another relation may carry it already
               {"", 0, ""},
               {"x", 0, "x"},
               {nullptr, 0, "C-1.2"}};
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(_g3SetInstanceNameAtClass(nullptr, 0, rel, c.given, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(text(rel, "g0InstanceName"), c.want) << (c.given ? c.given : "(null)");
  }
  // The limit is 40 characters: 41 are refused with a message and the old name stays, while 40 are
  // accepted below.
  const std::string tooLong(41, 'n');
  integer mfail = -1;
  EXPECT_EQ(_g3SetInstanceNameAtClass(nullptr, 0, rel, tooLong.c_str(), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(inserts("91g2AsmPos010").size(), 1u);
  EXPECT_EQ(text(rel, "g0InstanceName"), "C-1.2");
  EXPECT_EQ(_g3SetInstanceNameAtClass(nullptr, 0, rel, std::string(40, 'n').c_str(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

TEST_F(RelationHooks, ARightItemWithoutPartNumberGivesCountedNames) {
  const std::string parent = part("P");
  // Without a part number the text before the point is empty, and only the counter is left.
  const std::string master = store("PartMstr", {});
  EXPECT_EQ(name(create("AssmStrc", parent, master)), ".1");
  EXPECT_EQ(name(create("AssmStrc", parent, master)), ".2");
}

TEST_F(RelationHooks, AnUpdateFailingByStatusLeavesNoPositionStored) {
  const std::string parent = part("P"), child = part("C");
  integer failure = 0;
  EXPECT_EQ(create("tstBadPos", parent, masterOf(child), &failure), nullptr);
  // The 7 is the status of failingUpdate, which create passes on ahead of mfail.
  EXPECT_EQ(failure, 7);
  SetOfObjects stored = nullptr;
  // The parent is new in this test, so any tstBadPos found below it would be left over from the
  // failed creation.
  EXPECT_EQ(dbQueryAttr("tstBadPos", "Left", 0, parent.c_str(), &stored), 0);
  EXPECT_EQ(stored, nullptr);
}

TEST_F(RelationHooks, NameAndQuantityReadBackAsCopiesOrNull) {
  ObjectPtr bare = make("AssmStrc", {{"OBID", "B"}});
  ObjectPtr full = make("AssmStrc", {{"OBID", "F"}, {"g0InstanceName", "X.1"}, {"Quantity", "3"}});
  EXPECT_EQ(name(bare), "(null)");
  EXPECT_EQ(name(full), "X.1");
  for (auto [rel, want] : {std::pair{bare, "(null)"}, std::pair{full, "3"}}) {
    string q = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GetQuantityAtClass(nullptr, 0, rel, &q, &mfail), 0);
    // Turned into a std::string, so that the comparison is by text and not by address.
    EXPECT_EQ(q ? std::string(q) : "(null)", want);
    EXPECT_EQ(mfail, 0);
    nlsStrFree(q);
  }
}

}  // namespace
