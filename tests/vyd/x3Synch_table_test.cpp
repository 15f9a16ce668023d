// Design-table nodes: the class of a new table by its file's suffix, the model information
// without the ignored slots (matched as pieces of the ignored text), the table's answer and
// its place in the run cache; the link removed (and a removal without document), the link
// made between a stored document and table, and a link whose document was to be created in
// this run but is not in the run cache.
#include "synch_fixture.h"

namespace {

using namespace synchtest;

// Each test builds a four-node tree with nodes(), runs one of the two entry points over it and
// reads the outcome from the "_Result" objects. Both entry points work on the same inherited run
// cache, run flag and statistics. doc_ and table_ hold the identifiers of a document and a table
// that are really stored, for the tests that link or unlink them.
class SynchTable : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    designTableSite();
    doc_ = text(SaveTest::stored("x0CatPrt", "d.CATPart"), "OBID");
    table_ = text(SaveTest::stored("x0CatTxt", "t.txt"), "OBID");
  }
  // Builds the tree under the four fixed keys that process() and link() look up, so it has to run
  // before either. DB_NAME is given even where it is empty, because a missing slot counts as a
  // missing identifier: the last test leaves it out at the document and link() fails.
  void nodes(const Objects::mapped_type& model, const Objects::mapped_type& rel, const Objects::mapped_type& table) {
    tree({{"PART", {{"OBID", "p"}, {"CLASSNAME", "Part"}, {"DB_NAME", ""}}}, {"MODEL", model}, {"TREL", rel},
          {"TABLE", table}});
  }
  // The return value is the status of the call itself, while a refusal comes back in mfail, so a
  // refused run is expected to give 0 and 1001 together.
  PLTstatus process(integer* mfail) {
    return inMessage([&] {
      return x7ProcessSynchTable(tree_, node("PART"), node("MODEL"), node("TREL"), node("TABLE"), &cache_,
                                 &updateOk_, &stats_, mfail);
    });
  }
  PLTstatus link(integer* mfail) {
    return inMessage([&] {
      return x7LinkDesTabForSynch(tree_, node("PART"), node("MODEL"), node("TREL"), node("TABLE"), &cache_,
                                  &updateOk_, &stats_, mfail);
    });
  }
  std::string doc_, table_;
};

