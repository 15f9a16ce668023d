// x1DmVCre, x1DmVGet, x1DmVQry, x1DmVUpd: the dialogs of the stored DMU volumes. The
// create and update dialogs refuse a box whose minimum is not below its maximum on an
// axis; every dialog moves the box between millimetres (stored) and inches (shown) while
// VYD_SHOW_BB_INCHES is exactly "YES". Creating, querying and updating is the platform's.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"
#include "vyd/src/x1DmuBox.h"
#include "vyd/vydutil/x7DMUFnc.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

extern "C" {
PLTstatus vydx1DmVCreValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                    SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                    integer* mfail);
PLTstatus vydx1DmVUpdValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                    SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                    integer* mfail);
PLTstatus vydx1DmVQryValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                    SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                    integer* mfail);
PLTstatus vydx1DmVGetSetDialogDefaults(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                       SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
PLTstatus vydx1DmVUpdSetDialogDefaults(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                       SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
}

namespace {

using x1dmubox::convertBox;
using x1dmubox::kBox;

PLTstatus validateBox(const char* cls, const char* label, ObjectPtr this_, PLTconstString originClassName,
                      ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                      integer* mfail, bool checked) {
  PLTstatus st = Args(label, cls)
                     .need(this_, "this")
                     .need(badArgs, "badArgs")
                     .need(mfail, "mfail")
                     .need(extraStr, "extraStr")
                     .need(extraObj, "extraObj")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  auto steps = [&]() -> PLTstatus {
    if (checked) {
      G0_CALL(label, "x7CheckBBox", x7CheckBBox(this_, mfail));
      if (*mfail) {
        *mfail = 1001;
        return 0;
      }
    } else {
      G0_STEP(label, "_ValidateDialogAtClass",
              _ValidateDialogAtClass(cls, 1, this_, originClassName, originObject, extraStr, extraObj, badArgs,
                                     mfail));
    }
    return convertBox(label, this_, this_, false, mfail);
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

// The inherited filling, then the stored volume's box shown in the display unit. The
// origin object is the volume the dialog is opened on; a dialog without one keeps what
// the inherited step gave it.
PLTstatus showBox(const char* cls, const char* label, ObjectPtr this_, PLTconstString originClassName,
                  ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail) {
  PLTstatus st = Args(label, cls)
                     .need(this_, "this")
                     .need(mfail, "mfail")
                     .need(extraStr, "extraStr")
                     .need(extraObj, "extraObj")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_SetDialogDefaultsAtClass",
            _SetDialogDefaultsAtClass(cls, 1, this_, originClassName, originObject, extraStr, extraObj, mfail));
    if (!originObject) return 0;
    return convertBox(label, originObject, this_, true, mfail);
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

}  // namespace

// A bound without value reads as an empty text, and so as 0.
extern "C" PLTstatus x7CheckBBox(ObjectPtr this_, int* mfail) {
  static const char label[] = "x7CheckBBox";
  *mfail = 0;
  for (int a = 0; a < 3; ++a) {
    const char* lo = attr(this_, kBox[2 * a]);
    const char* hi = attr(this_, kBox[2 * a + 1]);
    const std::string min = lo ? lo : "", max = hi ? hi : "";
    double vmin = 0, vmax = 0;
    x7ReadDmuNumber(min.c_str(), &vmin);
    x7ReadDmuNumber(max.c_str(), &vmax);
    if (vmin < vmax) continue;
    NVSET inserts = nullptr;
    PLTstatus st = dlow_nvs_set(&inserts, "MINVAL", min.c_str());
    if (st == 0) st = dlow_nvs_set(&inserts, "MAXVAL", max.c_str());
    if (st == 0) st = uiShowText("32Neighbour190", inserts, 0, *mfail, "x1DmV", label, __LINE__);
    if (st == 0) *mfail = 1001;
    dlow_nvs_destroy(&inserts);
    return st;
  }
  return 0;
}

extern "C" PLTstatus vydx1DmVCreValidateDialog(ObjectPtr this_, PLTconstString originClassName,
                                               ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj,
                                               SetOfStrings* badArgs, integer* mfail) {
  return validateBox("x1DmVCre", "x1DmVCre:ValidateDialog", this_, originClassName, originObject, extraStr, extraObj,
                     badArgs, mfail, true);
}

extern "C" PLTstatus vydx1DmVUpdValidateDialog(ObjectPtr this_, PLTconstString originClassName,
                                               ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj,
                                               SetOfStrings* badArgs, integer* mfail) {
  return validateBox("x1DmVUpd", "x1DmVUpd:ValidateDialog", this_, originClassName, originObject, extraStr, extraObj,
                     badArgs, mfail, true);
}

extern "C" PLTstatus vydx1DmVQryValidateDialog(ObjectPtr this_, PLTconstString originClassName,
                                               ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj,
                                               SetOfStrings* badArgs, integer* mfail) {
  return validateBox("x1DmVQry", "x1DmVQry:ValidateDialog", this_, originClassName, originObject, extraStr, extraObj,
                     badArgs, mfail, false);
}

extern "C" PLTstatus vydx1DmVGetSetDialogDefaults(ObjectPtr this_, PLTconstString originClassName,
                                                  ObjectPtr originObject, SetOfStrings* extraStr,
                                                  SetOfObjects* extraObj, integer* mfail) {
  return showBox("x1DmVGet", "x1DmVGet:SetDialogDefaults", this_, originClassName, originObject, extraStr, extraObj,
                 mfail);
}

extern "C" PLTstatus vydx1DmVUpdSetDialogDefaults(ObjectPtr this_, PLTconstString originClassName,
                                                  ObjectPtr originObject, SetOfStrings* extraStr,
                                                  SetOfObjects* extraObj, integer* mfail) {
  return showBox("x1DmVUpd", "x1DmVUpd:SetDialogDefaults", this_, originClassName, originObject, extraStr, extraObj,
                 mfail);
}

METHOD_ENTRY(vydx1DmVCreValidateDialog)
METHOD_ENTRY(vydx1DmVGetSetDialogDefaults)
METHOD_ENTRY(vydx1DmVQryValidateDialog)
METHOD_ENTRY(vydx1DmVUpdSetDialogDefaults)
METHOD_ENTRY(vydx1DmVUpdValidateDialog)
