// A part loaded into CATIA by its number through the session's stub: read as a temporary
// assembly, transferred into a new answer that replaces the request, and gone again with
// the request set back; no part number, and a document where a part was expected.
#include <gtest/gtest.h>

#include <string>

#include "sessn_fixture.h"
#include "support/sitetable.h"

namespace {

using sessntest::Objects;
using sessntest::Result;

// Runs requests through an exchange file on the host "ux" and checks the file, the status codes
// and the session's shared state afterwards. SetUp() opens the session with the keys from
// globalKeys(), starts the workbench, sets a known pending status and stores a part and a part
// master. read() writes the request, sends it and reads the same file back, so a test finds the
// answer where the request was. CatalogData builds on this with a vault and its own command.
class ReadPart : public sessntest::SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open(globalKeys());
    launch();
    // This start value differs from the "UNDEFINED" that a started read leaves behind, so
    // pending() shows whether a call reset the status or never touched it.
    putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
    part_ = store("Part", {{"PartNumber", "4711"}, {"Revision", "A"}, {"Sequence", "1"}, {"Nomenclature", "Bolt"}});
    store("PartMstr", {{"PartNumber", "M-1"}});
  }
  // Virtual because the keys must be known before SetUp() opens the session; a derived fixture
  // overrides this instead of setting them in the test.
  virtual std::string globalKeys() const { return ""; }
  // Returns the OBID of the stored object. It is copied into a std::string before the object is
  // disposed, so the result does not depend on the object. The checks are EXPECT because an ASSERT
  // cannot be used in a function that returns a value.
  std::string store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    string v = nullptr;
    objGetAttribute(o, "OBID", &v);
    std::string obid = v ? v : "";
    objDispose(o);
    return obid;
  }
  Objects read(const std::map<std::string, std::string>& command, Result* r) {
    auto cmd = command;
    cmd["EXMAP"] = "/x";
    // "KEEP" marks the request's own "ROOT": if it is gone afterwards, the file holds a new answer
    // and not the request with slots added.
    writeFile("ux", "/x/r.vyd", {{"COMMAND", cmd}, {"ROOT", {{"KEEP", "request"}}}});
    *r = send(_x3ReadPartApi, {"/x/r.vyd"});
    return readFile("ux", "/x/r.vyd");
  }
  // Only the pointer decides. It starts as null, so a lookup that finds no "TmpItem" reads as "not
  // there", whatever mfail says.
  static bool temporaryItem() {
    ObjectPtr tmp = nullptr;
    integer mfail = -1;
    _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "TmpItem", &tmp, &mfail);
    const bool there = tmp != nullptr;
    objDispose(tmp);
    return there;
  }
  std::string part_;
};

