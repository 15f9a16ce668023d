// g0ModRep: the model representation node of the workbench tree: its model, and taking
// it out of every list that registers it (the root item and the displayed items, the
// temporary root item, the last expanded document representation); hiding one node.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/src/g0TreeLock.h"
#include "fep/svr/methodentry.h"

using namespace g0tree;

extern "C" {
PLTstatus fepg0ModRepg3GetModelFromModelRep(ObjectPtr ModRepObj, ObjectPtr* modelOfItem, integer* mfail);
PLTstatus fepg0ModRepg3GetModelsViaModRep(ObjectPtr ModRepObj, SetOfObjects* modelsOfItem, integer* mfail);
PLTstatus fepg0ModRepg3DelModRepFromCtxObj(ObjectPtr this_, integer* mfail);
PLTstatus fepg0ModRepg3DelModRepFromTmpObj(ObjectPtr this_, integer* mfail);
PLTstatus fepg0ModRepg3DelMoRFromDoRObj(ObjectPtr this_, integer* mfail);
PLTstatus fepg0ModRepg3HideThisModel(ObjectPtr this_, integer* mfail);
PLTstatus fepg0ModRepg3HideThisModelNI(ObjectPtr this_, integer* mfail);
}

namespace {

// Passed to Args with the method name in each argument check below.
const char kUnit[] = "g0ModRep";

}  // namespace

// Answers a copy of the model held in the node's g0ModRepOrig, which the caller has to dispose.
// The node keeps its own model object.
extern "C" PLTstatus fepg0ModRepg3GetModelFromModelRep(ObjectPtr ModRepObj, ObjectPtr* modelOfItem, integer* mfail) {
  PLTstatus dstat = Args("fepg0ModRepg3GetModelFromModelRep", kUnit)
                        .need(ModRepObj, "ModRepObj")
                        .need(modelOfItem, "modelOfItem")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  ObjectPtr model = nullptr;
  dstat = objGetObject(ModRepObj, "g0ModRepOrig", &model);
  *modelOfItem = nullptr;  // a node without model answers none
  // If the read failed or found nothing, the result stays null; only a failed read or copy shows
  // in dstat.
  if (dstat == 0 && model) dstat = objCopy(model, modelOfItem);
  return dstat;
}

// Set-valued counterpart of g3GetModelFromModelRep: the model of the node goes through
// copyModelInScope, which fills the set. For a node without model the method returns 0 and leaves
// *modelsOfItem as the caller passed it.
extern "C" PLTstatus fepg0ModRepg3GetModelsViaModRep(ObjectPtr ModRepObj, SetOfObjects* modelsOfItem, integer* mfail) {
  static const char func[] = "fepg0ModRepg3GetModelsViaModRep";
  static const char label[] = "g0ModRep:g3GetModelsViaModRep";
  PLTstatus dstat =
      Args(func, kUnit).need(ModRepObj, "ModRepObj").need(modelsOfItem, "modelsOfItem").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // The work sits in a lambda so that a return inside it ends only the work; the closing trace
  // still runs. The methods below follow the same pattern.
  auto body = [&]() -> PLTstatus {
    ObjectPtr model = nullptr;
    G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(ModRepObj, "g0ModRepOrig", &model));
    if (!model) return 0;
    return copyModelInScope(label, model, modelsOfItem, mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Takes the node out of the stored root item first and then out of each item in the context's
// display list, and stores the context last. A node registered in several items is removed from
// all of them in one call.
extern "C" PLTstatus fepg0ModRepg3DelModRepFromCtxObj(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0ModRepg3DelModRepFromCtxObj";
  static const char label[] = "g0ModRep:g3DelModRepFromCtxObj";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj ctx, root;
  Str wbClass, rootName;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    // The workbench class is derived from the node. It selects the constant with the root item's
    // name and also the class whose store is asked for that item.
    G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
    G0_CALL(label, "g7fepGetConstant g4ItemRootNameC", getConstant(wbClass.c(), "g4ItemRootNameC", rootName));
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(wbClass.c(), 0, wbClass.c(), rootName.c(), root.out(), mfail));
    // A missing root item is no failure: the display list is still worked through and the context
    // stored.
    if (root.p) {
      G0_STEP(label, "_g3DelModRepFromGenItmAtClass", _g3DelModRepFromGenItmAtClass(nullptr, 0, root.p, this_, mfail));
      // The root item is held in two places. The changed object goes back under its name and is
      // then passed on to the context, so that neither goes on showing the node.
      G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(wbClass.c(), 0, wbClass.c(), rootName.c(), root.p, mfail));
      G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, root.p, ctx.p, mfail));
    } else {
      feput_trace(label, "No root method object found");
    }
    SetOfObjects list = nullptr;
    // Read after the update above, which works on the same context. The list is part of ctx, so
    // changes to its members are changes to the context.
    G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx.p, "g2GnItDpList", &list));
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr member = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &member);
      // A relation without right member is traced and passed over, so that one incomplete relation
      // does not keep the node registered in the items after it.
      if (!member) {
        feput_trace(label, "Missing RightMember in relation between GenItms");
        continue;
      }
      G0_STEP(label, "_g3DelModRepFromGenItmAtClass", _g3DelModRepFromGenItmAtClass(nullptr, 0, member, this_, mfail));
    }
    // Comes after the whole list. Without it the removals from the displayed items would be lost,
    // as they were made in the restored context only.
    G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Same fetch, remove and put sequence for the temporary root item. Its class and name are fixed,
