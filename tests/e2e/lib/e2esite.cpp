// A site's method library as a home lists it in PLT_SITE_METHOD_LIBRARIES: one row that
// replaces the product's default of x0WkBnch's x3UseZYR.
#include <cstring>

#include "plt/plt.h"

namespace {

// (classname, int* bUseZYR, integer* mfail): the site always uses the add-on.
PLTstatus siteUseZYR(void** a) {
  **static_cast<int**>(a[1]) = 1;
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}

}  // namespace

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* entry) {
  if (std::strcmp(method, "x0WkBnchx3UseZYR") != 0) return PLT_ERR_NOMETHOD;
  *entry = siteUseZYR;
  return 0;
}
