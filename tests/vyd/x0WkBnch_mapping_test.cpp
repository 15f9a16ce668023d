// The mapping documents through their stubs: the silent creation from the part's number
// and nomenclature, the create dialog first with VYD_CREATE_DOC_INTERACTIVE "+..." or after
// a failed silent creation, the two failure texts (no document; a document not related,
// which stays stored), and the choice of one mapping object by its line of description,
// owner and sequence.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;

// A site's creation or relation that fails with mfail 1001.
PLTstatus failingCreate(void** a) {
  *arg<ObjectPtr*>(a, 2) = nullptr;
  *arg<integer*>(a, 3) = 1001;
  // The status stays 0 and the failure travels in mfail alone, which is why the tests below expect
  // st 0 beside an mfail of 1001.
  return 0;
}
// The related object and mfail sit at positions 4 and 5 here, against 2 and 3 in the creation
// above, so one function cannot serve for both calls.
PLTstatus failingRelation(void** a) {
  *arg<ObjectPtr*>(a, 4) = nullptr;
  *arg<integer*>(a, 5) = 1001;
  return 0;
}

class MapDoc : public ExitsTest {
 protected:
  MapDoc() {
    // Three hosts are told apart: "plus" reads "+yes", "on" reads "ON", and "off", used by the
    // tests, has no section here and so gets no value from this text.
    config_ = "[host plus]\nVYD_CREATE_DOC_INTERACTIVE=+yes\n[host on]\nVYD_CREATE_DOC_INTERACTIVE=ON\n";
  }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    part_ = make("Part", {{"PartNumber", "4711"}, {"Nomenclature", "Bolt"}});
    ASSERT_EQ(dbStoreObject(part_), 0);
  }
  void TearDown() override {
    // Takes back the host a test chose, so that the next test does not start under the section
    // "plus" or "on".
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
  // Both codes start at -1, so a call that never writes them cannot pass for a success of 0.
  struct Outcome {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string doc, message;
  };
  Outcome create() {
    Outcome o;
    ObjectPtr doc = nullptr;
    string msg = nullptr;
    o.st = _x3CreateMapDoc("x0WkBnch", 0, "x0WkBnch", part_, &doc, &msg, &o.mfail);
    o.doc = doc ? text(doc, "DocumentName") + "/" + text(doc, "DocumentDescription") : "<none>";
    o.message = taken(msg);
    objDispose(doc);
    return o;
  }
  // The stored mapping documents and the relations from the part to them.
  int stored(const char* cls, const char* attr, const std::string& value) {
    SetOfObjects found = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, attr, 0, value.c_str(), &found), 0);
    int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  ObjectPtr part_ = nullptr;
};

TEST_F(MapDoc, TheSilentCreationRelatesANewDocumentToThePart) {
  for (const char* host : {"off", "on"}) {  // "ON" is not "+"
    ASSERT_EQ(cfgSetHostName(host), 0);
    // Counted anew in each pass, since both passes use the same part: the relation made for "off"
    // is already there when "on" begins.
    const int before = stored("x2PrtMap", "Left", text(part_, "OBID"));
    Outcome o = create();
    EXPECT_EQ(o.st, 0);
    EXPECT_EQ(o.mfail, 0) << host;
    EXPECT_EQ(o.doc, "4711/Bolt");
    EXPECT_EQ(o.message, "<null>");
    EXPECT_EQ(stored("x2PrtMap", "Left", text(part_, "OBID")), before + 1);
  }
}

TEST_F(MapDoc, TheDialogOpensFirstWithAPlusOrWhenTheSilentCreationFails) {
  // An mfail of 1176 marks a closed dialog. It takes the place of the 1001 with which the silent
  // creation failed before it.
  struct Case {
    const char* what;
    const char* host;
    bool silentFails;
    const char* answer;  // null: none queued (the user closes the dialog)
    std::string doc;
    integer mfail;
  } cases[] = {
      {"plus, confirmed", "plus", false, "OKButton\nDocumentDescription=Changed", "4711/Changed", 0},
      {"plus, closed", "plus", false, nullptr, "<none>", 1176},
      {"silent fails, confirmed", "off", true, "OKButton", "4711/Bolt", 0},
      {"silent fails, closed", "off", true, nullptr, "<none>", 1176},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    // Set or restored in each pass, so no case depends on what the one before it left replaced.
    if (c.silentFails) site_.replace("ProdBICreateObject", failingCreate);
    else site_.restore("ProdBICreateObject");
    if (c.answer) {
      ASSERT_EQ(uiQueueAnswer("ProdBINew", c.answer), 0);
    }
    Outcome o = create();
    EXPECT_EQ(o.st, 0) << c.what;
    EXPECT_EQ(o.mfail, c.mfail) << c.what;
    EXPECT_EQ(o.doc, c.doc) << c.what;
    if (c.mfail) EXPECT_NE(o.message.find("No mapping document was created for the part 4711"), std::string::npos) << o.message;
    else EXPECT_EQ(o.message, "<null>") << c.what;
  }
}

