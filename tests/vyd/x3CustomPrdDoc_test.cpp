// A part's product document through the exits' stubs: the only one reused when the site
// keeps one per part, else a new one created (silently or by the user) and attached with
// its lines for the CAD side; and the V5 product template with the parts that stand for one.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;

// The tests work on one stored Part with number 4711, kept in part_, and choose their settings by
// switching the host name to a section of config_. The host called none has no section there, so
// it stands for a site that sets nothing.
class PrdDoc : public CtFileTest {
 protected:
  // Gtest runs the constructor before SetUp, so config_ is filled by the time the base SetUp runs.
  // ON and on differ on purpose: the reuse test expects the first to match and the second not to.
  PrdDoc() {
    config_ = "[host on]\nVYD_SINGLE_PART_DOCUMENT=ON\n[host lower]\nVYD_SINGLE_PART_DOCUMENT=on\n"
              "[host user]\nVYD_CREATE_DOC_INTERACTIVE=ON\n"
              "[host tpl]\nVYD_TEMPLATE_PREFIX=TPL\n[host tplEmpty]\nVYD_TEMPLATE_PREFIX=\n";
  }
  void SetUp() override {
    CtFileTest::SetUp();
    // A Part subclass whose constant makes its parts count as templates whatever their number; the
    // template test stores one of them.
    addSchema("class x9TplPart Part persistent\nconst x9TplPart x0CTV5TemplateClassC \"True\"\n");
    reopen();
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    ObjectPtr wb = nullptr;  // the open workbench names the part-document relation
    ASSERT_EQ(objNew("x0WkBnch", &wb), 0);
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
    objDispose(wb);
    part_ = store("Part", {{"PartNumber", "4711"}});
  }
  void TearDown() override {
    // The host name is set through a free function and would outlive this fixture, so it is taken
    // back before the next test starts.
    cfgSetHostName(nullptr);
    CtFileTest::TearDown();
  }
  // ASSERT leaves just this helper, not the calling test: after a failed attach the test is marked
  // as failed but still runs on.
  void attach(ObjectPtr doc) {
    integer mfail = -1;
    ASSERT_EQ(_x3AddPrdDocAtClass(nullptr, 0, part_, doc, &mfail), 0);
    ASSERT_EQ(mfail, 0);
  }
  // Asks for the documents through a fresh workbench object and copies their names out, so the set
  // and the workbench can be disposed of before returning.
  V prdDocsOfPart() {
    ObjectPtr wb = nullptr;
    SetOfObjects docs = nullptr;
    integer mfail = -1;
    EXPECT_EQ(objNew("x0WkBnch", &wb), 0);
    EXPECT_EQ(_g3GetProductDocumentsAtClass(nullptr, 0, part_, wb, &docs, &mfail), 0);
    V names;
    for (int i = 0; i < low_set_size(docs); ++i)
      names.push_back(text(static_cast<ObjectPtr>(low_set_get(docs, i)), "DocumentName"));
    ulyObjDisposeAll(&docs);
    objDispose(wb);
    return names;
  }
  // The start values are ones no expected result has, so an output that a call leaves unwritten
  // fails the comparison instead of passing as 0.
  struct Answer {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string name = "<no document>";
    V lines;
  };
  Answer createAndLink() {
    Answer r;
    ObjectPtr doc = reinterpret_cast<ObjectPtr>(&r);  // must be overwritten
    SetOfStrings lines = low_set_create_str(2);
    r.st = _x3CreateAndLinkPrdDoc("x0PrdDoc", 0, "x0PrdDoc", "4711", part_, &doc, &lines, &r.mfail);
    // A null document keeps the placeholder name, which is how the cancel test recognises that
    // nothing was handed out. The dispose that follows then receives null as well.
    if (doc) r.name = text(doc, "DocumentName");
    objDispose(doc);
    for (int i = 0; i < low_set_size(lines); ++i) r.lines.push_back(low_set_get_str(lines, i));
    low_set_destroy(&lines);
    return r;
  }
  ObjectPtr part_ = nullptr;
};

