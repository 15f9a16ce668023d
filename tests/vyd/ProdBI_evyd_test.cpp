// The e-variant document operations through their stubs: a product document related to
// its data in its own frame (a refusal leaves no relation and one line), a document found
// by name in its latest revision or created once, and a document updated through its
// update dialog: parallel lists only, empty names skipped, nothing the dialog does not
// offer or that names the object, a rejected value stopping the update.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"
#include "vyd/msg/evydmess.h"

namespace {

using exits::arg;
using exits::ExitsTest;
using V = std::vector<std::string>;

// Nulls the relation and reports 1001 with status 0, so the caller has to look at mfail to notice
// the refusal.
PLTstatus refuseRelation(void** a) {
  *arg<ObjectPtr*>(a, 4) = nullptr;
  *arg<integer*>(a, 5) = 1001;
  return 0;
}
// A site's check of the update dialog that takes no description "bad".
PLTstatus rejectBad(void** a) {
  string d = nullptr;
  // The attribute may be missing, which leaves d null; the test for null must come first, since a
  // std::string cannot be built from it.
  objGetAttribute(arg<ObjectPtr>(a, 0), "DocumentDescription", &d);
  *arg<integer*>(a, 6) = d && std::string(d) == "bad" ? 1001 : 0;
  return 0;
}

// The operations under test report in two ways: mfail for the call, and a readable line in lines_
// with added_ set. Tests of success check that both of the latter stay untouched.
class EvydDocs : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    // Starts as an empty set, so the tests can tell that no line was added.
    lines_ = stringSet({});
  }
  void TearDown() override {
    low_set_destroy(&lines_);
    ExitsTest::TearDown();
  }
  // Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
  // that returns one.
  ObjectPtr stored(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, attrs);
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
  static int count(const char* cls, const char* attr, const std::string& value) {
    SetOfObjects found = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, attr, 0, value.c_str(), &found), 0);
    // The size must be taken before the set and its objects are disposed of.
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  // Loads a second copy by OBID, so a value changed only in the object in memory is not mistaken
  // for a stored one. A missing object gives "<gone>", which no expected value equals.
  static std::string storedText(ObjectPtr o, const char* a) {
    ObjectPtr db = nullptr;
    if (dbLoadObject(text(o, "OBID").c_str(), &db) != 0 || !db) return "<gone>";
    std::string v = text(db, a);
    objDispose(db);
    return v;
  }
  SetOfStrings lines_ = nullptr;
  // Not reset between the calls of one test, so a later check also covers the calls before it.
  int added_ = 0;
};

