// The user-defined property lists through their stubs: a list text into a string set (no
// list, an empty one and one the reader refuses give an empty set, not none; braces keep
// their blanks; an empty element keeps its place), and the three slots at once, each
// through the list conversion's own send, so a site's conversion is reached.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "support/sitetable.h"

namespace {

using exits::ExitsTest;
using Strings = std::vector<std::string>;

class UserDefLists : public ExitsTest {};

TEST_F(UserDefLists, AListTextBecomesOneStringPerElementInOrder) {
  struct Case {
    const char* list;  // null: no list
    Strings want;
  } cases[] = {
      {nullptr, {}},
      {"", {}},
      {"{open", {}},  // the reader refuses it: no elements
      {"{a b} c", {"a b", "c"}},
      {"x {} z", {"x", "", "z"}},  // the lists stay parallel
      {"  one  ", {"one"}},
  };
  for (const Case& c : cases) {
    SetOfStrings set = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3ConvertStringList("x0WkBnch", 0, "x0WkBnch", c.list, &set, &mfail), 0) << (c.list ? c.list : "null");
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(set, nullptr) << (c.list ? c.list : "null");
    EXPECT_EQ(strings(set), c.want) << (c.list ? c.list : "null");
    low_set_destroy(&set);
  }
}

TEST_F(UserDefLists, ALongListComesBackWhole) {
  std::string list;
  Strings want;
  for (int i = 0; i < 2000; ++i) {
    want.push_back("p" + std::to_string(i) + " x");
    list += "{" + want.back() + "} ";
  }
  SetOfStrings set = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3ConvertStringList("x0WkBnch", 0, "x0WkBnch", list.c_str(), &set, &mfail), 0);
  EXPECT_EQ(strings(set), want);
  low_set_destroy(&set);
}

struct Three {
  SetOfStrings displays = nullptr, props = nullptr, vals = nullptr;
  ~Three() {
    low_set_destroy(&displays);
    low_set_destroy(&props);
    low_set_destroy(&vals);
  }
  PLTstatus convert(NVSET infos, integer* mfail) {
    return _x3ConvertUserDefProps("x0WkBnch", 0, "x0WkBnch", infos, &displays, &props, &vals, mfail);
  }
};

TEST_F(UserDefLists, TheThreeSlotsAreConvertedAsTheyStand) {
  NVSET infos = nullptr;
  dlow_nvs_set(&infos, "USER_DEF_DISPLAYS", "{Weight in kg} Colour");
  dlow_nvs_set(&infos, "USER_DEF_PROPS", "weight colour extra");  // lengths are not compared
  dlow_nvs_set(&infos, "USER_DEF_VALS", "12");
  Three t;
  integer mfail = -1;
  ASSERT_EQ(t.convert(infos, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(t.displays), (Strings{"Weight in kg", "Colour"}));
  EXPECT_EQ(strings(t.props), (Strings{"weight", "colour", "extra"}));
  EXPECT_EQ(strings(t.vals), (Strings{"12"}));
  dlow_nvs_destroy(&infos);
}

TEST_F(UserDefLists, NoInformationGivesThreeNullSets) {
  Three t;
  t.displays = low_set_create_str(1);  // whatever the caller held is preset away
  SetOfStrings held = t.displays;
  integer mfail = -1;
  ASSERT_EQ(t.convert(nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(t.displays, nullptr);
  EXPECT_EQ(t.props, nullptr);
  EXPECT_EQ(t.vals, nullptr);
  low_set_destroy(&held);
}

int conversions = 0;
// A site's conversion that refuses the second slot.
PLTstatus refuseSecond(void** a) {
  SetOfStrings* out = *static_cast<SetOfStrings**>(a[2]);
  integer* mfail = *static_cast<integer**>(a[3]);
  *out = ++conversions == 2 ? nullptr : low_set_create_str(1);
  *mfail = conversions == 2 ? 1001 : 0;
  return 0;
}

TEST_F(UserDefLists, ASiteConversionIsReachedAndItsFailureEndsTheMessage) {
  site_.replace("x0WkBnchx3ConvertStringList", refuseSecond);
  conversions = 0;
  NVSET infos = nullptr;
  dlow_nvs_set(&infos, "USER_DEF_DISPLAYS", "a");
  dlow_nvs_set(&infos, "USER_DEF_PROPS", "b");
  dlow_nvs_set(&infos, "USER_DEF_VALS", "c");
  Three t;
  integer mfail = 0;
  ASSERT_EQ(t.convert(infos, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(conversions, 2);
  EXPECT_NE(t.displays, nullptr);  // made before the failure: the caller's
  EXPECT_EQ(t.vals, nullptr);      // never converted
  dlow_nvs_destroy(&infos);
}

}  // namespace
