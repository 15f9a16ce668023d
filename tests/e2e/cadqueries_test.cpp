// The CAD side's queries and validations end to end with the deliverables alone: CATIA V5
// writes each request into an exchange file of its exchange map, sends the session message
// by the file's name and reads the answer back from the same file. The home's vault holds
// the CATIA files of the stored models; the exits a site may replace give their standard
// answers, and the user's choices come from answers queued for the dialogs.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/testfiles.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using e2e::Slots;
using plttest::slurp;
using plttest::spit;

using SessionMessage = PLTstatus (*)(PLTconstString, int, PLTconstString, SetOfStrings, SetOfStrings*, integer*);

// The elements of a list slot as CATIA splits it.
std::vector<std::string> elements(const std::string& list) {
  int n = 0;
  char** parts = nullptr;
  sys_strlist_split(list.c_str(), &n, &parts);
  std::vector<std::string> out(parts, parts + n);
  sys_strlist_split_free(n, parts);
  return out;
}

// What CATIA finds after a message returned: the status and failure it was told, the file
// read back, and whether the file is still the request as it wrote it.
struct Reply {
  PLTstatus status = -1;
  integer mfail = -1;
  Objects file;
  bool untouched = false;
};

class CadQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydcadq-", topConfig());
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/cat/vault";
    for (const std::string& d : {exmap_, vault_}) fs::create_directories(d);
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
  }
  void TearDown() override {
    e2e::stopServerAndClient(dir_ + "/listener.rec", &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  virtual std::string topConfig() const { return ""; }
  // The vault and the data set `lines` below it stored; the CATIA files `files` (relative
  // path -> bytes) put into the vault. The OBIDs by label.
  void store(const std::string& lines, const std::map<std::string, std::string>& files = {}) {
    const std::string me = e2e::user();
    for (const auto& [rel, bytes] : files) spit(vault_ + "/" + rel, bytes);
    ids_ = e2e::loadDataSet(dir_, "object vault VaultDir OwnerDirName=vault1 OwnerName=" + me +
                                      " HostName=localhost UsrName=" + me + " FullPath=" + vault_ + "\n" + lines);
  }
  // A stored CATIA V5 file of `cls` in the vault: the data-set line of the label.
  std::string file(const std::string& label, const std::string& cls, const std::string& rel,
                   const std::string& more = "") const {
    return "object " + label + " " + cls + " OwnerDirName=vault1 RelativePath=" + rel + " DataItemDesc=" + label +
           " UsrName=" + e2e::user() + " CurDbName=db1" + (more.empty() ? "" : " " + more) + "\n";
  }
  // CATIA's request in the file `name` of its exchange map, sent; what CATIA then finds.
  Reply ask(SessionMessage message, const std::string& name, const Objects& request) {
    const std::string path = exmap_ + "/" + name;
    EXPECT_TRUE(e2e::writeObjects(path, request));
    const std::string written = slurp(path);
    SetOfStrings in = low_set_create_str(1), out = nullptr;
    low_set_add_str(in, path.c_str());
    Reply r;
    r.status = message("PdmSessn", 0, "PdmSessn", in, &out, &r.mfail);
    EXPECT_EQ(out, nullptr) << "the answer is the file";
    low_set_destroy(&in);
    low_set_destroy(&out);
    r.file = e2e::readObjects(path);
    r.untouched = slurp(path) == written;
    return r;
  }
  // A stored object's attribute, read from the store beside the server.
  std::string stored(const std::string& label, const char* cls, const char* attr) {
    return e2e::dumpStore(dir_, cls)[ids_[label]][attr];
  }
  // The OBIDs of the models the workbench tree shows below its root item.
  static std::set<std::string> shownInWorkbench() {
    std::set<std::string> out;
    ObjectPtr root = nullptr;
    integer mfail = -1;
    _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", &root, &mfail);
    SetOfObjects models = nullptr, reps = nullptr;
    if (root) _g3GetModelsAndModRepsAtClass(nullptr, 0, root, &models, &reps, &mfail);
    for (int i = 0; i < low_set_size(models); ++i) {
      string o = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(models, i)), "OBID", &o);
      out.insert(o ? o : "");
    }
    ulyObjDisposeAll(&models);
    ulyObjDisposeAll(&reps);
    objDispose(root);
    return out;
  }
  // The request of an item list in ROOT "ITEMLIST": items I1, I2, ... with their slots.
  Objects itemList(const std::vector<Slots>& items, const Slots& command) const {
    Objects r{{"COMMAND", command}};
    std::string list;
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string key = "I" + std::to_string(i + 1);
      list += (i ? " {" : "{") + key + "}";
      r[key] = items[i];
    }
    r["ROOT"] = {{"ITEMLIST", list}};
    return r;
  }
  std::string dir_, exmap_, vault_;
  std::map<std::string, std::string> ids_;
  pid_t server_ = -1;
};

