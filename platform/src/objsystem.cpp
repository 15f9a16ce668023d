// The system attributes of an object: the identity and the bookkeeping that the platform
// keeps for a stored object. Copying them makes an object in memory stand for another
// one, as a caller does when a dialog has stored the object it meant to create.
#include "plt/objutil.h"

#include "internal.h"
#include "plt/obj.h"

namespace {

const char* const kSystemAttrs[] = {"CurDbName", "OwnerName", "CreationDate", "LastUpdate"};

}  // namespace

extern "C" PLTstatus objCopySystemAttributes(ObjectPtr to, ObjectPtr from) {
  if (!to || !from) return PLT_ERR_ARG;
  plt::Home* h = plt::home();
  if (!h || !h->meta) return PLT_ERR_NOTFOUND;
  string toClass = nullptr;
  PLTstatus st = objGetClass(to, &toClass);
  for (const char* name : kSystemAttrs) {
    if (st) break;
    if (!plt::findAttr(h->meta, plt::orEmpty(toClass), name)) continue;
    string v = nullptr;
    objGetAttribute(from, name, &v);  // unset in `from`: unset in `to` too
    st = objSetAttribute(to, name, v);
  }
  if (st) return st;
  string obid = nullptr;
  objGetAttribute(from, "OBID", &obid);
  return objSetAttribute(to, "OBID", obid);
}
