// Link-folder nodes of a synchronisation: the tie between a part and one of its models. A
// created link carries the position, identifiers and occurrence name of the relation it
// made; a dropped one removes the model from the part through the deletion message of the
// model's class, which a part class never receives for a model node.
#include <string>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Synch.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace x3synch;
using g0tree::Obj;
using g0tree::Str;
using g0tree::Strs;

namespace {

const char kFolder[] = "x7ProcessSynchLinkFolder";
const char kGeoAttrs[] = "x7SetGeoRelAttrsToObjMgr";

// The model's result node has to be filled before this runs: x7ProcessSynchModel writes its "OBID"
// and "DOC_OBID" there and puts both objects into the run cache, and the look-ups here use just
// that cache. The relation node's "ACTION_SUCCESS" is set as the last step, so the early return
// for an unreached part or document leaves it untouched.
PLTstatus createLink(sysObjSet* tree, sysObj* part, sysObj* geoRel, sysObj* model, sysObj* relRes,
                     SetOfObjects* cache, integer* mfail) {
  sysObj* modelRes = resultOf(tree, model, false);
  Obj partObj, docObj, modelObj, rel;
  G0_STEP(kFolder, "part", x7GetObjFromCache(identOf(tree, part, "OBID").c_str(), cache, partObj.out(), mfail));
  G0_STEP(kFolder, "document", x7GetObjFromCache(slot(modelRes, "DOC_OBID").c_str(), cache, docObj.out(), mfail));
  // The model may stay null without ending the link: x7SetGeoRelAttrsToObjMgr uses the model
  // object just when no relation object was handed over.
  G0_STEP(kFolder, "model", x7GetObjFromCache(slot(modelRes, "OBID").c_str(), cache, modelObj.out(), mfail));
  // A part or document this run did not reach is not linked here; that is no failure.
  if (!partObj.p || !docObj.p) return 0;
  G0_STEP(kFolder, "_x3LinkWithDocumentExtAtClass",
          _x3LinkWithDocumentExtAtClass(nullptr, 0, partObj.p, docObj.p, nullptr, rel.out(), mfail));
  G0_STEP(kFolder, kGeoAttrs, x7SetGeoRelAttrsToObjMgr(tree, model, geoRel, modelObj.p, rel.p, mfail));
  sys_obj_slot_set(relRes, "ACTION_SUCCESS", "1");
  return 0;
}

// Works from the incoming nodes alone, without result nodes or cache. The outcome travels in three
// places: the returned status, *mfail, and "ACTION_SUCCESS" on the relation's result node.
PLTstatus dropLink(sysObj* part, sysObj* geoRel, sysObj* model, sysObj* relRes, int* updateOk, SetOfStrings* vStats,
                   integer* mfail) {
  const std::string cls = slot(model, "CLASSNAME");
  // The deletion goes to the model's class only: a part class would remove a part
  // relation of the same OBID instead of the model.
  if (!isAtOrBelow(cls, "g0GenMod")) {
    feput_trace(kFolder, "class [%s] is no model class: nothing is removed", cls.c_str());
    *updateOk = 0;
    sys_obj_slot_set(relRes, "ACTION_SUCCESS", "0");
    return 0;
  }
  // The set is created on first need and stored through the caller's pointer, so it outlives this
  // call and later handlers can append to the same one.
  if (!*vStats) *vStats = low_set_create_str(4);
  PLTstatus dstat = _x3ProcessCATIADeletion(cls.c_str(), 0, cls.c_str(), slot(model, "OBID").c_str(),
                                            slot(geoRel, "OBID").c_str(), slot(part, "CLASSNAME").c_str(),
                                            slot(part, "OBID").c_str(), nullptr, *vStats, updateOk, mfail);
  if (dstat) return dstat;
  // *mfail outranks *updateOk: a set mfail gives "0" whatever the deletion answered. With mfail 0,
  // updateOk 1 gives "1" and updateOk 0 gives "2".
  sys_obj_slot_set(relRes, "ACTION_SUCCESS", *mfail ? "0" : *updateOk == 1 ? "1" : "2");
  return 0;
}

}  // namespace

