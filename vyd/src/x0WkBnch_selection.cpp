// x0WkBnch: what the user selected in CATIA is marked in the workbench. Each selected
// model or product names its part occurrence by the structure relations from the
// occurrence up to the root; the walk goes down from the root through the display
// relations, each step below the child found at the step before, so that a sub-assembly
// shown below several parents resolves to the occurrence CATIA means.
#include <string>
#include <unordered_map>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x0WkBnch_instances.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kFailed;
using x0wb::kGenWB;
using x0wb::kUnit;

extern "C" {
// The two list methods take CATIA's whole selection and hand on one element at a time; the two
// InWb methods each mark one model or one assembly, going from restoring the workbench context to
// storing it again.
PLTstatus vydx0WkBnchx3HilightModelsByLstnr(PLTconstString ClassName, SetOfStrings vStrSet, integer* mfail);
PLTstatus vydx0WkBnchx3HighlightAssemblies(PLTconstString ClassName, SetOfStrings vStrSet, integer* mfail);
PLTstatus vydx0WkBnchx3HilightModelInWb(PLTconstString ClassName, PLTconstString ModelOBID, PLTconstString PartOBID,
                                        PLTconstString WayToRoot, PLTconstString DocRelId, integer* mfail);
PLTstatus vydx0WkBnchx3HighlightAssyInWb(PLTconstString ClassName, PLTconstString PartOBID, PLTconstString WayToRoot,
                                         integer* mfail);
// Who owns *pCatiaItem depends on PartOBID: for "ROOT" it is a copy the caller has to release,
// otherwise it is an item of CtxObj's display list and lives with the context. When nothing is
// found it is left untouched, so callers set it to null first.
PLTstatus x7FindCatiaItem(const char* WBClassName, ObjectPtr CtxObj, const char* PartOBID, const char* WayToRoot,
                          ObjectPtr* pCatiaItem, integer* mfail);
PLTstatus x7HighlightRootModel(string sObid, integer* mfail);
}

namespace {

// Null and empty both read as "Null", so a relation without a harvoOBID and an empty element of
// the way meet under one key. The index and the walk have to use the same mapping, or such steps
// would not be found.
const char* orNull(const char* s) { return s && *s ? s : "Null"; }

// The display relations by the structure relation they show and those directly below the
// root, in set order, built once per outermost message: each selected model walks its way
// from the root, and a scan of the whole list per step made CATIA's selection of every
// model grow with the square of the tree. Any change of the set's identity, size or end
// elements builds it again, and every hit is checked against the set.
struct DisplayIndex {
  // The list and its end elements are kept as addresses to compare with, not to read through.
  SetOfObjects list = nullptr;
  // No set has the size -1, so a new or dropped index is not current even for a null list and is
  // built at its first use.
  int size = -1;
  void* first = nullptr;
  void* last = nullptr;
  std::unordered_map<std::string, std::vector<int>> byShown;
  std::vector<int> belowRoot;

  // Constant cost per lookup: four comparisons instead of a pass over the set. An element
  // exchanged in the middle goes unnoticed here, which is why the readers of the index check a
  // relation again before they use it.
  bool current(SetOfObjects l) const {
    const int n = low_set_size(l);
    return l == list && n == size && low_set_get(l, 0) == first && low_set_get(l, n - 1) == last;
  }
  void build(SetOfObjects l) {
    byShown.clear();
    belowRoot.clear();
    list = l;
    size = low_set_size(l);
    first = low_set_get(l, 0);
    last = low_set_get(l, size - 1);
    for (int i = 0; i < size; ++i) {
      ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(l, i));
      if (!rel) continue;
      // Positions are added in rising order, so a reader that takes the first fitting one gets the
      // first in set order. A relation directly below the root is entered in both tables.
      byShown[orNull(attr(rel, "harvoOBID"))].push_back(i);
      if (same(attr(rel, "Left"), "ROOT")) belowRoot.push_back(i);
    }
  }
  // The addresses compared in current() can be used again for another set once the old one is
  // gone, so the index must not outlive the message it was built for.
  void drop() {
    *this = DisplayIndex();
  }
};

// There is one index for the whole process, and a call with another list rebuilds it in place. A
// reference held across such a call then shows the other list's positions.
DisplayIndex& displayIndex(SetOfObjects list) {
  static DisplayIndex index;
  if (!index.current(list)) index.build(list);
  return index;
}

// Registered while the program's statics are initialised. The null list is just a means to reach
// the one index; whatever is built for it is dropped at once.
[[maybe_unused]] const bool kDisplayIndexDropped =
    msgRegisterEndOfMessage([] { displayIndex(nullptr).drop(); }) == 0;

