// The custom document creation's defaults through the exits' stubs: the standard road is
// kept, and a document gets its file or model by an "Attach" relation whose handle the
// caller receives.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;

class DocCreateRel : public CtFileTest {
 protected:
  static int attached(const std::string& side, const std::string& obid) {
    SetOfObjects hits = nullptr;
    dbQueryAttr("Attach", side.c_str(), 0, obid.c_str(), &hits);
    const int n = low_set_size(hits);
    ulyObjDisposeAll(&hits);
    return n;
  }
};

TEST_F(DocCreateRel, TheStandardRoadIsKept) {
  int useCustom = -1;
  integer mfail = -1;
  EXPECT_EQ(_x3UseCustomDocCreate("x0WkBnch", 0, "x0WkBnch", &useCustom, &mfail), 0);
  EXPECT_EQ(useCustom, 0);
  EXPECT_EQ(mfail, 0);
}

TEST_F(DocCreateRel, TheDocumentAttachesTheNewModel) {
  ObjectPtr doc = store("ProdBI", {{"DocumentName", "DOC-1"}});
  ObjectPtr model = store("x0CatPrt", {{"DataItemDesc", "bracket"}});
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3DocCreateCreRelCus("ProdBI", 0, "ProdBI", nullptr, doc, model, &rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(text(rel, "Left"), text(doc, "OBID"));
  EXPECT_EQ(text(rel, "Right"), text(model, "OBID"));
  EXPECT_EQ(attached("Left", text(doc, "OBID")), 1) << "the relation stays in the database";
  objDispose(rel);
}

TEST_F(DocCreateRel, MissingObjectsAreRefused) {
  ObjectPtr doc = store("ProdBI", {{"DocumentName", "DOC-1"}});
  ObjectPtr rel = reinterpret_cast<ObjectPtr>(this);
  integer mfail = -1;
  EXPECT_EQ(_x3DocCreateCreRelCus("ProdBI", 0, "ProdBI", nullptr, doc, nullptr, &rel, &mfail), 10);
  EXPECT_EQ(_x3DocCreateCreRelCus("ProdBI", 0, "ProdBI", nullptr, nullptr, doc, &rel, &mfail), 10);
  EXPECT_EQ(attached("Left", text(doc, "OBID")), 0);
}

}  // namespace
