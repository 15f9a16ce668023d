/* The trace and performance switches and the trace-line shapes. The switches are read
 * once per process, so each case runs in a fresh process on its own platform home. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "fresh_process.h"
#include "support/plthome.h"
#include "sysutil/sysutil.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class FeputDebug : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }

  // In the fresh process: the configuration in place, the home open.
  void open_with(const std::string& lines) {
    addConfig(lines);
    openHome();
  }
  // The fresh process ends without the fixture's teardown, so it cleans up itself.
  void done() {
    closeHome();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void write_all_shapes(const char* label) {
    feput_trace_start(label);
    feput_trace(label, "value %d of %s", 5, "x");
    feput_trace_failed(label, "uiShowText 23x0WkBnch046");
    feput_trace_mfailed(label, "x3UseZYR");
    feput_trace_end(label, 3, 7);
  }
};

struct SwitchCase {
  const char* config;
  int on;
};

class FeputDebugSwitch : public FeputDebug, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FeputDebugSwitch, OnlyExactlyOnSwitchesOn) {
  EXPECT_IN_FRESH_PROCESS({
    open_with(GetParam().config);
    EXPECT_EQ(feput_check_debug(), GetParam().on);
    EXPECT_EQ(feput_check_perform(), 0);
    done();
  });
}

INSTANTIATE_TEST_SUITE_P(Values, FeputDebugSwitch,
                         ::testing::Values(SwitchCase{"PLENT_SERVER_DEBUG=ON", 1},
                                           SwitchCase{"PLENT_SERVER_DEBUG=on", 0},
                                           SwitchCase{"PLENT_SERVER_DEBUG=OFF", 0},
                                           SwitchCase{"PLENT_SERVER_DEBUG=ON2", 0},
                                           SwitchCase{"PLENT_SERVER_DEBUG=", 0},
                                           SwitchCase{"", 0}));

TEST_F(FeputDebug, NoConfigurationAtAllIsOff) {
  EXPECT_IN_FRESH_PROCESS({
    EXPECT_EQ(feput_check_debug(), 0);
    EXPECT_EQ(feput_check_perform(), 0);
    done();
  });
}

TEST_F(FeputDebug, SwitchIsReadOncePerProcess) {
  EXPECT_IN_FRESH_PROCESS({
    open_with("PLENT_SERVER_DEBUG=ON\nPLENT_SERVER_PERFORM=OFF");
    EXPECT_EQ(feput_check_debug(), 1);
    EXPECT_EQ(feput_check_perform(), 0);
    closeHome();
    std::ofstream(dir_ + "/plt.cfg", std::ios::trunc) << "PLENT_SERVER_DEBUG=OFF\nPLENT_SERVER_PERFORM=ON\n";
    openHome();
    string value = nullptr;
    ASSERT_EQ(cfgGetValue("PLENT_SERVER_PERFORM", &value), 0);
    ASSERT_STREQ(value, "ON");
    EXPECT_EQ(feput_check_debug(), 1);
    EXPECT_EQ(feput_check_perform(), 0);
    done();
  });
}

TEST_F(FeputDebug, TraceLineShapes) {
  EXPECT_IN_FRESH_PROCESS({
    open_with("PLENT_SERVER_DEBUG=ON");
    CaptureStdout();
    write_all_shapes("x0WkBnch:x3GetProductInfo");
    feput_trace_failed("vydut_server_get_exchangemap_from_catia", "smGetSessionUsrName");
    EXPECT_EQ(GetCapturedStdout(),
              "x0WkBnch:x3GetProductInfo: ====== x0WkBnch:x3GetProductInfo: start =====================\n"
              "x0WkBnch:x3GetProductInfo: value 5 of x\n"
              "x0WkBnch:x3GetProductInfo: x0WkBnch:x3GetProductInfo: uiShowText 23x0WkBnch046 failed\n\n"
              "x0WkBnch:x3GetProductInfo: x0WkBnch:x3GetProductInfo: x3UseZYR mfailed\n\n"
              "x0WkBnch:x3GetProductInfo: ====== x0WkBnch:x3GetProductInfo: end, dstat=3 mfail=7 ====\n"
              "vydut_server_get_exchangemap_from_catia: vydut_server_get_exchangemap_from_catia: "
              "smGetSessionUsrName failed\n\n");
    done();
  });
}

TEST_F(FeputDebug, NoTraceLinesWhileOff) {
  EXPECT_IN_FRESH_PROCESS({
    open_with("PLENT_SERVER_DEBUG=OFF\nPLENT_SERVER_PERFORM=OFF");
    CaptureStdout();
    write_all_shapes("g7TrafoToString");
    long stamp = 0;
    performance("g7TrafoToString", &stamp);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(stamp, 0);
    done();
  });
}

TEST_F(FeputDebug, PerformanceLinesMeasureFromTheFirstStamp) {
  EXPECT_IN_FRESH_PROCESS({
    open_with("PLENT_SERVER_PERFORM=ON");
    CaptureStdout();
    long stamp = 0;
    performance("x0WkBnch:x3ToCatia", &stamp);
    long started = stamp;
    performance("x0WkBnch:x3ToCatia", &stamp);
    EXPECT_EQ(stamp, started) << "the caller's stamp is left unchanged";
    performance("x0WkBnch:x3ToCatia", &stamp);
    feput_trace_start("x0WkBnch:x3ToCatia");
    std::string out = GetCapturedStdout();
    EXPECT_GE(started, 0);
    EXPECT_LT(started, 3600000);
    std::regex shape(
        "==== x0WkBnch:x3ToCatia: start performance ====\n"
        "(==== x0WkBnch:x3ToCatia: end performance, Time: \\(-?[0-9]+ ms\\) ====\n){2}");
    EXPECT_TRUE(std::regex_match(out, shape)) << out;
    EXPECT_EQ(feput_check_debug(), 0) << "the two switches are independent";
    done();
  });
}

}  // namespace
