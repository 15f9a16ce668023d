// The bound of the files read from outside, from the configuration.
#include "vyd/vydutil/x7ReadBound.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "plt/cfg.h"
#include "plt/os.h"
#include "plt/ui.h"

namespace x7bound {

namespace {

constexpr long long kDefaultMiB = 64;
constexpr long long kDefaultDmuOccurrences = 250000;
constexpr integer kFailed = 1001;

}  // namespace

long long readBound() {
  string v = nullptr;  // the configuration's
  long long mib = kDefaultMiB;
  if (cfgGetValue("VYD_MAX_READ_FILE_MB", &v) == 0 && v && *v) {
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    if (end && *end == '\0' && n > 0 && n < (1LL << 40)) mib = n;  // anything else keeps the default
  }
  return mib << 20;
}

PLTstatus refuseLarge(const char* host, const char* user, const char* path, const char* label, bool* refused,
                      integer* mfail) {
  *refused = false;
  long long size = 0;
  if (!path || osGetSize(host, user, path, &size) != 0) return 0;
  const long long bound = readBound();
  if (size <= bound) return 0;
  *refused = true;
  return showOverBound(path, label, mfail);
}

PLTstatus showOverBound(const char* path, const char* label, integer* mfail) {
  *mfail = kFailed;
  return uiShowText3("23x0WkBnch071", "FILE", path ? path : "", "LIMIT", std::to_string(readBound() >> 20).c_str(),
                     nullptr, nullptr, 0, *mfail, "x0WkBnch", label, __LINE__);
}

void noteSettingCut(const char* key, const char* asked, const char* taken) {
  static std::mutex lock;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> hold(lock);
  if (!told.insert(key).second) return;
  std::fprintf(stderr, "%s=%s asks more than the server allows: %s is taken\n", key, asked, taken);
}

long long dmuOccurrenceBudget() {
  constexpr long long most = kCeiling / kDmuLongestLine;
  string v = nullptr;  // the configuration's
  long long n = kDefaultDmuOccurrences;
  if (cfgGetValue("VYD_DMU_MAX_OCCURRENCES", &v) == 0 && v && *v) {
    char* end = nullptr;
    errno = 0;
    const long long asked = std::strtoll(v, &end, 10);
    if (end && *end == '\0' && asked > 0) {
      n = asked;
      if (errno == ERANGE || asked > most) {
        n = most;
        noteSettingCut("VYD_DMU_MAX_OCCURRENCES", v, std::to_string(most).c_str());
      }
    }  // anything else keeps the default
  }
  return n;
}

long long dmuReadBound() { return dmuOccurrenceBudget() * kDmuLongestLine; }

}  // namespace x7bound
