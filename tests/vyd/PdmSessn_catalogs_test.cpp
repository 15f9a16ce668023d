// The catalog browser's requests through their stubs, on catalogs made from the exchange
// map by the catalog class itself: the list for browsing and editing as a chain of items,
// a document without identity left out, one the user may not change; the catalog file
// copied into the exchange map on either host's system, refused by the version check, a
// failed copy, an unknown document and an exchange map that names none.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "sessn_fixture.h"
#include "support/sitetable.h"

namespace {

using sessntest::Objects;
using sessntest::Result;
using sessntest::SessnTest;

// Each slot of a holds the address of an argument, so T is the argument's own type. For an out
// parameter T is itself a pointer: arg<integer*>(a, 1) yields the caller's integer*, and the star
// in front writes through it. The cast is unchecked, so index and type must match the signature
// noted at each replacement.
template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// The refusal travels in mfail while the returned status stays 0, so callers see a rule that ran
// and said no, not a call that broke.
PLTstatus refuseEdit(void** a) {  // the site's edit rule: (this, mfail)
  *arg<integer*>(a, 1) = 1001;
  return 0;
}
// The name is an allocated empty string, not null, and mfail is 0. The catalog is therefore left
// out because of the empty name and not because of a failure.
PLTstatus noName(void** a) {  // a site's display name: (this, out name, mfail)
  *arg<string*>(a, 1) = nlsStrDup("");
  *arg<integer*>(a, 2) = 0;
  return 0;
}

// Base for the requests on stored catalogs. catalog() puts a document into the work location, then
// list() or fetch() writes a request file, sends the stub and reads the same file back, because
// the answer is written into the request.
class CatalogRequests : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    // SetUp runs after construction, so these virtual calls reach the overrides of derived
    // fixtures. Called from a constructor they would give the empty strings of this class.
    open(globalKeys(), hostKeys());
    launch();
    putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
    ASSERT_EQ(smSetSessionDbName("pdm"), 0);  // the catalogs made are stored in it
    exchtest::fs::create_directories(ux_ + "/work");
    // Owner "wux" stands for /work on the ux host. As the preferred product work location it is
    // where the created catalogs land, which is why later tests look for /work/tools.catalog.
    storeUxOwner("WorkSDir", "wux", "/work");
    preferProductWorkLocation("wux");
  }
  virtual std::string globalKeys() const { return ""; }
  virtual std::string hostKeys() const { return ""; }
  // A catalog made as the CAD side's save makes it: CATIA's file in the exchange map on
  // "ux", created by the catalog class into the product work location.
  std::string catalog(const std::string& name, const std::string& content) {
    // The file has to lie in the exchange map before the creation, which is given its host path,
    // for example /x/tools.catalog for the name "tools".
    exchtest::spit(ux_ + "/x/" + name + ".catalog", content);
    ObjectPtr obj = nullptr;
    integer mfail = -1;
    const std::string path = "/x/" + name + ".catalog";
    // EXPECT is used since ASSERT cannot return from a function with a result. A failed creation
    // therefore runs on, and the checks on obj and v below make it return an empty OBID.
    EXPECT_EQ(_x3CreateCatiaCatalog("x0CatClg", 0, "x0CatClg", path.c_str(), "ux", nullptr, nullptr, &obj, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    std::string obid;
    string v = nullptr;
    if (obj && objGetAttribute(obj, "OBID", &v) == 0 && v) obid = v;
    objDispose(obj);
    // Taking the source out of the exchange map matters to the fetch tests: a /x/tools.catalog
    // seen later can then only have come from the request's copy.
    exchtest::fs::remove(ux_ + path);
    return obid;
  }
  // Sends a request whose ROOT is empty, so whatever ROOT holds in the returned objects was
  // written by the request.
  Objects list(const char* command, Result* r) {
    writeFile("ux", "/x/c.vyd", {{"COMMAND", {{"COMMAND", command}}}, {"ROOT", {}}});
    *r = send(_x3GetCatalogInfo, {"/x/c.vyd"});
    return readFile("ux", "/x/c.vyd");
  }
  // The chain from ROOT: each item's DISPLAYNAME, FILENAME, CHANGEABLE.
  static std::vector<std::string> chain(const Objects& objs) {
    // Gives one line per item, such as "<display name> tools.catalog 1". A missing key or
    // attribute makes at() throw and fails the test, while an absent NEXT_ITEM ends the walk
    // normally.
    std::vector<std::string> out;
    std::string key = objs.at("ROOT").count("NEXT_ITEM") ? objs.at("ROOT").at("NEXT_ITEM") : "";
    // The guard stops after 20 items, so a chain that leads back to itself gives a wrong list
    // instead of a test that hangs.
    for (int guard = 0; !key.empty() && guard < 20; ++guard) {
      const auto& item = objs.at(key);
      out.push_back(item.at("DISPLAYNAME") + " " + item.at("FILENAME") + " " + item.at("CHANGEABLE"));
      key = item.count("NEXT_ITEM") ? item.at("NEXT_ITEM") : "";
    }
    return out;
  }
  // The defaults describe the ux host. Another host needs all three of exmap, host and file
  // changed together, since the request file is written to and read from the host named here.
  Objects fetch(const std::string& obid, Result* r, const char* exmap = "/x", const char* host = "ux",
                const char* file = "/x/f.vyd") {
    writeFile(host, file,
              {{"COMMAND",
                {{"FILE_OBID", obid}, {"FILE_CLASSNAME", "x0CatClg"}, {"FILE_DB_NAME", ""}, {"EXMAP", exmap}}},
               {"ROOT", {}}});
    *r = send(_x3GetCatalogFile, {file});
    return readFile(host, file);
  }
  // Asks the class for the name instead of spelling it out, so the expectations do not depend on
  // how a display name is composed. The text is copied into out before the string and the object
  // are released.
  std::string displayName(const std::string& obid) {
    ObjectPtr o = nullptr;
    dbLoadObject(obid.c_str(), &o);
    string name = nullptr;
    integer mfail = -1;
    _x3GetCatalogDispNameAtClass(nullptr, 0, o, &name, &mfail);
    std::string out = name ? name : "";
    nlsStrFree(name);
    objDispose(o);
    return out;
  }
  // Replacements made through this member add up within a test; gtest builds a new fixture object,
  // and with it a new table, for the next one.
  plttest::SiteTable site_;
};

// The two declarators run in order, so "tools" is made before "screws". The expected chain follows
// that order, which is not the alphabetical one, and is the same for both commands.
TEST_F(CatalogRequests, BrowsingAndEditingListTheCatalogsAsAChain) {
  const std::string a = catalog("tools", "T"), b = catalog("screws", "S");
  for (const char* command : {"GET_CATALOG_LIST_BROWSE", "GET_CATALOG_LIST_EDIT"}) {
    SCOPED_TRACE(command);
    Result r;
    Objects out = list(command, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_TRUE(r.outputNull);
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
    EXPECT_EQ(chain(out), (std::vector<std::string>{displayName(a) + " tools.catalog 1",
                                                    displayName(b) + " screws.catalog 1"}));
    // ROOT's NEXT_ITEM is itself the key of the first item's object, so this looks up the item for
    // "tools".
    const auto& first = out[out["ROOT"]["NEXT_ITEM"]];
    EXPECT_EQ(first.at("OBID"), a);
    EXPECT_FALSE(first.at("DB_NAME").empty());
    EXPECT_EQ(first.at("CLASSNAME"), "x0CatClg");
    EXPECT_FALSE(first.at("MODIFICATION_DATE_GMT").empty());
  }
}

TEST_F(CatalogRequests, NoCatalogsAnswerDoneWithoutChain) {
  Result r;
  Objects out = list("GET_CATALOG_LIST_BROWSE", &r);
  EXPECT_EQ(r.mfail, 0);
  // Comparing the whole map also rules out a NEXT_ITEM or a STATS entry; an empty list is a plain
  // success.
  EXPECT_EQ(out["ROOT"], (std::map<std::string, std::string>{{"ACTION_SUCCESS", "1"}}));
}

// The edit rule stays replaced when the name is replaced too, so the second list runs under both.
// A refused edit changes a flag in the item, an empty name removes the item.
TEST_F(CatalogRequests, ACatalogWithoutDisplayNameIsLeftOutAndOneTheUserMayNotChangeIsListed) {
  catalog("tools", "T");
  site_.replace("x0CatClgx3ValidateSaveModel", refuseEdit);
  Result r;
  Objects out = list("GET_CATALOG_LIST_BROWSE", &r);
  EXPECT_EQ(r.mfail, 0);
  // The size is asserted because the next line indexes the first entry, whose last character is
  // the CHANGEABLE flag: "... tools.catalog 0".
  ASSERT_EQ(chain(out).size(), 1u);
  EXPECT_EQ(chain(out)[0].substr(chain(out)[0].size() - 1), "0");
  site_.replace("x0CatClgx3GetCatalogDispName", noName);
  out = list("GET_CATALOG_LIST_BROWSE", &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"], (std::map<std::string, std::string>{{"ACTION_SUCCESS", "1"}}));
}

// An unknown command is no failure to the caller: status and mfail are both 0. The sign that
// nothing was done is that ROOT lacks ACTION_SUCCESS.
TEST_F(CatalogRequests, AnUnknownCommandLeavesTheFileAsItWas) {
  for (const char* command : {"GET_CATALOG_LIST", ""}) {
    Result r;
    Objects out = list(command, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(out["ROOT"].size(), 0u) << command;
  }
}

TEST_F(CatalogRequests, TheCatalogFileIsCopiedIntoTheExchangeMapAndAnswered) {
  const std::string obid = catalog("tools", "tool catalog");
  Result r;
  Objects out = fetch(obid, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  // catalog() removed the original from the exchange map, so these bytes were brought back from
  // the work location.
  EXPECT_EQ(bytes(ux_, "/x/tools.catalog"), "tool catalog");
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  const auto& cmd = out["COMMAND"];
  EXPECT_EQ(cmd.at("EXTERNAL_LOCATION"), "/x/tools.catalog");
  EXPECT_EQ(cmd.at("OBID"), obid);
  EXPECT_EQ(cmd.at("CLASSNAME"), "x0CatClg");
  EXPECT_EQ(cmd.at("CHANGEABLE"), "1");
  EXPECT_FALSE(cmd.at("MODIFICATION_DATE_GMT").empty());
  EXPECT_FALSE(cmd.at("DB_NAME").empty());
  // Just the presence of REVISION is checked, as this test fixes no value for it.
  EXPECT_EQ(cmd.count("REVISION"), 1u);
}

// Moves the exchange map to the "win" host while the catalogs are still created from ux, so the
// copy crosses from one host's system to the other.
class WindowsExchangeMap : public CatalogRequests {
 protected:
  std::string hostKeys() const override { return "VYDEXMAPHOST=win\n"; }
};

TEST_F(WindowsExchangeMap, TheCopyIsNamedWithTheHostsSeparator) {
  const std::string obid = catalog("tools", "tool catalog");
  // D:\x on the Windows host is the directory D/x below win_, which is why the copy is looked for
  // there while the answer names D:\x\tools.catalog.
  exchtest::fs::create_directories(win_ + "/D/x");
  Result r;
  Objects out = fetch(obid, &r, "D:\\x", "win", "D:\\x\\f.vyd");
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["COMMAND"]["EXTERNAL_LOCATION"], "D:\\x\\tools.catalog");
  EXPECT_EQ(bytes(win_, "/D/x/tools.catalog"), "tool catalog");
}

// The site's rule of which CATIA release reads which file: none of them here.
PLTstatus tooNew(void** a) {  // (this, file version, session version, out ok, out message, mfail)
  *arg<int*>(a, 7) = 0;
  *arg<string*>(a, 8) = nlsStrDup("tools.catalog is too new for this CATIA");
  *arg<integer*>(a, 9) = 0;
  // The rule itself succeeds: the verdict is the 0 in the ok slot together with the message, with
  // mfail 0. A nonzero mfail here would test a failing rule instead of a refused version.
  return 0;
}

// The key has to come through globalKeys() because the fixture's SetUp hands it to open() before
// the session is launched.
class VersionCheck : public CatalogRequests {
 protected:
  std::string globalKeys() const override { return "VYD_VALIDATE_CATIA_VERSION=ON\n"; }
};

TEST_F(VersionCheck, ACatalogTheSessionCannotReadIsRefusedInTheFile) {
  const std::string obid = catalog("tools", "tool catalog");
  site_.replace("x0CatClgx3ValFileVerForRead", tooNew);
  // The request is written by hand since fetch() has no place for the session's CATIA release,
  // service pack and hotfix.
  writeFile("ux", "/x/f.vyd",
            {{"COMMAND",
              {{"FILE_OBID", obid}, {"FILE_CLASSNAME", "x0CatClg"}, {"EXMAP", "/x"}, {"CATIA_RELEASE", "5"},
               {"CATIA_HOTFIX", "1"}, {"CATIA_SERVICE_PACK", "2"}}},
             {"ROOT", {}}});
  Result r = send(_x3GetCatalogFile, {"/x/f.vyd"});
  Objects out = readFile("ux", "/x/f.vyd");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  // A refused version is answered with an explicit "0" and the rule's message in STATS, and the
  // call still ends with mfail 0. Callers have to read the file to learn of it.
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_EQ(sessntest::split(out["ROOT"]["STATS"]), std::vector<std::string>{"tools.catalog is too new for this CATIA"});
  EXPECT_EQ(out["COMMAND"].count("EXTERNAL_LOCATION"), 0u);
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/x/tools.catalog"));
}

// The document is not found, yet the answer is a success whose slots are present and empty. The
// "<missing>" text keeps an absent slot from passing, since operator[] alone would turn it into an
// empty string.
TEST_F(CatalogRequests, AnUnknownDocumentAnswersDoneWithEmptySlots) {
  Result r;
  Objects out = fetch("no-such-obid", &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  for (const char* s : {"EXTERNAL_LOCATION", "MODIFICATION_DATE_GMT", "OBID", "DB_NAME", "CLASSNAME", "CHANGEABLE",
                        "REVISION"})
    EXPECT_EQ(out["COMMAND"].count(s) ? out["COMMAND"][s] : "<missing>", "") << s;
}

// Two ways to fail with one answer. In the first round the target exists and is read-only; in the
// second the exchange map is the empty string.
TEST_F(CatalogRequests, AFailedCopyOrNoExchangeMapIsAnsweredInTheFile) {
  const std::string obid = catalog("tools", "tool catalog");
  exchtest::spit(ux_ + "/x/tools.catalog", "kept");
  // Mode 0444 keeps an ordinary user from opening the file for writing, which provides the failed
  // copy. The content "kept" shows afterwards that the file was not replaced.
  chmod((ux_ + "/x/tools.catalog").c_str(), 0444);
  for (const char* exmap : {"/x", ""}) {
    SCOPED_TRACE(exmap);
    Result r;
    Objects out = fetch(obid, &r, exmap);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "0");
    // The message names the source in the work location, not the target in the exchange map.
    EXPECT_NE(out["ROOT"]["STATS"].find("/work/tools.catalog"), std::string::npos) << out["ROOT"]["STATS"];
    EXPECT_EQ(out["COMMAND"].count("EXTERNAL_LOCATION"), 0u);
    EXPECT_EQ(bytes(ux_, "/x/tools.catalog"), "kept");
  }
  // An empty exchange map joined with the file name would give "/tools.catalog", a path in the
  // root of the host.
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/tools.catalog")) << "nothing copied to the host's root";
}

// A catalog saved in CATIA brought into the PDM: created without identity, updated with it.
class CatalogSave : public CatalogRequests {
 protected:
  // The base SetUp comes first because it opens and launches the session in which the variable is
  // then set. The exchange map it names bounds the files a save accepts.
  void SetUp() override {
    CatalogRequests::SetUp();
    putVar("g0ExchMp", "g0Exmap", "/x");
  }
  // COMMAND goes out empty, so a size of 0 in the answer means the request described no catalog
  // there.
  Objects save(const std::map<std::string, std::string>& root, Result* r) {
    writeFile("ux", "/x/s.vyd", {{"COMMAND", {}}, {"ROOT", root}});
    *r = send(_x3UpdCreCatalogFrFile, {"/x/s.vyd"});
    return readFile("ux", "/x/s.vyd");
  }
  // Counts the stored catalogs in the database itself, so a test can tell an update or a refusal
  // from a creation whatever the answer file says.
  static int catalogs() {
    SetOfObjects all = nullptr;
    dbQueryAttr("x0CatClg", "Class", 1, "*", &all);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
  static std::string dbName(const std::string& obid) {
    ObjectPtr o = nullptr;
    dbLoadObject(obid.c_str(), &o);
    string v = nullptr;
    objGetAttribute(o, "CurDbName", &v);
    std::string out = v ? v : "";
    objDispose(o);
    return out;
  }
};

// OBID and CLASSNAME are given but DB_NAME is not, and that does not make an identity: a new
// catalog is created with an OBID of its own.
TEST_F(CatalogSave, WithoutIdentityANewCatalogIsCreatedAndAnswered) {
  exchtest::spit(ux_ + "/x/new.catalog", "saved in CATIA");
  Result r;
  Objects out = save({{"OBID", "given"}, {"CLASSNAME", "x0CatClg"}, {"EXTERNAL_LOCATION", "/x/new.catalog"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(bytes(ux_, "/work/new.catalog"), "saved in CATIA");
  ASSERT_EQ(catalogs(), 1);
  const auto& cmd = out["COMMAND"];
  EXPECT_NE(cmd.at("OBID"), "given");
  EXPECT_EQ(cmd.at("CLASSNAME"), "x0CatClg");
  // The relative path is the file's name without its extension: new.catalog gives "new".
  EXPECT_EQ(cmd.at("RELATIVE_PATH"), "new");
  EXPECT_EQ(cmd.at("CHANGEABLE"), "1");
  EXPECT_EQ(cmd.at("DISPLAYNAME"), displayName(cmd.at("OBID")));
  EXPECT_EQ(cmd.at("DB_NAME"), dbName(cmd.at("OBID")));
}

// catalog() has left "first" in the work location and the exchange map now holds "second". An
// update replaces the bytes under the same OBID, and the count of 1 shows that no second object
// was made.
TEST_F(CatalogSave, WithItsIdentityTheCatalogIsUpdated) {
  const std::string obid = catalog("tools", "first");
  exchtest::spit(ux_ + "/x/tools.catalog", "second");
  Result r;
  Objects out = save({{"OBID", obid}, {"CLASSNAME", "x0CatClg"}, {"DB_NAME", dbName(obid)},
                      {"EXTERNAL_LOCATION", "/x/tools.catalog"}},
                     &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(bytes(ux_, "/work/tools.catalog"), "second");
  EXPECT_EQ(out["COMMAND"]["OBID"], obid);
  EXPECT_EQ(catalogs(), 1);
}

// All three parts of an identity are given but match nothing. The request does not fall back to
// creating, and ACTION_SUCCESS is still "1", so the empty COMMAND is what tells that no catalog
// was saved.
TEST_F(CatalogSave, AnIdentityThatFindsNoCatalogChangesNothing) {
  exchtest::spit(ux_ + "/x/tools.catalog", "second");
  Result r;
  Objects out = save({{"OBID", "no-such"}, {"CLASSNAME", "x0CatClg"}, {"DB_NAME", "db"},
                      {"EXTERNAL_LOCATION", "/x/tools.catalog"}},
                     &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["COMMAND"].size(), 0u);
  EXPECT_EQ(catalogs(), 0);
}

// Refuses in two ways at once: mfail is set for the caller, and a message is shown whose status
// becomes the result.
PLTstatus refusePost(void** a) {  // a site's post step: (this, infos, mfail)
  *arg<integer*>(a, 2) = 1001;
  return uiShowText("23x0WkBnch032", nullptr, 0, 1001, "site", "post", 0);
}

// The post step runs when the object and its file already exist, so a refusal there must take back
// both. Unlike a refused fetch, the answer has no ACTION_SUCCESS at all instead of "0".
TEST_F(CatalogSave, ACreateRefusedAfterTheRegistrationLeavesNeitherObjectNorFile) {
  exchtest::spit(ux_ + "/x/new.catalog", "saved in CATIA");
  site_.replace("x0CatClgx3CreateCatalogPost", refusePost);
  Result r;
  Objects out = save({{"EXTERNAL_LOCATION", "/x/new.catalog"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0) << "the refusal shows in the file";
  EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u);
  EXPECT_NE(out["ROOT"]["STATS"].find("You may not change"), std::string::npos) << out["ROOT"]["STATS"];
  EXPECT_EQ(out["COMMAND"].size(), 0u);
  EXPECT_EQ(catalogs(), 0) << "the frame was cleared";
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/work/new.catalog")) << "the registered file was removed";
}

// The edit rule does not stop the creation; it is reported through CHANGEABLE. The request also
// shows that EXTERNAL_LOCATION alone is enough to create a catalog.
TEST_F(CatalogSave, ACatalogTheUserMayNotChangeIsAnsweredSo) {
  exchtest::spit(ux_ + "/x/new.catalog", "saved in CATIA");
  site_.replace("x0CatClgx3ValidateSaveModel", refuseEdit);
  Result r;
  Objects out = save({{"EXTERNAL_LOCATION", "/x/new.catalog"}}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["COMMAND"]["CHANGEABLE"], "0");
}

TEST_F(CatalogSave, ASavedCatalogOutsideTheExchangeMapIsMissing) {
  exchtest::fs::create_directories(ux_ + "/elsewhere");
  // The file really exists, so a refusal of the two paths that name it is due to where it lies and
  // not to a missing source.
  exchtest::spit(ux_ + "/elsewhere/new.catalog", "outside");
  // The third path begins with /x/ but resolves to /elsewhere/new.catalog, so comparing the start
  // of the text with the exchange map would let it through.
  for (const char* path : {"", "/elsewhere/new.catalog", "/x/../elsewhere/new.catalog"}) {
    SCOPED_TRACE(path);
    Result r;
    Objects out = save({{"EXTERNAL_LOCATION", path}}, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u);
    EXPECT_EQ(catalogs(), 0);
  }
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/work/new.catalog"));
}

// The masters of a catalog's items, through the relation the revision holds to its master.
class CatalogMasters : public sessntest::WorkbenchTest {
 protected:
  // Creates an object in the given database and returns its OBID. CurDbName is set before the
  // store, and the OBID is read back after it.
  std::string store(const char* cls, const char* db) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "CurDbName", db);
    EXPECT_EQ(dbStoreObject(o), 0);
    string v = nullptr;
    objGetAttribute(o, "OBID", &v);
    std::string obid = v ? v : "";
    objDispose(o);
    return obid;
  }
  // The revision is the left side and the master the right one. Disposing the three objects
  // releases the memory copies; the relation stays in the database for the request to find.
  void relate(const std::string& revision, const std::string& master) {
    ObjectPtr left = nullptr, right = nullptr, rel = nullptr;
    dbLoadObject(revision.c_str(), &left);
    dbLoadObject(master.c_str(), &right);
    integer mfail = -1;
    EXPECT_EQ(_CreateRelation2("ItmRvPsm", 0, "ItmRvPsm", nullptr, left, right, &rel, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    for (ObjectPtr o : {left, right, rel}) objDispose(o);
  }
  Objects run(const Objects& objs, Result* r) {
    writeFile("ux", "/x/m.vyd", objs);
    *r = send(_x3CtlgGetMasterIds, {"/x/m.vyd"});
    return readFile("ux", "/x/m.vyd");
  }
  // Without next the item gets no NEXT_ITEM key at all, which is how a chain ends.
  static std::map<std::string, std::string> item(const char* kind, const char* cls, const std::string& obid,
                                                 const char* next = nullptr) {
    std::map<std::string, std::string> m{{"VYD_TYPE", kind}, {"CLASSNAME", cls}, {"OBID", obid}};
    if (next) m["NEXT_ITEM"] = next;
    return m;
  }
};

// Revision and master are stored in different databases, so "lib" in the answer proves that the
// value was read from the master. The two items refer to one revision through the two kinds that
// are served.
TEST_F(CatalogMasters, APartRevisionWithOneMasterGivesTheItemItsMaster) {
  const std::string rev = store("Part", "pdm"), mstr = store("PartMstr", "lib");
  relate(rev, mstr);
  // Another window is made current before the request, and the last check expects it to be current
  // again afterwards.
  const std::string other = otherWindow();
  Result r;
  Objects out = run({{"COMMAND", {}},
                     {"ROOT", {{"NEXT_ITEM", "1"}}},
                     {"1", item("READ_TYPE", "Part", rev, "2")},
                     {"2", item("READONLY_TYPE", "Part", rev)}},
                    &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  for (const char* key : {"1", "2"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(out[key]["MASTER_OBID"], mstr);
    EXPECT_EQ(out[key]["MASTER_DB_NAME"], "lib");
    EXPECT_EQ(out[key]["MASTER_CLASSNAME"], "PartMstr");
  }
  EXPECT_EQ(currentWindow(), other);
}

TEST_F(CatalogMasters, ItemsWithoutOneMasterOrOfAnotherKindAreLeftAsTheyAre) {
  // "one" has exactly one master, so items c and d are passed over for their kind alone: c is in
  // lower case and d is UDF_TYPE. Likewise the ProdBI has one master, which leaves its class as
  // the reason for e.
  const std::string twice = store("Part", "pdm"), none = store("Part", "pdm"), one = store("Part", "pdm");
  relate(twice, store("PartMstr", "lib"));
  relate(twice, store("PartMstr", "lib"));
  relate(one, store("PartMstr", "lib"));
  const std::string doc = store("ProdBI", "pdm");
  relate(doc, store("PartMstr", "lib"));
  const Objects in = {{"COMMAND", {}},
                      {"ROOT", {{"NEXT_ITEM", "a"}}},
                      {"a", item("READ_TYPE", "Part", twice, "b")},
                      {"b", item("READ_TYPE", "Part", none, "c")},
                      {"c", item("read_type", "Part", one, "d")},
                      {"d", item("UDF_TYPE", "Part", one, "e")},
                      {"e", item("READ_TYPE", "ProdBI", doc, "f")},
                      {"f", item("READ_TYPE", "Part", "no-such-obid")}};
  Result r;
  Objects out = run(in, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  // Comparing whole items shows that nothing was added, not even empty master slots. Items a and b
  // fail on two masters and on none, and f on an OBID that is not stored.
  for (const char* key : {"a", "b", "c", "d", "e", "f"}) EXPECT_EQ(out[key], in.at(key)) << key;
}

// Item 1 leads to 2 and 2 back to 1. The request has to notice the return and end as a success,
// with both items visited before the loop closes.
TEST_F(CatalogMasters, AChainLeadingBackOrToAMissingKeyEnds) {
  const std::string rev = store("Part", "pdm"), mstr = store("PartMstr", "lib");
  relate(rev, mstr);
  Result r;
  Objects out = run({{"COMMAND", {}},
                     {"ROOT", {{"NEXT_ITEM", "1"}}},
                     {"1", item("READ_TYPE", "Part", rev, "2")},
                     {"2", item("READ_TYPE", "Part", rev, "1")},
                     {"3", item("READ_TYPE", "Part", rev, "gone")}},
                    &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["2"]["MASTER_OBID"], mstr);
  EXPECT_EQ(out["3"].count("MASTER_OBID"), 0u) << "not in the chain";
}

// Catalog scripts from the vault copied into the exchange map.
ObjectPtr& chosenScript() {
  // choose is a plain function and cannot reach the fixture, so the script is passed through this
  // static. The pointer is borrowed: the fixture's script_ owns the object.
  static ObjectPtr s = nullptr;
  return s;
}
// The site's choice of a script: the one the test stored, without masters; none with a
// reason when there is none. (classname, 8 previous values, out script, out 3 masters,
// out error, mfail)
PLTstatus choose(void** a) {
  *arg<ObjectPtr*>(a, 9) = nullptr;
  // The caller gets a copy of its own, so script_ remains the fixture's to dispose of in TearDown.
  if (chosenScript()) objCopy(chosenScript(), arg<ObjectPtr*>(a, 9));
  for (int i = 10; i <= 12; ++i) *arg<string*>(a, i) = nullptr;
  *arg<string*>(a, 13) = chosenScript() ? nullptr : nlsStrDup("no script for this catalog");
  *arg<integer*>(a, 14) = 0;
  // Also without a script the exit reports mfail 0. The 1001 expected by the test for that case is
  // therefore the request's own answer to an empty choice.
  return 0;
}

// A vault holding one script file and the stored object that points to it. Owner "vault1" gives
// /vault and RelativePath adds the name, so the object stands for /vault/bolts.CATScript.
class CatalogScripts : public sessntest::WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    exchtest::fs::create_directories(ux_ + "/vault");
    storeUxOwner("VaultDir", "vault1", "/vault");
    exchtest::spit(ux_ + "/vault/bolts.CATScript", "script text");
    ASSERT_EQ(objNew("x0CatScr", &script_), 0);
    objSetAttribute(script_, "OwnerDirName", "vault1");
    objSetAttribute(script_, "RelativePath", "bolts.CATScript");
    objSetAttribute(script_, "CurDbName", "lib");
    ASSERT_EQ(dbStoreObject(script_), 0);
    chosenScript() = script_;
  }
  void TearDown() override {
    // The static is cleared before the object is disposed, since it outlives the test and would
    // otherwise keep a dangling pointer for the next one.
    chosenScript() = nullptr;
    objDispose(script_);
    WorkbenchTest::TearDown();
  }
  std::string obid() const {
    string v = nullptr;
    objGetAttribute(script_, "OBID", &v);
    return v ? v : "";
  }
  Objects run(const Objects& objs, Result* r) {
    writeFile("ux", "/x/s.vyd", objs);
    *r = send(_x3GetCatalogScript, {"/x/s.vyd"});
    return readFile("ux", "/x/s.vyd");
  }
  ObjectPtr script_ = nullptr;
  plttest::SiteTable site_;
};

// ROOT's SCRIPT first names an object that is not in the file. The request replaces the key with
// that of a new object, whose RESULT in turn names the object holding the answer.
TEST_F(CatalogScripts, TheChosenScriptIsCopiedAndAnsweredInANewResult) {
  site_.replace("g0GenBinx3GetScriptForInsClg", choose);
  Result r;
  Objects out = run({{"COMMAND", {{"COMMAND", "GET_SCRIPT"}, {"EXMAP", "/x"}, {"VYD_DYNAMIC_CATALOG", "ON"}}},
                     {"ROOT", {{"SCRIPT", "gone"}}}},
                    &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  const std::string scriptKey = out["ROOT"]["SCRIPT"];
  ASSERT_NE(scriptKey, "gone");
  const auto& result = out[out[scriptKey]["RESULT"]];
  // DESCRIPTION is the file name without its extension, and the three MSTR slots are empty because
  // choose hands out null masters. The comparison covers the whole map, so a further slot would
  // fail it.
  EXPECT_EQ(result, (std::map<std::string, std::string>{{"OBID", obid()},
                                                         {"CLASSNAME", "x0CatScr"},
                                                         {"DB_NAME", "lib"},
                                                         {"EXTERNAL_LOCATION", "/x/bolts.CATScript"},
                                                         {"DESCRIPTION", "bolts"},
                                                         {"MSTR_OBID", ""},
                                                         {"MSTR_CLASSNAME", ""},
                                                         {"MSTR_DB_NAME", ""}}));
  EXPECT_EQ(bytes(ux_, "/x/bolts.CATScript"), "script text");
}

// The stored script still exists; just the exit's choice is emptied. The exit's text reaches the
// caller through STATS.
TEST_F(CatalogScripts, NoChoiceIsAnsweredWithTheExitsReason) {
  chosenScript() = nullptr;
  site_.replace("g0GenBinx3GetScriptForInsClg", choose);
  Result r;
  Objects out = run({{"COMMAND", {{"COMMAND", "GET_SCRIPT"}, {"EXMAP", "/x"}}}, {"ROOT", {}}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u);
  EXPECT_EQ(sessntest::split(out["ROOT"]["STATS"]), std::vector<std::string>{"no script for this catalog"});
}

// No exit is replaced here, since the request names the script by its identity. The location is
// written into the same object "s", where GET_SCRIPT makes a new one.
TEST_F(CatalogScripts, TheNamedScriptIsFetchedIntoTheExchangeMap) {
  Result r;
  Objects out = run({{"COMMAND", {{"COMMAND", "FETCH_SCRIPT"}, {"EXMAP", "/x"}}},
                     {"ROOT", {{"SCRIPT", "s"}}},
                     {"s", {{"OBID", obid()}, {"CLASSNAME", "x0CatScr"}, {"DB_NAME", "lib"}}}},
                    &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["s"]["EXTERNAL_LOCATION"], "/x/bolts.CATScript");
  EXPECT_EQ(bytes(ux_, "/x/bolts.CATScript"), "script text");
}

// A script whose path would leave its vault (by "..", as an absolute name, through a link,
// or as a full path the object holds) is fetched as one whose file is not there: nothing is
// copied, the copy's failure is answered. A vault reached through a link of its own, and a
// link that stays inside the vault, give the vault's file.
TEST_F(CatalogScripts, AScriptWhosePathLeavesItsVaultIsFetchedAsAMissingOne) {
  namespace fs = exchtest::fs;
  // The secret lies in the host's root, next to the vault, so a path that climbs one level out
  // would reach a real file.
  exchtest::spit(ux_ + "/secret.CATScript", "secret");
  fs::create_directories(ux_ + "/vault/sub");
  fs::create_symlink(ux_ + "/secret.CATScript", ux_ + "/vault/out.CATScript");
  // A relative link resolves from the directory it lies in, so this one leads from /vault to the
  // secret just as the absolute link above does.
  fs::create_symlink("../secret.CATScript", ux_ + "/vault/rel.CATScript");
  fs::create_symlink(ux_ + "/vault/bolts.CATScript", ux_ + "/vault/in.CATScript");
  fs::create_directory_symlink(ux_, ux_ + "/vault/up");
  // vault2 is registered under /vlink, a link to /vault. Its files resolve to paths that do not
  // begin with /vlink, so a check has to resolve the vault's own path as well before comparing the
  // two.
  fs::create_directory_symlink(ux_ + "/vault", ux_ + "/vlink");
  storeUxOwner("VaultDir", "vault2", "/vlink");
  struct Case {
    const char* owner;
    const char* rel;
    const char* held;    // a FullPath the object already holds
    const char* copied;  // what the exchange map gets; none: answered as missing
  } cases[] = {
      {"vault1", "missing.CATScript", nullptr, nullptr},  // a file that is not there
      {"vault1", "../secret.CATScript", nullptr, nullptr},
      {"vault1", "sub/../../secret.CATScript", nullptr, nullptr},
      {"vault1", "/secret.CATScript", nullptr, nullptr},
      {"vault1", "out.CATScript", nullptr, nullptr},
      {"vault1", "rel.CATScript", nullptr, nullptr},
      {"vault1", "up/secret.CATScript", nullptr, nullptr},
      {"vault1", "held.CATScript", "/secret.CATScript", nullptr},
      {"vault1", "held.CATScript", "/vault/../secret.CATScript", nullptr},
      {"vault2", "out.CATScript", nullptr, nullptr},
      {"vault1", "in.CATScript", nullptr, "script text"},
      {"vault2", "bolts.CATScript", nullptr, "script text"},
      {"vault1", "held.CATScript", "/vault/bolts.CATScript", "script text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + " " + c.rel + " " + (c.held ? c.held : ""));
    ObjectPtr s = nullptr;
    ASSERT_EQ(objNew("x0CatScr", &s), 0);
    objSetAttribute(s, "OwnerDirName", c.owner);
    objSetAttribute(s, "RelativePath", c.rel);
    // No file held.CATScript exists in the vault, so in the last case the text can only come from
    // the FullPath the object holds.
    if (c.held) objSetAttribute(s, "FullPath", c.held);
    objSetAttribute(s, "CurDbName", "lib");
    ASSERT_EQ(dbStoreObject(s), 0);
    string id = nullptr;
    objGetAttribute(s, "OBID", &id);
    const std::string obid = id ? id : "";
    objDispose(s);
    Result r;
    Objects out = run({{"COMMAND", {{"COMMAND", "FETCH_SCRIPT"}, {"EXMAP", "/x"}}},
                       {"ROOT", {{"SCRIPT", "s"}}},
                       {"s", {{"OBID", obid}, {"CLASSNAME", "x0CatScr"}, {"DB_NAME", "lib"}}}},
                      &r);
    EXPECT_EQ(r.status, 0);
    // The location is answered even when the copy fails, so a filled EXTERNAL_LOCATION does not
    // mean that the file is there.
    const std::string target = out["s"]["EXTERNAL_LOCATION"];
    // The test must stop on an empty target, because the remove at the end of the loop would then
    // name the host's root directory itself.
    ASSERT_FALSE(target.empty());
    if (c.copied) {
      EXPECT_EQ(r.mfail, 0);
      EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
      EXPECT_EQ(bytes(ux_, target), c.copied);
    } else {
      // The paths that leave the vault give the same mfail and message as the first case, a file
      // that does not exist, so the answer does not tell the two apart.
      EXPECT_EQ(r.mfail, 31100) << "the source is missing";
      EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u);
      EXPECT_EQ(shownIds().back(), "99x0WkBnch002");
      EXPECT_FALSE(fs::exists(ux_ + target));
    }
    // Removes the copy so that it cannot be taken for the result of a later case, several of which
    // use the same file name.
    fs::remove(ux_ + target);
  }
}

// A script object that is not found ends with mfail 0 and a text in STATS, whereas a found object
// whose file is missing ends with mfail 31100.
TEST_F(CatalogScripts, AScriptThatIsNotFoundIsToldInTheFile) {
  Result r;
  Objects out = run({{"COMMAND", {{"COMMAND", "FETCH_SCRIPT"}, {"EXMAP", "/x"}}},
                     {"ROOT", {{"SCRIPT", "s"}}},
                     {"s", {{"OBID", "no-such"}, {"CLASSNAME", "x0CatScr"}, {"DB_NAME", "lib"}}}},
                    &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u);
  EXPECT_EQ(sessntest::split(out["ROOT"]["STATS"]), std::vector<std::string>{"The catalog script could not be found."});
}

// In the last case ROOT names "s" but the file holds no such object. The three cases end alike
// with mfail 1001.
TEST_F(CatalogScripts, RequestsThatCannotBeServedChangeNothingButTheFile) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> command, root;
  } cases[] = {
      {"unknown request", {{"COMMAND", "GET_SCRIPTS"}, {"EXMAP", "/x"}}, {}},
      {"no request", {{"EXMAP", "/x"}}, {}},
      {"no script named", {{"COMMAND", "FETCH_SCRIPT"}, {"EXMAP", "/x"}}, {{"SCRIPT", "s"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r;
    Objects out = run({{"COMMAND", c.command}, {"ROOT", c.root}}, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 1001);
    // ROOT must come back exactly as it was sent, so neither ACTION_SUCCESS nor STATS is added;
    // mfail is the sign of the refusal.
    EXPECT_EQ(out["ROOT"], c.root);
  }
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/x/bolts.CATScript"));
}

TEST_F(CatalogScripts, ARequestWithoutExchangeMapCopiesNothing) {
  Result r;
  Objects out = run({{"COMMAND", {{"COMMAND", "FETCH_SCRIPT"}}}, {"ROOT", {{"SCRIPT", "s"}}},
                     {"s", {{"OBID", obid()}, {"CLASSNAME", "x0CatScr"}, {"DB_NAME", "lib"}}}},
                    &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 20) << "the message's status, as the stub hands it on";
  // Asserted because back() on an empty list is undefined.
  ASSERT_FALSE(shownIds().empty());
  EXPECT_EQ(shownIds().back(), "23x0WkBnch018");
  EXPECT_EQ(out["s"].count("EXTERNAL_LOCATION"), 0u);
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/x/bolts.CATScript"));
}

}  // namespace
