// The part or model behind a CATIA reference, models by OBID lists, the archive and 2D
// questions, and a model's working copy, through their stubs on stored parts and models.
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using exits::arg;
using exits::ExitsTest;

// A site's lookup by OBID and database that records what it was asked.
std::vector<std::string> modelAsks;
PLTstatus modelViaObidAndDb(void** a) {
  const std::string obid = arg<PLTconstString>(a, 1);
  PLTconstString db = arg<PLTconstString>(a, 2);
  // A null database is written as "null" while an empty one leaves a trailing blank, so the
  // expected entries can tell the two apart.
  modelAsks.push_back(std::string(arg<PLTconstString>(a, 0)) + " " + obid + " " + (db ? db : "null"));
  ObjectPtr* model = arg<ObjectPtr*>(a, 3);
  *model = nullptr;
  *arg<integer*>(a, 4) = dbLoadObject(obid.c_str(), model) == 0 ? 0 : 1001;
  // A miss is reported through 1001 in slot 4 and a null model, with the status still 0.
  return 0;
}

// The helpers store an object and give back its OBID, and lookup() answers with an OBID too, so
// the tests compare strings and need not keep objects alive.
class Models : public ExitsTest {
 protected:
  // Three hosts for three states of the variable: set to a value, set but empty, and not set at
  // all.
  Models() { config_ = "[host subOn]\nVYD_CT_V5_SUBDIR=v5\n[host subEmpty]\nVYD_CT_V5_SUBDIR=\n[host subOff]\n"; }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    site_.replace("x0CTFilex3GetModelViaObidAndDb", modelViaObidAndDb);
    modelAsks.clear();
    dlow_nvs_set(&extra_, "PARTNUMBER", "from CATIA");
  }
  void TearDown() override {
    dlow_nvs_destroy(&extra_);
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
  // Superseded is "-" unless the caller lists it: the given attributes are set afterwards and may
  // override it, as the superseded part in the component test does.
  std::string store(const char* cls, std::vector<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, {{"Superseded", "-"}});
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    return text(o, "OBID");
  }
  std::string model(const char* path, const char* format, const char* desc, const char* cls = "x0CatPrt") {
    return store(cls, {{"WorkingRelativePath", path}, {"WorkingPathFormat", format}, {"DataItemDesc", desc}});
  }
  // The output starts as an invalid pointer, so "<null>" means the call cleared it. The OBID is
  // copied before the object is disposed.
  std::string lookup(const char* cls, const char* number, const char* type, const char* file) {
    ObjectPtr got = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    EXPECT_EQ(_x3GetObjectForCatiaAtt(cls, 0, cls, number, type, file, extra_, &got, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::string s = got ? text(got, "OBID") : "<null>";
    objDispose(got);
    return s;
  }
  // The model as a component's data: attached to a document of a component part.
  void ofComponent(const std::string& model) {
    const std::string doc = store("ProdBI", {{"DocumentName", "D"}});
    const std::string part = store("Part", {{"PartNumber", "CP"}, {"Revision", "A"}, {"g0IsCatiaComponent", "+"}});
    // The chain runs from part to document to model, with the first named end on the left of each
    // relation: PartDoc joins part and document, Attach joins document and model.
    for (const auto& [cls, left, right] : {std::tuple{"Attach", doc, model}, std::tuple{"PartDoc", part, doc}}) {
      ObjectPtr rel = make(cls, {{"Left", left.c_str()}, {"Right", right.c_str()}});
      EXPECT_EQ(dbStoreObject(rel), 0);
    }
  }
  NVSET extra_ = nullptr;
};

// For CATPart, model and cgr a part answers only if it is marked as a component; for CATDrawing
// and CATProduct the mark is not needed. Q lacks it, so it is found for the last two types only.
TEST_F(Models, APartAnswersAGeometryReferenceOnlyAsAComponent) {
  store("Part", {{"PartNumber", "P"}, {"Revision", "A"}, {"Superseded", "+"}, {"g0IsCatiaComponent", "+"}});
  const std::string b = store("Part", {{"PartNumber", "P"}, {"Revision", "B"}, {"g0IsCatiaComponent", "+"}});
  // The lower revision A is stored after B, so an answer of B cannot come from simply taking the
  // part stored last.
  store("Part", {{"PartNumber", "P"}, {"Revision", "A"}, {"g0IsCatiaComponent", "+"}});
  const std::string q = store("Part", {{"PartNumber", "Q"}, {"Revision", "A"}});
  struct Case {
    const char* number;
    const char* type;
    std::string answer;
  } cases[] = {{"P", "CATPart", b},     {"P", "model", b},         {"P", "cgr", b},     {"Q", "CATPart", "<null>"},
               {"Q", "cgr", "<null>"}, {"Q", "CATDrawing", q},     {"Q", "CATProduct", q}, {"R", "CATPart", "<null>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " " + c.type);
    EXPECT_EQ(lookup("Part", c.number, c.type, "any.CATPart"), c.answer);
  }
}

TEST_F(Models, TheFileNameMatchesTheWholePathOrWithSubDirectoriesItsEndInThePathsSyntax) {
  const std::string unixSub = model("sub/P-1.CATPart", "UNIX", "P-1");
  // The separator belongs to the path format: a backslash for NTFS here and a slash for UNIX
  // above. With sub directories on, P-2.CATPart matches because a backslash stands right before
  // it.
  const std::string ntfsSub = model("dir\\P-2.CATPart", "NTFS", "P-2");
  const std::string plain = model("P-3.CATPart", "NTFS", "P-3");
  model("dir/P-4.CATPart", "NTFS", "P-4");  // the separator of the other syntax
  struct Case {
    const char* host;
    const char* number;
    const char* file;
    std::string answer;
  } cases[] = {
      {"subOff", "P-1", "P-1.CATPart", "<null>"},    {"subOff", "P-1", "sub/P-1.CATPart", unixSub},
      {"subEmpty", "P-2", "P-2.CATPart", "<null>"},  {"subOn", "P-1", "P-1.CATPart", unixSub},
      {"subOn", "P-2", "P-2.CATPart", ntfsSub},      {"subOn", "P-3", "P-3.CATPart", plain},
      {"subOn", "P-4", "P-4.CATPart", "<null>"},     {"subOff", "P-3", "P-3.CATPart", plain},
  };
  // An empty setting behaves like none, as the subEmpty row shows. P-4 is not found even with sub
  // directories on, since a slash separates nothing in an NTFS path. P-3 has no directory and
  // matches either way.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + c.file);
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    EXPECT_EQ(lookup("x0CTFile", c.number, "CATPart", c.file), c.answer);
  }
}

// A description, if there is one, is the only name that counts: N-2 is not found by its file name,
// while N-3 is found although its file is called file.CATPart. With an empty description
// N-1.CATPart gives N-1.
TEST_F(Models, TheCatiaNameIsTheDescriptionOrTheFileNameWithoutTheExtension) {
  const std::string noDesc = model("N-1.CATPart", "UNIX", "");
  model("N-2.CATPart", "UNIX", "another name");
  const std::string desc = model("file.CATPart", "UNIX", "N-3");
  const std::string mod = model("M-1.model", "UNIX", "", "x0CTMod");
  const std::string cgr = model("G-1.cgr", "UNIX", "", "x0CatCgr");
  // A drawing with an empty description is not found even when the whole file name is asked for as
  // its number.
  model("D-1.CATDrawing", "UNIX", "", "x0CatDrw");
  // The two-character name is shorter than the extension .cgr, so there is nothing to cut off; the
  // row with an empty number makes sure that this is no match.
  model("ab", "UNIX", "", "x0CatCgr");
  struct Case {
    const char* number;
    const char* type;
    const char* file;
    std::string answer;
  } cases[] = {
      {"N-1", "CATPart", "N-1.CATPart", noDesc},        {"N-2", "CATPart", "N-2.CATPart", "<null>"},
      {"N-3", "CATPart", "file.CATPart", desc},         {"M-1", "model", "M-1.model", mod},
      {"G-1", "cgr", "G-1.cgr", cgr},                   {"D-1.CATDrawing", "CATDrawing", "D-1.CATDrawing", "<null>"},
      {"", "cgr", "ab", "<null>"},                      {"N-1", "CATProduct", "N-1.CATPart", "<null>"},
  };
  // The type has to fit the class of the model as well: N-1 asked for as CATProduct finds nothing
  // although number and file both match.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(lookup("x0CTFile", c.number, c.type, c.file), c.answer);
  }
}

