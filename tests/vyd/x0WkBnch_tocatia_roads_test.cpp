// The user's commands that send the workbench to CATIA, whole, marked or added: the road by
// target system and pending request (the listener transfer, the handshake and the exit
// recorded by site rows, with the preference they saw; orders recorded by the order-program
// stand-in; answers by the loopback listener), the preference back at "V5" afterwards, and
// the V5 answer file of a session that waits for a structure.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "intake_fixture.h"
#include "support/sitetable.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using namespace intaketest;
using V = std::vector<std::string>;
using Slots = std::map<std::string, std::string>;
namespace fs = std::filesystem;

integer& transferFails() {
  static integer v = 0;
  return v;
}

// The target system every reader of the preference sees at this moment.
std::string targetNow() {
  string t = nullptr;
  integer mfail = -1;
  _x3GetTargetCATIAPref("x0WkBnch", 0, "x0WkBnch", &t, &mfail);
  std::string out = t ? t : "";
  nlsStrFree(t);
  return out;
}

// Records the transfer as "x3ToCatia 0 V4": the number is 0 for the whole workbench and 1 for the
// marked items, followed by the preference at that moment. The status stays 0 and a failure goes
// out through mfail.
PLTstatus toCatia(void** a) {
  calls().push_back("x3ToCatia " + std::to_string(arg<int>(a, 1)) + " " + targetNow());
  *arg<integer*>(a, 2) = transferFails();
  return 0;
}
// Records the two request names, the marked flag and the preference, for example "handshake
// ASSEMBLY_REREAD UNDEFINED 0 V4". Without a target the line ends in a blank, and the expected
// text in the table has to keep that blank.
PLTstatus handshake(void** a) {
  calls().push_back(std::string("handshake ") + arg<PLTconstString>(a, 1) + " " + arg<PLTconstString>(a, 5) + " " +
                    std::to_string(arg<int>(a, 8)) + " " + targetNow());
  *arg<integer*>(a, 11) = transferFails();
  return 0;
}

enum Msg { All, Marked, Add, AddMarked };

