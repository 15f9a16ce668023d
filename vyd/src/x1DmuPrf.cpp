// x1DmuPrf and x1DmuPrE: the dialogs of the DMU preference. The factor is stored in
// millimetres (x1DmuFactor) and shown and edited as x1DmuDisplayedFactor, in inches while
// VYD_SHOW_BB_INCHES is exactly "YES" (read afresh at every hook); a confirmed factor that
// is empty or below 0 keeps the dialog open. Both classes behave alike under their names.
#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

extern "C" {
PLTstatus vydx1DmuPrfInteractWithUser(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                      SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
PLTstatus vydx1DmuPrfValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                    SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                    integer* mfail);
PLTstatus vydx1DmuPrEInteractWithUser(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                      SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
PLTstatus vydx1DmuPrEValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                    SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                    integer* mfail);
}

namespace {

const char kStored[] = "x1DmuFactor";
const char kShown[] = "x1DmuDisplayedFactor";

// The inch display is on only for exactly "YES".
PLTstatus inches(bool* on) {
  string v = nullptr;
  PLTstatus st = cfgGetValue("VYD_SHOW_BB_INCHES", &v);
  *on = st == 0 && v && std::string(v) == "YES";
  return st;
}

// `to` takes the text of `from` unchanged, then, with the inch display on and a text
// there, the text converted.
PLTstatus carry(const char* label, ObjectPtr dialog, const char* from, const char* to, bool toInch, integer* mfail) {
  const char* text = attr(dialog, from);
  const std::string value = text ? text : "";
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, to, text ? value.c_str() : nullptr));
  bool on = false;
  G0_CALL(label, "cfgGetValue VYD_SHOW_BB_INCHES", inches(&on));
  if (!on || value.empty()) return 0;
  Str converted;
  G0_STEP(label, toInch ? "x7ConvertMMToInch" : "x7ConvertInchToMM",
          toInch ? x7ConvertMMToInch(value.c_str(), converted.out(), mfail)
                 : x7ConvertInchToMM(value.c_str(), converted.out(), mfail));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, to, converted.c()));
  return 0;
}

void dumpTraced(ObjectPtr dialog) {
  if (feput_check_debug()) objDump(dialog);
}

PLTstatus interact(const char* cls, const char* label, ObjectPtr this_, PLTconstString originClassName,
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
    G0_STEP(label, "carry", carry(label, this_, kStored, kShown, true, mfail));
    dumpTraced(this_);
    G0_STEP(label, "_InteractWithUserAtClass",
            _InteractWithUserAtClass(cls, 1, this_, originClassName, originObject, extraStr, extraObj, mfail));
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

PLTstatus validate(const char* cls, const char* label, ObjectPtr this_, PLTconstString originClassName,
                   ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                   integer* mfail) {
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
    G0_STEP(label, "carry", carry(label, this_, kShown, kStored, false, mfail));
    dumpTraced(this_);
    const char* factor = attr(this_, kStored);
    if (!factor || !*factor || std::atof(factor) < 0) {
      const PLTstatus shown = uiShowText("32x0DmuPrf020", nullptr, 1, 0, cls, label, __LINE__);
      *mfail = 1001;
      return shown;
    }
    G0_STEP(label, "_ValidateDialogAtClass",
            _ValidateDialogAtClass(cls, 1, this_, originClassName, originObject, extraStr, extraObj, badArgs, mfail));
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

}  // namespace

extern "C" PLTstatus vydx1DmuPrfInteractWithUser(ObjectPtr this_, PLTconstString originClassName,
                                                 ObjectPtr originObject, SetOfStrings* extraStr,
                                                 SetOfObjects* extraObj, integer* mfail) {
  return interact("x1DmuPrf", "x1DmuPrf:InteractWithUser", this_, originClassName, originObject, extraStr, extraObj,
                  mfail);
}

extern "C" PLTstatus vydx1DmuPrfValidateDialog(ObjectPtr this_, PLTconstString originClassName,
                                               ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj,
                                               SetOfStrings* badArgs, integer* mfail) {
  return validate("x1DmuPrf", "x1DmuPrf:ValidateDialog", this_, originClassName, originObject, extraStr, extraObj,
                  badArgs, mfail);
}

extern "C" PLTstatus vydx1DmuPrEInteractWithUser(ObjectPtr this_, PLTconstString originClassName,
                                                 ObjectPtr originObject, SetOfStrings* extraStr,
                                                 SetOfObjects* extraObj, integer* mfail) {
  return interact("x1DmuPrE", "x1DmuPrE:InteractWithUser", this_, originClassName, originObject, extraStr, extraObj,
                  mfail);
}

extern "C" PLTstatus vydx1DmuPrEValidateDialog(ObjectPtr this_, PLTconstString originClassName,
                                               ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj,
                                               SetOfStrings* badArgs, integer* mfail) {
  return validate("x1DmuPrE", "x1DmuPrE:ValidateDialog", this_, originClassName, originObject, extraStr, extraObj,
                  badArgs, mfail);
}

METHOD_ENTRY(vydx1DmuPrEInteractWithUser)
METHOD_ENTRY(vydx1DmuPrEValidateDialog)
METHOD_ENTRY(vydx1DmuPrfInteractWithUser)
METHOD_ENTRY(vydx1DmuPrfValidateDialog)
