// A CATPart and a CATDrawing that CATIA saved into its exchange map made stored V5 file
// objects through their classes' create dialogs: the file in the work location, the
// model information applied, the answer in "rfile.vyd" and the drop onto the CATIA
// workbench; requests the creation cannot serve leave "rfile.vyd" byte for byte as CATIA
// wrote it and nothing created; the drawing's link to the document of its one part.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;
using exchtest::Objects;
using plttest::spit;

// The one exchange file that carries the request in and the answer out, so a test writes it, runs
// a creation and reads the same path again. Success is judged by the answer, the file in /wl and
// the attributes of the stored object. Refusal or cancelling is judged by unchanged bytes, no OBID
// and no file. The part tests come first; the drawing fixtures build on the same one and add a
// stored part to link with.
const char kRequest[] = "/exmap/rfile.vyd";

// Gives both classes a source file in /exmap and a default owner directory, and runs their create
// methods through one shared helper.
class V5FromCatia : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    // Names "wl" as the default directory for copies, which is why created files are looked for
    // under /wl.
    setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
    // The length is given because the content holds a zero byte: 4 + 1 + 8 = 13 bytes, where the
    // plain literal would end after "part". The test thereby covers binary content, and 13 is the
    // model size expected later.
    spit(ux_ + "/exmap/bracket.CATPart", std::string("part\0geometry", 13));
    spit(ux_ + "/exmap/sheet.CATDrawing", "sheet");
  }
  // The objects refer to each other by keys in braces: ROOT names I1, and I1 names M1 and M2. M2
  // has no entry on purpose or not, but the creation succeeds all the same.
  static Objects partRequest() {
    return {{"ROOT", {{"CATCLASSNAME", "CATPart"}, {"SUBASSEMBLIES", "{I1}"}}},
            {"I1", {{"PARTNUMBER", "P-1"}, {"MODEL_INFO", "{M1} {M2}"}}},
            {"M1",
             {{"MODEL_SIZE_DATA", "data"},
              {"MODEL_SIZE_INDEX", "index"},
              {"CATIA_RELEASE", "5"},
              {"CATIA_HOTFIX", "2"},
              {"CATIA_SERVICE_PACK", "3"},
              {"D3D_BEX1", "-1.5"}}}};
  }
  // The outcome of one call. Status and mfail start at -1, so a value the call never set does not
  // look like success.
  struct Run {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string obid;
    V shown;
  };
  Run createPart(int interact, const char* file = "/exmap/bracket.CATPart", ObjectPtr doc = nullptr) {
    return create(_x3CreateCatPrtAtClass, "x0CatPrt", interact, file, doc);
  }
  Run createDrawing(int interact, ObjectPtr doc = nullptr) {
    return create(_x3CreateCatDrwAtClass, "x0CatDrw", interact, "/exmap/sheet.CATDrawing", doc);
  }
  using Send = PLTstatus (*)(PLTconstString, int, ObjectPtr, ObjectPtr, int, PLTconstString, integer*);
  Run create(Send send, const char* cls, int interact, const char* file, ObjectPtr doc) {
    ObjectPtr obj = make(cls);
    Run r;
    const size_t before = shown().size();
    r.st = send(nullptr, 0, obj, doc, interact, file, &r.mfail);
    r.obid = text(obj, "OBID");
    V all = shown();
    // Keeps only the messages this call added, as a test may run several creations. The min keeps
    // the start inside the list should it have become shorter.
    r.shown = V(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    return r;
  }
  // Compares raw bytes instead of parsed objects, so that even a rewrite with the same content
  // would be noticed.
  std::string requestBytes() const { return plttest::slurp(ux_ + kRequest); }
};

