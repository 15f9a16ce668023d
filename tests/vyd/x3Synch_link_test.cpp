// Link-folder nodes: a created link through the run cache (and none when the document was
// not reached in this run), a model removed from its part through the model's class, and a
// drop whose model node names a part class refused with nothing removed.
#include "synch_fixture.h"

namespace {

using namespace synchtest;

// The fixture stores a part, a model and a document without relating them, so each test makes just
// the relations it needs. The tree's MODEL_Result already carries the document's OBID, because the
// link handler runs alone here and the document to link must be found in the tree.
class SynchLink : public SynchTest {
 protected:
  void SetUp() override {
    SynchTest::SetUp();
    part_ = part("P1");
    model_ = store("x0CTMod", {{"OwnerDirName", "vault1"}, {"RelativePath", "m.model"}});
    doc_ = store("ProdBI");
  }
  // modelClass changes only what the model node claims; the stored model stays an x0CTMod. That
  // lets the last test name a wrong class for an object that exists.
  void nodes(const char* op, const char* modelClass = "x0CTMod") {
    tree({{"PART", {{"OBID", part_}, {"CLASSNAME", "Part"}}},
          {"GEO", {{"OPCODE", op}, {"MATRIX", matrix16()}, {"CATIA_ORIG_INSTANCENAME", "m.1"}, {"OBID", "r1"}}},
          {"MODEL", {{"CLASSNAME", modelClass}, {"OBID", model_}, {"RESULT", "MODEL_Result"}}},
          {"MODEL_Result", {{"OBID", model_}, {"DOC_OBID", doc_}}}});
  }
  PLTstatus run(integer* mfail) {
    return inMessage([&] { return x7ProcessSynchLinkFolder(tree_, node("PART"), node("GEO"), node("MODEL"), &cache_, &updateOk_, &stats_,
                                    mfail); });
  }
  std::string part_, model_, doc_;
};

TEST_F(SynchLink, ACreatedLinkComesThroughTheRunCacheWithItsPositionAndInstanceName) {
  // All three OBIDs go into the run cache. The next test leaves out doc_ alone and gets no link.
  for (const std::string& obid : {part_, doc_, model_}) cache(obid);
  nodes("CREATE");
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(relationsOf("PartDoc", part_, doc_).size(), 1u);
  EXPECT_EQ(slotOf("GEO", "RESULT"), "GEO_Result");
  EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("GEO_Result", "MATRIX"), matrix16());
  EXPECT_EQ(slotOf("GEO_Result", "INSTANCE_NAME"), "m.1");
  EXPECT_EQ(updateOk_, 1);
}

TEST_F(SynchLink, ADocumentTheRunDidNotReachIsNotLinked) {
  cache(part_);
  cache(model_);
  nodes("CREATE");
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(relationsOf("PartDoc", part_).empty());
  // The slot is absent, which differs from the "0" that a refused drop answers.
  EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "<none>");
  EXPECT_EQ(slotOf("GEO_Result", "MATRIX"), "<none>");
}

TEST_F(SynchLink, ADropRemovesTheModelFromThePartThroughTheModelsClass) {
  configure("VYD_REMOVE_GEOMETRY=document");
  const std::string partDoc = relation("PartDoc", part_, doc_);
  relation("Attach", doc_, model_);
  // The flag is set before the run: a drop answers "1" while it is still 1, and "2" when something
  // before it had cleared it.
  for (int cleared : {1, 0}) {
    SCOPED_TRACE(cleared);
    // The first pass removes this relation, so the second needs a new one; the Attach relation is
    // made once.
    if (!exists(partDoc)) relation("PartDoc", part_, doc_);
    updateOk_ = cleared;
    nodes("DROP");
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_TRUE(relationsOf("PartDoc", part_).empty());
    EXPECT_TRUE(exists(model_));
    EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), cleared ? "1" : "2");
  }
}

TEST_F(SynchLink, ADropWhoseModelNodeNamesAPartClassRemovesNothing) {
  configure("VYD_REMOVE_GEOMETRY=DOCUMENT");
  relation("PartDoc", part_, doc_);
  relation("Attach", doc_, model_);
  // This relation is what a removal by part class could take away, so its survival shows that
  // nothing was tried on it.
  const std::string uses = relation("AssmStrc", part_, model_);
  nodes("DROP", "Part");
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "0");
  EXPECT_EQ(relationsOf("PartDoc", part_).size(), 1u);
  EXPECT_TRUE(exists(uses));
}

}  // namespace
