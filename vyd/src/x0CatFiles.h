// What the CATIA V5 file classes and their create dialogs share: the refusal of a value
// longer than its attribute may hold, so that the store never cuts a name or path that a
// file is later found by, and whether a CAD-side file lies in the exchange map. Internal
// to the product library.
#ifndef VYD_SRC_X0CATFILES_H
#define VYD_SRC_X0CATFILES_H

#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/vydutil/x7Exmap.h"

namespace x0catfiles {

constexpr integer kRefused = 1001;

// A value longer than the schema's maximum of `attrName` is shown "91g2AsmPos010" (ATTR the
// attribute's prompt) and gives mfail 1001; *refused tells the caller to write nothing.
inline PLTstatus refuseOverMax(const char* label, const char* unit, const char* attrName, const std::string& value,
                               bool* refused, integer* mfail) {
  *refused = false;
  MetaPtr m = g0tree::meta();
  g0tree::Str max;
  PLTstatus st = metaGetAttrMaxLength(m, attrName, max.out());
  if (st || !max.c() || max.is("*") || std::strtol(max.c(), nullptr, 10) >= static_cast<long>(value.size())) return st;
  feput_trace(label, "%s longer than %s characters\n", attrName, max.c());
  *refused = true;
  *mfail = kRefused;
  string prompt = nullptr;  // the schema's
  if ((st = metaGetPromptFromTag(m, attrName, &prompt))) return st;
  return uiShowText1("91g2AsmPos010", "ATTR", prompt ? prompt : attrName, 2, kRefused, unit, label, 0);
}

// The one check of the exchange map for a file the CAD side names, asked before the
// creating roads of the V5 files read or take it: a file outside the map fails as a missing
// one does (its text shown, mfail 1001).
inline PLTstatus checkInExchangeMap(const char* label, const char* path, integer* mfail) {
  PLTstatus st = x7CheckExchgFileName(path ? path : "", nullptr, mfail);
  if (st == 0 && *mfail) feput_trace(label, "not a file of the exchange map [%s]\n", path ? path : "");
  return st;
}

// The object updated in a database frame of its own. The update's mfail decides: a
// refused update clears the frame and leaves its mfail, with the status of the clearing.
inline PLTstatus updateInFrame(const char* label, ObjectPtr obj, integer* mfail) {
  const char* cls = g0tree::attr(obj, "Class");
  integer frame = 0;
  G0_STEP(label, "BeginDbFrame", _BeginDbFrame(cls, 0, cls, &frame, mfail));
  integer updated = 0;
  PLTstatus st = _UpdateDbObjectAtClass(nullptr, 0, obj, &updated);
  if (st || updated) {
    feput_trace_failed(label, "UpdateDbObject");
    integer own = 0;
    PLTstatus cleared = _ClearDbFrame(cls, 0, cls, frame, &own);
    if (updated) *mfail = updated;
    return st ? st : cleared;
  }
  return _EndDbFrame(cls, 0, cls, frame, mfail);
}

}  // namespace x0catfiles

#endif
