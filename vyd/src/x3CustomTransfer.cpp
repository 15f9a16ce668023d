// Transfer hooks: the site's pre-step and preparation steps of a transfer to CATIA (no
// effect by default), items in sending mode with the objects they send, the order of an
// item's models, embedded product structures, and the assembly save from the CAD side
// wrapped with the context-object cache.
#include "vyd/src/x3Custom.h"

#include "fep/svr/methodentry.h"
#include "plt/cfg.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

extern "C" PLTstatus vydx0WkBnchx3ToCatiaPre(PLTconstString classname, PLTconstString ComStat, integer* mfail) {
  (void)ComStat;
  X3_REQUIRE({{classname, "classname"}, {mfail, "mfail"}});
  return x3::neutral("x0WkBnch:x3ToCatiaPre", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ToCatiaPre)

extern "C" PLTstatus vydx0WkBnchx3PrepPartsForToCatia(ObjectPtr WkBnchObj, PLTconstString catiaVersion,
                                                      SetOfStrings pPartObids, SetOfStrings pRel_PartObids,
                                                      SetOfStrings pRel_RelObids, integer* mfail) {
  X3_REQUIRE({{WkBnchObj, "WkBnchObj"},
              {catiaVersion, "catiaVersion"},
              {pPartObids, "pPartObids"},
              {pRel_PartObids, "pRel_PartObids"},
              {pRel_RelObids, "pRel_RelObids"},
              {mfail, "mfail"}});
  return x3::neutral("x0WkBnch:x3PrepPartsForToCatia", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3PrepPartsForToCatia)

extern "C" PLTstatus vydx0WkBnchx3PrepModelsForToCatia(ObjectPtr WkBnchObj, SetOfObjects pSetOfTCTItems,
                                                       integer* mfail) {
  X3_REQUIRE({{WkBnchObj, "WkBnchObj"}, {pSetOfTCTItems, "pSetOfTCTItems"}, {mfail, "mfail"}});
  return x3::neutral("x0WkBnch:x3PrepModelsForToCatia", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3PrepModelsForToCatia)

// While the save runs, whatever needs the workbench context object takes it from the
// cache. Once the cache is set it is disposed and emptied on every way out: left set, the
// next message of any session would read this context object.
extern "C" PLTstatus vydx0WkBnchx3SaveAssmMg(PLTconstString ClassName, SetOfStrings vStrSet, int* updateOk,
                                             SetOfStrings* vStrSet_Send, integer* mfail) {
  static const char label[] = "x0WkBnch:x3SaveAssmMg";
  X3_REQUIRE({{ClassName, "ClassName"},
              {vStrSet, "vStrSet"},
              {updateOk, "updateOk"},
              {vStrSet_Send, "vStrSet_Send"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *vStrSet_Send = nullptr;
  PLTstatus dstat = x7ReStoreCtx("g0GenWB", &x0CtxObjCache, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _x3SaveAssm(ClassName, 0, ClassName, vStrSet, updateOk, vStrSet_Send, mfail);
  objDispose(x0CtxObjCache);
  x0CtxObjCache = nullptr;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3SaveAssmMg)

extern "C" PLTstatus vydx0CTItemx3HasSendingObjs(ObjectPtr ctItemObj, int* bSendingMode, integer* mfail) {
  X3_REQUIRE({{ctItemObj, "ctItemObj"}, {bSendingMode, "bSendingMode"}, {mfail, "mfail"}});
  return x3::prefixSwitch("x0CTItem:x3HasSendingObjs", "VYD_SENDING_PREFIX", ctItemObj, bSendingMode, mfail);
}
METHOD_ENTRY(vydx0CTItemx3HasSendingObjs)

extern "C" PLTstatus vydx0CTItemx3GetSendingObjs(ObjectPtr ctItemObj, ObjectPtr wkBnchObj, SetOfObjects* sendingObjs,
                                                 integer* mfail) {
  static const char label[] = "x0CTItem:x3GetSendingObjs";
  X3_REQUIRE({{ctItemObj, "ctItemObj"}, {wkBnchObj, "wkBnchObj"}, {sendingObjs, "sendingObjs"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *sendingObjs = low_set_create(8);
  PLTstatus dstat = x7GetSendingObjs(ctItemObj, wkBnchObj, sendingObjs, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTItemx3GetSendingObjs)

extern "C" PLTstatus vydx0CTItemx3SortModelsByCus(ObjectPtr ctItemObj, SetOfObjects* modelObjs,
                                                  SetOfObjects* modRepObjs, integer* mfail) {
  X3_REQUIRE({{ctItemObj, "ctItemObj"}, {modelObjs, "modelObjs"}, {modRepObjs, "modRepObjs"}, {mfail, "mfail"}});
  X3_REQUIRE({{*modelObjs, "*modelObjs"}, {*modRepObjs, "*modRepObjs"}});
  return x3::neutral("x0CTItem:x3SortModelsByCus", mfail);
}
METHOD_ENTRY(vydx0CTItemx3SortModelsByCus)

extern "C" PLTstatus vydx0CTItemx3IsCompStrctToChange(ObjectPtr ItemObj, int* bCompStructChange, integer* mfail) {
  X3_REQUIRE({{ItemObj, "ItemObj"}, {bCompStructChange, "bCompStructChange"}, {mfail, "mfail"}});
  *bCompStructChange = 0;
  return x3::neutral("x0CTItem:x3IsCompStrctToChange", mfail);
}
METHOD_ENTRY(vydx0CTItemx3IsCompStrctToChange)
