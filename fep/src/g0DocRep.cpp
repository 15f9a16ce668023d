// g0DocRep: the document representation node of the workbench tree: its expansion into
// one model representation per model of its document (shown or not), the model
// representation with its relation to the node, its document and models, the removal of
// one representation, and hiding the node. Transfers to CATIA are refused while an
// expansion or hide runs and accepted again on every way out.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/src/g0TreeLock.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
// The node's own sets, the workbench's root item and the browser are kept in step here. Expansion
// takes the node's old representations out of the root item, clears the node's sets, fetches the
// document's models and sends g3CreateRelToModRep for each one left. That method files
// representation and relation in the node; the expansion then files the representation in the root
// item as well. g3GetModelsViaModRep walks back from the representations to their models through
// g0ModRepOrig. Hiding uses the node's g0ModRepObjSet as the list of what to take out elsewhere,
// so that set must match what was filed.
PLTstatus fepg0DocRepg3ExpandModel(ObjectPtr this_, integer* mfail);
PLTstatus fepg0DocRepg3ExpandModelNI(ObjectPtr this_, integer* mfail);
PLTstatus fepg0DocRepg3GetDocFromDocRep(ObjectPtr this_, ObjectPtr* DocObj, integer* mfail);
PLTstatus fepg0DocRepg3CreateRelToModRep(ObjectPtr this_, ObjectPtr modObj, ObjectPtr posObj, ObjectPtr WkBnchObj,
                                         ObjectPtr* ModRepObj, ObjectPtr* ModRepRelObj, integer* mfail);
PLTstatus fepg0DocRepg3GetModelsViaModRep(ObjectPtr DocRepObj, SetOfObjects* modelsOfItem, integer* mfail);
PLTstatus fepg0DocRepg3DelModRepFromDocRep(ObjectPtr this_, ObjectPtr ModRepObj, integer* mfail);
PLTstatus fepg0DocRepg3HideThisDoc(ObjectPtr this_, integer* mfail);
}

