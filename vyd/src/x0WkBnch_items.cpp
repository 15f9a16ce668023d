// x0WkBnch: the items of the workbench tree handed to other code (every item with the
// root item last, the children of one item without OSC items) and the drop of an object
// on the workbench, which goes to the processing of the dropped object's own class.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kGenWB;
using x0wb::kUnit;

extern "C" {
PLTstatus vydx0WkBnchx3GetWBItems(PLTconstString className, SetOfObjects* ctItems, integer* mfail);
PLTstatus vydx0WkBnchx3GetItemsOfItem(ObjectPtr this_, ObjectPtr itemObj, SetOfObjects* itemsOfPart,
                                      SetOfObjects* itemItemRels, integer* mfail);
PLTstatus vydx0WkBnchg3Drop(ObjectPtr this_, ObjectPtr droppedItemObj, ObjectPtr commObj, ObjectPtr BackgroundItem,
                            integer* mfail);
}

namespace {

PLTstatus allItems(const char* label, SetOfObjects* items, integer* mfail) {
  Obj ctx, root;
  G0_STEP(label, "x7ReStoreCtx", x7ReStoreCtx(kGenWB, ctx.out(), mfail));
  *items = low_set_create(16);
  SetOfObjects list = nullptr;
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx.p, "g2GnItDpList", &list));
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr member = nullptr;
    G0_CALL(label, "objGetObject RightMember",
            objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &member));
    // An edge without its item has nothing to hand out.
    if (member) G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(items, member));
  }
  G0_STEP(label, "_g3GetRootItem", _g3GetRootItem(kGenWB, 0, kGenWB, root.out(), mfail));
  if (root.p) G0_CALL(label, "ulyAddObjectToSet", ulyAddObjectToSet(items, root.p));
  root.release();
  return 0;
}

PLTstatus childItems(const char* label, ObjectPtr wb, ObjectPtr item, SetOfObjects* items, SetOfObjects* rels,
                     integer* mfail) {
  Str relClass;
  G0_STEP(label, "g7fepGetConstant g0ItemRelationC",
          g7fepGetConstant(attr(wb, "Class"), "g0ItemRelationC", relClass.out(), mfail));
  const char* cls = relClass.c() ? relClass.c() : "";
  G0_STEP(label, "_ExpandObject3", _ExpandObject3(cls, 0, cls, item, "useslowerCI", 1, nullptr, items, rels, mfail));
  G0_STEP(label, "g7FilterOSCItemsAndRels", g7FilterOSCItemsAndRels(items, rels, mfail));
  return 0;
}

PLTstatus drop(const char* label, ObjectPtr wb, ObjectPtr dropped, ObjectPtr comm, ObjectPtr bg, integer* mfail) {
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  return _x3ProcessDroppedItemAtClass(nullptr, 0, dropped, wb, comm, bg, mfail);
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3GetWBItems(PLTconstString className, SetOfObjects* ctItems, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetWBItems";
  PLTstatus args =
      Args(func, kUnit).need(className, "className").need(ctItems, "ctItems").need(mfail, "mfail").result();
  return traced("x0WkBnch:x3GetWBItems", args, mfail,
                [&] { return allItems("x0WkBnch:x3GetWBItems", ctItems, mfail); });
}

extern "C" PLTstatus vydx0WkBnchx3GetItemsOfItem(ObjectPtr this_, ObjectPtr itemObj, SetOfObjects* itemsOfPart,
                                                 SetOfObjects* itemItemRels, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetItemsOfItem";
  static const char label[] = "x0WkBnch:x3GetItemsOfItem";
  PLTstatus args = Args(func, kUnit)
                       .need(this_, "this")
                       .need(itemObj, "itemObj")
                       .need(itemsOfPart, "itemsOfPart")
                       .need(itemItemRels, "itemItemRels")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] {
    *itemsOfPart = low_set_create(8);
    *itemItemRels = low_set_create(8);
    return childItems(label, this_, itemObj, itemsOfPart, itemItemRels, mfail);
  });
}

extern "C" PLTstatus vydx0WkBnchg3Drop(ObjectPtr this_, ObjectPtr droppedItemObj, ObjectPtr commObj,
                                       ObjectPtr BackgroundItem, integer* mfail) {
  static const char func[] = "vydx0WkBnchg3Drop";
  static const char label[] = "x0WkBnch:g3Drop";
  PLTstatus args = Args(func, kUnit)
                       .need(this_, "this")
                       .need(droppedItemObj, "droppedItemObj")
                       .need(BackgroundItem, "BackgroundItem")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] { return drop(label, this_, droppedItemObj, commObj, BackgroundItem, mfail); });
}

METHOD_ENTRY(vydx0WkBnchg3Drop)
METHOD_ENTRY(vydx0WkBnchx3GetItemsOfItem)
METHOD_ENTRY(vydx0WkBnchx3GetWBItems)
