// g0GenItm: the generic item as a node of the workbench tree: tying a new item in
// (g3CreateGIRelations), writing it back with the workbench's copies (g3UpdateObject),
// its part, its model representations (create, list, remove) and the models, documents
// and black-box files behind it; the defaults of g3ChooseIcon and x3IsComponent.
#include <tuple>
#include <utility>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0GenItm_shown.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/preload.h"

using namespace g0tree;

extern "C" {
// A caller has to test two results: the returned status and mfail. A return of 0 alone does not
// mean success: g3GetBlackBoxFiles returns 0 with mfail 1001 when the item has no part. Missing
// required arguments come back as a status before mfail is cleared, since mfail itself may be the
// null one.
PLTstatus fepg0GenItmg3CreateGIRelations(ObjectPtr this_, ObjectPtr PartObj, ObjectPtr WkBenchObj,
                                         ObjectPtr CatiaItemObj, ObjectPtr relationObj, ObjectPtr* pNewRelObj,
                                         SetOfObjects CatiaModObjSet, SetOfObjects ModPosObjSet, ObjectPtr ctxObj,
                                         integer* mfail);
PLTstatus fepg0GenItmg3UpdateObject(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail);
PLTstatus fepg0GenItmg3GetPartFromGenItem(ObjectPtr itemObj, ObjectPtr* PartObj, integer* mfail);
PLTstatus fepg0GenItmg3ChooseIcon(ObjectPtr this_, integer iconNumber, integer* mfail);
PLTstatus fepg0GenItmx3IsComponent(ObjectPtr ItemObj, int* bIsComponent, integer* mfail);
PLTstatus fepg0GenItmg3CreateRelToModRep(ObjectPtr this_, ObjectPtr modObj, ObjectPtr posObj, ObjectPtr WkBnchObj,
                                         ObjectPtr* ModRepObj, ObjectPtr* ModRepRelObj, integer* mfail);
PLTstatus fepg0GenItmg3GetModelsViaModRep(ObjectPtr GenItemObj, SetOfObjects* modelsOfItem, integer* mfail);
PLTstatus fepg0GenItmg3DelModRepFromGenItm(ObjectPtr this_, ObjectPtr ModRepObj, integer* mfail);
PLTstatus fepg0GenItmg3DelGItoModRepRel(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3GetModelsAndModReps(ObjectPtr this_, SetOfObjects* modelsOfItem, SetOfObjects* ModRepObjSet,
                                           integer* mfail);
PLTstatus fepg0GenItmg3BrowseRelDocs(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3GetBlackBoxFiles(ObjectPtr thisPtr, SetOfObjects* pBlackBoxObjs, SetOfObjects* pBlackBoxRels,
                                        integer* mfail);
}

namespace {

const char kUnit[] = "g0GenItm";

// The workbench model class for a model class, by the first row that matches; the
// constant is read from the workbench's class. Empty when no row matches.
PLTstatus representationClass(const char* modelClass, const char* wbClass, int cgm, Str& repClass) {
  // Order counts, because the first parent that fits wins. A model class under x0CatDrw, for
  // instance, passes the first three rows and reads g0WorkBenchCatDrwC from the workbench class.
  // The test is by inheritance, so subclasses need no row of their own.
  static const std::pair<const char*, const char*> rows[] = {
      {"x0CT4Fle", "g0WorkBenchModelC"},  {"x0CatPrt", "g0WorkBenchCatPrtC"}, {"x0CatPrd", "g0WorkBenchCatPrdC"},
      {"x0CatDrw", "g0WorkBenchCatDrwC"}, {"x0CatCgm", "g0WorkBenchCatCgmC"}, {"x0CatCgr", "g0WorkBenchCatCgrC"},
      {"x0CatArc", "g0WorkBenchCatArcC"}, {"x0CatRep", "g0WorkBenchCatRepC"}, {"x0CatAna", "g0WorkBenchCatAnaC"},
  };
  // Cleared first, so that a class without a row leaves it empty; g3CreateRelToModRep tests for
  // that to report an unsupported model.
  repClass.reset();
  for (const auto& [parent, constant] : rows) {
    // With CGM switched off this row is passed over and the search goes on, so a CGM class ends
    // empty unless a later row also fits.
    if (std::string(parent) == "x0CatCgm" && !cgm) continue;
    // A match ends the search whatever getConstant answers; its status goes straight to the caller
    // and later rows are not tried.
    if (isUnderParent(modelClass, parent)) return getConstant(wbClass, constant, repClass);
  }
  return 0;
}

// The position set belongs to the models only when both have the same size.
ObjectPtr positionAt(SetOfObjects models, SetOfObjects positions, int i) {
  // With unequal sizes the indexes cannot be paired, so no model gets a position: 3 models with 2
  // positions give null for all three. A null position is allowed further on, as
  // g3CreateRelToModRep does not require posObj.
  if (!positions || low_set_size(positions) != low_set_size(models)) return nullptr;
  return static_cast<ObjectPtr>(low_set_get(positions, i));
}

// Sends the model hook and the representation of one model to the item, releasing the
// handles that come back.
PLTstatus representModel(const char* label, ObjectPtr item, ObjectPtr model, ObjectPtr pos, ObjectPtr wb,
                         integer* mfail) {
  Obj rep, rel;
  G0_STEP(label, "_g3CreateRelToModAtClass", _g3CreateRelToModAtClass(nullptr, 0, item, model, mfail));
  // The generic g3CreateRelToModRep in this unit insists on item, model and workbench; only the
  // position may be null.
  G0_STEP(label, "_g3CreateRelToModRepAtClass",
          _g3CreateRelToModRepAtClass(nullptr, 0, item, model, pos, wb, rep.out(), rel.out(), mfail));
  return 0;
}

// The first display relation that shows the item (by OBID) gets it as its right member.
// The held context's index gives that relation and those before it that show no item.
PLTstatus updateFirstShowing(const char* label, ObjectPtr ctx, SetOfObjects list, ObjectPtr item) {
  // Both hold indexes into list: at for the relations that show the item, memberless for those
  // without a right member.
  std::vector<int> at, memberless;
  const char* obid = attr(item, "OBID");
  ObjectPtr rel = nullptr, member = nullptr;
  // The index is used only for an item with a non-empty OBID and when showing succeeds; otherwise
  // the plain walk below finds the relation.
  if (obid && *obid && g0shown::showing(ctx, list, obid, at, memberless)) {
    // Without a hit the end is the list size, so every memberless relation gets its trace. With at
    // = {4} and memberless = {1, 6}, only relation 1 is traced and relation 4 is updated.
    const int end = at.empty() ? low_set_size(list) : at.front();
    // The walk's trace of every relation before the hit that shows no item stays.
    for (int i : memberless)
      if (i < end) feput_trace(label, "Missing Left/-RightMember in relation");
    // The index answered and no relation shows the item: nothing to update, which counts as
    // success.
    if (at.empty()) return 0;
    rel = static_cast<ObjectPtr>(low_set_get(list, end));
    objGetObject(rel, "RightMember", &member);
  } else {
    // The loop ends as soon as rel is set, so only the first relation that shows the item is
    // changed, just as on the indexed path.
    for (int i = 0, n = low_set_size(list); i < n && !rel; ++i) {
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &member);
      if (!member)
        feput_trace(label, "Missing Left/-RightMember in relation");
      else if (ulyCompareOBIDS(member, item) == 1)
        rel = static_cast<ObjectPtr>(low_set_get(list, i));
    }
    if (!rel) return 0;
  }
  feput_trace(label, "Update RightMember");
  // This compares pointers, not OBIDs. Another object with the same OBID is replaced by the item,
  // while a relation that already holds this very object is left alone. The list is not written
  // back, so the update relies on it being the context's own set.
  return member != item ? objSetObject(rel, "RightMember", item) : 0;
}

}  // namespace

// Ties the item in step by step: to its part, to the workbench, to each model, then the class's
// own relations and the attributes from relationObj, and last its place in the tree. PartObj,
// WkBenchObj and CatiaItemObj may be null, and each then drops its step. A failure midway does not
// undo the relations already made.
extern "C" PLTstatus fepg0GenItmg3CreateGIRelations(ObjectPtr this_, ObjectPtr PartObj, ObjectPtr WkBenchObj,
                                                    ObjectPtr CatiaItemObj, ObjectPtr relationObj,
                                                    ObjectPtr* pNewRelObj, SetOfObjects CatiaModObjSet,
                                                    SetOfObjects ModPosObjSet, ObjectPtr ctxObj, integer* mfail) {
  static const char func[] = "fepg0GenItmg3CreateGIRelations";
  static const char label[] = "g0GenItm:g3CreateGIRelations";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(pNewRelObj, "pNewRelObj")
                        .need(ctxObj, "ctxObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str wbClass, relClass;
  Obj partRel, wbRel;
  // The work sits in a lambda so that an early return from any step still reaches the closing
  // trace with the final status and mfail. The other methods follow the same pattern.
  auto body = [&]() -> PLTstatus {
    if (PartObj) {
      // The workbench class comes from the item and not from WkBenchObj, so the part relation can
      // be made without a workbench at hand.
      G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
      G0_CALL(label, "g7fepGetConstant g0RelationToPartC", getConstant(wbClass.c(), "g0RelationToPartC", relClass));
      feput_trace(label, "Create relation between Part and g0GenItm ... ");
      // The item is passed before the part, which makes the part the right member.
      // g3GetPartFromGenItem later reads it back from the first entry of g2GIOrigObjSet, so set
      // name and order must stay in step with that method.
      G0_STEP(label, "_g3CreateRelationObj",
              _g3CreateRelationObj(relClass.c(), 0, relClass.c(), nullptr, this_, PartObj, partRel.out(),
                                   "g2GIOrigObjSet", mfail));
    }
    if (WkBenchObj) {
      G0_CALL(label, "g7fepGetConstant g0RelationC", getConstant(attr(WkBenchObj, "Class"), "g0RelationC", relClass));
      // Here the item comes second, with the workbench before it, the reverse of its place in the
      // part relation.
      G0_STEP(label, "_g3CreateRelationObj",
              _g3CreateRelationObj(relClass.c(), 0, relClass.c(), nullptr, WkBenchObj, this_, wbRel.out(),
                                   "g2GWbGItObjSet", mfail));
    }
    feput_trace(label, "setSize of CatiaModObjSet= [%d]", low_set_size(CatiaModObjSet));
    for (int i = 0; i < low_set_size(CatiaModObjSet); ++i) {
      ObjectPtr model = static_cast<ObjectPtr>(low_set_get(CatiaModObjSet, i));
      // An empty model entry is skipped without shifting the index, so the models after it still
      // get their own positions.
      if (!model) continue;
      PLTstatus st = representModel(label, this_, model, positionAt(CatiaModObjSet, ModPosObjSet, i), WkBenchObj, mfail);
      // representModel can return 0 and still have set mfail, so both are tested before the next
      // model is taken.
      if (st || *mfail) return st;
    }
    G0_STEP(label, "_g3CreateSpecificRelsAtClass", _g3CreateSpecificRelsAtClass(nullptr, 0, this_, mfail));
    G0_STEP(label, "_g3SetAttrsFromRelationAtClass",
            _g3SetAttrsFromRelationAtClass(nullptr, 0, this_, relationObj, mfail));
    // An item placed under another item gets a dependency relation, returned through pNewRelObj.
    // Without a parent item, one with a part becomes a top-level item; with neither, no tree
    // relation is made and pNewRelObj is not written.
    if (CatiaItemObj) {
      G0_STEP(label, "_g3CreateItDpRelAtClass",
              _g3CreateItDpRelAtClass(nullptr, 0, this_, CatiaItemObj, relationObj, pNewRelObj, ctxObj, mfail));
    } else if (PartObj) {
      G0_STEP(label, "_g3CreateTopLevelRelAtClass", _g3CreateTopLevelRelAtClass(nullptr, 0, this_, mfail));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Works in two independent stages: a persistent class is written to the store, and a dynamic class
// then has the workbench's copies replaced by this object. A class that is both goes through both,
// store first, so a failed store update leaves the workbench copies as they were. ctxObj may be
// null.
extern "C" PLTstatus fepg0GenItmg3UpdateObject(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail) {
  static const char func[] = "fepg0GenItmg3UpdateObject";
  static const char label[] = "g0GenItm:g3UpdateObject";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str cls, wbClass, rootName;
  Obj root, tmp, ownCtx;
  auto body = [&]() -> PLTstatus {
    // Duplicated because the name is needed again after updateInFrame has worked on the object
    // that holds the attribute.
    cls.reset(nlsStrDup(attr(this_, "Class")));
    if (isPersistent(cls.c()) == 1) {
      PLTstatus st = updateInFrame(label, cls.c(), this_, mfail);
      if (st || *mfail) return st;
    }
    // Items of a class that is not dynamic are finished here; the workbench copies are not looked
    // at.
    if (isDynamic(cls.c()) != 1) return 0;
    G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
    G0_CALL(label, "g7fepGetConstant g4ItemRootNameC", getConstant(wbClass.c(), "g4ItemRootNameC", rootName));
    // The root item is kept under a name that the workbench class defines, so the constant has to
    // be read before the lookup.
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(wbClass.c(), 0, wbClass.c(), rootName.c(), root.out(), mfail));
    if (root.p) {
      feput_trace(label, "RootItem found; check workbench contents for update ..");
      // The root item is held by itself under its global name, so it is replaced there. Any other
      // item is looked for in the display relations of the context.
      if (ulyCompareOBIDS(root.p, this_) == 1) {
        feput_trace(label, "Object to be updated is RootItem");
        G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(wbClass.c(), 0, wbClass.c(), rootName.c(), this_, mfail));
      } else {
        ObjectPtr ctx = ctxObj;
        // A caller that already holds the context passes it in and sees the change in it directly.
        // Only when none is given is the stored one fetched, into ownCtx, which releases it at the
        // end.
        if (!ctx) {
          G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx(wbClass.c(), 0, wbClass.c(), ownCtx.out(), mfail));
          ctx = ownCtx.p;
        }
        SetOfObjects list = nullptr;
        G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx, "g2GnItDpList", &list));
        G0_CALL(label, "objSetObject RightMember", updateFirstShowing(label, ctx, list, this_));
        // Written back only when the context was fetched here; otherwise storing it is left to the
        // caller who passed it.
        if (ownCtx.p) G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ownCtx.p, mfail));
      }
    }
    feput_trace(label, "Checking for temporary Parts ..");
    // The TmpItem entry is looked up whether or not a root item was found, since it is kept apart
    // from the tree.
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(wbClass.c(), 0, wbClass.c(), "TmpItem", tmp.out(), mfail));
    if (tmp.p && ulyCompareOBIDS(tmp.p, this_)) {
      feput_trace(label, "Updating TmpItem Method Object");
      G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(wbClass.c(), 0, wbClass.c(), "TmpItem", this_, mfail));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Tries three sources, cheapest first: the part held in memory by the item's origin relation, the
