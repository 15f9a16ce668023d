// A part's mapping file through the session's stub: stored from the exchange map (created
// through the mapping-file class's dialog, then updated by its identity), fetched by its
// identity or through the part with none, one or two files (the user choosing), a file of
// another class named as a mapping file, a description that is no file name, and requests
// that end early.
#include <gtest/gtest.h>

#include <string>

#include "sessn_fixture.h"

namespace {

using sessntest::Objects;
using sessntest::Result;

using Slots = std::map<std::string, std::string>;

// Stores, fetches and looks up a part's mapping file by sending requests in an exchange file and
// checking the answer, the copies in /x and the files in the vault. The fixture sets up the
// database, a vault and one part. run() writes a request and returns the parsed answer, and
// created() uses it to make a first file whose identity the tests send back. OriginalNumber makes
// its file directly through the mapping-file class and asks for it by number with get(), and
// WindowsOriginalNumber repeats that with another exchange host. Dialog answers are queued before
// the call that asks for them.
class MappingFiles : public sessntest::SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    // hostKeys() is virtual and called from SetUp, not from a constructor, so a derived fixture's
    // keys take effect.
    open("", hostKeys());
    launch();
    putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
    ASSERT_EQ(smSetSessionDbName("pdm"), 0);
    exchtest::fs::create_directories(ux_ + "/vault");
    // Ties the vault name that the dialog answers choose to the directory just made: a file stored
    // as P-1.map is then found at /vault/P-1.map below ux_.
    storeUxOwner("VaultDir", "vault1", "/vault");
    putVar("g0ExchMp", "g0Exmap", "/x");
    part_ = storeObject("Part", {{"PartNumber", "P-1"}});
  }
  virtual std::string hostKeys() const { return ""; }
  // Returns the new object's OBID, copied before the object is disposed. The tests keep such ids
  // and load the object again when they need it.
  std::string storeObject(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    std::string obid = attrOf(o, "OBID");
    objDispose(o);
    return obid;
  }
  // A missing attribute and an empty one both come back as "".
  static std::string attrOf(ObjectPtr o, const char* name) {
    string v = nullptr;
    objGetAttribute(o, name, &v);
    return v ? v : "";
  }
  static std::string stored(const std::string& obid, const char* name) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return "<not stored>";
    std::string v = attrOf(o, name);
    objDispose(o);
    return v;
  }
  // The three slots that identify a stored object in a request; a mapping file is named by the
  // same three.
  Slots partSlots() const { return {{"OBID", part_}, {"CLASSNAME", "Part"}, {"DB_NAME", "pdm"}}; }
  // The command slots replace the default as a whole, so passing {} sends a request without EXMAP.
  // ROOT names the part's object "p" and the mapping object "M1"; a result comes back as
  // "M1_Result".
  Objects run(const char* request, const Slots& mapping, Result* r, const Slots& command = {{"EXMAP", "/x"}}) {
    Slots cmd = command;
    cmd["COMMAND"] = request;
    writeFile("ux", "/x/m.vyd", {{"COMMAND", cmd}, {"ROOT", {{"PART", "p"}, {"MAPPING_FILE", "M1"}}}, {"p", partSlots()},
                                 {"M1", mapping}});
    *r = send(_x3ProcessMappingFile, {"/x/m.vyd"});
    return readFile("ux", "/x/m.vyd");
  }
  // A mapping file made for the part from the exchange map, its identity as the answer gave it.
  Slots created(const std::string& content) {
    exchtest::spit(ux_ + "/x/P-1.map", content);
    // Presses OK in the creation dialog with vault1 as the owner directory.
    EXPECT_EQ(uiQueueAnswer("x1CTFCre", "OKButton\nOwnerDirName=vault1"), 0);
    Result r;
    Objects out = run("STORE", {{"EXTERNAL_LOCATION", "/x/P-1.map"}, {"OPCODE", "CREATE"}}, &r);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
    // Were there no result, this would be an empty map, and a later made.at() would throw.
    return out["M1_Result"];
  }
  std::string part_;
};

