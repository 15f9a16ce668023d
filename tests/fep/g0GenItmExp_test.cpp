// Branch expansion through the stubs: the old branch goes, the models come again, the
// part's builders make the new level of the stored structure and the browser shows it; the workbench lock
// refuses a second expansion while one runs and is given back after a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "support/fresh_process.h"
#include "treefix.h"

namespace {

using treetest::arg;
using treetest::store;
using treetest::text;

class Expand : public treetest::TreeTest {
 protected:
  std::string extraSchema() const override { return "class tstCatWB x0WkBnch dynamic\n"; }
  // The stored workbench object with its show-models switch.
  void showModels(const char* value) {
    ObjectPtr wb = item("WB", "tstCatWB");
    objSetAttribute(wb, "g0showModel", value);
    putNamed("g0GenWB", wb);
  }
  void SetUp() override {
    TreeTest::SetUp();
    workbench();
    freeLock();
    // Part P1 uses K1 and K2; the item of each child is named by its part.
    for (const char* p : {"P1", "K1", "K2"}) storePart(p);
    for (const char* p : {"K1", "K2"}) storeUse("P1", p);
    root_ = item("ROOT", "x0CTRtIt");
    it_ = item("I");
    tieToPart(it_, "P1");
    ObjectPtr oldRep = item("OLDREP", "g0ModRep");
    SetOfObjects s = low_set_create(1);
    low_set_add(s, oldRep);
    objSetSetOfObjects(it_, "g0ModRepObjSet", s);
    low_set_destroy(&s);
    ObjectPtr old = item("O"), older = item("OO");
    link(root_, it_, "R0");
    link(it_, old, "R1");
    link(old, older, "R2");
    integer mfail = 0;
    EXPECT_EQ(_g3ExpandMultiLevAtClass(nullptr, 0, root_, &mfail), 0);
    // The part's document holds the V5 part M1; the workbench shows V5 parts and its
    // show-models switch is on.
    for (auto [id, cls, left, right] : {std::tuple{"DOC", "ProdBI", "", ""}, std::tuple{"M1", "x0CatPrt", "", ""},
                                        std::tuple{"PD", "PartDoc", "P1", "DOC"}, std::tuple{"AT", "Attach", "DOC", "M1"}}) {
      ObjectPtr o = item(id, cls);
      if (*left) objSetAttribute(o, "Left", left), objSetAttribute(o, "Right", right);
      if (std::string(cls) == "ProdBI") objSetAttribute(o, "DocumentName", "Wheel");
      ASSERT_EQ(dbStoreObject(o), 0) << id;
    }
    showModels("1");
    store().overrides["tstCatWBg3CatPrtSupport"] = [](void** a) {
      *arg<int*>(a, 1) = 1;
      *arg<integer*>(a, 2) = 0;
      return 0;
    };
    counted("Partg3ProcessGISingle");
  }
  // The builder of the key notes each build and passes it on.
  void counted(const std::string& key) {
    store().site[key] = [this, key](void** a) {
      ++builds_;
      return treetest::runDefault(key, a);
    };
  }
  static std::string asPart(const std::string& part) { return part; }
  // The recorded display relations and the children shown, each new item named by its part.
  std::vector<std::string> recorded() {
    std::vector<std::string> v;
    for (const std::string& r : TreeTest::recorded()) v.push_back(named(r, asPart));
    return v;
  }
  std::string children(const std::string& parent) { return named(TreeTest::children(parent), asPart); }
  integer expand() {
    integer mfail = -1;
    EXPECT_EQ(_g3ExpandBranchAtClass(nullptr, 0, it_, &mfail), 0);
    return mfail;
  }
  ObjectPtr root_ = nullptr, it_ = nullptr;
  int builds_ = 0;
};

TEST_F(Expand, TheBranchIsRebuiltOneLevelDeepAndShown) {
  EXPECT_EQ(expand(), 0);
  EXPECT_EQ(recorded(), (std::vector<std::string>{"ROOT>I", "I>K1", "I>K2"})) << "the old branch went";
  EXPECT_EQ(text(it_, "g0ModelsFetched"), "+");
  std::string shown = children("I");
  EXPECT_EQ(shown.substr(0, 6), "K1\nK2\n") << shown;
  EXPECT_EQ(shown.find("OLDREP"), std::string::npos);
  EXPECT_EQ(shown.find("\nO\n"), std::string::npos);
  EXPECT_EQ(shown.size(), 6u + 12u) << "one new model representation";
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0GenItm008"}));
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
  auto ev = treetest::windowEvents();
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev.back(), "activate");
  EXPECT_EQ(uiBrowserRedraws("I"), 1);
}

TEST_F(Expand, WhileTheLockIsHeldTheExpansionIsRefusedAndNothingChanges) {
  for (const char* held : {"-", "?", ""}) {
    setVar("g0WBInfo", "g0ExpDeexp", *held ? held : nullptr);
    EXPECT_EQ(expand(), 0);
    EXPECT_EQ(shownIds().back(), "23g0GenItm009");
    EXPECT_EQ(recorded(), (std::vector<std::string>{"ROOT>I", "I>O", "O>OO"}));
    EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), held);
    EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
    EXPECT_EQ(treetest::windowEvents().back(), "activate");
  }
}

