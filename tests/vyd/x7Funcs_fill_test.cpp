// Exchange objects filled from the PDM's exits, on exchange objects as the CAD side reads
// them: standard properties (replaced), file parameters and user-defined properties
// (appended), empty elements as one blank so parallel lists stay aligned, lists of unequal
// size refused, the feature-extension object of a CATPart replaced; and the statistics
// lines of an answer, cut at the limit of "STATS".
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "exits_fixture.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using exchtest::Objects;
using exchtest::objects;
using exits::arg;
using exits::ExitsTest;

using Texts = std::vector<std::string>;

// What the site's user-defined-property exit answers next; a set that is absent is left
// null, as an exit may leave it.
struct UserDefAnswer {
  // The pointers borrow lists that live in the test, so those lists must outlive the call that
  // reads the answer. Cases fill the members by position: in {&displays, &names, &values, &two, 0,
  // 4711} the 0 is the status and 4711 the mfail.
  const Texts* displays = nullptr;
  const Texts* names = nullptr;
  const Texts* values = nullptr;
  const Texts* deletions = nullptr;
  PLTstatus status = 0;
  integer mfail = 0;
};
// A global because the exit is a plain function that gets nothing but its argument array; the
// fixture resets it before each test.
UserDefAnswer userDefAnswer;
int userDefAsks = 0;

// A null list gives a null set and an empty list an empty set, so a test can tell "absent" from
// "nothing in it". Every other call builds a new set, which leaves the test's list unchanged for
// the next ask.
SetOfStrings setOf(const Texts* texts) {
  if (!texts) return nullptr;
  SetOfStrings s = low_set_create_str(static_cast<int>(texts->size()));
  for (const std::string& t : *texts) low_set_add_str(s, t.c_str());
  return s;
}
// Results go back through the argument array: the four sets at 1 to 4, the mfail at 5, and the
// status as the return value. The sets are filled even when the answer carries a failure, so a
// caller that used them regardless would be noticed.
PLTstatus siteUserDefProps(void** a) {
  ++userDefAsks;
  *arg<SetOfStrings*>(a, 1) = setOf(userDefAnswer.displays);
  *arg<SetOfStrings*>(a, 2) = setOf(userDefAnswer.names);
  *arg<SetOfStrings*>(a, 3) = setOf(userDefAnswer.values);
  *arg<SetOfStrings*>(a, 4) = setOf(userDefAnswer.deletions);
  *arg<integer*>(a, 5) = userDefAnswer.mfail;
  return userDefAnswer.status;
}

// The slots of an exchange object.
std::map<std::string, std::string> slots(sysObj* o) {
  // A map makes the comparison independent of the order in which the cursor yields the slots, and
  // comparing whole maps also catches a slot that should not be there.
  std::map<std::string, std::string> out;
  // The cursor starts as null, is moved on through its address by each call and has to be released
  // after the loop.
  sysHTabGenCursor* cur = nullptr;
  while (sys_obj_slot_cursor_next(o, &cur)) out[sys_obj_slotname_cget(cur)] = sys_obj_slotvalue_cget(cur);
  sys_obj_slot_cursor_rm(&cur);
  return out;
}

// A pair of lists as an exit answers them (standard properties, file parameters).
struct PairAnswer {
  // Filled by position like the answer above: {&names, &values, 50, 0} is a status of 50 with no
  // mfail, {&names, &values, 0, 4711} the reverse.
  const Texts* names = nullptr;
  const Texts* values = nullptr;
  PLTstatus status = 0;
  integer mfail = 0;
};
PairAnswer pairAnswer;
std::string pairAsked;  // the class, object and document a pair exit was given

// A null object and an object without an OBID both read "-", so a recorded request keeps its
// number of words and a missing argument shows at its own place.
std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  if (o) objGetAttribute(o, "OBID", &v);
  return v ? v : "-";
}

