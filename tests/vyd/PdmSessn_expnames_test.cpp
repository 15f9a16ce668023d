// The export naming through its stub: the three requests with the default exits and with a
// site's exits that return names, what each exit is handed for required and optional
// inputs, and the requests that are refused.
#include <gtest/gtest.h>

#include <string>

#include "exits_fixture.h"
#include "sessn_fixture.h"
#include "support/sitetable.h"
#include "sysutil/sys_list.h"

namespace {

using exits::arg;
using sessntest::Objects;
using sessntest::Result;
using sessntest::WorkbenchTest;

// The exits are plain functions and cannot reach the fixture, so they leave their inputs in this
// one shared text. keep() only appends, so it has to be cleared before each request whose inputs
// are compared.
std::string& seen() {
  static std::string s;
  return s;
}

// The inputs first to last as "value," with "<none>" for none.
void keep(void** a, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const char* v = arg<PLTconstString>(a, i);
    seen() += std::string(v ? v : "<none>") + ",";
  }
}
void line(void** a, int stats, const char* text) {
  SetOfStrings* s = arg<SetOfStrings*>(a, stats);
  // The set is made only when the caller has none yet, so lines already collected are kept.
  if (!*s) *s = low_set_create_str(1);
  low_set_add_str(*s, text);
}

// A site's exits: each returns names and a line; the root part "refused" is refused.
PLTstatus namingSchema(void** a) {
  // Inputs are the arguments 1 to 7. The schema goes out through 8, the lines through 9 and the
  // exit's verdict through 10.
  keep(a, 1, 7);
  line(a, 9, "schema line");
  *arg<string*>(a, 8) = nlsStrDup("SITE_SCHEMA");
  *arg<integer*>(a, 10) = std::string(arg<PLTconstString>(a, 1)) == "refused" ? 1001 : 0;
  // The call itself succeeds even for "refused". The refusal travels only in argument 10, as 1001.
  return 0;
}
PLTstatus refNames(void** a) {
  // Of the outputs after the 16 inputs, one gets a name, one an empty text, and the others are
  // left as they came. This gives the test all three cases: filled, empty and none.
  keep(a, 1, 16);
  *arg<string*>(a, 17) = nlsStrDup("EXP-PN");
  *arg<string*>(a, 19) = nlsStrDup("");
  *arg<integer*>(a, 24) = 0;
  return 0;
}
PLTstatus instName(void** a) {
  keep(a, 1, 5);
  *arg<string*>(a, 6) = nlsStrDup("inst.1");
  *arg<integer*>(a, 8) = 0;
  return 0;
}

class ExportNames : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    seen().clear();
  }
  // Writes, sends and reads back in one step. The result goes out through r because the return
  // value is the file as it stands after the message.
  Objects run(const char* request, const std::map<std::string, std::string>& root, Result* r) {
    writeFile("ux", "/x/e.vyd", {{"COMMAND", {{"EXMAP", "/x"}, {"COMMAND", request}}}, {"ROOT", root}});
    *r = send(_x3CustExportNames, {"/x/e.vyd"});
    return readFile("ux", "/x/e.vyd");
  }
  // Not part of SetUp, so that the first test can run with the default exits.
  void siteExits() {
    site_.replace("x0WkBnchx3GetExpNamingSchema", namingSchema);
    site_.replace("x0WkBnchx3GetExportRefNames", refNames);
    site_.replace("x0WkBnchx3GetExportInstName", instName);
  }
  plttest::SiteTable site_;
};

