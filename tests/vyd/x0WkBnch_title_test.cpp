// The workbench's window title and product help through their stubs: the title built from
// the class's texts, the target system and the listener's address as they stand at each
// call, no title without a window, and the two version texts, marked for the component
// data model, in one message; the browser window is activated every time.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"
#include "support/uievents.h"

namespace {

using exits::ExitsTest;
using Ids = std::vector<std::string>;

class Title : public ExitsTest {
 protected:
  Title() {
    schema_ =
        "class x0TstWB x0WkBnch dynamic\nconst x0TstWB g0WorkBenchTitleC \"A\"\n"
        "const x0TstWB g0WkBnchTitleC \"B\"\n";
  }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    string id = nullptr;
    ASSERT_EQ(uiOpenBrowserWindow(nullptr, &id), 0);
    win_ = id ? id : "";
    nlsStrFree(id);
  }
  static void var(const char* group, const char* name, const char* value) {
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", group, name, value, &mfail), 0);
  }
  std::string title() const { return plttest::windowTitle(win_); }
  static PLTstatus show(const char* target, integer* mfail) {
    return _x3DisplayWBTitle("x0TstWB", 0, "x0TstWB", target, mfail);
  }
  std::string win_;
};

TEST_F(Title, IsTheClassTextsTheTargetAndTheListenerAsTheyStandNow) {
  var("x0WBInfo", "g0CatWBId", win_.c_str());
  struct Step {
    const char *host, *port;  // null: left as it is
    const char* title;
  } steps[] = {
      {nullptr, nullptr, " A V5 (B  )"},  // the listener has not reported yet
      {"h1", "4711", " A V5 (B h1 4711)"},
      {nullptr, "4712", " A V5 (B h1 4712)"},
  };
  for (const Step& s : steps) {
    if (s.host) var("g0Comm", "g0LstnrHost", s.host);
    if (s.port) var("g0Comm", "g0LstnrPort", s.port);
    integer mfail = -1;
    ASSERT_EQ(show("V5", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(title(), s.title);
    const Ids events = plttest::windowEvents();
    EXPECT_EQ(Ids(events.end() - 2, events.end()), (Ids{"title", "activate"}));
  }
}

TEST_F(Title, WithoutAWindowOrWithAClosedOneNoTitleIsWritten) {
  var("g0Comm", "g0LstnrHost", "h1");
  integer mfail = -1;
  ASSERT_EQ(show("V4", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(title(), "<none>");
  EXPECT_EQ(plttest::windowEvents().back(), "activate");
  var("x0WBInfo", "g0CatWBId", win_.c_str());
  ASSERT_EQ(uiCloseWindow(win_.c_str()), 0);
  ASSERT_EQ(show("V4", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(title(), "<none>");
  EXPECT_EQ(plttest::windowEvents().back(), "activate");
}

class Help : public ExitsTest, public ::testing::WithParamInterface<bool> {
 protected:
  Help() {
    if (GetParam()) config_ = "VYDDATAMODEL=CMPONENTDATAMODEL\n";
  }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
};

TEST_P(Help, ShowsBothVersionTextsMarkedForTheComponentDataModel) {
  integer mfail = -1;
  ASSERT_EQ(_x3HelpOnProduct("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(shownTexts().size(), 1u);
  const plttest::ShownText t = shownTexts()[0];
  EXPECT_EQ(t.id, "23x0WkBnch009");
  EXPECT_EQ(t.kind, 0);
  const std::string n = GetParam() ? "-n" : "";
  EXPECT_EQ(t.text,
            "Versions: FEP Version 10.19" + n + "\nDate 05/20/2026 / VYD Version 10.19" + n + "\nDate 05/20/2026");
}

INSTANTIATE_TEST_SUITE_P(DataModel, Help, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Component" : "Standard"; });

}  // namespace
