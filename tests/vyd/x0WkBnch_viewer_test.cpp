// The workbench sent to the viewer through x3AllToView and x3MarkedToView: one small
// workbench written as PLMXML and as 3DXML (compared byte for byte, read by xmllint
// against the written subsets), the preference and settings that stop the road, the old
// viewer data removed, the start script's argument vector, the copy errors shown and the
// filter preference put back. The viewer files and texts the site's exits hand out are
// site rows; everything else is the landed code.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "plt/os.h"
#include "plt/sys.h"
#include "intake_fixture.h"
#include "transfer_fixture.h"
#include "viewer_fixture.h"
#include "vyd/msg/vydmess.h"

namespace {

using exits::arg;
using transfertest::obidOf;
using transfertest::tree;

// The viewer files the site's exits name: by part OBID for an item, by model OBID for a
// model representation (host path and new file name).
struct Files {
  std::map<std::string, std::pair<std::string, std::string>> byObject;
  std::set<std::string> placeholders;  // models a missing file is recorded for
};
Files& files() {
  static Files f;
  return f;
}

std::string account() { return plttest::ownUser(); }

PLTstatus partFiles(void** args) {
  const std::string part = obidOf(arg<ObjectPtr>(args, 1));
  for (int k = 4; k <= 7; ++k) *arg<SetOfStrings*>(args, k) = low_set_create_str(1);
  auto it = files().byObject.find(part);
  *arg<integer*>(args, 8) = it == files().byObject.end() ? 0 : 1;
  if (it != files().byObject.end()) {
    low_set_add_str(*arg<SetOfStrings*>(args, 4), "ux");
    low_set_add_str(*arg<SetOfStrings*>(args, 5), account().c_str());
    low_set_add_str(*arg<SetOfStrings*>(args, 6), it->second.first.c_str());
    low_set_add_str(*arg<SetOfStrings*>(args, 7), it->second.second.c_str());
  }
  *arg<integer*>(args, 9) = 0;
  return 0;
}

PLTstatus modelFile(void** args) {
  const std::string model = obidOf(arg<ObjectPtr>(args, 1));
  auto it = files().byObject.find(model);
  const bool has = it != files().byObject.end();
  *arg<string*>(args, 4) = has ? nlsStrDup("ux") : nullptr;
  *arg<string*>(args, 5) = has ? nlsStrDup(account().c_str()) : nullptr;
  *arg<string*>(args, 6) = has ? nlsStrDup(it->second.first.c_str()) : nullptr;
  *arg<string*>(args, 7) = has ? nlsStrDup(it->second.second.c_str()) : nullptr;
  *arg<integer*>(args, 8) = 0;
  *arg<integer*>(args, 9) = 0;
  return 0;
}

PLTstatus missingText(void** args) {
  const std::string model = obidOf(arg<ObjectPtr>(args, 1));
  const char* old = arg<PLTconstString>(args, 2);
  *arg<string*>(args, 4) = nlsStrDup((std::string("missing ") + (old ? old : "")).c_str());
  *arg<string*>(args, 5) = nlsStrDup("lost.1");
  *arg<int*>(args, 6) = files().placeholders.count(model) ? 1 : 0;
  *arg<integer*>(args, 7) = 0;
  return 0;
}

// A site's viewer attribute of every part: its maker.
PLTstatus partInfo(void** args) {
  NVSET nv = nullptr;
  dlow_nvs_set(&nv, "Maker", "Smith & Sons");
  *arg<NVSET*>(args, 2) = nv;
  *arg<integer*>(args, 3) = 0;
  return 0;
}

constexpr char kConfig[] =
    "VYD_PLMXML_STARTUP=/tools/vydviewer.sh\nVYD_3DXML_STARTUP=/tools/vydviewer.sh\n"
    "VYD_ONLY_PUBLIC_TO_VIEWER=ON\nVYD_PLMXML_STARTUP_SYNC_WIN=ON\n";

class ToViewer : public transfertest::Transfer<kConfig> {
 protected:
  void SetUp() override {
    Transfer::SetUp();
    ASSERT_EQ(sysPinClock(2026, 3, 4, 5, 6, 7), 0);
    files() = Files{};
    site_.replace("x0CTItemx3GetViewerFileSet", partFiles);
    site_.replace("x0ModRepx3GetViewerFile", modelFile);
    site_.replace("x0ModRepx3GetTextForMissingMod", missingText);
    site_.replace("x0CTItemx3GetInfoForViewPart", partInfo);
    std::filesystem::create_directories(ux_ + "/tools");
    std::filesystem::create_directories(ux_ + viewDir_);
    std::filesystem::copy_file(VYD_BIN_DIR "/vydviewer.sh", ux_ + "/tools/vydviewer.sh");
    setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
    setPref("x0FltPrf", {{"x1FilterForPublicVers", "-"}});
    viewerPref("x1PlmXml");
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    ASSERT_EQ(wbstate::putStored("WbRootItem", root_), 0);
  }
  void TearDown() override {
    sysPinClock(0, 0, 0, 0, 0, 0);
    Transfer::TearDown();
  }
  void viewerPref(const char* format, const char* dir = nullptr) {
    setPref("x0VwrPrf", {{"x1ViewerDir", dir ? dir : viewDir_.c_str()}, {"x1OutputFormat", format}});
  }
  // A CATIA item standing for the stored part `partId` (made when new).
  ObjectPtr itemOf(const char* id, const char* partNumber, const std::string& partId) {
    ObjectPtr it = make("x0CTItem", {{"OBID", id}, {"PartNumber", partNumber}});
    ObjectPtr stored = nullptr;
    if (dbLoadObject(partId.c_str(), &stored) != 0) {
      ObjectPtr p = make("Part", {{"OBID", partId.c_str()}, {"PartNumber", partNumber}, {"CurDbName", "db1"}});
      EXPECT_EQ(dbStoreObject(p), 0);
    }
    objDispose(stored);
    ObjectPtr orig = nullptr;
    objNew("x2CIOrig", &orig);
    objSetAttribute(orig, "Right", partId.c_str());
    objSetAttribute(orig, "Class2", "Part");
    SetOfObjects s = low_set_create(1);
    low_set_add(s, orig);
    objSetSetOfObjects(it, "g2GIOrigObjSet", s);
    objDisposeAll(s);
    return it;
  }
  ObjectPtr model(const char* id, const char* desc, bool withFile = true) {
    ObjectPtr m = make("x0CT4Fle", {{"OBID", id}, {"DataItemDesc", desc}});
    if (withFile) {
      const std::string path = std::string("/vault/") + id + ".jt";
      plttest::spit(ux_ + path, std::string("jt of ") + id);
      files().byObject[id] = {path, std::string(id) + ".jt"};
    }
    return m;
  }
  // The small workbench: the root with a model; two assemblies A1 and A2; the bolt part
  // used in both (items B1, B2); a relation of A1 with three positions to N; a product
  // structure relation (no placement) from A2 to S; a model whose file is missing, with a
  // placeholder; names that are no plain XML.
  void smallWorkbench() {
    models(root_, {model("M-ROOT", "root model")});
    const std::string odd = "A&B <\"c\"> \xC3\xA9t\x01" "e\xE9";
    ObjectPtr a1 = itemOf("A1", odd.c_str(), "P-A1");
    ObjectPtr a2 = itemOf("A2", "Assembly 2", "P-A2");
    ObjectPtr b1 = itemOf("B1", "Bolt", "P-BOLT");
    ObjectPtr b2 = itemOf("B2", "Bolt", "P-BOLT");
    ObjectPtr n = itemOf("N", "Nut", "P-NUT");
    ObjectPtr s = itemOf("S", "Sheet", "P-SHEET");
    link(root_, a1, "D-A1", "R-A1");
    link(root_, a2, "D-A2", "R-A2");
    link(a1, b1, "D-B1", "R-B1", "AssmStrc", {{"", "1 0 0 0 0 1 0 0 0 0 1 0 250 0 0 1", ""}},
         {{"g0InstanceName", "Bolt.1"}, {"Quantity", "1"}});
    link(a2, b2, "D-B2", "R-B2", "AssmStrc", {{"", "1 0 0 0 0 1 0 0 0 0 1 0 0 100 0 1", ""}},
         {{"g0InstanceName", "Bolt.2"}, {"Quantity", "1"}});
    link(a1, n, "D-N", "R-N", "x2AsmPoQ",
         {{"1", "1 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1", "Nut.1"},
          {"2", "1 0 0 0 0 1 0 0 0 0 1 0 20 0 0 1", "Nut.2"},
          {"3", "1 0 0 0 0 1 0 0 0 0 1 0 30 0 0 1", "Nut.3"}},
         {{"g0InstanceName", "Nut"}, {"Quantity", "3"}});
    link(a2, s, "D-S", "R-S", "g2PEStrc", {{"", "", ""}}, {{"g0InstanceName", "Sheet.1"}});
    files().byObject["P-BOLT"] = {"/vault/bolt.jt", "bolt.jt"};
    plttest::spit(ux_ + "/vault/bolt.jt", "jt of the bolt");
    models(n, {model("M-NUT", "nut <model>")});
    models(s, {model("M-GONE", "sheet model", false)});
    files().placeholders.insert("M-GONE");
  }
  PLTstatus allToView(integer* mfail) {
    storeTree();
    EXPECT_EQ(wbstate::putStored("WbRootItem", root_), 0);
    return _x3AllToView("x0WkBnch", 0, "x0WkBnch", mfail);
  }
  // The viewer file the road stored for reading back, and its local path.
  std::string storedViewerFile() {
    string v = nullptr;
    integer mfail = 0;
    _g3GlobVarGet("x0WkBnch", 0, "x0WkBnch", "g0ExchMp", "g0ViewerFileName", &v, &mfail);
    const std::string out = v ? v : "";
    nlsStrFree(v);
    return out;
  }
  // The script runs on its own: its record is waited for, a bounded while.
  std::vector<std::string> recordedArgs() {
    for (int i = 0; i < 200 && !std::filesystem::exists(ux_ + "/viewer.argv"); ++i) usleep(50000);
    std::vector<std::string> out;
    std::istringstream in(plttest::slurp(ux_ + "/viewer.argv"));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::vector<std::string> shownIds() {
    std::vector<std::string> out;
    for (const auto& t : shownTexts()) out.push_back(t.id);
    return out;
  }
  std::string viewDir_ = "/view dir;x";
};

std::string expected(const std::string& name) {
  return plttest::slurp(std::string(VYD_SOURCE_DIR) + "/tests/data/viewer/" + name);
}

TEST_F(ToViewer, TheSmallWorkbenchAsPlmxml) {
  smallWorkbench();
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string file = storedViewerFile();
  ASSERT_EQ(file.rfind(viewDir_ + "/plt", 0), 0u) << file;
  ASSERT_EQ(file.substr(file.size() - 7), ".plmxml");
  const std::string text = plttest::slurp(ux_ + file);
  EXPECT_EQ(text, expected("small.plmxml")) << text;
  EXPECT_EQ(viewertest::xmllint(ux_ + file, "plmxml.rng"), "");
  EXPECT_EQ(plttest::slurp(ux_ + viewDir_ + "/bolt.jt"), "jt of the bolt") << "copied once for two items";
  EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"1", file})) << "one argument, blanks and \";\" intact";
  EXPECT_EQ(plttest::slurp(ux_ + "/viewer.file"), text) << "the script got the written file";
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch040"}));
}

