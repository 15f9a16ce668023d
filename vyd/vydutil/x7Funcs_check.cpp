// Checks of the x7Funcs unit asked before files are handled: which exchange-map files one
// operation has already handled. The set of handled names is the caller's; it stays in
// the order the names came, and the platform's set answers a search from its index.
#include "vyd/vydutil/x7Funcs.h"

#include "plt/set.h"
#include "sysutil/feput_debug.h"

extern "C" PLTstatus x7FileExistsInObjectSet(SetOfStrings pSetOfModels, VYDConstString catia_exchange_file,
                                             int* exists, integer* mfail) {
  *mfail = 0;
  *exists = 0;
  if (low_set_find_str(pSetOfModels, catia_exchange_file) >= 0) {
    *exists = 1;
    feput_trace("x7FileExistsInObjectSet", "Model already in use, no further copy action");
  } else {
    low_set_add_str(pSetOfModels, catia_exchange_file);
  }
  return 0;
}
