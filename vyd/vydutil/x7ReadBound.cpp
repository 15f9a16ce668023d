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
  constexpr long long most = kCeiling >> 20;
  string v = nullptr;  // the configuration's
  long long mib = kDefaultMiB;
  if (cfgGetValue("VYD_MAX_READ_FILE_MB", &v) == 0 && v && *v) {
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(v, &end, 10);
    if (end && *end == '\0' && n > 0) {
      mib = n;
      if (errno == ERANGE || n > most) {
        mib = most;
        noteSettingCut("VYD_MAX_READ_FILE_MB", v, std::to_string(most).c_str());
      }
    }  // anything else keeps the default
  }
  return mib << 20;
}

long long statedSize(const char* host, const char* user, const char* path) {
  long long size = 0;
  if (!path || osGetSize(host, user, path, &size) != 0 || size < 0) return 0;
  return size;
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

PLTstatus showOverBound(const char* path, const char* label, integer* mfail, long long bound) {
  *mfail = kFailed;
  const long long limit = bound > 0 ? bound : readBound();
  return uiShowText3("23x0WkBnch071", "FILE", path ? path : "", "LIMIT", std::to_string(limit >> 20).c_str(), nullptr,
                     nullptr, 0, *mfail, "x0WkBnch", label, __LINE__);
}

PLTstatus showOverBuilt(const char* path, long long built, const char* label, integer* mfail) {
  *mfail = kFailed;
  return uiShowText3("23x0WkBnch076", "FILE", path ? path : "", "LIMIT", std::to_string(built >> 20).c_str(), nullptr,
                     nullptr, 0, *mfail, "x0WkBnch", label, __LINE__);
}

PLTstatus showRefusal(ftStatus_t ftstat, const char* host, const char* user, const char* path, const char* label,
                      integer* mfail, long long bound) {
  if (ftstat != FT_OVER_COST) return showOverBound(path, label, mfail, bound);
  const long long within = bound > 0 ? bound : readBound();
  return showOverBuilt(path, ftBuildBound(std::min(statedSize(host, user, path), within)), label, mfail);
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