TEST_F(ToViewer, TheSmallWorkbenchAs3dxml) {
  smallWorkbench();
  viewerPref("x13DXml");
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string file = storedViewerFile();
  ASSERT_EQ(file.substr(file.size() - 6), ".3dxml");
  const std::string text = plttest::slurp(ux_ + file);
  EXPECT_EQ(text, expected("small.3dxml")) << text;
  EXPECT_EQ(viewertest::xmllint(ux_ + file, "3dxml.rng"), "");
}

TEST_F(ToViewer, MissingSettingsStopTheRoadBeforeAnythingIsWritten) {
  smallWorkbench();
  struct Case {
    const char* format;
    const char* dir;
    const char* shown;
  } cases[] = {
      {"x1Other", nullptr, "40x1VwrPrf002"},
      {"x1PlmXml", "", "40x1VwrPrf002"},
      {"x1PlmXml", "/not there", "40x1VwrPrf003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format + std::string(" ") + (c.dir ? c.dir : ""));
    viewerPref(c.format, c.dir);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(allToView(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_GT(shownTexts().size(), before);
    EXPECT_EQ(shownTexts().back().id, c.shown);
    EXPECT_EQ(storedViewerFile(), "");
  }
  viewerPref("x1PlmXml");
  std::filesystem::permissions(ux_ + "/tools/vydviewer.sh", std::filesystem::perms(0644));
  integer mfail = -1;
  EXPECT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(shownTexts().back().id, "40x1VwrPrf004");
  EXPECT_EQ(osRunCount(), 0) << "no script was started";
}

TEST_F(ToViewer, OldViewerDataIsRemovedByExtensionOnly) {
  smallWorkbench();
  for (const char* f : {"old.jt", "old.cgr", "old.plmxml", "old.3dxml", "keep.txt", "keep"})
    plttest::spit(ux_ + viewDir_ + "/" + f, "x");
  std::filesystem::create_directories(ux_ + viewDir_ + "/sub.jt");
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  for (const char* gone : {"old.jt", "old.cgr", "old.plmxml", "old.3dxml"})
    EXPECT_FALSE(std::filesystem::exists(ux_ + viewDir_ + "/" + gone)) << gone;
  for (const char* kept : {"keep.txt", "keep", "sub.jt"})
    EXPECT_TRUE(std::filesystem::exists(ux_ + viewDir_ + "/" + kept)) << kept;
}

TEST_F(ToViewer, AFileInPlaceIsNotReplacedAndShown) {
  smallWorkbench();
  // The old viewer data goes first, so the file in place has a name the removal leaves.
  integer mfail = -1;
  files().byObject["P-BOLT"] = {"/vault/bolt.jt", "bolt.jt.keep"};
  plttest::spit(ux_ + viewDir_ + "/bolt.jt.keep", "older bolt");
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(plttest::slurp(ux_ + viewDir_ + "/bolt.jt.keep"), "older bolt");
  const auto texts = shownTexts();
  bool found = false;
  for (const auto& t : texts)
    if (t.id == "94x0WkBnch010") {
      found = true;
      EXPECT_NE(t.inserts.find("FILENAMES=" + viewDir_ + "/bolt.jt.keep\n"), std::string::npos) << t.inserts;
    }
  EXPECT_TRUE(found);
  EXPECT_NE(storedViewerFile(), "");
}

TEST_F(ToViewer, ANewFileNameThatIsNoPlainNameIsNeverADestination) {
  smallWorkbench();
  files().byObject["M-NUT"] = {"/vault/M-NUT.jt", "../escape.jt"};
  files().placeholders.insert("M-NUT");
  files().byObject["P-BOLT"] = {"/vault/bolt.jt", "sub/bolt.jt"};
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_FALSE(std::filesystem::exists(ux_ + "/escape.jt"));
  const std::string text = plttest::slurp(ux_ + storedViewerFile());
  EXPECT_NE(text.find("location=\"REP-M-NUT\""), std::string::npos) << "the model counts as missing: " << text;
  EXPECT_NE(text.find("name=\"missing nut &lt;model&gt;\""), std::string::npos);
  EXPECT_EQ(text.find("bolt.jt"), std::string::npos) << "a part's file under such a name is left out";
}

// A site that supplies its own working copy of a model: the copy's description is the one
// written (the default gives none, and a plain copy of the model is used).
PLTstatus suppliedCopy(void** args) {
  ObjectPtr copy = nullptr;
  objCopy(arg<ObjectPtr>(args, 0), &copy);
  objSetAttribute(copy, "DataItemDesc", "supplied nut");
  *arg<ObjectPtr*>(args, 3) = copy;
  *arg<integer*>(args, 4) = 0;
  return 0;
}

TEST_F(ToViewer, AModelIsWrittenAsTheSupplyHookHandsItOut) {
  smallWorkbench();
  site_.replace("x0CT4Fleg3SupplyObject", suppliedCopy);
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string text = plttest::slurp(ux_ + storedViewerFile());
  EXPECT_NE(text.find("<Part id=\"21\" name=\"supplied nut\" representationRefs=\"23\">"), std::string::npos) << text;
  EXPECT_EQ(text.find("nut &lt;model&gt;"), std::string::npos);
}

TEST_F(ToViewer, TheMarkedWorkbenchSendsOnlyMarkedViewerFiles) {
  smallWorkbench();
  models(root_, {model("M-ROOT", "root model")}, {{"x0MarkInWorkbench", "x4MarkOn"}});
  storeTree();
  ASSERT_EQ(wbstate::putStored("WbRootItem", root_), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3MarkedToView("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string text = plttest::slurp(ux_ + storedViewerFile());
  EXPECT_EQ(text.find("bolt.jt"), std::string::npos) << "no item marked: no part files";
  EXPECT_NE(text.find("name=\"Nut#1\""), std::string::npos) << "the structure is all there";
  EXPECT_NE(text.find("root model"), std::string::npos) << "a marked representation of the root";
  EXPECT_EQ(text.find("nut &lt;model&gt;"), std::string::npos) << "models neither marked nor of a marked item";
}

TEST_F(ToViewer, AFailingWalkPutsTheFilterBackAndStartsNothing) {
  smallWorkbench();
  // An exit that hands out file sets of unequal size ends the walk.
  site_.replace("x0CTItemx3GetViewerFileSet", [](void** args) -> PLTstatus {
    for (int k = 4; k <= 7; ++k) *arg<SetOfStrings*>(args, k) = low_set_create_str(1);
    low_set_add_str(*arg<SetOfStrings*>(args, 4), "ux");
    *arg<integer*>(args, 8) = 0;
    *arg<integer*>(args, 9) = 0;
    return 0;
  });
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownTexts().back().id, "103x0WkBnch01");
  EXPECT_EQ(osRunCount(), 0);
  EXPECT_EQ(storedViewerFile(), "");
  ObjectPtr filter = nullptr;
  ASSERT_EQ(_GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", &filter, &mfail), 0);
  EXPECT_EQ(text(filter, "x1FilterForPublicVers"), "-");
  objDispose(filter);
}

// Ten levels of parts, each using the next six times through one relation of six
// positions: some 72 million occurrences in 11 items. As 3DXML, whose file would hold
// every occurrence, the user reads that the structure has too many occurrences and then
// that no viewer file was written, and the file made stays empty; as PLMXML it is written.
TEST_F(ToViewer, AStructureOfTooManyOccurrences) {
  std::vector<ObjectPtr> parts;
  for (int k = 0; k <= 10; ++k) {
    const std::string id = "L" + std::to_string(k);
    parts.push_back(itemOf(id.c_str(), ("Part " + id).c_str(), "P-" + id));
  }
  link(root_, parts[0], "D-L0", "R-L0");
  for (int k = 0; k < 10; ++k) {
    std::vector<transfertest::Row> rows;
    for (int u = 1; u <= 6; ++u)
      rows.push_back({std::to_string(u), "1 0 0 0 0 1 0 0 0 0 1 0 " + std::to_string(10 * u) + " 0 0 1", ""});
    const std::string n = std::to_string(k + 1);
    link(parts[k], parts[k + 1], ("D-L" + n).c_str(), ("R-L" + n).c_str(), "x2AsmPoQ", rows,
         {{"g0InstanceName", "Use"}, {"Quantity", "6"}});
  }
  viewerPref("x13DXml");
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"103x0WkBnch03", "103x0WkBnch01"}));
  EXPECT_EQ(storedViewerFile(), "");
  EXPECT_EQ(osRunCount(), 0);
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(ux_ + viewDir_))
    if (e.path().extension() == ".3dxml") made.push_back(e.path().string());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(made[0]), 0u);
  viewerPref("x1PlmXml");
  mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string file = storedViewerFile();
  ASSERT_NE(file, "");
  EXPECT_EQ(viewertest::xmllint(ux_ + file, "plmxml.rng"), "");
}

