// The V5 dependencies of a saved document on one fixture: a document related to three
// sources, and a table of what CATIA reports (kept by OBID or by name, created, deleted,
// warned, passed over); the count that deletes all or nothing, the lookup with a database
// name, a lookup that fails at the second source, and the two lists of dependencies. The
// sources are found by the file classes' own lookups by OBID.
#include <map>

#include "exits_fixture.h"

namespace {

using Info = std::vector<std::pair<std::string, std::string>>;

// One reported source: its types, OBID, document name and class.
struct Source {
  std::string types, obid, doc, cls, db;
};

class DepV5 : public exits::ExitsTest {
 protected:
  void SetUp() override {
    exits::ExitsTest::SetUp();
    doc_ = stored("x0CTFile", {{"x0ExMapName", "doc"}});
    for (const char* n : {"s1", "s2", "s3"}) src_[n] = stored("x0CatPrt", {{"x0ExMapName", n}});
    src_["rep"] = stored("x0CatRep", {{"x0ExMapName", "rep"}, {"x0RepExtension", "cgr"}});
    for (const char* n : {"s1", "s2", "s3"}) relate(src_[n]);
    newPrt_ = stored("x0CatPrt", {{"x0ExMapName", "n1"}});
    newDrw_ = stored("x0CatDrw", {{"x0ExMapName", "n2"}});
    other_ = stored("x0CTMod", {{"x0ExMapName", "m"}});
  }
  ObjectPtr stored(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, attrs);
    // The exchange-map name the file's working path gives.
    const std::string name = text(o, "x0ExMapName");
    objSetAttribute(o, "WorkingRelativePath", ("files/" + name + ".ext").c_str());
    objSetAttribute(o, "WorkingPathFormat", "UNIX");
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
  void relate(ObjectPtr right) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_CreateRelation2("x2DepV5", 0, "x2DepV5", nullptr, doc_, right, &rel, &mfail), 0);
    objDispose(rel);
  }
  static std::string obid(ObjectPtr o) { return text(o, "OBID"); }
  static NVSET infoOf(const std::vector<Source>& sources, const char* count = nullptr) {
    NVSET nvs = nullptr;
    dlow_nvs_set(&nvs, "SOURCE_NUMBER", count ? count : std::to_string(sources.size()).c_str());
    for (size_t i = 0; i < sources.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      const Source& s = sources[i];
      dlow_nvs_set(&nvs, ("SOURCE_TYPES_" + n).c_str(), s.types.c_str());
      if (!s.obid.empty()) dlow_nvs_set(&nvs, ("SOURCE_OBID_" + n).c_str(), s.obid.c_str());
      dlow_nvs_set(&nvs, ("SOURCE_DOC_" + n).c_str(), s.doc.c_str());
      if (!s.cls.empty()) dlow_nvs_set(&nvs, ("SOURCE_CLASSNAME_" + n).c_str(), s.cls.c_str());
      if (!s.db.empty()) dlow_nvs_set(&nvs, ("SOURCE_DBNAME_" + n).c_str(), s.db.c_str());
    }
    return nvs;
  }
  // The names of the sources the document depends on now, in relation order.
  std::vector<std::string> dependsOn() {
    SetOfObjects files = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3DependsOnFilesAtClass(nullptr, 0, doc_, &files, &mfail), 0);
    std::vector<std::string> names;
    for (int i = 0; i < low_set_size(files); ++i) names.push_back(text(static_cast<ObjectPtr>(low_set_get(files, i)), "x0ExMapName"));
    ulyObjDisposeAll(&files);
    return names;
  }
  struct Result {
    PLTstatus status;
    integer mfail;
    int updateOk;
    std::vector<std::string> stats;
  };
  Result update(NVSET info) {
    SetOfStrings stats = low_set_create_str(4);
    int ok = 1;
    integer mfail = -1;
    Result r;
    r.status = _x3UpdateDepV5AtClass(nullptr, 0, doc_, info, &stats, &ok, &mfail);
    r.mfail = mfail;
    r.updateOk = ok;
    r.stats = strings(stats);
    low_set_destroy(&stats);
    dlow_nvs_destroy(&info);
    return r;
  }
  std::string disp(ObjectPtr o) { return std::string(text(o, "Class")) + " " + obid(o); }
  ObjectPtr doc_ = nullptr, newPrt_ = nullptr, newDrw_ = nullptr, other_ = nullptr;
  std::map<std::string, ObjectPtr> src_;
};

TEST_F(DepV5, ReportedSourcesKeepCreateDeleteAndWarnInTheirOrder) {
  const std::vector<Source> sources = {
      {"Design", obid(src_["s1"]), "s1.CATPart", "x0CatPrt", ""},  // kept by OBID
      {"CCP", "", "s2.CATPart", "", ""},                             // kept by name
      {"{Other} {CCP}", obid(newPrt_), "n1.CATPart", "x0CatPrt", ""},  // created
      {"Des", obid(newDrw_), "n2.CATDrawing", "x0CatDrw", ""},         // passed over: no such type
      {"Design", obid(other_), "m.model", "x0CTMod", ""},              // passed over: another class
      {"Design", obid(newDrw_), "n2.CATDrawing", "x0CatDrw", ""},      // created
      {"CCP", "", "lost.CATPart", "", ""},                             // warned
      {"CCP", "", "", "", ""},                                         // warned with an empty name
  };
  const Result r = update(infoOf(sources));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(r.updateOk, 0);
  EXPECT_EQ(r.stats, (std::vector<std::string>{
                         disp(doc_) + " now depends on " + disp(newPrt_) + ".",
                         disp(doc_) + " now depends on " + disp(newDrw_) + ".",
                         disp(doc_) + " depends on lost.CATPart, which could not be linked.",
                         disp(doc_) + " depends on , which could not be linked.",
                     }))
      << "s3 is deleted without a line: the platform reports nothing for it";
  EXPECT_EQ(dependsOn(), (std::vector<std::string>{"s1", "s2", "n1", "n2"}));
}

