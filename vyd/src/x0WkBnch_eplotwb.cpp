// x0WkBnch: an EPlot request the CAD side asks for, of a model it has open. The part is
// found in the open workbench along its way to the root, its models fetched and shown if
// they were not, the model made the active one, and the request written with the drafts,
// views and frames the CAD side named. What the request did to the workbench stays, also
// when the request itself fails later; the failure is shown to the PDM user.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;
using x0wb::kFailed;
using x0wb::kUnit;

extern "C" {
PLTstatus vydx0WkBnchx3EPlotByLstnr(PLTconstString ClassName, SetOfStrings vStrSet, integer* mfail);
PLTstatus vydx0WkBnchx3EPlotInWb(PLTconstString ClassName, PLTconstString ModelOBID, PLTconstString PartOBID,
                                 PLTconstString WayToRoot, SetOfStrings DraftsList, SetOfStrings ViewsList,
                                 SetOfStrings FramesList, integer* mfail);
}

namespace {

const char kByLabel[] = "x0WkBnch:x3EPlotByLstnr";
const char kInLabel[] = "x0WkBnch:x3EPlotInWb";

const char* text(const char* s) { return s ? s : "Null"; }

ObjectPtr member(SetOfObjects set, int i) { return static_cast<ObjectPtr>(low_set_get(set, i)); }

ObjectPtr rightMember(ObjectPtr rel) {
  ObjectPtr o = nullptr;  // the relation's
  if (rel) objGetObject(rel, "RightMember", &o);
  return o;
}

// A slot's value; none when the object lacks the slot.
const char* slot(sysObj* command, const char* name) {
  return command && sys_obj_slot_exists(command, name) ? sys_obj_slotvalue_get(command, name) : nullptr;
}

// The elements of a list slot into a new string set (empty when the slot is missing).
SetOfStrings listOf(sysObj* command, const char* name) {
  SetOfStrings out = low_set_create_str(4);
  const sysStrListElements elements(slot(command, name));
  for (int i = 0; i < elements.size(); ++i) low_set_add_str(out, text(elements[i]));
  return out;
}

// The item at the part's place: the relation taken at each step of the way, from the
// relation below the root down to the part's own; each step's relation hangs below the
// item the step before found.
ObjectPtr alongTheWay(SetOfObjects rels, const char* way) {
  const sysStrListElements elements(way);
  const int steps = elements.size();
  ObjectPtr taken = nullptr;
  for (int s = steps - 1; s >= 0; --s) {
    const std::string element = text(elements[s]);
    const std::string parent = taken ? text(attr(taken, "Right")) : "";
    ObjectPtr next = nullptr;
    for (int i = 0; i < low_set_size(rels) && !next; ++i) {
      ObjectPtr r = member(rels, i);
      if (!same(attr(r, "harvoOBID"), element.c_str())) continue;
      if (taken && !same(attr(r, "Left"), parent.c_str())) continue;
      next = r;
    }
    feput_trace(kInLabel, "RelOBID= [%s]", element.c_str());
    if (!next) return nullptr;
    taken = next;
  }
  return rightMember(taken);
}

// A top-level item whose first original relation names the part.
ObjectPtr atTopLevel(SetOfObjects rels, const char* partObid) {
  for (int i = 0; i < low_set_size(rels); ++i) {
    ObjectPtr r = member(rels, i);
    if (!same(attr(r, "Left"), "ROOT")) continue;
    ObjectPtr item = rightMember(r);
    SetOfObjects origs = nullptr;  // the item's
    if (item) objGetSetOfObjects(item, "g2GIOrigObjSet", &origs);
    if (low_set_size(origs) > 0 && same(attr(member(origs, 0), "Right"), partObid)) return item;
  }
  return nullptr;
}

// The item's models fetched and shown below it, each with its position relation when the
// part gives exactly one per model.
PLTstatus fetchModels(ObjectPtr item, bool* fetched, integer* mfail) {
  *fetched = false;
  if (same(attr(item, "g0ModelsFetched"), "+")) return 0;
  Str wbClass;
  Obj part, wb;
  Objs models, positions;
  G0_STEP(kInLabel, "g3GetWBClassFrmItm", _g3GetWBClassFrmItmAtClass(nullptr, 0, item, wbClass.out(), mfail));
  G0_STEP(kInLabel, "g3GetPartFromGenItem", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  G0_STEP(kInLabel, "g3GlobPtrGet",
          _g3GlobPtrGet(wbClass.c(), 0, wbClass.c(), wbClass.c(), wb.out(), mfail));
  G0_STEP(kInLabel, "g3GetRelatedModels",
          _g3GetRelatedModelsAtClass(nullptr, 0, part.p, wb.p, item, models.out(), positions.out(), 0, mfail));
  const bool paired = positions.size() == models.size();
  for (int i = 0; i < models.size(); ++i) {
    if (!models.at(i)) continue;
    G0_STEP(kInLabel, "g3CreateRelToMod", _g3CreateRelToModAtClass(nullptr, 0, item, models.at(i), mfail));
    Obj rep, rel;
    G0_STEP(kInLabel, "g3CreateRelToModRep",
            _g3CreateRelToModRepAtClass(nullptr, 0, item, models.at(i), paired ? positions.at(i) : nullptr, wb.p,
                                        rep.out(), rel.out(), mfail));
  }
  G0_CALL(kInLabel, "objSetAttribute g0ModelsFetched", objSetAttribute(item, "g0ModelsFetched", "+"));
  *fetched = true;
  return 0;
}

// The representation of the item whose model is `modelObid`, with its model's working copy.
PLTstatus findModel(ObjectPtr item, const char* modelObid, ObjectPtr* rep, Obj& copy, integer* mfail) {
  *rep = nullptr;
  SetOfObjects reps = nullptr;  // the item's
  objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
  for (int i = 0; i < low_set_size(reps); ++i) {
    ObjectPtr model = nullptr;  // the representation's
    objGetObject(member(reps, i), "g0ModRepOrig", &model);
    if (!model) continue;
    G0_STEP(kInLabel, "x7SupplyObject", x7SupplyObject(model, copy.out(), mfail));
    if (same(attr(copy.p, "OBID"), modelObid)) {
      *rep = member(reps, i);
      return 0;
    }
    copy.reset();
  }
  return 0;
}

PLTstatus refresh(ObjectPtr obj, Objs& set, integer* mfail) {
  string cls = nullptr;  // the object's
  G0_CALL(kInLabel, "objGetClass", objGetClass(obj, &cls));
  G0_CALL(kInLabel, "ulyCopyObjectToSet", ulyCopyObjectToSet(set.out(), obj));
  G0_STEP(kInLabel, "RefreshItObjSet", _RefreshItObjSet(cls, 0, cls, set.p, 1, 0, mfail));
  return 0;
}

PLTstatus plotInWorkbench(PLTconstString cls, PLTconstString modelObid, PLTconstString partObid,
                          PLTconstString way, SetOfStrings drafts, SetOfStrings views, SetOfStrings frames,
                          integer* mfail) {
  Obj ctx, root, copy;
  G0_STEP(kInLabel, "g3ReStoreCtx", _g3ReStoreCtx(cls, 0, cls, ctx.out(), mfail));
  SetOfObjects rels = nullptr;  // the context's
  if (ctx.p) objGetSetOfObjects(ctx.p, "g2GnItDpList", &rels);
  feput_trace(kInLabel, "numrels= [%d]", low_set_size(rels));
  const bool atRoot = same(partObid, "ROOT");
  ObjectPtr item = nullptr;
  if (atRoot) {
    G0_STEP(kInLabel, "g3GetRootItem", _g3GetRootItem(cls, 0, cls, root.out(), mfail));
    item = root.p;
  } else if (sys_strlist_len(way) > 0) {
    item = alongTheWay(rels, way);
    if (!item) {
      feput_trace(kInLabel, "Way to root not found");
      *mfail = kFailed;
      return 0;
    }
  } else {
    item = atTopLevel(rels, partObid);
    if (!item) {
      feput_trace(kInLabel, "Part not found");
      *mfail = kFailed;
      return 0;
    }
  }
  if (!item) {
    *mfail = kFailed;
    return 0;
  }
  bool fetched = false;
  G0_STEP(kInLabel, "models", fetchModels(item, &fetched, mfail));
  // The models now shown stay shown whatever becomes of the request.
  if (fetched) G0_STEP(kInLabel, "g3StoreCtx", _g3StoreCtx(cls, 0, cls, ctx.p, mfail));
  if (!atRoot) G0_STEP(kInLabel, "g3ExpandModel", _g3ExpandModelAtClass(nullptr, 0, item, mfail));
  ObjectPtr rep = nullptr;
  G0_STEP(kInLabel, "model", findModel(item, modelObid, &rep, copy, mfail));
  if (!rep) {
    feput_trace(kInLabel, "Model not found");
    *mfail = kFailed;
    return 0;
  }
  Objs shown;
  G0_STEP(kInLabel, "refresh representation", refresh(rep, shown, mfail));
  G0_STEP(kInLabel, "refresh item", refresh(item, shown, mfail));
  G0_STEP(kInLabel, "g3StoreCtx", _g3StoreCtx(cls, 0, cls, ctx.p, mfail));
  G0_STEP(kInLabel, "x3ActivateModel", _x3ActivateModelAtClass(nullptr, 0, rep, mfail));
  G0_STEP(kInLabel, "x3WriteEPlot", _x3WriteEPlot(cls, 0, cls, drafts, views, frames, copy.p, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3EPlotInWb(PLTconstString ClassName, PLTconstString ModelOBID, PLTconstString PartOBID,
                                            PLTconstString WayToRoot, SetOfStrings DraftsList, SetOfStrings ViewsList,
                                            SetOfStrings FramesList, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3EPlotInWb", kUnit)
                        .need(ClassName, "ClassName")
                        .need(ModelOBID, "ModelOBID")
                        .need(PartOBID, "PartOBID")
                        .need(WayToRoot, "WayToRoot")
                        .need(DraftsList, "DraftsList")
                        .need(ViewsList, "ViewsList")
                        .need(FramesList, "FramesList")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kInLabel);
  *mfail = 0;
  feput_trace(kInLabel, "ID      = [%s]", ModelOBID);
  feput_trace(kInLabel, "EDESC_ID      = [%s]", PartOBID);
  feput_trace(kInLabel, "NHA_ID_LIST     = [%s]", WayToRoot);
  dstat = plotInWorkbench(ClassName, ModelOBID, PartOBID, WayToRoot, DraftsList, ViewsList, FramesList, mfail);
  if (dstat == 0 && *mfail) dstat = show("74x0WkBnch001", 1, *mfail, kUnit, kInLabel);
  feput_trace_end(kInLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3EPlotInWb)

extern "C" PLTstatus vydx0WkBnchx3EPlotByLstnr(PLTconstString ClassName, SetOfStrings vStrSet, integer* mfail) {
  PLTstatus dstat =
      Args("vydx0WkBnchx3EPlotByLstnr", kUnit).need(ClassName, "ClassName").need(vStrSet, "vStrSet").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kByLabel);
  *mfail = 0;
  sysObjSet* request = vydut_conv_strlist_to_objmgr(vStrSet);
  sysObj* command = request ? sys_objset_obj_get(request, "COMMAND") : nullptr;
  Strs drafts, views, frames;
  drafts.p = listOf(command, "DRAFTS");
  views.p = listOf(command, "VIEWS");
  frames.p = listOf(command, "FRAMES");
  feput_trace(kByLabel, "numdrafts= [%d]", drafts.size());
  feput_trace(kByLabel, "numsViews= [%d]", views.size());
  feput_trace(kByLabel, "numsFrames= [%d]", frames.size());
  const char* id = slot(command, "ID");
  const char* part = slot(command, "EDESC_ID");
  const char* way = slot(command, "NHA_ID_LIST");
  // A request without one of the three is refused as the send would refuse it.
  dstat = Args("_x3EPlotInWb", kUnit).need(id, "ModelOBID").need(part, "PartOBID").need(way, "WayToRoot").result();
  if (dstat == 0) dstat = _x3EPlotInWb(ClassName, 0, ClassName, id, part, way, drafts.p, views.p, frames.p, mfail);
  sys_objset_rm(&request);
  feput_trace_end(kByLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3EPlotByLstnr)
