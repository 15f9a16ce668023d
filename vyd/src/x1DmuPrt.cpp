// x1DmuPrt: the choice of one DMU file among those its opener offers in x0FileList. The
// value set of the part-number field gives exactly those names, and the validation takes
// only a name equal to one of them (whole text, case-sensitive).
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"

using namespace g0tree;

extern "C" {
PLTstatus vydx1DmuPrtx3GetDmuPartNumberVS(ObjectPtr this_, PLTconstString ValueSetName, PLTconstString LvAttribute,
                                          PLTconstString RealClass, ObjectPtr RealObj, SetOfStrings extraStr,
                                          SetOfObjects extraObj, int* uiSort, string* uiTextId,
                                          NVSET* uiTextInserts, SetOfStrings* values, integer* mfail);
PLTstatus vydx1DmuPrtValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                    SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                    integer* mfail);
}

namespace {
const char kCls[] = "x1DmuPrt";
}  // namespace

extern "C" PLTstatus vydx1DmuPrtx3GetDmuPartNumberVS(ObjectPtr this_, PLTconstString ValueSetName,
                                                     PLTconstString LvAttribute, PLTconstString, ObjectPtr,
                                                     SetOfStrings, SetOfObjects, int* uiSort, string* uiTextId,
                                                     NVSET* uiTextInserts, SetOfStrings* values, integer* mfail) {
  static const char label[] = "x1DmuPrt:x3GetDmuPartNumberVS";
  PLTstatus st = Args(label, kCls)
                     .need(this_, "this")
                     .need(ValueSetName, "ValueSetName")
                     .need(LvAttribute, "LvAttribute")
                     .need(uiSort, "uiSort")
                     .need(uiTextId, "uiTextId")
                     .need(uiTextInserts, "uiTextInserts")
                     .need(values, "values")
                     .need(mfail, "mfail")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *uiTextId = nullptr;
  *uiTextInserts = nullptr;
  *values = nullptr;
  *mfail = 0;
  SetOfStrings names = nullptr;  // the dialog's own
  st = objListGetList(this_, "x0FileList", &names);
  if (st == 0 && low_set_size(names) > 0) *values = low_set_cpy_str(nullptr, names);
  feput_trace_end(label, st, *mfail);
  return st;
}

extern "C" PLTstatus vydx1DmuPrtValidateDialog(ObjectPtr this_, PLTconstString originClassName,
                                               ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj,
                                               SetOfStrings* badArgs, integer* mfail) {
  static const char label[] = "x1DmuPrt:ValidateDialog";
  PLTstatus st = Args(label, kCls)
                     .need(this_, "this")
                     .need(badArgs, "badArgs")
                     .need(mfail, "mfail")
                     .need(extraStr, "extraStr")
                     .need(extraObj, "extraObj")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *badArgs = nullptr;
  *mfail = 0;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_ValidateDialogAtClass",
            _ValidateDialogAtClass(kCls, 1, this_, originClassName, originObject, extraStr, extraObj, badArgs, mfail));
    string chosen = nullptr;  // the dialog's own
    SetOfStrings names = nullptr;
    G0_CALL(label, "objGetAttribute x0DmuPartNumber", objGetAttribute(this_, "x0DmuPartNumber", &chosen));
    G0_CALL(label, "objListGetList x0FileList", objListGetList(this_, "x0FileList", &names));
    if (chosen && names && low_set_find_str(names, chosen) >= 0) return 0;
    G0_CALL(label, "uiShowText 970x1DmuPrt001", uiShowText("970x1DmuPrt001", nullptr, 1, 0, kCls, label, __LINE__));
    *mfail = 1001;
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

METHOD_ENTRY(vydx1DmuPrtValidateDialog)
METHOD_ENTRY(vydx1DmuPrtx3GetDmuPartNumberVS)