TEST_F(SynchTable, ANewTableTakesItsClassFromTheSuffixAndAnswersWithoutIgnoredSlots) {
  // The ending decides, and it needs no dot: "/xmap/xls" gives x0CatExc, while "/xmap/ls" and the
  // empty location fall to x0CatTxt.
  const struct {
    const char* location;
    const char* cls;
  } cases[] = {{"/xmap/t.xls", "x0CatExc"}, {"/xmap/t.txt", "x0CatTxt"}, {"/xmap/xls", "x0CatExc"},
               {"/xmap/ls", "x0CatTxt"}, {"", "x0CatTxt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    // Emptied for each case, so the cache lookup at the end of the round can only find what this
    // round put there.
    ulyObjDisposeAll(&cache_);
    nodes({{"OPCODE", "CREATE"}}, {{"OPCODE", "CREATE"}, {"DES_TABLE", "TABLE"}, {"GEO", "x"}, {"MODEL_INF", "y"},
                                   {"ROW", "3"}, {"TABLES", "z"}},
          {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", c.location}, {"PARTNUMBER", "T-1"}});
    // Starts at -1 so that an output left unset does not pass for the expected 0.
    integer mfail = -1;
    ASSERT_EQ(process(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(created().cls, c.cls);
    EXPECT_EQ(created().partNumber, "T-1");
    // "TABLES" and "MODEL_INF" are pieces of the ignored text.
    EXPECT_EQ(std::set<std::string>(created().infoNames.begin(), created().infoNames.end()),
              (std::set<std::string>{"OPCODE", "RESULT", "ROW"}));
    const std::string obid = slotOf("TABLE_Result", "OBID");
    EXPECT_EQ(stored(obid, "Class"), c.cls);
    EXPECT_EQ(slotOf("TABLE_Result", "ACTION_SUCCESS"), "1");
    EXPECT_EQ(slotOf("TABLE_Result", "CLASSNAME"), c.cls);
    // The stored name is the stem plus the suffix of the class: "/xmap/t.xls" gives "t" and
    // "t.xls", "/xmap/xls" gives "xls" and "xls.xls". For the empty location find_last_of returns
    // npos, npos + 1 wraps to 0, and the stem stays empty, which leaves ".txt".
    const std::string loc = c.location, tail = loc.substr(loc.find_last_of('/') + 1);
    const std::string stem = tail.substr(0, tail.find('.'));
    EXPECT_EQ(slotOf("TABLE_Result", "EXTERNAL_LOCATION"), stem + (c.cls == std::string("x0CatExc") ? ".xls" : ".txt"));
    EXPECT_EQ(slotOf("TABLE_Result", "RELATIVE_PATH"), stem);
    EXPECT_EQ(slotOf("TABLE_Result", "ORIG_PARTNUMBER"), "T-1");
    EXPECT_EQ(slotOf("TABLE_Result", "CHANGEABLE"), "1");
    ObjectPtr cached = nullptr;
    x7GetObjFromCache(obid.c_str(), &cache_, &cached, &mfail);
    EXPECT_NE(cached, nullptr);
    objDispose(cached);
    // The relation itself is linked later, once the document exists.
    EXPECT_EQ(slotOf("TREL_Result", "ACTION_SUCCESS"), "<none>");
    EXPECT_EQ(slotOf("MODEL", "RESULT"), "MODEL_Result");
  }
}

TEST_F(SynchTable, ANewTableWithoutPartNumberIsRefused) {
  nodes({}, {{"OPCODE", "CREATE"}}, {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", "/xmap/t.txt"}});
  // The shown texts pile up over the test, so the count before the call marks where its own texts
  // begin.
  const size_t shown = shownTexts().size();
  integer mfail = -1;
  ASSERT_EQ(process(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownSince(shown), V{"91x0WkBnch010"});
  EXPECT_EQ(slotOf("TABLE_Result", "ACTION_SUCCESS"), "<none>");
}

TEST_F(SynchTable, ARemovedLinkGoesAndARemovalWithoutDocumentFails) {
  // The relation node below carries no OBID, so the removal has to find this relation by its two
  // ends.
  const std::string rel = relation("x2DepDes", doc_, table_);
  const Objects::mapped_type table{{"OBID", table_}, {"CLASSNAME", "x0CatTxt"}, {"DB_NAME", ""}};
  nodes({{"OBID", doc_}, {"CLASSNAME", "x0CatPrt"}, {"DB_NAME", ""}}, {{"OPCODE", "DROP"}}, table);
  integer mfail = -1;
  ASSERT_EQ(process(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_FALSE(exists(rel));
  EXPECT_EQ(slotOf("TREL_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(listOf("TREL_Result", "STATS").size(), 1u);

  // The tree is built anew, so no result of the first removal is left in it. The document node now
  // lacks its OBID, which is refused with a text.
  nodes({{"CLASSNAME", "x0CatPrt"}}, {{"OPCODE", "DROP"}}, table);
  const size_t shown = shownTexts().size();
  ASSERT_EQ(process(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownSince(shown), V{"23x0WkBnch017"});
  EXPECT_EQ(slotOf("TREL_Result", "ACTION_SUCCESS"), "<none>");

  // A document node of another kind than a document is not applied.
  nodes({{"OBID", doc_}, {"CLASSNAME", "Part"}, {"DB_NAME", ""}}, {{"OPCODE", "DROP"}}, table);
  // A wrong class is handled more mildly than a missing identifier: mfail stays 0, and it is the
  // cleared run flag that tells of it.
  ASSERT_EQ(process(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(slotOf("TREL_Result", "ACTION_SUCCESS"), "<none>");
}

TEST_F(SynchTable, AnUpdateOfTheRelationOnlyAnswers) {
  // Neither the model nor the table has an identifier here, yet the relation is answered with
  // success, so an update does not look up its ends.
  nodes({}, {{"OPCODE", "UPDATE"}}, {{"EXTERNAL_LOCATION", "/xmap/t.txt"}});
  integer mfail = -1;
  ASSERT_EQ(process(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf("TREL_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("TABLE_Result", "ACTION_SUCCESS"), "<none>");
}

TEST_F(SynchTable, ALinkIsMadeBetweenAStoredDocumentAndTable) {
  nodes({{"OBID", doc_}, {"CLASSNAME", "x0CatPrt"}, {"DB_NAME", ""}}, {{"OPCODE", "CREATE"}},
        {{"OBID", table_}, {"CLASSNAME", "x0CatTxt"}, {"DB_NAME", ""}});
  integer mfail = -1;
  ASSERT_EQ(link(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(relationsOf("x2DepDes", doc_, table_).size(), 1u);
  EXPECT_EQ(slotOf("TREL_Result", "ACTION_SUCCESS"), "1");
  // The link is reported in the statistics of the document's result, whereas a removal reports in
  // those of the relation's result.
  EXPECT_EQ(listOf("MODEL_Result", "STATS").size(), 1u);
}

TEST_F(SynchTable, ALinkToADocumentOfThisRunThatIsNotCachedFails) {
  nodes({{"OPCODE", "CREATE"}, {"RESULT", "MODEL_Result"}}, {{"OPCODE", "CREATE"}},
        {{"OBID", table_}, {"CLASSNAME", "x0CatTxt"}, {"DB_NAME", ""}});
  // The GNU form of ?: keeps the result object if the tree already has one and otherwise calls the
  // lambda to create it. It is given the OBID of a stored document, so the failure comes from the
  // empty run cache and not from an unknown identifier.
  sys_obj_slot_set(sys_objset_obj_get(tree_, "MODEL_Result") ?: [&] {
    sysObj* r = nullptr;
    sys_objset_obj_create(tree_, "MODEL_Result", &r);
    return r;
  }(), "OBID", doc_.c_str());
  const size_t shown = shownTexts().size();
  integer mfail = -1;
  ASSERT_EQ(link(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownSince(shown), V{"23x0WkBnch017"});
  EXPECT_TRUE(relationsOf("x2DepDes", doc_).empty());
  // Without all three identifiers the link is not tried and the run flag is cleared.
  nodes({{"OBID", doc_}, {"CLASSNAME", "x0CatPrt"}}, {{"OPCODE", "CREATE"}},
        {{"OBID", table_}, {"CLASSNAME", "x0CatTxt"}, {"DB_NAME", ""}});
  // The document has its OBID and class but no DB_NAME, and that one gap is enough to stop the
  // link.
  ASSERT_EQ(link(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_TRUE(relationsOf("x2DepDes", doc_).empty());
}

}  // namespace
