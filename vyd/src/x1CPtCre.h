// What the create dialogs of the CATIA V5 file classes share (x1CPtCre and its five
// twins, x1RepCre, and the template dialogs x1CP1Cre and x1CD1Cre): the file name typed
// or preset, completed by the origin object's class and put below the work-location
// subdirectory of the user's target CATIA system. Internal to the product library.
#ifndef VYD_SRC_X1CPTCRE_H
#define VYD_SRC_X1CPTCRE_H

#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "plt/plt.h"

namespace x1v5cre {

// The name completion a dialog sends to its origin object; `kept` is the name of the
// CATIA file the dialog was given ("Null" for none), read only by x1RepCre's.
using Completion = PLTstatus (*)(ObjectPtr origin, PLTconstString typed, PLTconstString kept, string* out,
                                 integer* mfail);

// The dialog's RelDirPath ("Null" when unset) completed by `complete` and written back,
// then joined behind the subdirectory with the separator of the dialog host's system. A
// path longer than RelDirPath may hold is refused ("91g2AsmPos010", mfail 1001) and not
// written. A failing status ends the steps with it; an mfail with status 0.
PLTstatus completeAndPlace(const char* label, const char* unit, ObjectPtr dialog, ObjectPtr origin, Completion complete,
                           PLTconstString kept, integer* mfail);

// The bad-argument set of a finished run, released and taken from the caller; a failing
// release keeps it and gives its status.
PLTstatus releaseBadArgs(SetOfStrings* badArgs);

// The shape of every V5 create dialog's check: the required arguments, mfail preset, the
// member's `steps`, the bad-argument set released after a run without failing status, and
// a failing status shown as a fatal error.
template <typename Steps>
PLTstatus validateShape(const char* func, const char* unit, const char* label, ObjectPtr self, SetOfStrings* extraStr,
                        SetOfObjects* extraObj, SetOfStrings* badArgs, integer* mfail, Steps steps) {
  PLTstatus dstat = g0tree::Args(func, unit)
                        .need(self, "this")
                        .need(badArgs, "badArgs")
                        .need(mfail, "mfail")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = steps();
  if (dstat == 0) dstat = releaseBadArgs(badArgs);
  if (dstat) uiShowFatalError(dstat, label, func, __LINE__);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The completions of the part and drawing classes, for the template dialogs.
PLTstatus completePart(ObjectPtr origin, PLTconstString typed, PLTconstString kept, string* out, integer* mfail);
PLTstatus completeDrawing(ObjectPtr origin, PLTconstString typed, PLTconstString kept, string* out, integer* mfail);

// The template a template dialog (x1CP1Cre, x1CD1Cre) names, as the creation reads it: a
// plain file name in the one vault location of its x0TempVaultLoc, a location that
// VYD_TEMPLATE_VAULTLOCS lists ("x1CP1Cre030" otherwise), readable there by the location's
// own user ("x1CP1Cre040" otherwise, or for a name that is no plain file name). A refusal
// is shown and gives mfail 1001; *found is then false.
struct Template {
  g0tree::Obj location;
  std::string host, path;
  g0tree::Str user;
  bool found = false;
};
PLTstatus findTemplate(const char* label, const char* unit, ObjectPtr dialog, Template* t, integer* mfail);

}  // namespace x1v5cre

#endif