// stored part named by that relation, and last an expansion of the part relation. Callers in this
// unit take the result in an Obj, which releases it.
extern "C" PLTstatus fepg0GenItmg3GetPartFromGenItem(ObjectPtr itemObj, ObjectPtr* PartObj, integer* mfail) {
  static const char func[] = "fepg0GenItmg3GetPartFromGenItem";
  static const char label[] = "g0GenItm:g3GetPartFromGenItem";
  PLTstatus dstat = Args(func, kUnit).need(itemObj, "itemObj").need(PartObj, "PartObj").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str wbClass, relClass;
  Obj wb;
  Objs others, rels;
  auto body = [&]() -> PLTstatus {
    SetOfObjects orig = nullptr;
    G0_CALL(label, "objGetSetOfObjects g2GIOrigObjSet", objGetSetOfObjects(itemObj, "g2GIOrigObjSet", &orig));
    // Only the first origin relation is consulted. An empty set goes straight on to the expansion
    // below.
    if (low_set_size(orig) > 0) {
      ObjectPtr part = nullptr;
      // The status is not looked at, because a null part already says that the relation holds no
      // right member, and the next source is tried.
      objGetObject(static_cast<ObjectPtr>(low_set_get(orig, 0)), "RightMember", &part);
      if (part) {
        feput_trace(label, "Have Part from GenItem");
        // The caller gets a copy, so releasing it does not touch the part held by the relation.
        return objCopy(part, PartObj);
      }
      // A relation class that keeps no right member still names the stored part.
      const char* right = attr(static_cast<ObjectPtr>(low_set_get(orig, 0)), "Right");
      // A walk that read its level's parts ahead answers from that read while the store
      // is as it was.
      if (right && (dbPreloaded(right, PartObj) == 1 || dbLoadObject(right, PartObj) == 0)) {
        // Reached when either read succeeded. The two count differently: dbPreloaded reports a hit
        // as 1, dbLoadObject success as 0, and the store is read only when the preload has no
        // answer.
        feput_trace(label, "Have Part from GenItem");
        return 0;
      }
    }
    G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, itemObj, wbClass.out(), mfail));
    feput_trace(label, "Get Workbench object .. ");
    // The result is handled by hand because an mfail is shown to the user here. The method then
    // returns 0 with mfail still set, so the caller must look at mfail to notice it.
    PLTstatus st = _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", wbClass.c(), wb.out(), mfail);
    if (st) return st;
    if (*mfail) {
      show("23g0GenItm002", 0, *mfail, kUnit, func);
      return 0;
    }
    // The class of the actual workbench object decides which relation class is used; the class
    // derived from the item serves only when no workbench object came back.
    G0_CALL(label, "g7fepGetConstant g0RelationToPartC",
            getConstant(wb.p ? attr(wb.p, "Class") : wbClass.c(), "g0RelationToPartC", relClass));
    G0_STEP(label, "_ExpandObject3",
            _ExpandObject3(relClass.c(), 0, relClass.c(), itemObj, "toPart", 2, nullptr, others.out(), rels.out(),
                           mfail));
    // The part must be unique: no related part and several related parts both end with the same
    // message, and PartObj is not filled.
    if (others.size() != 1) return show("23g0GenItm004", 0, 0, kUnit, func);
    // The copy is needed because others releases the expanded objects when the method ends.
    st = objCopy(others.at(0), PartObj);
    if (st) {
      feput_trace(label, "Problem to create PartObj");
      show("23g0GenItm004", 0, st, kUnit, func);
    }
    return st;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3ChooseIcon(ObjectPtr this_, integer iconNumber, integer* mfail) {
  (void)iconNumber;  // the generic item has one icon; the product's items choose
  // A pure default: it checks the arguments and chooses nothing. mfail is cleared only after the
  // check has passed, as it may be null otherwise.
  PLTstatus dstat = Args("fepg0GenItmg3ChooseIcon", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat == 0) *mfail = 0;
  return dstat;
}