// The walk from the root down the way-to-root list: the relation of each step below the
// child of the step before (the first step anywhere); the last step's child item.
ObjectPtr walkDown(SetOfObjects list, const sysStrListElements& way) {
  // With a way of {r1} {r2} {r3}, n is 3 and the walk starts at k = 2: r3 is looked up first, then
  // r2 with its Left equal to r3's Right, then r1 below r2's child. The way must have at least one
  // element, since the last relation found gives the result.
  const DisplayIndex& index = displayIndex(list);
  const int n = way.size();
  std::string previous;
  ObjectPtr found = nullptr;
  for (int k = n - 1; k >= 0; --k) {
    const std::string r = orNull(way[k]);
    found = nullptr;
    // A key that is not in the index leaves the loop below without a pass, so found stays null and
    // the walk ends there.
    auto shown = index.byShown.find(r);
    for (size_t j = 0; shown != index.byShown.end() && j < shown->second.size() && !found; ++j) {
      ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(list, shown->second[j]));
      // The position may come from an index built before an element was exchanged, so the relation
      // itself must still show this step.
      if (!rel || r != orNull(attr(rel, "harvoOBID"))) continue;
      // The step next to the root has no step before it to compare with. For the others, a
      // relation that shows the right structure but hangs below another parent is passed over;
      // this is what tells apart the occurrences of a sub-assembly used several times.
      if (k < n - 1) {
        const char* left = attr(rel, "Left");
        if (!left || previous != left) continue;
      }
      found = rel;
    }
    // One step that cannot be found ends the walk with null. The step before is not tried again
    // with another relation.
    if (!found) return nullptr;
    const char* right = attr(found, "Right");
    previous = right ? right : "";
  }
  return x0inst::member(found);
}

// Used when CATIA gives no way: the part is then looked for among the items directly below the
// root, and the first in set order that stands for it is taken. A part found deeper in the tree
// does not count.
ObjectPtr belowRoot(SetOfObjects list, const char* partObid) {
  for (int i : displayIndex(list).belowRoot) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(list, i));
    if (!rel || !same(attr(rel, "Left"), "ROOT")) continue;
    ObjectPtr item = x0inst::member(rel);
    if (x0inst::standsFor(item, partObid)) return item;
  }
  return nullptr;
}

}  // namespace

extern "C" PLTstatus x7FindCatiaItem(const char* WBClassName, ObjectPtr CtxObj, const char* PartOBID,
                                     const char* WayToRoot, ObjectPtr* pCatiaItem, integer* mfail) {
  static const char label[] = "x7FindCatiaItem";
  feput_trace_start(label);
  *mfail = 0;
  // The steps run in a lambda so that their early returns still pass the closing trace.
  auto body = [&]() -> PLTstatus {
    const sysStrListElements way(WayToRoot && *WayToRoot ? WayToRoot : nullptr);
    const int n = way.size();
    SetOfObjects list = x0inst::displayList(CtxObj);
    // Tested before the way is looked at, so a way given together with "ROOT" has no effect.
    if (same(PartOBID, "ROOT")) {
      G0_STEP(label, "_g3GetRootItem", _g3GetRootItem(WBClassName, 0, WBClassName, pCatiaItem, mfail));
      return 0;
    }
    ObjectPtr item = n > 0 ? walkDown(list, way) : belowRoot(list, PartOBID);
    if (!item) {
      // Not found is an application failure: the status stays 0 and *mfail carries kFailed.
      // Callers have to look at both.
      feput_trace(label, n > 0 ? "Way to root not found" : "Part not found");
      *mfail = kFailed;
      return 0;
    }
    *pCatiaItem = item;
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// Redraws the nodes of one class (the class of the set's first node).
PLTstatus redraw(const char* label, Objs& nodes) {
  const char* cls = attr(nodes.at(0), "Class");
  integer own = 0;
  G0_CALL(label, "_RefreshItObjSet", _RefreshItObjSet(cls, 0, cls, nodes.p, 1, 0, &own));
  return 0;
}

// The item's models, fetched once and shown below it as model representation nodes.
PLTstatus fetchModels(const char* label, ObjectPtr item, integer* mfail) {
  Str wbClass;
  Obj part, wb;
  Objs models, positions;
  G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, item, wbClass.out(), mfail));
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  const char* cls = wbClass.c() ? wbClass.c() : "";
  G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(cls, 0, cls, cls, wb.out(), mfail));
  G0_STEP(label, "_g3GetRelatedModelsAtClass",
          _g3GetRelatedModelsAtClass(nullptr, 0, part.p, wb.p, item, models.out(), positions.out(), 0, mfail));
  // Positions belong to models by index, so they are used only when both sets have the same size.
  // With 3 models and 2 positions, all three nodes are made without a position.
  const bool paired = positions.p && positions.size() == models.size();
  for (int i = 0; i < models.size(); ++i) {
    if (!models.at(i)) continue;
    Obj rep, repRel;
    G0_STEP(label, "_g3CreateRelToModAtClass", _g3CreateRelToModAtClass(nullptr, 0, item, models.at(i), mfail));
    G0_STEP(label, "_g3CreateRelToModRepAtClass",
            _g3CreateRelToModRepAtClass(nullptr, 0, item, models.at(i), paired ? positions.at(i) : nullptr, wb.p,
                                        rep.out(), repRel.out(), mfail));
  }
  // Set after the last model, so that a fetch that failed halfway is not taken for a complete one.
  // modelInWb reads this mark and skips the fetch when it is "+".
  G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item, "g0ModelsFetched", "+"));
  return 0;
}

