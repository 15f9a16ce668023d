// The session's database scope over stored objects and queries, its preference objects by
// class through the platform's messages, and the schema's default drops.
#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

// Stores objects and reads back their ids, so that each test can change the session's database
// scope and see which objects a query still reaches. Preferences travel another way: setPref and
// getPref pack their arguments for msgSend, and level turns the object that comes back into text
// that can be compared. The remaining tests query the schema's drop lines or reopen the home, and
// those depend on the schema being added before the home opens.
class Session : public plttest::PltHomeTest {
 protected:
  // Holds back the opening so that SetUp can add its schema lines first and then call openHome
  // itself.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    // tstB derives from tstA while tstC stands beside them, and there is no drop line for the pair
    // tstB and tstA or for tstB and tstC. Those gaps are what the drop test climbs through.
    addSchema(
        "class tstPref PltRoot dynamic\n"
        "attr tstPref OmfSesObjExpLevel string\n"
        "class tstA PdmItem persistent\n"
        "class tstB tstA persistent\n"
        "class tstC PdmItem persistent\n"
        "drop tstA tstA linksA\n"
        "drop tstA tstC containsC\n"
        "drop tstB tstB linksB\n");
    openHome();
  }
  // A null db leaves CurDbName unset, so the session decides where the object goes. The id is
  // copied into a std::string before the object is disposed, so the result does not depend on the
  // object's memory.
  static std::string store(const char* db) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew("tstA", &o), 0);
    if (db) objSetAttribute(o, "CurDbName", db);
    EXPECT_EQ(dbStoreObject(o), 0);
    string obid = nullptr;
    objGetAttribute(o, "OBID", &obid);
    std::string id = obid;
    objDispose(o);
    return id;
  }
  // OBIDs that a query names no database for finds, in order.
  static std::vector<std::string> found(const char* dbName) {
    SqlPtr select = nullptr;
    SetOfObjects hits = nullptr;
    oiSqlCreateSelect(&select);
    // The name is passed on unchanged, so null and the empty string reach the query as different
    // inputs; the scope test expects the same answer from both.
    EXPECT_EQ(dbQuerySelect("tstA", select, dbName, &hits), 0);
    std::vector<std::string> ids;
    // The ids keep the order of the result set, and the tests compare whole vectors, so a change
    // in order fails them just as a missing object does.
    for (int i = 0; i < low_set_size(hits); ++i) {
      string obid = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(hits, i)), "OBID", &obid);
      ids.push_back(obid);
    }
    ulyObjDisposeAll(&hits);
    oiSqlDispose(&select);
    return ids;
  }
  static PLTstatus getPref(const char* cls, ObjectPtr* pref, integer* mfail) {
    // Each entry is the address of an argument, not the argument itself. The type codes below
    // match by position, and the count given to msgSend must change along with both arrays.
    void* args[] = {&cls, &pref, &mfail};
    int types[] = {0x105, 0x48B, 0x483};
    PLTstatus mstat = 0;
    return msgSend("GetPrefFromSesObj", cls, nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 3, &mstat);
  }
  static PLTstatus setPref(const char* cls, const char* window, ObjectPtr pref) {
    integer mfail = -1;
    // The message takes a pointer to mfail, and args needs the address of that pointer, so it has
    // to be a named variable.
    integer* mfailp = &mfail;
    void* args[] = {&cls, &window, &pref, &mfailp};
    int types[] = {0x105, 0x105, 0x10B, 0x483};
    PLTstatus mstat = 0;
    return msgSend("SetPrefInSesObj", cls, nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 4, &mstat);
  }
  static std::string level(const char* cls) {
    ObjectPtr pref = nullptr;
    // Starts at -1 so that the check for 0 passes only if the message really wrote it.
    integer mfail = -1;
    EXPECT_EQ(getPref(cls, &pref, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    if (!pref) return "<none>";
    string v = nullptr;
    objGetAttribute(pref, "OmfSesObjExpLevel", &v);
    std::string out = v ? v : "<unset>";
    objDispose(pref);
    return out;
  }
  using Ids = std::vector<std::string>;
};

TEST_F(Session, TheDatabaseScopeBoundsQueriesThatNameNoDatabase) {
  const std::string a1 = store("DB1"), a2 = store("DB2");
  EXPECT_EQ(found(nullptr), (Ids{a1, a2})) << "no scope: every database";
  // From here on the scope is DB2, so of the two stored objects only a2 is visible to a query
  // without a database name.
  ASSERT_EQ(smSetSessionDbName("DB2"), 0);
  string scope = nullptr;
  ASSERT_EQ(smGetSessionDbName(&scope), 0);
  EXPECT_STREQ(scope, "DB2");
  EXPECT_EQ(found(nullptr), Ids{a2});
  EXPECT_EQ(found(""), Ids{a2});
  EXPECT_EQ(found("DB1"), Ids{a1}) << "a named database is asked whatever the scope";
  SetOfObjects hits = nullptr;
  // Both objects have an OBID, so without the scope this pattern would count two.
  ASSERT_EQ(dbQueryAttr("tstA", "OBID", 1, "*", &hits), 0);
  EXPECT_EQ(low_set_size(hits), 1) << "attribute queries keep to the scope too";
  ulyObjDisposeAll(&hits);

  const std::string a3 = store(nullptr);
  EXPECT_EQ(found(nullptr), (Ids{a2, a3})) << "stored without a database: the session's";
  // Switching to another session leaves the DB2 scope behind, so a1 comes back into view.
  ASSERT_EQ(smSetSession("bert", "hostB", "other"), 0);
  EXPECT_EQ(found(nullptr), (Ids{a1, a2, a3})) << "the scope is the session's own";
  ASSERT_EQ(smSetSessionDbName(""), 0);
  ASSERT_EQ(smGetSessionDbName(&scope), 0);
  EXPECT_EQ(scope, nullptr);
}

// A session works in the home's database: what it stores without a database goes there,
// while its queries still see every database until a scope is set; a scope wins, and
// dropping it puts the home's database back.
TEST_F(Session, ASessionWorksInTheHomesDatabaseUntilAScopeIsSet) {
  // The setting is added before reopen because the home was already opened in SetUp without it.
  addConfig("PLT_DB_NAME=DB0\n");
  reopen();
  string db = nullptr;
  ASSERT_EQ(smGetSessionDbName(&db), 0);
  EXPECT_STREQ(db, "DB0");
  const std::string a0 = store(nullptr), a1 = store("DB1");
  EXPECT_EQ(found("DB0"), Ids{a0}) << "stored without a database: the home's";
  EXPECT_EQ(found(nullptr), (Ids{a0, a1})) << "no scope: every database";
  SetOfStrings scope = nullptr;
  // Name and scope are separate questions: the name falls back to DB0 here, while the scope stays
  // null, and that is why the query above saw DB1 as well.
  ASSERT_EQ(smGetSessionDbScope(&scope), 0);
  EXPECT_EQ(scope, nullptr) << "the home's database is no scope";

  ASSERT_EQ(smSetSessionDbName("DB1"), 0);
  ASSERT_EQ(smGetSessionDbName(&db), 0);
  EXPECT_STREQ(db, "DB1");
  const std::string a2 = store(nullptr);
  EXPECT_EQ(found("DB1"), (Ids{a1, a2})) << "the scope's database wins";
  // An empty set is still a scope, unlike having none: the name reads back null instead of falling
  // back to DB0. Only the null name set further down drops the scope.
  SetOfStrings none = low_set_create_str(0);
  ASSERT_EQ(smSetSessionDbScope(none), 0);
  low_set_destroy(&none);
  ASSERT_EQ(smGetSessionDbName(&db), 0);
  EXPECT_EQ(db, nullptr) << "a scope of no database names none";
  ASSERT_EQ(smSetSessionDbName(nullptr), 0);
  ASSERT_EQ(smGetSessionDbName(&db), 0);
  EXPECT_STREQ(db, "DB0") << "the scope dropped: the home's database again";

  ASSERT_EQ(smSetSession("bert", "hostB", "other"), 0);
  ASSERT_EQ(smGetSessionDbName(&db), 0);
  EXPECT_STREQ(db, "DB0") << "every session of the home works in it";
}

TEST_F(Session, AScopeOfSeveralDatabasesKeepsQueriesToThoseDatabases) {
  const std::string a1 = store("DB1"), a2 = store("DB2"), a3 = store("DB3");
  SetOfStrings dbs = low_set_create_str(2);
  // DB3 goes in first on purpose. The order decides where an unnamed store lands, but not the
  // order of query results: a1 from DB1 is still expected before a3.
  low_set_add_str(dbs, "DB3");
  low_set_add_str(dbs, "DB1");
  ASSERT_EQ(smSetSessionDbScope(dbs), 0);
  EXPECT_EQ(found(nullptr), (Ids{a1, a3}));
  EXPECT_EQ(found("DB2"), Ids{a2});
  const std::string a4 = store(nullptr);
  EXPECT_EQ(found("DB3"), (Ids{a3, a4})) << "stored without a database: the first of the scope";

  low_set_destroy(&dbs);
  dbs = low_set_create_str(0);
  ASSERT_EQ(smSetSessionDbScope(dbs), 0);
  EXPECT_EQ(found(nullptr), Ids{}) << "no database selected: nothing is seen";
  EXPECT_EQ(found("DB1"), Ids{a1});
  low_set_destroy(&dbs);
  // A null set is an error, not a way to drop the scope; smSetSessionDbName with null or an empty
  // name does that.
  EXPECT_EQ(smSetSessionDbScope(nullptr), PLT_ERR_ARG);
}

// The revision rule of expansions on a configuration preference: the flag 1 makes the
// object the session's preference of its class, any other flag changes the object alone.
TEST_F(Session, TheRevisionRuleIsSetOnTheObjectAndWithTheFlagForTheSession) {
  ObjectPtr pref = nullptr;
  ASSERT_EQ(objNew("SavCfgP", &pref), 0);
  integer mfail = -1;
  ASSERT_EQ(_SetExpandOnRevPrefAtClass(nullptr, 0, pref, 0, "PscLastRev", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  string v = nullptr;
  objGetAttribute(pref, "ExpandOnRevision", &v);
  EXPECT_STREQ(v, "PscLastRev");
  // Asks the session and not pref, since flag 0 has already changed pref and only the session's
  // answer can show that nothing was kept.
  ObjectPtr kept = nullptr;
  ASSERT_EQ(getPref("SavCfgP", &kept, &mfail), 0);
  EXPECT_EQ(kept, nullptr) << "flag 0: the session has none";
  ASSERT_EQ(_SetExpandOnRevPrefAtClass(nullptr, 0, pref, 1, "PscCfgRev", &mfail), 0);
  ASSERT_EQ(getPref("SavCfgP", &kept, &mfail), 0);
  ASSERT_NE(kept, nullptr);
  objGetAttribute(kept, "ExpandOnRevision", &v);
  EXPECT_STREQ(v, "PscCfgRev");
  // kept and pref are separate objects, so each is disposed once.
  objDispose(kept);
  objDispose(pref);
}

TEST_F(Session, APreferenceObjectIsTheSessionsCopyByClass) {
  EXPECT_EQ(level("tstPref"), "<none>") << "none put yet";
  ObjectPtr pref = nullptr;
  ASSERT_EQ(objNew("tstPref", &pref), 0);
  objSetAttribute(pref, "OmfSesObjExpLevel", "4");
  ASSERT_EQ(setPref("tstPref", "OmfSesWin", pref), 0);
  // Changes the caller's object after it was put. If the session held the same object, level would
  // answer 9 here instead of 4.
  objSetAttribute(pref, "OmfSesObjExpLevel", "9");
  EXPECT_EQ(level("tstPref"), "4") << "the session keeps a copy";
  ASSERT_EQ(setPref("tstPref", "OmfSesWin", pref), 0);
  EXPECT_EQ(level("tstPref"), "9") << "put again: replaced";
  EXPECT_EQ(level("tstA"), "<none>") << "by class";
  objDispose(pref);

  ObjectPtr got = nullptr;
  integer mfail = -1;
  ASSERT_EQ(getPref("tstPref", &got, &mfail), 0);
  // The same check in the other direction: writing 1 to the object received must leave the stored
  // 9 alone.
  objSetAttribute(got, "OmfSesObjExpLevel", "1");
  objDispose(got);
  EXPECT_EQ(level("tstPref"), "9") << "a copy handed out changes nothing kept";

  ASSERT_EQ(smSetSession("bert", "hostB", "other"), 0);
  EXPECT_EQ(level("tstPref"), "<none>") << "another session's preferences are its own";
  reopen();
  // Picks the session by name alone after the reopening. It had no preference before, so the 9 put
  // by the first session must not turn up in it.
  ASSERT_EQ(smSetSession(nullptr, nullptr, "other"), 0);
  EXPECT_EQ(level("tstPref"), "<none>");
}

TEST_F(Session, APreferenceSurvivesARolledBackFrameAndAReopenedHome) {
  ObjectPtr pref = nullptr;
  ASSERT_EQ(objNew("tstPref", &pref), 0);
  objSetAttribute(pref, "OmfSesObjExpLevel", "3");
  int frame = 0;
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  // Put inside the frame and with no window name; clearing the frame next must not take the
  // preference with it.
  ASSERT_EQ(setPref("tstPref", nullptr, pref), 0);
  ASSERT_EQ(dbClearFrame(frame), 0);
  objDispose(pref);
  EXPECT_EQ(level("tstPref"), "3");
  string session = nullptr;
  smGetSessionName(&session);
  // Copied before reopen, because the returned pointer need not outlive the home that supplied it.
  const std::string name = session;
  reopen();
  ASSERT_EQ(smSetSession(nullptr, nullptr, name.c_str()), 0);
  EXPECT_EQ(level("tstPref"), "3");
}

TEST_F(Session, TheDefaultDropIsTheNearestLineAlongBothChains) {
  MetaPtr meta = nullptr;
  ASSERT_EQ(oiMetaGetDefaultMeta(&meta), 0);
  struct Case {
    const char* left;
    const char* right;
    const char* want;
  } cases[] = {
      {"tstA", "tstA", "linksA"}, {"tstB", "tstB", "linksB"}, {"tstB", "tstA", "linksA"},
      {"tstA", "tstB", "linksA"}, {"tstB", "tstC", "containsC"}, {"tstC", "tstA", nullptr},
      {"noSuchClass", "tstA", nullptr},
  };
  for (const Case& c : cases) {
    string rel = nullptr;
    EXPECT_EQ(metaGetDefaultDrop(meta, c.left, c.right, &rel), 0);
    EXPECT_EQ(std::string(rel ? rel : "<none>"), std::string(c.want ? c.want : "<none>")) << c.left << " " << c.right;
  }
}

TEST_F(Session, ADropLineForTheSamePairTwiceIsRefused) {
  closeHome();
  // SetUp already gave this pair linksA, so the second line conflicts even though its relation
  // differs.
  addSchema("drop tstA tstA otherLink\n");
  // Calls the open function directly because the failing status is the expected result.
  EXPECT_NE(pltHomeOpen(dir_.c_str(), schemaDir_.c_str()), 0);
}

}  // namespace
