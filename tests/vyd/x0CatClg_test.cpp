// The catalog file class and the mapping-file class through their stubs: a catalog made
// from the exchange map into the product work location and registered, each refusal of
// its creation with what it leaves behind, the update of its vault file (in place, refused
// for a user who may not change it) and its display name; a part's mapping file made
// through the create dialog with the part's number, a cancel and a failing copy leaving
// no object.
#include <string>

#include "save_fixture.h"

namespace {

using namespace savetest;

// The registration itself failing: no real cause reaches it once the path lies in a work
// location and the copy is there, so the failure is injected.
PLTstatus refuseFit(void** a) {  // (class, host, path, out object, mfail)
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 4711;
  // The status stays 0 and the refusal travels in mfail alone, so create() has to report st 0
  // together with 4711.
  return 0;
}
PLTstatus refusePost(void** a) {  // a site's post step: (this, infos, mfail)
  *arg<integer*>(a, 2) = 4712;
  return 0;
}
// A site's check before the store that refuses a box CATIA cannot have sent: (this, mfail).
PLTstatus refuseStore(void** a) {
  // v stays null when the creation was given no box value. The null test below comes first because
  // a std::string must not be built from a null pointer.
  string v = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 0), "x0CatiaBndBoxMinX", &v);
  *arg<integer*>(a, 1) = v && std::string(v) == "refused" ? 4713 : 0;
  return 0;
}
// Refuses whatever object it is given, so a test that puts it in place sees the refusal of the
// edit rule and no other cause.
PLTstatus refuseEdit(void** a) {  // the site's edit rule: (this, mfail)
  *arg<integer*>(a, 1) = 1001;
  return 0;
}

// Starts each test with an empty work location and one exchange file. Paths on the host are the
// ones below ux_ without that prefix: ux_ + "/work/tools.catalog" on disk is "/work/tools.catalog"
// in an object or a message.
class CatalogFile : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    fs::create_directories(ux_ + "/work");
    storeUxOwner("WorkSDir", "wux", "/work");
    preferProductWorkLocation("wux");
    storeWorkbenchObject();
    source_ = exchangeFile("tools.catalog", "catalog from CATIA");
  }
  // The -1 values cannot be mistaken for a result: a 0 found after the call was written by the
  // call.
  struct Made {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string obid, path;  // of the object handed out, "<none>" without one
  };
  Made create(NVSET infos = nullptr, PLTconstString host = nullptr, PLTconstString user = nullptr) {
    Made m;
    ObjectPtr obj = reinterpret_cast<ObjectPtr>(&m);  // must be overwritten
    m.st = _x3CreateCatiaCatalog("x0CatClg", 0, "x0CatClg", source_.c_str(), host, user, infos, &obj, &m.mfail);
    // Only a null stands for "no object". The strings are copied here because the object is
    // disposed before the result is returned.
    m.obid = obj ? text(obj, "OBID") : "<none>";
    m.path = obj ? text(obj, "FullPath") : "<none>";
    objDispose(obj);
    return m;
  }
  // Counts the catalogs in the database, not those in memory, so a refused creation that had
  // stored its object would show up as 1. The size is read before the set is disposed.
  static int catalogs() {
    SetOfObjects all = nullptr;
    dbQueryAttr("x0CatClg", "Class", 1, "*", &all);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
  std::string workFile() const { return fs::exists(ux_ + "/work/tools.catalog") ? slurp(ux_ + "/work/tools.catalog") : "<none>"; }
  std::string source_;
};

