/* Helpers of the generic workbench's method files: the argument check of the method shape,
 * schema constants read by name, and the trace of a failed step. Static to each unit. */
#ifndef FEP_SRC_G0WB_SUPPORT_H
#define FEP_SRC_G0WB_SUPPORT_H

#include "fep/feputil/g7fepFcts.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_string.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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
/* The workbench context held for the running message under its home name (g0GenWB_ctx.cpp),
 * (null: whatever its name), or null; the object itself, not a copy. */
SYS_HIDDEN ObjectPtr wbHeldCtx(PLTconstString name);
/* Something else is stored under `name`: the held context goes unwritten. */
SYS_HIDDEN void wbForgetHeldCtx(PLTconstString name);
/* Counts the contexts that became held or were forgotten: an index of a held context's
 * lists is of one turn, even when a later context is given the same address. */
SYS_HIDDEN unsigned wbHeldCtxTurn();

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

/* Takes every item display relation whose Left, or else whose Right, is one of `obids` out
 * of the list and disposes of it; the others keep their order. One pass over the list,
 * however many objects go (a branch of thousands deleted at once stays linear); an empty
 * end matches nothing. */
[[maybe_unused]] PLTstatus wbRemoveRelationsOf(const char* label, SetOfObjects list,
                                               const std::unordered_set<std::string_view>& obids) {
  if (obids.empty()) return 0;
  const int n = low_set_size(list);
  std::vector<char> drop(static_cast<size_t>(n), 0);
  bool any = false;
  for (int i = 0; i < n; ++i) {
    auto* rel = static_cast<ObjectPtr>(low_set_get(list, i));
    string left = nullptr, right = nullptr;
    PLTstatus dstat = objGetAttribute(rel, "Left", &left);
    bool match = dstat == 0 && left && *left && obids.count(left);
    if (dstat == 0 && !match) {
      dstat = objGetAttribute(rel, "Right", &right);
      match = dstat == 0 && right && *right && obids.count(right);
    }
    if (dstat != 0) {
      feput_trace_failed(label, "objGetAttribute");
      return dstat;
    }
    drop[static_cast<size_t>(i)] = match;
    any = any || match;
  }
  if (!any) return 0;
  // Taking the members off the end costs nothing; the kept ones go back in their order.
  std::vector<void*> kept;
  kept.reserve(static_cast<size_t>(n));
  for (int i = n - 1; i >= 0; --i) {
    void* e = low_set_remove(list, i);
    if (drop[static_cast<size_t>(i)]) objDispose(static_cast<ObjectPtr>(e));
    else kept.push_back(e);
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) low_set_add(list, *it);
  return 0;
}

[[maybe_unused]] PLTstatus wbRemoveRelationsOf(const char* label, SetOfObjects list, const char* obid) {
  if (!obid || !*obid) return 0;
  return wbRemoveRelationsOf(label, list, std::unordered_set<std::string_view>{obid});
}

}  // namespace

#endif
