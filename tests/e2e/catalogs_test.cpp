// The CAD side's catalog, mapping, export-naming, supply and attribute requests, end to end
// with the deliverables alone: each request an exchange file CATIA writes into its exchange
// map, the session message sent by the file's name, and the answer read back from the same
// file and from the store. The home is one as `plt init` makes it: its sessions work in
// the database "db1". The exits a site may replace give their standard answers.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/testfiles.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using e2e::Slots;
using plttest::slurp;
using plttest::spit;

using e2e::SessionMessage;

// The elements of a list slot ({a} {b}), in order.
std::vector<std::string> elements(const std::string& list) {
  std::vector<std::string> out;
  for (size_t at = list.find('{'); at != std::string::npos; at = list.find('{', at)) {
    const size_t end = list.find('}', at);
    if (end == std::string::npos) break;
    out.push_back(list.substr(at + 1, end - at - 1));
    at = end;
  }
  return out;
}

class Catalogs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydclg-", "PLT_DB_NAME=db1\n");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/cat/vault";
    work_ = dir_ + "/cat/work";
    for (const std::string& d : {exmap_, vault_, work_}) fs::create_directories(d);
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    const std::string me = e2e::user();
    spit(vault_ + "/udf1.CATPart", "the bolt's feature");
    spit(vault_ + "/bolts.CATScript", "the script of the bolts");
    spit(vault_ + "/orig7.map", "the mapping of ORIG-7");
    ids_ = e2e::loadDataSet(
        dir_, "object vault VaultDir OwnerDirName=vault1 OwnerName=vault1 HostName=localhost UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object work WorkSDir OwnerDirName=wux OwnerName=" + me + " HostName=localhost UsrName=" + me +
                  " FullPath=" + work_ + "\n"
                  "object part Part PartNumber=4711 Revision=A Sequence=1 Nomenclature=Bolt\n"
                  "object mstr PartMstr PartNumber=4711\n"
                  "object top Part PartNumber=TOP-1\n"
                  "object udf x0CatPrt OwnerDirName=vault1 RelativePath=udf1.CATPart\n"
                  "object script x0CatScr OwnerDirName=vault1 RelativePath=bolts.CATScript DisplayedName=bolts\n"
                  "object map x0MapFle OwnerDirName=vault1 RelativePath=orig7.map DataItemDesc=ORIG-7 Sequence=1 "
                  "x0OriginalPartNumber=ORIG-7\n"
                  "relation ItmRvPsm part mstr\n"
                  "relation AssmStrc top mstr g0InstanceName=bolt.1\n");
    ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V5"}, {"x1CatV5Support", "+"}, {"x1PrdDataWorkloc", "wux"}}));
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    ASSERT_EQ(mfail, 0);
    ASSERT_TRUE(e2e::listenerRegistered(dir_ + "/listener.rec")) << slurp(dir_ + "/server.log");
    // The exchange map as CATIA's first request of the session stored it.
    e2e::putVar("g0ExchMp", "g0Exmap", exmap_.c_str());
  }
  void TearDown() override {
    e2e::stopServerAndClient(dir_ + "/listener.rec", &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  // CATIA's request in the file `name` of its exchange map, sent; the file read back.
  Objects ask(SessionMessage message, const std::string& name, const Objects& request, integer* mfail) {
    return e2e::askSession(dir_, message, exmap_ + "/" + name, request, mfail);
  }
  // The chain from ROOT "NEXT_ITEM": each item's slots.
  static std::vector<Slots> chain(Objects& objs) {
    std::vector<Slots> out;
    for (std::string key = objs["ROOT"]["NEXT_ITEM"]; !key.empty() && out.size() < 20; key = objs[key]["NEXT_ITEM"])
      out.push_back(objs[key]);
    return out;
  }
  // The node the transfer to CATIA describes the part with; no slots when there is none.
  static Slots partNode(const Objects& objs) {
    for (const auto& [key, slots] : objs)
      if (key != "ROOT" && slots.count("CLASSNAME") && slots.at("CLASSNAME") == "Part") return slots;
    return {};
  }
  std::string dir_, exmap_, vault_, work_;
  std::map<std::string, std::string> ids_;
  pid_t server_ = -1;
};

// CATIA saves a catalog it made: the PDM creates the catalog document in the session's
// database, the browser lists it for browsing and for editing, its file comes back into
// the exchange map, and a second save with its identity updates the same document.
TEST_F(Catalogs, ACatalogCatiaSavesIsListedFetchedAndUpdated) {
  spit(exmap_ + "/tools.catalog", "the first tools");
  integer mfail = -1;
  Objects saved = ask(_x3UpdCreCatalogFrFile, "save.vyd",
                      {{"COMMAND", {{"EXMAP", exmap_}}}, {"ROOT", {{"EXTERNAL_LOCATION", exmap_ + "/tools.catalog"}}}},
                      &mfail);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(saved["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/save.vyd") << slurp(dir_ + "/server.log");
  const Slots& doc = saved["COMMAND"];
  EXPECT_EQ(doc.at("CLASSNAME"), "x0CatClg");
  EXPECT_EQ(doc.at("DB_NAME"), "db1") << "the session's database";
  EXPECT_EQ(doc.at("CHANGEABLE"), "1");
  EXPECT_EQ(doc.at("RELATIVE_PATH"), "tools");
  EXPECT_FALSE(doc.at("DISPLAYNAME").empty());
  const std::string obid = doc.at("OBID");
  auto stored = e2e::dumpStore(dir_, "x0CatClg");
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_TRUE(stored.count(obid));
  EXPECT_EQ(stored[obid]["CurDbName"], "db1");

  for (const char* command : {"GET_CATALOG_LIST_BROWSE", "GET_CATALOG_LIST_EDIT"}) {
    SCOPED_TRACE(command);
    Objects listed = ask(_x3GetCatalogInfo, "list.vyd", {{"COMMAND", {{"COMMAND", command}}}, {"ROOT", {}}}, &mfail);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(listed["ROOT"]["ACTION_SUCCESS"], "1");
    const std::vector<Slots> items = chain(listed);
    ASSERT_EQ(items.size(), 1u) << slurp(exmap_ + "/list.vyd");
    EXPECT_EQ(items[0].at("OBID"), obid);
    EXPECT_EQ(items[0].at("DB_NAME"), "db1");
    EXPECT_EQ(items[0].at("FILENAME"), "tools.catalog");
    EXPECT_EQ(items[0].at("DISPLAYNAME"), doc.at("DISPLAYNAME"));
    EXPECT_EQ(items[0].at("CHANGEABLE"), "1");
  }

  fs::remove(exmap_ + "/tools.catalog");
  Objects fetched = ask(_x3GetCatalogFile, "file.vyd",
                        {{"COMMAND", {{"FILE_OBID", obid}, {"FILE_CLASSNAME", "x0CatClg"}, {"FILE_DB_NAME", "db1"},
                                      {"EXMAP", exmap_}}},
                         {"ROOT", {}}},
                        &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(fetched["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/file.vyd");
  EXPECT_EQ(fetched["COMMAND"]["EXTERNAL_LOCATION"], exmap_ + "/tools.catalog");
  EXPECT_EQ(fetched["COMMAND"]["OBID"], obid);
  EXPECT_EQ(slurp(exmap_ + "/tools.catalog"), "the first tools") << "the stored file, back in the exchange map";

  spit(exmap_ + "/tools.catalog", "the tools extended");
  Objects updated = ask(_x3UpdCreCatalogFrFile, "save.vyd",
                        {{"COMMAND", {{"EXMAP", exmap_}}},
                         {"ROOT", {{"EXTERNAL_LOCATION", exmap_ + "/tools.catalog"}, {"OBID", obid},
                                   {"CLASSNAME", "x0CatClg"}, {"DB_NAME", "db1"}}}},
                        &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updated["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/save.vyd");
  EXPECT_EQ(updated["COMMAND"]["OBID"], obid) << "the same document";
  EXPECT_EQ(e2e::dumpStore(dir_, "x0CatClg").size(), 1u);
  fs::remove(exmap_ + "/tools.catalog");
  fetched = ask(_x3GetCatalogFile, "file.vyd",
                {{"COMMAND", {{"FILE_OBID", obid}, {"FILE_CLASSNAME", "x0CatClg"}, {"EXMAP", exmap_}}}, {"ROOT", {}}},
                &mfail);
  EXPECT_EQ(slurp(exmap_ + "/tools.catalog"), "the tools extended") << "the update's file is the one stored";
}

// A catalog element CATIA picked: the file road copies its file document into the
// exchange map unless CATIA has it; the read road reads its part into the same file.
TEST_F(Catalogs, ACatalogElementsFileIsCopiedAndItsPartRead) {
  integer mfail = -1;
  Objects got = ask(_x3CopyClgDataForCatia, "data.vyd",
                    {{"COMMAND", {{"TYPE", "UDF_TYPE"}, {"EXMAP", exmap_}, {"OBID", ids_["udf"]},
                                  {"CLASSNAME", "x0CatPrt"}, {"DB_NAME", "db1"}}},
                     {"ROOT", {}}},
                    &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/data.vyd");
  EXPECT_EQ(got["COMMAND"]["EXTERNAL_LOCATION"], exmap_ + "/udf1.CATPart");
  EXPECT_EQ(got["COMMAND"]["USE_FILE_IN_EXMAP"], "0");
  EXPECT_EQ(got["COMMAND"]["DB_NAME"], "db1");
  EXPECT_EQ(slurp(exmap_ + "/udf1.CATPart"), "the bolt's feature");

  fs::remove(exmap_ + "/udf1.CATPart");
  got = ask(_x3CopyClgDataForCatia, "data.vyd",
            {{"COMMAND", {{"TYPE", "UDF_TYPE"}, {"EXMAP", exmap_}, {"OBID", ids_["udf"]}, {"CLASSNAME", "x0CatPrt"},
                          {"INSESSION", "1"}}},
             {"ROOT", {}}},
            &mfail);
  EXPECT_EQ(got["COMMAND"]["EXTERNAL_LOCATION"], exmap_ + "/udf1.CATPart");
  EXPECT_FALSE(fs::exists(exmap_ + "/udf1.CATPart")) << "CATIA has the file in its session";

  got = ask(_x3CopyClgDataForCatia, "data.vyd",
            {{"COMMAND", {{"TYPE", "READ_TYPE"}, {"EXMAP", exmap_}, {"OBID", ids_["part"]}, {"CLASSNAME", "Part"},
                          {"DB_NAME", "db1"}}},
             {"ROOT", {}}},
            &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/data.vyd");
  EXPECT_EQ(got["ROOT"]["CLASSNAME"], "x0CTRtIt") << "the transfer's root";
  EXPECT_EQ(got["COMMAND"]["TYPE"], "READ_TYPE") << "the request stays in the file";
  const Slots part = partNode(got);
  EXPECT_EQ(part.count("DESCRIPTION") ? part.at("DESCRIPTION") : "", "4711") << slurp(exmap_ + "/data.vyd");
  EXPECT_EQ(e2e::var("g0Comm", "g0CommStatus"), "UNDEFINED") << "no request left pending";
}

// The items of a catalog that name part revisions get the identity of their masters.
TEST_F(Catalogs, CatalogItemsOfPartsGetTheirMasters) {
  integer mfail = -1;
  Objects got = ask(_x3CtlgGetMasterIds, "masters.vyd",
                    {{"COMMAND", {}},
                     {"ROOT", {{"NEXT_ITEM", "1"}}},
                     {"1", {{"VYD_TYPE", "READ_TYPE"}, {"CLASSNAME", "Part"}, {"OBID", ids_["part"]},
                            {"NEXT_ITEM", "2"}}},
                     {"2", {{"VYD_TYPE", "UDF_TYPE"}, {"CLASSNAME", "Part"}, {"OBID", ids_["part"]}}}},
                    &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(got["1"]["MASTER_OBID"], ids_["mstr"]) << slurp(exmap_ + "/masters.vyd");
  EXPECT_EQ(got["1"]["MASTER_DB_NAME"], "db1");
  EXPECT_EQ(got["1"]["MASTER_CLASSNAME"], "PartMstr");
  EXPECT_EQ(got["2"].count("MASTER_OBID"), 0u) << "a file element has no master";
}

// CATIA asks for a catalog script: the user queries the scripts and picks one, which is
// copied into the exchange map; later CATIA fetches the script it knows by its identity.
TEST_F(Catalogs, ACatalogScriptIsChosenAndLaterFetchedIntoTheExchangeMap) {
  e2e::answerDialog(dir_, "x0CatScrQry", "OKButton");                        // the query of all scripts
  e2e::answerDialog(dir_, "x1Select", "OKButton\nx0SelectionList=bolts=+");  // the one picked
  integer mfail = -1;
  Objects got = ask(_x3GetCatalogScript, "script.vyd",
                    {{"COMMAND", {{"COMMAND", "GET_SCRIPT"}, {"EXMAP", exmap_}}}, {"ROOT", {}}}, &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/script.vyd") << slurp(dir_ + "/server.log");
  const std::string chosen = got["ROOT"]["SCRIPT"];
  EXPECT_EQ(got[got[chosen]["RESULT"]], (Slots{{"OBID", ids_["script"]},
                                               {"CLASSNAME", "x0CatScr"},
                                               {"DB_NAME", "db1"},
                                               {"EXTERNAL_LOCATION", exmap_ + "/bolts.CATScript"},
                                               {"DESCRIPTION", "bolts"}}));
  EXPECT_EQ(slurp(exmap_ + "/bolts.CATScript"), "the script of the bolts");

  fs::remove(exmap_ + "/bolts.CATScript");
  got = ask(_x3GetCatalogScript, "script.vyd",
                    {{"COMMAND", {{"COMMAND", "FETCH_SCRIPT"}, {"EXMAP", exmap_}}},
                     {"ROOT", {{"SCRIPT", "s"}}},
                     {"s", {{"OBID", ids_["script"]}, {"CLASSNAME", "x0CatScr"}, {"DB_NAME", "db1"}}}},
                    &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/script.vyd");
  EXPECT_EQ(got["s"]["EXTERNAL_LOCATION"], exmap_ + "/bolts.CATScript");
  EXPECT_EQ(slurp(exmap_ + "/bolts.CATScript"), "the script of the bolts");

  got = ask(_x3GetCatalogScript, "script.vyd",
            {{"COMMAND", {{"COMMAND", "FETCH_SCRIPT"}, {"EXMAP", exmap_}}},
             {"ROOT", {{"SCRIPT", "s"}}},
             {"s", {{"OBID", "000000000000"}, {"CLASSNAME", "x0CatScr"}, {"DB_NAME", "db1"}}}},
            &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"].count("ACTION_SUCCESS"), 0u);
  EXPECT_EQ(elements(got["ROOT"]["STATS"]), std::vector<std::string>{"The catalog script could not be found."});
}

// The export names of a structure: without a site's naming rules every request is done
// and names nothing.
TEST_F(Catalogs, ExportNamingWithoutRulesIsDoneAndNamesNothing) {
  const struct {
    const char* request;
    Slots root;
    bool result;  // a result object is answered, without names
  } cases[] = {
      {"GETNAMINGSCHEMA", {{"PARTNUMBER", "4711"}, {"OBID", ""}, {"CLASSNAME", "Part"}, {"DB_NAME", "db1"}}, false},
      {"GETEXPORTREFNAMES",
       {{"NAMING_SCHEMA", ""}, {"CAT_PARTNUMBER", "4711"}, {"CAT_FILENAME", "4711.CATPart"}},
       true},
      {"GETEXPORTINSTNAMES", {{"NAMING_SCHEMA", ""}, {"CAT_INSTANCENAME", "4711.1"}, {"RELOBID", ""}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    integer mfail = -1;
    Objects got = ask(_x3CustExportNames, "names.vyd",
                      {{"COMMAND", {{"COMMAND", c.request}, {"EXMAP", exmap_}}}, {"ROOT", c.root}}, &mfail);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/names.vyd");
    EXPECT_EQ(got["ROOT"].count("STATS"), 0u);
    ASSERT_EQ(got["ROOT"].count("RESULT"), c.result ? 1u : 0u);
    if (c.result) {
      EXPECT_EQ(got[got["ROOT"]["RESULT"]], Slots{});
    }
  }
}

// A program on the CATIA side reads an attribute of a part or of an occurrence into its
// value file; a put stores nothing until a site says how, and answers the value as its
// return code.
TEST_F(Catalogs, AnAttributeIsReadIntoTheValueFileAndAPutIsEchoed) {
  const std::string value = exmap_ + "/value.txt";
  auto request = [&](const char* attribute) {
    return Objects{{"COMMAND", {{"DATA", "d"}, {"ATTRIBUTE_NAME", attribute}, {"DATAFILE", value}}},
                   {"d", {{"OBID", ids_["part"]}, {"CLASSNAME", "Part"}, {"DB_NAME", "db1"}}}};
  };
  integer mfail = -1;
  Objects got = ask(_x3GetPartAttributeApi, "attr.vyd", request("Nomenclature"), &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/attr.vyd");
  EXPECT_EQ(got["COMMAND"]["VALUE_LENGTH"], "4");
  EXPECT_EQ(got["COMMAND"].count("RETURN_CODE"), 0u);
  EXPECT_EQ(slurp(value), "Bolt\n");

  got = ask(_x3GetPartAttributeApi, "attr.vyd", request("NoSuchAttribute"), &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["COMMAND"]["RETURN_CODE"], "Attribute not defined");
  EXPECT_EQ(got["COMMAND"].count("VALUE_LENGTH"), 0u) << "no value, no value file";

  spit(value, "Screw\n");
  got = ask(_x3PutPartAttributeApi, "attr.vyd", request("Nomenclature"), &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(got["COMMAND"]["RETURN_CODE"], "Screw");
  EXPECT_EQ(e2e::dumpStore(dir_, "Part")[ids_["part"]]["Nomenclature"], "Bolt") << "the standard put stores nothing";

  // The occurrence of the bolt below TOP-1, named by its relation.
  got = ask(_x3GetRelAttributeApi, "attr.vyd",
            {{"COMMAND", {{"DATA", "r"}, {"ATTRIBUTE_NAME", "g0InstanceName"}, {"DATAFILE", value}}},
             {"r", {{"OBID", e2e::relationObid(ids_, 2)}, {"CLASSNAME", "AssmStrc"}, {"DB_NAME", "db1"},
                    {"INSTANCE_NAME", "bolt.1"}}}},
            &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/attr.vyd");
  EXPECT_EQ(got["COMMAND"]["VALUE_LENGTH"], "6") << slurp(exmap_ + "/attr.vyd");
  EXPECT_EQ(slurp(value), "bolt.1\n");
}

// A program on the CATIA side loads a part by its number: the answer is what the transfer
// to CATIA builds, in place of the request; an unknown number is answered so.
TEST_F(Catalogs, APartIsReadForCatiaByItsNumber) {
  integer mfail = -1;
  Objects got = ask(_x3ReadPartApi, "read.vyd",
                    {{"COMMAND", {{"PART_NUMBER", "4711"}, {"PART_REVISION", "A"}, {"EXMAP", exmap_}}}, {"ROOT", {}}},
                    &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/read.vyd");
  EXPECT_EQ(got.count("COMMAND"), 0u) << "the answer replaces the request";
  EXPECT_EQ(got["ROOT"]["CLASSNAME"], "x0CTRtIt");
  const Slots part = partNode(got);
  EXPECT_EQ(part.count("DESCRIPTION") ? part.at("DESCRIPTION") : "", "4711") << slurp(exmap_ + "/read.vyd");
  EXPECT_EQ(part.count("STANDARD_VALS") ? part.at("STANDARD_VALS") : "", "{A,1} {Bolt}");
  EXPECT_EQ(part.count("DB_NAME") ? part.at("DB_NAME") : "", "db1");
  EXPECT_EQ(e2e::var("g0Comm", "g0CommStatus"), "UNDEFINED");

  got = ask(_x3ReadPartApi, "read.vyd", {{"COMMAND", {{"PART_NUMBER", "4712"}, {"EXMAP", exmap_}}}, {"ROOT", {}}},
            &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_EQ(elements(got["ROOT"]["STATS"]), std::vector<std::string>{"Part not found."});
}

// CATIA delivers a file for a file object: it is stored beside the object's file.
TEST_F(Catalogs, ASupplyFileIsStoredBesideItsFileObject) {
  spit(exmap_ + "/bolt.pdf", "the bolt's data sheet");
  integer mfail = -1;
  Objects got = ask(_x3StoreSupplyFile, "supply.vyd",
                    {{"COMMAND", {{"DATA", "d"}, {"FILENAME", "bolt.pdf"}, {"INFOFROMCAD", "data sheet"}}},
                     {"d", {{"OBID", ids_["udf"]}, {"CLASSNAME", "x0CatPrt"}, {"DB_NAME", "db1"}}}},
                    &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/supply.vyd") << slurp(dir_ + "/server.log");
  EXPECT_EQ(slurp(vault_ + "/bolt.pdf"), "the bolt's data sheet");

  got = ask(_x3StoreSupplyFile, "supply.vyd",
            {{"COMMAND", {{"DATA", "d"}, {"FILENAME", "../bolt.pdf"}}},
             {"d", {{"OBID", ids_["udf"]}, {"CLASSNAME", "x0CatPrt"}, {"DB_NAME", "db1"}}}},
            &mfail);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "0") << "only a plain file name is placed";
}

// CATIA asks the mapping file of an original part number: the user confirms the one found,
// and it comes into the exchange map under the number; a number without one is told so.
TEST_F(Catalogs, TheMappingFileOfAnOriginalPartNumberIsFetched) {
  auto stored = e2e::dumpStore(dir_, "x0MapFle")[ids_["map"]];
  e2e::answerDialog(dir_, "x1MapSel",
                    "OKButton\nx0MapSelectionList=" + stored["DataItemDesc"] + ", " + stored["OwnerName"] + ", " +
                        stored["Sequence"] + "=+");
  integer mfail = -1;
  Objects got = ask(_x3GetMappingFile, "map.vyd",
                    {{"COMMAND", {{"COMMAND", "GET_MAPPING_FILE"}, {"EXMAP", exmap_}}},
                     {"ROOT", {{"ORIGINAL_PARTNUMBER", "ORIG-7"}}}},
                    &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/map.vyd") << slurp(dir_ + "/server.log");
  EXPECT_EQ(got[got["ROOT"]["MAPPING_FILE"]],
            (Slots{{"EXTERNAL_LOCATION", exmap_ + "/ORIG-7.map"}, {"OBID", ids_["map"]}, {"DB_NAME", "db1"},
                   {"CLASSNAME", "x0MapFle"}}));
  EXPECT_EQ(slurp(exmap_ + "/ORIG-7.map"), "the mapping of ORIG-7");

  got = ask(_x3GetMappingFile, "map.vyd",
            {{"COMMAND", {{"COMMAND", "GET_MAPPING_FILE"}, {"EXMAP", exmap_}}},
             {"ROOT", {{"ORIGINAL_PARTNUMBER", "ORIG-8"}}}},
            &mfail);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got["ROOT"]["ACTION_SUCCESS"], "3");
  EXPECT_EQ(elements(got["ROOT"]["STATS"]), std::vector<std::string>{"No mapping file belongs to part ORIG-8."});
}

// A home that `plt init` makes works in its database: what is stored without one gets it.
TEST(CatalogHome, AHomeThatPltInitMakesWorksInItsDatabase) {
  const std::string dir = plttest::makeTempDir("/tmp/vydclginit-");
  ASSERT_FALSE(dir.empty());
  const std::string home = dir + "/home", plt = std::string(VYD_BIN_DIR "/plt --home ") + home;
  ASSERT_EQ(std::system((std::string(VYD_BIN_DIR "/plt init ") + home + " >" + dir + "/out 2>&1").c_str()), 0)
      << slurp(dir + "/out");
  EXPECT_NE(slurp(home + "/plt.cfg").find("\nPLT_DB_NAME=db1\n"), std::string::npos) << slurp(home + "/plt.cfg");
  spit(dir + "/data.txt", "object p Part PartNumber=P-1\n");
  ASSERT_EQ(std::system((plt + " load " + dir + "/data.txt >" + dir + "/out 2>&1").c_str()), 0) << slurp(dir + "/out");
  ASSERT_EQ(std::system((plt + " dump Part >" + dir + "/out 2>&1").c_str()), 0);
  EXPECT_NE(slurp(dir + "/out").find("CurDbName = db1"), std::string::npos) << slurp(dir + "/out");
  plttest::removeTree(dir);
}

}  // namespace