namespace {

const char kUnit[] = "g0DocRep";

// These three requests make the expansion work on the temporary item; another value, or none,
// selects the root item.
bool temporaryRead(const Str& request) {
  return request.is("ASSEMBLY_TMP_READ") || request.is("ASSEMBLY_TMP_READ_V5") || request.is("ASSEMBLY_USEPDMSTRUCTURE");
}

// The expansion of both messages; `show` adds the browser expansion and the completion text.
PLTstatus expandDocument(const char* func, const char* label, ObjectPtr node, bool showIt, integer* mfail) {
  TreeLock refusal(label, kUnit, func);
  Str commName, request, methodObjName;
  Obj root, doc, wb, ctx;
  Objs models, positions, repSet, relSet;
  Shell self;
  auto body = [&]() -> PLTstatus {
    // Comes first because the workbench class found here is needed by the constant and the global
    // lookups below.
    G0_STEP(label, "workbench information", refusal.find(node, mfail));
    G0_STEP(label, "g0AcceptToCatia", refusal.refuseTransfers(mfail));
    const char* wbClass = refusal.wbClass();
    G0_CALL(label, "g7fepGetConstant g0CommC", getConstant(wbClass, "g0CommC", commName));
    G0_STEP(label, "_g3GlobVarGet",
            _g3GlobVarGet("g0GenWB", 0, "g0GenWB", commName.c(), "g0CommStatus", request.out(), mfail));
    if (temporaryRead(request))
      G0_STEP(label, "_g3GetTempItem", _g3GetTempItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
    else
      G0_STEP(label, "_g3GetRootItem", _g3GetRootItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
    SetOfObjects old = nullptr;
    // The node's list decides what leaves the root item, so representations filed there by other
    // nodes stay. Without this step, expanding a node with two models twice would file four
    // representations in the root item.
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(node, "g0ModRepObjSet", &old));
    for (int i = 0; i < low_set_size(old); ++i)
      G0_STEP(label, "_g3DelModRepFromGenItmAtClass",
              _g3DelModRepFromGenItmAtClass(nullptr, 0, root.p, static_cast<ObjectPtr>(low_set_get(old, i)), mfail));
    // Cleared only after the loop above has used the list. Both sets are refilled by
    // g3CreateRelToModRep, so old entries left here would stand beside the new ones.
    G0_CALL(label, "objSetSetOfObjects g0ModRepObjSet", objSetSetOfObjects(node, "g0ModRepObjSet", nullptr));
    G0_CALL(label, "objSetSetOfObjects g0DocRepModRepObjSet", objSetSetOfObjects(node, "g0DocRepModRepObjSet", nullptr));
    G0_STEP(label, "_g3GetDocFromDocRepAtClass", _g3GetDocFromDocRepAtClass(nullptr, 0, node, doc.out(), mfail));
    G0_CALL(label, "_g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", wbClass, wb.out(), mfail));
    // The lookup's failure code is tested by hand to show a text for it. The status returned is 0,
    // so the caller learns of the failure from *mfail alone.
    if (*mfail) {
      show("23g0DocRep001", 0, *mfail, kUnit, func);
      return 0;
    }
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    G0_STEP(label, "_g3GetAllModelsOfDoc",
            _g3GetAllModelsOfDoc(wbClass, 0, wbClass, doc.p, wb.p, models.out(), positions.out(), mfail));
    // The filter gets the addresses of both sets and may change them, which is why sizes are
    // compared only afterwards.
    if (models.p)
      G0_STEP(label, "_g3FilterModels",
              _g3FilterModels("g0GenMod", 0, "g0GenMod", models.out(), positions.out(), 0, mfail));
    // Positions are used only if they match the models one to one. With three models and three
    // positions, model 2 gets position 2; with three models and two positions, no model gets one,
    // since a shifted pairing would tag the wrong representation.
    const bool paired = positions.p && positions.size() == models.size();
    for (int i = 0; i < models.size(); ++i) {
      ObjectPtr model = models.at(i);
      // A null model is skipped but keeps its index, so the models after it still meet their own
      // positions.
      if (!model) continue;
      Obj rep, rel;
      G0_STEP(label, "_g3CreateRelToModRepAtClass",
              _g3CreateRelToModRepAtClass(nullptr, 0, node, model, paired ? positions.at(i) : nullptr, wb.p,
                                          rep.out(), rel.out(), mfail));
      // The two sets grow together, one representation and one relation per model, and are handed
      // to the browser as a pair below.
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(repSet.out(), rep.p));
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(relSet.out(), rel.p));
      G0_CALL(label, "g7CopyObjToStructure", g7CopyObjToStructure(rep.p, root.p, "g0ModRepObjSet"));
    }
    // Sent once, after the loop, so the root item is updated with all new representations
    // together.
    G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, root.p, ctx.p, mfail));
    // The browser is given a copy of the node. The copy is disposed of and the set emptied before
    // the status is tested, so a failed replacement leaves neither the copy nor a pointer to it
    // behind.
    ObjectPtr nodeCopy = nullptr;
    G0_CALL(label, "objCopy", objCopy(node, &nodeCopy));
    self.p = low_set_create(1);
    low_set_add(self.p, nodeCopy);
    PLTstatus st = uiReplaceObjects(self.p);
    objDispose(nodeCopy);
    emptySet(self.p);
    G0_CALL(label, "uiReplaceObjects", st);
    G0_CALL(label, "g7fepGetConstant g4MethodObjNameC",
            getConstant(attr(node, "Class"), "g4MethodObjNameC", methodObjName));
    // Done before the showIt test, so the node is registered under its class's method object name
    // by both messages.
    G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(wbClass, 0, wbClass, methodObjName.c(), node, mfail));
    if (!showIt) return 0;
    // Both sets are still null when no model was left. The browser expansion is then skipped, but
    // the completion text is shown all the same.
    if (repSet.p && relSet.p) {
      G0_CALL(label, "uiExpandObject", uiExpandObject(repSet.p, relSet.p, node, "GenDocRepToGenModRep"));
      G0_STEP(label, "_RefreshItemD", _RefreshItemD("g0ModRep", 0, "g0ModRep", repSet.p, relSet.p, mfail));
    } else {
      feput_trace(label, "Models do not exist for the Expand Relationship");
    }
    G0_CALL(label, "uiShowText", show("23g0DocRep003", 1, *mfail, kUnit, func));
    return 0;
  };
  PLTstatus dstat = body();
  // Every return inside the lambda arrives here, which is what ends the refusal of transfers after
  // a failure as well. It gets both codes and supplies the final status.
  return refusal.endOfRefusal(dstat, mfail);
}

}  // namespace

