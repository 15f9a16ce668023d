// A process part with its CATProcess file and process document through the exits' stubs:
// the part through the general part creation and its lines, the file from its create
// dialog, the document from the prepare dialog related to the part; each cancel, a file
// with no or two documents, a failed relation, a part number that is no file name.
#include <gtest/gtest.h>

#include "synch_fixture.h"

// The prepare dialog's own action (the product library's table).
extern "C" PLTstatus _vydx0CatPrcPrepProcessDialog(void** args);

namespace {

using namespace synchtest;

// A site's part creation that tells why it refused, or one that refuses silently.
PLTstatus refusingWithLines(void** a) {
  SetOfStrings* lines = arg<SetOfStrings*>(a, 6);
  low_set_add_str(*lines, "The part number is taken.");
  low_set_add_str(*lines, "second line");
  *arg<integer*>(a, 7) = 1001;
  return 0;
}
PLTstatus refusingSilently(void** a) {
  *arg<integer*>(a, 7) = 1001;
  return 0;
}
// A prepare dialog as a site's makes no document, or attaches a second one to the file.
PLTstatus prepareNone(void** a) {
  *arg<integer*>(a, 5) = 0;
  return 0;
}
std::string extraDoc;
PLTstatus prepareTwo(void** a) {
  ObjectPtr file = arg<ObjectPtr>(a, 2);
  integer* mfail = arg<integer*>(a, 5);
  PLTstatus st = _vydx0CatPrcPrepProcessDialog(a);
  ObjectPtr doc = nullptr, rel = nullptr;
  if (st == 0 && *mfail == 0) st = dbLoadObject(extraDoc.c_str(), &doc);
  if (st == 0) st = _CreateRelation2("Attach", 0, "Attach", nullptr, doc, file, &rel, mfail);
  objDispose(rel);
  objDispose(doc);
  return st;
}
PLTstatus relationRefused(void** a) {
  *arg<integer*>(a, 5) = 1001;
  return 0;
}

class PrcPart : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    workbenchPlace();
  }
  void TearDown() override {
    objDispose(part_);
    objDispose(file_);
    nlsStrFree(error_);
    SynchTest::TearDown();
  }
  PLTstatus createPart(const char* number, integer* mfail) {
    NVSET attrs = nullptr;
    dlow_nvs_set(&attrs, "PartNumber", number);
    PLTstatus st = _x3CreateProcessPart("x0WkBnch", 0, "x0WkBnch", attrs, &part_, &error_, mfail);
    dlow_nvs_destroy(&attrs);
    return st;
  }
  // A stored part with that number (none: no number at all), as the process part.
  void storedPart(const char* number) {
    std::string obid = number ? part(number) : store("Part");
    ASSERT_EQ(dbLoadObject(obid.c_str(), &part_), 0);
  }
  PLTstatus createFile(integer* mfail) {
    success_ = -1;
    return _x3CreatePrcFileAtClass(nullptr, 0, part_, &file_, &success_, &error_, mfail);
  }
  PLTstatus prepare(integer* mfail) {
    success_ = -1;
    nlsStrFree(error_);
    error_ = nullptr;
    return _x3PreparePrcDocAtClass(nullptr, 0, part_, file_, &success_, &error_, mfail);
  }
  std::string error() const { return error_ ? error_ : "<none>"; }
  std::vector<std::string> docsOf(const std::string& file) {
    std::vector<std::string> out;
    SetOfObjects found = nullptr;
    dbQueryAttr("Attach", "Right", 0, file.c_str(), &found);
    for (int i = 0; i < low_set_size(found); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(found, i)), "Left"));
    ulyObjDisposeAll(&found);
    return out;
  }
  ObjectPtr part_ = nullptr, file_ = nullptr;
  string error_ = nullptr;
  int success_ = -1;
};

