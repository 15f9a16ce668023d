// The instance names a product keeps for its children through their stubs: stored under
// the user's right, read back (only when the model lists are in step), a replaced model
// recorded beside the saved values, an out-of-step occurrence told, and a part's models
// and positions; the component marks of items and parts.
#include "plt/objlist.h"
#include "positions_fixture.h"

namespace {

using positions::PositionsTest;
using Lists = std::vector<std::vector<std::string>>;

// Index i stands for the same list in store(), read(), setLists() and each Lists literal: 2 holds
// the saved instance names, 3 the new ones, 5 the saved model OBIDs and 6 the current ones.
// setLists() pairs its input with these names by position alone, so their order has to follow the
// argument order of the two list calls.
const char* const kLists[7] = {"x0SubAssInstNames", "x0PartPartNumbers", "x0ModelInstNames", "x0NewModelInstNames",
                               "x0ModelPartNumbers", "x0OldModelObids",  "x0NewModelObids"};

// Lists reach the product in two ways: store() sends them through the exit with its checks, while
// setLists() writes the attributes directly and can so produce sizes that do not match. Both end
// in the database, and kept() reads them back from there.
class ChildNames : public PositionsTest {
 protected:
  // The setting belongs to host cmp, so it applies only after cfgSetHostName("cmp"). The list
  // tests never switch the host.
  ChildNames() { config_ = "[host cmp]\nVYDDATAMODEL=CMPONENTDATAMODEL\n"; }
  void SetUp() override {
    PositionsTest::SetUp();
    part_ = load(stored("Part", {{"PartNumber", "P1"}}));
    product_ = load(stored("x0CatPrd", {{"DataItemDesc", "PRD"}}));
  }
  // Stores the lists through the exit; an empty entry of `sets` passes no set.
  integer store(const Lists& sets, bool withNewNames = true) {
    // `sets` must have seven entries, as the loop indexes it without looking at its size.
    SetOfStrings s[7] = {};
    for (int i = 0; i < 7; ++i) s[i] = stringSet(sets[i]);
    // Starting at -1 makes a call that never writes mfail visible, because the tests compare the
    // returned value with 0.
    integer mfail = -1;
    // The returned status has to be 0 even when storing is refused. A refusal travels in mfail,
    // which is handed back for the test to judge.
    EXPECT_EQ(_x3StoreChildInstNames("x0WkBnch", 0, "x0WkBnch", part_, product_, s[0], s[1], s[2],
                                     withNewNames ? s[3] : nullptr, s[4], s[5], s[6], &mfail),
              0);
    // The sets still belong to the caller after the call. s[3] is destroyed here too when
    // withNewNames kept it from being passed.
    for (SetOfStrings& x : s) low_set_destroy(&x);
    return mfail;
  }
  // The first set goes in already holding "before" and the other six go in null. This shows that
  // sub-assembly names are appended to what the caller has, and that lists held back leave their
  // sets null.
  Lists read(ObjectPtr product) {
    SetOfStrings s[7] = {};
    s[0] = stringSet({"before"});
    integer mfail = -1;
    EXPECT_EQ(_x3GetChildInstNames("x0WkBnch", 0, "x0WkBnch", part_, product, &s[0], &s[1], &s[2], &s[3], &s[4],
                                   &s[5], &s[6], &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    Lists out;
    for (SetOfStrings& x : s) {
      // A null set becomes "<absent>", so a list that was not delivered differs from one delivered
      // empty, which gives {}.
      out.push_back(x ? strings(x) : std::vector<std::string>{"<absent>"});
      low_set_destroy(&x);
    }
    return out;
  }
  // Reading a reloaded object compares what was stored, not what product_ still holds in memory.
  Lists kept() { return read(reloaded(product_)); }
  // Bypasses the store exit and its size rules. An empty entry is set as null, so the attribute
  // carries no list.
  void setLists(const Lists& sets) {
    for (int i = 0; i < 7; ++i) {
      SetOfStrings s = sets[i].empty() ? nullptr : stringSet(sets[i]);
      objSetList(product_, kLists[i], s);
      low_set_destroy(&s);
    }
    ASSERT_EQ(dbStoreObject(product_), 0);
  }
  ObjectPtr model(const char* obid) { return make("x0CatPrt", {{"OBID", obid}}); }
  // Returns the out-of-step flag together with the original name. A null name comes back as
  // "<null>", and a flag the call left alone would show as -1.
  std::pair<int, std::string> origName(ObjectPtr modelObj, ObjectPtr pos) {
    int out = -1;
    string name = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetOrigInstNmeFrMod("x0WkBnch", 0, "x0WkBnch", part_, nullptr, reloaded(product_), modelObj, pos,
                                     &out, &name, &mfail),
              0);
    return {out, taken(name)};
  }
  ObjectPtr part_ = nullptr, product_ = nullptr;
};

// The saved and current model OBIDs (the last two lists) are equal, so no model counts as replaced
// yet. The sub-assembly list has a length of its own; the other six run in parallel, one entry per
// model.
const Lists kSaved = {{"Sub.1"}, {"P1", "P2"}, {"m.1", "m.2"}, {"n.1", "n.2"}, {"PN1", "PN2"}, {"M1", "M2"}, {"M1", "M2"}};

TEST_F(ChildNames, TheListsAreStoredAndReadBackAfterWhatTheSetsHeld) {
  EXPECT_EQ(store(kSaved), 0);
  Lists want = kSaved;
  // read() seeds the first set, so the expected value is {"before", "Sub.1"}.
  want[0].insert(want[0].begin(), "before");
  EXPECT_EQ(kept(), want);
  EXPECT_EQ(store(kSaved, false), 0);
  EXPECT_EQ(kept()[3], (std::vector<std::string>{"m.1", "m.2"})) << "without new names the saved ones";
  Lists shortNew = kSaved;
  // One new name for two models cannot be matched up, so the store falls back to the saved names,
  // as it does when no new names are passed.
  shortNew[3] = {"n.1"};
  EXPECT_EQ(store(shortNew), 0);
  EXPECT_EQ(kept()[3], (std::vector<std::string>{"m.1", "m.2"}));
}

TEST_F(ChildNames, WithoutTheRightNothingIsStoredAndThatIsNoFailure) {
  // Stands in for the access check of the product's class. Argument 2 is its mfail, and 1001 there
  // refuses the right while the status stays 0.
  site_.replace("x0CatPrdValidateMsgAccess", [](void** a) -> PLTstatus {
    *exits::arg<integer*>(a, 2) = 1001;
    return 0;
  });
  EXPECT_EQ(store(kSaved), 0);
  EXPECT_EQ(kept()[1], (std::vector<std::string>{})) << "the product keeps no lists";
}

TEST_F(ChildNames, ListsOutOfStepGiveOnlyTheSubAssemblyNames) {
  // Three instance names stand against four part numbers, part names and OBIDs. That one mismatch
  // holds back the model lists, while the sub-assembly names still arrive.
  Lists odd = {{"Sub.1"}, {"P1", "P2", "P3", "P4"}, {"m.1", "m.2", "m.3"}, {"n.1"}, {"a", "b", "c", "d"},
               {"1", "2", "3", "4"}, {"1", "2", "3", "4"}};
  setLists(odd);
  Lists got = kept();
  EXPECT_EQ(got[0], (std::vector<std::string>{"before", "Sub.1"}));
  EXPECT_EQ(got[1], (std::vector<std::string>{"<absent>"}));
  // Now the model lists all have four entries and only the new names have one. Reading hands that
  // single name over as it is, whereas storing would have replaced it with the saved names.
  odd[2].push_back("m.4");
  setLists(odd);
  EXPECT_EQ(kept()[3], (std::vector<std::string>{"n.1"})) << "new names of another size do not stop the lists";
  // One instance name against no part numbers or OBIDs is out of step as well, so even the list
  // that has content is held back.
  setLists({{"Sub.1"}, {}, {"m.1"}, {}, {}, {}, {}});
  EXPECT_EQ(kept()[2], (std::vector<std::string>{"<absent>"}));
}

TEST_F(ChildNames, AReplacedModelIsRecordedBesideTheSavedOneAndTellsTheOccurrenceOutOfStep) {
  setLists(kSaved);
  ObjectPtr m1 = model("M1"), m2 = model("M2X"), m3 = model("M3");
  integer mfail = -1;
  // M1 is found at index 0, where the current OBID becomes M2X and the new name m.1b. The saved
  // OBID and name at that index are not touched.
  ASSERT_EQ(_x3ReplaceInstNmeFrMod("x0WkBnch", 0, "x0WkBnch", reloaded(product_), part_, m1, m2, "m.1", "m.1b",
                                   &mfail),
            0);
  ASSERT_EQ(mfail, 0);
  // M2X appears only among the current OBIDs, so a second replacement has to search that list and
  // not the saved one. Null names leave m.1b from the first replacement in place.
  ASSERT_EQ(_x3ReplaceInstNmeFrMod("x0WkBnch", 0, "x0WkBnch", reloaded(product_), part_, m2, m3, nullptr, nullptr,
                                   &mfail),
            0);
  Lists got = kept();
  EXPECT_EQ(got[5], (std::vector<std::string>{"M1", "M2"})) << "the saved models stay";
  EXPECT_EQ(got[6], (std::vector<std::string>{"M3", "M2"}));
  EXPECT_EQ(got[2], (std::vector<std::string>{"m.1", "m.2"}));
  EXPECT_EQ(got[3], (std::vector<std::string>{"m.1b", "n.2"}));
  // M3 sits at index 0 of the current OBIDs, where the saved one is M1. The two differ, so the
  // flag is 1 and the name is the saved m.1, not m.1b.
  EXPECT_EQ(origName(m3, nullptr), (std::pair<int, std::string>{1, "m.1"}));
  EXPECT_EQ(origName(model("M2"), nullptr), (std::pair<int, std::string>{0, "<null>"})) << "saved and current equal";
  // The position object is made without an instance name, so it cannot contradict the match by
  // OBID.
  ObjectPtr pos = make("Attach");
  EXPECT_EQ(origName(m3, pos), (std::pair<int, std::string>{1, "m.1"})) << "the OBID decides without an occurrence name";
  ObjectPtr none = nullptr;
  int out = -1;
  string name = nullptr;
  ASSERT_EQ(_x3GetOrigInstNmeFrMod("x0WkBnch", 0, "x0WkBnch", part_, nullptr, none, m3, nullptr, &out, &name, &mfail),
            0);
  EXPECT_EQ(out, 0) << "without a product nothing is compared";
}

TEST_F(ChildNames, AProductOutOfStepIsNotOverwrittenByAReplacement) {
  Lists odd = kSaved;
  // One instance name for two models makes the read inside the replacement come back without model
  // lists, and storing that result would wipe the OBIDs.
  odd[2] = {"m.1"};
  setLists(odd);
  integer mfail = -1;
  EXPECT_EQ(_x3ReplaceInstNmeFrMod("x0WkBnch", 0, "x0WkBnch", reloaded(product_), part_, model("M1"), model("M9"),
                                   nullptr, nullptr, &mfail),
            0);
  EXPECT_NE(mfail, 0) << "the store refuses the absent model lists";
  EXPECT_EQ(read(reloaded(product_))[0], (std::vector<std::string>{"before", "Sub.1"}));
  // The attribute is read directly because _x3GetChildInstNames holds back the model lists of such
  // a product. M1 still in place proves that M9 was not written.
  SetOfStrings back = nullptr;
  objListGetList(reloaded(product_), "x0NewModelObids", &back);
  EXPECT_EQ(strings(back), (std::vector<std::string>{"M1", "M2"}));
}

TEST_F(ChildNames, APartWithoutDocumentsHasNoModelsOrPositions) {
  ObjectPtr wb = make("x0WkBnch");
  SetOfObjects models = nullptr, positions = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetAllModAndPos("x0WkBnch", 0, "x0WkBnch", part_, wb, &models, &positions, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(low_set_size(models), 0);
  EXPECT_EQ(low_set_size(positions), 0);
  // With no models the caller still gets a created set, not null, and has to destroy it.
  EXPECT_NE(models, nullptr);
  low_set_destroy(&models);
  low_set_destroy(&positions);
}

// Without the component model the flag decides: "+" gives 1, while "-", empty and unset give 0,
// even for x0CTCmIt. Under host cmp the class decides and the flag is ignored, so x0CTCmIt with
// "-" is a component and x0CTItem with "+" is not.
TEST_F(ChildNames, ComponentsAreMarkedByTheirFlagOrUnderTheComponentModelByClass) {
  struct Case {
    const char* host;
    const char* cls;
    const char* flag;
    int component;
  } cases[] = {{"none", "x0CTItem", "+", 1}, {"none", "x0CTItem", "-", 0}, {"none", "x0CTItem", "", 0},
               {"none", "x0CTCmIt", nullptr, 0}, {"cmp", "x0CTCmIt", "-", 1}, {"cmp", "x0CTItem", "+", 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    ObjectPtr it = make(c.cls);
    // A null flag leaves the attribute unset, which is a different case from the empty string.
    if (c.flag) objSetAttribute(it, "g0IsCatiaComponent", c.flag);
    int is = -1;
    integer mfail = -1;
    ASSERT_EQ(_x3IsComponentAtClass(nullptr, 0, it, &is, &mfail), 0);
    EXPECT_EQ(is, c.component) << c.host << " " << c.cls;
  }
}

}  // namespace
