// x2CIOrig: the relation between a CATIA item and the part it stands for. From the item's
// side the expansion answers the part from the item's own relation set; from the part's
// side it answers every item of the workbench tree that stands for the part, one per
// occurrence, each found by expanding that item in turn.
#include <cstddef>

#include "fep/svr/methodentry.h"
#include "plt/relation.h"
#include "vyd/src/x2TreeRel.h"

using namespace g0tree;

// Asks the metadata which side of the relationship the object is on and takes one of two ways.
// From the item it reads the item's own relation set; from the part it walks the workbench
// context's display list and expands each item through the platform, keeping those that lead to
// the part. In a completed answer, relations and other ends stand in the same order.
extern "C" PLTstatus vydx2CIOrigExpandObject3(PLTconstString className, ObjectPtr object, PLTconstString relationship,
                                              integer scope, ObjectPtr dialogObject, SetOfObjects* otherSideObjSet,
                                              SetOfObjects* relObjSet, integer* mfail);

namespace {

const char kUnit[] = "x2CIOrig";

PLTstatus showText(const char* id, const char* func) { return uiShowText(id, nullptr, 0, 0, kUnit, func, 0); }

PLTstatus partOfItem(const char* label, const char* func, ObjectPtr item, SetOfObjects* others, SetOfObjects* rels,
                     integer* mfail) {
  SetOfObjects orig = nullptr;
  objGetSetOfObjects(item, "g2GIOrigObjSet", &orig);
  const int n = low_set_size(orig);
  // More than one relation is refused with 1001 before anything is copied, whereas an empty set is
  // a success that adds nothing.
  if (n > 1) {
    feput_trace(label, "ERROR: WRONG SET SIZE");
    *mfail = 1001;
    return 0;
  }
  if (n == 0) return 0;
  ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(orig, 0));
  if (!rel) return showText("23g0GenItm006", func);
  G0_CALL(label, "ulyCopyObjectToSet rel", ulyCopyObjectToSet(rels, rel));
  Obj part;
  G0_STEP(label, "GetItemObjOfRel", _GetItemObjOfRelAtClass(nullptr, 0, rel, 2, part.out(), mfail));
  if (!part.p) return showText("23g0GenItm004", func);
  // The set receives a copy, as the fetched part is held only by the local variable.
  G0_CALL(label, "ulyCopyObjectToSet part", ulyCopyObjectToSet(others, part.p));
  return 0;
}

PLTstatus itemsOfPart(const char* label, ObjectPtr part, SetOfObjects* others, SetOfObjects* rels, integer* mfail) {
  Obj ctx;
  G0_STEP(label, "g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx.p, "g2GnItDpList", &list);
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr item = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &item);
    // A display relation without its item has nothing to expand and is passed over.
    if (!item) continue;
    Objs found, via;
    G0_STEP(label, "ExpandObject3",
            _ExpandObject3(kUnit, 0, kUnit, item, "CIToPart", 2, nullptr, found.out(), via.out(), mfail));
    // Comparing the first part is enough, because the item's side answers one part at most.
    if (found.size() == 0 || ulyCompareOBIDS(part, found.at(0)) != 1) continue;
    SetOfObjects orig = nullptr;
    objGetSetOfObjects(item, "g2GIOrigObjSet", &orig);
    G0_CALL(label, "ulyCopyObjectToSet item", ulyCopyObjectToSet(others, item));
    // Entry 0 is there because the expansion just found a part, which it does only for an item
    // with exactly one relation.
    G0_CALL(label, "ulyCopyObjectToSet rel", ulyCopyObjectToSet(rels, static_cast<ObjectPtr>(low_set_get(orig, 0))));
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx2CIOrigExpandObject3(PLTconstString className, ObjectPtr object, PLTconstString relationship,
                                              integer /*scope*/, ObjectPtr /*dialogObject*/,
                                              SetOfObjects* otherSideObjSet, SetOfObjects* relObjSet, integer* mfail) {
  static const char func[] = "vydx2CIOrigExpandObject3";
  static const char label[] = "x2CIOrig:ExpandObject3";
  return x2rel::expand(func, kUnit, label, className, object, relationship, otherSideObjSet, relObjSet, mfail, [&] {
    int side = 0;
    PLTstatus st = metaGetRelationshipSide(meta(), className, relationship, &side);
    if (st) return st;
    // Side 2 is the part's side; any other value is handled as the item's.
    return side == 2 ? itemsOfPart(label, object, otherSideObjSet, relObjSet, mfail)
                     : partOfItem(label, func, object, otherSideObjSet, relObjSet, mfail);
  });
}

METHOD_ENTRY(vydx2CIOrigExpandObject3)
