// The son objects of an item's part among dropped objects, the product part behind an
// item, the set-based flag, the multi-level branch expansion's windows, and the maximum
// expansion level from the session's saved settings.
#include "partfix.h"

namespace {

using namespace parttest;

// Sends item messages to a single item, GI, that most tests relate to stored parts themselves.
// SetUp puts a workbench object under the global name g0GenWB before the item is made. sonsOf
// loads the dropped parts by OBID, sends the lookup and leaves the answers in sons_ and pos_,
// which run in parallel: entry i of one belongs to entry i of the other. The fixture frees both
// answer sets and the drop set, so a test may call sonsOf several times without cleaning up.
class Sons : public PartTest {
 protected:
  void SetUp() override {
    PartTest::SetUp();
    ObjectPtr wb = make("tstSonWB", {{"OBID", "WB"}});
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "g0GenWB", wb, &mfail), 0);
    item_ = make("g0GenItm", {{"OBID", "GI"}});
  }
  void TearDown() override {
    ulyObjDisposeAll(&sons_);
    ulyObjDisposeAll(&pos_);
    low_set_destroy(&dropped_);
    PartTest::TearDown();
  }
  PLTstatus sonsOf(std::vector<std::string> dropped, integer* mfail) {
    // The answers of an earlier call go first, because the message writes into the same two
    // pointers. dropped_ loses only the set itself; the objects from load are not released here.
    ulyObjDisposeAll(&sons_);
    ulyObjDisposeAll(&pos_);
    low_set_destroy(&dropped_);
    dropped_ = low_set_create(4);
    for (const auto& id : dropped) low_set_add(dropped_, load(id));
    return _g3GetRelevantSonObjsAtClass(nullptr, 0, item_, dropped_, &sons_, &pos_, mfail);
  }
  ObjectPtr item_ = nullptr;
  SetOfObjects sons_ = nullptr, pos_ = nullptr, dropped_ = nullptr;
};

TEST_F(Sons, DroppedSonsComeWithEachOfTheirPositionsInDropOrder) {
  const std::string p = part("P"), c1 = part("C1"), c2 = part("C2"), stranger = part("X");
  relate("tstToPart", "GI", p);
  // P uses C1 twice (s1, s3) and C2 once (s2). Dropping C1, X, C2, C1 gives 2 + 0 + 1 + 2 = 5
  // sons: X is no son of P, and the second C1 is answered in full again.
  const std::string s1 = use(p, c1), s2 = use(p, c2), s3 = use(p, c1);
  integer mfail = -1;
  ASSERT_EQ(sonsOf({c1, stranger, c2, c1}, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(sons_), (std::vector<std::string>{c1, c1, c2, c1, c1}));
  std::vector<std::string> assocs;
  for (int i = 0; i < low_set_size(pos_); ++i) {
    ObjectPtr s = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(pos_, i)), "g0AssocRelObj", &s);
    assocs.push_back(text(s, "OBID"));
  }
  EXPECT_EQ(assocs, (std::vector<std::string>{s1, s3, s2, s1, s3}));

  // Finding no son is not a failure: mfail is 0 and both sets are null rather than empty.
  ASSERT_EQ(sonsOf({stranger}, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(sons_, nullptr);
  EXPECT_EQ(pos_, nullptr);
}

TEST_F(Sons, AnItemWithoutExactlyOnePartIsToldAndGivesNothing) {
  const std::string c = part("C");
  // The step of 2 tries no part and two parts and leaves out one, the valid count. Each round
  // shows one message with mfail 0, hence two equal ids at the end.
  for (int parts = 0; parts < 3; parts += 2) {
    for (int i = 0; i < parts; ++i) relate("tstToPart", "GI", part("P" + std::to_string(i)));
    integer mfail = -1;
    ASSERT_EQ(sonsOf({c}, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(sons_, nullptr);
  }
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0GenItm004", "23g0GenItm004"}));
}

TEST_F(Sons, TheProductPartIsTheItemsOwnPartAndSetsMayBeExpandedAsOne) {
  const std::string p = part("P");
  ObjectPtr orig = make("g2GIOrig", {{"OBID", "O"}, {"Right", p}});
  SetOfObjects set = low_set_create(1);
  low_set_add(set, orig);
  objSetSetOfObjects(item_, "g2GIOrigObjSet", set);
  low_set_destroy(&set);
  ObjectPtr found = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetPrdPartFrGenItemAtClass(nullptr, 0, item_, &found, &mfail), 0);
  EXPECT_EQ(text(keep(found), "OBID"), p);
  int allowed = 0;
  ASSERT_EQ(_g3SetBasedAllowedAtClass(nullptr, 0, item_, &allowed, &mfail), 0);
  EXPECT_EQ(allowed, 1);
}

TEST_F(Sons, TheBranchExpansionGivesTheBrowserWindowBackEvenWhenItFails) {
  string id = nullptr;
  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &id), 0);
  nlsStrFree(id);
  ObjectPtr stranger = make("g0GenItm", {{"OBID", "lost"}});  // tied to no part
  integer mfail = 0;
  // The answer of the call is ignored; only the window events count. The size check comes first so
  // that events[1] can be read.
  _g3ExpandBranchMultiAtClass(nullptr, 0, stranger, &mfail);
  const std::vector<std::string> events = windowEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[1], "deactivate");
  EXPECT_EQ(events.back(), "activate");
}

TEST_F(Sons, TheMaximumLevelIsTheSavedNumberOrTen) {
  integer level = -7, mfail = -1;
  // The preset -7 is none of the expected levels, so an output left untouched cannot pass.
  ASSERT_EQ(_g3GetMaxExpLevel("PdmSessn", 0, "PdmSessn", &level, &mfail), 0);
  EXPECT_EQ(level, 10) << "no saved settings";
  // Only an unset attribute gives 10. A text is read from its front, past blanks and up to the
  // first non-digit: "  7 levels" gives 7, "-2" keeps its sign and "abc" gives 0, not 10.
  struct Case {
    const char* saved;
    integer want;
  } cases[] = {{nullptr, 10}, {"3", 3}, {"  7 levels", 7}, {"abc", 0}, {"-2", -2}, {"0", 0}};
  for (const Case& c : cases) {
    ObjectPtr pref = make("SavPref");
    if (c.saved) objSetAttribute(pref, "OmfSesObjExpLevel", c.saved);
    ASSERT_EQ(_SetPrefInSesObj("SavPref", 0, "SavPref", "SavExpP", pref, &mfail), 0);
    level = -7;
    ASSERT_EQ(_g3GetMaxExpLevel("PdmSessn", 0, "PdmSessn", &level, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(level, c.want) << (c.saved ? c.saved : "(unset)");
  }
}

}  // namespace