TEST_F(V5FromCatia, TheCatPartBecomesAStoredObjectWithItsFileAndModelInformation) {
  writeExchange(kRequest, partRequest());
  const Run r = createPart(0);
  EXPECT_EQ(r.st, 0);
  ASSERT_EQ(r.mfail, 0) << (r.shown.empty() ? "" : r.shown.back());
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/bracket.CATPart"), std::string("part\0geometry", 13));
  EXPECT_EQ(storedText(r.obid, "x0ExMapFileName"), "/exmap/bracket.CATPart");
  EXPECT_EQ(storedText(r.obid, "x0CatiaModelData"), "data");
  EXPECT_EQ(storedText(r.obid, "x0CatiaModelIndex"), "index");
  // Put together from release 5, hotfix 2 and service pack 3 of M1: "R5", "HF2", "SP3".
  EXPECT_EQ(storedText(r.obid, "x0CatiaVersion"), "R5HF2SP3");
  EXPECT_EQ(storedText(r.obid, "x0CatiaBndBoxMinX"), "-1.5");
  EXPECT_EQ(storedText(r.obid, "x0CatiaModelSize"), "13");
  EXPECT_EQ(storedText(r.obid, "x0DescInCatia"), "P-1") << "the part number is the dialog's description";
  const Objects answer = readExchange(kRequest);
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");
  const auto& item = answer.at("I1");
  EXPECT_EQ(item.at("OBID"), r.obid);
  EXPECT_EQ(item.at("CLASSNAME"), "x0CatPrt");
  EXPECT_EQ(item.at("DESCRIPTION"), "P-1");
  EXPECT_EQ(item.at("SWAP"), "1");
  EXPECT_EQ(item.at("CHANGEABLE"), "1");
  // The answer must carry the date as stored, so it is compared with the stored object and not
  // with a fixed value.
  EXPECT_EQ(item.at("MODIFICATION_DATE_GMT"), storedText(r.obid, "LastUpdate"));
}

TEST_F(V5FromCatia, ARequestTheCreationCannotServeIsLeftAsCatiaWroteIt) {
  // The first rows spoil the request and keep a good file; the last two keep a good request and
  // spoil the path. "/exmap/../elsewhere" begins like the exchange map but leads out of it, so
  // comparing the beginning of the path is not enough.
  struct Case {
    const char* name;
    Objects request;
    const char* file;
    const char* exchangeHost;  // VYD_EXCHG_HOST, nullptr: the work host
  } cases[] = {
      {"another class",
       {{"ROOT", {{"CATCLASSNAME", "CATDrawing"}, {"SUBASSEMBLIES", "{I1}"}}}, {"I1", {}}},
       "/exmap/bracket.CATPart",
       nullptr},
      {"no class", {{"ROOT", {{"SUBASSEMBLIES", "{I1}"}}}, {"I1", {}}}, "/exmap/bracket.CATPart", nullptr},
      {"two items",
       {{"ROOT", {{"CATCLASSNAME", "CATPart"}, {"SUBASSEMBLIES", "{I1} {I2}"}}}, {"I1", {}}, {"I2", {}}},
       "/exmap/bracket.CATPart",
       nullptr},
      {"no item", {{"ROOT", {{"CATCLASSNAME", "CATPart"}, {"SUBASSEMBLIES", ""}}}}, "/exmap/bracket.CATPart", nullptr},
      {"an item key naming nothing",
       {{"ROOT", {{"CATCLASSNAME", "CATPart"}, {"SUBASSEMBLIES", "{I9}"}}}},
       "/exmap/bracket.CATPart",
       nullptr},
      {"no directory", partRequest(), "bracket.CATPart", nullptr},
      {"outside the exchange map", partRequest(), "/exmap/../elsewhere/bracket.CATPart", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeExchange(kRequest, c.request);
    // Read back after writing, so the comparison starts from the exact bytes on disk.
    const std::string before = requestBytes();
    const Run r = createPart(0, c.file);
    // A refusal is told by mfail alone; the status stays 0.
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.mfail, 1001);
    EXPECT_EQ(r.obid, "<none>");
    EXPECT_EQ(requestBytes(), before);
    EXPECT_EQ(stored("x0CatPrt", "x0ExMapFileName", c.file), 0);
    EXPECT_FALSE(fs::exists(ux_ + "/wl/bracket.CATPart"));
  }
}

class OddExchangeHost : public V5FromCatia {
 protected:
  // Set in the constructor because SetUp runs after it. The host "odd" is given a root but nothing
  // that tells its file system.
  OddExchangeHost() { config_ = "VYD_EXCHG_HOST=odd\n[host odd]\nPLT_HOST_ROOT=/tmp\n"; }
};

