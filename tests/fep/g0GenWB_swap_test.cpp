// Model swap flags kept in the workbench's model-information object, and the show-models
// switch of the stored workbench, through the stubs on a fresh home.
#include "tests/fep/wbfixture.h"

#include "plt/objlist.h"

namespace {

// Checks the swap flags and the show-models switch by changing them through the stubs and reading
// the stored objects back. Flags live in two string lists of the g0ModInf object, where a model
// and its flag share a position. The helpers fetch that object anew for each look, so a test sees
// what was stored and not a copy it still holds. A test needs storeModelInfo or a launched
// workbench first, unless it checks the failure without them.
class Swap : public wbtest::WbTest {
 protected:
  using Ids = std::vector<std::string>;
  // The two lists are passed separately, so a test can give them different lengths. Two empty
  // lists still store an object, which is not the same as having none.
  static void storeModelInfo(std::initializer_list<const char*> ids, std::initializer_list<const char*> flags) {
    ObjectPtr info = nullptr;
    ASSERT_EQ(objNew("g0ModInf", &info), 0);
    for (const char* id : ids) objListAdd(info, "g0ModelIds", id);
    for (const char* f : flags) objListAdd(info, "g0SwapFlags", f);
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "g0ModInf", info, &mfail), 0);
    objDispose(info);
  }
  static Ids list(const char* name) {
    ObjectPtr info = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0ModInf", &info, &mfail), 0);
    SetOfStrings l = nullptr;
    Ids out;
    // A missing object or list gives an empty result. The strings are copied out before the object
    // is disposed.
    if (info && objListGetList(info, name, &l) == 0)
      for (int i = 0; i < low_set_size(l); ++i) out.push_back(low_set_get_str(l, i));
    objDispose(info);
    return out;
  }
  // Expects mfail 0, so a test of the failure has to call the stub itself. The returned string
  // belongs to the caller and is freed here.
  static std::string flag(const char* model) {
    string f = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GetSwapFlag("g0GenWB", 0, "g0GenWB", model, &f, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::string out = f ? f : "<none>";
    nlsStrFree(f);
    return out;
  }
  // Hands mfail back unchecked, because some tests expect a failure.
  static integer set(const char* model, const char* value) {
    integer mfail = -1;
    EXPECT_EQ(_g3SetSwapFlag("g0GenWB", 0, "g0GenWB", model, value, &mfail), 0);
    return mfail;
  }
};

TEST_F(Swap, ANewModelIsAppendedAndASetOneMovesToTheEndWithItsNewFlag) {
  storeModelInfo({}, {});
  EXPECT_EQ(flag("M1"), "<none>") << "never set";
  EXPECT_EQ(set("M1", "1"), 0);
  EXPECT_EQ(set("M2", "0"), 0);
  EXPECT_EQ(set("M3", "1"), 0);
  // M1, M2, M3 with flags 1, 0, 1 lose the first pair and get M1 with 0 at the end, which leaves
  // M2, M3, M1 with 0, 1, 0.
  EXPECT_EQ(set("M1", "0"), 0);
  EXPECT_EQ(list("g0ModelIds"), (Ids{"M2", "M3", "M1"}));
  EXPECT_EQ(list("g0SwapFlags"), (Ids{"0", "1", "0"}));
  EXPECT_EQ(flag("M1"), "0");
  EXPECT_EQ(flag("M3"), "1");
}

TEST_F(Swap, ListsOutOfStepAreLeftAloneAndGiveNoFlag) {
  // Two models but one flag: positions no longer pair up. Setting a flag then reports mfail 0 and
  // changes neither list.
  storeModelInfo({"M1", "M2"}, {"1"});
  EXPECT_EQ(set("M3", "1"), 0);
  EXPECT_EQ(list("g0ModelIds"), (Ids{"M1", "M2"}));
  EXPECT_EQ(list("g0SwapFlags"), (Ids{"1"}));
  EXPECT_EQ(flag("M1"), "<none>");
}

TEST_F(Swap, WithoutModelInformationBothFailWith1001) {
  EXPECT_EQ(set("M1", "1"), 1001);
  string f = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetSwapFlag("g0GenWB", 0, "g0GenWB", "M1", &f, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(f, nullptr);
  EXPECT_TRUE(shownIds().empty()) << "no user message";
}

TEST_F(Swap, TheLaunchedWorkbenchKeepsItsFlags) {
  integer mfail = -1;
  // No storeModelInfo here: the launch alone has to provide the lists.
  ASSERT_EQ(_g3LaunchWbnch("g0GenWB", 0, "g0GenWB", &mfail), 0);
  EXPECT_EQ(set("M1", "1"), 0);
  EXPECT_EQ(flag("M1"), "1");
}

// Only the exact text "0" turns into "1"; empty, unset and unknown values count as switched on and
// go to "0".
TEST_F(Swap, TheToggleFlipsZeroToOneAndEverythingElseToZero) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"0", "1"}, {"1", "0"}, {"", "0"}, {nullptr, "0"}, {"yes", "0"}};
  for (const Case& c : cases) {
    ObjectPtr wb = nullptr;
    ASSERT_EQ(objNew("g0GenWB", &wb), 0);
    objSetAttribute(wb, "OBID", "WB");
    objSetAttribute(wb, "g0showModel", c.before);
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "g0GenWB", wb, &mfail), 0);
    objDispose(wb);
    ASSERT_EQ(_g3ToggleShowModels("g0GenWB", 0, "g0GenWB", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    wb = nullptr;
    ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0GenWB", &wb, &mfail), 0);
    EXPECT_EQ(attr(wb, "g0showModel"), c.after) << (c.before ? c.before : "unset");
    objDispose(wb);
  }
  // Without a place for mfail the failure shows in the status, here 10.
  ASSERT_EQ(_g3ToggleShowModels("g0GenWB", 0, "g0GenWB", nullptr), 10);
}

TEST_F(Swap, TwoTogglesFromZeroGiveZeroAndNoWorkbenchIsAFailure) {
  integer mfail = -1;
  ASSERT_EQ(_g3ToggleShowModels("g0GenWB", 0, "g0GenWB", &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "no workbench stored: nothing to toggle";
  ASSERT_EQ(_g3LaunchWbnch("g0GenWB", 0, "g0GenWB", &mfail), 0);
  ObjectPtr wb = nullptr;
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0GenWB", &wb, &mfail), 0);
  objSetAttribute(wb, "g0showModel", "0");
  // The fetched workbench is a copy, so the "0" takes effect only once it is put back.
  ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "g0GenWB", wb, &mfail), 0);
  objDispose(wb);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(_g3ToggleShowModels("g0GenWB", 0, "g0GenWB", &mfail), 0);
  wb = nullptr;
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0GenWB", &wb, &mfail), 0);
  EXPECT_EQ(attr(wb, "g0showModel"), "0");
  objDispose(wb);
}

}  // namespace
