// The CATIA template class x0CTTemp: a new V4 model made from the template
// (x3CreateModelFromTemp), through the user's confirmation of a prefilled create dialog
// or, where the site's exit says so, directly and then shown in the current window.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kLabel[] = "x0CTTemp:x3CreateModelFromTemp";

// The model made without asking, shown where the user is: added to the home collection
// from its window, else shown in the browser.
PLTstatus showCreated(ObjectPtr model, integer* mfail) {
  const char* label = kLabel;
  Obj window;
  G0_CALL(label, "uiGetWindowObject", uiGetWindowObject(window.out()));
  if (same(attr(window.p, "BrwId"), "BrwHome")) {
    Objs set;
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(set.out(), model));
    G0_CALL(label, "uiAddObjectsToHome", uiAddObjectsToHome(set.p, nullptr));
  } else {
    G0_STEP(label, "ShowOneInBrowser",
            _ShowOneInBrowser("x0CTMod", 0, "x0CTMod", 1, model, nullptr, nullptr, nullptr, mfail));
  }
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  return 0;
}

PLTstatus createFromTemplate(ObjectPtr templ, integer* mfail) {
  const char* label = kLabel;
  G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, templ, mfail));
  std::string workloc;
  bool set = false;
  G0_STEP(label, "GetPrefFromSesObj", x3::prefValue("SavMvP", "DfltCpyOwnerDirName", &workloc, &set, mfail));
  string user = nullptr, host = nullptr;
  G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&user));
  G0_CALL(label, "smGetSessionCurWrkHost", smGetSessionCurWrkHost(&host));
  std::string directory;
  if (!workloc.empty()) {
    Obj wl;
    G0_STEP(label, "x7GetWorkLocObj", x7GetWorkLocObj(workloc.c_str(), wl.out(), mfail));
    directory = attr(wl.p, "FullPath") ? attr(wl.p, "FullPath") : "";
  }
  Str modelName;
  G0_STEP(label, "x3CreateModelName",
          _x3CreateModelNameAtClass(nullptr, 0, templ, host ? host : "", user ? user : "", directory.c_str(), nullptr,
                                    modelName.out(), mfail));
  const char* path = attr(templ, "FullPath");
  Obj model, dialog, created;
  Strs extraStr;
  Objs extraObj;
  G0_STEP(label, "ConstructItem", _ConstructItem("x0CTMod", 0, "x0CTMod", model.out(), mfail));
  G0_STEP(label, "ConstructDialog",
          _ConstructDialog("x1CMCre2", 0, "x1CMCre2", "x0CTMod", model.p, &extraStr.p, extraObj.out(), dialog.out(),
                           mfail));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog.p, "OwnerDirName", workloc.c_str()));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog.p, "RelDirPath", modelName.c() ? modelName.c() : ""));
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog.p, "x0CatiaTemplate", path ? path : "Null"));
  // The template's file is read like an exchange-map file: the marker of that copy.
  G0_CALL(label, "objSetAttribute", objSetAttribute(dialog.p, "x0UseDoCreatePostWith", "x1CMCre3"));
  int interactive = 1;
  G0_STEP(label, "x3CheckIfInteractive", _x3CheckIfInteractive("x1CMCre2", 0, "x1CMCre2", &interactive, mfail));
  if (interactive)
    return _InteractWithUserAtClass(nullptr, 0, dialog.p, "x0CTMod", model.p, &extraStr.p, extraObj.out(), mfail);
  G0_STEP(label, "g3CreateObject", _g3CreateObject("x0CTMod", 0, "x0CTMod", dialog.p, created.out(), mfail));
  return showCreated(created.p, mfail);
}

}  // namespace

extern "C" PLTstatus vydx0CTTempx3CreateModelFromTemp(ObjectPtr this_, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTTempx3CreateModelFromTemp", "x0CTTemp").need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  dstat = createFromTemplate(this_, mfail);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTTempx3CreateModelFromTemp)