TEST_F(Models, AComponentModelAndAWildcardInTheNameFindNoModel) {
  const std::string m = model("C-1.CATPart", "UNIX", "C-1");
  // Number, description and file name all match this model, so its tie to a component part is what
  // keeps it from being the answer.
  ofComponent(m);
  EXPECT_EQ(lookup("x0CTFile", "C-1", "CATPart", "C-1.CATPart"), "<null>");
  // Two candidates for the wildcard: this path equals the asked name literally, and W-1.CATPart
  // would fit it as a pattern. Neither may be returned.
  model("W*.CATPart", "UNIX", "W");
  model("W-1.CATPart", "UNIX", "W");
  ASSERT_EQ(cfgSetHostName("subOn"), 0);
  EXPECT_EQ(lookup("x0CTFile", "W", "CATPart", "W*.CATPart"), "<null>");
}

TEST_F(Models, OfSeveralCurrentModelsOfTheFileTheLastAnswers) {
  model("S-1.CATPart", "UNIX", "S-1");
  const std::string next = model("S-1.CATPart", "UNIX", "S-1");
  // Stored last under the same path and description. It must not answer a CATPart question, so the
  // last one counts only among models of the fitting class.
  model("S-1.CATPart", "UNIX", "S-1", "x0CatCgr");  // another class
  EXPECT_EQ(lookup("x0CTFile", "S-1", "CATPart", "S-1.CATPart"), next);
}

