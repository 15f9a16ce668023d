// A part's mapping file stored from the exchange map, through the stub: the file passed
// in, the only one of the mapping documents, the user's pick among several, a new one
// under the first document or under a document made for the part, each with its text;
// a path outside the exchange map, a refused edit and a creation the user cancelled.
#include <string>

#include "save_fixture.h"

namespace {

using namespace savetest;

PLTstatus refuseEdit(void** a) {  // (this, message, mfail)
  *arg<integer*>(a, 2) = std::string(arg<PLTconstString>(a, 1)) == "Edit" ? 1001 : 0;
  return 0;
}

// A test relates mapping documents and files to part_ as its case needs, queues the dialog answers
// for the path it takes, calls store() and compares the Outcome with the vault and the database.
class MapFileStore : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    putExchVar("g0Exmap", "/xmap");
    source_ = exchangeFile("P-1.map", "new mapping");
    part_ = make("Part", {{"PartNumber", "P-1"}});
    wb_ = make("x0WkBnch", {});
  }
  ObjectPtr make(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    // The workbench stays an object in memory; everything else made here is stored, which the
    // relations and queries of the tests rely on.
    if (std::string(cls) != "x0WkBnch") {
      EXPECT_EQ(dbStoreObject(o), 0);
    }
    owned_.push_back(o);
    return o;
  }
  void relate(const char* cls, ObjectPtr left, ObjectPtr right) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_CreateRelation2(cls, 0, cls, nullptr, left, right, &rel, &mfail), 0);
    objDispose(rel);
  }
  // A mapping document of the part, with mapping files in the vault of these names.
  ObjectPtr mappingDocument(const V& files) {
    ObjectPtr doc = make("ProdBI", {{"DocumentName", "MAP"}});
    relate("x2PrtMap", part_, doc);
    for (const std::string& f : files) {
      // The vault file starts as "former" and the exchange file as "new mapping", so its content
      // later tells whether it was updated.
      spit(ux_ + "/vault/" + f, "former");
      relate("Attach", doc, stored("x0MapFle", f.c_str(), {{"DataItemDesc", f.c_str()}}));
    }
    return doc;
  }
  struct Outcome {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string file = "<none>";  // the file handed out: its vault name
    V texts;
    bool noSet = false;
  };
  Outcome store(ObjectPtr given = nullptr, const std::string& path = "") {
    Outcome o;
    // The exit takes this object in and out, and whatever it holds afterwards is disposed here. A
    // copy goes in, so the caller's `given` stays its own.
    ObjectPtr file = nullptr;
    if (given) objCopy(given, &file);
    SetOfStrings texts = reinterpret_cast<SetOfStrings>(&o);  // must be overwritten
    o.st = _x3CreOrUpdMapFileAtClass(nullptr, 0, part_, wb_, &file, path.empty() ? source_.c_str() : path.c_str(),
                                     "ORIG", &texts, &o.mfail);
    if (file) o.file = text(file, "RelativePath");
    // Kept separately because an empty list of strings would not tell a null set from a set
    // without members.
    o.noSet = texts == nullptr;
    o.texts = strings(texts);
    low_set_destroy(&texts);
    objDispose(file);
    return o;
  }
  // The mapping files related to a document, by vault name.
  static V filesOf(ObjectPtr doc) {
    // Follows the Attach relations from the document, their Left, to each file, their Right. The
    // sequence is that of the query, and expectNewFileUnder counts on a new file coming last.
    SetOfObjects rels = nullptr;
    EXPECT_EQ(dbQueryAttr("Attach", "Left", 0, text(doc, "OBID").c_str(), &rels), 0);
    V out;
    for (int i = 0; i < low_set_size(rels); ++i) {
      ObjectPtr f = nullptr;
      dbLoadObject(text(static_cast<ObjectPtr>(low_set_get(rels, i)), "Right").c_str(), &f);
      out.push_back(text(f, "RelativePath"));
      objDispose(f);
    }
    ulyObjDisposeAll(&rels);
    return out;
  }
  // The user confirms the mapping file's create dialog in the vault.
  static void confirmCreation() { ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton\nOwnerDirName=vault1"), 0); }
  // A new file made from the exchange map under `doc`, beside the files it had.
  void expectNewFileUnder(ObjectPtr doc, V files) {
    // Queued before store() because the create dialog takes its answer during the call; with
    // nothing queued the creation ends as cancelled with 1176.
    confirmCreation();
    Outcome o = store();
    ASSERT_EQ(o.st, 0);
    EXPECT_EQ(o.mfail, 0);
    EXPECT_EQ(o.file, "P-1.map");
    files.push_back("P-1.map");
    EXPECT_EQ(filesOf(doc), files);
    EXPECT_EQ(vaultFile("P-1.map"), "new mapping");
    // The created file is P-1.map in the vault but P-1 in the message, whereas the update message
    // names the file with its extension.
    EXPECT_EQ(o.texts, V{"The mapping file P-1 was created and stored."});
  }
  std::string source_;
  ObjectPtr part_ = nullptr, wb_ = nullptr;
  plttest::SiteTable site_;
};

TEST_F(MapFileStore, TheOnlyFileOfTheDocumentsIsUpdated) {
  mappingDocument({"old.map"});
  Outcome o = store();
  ASSERT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_EQ(o.file, "old.map");
  EXPECT_EQ(vaultFile("old.map"), "new mapping");
  EXPECT_EQ(o.texts, V{"The mapping file old.map was updated."});
}

