// The trace and performance switches: read once per process, on only for the exact value
// "ON", and the trace lines' shape. Each case runs in a fresh process because the switches
// are cached for the life of the process.
#include "sysutil/feput_debug.h"

#include <gtest/gtest.h>

#include "support/fresh_process.h"
#include "support/plthome.h"

namespace {

class FeputDebug : public plttest::PltHomeTest {
 protected:
  // Keeps the base fixture from opening the home during set-up, so each case can write its
  // configuration first.
  bool openInSetUp() const override { return false; }
  // The configuration must be added before the home is opened. Call it inside the fresh process,
  // ahead of the first switch query, because that query fixes the answer.
  void openWith(const std::string& config) {
    addConfig(config);
    openHome();
  }
};

struct SwitchCase {
  const char* config;
  int debug;
  int perform;
};

TEST_F(FeputDebug, OnlyTheExactValueONSwitchesOn) {
  // The third row sets one switch to an empty value and leaves the other out; both count as off.
  const SwitchCase cases[] = {
      {"PLENT_SERVER_DEBUG=ON\nPLENT_SERVER_PERFORM=ON\n", 1, 1},
      {"PLENT_SERVER_DEBUG=on\nPLENT_SERVER_PERFORM=On\n", 0, 0},
      {"PLENT_SERVER_DEBUG=\n", 0, 0},
      {"", 0, 0},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.config);
    // One process per row. In a shared one, the 1 and 1 of the first row would still be reported
    // for the rows after it.
    EXPECT_IN_FRESH_PROCESS({
      openWith(c.config);
      EXPECT_EQ(feput_check_debug(), c.debug);
      EXPECT_EQ(feput_check_perform(), c.perform);
    });
  }
}

// Reading the value back through `cfgGetValue` proves that the reopened configuration really says
// ON. The final 0 therefore comes from the cached switch and not from a reload that did not
// happen.
TEST_F(FeputDebug, ChangingTheConfigurationLaterHasNoEffect) {
  EXPECT_IN_FRESH_PROCESS({
    openWith("PLENT_SERVER_DEBUG=OFF\n");
    EXPECT_EQ(feput_check_debug(), 0);
    addConfig("PLENT_SERVER_DEBUG=ON\n");
    reopen();
    string v = nullptr;
    cfgGetValue("PLENT_SERVER_DEBUG", &v);
    ASSERT_STREQ(v, "ON");
    EXPECT_EQ(feput_check_debug(), 0);
  });
}

// Every line begins with the traced name and a colon. The start, end and failure lines repeat the
// name in their text, and the failure lines are followed by a blank line.
TEST_F(FeputDebug, TraceLinesHaveTheCommonShape) {
  EXPECT_IN_FRESH_PROCESS({
    openWith("PLENT_SERVER_DEBUG=ON\n");
    testing::internal::CaptureStdout();
    feput_trace_start("x0WkBnch:x3GetProductInfo");
    feput_trace_failed("vydut_server_get_exchangemap_from_catia", "smGetSessionUsrName");
    feput_trace_mfailed("a:b", "x3UseZYR");
    feput_trace("g7TrafoToString", "value:%d", 7);
    feput_trace_end("a:b", 10, 1001);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "x0WkBnch:x3GetProductInfo: ====== x0WkBnch:x3GetProductInfo: start =====================\n"
              "vydut_server_get_exchangemap_from_catia: vydut_server_get_exchangemap_from_catia: "
              "smGetSessionUsrName failed\n\n"
              "a:b: a:b: x3UseZYR mfailed\n\n"
              "g7TrafoToString: value:7\n"
              "a:b: ====== a:b: end, dstat=10 mfail=1001 ====\n");
  });
}

// With performance off the stamp must stay 0 as well, since a zero stamp is what marks a
// measurement as not yet started.
TEST_F(FeputDebug, NothingIsWrittenWhileTheSwitchIsOff) {
  EXPECT_IN_FRESH_PROCESS({
    openWith("PLENT_SERVER_DEBUG=YES\n");
    testing::internal::CaptureStdout();
    feput_trace_start("a:b");
    feput_trace("a:b", "x");
    feput_trace_end("a:b", 0, 0);
    long stamp = 0;
    performance("a:b", &stamp);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(stamp, 0);
  });
}

// The first call finds a zero stamp, writes the start line and fills the stamp. The next two write
// end lines and leave the stamp alone, so both times count from the same start: three lines in
// all.
TEST_F(FeputDebug, PerformanceWritesAStartThenEndLinesFromTheSameStart) {
  EXPECT_IN_FRESH_PROCESS({
    openWith("PLENT_SERVER_PERFORM=ON\n");
    testing::internal::CaptureStdout();
    long stamp = 0;
    performance("step", &stamp);
    long start = stamp;
    performance("step", &stamp);
    performance("step", &stamp);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(stamp, start);
    EXPECT_EQ(out.rfind("==== step: start performance ====\n", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
    EXPECT_NE(out.find("==== step: end performance, Time: ("), std::string::npos);
  });
}

}  // namespace
