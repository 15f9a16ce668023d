// The five request announcements of the CATIA workbench, sent as the CAD side sends them:
// what each keeps (pending request, exchange map, limits, components, relation data), the
// texts the user sees, the window made current and emptied, and the refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "intake_fixture.h"
#include "support/fresh_process.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace intaketest;
using V = std::vector<std::string>;

// Common ground of the tests below: a host "ux" whose root is a directory on disk, a workbench
// window that is open but not current, and a request that can be varied before it is sent. A test
// calls openWith first, then send, and reads the outcome through var, shownIds, events and
// current.
class Intake : public IntakeTest {
 protected:
  void SetUp() override {
    IntakeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    // Paths in a request are taken below the host's root, so "/exmap" means this directory. It
    // must exist and be writable, or the read refuses the map.
    std::filesystem::create_directories(ux_ + "/exmap");
  }
  // The extra keys go before the host section, since a key written after its heading would belong
  // to the host. The second window is opened so that a test finding win_ current knows the send
  // made it so. Its "open" is also the last window event before the first send. A fatal assertion
  // here leaves only this helper, not the calling test.
  void openWith(const std::string& keys = "") {
    open(keys + "\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    win_ = openWorkbench();
    string other = nullptr;
    ASSERT_EQ(uiOpenBrowserWindow(nullptr, &other), 0);  // another window is current now
    nlsStrFree(other);
    forgetSent();
  }
  static std::string current() {
    string w = nullptr;
    smGetSessionCurWindowId(&w);
    return w ? w : "<none>";
  }
  // A request is a set of named objects that refer to each other by name: "DOCCOMS" of "ROOT"
  // lists "c", and the "ID" of "c" is the "m1" that components gives back. "EXMAP" ends up in
  // g0Exmap, "RELEASEMAP" in g0ReleaseMap and "MAX_ACTIVE_DATA" in x0CatiaMaxData.
  static Objects fullRequest() {
    return {{"COMMAND", {{"EXMAP", "/exmap"}, {"RELEASEMAP", "/rel"}, {"MAX_ACTIVE_DATA", "100"},
                         {"USE_BOM_FOR_SAVE_AS", "0"}}},
            {"ROOT", {{"DOCCOMS", "{c}"}}},
            {"c", {{"ID", "m1"}, {"EXTERNAL_LOCATION", "/x/1"}}}};
  }
  // The list is copied into strings before the information object is disposed of.
  static std::vector<std::string> components() {
    ObjectPtr info = componentInfo();
    auto out = list(info, "g0DocComps");
    objDispose(info);
    return out;
  }
  // The class name goes in twice, as the class the stub is called on and as the message's own
  // argument. The set belongs to this helper and is destroyed once the stub returns. A refusal
  // mostly shows in mfail while the returned status stays 0, so callers check both.
  static PLTstatus send(PLTstatus (*stub)(PLTconstString, int, PLTconstString, PLTconstString, SetOfStrings, integer*),
                        const char* mode, const Objects& req, integer* mfail, const char* cls = "x0WkBnch") {
    SetOfStrings set = request(req);
    PLTstatus st = stub(cls, 0, cls, mode, set, mfail);
    low_set_destroy(&set);
    return st;
  }
  std::string ux_, win_;
};

// One row is a mode with the two settings that can change its text, followed by what must be kept
// afterwards.
struct ReadCase {
  const char* mode;
  const char* bom;     // USE_BOM_FOR_SAVE_AS
  bool componentModel;  // VYDDATAMODEL=CMPONENTDATAMODEL
  V texts;
  // Here map stands for both the exchange map and the release map, limits for the stored "100",
  // and comps for the component "m1".
  bool map, limits, comps;
};

class ReadMsg : public Intake, public ::testing::WithParamInterface<ReadCase> {};

// Runs once per table row. Since mfail starts at -1, a 0 proves that the stub has written it.
TEST_P(ReadMsg, KeepsWhatItsPathNeedsAndShowsItsInstruction) {
  const ReadCase& c = GetParam();
  openWith(c.componentModel ? "VYDDATAMODEL=CMPONENTDATAMODEL" : "");
  Objects req = fullRequest();
  req["COMMAND"]["USE_BOM_FOR_SAVE_AS"] = c.bom;
  integer mfail = -1;
  ASSERT_EQ(send(_x3InitiateReadMsg, c.mode, req, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), c.mode);
  EXPECT_EQ(shownIds(), c.texts);
  // Instructions are of kind 1, while the refusal of a read-only map further down is of kind 0.
  for (const auto& t : shownTexts()) EXPECT_EQ(t.kind, 1) << t.id;
  EXPECT_EQ(var("g0ExchMp", "g0Exmap"), c.map ? "/exmap" : "<none>");
  EXPECT_EQ(var("g0ExchMp", "g0ReleaseMap"), c.map ? "/rel" : "<none>");
  EXPECT_EQ(var("x0CatPrf", "x0CatiaMaxData"), c.limits ? "100" : "<none>");
  EXPECT_EQ(components(), c.comps ? V{"m1"} : V{});
  EXPECT_EQ(var("x0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(current(), win_);
  V ev = events();
  // Fatal on purpose: with fewer than two events the unsigned index size - 2 would wrap around and
  // read outside the vector.
  ASSERT_GE(ev.size(), 2u);
  // The order counts: the window is emptied first and activated as the last step.
  EXPECT_EQ(ev[ev.size() - 2], "removeall");
  EXPECT_EQ(ev.back(), "activate");
}

// A mode the read doesn't know, such as SOMETHING_ELSE, is handled like ASSEMBLY_READ. The plain
// DOCUMENT_SAVE_AS is the one row that keeps neither map nor limits. Either the bill-of-material
// flag or the component data model is enough to replace a mode's own text by 23x0WkBnch059:
// DOCUMENT_SAVE_AS_CATPART shows 80x0WkBnch002 with both off and 23x0WkBnch059 with one of them
// on.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadMsg,
    ::testing::Values(ReadCase{"ASSEMBLY_READ", "0", false, {}, true, true, false},
                      ReadCase{"SOMETHING_ELSE", "0", false, {}, true, true, false},
                      ReadCase{"DOCUMENT_SAVE_AS", "0", false, {"23x0WkBnch041"}, false, false, true},
                      ReadCase{"DOCUMENT_LINK_CATPART", "0", false, {"84x0WkBnch020"}, true, false, true},
                      ReadCase{"DOCUMENT_LINK_CGM", "0", true, {"23x0WkBnch059"}, true, false, true},
                      ReadCase{"DOCUMENT_SAVE_AS_CATPART", "0", false, {"80x0WkBnch002"}, true, false, true},
                      ReadCase{"DOCUMENT_SAVE_AS_CATPART", "1", false, {"23x0WkBnch059"}, true, false, true},
                      ReadCase{"DOCUMENT_SAVE_AS_CATPART", "0", true, {"23x0WkBnch059"}, true, false, true},
                      ReadCase{"DOCUMENT_SAVE_AS_CATPARTV4", "0", false, {"23x0WkBnch041"}, true, false, true},
                      ReadCase{"DOCUMENT_SAVE_AS_CATDRAWING", "0", false, {"80x0WkBnch003"}, true, false, true},
                      ReadCase{"DOCUMENT_SAVE_AS_CGM", "0", false, {"100x0WkBnch002"}, true, false, true}),
    [](const auto& info) {
      // Test names within a suite must be unique, and DOCUMENT_SAVE_AS_CATPART occurs three times,
      // so the settings are appended, as in DOCUMENT_SAVE_AS_CATPART_Bom.
      return std::string(info.param.mode) + (info.param.bom[0] == '1' ? "_Bom" : "") +
             (info.param.componentModel ? "_ComponentModel" : "");
    });

// The mode is stored before the request's content is looked at, so it survives the refusal. The
// closing activation also runs on the failure path: the last event after openWith was "open",
// hence this "activate" comes from the send.
TEST_F(Intake, AnEmptyRequestKeepsThePendingRequestAndFailsWithoutText) {
  openWith();
  integer mfail = -1;
  EXPECT_EQ(send(_x3InitiateReadMsg, "ASSEMBLY_READ", {}, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_READ");
  EXPECT_TRUE(shownTexts().empty());
  EXPECT_EQ(events().back(), "activate");
  EXPECT_NE(current(), win_) << "the window step is not reached";
}

// A row spoils the second of two requests in one way, by a directory without write permission or
// by a missing entry.
struct RefusedMap {
  const char* name;
  const char* mode;
  bool readOnly;    // the exchange map may not be written
  bool dropExmap;   // "EXMAP" missing from "COMMAND"
  // The earlier request is an ASSEMBLY_READ, which shows nothing, so these are the texts of the
  // refused request alone.
  V texts;
};

class RefusedExchangeMap : public Intake, public ::testing::WithParamInterface<RefusedMap> {};

// The first send stores "/exmap" and the limit 100, the second is refused. The map variables must
// then be empty, because a transfer would otherwise write to the map of an older request. The
// limit stays at 100, which shows that the refusal comes before the limits are stored.
TEST_P(RefusedExchangeMap, ClearsTheEarlierRequestsMapAndStoresNothingOfThisOne) {
  const RefusedMap& c = GetParam();
  openWith();
  integer mfail = -1;
  Objects earlier = fullRequest();
  earlier["COMMAND"]["EXMAP"] = "/exmap";
  ASSERT_EQ(send(_x3InitiateReadMsg, "ASSEMBLY_READ", earlier, &mfail), 0);
  ASSERT_EQ(var("g0ExchMp", "g0Exmap"), "/exmap");
  std::filesystem::create_directories(ux_ + "/ro");
  // Mode 0555 takes the write permission from everyone, the owner included.
  if (c.readOnly) chmod((ux_ + "/ro").c_str(), 0555);
  Objects req = fullRequest();
  req["COMMAND"]["EXMAP"] = "/ro";
  // A value other than the earlier 100, so that a limit stored by mistake would be noticed.
  req["COMMAND"]["MAX_ACTIVE_DATA"] = "7";
  // Erased last, so that these rows send no map at all instead of "/ro".
  if (c.dropExmap) req["COMMAND"].erase("EXMAP");
  // The first send has left its own "removeall" and "activate" in the log; the count lets the
  // later check look at the second send alone.
  const size_t eventsBefore = events().size();
  EXPECT_EQ(send(_x3InitiateReadMsg, c.mode, req, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), c.mode) << "the pending request stays set";
  EXPECT_EQ(var("g0ExchMp", "g0Exmap"), "<none>");
  EXPECT_EQ(var("g0ExchMp", "g0ReleaseMap"), "<none>");
  EXPECT_EQ(var("x0CatPrf", "x0CatiaMaxData"), "100");
  EXPECT_EQ(shownIds(), c.texts);
  if (c.readOnly) {
    // The user sees the path as it was announced, without the host's root in front.
    EXPECT_EQ(shownTexts()[0].inserts, "PATH=/ro");
    EXPECT_EQ(shownTexts()[0].kind, 0);
  }
  V ev = events();
  EXPECT_EQ(V(ev.begin() + static_cast<long>(eventsBefore), ev.end()), V{"activate"}) << "no window step";
  string map = nullptr;
  EXPECT_EQ(x7ReadExchngMapInCom(&map, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "a later transfer finds no exchange map";
  EXPECT_EQ(shownIds().back(), "23x0WkBnch019");
}

// The assembly path refuses a missing map silently. A link request has already shown its
// instruction by then, so its text appears although the request fails.
INSTANTIATE_TEST_SUITE_P(Table, RefusedExchangeMap,
                         ::testing::Values(RefusedMap{"ReadOnly", "ASSEMBLY_READ", true, false, {"23x0WkBnch010"}},
                                           RefusedMap{"NoExmapOnTheAssemblyPath", "ASSEMBLY_READ", false, true, {}},
                                           RefusedMap{"NoExmapOnALinkPath", "DOCUMENT_LINK_CATDRAWING", false, true,
                                                      {"84x0WkBnch020"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same request goes out twice, and only the mode decides. mfail is 0 after the first send, so
// the 1001 is the work of the second.
TEST_F(Intake, ARequestWithoutCommandIsRefusedOnTheAssemblyPathOnly) {
  openWith();
  Objects req = fullRequest();
  req.erase("COMMAND");
  integer mfail = -1;
  EXPECT_EQ(send(_x3InitiateReadMsg, "DOCUMENT_SAVE_AS", req, &mfail), 0);
  EXPECT_EQ(mfail, 0) << "a plain save-as needs no exchange map";
  EXPECT_EQ(send(_x3InitiateReadMsg, "ASSEMBLY_READ", req, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
}

// Clearing "ROOT" removes the reference in "DOCCOMS", while the object "c" is still sent; without
// the reference it doesn't count. The map in this request is valid and yet not stored, so the
// components are handled before the map.
TEST_F(Intake, ADocumentRequestWithoutComponentsShowsItsTextThenTheComponentRefusal) {
  openWith();
  Objects req = fullRequest();
  req["ROOT"].clear();
  integer mfail = -1;
  EXPECT_EQ(send(_x3InitiateReadMsg, "DOCUMENT_SAVE_AS_CATDRAWING", req, &mfail), 0);
  EXPECT_EQ(mfail, 20) << "the component store's status, handed on as the send's mfail";
  EXPECT_EQ(shownIds(), (V{"80x0WkBnch003", "23x0WkBnch020"}));
  EXPECT_EQ(var("g0ExchMp", "g0Exmap"), "<none>");
  EXPECT_EQ(events().back(), "activate");
}

// The later request has no "MAX_ACTIVE_DATA", so the 100 of the first stays, while its
// "MAX_ACTIVE_INDEX" of 9 is added. Limits thus build up over several requests, unlike the
// exchange map, which is replaced.
TEST_F(Intake, ALaterRequestOverwritesTheStoredValuesAndKeepsALimitItLacks) {
  openWith();
  integer mfail = -1;
  ASSERT_EQ(send(_x3InitiateReadMsg, "ASSEMBLY_READ", fullRequest(), &mfail), 0);
  Objects later{{"COMMAND", {{"EXMAP", "/exmap2"}, {"MAX_ACTIVE_INDEX", "9"}}}};
  // The new map directory has to be there before the send, or the permission check would refuse
  // the request.
  std::filesystem::create_directories(ux_ + "/exmap2");
  ASSERT_EQ(send(_x3InitiateReadMsg, "ASSEMBLY_REREAD", later, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_REREAD");
  EXPECT_EQ(var("g0ExchMp", "g0Exmap"), "/exmap2");
  EXPECT_EQ(var("x0CatPrf", "x0CatiaMaxData"), "100");
  EXPECT_EQ(var("x0CatPrf", "x0CatiaMaxIndex"), "9");
}

// Two sends stop at different points: the first at the directory without write permission, the
// second at a "COMMAND" without "EXMAP". Both write into one capture, which starts after the
// setup. Neither passes the permission check, so its success line must be missing.
TEST_F(Intake, WithTheTraceOnTheReadTellsWhyItStops) {
  EXPECT_IN_FRESH_PROCESS({
    openWith("PLENT_SERVER_DEBUG=ON");
    std::filesystem::create_directories(ux_ + "/ro");
    chmod((ux_ + "/ro").c_str(), 0555);
    Objects req = fullRequest();
    req["COMMAND"]["EXMAP"] = "/ro";
    integer mfail = -1;
    testing::internal::CaptureStdout();
    send(_x3InitiateReadMsg, "ASSEMBLY_READ", req, &mfail);
    send(_x3InitiateReadMsg, "ASSEMBLY_READ", {{"COMMAND", {}}}, &mfail);
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* line : {"x0WkBnch:x3InitiateReadMsg: Check permissions on exchange map\n",
                             "x0WkBnch:x3InitiateReadMsg: Permissions not ok, cleanup\n",
                             "x0WkBnch:x3InitiateReadMsg: Couldn't get ExchangeMap Slot\n"})
      EXPECT_NE(out.find(line), std::string::npos) << line;
    EXPECT_EQ(out.find("Permissions ok, continue"), std::string::npos);
  });
}

/* ---- the other four members ---- */

using Stub = PLTstatus (*)(PLTconstString, int, PLTconstString, PLTconstString, SetOfStrings, integer*);

// One row names a stub, the mode it is sent with and the share of the request it is expected to
// keep.
struct MemberCase {
  const char* name;
  Stub stub;
  const char* mode;
  V texts;
  // The flags stand for, in order: map and limit stored, g0ExpDeexp set to "+", g0AcceptToCatia
  // set to "+", and the window emptied.
  bool mapAndLimits, expDeexp, acceptToCatia, clearing;
};

class OtherMembers : public Intake, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(OtherMembers, KeepTheirShareAndMakeTheWindowCurrent) {
  const MemberCase& c = GetParam();
  openWith();
  integer mfail = -1;
  ASSERT_EQ(send(c.stub, c.mode, fullRequest(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), c.mode);
  EXPECT_EQ(var("g0ExchMp", "g0Exmap"), c.mapAndLimits ? "/exmap" : "<none>");
  EXPECT_EQ(var("x0CatPrf", "x0CatiaMaxData"), c.mapAndLimits ? "100" : "<none>");
  EXPECT_EQ(var("x0WBInfo", "g0ExpDeexp"), c.expDeexp ? "+" : "<none>");
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), c.acceptToCatia ? "+" : "<none>");
  EXPECT_EQ(shownIds(), c.texts);
  EXPECT_EQ(components(), V{}) << "only the read keeps components";
  EXPECT_EQ(current(), win_);
  V ev = events();
  // Counted over the whole log, which works because openWith itself empties no window.
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "removeall"), c.clearing ? 1 : 0);
  EXPECT_EQ(ev.back(), "activate");
}

// The first two rows share a stub and differ in the mode, which alone decides whether a text is
// shown. The reread is the one row that accepts to CATIA and empties the window. The WP change
// keeps the pending request and nothing else checked here.
INSTANTIATE_TEST_SUITE_P(
    Table, OtherMembers,
    ::testing::Values(
        MemberCase{"TmpRead", _x3InitiateReadTmpMsg, "ASSEMBLY_TMP_READ", {"73x0WkBnch002"}, true, true, false, false},
        MemberCase{"Catalog", _x3InitiateReadTmpMsg, "ASSEMBLY_GETCATALOG", {}, true, true, false, false},
        MemberCase{"Replace", _x3InitiateReplaceMsg, "ASSEMBLY_MODIFY_REPLACE", {"23x0WkBnch042"}, true, true, false,
                   false},
        MemberCase{"Reread", _x3InitiateRereadMsg, "ASSEMBLY_REREAD", {}, true, true, true, true},
        MemberCase{"WPChange", _x3InitiateWPChangeMsg, "ASSEMBLY_WP_CHANGE", {}, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// "RELATIONSHIP" names the object "r", whose three values are spread over two variable groups. The
// second request has no such entry, and the old values must go: a kept matrix would place the next
// replacement by the data of the previous one.
TEST_F(Intake, AReplaceKeepsTheRelationDataOrWritesItEmptyWithoutARelationship) {
  openWith();
  Objects req = fullRequest();
  req["COMMAND"]["RELATIONSHIP"] = "r";
  req["r"] = {{"NHA_ID", "rel7"}, {"MATRIX", "{1} {0} {0} {1}"}, {"MATRIX_INDEX", "3"}};
  integer mfail = -1;
  ASSERT_EQ(send(_x3InitiateReplaceMsg, "ASSEMBLY_MODIFY_REPLACE", req, &mfail), 0);
  EXPECT_EQ(var("x0WBInfo", "g0SubItemString"), "rel7");
  EXPECT_EQ(var("x0WBInfo", "x0MatrixIndex"), "3");
  EXPECT_EQ(var("x0DynMat", "x0DynMatVal"), "{1} {0} {0} {1}");
  ASSERT_EQ(send(_x3InitiateReplaceMsg, "ASSEMBLY_MODIFY_REPLACE", fullRequest(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(var("x0WBInfo", "g0SubItemString"), "<none>");
  EXPECT_EQ(var("x0WBInfo", "x0MatrixIndex"), "<none>");
  EXPECT_EQ(var("x0DynMat", "x0DynMatVal"), "<none>");
}

// The read answers a missing map with 1001 and no text, this member with 20 and two texts. The
// instruction 73x0WkBnch002 is not among them, so it is shown only after the map has been stored.
TEST_F(Intake, AFailingStepShowsTheMembersFailureText) {
  openWith();
  Objects req = fullRequest();
  req["COMMAND"].erase("EXMAP");
  integer mfail = -1;
  EXPECT_EQ(send(_x3InitiateReadTmpMsg, "ASSEMBLY_TMP_READ", req, &mfail), 0);
  EXPECT_EQ(mfail, 20);
  EXPECT_EQ(shownIds(), (V{"23x0WkBnch018", "23x0Wkbnch011"}));
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_TMP_READ");
  EXPECT_EQ(events().back(), "activate");
}

// The subclass name is passed both as the called class and as the argument, yet the values arrive
// in the same g0Comm variables and the same window becomes current. An empty request is enough
// here, since the WP change takes nothing from it.
TEST_F(Intake, ASubclassOfTheWorkbenchStoresThroughItsOwnConstants) {
  addSchema("class x0WkBTst x0WkBnch dynamic\n");
  openWith();
  integer mfail = -1;
  ASSERT_EQ(send(_x3InitiateWPChangeMsg, "ASSEMBLY_WP_CHANGE", {}, &mfail, "x0WkBTst"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_WP_CHANGE");
  EXPECT_EQ(current(), win_);
}

// The message is sent directly, because the send helper builds a set from its request. The 0
// returned by msgSend says that the message was delivered; the method's own status 10 comes back
// in mstat.
TEST_F(Intake, AMissingArgumentIsAFatalErrorAndNothingElseHappens) {
  openWith();
  integer mfail = -1;
  PLTconstString cls = "x0WkBnch";
  PLTconstString mode = "ASSEMBLY_READ";
  SetOfStrings noSet = nullptr;
  integer* pm = &mfail;
  // These are addresses of the variables, so the missing set is a valid address holding null.
  // Values and types are matched by position and must stay in the same order.
  void* args[] = {&cls, &mode, &noSet, &pm};
  int types[] = {0x105, 0x105, 0x10A, 0x483};
  PLTstatus mstat = 0;
  ASSERT_EQ(msgSend("x3InitiateReadMsg", cls, nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 4, &mstat), 0);
  EXPECT_EQ(mstat, 10);
  EXPECT_EQ(mfail, -1);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "<none>");
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].argument(), "vStrSet");
  // That "open" is the one left by openWith.
  EXPECT_EQ(events().back(), "open") << "no window activation";
}

}  // namespace
