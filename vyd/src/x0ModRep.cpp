// x0ModRep: the model representation node of the CATIA workbench tree (and its V4 and
// geometry subclasses, which inherit all of it): its name (path, description, sequence and
// size, the draw and swap flags as the user reads them, CATIA's data and index sizes), its
// icons by visualisation type, mark and activity, its information window, the CATIA item
// it is shown under, its refresh from the model, its stored copies brought into line with
// it, and the model query dialog over the workbench's representations.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Query.h"
#include "vyd/src/x0RepIndex.h"
#include "vyd/src/x0Shape.h"

using namespace g0tree;
using x0shape::traced;

extern "C" {
PLTstatus vydx0ModRepx3GetCIFromCMRep(ObjectPtr this_, SetOfObjects CtItDpRelObjSet, ObjectPtr* CatiaItemObj,
                                      integer* mfail);
PLTstatus vydx0ModRepInflateDisplayedName(ObjectPtr this_, integer* mfail);
PLTstatus vydx0ModRepInflateDisplayedIcons(ObjectPtr this_, integer* mfail);
PLTstatus vydx0ModRepGetItemInfo(ObjectPtr this_, integer* mfail);
PLTstatus vydx0ModRepx3RefreshItm(ObjectPtr thisObj, integer* mfail);
PLTstatus vydx0ModRepg3UpdateObject(ObjectPtr this_, ObjectPtr CtxObj, integer* mfail);
PLTstatus vydx0ModRepx3QueryWkBnchModRep(PLTconstString className, integer* mfail);
}

namespace {

const char kUnit[] = "x0ModRep";
const char kWkBnch[] = "x0WkBnch";
const char kGenWB[] = "g0GenWB";

// The copy of `member` when one of its representations is `rep`.
PLTstatus itemHolding(ObjectPtr member, ObjectPtr rep, ObjectPtr* item) {
  SetOfObjects reps = nullptr;
  if (PLTstatus dstat = objGetSetOfObjects(member, "g0ModRepObjSet", &reps)) return dstat;
  for (int i = 0, n = low_set_size(reps); i < n; ++i)
    if (ulyCompareOBIDS(static_cast<ObjectPtr>(low_set_get(reps, i)), rep) == 1) return objCopy(member, item);
  return 0;
}

// The first relation whose member at `end` shows the representation gives the item.
PLTstatus findItem(const char* label, SetOfObjects rels, const char* end, ObjectPtr rep, ObjectPtr* item) {
  for (int i = 0, n = low_set_size(rels); i < n && !*item; ++i) {
    ObjectPtr member = nullptr;
    G0_CALL(label, "objGetObject", objGetObject(static_cast<ObjectPtr>(low_set_get(rels, i)), end, &member));
    if (member) G0_CALL(label, "objCopy", itemHolding(member, rep, item));
  }
  return 0;
}

// A text attribute, or `missing` when it holds no value (an empty text stays empty).
std::string textOr(ObjectPtr obj, const char* name, const char* missing) {
  const char* v = attr(obj, name);
  return v ? v : missing;
}

// The user-interface text of a flag's stored value.
PLTstatus flagText(const char* label, ObjectPtr self, const char* flag, std::string* text) {
  string shown = nullptr;  // the object's
  G0_CALL(label, "objGetBrowserAttribute", objGetBrowserAttribute(self, flag, &shown));
  Str ui;
  G0_CALL(label, "metaTrnDbtoUi", metaTrnDbtoUi(meta(), attr(self, "Class"), flag, shown, ui.out()));
  *text = ui.c() ? ui.c() : "";
  return 0;
}

PLTstatus displayedName(const char* label, ObjectPtr self) {
  std::string draw, swap;
  if (PLTstatus dstat = flagText(label, self, "x0DrawFlag", &draw)) return dstat;
  if (PLTstatus dstat = flagText(label, self, "x0SwapFlag", &swap)) return dstat;
  // CATIA's sizes that the representation never had show as "-", as after a refresh.
  const std::string name = textOr(self, "RelativePath", " ") + ", " + textOr(self, "DataItemDesc", "-") + ", " +
                           textOr(self, "Sequence", " ") + "  " + textOr(self, "x0CatiaModelSize", "") + ", " + draw +
                           "/" + swap + ", " + textOr(self, "x0CatiaModelData", "-") + "K / " +
                           textOr(self, "x0CatiaModelIndex", "-") + "K";
  for (const char* a : {"DisplayedName", "LDisplayedName", "TDisplayedName", "IDisplayedName"})
    G0_CALL(label, "objSetAttribute", objSetAttribute(self, a, name.c_str()));
  return 0;
}

// The constant naming the icon, by visualisation type, mark and activity.
const char* iconConstant(ObjectPtr rep) {
  static const char* const kTable[2][2][2] = {
      {{"IconFamilyC", "x4ActiveIconC"}, {"x4MarkIconC", "x4MarkActiveIconC"}},
      {{"x4VisuIconC", "x4ActiveVisuIconC"}, {"x4MarkVisuIconC", "x4MarkActiveVisuIconC"}}};
  const bool visu = same(attr(rep, "g0ModelType"), "VydCatiaV5VisuType");
  const bool marked = same(attr(rep, "x0MarkInWorkbench"), "x4MarkOn");
  const bool active = same(attr(rep, "x0ActiveModel"), "x4Act");
  return kTable[visu][marked][active];
}

PLTstatus displayedIcons(const char* label, ObjectPtr self, integer* mfail) {
  Str base;
  G0_STEP(label, "g7fepGetConstant", g7fepGetConstant(attr(self, "Class"), iconConstant(self), base.out(), mfail));
  const std::string name = base.c() ? base.c() : "";
  G0_CALL(label, "objNameValueSet LargeIconName",
          objNameValueSet(self, "DisplayedIcons", "LargeIconName", (name + ".lbm").c_str()));
  G0_CALL(label, "objNameValueSet SmallIconName",
          objNameValueSet(self, "DisplayedIcons", "SmallIconName", (name + ".sbm").c_str()));
  return 0;
}

// Every copy of `rep` among the holder's representations takes the values it carries;
// *found tells whether there was one.
PLTstatus updateCopiesIn(const char* label, ObjectPtr holder, ObjectPtr rep, bool* found = nullptr) {
  SetOfObjects reps = nullptr;
  G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(holder, "g0ModRepObjSet", &reps));
  for (int i = 0, n = low_set_size(reps); i < n; ++i) {
    ObjectPtr copy = static_cast<ObjectPtr>(low_set_get(reps, i));
    if (ulyCompareOBIDS(copy, rep) != 1) continue;
    G0_CALL(label, "objCopyLikeAttributes", objCopyLikeAttributes(copy, rep));
    if (found) *found = true;
  }
  return 0;
}