TEST_F(MappingFiles, AStoreCreatesTheFileAndAnUpdateReplacesItsContent) {
  const Slots made = created("first");
  EXPECT_EQ(made.at("CLASSNAME"), "x0MapFle");
  EXPECT_EQ(made.at("DB_NAME"), "pdm");
  EXPECT_EQ(bytes(ux_, "/vault/P-1.map"), "first");
  exchtest::spit(ux_ + "/x/P-1.map", "second");
  Result r;
  // An update is the identity from the creation with a location and an opcode added. No dialog
  // answer is queued, since the file already has its place in the vault.
  Slots update = made;
  update["EXTERNAL_LOCATION"] = "/x/P-1.map";
  update["OPCODE"] = "UPDATE";
  Objects out = run("STORE", update, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["M1"]["RESULT"], "M1_Result");
  // The update keeps the identity: the new content goes into the same stored object. As the whole
  // map is compared, an additional slot would fail too.
  EXPECT_EQ(out["M1_Result"], made);
  EXPECT_EQ(bytes(ux_, "/vault/P-1.map"), "second");
}

TEST_F(MappingFiles, AFetchByIdentityOrByPartCopiesTheFileIntoTheExchangeMap) {
  const Slots made = created("mapping");
  // The source of the store is removed, so a file found here later must come from the fetch.
  exchtest::fs::remove(ux_ + "/x/P-1.map");
  // Empty slots name no file, so it is looked up through the part. With one file there is nothing
  // to choose, and no dialog answer is queued.
  for (const Slots& mapping : {made, Slots{}}) {
    SCOPED_TRACE(mapping.empty() ? "by part" : "by identity");
    Result r;
    Objects out = run("FETCH", mapping, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
    // A fetch answers the identity with two slots added: where the copy lies and whether it may be
    // changed.
    Slots want = made;
    want["EXTERNAL_LOCATION"] = "/x/P-1.map";
    want["CHANGEABLE"] = "1";
    EXPECT_EQ(out["M1_Result"], want);
    EXPECT_EQ(bytes(ux_, "/x/P-1.map"), "mapping");
    exchtest::fs::remove(ux_ + "/x/P-1.map");
  }
}

TEST_F(MappingFiles, APartWithoutMappingFileAnswersDoneWithoutResult) {
  Result r;
  Objects out = run("FETCH", {}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  // ACTION_SUCCESS is "1" with or without a file, so the missing result object is what tells the
  // caller that the part has none.
  EXPECT_EQ(out.count("M1_Result"), 0u);
}

TEST_F(MappingFiles, OfTwoFilesTheUsersChoiceIsFetched) {
  const Slots first = created("first");
  // A second mapping file beside the first, made by the class's own creation.
  ObjectPtr part = nullptr, file = nullptr, doc = nullptr, rel = nullptr;
  ASSERT_EQ(dbLoadObject(part_.c_str(), &part), 0);
  exchtest::spit(ux_ + "/x/second.map", "second");
  // Changed on the loaded object, which the test does not store. The second file is thus named
  // after P-2, and its copy /x/P-2.map cannot be mistaken for the first.
  objSetAttribute(part, "PartNumber", "P-2");
  ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton\nOwnerDirName=vault1"), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3CreateMapFile("x0MapFle", 0, "x0MapFle", "/x/second.map", part, nullptr, &file, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  SetOfObjects rels = nullptr;
  // The first creation linked the part to one document. The second file is attached to that same
  // document, so the lookup through the part finds two files.
  ASSERT_EQ(dbQueryAttr("x2PrtMap", "Left", 0, part_.c_str(), &rels), 0);
  ASSERT_EQ(low_set_size(rels), 1);
  ASSERT_EQ(dbLoadObject(attrOf(static_cast<ObjectPtr>(low_set_get(rels, 0)), "Right").c_str(), &doc), 0);
  ASSERT_EQ(_CreateRelation2("Attach", 0, "Attach", nullptr, doc, file, &rel, &mfail), 0);
  // The line by which the selection dialog lists the file: description, owner and sequence parted
  // by ", ". It and the OBID are read before the objects are disposed.
  const std::string line = attrOf(file, "DataItemDesc") + ", " + attrOf(file, "OwnerName") + ", " +
                           attrOf(file, "Sequence");
  const std::string second = attrOf(file, "OBID");
  ulyObjDisposeAll(&rels);
  for (ObjectPtr o : {part, file, doc, rel}) objDispose(o);
  // "=+" after the line marks that entry as selected; the text must match the listed line.
  ASSERT_EQ(uiQueueAnswer("x1MapSel", ("OKButton\nx0MapSelectionList=" + line + "=+").c_str()), 0);
  Result r;
  Objects out = run("FETCH", {}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["M1_Result"]["OBID"], second);
  EXPECT_EQ(bytes(ux_, "/x/P-2.map"), "second");
  EXPECT_NE(first.at("OBID"), second);
}

TEST_F(MappingFiles, AFileOfAnotherClassIsNoMappingFile) {
  created("mapping");
  // The file really lies in the vault, so the class alone keeps it from being fetched.
  exchtest::spit(ux_ + "/vault/secret.CATScript", "not for CATIA");
  const std::string other = storeObject("x0CatScr", {{"OwnerDirName", "vault1"}, {"RelativePath", "secret.CATScript"},
                                                     {"DataItemDesc", "secret"}, {"CurDbName", "pdm"}});
  Result r;
  // The part does have a mapping file, yet the fetch does not fall back on it when the identity
  // names another class: it answers done without a result.
  Objects out = run("FETCH", {{"OBID", other}, {"CLASSNAME", "x0CatScr"}, {"DB_NAME", "pdm"}}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out.count("M1_Result"), 0u);
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/x/secret.CATScript"));
  exchtest::spit(ux_ + "/x/P-1.map", "stored over");
  // The store behaves differently from the fetch: given the foreign identity, it updates the
  // mapping file that belongs to the part.
  out = run("STORE",
            {{"OBID", other}, {"CLASSNAME", "x0CatScr"}, {"DB_NAME", "pdm"}, {"EXTERNAL_LOCATION", "/x/P-1.map"},
             {"OPCODE", "UPDATE"}},
            &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(bytes(ux_, "/vault/secret.CATScript"), "not for CATIA");
  EXPECT_EQ(bytes(ux_, "/vault/P-1.map"), "stored over") << "the part's own mapping file took it";
}

TEST_F(MappingFiles, ADescriptionThatIsNoFileNameNamesTheCopyVydMapping) {
  const Slots made = created("mapping");
  ObjectPtr f = nullptr;
  ASSERT_EQ(dbLoadObject(made.at("OBID").c_str(), &f), 0);
  // Joined to /x as it stands, this description would give /x/../outside.map, a path beside the
  // exchange map.
  objSetAttribute(f, "DataItemDesc", "../outside");
  // The fetch gets just the identity, so the changed description has to be in the database before
  // the request is sent.
  ASSERT_EQ(dbStoreObject(f), 0);
  objDispose(f);
  Result r;
  Objects out = run("FETCH", made, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["M1_Result"]["EXTERNAL_LOCATION"], "/x/vyd_mapping.map");
  EXPECT_EQ(bytes(ux_, "/x/vyd_mapping.map"), "mapping");
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/outside.map"));
}

TEST_F(MappingFiles, AFetchWithoutExchangeMapIsAFailedCopy) {
  const Slots made = created("mapping");
  Result r;
  // The empty command slots leave out EXMAP; run() still adds the request's own name.
  Objects out = run("FETCH", made, &r, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_NE(out["ROOT"]["STATS"].find("could not be copied"), std::string::npos) << out["ROOT"]["STATS"];
  // With an empty map in front, the copy's path would have been /P-1.map, at the top of the host's
  // tree.
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/P-1.map"));
}

TEST_F(MappingFiles, RequestsThatEndEarly) {
  // The endings differ in how much they say. "store" in lower case is an unknown request and gets
  // no ACTION_SUCCESS at all; a missing opcode gets "0" but neither text nor mfail; a wrong opcode
  // or a missing path gets "0", a text and 1001.
  struct Case {
    const char* name;
    const char* request;
    Slots mapping;
    integer mfail;
    const char* success;  // nullptr: not written
    std::string stats;
  } cases[] = {
      {"unknown request", "store", {{"OPCODE", "CREATE"}}, 0, nullptr, ""},
      {"no opcode", "STORE", {{"EXTERNAL_LOCATION", "/x/P-1.map"}}, 0, "0", ""},
      {"opcode in lower case", "STORE", {{"EXTERNAL_LOCATION", "/x/P-1.map"}, {"OPCODE", "create"}}, 1001, "0",
       "Unsupported opcode \"create\"."},
      {"no full path", "STORE", {{"OPCODE", "CREATE"}}, 1001, "0", "Full path of mapping file doesn't exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r;
    Objects out = run(c.request, c.mapping, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, c.mfail);
    EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS") ? out["ROOT"]["ACTION_SUCCESS"] : "<none>",
              c.success ? c.success : "<none>");
    EXPECT_EQ(sessntest::split(out["ROOT"]["STATS"]),
              c.stats.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.stats});
  }
}

// The mapping file of an original part number, made by the mapping-file class for it.
class OriginalNumber : public MappingFiles {
 protected:
  void SetUp() override {
    MappingFiles::SetUp();
    ObjectPtr part = nullptr, file = nullptr;
    ASSERT_EQ(dbLoadObject(part_.c_str(), &part), 0);
    // Where the source lies and how its path is spelled depend on the exchange host, so a derived
    // fixture can replace this step.
    const std::string source = xmapFile("mapping of ORIG-7");
    ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton\nOwnerDirName=vault1"), 0);
    integer mfail = -1;
    // The extra "ORIG-7" argument ties the file to that original number; the test with two files
    // passes null there.
    ASSERT_EQ(_x3CreateMapFile("x0MapFle", 0, "x0MapFle", source.c_str(), part, "ORIG-7", &file, &mfail), 0);
    ASSERT_EQ(mfail, 0);
    obid_ = attrOf(file, "OBID");
    // Kept for get(), which has to name this file in the selection dialog; read while the object
    // is still loaded.
    line_ = attrOf(file, "DataItemDesc") + ", " + attrOf(file, "OwnerName") + ", " + attrOf(file, "Sequence");
    objDispose(file);
    objDispose(part);
  }
  // The CATIA file in the exchange map, as the exchange host names it.
  virtual std::string xmapFile(const std::string& content) {
    exchtest::spit(ux_ + "/x/P-1.map", content);
    return "/x/P-1.map";
  }
  virtual const char* host() const { return "ux"; }
  // A null number leaves ORIGINAL_PARTNUMBER out of the request, which is not the same as sending
  // it empty.
  Objects get(const char* number, Result* r, const char* exmap = "/x", const char* file = "/x/g.vyd") {
    Slots root;
    if (number) root["ORIGINAL_PARTNUMBER"] = number;
    // The lookup lets the user confirm the file it found.
    if (number && std::string(number) == "ORIG-7") {
      EXPECT_EQ(uiQueueAnswer("x1MapSel", ("OKButton\nx0MapSelectionList=" + line_ + "=+").c_str()), 0);
    }
    writeFile(host(), file, {{"COMMAND", {{"COMMAND", "GET_MAPPING_FILE"}, {"EXMAP", exmap}}}, {"ROOT", root}});
    *r = send(_x3GetMappingFile, {file});
    return readFile(host(), file);
  }
  std::string obid_, line_;
};

TEST_F(OriginalNumber, TheFileIsCopiedUnderThePartNumberAndAnswered) {
  Result r;
  Objects out = get("ORIG-7", &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  // ROOT names the answer's object in MAPPING_FILE, so the result takes two lookups. The copy is
  // called ORIG-7.map although it was made from P-1.map, and unlike a fetch the answer has no
  // CHANGEABLE.
  EXPECT_EQ(out[out["ROOT"]["MAPPING_FILE"]], (Slots{{"EXTERNAL_LOCATION", "/x/ORIG-7.map"},
                                                     {"OBID", obid_},
                                                     {"DB_NAME", "pdm"},
                                                     {"CLASSNAME", "x0MapFle"}}));
  EXPECT_EQ(bytes(ux_, "/x/ORIG-7.map"), "mapping of ORIG-7");
}

TEST_F(OriginalNumber, ANumberWithoutFileAnswersThreeWithTheLookupsText) {
  Result r;
  Objects out = get("ORIG-8", &r);
  EXPECT_EQ(r.mfail, 0);
  // "3" means that no file belongs to the number. It is no failure: mfail is 0, and the lookup's
  // text is passed on in STATS.
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "3");
  EXPECT_EQ(sessntest::split(out["ROOT"]["STATS"]), std::vector<std::string>{"No mapping file belongs to part ORIG-8."});
  EXPECT_EQ(out["ROOT"].count("MAPPING_FILE"), 0u);
}

TEST_F(OriginalNumber, ANumberThatIsNoFileNameOrNoExchangeMapCopiesNothing) {
  struct Case {
    // A number with a path in it, no number at all, and a good number with an empty exchange map:
    // all three fail with 1001 and "0".
    const char* number;
    const char* exmap;
  } cases[] = {{"../ORIG-7", "/x"}, {nullptr, "/x"}, {"ORIG-7", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number ? c.number : "<none>") + " in [" + c.exmap + "]");
    Result r;
    Objects out = get(c.number, &r, c.exmap);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 1001);
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "0");
    EXPECT_EQ(out["ROOT"].count("MAPPING_FILE"), 0u);
  }
  // Both "../ORIG-7" below /x and "ORIG-7" below an empty map would end at this path, so one check
  // after the loop covers both rows.
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/ORIG-7.map"));
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/ORIG-7.map.map"));
}