TEST_F(EvydDocs, AProductDocumentIsRelatedToItsDataOrLeavesOneLine) {
  ObjectPtr doc = stored("x0PrdDoc", {{"DocumentName", "VYD4711"}});
  ObjectPtr data = stored("x0CatPrd", {{"RelativePath", "p.CATProduct"}});
  integer mfail = -1;
  ASSERT_EQ(_x3AddPrdDataEVYDAtClass(nullptr, 0, doc, data, &lines_, &added_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(added_, 0);
  EXPECT_TRUE(strings(lines_).empty());
  EXPECT_EQ(count("Attach", "Left", text(doc, "OBID")), 1);

  site_.replace("AttachCreateRelation2", refuseRelation);
  // Neither object has a name or a path, so the line has to fall back on its texts for missing
  // values.
  ObjectPtr bare = stored("x0PrdDoc", {});
  ObjectPtr pathless = stored("x0CatPrd", {});
  // The same refusal twice: both rounds report 1001, but the line is there once and added_ stays 1
  // instead of counting up.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(_x3AddPrdDataEVYDAtClass(nullptr, 0, bare, pathless, &lines_, &added_, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(added_, 1);
  }
  EXPECT_EQ(strings(lines_),
            V{"The product document Document Name missing could not be related to the file File Name missing."})
      << "one line for the object";
  EXPECT_EQ(count("Attach", "Left", text(bare, "OBID")), 0);
}

TEST_F(EvydDocs, ADocumentIsFoundInItsLatestRevisionOrCreatedOnce) {
  // Revision B is stored before A, so a search that simply took the last document stored would
  // return "rev A" and fail.
  stored("ProdBI", {{"DocumentName", "D-1"}, {"Revision", "B"}, {"DocumentDescription", "rev B"}});
  stored("ProdBI", {{"DocumentName", "D-1"}, {"Revision", "A"}, {"DocumentDescription", "rev A"}});
  ObjectPtr found = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3CreateDocForEVYD("ProdBI", 0, "ProdBI", "D-1", &found, &lines_, &added_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(found, "DocumentDescription"), "rev B");
  // The caller disposes of the document found; the pointer is then used again as the output of the
  // next call.
  objDispose(found);
  EXPECT_EQ(count("ProdBI", "DocumentName", "D-1"), 2) << "nothing created";

  // D-1 exists and D-2 does not, so this call has to create. The object must be of the class asked
  // for and be readable from the database under its OBID.
  ASSERT_EQ(_x3CreateDocForEVYD("x0PrdDoc", 0, "x0PrdDoc", "D-2", &found, &lines_, &added_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(text(found, "Class"), "x0PrdDoc");
  EXPECT_EQ(storedText(found, "DocumentName"), "D-2");
  objDispose(found);
  EXPECT_EQ(count("ProdBI", "DocumentName", "D-2"), 1);
  EXPECT_TRUE(strings(lines_).empty());
}

TEST_F(EvydDocs, AClassBesideTheDocumentsCreatesNothing) {
  ObjectPtr found = nullptr;
  integer mfail = -1;
  // The method is that of ProdBI but the class argument is Part, which is no document class. The
  // argument decides, and the call ends with a line and a null object.
  ASSERT_EQ(_x3CreateDocForEVYD("ProdBI", 0, "Part", "D-3", &found, &lines_, &added_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(added_, 1);
  EXPECT_EQ(strings(lines_), V{"The document D-3 could not be found or created."});
  EXPECT_EQ(count("GenDoc", "DocumentName", "D-3"), 0);
}

TEST_F(EvydDocs, TheUpdateSetsWhatTheDialogOffersFromParallelLists) {
  // Names and values are lists in one string, separated by blanks, with {} for an empty element.
  // In "{} DocumentDescription" with "x d2" the x falls to the empty name and is dropped, while d2
  // still reaches the description: skipping a name does not shift the values.
  struct Case {
    const char* what;
    const char* names;
    const char* values;
    const char* description;  // stored afterwards
    const char* project;
  } cases[] = {
      {"lists of unequal length", "DocumentDescription ProjectName", "d1", "old", "P0"},
      {"empty lists", "", "", "old", "P0"},
      {"an empty name is skipped", "{} DocumentDescription", "x d2", "d2", "P0"},
      {"an absent value is empty", "ProjectName DocumentDescription", "{} d3", "d3", ""},
      {"the identity and other attributes are not set", "OBID Class CurDbName Revision DocumentDescription",
       "evil x0PrdDoc elsewhere Z d4", "d4", "P0"},
  };
  // Each case starts from a fresh document with "old", "P0" and revision A, so no value can be
  // left over from the case before.
  for (const Case& c : cases) {
    ObjectPtr doc = stored("ProdBI", {{"DocumentName", "D-4"}, {"DocumentDescription", "old"}, {"ProjectName", "P0"},
                                      {"Revision", "A"}});
    const std::string obid = text(doc, "OBID");
    integer mfail = -1;
    ASSERT_EQ(_x3UpdateDocForEVYDAtClass(nullptr, 0, doc, c.names, c.values, &lines_, &added_, &mfail), 0) << c.what;
    // Unequal lists are no failure either. Two names with the single value "d1" report 0 and set
    // nothing, not even the name that has a value.
    EXPECT_EQ(mfail, 0) << c.what;
    EXPECT_EQ(storedText(doc, "DocumentDescription"), c.description) << c.what;
    EXPECT_EQ(storedText(doc, "ProjectName"), c.project) << c.what;
    EXPECT_EQ(storedText(doc, "Revision"), "A") << c.what;
    EXPECT_EQ(storedText(doc, "Class"), "ProdBI") << c.what;
    // The object in memory must keep its identity as well, since the checks above load by its OBID
    // and would otherwise follow a changed one.
    EXPECT_EQ(text(doc, "OBID"), obid) << c.what;
  }
  EXPECT_TRUE(strings(lines_).empty());
  EXPECT_EQ(added_, 0);
}

TEST_F(EvydDocs, ARejectedValueStopsTheUpdateWithALine) {
  site_.replace("ProdBIUpdValidateDialog", rejectBad);
  ObjectPtr doc = stored("ProdBI", {{"DocumentName", "D-5"}, {"DocumentDescription", "old"}, {"ProjectName", "P0"}});
  integer mfail = -1;
  // The good value P1 stands before the bad one. That the project is still P0 afterwards shows
  // that the whole dialog is checked before any value is applied.
  ASSERT_EQ(_x3UpdateDocForEVYDAtClass(nullptr, 0, doc, "ProjectName DocumentDescription", "P1 bad", &lines_, &added_,
                                       &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(added_, 1);
  EXPECT_EQ(strings(lines_), V{"The document D-5 could not be updated."});
  EXPECT_EQ(storedText(doc, "ProjectName"), "P0") << "nothing applied";
  EXPECT_EQ(storedText(doc, "DocumentDescription"), "old");
}

}  // namespace
