// The models pass of a transfer to CATIA: the settings read once, then for every item
// the parts pass collected (each once, however often it was reached) its sending objects
// or its models, filtered and checked for components, and its model objects; after the
// last item the one warning about the drawings held back.
#include <string>
#include <unordered_set>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "fep/feputil/g7shown.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7toCat.h"
#include "vyd/vydutil/x7toCat_models.h"

using namespace g0tree;

namespace x7models {

// Being const at namespace scope, the name is local to this unit, so x7toCat_objects.cpp can
// define its own kLabel in the same namespace.
const char kLabel[] = "x7ProcessModelsForToCatia";

// Shows a message and makes it a line of the transfer's report: the text as last shown,
// without its trailing white space; the transfer is then not completely read.
PLTstatus report(const Pass& p, const char* id, const char* name, const char* value, integer* mfail) {
  static const char label[] = "x7ProcessModelsForToCatia";
  g7shown::Since shown;
  PLTstatus dstat = name ? uiShowText1(id, name, value, 0, *mfail, "x7toCat", label, __LINE__)
                         : uiShowText(id, nullptr, 0, *mfail, "x7toCat", label, __LINE__);
  // When showing fails, the report gets no line and bReadOk stays as it was.
  if (dstat) return dstat;
  G0_CALL(label, "uiGetLastText", shown.append(p.vStats));
  *p.bReadOk = 0;
  return 0;
}

namespace {

// Removes position i of both paired sets, releasing both objects.
void dropPair(Item& it, int i) {
  // Both removals use the same position, so the sets must be paired on entry. Later members move
  // down by one, which is why rootFilter walks from the end.
  objDispose(static_cast<ObjectPtr>(low_set_remove(it.models.p, i)));
  objDispose(static_cast<ObjectPtr>(low_set_remove(it.reps.p, i)));
}

// Keeps the representations paired with the models a filter left: a filter works on the
// models alone, so the representation of every model it removed goes too.
void repair(Item& it, const std::vector<ObjectPtr>& before) {
  // Members are compared by address and not read, so it does not matter whether the filter has
  // released the ones it removed.
  std::unordered_set<ObjectPtr> left;
  for (int i = 0; i < it.models.size(); ++i) left.insert(it.models.at(i));
  // Walking from the end keeps the lower positions valid. With before = {A, B, C} and A and C
  // left, position 1 goes from reps, and the representations of A and C stand at 0 and 1 like
  // their models. This needs a filter that keeps the order of what it leaves.
  for (int i = static_cast<int>(before.size()) - 1; i >= 0; --i)
    if (!left.count(before[i])) objDispose(static_cast<ObjectPtr>(low_set_remove(it.reps.p, i)));
}

// A snapshot of the pointers alone: the set still holds the objects, and the vector releases
// nothing.
std::vector<ObjectPtr> members(SetOfObjects s) {
  std::vector<ObjectPtr> out;
  for (int i = 0; i < low_set_size(s); ++i) out.push_back(static_cast<ObjectPtr>(low_set_get(s, i)));
  return out;
}

// bReadOk is only lowered here, so one file that fails the version check marks the whole transfer,
// whatever the later items give.
PLTstatus versionCheck(Pass& p, SetOfObjects* files, integer* mfail) {
  G0_STEP(kLabel, "x7ValReadFileCatVer",
          x7ValReadFileCatVer(p.nvExtraInfos, files, p.vStats, &p.bVersionOk, mfail));
  if (p.bVersionOk == 0) *p.bReadOk = 0;
  return 0;
}

PLTstatus sendingItem(Pass& p, Item& it, integer* mfail) {
  // The set belongs to the pass, not to the item, so it may still hold the previous item's
  // objects; they are released before it is filled again.
  ulyObjDisposeAll(p.sendingObjs.out());
  G0_STEP(kLabel, "_x3GetSendingObjsAtClass",
          _x3GetSendingObjsAtClass(nullptr, 0, it.obj, p.wb, p.sendingObjs.out(), mfail));
  feput_trace(kLabel, "%d sending objects", low_set_size(p.sendingObjs.p));
  G0_STEP(kLabel, "x7ValReadFileCatVer", versionCheck(p, p.sendingObjs.out(), mfail));
  // The names of the drawings held back gather in the pass over all items; the entry point turns
  // them into one warning after the last item.
  if (p.bSendModelToCatia == 0)
    G0_STEP(kLabel, "x7DontSendDrawings", x7DontSendDrawings(p.sendingObjs.out(), &p.drawingNames, mfail));
  // The release cache goes in as null when the preference is unset and as an empty text when it is
  // set but empty; relCacheSet keeps the two apart. The six lists follow the order in which the
  // entry point stores them.
  G0_STEP(kLabel, "x7InsertSendingObjs",
          x7InsertSendingObjs(p.mgr, it.vObj, p.vContObjMgr, p.bCreateLink, p.sCadSystem, p.exchange,
                              p.relCacheSet ? p.relCache.c_str() : nullptr, p.dhost, p.duser,
                              p.pSetOfTModels, p.pSetOfTProducts, p.sendingObjs.p, p.lists[0], p.lists[1],
                              p.lists[2], p.lists[3], p.lists[4], p.lists[5], mfail));
  return 0;
}

// Fills it.models and it.reps as paired sets: position i of one belongs to position i of the
// other, and oneModel later relies on that. Each filter that sees the models alone is therefore
// followed by repair.
PLTstatus modelsOfItem(Pass& p, Item& it, integer* mfail) {
  G0_STEP(kLabel, "_g3GetModelsAndModRepsAtClass",
          _g3GetModelsAndModRepsAtClass(nullptr, 0, it.obj, it.models.out(), it.reps.out(), mfail));
  if (p.bSendModelToCatia == 0) {
    const std::vector<ObjectPtr> before = members(it.models.p);
    // The status is kept until repair has run, so the sets are paired again even when the filter
    // fails half way.
    PLTstatus dstat = x7DontSendDrawings(it.models.out(), &p.drawingNames, mfail);
    repair(it, before);
    G0_STEP(kLabel, "x7DontSendDrawings", dstat);
  }
  // A new snapshot is needed: the drawings filter may have shortened both sets, and repair uses
  // positions in the set as it stood just before the filter.
  const std::vector<ObjectPtr> before = members(it.models.p);
  PLTstatus dstat = versionCheck(p, it.models.out(), mfail);
  repair(it, before);
  if (dstat || *mfail) return dstat;
  // The sort is given both sets, so no repair follows it; it has to come after the filters, when
  // the pairs match.
  if (p.bSortModels == 1)
    G0_STEP(kLabel, "_x3SortModelsByCusAtClass",
            _x3SortModelsByCusAtClass(nullptr, 0, it.obj, it.models.out(), it.reps.out(), mfail));
  return 0;
}

// Under the component data model the root of a V5 transfer keeps only its drawings, V4
// models and archives.
PLTstatus rootFilter(Pass& p, Item& it) {
  // For example, with an x0CatPrt, an x0CatDrw and another x0CatPrt, positions 2 and 0 are dropped
  // and the drawing is left alone at position 0.
  for (int i = it.models.size() - 1; i >= 0; --i) {
    string cls = nullptr;
    G0_CALL(kLabel, "objGetClass", objGetClass(it.models.at(i), &cls));
    if (isUnderParent(cls, "x0CatDrw") || isUnderParent(cls, "x0CTMod") || isUnderParent(cls, "x0CatArc")) continue;
    dropPair(it, i);
    p.bWarnAboutIgnore = 1;
  }
  // Shown once after the loop, however many models were dropped. It does not go through report, so
  // it adds no line to vStats and leaves bReadOk alone.
  if (p.bWarnAboutIgnore) G0_CALL(kLabel, "uiShowText", uiShowText("23x0WkBnch058", nullptr, 0, 0, "x7toCat", kLabel, __LINE__));
  return 0;
}

// Counts those of the first n models whose class is under one of `in` and under none of `notIn`;
// an empty `in` admits every class. n must not exceed the size of it.models.
PLTstatus countClasses(const Item& it, int n, std::initializer_list<const char*> in, std::initializer_list<const char*> notIn,
                       int* count) {
  *count = 0;
  for (int i = 0; i < n; ++i) {
    string cls = nullptr;
    G0_CALL(kLabel, "objGetClass", objGetClass(it.models.at(i), &cls));
    bool hit = in.size() == 0;
    for (const char* c : in) hit = hit || isUnderParent(cls, c);
    for (const char* c : notIn) hit = hit && !isUnderParent(cls, c);
    if (hit) ++*count;
  }
  return 0;
}

// The checks set a slot and report, but remove no model. They also set bItemIsComponent, which
// skipped and component read later, so they must run before modelObjects.
PLTstatus componentChecks(Pass& p, Item& it, integer* mfail) {
  G0_STEP(kLabel, "_x3IsComponentAtClass", _x3IsComponentAtClass(nullptr, 0, it.obj, &it.bItemIsComponent, mfail));
  feput_trace(kLabel, "usex0MarkInWorkbench %d bUseCmponentDataModel %d", p.usex0MarkInWorkbench,
              p.bUseCmponentDataModel);
  // An item without an EDESC_ID has an empty partOBID and so counts as not being the root.
  if (!same(it.partOBID.c_str(), "ROOT") && !same(it.partOBID.c_str(), "TMPROOT") && p.usex0MarkInWorkbench == 1 &&
      !same(it.marked, "x4MarkOn") && it.bItemIsComponent == 1)
    sys_obj_slot_set(it.vObj, "IGNORE_V5_COMPONENT", "1");
  const char* name = attr(it.obj, "PartNumber");
  int tmp = 0, arc = 0;
  if (it.bItemIsComponent == 1) {
    G0_CALL(kLabel, "count", countClasses(it, it.modelsSize, {}, {"x0CatDrw", "x0CatAna"}, &tmp));
    G0_CALL(kLabel, "count", countClasses(it, it.modelsSize, {"x0CatArc"}, {}, &arc));
    // Two x0CatPrt models give 2 and the message; one x0CatPrt with one x0CatDrw gives 1 and no
    // message.
    if (tmp > 1 && !same(p.sCadSystem, "V4")) G0_STEP(kLabel, "23Part014", report(p, "23Part014", "ITEMNAME", name, mfail));
    // The archive stays in it.models here; skipped leaves it out later, for V4 as for a V5
    // component.
    if (arc > 0) {
      feput_trace(kLabel, "Found Archive in Component, Ignoring Archive ...");
      G0_STEP(kLabel, "87Part021", report(p, "87Part021", "ITEMNAME", name, mfail));
    }
  } else if (p.bUseCmponentDataModel == 1) {
    G0_CALL(kLabel, "count", countClasses(it, it.modelsSize, {"x0CatPrt"}, {}, &tmp));
    if (tmp > 0) G0_STEP(kLabel, "23Part015", report(p, "23Part015", "ITEMNAME", name, mfail));
  }
  return 0;
}

}  // namespace

// Which files of an item go to CATIA: its sending objects, or its models paired with
// their representations; then the component checks.
PLTstatus itemFiles(Pass& p, Item& it, integer* mfail) {
  // An item that brings no files keeps modelsSize at 0, so modelObjects makes nothing for it.
  const bool brings = same(it.fetched, "+") || same(it.marked, "x4MarkOn") || p.usex0MarkInWorkbench == 0;
  if (brings) {
    int sending = 0;
    G0_STEP(kLabel, "_x3HasSendingObjsAtClass", _x3HasSendingObjsAtClass(nullptr, 0, it.obj, &sending, mfail));
    const bool tmpRead = same(p.vCommStatus, "ASSEMBLY_TMP_READ_V5") || same(p.vCommStatus, "ASSEMBLY_TMP_READ");
    // A temporary read takes the models even when the item has sending objects.
    if (sending == 1 && !tmpRead) {
      // On this path modelsSize stays 0: the sending objects are inserted here and modelObjects
      // has nothing left to do.
      G0_STEP(kLabel, "sending objects", sendingItem(p, it, mfail));
    } else {
      G0_STEP(kLabel, "models", modelsOfItem(p, it, mfail));
      it.modelsSize = it.models.size();
    }
    if (p.bUseCmponentDataModel == 1 && same(it.partOBID.c_str(), "ROOT") && same(p.sCadSystem, "V5")) {
      G0_CALL(kLabel, "root filter", rootFilter(p, it));
      // The count is taken again because rootFilter may have shortened the sets; an old count
      // would send later loops past their end.
      it.modelsSize = it.models.size();
    }
  }
  // Runs for items without files too, since the component flag and the IGNORE_V5_COMPONENT slot do
  // not depend on them.
  return componentChecks(p, it, mfail);
}

}  // namespace x7models

