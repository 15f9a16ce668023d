// The shared pieces of the exits' defaults.
#include "vyd/src/x3Custom.h"

#include <cstring>

#include "fep/feputil/g7fepFcts.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"

namespace x3 {

// The loop does not stop at the first null, so a call with two missing arguments reports both by
// name before the closing "x3Custom" report. That last report supplies the status handed back.
PLTstatus requireArgs(const char* func, int line, std::initializer_list<Required> args) {
  PLTstatus dstat = 0;
  for (const Required& a : args)
    if (a.value == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, a.name, func, line);
  if (dstat != 0) return uiShowFatalError(PLT_ERR_ARG, "x3Custom", func, line);
  return 0;
}

PLTstatus neutral(const char* label, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  feput_trace_end(label, 0, 0);
  return 0;
}

PLTstatus prefValue(const char* prefClass, const char* attr, std::string* value, bool* set, integer* mfail) {
  *set = false;
  ObjectPtr pref = nullptr;
  // A status or an mfail from the lookup skips the read, and *set, cleared beforehand, then tells
  // the caller to leave *value alone.
  PLTstatus dstat = _GetPrefFromSesObj(prefClass, 0, prefClass, &pref, mfail);
  if (dstat == 0 && *mfail == 0 && pref) {
    string v = nullptr;
    dstat = objGetAttribute(pref, attr, &v);
    // The text goes into the caller's std::string before the preference object is disposed, so the
    // result does not depend on that object.
    if (dstat == 0 && v) *value = v, *set = true;
  }
  objDispose(pref);
  return dstat;
}

int prefixMatches(const char* keyValue, const char* partNumber) {
  if (!keyValue) return 0;
  if (!*keyValue) return 1;
  // With the key "AB", "AB12" matches, while "ab12" and "A" do not. The null and empty keys are
  // settled above, so strncmp gets two real strings here.
  return partNumber && std::strncmp(partNumber, keyValue, std::strlen(keyValue)) == 0 ? 1 : 0;
}

PLTstatus prefixSwitch(const char* label, const char* key, ObjectPtr obj, int* answer, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *answer = 0;
  string prefix = nullptr, partNumber = nullptr;
  PLTstatus dstat = cfgGetValue(key, &prefix);
  if (dstat == 0) dstat = objGetAttribute(obj, "PartNumber", &partNumber);
  if (dstat == 0) *answer = prefixMatches(prefix, partNumber);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

PLTstatus attrCopy(ObjectPtr obj, const char* attr, string* answer) {
  string v = nullptr;
  PLTstatus dstat = objGetAttribute(obj, attr, &v);
  if (dstat == 0 && v) *answer = nlsStrDup(v);
  return dstat;
}

PLTstatus queryIn(const char* cls, SetOfStrings select, const char* dbName, SetOfObjects* found, integer* mfail) {
  *found = nullptr;
  if (dbName && *dbName) return _QueryWhereByDbName(cls, 0, cls, select, 1, dbName, found, mfail);
  return _QueryDbObject(cls, 0, cls, select, 0, 0, 1, found, mfail);
}

PLTstatus firstOf(const char* cls, SetOfStrings select, const char* dbName, ObjectPtr* out, integer* mfail) {
  *out = nullptr;
  SetOfObjects found = nullptr;
  PLTstatus dstat = queryIn(cls, select, dbName, &found, mfail);
  if (dstat == 0 && *mfail == 0 && low_set_size(found) > 0)
    dstat = objCopy(static_cast<ObjectPtr>(low_set_get(found, 0)), out);
  // The set goes on every path, failures included, which is why *out receives a copy and not the
  // set's own element.
  ulyObjDisposeAll(&found);
  return dstat;
}

PLTstatus selectEq(const char* attr, const char* value, SetOfStrings* select) {
  PLTstatus dstat = oiSqlCreateSelect(select);
  // A null value is compared as the empty text. The caller disposes the select.
  if (dstat == 0) dstat = oiSqlWhereEQ(select, attr, value ? value : "");
  return dstat;
}

bool isUnderClass(const char* cls, const char* ancestor) {
  MetaPtr meta = nullptr;
  // The order of the conditions matters: meta is used only after its lookup answered 0. A failing
  // lookup counts as not being below the ancestor.
  return cls && oiMetaGetDefaultMeta(&meta) == 0 && g7IsUnderParent(meta, cls, ancestor);
}

bool isUnder(ObjectPtr obj, const char* ancestor) {
  string cls = nullptr;
  return obj && objGetClass(obj, &cls) == 0 && isUnderClass(cls, ancestor);
}

}  // namespace x3
