// What the file exits of the save road share.
#include "vyd/src/x3SaveRoad.h"

#include "platform/msg/pltmess.h"
#include "plt/db.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "plt/os.h"

namespace x3 {

PLTstatus displayedName(ObjectPtr obj, std::string* name, integer* mfail) {
  PLTstatus dstat = _InflateDisplayedNameAtClass(nullptr, 0, obj, mfail);
  string v = nullptr;
  // The attribute is read whatever the inflation returned, so *name is overwritten in either case,
  // with an empty string for an unset value. Callers check both the status and *mfail before they
  // use it.
  objGetAttribute(obj, "DisplayedName", &v);
  *name = v ? v : "";
  return dstat;
}

// Takes over `text`: it is trimmed and added first and released last, so the caller must not use
// or free it afterwards.
void appendTrimmed(SetOfStrings lines, string text) {
  low_set_add_str(lines, low_trimwr(text));
  nlsStrFree(text);
}

// Each step runs only after a good one before it, so a failing status leaves `lines` as it was;
// the parameter set is destroyed either way.
PLTstatus appendPairText(const char* id, const std::string& disp1, const std::string& disp2, SetOfStrings lines) {
  NVSET params = nullptr;
  string text = nullptr;
  PLTstatus dstat = dlow_nvs_set(&params, "DISP1", disp1.c_str());
  if (dstat == 0) dstat = dlow_nvs_set(&params, "DISP2", disp2.c_str());
  if (dstat == 0) dstat = nlsGetText(id, params, &text);
  if (dstat == 0) appendTrimmed(lines, text);
  dlow_nvs_destroy(&params);
  return dstat;
}

PLTstatus appendObjectsText(const char* id, ObjectPtr first, ObjectPtr second, SetOfStrings lines, integer* mfail) {
  std::string disp1, disp2;
  PLTstatus dstat = displayedName(first, &disp1, mfail);
  if (dstat == 0 && *mfail == 0) dstat = displayedName(second, &disp2, mfail);
  if (dstat == 0 && *mfail == 0) dstat = appendPairText(id, disp1, disp2, lines);
  return dstat;
}

PLTstatus storeInOwnFrame(ObjectPtr obj, integer* mfail) {
  return storeInOwnFrame(obj, [](integer*) { return PLTstatus(0); }, mfail);
}

// Two kinds of failure meet here. If a step sets `failure` to 1001 with status 0, the store is
// skipped, the frame is cleared, *mfail becomes 1001 and 0 is returned. A failing status is
// returned itself, and `failure` is then not passed on.
PLTstatus storeInOwnFrame(ObjectPtr obj, const std::function<PLTstatus(integer* failure)>& steps, integer* mfail) {
  string c = nullptr;
  objGetClass(obj, &c);
  const std::string cls = c ? c : "";
  integer frame = 0, failure = 0;
  PLTstatus dstat = _BeginDbFrame(cls.c_str(), 0, cls.c_str(), &frame, mfail);
  if (dstat || *mfail) return dstat;
  dstat = steps(&failure);
  if (dstat == 0 && failure == 0) dstat = _UpdateDbObjectAtClass(nullptr, 0, obj, &failure);
  if (dstat || failure) {
    // The clear reports into its own variable, so its outcome cannot replace the failure that led
    // to it.
    integer cleared = 0;
    _ClearDbFrame(cls.c_str(), 0, cls.c_str(), frame, &cleared);
    if (dstat == 0) *mfail = failure;
  } else {
    dstat = _EndDbFrame(cls.c_str(), 0, cls.c_str(), frame, mfail);
  }
  low_freespace(&frame);
  return dstat;
}

PLTstatus registerCopied(const char* label, const char* cls, const char* host, const char* user, const char* path,
                         ObjectPtr* regObj, integer* mfail) {
  ObjectPtr unreg = nullptr;
  *regObj = nullptr;
  const char* step = "ExtFindFitToRegister";
  PLTstatus dstat = _ExtFindFitToRegister(cls, 0, cls, host, path, &unreg, mfail);
  if (dstat == 0 && *mfail == 0 && unreg) {
    step = "RegisterAs";
    dstat = _RegisterAs(cls, 0, cls, unreg, regObj, mfail);
  }
  // Whatever kept the registered object from coming back (a failing status too, or no
  // object to register: no vault directory holds the path, or it is registered already)
  // would leave the copy behind without an object.
  if (dstat || *mfail || !*regObj) {
    objDispose(*regObj);
    *regObj = nullptr;
    // The caller gets the registration's status and *mfail, not the removal's result. With no
    // object to register both can be 0, so a null *regObj is the sign to test for.
    osRemove(host, user, path);
    feput_trace(label, "osRemoved after %s:%s\n", step, path);
  }
  objDispose(unreg);
  return dstat;
}

}  // namespace x3
