// The transfer to CATIA over the listener: the road by pending request, acceptance, the
// exit's veto and the limit check's answer, what the listener receives and what the
// pending request becomes, and the missing items that end it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "intake_fixture.h"
#include <filesystem>

#include "support/sitetable.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using namespace intaketest;
using V = std::vector<std::string>;

int& goOn() {
  static int v = 1;
  return v;
}
PLTstatus limitCheck(void** a) {
  calls().push_back("x3CheckWBvsCatiaPrefs");
  *arg<int*>(a, 1) = goOn();
  *arg<integer*>(a, 2) = 0;
  return 0;
}
// Joins three of its arguments into the recorded text, so one expected entry such as
// "x3AssReadSendObjMgr ASSEMBLY_READ 1 -" checks that the call was made and what it was given.
PLTstatus handshake(void** a) {
  calls().push_back(std::string("x3AssReadSendObjMgr ") + arg<PLTconstString>(a, 1) + " " +
                    std::to_string(arg<int>(a, 8)) + " " + arg<PLTconstString>(a, 9));
  *arg<integer*>(a, 11) = 0;
  return 0;
}

// The rows are filled by position, so a new field belongs at the end or every row must change with
// it.
struct RoadCase {
  const char* name;
  const char* pending;  // g0CommStatus, nullptr: none
  const char* accept;   // g0AcceptToCatia
  // Zero lets the road go on. With 1001 it ends before the limit check, yet both status and mfail
  // stay 0.
  integer veto;         // what the exit reports
  int goOn;             // the limit check's answer
  PLTstatus status;
  // Each list is compared whole and in order, so an extra call, answer or message fails the row
  // too.
  V calls, answers, shown;
  const char* after;  // g0CommStatus afterwards
};

// GoogleTest finds this by argument lookup and prints the row's name instead of the bytes of the
// struct.
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class ToCatia : public IntakeTest {
 protected:
  void prepare(const char* pending) {
    ux_ = dir_ + "/hosts/ux";
    std::filesystem::create_directories(ux_);
    open("\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    openWorkbench();
    site_.replace("x0WkBnchx3ToCatiaPre", &preExit);
    site_.replace("x0WkBnchx3CheckWBvsCatiaPrefs", &limitCheck);
    site_.replace("x0WkBnchx3AssReadSendObjMgr", &handshake);
    setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}});
    putVar("g0Comm", "g0LstnrHostIpAdr", "127.0.0.1");
    putVar("g0Comm", "g0LstnrPort", std::to_string(listener_.port).c_str());
    if (pending) putVar("g0Comm", "g0CommStatus", pending);
  }
  // Local directory that is the root of host ux: the host path /maps/x is ux_ + "/maps/x" on disk.
  std::string ux_;
  plttest::SiteTable site_;
  AnswerListener listener_;
};

// The parameter is added here and not in ToCatia, so that the plain TEST_F cases can share the
// same preparation.
class ToCatiaRoad : public ToCatia, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(ToCatiaRoad, AnswersTheListenerAndSetsThePendingRequestAsTheRoadSays) {
  const RoadCase& c = GetParam();
  calls().clear();
  veto() = c.veto;
  goOn() = c.goOn;
  prepare(c.pending);
  putVar("x0WBInfo", "g0AcceptToCatia", c.accept);

  // Starts at -1 so that a 0 afterwards proves the call wrote it.
  integer mfail = -1;
  EXPECT_EQ(_x3ToCatia("x0WkBnch", 0, "x0WkBnch", 1, &mfail), c.status);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(calls(), c.calls);
  EXPECT_EQ(listener_.answers(), c.answers);
  EXPECT_EQ(shownIds(), c.shown);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), c.after);
  V ev = events();
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back(), "activate");
  // The last event is already known to be "activate", so a "deactivate" found anywhere must have
  // come before it.
  EXPECT_NE(std::find(ev.begin(), ev.end(), "deactivate"), ev.end());
}

const char kPre[] = "x3ToCatiaPre";
const char kCheck[] = "x3CheckWBvsCatiaPrefs";
// Expected in exactly the rows where the exit was called and did not veto.
const char k039[] = "23x0WkBnch039";

