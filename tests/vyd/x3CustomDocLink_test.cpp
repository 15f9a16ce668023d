// Linking a CATPart, CATDrawing or CGM that CATIA V5 saved to a dropped document, through
// the exits' stubs and the drop: the file registered from the request "rfile.vyd", related
// and the document read, exactly one order to CATIA (recorded by the order-program
// stand-in), a failure answered in the request and cancelled, the pending request set back.
// The CATPart and CATDrawing creations are their classes' own; site rows stand for a CGM
// creation that relates its file itself, steer a refusing creation and count the read.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ctfile_fixture.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "wbstate_fixture.h"

namespace {

using namespace cttest;

using LinkStub = PLTstatus (*)(PLTconstString, int, ObjectPtr, ObjectPtr, ObjectPtr, ObjectPtr, integer*);

const char kRequestPath[] = "/exmap/rfile.vyd";
const char kReady[] = "order 1\n[ROVUZIVOD_CREATEFORDOC_READY]\n";
const char kCancel[] = "order 1\n[ROVUZIVOD_CANCEL]\n";

// The read document's models expanded: counted, so that each read is seen once.
int& expanded() {
  static int n = 0;
  return n;
}
PLTstatus expandModels(void** a) {
  ++expanded();
  *arg<integer*>(a, 1) = 0;
  return 0;
}

// What the read was handed: workbench, communication object and background item.
std::vector<ObjectPtr>& readWith() {
  static std::vector<ObjectPtr> v;
  return v;
}
PLTstatus recordRead(void** a) {
  readWith() = {arg<ObjectPtr>(a, 1), arg<ObjectPtr>(a, 2), arg<ObjectPtr>(a, 3)};
  *arg<ObjectPtr*>(a, 4) = nullptr;
  *arg<integer*>(a, 5) = 0;
  return 0;
}

// A creation that refuses, as a site's x3CreateCatPrt may: nothing registered or written.
PLTstatus refusingCreation(void** a) {
  *arg<integer*>(a, 4) = 1001;
  return 0;
}
// A request of the CAD side: its "COMMAND" with the map, "ROOT" listing `docComs` (null:
// no "DOCCOMS"), one object per component with its location (null: none).
struct Component {
  const char* key;
  const char* location;
};
exchtest::Objects linkRequest(const char* catClass, const char* exmap, const char* docComs,
                              const std::vector<Component>& comps) {
  exchtest::Objects o{{"COMMAND", {{"EXMAP", exmap}}}, {"ROOT", {{"CATCLASSNAME", catClass}}}};
  if (docComs) o["ROOT"]["DOCCOMS"] = docComs;
  if (!comps.empty()) o["ROOT"]["SUBASSEMBLIES"] = std::string("{") + comps.back().key + "}";
  for (const Component& c : comps) {
    o[c.key]["PARTNUMBER"] = std::string("P-") + c.key;
    if (c.location) o[c.key]["EXTERNAL_LOCATION"] = c.location;
  }
  return o;
}

class LinkTest : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    expanded() = 0;
    site_.replace("g0DocRepg3ExpandModel", &expandModels);
    site_.replace("g0DocRepg3ExpandModelNI", &expandModels);
    record_ = dir_ + "/orders.txt";
    setenv("VYD_ORDER_RECORD", record_.c_str(), 1);
    setenv("VYD_CAT_ENV_SCRIPT", VYD_BIN_DIR "/VYDSender", 1);
    unsetenv("VYD_ORDER_EXIT");
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    workbenchWithObject(wb_);
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
    doc_ = store("ProdBI", {{"DocumentName", "DOC-1"}});
    putVar("g0Comm", "g0CommStatus", "DOCUMENT_LINK_CATPART");
    // The files CATIA saved, and the work location their new objects are created in.
    for (const char* f : {"d1.CATPart", "d1.CATDrawing", "d1.file", "d2.CATPart", "b.CATPart"})
      plttest::spit(ux_ + "/exmap/" + f, f);
    setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
  }
  void TearDown() override {
    unsetenv("VYD_ORDER_RECORD");
    unsetenv("VYD_CAT_ENV_SCRIPT");
    CtFileTest::TearDown();
  }
  struct Result {
    PLTstatus status;
    integer mfail;
  };
  Result link(LinkStub stub) {
    integer mfail = -1;
    PLTstatus st = stub(nullptr, 0, doc_, wb_, nullptr, bg_, &mfail);
    return {st, mfail};
  }
  std::string orders() const { return fs::exists(record_) ? plttest::slurp(record_) : ""; }
  std::string pending() const { return var("g0Comm", "g0CommStatus"); }
  int attachedToDocument() const { return stored("Attach", "Left", text(doc_, "OBID")); }
  // How many objects of the class are stored at all.
  static int registered(const char* cls) {
    SetOfObjects found = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, "OBID", 1, "*", &found), 0);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  static bool documentRead() { return expanded() == 1 && browserCalls().find("x0DocRep 1 ") != std::string::npos; }
  // The lines of "STATS" of the request's "ROOT".
  static V stats(const exchtest::Objects& request) {
    V out;
    auto root = request.find("ROOT");
    if (root == request.end() || !root->second.count("STATS")) return out;
    const std::string list = root->second.at("STATS");
    for (int i = 0, n = sys_strlist_len(list.c_str()); i < n; ++i) out.emplace_back(sys_strlist_index(list.c_str(), i));
    return out;
  }
  static std::string catalogueText(const char* id) {
    string t = nullptr;
    nlsGetText(id, nullptr, &t);
    std::string out = t ? t : "";
    nlsStrFree(t);
    return out;
  }
  // The request answered as a failure for the CAD side.
  void expectFailureAnswer(const exchtest::Objects& request) {
    ASSERT_TRUE(request.count("ROOT"));
    EXPECT_EQ(request.at("ROOT").at("ACTION_SUCCESS"), "0");
    EXPECT_EQ(stats(request), V{catalogueText("93x0WkBnch020")});
  }
  std::string record_;
  ObjectPtr wb_ = nullptr, bg_ = nullptr, doc_ = nullptr;
};

