// The CATIA V5 part class x0CatPrt: a CATPart that CATIA saved into its exchange map made a
// stored part file object (x3CreateCatPrt) through the class's create dialog, completed
// from the model information of the request and answered in the request "rfile.vyd".
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CatCreate.h"
#include "vyd/src/x0CatFiles.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;
using x0catcreate::slot;

namespace {

const char kUnit[] = "x0CatPrt";

// The model information applied to the new part: its dependencies (a failure there is
// only shown), the item's standard attributes joined to it, the exits' attributes and the
// size entries.
PLTstatus applyModelInfos(x0catcreate::Request& r) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  bool named = false;
  G0_CALL(label, "model information", r.modelInfos(&named));
  if (!named) feput_trace(label, "No ModelInfo ID found for [%s]\n", slot(r.item, "PARTNUMBER").c_str());
  if (dlow_nvs_size(r.infos) == 0) return 0;
  string sources = nullptr;  // the set's
  dlow_nvs_get(r.infos, "SOURCE_NUMBER", &sources);
  if (sources && *sources) {
    int updated = 1;
    G0_CALL(label, "x3UpdateDepV5", _x3UpdateDepV5AtClass(nullptr, 0, r.obj, r.infos, &r.lines, &updated, mfail));
    if (*mfail) {
      G0_CALL(label, "uiShowText", show("87x0CTFile020", 0, 0, kUnit, label));
      *mfail = 0;
    }
  }
  const char* attrs = sys_obj_slotvalue_get(r.item, "STANDARD_ATTRS");
  const char* vals = sys_obj_slotvalue_get(r.item, "STANDARD_VALS");
  if (attrs && vals) {
    G0_CALL(label, "dlow_nvs_set", dlow_nvs_set(&r.infos, "STANDARD_ATTRS", attrs));
    G0_CALL(label, "dlow_nvs_set", dlow_nvs_set(&r.infos, "STANDARD_VALS", vals));
  }
  G0_STEP(label, "x3SetStdAttrModInf", _x3SetStdAttrModInfAtClass(nullptr, 0, r.obj, r.infos, mfail));
  G0_STEP(label, "x3SetCusAttrModInf", _x3SetCusAttrModInfAtClass(nullptr, 0, r.obj, r.infos, mfail));
  G0_STEP(label, "x3SetVydAttrModInf", _x3SetVydAttrModInfAtClass(nullptr, 0, r.obj, r.infos, mfail));
  for (const auto& [name, attrName] :
       {std::pair{"MODEL_SIZE_DATA", "x0CatiaModelData"}, std::pair{"MODEL_SIZE_INDEX", "x0CatiaModelIndex"}}) {
    string v = nullptr;
    dlow_nvs_get(r.infos, name, &v);
    if (v && *v) G0_CALL(label, "objSetAttribute", objSetAttribute(r.obj, attrName, v));
  }
  return 0;
}

// The stored part completed and updated in a frame of its own; a refused update clears
// the frame and gives its mfail.
PLTstatus complete(x0catcreate::Request& r) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  r.addLastText(true);
  G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, r.obj, mfail));
  G0_STEP(label, "model information", applyModelInfos(r));
  G0_STEP(label, "x3SetCatiaModelSize", _x3SetCatiaModelSizeAtClass(nullptr, 0, r.obj, mfail));
  G0_STEP(label, "x3SetLastCatiaUpdate", _x3SetLastCatiaUpdateAtClass(nullptr, 0, r.obj, mfail));
  G0_STEP(label, "x7GetFeatureExtFromCAD", x7GetFeatureExtFromCAD(r.mgr, r.item, r.obj, nullptr, mfail));
  G0_STEP(label, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, r.obj, mfail));
  G0_STEP(label, "database update", x0catfiles::updateInFrame(label, r.obj, mfail));
  return _x3InflateExMapNameAtClass(nullptr, 0, r.obj, mfail);
}

