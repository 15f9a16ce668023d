// A part read as a temporary assembly: the new item hangs below the temporary root item
// (made on the first read), is shown in the browser unless the workbench keeps new items
// out, gets its models expanded when it has models to show, and is expanded over all levels
// for a catalog request or when the user asks for it.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "wbstate_fixture.h"

namespace {

using exits::arg;
using V = std::vector<std::string>;

V& sent() {
  static V s;
  return s;
}
bool& hasModels() {
  static bool h;
  return h;
}

// The part's models for display as the test lays them out: one model to show, or none.
PLTstatus modelsForDisplay(void** a) {
  SetOfObjects* models = arg<SetOfObjects*>(a, 3);
  *models = nullptr;
  *arg<SetOfObjects*>(a, 4) = nullptr;
  *arg<int*>(a, 5) = hasModels() ? 1 : 0;
  if (hasModels()) {
    ObjectPtr m = nullptr;
    objNew("x0CatPrt", &m);
    objSetAttribute(m, "OBID", "MODEL");
    ulyAddObjectToSet(models, m);
  }
  *arg<integer*>(a, 7) = 0;
  return 0;
}
PLTstatus expandModel(void** a) {
  sent().push_back("models");
  *arg<integer*>(a, 1) = 0;
  return 0;
}
PLTstatus expandAll(void** a) {
  sent().push_back("all levels");
  *arg<integer*>(a, 1) = 0;
  return 0;
}

struct Case {
  const char* name;
  const char* display;  // g0DisplayInBrowser, null: unset
  bool models;
  const char* request;
  const char* pref;  // x1DropAndExpMulLevel, null: unset
  bool shown;
  V sent;
};

class TmpRead : public exits::ExitsTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    sent().clear();
    site_.replace("Partg3GetModelsForDisplay", &modelsForDisplay);
    site_.replace("g0GenItmg3ExpandModel", &expandModel);
    site_.replace("g0GenItmg3ExpandBranchMulti", &expandAll);
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    bg_ = make("x0CTRtIt", {{"OBID", "BG"}});
    ASSERT_EQ(uiOpenBrowserWindow(bg_, nullptr), 0);
    part_ = make("Part", {{"PartNumber", "TMP-1"}});
    ASSERT_EQ(dbStoreObject(part_), 0);
  }
  static void putVar(const char* object, const char* name, const char* value) {
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", object, name, value, &mfail), 0);
  }
  static std::string browserCalls() {
    string t = nullptr;
    uiShowOneInBrowserCalls(&t);
    std::string out = t ? t : "";
    nlsStrFree(t);
    return out;
  }
  ObjectPtr wb_ = nullptr, bg_ = nullptr, part_ = nullptr;
};

TEST_P(TmpRead, TheItemHangsBelowTheTemporaryRoot) {
  const Case& c = GetParam();
  hasModels() = c.models;
  putVar("x0WBInfo", "g0DisplayInBrowser", c.display);
  putVar("g0Comm", "g0CommStatus", c.request);
  setPref("x0Prefs", {{"x1DropAndExpMulLevel", c.pref}});
  ObjectPtr before = wbstate::stored("TmpItem");
  EXPECT_EQ(before, nullptr);
  const size_t earlier = browserCalls().size();  // the records outlive a home in one process
  integer mfail = -1;
  ASSERT_EQ(_x3ReadTmpAssAtClass(nullptr, 0, part_, wb_, nullptr, bg_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr tmp = wbstate::stored("TmpItem");
  ASSERT_NE(tmp, nullptr) << "the first temporary read makes the temporary root";
  EXPECT_EQ(text(tmp, "OBID"), "TMPROOT");
  objDispose(tmp);
  wbstate::Shown tree;
  ObjectPtr item = tree.member(0);
  ASSERT_NE(item, nullptr) << "the context is stored whether shown or not";
  EXPECT_EQ(wbstate::memberText(tree.ctx, "g2GnItDpList", 0, "Left"), "TMPROOT");
  EXPECT_EQ(text(item, "g0ModelsFetched"), c.models ? "+" : "<none>");
  const std::string calls = browserCalls().substr(earlier);
  EXPECT_EQ(calls.find(" 1 " + text(item, "OBID") + " - BG") != std::string::npos, c.shown) << calls;
  EXPECT_EQ(sent(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TmpRead,
    ::testing::Values(Case{"shown_with_models", nullptr, true, "ASSEMBLY_TMP_READ", nullptr, true, {"models"}},
                      Case{"kept_out_of_the_browser", "-", true, "ASSEMBLY_TMP_READ", nullptr, false, {}},
                      Case{"no_models_to_show", "+", false, "ASSEMBLY_TMP_READ_V5", nullptr, true, {}},
                      Case{"catalog_always_expands", "+", false, "ASSEMBLY_GETCATALOG", "-", true, {"all levels"}},
                      Case{"user_asks_for_all_levels", "+", true, "ASSEMBLY_USEPDMSTRUCTURE", "+", true,
                           {"models", "all levels"}},
                      Case{"an_empty_wish_is_none", "+", false, "ASSEMBLY_TMP_READ", "", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
