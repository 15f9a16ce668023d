// Ending a CATIA request: the cancel road by pending request and target system (the order
// recorded by the order-program stand-in, answer 110 recorded by the listener-answer
// stand-in), the temporary assembly taken out of the browser and forgotten, and the model
// files of an exchange map removed by the ".model" rule.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "intake_fixture.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace intaketest;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

class Cancel : public IntakeTest {
 protected:
  void SetUp() override {
    IntakeTest::SetUp();
    record_ = dir_ + "/orders.txt";
    setenv("VYD_ORDER_RECORD", record_.c_str(), 1);
    setenv("VYD_CAT_ENV_SCRIPT", VYD_BIN_DIR "/VYDSender", 1);
    unsetenv("VYD_ORDER_EXIT");
    ux_ = dir_ + "/hosts/ux";
    fs::create_directories(ux_);
  }
  void TearDown() override {
    unsetenv("VYD_ORDER_RECORD");
    unsetenv("VYD_CAT_ENV_SCRIPT");
    unsetenv("VYD_ORDER_EXIT");
    IntakeTest::TearDown();
  }
  void openWith() {
    open("\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    openWorkbench();
  }
  void registerListener() {
    putVar("g0Comm", "g0LstnrHostIpAdr", "127.0.0.1");
    putVar("g0Comm", "g0LstnrPort", std::to_string(listener_.port).c_str());
  }
  // A temporary assembly item with a model and a document representation shown below it.
  void keepTempAss() {
    ObjectPtr tmp = item("x0CTRtIt", "TMP");
    SetOfObjects mods = nullptr, docs = nullptr;
    ulyAddObjectToSet(&mods, item("g0ModRep", "MR1"));
    ulyAddObjectToSet(&docs, item("g0DocRep", "DR1"));
    objSetSetOfObjects(tmp, "g0ModRepObjSet", mods);
    objSetSetOfObjects(tmp, "g0DocRepObjSet", docs);
    SetOfObjects shown = nullptr, rels = nullptr;
    ulyAddObjectToSet(&shown, item("g0ModRep", "MR1"));
    ulyAddObjectToSet(&shown, item("g0DocRep", "DR1"));
    ulyAddObjectToSet(&rels, item("g2GnItDp", "L1"));
    ulyAddObjectToSet(&rels, item("g2GnItDp", "L2"));
    ASSERT_EQ(uiExpandObject(shown, rels, tmp, "GIToModRep"), 0);
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "TmpItem", tmp, &mfail), 0);
    for (SetOfObjects s : {mods, docs, shown, rels}) objDisposeAll(s);
    objDispose(tmp);
  }
  static ObjectPtr item(const char* cls, const char* obid) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "OBID", obid);
    return o;
  }
  static bool tempAssKept() {
    ObjectPtr o = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "TmpItem", &o, &mfail), 0);
    objDispose(o);
    return o != nullptr;
  }
  static std::string shownBelow(const char* parent) {
    string t = nullptr;
    uiBrowserChildren(parent, &t);
    std::string out = t ? t : "";
    nlsStrFree(t);
    return out;
  }
  std::string orders() const { return fs::exists(record_) ? plttest::slurp(record_) : ""; }
  static PLTstatus cancel(integer* mfail) { return _x3CancelToCatia("x0WkBnch", 0, "x0WkBnch", mfail); }
  std::string record_, ux_;
  AnswerListener listener_;
};

struct RoadCase {
  const char* name;
  const char* target;   // x1TargetCATIASystem, nullptr: not set
  const char* pending;  // g0CommStatus, nullptr: none
  bool order, answer, tempDeleted;
};

