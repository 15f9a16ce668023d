// g0PdmItm: creating workbench objects (g3CreateObject, g3CreateWidgetIds): a persistent
// class in a database frame of its own, any other in memory with a fresh OBID.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

extern "C" {
PLTstatus fepg0PdmItmg3CreateObject(PLTconstString classOfNewObj, ObjectPtr dialogObj, ObjectPtr* newObj,
                                    integer* mfail);
PLTstatus fepg0PdmItmg3CreateWidgetIds(PLTconstString className, SetOfObjects itemSet, integer* mfail);
}

extern "C" PLTstatus fepg0PdmItmg3CreateObject(PLTconstString classOfNewObj, ObjectPtr dialogObj, ObjectPtr* newObj,
                                               integer* mfail) {
  static const char func[] = "fepg0PdmItmg3CreateObject";
  static const char label[] = "g0PdmItm:g3CreateObject";
  PLTstatus dstat = 0;
  WB_REQUIRE(classOfNewObj);
  WB_REQUIRE(dialogObj);
  WB_REQUIRE(newObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *newObj = nullptr;
  feput_trace(label, "the classOfNewObj= %s", classOfNewObj);
  MetaPtr meta = nullptr;
  int persistent = 0;
  dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaClassIsPersistent(meta, classOfNewObj, &persistent);
  if (!wbFailed(label, "metaClassIsPersistent", dstat, 0) && persistent == 1) {
    integer frame = 0;
    dstat = _BeginDbFrame(classOfNewObj, 0, classOfNewObj, &frame, mfail);
    if (!wbFailed(label, "_BeginDbFrame", dstat, *mfail)) {
      integer createFail = 0;
      dstat = _CreateObject(classOfNewObj, 0, classOfNewObj, dialogObj, newObj, &createFail);
      if (dstat != 0 || createFail != 0) {
        // Nothing of a failed creation remains.
        integer clearFail = 0;
        _ClearDbFrame(classOfNewObj, 0, classOfNewObj, frame, &clearFail);
        *mfail = createFail;
        wbFailed(label, "_CreateObject", dstat, *mfail);
      } else {
        dstat = _EndDbFrame(classOfNewObj, 0, classOfNewObj, frame, mfail);
        wbFailed(label, "_EndDbFrame", dstat, *mfail);
      }
    }
  } else if (dstat == 0) {
    dstat = _ConstructItem(classOfNewObj, 0, classOfNewObj, newObj, mfail);
    if (!wbFailed(label, "_ConstructItem", dstat, *mfail)) {
      dstat = _g3CreateOBIDAtClass(nullptr, 0, *newObj, mfail);
      wbFailed(label, "_g3CreateOBIDAtClass", dstat, *mfail);
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0PdmItmg3CreateWidgetIds(PLTconstString className, SetOfObjects itemSet, integer* mfail) {
  static const char func[] = "fepg0PdmItmg3CreateWidgetIds";
  static const char label[] = "g0PdmItm:g3CreateWidgetIds";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  for (int i = 0; i < low_set_size(itemSet) && dstat == 0 && *mfail == 0; ++i) {
    dstat = _g3CreateWidgetIdAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(itemSet, i)), mfail);
    wbFailed(label, "_g3CreateWidgetIdAtClass", dstat, *mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0PdmItmg3CreateObject)
METHOD_ENTRY(fepg0PdmItmg3CreateWidgetIds)