// Rows that end early differ in what they leave behind: "NotAccepted" keeps ASSEMBLY_READ pending,
// while a veto resets it to UNDEFINED without an answer and declined limits reset it after "110
// VYD_CANCEL". The last argument builds the test names, which must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, ToCatiaRoad,
    ::testing::Values(
        RoadCase{"WaitingForDrop", "DOCUMENT_LINK_CATPART", "+", 0, 1, 0, {}, {}, {}, "UNDEFINED"},
        RoadCase{"NotAccepted", "ASSEMBLY_READ", "-", 0, 1, 0, {}, {}, {"23x0WkBnch003"}, "ASSEMBLY_READ"},
        RoadCase{"VetoedByTheExit", "ASSEMBLY_READ", "+", 1001, 1, 0, {kPre}, {}, {}, "UNDEFINED"},
        RoadCase{"LimitsDeclined", "ASSEMBLY_READ", "+", 0, 0, 0, {kPre, kCheck}, {"110 VYD_CANCEL"}, {k039},
                 "UNDEFINED"},
        RoadCase{"NoRequestRunsTheHandshake", "UNDEFINED", "+", 0, 1, 0,
                 {kPre, "x3AssReadSendObjMgr ASSEMBLY_READ 1 -"}, {}, {k039, "23x0WkBnch040"}, "UNDEFINED"},
        RoadCase{"UndefinedStatusStays", "UNDEFINED_STATUS", "+", 0, 1, 0,
                 {kPre, "x3AssReadSendObjMgr ASSEMBLY_READ 1 -"}, {}, {k039, "23x0WkBnch040"},
                 "UNDEFINED_STATUS"},
        RoadCase{"LinkOfACgmIsNoDropWait", "DOCUMENT_LINK_CGM", "+", 0, 1, 0, {kPre, kCheck}, {},
                 {k039, "23x0WkBnch003"}, "DOCUMENT_LINK_CGM"},
        RoadCase{"NoPendingRequest", nullptr, "+", 0, 1, 0, {kPre, kCheck}, {}, {k039, "23x0WkBnch003"},
                 "<none>"},
        RoadCase{"NoExchangeMap", "ASSEMBLY_REREAD", "+", 0, 1, 0, {kPre, kCheck}, {"120 VYD_SELECT_FAILED"},
                 {k039, "23x0WkBnch019"}, "UNDEFINED"},
        RoadCase{"NoTemporaryItem", "ASSEMBLY_TMP_READ", "+", 0, 1, 0, {kPre, kCheck}, {"120 VYD_SELECT_FAILED"},
                 {k039}, "UNDEFINED"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reports success with a null item, so the caller can notice the missing root only by the pointer.
PLTstatus noRoot(void** a) {
  *arg<ObjectPtr*>(a, 1) = nullptr;
  *arg<integer*>(a, 2) = 0;
  return 0;
}

TEST_F(ToCatia, WithoutARootItemNothingIsAnsweredAndTheRequestStays) {
  calls().clear();
  veto() = 0;
  goOn() = 1;
  prepare("ASSEMBLY_READ");
  putVar("x0WBInfo", "g0AcceptToCatia", "+");
  site_.replace("g0GenWBg3GetRootItem", &noRoot);
  integer mfail = -1;
  EXPECT_EQ(_x3ToCatia("x0WkBnch", 0, "x0WkBnch", 0, &mfail), 0);
  EXPECT_EQ(mfail, 20) << "a failing status reaches the sender as mfail";
  EXPECT_TRUE(listener_.answers().empty());
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_READ");
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(ToCatia, AReadRequestIsAnsweredWithTheObjectManagerAfterTheOldModelsLeftTheMap) {
  calls().clear();
  veto() = 0;
  goOn() = 1;
  prepare("ASSEMBLY_READ");
  putVar("x0WBInfo", "g0AcceptToCatia", "+");
  const std::string map = ux_ + "/maps/x";
  std::filesystem::create_directories(map);
  plttest::spit(map + "/old.model", "x");
  plttest::spit(map + "/keep.txt", "x");
  // The table's "NoExchangeMap" row leaves this unset and gets "120 VYD_SELECT_FAILED" where this
  // test expects "100 VYD_SELECT_OK".
  putVar("g0ExchMp", "g0Exmap", "/maps/x");
  ObjectPtr wb = nullptr;
  ASSERT_EQ(objNew("x0WkBnch", &wb), 0);
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
  objDispose(wb);
  ObjectPtr root = nullptr;
  ASSERT_EQ(objNew("x0CTRtIt", &root), 0);
  objSetAttribute(root, "OBID", "R1");
  ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "WbRootItem", root, &mfail), 0);
  objDispose(root);
  // The puts above were handed the same variable, so it is set back before the call under test.
  mfail = -1;
  EXPECT_EQ(_x3ToCatia("x0WkBnch", 0, "x0WkBnch", 0, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(listener_.answers(), V{"100 VYD_SELECT_OK"});
  EXPECT_EQ(shownIds(), (V{"23x0WkBnch039", "23x0WkBnch040"}));
  EXPECT_FALSE(std::filesystem::exists(map + "/old.model"));
  EXPECT_TRUE(std::filesystem::exists(map + "/keep.txt"));
  EXPECT_EQ(x0CtxObjCache, nullptr);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
}

// Prefix or ending alone does not decide: DOCUMENT_SAVE_AS_CATDRAWING waits, but
// DOCUMENT_LINK_CATDRAWING does not. The cast in the second list gives all elements one type,
// without which the loop would not compile.
TEST(WaitingForDrop, OnlyTheSaveAsAndLinkRequestsOfPartsAndDrawingsWaitForADrop) {
  for (const char* r : {"DOCUMENT_SAVE_AS_CATPART", "DOCUMENT_SAVE_AS_CATDRAWING", "DOCUMENT_SAVE_AS_CATPARTV4",
                        "DOCUMENT_LINK_CATPART"})
    EXPECT_EQ(x7WaitingForDrop(r), 1) << r;
  for (const char* r : {"DOCUMENT_SAVE_AS_CGM", "DOCUMENT_LINK_CATDRAWING", "DOCUMENT_LINK_CGM", "ASSEMBLY_READ", "",
                        static_cast<const char*>(nullptr)})
    EXPECT_EQ(x7WaitingForDrop(r), 0) << (r ? r : "<none>");
}

// With no mfail to write to, the error can only come back as the return value, here 10; without a
// root item the call returns 0 and puts 20 in mfail.
TEST_F(IntakeTest, AMissingArgumentIsAFatalErrorAndNothingElseHappens) {
  open();
  EXPECT_EQ(_x3ToCatia("x0WkBnch", 0, "x0WkBnch", 0, nullptr), 10);
  EXPECT_TRUE(events().empty());
}

}  // namespace