// CATIA loads a model, later a newer version of it: the workbench then shows only the
// version CATIA now uses, and the newer file lies in the exchange map.
TEST_F(CadQueries, ANewerVersionTakesTheOlderOutOfTheWorkbench) {
  store(file("older", "x0CatPrt", "older.CATPart") + file("newer", "x0CatPrt", "newer.CATPart") +
            file("other", "x0CatPrt", "other.CATPart") + "relation Successr older newer\n",
        {{"older.CATPart", "older bytes"}, {"newer.CATPart", "newer bytes"}, {"other.CATPart", "other bytes"}});
  const Slots command{{"EXMAP", exmap_}};
  Reply r = ask(_x3GetDependentFiles, "dep.vyd", itemList({{{"ID", ids_["older"]}}, {{"ID", ids_["other"]}}}, command));
  ASSERT_EQ(r.status, 0) << slurp(dir_ + "/server.log");
  ASSERT_EQ(r.mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(shownInWorkbench(), (std::set<std::string>{ids_["older"], ids_["other"]}));

  r = ask(_x3GetDependentFiles, "dep.vyd", itemList({{{"ID", ids_["newer"]}}}, command));
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(r.file["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(r.file["I1"]["GET_SUCCESS"], "1");
  EXPECT_EQ(slurp(exmap_ + "/newer.CATPart"), "newer bytes");
  EXPECT_EQ(shownInWorkbench(), (std::set<std::string>{ids_["newer"], ids_["other"]}))
      << "the older version gone, the other model kept";
}

// CATIA shows models as cgr files and asks for their original CATIA files: each lands in
// the exchange map byte for byte under its exchange-map name, once however many items name
// it, and every item is told the model's last update.
TEST_F(CadQueries, TheOriginalFilesOfCgrModelsLandInTheExchangeMap) {
  store(file("shaft", "x0CatPrt", "shaft.CATPart") + file("hub", "x0CatPrt", "hub.CATPart"),
        {{"shaft.CATPart", std::string("shaft\0bytes\n", 12)}, {"hub.CATPart", "hub bytes"}});
  auto item = [&](const char* label) {
    return Slots{{"ID", ids_[label]}, {"CLASSNAME", "x0CatPrt"}, {"DB_NAME", "db1"}};
  };
  Reply r =
      ask(_x3GetOrigGeoForCgr, "cgr.vyd", itemList({item("shaft"), item("hub"), item("shaft")}, {{"EXMAP", exmap_}}));
  EXPECT_EQ(r.status, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(r.mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(slurp(exmap_ + "/shaft.CATPart"), slurp(vault_ + "/shaft.CATPart"));
  EXPECT_EQ(slurp(exmap_ + "/hub.CATPart"), "hub bytes");
  for (const auto& [key, label] : std::map<std::string, std::string>{{"I1", "shaft"}, {"I2", "hub"}, {"I3", "shaft"}}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(r.file[key]["ACTION_SUCCESS"], "1");
    EXPECT_EQ(r.file[key]["MODIFICATION_DATE_GMT"], stored(label, "x0CatPrt", "LastUpdate"));
    EXPECT_FALSE(r.file[key].count("LINK")) << "copied, not linked";
  }
  EXPECT_FALSE(r.file["ROOT"].count("ACTION_SUCCESS")) << "the items carry the answer";
  EXPECT_TRUE(elements(r.file["ROOT"]["STATS"]).empty());
}

// An item naming no model: the model query refuses, no item is answered and nothing is
// copied, and CATIA finds the refusal in the failure it is told.
TEST_F(CadQueries, ACgrRequestWithAnUnknownModelAnswersNoItem) {
  store(file("shaft", "x0CatPrt", "shaft.CATPart"), {{"shaft.CATPart", "shaft bytes"}});
  Reply r = ask(_x3GetOrigGeoForCgr, "cgr.vyd",
                itemList({{{"ID", ids_["shaft"]}}, {{"ID", "FFFFFFFFFFFF"}}}, {{"EXMAP", exmap_}}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  for (const char* key : {"I1", "I2"}) {
    EXPECT_FALSE(r.file[key].count("ACTION_SUCCESS")) << key;
    EXPECT_FALSE(r.file[key].count("MODIFICATION_DATE_GMT")) << key;
  }
  EXPECT_FALSE(r.file["ROOT"].count("ACTION_SUCCESS"));
  EXPECT_FALSE(fs::exists(exmap_ + "/shaft.CATPart"));
}

// A site that links V5 files into the exchange map: the model's file is a link into the
// vault, and CATIA is told so.
class CadQueriesLinked : public CadQueries {
 protected:
  std::string topConfig() const override { return "PLENT_ENABLE_LINK_V5=YES\n"; }
};

TEST_F(CadQueriesLinked, TheOriginalFileIsLinkedWhereTheSiteLinks) {
  store(file("shaft", "x0CatPrt", "shaft.CATPart"), {{"shaft.CATPart", "shaft bytes"}});
  Reply r = ask(_x3GetOrigGeoForCgr, "cgr.vyd", itemList({{{"ID", ids_["shaft"]}}}, {{"EXMAP", exmap_}}));
  EXPECT_EQ(r.status, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(r.mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(r.file["I1"]["LINK"], "1");
  EXPECT_EQ(r.file["I1"]["ACTION_SUCCESS"], "1");
  EXPECT_TRUE(fs::is_symlink(exmap_ + "/shaft.CATPart"));
  EXPECT_EQ(slurp(exmap_ + "/shaft.CATPart"), "shaft bytes");
}

// CATIA asks which files its models depend on, or which depend on them: a drawing depends
// on two parts; each model's item names an info object listing the related files.
TEST_F(CadQueries, DependenciesAreListedInBothDirections) {
  store(file("drw", "x0CatDrw", "drw.CATDrawing") + file("p1", "x0CatPrt", "p1.CATPart") +
        file("p2", "x0CatPrt", "p2.CATPart") + "relation x2DepV5 drw p1\nrelation x2DepV5 drw p2\n");
  struct Case {
    const char* command;
    std::vector<std::string> ofDrawing, ofP1;
  };
  const std::vector<Case> cases = {
      {"", {"p1", "p2"}, {}},
      {"REQUEST_QUERY_DEPENDED_BY", {}, {"drw"}},
      {"request_query_depended_by", {"p1", "p2"}, {}},
  };
  const std::map<std::string, std::string> doc = {
      {"drw", "drw.CATDrawing"}, {"p1", "p1.CATPart"}, {"p2", "p2.CATPart"}};
  const std::map<std::string, std::string> cls = {{"drw", "x0CatDrw"}, {"p1", "x0CatPrt"}, {"p2", "x0CatPrt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Slots command{{"EXMAP", exmap_}};
    if (*c.command) command["COMMAND"] = c.command;
    Reply r = ask(_x3GetDependencyInfo, "dep.vyd",
                  itemList({{{"ID", ids_["drw"]}, {"CLASSNAME", "x0CatDrw"}}, {{"ID", ids_["p1"]}}}, command));
    EXPECT_EQ(r.status, 0) << slurp(dir_ + "/server.log");
    ASSERT_EQ(r.mfail, 0) << slurp(dir_ + "/server.log");
    EXPECT_EQ(r.file["ROOT"]["ACTION_SUCCESS"], "1");
    for (const auto& [key, want] :
         std::map<std::string, std::vector<std::string>>{{"I1", c.ofDrawing}, {"I2", c.ofP1}}) {
      SCOPED_TRACE(key);
      ASSERT_TRUE(r.file[key].count("MODEL_INFO"));
      const Slots info = r.file[r.file[key]["MODEL_INFO"]];
      EXPECT_EQ(info.at("SOURCE_NUMBER"), std::to_string(want.size()));
      EXPECT_EQ(info.size(), 1 + 4 * want.size()) << "the number and four slots per file";
      for (size_t j = 1; j <= want.size(); ++j) {
        const std::string n = std::to_string(j), label = want[j - 1];
        EXPECT_EQ(info.at("SOURCE_OBID_" + n), ids_[label]);
        EXPECT_EQ(info.at("SOURCE_DBNAME_" + n), "db1");
        EXPECT_EQ(info.at("SOURCE_DOC_" + n), doc.at(label));
        EXPECT_EQ(info.at("SOURCE_CLASSNAME_" + n), cls.at(label));
      }
    }
  }
}

TEST_F(CadQueries, ADependencyRequestWithAnUnknownModelLeavesTheFileAsCatiaWroteIt) {
  store(file("p1", "x0CatPrt", "p1.CATPart"));
  Reply r = ask(_x3GetDependencyInfo, "dep.vyd",
                itemList({{{"ID", ids_["p1"]}}, {{"ID", "FFFFFFFFFFFF"}}}, {{"EXMAP", exmap_}}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_TRUE(r.untouched);
}

// After CATIA created products, the site's post-processing runs part by part; CATIA reads
// one line per part, and a part whose product is missing ends the walk there.
TEST_F(CadQueries, CreatedProductsArePostProcessedPartByPart) {
  store("object pa Part PartNumber=PN-A CurDbName=db1\nobject pb Part PartNumber=PN-B CurDbName=db1\n"
        "object pc Part PartNumber=PN-C CurDbName=db1\n" +
        file("ra", "x0CatPrd", "a.CATProduct") + file("rb", "x0CatPrd", "b.CATProduct") +
        file("rc", "x0CatPrd", "c.CATProduct"));
  auto part = [&](const char* p, const char* number, const char* product) {
    Slots s{{"PARTNUMBER", number}, {"CLASSNAME", "Part"}, {"OBID", ids_[p]}, {"DB_NAME", "db1"}};
    if (*product) s["PRODUCT"] = product;
    return s;
  };
  auto product = [&](const char* label) { return Slots{{"CLASSNAME", "x0CatPrd"}, {"OBID", ids_[label]}}; };
  const std::string created = "The product of the part %s was created in CATIA.";
  auto line = [&](const char* number) {
    std::string l = created;
    return l.replace(l.find("%s"), 2, number);
  };
  struct Case {
    const char* name;
    std::string objects;
    integer mfail;
    const char* success;  // "" when not written
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"all accepted", "{A} {B}", 0, "1", {line("PN-A"), line("PN-B")}},
      {"no parts", "", 0, "1", {}},
      {"the second lacks its product", "{A} {C} {B}", 1001, "", {line("PN-A")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = ask(_x3PostProcCreatePrds, "post.vyd",
                  {{"ROOT", {{"OBJECTS", c.objects}}},
                   {"A", part("pa", "PN-A", "RA")},
                   {"B", part("pb", "PN-B", "RB")},
                   {"C", part("pc", "PN-C", "")},
                   {"RA", product("ra")},
                   {"RB", product("rb")}});
    EXPECT_EQ(r.status, 0) << slurp(dir_ + "/server.log");
    EXPECT_EQ(r.mfail, c.mfail);
    EXPECT_FALSE(r.untouched);
    if (*c.success) {
      EXPECT_EQ(r.file["ROOT"]["ACTION_SUCCESS"], c.success);
    } else {
      EXPECT_FALSE(r.file["ROOT"].count("ACTION_SUCCESS"));
    }
    EXPECT_EQ(elements(r.file["ROOT"]["STATS"]), c.lines);
  }
}

// CATIA asks the archive of each of its part numbers; the user picks one archive per part
// number in the selection dialog, and CATIA reads the chosen archive's answer object. An
// archive of a part number CATIA did not ask for is not offered; the user may edit no
// archive here.
TEST_F(CadQueries, TheUserPicksOneArchivePerPartNumber) {
  store(file("a1", "x0CatArc", "a1.VYDArchive", "x0ArchiveRootPartNumber=PN-A Sequence=1") +
        file("a2", "x0CatArc", "a2.VYDArchive", "x0ArchiveRootPartNumber=PN-A Sequence=2") +
        file("b1", "x0CatArc", "b1.VYDArchive", "x0ArchiveRootPartNumber=PN-B Sequence=1") +
        file("z1", "x0CatArc", "z1.VYDArchive", "x0ArchiveRootPartNumber=PN-Z Sequence=1") +
        "rule " + e2e::user() + " x0CatArc Edit\n");
  // The user marks the lines of the archives' displayed names (a dialog per part number,
  // in an order the query gives: each answer marks both choices, of which each dialog
  // shows one).
  std::string answer = "OKButton";
  for (const char* label : {"a2", "b1"}) {
    ObjectPtr archive = nullptr;
    integer mfail = -1;
    ASSERT_EQ(dbLoadObject(ids_[label].c_str(), &archive), 0);
    EXPECT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, archive, &mfail), 0);
    string name = nullptr;
    objGetAttribute(archive, "DisplayedName", &name);
    answer += std::string("\nx0ArcSelectionList=") + (name ? name : "") + "=+";
    objDispose(archive);
  }
  e2e::answerDialog(dir_, "x1ArcSel", answer);
  e2e::answerDialog(dir_, "x1ArcSel", answer);
  Reply r = ask(_x3GetArchiveInfo, "arc.vyd",
                {{"COMMAND", {{"EXMAP", exmap_}}},
                 {"ROOT", {{"NEXT_OP", "N"}}},
                 {"N", {{"PARTNUMBERS", "{PN-A} {PN-C} {PN-B}"}}}});
  EXPECT_EQ(r.status, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(r.mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(r.file["ROOT"]["ACTION_SUCCESS"], "1");
  const std::vector<std::string> results = elements(r.file["N"]["RESULTS"]);
  ASSERT_EQ(results.size(), 3u) << r.file["N"]["RESULTS"];
  EXPECT_EQ(results[1], "") << "no archive of PN-C";
  for (const auto& [at, label] : std::map<size_t, std::string>{{0, "a2"}, {2, "b1"}}) {
    SCOPED_TRACE(label);
    const Slots& a = r.file[results[at]];
    EXPECT_EQ(a.at("OBID"), ids_[label]);
    EXPECT_EQ(a.at("CLASSNAME"), "x0CatArc");
    EXPECT_EQ(a.at("DB_NAME"), "db1");
    EXPECT_EQ(a.at("DESCRIPTION"), label);
    EXPECT_EQ(a.at("REVISION"), label == "a2" ? "2" : "1");
    EXPECT_EQ(a.at("CHANGEABLE"), "0") << "the user may not edit archives";
  }
  EXPECT_EQ(r.file.size(), 5u) << "COMMAND, ROOT, N and two answer objects: none for PN-Z";
}

// The user cancels the selection: no archive is answered, and CATIA reads why.
TEST_F(CadQueries, ACancelledArchiveSelectionAnswersNoArchive) {
  store(file("a1", "x0CatArc", "a1.VYDArchive", "x0ArchiveRootPartNumber=PN-A"));
  e2e::answerDialog(dir_, "x1ArcSel", "CancelButton");
  Reply r = ask(_x3GetArchiveInfo, "arc.vyd",
                {{"COMMAND", {{"EXMAP", exmap_}}}, {"ROOT", {{"NEXT_OP", "N"}}}, {"N", {{"PARTNUMBERS", "PN-A"}}}});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.mfail, 0);
  EXPECT_EQ(r.file["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_EQ(elements(r.file["ROOT"]["STATS"]),
            std::vector<std::string>{"No archive was chosen for part PN-A: the selection was cancelled."});
  EXPECT_FALSE(r.file["N"].count("RESULTS"));
  EXPECT_EQ(r.file.size(), 3u);
}

// Archive requests that ask nothing the user could choose from: no dialog comes up, and
// where the message cannot answer CATIA finds its file as it wrote it (without ROOT it is
// written back as it was read).
TEST_F(CadQueries, AnArchiveRequestWithoutPartNumbers) {
  const Slots command{{"EXMAP", exmap_}};
  struct Case {
    const char* name;
    Objects request;
    integer mfail;
    const char* success;  // "": the file as CATIA wrote it
  };
  const std::vector<Case> cases = {
      {"nothing asked", {{"COMMAND", command}, {"ROOT", {}}}, 0, "1"},
      {"no part numbers", {{"COMMAND", command}, {"ROOT", {{"NEXT_OP", "N"}}}, {"N", {}}}, 10, ""},
      {"no ROOT", {{"COMMAND", command}, {"N", {{"PARTNUMBERS", "PN-A"}}}}, 1001, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = ask(_x3GetArchiveInfo, "arc.vyd", c.request);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, c.mfail) << slurp(dir_ + "/server.log");
    EXPECT_EQ(r.untouched, !*c.success);
    if (*c.success) {
      EXPECT_EQ(r.file["ROOT"]["ACTION_SUCCESS"], c.success);
    }
  }
}

// Before CATIA goes on with an archive, the site validates the names of its root and its
// sub-assemblies; the standard exit accepts them all. A request the message cannot serve
// leaves the file as CATIA wrote it.
TEST_F(CadQueries, ArchiveNamesAreValidated) {
  const Objects whole{{"ROOT", {{"IS_STAND_ALONE", "1"}, {"ORIG_PART_NUMBER", "PN-A"}, {"FILENAME", "a.VYDArchive"},
                                {"PARTNUMBER", "PN-A"}, {"CREATEARCHIVE", ""}, {"SUBASSEMBLIES", "{S1} {gone} {S2}"}}},
                      {"S1", {{"PARTNUMBER", "PN-S1"}, {"FILENAME", "s1.CATProduct"}}},
                      {"S2", {{"PARTNUMBER", "PN-S2"}, {"FILE_EXISTS", "1"}}}};
  Objects noNumber = whole;
  noNumber["ROOT"].erase("ORIG_PART_NUMBER");
  Objects noRoot = whole;
  noRoot.erase("ROOT");
  // The method's status reaches CATIA as the failure it is told.
  struct Case {
    const char* name;
    Objects request;
    integer mfail;
  };
  const std::vector<Case> cases = {
      {"accepted", whole, 0},
      {"a stand-alone archive without its number", noNumber, 10},
      {"no ROOT", noRoot, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = ask(_x3ValidateArchive, "val.vyd", c.request);
    EXPECT_EQ(r.status, 0) << slurp(dir_ + "/server.log");
    EXPECT_EQ(r.mfail, c.mfail);
    EXPECT_EQ(r.untouched, c.mfail != 0);
    if (r.untouched) continue;
    EXPECT_EQ(r.file["ROOT"]["ACTION_SUCCESS"], "1");
    for (const auto& [key, slots] : r.file) EXPECT_FALSE(slots.count("VALIDATION_FAILED")) << key;
  }
}

// CATIA V5 shows the PDM attributes of a part and of its document side by side: labels in
// "ATTR_NAMES", values in "ATTR_VALUES", the part's first; the answer's ROOT is a new one,
// and a relation no lookup finds adds nothing.
TEST_F(CadQueries, ThePartsAndTheFilesAttributesComeBackAsTwoLists) {
  store("object pa Part PartNumber=PN-A Revision=B Nomenclature=bracket CurDbName=db1\n" +
        file("fa", "x0CatPrt", "a.CATPart", "Superseded=-"));
  Reply r = ask(_x3GetCustomAttrsV5, "attrs.vyd",
                {{"COMMAND", {{"EXMAP", exmap_}, {"PART_OBID", ids_["pa"]}, {"FILE_OBID", ids_["fa"]},
                              {"CATIA_CLASS", "CATPart"}, {"PART_PART_REL_OBID", "FFFFFFFFFFFF"}}},
                 {"ROOT", {{"FROM_CATIA", "x"}}}});
  EXPECT_EQ(r.status, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(r.mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(elements(r.file["ROOT"]["ATTR_NAMES"]),
            (std::vector<std::string>{"Nomenclature", "PartNumber", "Revision", "StdPartIndicator", "OwnerName",
                                      "Superseded", "WorkingRelativePath"}));
  EXPECT_EQ(elements(r.file["ROOT"]["ATTR_VALUES"]),
            (std::vector<std::string>{"bracket", "PN-A", "B", "", "", "-", ""}));
  EXPECT_EQ(r.file["ROOT"].size(), 2u) << "no ACTION_SUCCESS, no STATS, nothing CATIA put there";
}

// A CGM file's attributes come from a CATIA CGM item that stands for the stored file.
TEST_F(CadQueries, ACgmFilesAttributesComeThroughItsCatiaItem) {
  store("object cg CGM DataItemDesc=plot Superseded=+ CurDbName=db1\n");
  Reply r = ask(_x3GetCustomAttrsV5, "attrs.vyd",
                {{"COMMAND", {{"EXMAP", exmap_}, {"FILE_OBID", ids_["cg"]}, {"CATIA_CLASS", "cgm"}}}});
  EXPECT_EQ(r.status, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(r.mfail, 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(elements(r.file["ROOT"]["ATTR_NAMES"]),
            (std::vector<std::string>{"OwnerName", "Superseded", "WorkingRelativePath"}));
  EXPECT_EQ(elements(r.file["ROOT"]["ATTR_VALUES"]), (std::vector<std::string>{"", "+", ""}))
      << "the stored file's mark through the item";
}

// Requests that get no attributes: nothing named gives an empty ROOT; a file without kind
// or of a kind the PDM does not know leaves the file as CATIA wrote it.
TEST_F(CadQueries, ACustomAttributeRequestWithoutAnswerableFile) {
  store("object pa Part PartNumber=PN-A CurDbName=db1\n" + file("fa", "x0CatPrt", "a.CATPart"));
  struct Case {
    const char* name;
    Slots command;
    integer mfail;
  };
  const std::vector<Case> cases = {
      {"nothing named", {}, 0},
      {"a file without kind", {{"PART_OBID", ids_["pa"]}, {"FILE_OBID", ids_["fa"]}}, 0},
      {"a file of an unknown kind", {{"PART_OBID", ids_["pa"]}, {"FILE_OBID", ids_["fa"]}, {"CATIA_CLASS", "CATShape"}},
       1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slots command = c.command;
    command["EXMAP"] = exmap_;
    Reply r = ask(_x3GetCustomAttrsV5, "attrs.vyd", {{"COMMAND", command}, {"ROOT", {{"FROM_CATIA", "x"}}}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, c.mfail);
    EXPECT_EQ(r.untouched, !c.command.empty());
    if (c.command.empty()) {
      EXPECT_TRUE(r.file["ROOT"].empty()) << "written back with a new, empty ROOT";
    }
  }
}
}  // namespace