using namespace x7models;

namespace {

PLTstatus setUp(Pass& p, integer* mfail) {
  feput_trace(kLabel, "targetSystem:%s", p.sCadSystem ? p.sCadSystem : "");
  Obj pref;
  G0_STEP(kLabel, "_GetPrefFromSesObj", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", pref.out(), mfail));
  const char* relCache = attr(pref.p, "x1UseReleaseCache");
  p.relCacheSet = relCache != nullptr;
  // Copied, because pref is local to this function while the pass needs the text for every item.
  p.relCache = relCache ? relCache : "";
  const char* sendModels = attr(pref.p, "x1SendModels");
  // The whole && chain is the condition: V5 with "-" gives 0, V5 with the attribute unset gives 1,
  // and V4 with "-" gives 1.
  p.bSendModelToCatia = same(p.sCadSystem, "V5") && sendModels && nlsStrCmp(sendModels, "-") == 0 ? 0 : 1;
  p.bUseCmponentDataModel = g7UseCmponentDataModel();
  string multi = nullptr, sort = nullptr;
  G0_CALL(kLabel, "cfgGetValue", cfgGetValue("VYD_STORE_MULTI_INSTANCENAME", &multi));
  p.bStoreMultiInstName = same(multi, "ON") ? 1 : 0;
  G0_CALL(kLabel, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&p.meta));
  string wbClass = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(p.wb, &wbClass));
  Str prc, modPos;
  G0_STEP(kLabel, "g7fepGetConstant g4PrcRepClassC", g7fepGetConstant(wbClass, "g4PrcRepClassC", prc.out(), mfail));
  p.sProcessItemClass = prc.c() ? prc.c() : "";
  G0_CALL(kLabel, "cfgGetValue", cfgGetValue("VYD_SORT_MODELS_BY_CUS", &sort));
  p.bSortModels = same(sort, "ON") ? 1 : 0;
  G0_STEP(kLabel, "g7fepGetConstant g4ModelPosObjC", g7fepGetConstant(wbClass, "g4ModelPosObjC", modPos.out(), mfail));
  // When this is empty, position looks up no position relation, and the models go out without a
  // matrix or occurrence name.
  p.ModPosClassName = modPos.c() ? modPos.c() : "";
  return 0;
}