TEST_F(ToViewer, TheFilterIsPublicWhileTheWalkRuns) {
  smallWorkbench();
  static std::string seen;
  seen.clear();
  site_.replace("x0WkBnchx3PrepPartsForToCatia", [](void** args) -> PLTstatus {
    ObjectPtr filter = nullptr;
    integer mfail = 0;
    _GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", &filter, &mfail);
    string v = nullptr;
    if (filter) objGetAttribute(filter, "x1FilterForPublicVers", &v);
    seen = v ? v : "<none>";
    objDispose(filter);
    *arg<integer*>(args, 5) = 0;
    return 0;
  });
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(seen, "+");
}

TEST_F(ToViewer, AViewerThatCannotStartIsShownAndTheFileStillKept) {
  smallWorkbench();
  // A script whose interpreter is not there: it is executable, but nothing starts.
  plttest::spit(ux_ + "/tools/vydviewer.sh", "#!/no/such/interpreter\n");
  std::filesystem::permissions(ux_ + "/tools/vydviewer.sh", std::filesystem::perms(0755));
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"103x0WkBnch02"}));
  EXPECT_NE(storedViewerFile(), "") << "the file can still be read back";
}

TEST_F(ToViewer, AUnixWorkHostStartsTheScriptAsynchronouslyWhateverTheSwitch) {
  smallWorkbench();
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  ASSERT_EQ(osRunCount(), 1);
  PLTosRun run{};
  ASSERT_EQ(osGetRun(0, &run), 0);
  EXPECT_EQ(run.sync, 0) << "a UNIX work host starts asynchronously";
  EXPECT_STREQ(run.host, "ux");
  EXPECT_EQ(strings(run.argv), (std::vector<std::string>{"/tools/vydviewer.sh", storedViewerFile()}));
  osFreeRun(&run);
}

