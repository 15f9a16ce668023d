// The create dialog of a CATIA file (x1CTFCre): its default work location (the V5
// product-data location of the target system, else the default copy location), the
// preset file name and the check on confirmation, which fills CreateImmediately.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {
// Names the unit in argument errors and the class from which the parent's methods are called, so
// it must remain the class name.
const char kUnit[] = "x1CTFCre";
}

// Fills the gap in CreateImmediately first, so the parent's check already sees the value. Bad
// arguments from the parent stay with the caller here; the V5 dialogs below this class release
// them after their own run.
extern "C" PLTstatus vydx1CTFCreValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                              SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                              integer* mfail) {
  static const char label[] = "x1CTFCre:ValidateDialog";
  PLTstatus dstat = Args("vydx1CTFCreValidateDialog", kUnit)
                        .need(this_, "this")
                        .need(badArgs, "badArgs")
                        .need(mfail, "mfail")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  int declared = 0;
  // Asks the schema about the dialog's actual class, which may be a subclass. Where the attribute
  // is not declared, it is neither read nor set.
  dstat = metaIsClassAttribute(meta(), attr(this_, "Class"), "CreateImmediately", &declared);
  const char* now = declared == 1 ? attr(this_, "CreateImmediately") : nullptr;
  // Unset and empty both count as no answer; a value already present is left alone.
  if (dstat == 0 && declared == 1 && (!now || !*now)) {
    dstat = objSetAttribute(this_, "CreateImmediately", "-");
    feput_trace(label, "CreateImmediately empty, set to:%s\n", "-");
  }
  // A failed schema query or write skips the parent and goes straight to the error report.
  if (dstat == 0)
    dstat = _ValidateDialogAtClass(kUnit, 1, this_, originClassName, originObject, extraStr, extraObj, badArgs, mfail);
  // Only a failing status is shown as fatal; an mfail with status 0 goes back to the caller
  // without a message from here.
  if (dstat) uiShowFatalError(dstat, label, "vydx1CTFCreValidateDialog", __LINE__);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx1CTFCreValidateDialog)

extern "C" PLTstatus vydx1CTFCreSetDialogDefaults(ObjectPtr this_, PLTconstString originClassName,
                                                 ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj,
                                                 integer* mfail) {
  static const char label[] = "x1CTFCre:SetDialogDefaults";
  PLTstatus dstat = Args("vydx1CTFCreSetDialogDefaults", kUnit)
                        .need(this_, "this")
                        .need(mfail, "mfail")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // A lambda, so that the step macros can return early while the closing trace below still runs.
  auto body = [&]() -> PLTstatus {
    // Runs first so that the location and host chosen below replace the parent's defaults.
    G0_STEP(label, "SetDialogDefaults parent",
            _SetDialogDefaultsAtClass(kUnit, 1, this_, originClassName, originObject, extraStr, extraObj, mfail));
    std::string target, name;
    bool set = false;
    G0_STEP(label, "x0Prefs", x3::prefValue("x0Prefs", "x1TargetCATIASystem", &target, &set, mfail));
    // Example: with target V5 and x1PrdDataWorkloc set to PRD, name becomes PRD and the copy
    // location is not looked up. With another target, or V5 and no product-data location, name
    // stays empty and the next step reads DfltCpyOwnerDirName.
    if (set && target == "V5") G0_STEP(label, "x0Prefs", x3::prefValue("x0Prefs", "x1PrdDataWorkloc", &name, &set, mfail));
    if (name.empty()) G0_STEP(label, "SavMvP", x3::prefValue("SavMvP", "DfltCpyOwnerDirName", &name, &set, mfail));
    // With no preference at all the dialog keeps what the parent set, and this is no error.
    if (name.empty()) return 0;
    Obj workloc;
    // Looked up before anything is written, so a location that cannot be fetched leaves the
    // parent's values in place.
    G0_STEP(label, "x7GetWorkLocObj", x7GetWorkLocObj(name.c_str(), workloc.out(), mfail));
    const char* host = attr(workloc.p, "HostName");
    feput_trace(label, "Default Work Location = [%s]\n", name.c_str());
    feput_trace(label, "Work Location Host    = [%s]\n", host ? host : "");
    // The name and its host are set as a pair; the V5 dialogs later use HostName to choose the
    // subdirectory and separator.
    G0_CALL(label, "objSetAttribute OwnerDirName", objSetAttribute(this_, "OwnerDirName", name.c_str()));
    G0_CALL(label, "objSetAttribute HostName", objSetAttribute(this_, "HostName", host));
    return 0;
  };
  // A failing status is traced and returned but, unlike in ValidateDialog, not shown as a fatal
  // error.
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx1CTFCreSetDialogDefaults)

extern "C" PLTstatus vydx1CTFCrex3SetCatiaFileToDlg(ObjectPtr dialogObj, PLTconstString sCatiaFileName, integer* mfail) {
  PLTstatus dstat = Args("vydx1CTFCrex3SetCatiaFileToDlg", kUnit)
                        .need(dialogObj, "dialogObj")
                        .need(sCatiaFileName, "sCatiaFileName")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  // Stored exactly as given; completion and placing happen only on confirmation, in the V5
  // dialogs' checks, which read this same attribute.
  return objSetAttribute(dialogObj, "RelDirPath", sCatiaFileName);
}
METHOD_ENTRY(vydx1CTFCrex3SetCatiaFileToDlg)
