// x0CTItem: keeping the workbench's copies of a CATIA item in step and looking into it:
// the item query dialog, putting a changed item in place of every copy the workbench
// holds (root item, display relations, temporary item), reloading an item from its part,
// and the information window of the item or of its part.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/src/x0Query.h"
#include "vyd/src/x0Shape.h"

using namespace g0tree;
using x0shape::traced;

extern "C" {
PLTstatus vydx0CTItemx3QueryWkBnchCTItem(PLTconstString className, integer* mfail);
PLTstatus vydx0CTItemx3UpdateObject(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail);
PLTstatus vydx0CTItemx3RefreshItm(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemGetItemInfo(ObjectPtr this_, integer* mfail);
}

namespace {

const char kUnit[] = "x0CTItem";
const char kWb[] = "x0WkBnch";

// Every display relation that shows the item gets it as its right member, not only the
// first: one part may be shown at several places of the tree.
PLTstatus replaceInRelations(const char* label, ObjectPtr item, ObjectPtr ctx) {
  SetOfObjects rels = nullptr;
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx, "g2GnItDpList", &rels));
  for (int i = 0, n = low_set_size(rels); i < n; ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(rels, i)), member = nullptr;
    G0_CALL(label, "objGetObject RightMember", objGetObject(rel, "RightMember", &member));
    if (!member || member == item || ulyCompareOBIDS(member, item) != 1) continue;
    G0_CALL(label, "objSetObject RightMember", objSetObject(rel, "RightMember", item));
  }
  return 0;
}

// The workbench object `name` is replaced by the item when it is the same item.
PLTstatus replaceStored(const char* label, const char* name, ObjectPtr item, integer* mfail) {
  Obj stored;
  G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(kWb, 0, kWb, name, stored.out(), mfail));
  if (stored.p && ulyCompareOBIDS(stored.p, item) == 1)
    G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(kWb, 0, kWb, name, item, mfail));
  return 0;
}

PLTstatus updateCopies(const char* label, ObjectPtr item, ObjectPtr ctx, integer* mfail) {
  if (!ctx) {
    G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, item, nullptr, mfail));
    return 0;
  }
  // Without a stored root item there is no tree whose relations could show the item.
  Obj root;
  G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(kWb, 0, kWb, "WbRootItem", root.out(), mfail));
  if (root.p && ulyCompareOBIDS(root.p, item) == 1)
    G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut(kWb, 0, kWb, "WbRootItem", item, mfail));
  else if (root.p)
    G0_CALL(label, "replaceInRelations", replaceInRelations(label, item, ctx));
  G0_STEP(label, "replaceStored TmpItem", replaceStored(label, "TmpItem", item, mfail));
  return 0;
}

// The item takes its part's current attributes, is redrawn and replaces the workbench's
// copies. A part found through the item's own relation stays the relation's.
PLTstatus refreshItem(const char* label, ObjectPtr item, integer* mfail) {
  SetOfObjects origins = nullptr;
  ObjectPtr part = nullptr;
  Obj ownPart;
  G0_CALL(label, "objGetSetOfObjects g2GIOrigObjSet", objGetSetOfObjects(item, "g2GIOrigObjSet", &origins));
  if (low_set_size(origins) > 0)
    G0_CALL(label, "objGetObject RightMember",
            objGetObject(static_cast<ObjectPtr>(low_set_get(origins, 0)), "RightMember", &part));
  if (!part) {
    G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, ownPart.out(), mfail));
    part = ownPart.p;
  }
  G0_STEP(label, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, part, mfail));
  G0_STEP(label, "_g3SetGIAttrsAtClass", _g3SetGIAttrsAtClass(nullptr, 0, item, part, mfail));
  G0_STEP(label, "_RefreshObjectDAtClass", _RefreshObjectDAtClass(nullptr, 0, item, 1, 0, mfail));
  G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, item, nullptr, mfail));
  return 0;
}

// The information of the item's part when so configured, else the item's own.
PLTstatus itemInfo(const char* label, ObjectPtr item, integer* mfail) {
  string orig = nullptr;
  G0_CALL(label, "cfgGetValue VYD_ITEM_INFO_ORIG", cfgGetValue("VYD_ITEM_INFO_ORIG", &orig));
  if (!same(orig, "ON")) {
    G0_STEP(label, "_GetItemInfoAtClass", _GetItemInfoAtClass(kUnit, 1, item, mfail));
    return 0;
  }
  Obj part;
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  G0_STEP(label, "_GetItemInfoAtClass", _GetItemInfoAtClass(nullptr, 0, part.p, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0CTItemx3QueryWkBnchCTItem(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0CTItemx3QueryWkBnchCTItem";
  static const char label[] = "x0CTItem:x3QueryWkBnchCTItem";
  return traced(label, Args(func, kUnit).need(className, "className").need(mfail, "mfail").result(), mfail,
                [&] { return x0query::openQuery(label, kUnit, mfail); });
}

extern "C" PLTstatus vydx0CTItemx3UpdateObject(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail) {
  static const char func[] = "vydx0CTItemx3UpdateObject";
  static const char label[] = "x0CTItem:x3UpdateObject";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return updateCopies(label, this_, ctxObj, mfail); });
}

extern "C" PLTstatus vydx0CTItemx3RefreshItm(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CTItemx3RefreshItm";
  static const char label[] = "x0CTItem:x3RefreshItm";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return refreshItem(label, this_, mfail); });
}

extern "C" PLTstatus vydx0CTItemGetItemInfo(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CTItemGetItemInfo";
  static const char label[] = "x0CTItem:GetItemInfo";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return itemInfo(label, this_, mfail); });
}

METHOD_ENTRY(vydx0CTItemGetItemInfo)
METHOD_ENTRY(vydx0CTItemx3QueryWkBnchCTItem)
METHOD_ENTRY(vydx0CTItemx3RefreshItm)
METHOD_ENTRY(vydx0CTItemx3UpdateObject)