struct KindCase {
  const char* name;
  LinkStub stub;
  const char* catClass;
  const char* fileClass;  // the class the creation stores
  const char* placeAttr;  // where the stored file object names the file: attribute and value
  const char* place;
  const char* mapAfter;  // the workbench's exchange map afterwards
};

class LinkKinds : public LinkTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(LinkKinds, RegisterRelateReadAndOrderReadyOnce) {
  const KindCase& c = GetParam();
  // The CATPart's request names a map of its own, which holds the file too.
  writeExchange(kRequestPath, linkRequest(c.catClass, "/", "{D1}", {{"D1", "/exmap/d1.file"}}));
  Result r = link(c.stub);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(stored(c.fileClass, c.placeAttr, c.place), 1);
  EXPECT_EQ(attachedToDocument(), 1) << "one relation: the exit's or the CGM creation's own";
  EXPECT_TRUE(documentRead());
  EXPECT_EQ(orders(), kReady);
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");
  EXPECT_EQ(var("g0ExchMp", "g0Exmap"), c.mapAfter);
  exchtest::Objects answer = readExchange(kRequestPath);
  EXPECT_TRUE(stats(answer).empty()) << "the answer is the creation's";
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_TRUE(shownTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LinkKinds,
    ::testing::Values(KindCase{"CatPart", _x3DocumentLinkCatPrtAtClass, "CATPart", "x0CatPrt", "x0ExMapFileName",
                               "/exmap/d1.file", "/"},
                      KindCase{"CatDrawing", _x3DocumentLinkCatDrwAtClass, "CATDrawing", "x0CatDrw", "x0ExMapFileName",
                               "/exmap/d1.file", "/exmap"},
                      // The CGM is copied into the work location and registered there.
                      KindCase{"Cgm", _x3DocumentLinkCgmAtClass, "cgm", "CGM", "FullPath", "/wl/d1.file", "/exmap"}),
    [](const auto& info) { return std::string(info.param.name); });

// Which file the request names, and the requests that name none that may be registered.
struct RequestCase {
  const char* name;
  const char* hostKeys;   // of the work host
  const char* exmapHost;  // where the request lies
  const char* exmap;
  const char* requestPath;
  const char* docComs;
  std::vector<Component> comps;
  const char* file;  // the file registered; null: refused
  V shown;
};

class LinkRequests : public LinkTest, public ::testing::WithParamInterface<RequestCase> {
 protected:
  void SetUp() override {
    hostKeys_ = GetParam().hostKeys;
    LinkTest::SetUp();
    fs::create_directories(win_ + "/E/xm");
    fs::create_directories(ux_ + "/srvmap");
    plttest::spit(win_ + "/E/xm/d1.CATPart", "d1");
    plttest::spit(ux_ + "/srvmap/d1.CATPart", "d1");
  }
};

TEST_P(LinkRequests, TheLastComponentNamesTheFile) {
  const RequestCase& c = GetParam();
  putVar("g0ExchMp", "g0Exmap", c.exmap);
  sysObjSet* request = exchtest::objset(linkRequest("CATPart", c.exmap, c.docComs, c.comps));
  integer mfail = -1;
  ASSERT_EQ(x7WriteObjMgrToFile(c.exmapHost, nullptr, c.requestPath, request, &mfail), 0);
  // The server's own map shows the same files under its own name; the creation reads the
  // request beside the file there.
  const bool serverMap = c.file && std::string(c.file).rfind("/srvmap/", 0) == 0;
  if (serverMap) {
    ASSERT_EQ(x7WriteObjMgrToFile("ux", nullptr, "/srvmap/rfile.vyd", request, &mfail), 0);
  }
  sys_objset_rm(&request);
  Result r = link(_x3DocumentLinkCatPrtAtClass);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, c.file ? 0 : 1001);
  EXPECT_EQ(shownIds(), c.shown);
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");
  request = nullptr;
  x7ReadFileToObjMgr(serverMap ? "ux" : c.exmapHost, nullptr, serverMap ? "/srvmap/rfile.vyd" : c.requestPath,
                     &request, &mfail);
  exchtest::Objects answer = exchtest::objects(request);
  sys_objset_rm(&request);
  if (c.file) {
    EXPECT_EQ(stored("x0CatPrt", "x0ExMapFileName", c.file), 1);
    EXPECT_EQ(attachedToDocument(), 1);
    EXPECT_EQ(orders(), kReady);
    EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1");
    return;
  }
  EXPECT_EQ(registered("x0CatPrt"), 0) << "nothing registered";
  EXPECT_EQ(attachedToDocument(), 0);
  EXPECT_FALSE(documentRead());
  EXPECT_EQ(orders(), kCancel);
  expectFailureAnswer(answer);
}