// The table fills this aggregate by position, so the order of the fields must not change and a new
// field belongs at the end with a default. A case that sets veto has to write out fails as well,
// as in "0, 1001" at the end of a row.
struct RoadCase {
  const char* name;
  Msg msg;
  const char* target;   // x1TargetCATIASystem, nullptr: not set
  const char* pending;  // g0CommStatus, nullptr: none
  const char* accept;   // g0AcceptToCatia, nullptr: none
  // Compared as a whole, so both the order and the number of recorded calls matter.
  V calls;
  const char* orders;  // what the order program received
  V answers, shown;
  // The mfail of the command, which may differ from the one in fails: some commands handle a
  // failed transfer themselves and report 0.
  integer mfail;
  const char* after;  // g0CommStatus afterwards
  integer fails = 0;  // what the transfer or the handshake reports
  integer veto = 0;   // what the exit reports
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

PLTstatus send(Msg m, integer* mfail) {
  switch (m) {
    case All: return _x3AllToCatia("x0WkBnch", 0, "x0WkBnch", mfail);
    case Marked: return _x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", mfail);
    case Add: return _x3AddToCatia("x0WkBnch", 0, "x0WkBnch", mfail);
    case AddMarked: return _x3AddMarkedToCatia("x0WkBnch", 0, "x0WkBnch", mfail);
  }
  // Reached only with a value outside the enum, since each enumerator returns in the switch.
  return -1;
}

class ToCatiaCommands : public IntakeTest {
 protected:
  void SetUp() override {
    IntakeTest::SetUp();
    // The recorder, the exit's result and the transfer's result are shared by the whole process,
    // so each test starts by resetting them.
    calls().clear();
    veto() = 0;
    transferFails() = 0;
    // The record lies in the test's own directory and is found through the environment, which must
    // be set before a command starts the order program.
    record_ = dir_ + "/orders.txt";
    setenv("VYD_ORDER_RECORD", record_.c_str(), 1);
    setenv("VYD_CAT_ENV_SCRIPT", VYD_BIN_DIR "/VYDSender", 1);
    ux_ = dir_ + "/hosts/ux";
    win_ = dir_ + "/hosts/win";
    fs::create_directories(ux_);
    fs::create_directories(win_);
  }
  void TearDown() override {
    // The environment belongs to the process, so it is cleared here to keep a later test from
    // writing to this test's record.
    unsetenv("VYD_ORDER_RECORD");
    unsetenv("VYD_CAT_ENV_SCRIPT");
    IntakeTest::TearDown();
  }
  // `workHostKeys`: more keys of the work host "ux".
  void prepare(const char* target, const char* pending, const char* accept, const std::string& workHostKeys = "") {
    // The extra keys are inserted inside the section of "ux", just before the header of the next
    // host, so workHostKeys must end with a newline. The host "odd" shares the directory of "ux"
    // but has a system type that is neither UNIX nor WINDOWS.
    open("\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n" + workHostKeys + "[host win]\nPLT_HOST_ROOT=" +
         win_ + "\nPLT_HOST_OSTYPE=WINDOWS\n[host odd]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=VMS\n");
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    openWorkbench();
    // The three rows share one recorder, so calls() shows the order of exit, transfer and
    // handshake across them.
    site_.replace("x0WkBnchx3ToCatiaPre", &preExit);
    site_.replace("x0WkBnchx3ToCatia", &toCatia);
    site_.replace("x0WkBnchx3AssReadSendObjMgr", &handshake);
    setPref("x0Prefs", {{"x1TargetCATIASystem", target}});
    putVar("g0Comm", "g0LstnrHostIpAdr", "127.0.0.1");
    putVar("g0Comm", "g0LstnrPort", std::to_string(listener_.port).c_str());
    if (pending) putVar("g0Comm", "g0CommStatus", pending);
    if (accept) putVar("x0WBInfo", "g0AcceptToCatia", accept);
  }
  // No record file means that the order program did not run, which the table writes as an empty
  // string.
  std::string orders() const { return fs::exists(record_) ? plttest::slurp(record_) : ""; }
  std::string record_, ux_, win_;
  plttest::SiteTable site_;
  AnswerListener listener_;
};

class ToCatiaRoads : public ToCatiaCommands, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(ToCatiaRoads, TakeTheRoadOfTargetAndPendingRequestAndLeaveThePreferenceAsItWas) {
  const RoadCase& c = GetParam();
  // Set after SetUp has reset both values and before the command is sent.
  veto() = c.veto;
  transferFails() = c.fails;
  prepare(c.target, c.pending, c.accept);

  // Preparing the workbench may already have produced window events; counting them here lets the
  // checks below look at those of the command alone.
  const size_t before = events().size();
  integer mfail = -1;
  EXPECT_EQ(send(c.msg, &mfail), 0);
  EXPECT_EQ(mfail, c.mfail);
  EXPECT_EQ(calls(), c.calls);
  EXPECT_EQ(orders(), c.orders);
  EXPECT_EQ(listener_.answers(), c.answers);
  EXPECT_EQ(shownIds(), c.shown);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), c.after);
  // Read after the command has returned, whereas the recorded calls hold the value during it: for
  // a V5 row the call shows "V4" and this must show "V5" again, after a failed transfer as well.
  EXPECT_EQ(targetNow(), c.target ? c.target : "") << "the switch to V4 is undone";
  const V all = events();
  const V ev(all.begin() + static_cast<long>(before), all.end());
  const bool deactivated = std::find(ev.begin(), ev.end(), "deactivate") != ev.end();
  if (c.msg == Marked) {
    EXPECT_TRUE(ev.empty()) << "the marked transfer leaves the windows alone";
  } else {
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back(), "activate");
  }
  // The whole transfer lowers the window as its first event, before it is known which road is
  // taken, so this holds for rows that send nothing too.
  if (c.msg == All) {
    EXPECT_TRUE(!ev.empty() && ev.front() == "deactivate");
  }
  if (c.msg == AddMarked || c.msg == Add) {
    // rfind with position 0 is a prefix test. The expectation is derived from the row's own calls,
    // so a row with a handshake must show a "deactivate" and a row without one must not.
    const bool handshook = std::any_of(c.calls.begin(), c.calls.end(),
                                       [](const std::string& s) { return s.rfind("handshake", 0) == 0; });
    EXPECT_EQ(deactivated, handshook) << "lowered before the handshake only";
  }
}

