// Linking a CATPart or a CGM that CATIA V5 saved to a PDM document, end to end with the
// deliverables alone: the product's method server with the generic layer, the workbench
// launched by a client, a CAD host rooted at "/" with its exchange map, a vault and a work
// location, the order program's stand-in recording what CATIA is told. The test plays
// CATIA, which makes its link request pending through the session message with the
// request "rfile.vyd" in its exchange map, and the desktop, which hands the document the
// user dropped on the workbench to the document's drop processing (or the user opens the
// document onto the workbench, which drops it there). A request whose component lies
// outside the exchange map is refused: nothing registered, the failure answered in the
// request, CATIA told to cancel.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/testfiles.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using e2e::putVar;
using e2e::var;
using plttest::slurp;
using plttest::spit;

const char kReady[] = "order 1\n[ROVUZIVOD_CREATEFORDOC_READY]\n";
const char kCancel[] = "order 1\n[ROVUZIVOD_CANCEL]\n";

class DocumentLink : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vyddoclink-");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/cat/vault";
    work_ = dir_ + "/cat/work";
    for (const std::string& d : {exmap_, vault_, work_, dir_ + "/cat/elsewhere"}) fs::create_directories(d);
    record_ = dir_ + "/listener.rec";
    orders_ = dir_ + "/orders.txt";
    // The server runs the order program's stand-in, which records each order.
    setenv("VYD_CAT_ENV_SCRIPT", VYD_BIN_DIR "/VYDSender", 1);
    setenv("VYD_ORDER_RECORD", orders_.c_str(), 1);
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    const std::string me = e2e::user();
    ids_ = e2e::loadDataSet(
        dir_, "object vault VaultDir OwnerDirName=vault1 OwnerName=vault1 HostName=localhost UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object work WorkSDir OwnerDirName=wux OwnerName=" + me + " HostName=localhost UsrName=" + me +
                  " FullPath=" + work_ + "\n"
                  "object doc ProdBI DocumentName=BRACKET-DOC Revision=A Sequence=1\n");
    // The user works with CATIA V5: the workbench shows the documents' CATParts, and new
    // V5 files go to the work location of the product data.
    ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V5"}, {"x1CatV5Support", "+"}, {"x1PrdDataWorkloc", "wux"}}));
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    ASSERT_EQ(mfail, 0);
    ASSERT_TRUE(e2e::listenerRegistered(dir_ + "/listener.rec")) << slurp(dir_ + "/server.log");
  }
  void TearDown() override {
    e2e::stopServerAndClient(record_, &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
    unsetenv("VYD_CAT_ENV_SCRIPT");
    unsetenv("VYD_ORDER_RECORD");
    plttest::removeTree(dir_);
  }
  std::string request() const { return exmap_ + "/rfile.vyd"; }
  // CATIA's request to link the CATPart it saved at `location` to a document still to be
  // chosen, in its exchange map beside the file it names to the session.
  void writeRequest(const std::string& location, const char* catClass = "CATPart") const {
    ASSERT_TRUE(e2e::writeObjects(request(), {{"COMMAND", {{"EXMAP", exmap_}}},
                                              {"ROOT",
                                               {{"CATCLASSNAME", catClass},
                                                {"SUBASSEMBLIES", "{D1}"},
                                                {"DOCCOMS", "{D1}"}}},
                                              {"D1",
                                               {{"ID", "bracket"},
                                                {"PARTNUMBER", "BRACKET"},
                                                {"EXTERNAL_LOCATION", location}}}}));
  }
  // The session message CATIA sends with the file it saved; the request becomes pending.
  void makeRequestPending(bool cgm = false) {
    SetOfStrings in = low_set_create_str(1), out = nullptr;
    low_set_add_str(in, (exmap_ + (cgm ? "/plan.cgm" : "/bracket.CATPart")).c_str());
    integer mfail = -1;
    auto* send = cgm ? _x3CreateV5CgmDocFrFile : _x3CreateV5PrtDocFrFile;
    EXPECT_EQ(send("PdmSessn", 0, "PdmSessn", in, &out, &mfail), 0) << slurp(dir_ + "/server.log");
    EXPECT_EQ(mfail, 0);
    low_set_destroy(&in);
    low_set_destroy(&out);
    EXPECT_EQ(var("g0Comm", "g0CommStatus"), cgm ? "DOCUMENT_LINK_CGM" : "DOCUMENT_LINK_CATPART");
    EXPECT_EQ(e2e::readObjects(request())["ROOT"]["ACTION_SUCCESS"], "2") << "the request is in place";
  }
  // The desktop hands the dropped document to its drop processing with the workbench as
  // background and the workbench's communication object; the drop's mfail.
  integer drop() {
    ObjectPtr doc = nullptr, wb = nullptr, comm = nullptr;
    EXPECT_EQ(dbLoadObject(ids_.at("doc").c_str(), &doc), 0);
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", &wb, &mfail), 0);
    EXPECT_NE(wb, nullptr);
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0CommObj", &comm, &mfail), 0);
    mfail = -1;
    EXPECT_EQ(_x3ProcessDroppedItemAtClass(nullptr, 0, doc, wb, comm, wb, &mfail), 0) << slurp(dir_ + "/server.log");
    objDispose(doc);
    objDispose(wb);
    objDispose(comm);
    return mfail;
  }
  // The user opens the document onto the CATIA workbench, which empties the workbench and
  // drops the document on it; the open's mfail.
  integer openOnWorkbench() {
    ObjectPtr doc = nullptr;
    EXPECT_EQ(dbLoadObject(ids_.at("doc").c_str(), &doc), 0);
    integer mfail = -1;
    EXPECT_EQ(_x3OpenAtClass(nullptr, 0, doc, &mfail), 0) << slurp(dir_ + "/server.log");
    objDispose(doc);
    return mfail;
  }
  // What the workbench shows of the document last read into it: the OBIDs of the document
  // it stands for and of the file objects below it; none when no document was read.
  struct Shown {
    std::string document;
    std::vector<std::string> models;
  };
  static Shown lastRead() {
    Shown out;
    ObjectPtr rep = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0LastDocRep", &rep, &mfail), 0);
    if (!rep) return out;
    ObjectPtr doc = nullptr;
    objGetObject(rep, "g0OrigDoc", &doc);
    out.document = text(doc, "OBID");
    SetOfObjects models = nullptr;
    objGetSetOfObjects(rep, "g0ModRepObjSet", &models);
    for (int i = 0; i < low_set_size(models); ++i) {
      ObjectPtr orig = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(models, i)), "g0ModRepOrig", &orig);
      out.models.push_back(text(orig, "OBID"));
    }
    objDispose(rep);
    return out;
  }
  static std::string text(ObjectPtr o, const char* attr) {
    string v = nullptr;
    if (o) objGetAttribute(o, attr, &v);
    return v ? v : "-";
  }
  void linkAndCheck(bool opened);
  std::string orders() const { return fs::exists(orders_) ? slurp(orders_) : ""; }
  std::string dir_, exmap_, vault_, work_, record_, orders_;
  std::map<std::string, std::string> ids_;
  pid_t server_ = -1;
};

