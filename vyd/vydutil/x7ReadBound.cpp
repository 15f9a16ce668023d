// The bound of the files read from outside, from the configuration.
#include "vyd/vydutil/x7ReadBound.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A positive whole number of the configuration under `key`, at most `most` (a larger one
// is cut to it and the server's error output told); anything else keeps `fallback`.
long long setting(const char* key, long long fallback, long long most) {
  string v = nullptr;  // the configuration's
  if (cfgGetValue(key, &v) != 0 || !v || !*v) return fallback;
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(v, &end, 10);
  if (!end || *end != '\0' || n <= 0) return fallback;
  if (errno != ERANGE && n <= most) return n;
  noteSettingCut(key, v, std::to_string(most).c_str());
  return most;
}

}  // namespace

long long readBound() { return setting("VYD_MAX_READ_FILE_MB", kDefaultMiB, kCeiling >> 20) << 20; }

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

namespace {

// What a read into a set counts for each line it keeps beside its bytes (plt/ft.h).
constexpr long long kSetLineCost = 48;

// A read into a set of a file that states no size, refused for what it builds, followed
// again line by line as the platform judged it: the bytes read so far, each line with its
// cost, against what a file of those bytes may build.
struct Judged {
  long long bytes = 0, kept = 0;
  bool over = false;
};

void judgeLine(PLTconstString line, void* data) {
  auto* j = static_cast<Judged*>(data);
  if (j->over) return;
  j->bytes += static_cast<long long>(line ? std::strlen(line) : 0) + 1;  // unconverted: its CR counted
  j->kept += kSetLineCost;
  j->over = j->bytes + j->kept > ftBuildBound(j->bytes);
}

// The size by which a read of `path` within `within` bytes was judged when it was refused
// for what its lines build: where the file states its size, that size; where it states
// none (a /proc file), the bytes read up to the refusal, found by reading it again to that
// point (to within the chunk the platform reads at once, and a line's bytes up to a NUL in
// it, the only length a line handed over has). No read again where every size within the
// bound may build the same.
long long judgedSize(const char* host, const char* user, const char* path, long long within) {
  const long long stated = std::min(statedSize(host, user, path), within);
  if (stated > 0 || ftBuildBound(within) == ftBuildBound(0)) return stated;
  Judged j;
  ftStatus_t ftstat = 0;
  if (ftReadLinesEachWithin(host, user, path, 0, within, judgeLine, &j, &ftstat) != 0) return stated;
  return std::min(j.bytes, within);
}

}  // namespace

PLTstatus showRefusal(ftStatus_t ftstat, const char* host, const char* user, const char* path, const char* label,
                      integer* mfail, long long bound) {
  if (ftstat != FT_OVER_COST) return showOverBound(path, label, mfail, bound);
  const long long within = bound > 0 ? bound : readBound();
  return showOverBuilt(path, ftBuildBound(judgedSize(host, user, path, within)), label, mfail);
}

void noteSettingCut(const char* key, const char* asked, const char* taken) {
  static std::mutex lock;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> hold(lock);
  if (!told.insert(key).second) return;
  std::fprintf(stderr, "%s=%s asks more than the server allows: %s is taken\n", key, asked, taken);
}

// The bytes of the longest DMU line as a file holds it: kDmuLongestLine counts its line end
// as one byte, but a file written for a WINDOWS host ends each line with CR LF.
constexpr long long kDmuLongestLineBytes = kDmuLongestLine + 1;

long long dmuOccurrenceBudget() {
  return setting("VYD_DMU_MAX_OCCURRENCES", kDefaultDmuOccurrences, kCeiling / kDmuLongestLineBytes);
}

long long dmuReadBound() { return dmuOccurrenceBudget() * kDmuLongestLineBytes; }

}  // namespace x7bound
