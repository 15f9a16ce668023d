// The site library of the transfer road's home: the models' supply hook. Its standard
// implementation stands on a class above the models, which the models do not reach; a site
// whose vault files are all on line answers that nothing is to be supplied.
#include <cstring>

#include "plt/plt.h"

namespace {

// (model, workbench, dest, out supplied object, integer* mfail).
PLTstatus nothingToSupply(void** a) {
  **static_cast<ObjectPtr**>(a[3]) = nullptr;
  **static_cast<integer**>(a[4]) = 0;
  return 0;
}

}  // namespace

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* entry) {
  if (std::strcmp(method, "g0GenModg3SupplyObject") != 0) return PLT_ERR_NOMETHOD;
  *entry = nothingToSupply;
  return 0;
}