TEST_F(OddExchangeHost, AnExchangeHostOfUnknownFileSystemIsRefused) {
  writeExchange(kRequest, partRequest());
  const std::string before = requestBytes();
  const Run r = createPart(0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(requestBytes(), before);
  EXPECT_EQ(r.obid, "<none>");
}

TEST_F(V5FromCatia, ShownToTheUserTheCreationIsConfirmedOrCancelled) {
  writeExchange(kRequest, partRequest());
  const std::string before = requestBytes();
  // No answer is queued for the dialog, and the creation then ends as cancelled with 1176.
  const Run cancelled = createPart(1);
  EXPECT_EQ(cancelled.st, 0);
  EXPECT_EQ(cancelled.mfail, 1176);
  EXPECT_EQ(requestBytes(), before);
  EXPECT_EQ(cancelled.obid, "<none>");
  EXPECT_FALSE(fs::exists(ux_ + "/wl/bracket.CATPart"));

  // The queued button confirms the next dialog. The request need not be written again, because
  // cancelling left it unchanged.
  ASSERT_EQ(uiQueueAnswer("x1CPtCre", "OKButton"), 0);
  const Run confirmed = createPart(1);
  EXPECT_EQ(confirmed.mfail, 0);
  EXPECT_EQ(readExchange(kRequest).at("I1").at("OBID"), confirmed.obid);
}

TEST_F(V5FromCatia, TheNewPartIsDroppedOntoTheCatiaWorkbenchOnlyWhenAsked) {
  ObjectPtr wb = make("x0WkBnch");
  integer mfail = -1;
  // Registers the workbench under its class name as a global object before the creation runs, so
  // that there is a target for the drop.
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
  workbenchWithObject(wb);
  Objects request = partRequest();
  request["ROOT"]["DROP_IN_WB"] = "1";
  writeExchange(kRequest, request);
  const Run r = createPart(0);
  ASSERT_EQ(r.mfail, 0) << (r.shown.empty() ? "" : r.shown.back());
  // The new part reached the workbench's drop handling, which tells that CATIA waits for
  // no file now; the answer is written all the same.
  EXPECT_EQ(r.shown, V{"23x0CTFile011"});
  EXPECT_EQ(readExchange(kRequest).at("I1").at("OBID"), r.obid);
  // The request is written anew because the first answer now stands in the file. "0" must count as
  // no drop, just like a missing key.
  request["ROOT"]["DROP_IN_WB"] = "0";
  writeExchange(kRequest, request);
  // Frees the target name, so the second creation starts as the first did.
  fs::remove(ux_ + "/wl/bracket.CATPart");
  EXPECT_EQ(createPart(0).shown, V{}) << "no drop asked";
}

// ---- drawings -------------------------------------------------------------------------

class DrawingFromCatia : public V5FromCatia {
 protected:
  void SetUp() override {
    V5FromCatia::SetUp();
    part_ = store("Part", {{"PartNumber", "P-7"}});
  }
  // M1 describes two sources in full, while the sources argument sets only the count the request
  // claims. A test can thus claim fewer or more than there are entries. Without infos, I1 names no
  // model information at all.
  Objects drawingRequest(bool infos, const std::string& sources = "1") {
    Objects r{{"ROOT", {{"CATCLASSNAME", "CATDrawing"}, {"SUBASSEMBLIES", "{I1}"}}},
              {"I1", {{"COMPONENTNAME", "Sheet one"}}}};
    if (infos) {
      r["I1"]["MODEL_INFO"] = "{M1}";
      r["M1"] = {{"SOURCE_NUMBER", sources},     {"SOURCE_CLASSNAME_1", "x0CatPrt"},
                 {"PART_CLASSNAME_1", "Part"},   {"PART_OBID_1", text(part_, "OBID")},
                 {"SOURCE_CLASSNAME_2", "Part"}, {"SOURCE_OBID_2", text(part_, "OBID")}};
    }
    return r;
  }
  // How many documents the part is linked with.
  int documents() const { return stored("PartDoc", "Left", text(part_, "OBID")); }
  ObjectPtr part_ = nullptr;
};

TEST_F(DrawingFromCatia, TheDrawingIsCreatedAndAnsweredWithItsDescription) {
  writeExchange(kRequest, drawingRequest(false));
  const Run r = createDrawing(0);
  EXPECT_EQ(r.st, 0);
  ASSERT_EQ(r.mfail, 0) << (r.shown.empty() ? "" : r.shown.back());
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/sheet.CATDrawing"), "sheet");
  const Objects answer = readExchange(kRequest);
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(answer.at("I1").at("OBID"), r.obid);
  EXPECT_EQ(answer.at("I1").at("DESCRIPTION"), "Sheet one");
  EXPECT_EQ(answer.at("I1").at("CLASSNAME"), "x0CatDrw");
  EXPECT_EQ(documents(), 0) << "no model information, no link";
}

// One row of the link table: the home's settings, whether a document is passed in, the claimed
// source count, and the expected links and mfail.
struct LinkCase {
  const char* name;
  const char* config;
  bool document;
  const char* sources;
  int linked;
  integer mfail;
};
// GoogleTest finds this by its name and signature and prints the case's name in place of its raw
// bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

// GetParam already works in the constructor, so each case's settings are in place before SetUp
// runs.
class DrawingLink : public DrawingFromCatia, public ::testing::WithParamInterface<LinkCase> {
 protected:
  // The part's document is made without asking, unless the case says otherwise.
  DrawingLink() { config_ = GetParam().config; }
};

TEST_P(DrawingLink, TheDrawingIsLinkedToItsOnePartUnlessSwitchedOffOrForADocument) {
  const LinkCase& c = GetParam();
  writeExchange(kRequest, drawingRequest(true, c.sources));
  ObjectPtr doc = c.document ? store("ProdBI", {{"DocumentName", "D"}}) : nullptr;
  const Run r = createDrawing(0, doc);
  EXPECT_EQ(r.mfail, c.mfail) << (r.shown.empty() ? "" : r.shown.back());
  EXPECT_EQ(documents(), c.linked);
  // A failed creation must not leave a success mark in the file, so the key has to be absent, not
  // merely different from "1".
  if (c.mfail == 0)
    EXPECT_EQ(readExchange(kRequest).at("ROOT").at("ACTION_SUCCESS"), "1");
  else
    EXPECT_FALSE(readExchange(kRequest).at("ROOT").count("ACTION_SUCCESS")) << "not answered";
}

// With this setting the part's document is made without a dialog; the case with empty settings
// ends in 1001 instead.
const char kQuiet[] = "VYD_SINGLE_PART_DOCUMENT=SINGLE_FILE\n";

// Only the exact value "ON" switches the link off; "on" still links. Two sources, or a count of
// 999999999 with entries for two, give no link but still a successful drawing. The last argument
// names the tests, so the case names must be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawingLink,
    ::testing::Values(LinkCase{"Unset", kQuiet, false, "1", 1, 0},
                      LinkCase{"ON", "VYD_SINGLE_PART_DOCUMENT=SINGLE_FILE\nVYD_DO_NO_LINK_DRW_TO_PART=ON\n", false,
                               "1", 0, 0},
                      LinkCase{"LowerCaseOn", "VYD_SINGLE_PART_DOCUMENT=SINGLE_FILE\nVYD_DO_NO_LINK_DRW_TO_PART=on\n",
                               false, "1", 1, 0},
                      LinkCase{"ADocumentGiven", kQuiet, true, "1", 0, 0},
                      LinkCase{"TwoPartLikeSources", kQuiet, false, "2", 0, 0},
                      LinkCase{"ACountBeyondTheEntries", kQuiet, false, "999999999", 0, 0},
                      LinkCase{"TheDocumentCancelled", "", false, "1", 0, 1001}),
    [](const auto& info) { return std::string(info.param.name); });

// The request names a part that could be linked, so the 0 documents show that cancelling also
// stops the link.
TEST_F(DrawingFromCatia, ACancelledDialogLeavesNothing) {
  writeExchange(kRequest, drawingRequest(true));
  const std::string before = requestBytes();
  const Run r = createDrawing(1);
  EXPECT_EQ(r.mfail, 1176);
  EXPECT_EQ(requestBytes(), before);
  EXPECT_EQ(r.obid, "<none>");
  EXPECT_EQ(documents(), 0);
}

}  // namespace
