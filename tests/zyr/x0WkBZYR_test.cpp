// The add-on's workbench class served by libszyr in a home that also loads the product and
// the generic layer: the listener answer read by a loopback listener, the three senders
// against the CAD side's request-script stand-in, the file copies between hosts, and the
// listener's registration. Every message is sent to x0WkBZYR and reaches the add-on's rows.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/loopback.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "support/uievents.h"
#include "sysutil/sys_net.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/exch_fixture.h"
#include "vyd/handshake_fixture.h"
#include "vyd/intake_fixture.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;
using V = std::vector<std::string>;
using exchtest::Objects;

constexpr char kZyr[] = "x0WkBZYR";

// The descriptors this process holds open.
int openDescriptors() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0 : 1;
  return n;
}

SetOfStrings strings(const Objects& objs) { return intaketest::request(objs); }

SetOfStrings list(std::initializer_list<std::string> items) {
  SetOfStrings s = low_set_create_str(1);
  for (const std::string& i : items) low_set_add_str(s, i.c_str());
  return s;
}

// The add-on's library with the product and the generic layer, on the CATIA host's session.
class AddOn : public handshaketest::HandshakeHome {
 protected:
  void start(const std::string& config = "XT0_NET_TIMEOUT=2") {
    HandshakeHome::start(config, {"libsfep.so", "libsvyd.so", "libszyr.so"});
  }
  V shownSince(size_t from) const {
    V ids;
    const auto all = shownTexts();
    for (size_t i = from; i < all.size(); ++i) ids.push_back(all[i].id + "@" + all[i].unit);
    return ids;
  }
};