TEST_F(DepV5, TheCountDecidesWhetherAnythingChanges) {
  struct Case {
    const char* count;  // null: no SOURCE_NUMBER
    std::vector<std::string> left;
  } cases[] = {
      {"x", {"s1", "s2", "s3"}},
      {"", {"s1", "s2", "s3"}},
      {nullptr, {"s1", "s2", "s3"}},
      {"99999999999999999999", {"s1"}},  // bounded by the pairs given: one source
      {"0", {}},
  };
  for (const Case& c : cases) {
    NVSET info = infoOf({{"Design", obid(src_["s1"]), "s1.CATPart", "x0CatPrt", ""}}, c.count ? c.count : "");
    if (!c.count) {
      NVSET without = nullptr;
      for (int i = 0; i < dlow_nvs_size(info); ++i) {
        string n = nullptr, v = nullptr;
        dlow_nvs_get_byi(info, i, &n, &v);
        if (std::string(n) != "SOURCE_NUMBER") dlow_nvs_set(&without, n, v);
      }
      dlow_nvs_destroy(&info);
      info = without;
    }
    const Result r = update(info);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.updateOk, 1) << (c.count ? c.count : "(none)");
    EXPECT_EQ(dependsOn(), c.left) << (c.count ? c.count : "(none)");
  }
}

TEST_F(DepV5, NoInformationOrNoneFromCatiaChangesNothing) {
  NVSET ext = infoOf({}, "0");
  dlow_nvs_set(&ext, "EXTERNALDOC", "0");
  for (NVSET info : {NVSET(nullptr), ext}) {
    const Result r = update(info);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_TRUE(r.stats.empty());
  }
  EXPECT_EQ(dependsOn(), (std::vector<std::string>{"s1", "s2", "s3"}));
}

TEST_F(DepV5, ALookupFailingAtTheSecondSourceKeepsTheFirstAndDeletesNothing) {
  const Result r = update(infoOf({{"Design", obid(newPrt_), "n1.CATPart", "x0CatPrt", ""},
                                  {"Design", "no-such-obid", "x.CATPart", "x0CatPrt", ""},
                                  {"Design", obid(newDrw_), "n2.CATDrawing", "x0CatDrw", ""}}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(r.stats.size(), 1u);
  EXPECT_EQ(dependsOn(), (std::vector<std::string>{"s1", "s2", "s3", "n1"}));
}

// A source stored in the database "far" is found only where its database name is asked
// for: when the switch is on and CATIA names it.
TEST_F(DepV5, TheDatabaseNameIsUsedOnlyWhenSwitchedOnAndGiven) {
  struct Case {
    const char* cfg;
    const char* storedIn;  // null: the current database
    const char* db;        // as CATIA reports it
    integer mfail;
  } cases[] = {{"", nullptr, "far", 0},
               {"VYD_USE_DB_NAME=ON", nullptr, "far", 1001},
               {"VYD_USE_DB_NAME=ON", "far", "far", 0},
               {"VYD_USE_DB_NAME=ON", nullptr, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cfg) + " " + c.db);
    addConfig(std::string("VYD_USE_DB_NAME=\n") + c.cfg);
    reopen();
    ObjectPtr fresh = c.storedIn ? stored("x0CatPrt", {{"x0ExMapName", "f"}, {"CurDbName", c.storedIn}})
                                 : stored("x0CatPrt", {{"x0ExMapName", "f"}});
    const Result r = update(infoOf({{"Design", obid(fresh), "f.CATPart", "x0CatPrt", c.db}}));
    EXPECT_EQ(r.mfail, c.mfail);
  }
}

TEST_F(DepV5, ARepresentationFileIsMatchedByItsOwnExtension) {
  relate(src_["rep"]);
  const Result r = update(infoOf({{"CCP", "", "rep.cgr", "", ""}}));
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(r.updateOk, 1);
  EXPECT_EQ(dependsOn(), (std::vector<std::string>{"rep"}));
}

TEST_F(DepV5, TheFilesThatDependOnADocumentAreListedTheOtherWay) {
  ObjectPtr user = stored("x0CTFile", {{"x0ExMapName", "user"}});
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_CreateRelation2("x2DepV5", 0, "x2DepV5", nullptr, user, doc_, &rel, &mfail), 0);
  objDispose(rel);
  SetOfObjects files = nullptr;
  ASSERT_EQ(_x3IsDependedOnByFilesAtClass(nullptr, 0, doc_, &files, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(files), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(files, 0)), "OBID"), obid(user));
  ulyObjDisposeAll(&files);
  ASSERT_EQ(_x3IsDependedOnByFilesAtClass(nullptr, 0, user, &files, &mfail), 0);
  EXPECT_EQ(files, nullptr);
  // Any other model keeps the default, which changes nothing.
  SetOfStrings stats = low_set_create_str(1);
  int ok = 1;
  NVSET info = infoOf({}, "0");
  EXPECT_EQ(_x3UpdateDepV5AtClass(nullptr, 0, newPrt_, info, &stats, &ok, &mfail), 0);
  dlow_nvs_destroy(&info);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(low_set_size(stats), 0);
  low_set_destroy(&stats);
}

}  // namespace
