// The select's two plans give the same answers: conditions read from the attribute-value
// index against the former plan that asked every condition of each object in turn, on
// random stores and random conditions (equality, LIKE, IN, on attributes, OBID and Class,
// joined by AND, OR and parentheses), under a named database, the session's scope or none.
#include <random>
#include <string>
#include <vector>

#include "platform/src/internal.h"
#include "support/plthome.h"

namespace {

// What a query gave: its status and the OBIDs in the order of the set.
struct Answer {
  PLTstatus status = 0;
  std::vector<std::string> ids;
  bool operator==(const Answer& o) const { return status == o.status && ids == o.ids; }
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  os << "status " << a.status << ":";
  for (const std::string& id : a.ids) os << " " << id;
  return os;
}

class QueryPlans : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    addSchema(
        "class tqBase PltRoot persistent\n"
        "attr tqBase Name string\nattr tqBase Code string\n"
        "class tqSub tqBase persistent\n"
        "attr tqSub Extra string\n"
        "class tqSubSub tqSub persistent\n"
        "class tqBeside PltRoot persistent\n"
        "attr tqBeside Name string\nattr tqBeside Extra string\n");
    openHome();
  }
  void TearDown() override {
    plt::useQueryPlan(plt::QueryPlan::byClassSize);
    plttest::PltHomeTest::TearDown();
  }

  static Answer ask(const char* cls, SqlPtr select, const char* dbName, plt::QueryPlan plan) {
    plt::useQueryPlan(plan);
    Answer a;
    SetOfObjects hits = nullptr;
    a.status = dbQuerySelect(cls, select, dbName, &hits);
    plt::useQueryPlan(plt::QueryPlan::byClassSize);
    for (int i = 0; i < low_set_size(hits); ++i) {
      string obid = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(hits, i)), "OBID", &obid);
      a.ids.push_back(obid);
    }
    if (a.status == 0 && !hits) a.ids.push_back("<null set>");
    ulyObjDisposeAll(&hits);
    return a;
  }
};

// Values close to one another: case, the LIKE wildcards of SQL and of the platform, empty.
const char* const kValues[] = {"a", "A", "ab", "a%", "a_b", "", "b", "a*"};
const char* const kPatterns[] = {"a*", "*b", "A*", "a%", "a_b", "*", "", "b*a"};
const char* const kDatabases[] = {"DB1", "DB2", "DB3"};

class Conditions {
 public:
  explicit Conditions(std::mt19937& rng) : rng_(rng) {}

  // A random select of up to `terms` conditions; its words are added in place.
  void build(SqlPtr* select, int terms) { expr(select, terms, 0); }

  template <size_t N>
  const char* pick(const char* const (&a)[N]) {
    return a[std::uniform_int_distribution<size_t>(0, N - 1)(rng_)];
  }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::vector<std::string> obids;  // stored ones, for OBID conditions

 private:
  void expr(SqlPtr* select, int terms, int depth) {
    const int n = 1 + below(terms);
    for (int i = 0; i < n; ++i) {
      if (i) (below(2) ? oiSqlWhereAND : oiSqlWhereOR)(select);
      if (depth < 2 && below(4) == 0) {
        oiSqlWhereBegParen(select);
        expr(select, 3, depth + 1);
        oiSqlWhereEndParen(select);
      } else {
        condition(select);
      }
    }
  }
  const char* attribute() {
    // Mostly declared ones; Extra only below tqSub and on tqBeside, Nope nowhere.
    static const char* const names[] = {"Name", "Name", "Code", "Extra", "OBID", "Class", "CurDbName", "Nope"};
    return names[below(below(12) == 0 ? 8 : 7)];
  }
  std::string valueFor(const char* attr) {
    if (std::string(attr) == "OBID" && !obids.empty() && below(3)) return obids[below(static_cast<int>(obids.size()))];
    if (std::string(attr) == "Class") {
      static const char* const classes[] = {"tqBase", "tqSub", "tqSubSub", "tqBeside", "tqsub"};
      return pick(classes);
    }
    if (std::string(attr) == "CurDbName") return pick(kDatabases);
    return pick(kValues);
  }
  void condition(SqlPtr* select) {
    const char* attr = attribute();
    switch (below(3)) {
      case 0:
        oiSqlWhereEQ(select, attr, valueFor(attr).c_str());
        break;
      case 1:
        oiSqlWhereLikeEQ(select, attr, std::string(attr) == "Class" ? "tq*Sub" : pick(kPatterns));
        break;
      default: {
        SetOfStrings values = low_set_create_str(4);
        const int k = below(4);  // none matches nothing
        for (int i = 0; i < k; ++i) low_set_add_str(values, valueFor(attr).c_str());
        oiSqlWhereIN(select, attr, values);
        low_set_destroy(&values);
      }
    }
  }
  std::mt19937& rng_;
};