// The generic answer is always no. g3GetModelsAndModReps asks this question of the item's class,
// so with this answer only the component data model setting can switch on its component rule.
extern "C" PLTstatus fepg0GenItmx3IsComponent(ObjectPtr ItemObj, int* bIsComponent, integer* mfail) {
  PLTstatus dstat = Args("fepg0GenItmx3IsComponent", kUnit)
                        .need(ItemObj, "ItemObj")
                        .need(bIsComponent, "bIsComponent")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *bIsComponent = 0;
  *mfail = 0;
  return 0;
}

// Picks the workbench class that fits the model, creates the representation from model and
// position, and adds it to the item's g0ModRepObjSet. The link is membership in that set; no
// relation object is written to ModRepRelObj here, so callers should start both outputs as null.
extern "C" PLTstatus fepg0GenItmg3CreateRelToModRep(ObjectPtr this_, ObjectPtr modObj, ObjectPtr posObj,
                                                    ObjectPtr WkBnchObj, ObjectPtr* ModRepObj,
                                                    ObjectPtr* ModRepRelObj, integer* mfail) {
  static const char func[] = "fepg0GenItmg3CreateRelToModRep";
  static const char label[] = "g0GenItm:g3CreateRelToModRep";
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
  Str repClass;
  auto body = [&]() -> PLTstatus {
    const char* modelClass = attr(modObj, "Class");
    feput_trace(label, "Check which class is dropped in WB : [%s] ", modelClass);
    int cgm = 0;
    // Asked before the class is chosen, because the setting decides whether the CGM row of the
    // table takes part.
    G0_STEP(label, "g7IsCgmEnabled", g7IsCgmEnabled(&cgm, mfail));
    G0_CALL(label, "g7fepGetConstant", representationClass(modelClass, attr(WkBnchObj, "Class"), cgm, repClass));
    // A model class without a workbench counterpart is reported to the user, and nothing is added
    // to the item.
    if (!repClass.p) return show("23g0GenItm004", 0, 0, kUnit, func);
    feput_trace(label, "Check if class [%s] is persistent", repClass.c());
    feput_trace(label, "Check if class [%s] is dynamic", repClass.c());
    // A class that is neither persistent nor dynamic cannot be instantiated. That ends as success
    // with ModRepObj untouched, so a status of 0 does not promise a representation.
    if (isPersistent(repClass.c()) != 1 && isDynamic(repClass.c()) != 1) {
      feput_trace(label, "Class of workbench model is abstract; nothing to be done");
      return 0;
    }
    feput_trace(label, "Class of workbench model is dynamic/ persistent; continue ..");
    PLTstatus st = createRepresentation(label, repClass.c(), modObj, posObj,
                                        {"RelativePath", "Sequence", "VersionNumber", "g0ModelType"}, ModRepObj, mfail);
    // Tested before the next step, which dereferences ModRepObj and needs the representation to
    // exist.
    if (st || *mfail) return st;
    // This set is what the listing and removing methods below read; a representation that is not
    // in it is unknown to them.
    G0_CALL(label, "g7CopyObjToStructure", g7CopyObjToStructure(*ModRepObj, this_, "g0ModRepObjSet"));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Lists the models behind the item's representations that pass three tests: the model is in scope,
// it has a document, and that document is in scope for this item. Hits are added to modelsOfItem,
// which is neither created nor emptied here, so the caller must initialise it.
extern "C" PLTstatus fepg0GenItmg3GetModelsViaModRep(ObjectPtr GenItemObj, SetOfObjects* modelsOfItem,
                                                     integer* mfail) {
  static const char func[] = "fepg0GenItmg3GetModelsViaModRep";
  static const char label[] = "g0GenItm:g3GetModelsViaModRep";
  PLTstatus dstat = Args(func, kUnit)
                        .need(GenItemObj, "GenItemObj")
                        .need(modelsOfItem, "modelsOfItem")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    SetOfObjects reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(GenItemObj, "g0ModRepObjSet", &reps));
    feput_trace(label, "[%d] represention models found", low_set_size(reps));
    for (int i = 0; i < low_set_size(reps); ++i) {
      ObjectPtr model = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(reps, i)), "g0ModRepOrig", &model);
      // A representation without its original model is passed over silently, and so is a model
      // without a document further down.
      if (!model) continue;
      // Declared inside the loop so that the answer for one model cannot carry over to the next.
      integer inScope = 0;
      G0_STEP(label, "_g3CheckIfItemInScopeAtClass", _g3CheckIfItemInScopeAtClass(nullptr, 0, model, &inScope, mfail));
      if (!inScope) continue;
      // Scoped to one pass, so each document is released before the next model is looked at.
      Obj doc;
      G0_STEP(label, "_g3GetDocOfModelAtClass", _g3GetDocOfModelAtClass(nullptr, 0, model, doc.out(), mfail));
      if (!doc.p) continue;
      // inScope is used again for the document's answer; the model's own answer is no longer
      // needed, as a model out of scope has already been skipped.
      G0_STEP(label, "_g3CheckIfDocInScopeAtClass",
              _g3CheckIfDocInScopeAtClass(nullptr, 0, doc.p, GenItemObj, &inScope, mfail));
      if (inScope) G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(modelsOfItem, model));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Finds the representation by OBID, so ModRepObj may be another copy of the entry. If it is the
