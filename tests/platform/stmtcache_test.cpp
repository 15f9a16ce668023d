// Statements kept prepared per connection: a nested run of the same text while an outer
// step still reads, a statement that failed part-way, a table changed under a kept
// statement, a schema with a new class, and the connections of a home opened again and of
// another home in the same process.
#include <string>

#include "platform/src/internal.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

class StmtCache : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    // A subclass of x0CTMod, so that a query on the parent can be seen to return objects of both
    // classes.
    addSchema("class tstCTSub x0CTMod persistent\n");
    openHome();
  }
  sqlite3* db() { return plt::home()->db; }
  // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
  // recorded.
  void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  // Stores one object and returns its OBID, read before the object is disposed.
  std::string store(const char* cls, const char* path) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    EXPECT_EQ(objSetAttribute(o, "FullPath", path), 0);
    EXPECT_EQ(dbStoreObject(o), 0);
    std::string id = plt::textOf(o, "OBID");
    objDispose(o);
    return id;
  }
  // Classes and paths of a query's hits, in order; "null" for a null set.
  std::string query(const char* cls, const char* value) {
    SetOfObjects hits = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, "FullPath", 1, value, &hits), 0);
    // A query without hits hands back no set at all, which the tests see as "null" and not as an
    // empty text.
    if (!hits) return "null";
    std::string out;
    for (int i = 0; i < low_set_size(hits); ++i) {
      ObjectPtr o = static_cast<ObjectPtr>(low_set_get(hits, i));
      string c = nullptr;
      objGetClass(o, &c);
      out += std::string(i ? " " : "") + c + ":" + plt::textOf(o, "FullPath");
    }
    ulyObjDisposeAll(&hits);
    return out;
  }
  // Copies the column at once, since SQLite's pointer does not outlive the next step. An SQL NULL
  // becomes the text "NULL", which is how a parameter left unbound shows itself.
  static std::string text(sqlite3_stmt* s, int col) {
    const unsigned char* v = sqlite3_column_text(s, col);
    return v ? reinterpret_cast<const char*>(v) : "NULL";
  }
};

TEST_F(StmtCache, ANestedRunOfTheSameTextWhileAnOuterStepReadsGetsAStatementOfItsOwn) {
  const std::string a = store("x0CTMod", "/v/a"), b = store("x0CTMod", "/v/b"), c = store("x0CTMod", "/v/c");
  const std::string sql = "SELECT obid FROM objects WHERE class = ?1 ORDER BY seq";
  plt::Stmt outer = plt::cachedStmt(db(), sql);
  ASSERT_TRUE(outer);
  sqlite3_bind_text(outer.get(), 1, "x0CTMod", -1, SQLITE_TRANSIENT);
  // The outer statement now stands on the first of three rows and stays there through both rounds
  // and the public query below.
  ASSERT_EQ(sqlite3_step(outer.get()), SQLITE_ROW);
  EXPECT_EQ(text(outer.get(), 0), a);
  // Each round's inner statement goes out of scope at the end of the round, so the second round
  // asks for the text again after one has been given back, with the outer one still in use.
  for (int round = 0; round < 2; ++round) {
    plt::Stmt inner = plt::cachedStmt(db(), sql);
    ASSERT_TRUE(inner);
    // One statement for both would have its position and bindings changed by the inner run, and
    // the outer loop would lose its place.
    EXPECT_NE(inner.get(), outer.get());
    sqlite3_bind_text(inner.get(), 1, "x0CTMod", -1, SQLITE_TRANSIENT);
    std::string seen;
    while (sqlite3_step(inner.get()) == SQLITE_ROW) seen += text(inner.get(), 0) + " ";
    EXPECT_EQ(seen, a + " " + b + " " + c + " ");
  }
  // The public queries of the same kind, while the outer statement still steps.
  EXPECT_EQ(query("x0CTMod", "/v/*"), "x0CTMod:/v/a x0CTMod:/v/b x0CTMod:/v/c");
  // The outer run goes on with b, then c, then ends: nothing run in between moved or reset it.
  ASSERT_EQ(sqlite3_step(outer.get()), SQLITE_ROW);
  EXPECT_EQ(text(outer.get(), 0), b);
  ASSERT_EQ(sqlite3_step(outer.get()), SQLITE_ROW);
  EXPECT_EQ(text(outer.get(), 0), c);
  EXPECT_EQ(sqlite3_step(outer.get()), SQLITE_DONE);
}