// The workbench object `name` with its copies updated, stored again; none: nothing. One
// without a copy is not written again: storing it unchanged would leave the same state at
// the cost of a write for every representation a caller updates.
PLTstatus updateStored(const char* label, const char* name, ObjectPtr rep, integer* mfail) {
  Obj holder;
  G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(kWkBnch, 0, kWkBnch, name, holder.out(), mfail));
  if (!holder.p) return 0;
  bool found = false;
  if (PLTstatus dstat = updateCopiesIn(label, holder.p, rep, &found)) return dstat;
  if (found) G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(kWkBnch, 0, kWkBnch, name, holder.p, mfail));
  return 0;
}

// Every copy among the context's right members; an index opened on the context tells
// where they are without a walk over every relation.
PLTstatus updateContext(const char* label, ObjectPtr ctx, ObjectPtr self) {
  std::vector<ObjectPtr> indexed;
  if (x0rep::copiesIn(ctx, attr(self, "OBID"), &indexed)) {
    for (ObjectPtr copy : indexed)
      G0_CALL(label, "objCopyLikeAttributes", objCopyLikeAttributesWithUsage(copy, self, 0));
    return 0;
  }
  SetOfObjects list = nullptr;
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx, "g2GnItDpList", &list));
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr member = nullptr;
    G0_CALL(label, "objGetObject RightMember",
            objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &member));
    if (!member) {
      feput_trace(label, "Missing RightMember in relation");
      continue;
    }
    if (PLTstatus dstat = updateCopiesIn(label, member, self)) return dstat;
  }
  return 0;
}

PLTstatus updateObject(const char* label, ObjectPtr self, ObjectPtr given, integer* mfail) {
  Obj own;
  ObjectPtr ctx = given;
  if (!ctx) {
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx(kGenWB, 0, kGenWB, own.out(), mfail));
    ctx = own.p;
  }
  if (PLTstatus dstat = updateStored(label, "WbRootItem", self, mfail); dstat || *mfail) return dstat;
  if (PLTstatus dstat = updateStored(label, "TmpItem", self, mfail); dstat || *mfail) return dstat;
  if (PLTstatus dstat = updateContext(label, ctx, self)) return dstat;
  // A context the caller gave is the caller's to store.
  if (own.p) G0_STEP(label, "_g3StoreCtx", _g3StoreCtx(kGenWB, 0, kGenWB, own.p, mfail));
  return 0;
}

