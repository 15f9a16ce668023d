// Exchange objects filled from the PDM's exits: the user-defined properties appended to
// their four list slots (empty elements as one blank, lists of unequal size refused, each
// call appending again), on exchange objects as the CAD side reads them.
#include <map>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using exits::arg;
using exits::ExitsTest;

using Texts = std::vector<std::string>;

// What the site's user-defined-property exit answers next; a set that is absent is left
// null, as an exit may leave it.
struct UserDefAnswer {
  const Texts* displays = nullptr;
  const Texts* names = nullptr;
  const Texts* values = nullptr;
  const Texts* deletions = nullptr;
  PLTstatus status = 0;
  integer mfail = 0;
};
UserDefAnswer userDefAnswer;
int userDefAsks = 0;

SetOfStrings setOf(const Texts* texts) {
  if (!texts) return nullptr;
  SetOfStrings s = low_set_create_str(static_cast<int>(texts->size()));
  for (const std::string& t : *texts) low_set_add_str(s, t.c_str());
  return s;
}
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
  std::map<std::string, std::string> out;
  sysHTabGenCursor* cur = nullptr;
  while (sys_obj_slot_cursor_next(o, &cur)) out[sys_obj_slotname_cget(cur)] = sys_obj_slotvalue_cget(cur);
  sys_obj_slot_cursor_rm(&cur);
  return out;
}

class Fillers : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    userDefAnswer = {};
    userDefAsks = 0;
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
  const Texts displays{"Weight", "", "Colour"}, names{"W", "L", ""}, values{"12", "", "red"},
      none{}, two{"Old", ""}, three{"a", "b", "c"}, shortValues{"1", "2"};
  using Slots = std::map<std::string, std::string>;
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
    sys_obj_rm(&obj_);
    obj_ = sys_obj_create();
    sys_obj_slot_set(obj_, "ID", "P-1");
    userDefAnswer = c.answer;
    integer mfail = -1;
    EXPECT_EQ(x7SetObjMgrUserDefProps(obj_, make("Part"), &mfail), c.status);
    EXPECT_EQ(mfail, c.mfail);
    Slots expected = c.added;
    expected["ID"] = "P-1";
    EXPECT_EQ(slots(obj_), expected);
  }
}

TEST_F(Fillers, EveryCallAppendsAgainAndNothingIsRemovedFirst) {
  site_.replace("g0GenModx3SendUserDefPropsExt", siteUserDefProps);
  const Texts d{"Mass"}, n{"M"}, v{"3"}, del{"Gone"};
  userDefAnswer = {&d, &n, &v, &del};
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
  mfail = -1;
  EXPECT_EQ(x7SetObjMgrUserDefProps(obj_, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(userDefAsks, 0);
  EXPECT_EQ(slots(obj_).size(), 1u);
}

TEST_F(Fillers, TheStandardExitAddsNoProperty) {
  for (const char* cls : {"Part", "x0CatPrt", "x0CatPrd"}) {
    SCOPED_TRACE(cls);
    integer mfail = -1;
    ASSERT_EQ(x7SetObjMgrUserDefProps(obj_, make(cls), &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(slots(obj_).size(), 1u);
  }
}

}  // namespace