TEST_F(StmtCache, AStatementThatFailedPartWayServesItsNextRunWithNothingBoundFromBefore) {
  store("x0CTMod", "/v/a");
  store("x0CTMod", "/v/b");
  // abs() overflows on a row past the first by more than ?1: with 0, an error on the second step.
  const std::string sql =
      "SELECT CASE WHEN seq > (SELECT min(seq) FROM objects WHERE class = 'x0CTMod') + ?1"
      " THEN abs(-9223372036854775807 - 1) ELSE obid END, ?2 FROM objects WHERE class = 'x0CTMod' ORDER BY seq";
  {
    // The block ends the use of the statement while it stands in its error, so that the next
    // block's request for the same text comes after a failed run.
    plt::Stmt q = plt::cachedStmt(db(), sql);
    ASSERT_TRUE(q);
    // With 0 the first row's seq equals the minimum and is not greater, so it yields its obid; the
    // second row's seq is greater and reaches the overflowing abs().
    sqlite3_bind_int64(q.get(), 1, 0);
    sqlite3_bind_text(q.get(), 2, "left over", -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(q.get()), SQLITE_ROW);
    const int rc = sqlite3_step(q.get());
    EXPECT_NE(rc, SQLITE_ROW);
    EXPECT_NE(rc, SQLITE_DONE);
  }
  {
    plt::Stmt q = plt::cachedStmt(db(), sql);
    ASSERT_TRUE(q);
    // No row's seq exceeds the minimum by 2^62, so abs() is not reached this time. ?2 is left
    // unbound on purpose: SQLite reads an unbound parameter as NULL, and "left over" would show
    // that the earlier binding had survived.
    sqlite3_bind_int64(q.get(), 1, 1LL << 62);
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
      EXPECT_EQ(text(q.get(), 1), "NULL");
      ++rows;
    }
    EXPECT_EQ(rc, SQLITE_DONE);
    // Both rows are counted, so the run began at the first row and not where the failed one
    // stopped.
    EXPECT_EQ(rows, 2);
  }
  // A write refused by a constraint, then the same statement writing.
  const std::string insert = "INSERT INTO objects(obid, class) VALUES(?1, ?2)";
  const struct {
    const char* obid;
    int rc;
  } writes[] = {{"dup", SQLITE_DONE}, {"dup", SQLITE_CONSTRAINT}, {"fresh", SQLITE_DONE}};
  // The same insert runs three times: "dup" is written, "dup" again is refused, and "fresh" must
  // then be written by a statement whose last run failed.
  for (const auto& w : writes) {
    plt::Stmt q = plt::cachedStmt(db(), insert);
    ASSERT_TRUE(q);
    sqlite3_bind_text(q.get(), 1, w.obid, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(q.get(), 2, "tstNone", -1, SQLITE_TRANSIENT);
    // The low byte is the primary result code, so an extended one such as 1555 for a primary key
    // compares as SQLITE_CONSTRAINT (19). SQLITE_DONE (101) passes unchanged.
    EXPECT_EQ(sqlite3_step(q.get()) & 0xff, w.rc) << w.obid;
  }
  plt::Stmt count = plt::cachedStmt(db(), "SELECT count(*) FROM objects WHERE class = 'tstNone'");
  ASSERT_EQ(sqlite3_step(count.get()), SQLITE_ROW);
  // "dup" once and "fresh" once; the refused row left nothing behind.
  EXPECT_EQ(sqlite3_column_int(count.get(), 0), 2);
  EXPECT_EQ(query("x0CTMod", "/v/*"), "x0CTMod:/v/a x0CTMod:/v/b");
}

TEST_F(StmtCache, AStatementKeptAcrossAChangeOfItsTableSeesTheNewColumn) {
  exec("CREATE TABLE tst_kept(a TEXT); INSERT INTO tst_kept VALUES('one')");
  const std::string sql = "SELECT * FROM tst_kept";
  {
    // The statement has to be out of use before the table is altered, so it lives only in this
    // block.
    plt::Stmt q = plt::cachedStmt(db(), sql);
    ASSERT_EQ(sqlite3_step(q.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_count(q.get()), 1);
  }
  exec("ALTER TABLE tst_kept ADD COLUMN b TEXT DEFAULT 'two'");
  plt::Stmt q = plt::cachedStmt(db(), sql);
  // SQLite prepares a statement again for a changed schema inside sqlite3_step, so the columns are
  // counted after the step; before it, the count could still be the old one.
  ASSERT_EQ(sqlite3_step(q.get()), SQLITE_ROW);
  ASSERT_EQ(sqlite3_column_count(q.get()), 2);
  EXPECT_EQ(text(q.get(), 0), "one");
  // The row was inserted before the column existed and reads the column's default.
  EXPECT_EQ(text(q.get(), 1), "two");
}

TEST_F(StmtCache, QueriesAnswerTheStoreOfAHomeOpenedAgainAndOfAnotherHome) {
  store("x0CTMod", "/v/a");
  store("tstCTSub", "/v/sub");
  EXPECT_EQ(query("x0CTMod", "/v/*"), "x0CTMod:/v/a tstCTSub:/v/sub");
  // The subclass query leaves out the parent's object, while the parent's query above holds both.
  EXPECT_EQ(query("tstCTSub", "/v/*"), "tstCTSub:/v/sub");
  closeHome();

  const plttest::ScopedTree otherHome(plttest::makeTempDir("/tmp/plthome-other-"));
  const std::string& other = otherHome.path();
  ASSERT_FALSE(other.empty());
  ASSERT_EQ(pltHomeCreate(other.c_str(), "pltlocal"), 0);
  ASSERT_EQ(pltHomeOpen(other.c_str(), schemaDir_.c_str()), 0);
  // Same process, same query text, another store: a statement still tied to the first home's
  // connection would answer with that home's objects.
  EXPECT_EQ(query("x0CTMod", "/v/*"), "null");
  store("tstCTSub", "/v/other");
  EXPECT_EQ(query("x0CTMod", "/v/*"), "tstCTSub:/v/other");
  pltHomeClose();

  openHome();
  // The first home's two objects are back and "/v/other" is not among them.
  EXPECT_EQ(query("x0CTMod", "/v/*"), "x0CTMod:/v/a tstCTSub:/v/sub");
  store("x0CTMod", "/v/z");
  // The hits come in the order they were stored, across classes, so the new x0CTMod object stands
  // last.
  EXPECT_EQ(query("x0CTMod", "/v/*"), "x0CTMod:/v/a tstCTSub:/v/sub x0CTMod:/v/z");
}

}  // namespace