extern "C" PLTstatus fepg0DocRepg3ExpandModel(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0DocRepg3ExpandModel";
  static const char label[] = "g0DocRep:g3ExpandModel";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = expandDocument(func, label, this_, true, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Differs from g3ExpandModel only in the false below: the tree and the node's browser entry are
// still updated, but the models are not expanded in the browser and no completion text appears.
extern "C" PLTstatus fepg0DocRepg3ExpandModelNI(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0DocRepg3ExpandModelNI";
  static const char label[] = "g0DocRep:g3ExpandModelNI";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = expandDocument(func, label, this_, false, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The answer is a copy of the node's g0OrigDoc, separate from the one in the node, and the caller
// has to dispose of it. Null with status 0 is a valid answer, so test the pointer as well.
extern "C" PLTstatus fepg0DocRepg3GetDocFromDocRep(ObjectPtr this_, ObjectPtr* DocObj, integer* mfail) {
  static const char func[] = "fepg0DocRepg3GetDocFromDocRep";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(DocObj, "DocObj").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  *DocObj = nullptr;
  ObjectPtr doc = nullptr;
  dstat = objGetObject(this_, "g0OrigDoc", &doc);
  if (dstat == 0 && doc) dstat = objCopy(doc, DocObj);  // a node without document answers none
  return dstat;
}

// posObj is left out of the argument check because it may be null: the expansion passes null when
// models and positions don't pair up.
extern "C" PLTstatus fepg0DocRepg3CreateRelToModRep(ObjectPtr this_, ObjectPtr modObj, ObjectPtr posObj,
                                                    ObjectPtr WkBnchObj, ObjectPtr* ModRepObj,
                                                    ObjectPtr* ModRepRelObj, integer* mfail) {
  static const char func[] = "fepg0DocRepg3CreateRelToModRep";
  static const char label[] = "g0DocRep:g3CreateRelToModRep";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(modObj, "modObj")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(ModRepObj, "ModRepObj")
                        .need(ModRepRelObj, "ModRepRelObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str relClass;
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "g7fepGetConstant g4RelationToModRepC",
            getConstant(attr(this_, "Class"), "g4RelationToModRepC", relClass));
    // The representation has to exist before the relation, which links this node to it.
    G0_STEP(label, "_g3CreateModRepAtClass", _g3CreateModRepAtClass(nullptr, 0, modObj, WkBnchObj, ModRepObj, mfail));
    G0_STEP(label, "_g3CreateRelationObj",
            _g3CreateRelationObj(relClass.c(), 0, relClass.c(), nullptr, this_, *ModRepObj, ModRepRelObj,
                                 "g0DocRepModRepObjSet", mfail));
    if (posObj) objSetAttribute(*ModRepObj, "harvoOBID", attr(posObj, "OBID"));  // not tested: a tag only
    // g3GetModelsViaModRep finds the model through this reference and skips a representation
    // without it. It is set before the representation is filed in the node's set below.
    G0_CALL(label, "objSetObject g0ModRepOrig", objSetObject(*ModRepObj, "g0ModRepOrig", modObj));
    G0_CALL(label, "g7CopyObjToStructure", g7CopyObjToStructure(*ModRepObj, this_, "g0ModRepObjSet"));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// *modelsOfItem is not reset here, so the caller must pass a set or an initialised null pointer.
extern "C" PLTstatus fepg0DocRepg3GetModelsViaModRep(ObjectPtr DocRepObj, SetOfObjects* modelsOfItem,
                                                     integer* mfail) {
  static const char func[] = "fepg0DocRepg3GetModelsViaModRep";
  static const char label[] = "g0DocRep:g3GetModelsViaModRep";
  PLTstatus dstat =
      Args(func, kUnit).need(DocRepObj, "DocRepObj").need(modelsOfItem, "modelsOfItem").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    SetOfObjects reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(DocRepObj, "g0ModRepObjSet", &reps));
    for (int i = 0; i < low_set_size(reps); ++i) {
      ObjectPtr model = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(reps, i)), "g0ModRepOrig", &model);
      // The status of the read is not looked at; a representation that yields no model is simply
      // passed over.
      if (!model) continue;
      PLTstatus st = copyModelInScope(label, model, modelsOfItem, mfail);
      // A status or an mfail ends the walk at once. Models handed over before that stay in the
      // caller's set.
      if (st || *mfail) return st;
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0DocRepg3DelModRepFromDocRep(ObjectPtr this_, ObjectPtr ModRepObj, integer* mfail) {
  static const char func[] = "fepg0DocRepg3DelModRepFromDocRep";
  static const char label[] = "g0DocRep:g3DelModRepFromDocRep";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(ModRepObj, "ModRepObj").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    SetOfObjects rels = nullptr, reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0DocRepModRepObjSet", objGetSetOfObjects(this_, "g0DocRepModRepObjSet", &rels));
    if (low_set_size(rels) > 0)
      G0_CALL(label, "objSetSetOfObjects g0DocRepModRepObjSet", objSetSetOfObjects(this_, "g0DocRepModRepObjSet", nullptr));
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(this_, "g0ModRepObjSet", &reps));
    // Compares by OBID, not by pointer, so the caller may pass a copy of the representation. If
    // none matches, the set stays as it is and the call still succeeds.
    for (int i = 0; i < low_set_size(reps); ++i)
      if (ulyCompareOBIDS(static_cast<ObjectPtr>(low_set_get(reps, i)), ModRepObj) == 1) {
        // The removed member no longer belongs to the set and is disposed of here. Leaving the
        // loop at once matters, since the next member has moved into index i.
        objDispose(static_cast<ObjectPtr>(low_set_remove(reps, i)));
        break;
      }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0DocRepg3HideThisDoc(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0DocRepg3HideThisDoc";
  static const char label[] = "g0DocRep:g3HideThisDoc";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // Declared before the lock and the objects, so C++ destroys it last, after all the others.
  ActiveWindowAgain window;
  TreeLock refusal(label, kUnit, func);
  Obj root, tmp, ctx;
  Shell self;
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(label, "workbench information", refusal.find(this_, mfail));
    G0_STEP(label, "g0AcceptToCatia", refusal.refuseTransfers(mfail));
    const char* wbClass = refusal.wbClass();
    // Hiding works on the root item whatever the current request is, and in addition on TmpItem if
    // there is one, whereas the expansion picks a single item.
    G0_STEP(label, "_g3GetRootItem", _g3GetRootItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(wbClass, 0, wbClass, "TmpItem", tmp.out(), mfail));
    SetOfObjects reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(this_, "g0ModRepObjSet", &reps));
    for (int i = 0; i < low_set_size(reps); ++i) {
      ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i));
      G0_STEP(label, "_g3DelModRepFromGenItmAtClass", _g3DelModRepFromGenItmAtClass(nullptr, 0, root.p, rep, mfail));
      if (tmp.p)
        G0_STEP(label, "_g3DelModRepFromGenItmAtClass", _g3DelModRepFromGenItmAtClass(nullptr, 0, tmp.p, rep, mfail));
    }
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, root.p, ctx.p, mfail));
    if (tmp.p) {
      SetOfObjects docs = nullptr;
      G0_CALL(label, "objGetSetOfObjects g0DocRepObjSet", objGetSetOfObjects(tmp.p, "g0DocRepObjSet", &docs));
      // Runs backwards because a removal shifts the later members down. With matches at 1 and 2, a
      // forward loop would remove 1, find the second match moved to 1 and go on at 2, missing it.
      for (int i = low_set_size(docs) - 1; i >= 0; --i)
        if (ulyCompareOBIDS(static_cast<ObjectPtr>(low_set_get(docs, i)), this_) == 1)
          objDispose(static_cast<ObjectPtr>(low_set_remove(docs, i)));
      // The item is put back under the same name after its document set has been changed.
      G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(wbClass, 0, wbClass, "TmpItem", tmp.p, mfail));
    }
    G0_CALL(label, "low_set_add", single(this_, self));
    // The browser comes last: if an earlier step fails, the node stays visible.
    G0_CALL(label, "uiRemoveObjects", uiRemoveObjects(self.p));
    emptySet(self.p);
    return 0;
  };
  dstat = body();
  // Has to come before the closing trace, which then reports the codes the caller really gets.
  dstat = refusal.endOfRefusal(dstat, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0DocRepg3ExpandModel)
METHOD_ENTRY(fepg0DocRepg3ExpandModelNI)
METHOD_ENTRY(fepg0DocRepg3GetDocFromDocRep)
METHOD_ENTRY(fepg0DocRepg3CreateRelToModRep)
METHOD_ENTRY(fepg0DocRepg3GetModelsViaModRep)
METHOD_ENTRY(fepg0DocRepg3DelModRepFromDocRep)
METHOD_ENTRY(fepg0DocRepg3HideThisDoc)