// A site's standard properties of a part (its plain standard-data exit), answering the lists
// the test sets.
PLTstatus partStdData(void** a) {
  // Of the fourth argument only its presence is recorded. A part P-1 with document D-1 and a null
  // there reads "Part P-1 D-1 no id".
  pairAsked = std::string(arg<PLTconstString>(a, 0)) + " " + obidOf(arg<ObjectPtr>(a, 1)) + " " +
              obidOf(arg<ObjectPtr>(a, 2)) + " " + (arg<PLTconstString>(a, 3) ? "id" : "no id");
  *arg<SetOfStrings*>(a, 4) = setOf(pairAnswer.names);
  *arg<SetOfStrings*>(a, 5) = setOf(pairAnswer.values);
  *arg<integer*>(a, 6) = pairAnswer.mfail;
  return pairAnswer.status;
}

// Shares pairAnswer with the standard-property exit but has no document or id argument, so its
// results start at 2 and not at 4.
PLTstatus siteParams(void** a) {
  pairAsked = std::string(arg<PLTconstString>(a, 0)) + " " + obidOf(arg<ObjectPtr>(a, 1));
  *arg<SetOfStrings*>(a, 2) = setOf(pairAnswer.names);
  *arg<SetOfStrings*>(a, 3) = setOf(pairAnswer.values);
  *arg<integer*>(a, 4) = pairAnswer.mfail;
  return pairAnswer.status;
}

// The five feature-extension lists the site's exit answers next, and what it was given.
struct FeatureAnswer {
  // By position: container ids, client ids, feature types, attributes, values. The test that reads
  // the new object back relies on this order.
  std::vector<Texts> lists;  // fewer than five: the rest absent
  integer mfail = 0;
};
FeatureAnswer featureAnswer;
std::string featureAsked;
int featureAsks = 0;
// Arguments 0 to 5 are what the exit is given and are recorded in that order; 6 to 10 take the
// five lists and 11 the mfail.
PLTstatus siteFeatureExt(void** a) {
  ++featureAsks;
  PLTconstString part = arg<PLTconstString>(a, 3), rel = arg<PLTconstString>(a, 5);
  featureAsked = std::string(arg<PLTconstString>(a, 0)) + " " + obidOf(arg<ObjectPtr>(a, 1)) + " " +
                 obidOf(arg<ObjectPtr>(a, 2)) + " " + (part ? part : "-") + " " + obidOf(arg<ObjectPtr>(a, 4)) +
                 " " + (rel ? rel : "-");
  // All five places are written, with null where the answer has no list, so none keeps what the
  // caller had there. List 0 goes to argument 6 and list 4 to argument 10.
  for (size_t i = 0; i < 5; ++i)
    *arg<SetOfStrings*>(a, 6 + static_cast<int>(i)) =
        i < featureAnswer.lists.size() ? setOf(&featureAnswer.lists[i]) : nullptr;
  *arg<integer*>(a, 11) = featureAnswer.mfail;
  // The status is fixed at 0, so this exit can report a failure only through its mfail.
  return 0;
}

// Holds one exchange object whose only slot is ID, which is why the tests below expect a slot
// count of 1 when nothing was added.
class Fillers : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    site_.replace("Partx3GetStdDataForCADExt", &partStdData);
    // The answers and counters are globals and outlive a test; without this reset a test would see
    // the pointers of an earlier one, whose lists are gone.
    userDefAnswer = {};
    pairAnswer = {};
    featureAnswer = {};
    userDefAsks = featureAsks = 0;
    obj_ = sys_obj_create();
    sys_obj_slot_set(obj_, "ID", "P-1");
  }
  void TearDown() override {
    sys_obj_rm(&obj_);
    ExitsTest::TearDown();
  }
  sysObj* obj_ = nullptr;
};

