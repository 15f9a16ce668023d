// Design-table links of a CATIA file: linking once (twice is nothing), removing every link
// to a table with a line each, the tables and their file names in expansion order, and
// the completion of a table's name with its extension.
#include "exits_fixture.h"

namespace {

using exits::arg;

// The supply hook has no default for files yet: nothing supplied, a plain copy is used.
PLTstatus noSupply(void** a) {
  *arg<ObjectPtr*>(a, 2) = nullptr;
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 0;
  return 0;
}
PLTstatus standIns(char* key, methodPtr_t* entry) {
  static const plttest::TestRow rows[] = {{"g0GenBing3SupplyObject", noSupply}};
  return plttest::lookupIn(rows, key, entry);
}

// Fixture with one stored file, three stored tables and a list of report lines. The tests link
// through link(), which adds lines to stats_, and read the links back through tables(), so what
// was reported and what was stored are checked apart.
class DesTab : public exits::ExitsTest {
 protected:
  void SetUp() override {
    exits::ExitsTest::SetUp();
    // Registered ahead of the first stored object, so the supply row is in place for whatever the
    // tests call afterwards.
    registerLookup(standIns);
    file_ = stored("x0CatPrt", {{"x0ExMapName", "part"}, {"WorkingRelativePath", "m/part.CATPart"}, {"WorkingPathFormat", "UNIX"}});
    // The index runs one behind the name: tab_[0] is t1 with the path t1.txt, tab_[2] is t3. The
    // temporary path string lives until the push_back statement ends, so its pointer holds while
    // stored() runs.
    for (const char* n : {"t1", "t2", "t3"})
      tab_.push_back(stored("x0GenDes", {{"x0ExMapName", n},
                                         {"WorkingRelativePath", (std::string(n) + ".txt").c_str()},
                                         {"WorkingPathFormat", "UNIX"}}));
    stats_ = low_set_create_str(4);
  }
  void TearDown() override {
    low_set_destroy(&stats_);
    exits::ExitsTest::TearDown();
  }
  ObjectPtr stored(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, attrs);
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
  // Checks only the status; mfail is left to the caller. The handle goes into owned_ even when it
  // is null, which is what a repeated link gives.
  ObjectPtr link(ObjectPtr table, integer* mfail) {
    ObjectPtr rel = nullptr;
    EXPECT_EQ(_x3LinkWithDesTabAtClass(nullptr, 0, file_, nullptr, table, nullptr, nullptr, nullptr, &rel, &stats_, mfail), 0);
    owned_.push_back(rel);
    return rel;
  }
  std::vector<std::string> tables(std::vector<std::string>* names = nullptr) {
    SetOfObjects objs = nullptr;
    SetOfStrings files = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetDesignTablesAtClass(nullptr, 0, file_, nullptr, &objs, &files, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(objs); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(objs, i)), "x0ExMapName"));
    // The names have to be copied out before the set they come from is destroyed below.
    if (names) *names = strings(files);
    ulyObjDisposeAll(&objs);
    low_set_destroy(&files);
    return out;
  }
  std::string disp(ObjectPtr o) { return text(o, "Class") + " " + text(o, "OBID"); }
  ObjectPtr file_ = nullptr;
  std::vector<ObjectPtr> tab_;
  SetOfStrings stats_ = nullptr;
};

TEST_F(DesTab, ATableIsLinkedOnceAndListedInExpansionOrderWithItsFileName) {
  integer mfail = -1;
  // Linked as t3 then t1, against both name and storing order, so the expected lists below match
  // only if the order of linking is kept.
  for (int i : {2, 0}) EXPECT_NE(link(tab_[i], &mfail), nullptr);
  EXPECT_EQ(link(tab_[2], &mfail), nullptr) << "already linked";
  EXPECT_EQ(mfail, 0);
  // Three calls but two lines: the repeated link of t3 reports nothing.
  EXPECT_EQ(strings(stats_), (std::vector<std::string>{
                                 disp(file_) + " is linked with the design table " + disp(tab_[2]) + ".",
                                 disp(file_) + " is linked with the design table " + disp(tab_[0]) + ".",
                             }));
  std::vector<std::string> names;
  EXPECT_EQ(tables(&names), (std::vector<std::string>{"t3", "t1"}));
  EXPECT_EQ(names, (std::vector<std::string>{"t3.txt", "t1.txt"}));
  integer linked = -1;
  ASSERT_EQ(_x3IsLinkedWithDesTabAtClass(nullptr, 0, file_, tab_[1], &linked, &mfail), 0);
  EXPECT_EQ(linked, 0);
  ASSERT_EQ(_x3IsLinkedWithDesTabAtClass(nullptr, 0, file_, tab_[0], &linked, &mfail), 0);
  EXPECT_EQ(linked, 1);
}

TEST_F(DesTab, RemovingATableTakesEveryLinkToItWithALineEach) {
  integer mfail = -1;
  link(tab_[0], &mfail);
  link(tab_[1], &mfail);
  ObjectPtr again = nullptr;  // a second relation to the first table, made past the check
  ASSERT_EQ(_CreateRelation2("x2DepDes", 0, "x2DepDes", nullptr, file_, tab_[0], &again, &mfail), 0);
  owned_.push_back(again);
  // A fresh list drops the two lines that link() added, so that only the removal's lines are
  // compared.
  low_set_destroy(&stats_);
  stats_ = low_set_create_str(4);
  ASSERT_EQ(_x3RemoveDesTabExtAtClass(nullptr, 0, file_, nullptr, tab_[0], "/x/t1.txt", nullptr, nullptr, nullptr,
                                      &stats_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Both relations run between the same file and table, so their lines are identical; two of them
  // show that each relation was reported by itself.
  const std::string line = "The link of " + disp(file_) + " with the design table " + disp(tab_[0]) + " was removed.";
  EXPECT_EQ(strings(stats_), (std::vector<std::string>{line, line}));
  EXPECT_EQ(tables(), (std::vector<std::string>{"t2"}));
  // Not linked, or no table given: nothing.
  for (ObjectPtr t : {tab_[2], static_cast<ObjectPtr>(nullptr)})
    ASSERT_EQ(_x3RemoveDesTabExtAtClass(nullptr, 0, file_, nullptr, t, "/x/t.txt", nullptr, nullptr, nullptr, &stats_,
                                        &mfail), 0);
  // Still the two lines from the first removal: neither the unlinked t3 nor the null table added
  // one.
  EXPECT_EQ(low_set_size(stats_), 2);
  EXPECT_EQ(tables(), (std::vector<std::string>{"t2"}));
}

TEST_F(DesTab, ATableNameIsCompletedWithItsExtensionUnlessItHoldsItAnywhere) {
  // "params" lacks .txt and gets it; "a.txt.old" holds it in the middle and stays as it is; "Null"
  // is treated as a plain name and becomes Null.txt.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"params", "params.txt"}, {"params.txt", "params.txt"}, {"a.txt.old", "a.txt.old"}, {"Null", "Null.txt"}};
  for (const Case& c : cases) {
    string out = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3CheckDTNameExtAtClass(nullptr, 0, tab_[0], c.in, &out, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(taken(out), c.out) << c.in;
  }
}

}  // namespace