PLTstatus oneItem(Pass& p, ObjectPtr itemObj, std::unordered_set<std::string>& handled, integer* mfail) {
  Item it;
  it.obj = itemObj;
  const char* obid = attr(itemObj, "OBID");
  // The temporary root is filed under ROOT in the transfer, so TMPROOT and ROOT also count as the
  // same item in `handled`.
  it.ObjName = same(obid, "TMPROOT") ? "ROOT" : (obid ? obid : "");
  // An item reached under two parents stands twice among the collected items; its
  // components went into its object once already.
  if (!handled.insert(it.ObjName).second) {
    feput_trace(kLabel, "item %s handled already", it.ObjName.c_str());
    return 0;
  }
  it.vObj = sys_objset_obj_get(p.mgr, it.ObjName.c_str());
  if (!it.vObj) {
    feput_trace(kLabel, "item %s has no object in the transfer: skipped", it.ObjName.c_str());
    return 0;
  }
  // The root tests compare this slot of the transfer's object, not the OBID of the item itself.
  const char* edesc = sys_obj_slotvalue_get(it.vObj, "EDESC_ID");
  it.partOBID = edesc ? edesc : "";
  it.marked = attr(itemObj, "x0MarkInWorkbench");
  it.fetched = attr(itemObj, "g0ModelsFetched");
  G0_STEP(kLabel, "item files", itemFiles(p, it, mfail));
  // Read again because itemFiles hands the item to several messages, after which the earlier
  // pointer may be out of date.
  it.marked = attr(itemObj, "x0MarkInWorkbench");
  G0_STEP(kLabel, "V5 part flags", v5PartFlags(p, it, mfail));
  if (p.bCatPrdV5Sup == 1 && same(p.sCadSystem, "V5")) {
    // Selection and components come before the model objects, because position reads nProductObj
    // for the instance name.
    G0_STEP(kLabel, "product selection", productSelection(p, it, mfail));
    G0_STEP(kLabel, "product components", productComponents(p, it, mfail));
    // Ends this item alone, with success: its model objects and removed instances are passed over
    // and the loop goes on.
    if (it.productDropped) return 0;
  }
  G0_STEP(kLabel, "model objects", modelObjects(p, it, mfail));
  return removedInstances(p, it, mfail);
}

}  // namespace