TEST_F(ExportNames, TheDefaultExitsAnswerDoneWithoutNames) {
  Result r;
  Objects out = run("GETNAMINGSCHEMA", {{"PARTNUMBER", "P"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"].count("RESULT"), 0u);

  out = run("GETEXPORTREFNAMES", {}, &r);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  // RESULT holds the key of another object in the file, so the names are always reached in two
  // steps.
  ASSERT_EQ(out["ROOT"].count("RESULT"), 1u);
  EXPECT_TRUE(out[out["ROOT"]["RESULT"]].empty()) << "a result object without slots";
  EXPECT_EQ(out.count(out["ROOT"]["RESULT"]), 1u);

  out = run("GETEXPORTINSTNAMES", {}, &r);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"].count("RESULT"), 0u);
}

TEST_F(ExportNames, TheSitesNamesAreLaidIntoTheResultObject) {
  siteExits();
  Result r;
  // MAPPING_OBID is present though empty, so inputs 5 to 7 are handed over as "", "" and "mdb"
  // instead of none.
  Objects out = run("GETNAMINGSCHEMA", {{"PARTNUMBER", "P"}, {"MAPPING_OBID", ""}, {"MAPPING_DB_NAME", "mdb"}}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(seen(), "P,,,,,,mdb,") << "the mapping inputs switched on by MAPPING_OBID, even empty";
  EXPECT_EQ(out[out["ROOT"]["RESULT"]]["NAMING_SCHEMA"], "SITE_SCHEMA");
  EXPECT_EQ(out["ROOT"]["STATS"], "{schema line}");

  seen().clear();
  // A mapping class without MAPPING_OBID is not passed on: inputs 5 to 7 are none.
  run("GETNAMINGSCHEMA", {{"PARTNUMBER", "P"}, {"MAPPING_CLASSNAME", "mc"}}, &r);
  EXPECT_EQ(seen(), "P,,,,<none>,<none>,<none>,");

  seen().clear();
  out = run("GETEXPORTREFNAMES", {{"NAMING_SCHEMA", "S"}, {"CAT_REVISION", ""}, {"EXT_FILENAME", "f"}}, &r);
  EXPECT_EQ(r.mfail, 0);
  // Required inputs empty when missing; optional ones none unless present.
  EXPECT_EQ(seen(), "S,,,,,,<none>,,<none>,<none>,<none>,f,<none>,<none>,<none>,<none>,");
  // Comparing the whole object shows that it has just two slots: the empty name is written as an
  // empty slot, and the untouched ones do not appear.
  const auto& result = out[out["ROOT"]["RESULT"]];
  EXPECT_EQ(result, (std::map<std::string, std::string>{{"PARTNUMBER", "EXP-PN"}, {"NOMENCLATURE", ""}}))
      << "a name returned as none leaves its slot out";
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");

  seen().clear();
  out = run("GETEXPORTINSTNAMES", {{"NAMING_SCHEMA", "S"}, {"RELOBID", "r1"}, {"MATRIX_INDEX", "3"}}, &r);
  EXPECT_EQ(seen(), "S,r1,3,,<none>,");
  EXPECT_EQ(out[out["ROOT"]["RESULT"]], (std::map<std::string, std::string>{{"INSTANCENAME", "inst.1"}}));
  seen().clear();
  // Without a schema and a matrix index, inputs 1 and 3 are empty texts and not none, while
  // EXT_INSTANCENAM now fills the fifth, which was none before.
  run("GETEXPORTINSTNAMES", {{"RELOBID", "r1"}, {"EXT_INSTANCENAM", "e"}}, &r);
  EXPECT_EQ(seen(), ",r1,,,e,") << "no matrix index: the empty text";
}

TEST_F(ExportNames, RefusedRequestsKeepActionSuccessAsSent) {
  siteExits();
  Result r;
  // "9" is neither of the values a success or failure would write, so finding it again shows that
  // the slot was not touched.
  Objects out = run("GETNAMINGSCHEMA", {{"PARTNUMBER", "refused"}, {"ACTION_SUCCESS", "9"}}, &r);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "9");
  EXPECT_EQ(out["ROOT"].count("RESULT"), 0u);
  EXPECT_EQ(out["ROOT"]["STATS"], "{schema line}") << "the refusing exit's lines still reach CATIA";

  // The request name must match in capitals, so the small spelling is refused just like an empty
  // one. No exit has a say in this.
  for (const char* request : {"getnamingschema", ""}) {
    SCOPED_TRACE(request);
    out = run(request, {{"ACTION_SUCCESS", "9"}}, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 1001);
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "9") << "written back as sent";
  }

  writeFile("ux", "/x/e.vyd", {{"COMMAND", {{"EXMAP", "/x"}, {"COMMAND", "GETNAMINGSCHEMA"}}}});
  r = send(_x3CustExportNames, {"/x/e.vyd"});
  EXPECT_EQ(r.mfail, 1001) << "no ROOT";

  // ROOT is there this time, though empty, so the missing EXMAP is what ends the message. It ends
  // before any answer, which is why the file is compared byte for byte.
  writeFile("ux", "/x/e.vyd", {{"COMMAND", {{"COMMAND", "GETNAMINGSCHEMA"}}}, {"ROOT", {}}});
  const std::string before = bytes(ux_, "/x/e.vyd");
  r = send(_x3CustExportNames, {"/x/e.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 20) << "no EXMAP: the status of storing the map";
  EXPECT_EQ(bytes(ux_, "/x/e.vyd"), before);
  EXPECT_EQ(currentWindow(), wbWindow_) << "never restored";
}

}  // namespace