const char kServerMap[] = "VYD_EXCHG_HOST=ux\nVYD_EXCHG_MAP=/exmap\n";

INSTANTIATE_TEST_SUITE_P(
    Table, LinkRequests,
    ::testing::Values(
        RequestCase{"SlashMap", "", "ux", "/exmap", "/exmap/rfile.vyd", "{D1}", {{"D1", "/exmap/d1.CATPart"}},
                    "/exmap/d1.CATPart", {}},
        RequestCase{"DrivePathMap", "VYDEXMAPHOST=win\n", "win", "E:\\xm", "E:\\xm\\rfile.vyd", "{D1}",
                    {{"D1", "E:\\xm\\d1.CATPart"}}, "E:\\xm\\d1.CATPart", {}},
        RequestCase{"TwoTheSecondNamesTheFile", kServerMap, "ux", "/exmap", "/exmap/rfile.vyd", "{D1} {D2}",
                    {{"D1", "C:\\cad\\a.CATPart"}, {"D2", "C:\\cad\\b.CATPart"}}, "/exmap/b.CATPart", {}},
        RequestCase{"UnderADifferentServerMap", "VYD_EXCHG_HOST=ux\nVYD_EXCHG_MAP=/srvmap\n", "ux", "/exmap",
                    "/exmap/rfile.vyd", "{D1}", {{"D1", "/exmap/d1.CATPart"}}, "/srvmap/d1.CATPart", {}},
        RequestCase{"TwoTheFirstIsConvertedToo", kServerMap, "ux", "/exmap", "/exmap/rfile.vyd", "{D1} {D2}",
                    {{"D1", "C:\\cad\\.."}, {"D2", "C:\\cad\\b.CATPart"}}, nullptr, {"93PdmSessn010"}},
        RequestCase{"NoneListed", "", "ux", "/exmap", "/exmap/rfile.vyd", "", {{"D1", "/exmap/d1.CATPart"}}, nullptr,
                    {}},
        RequestCase{"NoDocComs", "", "ux", "/exmap", "/exmap/rfile.vyd", nullptr, {{"D1", "/exmap/d1.CATPart"}},
                    nullptr, {}},
        RequestCase{"ListedButNotInTheRequest", "", "ux", "/exmap", "/exmap/rfile.vyd", "{D1} {D9}",
                    {{"D1", "/exmap/d1.CATPart"}}, nullptr, {}},
        RequestCase{"WithoutLocation", "", "ux", "/exmap", "/exmap/rfile.vyd", "{D1}", {{"D1", nullptr}}, nullptr, {}},
        // Refused as a missing exchange file is.
        RequestCase{"OutsideTheMap", "", "ux", "/exmap", "/exmap/rfile.vyd", "{D1}", {{"D1", "/wl/d1.CATPart"}},
                    nullptr, {"23x0WkBnch028"}},
        RequestCase{"ClimbingOutOfTheMap", "", "ux", "/exmap", "/exmap/rfile.vyd", "{D1}",
                    {{"D1", "/exmap/../wl/d1.CATPart"}}, nullptr, {"23x0WkBnch028"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, AFailedCreationIsAnsweredInTheRequestAndCancelled) {
  site_.replace("x0CatDrwx3CreateCatDrw", &refusingCreation);
  writeExchange(kRequestPath, linkRequest("CATDrawing", "/exmap", "{D1}", {{"D1", "/exmap/d1.CATDrawing"}}));
  Result r = link(_x3DocumentLinkCatDrwAtClass);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001) << "the failed step's, so that the drop does not count as done";
  EXPECT_EQ(attachedToDocument(), 0);
  EXPECT_FALSE(documentRead());
  EXPECT_EQ(orders(), kCancel);
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");
  expectFailureAnswer(readExchange(kRequestPath));
}

// Orders go to a V5 listener whose address file is missing: each order fails.
class LinkWithoutListener : public LinkTest {
 protected:
  void SetUp() override {
    hostKeys_ = "VYDCITRIX=YES\n";
    LinkTest::SetUp();
  }
};

TEST_F(LinkWithoutListener, AFailedSuccessOrderIsAnsweredAsAFailureAlthoughTheFileIsLinked) {
  writeExchange(kRequestPath, linkRequest("CATPart", "/exmap", "{D1}", {{"D1", "/exmap/d1.CATPart"}}));
  Result r = link(_x3DocumentLinkCatPrtAtClass);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(stored("x0CatPrt", "x0ExMapFileName", "/exmap/d1.CATPart"), 1);
  EXPECT_EQ(attachedToDocument(), 1);
  EXPECT_TRUE(documentRead());
  EXPECT_EQ(shownIds(), (V{"87x0WkBnch370", "87x0WkBnch370"})) << "the success order, then the cancel";
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");
  expectFailureAnswer(readExchange(kRequestPath));
}

// Failures before the request is read: nothing is written, CATIA is still told.
TEST_F(LinkTest, WithoutTheRequestNothingIsWrittenButTheLinkIsCancelled) {
  // The request lies behind "/" in a map that begins with one, behind "\\" in any other.
  struct Case {
    const char* map;  // null: the workbench keeps none
    const char* shown;
  } cases[] = {{"/exmap", "23x0WkBnch028 FILE=/exmap/rfile.vyd"},
               {"E:\\xm", "23x0WkBnch028 FILE=E:\\xm\\rfile.vyd"},
               {nullptr, "23x0WkBnch019"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map ? c.map : "no map");
    fs::remove(record_);
    putVar("g0Comm", "g0CommStatus", "DOCUMENT_LINK_CGM");
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0ExchMp", "g0Exmap", c.map, &mfail), 0);
    Result r = link(_x3DocumentLinkCgmAtClass);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 1001);
    EXPECT_EQ(shown().back(), c.shown);
    EXPECT_FALSE(fs::exists(ux_ + kRequestPath)) << "no request was there to answer in";
    EXPECT_EQ(orders(), kCancel);
    EXPECT_EQ(pending(), "UNDEFINED_STATUS");
  }
}

// A failing status inside the link (here: the CATPart request's "COMMAND" names no
// exchange map) still cancels and sets the request back; the stub hands it on as mfail.
TEST_F(LinkTest, AFailingStatusStillCancelsAndSetsTheRequestBack) {
  writeExchange(kRequestPath, {{"COMMAND", {}},
                               {"ROOT", {{"DOCCOMS", "{D1}"}}},
                               {"D1", {{"EXTERNAL_LOCATION", "/exmap/d1.CATPart"}}}});
  const std::string before = plttest::slurp(ux_ + kRequestPath);
  Result r = link(_x3DocumentLinkCatPrtAtClass);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 20) << "the status of taking over the exchange map";
  EXPECT_EQ(shownIds(), V{"23x0WkBnch018"});
  EXPECT_EQ(orders(), kCancel);
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");
  EXPECT_EQ(plttest::slurp(ux_ + kRequestPath), before) << "a failing status writes no answer";
  EXPECT_EQ(registered("x0CatPrt"), 0);
}

