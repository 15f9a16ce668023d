// What the walks of one viewer file may take. Every walk from "ROOT" over the exchange set
// (the synchronisation's recording, the writer's walk of either format, and the count of
// the occurrences a 3DXML file would hold) takes each child it goes down to as one step;
// a child whose walk is known already and adds no work counts as one step too. A walk
// may take as many steps as the exchange set has objects, so that a structure without
// shared uses is never refused, plus VYD_VIEWER_MAX_VISITS (default 1,000,000; a value that
// is no positive number is taken as not set). Past them the walk ends: the user is told
// that the structure has too many occurrences and mfail is 1001. Internal to x7toView.
#ifndef VYD_VYDUTIL_X7TOVIEW_BUDGET_H
#define VYD_VYDUTIL_X7TOVIEW_BUDGET_H

#include <cstdint>

#include "plt/types.h"
#include "sysutil/sys_objset.h"

namespace x7view {

class WalkBudget {
 public:
  explicit WalkBudget(sysObjSet* set);
  // One more step; false once the walk has taken all it may.
  bool take() {
    if (used_ >= limit_) return false;
    ++used_;
    return true;
  }
  uint64_t limit() const { return limit_; }

 private:
  uint64_t limit_ = 0;
  uint64_t used_ = 0;
};

// Occurrences and ids counted past what 64 bits hold stay at this value: far beyond
// every limit, and sums of two of them still fit.
constexpr uint64_t kCountCap = uint64_t{1} << 62;
inline uint64_t addCapped(uint64_t a, uint64_t b) { return a + b >= kCountCap ? kCountCap : a + b; }

// The text that the structure has at least `occurrences` occurrences, too many for one
// viewer file; mfail 1001. The status is the text's.
PLTstatus tooManyOccurrences(const char* label, uint64_t occurrences, integer* mfail);

// The text that the ids of the viewer file pass their range, the structure reaching id
// `reached`; mfail 1001. The status is the text's.
PLTstatus idsPastRange(const char* label, uint64_t reached, integer* mfail);

}  // namespace x7view

#endif
