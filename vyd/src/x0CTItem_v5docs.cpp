// x0CTItem: only the CATIA V5 drawings, or only the analyses, of an item's part shown under
// it. The generic model expansion is narrowed to the one model class and the preference
// that admits the kind is switched on for the duration; both are set back on every way out
// once changed, so that a failed expansion leaves the workbench as it was.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

using namespace g0tree;

extern "C" {
PLTstatus vydx0CTItemx3ExpandV5Drawings(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemx3ExpandV5Analysis(ObjectPtr this_, integer* mfail);
}

namespace {

const char kUnit[] = "x0CTItem";
constexpr integer kFailed = 1001;

struct Kind {
  const char* func;
  const char* label;
  const char* repClass;
  const char* preference;
  const char* modelClass;
};
const Kind kDrawings{"vydx0CTItemx3ExpandV5Drawings", "x0CTItem:x3ExpandV5Drawings", "x0DrwRep", "x1CTV5DrwSupport",
                     "x0CatDrw"};
const Kind kAnalyses{"vydx0CTItemx3ExpandV5Analysis", "x0CTItem:x3ExpandV5Analysis", "x0AnaRep", "x1CTV5AnaSupport",
                     "x0CatAna"};

PLTstatus storePref(const char* label, ObjectPtr pref, integer* mfail) {
  G0_STEP(label, "_SetPrefInSesObj", _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", pref, mfail));
  return 0;
}

PLTstatus putValues(const char* label, const char* info, const char* hide, const char* modelClass, integer* mfail) {
  G0_STEP(label, "_g3GlobVarPut",
          _g3GlobVarPut("g0GenWB", 0, "g0GenWB", info, "g0HideModelsBeforeExpand", hide, mfail));
  G0_STEP(label, "_g3GlobVarPut",
          _g3GlobVarPut("g0GenWB", 0, "g0GenWB", info, "g0ModelClassToExpand", modelClass, mfail));
  return 0;
}

// The narrowed expansion, between the switched-on preference and the set-back values.
PLTstatus narrowed(const Kind& k, ObjectPtr item, integer* mfail) {
  const char* label = k.label;
  Str wbClass, info;
  G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, item, wbClass.out(), mfail));
  G0_CALL(label, "g7fepGetConstant g0WBInfoC", getConstant(wbClass.c(), "g0WBInfoC", info));
  PLTstatus st = putValues(label, info.c(), "-", k.modelClass, mfail);
  if (st == 0 && *mfail == 0) {
    st = _g3ExpandOnlyModelsAtClass(nullptr, 0, item, mfail);
    if (st) feput_trace_failed(label, "_g3ExpandOnlyModelsAtClass");
  }
  // Set back whatever the expansion's outcome; its own failure is the one answered.
  integer backFail = 0;
  PLTstatus back = putValues(label, info.c(), "+", "g0GenMod", &backFail);
  if (st == 0 && *mfail == 0) {
    st = back;
    *mfail = backFail;
  }
  return st;
}

PLTstatus expand(const Kind& k, ObjectPtr item, integer* mfail) {
  const char* label = k.label;
  Obj pref;
  G0_STEP(label, "_GetPrefFromSesObj", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", pref.out(), mfail));
  if (same(attr(pref.p, "x1TargetCATIASystem"), "V4")) {
    G0_CALL(label, "uiShowText", uiShowText("23x0CTItem010", nullptr, 1, *mfail, kUnit, label, __LINE__));
    *mfail = kFailed;
    return 0;
  }
  SetOfObjects reps = nullptr;
  objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
  for (int i = low_set_size(reps) - 1; i >= 0; --i) {
    ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i));
    if (rep && isUnderParent(attr(rep, "Class"), k.repClass)) objDispose(static_cast<ObjectPtr>(low_set_remove(reps, i)));
  }
  const char* was = attr(pref.p, k.preference);
  const std::string kept = was ? was : "";
  const bool hadValue = was != nullptr;
  G0_CALL(label, "objSetAttribute", objSetAttribute(pref.p, k.preference, "+"));
  G0_STEP(label, "storePref", storePref(label, pref.p, mfail));
  PLTstatus st = narrowed(k, item, mfail);
  integer backFail = 0;
  PLTstatus back = objSetAttribute(pref.p, k.preference, hadValue ? kept.c_str() : nullptr);
  if (back == 0) back = storePref(label, pref.p, &backFail);
  if (st == 0 && *mfail == 0) {
    st = back;
    *mfail = backFail;
  }
  return st;
}

PLTstatus run(const Kind& k, ObjectPtr item, integer* mfail) {
  PLTstatus dstat = Args(k.func, kUnit).need(item, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(k.label);
  *mfail = 0;
  dstat = uiDeactivateWindow();
  if (dstat == 0) dstat = expand(k, item, mfail);
  uiActivateBrowserWindow();
  feput_trace_end(k.label, dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTItemx3ExpandV5Drawings(ObjectPtr this_, integer* mfail) { return run(kDrawings, this_, mfail); }

extern "C" PLTstatus vydx0CTItemx3ExpandV5Analysis(ObjectPtr this_, integer* mfail) { return run(kAnalyses, this_, mfail); }

METHOD_ENTRY(vydx0CTItemx3ExpandV5Analysis)
METHOD_ENTRY(vydx0CTItemx3ExpandV5Drawings)