const char kPre[] = "x3ToCatiaPre";
const char k039[] = "23x0WkBnch039";
const char k040[] = "23x0WkBnch040";
const char kDrop[] = "100x0WkBnch001";
const char kCancelled[] = "110 VYD_CANCEL";
const char kFailedAnswer[] = "120 VYD_SELECT_FAILED";
const char kCancelOrder[] = "order 1\n[ROVUZIVOD_CANCEL]\n";

// Each row is one path. In AllV5FailedReadIsCancelledTowardsV5 the target is V5 with ASSEMBLY_READ
// pending: the transfer sees "V4" and reports 1001, a cancel order goes out, the request ends as
// "UNDEFINED" and the command returns 0. MarkedFailureStaysAndNothingIsCancelled has the same
// failing transfer, but returns 1001 and leaves the request pending. The names become part of the
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ToCatiaRoads,
    ::testing::Values(
        // The whole workbench.
        RoadCase{"AllV5NoRequestOrdersARead", All, "V5", "UNDEFINED", "+", {}, "order 1\n[VYD_READ_CMD]\n", {}, {}, 0,
                 "UNDEFINED"},
        RoadCase{"AllV5ReadAnswersOverTheListenerAsV4", All, "V5", "ASSEMBLY_READ", "+", {"x3ToCatia 0 V4"}, "", {},
                 {}, 0, "ASSEMBLY_READ"},
        RoadCase{"AllV5FailedReadIsCancelledTowardsV5", All, "V5", "ASSEMBLY_READ", "+", {"x3ToCatia 0 V4"},
                 kCancelOrder, {}, {}, 0, "UNDEFINED", 1001},
        RoadCase{"AllV5NoPendingRequestAtAllSwitches", All, "V5", nullptr, "+", {"x3ToCatia 0 V4"}, "", {}, {}, 0,
                 "<none>"},
        RoadCase{"AllV5TemporaryReadOrdersARead", All, "V5", "ASSEMBLY_TMP_READ", "+", {}, "order 1\n[VYD_READ_CMD]\n",
                 {}, {}, 0, "ASSEMBLY_TMP_READ"},
        RoadCase{"AllV4ReadsOverTheListener", All, "V4", "ASSEMBLY_REREAD", "+", {"x3ToCatia 0 V4"}, "", {}, {}, 0,
                 "ASSEMBLY_REREAD"},
        RoadCase{"AllNoTargetSendsNothing", All, nullptr, "UNDEFINED", "+", {}, "", {}, {}, 0, "UNDEFINED"},
        RoadCase{"AllWaitingForDrop", All, "V5", "DOCUMENT_LINK_CATPART", "+", {}, "", {}, {kDrop}, 0,
                 "DOCUMENT_LINK_CATPART"},
        // The marked items.
        RoadCase{"MarkedV5NoRequestOrdersAMarkedRead", Marked, "V5", "UNDEFINED", "+", {},
                 "order 1\n[VYD_READ_MARKED_CMD]\n", {}, {}, 0, "UNDEFINED"},
        RoadCase{"MarkedV5ReadAnswersTheMarkedItemsAsV4", Marked, "V5", "ASSEMBLY_READ", "+", {"x3ToCatia 1 V4"}, "",
                 {}, {}, 0, "ASSEMBLY_READ"},
        RoadCase{"MarkedV4WhileV5WaitsForAStructureIsRefused", Marked, "V4", "ASSEMBLY_TMP_READ_V5", "+", {}, "", {},
                 {"86x0WkBnch200"}, 1001, "ASSEMBLY_TMP_READ_V5"},
        RoadCase{"MarkedFailureStaysAndNothingIsCancelled", Marked, "V4", "ASSEMBLY_READ", "+", {"x3ToCatia 1 V4"},
                 "", {}, {}, 1001, "ASSEMBLY_READ", 1001},
        RoadCase{"MarkedWaitingForDrop", Marked, "V4", "DOCUMENT_SAVE_AS_CATPART", "+", {}, "", {}, {kDrop}, 0,
                 "DOCUMENT_SAVE_AS_CATPART"},
        RoadCase{"MarkedLinkOfADrawingIsNoDropWait", Marked, "V4", "DOCUMENT_LINK_CATDRAWING", "+",
                 {"x3ToCatia 1 V4"}, "", {}, {}, 0, "DOCUMENT_LINK_CATDRAWING"},
        // Adding the workbench.
        RoadCase{"AddV5NoRequestOrdersAnAddAndResets", Add, "V5", "UNDEFINED_STATUS", "+", {},
                 "order 1\n[VYD_ADD_CMD]\n", {}, {}, 0, "UNDEFINED"},
        RoadCase{"AddV5TemporaryReadIsRefused", Add, "V5", "ASSEMBLY_TMP_READ", "+", {}, "", {}, {"86x0WkBnch200"},
                 1001, "ASSEMBLY_TMP_READ"},
        RoadCase{"AddV4WhileV5WaitsSendsTheWorkbench", Add, "V4", "ASSEMBLY_TMP_READ_V5", "+",
                 {kPre, "x3ToCatia 0 V4"}, "", {}, {k039, k040}, 0, "UNDEFINED"},
        RoadCase{"AddV4RereadIsCancelledThenHandshaken", Add, "V4", "ASSEMBLY_REREAD", "+",
                 {kPre, "handshake ASSEMBLY_REREAD UNDEFINED 0 V4"}, "", {kCancelled}, {k039, "23x0WkBnch050", k040},
                 0, "UNDEFINED"},
        RoadCase{"AddV5ReadSwitchesForCancelAndHandshake", Add, "V5", "ASSEMBLY_READ", "+",
                 {kPre, "handshake ASSEMBLY_REREAD UNDEFINED 0 V4"}, "", {kCancelled}, {k039, "23x0WkBnch050", k040},
                 0, "UNDEFINED"},
        RoadCase{"AddNotAccepted", Add, "V4", "ASSEMBLY_READ", "-", {}, "", {}, {"23x0WkBnch003"}, 0,
                 "ASSEMBLY_READ"},
        RoadCase{"AddVetoedByTheExitResets", Add, "V4", "ASSEMBLY_READ", "+", {kPre}, "", {}, {}, 0, "UNDEFINED", 0,
                 1001},
        RoadCase{"AddNoTargetSendsNothingAndResets", Add, nullptr, "UNDEFINED_STATUS", "+", {}, "", {}, {}, 0,
                 "UNDEFINED"},
        RoadCase{"AddAnotherRequestIsNotAnswered", Add, "V4", "DOCUMENT_LINK_CGM", "+", {kPre}, "", {},
                 {k039, "23x0WkBnch003"}, 0, "DOCUMENT_LINK_CGM"},
        RoadCase{"AddFailedTransferIsAnsweredAndReset", Add, "V4", "ASSEMBLY_MODIFY_REPLACE", "+",
                 {kPre, "x3ToCatia 0 V4"}, "", {kFailedAnswer}, {k039}, 0, "UNDEFINED", 1001},
        RoadCase{"AddWaitingForDrop", Add, "V4", "DOCUMENT_LINK_CATPART", "+", {}, "", {}, {kDrop}, 0,
                 "DOCUMENT_LINK_CATPART"},
        // Adding the marked items.
        RoadCase{"AddMarkedV5IsRefused", AddMarked, "V5", "ASSEMBLY_READ", "+", {}, "", {}, {"86x0WkBnch220"}, 1001,
                 "ASSEMBLY_READ"},
        RoadCase{"AddMarkedRereadIsCancelledThenHandshaken", AddMarked, "V4", "ASSEMBLY_REREAD", "+",
                 {kPre, "handshake ASSEMBLY_REREAD UNDEFINED 1 V4"}, "", {kCancelled},
                 {k039, "23x0WkBnch050", k040}, 0, "UNDEFINED"},
        RoadCase{"AddMarkedNoTargetIsNoRefusal", AddMarked, nullptr, "UNDEFINED", "+",
                 {kPre, "handshake ASSEMBLY_REREAD UNDEFINED 1 "}, "", {}, {k039, k040}, 0, "UNDEFINED"},
        RoadCase{"AddMarkedReplaceGoesToTheHandshakeUnchanged", AddMarked, "V4", "ASSEMBLY_MODIFY_REPLACE", "+",
                 {kPre, "handshake ASSEMBLY_REREAD ASSEMBLY_MODIFY_REPLACE 1 V4"}, "", {}, {k039, k040}, 0,
                 "UNDEFINED"},
        RoadCase{"AddMarkedNoAcceptance", AddMarked, "V4", "ASSEMBLY_READ", nullptr, {}, "", {}, {"23x0WkBnch003"}, 0,
                 "ASSEMBLY_READ"},
        RoadCase{"AddMarkedVetoResetsWithoutAnswer", AddMarked, "V4", "UNDEFINED_STATUS", "+", {kPre}, "", {}, {}, 0,
                 "UNDEFINED", 0, 1001},
        RoadCase{"AddMarkedFailedHandshakeIsAnsweredAndKeepsItsFailure", AddMarked, "V4", "UNDEFINED_STATUS", "+",
                 {kPre, "handshake ASSEMBLY_REREAD UNDEFINED_STATUS 1 V4"}, "", {kFailedAnswer}, {k039}, 1001,
                 "UNDEFINED", 1001},
        RoadCase{"AddMarkedWaitingForDrop", AddMarked, "V4", "DOCUMENT_SAVE_AS_CATDRAWING", "+", {}, "", {}, {kDrop},
                 0, "DOCUMENT_SAVE_AS_CATDRAWING"}),
    [](const auto& info) { return std::string(info.param.name); });

