// The PDM part of a node of a save's structure, found by its part number.
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7ipc.h"

extern "C" PLTstatus x7CheckMPPrtExist(sysObj* prtObj, ObjectPtr* mpObj, int* mfail) {
  *mfail = 0;
  *mpObj = nullptr;
  const char* number = prtObj ? sys_obj_slotvalue_get(prtObj, "PARTNUMBER") : nullptr;
  if (!number) return 0;
  SqlPtr select = nullptr;
  SetOfObjects parts = nullptr;
  integer qfail = 0;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "PartNumber", number);
  if (dstat == 0) dstat = _QueryDbObject("Part", 0, "Part", select, 10000, 0, 1, &parts, &qfail);
  // The store answers in creation order: the last one is the newest part of the number.
  if (dstat == 0 && qfail == 0 && low_set_size(parts) > 0)
    dstat = objCopy(static_cast<ObjectPtr>(low_set_get(parts, low_set_size(parts) - 1)), mpObj);
  *mfail = static_cast<int>(qfail);
  ulyObjDisposeAll(&parts);
  oiSqlDispose(&select);
  return dstat;
}