// The first node of the item that stands for the model (by its document relation when both
// sides have one, else by the model's OBID), marked and redrawn; none matched is 1001.
PLTstatus markModel(const char* label, ObjectPtr item, const char* modelObid, const char* docRel, Objs& redrawn,
                    integer* mfail) {
  SetOfObjects reps = nullptr;
  objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
  for (int i = 0, n = low_set_size(reps); i < n; ++i) {
    ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i));
    ObjectPtr model = nullptr;
    if (rep) objGetObject(rep, "g0ModRepOrig", &model);
    if (!model) continue;
    Obj copy;
    G0_STEP(label, "x7SupplyObject", x7SupplyObject(model, copy.out(), mfail));
    const char* harvo = attr(rep, "harvoOBID");
    // The document relation decides alone once both sides have one: with docRel "A" and a node
    // whose harvoOBID is "B", the node does not match even if its model has the wanted OBID. This
    // keeps apart two nodes that show the same model. If either is null or empty, the OBIDs are
    // compared.
    const bool match = docRel && *docRel && harvo && *harvo ? same(docRel, harvo) : same(modelObid, attr(copy.p, "OBID"));
    if (!match) continue;
    // The mark has to be on the node before the node goes into the set that is redrawn.
    G0_CALL(label, "objSetAttribute x0MarkInWorkbench", objSetAttribute(rep, "x0MarkInWorkbench", "x4MarkOn"));
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(redrawn.out(), rep));
    return redraw(label, redrawn);
  }
  feput_trace(label, "Model not found");
  *mfail = kFailed;
  return 0;
}

// The order matters: the item is found in the restored context, its models must be there before
// one can be marked, and the context is stored last. A return on the way, such as for a model not
// found, skips the storing.
PLTstatus modelInWb(const char* label, const char* cls, const char* modelObid, const char* partObid, const char* way,
                    const char* docRel, integer* mfail) {
  Obj ctx, root;
  Objs redrawn;
  G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx(cls, 0, cls, ctx.out(), mfail));
  ObjectPtr item = nullptr;
  G0_STEP(label, "x7FindCatiaItem", x7FindCatiaItem(cls, ctx.p, partObid, way, &item, mfail));
  if (!item) return 0;
  const bool isRoot = same(partObid, "ROOT");
  // Handing the item to root releases it on every way out. An item from the display list must not
  // be handed over, because it belongs to the context.
  if (isRoot) root.p = item;  // the root item is a copy of its own
  if (!same(attr(item, "g0ModelsFetched"), "+")) {
    PLTstatus st = fetchModels(label, item, mfail);
    if (st || *mfail) return st;
  }
  if (!isRoot) G0_STEP(label, "_g3ExpandModelAtClass", _g3ExpandModelAtClass(nullptr, 0, item, mfail));
  PLTstatus st = markModel(label, item, modelObid, docRel, redrawn, mfail);
  if (st || *mfail) return st;
  // The item joins the marked node in the same set and is redrawn with it, this time through the
  // item's class.
  G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(redrawn.out(), item));
  {
    const char* itemCls = attr(item, "Class");
    integer own = 0;
    G0_CALL(label, "_RefreshItObjSet", _RefreshItObjSet(itemCls, 0, itemCls, redrawn.p, 1, 0, &own));
  }
  // Changes to a display list item are already in the context. The root item is a separate copy,
  // so it has to be written back into ctx before ctx is stored.
  if (isRoot) G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, item, ctx.p, mfail));
  G0_STEP(label, "_g3StoreCtx", _g3StoreCtx(cls, 0, cls, ctx.p, mfail));
  return 0;
}