TEST_F(MapFileStore, ADocumentWithoutFilesGetsANewOne) {
  // Made first, so it is the one to get the file; the second document, empty as well, is there to
  // show that the order decides.
  ObjectPtr doc = mappingDocument({});
  mappingDocument({});
  expectNewFileUnder(doc, {});
}

TEST_F(MapFileStore, WhenTheUserPicksNoneOfSeveralFilesANewOneGoesUnderTheFirstDocument) {
  ObjectPtr doc = mappingDocument({"a.map", "b.map"});
  // OKButton without a selection means that no file was picked. The creation dialog then asks on
  // its own, with the answer queued by expectNewFileUnder.
  ASSERT_EQ(uiQueueAnswer("x1MapSel", "OKButton"), 0);
  expectNewFileUnder(doc, {"a.map", "b.map"});
}

TEST_F(MapFileStore, APartWithoutMappingDocumentGetsOneAndItsFile) {
  confirmCreation();
  Outcome o = store();
  ASSERT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_EQ(o.file, "P-1.map");
  SetOfObjects rels = nullptr;
  ASSERT_EQ(dbQueryAttr("x2PrtMap", "Left", 0, text(part_, "OBID").c_str(), &rels), 0);
  ASSERT_EQ(low_set_size(rels), 1) << "a mapping document was made for the part";
  ObjectPtr doc = nullptr;
  ASSERT_EQ(dbLoadObject(text(static_cast<ObjectPtr>(low_set_get(rels, 0)), "Right").c_str(), &doc), 0);
  EXPECT_EQ(filesOf(doc), V{"P-1.map"});
  objDispose(doc);
  ulyObjDisposeAll(&rels);
  EXPECT_EQ(o.texts, V{"The mapping file P-1 was created and stored."});
}

TEST_F(MapFileStore, AFilePassedInIsUpdatedWithoutText) {
  // Two files would otherwise bring up the selection dialog; no answer is queued for it because
  // the given file settles the choice.
  mappingDocument({"given.map", "other.map"});
  SetOfObjects hits = nullptr;
  ASSERT_EQ(dbQueryAttr("x0MapFle", "RelativePath", 0, "given.map", &hits), 0);
  Outcome o = store(static_cast<ObjectPtr>(low_set_get(hits, 0)));
  ulyObjDisposeAll(&hits);
  ASSERT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_EQ(o.file, "given.map");
  EXPECT_EQ(vaultFile("given.map"), "new mapping");
  EXPECT_EQ(vaultFile("other.map"), "former");
  EXPECT_TRUE(o.noSet);
}

TEST_F(MapFileStore, APathOutsideTheExchangeMapChangesNothing) {
  fs::create_directories(ux_ + "/elsewhere");
  spit(ux_ + "/elsewhere/P-1.map", "outside");
  // In turn: a plain path elsewhere, one that starts in the map and leaves it through "..", the
  // map directory itself, and a directory whose name merely begins with xmap. Comparing just the
  // first characters with /xmap would let the last three through.
  for (const std::string path : {"/elsewhere/P-1.map", "/xmap/../elsewhere/P-1.map", "/xmap", "/xmapx/P-1.map"}) {
    Outcome o = store(nullptr, path);
    EXPECT_EQ(o.st, 0) << path;
    EXPECT_EQ(o.mfail, 1001) << path;
    EXPECT_EQ(o.file, "<none>") << path;
    EXPECT_TRUE(o.noSet) << path;
  }
  SetOfObjects rels = nullptr;
  ASSERT_EQ(dbQueryAttr("x2PrtMap", "Left", 0, text(part_, "OBID").c_str(), &rels), 0);
  EXPECT_EQ(low_set_size(rels), 0) << "no mapping document was made";
  ulyObjDisposeAll(&rels);
  SetOfObjects files = nullptr;
  ASSERT_EQ(dbQueryAttr("x0MapFle", "Class", 1, "*", &files), 0);
  EXPECT_EQ(low_set_size(files), 0) << "no mapping file was made";
  ulyObjDisposeAll(&files);
}

TEST_F(MapFileStore, ARefusedEditKeepsTheFormerFileAndSaysSo) {
  mappingDocument({"old.map"});
  site_.replace("x0MapFleValidateMsgAccess", refuseEdit);
  Outcome o = store();
  ASSERT_EQ(o.st, 0);
  // The refusal comes through mfail with status 0, and unlike a path outside the map or a
  // cancelled creation it leaves a text for the user.
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(o.file, "old.map") << "the file is still handed out";
  EXPECT_EQ(vaultFile("old.map"), "former");
  EXPECT_EQ(o.texts, V{"You may not change the mapping file old.map."});
}

TEST_F(MapFileStore, ACancelledCreationStoresNoFile) {
  ObjectPtr doc = mappingDocument({});
  // No dialog answer is queued, which stands for the user's cancel. The document existed before
  // and stays, still without a file.
  Outcome o = store();
  ASSERT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 1176);
  EXPECT_EQ(o.file, "<none>");
  EXPECT_EQ(filesOf(doc), V{});
  EXPECT_TRUE(o.noSet);
}

}  // namespace
