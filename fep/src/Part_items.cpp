// Part: the generic item of a part (g3CreateGI), the top item of a tree (g3CreateRootGI:
// a process element gets the workbench's process item class) and the swap flags of its
// models (g3SetCheckDefault); the workbench class of an item's class (g0PdmItm) and the
// close of the workbench window (PdmSessn).
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepPartg3CreateGI(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr* GIObj, integer* mfail);
PLTstatus fepPartg3CreateRootGI(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr* GIObj, integer* mfail);
PLTstatus fepPartg3SetCheckDefault(ObjectPtr this_, ObjectPtr WkBnchObj, SetOfObjects* models, integer* mfail);
PLTstatus fepg0PdmItmg3GetWBClassFrmItm(ObjectPtr this_, string* className, integer* mfail);
PLTstatus fepPdmSessng3CloseGenWB(PLTconstString className, integer* mfail);
}

namespace {

const char kUnit[] = "Part";

// The argument check of the item creations.
PLTstatus itemArgs(const char* func, ObjectPtr part, ObjectPtr wb, ObjectPtr* GIObj, integer* mfail) {
  return Args(func, kUnit).need(part, "this").need(wb, "WorkBnchObj").need(GIObj, "GIObj").need(mfail, "mfail").result();
}

// The item creation once the item class is chosen: the create dialog, the item made from
// it, its attributes taken from the part, its name, widget id and post step.
PLTstatus createItem(const char* label, ObjectPtr part, const char* itemClass, ObjectPtr* GIObj, integer* mfail) {
  Str dialogClass;
  Obj dialog;
  Objs extraObj;
  SetOfStrings extraStr = nullptr;
  auto steps = [&]() -> PLTstatus {
    G0_CALL(label, "g7fepGetConstant CreateDialogC", getConstant(itemClass, "CreateDialogC", dialogClass));
    G0_STEP(label, "ConstructDialog",
            _ConstructDialog(dialogClass.c(), 0, dialogClass.c(), attr(part, "Class"), part, &extraStr,
                             extraObj.out(), dialog.out(), mfail));
    feput_trace(label, "ItemClassName= [%s]", itemClass ? itemClass : "Null");
    G0_STEP(label, "g3CreateObject", _g3CreateObject(itemClass, 0, itemClass, dialog.p, GIObj, mfail));
    feput_trace(label, "Set attributes of new generic item object ..");
    G0_STEP(label, "g3SetGIAttrs", _g3SetGIAttrsAtClass(nullptr, 0, *GIObj, part, mfail));
    G0_STEP(label, "InflateDisplayedName", _InflateDisplayedNameAtClass(nullptr, 0, *GIObj, mfail));
    G0_STEP(label, "g3CreateWidgetId GIObj", _g3CreateWidgetIdAtClass(nullptr, 0, *GIObj, mfail));
    const std::string repClass = attr(part, "Class") ? attr(part, "Class") : "";
    G0_CALL(label, "objSetAttribute g0RepClass",
            objSetAttribute(*GIObj, "g0RepClass", repClass.empty() ? nullptr : repClass.c_str()));
    G0_STEP(label, "g3CreateGIPost GIOBj", _g3CreateGIPostAtClass(nullptr, 0, *GIObj, mfail));
    return 0;
  };
  PLTstatus st = steps();
  low_set_destroy(&extraStr);
  return st;
}

}  // namespace