// A viewer file brought back: the marks it implies, the models marked one by one, the
// parts of the file the workbench lacks, and the marked content sent to CATIA.
class FromViewer : public ToViewer {
 protected:
  void SetUp() override {
    ToViewer::SetUp();
    // CATIA waits for a read and accepts it: the marked content is its answer.
    std::filesystem::create_directories(ux_ + "/maps/x");
    putVar("g0Comm", "g0LstnrHostIpAdr", "127.0.0.1");
    putVar("g0Comm", "g0LstnrPort", std::to_string(listener_.port).c_str());
    putVar("g0Comm", "g0CommStatus", "ASSEMBLY_READ");
    putVar("x0WBInfo", "g0AcceptToCatia", "+");
    putVar("g0ExchMp", "g0Exmap", "/maps/x");
  }
  static void putVar(const char* group, const char* name, const char* value) {
    integer mfail = -1;
    EXPECT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", group, name, value, &mfail), 0);
  }
  // ROOT > A, B > C and D. A stands at the top level by its own display relation and its
  // models M-A1 and M-A2 are stored with its part but not shown; B shows no models; C
  // shows M-C1 and M-C2; D is marked.
  void workbench() {
    models(root_, {model("M-R", "root model")});
    ObjectPtr a = itemOf("A", "PN-A", "P-A"), b = itemOf("B", "PN-B", "P-B"), c = itemOf("C", "PN-C", "P-C"),
              d = itemOf("D", "PN-D", "P-D");
    objSetAttribute(d, "x0MarkInWorkbench", "x4MarkOn");
    objSetAttribute(link(root_, a, "D-A"), "Right", "A");
    objSetAttribute(link(root_, b, "D-B", "R-B"), "Right", "B");
    objSetAttribute(link(b, c, "D-C", "R-C"), "Right", "C");
    objSetAttribute(link(root_, d, "D-D", "R-D"), "Right", "D");
    const std::string doc = wbstate::storeObject("ProdBI", {{"DocumentName", "DOC-A"}, {"Revision", "A"}, {"Sequence", "1"}});
    wbstate::storeObject("PartDoc", {{"Left", "P-A"}, {"Right", doc}});
    for (const char* m : {"M-A1", "M-A2"}) {
      ObjectPtr stored = model(m, m);
      objSetAttribute(stored, "RelativePath", (std::string(m) + ".model").c_str());
      ASSERT_EQ(dbStoreObject(stored), 0);
      wbstate::storeObject("Attach", {{"Left", doc}, {"Right", m}});
    }
    models(c, {model("M-C1", "c one"), model("M-C2", "c two")});
    storeTree();
    ASSERT_EQ(wbstate::putStored("WbRootItem", root_), 0);
  }
  PLTstatus read(const std::string& written, integer* mfail) {
    putVar("g0ExchMp", "g0ViewerFileName", (viewDir_ + "/" + written).c_str());
    EXPECT_EQ(uiQueueAnswer("x1VewFle", "OKButton"), 0);
    return _x3ReadViewerFile("x0WkBnch", 0, "x0WkBnch", mfail);
  }
  // Per item of the stored workbench: its mark, then each shown model with its mark.
  static std::map<std::string, std::string> marks() {
    std::map<std::string, std::string> out;
    wbstate::Shown shown;
    for (int i = 0; i < 8; ++i) {
      ObjectPtr item = shown.member(i);
      if (!item) continue;
      std::string line = text(item, "x0MarkInWorkbench");
      SetOfObjects reps = nullptr;
      objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
      for (int k = 0; k < low_set_size(reps); ++k) {
        ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, k));
        ObjectPtr m = nullptr;
        objGetObject(rep, "g0ModRepOrig", &m);
        line += " " + obidOf(m) + "=" + text(rep, "x0MarkInWorkbench");
      }
      out[obidOf(item)] = line;
    }
    return out;
  }
  static std::string text(ObjectPtr o, const char* a) {
    string v = nullptr;
    objGetAttribute(o, a, &v);
    return v ? v : "-";
  }
  intaketest::AnswerListener listener_;
};