// The model's own information window, or the representation's through its parent class.
PLTstatus itemInfo(const char* label, ObjectPtr self, integer* mfail) {
  string orig = nullptr;  // the platform's
  G0_CALL(label, "cfgGetValue VYD_ITEM_INFO_ORIG", cfgGetValue("VYD_ITEM_INFO_ORIG", &orig));
  if (!same(orig, "ON")) return _GetItemInfoAtClass(kUnit, 1, self, mfail);
  Obj model;
  G0_STEP(label, "_g3GetModelFromModelRepAtClass",
          _g3GetModelFromModelRepAtClass(nullptr, 0, self, model.out(), mfail));
  return _GetItemInfoAtClass(nullptr, 0, model.p, mfail);
}

// The model read again; its description and sizes ("-" for none) shown and stored.
PLTstatus refresh(const char* label, ObjectPtr self, integer* mfail) {
  ObjectPtr model = nullptr;  // the representation's own
  G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(self, "g0ModRepOrig", &model));
  G0_STEP(label, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, model, mfail));
  for (const char* a : {"DataItemDesc", "x0CatiaModelSize", "x0CatiaModelData", "x0CatiaModelIndex"}) {
    const char* v = attr(model, a);
    G0_CALL(label, "objSetAttribute", objSetAttribute(self, a, v && *v ? v : "-"));
  }
  G0_STEP(label, "_InflateDisplayedNameAtClass", _InflateDisplayedNameAtClass(nullptr, 0, self, mfail));
  G0_STEP(label, "_RefreshObjectDAtClass", _RefreshObjectDAtClass(nullptr, 0, self, 1, 0, mfail));
  G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, self, nullptr, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0ModRepx3GetCIFromCMRep(ObjectPtr this_, SetOfObjects CtItDpRelObjSet, ObjectPtr* CatiaItemObj,
                                                 integer* mfail) {
  static const char func[] = "vydx0ModRepx3GetCIFromCMRep";
  static const char label[] = "x0ModRep:x3GetCIFromCMRep";
  PLTstatus args = Args(func, kUnit)
                       .need(this_, "this")
                       .need(CtItDpRelObjSet, "CtItDpRelObjSet")
                       .need(CatiaItemObj, "CatiaItemObj")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&]() -> PLTstatus {
    *CatiaItemObj = nullptr;
    if (PLTstatus dstat = findItem(label, CtItDpRelObjSet, "RightMember", this_, CatiaItemObj)) return dstat;
    // A representation directly below the root item is no relation's child.
    if (!*CatiaItemObj) return findItem(label, CtItDpRelObjSet, "LeftMember", this_, CatiaItemObj);
    return 0;
  });
}

extern "C" PLTstatus vydx0ModRepInflateDisplayedName(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0ModRepInflateDisplayedName";
  static const char label[] = "x0ModRep:InflateDisplayedName";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return displayedName(label, this_); });
}

extern "C" PLTstatus vydx0ModRepInflateDisplayedIcons(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0ModRepInflateDisplayedIcons";
  static const char label[] = "x0ModRep:InflateDisplayedIcons";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return displayedIcons(label, this_, mfail); });
}

extern "C" PLTstatus vydx0ModRepGetItemInfo(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0ModRepGetItemInfo";
  static const char label[] = "x0ModRep:GetItemInfo";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return itemInfo(label, this_, mfail); });
}

extern "C" PLTstatus vydx0ModRepx3RefreshItm(ObjectPtr thisObj, integer* mfail) {
  static const char func[] = "vydx0ModRepx3RefreshItm";
  static const char label[] = "x0ModRep:x3RefreshItm";
  return traced(label, Args(func, kUnit).need(thisObj, "thisObj").need(mfail, "mfail").result(), mfail,
                [&] { return refresh(label, thisObj, mfail); });
}

extern "C" PLTstatus vydx0ModRepg3UpdateObject(ObjectPtr this_, ObjectPtr CtxObj, integer* mfail) {
  static const char func[] = "vydx0ModRepg3UpdateObject";
  static const char label[] = "x0ModRep:g3UpdateObject";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return updateObject(label, this_, CtxObj, mfail); });
}

extern "C" PLTstatus vydx0ModRepx3QueryWkBnchModRep(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0ModRepx3QueryWkBnchModRep";
  static const char label[] = "x0ModRep:x3QueryWkBnchModRep";
  return traced(label, Args(func, kUnit).need(className, "className").need(mfail, "mfail").result(), mfail,
                [&] { return x0query::openQuery(label, kUnit, mfail); });
}

METHOD_ENTRY(vydx0ModRepGetItemInfo)
METHOD_ENTRY(vydx0ModRepInflateDisplayedIcons)
METHOD_ENTRY(vydx0ModRepInflateDisplayedName)
METHOD_ENTRY(vydx0ModRepg3UpdateObject)
METHOD_ENTRY(vydx0ModRepx3GetCIFromCMRep)
METHOD_ENTRY(vydx0ModRepx3QueryWkBnchModRep)
METHOD_ENTRY(vydx0ModRepx3RefreshItm)
