// A preference edited in its dialog, as the desktop opens it: the preference class is told
// first (SetPreferencesPre, with the dialog as the browser object), the dialog takes the
// preference's values and its defaults (SetDialogDefaults), the user answers it through
// InteractWithUser, and the confirmed values become the session's preference of the class.
#include <string>

#include "internal.h"
#include "plt/meta.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"

PLT_BEGIN_C
PLTstatus _GetPrefFromSesObj(PLTconstString, int, PLTconstString, ObjectPtr*, integer*);
PLTstatus _SetPrefInSesObj(PLTconstString, int, PLTconstString, PLTconstString, ObjectPtr, integer*);
PLTstatus _SetPreferencesPre(PLTconstString, int, PLTconstString, ObjectPtr, ObjectPtr, integer*);
PLTstatus _ConstructDialog(PLTconstString, int, PLTconstString, PLTconstString, ObjectPtr, SetOfStrings*,
                           SetOfObjects*, ObjectPtr*, integer*);
PLTstatus _SetDialogDefaultsAtClass(PLTconstString, int, ObjectPtr, PLTconstString, ObjectPtr, SetOfStrings*,
                                    SetOfObjects*, integer*);
PLTstatus _InteractWithUserAtClass(PLTconstString, int, ObjectPtr, PLTconstString, ObjectPtr, SetOfStrings*,
                                   SetOfObjects*, integer*);
PLT_END_C

namespace {

// The text, integer and name-value attributes that both classes declare, from one object
// onto the other (a value the source lacks is left as the target has it).
PLTstatus copyValues(ObjectPtr from, ObjectPtr to) {
  plt::Home* h = plt::home();
  string fromCls = nullptr, toCls = nullptr;
  PLTstatus st = objGetClass(from, &fromCls);
  if (st == 0) st = objGetClass(to, &toCls);
  if (st) return st;
  for (const plt::AttrDef* a : plt::allAttrs(h->meta, plt::orEmpty(toCls))) {
    const char* name = a->name.c_str();
    if (!plt::findAttr(h->meta, plt::orEmpty(fromCls), a->name)) continue;
    if (a->kind == plt::Kind::String || a->kind == plt::Kind::Integer) {
      string v = nullptr;
      if (objGetAttribute(from, name, &v) == 0 && v && (st = objSetAttribute(to, name, v))) return st;
    } else if (a->kind == plt::Kind::Nvs) {
      NVSET v = nullptr;
      if ((st = objGetNameValueSet(from, name, &v)) == 0 && v) st = objSetNameValueSet(to, name, v);
      dlow_nvs_destroy(&v);
      if (st) return st;
    }
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus uiEditPreference(PLTconstString prefClass, PLTconstString dialogClass, integer* mfail) {
  if (!prefClass || !dialogClass || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  ObjectPtr pref = nullptr, dialog = nullptr;
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  PLTstatus st = _GetPrefFromSesObj(prefClass, 0, prefClass, &pref, mfail);
  if (st == 0 && *mfail == 0 && !pref) st = objNew(prefClass, &pref);
  if (st == 0 && *mfail == 0)
    st = _ConstructDialog(dialogClass, 0, dialogClass, prefClass, pref, &extraStr, &extraObj, &dialog, mfail);
  if (st == 0 && *mfail == 0) st = _SetPreferencesPre(prefClass, 0, prefClass, dialog, pref, mfail);
  if (st == 0 && *mfail == 0) st = copyValues(pref, dialog);
  if (st == 0 && *mfail == 0)
    st = _SetDialogDefaultsAtClass(nullptr, 0, dialog, prefClass, pref, &extraStr, &extraObj, mfail);
  if (st == 0 && *mfail == 0)
    st = _InteractWithUserAtClass(nullptr, 0, dialog, prefClass, pref, &extraStr, &extraObj, mfail);
  if (st == 0 && *mfail == 0) st = copyValues(dialog, pref);
  if (st == 0 && *mfail == 0) st = _SetPrefInSesObj(prefClass, 0, prefClass, "OmfSesGbl", pref, mfail);
  objDispose(dialog);
  objDispose(pref);
  low_set_destroy(&extraStr);
  ulyObjDisposeAll(&extraObj);
  return st;
}