PLTstatus answer(x0catcreate::Request& r) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  G0_STEP(label, "identity", r.answerIdentity("x0DescInCatia"));
  G0_STEP(label, "x7SetObjMgrStdAttrs", x7SetObjMgrStdAttrs(r.item, r.obj, nullptr, mfail));
  G0_STEP(label, "x7SetObjMgrParameter", x7SetObjMgrParameter(r.item, r.obj, mfail));
  G0_STEP(label, "x7GetFeatureExtAndSet",
          x7GetFeatureExtAndSet(r.mgr, r.item, r.obj, nullptr, nullptr, nullptr, nullptr, mfail));
  G0_STEP(label, "x7SetObjMgrUserDefProps", x7SetObjMgrUserDefProps(r.item, r.obj, mfail));
  return r.dropAndWrite();
}

PLTstatus create(x0catcreate::Request& r, ObjectPtr docObj, int bInteract) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  G0_STEP(label, "account", r.account());
  G0_STEP(label, "request", r.read(docObj, "CATPart"));
  const std::string number = slot(r.item, "PARTNUMBER");
  const x0catcreate::DialogPresets preset{r.modelName.c(), r.workloc.c_str(), r.workHost.c_str(), number.c_str()};
  G0_STEP(label, "create dialog",
          x0catcreate::runCreateDialog(label, r.obj, attr(r.obj, "Class"), preset, bInteract,
                                       "CATPart Save canceled, no object generated", mfail));
  G0_STEP(label, "completion", complete(r));
  return answer(r);
}

}  // namespace

extern "C" PLTstatus vydx0CatPrtx3CreateCatPrt(ObjectPtr thisObj, ObjectPtr docObj, int bInteract, PLTconstString file,
                                               integer* mfail) {
  static const char label[] = "x0CatPrt:x3CreateCatPrt";
  PLTstatus dstat =
      Args("vydx0CatPrtx3CreateCatPrt", kUnit).need(thisObj, "this").need(file, "file").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  x0catcreate::Request r(label, thisObj, file, mfail);
  dstat = create(r, docObj, bInteract);
  if (dstat) uiShowFatalError(dstat, label, "vydx0CatPrtx3CreateCatPrt", __LINE__);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatPrtx3CreateCatPrt)

// A part file created for update passes through the part class's own step, which a
// subclass may take over; the creation itself is the generic model's.
namespace {

using UpdtSend = PLTstatus (*)(PLTconstString, int, ObjectPtr, PLTconstString, PLTconstString, NVSET,
                               SetOfStrings, integer*);

// One step of the creation for update: the arguments checked, then the next step sent with
// them unchanged; its status and mfail are the answer.
PLTstatus forUpdt(const char* label, const char* func, const char* sent, UpdtSend send, const char* atClass,
                  ObjectPtr thisObj, PLTconstString file, PLTconstString partnumber, NVSET ModelInfos,
                  SetOfStrings vStats, integer* mfail) {
  PLTstatus dstat = Args(func, kUnit)
                        .need(thisObj, "thisObj")
                        .need(file, "file")
                        .need(partnumber, "partnumber")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = send(atClass, atClass ? 1 : 0, thisObj, file, partnumber, ModelInfos, vStats, mfail);
  feput_trace(label, "%s\n", sent);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CatPrtx3CreateFileForUpdt(ObjectPtr thisObj, PLTconstString file,
                                                    PLTconstString partnumber, NVSET ModelInfos,
                                                    SetOfStrings vStats, integer* mfail) {
  return forUpdt("x0CatPrt:x3CreateFileForUpdt", "vydx0CatPrtx3CreateFileForUpdt", "x3CreateCatPrtForUpdt",
                 _x3CreateCatPrtForUpdtAtClass, nullptr, thisObj, file, partnumber, ModelInfos, vStats, mfail);
}
METHOD_ENTRY(vydx0CatPrtx3CreateFileForUpdt)

// Named by the part class, not the object's: the answer is always found above it.
extern "C" PLTstatus vydx0CatPrtx3CreateCatPrtForUpdt(ObjectPtr thisObj, PLTconstString file,
                                                      PLTconstString partnumber, NVSET ModelInfos,
                                                      SetOfStrings vStats, integer* mfail) {
  return forUpdt("x0CatPrt:x3CreateCatPrtForUpdt", "vydx0CatPrtx3CreateCatPrtForUpdt", "x3CreateFileForUpdt",
                 _x3CreateFileForUpdtAtClass, kUnit, thisObj, file, partnumber, ModelInfos, vStats, mfail);
}
METHOD_ENTRY(vydx0CatPrtx3CreateCatPrtForUpdt)
