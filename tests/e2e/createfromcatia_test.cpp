// CATIA V5 files created in the PDM from CATIA, end to end with the deliverables alone:
// CATIA saved a CATPart, a CATDrawing or a CGM in its exchange map and names it to the
// session with its request "rfile.vyd" beside it; the user confirms the create dialog the
// creation shows; the file object is stored, its file copied into the user's default work
// location, and the request answered with the object's class and OBID. A save-as request
// waits for the document the user drops on the workbench, whose CATPart takes the file;
// CATIA is answered in the request and told through the order program's stand-in.
#include <cstdlib>
#include <filesystem>
#include <string>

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
using plttest::slurp;
using plttest::spit;

using SessionMessage = PLTstatus (*)(PLTconstString, int, PLTconstString, SetOfStrings, SetOfStrings*, integer*);

class CreateFromCatia : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydcreate-");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    work_ = dir_ + "/cat/work";
    fs::create_directories(exmap_);
    fs::create_directories(work_);
    orders_ = dir_ + "/orders.txt";
    setenv("VYD_CAT_ENV_SCRIPT", VYD_BIN_DIR "/VYDSender", 1);
    setenv("VYD_ORDER_RECORD", orders_.c_str(), 1);
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    const std::string me = e2e::user();
    e2e::loadDataSet(dir_, "object work WorkSDir OwnerDirName=wux OwnerName=" + me + " HostName=localhost UsrName=" +
                               me + " FullPath=" + work_ + "\n");
    ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V5"}, {"x1CatV5Support", "+"}, {"x1PrdDataWorkloc", "wux"}}));
    // The user's save preferences: new files go to the work location "wux".
    ObjectPtr save = nullptr;
    ASSERT_EQ(objNew("SavMvP", &save), 0);
    objSetAttribute(save, "DfltCpyOwnerDirName", "wux");
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("SavMvP", 0, "SavMvP", "OmfSesWin", save, &mfail), 0);
    objDispose(save);
    mfail = -1;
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
    unsetenv("VYD_CAT_ENV_SCRIPT");
    unsetenv("VYD_ORDER_RECORD");
    plttest::removeTree(dir_);
  }
  // CATIA's file `name` of class `catClass` created through `message`; the answered request.
  Objects create(SessionMessage message, const char* catClass, const std::string& name, integer* mfail) {
    const std::string file = exmap_ + "/" + name;
    spit(file, "the bytes CATIA saved in " + name);
    EXPECT_TRUE(e2e::writeObjects(exmap_ + "/rfile.vyd",
                                  {{"COMMAND", {{"EXMAP", exmap_}}},
                                   {"ROOT", {{"CATCLASSNAME", catClass}, {"SUBASSEMBLIES", "{I1}"}, {"DOCCOMS", "{I1}"}}},
                                   {"I1", {{"PATH", file}, {"PARTNUMBER", "F-1"}, {"NOMENCLATURE", "N-1"}}}}));
    SetOfStrings in = low_set_create_str(1), out = nullptr;
    low_set_add_str(in, file.c_str());
    *mfail = -1;
    EXPECT_EQ(message("PdmSessn", 0, "PdmSessn", in, &out, mfail), 0) << slurp(dir_ + "/server.log");
    low_set_destroy(&in);
    low_set_destroy(&out);
    return e2e::readObjects(exmap_ + "/rfile.vyd");
  }
  // The desktop hands the stored document `obid` the user dropped to its drop processing,
  // the workbench its background; the drop's mfail.
  integer drop(const std::string& obid) {
    ObjectPtr doc = nullptr, wb = nullptr, comm = nullptr;
    EXPECT_EQ(dbLoadObject(obid.c_str(), &doc), 0);
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", &wb, &mfail), 0);
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "g0CommObj", &comm, &mfail), 0);
    mfail = -1;
    EXPECT_EQ(_x3ProcessDroppedItemAtClass(nullptr, 0, doc, wb, comm, wb, &mfail), 0) << slurp(dir_ + "/server.log");
    for (ObjectPtr o : {doc, wb, comm}) objDispose(o);
    return mfail;
  }
  std::string dir_, exmap_, work_, orders_;
  pid_t server_ = -1;
};

