// x0GeoRep and x0CV4Rep: the state flags of a model representation that the user switches
// in the workbench window. Activation works on the stored workbench state (the root item
// and the items of the display relations), compares representations by OBID, and lets no
// swapped-off copy become active; the V4 draw and swap flags toggle in the representation
// and reach the stored copies through the update messages.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"

using namespace g0tree;
using x0shape::traced;

extern "C" {
PLTstatus vydx0GeoRepx3ActivateModel(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CV4Repx3ChangeDrawFlag(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CV4Repx3ChangeSwapFlag(ObjectPtr this_, integer* mfail);
}

namespace {

const char kWb[] = "x0WkBnch";
const char kV4[] = "x0CV4Rep";

// The activation rule for one copy R of a representation met in the stored state.
PLTstatus activateCopy(const char* label, ObjectPtr self, ObjectPtr rep, integer* mfail) {
  const char* state = "x4NAct";
  if (ulyCompareOBIDS(rep, self) == 1) {
    string swap = nullptr;
    G0_CALL(label, "objGetAttribute x0SwapFlag", objGetAttribute(rep, "x0SwapFlag", &swap));
    if (same(swap, "x4SwapOn"))
      state = "x4Act";
    else
      G0_CALL(label, "uiShowText",
              uiShowText("23x0ModRep004", nullptr, 0, *mfail, "x0GeoRep", "vydx0GeoRepx3ActivateModel", __LINE__));
  }
  G0_CALL(label, "objSetAttribute x0ActiveModel", objSetAttribute(rep, "x0ActiveModel", state));
  return 0;
}

// Applies the rule to every representation of an item, in set order, and queues a copy
// of each for the redraw.
PLTstatus activateInItem(const char* label, ObjectPtr self, ObjectPtr item, Objs& refresh, integer* mfail) {
  SetOfObjects reps = nullptr;
  G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(item, "g0ModRepObjSet", &reps));
  for (int i = 0, n = low_set_size(reps); i < n; ++i) {
    ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i));
    G0_CALL(label, "activateCopy", activateCopy(label, self, rep, mfail));
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(refresh.out(), rep));
  }
  return 0;
}

PLTstatus activate(const char* label, ObjectPtr self, integer* mfail) {
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  Obj root, ctx;
  Objs refresh;
  G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(kWb, 0, kWb, "WbRootItem", root.out(), mfail));
  if (root.p) G0_CALL(label, "activateInItem root", activateInItem(label, self, root.p, refresh, mfail));
  G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(kWb, 0, kWb, "WbRootItem", root.p, mfail));
  G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
  SetOfObjects rels = nullptr;
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx.p, "g2GnItDpList", &rels));
  for (int i = 0, n = low_set_size(rels); i < n; ++i) {
    ObjectPtr item = nullptr;
    G0_CALL(label, "objGetObject RightMember",
            objGetObject(static_cast<ObjectPtr>(low_set_get(rels, i)), "RightMember", &item));
    if (item) G0_CALL(label, "activateInItem", activateInItem(label, self, item, refresh, mfail));
  }
  G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
  // A tree without representations has nothing to redraw, and the refresh takes no
  // empty set.
  if (refresh.size() > 0)
    G0_STEP(label, "_RefreshItObjSet", _RefreshItObjSet("x0ModRep", 0, "x0ModRep", refresh.p, 1, 0, mfail));
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  return 0;
}

// A flag takes its "off" value only from exactly its "on" value; anything else, also
// none, turns it on.
PLTstatus toggle(const char* label, ObjectPtr rep, const char* flag, const char* on, const char* off) {
  string v = nullptr;
  G0_CALL(label, "objGetAttribute", objGetAttribute(rep, flag, &v));
  G0_CALL(label, "objSetAttribute", objSetAttribute(rep, flag, same(v, on) ? off : on));
  return 0;
}

// The draw flag goes to the stored copies through the representation's update; the swap
// flag to every occurrence of the same model.
PLTstatus changeFlag(const char* label, ObjectPtr self, bool swap, integer* mfail) {
  if (swap)
    G0_CALL(label, "toggle x0SwapFlag", toggle(label, self, "x0SwapFlag", "x4SwapOn", "x4SwapOff"));
  else
    G0_CALL(label, "toggle x0DrawFlag", toggle(label, self, "x0DrawFlag", "x4DrawOn", "x4DrawOff"));
  G0_STEP(label, "_x3RefreshObject", _x3RefreshObject(kV4, 0, kV4, self, nullptr, mfail));
  Obj ctx;
  G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
  if (swap)
    G0_STEP(label, "_x3UpdateAllOccurenciesAtClass",
            _x3UpdateAllOccurenciesAtClass(nullptr, 0, self, ctx.p, mfail));
  else
    G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, self, ctx.p, mfail));
  G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0GeoRepx3ActivateModel(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0GeoRepx3ActivateModel";
  static const char label[] = "x0GeoRep:x3ActivateModel";
  return traced(label, Args(func, "x0GeoRep").need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return activate(label, this_, mfail); });
}

extern "C" PLTstatus vydx0CV4Repx3ChangeDrawFlag(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CV4Repx3ChangeDrawFlag";
  static const char label[] = "x0CV4Rep:x3ChangeDrawFlag";
  return traced(label, Args(func, kV4).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return changeFlag(label, this_, false, mfail); });
}

extern "C" PLTstatus vydx0CV4Repx3ChangeSwapFlag(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CV4Repx3ChangeSwapFlag";
  static const char label[] = "x0CV4Rep:x3ChangeSwapFlag";
  return traced(label, Args(func, kV4).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return changeFlag(label, this_, true, mfail); });
}

METHOD_ENTRY(vydx0CV4Repx3ChangeDrawFlag)
METHOD_ENTRY(vydx0CV4Repx3ChangeSwapFlag)
METHOD_ENTRY(vydx0GeoRepx3ActivateModel)
