// The platform's clock pinned by a test: every date and time call answers the same
// moment, and letting it go gives the running time again.
#include <ctime>
#include <string>

#include "support/plthome.h"

namespace {

class Clock : public plttest::PltHomeTest {
 protected:
  void TearDown() override {
    sysPinClock(0, 0, 0, 0, 0, 0);
    plttest::PltHomeTest::TearDown();
  }
};

TEST_F(Clock, APinnedMomentIsWhatEveryDateAndTimeCallAnswers) {
  ASSERT_EQ(sysPinClock(2027, 3, 1, 9, 5, 42), 0);
  integer month = 0, day = 0, year = 0, hour = 0, minutes = 0, seconds = 0;
  ASSERT_EQ(sysDateTimeI(&month, &day, &year, &hour, &minutes, &seconds), 0);
  EXPECT_EQ((std::vector<int>{year, month, day, hour, minutes, seconds}), (std::vector<int>{2027, 3, 1, 9, 5, 42}));
  string text = nullptr;
  ASSERT_EQ(sysGetDateTime(&text), 0);
  EXPECT_STREQ(text, "2027/03/01 09:05:42");
  nlsStrFree(text);
  // The GMT clock reads the same moment in GMT.
  std::tm local{};
  local.tm_year = 127, local.tm_mon = 2, local.tm_mday = 1, local.tm_hour = 9, local.tm_min = 5, local.tm_sec = 42;
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  std::tm gmt{};
  gmtime_r(&t, &gmt);
  integer h = -1, m = -1, s = -1, ms = -1;
  ASSERT_EQ(sysGMTTimeL(&h, &m, &s, &ms), 0);
  EXPECT_EQ((std::vector<int>{h, m, s, ms}), (std::vector<int>{gmt.tm_hour, gmt.tm_min, gmt.tm_sec, 0}));
}

TEST_F(Clock, LetGoTheClockRunsAgain) {
  ASSERT_EQ(sysPinClock(2001, 1, 2, 3, 4, 5), 0);
  ASSERT_EQ(sysPinClock(0, 0, 0, 0, 0, 0), 0);
  // The platform reads the precise wall clock; std::time reads a coarser one that can stand a
  // second behind it, so the year is read around the call on the platform's own clock.
  const auto yearNow = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return tm.tm_year + 1900;
  };
  const int before = yearNow();
  integer month = 0, day = 0, year = 0, hour = 0, minutes = 0, seconds = 0;
  ASSERT_EQ(sysDateTimeI(&month, &day, &year, &hour, &minutes, &seconds), 0);
  const int after = yearNow();
  EXPECT_GE(year, before);
  EXPECT_LE(year, after);
}

}  // namespace
