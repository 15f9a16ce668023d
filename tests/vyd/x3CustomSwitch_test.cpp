// Capability switches through their stubs: the preference switches and texts, the V5
// product switch, the add-on per work host, the part-number prefix rule for embedded
// products and sending items, the trivial defaults, and a site workbench class that
// answers for itself only.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::ExitsTest;

// Each case of a configured key reads it from the section of its own host, bound for the
// length of the send.
class Switches : public ExitsTest {
 protected:
  Switches() {
    config_ =
        "[host prdOFF]\nVYD_V5_PRD_SUPPORT=OFF\n[host prdoff]\nVYD_V5_PRD_SUPPORT=off\n"
        "[host prdEmpty]\nVYD_V5_PRD_SUPPORT=\n[host none]\n"
        "[host zyrTrue]\nVYD_USE_ZYR=True\n[host zyrtrue]\nVYD_USE_ZYR=true\n[host zyrUPPER]\nVYD_USE_ZYR=TRUE\n"
        "[host preSTD]\nVYD_EMBEDDED_PREFIX=STD\nVYD_SENDING_PREFIX=STD\n"
        "[host preEmpty]\nVYD_EMBEDDED_PREFIX=\nVYD_SENDING_PREFIX=\n";
  }
  void TearDown() override {
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
};

TEST_F(Switches, PreferenceSwitchesAreOnOnlyForExactlyPlusOrForUnsetWhereOnIsTheDefault) {
  using Stub = PLTstatus (*)(PLTconstString, int, PLTconstString, int*, integer*);
  struct Switch {
    const char* attr;
    Stub stub;
    const char* answers;  // no preference object, then "+", "+ ", "++", "yes", "", unset
  } switches[] = {{"x1CatV5Support", _g3CatPrtSupport, "0100000"},
                  {"x1CTV5AnaSupport", _g3CatV5AnaSupport, "0100000"},
                  {"x1CTModSupport", _g3CatV4Support, "1100011"},
                  {"x1CTV5DrwSupport", _g3CatV5DrwSupport, "1100011"}};
  const char* values[] = {"+", "+ ", "++", "yes", "", nullptr};
  for (int i = 0; i < 7; ++i) {
    for (const Switch& s : switches) {
      SCOPED_TRACE(std::string(s.attr) + " case " + std::to_string(i));
      if (i > 0) setPref("x0Prefs", {{s.attr, values[i - 1]}});
      int answer = -1;
      integer mfail = -1;
      ASSERT_EQ(s.stub("x0WkBnch", 0, "x0WkBnch", &answer, &mfail), 0);
      EXPECT_EQ(mfail, 0);
      EXPECT_EQ(answer, s.answers[i] - '0');
    }
  }
}

TEST_F(Switches, PreferenceTextsAreCopiesAndEmptyWhenUnset) {
  using Stub = PLTstatus (*)(PLTconstString, int, PLTconstString, string*, integer*);
  struct Case {
    const char* attr;
    Stub stub;
  } cases[] = {{"x1PrdDataWorkloc", _g3CatPrdV5Workloc}, {"x1TargetCATIASystem", _x3GetTargetCATIAPref}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    for (const char* v : {"V5", "", static_cast<const char*>(nullptr)}) {
      setPref("x0Prefs", {{c.attr, v}});
      string answer = nullptr;
      integer mfail = -1;
      ASSERT_EQ(c.stub("x0WkBnch", 0, "x0WkBnch", &answer, &mfail), 0);
      EXPECT_EQ(taken(answer), v ? v : "") << "an unset value answers an empty string, not none";
    }
  }
}

TEST_F(Switches, ProductSupportIsOffOnlyForExactlyOFF) {
  struct Case {
    const char* host;
    int answer;
  } cases[] = {{"prdOFF", 0}, {"prdoff", 1}, {"prdEmpty", 1}, {"none", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    int answer = -1;
    integer mfail = -1;
    ASSERT_EQ(_g3CatPrdV5Support("x0WkBnch", 0, "x0WkBnch", &answer, &mfail), 0);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(Switches, TheAddOnIsUsedForAWorkHostWhoseKeyIsExactlyTrueAndTheHostBindingIsUndone) {
  struct Case {
    const char* workHost;
    int answer;
  } cases[] = {{"zyrTrue", 1}, {"zyrtrue", 0}, {"zyrUPPER", 0}, {"none", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workHost);
    ASSERT_EQ(smSetSession(nullptr, c.workHost, "zyr"), 0);
    int answer = -1;
    integer mfail = -1;
    ASSERT_EQ(_x3UseZYR("x0WkBnch", 0, "x0WkBnch", &answer, &mfail), 0);
    EXPECT_EQ(answer, c.answer);
    string v = nullptr;
    ASSERT_EQ(cfgGetValue("VYD_USE_ZYR", &v), 0);
    EXPECT_EQ(v, nullptr) << "later lookups of the process are bound to no host";
  }
}

// With the add-on's workbench class named empty, the add-on is never used.
class NoAddOn : public ExitsTest {
 protected:
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(dir_) / "siteschema";
    fs::copy(VYD_SOURCE_DIR "/schema", copy, fs::copy_options::recursive);
    std::string text;
    {
      std::ifstream in(copy / "vyd_exits.schema");
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string from = "const x0WkBnch x4ZYRWkBnchClassC \"x0WkBZYR\"";
    text.replace(text.find(from), from.size(), "const x0WkBnch x4ZYRWkBnchClassC \"\"");
    std::ofstream(copy / "vyd_exits.schema", std::ios::trunc) << text;
    schemaDir_ = copy.string();
    addConfig("VYD_USE_ZYR=True\n");
    openHome();
    registerLookup(getMethodPtr);
  }
};

TEST_F(NoAddOn, AnEmptyAddOnClassIsNeverUsed) {
  int answer = -1;
  integer mfail = -1;
  ASSERT_EQ(_x3UseZYR("x0WkBnch", 0, "x0WkBnch", &answer, &mfail), 0);
  EXPECT_EQ(answer, 0);
}

TEST_F(Switches, APrefixMatchesPartNumbersThatBeginWithIt) {
  struct Case {
    const char* host;  // the section the prefix keys are read from
    const char* partNumber;
    int answer;
  } cases[] = {
      {"none", "STD-100", 0},     // not configured: no part
      {"preEmpty", "STD-100", 1},  // empty: every part
      {"preEmpty", nullptr, 1},   // also one without part number
      {"preSTD", "STD-100", 1},   {"preSTD", "STD", 1}, {"preSTD", "std-100", 0},
      {"preSTD", "XSTD", 0},      {"preSTD", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + (c.partNumber ? c.partNumber : "(none)"));
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    ObjectPtr part = make("Part", {});
    ObjectPtr item = make("x0CTItem", {});
    if (c.partNumber) objSetAttribute(part, "PartNumber", c.partNumber), objSetAttribute(item, "PartNumber", c.partNumber);
    int embedded = -1, sending = -1;
    integer mfail = -1;
    ASSERT_EQ(_x3UseEmbeddedProductAtClass(nullptr, 0, part, nullptr, &embedded, &mfail), 0);
    EXPECT_EQ(embedded, c.answer);
    ASSERT_EQ(_x3HasSendingObjsAtClass(nullptr, 0, item, &sending, &mfail), 0);
    EXPECT_EQ(sending, c.answer);
  }
}

TEST_F(Switches, TheTrivialDefaultsAnswerFixedValues) {
  integer mfail = -1;
  string bom = nullptr, wb = nullptr;
  NVSET infos = nullptr;
  dlow_nvs_set(&infos, "PARTNUMBER", "P-1");
  ASSERT_EQ(_x3GetBomType("x0WkBnch", 0, "x0WkBnch", infos, nullptr, nullptr, nullptr, &bom, &mfail), 0);
  EXPECT_EQ(taken(bom), "");
  EXPECT_EQ(_x3GetBomType("x0WkBnch", 0, "x0WkBnch", nullptr, nullptr, nullptr, nullptr, &bom, &mfail), 10)
      << "the node's infos are required";
  dlow_nvs_destroy(&infos);
  ASSERT_EQ(_x3GetWorkBenchClass("PdmSessn", 0, "PdmSessn", &wb, &mfail), 0);
  EXPECT_EQ(taken(wb), "x0WkBnch");
  int replace = -1;
  ObjectPtr part = make("Part", {}), item = make("x0CTItem", {});
  ASSERT_EQ(_x3ReplaceEmbeddedPrdAtClass(nullptr, 0, part, item, &replace, &mfail), 0);
  EXPECT_EQ(replace, 0);
}

PLTstatus siteSupport(void** args) {
  *exits::arg<int*>(args, 1) = 1;
  *exits::arg<integer*>(args, 2) = 0;
  return 0;
}

class SiteWorkbench : public ExitsTest {
 protected:
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    addSchema("class siteWB x0WkBnch dynamic\n");
    openHome();
    registerLookup(getMethodPtr);
  }
};

TEST_F(SiteWorkbench, ASiteClassBelowTheWorkbenchAnswersForItselfOnly) {
  site_.replace("siteWBg3CatPrtSupport", siteSupport);
  for (const char* cls : {"siteWB", "x0WkBnch", "x0WkBZYR"}) {
    int answer = -1;
    integer mfail = -1;
    ASSERT_EQ(_g3CatPrtSupport(cls, 0, cls, &answer, &mfail), 0);
    EXPECT_EQ(answer, std::string(cls) == "siteWB" ? 1 : 0) << cls;
  }
  site_.restore("siteWBg3CatPrtSupport");
  int answer = -1;
  integer mfail = -1;
  ASSERT_EQ(_g3CatPrtSupport("siteWB", 0, "siteWB", &answer, &mfail), 0);
  EXPECT_EQ(answer, 0) << "unregistered, the default is back";
}

}  // namespace
