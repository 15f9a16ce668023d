// Deletions made in CATIA through their stubs: a removed part occurrence leaves its
// parent (a standard part loses one of its quantity), a removed model's documents leave
// the part or the model its documents, with the message lines and the success flag the
// caller judges.
#include "positions_fixture.h"

namespace {

using positions::PositionsTest;

// Every test sends one message, _x3ProcessCATIADeletion, through remove() and judges three
// separate answers: the lines for the user, updateOk and mfail. They vary independently, so a test
// has to look at each one that matters to it.
class Deletion : public PositionsTest {
 protected:
  Deletion() {
    // VYD_STDPART stands before the host sections and so holds for all hosts; each section then
    // sets one variant. The spelling matters: "on" does not count as ON, while document and MODEL
    // both take effect in different cases.
    config_ = "VYD_STDPART=YES\n[host on]\nVYD_STORE_MULTI_INSTANCENAME=ON\n[host lower]\n"
              "VYD_STORE_MULTI_INSTANCENAME=on\n[host doc]\nVYD_REMOVE_GEOMETRY=document\n"
              "[host model]\nVYD_REMOVE_GEOMETRY=MODEL\n[host other]\nVYD_REMOVE_GEOMETRY=PART\n";
  }
  void SetUp() override {
    PositionsTest::SetUp();
    parent_ = part("9000");
    child_ = part("4711");
  }
  void TearDown() override {
    low_set_destroy(&lines_);
    PositionsTest::TearDown();
  }
  // Sends the deletion of the part occurrence; the lines appended, updateOk and mfail.
  struct Outcome {
    std::vector<std::string> lines;
    int updateOk;
    integer mfail;
  };
  // The line set is made anew for each call, so the lines of an earlier deletion do not mix in.
  // updateOk starts at 1, so a 0 means the call cleared it, and mfail starts at -1 to show whether
  // it was written.
  Outcome remove(const char* cls, const std::string& child, const std::string& rel, const char* parentClass,
                 const std::string& parent, const char* index) {
    low_set_destroy(&lines_);
    lines_ = low_set_create_str(2);
    Outcome o{{}, 1, -1};
    EXPECT_EQ(_x3ProcessCATIADeletion(cls, 0, cls, child.c_str(), rel.c_str(), parentClass, parent.c_str(), index,
                                      lines_, &o.updateOk, &o.mfail),
              0);
    // The lines are copied, so an Outcome stays valid after the next call destroys lines_.
    o.lines = strings(lines_);
    return o;
  }
  Outcome removePart(const std::string& rel, const char* index = nullptr) {
    return remove("Part", text(child_, "OBID"), rel, "Part", text(parent_, "OBID"), index);
  }
  ObjectPtr parent_ = nullptr, child_ = nullptr;
  SetOfStrings lines_ = nullptr;
};

TEST_F(Deletion, AMissingPartOrRelationIsReportedOnce) {
  // A missing parent part is a failure: mfail is 1001 and updateOk is cleared.
  Outcome o = remove("Part", text(child_, "OBID"), "R", "Part", "NOSUCH", nullptr);
  EXPECT_EQ(o.lines, (std::vector<std::string>{"The object is not found."}));
  EXPECT_EQ(o.updateOk, 0);
  EXPECT_EQ(o.mfail, 1001);
  // A missing relation is only told. updateOk stays 1 and mfail is 0, as the occurrence is already
  // gone from the structure.
  o = removePart("NOREL");
  EXPECT_EQ(o.lines, (std::vector<std::string>{"The structure relation NOREL is not found."}));
  EXPECT_EQ(o.updateOk, 1);
  EXPECT_EQ(o.mfail, 0);
}

TEST_F(Deletion, AStandardPartLosesOneOfItsQuantityAnyOtherItsOccurrence) {
  // A standard part ("+") with quantity 3 keeps its relation at 2. With quantity 1, or none, which
  // counts as one, the relation goes. A part marked "-" loses the whole relation even at quantity
  // 3.
  struct Case {
    const char* indicator;
    const char* quantity;
    bool relationStays;
    std::string line;
  } cases[] = {{"+", "3", true, "The quantity is now 2."},
               {"+", "1", false, "The occurrence 4711.1 was removed."},
               {"+", nullptr, false, "The occurrence 4711.1 was removed."},
               {"-", "3", false, "The occurrence 4711.1 was removed."}};
  for (const Case& c : cases) {
    objSetAttribute(child_, "StdPartIndicator", c.indicator);
    // The deletion gets only the child's OBID, so the indicator has to be in the database to be
    // seen.
    ASSERT_EQ(dbStoreObject(child_), 0);
    integer mfail = -1;
    ObjectPtr rel = relation("AssmStrc", parent_, child_, "1", &mfail);
    objSetAttribute(rel, "Quantity", c.quantity);
    ASSERT_EQ(dbStoreObject(rel), 0);
    Outcome o = removePart(text(rel, "OBID"));
    EXPECT_EQ(o.lines, (std::vector<std::string>{c.line})) << c.indicator << (c.quantity ? c.quantity : "unset");
    EXPECT_EQ(o.updateOk, 1);
    EXPECT_EQ(o.mfail, 0);
    // reloaded() gives null once the relation has been deleted.
    EXPECT_EQ(reloaded(rel) != nullptr, c.relationStays);
    drop(rel);
  }
}

TEST_F(Deletion, TheOccurrenceIsNamedByItsOwnNameOrTheRelationsWithItsIndex) {
  // With ON, the name in table row 1 is used: Bolt.B. Otherwise the line takes the relation's name
  // and adds the index, 4711.1#1. Without an index the position relation is refused, since the
  // call cannot tell which occurrence is meant.
  struct Case {
    const char* host;
    const char* index;
    std::string line;
  } cases[] = {{"on", "1", "The occurrence Bolt.B was removed."},
               {"none", "1", "The occurrence 4711.1#1 was removed."},
               {"lower", "1", "The occurrence 4711.1#1 was removed."},
               {"on", nullptr, ""}};
  for (const Case& c : cases) {
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    integer mfail = -1;
    ObjectPtr rel = relation("x2AsmPoQ", parent_, child_, "2", &mfail);
    objSetTableAttribute(rel, "x0TrafoList", 1, "g0InstanceName", "Bolt.B");
    ASSERT_EQ(dbStoreObject(rel), 0);
    Outcome o = removePart(text(rel, "OBID"), c.index);
    if (c.index) {
      EXPECT_EQ(o.lines, (std::vector<std::string>{c.line})) << c.host;
      EXPECT_EQ(o.mfail, 0);
      // The relation starts with quantity 2 and loses one occurrence, so it stays with 1.
      EXPECT_EQ(text(reloaded(rel), "Quantity"), "1");
    } else {
      EXPECT_EQ(o.mfail, 1001) << "a position relation removes an occurrence by its index";
      EXPECT_EQ(o.updateOk, 0);
    }
    drop(rel);
  }
}

TEST_F(Deletion, ARefusedRemovalEndsWithTheShownTextAndUpdateOkCleared) {
  integer mfail = -1;
  ObjectPtr rel = relation("AssmStrc", parent_, child_, "1", &mfail);
  // Acts as a refusal that shows its own message and sets mfail to 5. The shown text has to become
  // the line, and the 5 has to reach the caller unchanged.
  site_.replace("AssmStrcx3DelAssmStrcRel", [](void** a) -> PLTstatus {
    uiShowText1("90x0WkBnch020", "PART", "9000", 0, 5, "test", "x3DelAssmStrcRel", 0);
    *exits::arg<integer*>(a, 3) = 5;
    return 0;
  });
  Outcome o = removePart(text(rel, "OBID"));
  EXPECT_EQ(o.lines, (std::vector<std::string>{"You may not change the structure of the part 9000."}));
  EXPECT_EQ(o.updateOk, 0);
  EXPECT_EQ(o.mfail, 5);
}

// The structure is part to document by PartDoc and document to model by two Attach relations.
// Tests tell which link was cut by checking the stored relation OBIDs.
class ModelDeletion : public Deletion {
 protected:
  void SetUp() override {
    Deletion::SetUp();
    model_ = stored("x0CatPrt", {{"DataItemDesc", "M"}});
    doc_ = stored("ProdBI", {{"DocumentName", "D"}});
    attachA_ = rel("Attach", doc_, model_);
    attachB_ = rel("Attach", doc_, model_);
    partDoc_ = rel("PartDoc", text(parent_, "OBID"), doc_);
  }
  std::string rel(const char* cls, const std::string& left, const std::string& right) {
    return stored(cls, {{"Left", left.c_str()}, {"Right", right.c_str()}});
  }
  bool exists(const std::string& obid) { return load(obid) != nullptr; }
  Outcome removeModel(const char* parentClass = "Part") {
    // The relation is passed empty because a model is not removed by a structure relation but
    // through its documents.
    return remove("x0CatPrt", model_, "", parentClass, text(parent_, "OBID"), nullptr);
  }
  std::string model_, doc_, attachA_, attachB_, partDoc_;
};

TEST_F(ModelDeletion, WithoutTheSettingTheModelStaysAndTheCallerIsTold) {
  // Host other sets PART, which is neither document nor model, and behaves like no setting at all.
  // updateOk 0 with mfail 0 says that nothing failed, yet the structure was not changed.
  for (const char* host : {"none", "other"}) {
    ASSERT_EQ(cfgSetHostName(host), 0);
    Outcome o = removeModel();
    EXPECT_EQ(o.lines, (std::vector<std::string>{"Removed geometry stays in the PDM structure."})) << host;
    EXPECT_EQ(o.updateOk, 0);
    EXPECT_EQ(o.mfail, 0);
  }
  EXPECT_TRUE(exists(partDoc_));
}

TEST_F(ModelDeletion, TheDocumentLeavesThePartOrTheModelItsDocuments) {
  ASSERT_EQ(cfgSetHostName("doc"), 0);
  Outcome o = removeModel();
  EXPECT_EQ(o.updateOk, 1);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_FALSE(exists(partDoc_));
  EXPECT_TRUE(exists(attachA_));
  // The first deletion cut the link from part to document. It has to be restored, or the second
  // one would find no document on its way to the model.
  partDoc_ = rel("PartDoc", text(parent_, "OBID"), doc_);
  ASSERT_EQ(cfgSetHostName("model"), 0);
  o = removeModel();
  EXPECT_EQ(o.updateOk, 1);
  EXPECT_FALSE(exists(attachA_));
  EXPECT_FALSE(exists(attachB_)) << "both attach relations of the document";
  EXPECT_TRUE(exists(partDoc_));
}

TEST_F(ModelDeletion, ARefusedDeletionCountsAsFailedAndTheWalkGoesOn) {
  ASSERT_EQ(cfgSetHostName("model"), 0);
  // Refuses the right on the document's class. Unlike a refused part removal, which returns its
  // mfail, this shows only in updateOk, and both attach relations stay.
  site_.replace("ProdBIValidateMsgAccess", [](void** a) -> PLTstatus {
    *exits::arg<integer*>(a, 2) = 1001;
    return 0;
  });
  Outcome o = removeModel();
  EXPECT_EQ(o.updateOk, 0);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_TRUE(exists(attachA_));
  EXPECT_TRUE(exists(attachB_));
}

TEST_F(ModelDeletion, AParentThatIsNoPartOrAModelNotFoundEnds) {
  ASSERT_EQ(cfgSetHostName("doc"), 0);
  // A parent class other than Part ends the call with 1001 and no line, before any relation is
  // touched.
  Outcome o = removeModel("ProdBI");
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_TRUE(o.lines.empty());
  EXPECT_TRUE(exists(partDoc_));
  o = remove("x0CatPrt", "NOSUCH", "", "Part", text(parent_, "OBID"), nullptr);
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(o.lines, (std::vector<std::string>{"The object is not found."}));
  // updateOk keeps its 1 for a model not found, although a missing parent part clears it. Here the
  // caller has to look at mfail to see the failure.
  EXPECT_EQ(o.updateOk, 1);
}

}  // namespace
