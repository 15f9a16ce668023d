// g0GenWB: the model swap flags of a workbench (g3SetSwapFlag, g3GetSwapFlag), two lists
// kept in step by index in the model-information object, and the show-models switch
// g0showModel of the stored workbench object (g3ToggleShowModels).
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "plt/objlist.h"

extern "C" {
PLTstatus fepg0GenWBg3SetSwapFlag(PLTconstString className, PLTconstString modelOBID, PLTconstString swapFlag,
                                  integer* mfail);
PLTstatus fepg0GenWBg3GetSwapFlag(PLTconstString className, PLTconstString modelOBID, string* swapFlag,
                                  integer* mfail);
PLTstatus fepg0GenWBg3ToggleShowModels(PLTconstString className, integer* mfail);
}

namespace {

// The model-information object of a workbench class: a private copy with its two lists.
struct ModelInfo {
  // Store name of the object, taken from the class constant. g3SetSwapFlag needs it a second time
  // to put the changed object back in the same place.
  char* name = nullptr;
  ObjectPtr obj = nullptr;
  SetOfStrings ids = nullptr, flags = nullptr;  // the copy's own lists, none when unset
  // Runs on every way out of a caller, early failures included, so no return path has to release
  // anything. The two lists are left alone because they belong to obj.
  ~ModelInfo() {
    objDispose(obj);
    sys_string_free(&name);
  }
};

/* Fetches the object; none kept is mfail 1001. *consistent false when the lists differ
 * in length. */
PLTstatus fetchModelInfo(const char* label, PLTconstString className, ModelInfo* info, bool* consistent,
                         integer* mfail) {
  *consistent = false;
  // The store name comes from a constant of the class, so the name is not fixed here and another
  // workbench class can use another one.
  PLTstatus dstat = wbGetConstant(className, "g0ModInfC", &info->name);
  if (wbFailed(label, "g7fepGetConstant", dstat, 0)) return dstat;
  dstat = _g3GlobPtrGet(className, 0, className, info->name ? info->name : "", &info->obj, mfail);
  if (wbFailed(label, "_g3GlobPtrGet", dstat, *mfail)) return dstat;
  // Here the status is 0 and only mfail tells of the missing object, so callers have to test both
  // before they use the lists.
  if (info->obj == nullptr) {
    feput_trace(label, "No dynamic model information");
    *mfail = 1001;
    return 0;
  }
  dstat = objListGetList(info->obj, "g0ModelIds", &info->ids);
  if (dstat == 0) dstat = objListGetList(info->obj, "g0SwapFlags", &info->flags);
  if (wbFailed(label, "objListGetList", dstat, 0)) return dstat;
  *consistent = low_set_size(info->ids) == low_set_size(info->flags);
  // A difference in length, such as 3 ids and 2 flags, is traced but sets neither dstat nor mfail.
  // Callers must test the consistent flag themselves, because an index into one list then says
  // nothing about the other.
  if (!*consistent) feput_trace(label, "Inconsistency between sets");
  return 0;
}

}  // namespace