TEST_F(FromViewer, AHandMadeFileMarksWhatItHoldsAndNamesWhatTheWorkbenchLacks) {
  workbench();
  std::filesystem::copy_file(VYD_SOURCE_DIR "/tests/data/viewer/productview.plmxml",
                             ux_ + viewDir_ + "/product view.plmxml");
  integer mfail = -1;
  ASSERT_EQ(read("product view.plmxml", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marks(), (std::map<std::string, std::string>{
                         {"A", "- M-A1=x4MarkOn M-A2=x4MarkOff"},  // shown now, one removed in the viewer
                         {"B", "x4MarkOn"},                         // all its models there: marked whole
                         {"C", "- M-C1=x4MarkOn M-C2=x4MarkOff"},
                         {"D", "x4MarkOff"}}));  // behind an instance id too long to own its values
  const auto shown = shownTexts();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().id, "94x0WkBnchView050");
  EXPECT_EQ(shown.back().inserts, "NAMES=Alpha part\nZeta part");
  EXPECT_EQ(listener_.answers(), std::vector<std::string>{"100 VYD_SELECT_OK"}) << "the marked content went to CATIA";
}

TEST_F(FromViewer, AFileTheViewerTransferWroteHoldsNoProductViewAndMarksNothing) {
  smallWorkbench();
  integer mfail = -1;
  ASSERT_EQ(allToView(&mfail), 0);
  const std::string file = storedViewerFile();
  ASSERT_FALSE(file.empty());
  const size_t before = shownTexts().size();
  EXPECT_EQ(uiQueueAnswer("x1VewFle", "OKButton"), 0);
  ASSERT_EQ(_x3ReadViewerFile("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  for (const auto& [item, mark] : marks()) EXPECT_EQ(mark.find("x4MarkOn"), std::string::npos) << item;
  for (size_t i = before; i < shownTexts().size(); ++i) EXPECT_NE(shownTexts()[i].id, "94x0WkBnchView050");
  EXPECT_EQ(listener_.answers(), std::vector<std::string>{"100 VYD_SELECT_OK"}) << "the transfer to CATIA still ran";
}

TEST_F(FromViewer, SettingsAndChoicesThatStopTheReading) {
  workbench();
  plttest::spit(ux_ + viewDir_ + "/empty.plmxml", "");
  struct Case {
    const char* what;
    const char* written;  // the viewer file the workbench recorded; null: none
    const char* dir;
    const char* format;
    const char* answer;
    const char* shown;  // null: nothing
  } cases[] = {
      {"no viewer file recorded", nullptr, nullptr, "x1PlmXml", "OKButton", "94x0WkBnchView010"},
      {"no viewer directory", "empty.plmxml", "", "x1PlmXml", "OKButton", "94x0WkBnchView020"},
      {"3DXML is not read back", "empty.plmxml", nullptr, "x13DXml", "OKButton", "94x0WkBnchView030"},
      {"a name that leaves the directory", "empty.plmxml", nullptr, "x1PlmXml",
       "OKButton\ng0ViewerFileName=../empty.plmxml", nullptr},
      {"the dialog cancelled", "empty.plmxml", nullptr, "", "CancelButton", nullptr},
      {"a file without lines", "empty.plmxml", nullptr, "", "OKButton", "23x0WkBnch044"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    viewerPref(c.format, c.dir);
    putVar("g0ExchMp", "g0ViewerFileName", c.written ? (viewDir_ + "/" + c.written).c_str() : "");
    const std::string queue = std::string("x1VewFle");
    EXPECT_EQ(uiQueueAnswer(queue.c_str(), c.answer), 0);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(_x3ReadViewerFile("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    EXPECT_NE(mfail, 0);
    std::vector<std::string> shown;
    for (size_t i = before; i < shownTexts().size(); ++i) shown.push_back(shownTexts()[i].id);
    EXPECT_EQ(shown, c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    EXPECT_EQ(marks().at("D"), "x4MarkOn") << "the marks stay";
    if (!std::string(c.answer).empty() && c.shown && std::string(c.shown) != "23x0WkBnch044") {
      char* left = nullptr;
      uiTakeAnswer(queue.c_str(), &left);  // the dialog was never shown
      nlsStrFree(left);
    }
  }
  EXPECT_EQ(listener_.answers(), std::vector<std::string>{}) << "nothing went to CATIA";
}


// What a site's x3GetViewerFileContent answers, and how often it was asked.
struct SiteContent {
  std::vector<std::string> lines;
  integer mfail = 0;
  int asked = 0;
};
SiteContent& siteContent() {
  static SiteContent c;
  return c;
}

// A site's choice and reading of the viewer file: its own lines, without a dialog.
PLTstatus siteFileContent(void** args) {
  SiteContent& c = siteContent();
  ++c.asked;
  SetOfStrings* out = *static_cast<SetOfStrings**>(args[1]);
  *out = nullptr;
  if (!c.mfail) {
    *out = low_set_create_str(static_cast<int>(c.lines.size()) + 1);
    for (const std::string& l : c.lines) low_set_add_str(*out, l.c_str());
  }
  **static_cast<integer**>(args[2]) = c.mfail;
  return 0;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST_F(FromViewer, ASiteThatReplacesTheFileContentIsAskedAndItsLinesAreReadBack) {
  workbench();
  const std::vector<std::string> file = linesOf(plttest::slurp(VYD_SOURCE_DIR "/tests/data/viewer/productview.plmxml"));
  site_.replace("x0WkBnchx3GetViewerFileContent", siteFileContent);
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    integer siteMfail, mfail;
    const char* lastShown;
  } cases[] = {
      {"the site's failure", file, 1077, 1077, nullptr},
      {"no lines", {}, 0, 1001, "23x0WkBnch044"},
      {"the site's lines", file, 0, 0, "94x0WkBnchView050"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    siteContent() = SiteContent{c.lines, c.siteMfail, 0};
    const size_t before = shownTexts().size();
    integer mfail = -1;
    // No file is named and no dialog answered: the site chooses.
    ASSERT_EQ(_x3ReadViewerFile("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(siteContent().asked, 1);
    if (c.lastShown) {
      ASSERT_GT(shownTexts().size(), before);
      EXPECT_EQ(shownTexts().back().id, c.lastShown);
    } else {
      EXPECT_EQ(shownTexts().size(), before);
    }
    if (c.mfail == 0) {
      EXPECT_EQ(marks(), (std::map<std::string, std::string>{{"A", "- M-A1=x4MarkOn M-A2=x4MarkOff"},
                                                             {"B", "x4MarkOn"},
                                                             {"C", "- M-C1=x4MarkOn M-C2=x4MarkOff"},
                                                             {"D", "x4MarkOff"}}));
      EXPECT_EQ(shownTexts().back().inserts, "NAMES=Alpha part\nZeta part");
    } else {
      EXPECT_EQ(marks().at("D"), "x4MarkOn") << "the marks stay";
    }
  }
  EXPECT_EQ(listener_.answers(), std::vector<std::string>{"100 VYD_SELECT_OK"}) << "only the read lines went to CATIA";
}

// The read bound set to 1 MiB.
class BoundedFromViewer : public FromViewer {
 public:
  BoundedFromViewer() { config_ += "VYD_MAX_READ_FILE_MB=1\n"; }
};

TEST_F(BoundedFromViewer, AFileAtTheBoundIsReadAndOneByteMoreRefusedBeforeAnyMarkChanges) {
  workbench();
  const std::string text = plttest::slurp(VYD_SOURCE_DIR "/tests/data/viewer/productview.plmxml");
  // Grown by a comment line to `size` bytes.
  auto write = [&](const char* name, size_t size) {
    plttest::spit(ux_ + viewDir_ + "/" + name, text + "<!--" + std::string(size - text.size() - 8, 'x') + "-->\n");
  };
  write("over.plmxml", (1 << 20) + 1);
  const size_t before = shownTexts().size();
  integer mfail = -1;
  ASSERT_EQ(read("over.plmxml", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  ASSERT_EQ(shownTexts().size(), before + 1);
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch071");
  EXPECT_EQ(shownTexts().back().inserts, "FILE=" + viewDir_ + "/over.plmxml\nLIMIT=1");
  EXPECT_EQ(marks().at("D"), "x4MarkOn") << "the marks stay";
  EXPECT_EQ(listener_.answers(), std::vector<std::string>{}) << "nothing went to CATIA";
  write("at.plmxml", 1 << 20);
  mfail = -1;
  ASSERT_EQ(read("at.plmxml", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marks().at("B"), "x4MarkOn");
  EXPECT_EQ(shownTexts().back().id, "94x0WkBnchView050");
  EXPECT_EQ(listener_.answers(), std::vector<std::string>{"100 VYD_SELECT_OK"});
}

// Lines that hold nothing cost a set of them many times the file, yet far less than any
// read may build: the file's lines are handed out, and the read-back, which keeps none,
// reads them.
TEST_F(BoundedFromViewer, EmptyLinesUnderTheBoundAreReadAsASetAndByTheReadBack) {
  workbench();
  const std::string text = plttest::slurp(VYD_SOURCE_DIR "/tests/data/viewer/productview.plmxml");
  plttest::spit(ux_ + viewDir_ + "/empty lines.plmxml", text + std::string(600 << 10, '\n'));
  putVar("g0ExchMp", "g0ViewerFileName", (viewDir_ + "/empty lines.plmxml").c_str());
  ASSERT_EQ(uiQueueAnswer("x1VewFle", "OKButton"), 0);
  SetOfStrings lines = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetViewerFileContent("x0WkBnch", 0, "x0WkBnch", &lines, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_GT(lines ? low_set_size(lines) : 0, 600 << 10);
  low_set_destroy(&lines);
  mfail = -1;
  ASSERT_EQ(read("empty lines.plmxml", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marks().at("B"), "x4MarkOn");
  EXPECT_EQ(shownTexts().back().id, "94x0WkBnchView050");
}

// Instances whose every line makes two entries build many times the file, yet under the
// bound far less than any read may build: read back.
TEST_F(BoundedFromViewer, InstancesThatBuildManyTimesASmallFileAreRead) {
  workbench();
  std::string text = plttest::slurp(VYD_SOURCE_DIR "/tests/data/viewer/productview.plmxml");
  for (int i = 0; text.size() < (1u << 20) - 64; ++i)
    text += "<ProductInstance id=\"x" + std::to_string(i) + "\" name=\"\" partRef=\"#\"/>\n";
  plttest::spit(ux_ + viewDir_ + "/dense.plmxml", text);
  integer mfail = -1;
  ASSERT_EQ(read("dense.plmxml", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(marks().at("B"), "x4MarkOn");
}

// The default bound: real viewer files of many instances are read back; files whose lines
// would build more than a read may are refused for that, with what a file of their size may
// build named.
class ViewerFileAtTheDefaultBound : public FromViewer {
 protected:
  // The product view with `extra` before its instance graph closes.
  void write(const char* name, const std::string& extra) {
    std::string text = plttest::slurp(VYD_SOURCE_DIR "/tests/data/viewer/productview.plmxml");
    const size_t at = text.find("</InstanceGraph>");
    text.insert(at == std::string::npos ? text.size() : at, extra);
    plttest::spit(ux_ + viewDir_ + "/" + name, text);
  }
  void expectNoBoundTold(size_t from) {
    for (size_t i = from; i < shownTexts().size(); ++i) {
      EXPECT_NE(shownTexts()[i].id, "23x0WkBnch071");
      EXPECT_NE(shownTexts()[i].id, "23x0WkBnch076");
    }
  }
};

TEST_F(ViewerFileAtTheDefaultBound, AFileOf200000InstancesIsReadInEitherForm) {
  workbench();
  for (const bool wrapped : {true, false}) {
    SCOPED_TRACE(wrapped ? "user values in UserData" : "user values without UserData");
    std::string extra;
    for (int i = 0; i < 200000; ++i) {
      const std::string n = std::to_string(i);
      extra += "<ProductInstance id=\"n" + n + "\" name=\"\" partRef=\"#p" + n + "\">\n" +
               (wrapped ? "<UserData>\n" : "") + "<UserValue title=\"WbObid\" value=\"R" + n + "\"/>\n" +
               "<UserValue title=\"MODEL_OBIDS\" value=\"M\"/>\n" + (wrapped ? "</UserData>\n" : "") +
               "</ProductInstance>\n<ProductRevisionView id=\"p" + n + "\" name=\"P\" instanceRefs=\"m\"/>\n";
    }
    write("many.plmxml", extra);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    ASSERT_EQ(read("many.plmxml", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(marks().at("B"), "x4MarkOn");
    expectNoBoundTold(before);
  }
}

TEST_F(ViewerFileAtTheDefaultBound, LinesThatBuildPastWhatAReadMayBuildAreRefusedForIt) {
  workbench();
  // Six million empty lines: a set of them would build some 280 MB; the read-back keeps none.
  write("empty lines.plmxml", std::string(6000000, '\n'));
  putVar("g0ExchMp", "g0ViewerFileName", (viewDir_ + "/empty lines.plmxml").c_str());
  ASSERT_EQ(uiQueueAnswer("x1VewFle", "OKButton"), 0);
  SetOfStrings lines = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetViewerFileContent("x0WkBnch", 0, "x0WkBnch", &lines, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(lines, nullptr);
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch076");
  EXPECT_EQ(shownTexts().back().inserts, "FILE=" + viewDir_ + "/empty lines.plmxml\nLIMIT=256");
  mfail = -1;
  ASSERT_EQ(read("empty lines.plmxml", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // 800,000 instances of two entries each in 42 MB would build some 300 MB as they stream.
  std::string dense;
  for (int i = 0; i < 800000; ++i)
    dense += "<ProductInstance id=\"x" + std::to_string(i) + "\" name=\"\" partRef=\"#\"/>\n";
  write("dense.plmxml", dense);
  const auto marked = marks();
  mfail = -1;
  ASSERT_EQ(read("dense.plmxml", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch076");
  EXPECT_EQ(shownTexts().back().inserts, "FILE=" + viewDir_ + "/dense.plmxml\nLIMIT=256");
  EXPECT_EQ(marks(), marked) << "the marks stay";
}

}  // namespace