// The null is caught before any window is touched, so the status 10 comes without an event.
TEST_F(ToCatiaCommands, AMissingArgumentIsAFatalErrorAndNothingElseHappens) {
  open();
  for (Msg m : {All, Marked, Add, AddMarked}) EXPECT_EQ(send(m, nullptr), 10);
  EXPECT_TRUE(events().empty());
}

// The V5 file road: the request file CATIA left in the exchange map on the exchange map's
// host, answered in place.
class V5FileRoad : public ToCatiaCommands {
 protected:
  // `exmapHost` "ux" or "win"; the exchange map "/maps/x" or "D:\maps\x" on it.
  void prepareRoad(const char* pending, const std::string& exmapHost, const char* requestFile,
                   const Objects& request) {
    const bool win = exmapHost == "win";
    // The preference is "V4" for the whole class. The file road is therefore chosen by the pending
    // request and not by the target; with ASSEMBLY_REREAD the same target goes over the listener.
    prepare("V4", pending, "+", "VYD_EXCHG_HOST=" + exmapHost + "\n");
    host_ = exmapHost;
    // The drive letter becomes a directory below the host's root, so D:\maps\x on "win" lies in
    // win_/D/maps/x.
    const std::string dir = win ? win_ + "/D/maps/x" : ux_ + "/maps/x";
    fs::create_directories(dir);
    putVar("g0ExchMp", "g0Exmap", win ? "D:\\maps\\x" : "/maps/x");
    // file_ is the name as the exchange host knows it and local_ is the same file as the test
    // reaches it directly. Code under test gets the first; checks on the bytes use the second.
    file_ = (win ? std::string("D:\\maps\\x\\") : std::string("/maps/x/")) + requestFile;
    local_ = dir + "/" + requestFile;
    sysObjSet* req = exchtest::objset(request);
    integer mfail = -1;
    // For "odd" the request is written through "ux", which has the same root directory. The file
    // thus exists although the system type of the exchange host itself is unknown.
    ASSERT_EQ(x7WriteObjMgrToFile(win ? "win" : "ux", nullptr, file_.c_str(), req, &mfail), 0);
    sys_objset_rm(&req);
    // Proves that both names lead to the same file before a test relies on them.
    ASSERT_TRUE(fs::exists(local_));
    ObjectPtr wb = nullptr;
    ASSERT_EQ(objNew("x0WkBnch", &wb), 0);
    // The command finds the workbench and the temporary item by name in the global pointers, so
    // both must be put there before it is sent. The test disposes its own objects right after the
    // put.
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
    objDispose(wb);
    ObjectPtr tmp = nullptr;
    ASSERT_EQ(objNew("x0CTRtIt", &tmp), 0);
    objSetAttribute(tmp, "OBID", "TMP1");
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "TmpItem", tmp, &mfail), 0);
    objDispose(tmp);
  }
  // The answer CATIA finds in the file, slot by slot.
  Objects answer() const {
    // Reads through the same host and file name the request was written with, because the answer
    // replaces the request in the same file.
    sysObjSet* set = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7ReadFileToObjMgr(host_.c_str(), nullptr, file_.c_str(), &set, &mfail), 0);
    Objects out = exchtest::objects(set);
    sys_objset_rm(&set);
    return out;
  }
  // The get leaves the pointer null once the item has been deleted, and that is what tells the two
  // outcomes apart. An object that is returned is disposed here.
  static bool tempAssKept() {
    ObjectPtr o = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "TmpItem", &o, &mfail), 0);
    if (o) objDispose(o);
    return o != nullptr;
  }
  std::string host_, file_, local_;
};