TEST_F(QueryPlans, TheIndexedPlanAnswersAsTheScanningOneOnRandomStoresAndConditions) {
  std::mt19937 rng(4711);
  Conditions gen(rng);
  const char* const classes[] = {"tqBase", "tqSub", "tqSubSub", "tqBeside"};
  int compared = 0, hits = 0;
  for (int round = 0; round < 8; ++round) {
    // More objects each round, each with a random few of its attributes set.
    for (int i = 0; i < 15; ++i) {
      const char* cls = gen.pick(classes);
      ObjectPtr o = nullptr;
      ASSERT_EQ(objNew(cls, &o), 0);
      const bool beside = std::string(cls) == "tqBeside";
      const bool sub = !beside && std::string(cls) != "tqBase";
      for (const char* attr : {"Name", "Code", "Extra"}) {
        const bool has = std::string(attr) == "Name" || (std::string(attr) == "Code" ? !beside : sub || beside);
        if (has && gen.below(3)) objSetAttribute(o, attr, gen.pick(kValues));
      }
      if (gen.below(4)) objSetAttribute(o, "CurDbName", gen.pick(kDatabases));
      ASSERT_EQ(dbStoreObject(o), 0);
      string obid = nullptr;
      objGetAttribute(o, "OBID", &obid);
      gen.obids.push_back(obid);
      objDispose(o);
    }
    // Now and then the session keeps to some of the databases.
    SetOfStrings scope = low_set_create_str(2);
    if (round % 3 == 1) low_set_add_str(scope, gen.pick(kDatabases));
    if (round % 3 == 0) ASSERT_EQ(smSetSessionDbName(""), 0);
    else ASSERT_EQ(smSetSessionDbScope(scope), 0);
    low_set_destroy(&scope);
    for (int q = 0; q < 60; ++q) {
      SqlPtr select = nullptr;
      ASSERT_EQ(oiSqlCreateSelect(&select), 0);
      if (q % 20) gen.build(&select, 4);  // and one select without conditions now and then
      const char* cls = gen.pick(classes);
      const char* db = gen.below(4) == 0 ? gen.pick(kDatabases) : nullptr;
      const Answer scanned = ask(cls, select, db, plt::QueryPlan::scanning);
      const Answer indexed = ask(cls, select, db, plt::QueryPlan::indexed);
      EXPECT_EQ(indexed, scanned) << "round " << round << ", query " << q << " on " << cls;
      // The plan the class's size chooses (scanning below a few objects, indexed above).
      EXPECT_EQ(ask(cls, select, db, plt::QueryPlan::byClassSize), scanned) << "round " << round << ", query " << q;
      ++compared;
      if (scanned.status == 0 && scanned.ids.front() != "<null set>") ++hits;
      oiSqlDispose(&select);
    }
  }
  // The comparison means something only when many queries found objects.
  EXPECT_GT(hits, compared / 4);
}

}  // namespace