TEST_F(CatalogFile, ACatalogFromTheExchangeMapIsCopiedRegisteredAndGivenItsModelInformation) {
  NVSET infos = nullptr;
  // The model information reaches the object under another name: D3D_BEX1 with "12.5" is read back
  // below as x0CatiaBndBoxMinX.
  dlow_nvs_set(&infos, "D3D_BEX1", "12.5");
  Made m = create(infos);
  dlow_nvs_destroy(&infos);
  ASSERT_EQ(m.st, 0);
  EXPECT_EQ(m.mfail, 0);
  EXPECT_EQ(workFile(), "catalog from CATIA");
  EXPECT_EQ(m.path, "/work/tools.catalog");
  // create() has disposed its object by now, so the catalog is loaded afresh by its OBID. That
  // shows the box value was stored and not merely set on the object handed out.
  ObjectPtr db = nullptr;
  ASSERT_EQ(dbLoadObject(m.obid.c_str(), &db), 0) << "the catalog is stored";
  EXPECT_EQ(text(db, "Class"), "x0CatClg");
  EXPECT_EQ(text(db, "x0CatiaBndBoxMinX"), "12.5");
  objDispose(db);
  EXPECT_TRUE(shownIds().empty());
}

TEST_F(CatalogFile, WithoutModelInformationOrExchangeAccountTheCatalogIsStoredAllTheSame) {
  Made m = create(nullptr, nullptr, nullptr);
  ASSERT_EQ(m.st, 0);
  EXPECT_EQ(m.mfail, 0);
  ObjectPtr db = nullptr;
  ASSERT_EQ(dbLoadObject(m.obid.c_str(), &db), 0);
  // Without model information the attribute stays unset; it is not filled with a default box.
  EXPECT_EQ(text(db, "x0CatiaBndBoxMinX"), "<none>");
  objDispose(db);
  EXPECT_EQ(workFile(), "catalog from CATIA");
}

TEST_F(CatalogFile, ARefusedCopyIsShownAndLeavesNoObject) {
  struct Case {
    const char* name;
    bool workFileThere;
    int sourceMode;
    const char* id;
    std::string inserts;
    std::string workFileAfter;
  } cases[] = {
      {"work location holds the file", true, 0644, "40x0CatClg002", "CATALOGFILE=/work/tools.catalog", "older"},
      {"exchange file unreadable", false, 0000, "40x0CatClg001", "CATALOGFILE=/xmap/tools.catalog", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves "older" in the work location. Were it still there, the second case
    // would be refused for the occupied place and not for the unreadable source.
    fs::remove(ux_ + "/work/tools.catalog");
    if (c.workFileThere) spit(ux_ + "/work/tools.catalog", "older");
    // Mode 0000 keeps an ordinary user from reading the file; root could still read it, so the
    // second case depends on the account that runs the tests.
    chmod((ux_ + "/xmap/tools.catalog").c_str(), c.sourceMode);
    // Shown texts pile up over the cases, so each round counts from here and expects exactly one
    // more.
    const size_t before = shownTexts().size();
    Made m = create();
    EXPECT_EQ(m.st, 0);
    EXPECT_EQ(m.mfail, 1001);
    EXPECT_EQ(m.obid, "<none>");
    ASSERT_EQ(shownTexts().size(), before + 1);
    EXPECT_EQ(shownTexts().back().id, c.id);
    EXPECT_EQ(shownTexts().back().inserts, c.inserts);
    EXPECT_EQ(workFile(), c.workFileAfter);
    EXPECT_EQ(catalogs(), 0);
  }
}

TEST_F(CatalogFile, AFailingRegistrationRemovesTheCopy) {
  site_.replace("x0CatClgExtFindFitToRegister", refuseFit);
  Made m = create();
  EXPECT_EQ(m.st, 0);
  EXPECT_EQ(m.mfail, 4711);
  EXPECT_EQ(m.obid, "<none>");
  // The file removed here is the one this call had copied. A file that was there before the call
  // stays, as the "older" case above shows.
  EXPECT_EQ(workFile(), "<none>");
  EXPECT_EQ(catalogs(), 0);
}

// After the registration the object is the caller's, whose frame decides what stays.
TEST_F(CatalogFile, AFailureAfterTheRegistrationHandsTheObjectOutWithItsFailure) {
  struct Case {
    const char* key;
    methodPtr_t row;
    integer mfail;
    const char* file;
  } cases[] = {{"x0CatClgx3CreateCatalogPost", refusePost, 4712, "post.catalog"},
               {"x0CatClgDoUpdatePre", refuseStore, 4713, "store.catalog"}};
  NVSET infos = nullptr;
  // The value matters to refuseStore alone, which compares it with "refused". In the first round
  // that row is not in place and refusePost ignores its input.
  dlow_nvs_set(&infos, "D3D_BEX1", "refused");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each round needs a file name of its own: the first leaves post.catalog in the work location,
    // and a second creation under the same name would already be refused at the copy.
    source_ = exchangeFile(c.file, "catalog from CATIA");
    site_.replace(c.key, c.row);
    Made m = create(infos);
    // Taken back within the round, so that the 4713 of the second round cannot be hidden by the
    // 4712 of the first.
    site_.restore(c.key);
    EXPECT_EQ(m.st, 0);
    EXPECT_EQ(m.mfail, c.mfail);
    // Path and file are there in spite of the failing mfail, unlike after a failed registration,
    // where both object and copy are gone.
    EXPECT_EQ(m.path, std::string("/work/") + c.file);
    EXPECT_EQ(slurp(ux_ + "/work/" + c.file), "catalog from CATIA");
  }
  dlow_nvs_destroy(&infos);
}

