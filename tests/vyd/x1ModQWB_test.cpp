// The model query of the workbench on the fixture's product shown with every way: which
// nodes the dialog's dates, patterns and values mark, the count reported, reversed ranges
// refused with the dialog kept open, and the match of one model on its own.
#include <string>
#include <vector>

#include "georep_fixture.h"

extern "C" PLTstatus x7CompareModelAttributes(ObjectPtr dlgModObj, ObjectPtr localModObj, SetOfStrings attrSet,
                                              SetOfStrings attrWithWildcardSet, int* match_attr, integer* mfail);

namespace {

using dmu::Strings;

class ModelQuery : public georep::GeoRepTest {
 protected:
  void SetUp() override {
    georep::GeoRepTest::SetUp();
    ASSERT_EQ(placeRoot(), 0);
    ASSERT_EQ(addWays({0, 1, 2}), 3);
    integer mfail = -1;
    ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx_, &mfail), 0);
  }
  // Every node's model and mark, in tree order, read from the stored context.
  Strings marks() {
    objDispose(ctx_);
    ctx_ = wbstate::restoredContext();
    Strings out;
    for (const std::string& rel : {std::string(""), r3_}) {
      const Strings m = modelsBelow(rel);
      out.insert(out.end(), m.begin(), m.end());
    }
    return out;
  }
  // The query answered and carried out; its mfail.
  integer query(const std::vector<std::string>& answers) {
    for (const std::string& a : answers) EXPECT_EQ(uiQueueAnswer("x1ModQWB", a.c_str()), 0);
    ObjectPtr dialog = make("x1ModQWB", {});
    SetOfStrings extraStr = nullptr;
    SetOfObjects extraObj = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_InteractWithUserAtClass(nullptr, 0, dialog, nullptr, nullptr, &extraStr, &extraObj, &mfail), 0);
    return mfail;
  }
  std::string lastText() {
    const auto t = shownTexts().back();
    return t.id + "[" + t.inserts + "]";
  }
};

TEST_F(ModelQuery, TheDialogMarksTheMatchingNodes) {
  const struct {
    const char* answer;
    Strings marks;
    const char* count;
  } cases[] = {
      {"OKButton\nRelativePath=leaf.cgr", {"rootx4MarkOff", "leafx4MarkOn"}, "NR=2"},
      {"OKButton\nRelativePath=r*", {"rootx4MarkOn", "leafx4MarkOn"}, "NR=1"},
      {"OKButton\nRelativePath=?oot.cg", {"rootx4MarkOn", "leafx4MarkOn"}, "NR=0"},
      {"OKButton\nCreationDateFrom=2999-01-01", {"rootx4MarkOn", "leafx4MarkOn"}, "NR=0"},
      {"OKButton\nWorkingRelativePathList=\nWorkingRelativePathList=zzz", {"rootx4MarkOn", "leafx4MarkOn"}, "NR=3"},
      {"OKButton\nWorkingRelativePathList=zzz*", {"rootx4MarkOn", "leafx4MarkOn"}, "NR=0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(query({c.answer}), 0) << c.answer;
    EXPECT_EQ(marks(), c.marks) << c.answer;
    EXPECT_EQ(lastText(), std::string("23x0ModQWB004[") + c.count + "]") << c.answer;
  }
}

TEST_F(ModelQuery, AReversedRangeKeepsTheDialogOpen) {
  EXPECT_EQ(query({"OKButton\nLastUpdateFrom=2026-12-02\nLastUpdateTo=2026-12-01\nCreationDateTo=2000-01-01\n"
                   "CreationDateFrom=2001-01-01",
                   "OKButton\nLastUpdateTo=\nCreationDateTo="}),
            0);
  Strings ids;
  for (const auto& t : shownTexts()) ids.push_back(t.id);
  const Strings tail(ids.end() - 3, ids.end());
  EXPECT_EQ(tail, (Strings{"23x0ModQWB001", "23x0ModQWB002", "23x0ModQWB004"}));
}

// The date part of the model's date is compared: a day's bound takes the model of that day.
TEST_F(ModelQuery, OneModelMeetsTheDatesByItsDay) {
  ObjectPtr model = make("x0CatCgr", {{"CreationDate", "2026-12-01 10:11:12"}, {"DisplayedName", "A1"}});
  const struct {
    std::vector<std::pair<const char*, const char*>> dialog;
    int match;
  } cases[] = {
      {{{"CreationDateTo", "2026-12-01"}}, 1},
      {{{"CreationDateFrom", "2026-12-02"}}, 0},
      {{{"LastUpdateFrom", "2000-01-01"}}, 0},  // the model has no last update
      {{{"DisplayedName", "A*"}}, 1},
      {{{"DisplayedName", "B*"}}, 0},
  };
  for (const auto& c : cases) {
    ObjectPtr dialog = make("x1ModQWB", {});
    SetOfStrings exact = low_set_create_str(1), wild = low_set_create_str(1);
    for (const auto& [n, v] : c.dialog) {
      objSetAttribute(dialog, n, v);
      if (std::string(n) == "DisplayedName") low_set_add_str(wild, n);
    }
    int match = -1;
    integer mfail = -1;
    EXPECT_EQ(x7CompareModelAttributes(dialog, model, exact, wild, &match, &mfail), 0);
    EXPECT_EQ(match, c.match) << c.dialog[0].first << "=" << c.dialog[0].second;
    low_set_destroy(&exact);
    low_set_destroy(&wild);
  }
}

}  // namespace