// The cases share one part and build on each other. Under on, D-ONLY is reused and the count stays
// 1; under lower the value does not match, so VYD4711 is created and attached, making 2; none
// creates again, making 3. With on placed last, the part would have several documents and no
// single one to reuse.
TEST_F(PrdDoc, TheOnlyProductDocumentIsReusedOnlyUnderTheExactKey) {
  attach(store("x0PrdDoc", {{"DocumentName", "D-ONLY"}}));
  struct Case {
    const char* host;
    const char* answered;
    size_t documentsAfter;
  } cases[] = {{"on", "D-ONLY", 1}, {"lower", "VYD4711", 2}, {"none", "VYD4711", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    Answer a = createAndLink();
    EXPECT_EQ(a.st, 0);
    EXPECT_EQ(a.mfail, 0);
    EXPECT_EQ(a.name, c.answered);
    // The silent creation shows nothing, so its step adds no line (an earlier text is none
    // of its); the attaching shows its own.
    EXPECT_EQ(a.lines.size(), c.documentsAfter == 1 ? 0u : 1u) << testing::PrintToString(a.lines);
    EXPECT_EQ(prdDocsOfPart().size(), c.documentsAfter);
  }
}

// The setting is ON here too, but two attached documents leave no single one to pick, so the call
// falls back to creating: 2 before, 3 after.
TEST_F(PrdDoc, TwoProductDocumentsLeftMakeAThirdThatIsAttached) {
  attach(store("x0PrdDoc", {{"DocumentName", "D-A"}}));
  attach(store("x0PrdDoc", {{"DocumentName", "D-B"}}));
  ASSERT_EQ(cfgSetHostName("on"), 0);
  Answer a = createAndLink();
  EXPECT_EQ(a.mfail, 0);
  EXPECT_EQ(a.name, "VYD4711");
  // This has to stop the test on an empty list, since back() below needs an element.
  ASSERT_EQ(a.lines.size(), 1u) << "the attaching's line; the silent creation shows none";
  EXPECT_NE(a.lines.back().find("VYD4711"), std::string::npos) << a.lines.back();
  EXPECT_EQ(a.lines.back().back() == ' ', false) << "the lines are trimmed";
  EXPECT_EQ(prdDocsOfPart().size(), 3u);
}

TEST_F(PrdDoc, ACancelledCreateDialogHandsOutNothingStoresNothingAndAddsNoLine) {
  ASSERT_EQ(cfgSetHostName("user"), 0);
  const int before = stored("x0PrdDoc", "DocumentName", "VYD4711");
  Answer a = createAndLink();  // no answer queued: the user leaves the dialog
  EXPECT_EQ(a.st, 0);
  // A cancel leaves the status at 0, so a caller must look at mfail to learn that no document came
  // back.
  EXPECT_EQ(a.mfail, 1176);
  EXPECT_EQ(a.name, "<no document>") << "the constructed object was never stored";
  EXPECT_TRUE(a.lines.empty());
  EXPECT_EQ(stored("x0PrdDoc", "DocumentName", "VYD4711"), before);
  EXPECT_TRUE(prdDocsOfPart().empty());

  // Creating without linking must refuse in the same way. The pointer starts as a non-null
  // address, so the null checked below can only have been written by the call.
  ObjectPtr doc = reinterpret_cast<ObjectPtr>(&a);
  integer mfail = -1;
  ASSERT_EQ(_x3CreatePrdDoc("x0PrdDoc", 0, "x0PrdDoc", "4711", part_, &doc, &mfail), 0);
  EXPECT_EQ(mfail, 1176);
  EXPECT_EQ(doc, nullptr);
}

TEST_F(PrdDoc, TheUserConfirmsTheDocumentPresetWithItsName) {
  ASSERT_EQ(cfgSetHostName("user"), 0);
  // The answer is queued before the call that opens the dialog. It names the button to press and
  // then an attribute the user fills in; the document name is left out, so the name found below
  // comes from the preset.
  ASSERT_EQ(uiQueueAnswer("ProdBINew", "OKButton\nDocumentDescription=by hand"), 0);
  ObjectPtr doc = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3CreatePrdDoc("x0PrdDoc", 0, "x0PrdDoc", "4711", part_, &doc, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(doc, nullptr);
  // Both values are read back by OBID from what was stored, not from the object in memory, so they
  // prove that the confirmed input was saved.
  EXPECT_EQ(storedText(text(doc, "OBID"), "DocumentName"), "VYD4711");
  EXPECT_EQ(storedText(text(doc, "OBID"), "DocumentDescription"), "by hand");
  EXPECT_TRUE(prdDocsOfPart().empty()) << "creating alone attaches nothing";
  objDispose(doc);
}

// The prefix is compared with case: under TPL, TPL-1 is a changeable template and tpl-1 is none.
// The part tpl-2 counts through its class alone and is then not changeable. An entry with nothing
// after the equals sign accepts tpl-1, while a missing entry leaves just the class to decide.
TEST_F(PrdDoc, APartStandsForATemplateByPrefixOrByItsClass) {
  ObjectPtr upper = store("Part", {{"PartNumber", "TPL-1"}});
  ObjectPtr lower = store("Part", {{"PartNumber", "tpl-1"}});
  ObjectPtr byClass = store("x9TplPart", {{"PartNumber", "tpl-2"}});
  struct Case {
    const char* host;
    ObjectPtr part;
    int has, changeable;
  } cases[] = {{"tpl", upper, 1, 1},      {"tpl", lower, 0, 0},       {"tpl", byClass, 1, 0},
               {"tplEmpty", lower, 1, 1}, {"none", upper, 0, 0},      {"none", byClass, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + text(c.part, "PartNumber"));
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    int has = -1, changeable = -1;
    integer mfail = -1;
    ASSERT_EQ(_x3ObjectHasV5TemplateAtClass("ProdBI", 0, c.part, &has, &changeable, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(has, c.has);
    EXPECT_EQ(changeable, c.changeable);
  }
}

TEST_F(PrdDoc, TheTemplateIsTheLastProductDataOfItsNameAndItsAbsenceIsARefusal) {
  ObjectPtr tpl = nullptr;
  integer mfail = -1;
  // This runs before any template is stored, so it covers the refusal: status 0, mfail 1001, a
  // null object and exactly one message.
  ASSERT_EQ(_x3GetV5ProductTemplateAtClass("ProdBI", 0, part_, &tpl, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(tpl, nullptr);
  EXPECT_EQ(shown(), V{"43ProdBI010"});

  // Two records share the template's name and a third with another name lies between them.
  // Expecting last shows that the name is matched and that the later of the two equals wins.
  store("x0CatPrd", {{"WorkingRelativePath", "VYD_PRODUCT_TEMPLATE.CATProduct"}, {"RelativePath", "first"}});
  store("x0CatPrd", {{"WorkingRelativePath", "other.CATProduct"}, {"RelativePath", "other"}});
  store("x0CatPrd", {{"WorkingRelativePath", "VYD_PRODUCT_TEMPLATE.CATProduct"}, {"RelativePath", "last"}});
  ASSERT_EQ(_x3GetV5ProductTemplateAtClass("ProdBI", 0, part_, &tpl, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(text(tpl, "RelativePath"), "last");
  objDispose(tpl);
}

// The save-as works on a document's one model; none or several are refused.
TEST_F(PrdDoc, ASaveAsTakesTheDocumentsOnlyModel) {
  // Both refusals give mfail 1001 and differ just in their message: 23GenDoc012 for no model,
  // 23GenDoc009 for two.
  struct Case {
    const char* name;
    std::vector<const char*> models;
    integer mfail;
    V shown;
  } cases[] = {{"none", {}, 1001, {"23GenDoc012"}},
               {"one", {"M-1"}, 0, {}},
               {"two", {"M-1", "M-2"}, 1001, {"23GenDoc009"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectPtr doc = store("ProdBI", {{"DocumentName", c.name}});
    for (const char* m : c.models) {
      const std::string file = std::string(m) + ".cgr";
      ObjectPtr model = store("x0CatCgr", {{"DataItemDesc", m}, {"RelativePath", file.c_str()}});
      ObjectPtr rel = nullptr;
      integer mfail = -1;
      ASSERT_EQ(_CreateRelation2("Attach", 0, "Attach", nullptr, doc, model, &rel, &mfail), 0);
      objDispose(rel);
    }
    // Messages pile up over the cases, so the count before the call marks where this case's own
    // messages begin.
    const size_t shownBefore = shown().size();
    // Any non-null address will do here: a refusal has to reset it to null, and a pointer left as
    // it was would fail the check below.
    ObjectPtr comp = reinterpret_cast<ObjectPtr>(this);
    integer mfail = -1;
    ASSERT_EQ(_x3GetModelForSaveAsAtClass(nullptr, 0, doc, "DOCUMENT_SAVE_AS", &comp, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    V own;  // the model filter has its own say on the file names
    for (size_t k = shownBefore; k < shown().size(); ++k)
      if (shown()[k].rfind("23GenDoc", 0) == 0) own.push_back(shown()[k]);
    EXPECT_EQ(own, c.shown);
    if (c.mfail) {
      EXPECT_EQ(comp, nullptr);
    } else {
      ASSERT_NE(comp, nullptr);
      EXPECT_EQ(text(comp, "DataItemDesc"), "M-1");
    }
    objDispose(comp);
  }
}

// The message goes to the user but not into the caller's set, which must still hold its one
// earlier line afterwards.
TEST_F(PrdDoc, AfterCatiaMadeAProductTheUserIsToldAndTheLinesStay) {
  SetOfStrings lines = low_set_create_str(2);
  low_set_add_str(lines, "earlier");
  integer mfail = -1;
  ASSERT_EQ(_x3PostProcCreatePrd("x0WkBnch", 0, "x0WkBnch", "4711", "Part", "P1", nullptr, "x0CatPrd", "PR1", nullptr,
                                 &lines, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shown(), V{"95x0WkBnch005 PARTNUMBER=4711"});
  ASSERT_EQ(low_set_size(lines), 1);
  EXPECT_STREQ(low_set_get_str(lines, 0), "earlier");
  // A missing set is reported through the status, here 10, and not through mfail as the refusals
  // in the tests above are.
  SetOfStrings none = nullptr;
  EXPECT_EQ(_x3PostProcCreatePrd("x0WkBnch", 0, "x0WkBnch", "4711", "Part", "P1", nullptr, "x0CatPrd", "PR1", nullptr,
                                 &none, &mfail),
            10)
      << "the caller's set must exist";
  low_set_destroy(&lines);
}

}  // namespace