TEST_F(ReadPart, ThePartIsTransferredIntoANewAnswerAndTheTemporaryAssemblyGoes) {
  // Another window is made current first, so the last check can tell that the read gave it back.
  const std::string other = otherWindow();
  Result r;
  // The class in the request is not the stored part's, and 4711 must still be found.
  Objects out = read({{"PART_NUMBER", "4711"}, {"PART_CLASS", "NoSuchClass"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out.count("COMMAND"), 0u) << "the answer replaces the request";
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"].count("KEEP"), 0u);
  // The keys of the transferred objects are not known here, so all objects are searched. count()
  // is asked before at(), which would throw on a missing slot.
  bool partAnswered = false;
  for (const auto& [key, slots] : out)
    if (key != "ROOT" && slots.count("CLASSNAME") && slots.at("CLASSNAME") == "Part" && slots.count("DESCRIPTION") &&
        slots.at("DESCRIPTION") == "4711")
      partAnswered = true;
  EXPECT_TRUE(partAnswered) << "the transfer's objects describe the part";
  EXPECT_EQ(out["ROOT"]["CLASSNAME"], "x0CTRtIt") << "the transfer's root";
  EXPECT_EQ(pending(), "UNDEFINED");
  EXPECT_FALSE(temporaryItem());
  EXPECT_EQ(currentWindow(), other);
}

TEST_F(ReadPart, WithoutPartNumberTheAnswerIsPartNotFoundAndThePendingRequestStays) {
  Result r;
  Objects out = read({}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  // The whole file is compared: besides these two slots nothing may be left, neither "COMMAND" nor
  // "KEEP".
  EXPECT_EQ(out, (Objects{{"ROOT", {{"ACTION_SUCCESS", "0"}, {"STATS", "{Part not found.}"}}}}));
  // No read was started, so the status is still the one from SetUp().
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");
}

// M-1 is the master stored in SetUp(). Unlike a missing number, this ends with mfail 1001, resets
// the pending status and leaves the request in the file in place of an answer.
TEST_F(ReadPart, AMasterInPlaceOfAPartIsRefusedAndNothingStaysPending) {
  Result r;
  Objects out = read({{"PART_NUMBER", "M-1"}, {"PART_CLASS", "PartMstr"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(out["COMMAND"]["PART_NUMBER"], "M-1") << "the request stays as it was";
  EXPECT_EQ(pending(), "UNDEFINED");
  EXPECT_FALSE(temporaryItem());
}

// A catalog element's data: its file document copied into the exchange map unless the
// copy is current or CATIA has it, or its part or CATIA file transferred as a temporary
// assembly into the request's own file.
class CatalogData : public ReadPart {
 protected:
  void SetUp() override {
    ReadPart::SetUp();
    exchtest::fs::create_directories(ux_ + "/vault");
    // The owner ties the name "vault1" to the host path "/vault", which lies below ux_ on disk.
    // With the relative path "udf1.CATPart" the document therefore leads to the file written next.
    storeUxOwner("VaultDir", "vault1", "/vault");
    exchtest::spit(ux_ + "/vault/udf1.CATPart", "udf part");
    udf_ = store("x0CatPrt", {{"OwnerDirName", "vault1"}, {"RelativePath", "udf1.CATPart"}});
  }
  Objects fetch(const std::map<std::string, std::string>& command, Result* r, const Objects& extra = {}) {
    Objects req = {{"COMMAND", command}, {"ROOT", {}}};
    req["COMMAND"]["EXMAP"] = "/x";
    // Objects in extra replace whole objects, after EXMAP was set: a "COMMAND" given there would
    // have to bring its own EXMAP.
    for (const auto& [k, v] : extra) req[k] = v;
    writeFile("ux", "/x/c.vyd", req);
    *r = send(_x3CopyClgDataForCatia, {"/x/c.vyd"});
    return readFile("ux", "/x/c.vyd");
  }
  // Loads the document anew from the database, so the text is the stored one. The tests expect it
  // as MODIFICATION_DATE_GMT and use it as the MODTIME of a current copy.
  std::string lastUpdate() {
    ObjectPtr o = nullptr;
    dbLoadObject(udf_.c_str(), &o);
    string v = nullptr;
    objGetAttribute(o, "LastUpdate", &v);
    std::string out = v ? v : "";
    objDispose(o);
    return out;
  }
  std::string udf_;
};

TEST_F(CatalogData, TheFileRoadCopiesUnlessTheCopyIsCurrentOrInTheSession) {
  const std::string now = lastUpdate();
  // The copy is left out in two cases: MODTIME equals the document's LastUpdate and XMAP is "1",
  // or INSESSION is "1". Only the first answers USE_FILE_IN_EXMAP "1". In "copy not in the map"
  // the time is right but XMAP is "0", so the file is copied.
  struct Case {
    const char* name;
    std::string modtime, xmap, insession;
    bool copied;
    const char* use;
  } cases[] = {
      {"no content file", "", "", "", true, "0"},
      {"current copy", now, "1", "", false, "1"},
      {"copy not in the map", now, "0", "", true, "0"},
      {"another time", "1999/01/01-00:00:00:000", "1", "", true, "0"},
      {"in the session", "", "", "1", false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the former case copied, so the check at the end speaks of this case alone.
    // "current copy" thus runs without a file in the map: the content file decides, not the
    // directory.
    exchtest::fs::remove(ux_ + "/x/udf1.CATPart");
    std::map<std::string, std::string> cmd{{"TYPE", "UDF_TYPE"}, {"OBID", udf_}, {"CLASSNAME", "x0CatPrt"}};
    if (!c.insession.empty()) cmd["INSESSION"] = c.insession;
    // The content file is keyed by the document's OBID; with an empty xmap neither the file nor
    // the slot naming it is given.
    if (!c.xmap.empty()) {
      writeFile("ux", "/x/content.vyd", {{udf_, {{"MODTIME", c.modtime}, {"XMAP", c.xmap}}}});
      cmd["XMAPCONTENT"] = "/x/content.vyd";
    }
    Result r;
    Objects out = fetch(cmd, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
    EXPECT_EQ(out["COMMAND"]["EXTERNAL_LOCATION"], "/x/udf1.CATPart");
    EXPECT_EQ(out["COMMAND"]["USE_FILE_IN_EXMAP"], c.use);
    EXPECT_EQ(out["COMMAND"]["MODIFICATION_DATE_GMT"], now);
    EXPECT_EQ(exchtest::fs::exists(ux_ + "/x/udf1.CATPart"), c.copied);
  }
}

// A part file whose path would leave its vault (by "..", through a link out of it) is
// answered as one whose file is missing: the same answer, and nothing reaches the map.
TEST_F(CatalogData, APartFileWhosePathLeavesItsVaultIsAnsweredAsAMissingOne) {
  // Lies beside the vault, so "../secret.CATPart" and the link "out.CATPart" both lead to a file
  // that does exist.
  exchtest::spit(ux_ + "/secret.CATPart", "secret");
  exchtest::fs::create_symlink(ux_ + "/secret.CATPart", ux_ + "/vault/out.CATPart");
  struct Answer {
    PLTstatus status;
    integer mfail;
    std::string success, location;
  };
  std::vector<Answer> got;
  for (const char* rel : {"missing.CATPart", "../secret.CATPart", "out.CATPart"}) {
    SCOPED_TRACE(rel);
    const std::string obid = store("x0CatPrt", {{"OwnerDirName", "vault1"}, {"RelativePath", rel}});
    Result r;
    Objects out = fetch({{"TYPE", "UDF_TYPE"}, {"OBID", obid}, {"CLASSNAME", "x0CatPrt"}}, &r);
    got.push_back({r.status, r.mfail, out["ROOT"]["ACTION_SUCCESS"], out["COMMAND"]["EXTERNAL_LOCATION"]});
    EXPECT_NE(r.mfail, 0);
    const std::string target = out["COMMAND"]["EXTERNAL_LOCATION"];
    EXPECT_TRUE(target.empty() || !exchtest::fs::exists(ux_ + target)) << target;
  }
  // got[0] is the file that really is missing and serves as the measure. A different code for the
  // other two would tell that something lies at their path.
  for (const Answer& a : got) {
    EXPECT_EQ(a.status, got[0].status);
    EXPECT_EQ(a.mfail, got[0].mfail);
    EXPECT_EQ(a.success, got[0].success);
  }
}

TEST_F(CatalogData, TheReadRoadTransfersThePartIntoTheSameFile) {
  const std::string other = otherWindow();
  Result r;
  Objects out = fetch({{"TYPE", "READ_TYPE"}, {"OBID", part_}, {"CLASSNAME", "Part"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"]["CLASSNAME"], "x0CTRtIt") << "the transfer's root";
  EXPECT_EQ(out["COMMAND"]["TYPE"], "READ_TYPE") << "the request stays in the file";
  // STATS must be absent, not just empty, when the transfer left nothing out.
  EXPECT_EQ(out["ROOT"].count("STATS"), 0u);
  EXPECT_EQ(pending(), "UNDEFINED");
  EXPECT_FALSE(temporaryItem());
  EXPECT_EQ(currentWindow(), other);
}

TEST_F(CatalogData, ACatiaFileIsReadThroughItsModelRepresentation) {
  Result r;
  Objects out = fetch({{"TYPE", "READONLY_TYPE"}, {"OBID", udf_}, {"CLASSNAME", "x0CatPrt"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  // "COMMAND" and "ROOT" came with the request, so a third object can only come from the transfer.
  EXPECT_GT(out.size(), 2u) << "the transfer's objects";
  EXPECT_EQ(pending(), "UNDEFINED");
  EXPECT_FALSE(temporaryItem());
}

TEST_F(CatalogData, NothingToReadLeavesTheAnnouncedRequestPending) {
  // Replaces the status from SetUp() by that of an announced read. The OBID leads to no object, so
  // no read starts: the answer is still "1", and the status is not reset.
  putVar("g0Comm", "g0CommStatus", "ASSEMBLY_READ");
  Result r;
  Objects out = fetch({{"TYPE", "READ_TYPE"}, {"OBID", "no-such"}, {"CLASSNAME", "Part"}}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(pending(), "ASSEMBLY_READ");
}

TEST_F(CatalogData, AReadThatFailsInTheMiddleLeavesNoTemporaryAssembly) {
  // This OBID does exist, unlike "no-such", so the read begins and then fails. The status is reset
  // and the temporary assembly must be gone.
  const std::string master = store("PartMstr", {{"PartNumber", "M-2"}});
  Result r;
  Objects out = fetch({{"TYPE", "READ_TYPE"}, {"OBID", master}, {"CLASSNAME", "PartMstr"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u) << "nothing written";
  EXPECT_EQ(pending(), "UNDEFINED");
  EXPECT_FALSE(temporaryItem());
}

// Each a[i] holds the address of an argument, so an output of type int* is fetched as arg<int*>
// and then written through. T must be the argument's exact type, as the cast checks nothing.
template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}
// The site's rule of which CATIA release reads which file: none of them here.
PLTstatus tooNew(void** a) {  // (this, file version, session version, out ok, out message, mfail)
  *arg<int*>(a, 7) = 0;
  *arg<string*>(a, 8) = nlsStrDup("udf1 is too new for this CATIA");
  *arg<integer*>(a, 9) = 0;
  // Status and mfail are both 0: the check itself worked, and only the ok output says no.
  return 0;
}

class CatalogDataChecked : public CatalogData {
 protected:
  std::string globalKeys() const override { return "VYD_VALIDATE_CATIA_VERSION=ON\n"; }
  plttest::SiteTable site_;
};

TEST_F(CatalogDataChecked, FilesTheTransferLeftOutAreToldWithDone) {
  site_.replace("x0CatPrtx3ValFileVerForRead", tooNew);
  Result r;
  Objects out = fetch({{"TYPE", "READ_TYPE"}, {"OBID", udf_}, {"CLASSNAME", "x0CatPrt"}, {"CATIA_RELEASE", "5"},
                       {"CATIA_HOTFIX", "1"}, {"CATIA_SERVICE_PACK", "2"}},
                      &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1") << "the browser knows no other success";
  // Searched for rather than compared, so the text may stand among others in STATS.
  EXPECT_NE(out["ROOT"]["STATS"].find("udf1 is too new for this CATIA"), std::string::npos) << out["ROOT"]["STATS"];
  EXPECT_FALSE(exchtest::fs::exists(ux_ + "/x/udf1.CATPart"));
  EXPECT_EQ(pending(), "UNDEFINED");
}

}  // namespace