extern "C" PLTstatus fepPartg3CreateGI(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr* GIObj, integer* mfail) {
  static const char label[] = "Part:g3CreateGI";
  PLTstatus dstat = itemArgs("fepPartg3CreateGI", this_, WorkBnchObj, GIObj, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str itemClass;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g3GetClassOfWkBnchItem",
            _g3GetClassOfWkBnchItemAtClass(nullptr, 0, this_, WorkBnchObj, itemClass.out(), mfail));
    return createItem(label, this_, itemClass.c(), GIObj, mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepPartg3CreateRootGI(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr* GIObj,
                                           integer* mfail) {
  static const char label[] = "Part:g3CreateRootGI";
  PLTstatus dstat = itemArgs("fepPartg3CreateRootGI", this_, WorkBnchObj, GIObj, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str itemClass;
  auto body = [&]() -> PLTstatus {
    int processElement = 0;
    G0_STEP(label, "g3IsProcessElement",
            _g3IsProcessElementAtClass(nullptr, 0, this_, WorkBnchObj, &processElement, mfail));
    if (processElement) {
      G0_CALL(label, "g7fepGetConstant g4PrcRepClassC",
              getConstant(attr(WorkBnchObj, "Class"), "g4PrcRepClassC", itemClass));
      G0_STEP(label, "createItem", createItem(label, this_, itemClass.c(), GIObj, mfail));
    } else {
      G0_STEP(label, "g3CreateGI", _g3CreateGIAtClass(nullptr, 0, this_, WorkBnchObj, GIObj, mfail));
    }
    G0_CALL(label, "objSetAttribute g0IsTopItemAttr +", objSetAttribute(*GIObj, "g0IsTopItem", "+"));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepPartg3SetCheckDefault(ObjectPtr this_, ObjectPtr WkBnchObj, SetOfObjects* models,
                                              integer* mfail) {
  static const char label[] = "Part:g3SetCheckDefault";
  PLTstatus dstat = Args("fepPartg3SetCheckDefault", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(models && *models ? models : nullptr, "models")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    const int count = low_set_size(*models);
    feput_trace(label, "numOfObjs= %d", count);
    const char* wbClass = attr(WkBnchObj, "Class");
    for (int i = 0; i < count; ++i) {
      ObjectPtr model = static_cast<ObjectPtr>(low_set_get(*models, i));
      if (!model) continue;
      G0_STEP(label, "InflateAllDynamicAttrs modelObj", _InflateAllDynamicAttrsAtClass(nullptr, 0, model, mfail));
      integer perm = 0;
      G0_STEP(label, "g3PermsOfItem", _g3PermsOfItemAtClass(nullptr, 0, model, &perm, mfail));
      const std::string flag = std::to_string(perm);
      string obid = nullptr;
      G0_CALL(label, "objGetAttribute OBID", objGetAttribute(model, "OBID", &obid));
      const std::string modelObid = obid ? obid : "";
      G0_STEP(label, "g3SetSwapFlag",
              _g3SetSwapFlag(wbClass, 0, wbClass, obid ? modelObid.c_str() : nullptr, flag.c_str(), mfail));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0PdmItmg3GetWBClassFrmItm(ObjectPtr this_, string* className, integer* mfail) {
  static const char label[] = "WorkItem:g3GetWBClassFrmItm";
  PLTstatus dstat = Args("fepg0PdmItmg3GetWBClassFrmItm", "g0PdmItm")
                        .need(this_, "this")
                        .need(className, "className")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // The handle's own class decides, not its ancestors.
  static const char* const kTable[][2] = {{"x0CTItem", "x0WkBnch"}, {"t0VFacet", "t0WkBnch"}, {"t0VPrjIt", "t0WkBnch"},
                                          {"g0GenItm", "g0GenWB"},  {"g0ModRep", "g0GenWB"},  {"x0ModRep", "x0WkBnch"},
                                          {"g0DocRep", "g0GenWB"},  {"x0DocRep", "x0WkBnch"}, {"n0CTNItm", "x0WkBnch"}};
  string cls = nullptr;
  objGetClass(this_, &cls);
  const char* answer = "x0WkBnch";
  for (const auto& row : kTable)
    if (cls && nlsStrCmp(cls, row[0]) == 0) {
      answer = row[1];
      break;
    }
  *className = nlsStrDup(answer);
  feput_trace_end(label, dstat, *mfail);
  return 0;
}

extern "C" PLTstatus fepPdmSessng3CloseGenWB(PLTconstString className, integer* mfail) {
  static const char label[] = "PdmSessn:g3CloseGenWB";
  PLTstatus dstat =
      Args("fepPdmSessng3CloseGenWB", "PdmSessn").need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
    feput_trace(label, "Browser Window activated");
    G0_CALL(label, "uiCloseBrowserWindow", uiCloseBrowserWindow());
    feput_trace(label, "Workbench closed");
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepPartg3CreateGI)
METHOD_ENTRY(fepPartg3CreateRootGI)
METHOD_ENTRY(fepPartg3SetCheckDefault)
METHOD_ENTRY(fepg0PdmItmg3GetWBClassFrmItm)
METHOD_ENTRY(fepPdmSessng3CloseGenWB)