PLTstatus assyInWb(const char* label, const char* cls, const char* partObid, const char* way, integer* mfail) {
  Obj ctx, root, copy;
  G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx(cls, 0, cls, ctx.out(), mfail));
  ObjectPtr item = nullptr;
  G0_STEP(label, "x7FindCatiaItem", x7FindCatiaItem(cls, ctx.p, partObid, way, &item, mfail));
  if (!item) return 0;
  const bool isRoot = same(partObid, "ROOT");
  if (isRoot) root.p = item;
  G0_CALL(label, "objCopy", objCopy(item, copy.out()));
  // The call receives the context by address and may replace it, so the marking works on a copy of
  // the item. After it, item is used only in the root case, where it does not depend on the
  // context.
  G0_STEP(label, "_x3MarkItemNIAtClass", _x3MarkItemNIAtClass(nullptr, 0, copy.p, ctx.out(), 0, 1, mfail));
  if (isRoot) G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, item, ctx.p, mfail));
  G0_STEP(label, "_g3StoreCtx", _g3StoreCtx(cls, 0, cls, ctx.p, mfail));
  return 0;
}

// The selected elements of one list slot of "ROOT", one message each, until one fails.
template <typename Each>
PLTstatus eachSelected(SetOfStrings strings, const char* slot, Each each) {
  sysObjSet* mgr = vydut_conv_strlist_to_objmgr(strings);
  const char* list = sys_obj_slotvalue_get(sys_objset_obj_get(mgr, "ROOT"), slot);
  PLTstatus dstat = 0;
  const sysStrListElements keys(list);
  for (int i = 0, n = keys.size(); i < n; ++i) {
    sysObj* o = sys_objset_obj_get(mgr, keys[i]);
    bool stop = false;
    dstat = each(o, stop);
    if (dstat || stop) break;
  }
  // The texts the callbacks read belong to this object set, so it is removed only after the loop.
  // Failures leave the loop by break and therefore also get here and to the browser window.
  sys_objset_rm(&mgr);
  uiActivateBrowserWindow();
  return dstat;
}

}  // namespace

// Marks a model that hangs directly on the root item, for selections that come without a part or a
// way. Unlike markModel, it marks every node whose model has the OBID, and finding none is not a
// failure.
extern "C" PLTstatus x7HighlightRootModel(string sObid, integer* mfail) {
  static const char label[] = "x7HighlightRootModel";
  feput_trace_start(label);
  *mfail = 0;
  Obj root;
  Objs redrawn;
  auto body = [&]() -> PLTstatus {
    if (!sObid || !*sObid) {
      feput_trace(label, "Obid has no content.");
      *mfail = kFailed;
      return 0;
    }
    G0_STEP(label, "_g3GetRootItem", _g3GetRootItem(kGenWB, 0, kGenWB, root.out(), mfail));
    SetOfObjects reps = nullptr;
    if (root.p) objGetSetOfObjects(root.p, "g0ModRepObjSet", &reps);
    for (int i = 0, n = low_set_size(reps); i < n; ++i) {
      ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i));
      ObjectPtr model = nullptr;
      if (rep) objGetObject(rep, "g0ModRepOrig", &model);
      if (!model) continue;
      if (same(attr(model, "OBID"), sObid))
        G0_CALL(label, "objSetAttribute x0MarkInWorkbench", objSetAttribute(rep, "x0MarkInWorkbench", "x4MarkOn"));
      // Outside the condition above: nodes that were not marked are redrawn as well.
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(redrawn.out(), rep));
    }
    // The marks were set on the root item obtained above, so it is put back as the workbench's
    // root before the nodes are redrawn.
    G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(kGenWB, 0, kGenWB, "WbRootItem", root.p, mfail));
    if (redrawn.size() > 0) {
      integer own = 0;
      G0_CALL(label, "_RefreshItObjSet", _RefreshItObjSet("x0ModRep", 0, "x0ModRep", redrawn.p, 1, 0, &own));
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3HilightModelsByLstnr(PLTconstString ClassName, SetOfStrings vStrSet,
                                                       integer* mfail) {
  static const char label[] = "x0WkBnch:x3HilightModelsByLstnr";
  PLTstatus args = Args("vydx0WkBnchx3HilightModelsByLstnr", kUnit)
                       .need(ClassName, "ClassName")
                       .need(vStrSet, "vStrSet")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] {
    return eachSelected(vStrSet, "ITEMLIST", [&](sysObj* o, bool& stop) -> PLTstatus {
      const char* id = sys_obj_slotvalue_get(o, "ID");
      // An element without an ID is passed over, and the loop goes on with the next one.
      if (!id) return 0;
      const char* part = sys_obj_slotvalue_get(o, "EDESC_ID");
      const char* way = sys_obj_slotvalue_get(o, "NHA_ID_LIST");
      // What counts is whether the slots exist, not whether they hold text: an empty NHA_ID_LIST
      // still takes the first branch and leads to the search directly below the root. If either
      // slot is missing, the model is taken as one of the root's own. The cast is for the
      // parameter's type; the text is only read there.
      PLTstatus st = part && way ? _x3HilightModelInWb(ClassName, 0, ClassName, id, part, way,
                                                       sys_obj_slotvalue_get(o, "DOCREL_ID"), mfail)
                                 : x7HighlightRootModel(const_cast<string>(id), mfail);
      if (st) feput_trace_failed(label, part && way ? "_x3HilightModelInWb" : "x7HighlightRootModel");
      stop = *mfail != 0;
      return st;
    });
  });
}

