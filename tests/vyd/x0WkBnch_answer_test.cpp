// The workbench's listener answer, request-handshake senders, the copy of an imported
// structure's files into the exchange map and the request script started on its own.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "handshake_fixture.h"
#include "intake_fixture.h"
#include "support/sitetable.h"
#include "support/testfiles.h"
#include "support/uievents.h"
#include "sysutil/sys_net.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"

namespace {

using exchtest::Objects;
using plttest::slurp;
using plttest::spit;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// The descriptors this process holds open.
int openDescriptors() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0 : 1;
  return n;
}

SetOfStrings strings(const Objects& objs) {
  sysObjSet* set = exchtest::objset(objs);
  SetOfStrings s = vydut_conv_objmgr_to_strlist(set);
  sys_objset_rm(&set);
  return s;
}

class Answer : public exchtest::ExchTest {
 protected:
  void start(const std::string& keys = "XT0_NET_TIMEOUT=1") {
    open(keys);
    loadMethodLibrary("libsvyd.so");
    string u = nullptr;
    ASSERT_EQ(smGetSessionUsrName(&u), 0);
    user_ = u ? u : "";
  }
  // The texts shown since the `from`th, each its id and its inserts.
  std::vector<std::string> shownSince(size_t from) const {
    std::vector<std::string> ids;
    const auto all = shownTexts();
    for (size_t i = from; i < all.size(); ++i)
      ids.push_back(all[i].id + (all[i].inserts.empty() ? "" : " " + all[i].inserts));
    return ids;
  }
  static std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  PLTstatus copyTransMap(const char* exmap, const char* transfer, const char* host, const Objects& objs,
                         integer* mfail) {
    SetOfStrings s = strings(objs);
    PLTstatus st = _x3CopyTransMap("x0WkBnch", 0, "x0WkBnch", exmap, transfer, host, user_.c_str(), s, mfail);
    low_set_destroy(&s);
    return st;
  }
  std::string user_;
};

