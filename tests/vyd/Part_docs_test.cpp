// A part tied to its documents and the CATIA files found for it: the relations made and
// told, the e-variant's line for a refused relation, only the component-data files of the
// related models, the product files' empty answer, and the reference expansion's relation.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "wbstate_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/evydmess.h"

namespace {

using namespace cttest;

// Only partsInAss() writes here. SetUp clears it because the static outlives a test.
V& seen() {
  static V s;
  return s;
}
// Refuses in the way the methods do: the status is 0, mfail is 1001 and no relation is handed
// back.
PLTstatus refuseRelation(void** a) {
  *arg<ObjectPtr*>(a, 4) = nullptr;
  *arg<integer*>(a, 5) = 1001;
  return 0;
}
PLTstatus relatedModels(void** a) {
  SetOfObjects* out = arg<SetOfObjects*>(a, 3);
  *out = low_set_create(4);
  // The x0CT5Fle stands between two x0CatPrt files, so a filter that stops at the first foreign
  // file, or takes the whole set, gives a count other than 2.
  for (const char* cls : {"x0CatPrt", "x0CT5Fle", "x0CatPrt"}) {
    ObjectPtr o = nullptr;
    objNew(cls, &o);
    low_set_add(*out, o);
  }
  *arg<SetOfObjects*>(a, 4) = nullptr;
  *arg<integer*>(a, 6) = 0;
  return 0;
}
PLTstatus partsInAss(void** a) {
  seen().push_back(std::string(arg<PLTconstString>(a, 0)) + " " + arg<PLTconstString>(a, 2) + " " +
                   (arg<PLTconstString>(a, 3) ? arg<PLTconstString>(a, 3) : "<none>"));
  *arg<SetOfObjects*>(a, 4) = low_set_create(1);
  *arg<SetOfObjects*>(a, 5) = low_set_create(1);
  *arg<integer*>(a, 6) = 0;
  return 0;
}

// A site's template exits on its part class: every part is a template, whose product
// file is the site's own.
PLTstatus siteHasTemplate(void** a) {
  *arg<int*>(a, 1) = 1;
  *arg<int*>(a, 2) = 0;
  *arg<integer*>(a, 3) = 0;
  return 0;
}
PLTstatus siteTemplate(void** a) {
  ObjectPtr* tpl = arg<ObjectPtr*>(a, 1);
  objNew("x0CatPrd", tpl);
  // This object is never stored, so finding "SITE-TPL" in the result proves that this function was
  // the one asked.
  objSetAttribute(*tpl, "OBID", "SITE-TPL");
  *arg<integer*>(a, 2) = 0;
  return 0;
}

class PartDocs : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    seen().clear();
    // Made but deliberately not stored; a test that needs the workbench in the stored state puts
    // it there itself.
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    part_ = store("Part", {{"PartNumber", "P-1"}});
    doc_ = store("ProdBI", {{"DocumentName", "DOC-1"}});
  }
  // Counts every PartDoc relation in the store, as the select carries no condition. The numbers in
  // the tests are therefore totals and not those of one call.
  static int relations() {
    SetOfObjects all = nullptr;
    SqlPtr sel = nullptr;
    oiSqlCreateSelect(&sel);
    dbQuerySelect("PartDoc", sel, nullptr, &all);
    oiSqlDispose(&sel);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
  ObjectPtr wb_ = nullptr, part_ = nullptr, doc_ = nullptr;
};