class CancelRoad : public Cancel, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(CancelRoad, TakesTheRoadOfTheRequestAndTargetAndSetsThePendingRequestBack) {
  const RoadCase& c = GetParam();
  openWith();
  registerListener();
  keepTempAss();
  if (c.target) setPref("x0Prefs", {{"x1TargetCATIASystem", c.target}});
  if (c.pending) putVar("g0Comm", "g0CommStatus", c.pending);
  integer mfail = -1;
  ASSERT_EQ(cancel(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(orders(), c.order ? "order 1\n[ROVUZIVOD_CANCEL]\n" : "");
  EXPECT_EQ(listener_.answers(), c.answer ? V{"110 VYD_CANCEL"} : V{});
  EXPECT_EQ(tempAssKept(), !c.tempDeleted);
  EXPECT_EQ(shownBelow("TMP"), c.tempDeleted ? "" : "MR1\nDR1");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
  V ev = events();
  EXPECT_EQ(ev.back(), "activate");
  EXPECT_NE(std::find(ev.begin(), ev.end(), "deactivate"), ev.end());
  EXPECT_TRUE(shownTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CancelRoad,
    ::testing::Values(RoadCase{"V4_SaveAsCatPart", "V4", "DOCUMENT_SAVE_AS_CATPART", true, false, true},
                      RoadCase{"Unset_UsePdmStructure", nullptr, "ASSEMBLY_USEPDMSTRUCTURE", true, false, true},
                      RoadCase{"V4_Read", "V4", "ASSEMBLY_READ", false, true, true},
                      RoadCase{"V4_Undefined", "V4", "UNDEFINED", false, true, true},
                      RoadCase{"V4_None", "V4", nullptr, false, true, true},
                      RoadCase{"V5_Read", "V5", "ASSEMBLY_READ", false, true, true},
                      RoadCase{"V5_None", "V5", nullptr, false, true, true},
                      RoadCase{"V5_TmpRead", "V5", "ASSEMBLY_TMP_READ", true, false, false},
                      RoadCase{"V5_UndefinedStatus", "V5", "UNDEFINED_STATUS", true, false, false},
                      RoadCase{"Unset_Read", nullptr, "ASSEMBLY_READ", false, false, false},
                      RoadCase{"Other_Undefined", "V6", "UNDEFINED", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cancel, AnUnregisteredListenerLeavesThePendingRequestAndSendsNothing) {
  openWith();
  keepTempAss();
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}});
  putVar("g0Comm", "g0CommStatus", "ASSEMBLY_READ");
  integer mfail = -1;
  ASSERT_EQ(cancel(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), (V{"23g0GenWB005"}));
  EXPECT_TRUE(listener_.answers().empty());
  EXPECT_TRUE(tempAssKept());
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_READ");
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(Cancel, ASenderThatReportsAFailureIsShownAndTheRequestEndsAllTheSame) {
  openWith();
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
  putVar("g0Comm", "g0CommStatus", "ASSEMBLY_TMP_READ");
  setenv("VYD_ORDER_EXIT", "1", 1);
  integer mfail = -1;
  ASSERT_EQ(cancel(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(orders(), "order 1\n[ROVUZIVOD_CANCEL]\n");
  EXPECT_EQ(shownIds(), (V{"23x0WkBnch054"}));
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
}

TEST_F(Cancel, DeletingTheTemporaryAssemblyTakesItsRepresentationsOutAndWithoutOneDoesNothing) {
  openWith();
  integer mfail = -1;
  ASSERT_EQ(_x3DeleteTempAss("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  keepTempAss();
  ASSERT_EQ(shownBelow("TMP"), "MR1\nDR1");
  ASSERT_EQ(_x3DeleteTempAss("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownBelow("TMP"), "");
  EXPECT_FALSE(tempAssKept());
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(Cancel, DeletingTheTemporaryAssemblyHidesTheItemsShownBelowIt) {
  openWith();
  putVar("x0WBInfo", "g0ExpDeexp", "+");
  keepTempAss();
  ObjectPtr child = item("x0CTItem", "C1");
  ObjectPtr rel = item("g2GnItDp", "L3");
  objSetAttribute(rel, "Left", "TMP");
  objSetAttribute(rel, "Right", "C1");
  objSetObject(rel, "RightMember", child);
  ObjectPtr ctx = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  SetOfObjects rels = nullptr, shown = nullptr, shownRels = nullptr;
  ulyAddObjectToSet(&rels, rel);
  objSetSetOfObjects(ctx, "g2GnItDpList", rels);
  ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
  ObjectPtr tmp = item("x0CTRtIt", "TMP");
  ulyCopyObjectToSet(&shown, child);
  ulyCopyObjectToSet(&shownRels, rel);
  ASSERT_EQ(uiExpandObject(shown, shownRels, tmp, "useslowerGI"), 0);
  ASSERT_EQ(shownBelow("TMP"), "MR1\nDR1\nC1");

  ASSERT_EQ(_x3DeleteTempAss("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownBelow("TMP"), "");
  EXPECT_FALSE(tempAssKept());
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+") << "transfers are accepted again after the hide";
  for (SetOfObjects s : {rels, shown, shownRels}) objDisposeAll(s);
  for (ObjectPtr o : {ctx, tmp, child}) objDispose(o);
}

/* ---- model files of the exchange map ---- */

TEST(ModelFileName, CountsModelOnlyWhereNoLetterFollowsIt) {
  const std::pair<const char*, int> cases[] = {
      {"a.model", 1},   {"a.model.bak", 1}, {".model", 1},     {"a.model_1", 1}, {"x.modeling.model", 1},
      {"a.modeling.txt", 0}, {"b.models", 0}, {"a.MODEL", 0}, {"amodel", 0},    {"", 0}};
  for (const auto& [name, want] : cases) EXPECT_EQ(x7IsModelFileName(name), want) << name;
  EXPECT_EQ(x7IsModelFileName(nullptr), 0);
}

class DelFiles : public Cancel {
 protected:
  void fill(const std::string& dir, const V& names) {
    fs::create_directories(ux_ + dir);
    for (const auto& n : names) std::ofstream(ux_ + dir + "/" + n) << "x";
  }
  V left(const std::string& dir) const {
    V out;
    for (const auto& e : fs::directory_iterator(ux_ + dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static PLTstatus del(const char* exchge, integer* mfail) {
    return _x3DelFilesInExMap("x0WkBnch", 0, "x0WkBnch", exchge, mfail);
  }
};

TEST_F(DelFiles, RemovesTheNamesWhereNoLetterFollowsModel) {
  openWith();
  fill("/maps/x.model", {"a.model", "a.model.bak", "a.model1", "a.modeling.txt", "b.models", "c.CATPart", "Model"});
  integer mfail = -1;
  ASSERT_EQ(del("/maps/x.model", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(left("/maps/x.model"), (V{"Model", "a.modeling.txt", "b.models", "c.CATPart"}))
      << "the map's own name counts for nothing";
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(DelFiles, WithoutAMapItTakesTheStoredOneAndWithoutThatNothingHappens) {
  openWith();
  fill("/maps/s", {"a.model", "c.CATPart"});
  integer mfail = -1;
  ASSERT_EQ(del("", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(left("/maps/s"), (V{"a.model", "c.CATPart"}));
  putVar("g0ExchMp", "g0Exmap", "/maps/s");
  ASSERT_EQ(del("", &mfail), 0);
  EXPECT_EQ(left("/maps/s"), (V{"c.CATPart"}));
  ASSERT_EQ(del("/maps/missing", &mfail), 0);
  EXPECT_EQ(mfail, 0) << "a map that cannot be listed is no failure";
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(DelFiles, AMapThatStepsOutOfItselfIsRefused) {
  openWith();
  fill("/maps/s", {"a.model"});
  fill("/other", {"b.model"});
  for (const char* map : {"/maps/s/../../other", "/maps/./s", "..\\other"}) {
    SCOPED_TRACE(map);
    integer mfail = -1;
    ASSERT_EQ(del(map, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(shownIds().back(), "23x0WkBnch010");
    EXPECT_EQ(shownTexts().back().inserts, std::string("PATH=") + map);
  }
  EXPECT_EQ(left("/other"), (V{"b.model"}));
  EXPECT_EQ(left("/maps/s"), (V{"a.model"}));
}

}  // namespace