TEST_F(CreateFromCatia, ACatPartACatDrawingAndACgmBecomeFileObjectsOfTheirClasses) {
  const struct {
    SessionMessage message;
    const char* catClass;
    const char* file;
    const char* dialog;  // the create dialog the user confirms
    const char* cls;     // the class the answer names
  } cases[] = {{_x3CreateCATPartFrFile, "CATPart", "bracket.CATPart", "x1CPtCre", "x0CatPrt"},
               {_x3CreateCATDrawFrFile, "CATDrawing", "bracket.CATDrawing", "x1CDrCre", "x0CatDrw"},
               {_x3CreateCgmFrFile, "cgm", "plan.cgm", "CGMCre", "x0CatCgm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    e2e::answerDialog(dir_, c.dialog, "OKButton");
    integer mfail = -1;
    Objects answer = create(c.message, c.catClass, c.file, &mfail);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1") << slurp(exmap_ + "/rfile.vyd");
    EXPECT_EQ(answer["I1"]["CLASSNAME"], c.cls);
    EXPECT_FALSE(answer["I1"]["OBID"].empty());
    // The file itself lies in the work location, byte for byte CATIA's.
    bool copied = false;
    for (const auto& e : fs::recursive_directory_iterator(work_))
      copied = copied || (e.is_regular_file() && slurp(e.path()) == std::string("the bytes CATIA saved in ") + c.file);
    EXPECT_TRUE(copied) << c.file;
  }
  EXPECT_EQ(e2e::dumpStore(dir_, "x0CatPrt").size(), 1u);
  EXPECT_EQ(e2e::dumpStore(dir_, "x0CatDrw").size(), 1u);
}

TEST_F(CreateFromCatia, ACatPartSavedAsGoesIntoTheDroppedDocumentsCatPartAndCatiaIsAnswered) {
  const std::string vault = dir_ + "/cat/vault", file = exmap_ + "/copy.CATPart";
  fs::create_directories(vault);
  spit(vault + "/copy.CATPart", "the CATPart before");
  spit(file, "the bytes CATIA saved");
  const std::string me = e2e::user();
  // The document's one CATPart is the user's own: the save-as may write it.
  auto ids = e2e::loadDataSet(dir_, "object v VaultDir OwnerDirName=sav OwnerName=sav HostName=localhost UsrName=" + me +
                                        " FullPath=" + vault + "\n"
                                        "object doc ProdBI DocumentName=COPY-DOC Revision=A Sequence=1\n"
                                        "object part x0CatPrt owner=v OwnerName=" + me + " RelativePath=copy.CATPart\n"
                                        "relation Attach doc part\n");
  const std::string request = exmap_ + "/rfile.vyd";
  ASSERT_TRUE(e2e::writeObjects(request, {{"COMMAND", {{"EXMAP", exmap_}}},
                                          {"ROOT", {{"CATCLASSNAME", "CATPart"}, {"SUBASSEMBLIES", "{I1}"}, {"DOCCOMS", "{I1}"}}},
                                          {"I1", {{"ID", "copy"}, {"EXTERNAL_LOCATION", file}}}}));
  SetOfStrings in = low_set_create_str(1), out = nullptr;
  low_set_add_str(in, file.c_str());
  integer mfail = -1;
  EXPECT_EQ(_x3SaveAsCATPartFrFile("PdmSessn", 0, "PdmSessn", in, &out, &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  low_set_destroy(&in);
  low_set_destroy(&out);
  EXPECT_EQ(e2e::readObjects(request)["ROOT"]["ACTION_SUCCESS"], "2") << "the request is in place";
  EXPECT_EQ(e2e::var("g0Comm", "g0CommStatus"), "DOCUMENT_SAVE_AS_CATPART");
  EXPECT_EQ(slurp(vault + "/copy.CATPart"), "the CATPart before") << "nothing is saved before the drop";

  EXPECT_EQ(drop(ids["doc"]), 0) << slurp(dir_ + "/server.log");
  Objects answer = e2e::readObjects(request);
  EXPECT_EQ(answer["ROOT"]["ACTION_SUCCESS"], "1") << slurp(request);
  EXPECT_EQ(answer["I1"]["OBID"], ids["part"]);
  EXPECT_EQ(answer["I1"]["CLASSNAME"], "x0CatPrt");
  EXPECT_EQ(slurp(vault + "/copy.CATPart"), "the bytes CATIA saved");
  EXPECT_EQ(fs::exists(orders_) ? slurp(orders_) : "", "order 1\n[ROVUZIVOD_SAVEAS_READY]\n");
  EXPECT_EQ(e2e::var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS") << "the request is done";
}

}  // namespace