// Works on a fetched copy: drops the model's old pair, appends the new one and puts the object
// back. With ids A, B, C and flags 0, 1, 0, setting A to 1 gives B, C, A and 1, 0, 1.
extern "C" PLTstatus fepg0GenWBg3SetSwapFlag(PLTconstString className, PLTconstString modelOBID,
                                             PLTconstString swapFlag, integer* mfail) {
  static const char func[] = "fepg0GenWBg3SetSwapFlag";
  static const char label[] = "g0GenWB:g3SetSwapFlag";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(modelOBID);
  WB_REQUIRE(swapFlag);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  ModelInfo info;
  bool consistent = false;
  dstat = fetchModelInfo(label, className, &info, &consistent, mfail);
  if (dstat == 0 && *mfail == 0 && consistent) {
    // One entry per model: an earlier one goes, and the model's entry stands last.
    for (int i = 0; i < low_set_size(info.ids); ++i) {
      if (!wbEqual(low_set_get_str(info.ids, i), modelOBID)) continue;
      feput_trace(label, "entry exists; remove .. ");
      // Both lists must lose the same index, or every later flag would belong to the wrong model.
      // Removal shifts the entries behind i, which does no harm as the loop ends here.
      nlsStrFree(static_cast<string>(low_set_remove(info.ids, i)));
      nlsStrFree(static_cast<string>(low_set_remove(info.flags, i)));
      break;
    }
    feput_trace(label, "ModelId to set= [%s]", modelOBID);
    feput_trace(label, "swapFlag to set= [%s]", swapFlag);
    // The id goes in first and the flag only if that worked. When either add fails the put below
    // is skipped, so a half-added pair stays in the private copy.
    dstat = objListAdd(info.obj, "g0ModelIds", modelOBID);
    if (dstat == 0) dstat = objListAdd(info.obj, "g0SwapFlags", swapFlag);
    if (!wbFailed(label, "objListAdd", dstat, 0)) {
      // Without this put the change would vanish with info at the return.
      dstat = _g3GlobPtrPut(className, 0, className, info.name, info.obj, mfail);
      wbFailed(label, "_g3GlobPtrPut", dstat, *mfail);
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Answers a string that the caller has to free. It stays null with mfail 0 when the model has no
// entry or the lists differ in length, and null with mfail 1001 when there is no model
// information.
extern "C" PLTstatus fepg0GenWBg3GetSwapFlag(PLTconstString className, PLTconstString modelOBID, string* swapFlag,
                                             integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetSwapFlag";
  static const char label[] = "g0GenWB:g3GetSwapFlag";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(modelOBID);
  WB_REQUIRE(swapFlag);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *swapFlag = nullptr;
  ModelInfo info;
  bool consistent = false;
  dstat = fetchModelInfo(label, className, &info, &consistent, mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && consistent && i < low_set_size(info.ids); ++i) {
    if (!wbEqual(low_set_get_str(info.ids, i), modelOBID)) continue;
    // This string belongs to the list inside info, which is released on return, hence the
    // duplicate for the caller.
    string flag = low_set_get_str(info.flags, i);
    *swapFlag = flag ? nlsStrDup(flag) : nullptr;
    break;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The workbench object is kept under its own class name, so className serves as both class and
// store name. The method reads it, flips one attribute and puts it back.
extern "C" PLTstatus fepg0GenWBg3ToggleShowModels(PLTconstString className, integer* mfail) {
  static const char func[] = "fepg0GenWBg3ToggleShowModels";
  static const char label[] = "g0GenWB:g3ToggleShowModels";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  ObjectPtr wb = nullptr;
  dstat = _g3GlobPtrGet(className, 0, className, className, &wb, mfail);
  if (!wbFailed(label, "_g3GlobPtrGet", dstat, *mfail) && wb == nullptr) {
    // No workbench stored: nothing to toggle, and the caller learns it.
    feput_trace(label, "No workbench object");
    *mfail = 1001;
  }
  if (dstat == 0 && *mfail == 0) {
    string show = nullptr;
    dstat = objGetAttribute(wb, "g0showModel", &show);
    // Only "0" turns into "1". Any other value, an unset attribute included, becomes "0", so the
    // first toggle of an object without the attribute switches the models off.
    if (dstat == 0) dstat = objSetAttribute(wb, "g0showModel", wbEqual(show, "0") ? "1" : "0");
    if (!wbFailed(label, "objSetAttribute", dstat, 0)) {
      dstat = _g3GlobPtrPut(className, 0, className, className, wb, mfail);
      wbFailed(label, "_g3GlobPtrPut", dstat, *mfail);
    }
  }
  objDispose(wb);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenWBg3SetSwapFlag)
METHOD_ENTRY(fepg0GenWBg3GetSwapFlag)
METHOD_ENTRY(fepg0GenWBg3ToggleShowModels)
