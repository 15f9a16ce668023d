// Relation objects made in memory, between two objects of the caller, never stored.
#include "plt/constructrel.h"

#include "internal.h"
#include "plt/obj.h"

// Builds a relation in memory from the OBIDs of two objects, adding the objects themselves where
// the class has LeftMember or RightMember; *rel stays null unless every step succeeds.
PLTstatus ConstructRelation(PLTconstString relClass, ObjectPtr left, ObjectPtr right, ObjectPtr* rel) {
  if (!rel) return PLT_ERR_ARG;
  *rel = nullptr;
  plt::Home* h = plt::home();
  if (!relClass || !left || !right || !h) return PLT_ERR_ARG;
  // Checked before objNew, so a class lacking either end is refused with nothing to dispose.
  if (!plt::findAttr(h->meta, relClass, "Left") || !plt::findAttr(h->meta, relClass, "Right")) return PLT_ERR_NOTFOUND;
  ObjectPtr r = nullptr;
  PLTstatus st = objNew(relClass, &r);
  string l = nullptr, rt = nullptr;  // the objects'
  if (st == 0) objGetAttribute(left, "OBID", &l);
  if (st == 0) objGetAttribute(right, "OBID", &rt);
  // An object without an OBID leaves this end empty.
  if (st == 0) st = objSetAttribute(r, "Left", l ? l : "");
  if (st == 0) st = objSetAttribute(r, "Right", rt ? rt : "");
  if (st == 0 && plt::findAttr(h->meta, relClass, "LeftMember")) st = objSetObject(r, "LeftMember", left);
  if (st == 0 && plt::findAttr(h->meta, relClass, "RightMember")) st = objSetObject(r, "RightMember", right);
  if (st) {
    objDispose(r);
    return st;
  }
  *rel = r;
  return 0;
}