// Adds a catalog that is already stored, with a vault file whose text differs from the exchange
// file's, so the file's content tells whether the update copied.
class CatalogUpdate : public CatalogFile {
 protected:
  void SetUp() override {
    CatalogFile::SetUp();
    spit(ux_ + "/vault/tools.catalog", "former catalog");
    catalog_ = stored("x0CatClg", "tools.catalog", {{"DataItemDesc", "Tools"}});
    // With backups off the vault should hold one file after an update, which lets a test compare
    // the whole set of names.
    backups(false);
  }
  std::pair<PLTstatus, integer> update(const std::string& path) {
    integer mfail = -1;
    PLTstatus st = _x3UpdateCatiaCatalogAtClass(nullptr, 0, catalog_, path.c_str(), nullptr, nullptr, nullptr, &mfail);
    return {st, mfail};
  }
  ObjectPtr catalog_ = nullptr;
};

TEST_F(CatalogUpdate, TheVaultFileIsReplacedAfterTheObjectIsUpdated) {
  // The casts give make_pair the same pair type that update() returns.
  EXPECT_EQ(update(source_), std::make_pair(PLTstatus(0), integer(0)));
  EXPECT_EQ(vaultFile("tools.catalog"), "catalog from CATIA");
  EXPECT_NE(storedText(catalog_, "x0LastCatiaUpdate"), "<none>");
  EXPECT_EQ(vaultFiles(), (std::set<std::string>{"tools.catalog"})) << "no backup left without backups";
}

TEST_F(CatalogUpdate, AFileAlreadyInPlaceIsNotCopied) {
  EXPECT_EQ(update("/vault/tools.catalog"), std::make_pair(PLTstatus(0), integer(0)));
  EXPECT_EQ(vaultFile("tools.catalog"), "former catalog");
  // The object is updated even though nothing was copied: the stamp does not depend on the copy.
  EXPECT_NE(storedText(catalog_, "x0LastCatiaUpdate"), "<none>");
}