// A site's supply hook hands over its own copy, described as the site fetched it.
PLTstatus siteSupply(void** a) {
  ObjectPtr copy = nullptr;
  PLTstatus st = objCopy(arg<ObjectPtr>(a, 0), &copy);
  // Only a successful copy gets the new description; if the copy fails, its status is returned
  // below and the attribute is not touched.
  if (st == 0) st = objSetAttribute(copy, "DataItemDesc", "SUPPLIED");
  *arg<ObjectPtr*>(a, 3) = copy;
  objNew("g0GenMod", arg<ObjectPtr*>(a, 2));  // the hook's bookkeeping, disposed by the sender
  *arg<integer*>(a, 4) = 0;
  return st;
}

TEST_F(Models, TheSuppliedCopyIsWhatIsNamedAndAnswered) {
  const std::string m = model("X-1.CATPart", "UNIX", "stored");
  site_.replace("x0CatPrtg3SupplyObject", siteSupply);
  // The number is compared with the description of the supplied copy, not of the stored model. The
  // copy keeps the OBID, so the answer still names the stored model.
  EXPECT_EQ(lookup("x0CTFile", "SUPPLIED", "CATPart", "X-1.CATPart"), m);
  // The stored description no longer finds anything once the supplied copy carries another one.
  EXPECT_EQ(lookup("x0CTFile", "stored", "CATPart", "X-1.CATPart"), "<null>");

  ObjectPtr online = make("Online", {{"FullPath", "/v/a"}});
  ObjectPtr copy = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7SupplyObject(online, &copy, &mfail), 0) << "the default supplies nothing: a plain copy";
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(copy, nullptr);
  // The caller gets a separate object, never the one passed in, and so disposes the copy without
  // harming the original.
  EXPECT_NE(copy, online);
  EXPECT_EQ(text(copy, "FullPath"), "/v/a");
  objDispose(copy);

  // This hook fills slot 3 with an object and still fails with 1001, so the null expected below
  // requires x7SupplyObject to drop what the hook handed over.
  site_.replace("Onlineg3SupplyObject", [](void** a) {
    objNew("Online", arg<ObjectPtr*>(a, 3));
    *arg<integer*>(a, 4) = 1001;
    return PLTstatus(0);
  });
  copy = reinterpret_cast<ObjectPtr>(1);
  ASSERT_EQ(x7SupplyObject(online, &copy, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(copy, nullptr) << "a refused supply hands out no copy";
}

// The three lists run in parallel, one entry per model. In the second row the empty class beside b
// falls back to the receiver, so b is asked for as x0CTFile.
TEST_F(Models, ModelsByObidTakeTheClassOfTheirEntryOrTheReceiversAndStopAtTheFirstMiss) {
  const std::string a = model("A.CATPart", "UNIX", "A"), b = model("B.CATPart", "UNIX", "B");
  struct Case {
    const char* label;
    std::vector<std::string> classes, dbs, obids;
    std::vector<std::string> found, asks;
    integer mfail;
  } cases[] = {
      {"empty lists", {}, {}, {}, {}, {}, 0},
      {"an empty class entry", {"x0CTMod", ""}, {"", "far"}, {a, b}, {a, b},
       {"x0CTMod " + a + " ", "x0CTFile " + b + " far"}, 0},
      {"a miss stops", {"", "", ""}, {"", "", ""}, {a, "NOSUCH", b}, {a},
       {"x0CTFile " + a + " ", "x0CTFile NOSUCH "}, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    modelAsks.clear();
    SetOfStrings cls = stringSet(c.classes), dbs = stringSet(c.dbs), obids = stringSet(c.obids);
    SetOfObjects models = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetModelsViaObid("x0CTFile", 0, "x0CTFile", cls, dbs, obids, &models, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    // The later loop relies on a set being there, and so does a caller with empty lists.
    ASSERT_NE(models, nullptr) << "a set even when empty";
    std::vector<std::string> found;
    for (int i = 0; i < low_set_size(models); ++i) found.push_back(text(static_cast<ObjectPtr>(low_set_get(models, i)), "OBID"));
    EXPECT_EQ(found, c.found);
    // In the row with the miss, NOSUCH is asked for but the b behind it is not, while the model
    // found before the miss stays in the result.
    EXPECT_EQ(modelAsks, c.asks);
    ulyObjDisposeAll(&models);
    for (SetOfStrings* s : {&cls, &dbs, &obids}) low_set_destroy(s);
  }
}

TEST_F(Models, TheModelQuestionsAnswerNoNoneAndNo) {
  ObjectPtr m = make("x0CTMod"), arc = make("x0CatArc");
  int flag = -1;
  integer mfail = -1;
  ASSERT_EQ(_x3IsModel2DAtClass(nullptr, 0, m, &flag, &mfail), 0);
  EXPECT_EQ(flag, 0);
  flag = -1;
  ASSERT_EQ(_x3IsStandAloneArchiveAtClass(nullptr, 0, arc, &flag, &mfail), 0);
  EXPECT_EQ(flag, 0);
  // An invalid pointer again, so the null below shows that the question was answered with no
  // number and not left unanswered.
  string number = reinterpret_cast<string>(1);
  ASSERT_EQ(_x3GetOrigPartNumberAtClass(nullptr, 0, arc, &number, &mfail), 0);
  EXPECT_EQ(number, nullptr);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