// Dispatches on the "OPCODE" of the relation node, not of the model. An operation other than
// "CREATE" or "DROP" changes no link and still passes through the statistics step with status 0.
extern "C" PLTstatus x7ProcessSynchLinkFolder(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjGeoRel,
                                              sysObj* vObjModel, SetOfObjects* objCache, int* updateOk,
                                              SetOfStrings* vStats, integer* mfail) {
  g0tree::Args args(kFolder, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vObjParent, "vObjParent").need(vObjGeoRel, "vObjGeoRel");
  args.need(vObjModel, "vObjModel").need(objCache, "objCache").need(updateOk, "updateOk").need(vStats, "vStats");
  args.need(mfail, "mfail");
  // The pointers are checked before the first one is written through, so *mfail is cleared only
  // after this return.
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kFolder);
  *mfail = 0;
  Strs lines;
  lines.p = low_set_create_str(1);
  sysObj* relRes = resultOf(vObjMgr, vObjGeoRel, true);
  const std::string op = slot(vObjGeoRel, "OPCODE");
  PLTstatus dstat = 0;
  // A "CREATE" whose model node already carries "ACTION_SUCCESS" "1" falls through both branches,
  // so no second relation is made for it.
  if (op == "CREATE" && slot(vObjModel, "ACTION_SUCCESS") != "1")
    dstat = createLink(vObjMgr, vObjParent, vObjGeoRel, vObjModel, relRes, objCache, mfail);
  else if (op == "DROP")
    dstat = dropLink(vObjParent, vObjGeoRel, vObjModel, relRes, updateOk, vStats, mfail);
  if (dstat == 0) {
    // A separate variable takes the failure code of the statistics step, so *mfail keeps what the
    // link step reported.
    integer own = 0;
    dstat = x7SetStatsToRootObj(lines.p, relRes, &own);
  }
  feput_trace_end(kFolder, dstat, *mfail);
  return dstat;
}

// Serves both the link handler and the model handler. With a relation object it writes position
// and occurrence name to that object and reads the identifiers back; without one it can only
// derive an instance name from the model. It resets *mfail on entry, so a caller has to look at an
// earlier failure before calling.
extern "C" PLTstatus x7SetGeoRelAttrsToObjMgr(sysObjSet* vObjMgr, sysObj* vObjModel, sysObj* vObjGeoRel,
                                              ObjectPtr modelObj, ObjectPtr createdRelObject, integer* mfail) {
  (void)vObjModel;
  g0tree::Args args(kGeoAttrs, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vObjGeoRel, "vObjGeoRel").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kGeoAttrs);
  *mfail = 0;
  const std::string instanceName = slot(vObjGeoRel, "CATIA_ORIG_INSTANCENAME");
  sysObj* res = resultOf(vObjMgr, vObjGeoRel, true);
  const std::string matrix = slot(vObjGeoRel, "MATRIX");
  // Written ahead of the steps that can fail, and also when empty or when no relation exists, so
  // the result node repeats the incoming position in each case.
  sys_obj_slot_set(res, "MATRIX", matrix.c_str());
  // The steps sit in a lambda so that a return from one of them leaves only the lambda and the
  // closing trace below still runs.
  auto body = [&]() -> PLTstatus {
    if (createdRelObject) {
      if (!matrix.empty()) {
        Strs values;
        G0_STEP(kGeoAttrs, "g7StringToTrafo", g7StringToTrafo(matrix.c_str(), &values.p, mfail));
        G0_STEP(kGeoAttrs, "_g3UpdateTrafoAtClass", _g3UpdateTrafoAtClass(nullptr, 0, createdRelObject, values.p, mfail));
      }
      feput_trace(kGeoAttrs, "old Docrel_desc:%s", instanceName.c_str());
      // The name is set even when the incoming one is empty. It is read back further down, and
      // "DOCREL_DESC" receives what the relation then reports, which need not equal what was
      // passed in.
      G0_STEP(kGeoAttrs, "_g3SetOccNameAtClass",
              _g3SetOccNameAtClass(nullptr, 0, createdRelObject, instanceName.c_str(), mfail));
      const std::string obid = attr(createdRelObject, "OBID"), db = attr(createdRelObject, "CurDbName");
      // An identifier the relation does not have yet leaves the slot as it was instead of blanking
      // it.
      if (!obid.empty()) sys_obj_slot_set(res, "OBID", obid.c_str());
      if (!db.empty()) sys_obj_slot_set(res, "DB_NAME", db.c_str());
      Str occName;
      G0_STEP(kGeoAttrs, "_g3GetOccNameAtClass", _g3GetOccNameAtClass(nullptr, 0, createdRelObject, occName.out(), mfail));
      if (occName.p && *occName.p) sys_obj_slot_set(res, "DOCREL_DESC", occName.p);
    } else if (!instanceName.empty() && modelObj) {
      Str name;
      G0_STEP(kGeoAttrs, "_x3GetModelInstanceNameAtClass",
              _x3GetModelInstanceNameAtClass(nullptr, 0, modelObj, instanceName.c_str(), name.out(), mfail));
      feput_trace(kGeoAttrs, "OrigInstanceName: [%s]", text(name).c_str());
      sys_obj_slot_set(res, "INSTANCE_NAME", text(name).c_str());
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(kGeoAttrs, dstat, *mfail);
  return dstat;
}
