// The CAD-side listener's registration as the listener sends it: which address is kept
// (the server's resolution or the one received), the port as text, the window title
// asked for, a closed window, a refused port, and the hand-over to the add-on's class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake_fixture.h"
#include "support/sitetable.h"
#include "support/testfiles.h"
#include "support/uievents.h"

namespace {

using namespace intaketest;
using V = std::vector<std::string>;

class Register : public IntakeTest {
 protected:
  // The work host "ux" with `hostKeys`, and `keys` for every host.
  void openWith(const std::string& keys = "", const std::string& hostKeys = "") {
    open(keys + "\n[host ux]\nPLT_HOST_ROOT=" + dir_ + "\nPLT_HOST_OSTYPE=UNIX\n" + hostKeys + "\n");
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    win_ = openWorkbench();
    forgetSent();
  }
  PLTstatus registerAs(const char* host, const char* ip, integer port, integer* mfail, const char* win = nullptr) {
    return _g3SetPortAndHost("x0WkBnch", 0, "x0WkBnch", win ? win : win_.c_str(), host, ip, port, mfail);
  }
  std::string title() const { return plttest::windowTitle(win_); }
  static V stored() {
    return {var("g0Comm", "g0LstnrHost"), var("g0Comm", "g0LstnrHostIpAdr"), var("g0Comm", "g0LstnrPort")};
  }
  std::string win_;
};

struct AddressCase {
  const char* name;
  const char* translate;  // VYD_TRANSLATE_IP, nullptr: not set
  const char* host;
  const char* stored;     // the address kept
};

class Address : public Register, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(Address, IsTheServersResolutionUnlessSwitchedOffOrUnresolvable) {
  const AddressCase& c = GetParam();
  openWith(c.translate ? std::string("VYD_TRANSLATE_IP=") + c.translate : "");
  integer mfail = -1;
  ASSERT_EQ(registerAs(c.host, "10.9.9.9", 4711, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(stored(), (V{c.host, c.stored, "4711"}));
  EXPECT_TRUE(shownTexts().empty());
  EXPECT_EQ(events().back(), "activate");
}

INSTANTIATE_TEST_SUITE_P(Table, Address,
                         ::testing::Values(AddressCase{"Off", "OFF", "localhost", "10.9.9.9"},
                                           AddressCase{"On", "ON", "localhost", "127.0.0.1"},
                                           AddressCase{"NotSet", nullptr, "localhost", "127.0.0.1"},
                                           AddressCase{"LowerCaseOffResolves", "off", "localhost", "127.0.0.1"},
                                           AddressCase{"ShortResolvedAddress", nullptr, "1.2.3.4", "1.2.3.4"},
                                           AddressCase{"Unresolvable", nullptr, "no-such-host.invalid", "10.9.9.9"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Register, TheTitleIsAskedForWithTheTargetSystemAndALaterRegistrationOverwrites) {
  openWith("VYD_TRANSLATE_IP=OFF");
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
  integer mfail = -1;
  ASSERT_EQ(registerAs("h1", "10.0.0.1", 4711, &mfail), 0);
  ASSERT_EQ(registerAs("h2", "10.0.0.2", 4712, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(stored(), (V{"h2", "10.0.0.2", "4712"}));
  EXPECT_EQ(title(), " CATIA Workbench V5 (Listener h2 4712)") << "rebuilt from the current values";
}

TEST_F(Register, AClosedWindowKeepsTheAddressAndFailsWithoutText) {
  openWith("VYD_TRANSLATE_IP=OFF");
  ASSERT_EQ(uiCloseWindow(win_.c_str()), 0);
  integer mfail = -1;
  ASSERT_EQ(registerAs("h1", "10.0.0.1", 4711, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(stored(), (V{"h1", "10.0.0.1", "4711"}));
  EXPECT_EQ(title(), "<none>");
  EXPECT_TRUE(shownTexts().empty());
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(Register, APortNoListenerCanHaveIsRefusedBeforeAnythingIsStoredOrForwarded) {
  openWith("VYD_TRANSLATE_IP=OFF");
  integer mfail = -1;
  ASSERT_EQ(registerAs("h0", "10.0.0.1", 65535, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  for (integer port : {0, -1, 65536}) {
    SCOPED_TRACE(port);
    ASSERT_EQ(registerAs("h1", "10.0.0.2", port, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(stored(), (V{"h0", "10.0.0.1", "65535"}));
    EXPECT_EQ(shownIds().back(), "23g0GenWB004");
  }
  EXPECT_EQ(shownIds().size(), 3u);
  EXPECT_EQ(title(), " CATIA Workbench  (Listener h0 65535)") << "the refused ports leave the title";
}

// The add-on's class registers in the group of its own constant, here one of its own.
TEST_F(Register, WithTheAddOnInUseItsClassRegistersAndNothingIsStoredHere) {
  addSchema("class zyrComm g0Comm dynamic\nconst x0WkBZYR g0CommC \"zyrComm\"\n");
  openWith("VYD_TRANSLATE_IP=OFF", "VYD_USE_ZYR=True");
  loadMethodLibrary("libszyr.so");
  integer mfail = -1;
  ASSERT_EQ(registerAs("h1", "10.0.0.1", 4711, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ((V{var("zyrComm", "g0LstnrHost"), var("zyrComm", "g0LstnrHostIpAdr"), var("zyrComm", "g0LstnrPort")}),
            (V{"h1", "10.0.0.1", "4711"}));
  EXPECT_EQ(stored(), (V{"<none>", "<none>", "<none>"}));
}

// A site whose add-on is switched on although the workbench class names no add-on class.
PLTstatus addOnOn(void** args) {
  *arg<int*>(args, 1) = 1;
  *arg<integer*>(args, 2) = 0;
  return 0;
}

TEST_F(Register, AnAddOnWithoutItsClassIsRefusedWithBothTexts) {
  addSchema("");
  const std::string exits = dir_ + "/testschema/vyd_exits.schema";
  std::string text = plttest::slurp(exits);
  const std::string line = "const x0WkBnch x4ZYRWkBnchClassC \"x0WkBZYR\"\n";
  ASSERT_NE(text.find(line), std::string::npos);
  plttest::spit(exits, text.replace(text.find(line), line.size(), "const x0WkBnch x4ZYRWkBnchClassC \"\"\n"));
  openWith("VYD_TRANSLATE_IP=OFF");
  plttest::SiteTable site;
  site.replace("x0WkBnchx3UseZYR", &addOnOn);
  integer mfail = -1;
  ASSERT_EQ(registerAs("h1", "10.0.0.1", 4711, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), (V{"85x0WkBnch020", "23g0GenWB004"}));
  EXPECT_EQ(stored(), (V{"<none>", "<none>", "<none>"}));
}

TEST_F(Register, ASubclassRegistersInTheGroupOfItsOwnConstant) {
  addSchema("class x0WkBTst x0WkBnch dynamic\n");
  openWith("VYD_TRANSLATE_IP=OFF");
  integer mfail = -1;
  ASSERT_EQ(_g3SetPortAndHost("x0WkBTst", 0, "x0WkBTst", win_.c_str(), "h1", "10.0.0.1", 4711, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(stored(), (V{"h1", "10.0.0.1", "4711"}));
  EXPECT_EQ(title(), " CATIA Workbench  (Listener h1 4711)");
}

}  // namespace