// The parts' preparation fails after showing why.
PLTstatus failingPrep(void** a) {
  // The text is shown before the failure is reported, so it is there to be collected when the
  // answer's STATS are built.
  PLTstatus st = uiShowText("23x0WkBnch019", nullptr, 0, 0, "test", "failingPrep", __LINE__);
  *arg<integer*>(a, 5) = 1001;
  return st;
}
// Takes the expected text from the message catalogue, so a test does not repeat its wording. The
// copy is made before the catalogue's string is freed.
std::string catalogueText(const char* id) {
  string t = nullptr;
  nlsGetText(id, nullptr, &t);
  std::string out = t ? low_trimwr(t) : "";
  nlsStrFree(t);
  return out;
}

// Release data for the COMMAND object of a request. It is input alone: the answer's COMMAND is
// expected without these slots.
const Slots kReleaseInfo = {{"CATIA_RELEASE", "5"}, {"CATIA_HOTFIX", "0"}, {"CATIA_SERVICE_PACK", "3"}};

TEST_F(V5FileRoad, ATemporaryReadOnAWindowsMapIsAnsweredInItsFileThenReady) {
  Slots command = kReleaseInfo;
  command["TMP_PRAEFIX"] = "T7_";
  prepareRoad("ASSEMBLY_TMP_READ_V5", "win", "atfile.vyd", {{"COMMAND", command}});
  integer mfail = -1;
  EXPECT_EQ(_x3AllToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const Objects got = answer();
  // Compares the whole slot map, so the prefix must come back and the three release slots must
  // not.
  EXPECT_EQ(got.at("COMMAND"), (Slots{{"TMP_PRAEFIX", "T7_"}}));
  ASSERT_TRUE(got.count("ROOT"));
  EXPECT_EQ(got.at("ROOT").at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(orders(), "order 1\n[VYD_ADD_TEMP_READY]\n");
  EXPECT_EQ(shownIds(), (V{"23x0WkBnch039", "23x0WkBnch040"}));
  EXPECT_FALSE(tempAssKept());
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  // The cached context must be gone once the command has ended, so that the next one does not
  // start from it.
  EXPECT_EQ(x0CtxObjCache, nullptr);
}

TEST_F(V5FileRoad, ThePdmStructureIsAnsweredWithAnEmptyCommandAndItsReadyOrder) {
  prepareRoad("ASSEMBLY_USEPDMSTRUCTURE", "ux", "upsfile.vyd", {{"COMMAND", {{"TMP_PRAEFIX", "X_"}}}});
  integer mfail = -1;
  EXPECT_EQ(_x3AllToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const Objects got = answer();
  // at() throws when the key is missing, so this asks for a COMMAND object that exists and has no
  // slots. The prefix "X_" from the request is not returned, unlike in the temporary read.
  EXPECT_TRUE(got.at("COMMAND").empty());
  EXPECT_EQ(got.at("ROOT").at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(orders(), "order 1\n[VYD_USEPDMSTRUCTURE_READY]\n");
}

// The request has no COMMAND object at all. The answer must still contain one with the prefix
// slot, holding an empty value.
TEST_F(V5FileRoad, ARequestWithoutPrefixGetsAnEmptyOne) {
  prepareRoad("ASSEMBLY_TMP_READ_V5", "ux", "atfile.vyd", {{"ROOT", {{"X", "1"}}}});
  integer mfail = -1;
  EXPECT_EQ(_x3AllToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(answer().at("COMMAND"), (Slots{{"TMP_PRAEFIX", ""}}));
  EXPECT_EQ(orders(), "order 1\n[VYD_ADD_TEMP_READY]\n");
}

TEST_F(V5FileRoad, AFailedBuildIsWrittenIntoTheAnswerWithItsTextAndStillReady) {
  prepareRoad("ASSEMBLY_TMP_READ_V5", "ux", "atfile.vyd", {{"COMMAND", kReleaseInfo}});
  // Installed after prepareRoad, so the failure hits the building of the answer and not the setup.
  site_.replace("x0WkBnchx3PrepPartsForToCatia", &failingPrep);
  integer mfail = -1;
  EXPECT_EQ(_x3AllToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  // The failure is told in the file through ACTION_SUCCESS "0", and the command itself reports
  // success. The ready order still goes out, because the waiting session reads its answer after
  // that order.
  EXPECT_EQ(mfail, 0);
  const Objects got = answer();
  EXPECT_EQ(got.at("ROOT").at("ACTION_SUCCESS"), "0");
  // A search rather than an equality, as STATS may hold more than this one text.
  EXPECT_NE(got.at("ROOT").at("STATS").find(catalogueText("23x0WkBnch019")), std::string::npos) << got.at("ROOT").at("STATS");
  EXPECT_EQ(orders(), "order 1\n[VYD_ADD_TEMP_READY]\n");
  EXPECT_FALSE(tempAssKept());
}

TEST_F(V5FileRoad, WithoutTemporaryItemTheSessionIsCancelled) {
  prepareRoad("ASSEMBLY_TMP_READ_V5", "ux", "atfile.vyd", {{"COMMAND", kReleaseInfo}});
  integer mfail = -1;
  // Takes away the item that prepareRoad has just put, so everything else in the setup is as in
  // the successful case.
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "TmpItem", &mfail), 0);
  const std::string before = plttest::slurp(local_);
  // Set back to -1 because the delete wrote 0 into it; the 0 checked below must come from the
  // command.
  mfail = -1;
  EXPECT_EQ(_x3AllToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << "the cancel order went through";
  EXPECT_EQ(shownIds(), V{"86x0WkBnch210"});
  EXPECT_EQ(orders(), kCancelOrder);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  // The same bytes as before show that no answer was written into the request file; the session
  // learns of the end through the cancel order.
  EXPECT_EQ(plttest::slurp(local_), before);
}

TEST_F(V5FileRoad, AnExchangeMapHostOfUnknownSystemIsCancelledNotLeftWaiting) {
  prepareRoad("ASSEMBLY_TMP_READ_V5", "odd", "atfile.vyd", {{"COMMAND", kReleaseInfo}});
  const std::string before = plttest::slurp(local_);
  integer mfail = -1;
  EXPECT_EQ(_x3AllToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(orders(), kCancelOrder);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  EXPECT_EQ(plttest::slurp(local_), before);
  // The item is still there, in contrast to the roads that write an answer, where it is deleted
  // whether the build succeeds or fails.
  EXPECT_TRUE(tempAssKept());
}

}  // namespace