// Replaces the three steps that depend on the host and inherits the rest. The vault stays on ux,
// so the file passes between two hosts on its way in and out.
class WindowsOriginalNumber : public OriginalNumber {
 protected:
  std::string hostKeys() const override { return "VYDEXMAPHOST=win\n"; }
  std::string xmapFile(const std::string& content) override {
    // Drive D: of the Windows host is the directory D below win_, so D:\x\P-1.map is the file
    // /D/x/P-1.map there.
    exchtest::fs::create_directories(win_ + "/D/x");
    exchtest::spit(win_ + "/D/x/P-1.map", content);
    return "D:\\x\\P-1.map";
  }
  const char* host() const override { return "win"; }
};

TEST_F(WindowsOriginalNumber, TheCopyIsNamedWithTheHostsSeparator) {
  Result r;
  Objects out = get("ORIG-7", &r, "D:\\x", "D:\\x\\g.vyd");
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  // The folder and the file name are joined with a backslash, as the exchange host writes paths,
  // and not with the slash of the ux tests.
  EXPECT_EQ(out[out["ROOT"]["MAPPING_FILE"]]["EXTERNAL_LOCATION"], "D:\\x\\ORIG-7.map");
  EXPECT_EQ(bytes(win_, "/D/x/ORIG-7.map"), "mapping of ORIG-7");
}

}  // namespace