TEST_F(CatalogUpdate, AUserWhoMayNotChangeTheCatalogIsToldByItsDisplayName) {
  site_.replace("x0CatClgx3ValidateSaveModel", refuseEdit);
  EXPECT_EQ(update(source_), std::make_pair(PLTstatus(0), integer(1001)));
  EXPECT_EQ(vaultFile("tools.catalog"), "former catalog");
  // The stamp is still unset, so the refusal takes effect before the object is changed as well as
  // before the file is.
  EXPECT_EQ(storedText(catalog_, "x0LastCatiaUpdate"), "<none>");
  // The expected name is asked of the class itself, so the test holds the message to the display
  // name without fixing how that name is put together.
  string name = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetCatalogDispNameAtClass(nullptr, 0, catalog_, &name, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string display = taken(name);
  EXPECT_NE(display, "<null>");
  ASSERT_FALSE(shownTexts().empty());
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch032");
  EXPECT_EQ(shownTexts().back().inserts, "FILE=" + display);
}

class MapFileCreate : public SaveTest {
 protected:
  // The exchange file is called P-1.map while the part has the number 4711, so the two possible
  // sources of the new file's name can be told apart.
  void SetUp() override {
    SaveTest::SetUp();
    source_ = exchangeFile("P-1.map", "mapping from CATIA");
    ASSERT_EQ(objNew("Part", &part_), 0);
    objSetAttribute(part_, "PartNumber", "4711");
    ASSERT_EQ(dbStoreObject(part_), 0);
    owned_.push_back(part_);
  }
  struct Made {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string obid = "<none>", relPath, desc, original;
  };
  Made create(PLTconstString original) {
    Made m;
    ObjectPtr obj = reinterpret_cast<ObjectPtr>(&m);  // must be overwritten
    m.st = _x3CreateMapFile("x0MapFle", 0, "x0MapFle", source_.c_str(), part_, original, &obj, &m.mfail);
    if (obj) {
      m.obid = text(obj, "OBID");
      // These three are read from the stored object, so they show what the creation saved; they
      // must be fetched while obj is still there to give its identity.
      m.relPath = storedText(obj, "RelativePath");
      m.desc = storedText(obj, "DataItemDesc");
      m.original = storedText(obj, "x0OriginalPartNumber");
    }
    objDispose(obj);
    return m;
  }
  static int mapFiles() {
    SetOfObjects all = nullptr;
    dbQueryAttr("x0MapFle", "Class", 1, "*", &all);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
  std::string source_;
  ObjectPtr part_ = nullptr;
};

TEST_F(MapFileCreate, TheDialogOpensWithThePartNumberAndTheFileIsCopiedIntoTheVault) {
  const struct {
    const char* number;
    PLTconstString original;
  } cases[] = {{"4711", "ORIG-1"}, {"4712", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // The new number is set on the object in hand and not stored. The second round therefore
    // expects 4712.map while the database still has 4711: the dialog is filled from the object
    // passed in.
    objSetAttribute(part_, "PartNumber", c.number);
    // The answer must be queued before create(), which runs the dialog itself, and each round
    // needs one. Its first line is the button, the rest are fields.
    ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton\nOwnerDirName=vault1"), 0);
    Made m = create(c.original);
    ASSERT_EQ(m.st, 0);
    EXPECT_EQ(m.mfail, 0);
    EXPECT_EQ(m.relPath, std::string(c.number) + ".map");
    EXPECT_EQ(m.desc, c.number);
    EXPECT_EQ(m.original, c.original ? c.original : "<none>");
    EXPECT_EQ(vaultFile(std::string(c.number) + ".map"), "mapping from CATIA");
  }
}

TEST_F(MapFileCreate, ACancelledDialogCopiesNothing) {
  // No answer is queued here, and the dialog then counts as cancelled, with mfail 1176.
  Made m = create("ORIG");
  EXPECT_EQ(m.st, 0);
  EXPECT_EQ(m.mfail, 1176);
  EXPECT_EQ(m.obid, "<none>");
  EXPECT_EQ(vaultFiles(), std::set<std::string>{});
  EXPECT_EQ(mapFiles(), 0);
}

TEST_F(MapFileCreate, AFailingCopyLeavesNoMappingFileObject) {
  // The dialog below is still answered with OK, so the creation gets past it and fails at the
  // copy.
  chmod((ux_ + "/xmap/P-1.map").c_str(), 0000);
  ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton\nOwnerDirName=vault1"), 0);
  Made m = create("ORIG");
  EXPECT_EQ(m.st, 0);
  EXPECT_NE(m.mfail, 0);
  EXPECT_EQ(m.obid, "<none>");
  EXPECT_EQ(mapFiles(), 0) << "the dialog's object went with the cleared frame";
  EXPECT_FALSE(fs::exists(ux_ + "/vault/4711.map"));
}

}  // namespace