TEST_F(MapDoc, ADocumentThatCannotBeRelatedStaysStoredAndIsNotAnswered) {
  // Only the relation is replaced. The creation runs as it is, so the document is already stored
  // when relating it fails.
  site_.replace("x2PrtMapCreateRelation2", failingRelation);
  const int before = stored("ProdBI", "DocumentName", "4711");
  Outcome o = create();
  EXPECT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(o.doc, "<none>");
  EXPECT_NE(o.message.find("Bolt"), std::string::npos) << o.message;
  EXPECT_NE(o.message.find("not related to the part 4711"), std::string::npos) << o.message;
  EXPECT_EQ(stored("ProdBI", "DocumentName", "4711"), before + 1);
}

class MapSelect : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  // Description, owner and sequence make up the line the dialog shows, such as "map, bert, 2". The
  // OBID is not in it, so B and B2 share a line and differ only in the OBID answered.
  ObjectPtr candidate(const char* obid, const char* desc, const char* owner, const char* seq) {
    return make("g0GenMod", {{"OBID", obid}, {"DataItemDesc", desc}, {"OwnerName", owner}, {"Sequence", seq}});
  }
  std::string choose(std::vector<ObjectPtr> of, const char* answer, integer* mfail) {
    if (answer) {
      EXPECT_EQ(uiQueueAnswer("x1MapSel", answer), 0);
    }
    SetOfObjects set = low_set_create(4);
    for (ObjectPtr o : of) low_set_add(set, o);
    ObjectPtr chosen = nullptr;
    EXPECT_EQ(_x3SelectMappingFile("x0WkBnch", 0, "x0WkBnch", set, &chosen, mfail), 0);
    // Only the set is given up here; the candidates in it serve the later cases too. The chosen
    // object is the caller's to dispose of, after its OBID is read.
    low_set_destroy(&set);
    std::string obid = chosen ? text(chosen, "OBID") : "<none>";
    objDispose(chosen);
    return obid;
  }
};

// With two lines selected, the answer names bert's first and yet A is wanted: the order of the set
// decides, not that of the answer. Selecting nothing and confirming is no failure (mfail 0), while
// closing gives 1176. The absent candidate gives 1001 with no answer queued, so its failure is not
// that of a closed dialog.
TEST_F(MapSelect, TheUsersLineAnswersItsObject) {
  ObjectPtr a = candidate("A", "map", "anna", "1"), b = candidate("B", "map", "bert", "2"),
            b2 = candidate("B2", "map", "bert", "2");
  struct Case {
    const char* what;
    std::vector<ObjectPtr> of;
    const char* answer;
    std::string want;
    integer mfail;
  } cases[] = {
      {"one line", {a, b}, "OKButton\nx0MapSelectionList=map, bert, 2=+", "B", 0},
      {"equal lines: the later", {a, b, b2}, "OKButton\nx0MapSelectionList=map, bert, 2=+", "B2", 0},
      {"two lines: the first", {a, b}, "OKButton\nx0MapSelectionList=map, bert, 2=+\nx0MapSelectionList=map, anna, 1=+", "A", 0},
      {"none selected", {a, b}, "OKButton", "<none>", 0},
      {"closed", {a, b}, nullptr, "<none>", 1176},
      {"an absent candidate", {a, nullptr}, nullptr, "<none>", 1001},
  };
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(choose(c.of, c.answer, &mfail), c.want) << c.what;
    EXPECT_EQ(mfail, c.mfail) << c.what;
  }
}

}  // namespace
