// Set attributes grown one member at a time: the object keeps a copy of the member, the
// caller its own.
#include "plt/obj.h"
#include "plt/set.h"

extern "C" PLTstatus objAddObjectToSet(ObjectPtr obj, PLTconstString attr, ObjectPtr member) {
  if (!obj || !attr || !member) return PLT_ERR_ARG;
  SetOfObjects own = nullptr;
  PLTstatus st = objGetSetOfObjects(obj, attr, &own);
  if (st) return st;
  if (!own) {
    SetOfObjects one = low_set_create(1);
    low_set_add(one, member);
    st = objSetSetOfObjects(obj, attr, one);
    low_set_destroy(&one);  // the member stays the caller's
    return st;
  }
  ObjectPtr copy = nullptr;
  if ((st = objCopy(member, &copy))) return st;
  if (low_set_add(own, copy) < 0) {
    objDispose(copy);
    return PLT_ERR_ARG;
  }
  return 0;
}