TEST_F(PrcPart, PartFileAndDocumentAreMadeAndTheDocumentDescribesThePart) {
  confirmProcessDialogs();
  integer mfail = -1;
  ASSERT_EQ(createPart("P-100", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(part_, nullptr);
  EXPECT_EQ(error(), "<none>");
  const std::string partObid = text(part_, "OBID");
  EXPECT_EQ(stored(partObid, "PartNumber"), "P-100");

  ASSERT_EQ(createFile(&mfail), 0);
  ASSERT_EQ(mfail, 0);
  EXPECT_EQ(success_, 1);
  ASSERT_NE(file_, nullptr);
  const std::string fileObid = text(file_, "OBID");
  EXPECT_EQ(stored(fileObid, "Class"), "x0CatPrc");
  EXPECT_EQ(stored(fileObid, "RelativePath"), "P-100.CATProcess");
  EXPECT_EQ(stored(fileObid, "DataItemDesc"), "P-100");
  EXPECT_EQ(stored(fileObid, "OwnerDirName"), "vault1");

  ASSERT_EQ(prepare(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(success_, 1);
  EXPECT_EQ(error(), "<none>");
  const auto docs = docsOf(fileObid);
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(stored(docs[0], "DocumentName"), "P-100");  // as the dialog proposed
  EXPECT_EQ(relationsOf("PartDoc", partObid, docs[0]).size(), 1u);
}

TEST_F(PrcPart, TheGeneralPartCreationsRefusalComesWithItsFirstLineOrNone) {
  const struct {
    const char* name;
    methodPtr_t site;
    const char* error;
  } cases[] = {
      {"the default's cancelled dialog", nullptr, "<none>"},
      {"a site's lines", &refusingWithLines, "The part number is taken."},
      {"a site without lines", &refusingSilently, "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.site) site_.replace("x0WkBnchx3CreatePartExt", c.site);
    objDispose(part_);
    part_ = nullptr;
    nlsStrFree(error_);
    error_ = nullptr;
    integer mfail = -1;
    ASSERT_EQ(createPart("P-1", &mfail), 0);
    EXPECT_EQ(mfail, c.site ? 1001 : 1176);
    EXPECT_EQ(error(), c.error);
    EXPECT_TRUE(relationsOf("PartDoc", "*").empty());
    if (c.site) site_.restore("x0WkBnchx3CreatePartExt");
  }
  SetOfObjects found = nullptr;
  dbQueryAttr("Part", "PartNumber", 0, "P-1", &found);
  EXPECT_EQ(low_set_size(found), 0);
  ulyObjDisposeAll(&found);
}

TEST_F(PrcPart, TheGeneralPartCreationShowsTheDialogOnlyWhenAsked) {
  for (int dialog : {0, 1}) {
    SCOPED_TRACE(dialog);
    const std::string number = "C-" + std::to_string(dialog);
    NVSET attrs = nullptr;
    dlow_nvs_set(&attrs, "PartNumber", number.c_str());
    SetOfStrings lines = low_set_create_str(1);
    ObjectPtr part = nullptr;
    integer mfail = -1;
    // Not one answer queued: a dialog shown is one the user left.
    ASSERT_EQ(_x3CreatePartExt("x0WkBnch", 0, "x0WkBnch", "Part", &part, attrs, nullptr, dialog, &lines, &mfail), 0);
    EXPECT_EQ(mfail, dialog ? 1176 : 0);
    if (dialog == 0) {
      EXPECT_EQ(stored(text(part, "OBID"), "PartNumber"), number);
    } else {
      EXPECT_EQ(text(part, "OBID"), "<none>");  // left, not stored
    }
    EXPECT_EQ(low_set_size(lines), 0);
    objDispose(part);
    low_set_destroy(&lines);
    dlow_nvs_destroy(&attrs);
  }
}

TEST_F(PrcPart, AFileDialogLeftOrAPartNumberThatIsNoFileNameGivesNoFile) {
  const struct {
    const char* name;
    const char* number;
    bool queued;
    integer mfail;
  } cases[] = {
      {"cancelled", "P-2", false, 1176},
      {"no part number", nullptr, true, 1001},
      {"empty", "", true, 1001},
      {"a directory in it", "sub/P", true, 1001},
      {"a backslash", "..\\P", true, 1001},
      {"dot dot", "..", true, 1001},
      {"dot", ".", true, 1001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    objDispose(part_);
    part_ = nullptr;
    nlsStrFree(error_);
    error_ = nullptr;
    storedPart(c.number);
    dropAnswers("x0CatPrcCre");
    if (c.queued) {
      ASSERT_EQ(uiQueueAnswer("x0CatPrcCre", "OKButton\nOwnerDirName=vault1"), 0);
    }
    integer mfail = -1;
    ASSERT_EQ(createFile(&mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(success_, 0);
    EXPECT_EQ(file_, nullptr);
    EXPECT_EQ(error(), "Failed to create CATProcess file.");
    SetOfObjects found = nullptr;
    dbQueryAttr("x0CatPrc", "RelativePath", 0, "*", &found);
    EXPECT_EQ(low_set_size(found), 0);
    ulyObjDisposeAll(&found);
  }
}

class PrcDocument : public PrcPart {
 public:
  void SetUp() override {
    PrcPart::SetUp();
    storedPart("P-3");
    confirmProcessDialogs();
    integer mfail = -1;
    ASSERT_EQ(createFile(&mfail), 0);
    ASSERT_EQ(mfail, 0);
    fileObid_ = text(file_, "OBID");
  }
  std::string fileObid_;
};

TEST_F(PrcDocument, WhatKeepsThePartFromItsDocumentIsSaidWithoutMfail) {
  extraDoc = store("ProdBI", {{"DocumentName", "other"}});
  const struct {
    const char* name;
    const char* key;
    methodPtr_t site;
    bool queued;
    const char* error;
    size_t docs;
  } cases[] = {
      {"the dialog left", nullptr, nullptr, false, "Could not create process document.", 0},
      {"no document attached", "x0CatPrcPrepProcessDialog", &prepareNone, true, "Could not find process document.", 0},
      {"two documents attached", "x0CatPrcPrepProcessDialog", &prepareTwo, true, "Could not find process document.", 2},
      {"the relation refused", "PartDocCreateRelation2", &relationRefused, true,
       "Coud not create relation between part and document.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.key) site_.replace(c.key, c.site);
    dropAnswers("x0CatPrcPrep");
    if (c.queued) {
      ASSERT_EQ(uiQueueAnswer("x0CatPrcPrep", "OKButton"), 0);
    }
    integer mfail = -1;
    ASSERT_EQ(prepare(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(success_, 0);
    EXPECT_EQ(error(), c.error);
    EXPECT_EQ(docsOf(fileObid_).size(), c.docs);  // what the dialog attached stays
    EXPECT_TRUE(relationsOf("PartDoc", text(part_, "OBID")).empty());
    if (c.key) site_.restore(c.key);
    // The next case starts from a file without documents.
    SetOfObjects rels = nullptr;
    dbQueryAttr("Attach", "Right", 0, fileObid_.c_str(), &rels);
    for (int i = 0; i < low_set_size(rels); ++i) dbDeleteObject(text(static_cast<ObjectPtr>(low_set_get(rels, i)), "OBID").c_str());
    ulyObjDisposeAll(&rels);
  }
}

TEST_F(PrcDocument, AFileWithoutDescriptionLeavesTheProposedNameUnset) {
  ObjectPtr f = nullptr;
  ASSERT_EQ(dbLoadObject(fileObid_.c_str(), &f), 0);
  objSetAttribute(f, "DataItemDesc", "");
  ASSERT_EQ(dbStoreObject(f), 0);
  objDispose(file_);
  file_ = f;
  // The user names the document in the dialog.
  dropAnswers("x0CatPrcPrep");
  ASSERT_EQ(uiQueueAnswer("x0CatPrcPrep", "OKButton\nx0CatiaFileDocName=typed"), 0);
  integer mfail = -1;
  ASSERT_EQ(prepare(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(success_, 1);
  const auto docs = docsOf(fileObid_);
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(stored(docs[0], "DocumentName"), "typed");
}

TEST_F(PrcDocument, MissingArgumentsAreAFatalArgumentError) {
  integer mfail = -1;
  int success = -1;
  string error = nullptr;
  EXPECT_EQ(_x3PreparePrcDocAtClass(nullptr, 0, part_, nullptr, &success, &error, &mfail), 10);
  SetOfStrings none = nullptr;
  ObjectPtr part = nullptr;
  NVSET attrs = nullptr;
  dlow_nvs_set(&attrs, "PartNumber", "X");
  EXPECT_EQ(_x3CreatePartExt("x0WkBnch", 0, "x0WkBnch", "Part", &part, attrs, nullptr, 0, &none, &mfail), 10);
  EXPECT_EQ(part, nullptr);
  dlow_nvs_destroy(&attrs);
}

}  // namespace