extern "C" PLTstatus vydx0WkBnchx3HighlightAssemblies(PLTconstString ClassName, SetOfStrings vStrSet,
                                                      integer* mfail) {
  static const char label[] = "x0WkBnch:x3HighlightAssemblies";
  PLTstatus args = Args("vydx0WkBnchx3HighlightAssemblies", kUnit)
                       .need(ClassName, "ClassName")
                       .need(vStrSet, "vStrSet")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] {
    return eachSelected(vStrSet, "PRODUCT_ITEMLIST", [&](sysObj* o, bool& stop) -> PLTstatus {
      const char* part = sys_obj_slotvalue_get(o, "EDESC_ID");
      const char* way = sys_obj_slotvalue_get(o, "NHA_ID_LIST");
      // Without both the part and its way the occurrence cannot be named, so the element is
      // skipped without a failure.
      if (!part || !way) return 0;
      PLTstatus st = _x3HighlightAssyInWb(ClassName, 0, ClassName, part, way, mfail);
      if (st) feput_trace_failed(label, "_x3HighlightAssyInWb");
      stop = *mfail != 0;
      return st;
    });
  });
}

extern "C" PLTstatus vydx0WkBnchx3HilightModelInWb(PLTconstString ClassName, PLTconstString ModelOBID,
                                                   PLTconstString PartOBID, PLTconstString WayToRoot,
                                                   PLTconstString DocRelId, integer* mfail) {
  static const char label[] = "x0WkBnch:x3HilightModelInWb";
  PLTstatus args = Args("vydx0WkBnchx3HilightModelInWb", kUnit)
                       .need(ClassName, "ClassName")
                       .need(ModelOBID, "ModelOBID")
                       .need(PartOBID, "PartOBID")
                       .need(WayToRoot, "WayToRoot")
                       .need(mfail, "mfail")
                       .result();
  // DocRelId is left out of the argument check because it may be missing; the model is then
  // recognised by its OBID.
  return traced(label, args, mfail, [&] {
    PLTstatus st = modelInWb(label, ClassName, ModelOBID, PartOBID, WayToRoot, DocRelId, mfail);
    // The message depends on *mfail alone, so a failing status with *mfail at 0 shows none. The
    // status of showing it is not passed on.
    if (*mfail) uiShowText("23x0WkBnch017", nullptr, 6, *mfail, kUnit, "x3HilightModelInWb", __LINE__);
    return st;
  });
}

extern "C" PLTstatus vydx0WkBnchx3HighlightAssyInWb(PLTconstString ClassName, PLTconstString PartOBID,
                                                    PLTconstString WayToRoot, integer* mfail) {
  static const char label[] = "x0WkBnch:x3HighlightAssyInWb";
  PLTstatus args = Args("vydx0WkBnchx3HighlightAssyInWb", kUnit)
                       .need(ClassName, "ClassName")
                       .need(PartOBID, "PartOBID")
                       .need(WayToRoot, "WayToRoot")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] {
    PLTstatus st = assyInWb(label, ClassName, PartOBID, WayToRoot, mfail);
    if (*mfail) {
      PLTstatus shown = uiShowText("23x0WkBnch056", nullptr, 6, *mfail, kUnit, "x3HighlightAssyInWb", __LINE__);
      // Here a message that could not be shown counts: its status replaces the one from the
      // marking.
      if (shown) st = shown;
    }
    return st;
  });
}

METHOD_ENTRY(vydx0WkBnchx3HighlightAssemblies)
METHOD_ENTRY(vydx0WkBnchx3HighlightAssyInWb)
METHOD_ENTRY(vydx0WkBnchx3HilightModelInWb)
METHOD_ENTRY(vydx0WkBnchx3HilightModelsByLstnr)