// "g0GenWB" and "TmpItem", so the node's own workbench class plays no part here.
extern "C" PLTstatus fepg0ModRepg3DelModRepFromTmpObj(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0ModRepg3DelModRepFromTmpObj";
  static const char label[] = "g0ModRep:g3DelModRepFromTmpObj";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj tmp;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "TmpItem", tmp.out(), mfail));
    // Without a temporary item there is nothing to clear, and the call succeeds.
    if (!tmp.p) return 0;
    G0_STEP(label, "_g3DelModRepFromGenItmAtClass", _g3DelModRepFromGenItmAtClass(nullptr, 0, tmp.p, this_, mfail));
    G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "TmpItem", tmp.p, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Removes the node from the document representation kept in the workbench's store, provided there
// is one. A missing object and one of another kind both end the method with success.
extern "C" PLTstatus fepg0ModRepg3DelMoRFromDoRObj(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0ModRepg3DelMoRFromDoRObj";
  static const char label[] = "g0ModRep:g3DelMoRFromDoRObj";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str wbClass, docRootName;
  Obj docRep;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
    // The constant is read from the node's own class, whereas g3DelModRepFromCtxObj reads its
    // constant from the workbench class. The workbench class is still the one whose store is
    // asked.
    G0_CALL(label, "g7fepGetConstant g4DocRootNameC", getConstant(attr(this_, "Class"), "g4DocRootNameC", docRootName));
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(wbClass.c(), 0, wbClass.c(), docRootName.c(), docRep.out(), mfail));
    if (!docRep.p) {
      feput_trace(label, "No root method object found; ready");
      return 0;
    }
    // The object under this name need not be a document representation. The class test keeps the
    // removal below from being sent to an object of another kind.
    if (!isUnderParent(attr(docRep.p, "Class"), "g0DocRep")) {
      feput_trace(label, "Nothing to be done here");
      return 0;
    }
    G0_STEP(label, "_g3DelModRepFromDocRepAtClass", _g3DelModRepFromDocRepAtClass(nullptr, 0, docRep.p, this_, mfail));
    // Puts the shortened object back under the name it came from, because the removal changed only
    // the fetched one.
    G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(wbClass.c(), 0, wbClass.c(), docRootName.c(), docRep.p, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Cleans the three registrations first and removes the node from the user interface last. It
// leaves the active window alone; g3HideThisModel wraps it for that. Each of the three removals
// accepts that its object is missing, so a node registered in only one place can be hidden too.
extern "C" PLTstatus fepg0ModRepg3HideThisModelNI(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0ModRepg3HideThisModelNI";
  static const char label[] = "g0ModRep:g3HideThisModelNI";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Shell self;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_g3DelModRepFromCtxObjAtClass", _g3DelModRepFromCtxObjAtClass(nullptr, 0, this_, mfail));
    G0_STEP(label, "_g3DelModRepFromTmpObjAtClass", _g3DelModRepFromTmpObjAtClass(nullptr, 0, this_, mfail));
    G0_STEP(label, "_g3DelMoRFromDoRObjAtClass", _g3DelMoRFromDoRObjAtClass(nullptr, 0, this_, mfail));
    // uiRemoveObjects takes a set, so the node is wrapped in a set of one.
    if (single(this_, self) != 0) {
      feput_trace(label, "ERROR adding model object to set!");
      return 0;
    }
    G0_CALL(label, "uiRemoveObjects", uiRemoveObjects(self.p));
    // The node belongs to the caller, so it is taken out of the set before self goes out of scope.
    emptySet(self.p);
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Hides the node with the window deactivated meanwhile, and leaves the work itself to
// g3HideThisModelNI.
extern "C" PLTstatus fepg0ModRepg3HideThisModel(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0ModRepg3HideThisModel";
  static const char label[] = "g0ModRep:g3HideThisModel";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  {
    // Declared before the deactivation, so its destructor runs at the end of this block on failure
    // as well as on success, and before the closing trace.
    ActiveWindowAgain window;
    dstat = uiDeactivateWindow();
    // If the deactivation fails, nothing is hidden and its status is the result.
    if (dstat == 0) dstat = _g3HideThisModelNIAtClass(nullptr, 0, this_, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0ModRepg3GetModelFromModelRep)
METHOD_ENTRY(fepg0ModRepg3GetModelsViaModRep)
METHOD_ENTRY(fepg0ModRepg3DelModRepFromCtxObj)
METHOD_ENTRY(fepg0ModRepg3DelModRepFromTmpObj)
METHOD_ENTRY(fepg0ModRepg3DelMoRFromDoRObj)
METHOD_ENTRY(fepg0ModRepg3HideThisModel)
METHOD_ENTRY(fepg0ModRepg3HideThisModelNI)
