// The CATIA file class x0CTFile and the CATDrawing class x0CatDrw: a file object by its
// OBID, in the current scope or in a named database, and the models a CATIA file stands
// for (itself). A lookup reports no
// or several hits only by mfail 1001: a choice between several files is never made.
#include "vyd/src/x3Custom.h"

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/query.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

namespace {

constexpr integer kNotFound = 1001;

// The one object of the result as a copy for the caller; no or several hits give 1001.
PLTstatus theOneHit(const char* label, const char* what, SetOfObjects found, ObjectPtr* componentObj,
                    integer* mfail) {
  if (low_set_size(found) != 1) {
    *mfail = kNotFound;
    feput_trace(label, "%s object NOT found!\n", what);
    return 0;
  }
  *mfail = 0;
  feput_trace(label, "%s object found\n", what);
  return objCopy(static_cast<ObjectPtr>(low_set_get(found, 0)), componentObj);
}

void traceAsk(const char* label, PLTconstString cls, PLTconstString obid, PLTconstString db) {
  feput_trace(label, "ClassName = [%s]\n", cls);
  feput_trace(label, "OBID      = [%s]\n", obid);
  if (db) feput_trace(label, "DB Name   = [%s]\n", db);
}

PLTstatus byObid(const char* label, const char* what, PLTconstString className, PLTconstString componentOBID,
                 ObjectPtr* componentObj, integer* mfail) {
  X3_REQUIRE({{className, "className"}, {componentOBID, "componentOBID"}, {componentObj, "componentObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *componentObj = nullptr;
  traceAsk(label, className, componentOBID, nullptr);
  SetOfStrings select = nullptr;
  SetOfObjects found = nullptr;
  PLTstatus dstat = x3::selectEq("OBID", componentOBID, &select);
  if (dstat == 0) dstat = _QueryWhere(className, 0, className, select, &found, mfail);
  // The count alone decides, also over a failure the query reported.
  if (dstat == 0) dstat = theOneHit(label, what, found, componentObj, mfail);
  ulyObjDisposeAll(&found);
  oiSqlDispose(&select);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Without a database name the lookup is the class's own by OBID alone.
PLTstatus byObidAndDb(const char* label, const char* what, PLTconstString className,
                      PLTconstString componentOBID, PLTconstString componentDbName, ObjectPtr* componentObj,
                      integer* mfail) {
  X3_REQUIRE({{className, "className"}, {componentOBID, "componentOBID"}, {componentObj, "componentObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *componentObj = nullptr;
  PLTstatus dstat = 0;
  if (!componentDbName || !*componentDbName) {
    dstat = _x3GetPartModelViaObid(className, 0, className, componentOBID, componentObj, mfail);
    feput_trace_end(label, dstat, *mfail);
    return dstat;
  }
  traceAsk(label, className, componentOBID, componentDbName);
  SetOfStrings select = nullptr;
  SetOfObjects found = nullptr;
  dstat = x3::selectEq("OBID", componentOBID, &select);
  if (dstat == 0) dstat = _QueryWhereByDbName(className, 0, className, select, 1, componentDbName, &found, mfail);
  if (dstat == 0 && *mfail == 0) dstat = theOneHit(label, what, found, componentObj, mfail);
  ulyObjDisposeAll(&found);
  oiSqlDispose(&select);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTFilex3GetPartModelViaObid(PLTconstString className, PLTconstString componentOBID,
                                                     ObjectPtr* componentObj, integer* mfail) {
  return byObid("x0CTFile:x3GetPartModelViaObid", "Component", className, componentOBID, componentObj, mfail);
}
METHOD_ENTRY(vydx0CTFilex3GetPartModelViaObid)

extern "C" PLTstatus vydx0CTFilex3GetModelViaObidAndDb(PLTconstString className, PLTconstString componentOBID,
                                                      PLTconstString componentDbName, ObjectPtr* componentObj,
                                                      integer* mfail) {
  return byObidAndDb("x0CTFile:x3GetModelViaObidAndDb", "Component", className, componentOBID, componentDbName,
                     componentObj, mfail);
}
METHOD_ENTRY(vydx0CTFilex3GetModelViaObidAndDb)

extern "C" PLTstatus vydx0CatDrwx3GetPartModelViaObid(PLTconstString className, PLTconstString componentOBID,
                                                     ObjectPtr* componentObj, integer* mfail) {
  return byObid("x0CatDrw:x3GetPartModelViaObid", "V5File", className, componentOBID, componentObj, mfail);
}
METHOD_ENTRY(vydx0CatDrwx3GetPartModelViaObid)

extern "C" PLTstatus vydx0CatDrwx3GetModelViaObidAndDb(PLTconstString className, PLTconstString componentOBID,
                                                      PLTconstString componentDbName, ObjectPtr* componentObj,
                                                      integer* mfail) {
  return byObidAndDb("x0CatDrw:x3GetModelViaObidAndDb", "V5File", className, componentOBID, componentDbName,
                     componentObj, mfail);
}
METHOD_ENTRY(vydx0CatDrwx3GetModelViaObidAndDb)

extern "C" PLTstatus vydx0CTFileg3GetModelsViaModRep(ObjectPtr thisObj, SetOfObjects* splitComps, integer* mfail) {
  static const char label[] = "x0CTFile:g3GetModelsViaModRep";
  X3_REQUIRE({{thisObj, "this"}, {splitComps, "splitComps"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // Whatever the caller left in *splitComps is not ours to use or release.
  *splitComps = low_set_create(1);
  ObjectPtr copy = nullptr;
  PLTstatus dstat = objCopy(thisObj, &copy);
  if (dstat == 0 && copy) low_set_add(*splitComps, copy);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFileg3GetModelsViaModRep)
