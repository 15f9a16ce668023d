// Only the V5 drawings or analyses of an item expanded, through the stubs: the narrowed
// expansion sees the preference switched on and the workbench values set, the item's
// representations of the kind are taken out first, and everything is set back afterwards,
// also when the expansion fails.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"
#include "support/uievents.h"

namespace {

using exits::arg;
using Strings = std::vector<std::string>;

std::string var(const char* name) {
  string v = nullptr;
  integer mfail = -1;
  _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0WBInfo", name, &v, &mfail);
  std::string out = v ? v : "<none>";
  nlsStrFree(v);
  return out;
}
std::string pref(const char* name) {
  ObjectPtr p = nullptr;
  integer mfail = -1;
  _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &p, &mfail);
  string v = nullptr;
  if (p) objGetAttribute(p, name, &v);
  std::string out = v ? v : "<none>";
  objDispose(p);
  return out;
}

// What the expansion saw: the two workbench values, both switches and the item's
// representations; it fails by mfail when asked to.
Strings& seen() {
  static Strings s;
  return s;
}
integer& expansionFails() {
  static integer f = 0;
  return f;
}
PLTstatus expandOnlyModels(void** a) {
  ObjectPtr item = arg<ObjectPtr>(a, 0);
  std::string reps;
  SetOfObjects rs = nullptr;
  objGetSetOfObjects(item, "g0ModRepObjSet", &rs);
  for (int i = 0; i < low_set_size(rs); ++i) {
    string o = nullptr;
    objGetAttribute(static_cast<ObjectPtr>(low_set_get(rs, i)), "OBID", &o);
    reps += std::string(" ") + (o ? o : "");
  }
  seen() = {var("g0HideModelsBeforeExpand"), var("g0ModelClassToExpand"), pref("x1CTV5DrwSupport"),
            pref("x1CTV5AnaSupport"), reps};
  *arg<integer*>(a, 1) = expansionFails();
  return 0;
}

class V5Docs : public exits::ExitsTest {
 protected:
  // The representation classes of the two kinds, which the product's schema does not
  // declare yet.
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    seen().clear();
    expansionFails() = 0;
    site_.replace("x0CTItemg3ExpandOnlyModels", &expandOnlyModels);
    integer mfail = -1;
    _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0HideModelsBeforeExpand", "x", &mfail);
    _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0ModelClassToExpand", "y", &mfail);
  }
  ObjectPtr item() {
    ObjectPtr it = make("x0CTItem", {{"OBID", "I1"}});
    SetOfObjects reps = nullptr;
    for (auto [cls, obid] : {std::pair{"x0ModRep", "m1"}, std::pair{"x0DrwRep", "d1"}, std::pair{"x0AnaRep", "a1"},
                             std::pair{"x0DrwRep", "d2"}})
      ulyCopyObjectToSet(&reps, make(cls, {{"OBID", obid}}));
    objSetSetOfObjects(it, "g0ModRepObjSet", reps);
    ulyObjDisposeAll(&reps);
    return it;
  }
};

TEST_F(V5Docs, TheDrawingsAreExpandedAloneAndEverythingIsSetBack) {
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}, {"x1CTV5DrwSupport", "-"}});
  integer mfail = -1;
  ASSERT_EQ(_x3ExpandV5DrawingsAtClass(nullptr, 0, item(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(seen(), (Strings{"-", "x0CatDrw", "+", "<none>", " m1 a1"}));
  EXPECT_EQ(var("g0HideModelsBeforeExpand"), "+");
  EXPECT_EQ(var("g0ModelClassToExpand"), "g0GenMod");
  EXPECT_EQ(pref("x1CTV5DrwSupport"), "-");
  EXPECT_EQ(plttest::windowEvents().back(), "activate");
}

TEST_F(V5Docs, TheAnalysesTakeTheirOwnNamesAndAFailedExpansionStillSetsBack) {
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
  expansionFails() = 1001;
  integer mfail = -1;
  ASSERT_EQ(_x3ExpandV5AnalysisAtClass(nullptr, 0, item(), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(seen(), (Strings{"-", "x0CatAna", "<none>", "+", " m1 d1 d2"}));
  EXPECT_EQ(var("g0HideModelsBeforeExpand"), "+");
  EXPECT_EQ(var("g0ModelClassToExpand"), "g0GenMod");
  EXPECT_EQ(pref("x1CTV5AnaSupport"), "<none>") << "unset again";
}

TEST_F(V5Docs, AV4TargetExpandsNothing) {
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}});
  integer mfail = -1;
  ASSERT_EQ(_x3ExpandV5DrawingsAtClass(nullptr, 0, item(), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(seen().empty());
  EXPECT_EQ(shownTexts().back().id, "23x0CTItem010");
  EXPECT_EQ(var("g0ModelClassToExpand"), "y") << "nothing changed";
  EXPECT_EQ(plttest::windowEvents().back(), "activate");
}

}  // namespace
