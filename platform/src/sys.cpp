// Time, unique names and the return trace. Unique names come from the counter in the
// home's journal, which frames never roll back, so a name is never handed out twice.
#include "plt/sys.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "internal.h"
#include "plt/nls.h"

namespace {

// Returns an empty string when the time cannot be broken down, which callers must test for.
// Milliseconds are cut, not rounded: 1999999 ns prints as 001.
std::string gmtText(const timespec& ts) {
  std::tm tm{};
  if (!gmtime_r(&ts.tv_sec, &tm)) return "";
  char text[40];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d-%02d:%02d:%02d:%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
  return text;
}

}  // namespace

namespace plt {

std::string storeStamp() {
  static long long lastMillis = 0;
  timespec ts{};
  if (!clockNow(&ts)) return "";
  long long millis = static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  if (!clockPinned()) {  // a pinned moment is no step of the running clock
    // A second call in the same millisecond, or after the clock stepped back, takes the last stamp
    // plus one: 5000 twice gives 5000, then 5001. A pinned moment skips this, so it may repeat and
    // leaves lastMillis as it was.
    if (millis <= lastMillis) millis = lastMillis + 1;
    lastMillis = millis;
  }
  // Seconds are worked out again from millis, since the added one can carry: 1999 becomes 2000,
  // second 2 and 000.
  return gmtText(timespec{static_cast<time_t>(millis / 1000), static_cast<long>(millis % 1000) * 1000000});
}

}  // namespace plt

extern "C" {

PLTstatus sysGMTTimeL(integer* hours, integer* minutes, integer* seconds, integer* millis) {
  if (!hours || !minutes || !seconds || !millis) return PLT_ERR_ARG;
  timespec ts{};
  std::tm tm{};
  // Both steps come before the first store, so a failure leaves the four outputs untouched.
  if (!plt::clockNow(&ts) || !gmtime_r(&ts.tv_sec, &tm)) return PLT_ERR_IO;
  *hours = tm.tm_hour;
  *minutes = tm.tm_min;
  *seconds = tm.tm_sec;
  *millis = static_cast<integer>(ts.tv_nsec / 1000000);
  return 0;
}

PLTstatus sysGetGMTDateTime(string* dateTime) {
  if (!dateTime) return PLT_ERR_ARG;
  *dateTime = nullptr;
  timespec ts{};
  if (!plt::clockNow(&ts)) return PLT_ERR_IO;
  const std::string text = gmtText(ts);
  if (text.empty()) return PLT_ERR_IO;
  *dateTime = nlsStrDup(text.c_str());
  return 0;
}

PLTstatus sysGetTempName(PLTconstString prefix, string* name) {
  if (!name) return PLT_ERR_ARG;
  *name = nullptr;
  long long n = 0;
  PLTstatus st = plt::nextUniqueNumber(&n);
  if (st) return st;
  char digits[32];
  // Pads to at least twelve upper-case hex digits, so 255 gives 0000000000FF; a null prefix leaves
  // the digits alone.
  std::snprintf(digits, sizeof digits, "%012llX", n);
  *name = nlsStrDup((std::string(prefix ? prefix : "") + digits).c_str());
  return 0;
}

// Hands status back unchanged, whether or not the line could be logged.
PLTstatus dlow_return_trace(PLTconstString function, PLTstatus status) {
  plt::Home* h = plt::home();
  if (h) {
    if (FILE* f = std::fopen((h->dir + "/plt.log").c_str(), "a")) {
      std::fprintf(f, "%s returns %d\n", function ? function : "(null)", status);
      std::fclose(f);
    }
  }
  return status;
}

}  // extern "C"
