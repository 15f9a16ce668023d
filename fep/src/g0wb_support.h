/* Helpers of the generic workbench's method files: the argument check of the method shape,
 * schema constants read by name, and the trace of a failed step. Static to each unit. */
#ifndef FEP_SRC_G0WB_SUPPORT_H
#define FEP_SRC_G0WB_SUPPORT_H

#include "fep/feputil/g7fepFcts.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_string.h"

#include <string_view>

/* A missing required pointer argument: reported as a fatal argument error and status 10. */
#define WB_REQUIRE(arg)                                                         \
  do {                                                                          \
    if ((arg) == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, #arg, func, __LINE__); \
  } while (0)

/* The process cache of the home store (g0GenWB_vars.cpp). */
extern "C" PLTcache g0CtxObjCache;
SYS_HIDDEN PLTstatus wbEnsureCache(const char* label);
/* Adds a copy of `obj` (none stays none) under a new copy of `key`. */
SYS_HIDDEN PLTstatus wbCacheCopy(const char* label, const char* key, ObjectPtr obj);

namespace {

/* The value of a class constant (g7fepGetConstant) as a new heap string (sys_string_free),
 * none when the constant has no value; a constant that cannot be read gives the schema's
 * status. The lookup's own mfail stays apart from the method's. */
[[maybe_unused]] PLTstatus wbGetConstant(PLTconstString cls, PLTconstString name, char** value) {
  *value = nullptr;
  string v = nullptr;
  integer own = 0;
  PLTstatus st = g7fepGetConstant(cls, name, &v, &own);
  if (st == 0 && v) *value = sys_string_dup(v);
  nlsStrFree(v);
  return st;
}

/* After a step: traces a failing status or an application failure; true when the
 * sequence ends here. */
[[maybe_unused]] bool wbFailed(const char* label, const char* call, PLTstatus dstat, integer mfail) {
  if (dstat != 0) {
    feput_trace_failed(label, call);
    return true;
  }
  if (mfail != 0) {
    feput_trace_mfailed(label, call);
    return true;
  }
  return false;
}

/* 1 when `cls` is `ancestor` or below it. */
[[maybe_unused]] int wbIsUnder(PLTconstString cls, PLTconstString ancestor) {
  int flag = 0;
  if (!cls || !ancestor || ulyIsSubClass(ancestor, cls, &flag) != 0) return 0;
  return flag;
}

[[maybe_unused]] bool wbEqual(const char* a, const char* b) { return a && b && std::string_view(a) == b; }

/* Takes every item display relation whose Left, or else whose Right, is `obid` out of the
 * list and disposes of it, last first; an empty end matches nothing. */
[[maybe_unused]] PLTstatus wbRemoveRelationsOf(const char* label, SetOfObjects list, const char* obid) {
  if (!obid || !*obid) return 0;
  for (int i = low_set_size(list) - 1; i >= 0; --i) {
    auto* rel = static_cast<ObjectPtr>(low_set_get(list, i));
    string left = nullptr, right = nullptr;
    PLTstatus dstat = objGetAttribute(rel, "Left", &left);
    bool match = dstat == 0 && wbEqual(left, obid);
    if (dstat == 0 && !match) {
      dstat = objGetAttribute(rel, "Right", &right);
      match = dstat == 0 && wbEqual(right, obid);
    }
    if (dstat != 0) {
      feput_trace_failed(label, "objGetAttribute");
      return dstat;
    }
    if (match) objDispose(static_cast<ObjectPtr>(low_set_remove(list, i)));
  }
  return 0;
}

}  // namespace

#endif
