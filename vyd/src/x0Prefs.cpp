// The CATIA preferences x0Prefs and their dialogs x1Prefs and x1PrefsE: opening the
// preferences and confirming x1Prefs refresh the CATIA workbench's title with the target
// system (an unset one as the empty text); both dialogs check their entries.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

// Keeps the workbench title in line with the target system held in x1TargetCATIASystem. Opening
// runs the parent's open first, then reads the preference object of the session and shows its
// system. Confirming a dialog reads the system from the dialog itself, has x7ValDialogx1Prefs
// check the entries, and changes the title only if that check passed. Both dialogs share
// validatePrefs and differ in whether the title follows.
extern "C" PLTstatus vydx0PrefsOpen(ObjectPtr this_, integer* mfail) {
  static const char label[] = "x0Prefs:Open";
  PLTstatus dstat = Args("vydx0PrefsOpen", "x0Prefs").need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj prefs;
  // The steps sit in a lambda so that leaving early at any of them still reaches the closing trace
  // line.
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "Open parent", _OpenAtClass("x0Prefs", 1, this_, mfail));
    G0_STEP(label, "GetPrefFromSesObj", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", prefs.out(), mfail));
    if (feput_check_debug()) objDump(prefs.p);
    const char* target = attr(prefs.p, "x1TargetCATIASystem");
    feput_trace(label, "sTargetSystem:%s\n", target ? target : "");
    return _x3DisplayWBTitle("x0WkBnch", 0, "x0WkBnch", target ? target : "", mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0PrefsOpen)

namespace {

// retitle is what separates the two dialogs. extraStr, extraObj and badArgs are checked for null
// but not filled here.
PLTstatus validatePrefs(const char* func, const char* cls, bool retitle, ObjectPtr self, SetOfStrings* extraStr,
                        SetOfObjects* extraObj, SetOfStrings* badArgs, integer* mfail) {
  PLTstatus dstat = Args(func, cls)
                        .need(self, "this")
                        .need(badArgs, "badArgs")
                        .need(mfail, "mfail")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  const char* target = attr(self, "x1TargetCATIASystem");
  // Copied before the check runs, so the title does not depend on the attribute's text staying
  // unchanged through that call.
  const std::string system = target ? target : "";
  dstat = x7ValDialogx1Prefs(self, mfail);
  // A refused entry leaves the old title standing, since the system in the dialog has not been
  // accepted.
  if (dstat || *mfail || !retitle) return dstat;
  return _x3DisplayWBTitle("x0WkBnch", 0, "x0WkBnch", system.c_str(), mfail);
}

}  // namespace

extern "C" PLTstatus vydx1PrefsValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                             SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                             integer* mfail) {
  (void)originClassName, (void)originObject;
  // Passes true: once its entries are accepted, the title shows the system just confirmed.
  return validatePrefs("vydx1PrefsValidateDialog", "x1Prefs", true, this_, extraStr, extraObj, badArgs, mfail);
}
METHOD_ENTRY(vydx1PrefsValidateDialog)

extern "C" PLTstatus vydx1PrefsEValidateDialog(ObjectPtr this_, PLTconstString originClassName,
                                              ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj,
                                              SetOfStrings* badArgs, integer* mfail) {
  (void)originClassName, (void)originObject;
  // Passes false: the entries get the same check, but the title stays as it is.
  return validatePrefs("vydx1PrefsEValidateDialog", "x1PrefsE", false, this_, extraStr, extraObj, badArgs, mfail);
}
METHOD_ENTRY(vydx1PrefsEValidateDialog)
