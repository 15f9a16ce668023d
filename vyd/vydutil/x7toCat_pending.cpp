// Until the file services' user-defined properties writer is in this library, the parts
// pass links against this weak one, which writes no properties; the real one replaces it
// at link time and this file goes with the merge that brings it.
#include "plt/types.h"
#include "sysutil/sys_objset.h"

extern "C" __attribute__((weak)) PLTstatus x7SetObjMgrUserDefProps(sysObj* /*pObj*/, ObjectPtr /*mpObj*/,
                                                                   integer* mfail) {
  *mfail = 0;
  return 0;
}