TEST_F(LinkTest, TheDocumentWorkbenchAndBackgroundAreRequired) {
  writeExchange(kRequestPath, linkRequest("CATPart", "/exmap", "{D1}", {{"D1", "/exmap/d1.CATPart"}}));
  integer mfail = -1;
  EXPECT_EQ(_x3DocumentLinkCatPrtAtClass("ProdBI", 0, nullptr, wb_, nullptr, bg_, &mfail), 10);
  EXPECT_EQ(_x3DocumentLinkCatPrtAtClass(nullptr, 0, doc_, nullptr, nullptr, bg_, &mfail), 10);
  EXPECT_EQ(_x3DocumentLinkCatPrtAtClass(nullptr, 0, doc_, wb_, nullptr, nullptr, &mfail), 10);
  EXPECT_EQ(orders(), "");
  EXPECT_EQ(pending(), "DOCUMENT_LINK_CATPART");
}

TEST_F(LinkTest, TheReadGetsTheObjectsAsGivenACommunicationObjectOrNone) {
  site_.replace("ProdBIx3DocumentRead", &recordRead);
  ObjectPtr comm = make("x0AttrLs");
  for (ObjectPtr given : {comm, static_cast<ObjectPtr>(nullptr)}) {
    readWith().clear();
    fs::remove(ux_ + "/wl/d1.CATDrawing");  // the place of the file the first link made
    writeExchange(kRequestPath, linkRequest("CATDrawing", "/exmap", "{D1}", {{"D1", "/exmap/d1.CATDrawing"}}));
    integer mfail = -1;
    EXPECT_EQ(_x3DocumentLinkCatDrwAtClass(nullptr, 0, doc_, wb_, given, bg_, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_EQ(readWith().size(), 3u);
    EXPECT_EQ(readWith()[0], wb_);
    EXPECT_EQ(readWith()[1], given);
    EXPECT_EQ(readWith()[2], bg_);
  }
}

// The drop on a pending link request runs the exit: done only when the link is.
TEST_F(LinkTest, ADroppedDocumentIsLinkedOrTheDropFails) {
  putVar("x0WBInfo", "g0AcceptToCatia", "-");
  writeExchange(kRequestPath, linkRequest("CATPart", "/exmap", "{D1}", {{"D1", "/exmap/d1.CATPart"}}));
  integer mfail = -1;
  EXPECT_EQ(_x3ProcessDroppedItemAtClass(nullptr, 0, doc_, wb_, nullptr, bg_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(stored("x0CatPrt", "x0ExMapFileName", "/exmap/d1.CATPart"), 1);
  EXPECT_EQ(attachedToDocument(), 1);
  EXPECT_EQ(orders(), kReady);
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");

  fs::remove(record_);
  putVar("x0WBInfo", "g0AcceptToCatia", "-");
  putVar("g0Comm", "g0CommStatus", "DOCUMENT_LINK_CATPART");
  writeExchange(kRequestPath, linkRequest("CATPart", "/exmap", "", {{"D1", "/exmap/d2.CATPart"}}));
  EXPECT_EQ(_x3ProcessDroppedItemAtClass(nullptr, 0, doc_, wb_, nullptr, bg_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(orders(), kCancel);
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "-") << "a failed link is no drop done";
}

}  // namespace