TEST_F(Fillers, UserDefinedPropertiesAreAppendedPositionByPosition) {
  site_.replace("Partx3SendUserDefPropsExt", siteUserDefProps);
  // The empty elements sit at different positions in the lists, so a filler that skipped them
  // would shift one list against the others.
  const Texts displays{"Weight", "", "Colour"}, names{"W", "L", ""}, values{"12", "", "red"},
      none{}, two{"Old", ""}, three{"a", "b", "c"}, shortValues{"1", "2"};
  using Slots = std::map<std::string, std::string>;
  // Displays, names and values must be of one length, while the delete list may differ. An absent
  // list counts as empty, so null displays beside three names are 0 against 3 and are refused with
  // 1001.
  struct Case {
    const char* what;
    UserDefAnswer answer;
    PLTstatus status;
    integer mfail;
    Slots added;
  } cases[] = {
      {"an empty element is one blank",
       {&displays, &names, &values, &none},
       0,
       0,
       {{"USER_DEF_DISPLAYS", "{Weight} { } {Colour}"},
        {"USER_DEF_PROPS", "{W} {L} { }"},
        {"USER_DEF_VALS", "{12} { } {red}"}}},
      {"only names to delete", {&none, &none, &none, &two}, 0, 0, {{"USER_DEF_DEL_NAMES", "{Old} { }"}}},
      {"the delete list need not be as long", {&displays, &names, &values, &two}, 0, 0,
       {{"USER_DEF_DISPLAYS", "{Weight} { } {Colour}"},
        {"USER_DEF_PROPS", "{W} {L} { }"},
        {"USER_DEF_VALS", "{12} { } {red}"},
        {"USER_DEF_DEL_NAMES", "{Old} { }"}}},
      {"absent sets are empty", {}, 0, 0, {}},
      {"three names and two values", {&three, &three, &shortValues, &two}, 0, 1001, {}},
      {"three names and no displays", {nullptr, &three, &three, &two}, 0, 1001, {}},
      {"the exit's mfail is passed on", {&displays, &names, &values, &two, 0, 4711}, 0, 4711, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The function appends, so each case needs a new object; otherwise the lists of the case
    // before would stand in front of its own.
    sys_obj_rm(&obj_);
    obj_ = sys_obj_create();
    sys_obj_slot_set(obj_, "ID", "P-1");
    userDefAnswer = c.answer;
    integer mfail = -1;
    EXPECT_EQ(x7SetObjMgrUserDefProps(obj_, make("Part"), &mfail), c.status);
    EXPECT_EQ(mfail, c.mfail);
    // The whole object is compared: a refused case must leave ID alone, which shows that the
    // lengths are checked before the first list is written.
    Slots expected = c.added;
    expected["ID"] = "P-1";
    EXPECT_EQ(slots(obj_), expected);
  }
}

TEST_F(Fillers, EveryCallAppendsAgainAndNothingIsRemovedFirst) {
  // The exit is registered for g0GenMod and the object below is an x0CatPrt, yet the exit is
  // expected to answer for it.
  site_.replace("g0GenModx3SendUserDefPropsExt", siteUserDefProps);
  const Texts d{"Mass"}, n{"M"}, v{"3"}, del{"Gone"};
  userDefAnswer = {&d, &n, &v, &del};
  // Only one of the parallel lists is given an element beforehand. It ends with three and the
  // displays with two: existing contents are neither compared nor evened out.
  sys_obj_slot_set(obj_, "USER_DEF_PROPS", "{Before}");
  integer mfail = -1;
  ObjectPtr model = make("x0CatPrt");
  ASSERT_EQ(x7SetObjMgrUserDefProps(obj_, model, &mfail), 0);
  ASSERT_EQ(x7SetObjMgrUserDefProps(obj_, model, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slots(obj_), (std::map<std::string, std::string>{{"ID", "P-1"},
                                                            {"USER_DEF_DISPLAYS", "{Mass} {Mass}"},
                                                            {"USER_DEF_PROPS", "{Before} {M} {M}"},
                                                            {"USER_DEF_VALS", "{3} {3}"},
                                                            {"USER_DEF_DEL_NAMES", "{Gone} {Gone}"}}));
}

TEST_F(Fillers, AMissingObjectIsRefusedWithoutAskingTheExit) {
  site_.replace("Partx3SendUserDefPropsExt", siteUserDefProps);
  integer mfail = -1;
  EXPECT_EQ(x7SetObjMgrUserDefProps(nullptr, make("Part"), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  // Set back to -1 so that the second 1001 can only come from the second call.
  mfail = -1;
  EXPECT_EQ(x7SetObjMgrUserDefProps(obj_, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(userDefAsks, 0);
  EXPECT_EQ(slots(obj_).size(), 1u);
}

// No user-defined-property exit is replaced here, so the calls reach the standard ones.
TEST_F(Fillers, TheStandardExitAddsNoProperty) {
  for (const char* cls : {"Part", "x0CatPrt", "x0CatPrd"}) {
    SCOPED_TRACE(cls);
    integer mfail = -1;
    ASSERT_EQ(x7SetObjMgrUserDefProps(obj_, make(cls), &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(slots(obj_).size(), 1u);
  }
}

TEST_F(Fillers, StandardPropertiesReplaceTheListsPositionByPosition) {
  const Texts names{"Mass", "", "Colour"}, values{"12", "7", ""}, shortValues{"12"};
  ObjectPtr part = make("Part", {{"OBID", "P-1"}});
  ObjectPtr doc = make("ProdBI", {{"OBID", "D-1"}});
  pairAnswer = {&names, &values};
  integer mfail = -1;
  ASSERT_EQ(x7SetObjMgrStdAttrs(obj_, part, doc, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(pairAsked, "Part P-1 D-1 no id");
  EXPECT_EQ(slots(obj_)["STANDARD_ATTRS"], "{Mass} { } {Colour}");
  EXPECT_EQ(slots(obj_)["STANDARD_VALS"], "{12} {7} { }");
  // Three names meet one value. Unlike the user-defined properties, which refuse unequal lists
  // with 1001, the value list is filled up with blanks to "{12} { } { }".
  pairAnswer = {&names, &shortValues};
  ASSERT_EQ(x7SetObjMgrStdAttrs(obj_, part, nullptr, &mfail), 0);
  EXPECT_EQ(pairAsked, "Part P-1 - no id");
  EXPECT_EQ(slots(obj_)["STANDARD_ATTRS"], "{Mass} { } {Colour}") << "a second call leaves one list";
  EXPECT_EQ(slots(obj_)["STANDARD_VALS"], "{12} { } { }") << "missing values are blanks";
}

TEST_F(Fillers, AFailedStandardPropertyExitLeavesNoStandardLists) {
  const Texts names{"Mass"}, values{"12"};
  ObjectPtr part = make("Part");
  // The exit can fail in two ways, by mfail or by status, and both come with usable lists that
  // must not be taken over.
  for (PairAnswer answer : {PairAnswer{&names, &values, 0, 4711}, PairAnswer{&names, &values, 50, 0}}) {
    // Old lists are put in first, because a failure has to remove them as well: the object ends
    // with nothing but its ID.
    sys_obj_slot_set(obj_, "STANDARD_ATTRS", "{Old}");
    sys_obj_slot_set(obj_, "STANDARD_VALS", "{1}");
    pairAnswer = answer;
    integer mfail = -1;
    EXPECT_EQ(x7SetObjMgrStdAttrs(obj_, part, nullptr, &mfail), 0);
    // Not compared with a fixed number, since the second answer has a status of 50 and no mfail;
    // the function itself still returns 0 and reports the failure here.
    EXPECT_NE(mfail, 0) << "the exit's failure comes back";
    EXPECT_EQ(slots(obj_), (std::map<std::string, std::string>{{"ID", "P-1"}}));
  }
}

TEST_F(Fillers, FileParametersAreAppendedOnEveryCall) {
  ObjectPtr file = make("x0CatPrt", {{"OBID", "F-1"}});
  integer mfail = -1;
  ASSERT_EQ(x7SetObjMgrParameter(obj_, file, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slots(obj_).size(), 1u) << "the standard exit has no parameters";

  site_.replace("g0GenBinx3GetParamForFileV5", siteParams);
  const Texts names{"Length", ""}, values{"", "3"};
  pairAnswer = {&names, &values};
  ASSERT_EQ(x7SetObjMgrParameter(obj_, file, &mfail), 0);
  // Two calls with two names each give four elements, and the blanks keep names and values aligned
  // over both rounds.
  ASSERT_EQ(x7SetObjMgrParameter(obj_, file, &mfail), 0);
  EXPECT_EQ(pairAsked, "x0CatPrt F-1");
  EXPECT_EQ(slots(obj_)["PARAM_ATTRS"], "{Length} { } {Length} { }");
  EXPECT_EQ(slots(obj_)["PARAM_VALS"], "{ } {3} { } {3}");
  // Two values without names would leave the value list longer than the name list, so the call
  // must add neither.
  pairAnswer = {nullptr, &values};
  ASSERT_EQ(x7SetObjMgrParameter(obj_, file, &mfail), 0);
  EXPECT_EQ(slots(obj_)["PARAM_VALS"], "{ } {3} { } {3}") << "no names, nothing added";
}

// Puts the object into a set as CHILD, with a slot naming a second object, OLDFX, by its key. The
// filler has to follow that reference to replace the former feature extensions.
class FeatureExtensions : public Fillers {
 protected:
  void SetUp() override {
    Fillers::SetUp();
    site_.replace("x0CatPrtx3GetFeatureExtForCAD", siteFeatureExt);
    set_ = sys_objset_create();
    sys_objset_obj_ins(set_, "CHILD", obj_);
    sys_obj_slot_set(obj_, "FEATURE_EXTENTIONS", "OLDFX");
    sysObj* old = nullptr;
    sys_objset_obj_create(set_, "OLDFX", &old);
    sys_obj_slot_set(old, "CONTAINER_IDS", "{old}");
  }
  void TearDown() override {
    // Cleared because the set now owns the object: removing the set frees it, and the base
    // TearDown would otherwise remove it a second time.
    obj_ = nullptr;  // the manager's
    sys_objset_rm(&set_);
    Fillers::TearDown();
  }
  // For tests in which the representation, part, item and relation do not matter; all four are
  // passed as null.
  PLTstatus fill(ObjectPtr model, integer* mfail) {
    return x7GetFeatureExtAndSet(set_, obj_, model, nullptr, nullptr, nullptr, nullptr, mfail);
  }
  sysObjSet* set_ = nullptr;
};

TEST_F(FeatureExtensions, NewFeatureExtensionsReplaceTheObjectTheChildNames) {
  featureAnswer = {{{"c1", "c2"}, {"k1", ""}, {"Hole", "Pad"}, {"Depth", "Height"}, {"5", ""}}};
  ObjectPtr model = make("x0CatPrt", {{"OBID", "M-1"}});
  ObjectPtr rep = make("x0CatPrt", {{"OBID", "R-1"}});
  ObjectPtr item = make("x0CTItem", {{"OBID", "I-1"}});
  integer mfail = -1;
  ASSERT_EQ(x7GetFeatureExtAndSet(set_, obj_, model, rep, "PART-1", item, "DOCREL-1", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(featureAsked, "x0CatPrt M-1 R-1 PART-1 I-1 DOCREL-1");
  Objects all = objects(set_);
  EXPECT_EQ(all.count("OLDFX"), 0u) << "the former object is gone";
  // The function chooses the key of the new object, so the test finds it through the child's slot
  // and does not assume a name.
  const std::string key = all["CHILD"]["FEATURE_EXTENTIONS"];
  ASSERT_NE(key, "OLDFX");
  ASSERT_EQ(all.count(key), 1u);
  EXPECT_EQ(all[key], (std::map<std::string, std::string>{{"CONTAINER_IDS", "{c1} {c2}"},
                                                          {"CLIENT_IDS", "{k1} { }"},
                                                          {"FEATURE_TYPES", "{Hole} {Pad}"},
                                                          {"FEATURE_ATTRS", "{Depth} {Height}"},
                                                          {"FEATURE_VALUES", "{5} { }"}}));
  // The child and the new object, nothing else: neither the former object nor a spare one stays in
  // the set.
  EXPECT_EQ(all.size(), 2u);
}

TEST_F(FeatureExtensions, NoOrUnequalFeatureExtensionsChangeNothing) {
  ObjectPtr model = make("x0CatPrt");
  // The snapshot includes OLDFX and the child's reference to it. The former object may therefore
  // be removed only once the new lists are known to be present, equal in length and free of a
  // failure.
  const Objects before = objects(set_);
  struct Case {
    const char* what;
    FeatureAnswer answer;
    integer mfail;
  } cases[] = {
      {"five empty lists", {{{}, {}, {}, {}, {}}}, 0},
      {"five absent lists", {}, 0},
      {"one list shorter", {{{"c1", "c2"}, {"k1", "k2"}, {"Hole", "Pad"}, {"Depth"}, {"5", "6"}}}, 1001},
      {"the exit's mfail", {{{"c1"}, {"k1"}, {"Hole"}, {"Depth"}, {"5"}}, 4711}, 4711},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    featureAnswer = c.answer;
    integer mfail = -1;
    EXPECT_EQ(fill(model, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(objects(set_), before);
  }
}

TEST_F(FeatureExtensions, OnlyCATPartsAskForFeatureExtensions) {
  // A complete answer stands ready, so an unchanged set cannot be put down to empty lists.
  featureAnswer = {{{"c1"}, {"k1"}, {"Hole"}, {"Depth"}, {"5"}}};
  const Objects before = objects(set_);
  for (const char* cls : {"x0CatPrd", "g0GenMod", "Part"}) {
    integer mfail = -1;
    EXPECT_EQ(fill(make(cls), &mfail), 0) << cls;
    EXPECT_EQ(mfail, 0);
  }
  EXPECT_EQ(featureAsks, 0);
  EXPECT_EQ(objects(set_), before);
}

// The reference comes back from the CAD side: one that names the child itself must not
// take the child away while it is written to.
TEST_F(FeatureExtensions, AReferenceToTheChildItselfKeepsTheChild) {
  sys_obj_slot_set(obj_, "FEATURE_EXTENTIONS", "CHILD");
  featureAnswer = {{{"c1"}, {"k1"}, {"Hole"}, {"Depth"}, {"5"}}};
  integer mfail = -1;
  ASSERT_EQ(fill(make("x0CatPrt"), &mfail), 0);
  Objects all = objects(set_);
  ASSERT_EQ(all.count("CHILD"), 1u);
  const std::string key = all["CHILD"]["FEATURE_EXTENTIONS"];
  EXPECT_NE(key, "CHILD");
  EXPECT_EQ(all[key]["FEATURE_TYPES"], "{Hole}");
}

class StatsLines : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    root_ = sys_obj_create();
    string cut = nullptr;
    ASSERT_EQ(nlsGetText("23PdmSessn001", nullptr, &cut), 0);
    // Copied before the text is released; cut_ is what the expected values are built from.
    cut_ = cut;
    nlsStrFree(cut);
  }
  void TearDown() override {
    sys_obj_rm(&root_);
    ExitsTest::TearDown();
  }
  std::string stats() {
    const char* v = sys_obj_slotvalue_get(root_, "STATS");
    // Tells a missing STATS slot from one that holds an empty string.
    return v ? v : "<none>";
  }
  sysObj* root_ = nullptr;
  std::string cut_;
};

TEST_F(StatsLines, LinesBeyondTheLimitAreCutWithTheTruncationText) {
  // What the lines may take once the truncation text and two more characters are set aside: with a
  // text of 20 characters, 61440 - 22 = 61418. Only the characters of the lines count, not the
  // braces and blanks around them, so lines of room - 1 and 1 still fit together.
  const size_t room = 61440 - (cut_.size() + 2);
  const std::string a(40000, 'a'), b(30000, 'b');
  // The line that passes the limit is replaced by the truncation text and ends the list. In the
  // first case 40000 + 30000 is too much, and "short" is dropped although it would have fitted
  // after the first line.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string stats;
  } cases[] = {
      {"the second line passes the limit", {a, b, "short"}, "{" + a + "} {" + cut_ + "}"},
      {"up to the limit exactly", {std::string(room - 1, 'x'), "y"}, "{" + std::string(room - 1, 'x') + "} {y}"},
      {"one character more", {std::string(room, 'x'), "y"}, "{" + std::string(room, 'x') + "} {" + cut_ + "}"},
      {"the first line alone too long", {std::string(room + 1, 'x')}, "{" + cut_ + "}"},
      {"an empty set", {}, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lines are added to what the root already holds, so the slot must go before each case.
    sys_obj_slot_rm(root_, "STATS");
    SetOfStrings lines = stringSet(c.lines);
    integer mfail = -1;
    EXPECT_EQ(x7SetStatsToRootObj(lines, root_, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(stats(), c.stats);
    // The set stays the caller's after the call, so each case destroys its own.
    low_set_destroy(&lines);
  }
}

TEST_F(StatsLines, LinesFollowWhatTheRootHoldsAndNoRootIsNoFailure) {
  sys_obj_slot_set(root_, "STATS", "{earlier}");
  SetOfStrings lines = stringSet({"saved", "", "with blanks"});
  integer mfail = -1;
  ASSERT_EQ(x7SetStatsToRootObj(lines, root_, &mfail), 0);
  // An empty line goes in as "{}" and not as one blank, unlike the elements of the property lists.
  EXPECT_EQ(stats(), "{earlier} {saved} {} {with blanks}");
  // Without a root or without lines the call still returns 0, and STATS must read as before.
  EXPECT_EQ(x7SetStatsToRootObj(lines, nullptr, &mfail), 0);
  EXPECT_EQ(x7SetStatsToRootObj(nullptr, root_, &mfail), 0);
  EXPECT_EQ(stats(), "{earlier} {saved} {} {with blanks}");
  low_set_destroy(&lines);
}

TEST_F(StatsLines, TheLastTextShownIsAddedWithoutTrailingBlanks) {
  // Starts as null on purpose: the set is created only when there is a text to add, and the caller
  // destroys it.
  SetOfStrings lines = nullptr;
  integer mfail = 4711;
  ASSERT_EQ(x7AddLastTxt(&lines, &mfail), 0);
  EXPECT_EQ(lines, nullptr) << "no text was shown yet";
  EXPECT_EQ(mfail, 4711) << "left as the caller set it";
  ASSERT_EQ(uiShowText1("23g0GenWB001", "FEPINFO", "saved  \t", 0, 0, "test", "test", __LINE__), 0);
  ASSERT_EQ(x7AddLastTxt(&lines, &mfail), 0);
  // The same text again: it is added a second time to the same set, not dropped as a duplicate.
  ASSERT_EQ(x7AddLastTxt(&lines, &mfail), 0);
  // The expectation is taken from the text as it was shown, so it does not depend on the wording
  // of the message; trailing white space is then cut off as the function should do.
  string shown = nullptr;
  ASSERT_EQ(uiGetLastText(&shown), 0);
  std::string expected = shown;
  nlsStrFree(shown);
  while (!expected.empty() && std::isspace(static_cast<unsigned char>(expected.back()))) expected.pop_back();
  EXPECT_EQ(strings(lines), (std::vector<std::string>{expected, expected}));
  EXPECT_NE(expected.back(), ' ');
  low_set_destroy(&lines);

  // A null address for the set is a caller's error: status 10 and a fatal text, unlike the quiet
  // return when no text has been shown.
  EXPECT_EQ(x7AddLastTxt(nullptr, &mfail), 10);
  ASSERT_FALSE(shownTexts().empty());
  EXPECT_EQ(shownTexts().back().kind, PLT_UI_FATAL);
}

}  // namespace