TEST_F(Expand, ASecondExpansionWhileOneRunsIsRefusedAndTheFirstCompletes) {
  std::string lockSeen, transfersSeen;
  store().site["Partg3ProcessGISingle"] = [&](void** a) {
    lockSeen = var("g0WBInfo", "g0ExpDeexp");
    transfersSeen = var("g0WBInfo", "g0AcceptToCatia");
    integer inner = -1;
    EXPECT_EQ(_g3ExpandBranchAtClass(nullptr, 0, it_, &inner), 0);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(_g3ExpandBranchMultiNIAtClass(nullptr, 0, it_, 1, 0, 0, &inner), 0);
    ++builds_;
    return treetest::runDefault("Partg3ProcessGISingle", a);
  };
  EXPECT_EQ(expand(), 0);
  EXPECT_EQ(lockSeen, "-");
  EXPECT_EQ(transfersSeen, "-") << "no transfer to CATIA while the branch is rebuilt";
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0GenItm009", "23g0GenItm009", "23g0GenItm008"}));
  EXPECT_EQ(builds_, 1);
  EXPECT_EQ(recorded(), (std::vector<std::string>{"ROOT>I", "I>K1", "I>K2"}));
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
}

TEST_F(Expand, WithoutShownModelsNoRepresentationIsMadeAndTheFlagsAreCleared) {
  objSetAttribute(it_, "g0DrawingsFetched", "+");
  showModels("0");
  EXPECT_EQ(expand(), 0);
  EXPECT_EQ(text(it_, "g0ModelsFetched"), "");
  EXPECT_EQ(text(it_, "g0DrawingsFetched"), "");
  EXPECT_EQ(children("I"), "K1\nK2");
}

TEST_F(Expand, AFailingTreeBuildGivesTheLockBackAndTheNextExpansionRuns) {
  store().site["Partg3ProcessGISingle"] = [](void** a) {
    *arg<integer*>(a, 4) = 1001;
    return 0;
  };
  EXPECT_EQ(expand(), 1001);
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_EQ(recorded(), (std::vector<std::string>{"ROOT>I"}))
      << "the old branch stays deleted, and the failed expansion stores no new level";
  EXPECT_EQ(treetest::windowEvents().back(), "activate");

  counted("Partg3ProcessGISingle");
  EXPECT_EQ(expand(), 0);
  EXPECT_EQ(shownIds().back(), "23g0GenItm008");
}

