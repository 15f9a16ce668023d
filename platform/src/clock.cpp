// The platform's clock. Every date and time call reads it here, so that a test that pins
// it sees one moment in every answer (a backup name, a stored date, a trace time).
#include <ctime>

#include "internal.h"
#include "plt/nls.h"
#include "plt/sys.h"

namespace {

bool pinned = false;
timespec pinnedAt{};

// A local date and time as mktime takes it, the zone's summer time left to mktime.
std::tm localTm(integer year, integer month, integer day, integer hour, integer minutes, integer seconds) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minutes;
  tm.tm_sec = seconds;
  tm.tm_isdst = -1;
  return tm;
}

}  // namespace

namespace plt {

bool clockPinned() { return pinned; }

bool clockNow(timespec* ts) {
  if (pinned) {
    *ts = pinnedAt;
    return true;
  }
  return clock_gettime(CLOCK_REALTIME, ts) == 0;
}

}  // namespace plt

extern "C" {

PLTstatus sysPinClock(integer year, integer month, integer day, integer hour, integer minutes, integer seconds) {
  if (year <= 0) {
    pinned = false;
    return 0;
  }
  std::tm tm = localTm(year, month, day, hour, minutes, seconds);
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return PLT_ERR_ARG;
  pinnedAt = timespec{t, 0};
  pinned = true;
  return 0;
}

PLTstatus sysDateTimeI(integer* month, integer* day, integer* year, integer* hour, integer* minutes,
                       integer* seconds) {
  if (!month || !day || !year || !hour || !minutes || !seconds) return PLT_ERR_ARG;
  timespec ts{};
  std::tm tm{};
  if (!plt::clockNow(&ts) || !localtime_r(&ts.tv_sec, &tm)) return PLT_ERR_IO;
  *month = tm.tm_mon + 1;
  *day = tm.tm_mday;
  *year = tm.tm_year + 1900;
  *hour = tm.tm_hour;
  *minutes = tm.tm_min;
  *seconds = tm.tm_sec;
  return 0;
}

PLTstatus sysConvLocalToGMT(integer month, integer day, integer year, integer hours, integer minutes,
                            integer seconds, integer* gmtMonth, integer* gmtDay, integer* gmtYear,
                            integer* gmtHours, integer* gmtMinutes, integer* gmtSeconds) {
  if (!gmtMonth || !gmtDay || !gmtYear || !gmtHours || !gmtMinutes || !gmtSeconds) return PLT_ERR_ARG;
  // mktime would carry a 31 April over into May; a date that is no date is refused instead.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1900 || hours < 0 || hours > 23 || minutes < 0 ||
      minutes > 59 || seconds < 0 || seconds > 60)
    return PLT_ERR_ARG;
  std::tm tm = localTm(year, month, day, hours, minutes, seconds);
  const std::time_t t = std::mktime(&tm);
  std::tm gmt{};
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != day || !gmtime_r(&t, &gmt)) return PLT_ERR_ARG;
  *gmtMonth = gmt.tm_mon + 1;
  *gmtDay = gmt.tm_mday;
  *gmtYear = gmt.tm_year + 1900;
  *gmtHours = gmt.tm_hour;
  *gmtMinutes = gmt.tm_min;
  *gmtSeconds = gmt.tm_sec;
  return 0;
}

// The local date and time as the platform prints them in files it writes for people.
static PLTstatus localText(const char* format, string* text) {
  if (!text) return PLT_ERR_ARG;
  *text = nullptr;
  timespec ts{};
  std::tm tm{};
  if (!plt::clockNow(&ts) || !localtime_r(&ts.tv_sec, &tm)) return PLT_ERR_IO;
  char buf[16];
  std::strftime(buf, sizeof buf, format, &tm);
  *text = nlsStrDup(buf);
  return 0;
}

PLTstatus sysGetDate(string* date) { return localText("%Y-%m-%d", date); }

PLTstatus sysGetTime(string* time) { return localText("%H:%M:%S", time); }

}  // extern "C"