TEST_F(PartDocs, ADocumentIsRelatedAndToldByTheNumberEachMessageNames) {
  integer mfail = -1;
  // The same call is made twice, first without and then with a stored workbench. The first must
  // stop before it relates or shows anything, so that the total of 2 below comes only from the two
  // later calls.
  ASSERT_EQ(_x3AddPrdDocAtClass(nullptr, 0, part_, doc_, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "no workbench object stored";
  EXPECT_EQ(relations(), 0);
  EXPECT_TRUE(shown().empty());

  ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
  ASSERT_EQ(_x3AddPrdDocAtClass(nullptr, 0, part_, doc_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(_x3AddCmpDocAtClass(nullptr, 0, part_, doc_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(relations(), 2);
  // For one and the same part the two messages differ: the component document's message gives the
  // plain part number "P-1".
  EXPECT_EQ(shown(), (V{"23Part010 PARTNUMBER=Part " + text(part_, "OBID") + "\nDOCNAME=DOC-1",
                        "23Part010 PARTNUMBER=P-1\nDOCNAME=DOC-1"}))
      << "the product document names the part by its displayed name, inflated from the stored part";
}

// A site's displayed name of its parts, here an empty one (a site replaces the inflation).
PLTstatus namelessPart(void** a) {
  objSetAttribute(arg<ObjectPtr>(a, 0), "DisplayedName", "");
  *arg<integer*>(a, 1) = 0;
  return 0;
}

TEST_F(PartDocs, APartWhoseDisplayedNameIsEmptyIsToldWithoutIt) {
  // Replaced before the call, because the displayed name is worked out while the relation is being
  // told.
  site_.replace("PartInflateDisplayedName", namelessPart);
  ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3AddPrdDocAtClass(nullptr, 0, part_, doc_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The PARTNUMBER line drops out as a whole and is not sent with an empty value.
  EXPECT_EQ(shown(), V{"23Part010 DOCNAME=DOC-1"});
}

TEST_F(PartDocs, TheEvariantRelationReportsARefusalOnceAsALine) {
  SetOfStrings lines = low_set_create_str(2);
  int added = 0;
  integer mfail = -1;
  // No workbench is stored here and the relation is still made, unlike with _x3AddPrdDocAtClass.
  ASSERT_EQ(_x3AddPrdDocEVYDAtClass(nullptr, 0, part_, doc_, &lines, &added, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(low_set_size(lines), 0);
  EXPECT_EQ(relations(), 1);

  site_.replace("PartDocCreateRelation2", &refuseRelation);
  // A document without a name, so that the line has to carry the text "Document Name missing" in
  // its place.
  ObjectPtr nameless = store("ProdBI", {});
  // The variable added works as a flag and not as a counter. The first round sets it from 0 to 1,
  // the second finds 1 and adds no further line, though it still reports 1001. A caller must hand
  // in the same variable each time.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(_x3AddPrdDocEVYDAtClass(nullptr, 0, part_, nameless, &lines, &added, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(added, 1);
  }
  ASSERT_EQ(low_set_size(lines), 1) << "no second line once one was added";
  const std::string line = low_set_get_str(lines, 0);
  EXPECT_NE(line.find("Document Name missing"), std::string::npos) << line;
  EXPECT_NE(line.find("P-1"), std::string::npos) << line;
  low_set_destroy(&lines);
}

TEST_F(PartDocs, OnlyFilesOfExactlyTheComponentDataClassAreComponentFiles) {
  site_.replace("Partg3GetRelatedModels", &relatedModels);
  SetOfObjects files = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetAllComponentFilesAtClass(nullptr, 0, part_, wb_, &files, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Two of the three related files remain.
  ASSERT_EQ(low_set_size(files), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(files, i)), "Class"), "x0CatPrt");
  ulyObjDisposeAll(&files);
}

TEST_F(PartDocs, APartWithoutProductDocumentsHasAnEmptySetOfProductFiles) {
  SetOfObjects files = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetAllProductFilesAtClass(nullptr, 0, part_, wb_, &files, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Callers get a set they can measure and must destroy, even when there is nothing in it.
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(low_set_size(files), 0);
  low_set_destroy(&files);
}

// The template exits' defaults stand on the business item class; a site's replacement on
// the part's own class is the one asked.
TEST_F(PartDocs, ThePartsOwnClassIsAskedForItsTemplateBeforeTheDefault) {
  // Both replacements are keyed to Part itself. If the defaults were asked instead, SITE-TPL could
  // not turn up.
  site_.replace("Partx3ObjectHasV5Template", &siteHasTemplate);
  site_.replace("Partx3GetV5ProductTemplate", &siteTemplate);
  SetOfObjects files = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetAllProductFilesAtClass(nullptr, 0, part_, wb_, &files, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(files), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(files, 0)), "OBID"), "SITE-TPL");
  ulyObjDisposeAll(&files);
}

TEST_F(PartDocs, ReferencesAreExpandedOverTheWorkbenchsReferenceRelation) {
  site_.replace("x0WkBnchg3GetPartsInAssSetInt", &partsInAss);
  SetOfObjects parts = low_set_create(1), found = nullptr, rels = nullptr;
  integer mfail = -1;
  // The set of parts is empty, but the expansion still has to make its call, since only the
  // relation it names matters here.
  ASSERT_EQ(_g3ExpandRefs("x0WkBnch", 0, "x0WkBnch", parts, &found, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(seen().size(), 1u);
  // Compares the beginning only, up to the relation x2RefStrc; what follows as the fourth argument
  // is left open.
  EXPECT_EQ(seen()[0].rfind("x0WkBnch x2RefStrc ", 0), 0u) << seen()[0];
  for (SetOfObjects* s : {&parts, &found, &rels}) low_set_destroy(s);
}

}  // namespace