// A persistent item is shown by the platform from the display relations stored in the
// database (none here: the new level lives in the context object), not by the generic
// display of what the context object records.
TEST_F(Expand, APersistentItemIsShownByThePlatformFromWhatIsStored) {
  ObjectPtr pit = item("PI", "tstPItm");  // a class of no row: the product workbench's item
  putNamed("x0WkBnch", item("XWB", "x0WkBnch"));
  setVar("x0WBInfo", "g0ExpDeexp", "+");
  setVar("x0WBInfo", "g0AcceptToCatia", "+");
  tieToPart(pit, "P1");
  ASSERT_EQ(dbStoreObject(pit), 0);
  link(root_, pit, "RP");
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandBranchAtClass(nullptr, 0, pit, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::vector<std::string> rec = recorded();
  EXPECT_NE(std::find(rec.begin(), rec.end(), "PI>K1"), rec.end()) << "the new level is recorded";
  EXPECT_EQ(children("PI").find("K1"), std::string::npos) << children("PI");
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0GenItm008"}));
}

TEST_F(Expand, AnItemWithoutPartEndsThroughTheCleanUp) {
  objSetSetOfObjects(it_, "g2GIOrigObjSet", nullptr);
  EXPECT_EQ(expand(), PLT_ERR_ARG) << "the model query to the missing part is refused";
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
}

class ExpandLevels : public Expand {
 protected:
  void SetUp() override {
    Expand::SetUp();
    store().site["Partg3ProcessGISetMulti"] = [this](void** a) {
      if (nested_ == 0) {  // the level asked for; the builder passes the next ones on to itself
        setCalls_.push_back({low_set_size(arg<SetOfObjects>(a, 1)), arg<integer>(a, 2),
                             obids(arg<SetOfObjects>(a, 3)).at(0), arg<int>(a, 6), arg<int>(a, 7)});
        filterSeen_ = text(pref("x0FltPrf"), "x1CustomFilter");
      }
      ++nested_;
      PLTstatus st = treetest::runDefault("Partg3ProcessGISetMulti", a);
      --nested_;
      return st;
    };
  }
  struct SetCall {
    int parts;
    integer level;
    std::string item;
    int visu, ref;
  };
  std::vector<SetCall> setCalls_;
  std::string filterSeen_;
  int nested_ = 0;
};

TEST_F(ExpandLevels, TheConfiguredDepthIsBuiltForThePartAndItsItemAtOnce) {
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandBranchMultiNIAtClass(nullptr, 0, it_, 1, 0, 0, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(setCalls_.size(), 1u);
  EXPECT_EQ(setCalls_[0].parts, 1);
  EXPECT_EQ(setCalls_[0].level, 2) << "the session's depth";
  EXPECT_EQ(setCalls_[0].item, "I");
  EXPECT_EQ(recorded(), (std::vector<std::string>{"ROOT>I", "I>K1", "I>K2"}));
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0Part101", "23g0GenItm008"})) << "the builder's count, then the end";
  EXPECT_TRUE(treetest::windowEvents().empty()) << "the NI twin leaves the window alone";
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
}

TEST_F(ExpandLevels, PartByPartTheBuilderGetsThePathOfThePart) {
  store().site["g0GenItmg3SetBasedAllowed"] = [](void** a) {
    *arg<int*>(a, 1) = 0;
    *arg<integer*>(a, 2) = 0;
    return 0;
  };
  std::vector<std::string> path;
  integer level = -1;
  store().site["Partg3ProcessGIMulti"] = [&](void** a) {
    if (level < 0) {  // the part's own call, not those of its children
      level = arg<integer>(a, 1);
      SetOfStrings p = arg<SetOfStrings>(a, 3);
      for (int i = 0; i < low_set_size(p); ++i) path.push_back(low_set_get_str(p, i));
    }
    return treetest::runDefault("Partg3ProcessGIMulti", a);
  };
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandBranchMultiNIAtClass(nullptr, 0, it_, 1, 1, 0, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(level, 2);
  EXPECT_EQ(path, (std::vector<std::string>{"P1"}));
  EXPECT_TRUE(setCalls_.empty());
}

TEST_F(ExpandLevels, TheWrappersSetTheModesAndTheFilterOfOneExpansion) {
  integer mfail = -1;
  ASSERT_EQ(_g3ExpBranchMulRefAtClass(nullptr, 0, it_, &mfail), 0);
  ASSERT_EQ(_g3ExpandBranchVisuAtClass(nullptr, 0, it_, &mfail), 0);
  ASSERT_EQ(setCalls_.size(), 2u);
  EXPECT_EQ(std::make_pair(setCalls_[0].visu, setCalls_[0].ref), std::make_pair(0, 1));
  EXPECT_EQ(std::make_pair(setCalls_[1].visu, setCalls_[1].ref), std::make_pair(1, 0));
  auto ev = treetest::windowEvents();
  EXPECT_EQ(ev, (std::vector<std::string>{"deactivate", "activate", "deactivate", "activate"}));

  putPref(item("PREF", "x0FltPrf"));
  ASSERT_EQ(_g3ExpandBranchMultiIntAtClass(nullptr, 0, it_, "PartNumber = 'A*'", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(filterSeen_, "PartNumber = 'A*'");
  EXPECT_EQ(text(pref("x0FltPrf"), "x1CustomFilter"), "") << "the filter is gone again";
  ASSERT_EQ(_g3ExpandBranchMultiIntAtClass(nullptr, 0, it_, "", &mfail), 0);
  EXPECT_EQ(filterSeen_, "");
  EXPECT_EQ(setCalls_.size(), 4u);
}

TEST_F(ExpandLevels, TheFilterIsTakenAwayAlsoAfterAFailedExpansion) {
  putPref(item("PREF", "x0FltPrf"));
  store().site["Partg3ProcessGISetMulti"] = [](void** a) {
    *arg<integer*>(a, 8) = 1001;
    return 0;
  };
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandBranchMultiIntAtClass(nullptr, 0, it_, "F", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(text(pref("x0FltPrf"), "x1CustomFilter"), "");
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
}

class ExpandTraced : public ExpandLevels {
 protected:
  std::string extraConfig() const override { return "PLENT_SERVER_DEBUG=ON\n"; }
};

TEST_F(ExpandTraced, WithoutAFilterPreferenceTheExpansionRunsAndTheTraceSaysSo) {
  EXPECT_IN_FRESH_PROCESS({
    integer mfail = -1;
    testing::internal::CaptureStdout();
    ASSERT_EQ(_g3ExpandBranchMultiIntAtClass(nullptr, 0, it_, "PartNumber = 'A*'", &mfail), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mfail, 0);
    EXPECT_NE(out.find("g0GenItm:g3ExpandBranchMultiInt: no x0FltPrf preference found, expanding without the "
                       "filter 'PartNumber = 'A*''\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(setCalls_.size(), 1u) << "expanded all the same";
    EXPECT_EQ(pref("x0FltPrf"), nullptr) << "no preference is made for the filter";
  });
}

TEST_F(Expand, TheExpansionDepthComesFromTheLeadingDigitsOfThePreference) {
  struct Case {
    const char* value;
    integer level;
  } cases[] = {{"3", 3}, {"12abc", 12}, {"abc", 0}, {nullptr, 10}};
  for (const Case& c : cases) {
    ObjectPtr pref = item("SP", "SavExpP");
    objSetAttribute(pref, "OmfSesObjExpLevel", c.value);
    putPref(pref);
    integer level = -1, mfail = -1;
    ASSERT_EQ(_g3GetExpandLevel("g0GenWB", 0, "g0GenWB", &level, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(level, c.level) << (c.value ? c.value : "none");
  }
}

}  // namespace