extern "C" PLTstatus x7ProcessModelsForToCatia(
    ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
    VYDConstString vCommStatus, SetOfStrings pSetOfTModels, SetOfStrings pSetOfTProducts, int usex0MarkInWorkbench,
    VYDConstString scustomattr, int bCreateLink, SetOfObjects pSetOfTCTItems, VYDConstString sCadSystem,
    int bCatPrdV5Sup, NVSET nvExtraInfos, sysObjSet* vContObjMgr, SetOfStrings* sHosts, SetOfStrings* sUsers,
    SetOfStrings* sFullPaths, SetOfStrings* dHosts, SetOfStrings* dUsers, SetOfStrings* dFullPaths, int* bReadOk,
    SetOfStrings* vStats, integer* mfail) {
  *mfail = 0;
  // One Pass serves all items, so what it gathers, such as the cgr paths and the keys already
  // given properties, carries from item to item; its destructor releases the drawing names and cgr
  // paths on return.
  Pass p;
  p.wb = WkBnchObj, p.mgr = vObjMgr, p.exchange = exchange, p.dhost = dhost, p.duser = duser;
  p.vCommStatus = vCommStatus, p.pSetOfTModels = pSetOfTModels, p.pSetOfTProducts = pSetOfTProducts;
  p.usex0MarkInWorkbench = usex0MarkInWorkbench, p.scustomattr = scustomattr, p.bCreateLink = bCreateLink;
  p.items = pSetOfTCTItems, p.sCadSystem = sCadSystem, p.bCatPrdV5Sup = bCatPrdV5Sup;
  p.nvExtraInfos = nvExtraInfos, p.vContObjMgr = vContObjMgr;
  p.lists[0] = sHosts, p.lists[1] = sUsers, p.lists[2] = sFullPaths;
  p.lists[3] = dHosts, p.lists[4] = dUsers, p.lists[5] = dFullPaths;
  p.bReadOk = bReadOk, p.vStats = vStats;
  feput_trace_start(kLabel);
  PLTstatus dstat = setUp(p, mfail);
  std::unordered_set<std::string> handled;
  // The first item that fails, by status or by mfail, stops the walk; the items after it are not
  // touched.
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(pSetOfTCTItems); ++i)
    dstat = oneItem(p, static_cast<ObjectPtr>(low_set_get(pSetOfTCTItems, i)), handled, mfail);
  // Left out after a failure, so the caller then gets the failure without the drawings warning.
  if (dstat == 0 && *mfail == 0) dstat = x7AddDrawingWarning(vStats, p.drawingNames, bReadOk, mfail);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
