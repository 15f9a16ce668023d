// A document on its way to the CATIA workbench and CATIA's save into its models: opening
// empties the workbench and drops the document, a non-document takes the platform's own
// open; reading shows the representation below the drop target and expands the models;
// the save refuses lists that do not pair up and passes over models the user may not update.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "wbstate_fixture.h"
#include "platform/msg/pltmess.h"
#include <set>

namespace {

using namespace cttest;

V& seen() {
  static V s;
  return s;
}

std::string nameOf(ObjectPtr o) {
  string v = nullptr;
  objGetAttribute(o, "DocumentName", &v);
  if (!v) objGetAttribute(o, "DisplayedName", &v);
  return v ? v : "";
}

PLTstatus expand(void** a) {
  (void)a;
  seen().push_back("g3ExpandModel");
  *arg<integer*>(a, 1) = 0;
  return 0;
}
PLTstatus expandNI(void** a) {
  seen().push_back("g3ExpandModelNI");
  *arg<integer*>(a, 1) = 0;
  return 0;
}
PLTstatus platformOpen(void** a) {
  seen().push_back("platform Open " + nameOf(arg<ObjectPtr>(a, 0)));
  *arg<integer*>(a, 1) = 0;
  return 0;
}

// The models of the document, as the generic lookup would give them: set by the test.
std::vector<ObjectPtr>& models() {
  static std::vector<ObjectPtr> m;
  return m;
}
PLTstatus allModels(void** a) {
  SetOfObjects* out = arg<SetOfObjects*>(a, 3);
  *out = low_set_create(4);
  for (ObjectPtr m : models()) ulyCopyObjectToSet(out, m);
  *arg<SetOfObjects*>(a, 4) = nullptr;
  *arg<integer*>(a, 5) = 0;
  return 0;
}
PLTstatus filter(void** a) {
  seen().push_back("g3FilterModels " + std::to_string(low_set_size(*arg<SetOfObjects*>(a, 1))));
  *arg<integer*>(a, 4) = 0;
  return 0;
}
PLTstatus saveInMP(void** a) {
  seen().push_back("save " + nameOf(arg<ObjectPtr>(a, 0)));
  *arg<integer*>(a, 3) = 0;
  return 0;
}

class DocTest : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    seen().clear();
    models().clear();
    site_.replace("g0DocRepg3ExpandModel", &expand);
    site_.replace("g0DocRepg3ExpandModelNI", &expandNI);
    site_.replace("g0GenWBg3GetAllModelsOfDoc", &allModels);
    site_.replace("x0CTModg3FilterModels", &filter);
    site_.replace("g0GenModx3SaveModelInMP", &saveInMP);
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    workbenchWithObject(wb_);
    doc_ = store("ProdBI", {{"DocumentName", "DOC-1"}});
  }
  ObjectPtr model(const char* name, const char* owner) {
    ObjectPtr m = store("x0CT5Fle", {{"DisplayedName", name}, {"OwnerName", owner}, {"DataItemDesc", name}});
    models().push_back(m);
    return m;
  }
  // The document's own texts; the model filter has its say on file names too.
  V documentTexts() const {
    V own;
    for (const std::string& t : shown())
      if (t.rfind("23GenDoc", 0) == 0) own.push_back(t);
    return own;
  }
  ObjectPtr wb_ = nullptr, doc_ = nullptr;
};

