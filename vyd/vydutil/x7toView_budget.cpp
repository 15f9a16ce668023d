// The budget of the walks of one viewer file, and the texts that end a walk past it or
// past the ids one file numbers.
#include "vyd/vydutil/x7toView_budget.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "plt/cfg.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"

namespace x7view {

namespace {

constexpr uint64_t kDefaultVisits = 1000000;
constexpr integer kFailed = 1001;

}  // namespace

WalkBudget::WalkBudget(sysObjSet* set) {
  uint64_t extra = kDefaultVisits;
  string v = nullptr;  // the configuration's text
  if (cfgGetValue("VYD_VIEWER_MAX_VISITS", &v) == 0 && v && *v) {
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(v, &end, 10);
    if (errno == 0 && *end == '\0' && n > 0) extra = static_cast<uint64_t>(n);
  }
  limit_ = addCapped(set ? static_cast<uint64_t>(sys_objset_obj_count(set)) : 0, extra);
}

PLTstatus tooManyOccurrences(const char* label, uint64_t occurrences, integer* mfail) {
  feput_trace(label, "At least %llu occurrences: too many for one viewer file",
              static_cast<unsigned long long>(occurrences));
  *mfail = kFailed;
  return uiShowText1("103x0WkBnch03", "OCCURRENCES", std::to_string(occurrences).c_str(), 0, kFailed, "x7toView",
                     label, __LINE__);
}

PLTstatus idsPastRange(const char* label, uint64_t reached, integer* mfail) {
  feput_trace(label, "Id %llu reached: past the ids of one viewer file", static_cast<unsigned long long>(reached));
  *mfail = kFailed;
  return uiShowText1("103x0WkBnch04", "IDS", std::to_string(reached).c_str(), 0, kFailed, "x7toView", label,
                     __LINE__);
}

}  // namespace x7view