TEST_F(DocumentLink, TheSavedCatPartIsRegisteredAttachedToTheDroppedDocumentAndCatiaToldOnce) {
  // The document dropped on the workbench, or opened onto it (which drops it there).
  struct Case {
    const char* name;
    bool opened;
  } cases[] = {{"dropped", false}, {"opened", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) {  // each case on a fresh home and server
      TearDown();
      SetUp();
    }
    linkAndCheck(c.opened);
  }
}

void DocumentLink::linkAndCheck(bool opened) {
  const std::string file = exmap_ + "/bracket.CATPart";
  spit(file, "the geometry CATIA saved");
  writeRequest(file);
  makeRequestPending();
  putVar("x0WBInfo", "g0AcceptToCatia", "-");

  const integer dropped = opened ? openOnWorkbench() : drop();
  EXPECT_EQ(dropped, 0) << slurp(dir_ + "/server.log");
  // One CATPart file object for the file CATIA wrote, attached to the document.
  const auto parts = e2e::dumpStore(dir_, "x0CatPrt");
  ASSERT_EQ(parts.size(), 1u);
  const auto& [partObid, part] = *parts.begin();
  EXPECT_EQ(part.at("x0ExMapFileName"), file);
  EXPECT_EQ(slurp(work_ + "/bracket.CATPart"), "the geometry CATIA saved") << "the file in the work location";
  int attached = 0;
  for (const auto& [obid, rel] : e2e::dumpStore(dir_, "Attach"))
    if (rel.at("Left") == ids_.at("doc") && rel.at("Right") == partObid) ++attached;
  EXPECT_EQ(attached, 1);
  // The document was read into the workbench, the new CATPart shown below it, and the
  // workbench may answer CATIA.
  const Shown shown = lastRead();
  EXPECT_EQ(shown.document, ids_.at("doc"));
  EXPECT_EQ(shown.models, std::vector<std::string>{partObid});
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_EQ(orders(), kReady);
  const Objects answer = e2e::readObjects(request());
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(answer.at("D1").at("OBID"), partObid) << "the answer names the new file object";
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
}

