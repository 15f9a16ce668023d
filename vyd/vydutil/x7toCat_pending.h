/* The file services that the transfer calls and that are not in this library yet; the
 * weak definitions beside this header stand for them until they are. */
#ifndef VYD_VYDUTIL_X7TOCAT_PENDING_H
#define VYD_VYDUTIL_X7TOCAT_PENDING_H
#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C
PLTstatus x7SetObjMgrUserDefProps(sysObj* pObj, ObjectPtr mpObj, integer* mfail);
PLTstatus x7FileExistsInObjectSet(SetOfStrings pSetOfModels, VYDConstString catia_exchange_file, int* exists,
                                  integer* mfail);
PLT_END_C
#endif