// entry itself, the caller's pointer is no longer valid after the call. No match is not an error,
// and then no refresh is sent.
extern "C" PLTstatus fepg0GenItmg3DelModRepFromGenItm(ObjectPtr this_, ObjectPtr ModRepObj, integer* mfail) {
  static const char func[] = "fepg0GenItmg3DelModRepFromGenItm";
  static const char label[] = "g0GenItm:g3DelModRepFromGenItm";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(ModRepObj, "ModRepObj").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Objs refresh;
  auto body = [&]() -> PLTstatus {
    feput_trace(label, "Get the g0ModRepObjSet");
    SetOfObjects reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(this_, "g0ModRepObjSet", &reps));
    if (low_set_size(reps) == 0) {
      feput_trace(label, "No model representators found");
      return 0;
    }
    for (int i = 0; i < low_set_size(reps); ++i) {
      if (ulyCompareOBIDS(static_cast<ObjectPtr>(low_set_get(reps, i)), ModRepObj) != 1) continue;
      // The entry is taken out of the set before it is disposed of, so the item never holds a
      // pointer to a dead object.
      objDispose(static_cast<ObjectPtr>(low_set_remove(reps, i)));
      feput_trace(label, "ModRep-Object deleted");
      // The refresh takes a set, so the item is put into one of its own, which refresh releases at
      // the end.
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(refresh.out(), this_));
      const char* cls = attr(this_, "Class");
      G0_STEP(label, "_RefreshItObjSet", _RefreshItObjSet(cls, 0, cls, refresh.p, 1, 0, mfail));
      // At most one representation is removed. Leaving the loop also matters because the removal
      // has shifted the later entries down by one.
      break;
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Drops all representations at once by setting g0ModRepObjSet to null. Unlike
// g3DelModRepFromGenItm it sends no refresh, so the display is left to the caller.
extern "C" PLTstatus fepg0GenItmg3DelGItoModRepRel(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0GenItmg3DelGItoModRepRel";
  static const char label[] = "g0GenItm:g3DelGItoModRepRel";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    feput_trace(label, "Get the g0ModRepObjSet");
    SetOfObjects reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(this_, "g0ModRepObjSet", &reps));
    // With nothing to drop, the item is not written at all.
    if (low_set_size(reps) == 0) {
      feput_trace(label, "NO model representators found ");
      return 0;
    }
    return objSetSetOfObjects(this_, "g0ModRepObjSet", nullptr);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Brings the item's representations up to date if needed, then returns models and representations
// as two parallel sets. Both sets are created before the work starts, so the caller owns and must
// dispose of them even when a step fails.
extern "C" PLTstatus fepg0GenItmg3GetModelsAndModReps(ObjectPtr this_, SetOfObjects* modelsOfItem,
                                                      SetOfObjects* ModRepObjSet, integer* mfail) {
  static const char func[] = "fepg0GenItmg3GetModelsAndModReps";
  static const char label[] = "g0GenItm:g3GetModelsAndModReps";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(modelsOfItem, "modelsOfItem")
                        .need(ModRepObjSet, "ModRepObjSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *modelsOfItem = low_set_create(4);
  *ModRepObjSet = low_set_create(4);
  Str wbClass;
  Obj wb, part;
  Objs models, positions;
  auto body = [&]() -> PLTstatus {
    const bool modelsFetched = same(attr(this_, "g0ModelsFetched"), "+");
    const bool drawingsFetched = same(attr(this_, "g0DrawingsFetched"), "+");
    const bool isRoot = same(attr(this_, "OBID"), "ROOT");
    int component = 0;
    G0_STEP(label, "_x3IsComponentAtClass", _x3IsComponentAtClass(nullptr, 0, this_, &component, mfail));
    const bool componentModel = g7UseCmponentDataModel() == 1;
    SetOfObjects reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(this_, "g0ModRepObjSet", &reps));
    // Becomes true when at least one representation is not a drawing. It is worked out only under
    // the component rule and never for the root item, so there it stays false.
    bool hasComponentModel = false;
    if ((componentModel || component) && !isRoot)
      for (int i = low_set_size(reps) - 1; i >= 0; --i)
        if (!isUnderParent(attr(static_cast<ObjectPtr>(low_set_get(reps, i)), "Class"), "x0DrwRep"))
          hasComponentModel = true;
    feput_trace(label, "sModelsFetched == [%s]", modelsFetched ? "+" : "");
    // Fetched models are normally not loaded again. Under the component rule the flag alone is not
    // enough: an item marked "+" that holds only drawing representations is loaded again, while
    // one with a further, non-drawing representation is skipped. A root item under that rule is
    // loaded each time.
    const bool skip = modelsFetched && ((!componentModel && !component) || hasComponentModel);
    if (!skip) {
      G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
      G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(wbClass.c(), 0, wbClass.c(), wbClass.c(), wb.out(), mfail));
      SetOfObjects orig = nullptr;
      objGetSetOfObjects(this_, "g2GIOrigObjSet", &orig);
      // Without an origin set the part is not asked for. g3GetPartFromGenItem would otherwise fall
      // back to the expansion and could show a message for an item that simply has no part.
      if (orig) G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, this_, part.out(), mfail));
      // Without a part nothing is loaded, but the representations the item already has are still
      // listed below.
      if (part.p) {
        G0_STEP(label, "_g3GetRelatedModelsAtClass",
                _g3GetRelatedModelsAtClass(nullptr, 0, part.p, wb.p, this_, models.out(), positions.out(), 0, mfail));
        for (int i = 0; i < models.size(); ++i) {
          ObjectPtr model = models.at(i);
          // Drawings marked as fetched are not represented a second time. The skipped entries keep
          // their index, so the position lookup for the others still fits.
          if (!model || (drawingsFetched && isUnderParent(attr(model, "Class"), "x0CatDrw"))) continue;
          PLTstatus st = representModel(label, this_, model, positionAt(models.p, positions.p, i), wb.p, mfail);
          if (st || *mfail) return st;
        }
      }
    }
    // Read again because the loop above may have added representations, or the set may not have
    // existed at the first read.
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(this_, "g0ModRepObjSet", &reps));
    feput_trace(label, "[%d] represention models found", low_set_size(reps));
    for (int i = 0; i < low_set_size(reps); ++i) {
      ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i));
      ObjectPtr model = nullptr;
      objGetObject(rep, "g0ModRepOrig", &model);
      // A representation without its original is left out of both results. Model and
      // representation are thus added as a pair, and entry i of one set belongs to entry i of the
      // other.
      if (!model) continue;
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(modelsOfItem, model));
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(ModRepObjSet, rep));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Goes from the item to its part and opens the documents describing that part in a window.
extern "C" PLTstatus fepg0GenItmg3BrowseRelDocs(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0GenItmg3BrowseRelDocs";
  static const char label[] = "g0GenItm:g3BrowseRelDocs";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj part;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, this_, part.out(), mfail));
    // An item without a part ends quietly: no window opens and no failure is reported.
    if (!part.p) return 0;
    G0_STEP(label, "_ExpandObjectToWindowDPAtClass",
            _ExpandObjectToWindowDPAtClass(nullptr, 0, part.p, "DocumentsDescribingPart", mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Answers from the sets kept on the item when it is marked as fetched, otherwise through the part,
// keeping the result on the item. Both ways end in the same sequence filter. The caller receives
// both sets and disposes of them.
extern "C" PLTstatus fepg0GenItmg3GetBlackBoxFiles(ObjectPtr thisPtr, SetOfObjects* pBlackBoxObjs,
                                                   SetOfObjects* pBlackBoxRels, integer* mfail) {
  static const char func[] = "fepg0GenItmg3GetBlackBoxFiles";
  static const char label[] = "g0GenItm:g3GetBlackBoxFiles";
  PLTstatus dstat = Args(func, kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(pBlackBoxObjs, "pBlackBoxObjs")
                        .need(pBlackBoxRels, "pBlackBoxRels")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj part;
  auto body = [&]() -> PLTstatus {
    if (!same(attr(thisPtr, "g0BlackBoxFilesFetched"), "+")) {
      feput_trace(label, "black box file objects NEED to be reloaded from the DB");
      G0_STEP(label, "_g3GetPartFromGenItemAtClass",
              _g3GetPartFromGenItemAtClass(nullptr, 0, thisPtr, part.out(), mfail));
      // A missing part is a failure here, unlike in g3BrowseRelDocs. It is reported through mfail
      // alone, with status 0, and the output sets are not written.
      if (!part.p) {
        feput_trace(label, "part object not found");
        *mfail = 1001;
        return 0;
      }
      G0_STEP(label, "_g3GetBlackBoxFilesAtClass",
              _g3GetBlackBoxFilesAtClass(nullptr, 0, part.p, pBlackBoxObjs, pBlackBoxRels, mfail));
      // Both sets are stored on the item before the filter below runs, so a later call that
      // answers from them has to filter again. The fetched mark is only read in this method, not
      // set.
      G0_CALL(label, "objSetSetOfObjects g0BlackBoxObjSet", objSetSetOfObjects(thisPtr, "g0BlackBoxObjSet", *pBlackBoxObjs));
      G0_CALL(label, "objSetSetOfObjects g0BlackBoxRelSet", objSetSetOfObjects(thisPtr, "g0BlackBoxRelSet", *pBlackBoxRels));
    } else {
      feput_trace(label, "black box file objects DO NOT need to be reloaded from the DB");
      // Handing out copies keeps the item's own sets untouched by the caller's disposal;
      // an item that keeps no sets answers empty sets.
      for (auto [name, out, failText] : {std::tuple{"g0BlackBoxObjSet", pBlackBoxObjs, "error while copying set 1"},
                                         std::tuple{"g0BlackBoxRelSet", pBlackBoxRels, "error while copying set 2"}}) {
        // Stays null for an item without such a set. The size plus one asks for room for at least
        // one entry: 0 kept entries ask for 1, 3 ask for 4.
        SetOfObjects kept = nullptr;
        objGetSetOfObjects(thisPtr, name, &kept);
        *out = low_set_create(low_set_size(kept) + 1);
        // An empty entry (a black-box model without position relation) keeps its place.
        for (int i = 0; i < low_set_size(kept); ++i)
          if (ObjectPtr m = static_cast<ObjectPtr>(low_set_get(kept, i)); m ? ulyCopyObjectToSet(out, m) != 0
                                                                             : low_set_add(*out, nullptr) < 0) {
            // Either failure leads here: a copy status other than 0 or a negative result from
            // adding the empty entry. The sets filled so far stay with the caller, so they may be
            // incomplete when mfail is 1001.
            feput_trace(label, "%s", failText);
            *mfail = 1001;
            return 0;
          }
      }
    }
    if (low_set_size(*pBlackBoxObjs) > 0) {
      feput_trace(label, "Anzahl OBJ(2) vor  Filter [%d]", low_set_size(*pBlackBoxObjs));
      // Objects and relations go in together by address because they belong together by index;
      // filtering one set alone would break the pairs.
      G0_STEP(label, "_g3FilterModelsWithSeq",
              _g3FilterModelsWithSeq("g0GenMod", 0, "g0GenMod", pBlackBoxObjs, pBlackBoxRels, mfail));
      feput_trace(label, "Anzahl OBJ(2) nach Filter [%d]", low_set_size(*pBlackBoxObjs));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Every method declared at the top has its entry here under its exact function name, so a rename
// has to change declaration, definition and entry together.
METHOD_ENTRY(fepg0GenItmg3CreateGIRelations)
METHOD_ENTRY(fepg0GenItmg3UpdateObject)
METHOD_ENTRY(fepg0GenItmg3GetPartFromGenItem)
METHOD_ENTRY(fepg0GenItmg3ChooseIcon)
METHOD_ENTRY(fepg0GenItmx3IsComponent)
METHOD_ENTRY(fepg0GenItmg3CreateRelToModRep)
METHOD_ENTRY(fepg0GenItmg3GetModelsViaModRep)
METHOD_ENTRY(fepg0GenItmg3DelModRepFromGenItm)
METHOD_ENTRY(fepg0GenItmg3DelGItoModRepRel)
METHOD_ENTRY(fepg0GenItmg3GetModelsAndModReps)
METHOD_ENTRY(fepg0GenItmg3BrowseRelDocs)
METHOD_ENTRY(fepg0GenItmg3GetBlackBoxFiles)