TEST_F(DocumentLink, AComponentOutsideTheExchangeMapIsRefusedAnsweredAndCancelled) {
  const std::string file = dir_ + "/cat/elsewhere/bracket.CATPart";
  spit(file, "the geometry CATIA saved elsewhere");
  writeRequest(file);
  makeRequestPending();
  putVar("x0WBInfo", "g0AcceptToCatia", "-");

  EXPECT_EQ(drop(), 1001) << "the drop is not done";

  EXPECT_TRUE(e2e::dumpStore(dir_, "x0CatPrt").empty()) << "nothing registered";
  EXPECT_TRUE(e2e::dumpStore(dir_, "Attach").empty());
  EXPECT_EQ(lastRead().document, "") << "the document was not read";
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "-");
  EXPECT_EQ(orders(), kCancel);
  const Objects answer = e2e::readObjects(request());
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "0");
  const std::string stats = answer.at("ROOT").at("STATS");
  ASSERT_EQ(sys_strlist_len(stats.c_str()), 1) << stats;
  EXPECT_STREQ(sys_strlist_index(stats.c_str(), 0), "The CATIA file could not be linked to the document.");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
}

// A CGM CATIA saved is linked the same way: the CGM creation copies it into the work
// location of the product data, registers it there and relates the document to it.
TEST_F(DocumentLink, TheSavedCgmIsRegisteredInTheWorkLocationAttachedAndAnswered) {
  const std::string file = exmap_ + "/plan.cgm";
  spit(file, "the plan CATIA saved");
  // The user's save preferences name no default work location.
  ObjectPtr save = nullptr;
  ASSERT_EQ(objNew("SavMvP", &save), 0);
  integer mfail = -1;
  ASSERT_EQ(_SetPrefInSesObj("SavMvP", 0, "SavMvP", "OmfSesWin", save, &mfail), 0);
  objDispose(save);
  writeRequest(file, "cgm");
  makeRequestPending(true);
  putVar("x0WBInfo", "g0AcceptToCatia", "-");

  EXPECT_EQ(drop(), 0) << slurp(dir_ + "/server.log");
  const auto cgms = e2e::dumpStore(dir_, "CGM");
  ASSERT_EQ(cgms.size(), 1u);
  const auto& [cgmObid, cgm] = *cgms.begin();
  EXPECT_EQ(cgm.at("FullPath"), work_ + "/plan.cgm");
  EXPECT_EQ(slurp(work_ + "/plan.cgm"), "the plan CATIA saved");
  int attached = 0;
  for (const auto& [obid, rel] : e2e::dumpStore(dir_, "Attach"))
    if (rel.at("Left") == ids_.at("doc") && rel.at("Right") == cgmObid) ++attached;
  EXPECT_EQ(attached, 1);
  EXPECT_EQ(orders(), kReady);
  const Objects answer = e2e::readObjects(request());
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(answer.at("D1").at("OBID"), cgmObid);
  EXPECT_EQ(answer.at("D1").at("CLASSNAME"), "x0CatCgm");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
}

TEST_F(DocumentLink, ACgmOutsideTheExchangeMapIsRefused) {
  const std::string file = dir_ + "/cat/elsewhere/plan.cgm";
  spit(file, "the plan CATIA saved elsewhere");
  writeRequest(file, "cgm");
  makeRequestPending(true);

  EXPECT_EQ(drop(), 1001);
  EXPECT_TRUE(e2e::dumpStore(dir_, "CGM").empty()) << "nothing registered";
  EXPECT_TRUE(e2e::dumpStore(dir_, "Attach").empty());
  EXPECT_FALSE(fs::exists(work_ + "/plan.cgm"));
  EXPECT_EQ(orders(), kCancel);
  EXPECT_EQ(e2e::readObjects(request()).at("ROOT").at("ACTION_SUCCESS"), "0");
}

}  // namespace
