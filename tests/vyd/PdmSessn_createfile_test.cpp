// CATIA file objects created from CATIA's files: a CATPart by its creating message with
// the request read again, a component when a bill of materials is asked for (flagged),
// the warning of an incomplete save, a failure in the design tables after the creation
// (the object stays, the message fails, the request holds only the creating message's
// answer), a cancelled creation, no workbench, a drawing and a CGM file, a V4 model whose
// dialog is closed, and a CGM request that names no directory.
#include "sessn_fixture.h"

#include "support/sitetable.h"

namespace {

using namespace sessntest;
using exchtest::Objects;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

Objects partRequest(std::initializer_list<std::pair<const std::string, std::string>> item = {},
                    const char* bom = "", const char* drop = "") {
  Objects r{{"COMMAND", {{"EXMAP", "/x"}, {"BOMTYPE", bom}}},
            {"ROOT", {{"CATCLASSNAME", "CATPart"}, {"DOCCOMS", "{I1}"}, {"SUBASSEMBLIES", "{I1}"}, {"DROP_IN_WB", drop}}},
            {"I1", {{"PATH", kCatia}, {"PARTNUMBER", "P-1"}, {"NOMENCLATURE", "N-1"}}}};
  for (const auto& [k, v] : item) r["I1"][k] = v;
  return r;
}

bool stored(const std::string& obid) {
  ObjectPtr o = nullptr;
  const bool found = !obid.empty() && dbLoadObject(obid.c_str(), &o) == 0;
  objDispose(o);
  return found;
}

class CreateFromFile : public WorkbenchTest {
 protected:
  // CATIA's files in the exchange map, the user's default work location, and the user
  // confirming each create dialog the creations show.
  void SetUp() override {
    WorkbenchTest::SetUp();
    exchtest::spit(ux_ + kCatia, "part");
    exchtest::spit(ux_ + "/x/d.CATDrawing", "drawing");
    exchtest::fs::create_directories(ux_ + "/work");
    storeUxOwner("WorkSDir", "wux", "/work");
    setPref("SavMvP", {{"DfltCpyOwnerDirName", "wux"}});
    putVar("g0ExchMp", "g0Exmap", "/x");
    for (const char* dialog : {"x1CPtCre", "x1CDrCre"}) ASSERT_EQ(uiQueueAnswer(dialog, "OKButton"), 0);
  }
  Result sendPart() {
    const std::string before = otherWindow();
    Result r = send(_x3CreateCATPartFrFile, {kCatia});
    restored_ = currentWindow() == before;
    return r;
  }
  bool restored_ = false;
  plttest::SiteTable site_;
};

TEST_F(CreateFromFile, ACATPartIsCreatedByItsMessageAndTheRequestReadAgain) {
  writeFile("ux", kRequest, partRequest());
  const Result r = sendPart();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  const Objects answer = readFile("ux", kRequest);
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");
  EXPECT_FALSE(answer.at("ROOT").count("ACTION_WARNING"));
  EXPECT_EQ(answer.at("I1").at("CLASSNAME"), "x0CatPrt");
  EXPECT_TRUE(stored(answer.at("I1").at("OBID")));
  EXPECT_TRUE(restored_);
}

TEST_F(CreateFromFile, ABillOfMaterialsMakesAFlaggedComponent) {
  // The product work location the component data go to.
  setPref("x0Prefs", {{"x1PrdDataWorkloc", "wux"}});
  writeFile("ux", kRequest, partRequest({{"STANDARD_ATTRS", "{A} {B}"}, {"STANDARD_VALS", "{1}"}}, "BOM"));
  const Result r = sendPart();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(bytes(ux_, "/work/P-1.CATPart"), "part");
  const Objects answer = readFile("ux", kRequest);
  const auto& item = answer.at("I1");
  EXPECT_EQ(item.at("COMPONENT_SUCCESS"), "1");
  EXPECT_EQ(item.at("CLASSNAME"), "x0CatPrt");
  EXPECT_TRUE(stored(item.at("OBID")));
  ASSERT_TRUE(item.count("CMPONENTOBID"));
  ObjectPtr cmp = nullptr;
  ASSERT_EQ(dbLoadObject(item.at("CMPONENTOBID").c_str(), &cmp), 0);
  string flag = nullptr;
  objGetAttribute(cmp, "g0IsCatiaComponent", &flag);
  EXPECT_STREQ(flag, "+");
  objDispose(cmp);
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");
  EXPECT_TRUE(restored_);
}

// The component creation as a site answers it when it could not do everything.
PLTstatus incompleteComponent(void** a) {
  *arg<NVSET*>(a, 2) = nullptr;
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<ObjectPtr*>(a, 4) = nullptr;
  *arg<int*>(a, 6) = 0;
  *arg<integer*>(a, 7) = 0;
  return 0;
}

TEST_F(CreateFromFile, AnIncompleteCreationIsAnsweredWithAWarning) {
  site_.replace("x0WkBnchx3CreateComponent", &incompleteComponent);
  writeFile("ux", kRequest, partRequest({}, "BOM"));
  const Result r = sendPart();
  EXPECT_EQ(r.mfail, 0);
  const Objects answer = readFile("ux", kRequest);
  EXPECT_EQ(answer.at("ROOT").at("ACTION_WARNING"), "1");
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");
}

TEST_F(CreateFromFile, AFailureInTheDesignTablesKeepsTheObjectAndTheCreatingMessagesAnswer) {
  Objects request = partRequest({{"TABLES", "{T1}"}});
  request["T1"] = {{"OBID", "GONE"}, {"LINK_DESTAB", "1"}};
  writeFile("ux", kRequest, request);
  const Result r = sendPart();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  const Objects answer = readFile("ux", kRequest);
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");  // the creating message's
  EXPECT_TRUE(stored(answer.at("I1").at("OBID")));
  EXPECT_FALSE(restored_);  // a failed run leaves the CATIA workbench current
}

PLTstatus cancelledCreation(void** a) {
  *arg<integer*>(a, 4) = 1176;
  return 0;
}

TEST_F(CreateFromFile, ACancelledCreationEndsWithItsFailureAndNoAnswer) {
  site_.replace("x0CatPrtx3CreateCatPrt", &cancelledCreation);
  writeFile("ux", kRequest, partRequest());
  const Result r = sendPart();
  EXPECT_EQ(r.mfail, 1176);
  EXPECT_FALSE(readFile("ux", kRequest).at("ROOT").count("ACTION_SUCCESS"));
}

TEST_F(CreateFromFile, TheOtherFileClassesAreCreatedByTheirMessages) {
  struct Case {
    Stub stub;
    const char* catClass;
    const char* file;
    const char* cls;     // the class the answer names
    const char* dialog;  // the create dialog the user confirms, if one is shown
  } cases[] = {{_x3CreateCATDrawFrFile, "CATDrawing", "/x/d.CATDrawing", "x0CatDrw", nullptr},
               // A CGM is answered as the dynamic CGM object that stands for it.
               {_x3CreateCgmFrFile, "cgm", "/x/c.cgm", "x0CatCgm", "CGMCre"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    exchtest::spit(ux_ + c.file, "file bytes");
    if (c.dialog) {
      ASSERT_EQ(uiQueueAnswer(c.dialog, "OKButton"), 0);
    }
    writeFile("ux", kRequest,
              {{"COMMAND", {{"EXMAP", "/x"}}},
               {"ROOT", {{"CATCLASSNAME", c.catClass}, {"SUBASSEMBLIES", "{I1}"}, {"DOCCOMS", "{I1}"}}},
               {"I1", {{"PARTNUMBER", "F-1"}}}});
    const Result r = send(c.stub, {c.file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    const Objects answer = readFile("ux", kRequest);
    EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");
    EXPECT_EQ(answer.at("I1").at("CLASSNAME"), c.cls);
  }
}

TEST_F(CreateFromFile, AV4ModelsCreationDialogClosedEndsWithItsFailure) {
  exchtest::spit(ux_ + "/x/p.CATPart", "part bytes");
  writeFile("ux", kRequest,
            {{"ROOT", {{"CATCLASSNAME", "CATPart"}, {"SUBASSEMBLIES", "{I1}"}}}, {"I1", {{"PARTNUMBER", "V-1"}}}});
  const Result r = send(_x3CreateCATV4FromFile, {"/x/p.CATPart"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1176);  // no answer queued for the dialog: the user closed it
  EXPECT_FALSE(readFile("ux", kRequest).at("ROOT").count("ACTION_SUCCESS"));
}

TEST_F(CreateFromFile, ACgmFileWithoutDirectoryLocatesNoRequest) {
  const Result r = send(_x3CreateCgmFrFile, {"c.cgm"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
}

class CreateWithoutWorkbench : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
  }
};

TEST_F(CreateWithoutWorkbench, NothingIsCreated) {
  writeFile("ux", kRequest, partRequest());
  const Result r = send(_x3CreateCATPartFrFile, {kCatia});
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_FALSE(readFile("ux", kRequest).at("I1").count("OBID"));
}

}  // namespace