TEST_F(AddOn, TheListenerGetsEachAnswerAsTheTableSaysAndAnUnknownCodeOpensNoConnection) {
  start();
  struct Case {
    integer answer;
    bool withSet;
    V heard;
  } cases[] = {{100, true, {"100 VYD_SELECT_OK"}}, {110, false, {"110 VYD_CANCEL"}}, {101, false, {}}};
  for (const Case& c : cases) {
    intaketest::AnswerListener listener;
    SetOfStrings s = c.withSet ? strings({{"PART", {{"PartNumber", "4711"}}}}) : nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3AnswerToListener(kZyr, 0, kZyr, "127.0.0.1", listener.port, c.answer, s, &mfail), 0);
    EXPECT_EQ(mfail, 0) << c.answer;
    const V raw = listener.raw();
    ASSERT_EQ(raw.size(), c.heard.size()) << c.answer;
    if (raw.empty()) continue;
    // 100 carries the object set after the code; any other code goes out twice.
    const std::string code = raw[0].substr(0, 4 + raw[0][2]);
    if (c.withSet) EXPECT_EQ(raw[0], code + wire({{"PART", {{"PartNumber", "4711"}}}})) << c.answer;
    else EXPECT_EQ(raw[0], code + code) << c.answer;
    low_set_destroy(&s);
  }
  // No listener at all is no failure either.
  int closedPort = 0;
  close(plttest::listenOnLoopback(1, &closedPort));
  integer mfail = -1;
  EXPECT_EQ(_x3AnswerToListener(kZyr, 0, kZyr, "127.0.0.1", closedPort, 110, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(AddOn, TheCommandSendersObjectSetReachesTheCadSideOnTheUsersWorkHost) {
  start();
  const Objects objs = {{"ROOT", {{"V_CODE", "105"}, {"MODEL", "m1"}}}};
  SetOfStrings s = strings(objs);
  const int fds = openDescriptors();
  integer mfail = -1;
  ASSERT_EQ(_x3AssCmdSendObjMgr(kZyr, 0, kZyr, "ASSEMBLY_HIGHLIGHT_MODEL", "23x0WkBnch035", s, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(openDescriptors(), fds);
  EXPECT_TRUE(shownTexts().empty());
  EXPECT_EQ(received(), wire(objs));
  EXPECT_NE(slurp(record_).find("argv ASSEMBLY_HIGHLIGHT_MODEL localhost "), std::string::npos);
  low_set_destroy(&s);
}

TEST_F(AddOn, TheImportSenderCopiesIntoTheExchangeMapThenSendsTheSet) {
  start();
  fs::create_directories(root_ + "/tr");
  spit(root_ + "/tr/a.model", "geometry");
  const std::string exmap = dir_ + "/hosts/localhost/xm";
  fs::create_directories(exmap);
  setenv("XT0_STANDIN_EXMAP", "/xm", 1);
  string user = nullptr;
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  const Objects objs = {{"ROOT", {{"EXTERNAL_LOCATION", "a.model"}}}};
  SetOfStrings s = strings(objs);
  integer mfail = -1;
  ASSERT_EQ(_x3AssImpSendObjMgr(kZyr, 0, kZyr, "ASSEMBLY_READ", "127.0.0.1", "localhost", user, "/tr", s, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(received(), wire(objs));
  EXPECT_EQ(slurp(exmap + "/a.model"), "geometry");
  low_set_destroy(&s);
}

// The handshake's failures end every sender with the texts alone (mfail 0), after the
// handshake's own text, and leave no socket open.
// The import and command senders of the add-on show a failed handshake without a failure; the
// read sender keeps it, so that its caller does not tell the user that CATIA got the workbench.
TEST_F(AddOn, AFailedHandshakeIsShownAndFailsOnlyTheReadSenderAndClosesBothSockets) {
  start();
  struct Case {
    const char* mode;
    const char* vcode;
    const char* exmap;
  } cases[] = {{"none", nullptr, nullptr}, {"ok", "110", nullptr}, {"ok", nullptr, "xm/../../etc"}};
  SetOfStrings none = list({}), objs = strings({{"ROOT", {}}});
  for (const Case& c : cases) {
    setenv("XT0_STANDIN_MODE", c.mode, 1);
    if (c.vcode) setenv("XT0_STANDIN_VCODE", c.vcode, 1);
    else unsetenv("XT0_STANDIN_VCODE");
    if (c.exmap) setenv("XT0_STANDIN_EXMAP", c.exmap, 1);
    else unsetenv("XT0_STANDIN_EXMAP");
    for (int sender = 0; sender < 3; ++sender) {
      SCOPED_TRACE(std::string(c.mode) + " " + (c.vcode ? c.vcode : "") + (c.exmap ? c.exmap : "") + " sender " +
                   std::to_string(sender));
      const size_t before = shownTexts().size();
      const int fds = openDescriptors();
      integer mfail = -1;
      PLTstatus st = 0;
      if (sender == 0)
        st = _x3AssReadSendObjMgr(kZyr, 0, kZyr, "ASSEMBLY_READ", "127.0.0.1", "localhost", "u", "ASSEMBLY_READ",
                                  none, none, 0, "-", 0, &mfail);
      else if (sender == 1)
        st = _x3AssImpSendObjMgr(kZyr, 0, kZyr, "ASSEMBLY_READ", "127.0.0.1", "localhost", "u", "/tr", objs, &mfail);
      else
        st = _x3AssCmdSendObjMgr(kZyr, 0, kZyr, "ASSEMBLY_HIGHLIGHT_MODEL", "23x0WkBnch036", objs, &mfail);
      EXPECT_EQ(st, 0);
      EXPECT_EQ(mfail, sender == 0 ? 1001 : 0);
      const V ids = shownSince(before);
      ASSERT_FALSE(ids.empty());
      EXPECT_EQ(ids.back(), std::string(sender == 2 ? "23x0WkBnch036" : "23x0WkBnch033") + "@x0WkBZYR");
      EXPECT_EQ(openDescriptors(), fds);
    }
  }
  low_set_destroy(&none);
  low_set_destroy(&objs);
}

TEST_F(AddOn, ASendToACadSideThatHungUpIsShownWithFailureAndClosesBothSockets) {
  start();
  setenv("XT0_STANDIN_MODE", "hangup", 1);
  // Far more than the socket buffers hold, so the send meets the closed connection.
  SetOfStrings s = strings({{"ROOT", {{"BULK", std::string(16 << 20, 'x')}}}});
  const int fds = openDescriptors();
  integer mfail = -1;
  ASSERT_EQ(_x3AssCmdSendObjMgr(kZyr, 0, kZyr, "ASSEMBLY_HIGHLIGHT_MODEL", "23x0WkBnch036", s, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownSince(0), V{"23x0WkBnch036@x0WkBZYR"});
  EXPECT_EQ(openDescriptors(), fds);
  low_set_destroy(&s);
}

TEST_F(AddOn, AFileSetCollectsTheMissingSecondSourceAndCopiesTheOthers) {
  start();
  fs::create_directories(root_ + "/src");
  fs::create_directories(root_ + "/dst");
  spit(root_ + "/src/a", "A");
  spit(root_ + "/src/c", "C");
  SetOfStrings hosts = list({"localhost", "localhost", "localhost"}), users = list({"", "", ""}),
               src = list({"/src/a", "/src/b", "/src/c"}), dst = list({"/dst/a", "/dst/b", "/dst/c"});
  SetOfStrings stats = low_set_create_str(1);
  int readOk = 1;
  integer mfail = -1;
  ASSERT_EQ(_x3CopyCatiaFileSet(kZyr, 0, kZyr, hosts, users, src, hosts, users, dst, &readOk, &stats, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(readOk, 0);
  ASSERT_EQ(low_set_size(stats), 1);
  const auto shown = shownTexts();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().id, "99x0WkBnch002");
  EXPECT_EQ(shown.back().unit, "x0WkBZYR");
  EXPECT_NE(shown.back().inserts.find("SOURCE=/src/b"), std::string::npos) << shown.back().inserts;
  EXPECT_EQ(slurp(root_ + "/dst/a"), "A");
  EXPECT_EQ(slurp(root_ + "/dst/c"), "C");
  EXPECT_FALSE(fs::exists(root_ + "/dst/b"));

  // A set shorter than the targets is refused before anything is copied.
  fs::remove(root_ + "/dst/a");
  SetOfStrings two = list({"localhost", "localhost"});
  EXPECT_EQ(_x3CopyCatiaFileSet(kZyr, 0, kZyr, two, users, src, hosts, users, dst, &readOk, &stats, &mfail), 0);
  EXPECT_EQ(mfail, 10);  // the stub folds the fatal argument error into mfail
  EXPECT_EQ(shownTexts().back().argument(), "file sets shorter than the targets");
  EXPECT_FALSE(fs::exists(root_ + "/dst/a"));

  // Longer sets copy as many files as there are targets.
  fs::remove(root_ + "/dst/c");
  SetOfStrings sources = list({"/src/a", "/src/c", "/src/b"}), targets = list({"/dst/a", "/dst/c"});
  readOk = 1;
  EXPECT_EQ(_x3CopyCatiaFileSet(kZyr, 0, kZyr, hosts, users, sources, hosts, users, targets, &readOk, &stats, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(readOk, 1);
  EXPECT_EQ(slurp(root_ + "/dst/a"), "A");
  EXPECT_EQ(slurp(root_ + "/dst/c"), "C");
  EXPECT_FALSE(fs::exists(root_ + "/dst/b"));
  for (SetOfStrings* p : {&hosts, &users, &src, &dst, &stats, &two, &sources, &targets}) low_set_destroy(p);
}

TEST_F(AddOn, ASingleCopyAndALinkAreMadeByTheAddOnsServer) {
  start();
  fs::create_directories(root_ + "/w");
  spit(root_ + "/w/m.model", "M");
  integer mfail = -1;
  ASSERT_EQ(_x3CopyWorklocDir(kZyr, 0, kZyr, nullptr, nullptr, nullptr, nullptr, "/w/m.model", "/w/copy.model",
                              nullptr, 0, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(root_ + "/w/copy.model"), "M");
  integer rtn = -1;
  ASSERT_EQ(_x3CreateLink(kZyr, 0, kZyr, nullptr, nullptr, "localhost", nullptr, "/w/m.model", "/w/link.model", 0,
                          &rtn, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(rtn, 0);
  EXPECT_TRUE(fs::is_symlink(root_ + "/w/link.model"));
  // Source and target on one host, named or not (none is the server's own): the link is
  // made on the destination host, pointing at the source.
  struct Case {
    const char *host, *dhost;
  } cases[] = {{nullptr, nullptr}, {"localhost", "localhost"}, {nullptr, "localhost"}, {"localhost", nullptr}};
  int k = 0;
  for (const Case& c : cases) {
    const std::string target = "/w/l" + std::to_string(k++) + ".model";
    SCOPED_TRACE(target);
    rtn = -1;
    ASSERT_EQ(_x3CreateLink(kZyr, 0, kZyr, c.host, nullptr, c.dhost, nullptr, "/w/m.model", target.c_str(), 0, &rtn,
                            &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(rtn, 0);
    ASSERT_TRUE(fs::is_symlink(root_ + target));
    EXPECT_EQ(fs::read_symlink(root_ + target), fs::path(root_ + "/w/m.model"));
  }
}

// The listener's registration stored by the add-on's server on the workbench's
// communication object: the address as this server resolves the host (any length), the
// reported one when switched off; a port no listener can have refused before anything is
// stored; a closed window after storing, without a text.
TEST_F(AddOn, TheListenerIsRegisteredAsThisServerResolvesItsHost) {
  start("VYD_TRANSLATE_IP=ON");
  string w = nullptr;
  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &w), 0);
  const std::string win = w ? w : "";
  nlsStrFree(w);
  const auto stored = [] {
    V out;
    for (const char* name : {"g0LstnrHost", "g0LstnrHostIpAdr", "g0LstnrPort"}) {
      string v = nullptr;
      integer mf = -1;
      EXPECT_EQ(_g3GlobVarGet("g0GenWB", 0, "g0GenWB", "g0Comm", name, &v, &mf), 0);
      out.emplace_back(v ? v : "<none>");
      nlsStrFree(v);
    }
    return out;
  };
  integer mfail = -1;
  ASSERT_EQ(_g3SetPortAndHost(kZyr, 0, kZyr, win.c_str(), "localhost", "10.9.9.9", 4711, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(stored(), (V{"localhost", "127.0.0.1", "4711"}));
  EXPECT_TRUE(shownTexts().empty());
  EXPECT_EQ(plttest::windowEvents().back(), "activate");

  for (integer port : {0, 65536}) {
    ASSERT_EQ(_g3SetPortAndHost(kZyr, 0, kZyr, win.c_str(), "h2", "10.0.0.2", port, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(stored(), (V{"localhost", "127.0.0.1", "4711"})) << port;
    EXPECT_EQ(shownSince(0).back(), "23g0GenWB004@x0WkBZYR");
  }
  const size_t before = shownTexts().size();
  ASSERT_EQ(_g3SetPortAndHost(kZyr, 0, kZyr, "no-such-window", "nohost.invalid", "10.0.0.3", 4712, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(stored(), (V{"nohost.invalid", "10.0.0.3", "4712"}));
  EXPECT_EQ(shownTexts().size(), before);
  EXPECT_EQ(plttest::windowEvents().back(), "activate");
}

}  // namespace