TEST_F(Answer, TheListenerGetsTheSelectionWithItsObjectManagerAndAnUnreachableOneIsNoFailure) {
  start();
  intaketest::AnswerListener listener;
  SetOfStrings s = strings({{"ROOT", {{"VYDVER", "5"}}}});
  integer mfail = -1;
  ASSERT_EQ(_x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", "127.0.0.1", listener.port, 100, s, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(listener.answers(), V{"100 VYD_SELECT_OK"});
  low_set_destroy(&s);

  int closedPort = 0;
  close(plttest::listenOnLoopback(1, &closedPort));
  mfail = -1;
  ASSERT_EQ(_x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", "127.0.0.1", closedPort, 110, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(shownTexts().empty());
}

// With the add-on in use, each message is served by the add-on's workbench class: its
// texts name its unit, and its senders report a failed handshake by their texts alone.
PLTstatus addOnOn(void** a) {
  arg<int*>(a, 1)[0] = 1;
  arg<integer*>(a, 2)[0] = 0;
  return 0;
}

TEST_F(Answer, TheAddOnServesTheAnswerAndTheSendersWhenInUse) {
  start();
  loadMethodLibrary("libszyr.so");
  plttest::SiteTable site;
  site.replace("x0WkBnchx3UseZYR", &addOnOn);
  intaketest::AnswerListener listener;
  integer mfail = -1;
  EXPECT_EQ(_x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", "127.0.0.1", listener.port, 110, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(listener.answers(), V{"110 VYD_CANCEL"});
  SetOfStrings objs = strings({{"ROOT", {}}});
  const int fds = openDescriptors();
  mfail = -1;
  EXPECT_EQ(_x3AssImpSendObjMgr("x0WkBnch", 0, "x0WkBnch", "ASSEMBLY_READ", "nohost", "ux", "u", "/tr", objs, &mfail),
            0);
  EXPECT_EQ(mfail, 0) << "here it would be 1001";
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch033");
  EXPECT_EQ(shownTexts().back().unit, "x0WkBZYR");
  mfail = -1;
  EXPECT_EQ(_x3AssCmdSendObjMgr("x0WkBnch", 0, "x0WkBnch", "ASSEMBLY_WP_SET", "23x0CTItem003", objs, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownTexts().back().id, "23x0CTItem003");
  EXPECT_EQ(shownTexts().back().unit, "x0WkBZYR");
  EXPECT_EQ(openDescriptors(), fds);
  low_set_destroy(&objs);
}

// A sender whose class is the add-on's, in a server without the add-on, is served here
// (it reached the workbench's method because no add-on answered) and not sent on again.
TEST_F(Answer, ASendToTheAddOnsClassWithoutItsLibraryIsServedHere) {
  start();
  plttest::SiteTable site;
  site.replace("x0WkBnchx3UseZYR", &addOnOn);
  SetOfStrings objs = strings({{"ROOT", {}}});
  integer mfail = -1;
  EXPECT_EQ(_x3AssImpSendObjMgr("x0WkBZYR", 0, "x0WkBZYR", "ASSEMBLY_READ", "nohost", "ux", "u", "/tr", objs, &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch033");
  EXPECT_EQ(shownTexts().back().unit, "x0WkBnch");
  low_set_destroy(&objs);
}

// A handshake that cannot start the request script: each sender shows its message after
// the handshake's own, closes both sockets, and leaves mfail as its Part of the road says.
TEST_F(Answer, AFailedHandshakeIsShownAndClosesTheSockets) {
  start();
  SetOfStrings none = low_set_create_str(1), objs = strings({{"ROOT", {}}});
  struct Case {
    const char* name;
    const char* shown;
    integer mfail;
  } cases[] = {{"read", "23x0WkBnch033", 1001}, {"import", "23x0WkBnch033", 1001}, {"command", "23x0WkBnch035", 1001}};
  for (const Case& c : cases) {
    const size_t before = shownTexts().size();
    const int fds = openDescriptors();
    integer mfail = -1;
    PLTstatus st = 0;
    const std::string name = c.name;
    if (name == "read")
      st = _x3AssReadSendObjMgr("x0WkBnch", 0, "x0WkBnch", "ASSEMBLY_READ", "nohost", "ux", "u", "ASSEMBLY_READ",
                                none, none, 0, "-", 0, &mfail);
    else if (name == "import")
      st = _x3AssImpSendObjMgr("x0WkBnch", 0, "x0WkBnch", "ASSEMBLY_READ", "nohost", "ux", "u", "/tr", objs, &mfail);
    else
      st = _x3AssCmdSendObjMgr("x0WkBnch", 0, "x0WkBnch", "ASSEMBLY_HIGHLIGHT_SET_OF_MODELS", "23x0WkBnch035", objs,
                                &mfail);
    EXPECT_EQ(st, 0) << c.name;
    EXPECT_EQ(mfail, c.mfail) << c.name;
    const V ids = shownSince(before);
    ASSERT_GE(ids.size(), 2u) << c.name << ": the handshake's own message comes first; " << ::testing::PrintToString(ids);
    EXPECT_EQ(ids.back(), c.shown) << c.name;
    EXPECT_EQ(openDescriptors(), fds) << c.name;
  }
  low_set_destroy(&none);
  low_set_destroy(&objs);
}

// The limit check's answer, in place of asking the user.
template <int kContinue>
PLTstatus limitCheck(void** a) {
  arg<int*>(a, 1)[0] = kContinue;
  arg<integer*>(a, 2)[0] = 0;
  return 0;
}

TEST_F(Answer, TheWorkbenchsObjectManagerIsNotBuiltWhenTheUserDeclinesOrNoWorkbenchIsKept) {
  start();
  plttest::SiteTable site;
  SetOfStrings none = low_set_create_str(1);
  struct Case {
    const char* name;
    PLTstatus (*check)(void**);
    integer mfail;  // a failing status reaches the sender as mfail
  } cases[] = {{"declined", &limitCheck<0>, 0}, {"no workbench object", &limitCheck<1>, 20}};
  for (const Case& c : cases) {
    site.replace("x0WkBnchx3CheckWBvsCatiaPrefs", c.check);
    SetOfStrings built = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3FillObjMgrSet("x0WkBnch", 0, "x0WkBnch", "/xm", "ux", user_.c_str(), "ASSEMBLY_READ", none, none, 0,
                               "-", 0, &built, &mfail),
              0)
        << c.name;
    EXPECT_EQ(mfail, c.mfail) << c.name;
    EXPECT_EQ(built, nullptr) << c.name << ": the out-set is left untouched";
    EXPECT_TRUE(shownTexts().empty()) << c.name;
  }
  low_set_destroy(&none);
}

TEST_F(Answer, CopyTransMapStopsAtTheFirstFailedFileAndSkipsObjectsWithoutAName) {
  start();
  spit(ux_ + "/tr/a.CATPart", "a");
  spit(ux_ + "/tr/c.CATPart", "c");
  fs::create_directories(ux_ + "/xm");
  integer mfail = -1;
  ASSERT_EQ(copyTransMap("/xm", "/tr", "ux",
                         {{"o0", {{"PartNumber", "P"}}},
                          {"o1", {{"EXTERNAL_LOCATION", "a.CATPart"}}},
                          {"o2", {{"EXTERNAL_LOCATION", "missing.CATPart"}}},
                          {"o3", {{"EXTERNAL_LOCATION", "c.CATPart"}}}},
                         &mfail),
            0);
  EXPECT_EQ(mfail, 31100);
  EXPECT_EQ(entries(ux_ + "/xm"), V{"a.CATPart"});
  EXPECT_EQ(slurp(ux_ + "/xm/a.CATPart"), "a");
}

TEST_F(Answer, CopyTransMapJoinsWithTheBackslashOnAWindowsHost) {
  start();
  spit(win_ + "/D/tr/a.CATPart", "a");
  fs::create_directories(win_ + "/E/xm");
  integer mfail = -1;
  ASSERT_EQ(copyTransMap("E:\\xm", "D:\\tr", "win", {{"o1", {{"EXTERNAL_LOCATION", "a.CATPart"}}}}, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(win_ + "/E/xm/a.CATPart"), "a");
}

TEST_F(Answer, CopyTransMapRefusesANameThatIsNoPlainFileNameBeforeAnyCopy) {
  start();
  spit(ux_ + "/tr/a.CATPart", "a");
  spit(ux_ + "/a.CATPart", "outside");
  fs::create_directories(ux_ + "/xm");
  for (const char* bad : {"", ".", "..", "../a.CATPart", "sub/a.CATPart", "..\\a.CATPart"}) {
    const size_t before = shownTexts().size();
    integer mfail = -1;
    ASSERT_EQ(copyTransMap("/xm", "/tr", "ux",
                           {{"o1", {{"EXTERNAL_LOCATION", "a.CATPart"}}}, {"o2", {{"EXTERNAL_LOCATION", bad}}}},
                           &mfail),
              0)
        << bad;
    EXPECT_EQ(mfail, 1001) << bad;
    EXPECT_EQ(shownSince(before), V{"93PdmSessn010 FILE=" + std::string(bad) + "\nUSER=" + user_ + "\nHOST=ux"}) << bad;
    EXPECT_TRUE(entries(ux_ + "/xm").empty()) << bad;
  }
}

TEST_F(Answer, CopyTransMapCopiesNothingWhenTheHostsSystemIsUnknown) {
  start();
  spit(dir_ + "/hosts/bare/tr/a.CATPart", "a");
  integer mfail = -1;
  ASSERT_EQ(copyTransMap("/xm", "/tr", "bare", {{"o1", {{"EXTERNAL_LOCATION", "a.CATPart"}}}}, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_FALSE(fs::exists(dir_ + "/hosts/bare/xm/a.CATPart"));
}

TEST_F(Answer, TheRequestScriptIsStartedWithoutWaitingAndAFailedStartStillRaisesTheBrowser) {
  start();
  for (const char* host : {"ux", "nohost"}) {
    integer mfail = -1;
    PLTstatus st = _x3SendRequestXT0("x0WkBnch", 0, "x0WkBnch", host, "ASSEMBLY_READ", &mfail);
    EXPECT_EQ(st, 0) << host;
    PLTosRun r;
    ASSERT_EQ(osGetRun(osRunCount() - 1, &r), 0);
    EXPECT_STREQ(r.host, host);
    EXPECT_STREQ(r.program, "xt0request.sh");
    EXPECT_EQ(r.sync, 0);
    ASSERT_EQ(low_set_size(r.argv), 2);
    EXPECT_STREQ(low_set_get_str(r.argv, 0), "xt0request");
    EXPECT_STREQ(low_set_get_str(r.argv, 1), "ASSEMBLY_READ");
    // The start's failing status is the message's, which the send stub hands on as mfail.
    EXPECT_NE(r.result, 0) << host << ": neither host has the script";
    EXPECT_EQ(mfail, r.result) << host;
    osFreeRun(&r);
    EXPECT_EQ(plttest::windowEvents().back(), "activate") << host;
  }
}

// The CAD side's request script stand-in on a CATIA host that is this machine: the
// command sender's object set arrives on the handshake connection.
class HandshakeRoad : public handshaketest::HandshakeHome {
 protected:
  void SetUp() override {
    HandshakeHome::SetUp();
    start("XT0_NET_TIMEOUT=5", {"libsfep.so", "libsvyd.so"});
  }
};

TEST_F(HandshakeRoad, TheCommandSendersObjectSetArrivesOnTheHandshakeConnection) {
  sysObjSet* set = exchtest::objset({{"ROOT", {{"V_CODE", "105"}, {"MODEL", "m1"}}}});
  SetOfStrings objs = vydut_conv_objmgr_to_strlist(set);
  const int fds = openDescriptors();
  integer mfail = -1;
  ASSERT_EQ(_x3AssCmdSendObjMgr("x0WkBnch", 0, "x0WkBnch", "ASSEMBLY_HIGHLIGHT_MODEL", "23x0WkBnch035", objs, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(openDescriptors(), fds);
  EXPECT_TRUE(shownTexts().empty());
  EXPECT_EQ(received(), wire({{"ROOT", {{"V_CODE", "105"}, {"MODEL", "m1"}}}}));
  EXPECT_NE(slurp(record_).find("argv ASSEMBLY_HIGHLIGHT_MODEL localhost "), std::string::npos);
  sys_objset_rm(&set);
  low_set_destroy(&objs);
}

}  // namespace