TEST_F(DocTest, OpeningADocumentEmptiesTheWorkbenchAndDropsTheDocumentOnIt) {
  ObjectPtr old = make("x0CTItem", {{"OBID", "OLD"}});
  ObjectPtr rel = make("x2CTItDp", {{"OBID", "E1"}, {"Left", "ROOT"}});
  objSetObject(rel, "RightMember", old);
  ASSERT_EQ(wbstate::storeRelations({rel}), 0);
  putVar("g0Comm", "g0CommStatus", "DOCUMENT_READ");
  integer mfail = -1;
  ASSERT_EQ(_OpenAtClass(nullptr, 0, doc_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(seen(), V{"g3ExpandModelNI"}) << "the drop read the document";
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_NE(browserCalls().find("x0DocRep 1 "), std::string::npos) << browserCalls();
  wbstate::Shown shown;
  EXPECT_EQ(shown.member(0), nullptr) << "the former content is gone before the drop";
}

TEST_F(DocTest, AFailedLaunchIsToldAndDropsNothing) {
  integer launchFails = 1001;
  static integer* fails = nullptr;
  fails = &launchFails;
  site_.replace("g0GenWBg3CheckIfWBExists", [](void** a) -> PLTstatus {
    *arg<int*>(a, 1) = 0;
    *arg<integer*>(a, 2) = 0;
    return 0;
  });
  site_.replace("g0GenWBg3LaunchWbnch", [](void** a) -> PLTstatus {
    *arg<integer*>(a, 1) = *fails;
    return 0;
  });
  integer mfail = -1;
  EXPECT_EQ(_x3OpenAtClass(nullptr, 0, doc_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shown(), V{"23GenDoc003"});
  EXPECT_TRUE(seen().empty());
}

// A document class that the workbench does not take as a document: the platform opens it,
// without a workbench, and GenDoc's own Open is not asked again (no endless round).
TEST_F(DocTest, ANonDocumentTakesThePlatformsOpen) {
  addSchema("class x9OthDoc ProdBI persistent\nclass x9DocCls ProdBI persistent\nconst x0WkBnch g4DocClassC \"x9DocCls\"\n");
  reopen();
  ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
  site_.replace("PltRootOpen", &platformOpen);
  ObjectPtr other = store("x9OthDoc", {{"DocumentName", "OTHER"}});
  integer mfail = -1;
  ASSERT_EQ(_OpenAtClass(nullptr, 0, other, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(seen(), V{"platform Open OTHER"});
}

TEST_F(DocTest, ReadingShowsTheRepresentationRelatesItAndExpandsTheModels) {
  for (const char* flag : {"1", "0"}) {
    seen().clear();
    ASSERT_EQ(objSetAttribute(wb_, "g0showModel", flag), 0);
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    ObjectPtr bg = make("x0CTRtIt", {{"OBID", "ROOT"}});
    ObjectPtr rep = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3DocumentReadAtClass(nullptr, 0, doc_, wb_, nullptr, bg, &rep, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(rep, nullptr);
    ObjectPtr orig = nullptr;
    objGetObject(rep, "g0OrigDoc", &orig);
    EXPECT_EQ(nameOf(orig), "DOC-1");
    EXPECT_EQ(seen(), V{std::string(flag) == "1" ? "g3ExpandModel" : "g3ExpandModelNI"}) << flag;
    EXPECT_NE(browserCalls().find("x0DocRep 1 "), std::string::npos) << browserCalls();
    objDispose(rep);
  }
}

TEST_F(DocTest, SplitComponentsAreFilteredOnlyWhenThereAreSeveral) {
  model("A", user_.c_str());
  for (int n : {1, 2}) {
    seen().clear();
    if (n == 2) model("B", user_.c_str());
    SetOfObjects split = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetSplitComponentsAtClass(nullptr, 0, doc_, &split, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(low_set_size(split), n);
    EXPECT_EQ(seen(), n == 1 ? V{} : V{"g3FilterModels 2"});
    ulyObjDisposeAll(&split);
  }
}

struct SaveCase {
  V comps, locs;
  integer mfail;
  V shown;
};

class Save : public DocTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(Save, ListsThatDoNotPairUpSaveNothing) {
  model("A", user_.c_str());
  const SaveCase& c = GetParam();
  SetOfStrings comps = low_set_create_str(4), locs = low_set_create_str(4), projects = low_set_create_str(1);
  SetOfStrings stats = low_set_create_str(1);
  for (const auto& s : c.comps) low_set_add_str(comps, s.c_str());
  for (const auto& s : c.locs) low_set_add_str(locs, s.c_str());
  int ok = 7;
  integer mfail = -1;
  ASSERT_EQ(_x3SaveModelAtClass(nullptr, 0, doc_, comps, locs, projects, nullptr, &stats, &ok, &mfail), 0);
  EXPECT_EQ(mfail, c.mfail);
  EXPECT_EQ(shown(), c.shown);
  EXPECT_EQ(seen(), c.mfail ? V{} : V{"save A"});
  EXPECT_EQ(ok, 7) << "the outputs stay as the caller set them";
  EXPECT_EQ(low_set_size(stats), 0);
  for (SetOfStrings* s : {&comps, &locs, &projects, &stats}) low_set_destroy(s);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Save,
    ::testing::Values(SaveCase{{}, {"/x/a"}, 1001, {"23GenDoc004"}}, SaveCase{{"a"}, {}, 1001, {"23GenDoc004"}},
                      SaveCase{{"a", "b", "c"}, {"/x/a", "/x/b"}, 1001, {"23GenDoc005 #NRCAT#=2\n#NAME#=DOC-1\n#NRMP#=3"}},
                      SaveCase{{"a"}, {"/x/a"}, 0, {}}),
    [](const auto& info) {
      return "Components" + std::to_string(info.param.comps.size()) + "Locations" +
             std::to_string(info.param.locs.size());
    });

TEST_F(DocTest, ASaveGoesOnPastAModelTheUserMayNotUpdate) {
  model("A", user_.c_str());
  model("B", user_.c_str());
  model("", user_.c_str());
  model("C", user_.c_str());
  static std::set<std::string> refused;
  refused = {"B", ""};
  site_.replace("g0GenModx3ValidateSaveModel", [](void** a) -> PLTstatus {
    *arg<integer*>(a, 1) = refused.count(nameOf(arg<ObjectPtr>(a, 0))) ? 1001 : 0;
    return 0;
  });
  SetOfStrings comps = low_set_create_str(1), locs = low_set_create_str(1), projects = low_set_create_str(1);
  SetOfStrings stats = low_set_create_str(1);
  low_set_add_str(comps, "a");
  low_set_add_str(locs, "/x/a");
  int ok = 0;
  integer mfail = -1;
  ASSERT_EQ(_x3SaveModelAtClass(nullptr, 0, doc_, comps, locs, projects, nullptr, &stats, &ok, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(seen(), (V{"g3FilterModels 4", "save A", "save C"}));
  EXPECT_EQ(shown(), V{"23GenDoc011 FILE=B"}) << "the nameless one is passed over silently";
  for (SetOfStrings* s : {&comps, &locs, &projects, &stats}) low_set_destroy(s);
}

TEST_F(DocTest, TheOneComponentMustBeTheUsersOwn) {
  model("MINE", user_.c_str());
  ObjectPtr comp = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetOneComponentAtClass(nullptr, 0, doc_, "DOCUMENT_SAVE_AS", &comp, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(nameOf(comp), "MINE");
  objDispose(comp);

  models().clear();
  model("THEIRS", "somebody-else");
  comp = nullptr;
  ASSERT_EQ(_x3GetOneComponentAtClass(nullptr, 0, doc_, "DOCUMENT_SAVE_AS", &comp, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(comp, nullptr);
  EXPECT_EQ(documentTexts(), V{"23GenDoc010"});

  models().clear();  // no model: the save-as exit refuses before any right is asked
  ASSERT_EQ(_x3GetOneComponentAtClass(nullptr, 0, doc_, "DOCUMENT_SAVE_AS", &comp, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(comp, nullptr);
  EXPECT_EQ(documentTexts(), (V{"23GenDoc010", "23GenDoc012"}));
}

// Read onto the CATIA workbench with its own expansion: the node is the CATIA workbench's
// document node, whose models find the CATIA workbench object and get its model nodes.
class DocReadOnCatia : public CtFileTest {};

TEST_F(DocReadOnCatia, TheDocumentsNodeExpandsItsModels) {
  ObjectPtr wb = make("x0WkBnch", {{"OBID", "WB"}, {"g0showModel", "1"}});
  ASSERT_EQ(wbstate::putStored("x0WkBnch", wb), 0);
  workbenchWithObject(wb);
  ObjectPtr doc = store("ProdBI", {{"DocumentName", "DOC-2"}});
  ObjectPtr model = store("x0CatCgr", {{"DataItemDesc", "shape"}, {"RelativePath", "shape.cgr"}});
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_CreateRelation2("Attach", 0, "Attach", nullptr, doc, model, &rel, &mfail), 0);
  objDispose(rel);
  ObjectPtr bg = make("x0CTRtIt", {{"OBID", "ROOT"}});
  ObjectPtr rep = nullptr;
  mfail = -1;
  ASSERT_EQ(_x3DocumentReadAtClass(nullptr, 0, doc, wb, nullptr, bg, &rep, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(rep, nullptr);
  EXPECT_EQ(text(rep, "Class"), "x0DocRep");
  SetOfObjects reps = nullptr;  // the node's own
  ASSERT_EQ(objGetSetOfObjects(rep, "g0ModRepObjSet", &reps), 0);
  ASSERT_EQ(low_set_size(reps), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(reps, 0)), "Class"), "x0GeoRep")
      << "the CATIA workbench's node of a file with geometry";
  objDispose(rep);
}

}  // namespace
