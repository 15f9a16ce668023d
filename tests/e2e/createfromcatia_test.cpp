// CATIA V5 files created in the PDM from CATIA, end to end with the deliverables alone:
// CATIA saved a CATPart, a CATDrawing or a CGM in its exchange map and names it to the
// session with its request "rfile.vyd" beside it; the user confirms the create dialog the
// creation shows; the file object is stored, its file copied into the user's default work
// location, and the request answered with the object's class and OBID.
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
    // The exchange map as CATIA's first request of the session stored it.
    e2e::putVar("g0ExchMp", "g0Exmap", exmap_.c_str());
  }
  void TearDown() override {
    e2e::stopServerAndClient(dir_ + "/listener.rec", &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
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
  std::string dir_, exmap_, work_;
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

}  // namespace
