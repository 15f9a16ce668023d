// Until the file services are in this library, the transfer links against these weak
// ones; the real ones replace them at link time and this file goes with the merge that
// brings them. The properties writer writes none; the registered-path test is whole.
#include "plt/set.h"
#include "vyd/vydutil/x7toCat_pending.h"

extern "C" __attribute__((weak)) PLTstatus x7SetObjMgrUserDefProps(sysObj* /*pObj*/, ObjectPtr /*mpObj*/,
                                                                   integer* mfail) {
  *mfail = 0;
  return 0;
}

extern "C" __attribute__((weak)) PLTstatus x7FileExistsInObjectSet(SetOfStrings pSetOfModels,
                                                                   VYDConstString catia_exchange_file, int* exists,
                                                                   integer* mfail) {
  *mfail = 0;
  *exists = low_set_find_str(pSetOfModels, catia_exchange_file) >= 0 ? 1 : 0;
  if (!*exists) low_set_add_str(pSetOfModels, catia_exchange_file);
  return 0;
}
