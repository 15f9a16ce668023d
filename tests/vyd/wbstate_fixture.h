// The stored state of a CATIA workbench as its tests set and read it: the context object
// with its display relations, and the workbench objects (root item, temporary item), all
// through the workbench's own messages.
#ifndef TESTS_VYD_WBSTATE_FIXTURE_H
#define TESTS_VYD_WBSTATE_FIXTURE_H

#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"

namespace wbstate {

// Stores the session's context object with copies of `rels` as its display relations.
inline PLTstatus storeRelations(const std::vector<ObjectPtr>& rels) {
  ObjectPtr ctx = nullptr;
  SetOfObjects list = nullptr;
  integer mfail = 0;
  PLTstatus st = _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
  for (ObjectPtr r : rels) ulyCopyObjectToSet(&list, r);
  if (st == 0 && mfail == 0) st = objSetSetOfObjects(ctx, "g2GnItDpList", list);
  if (st == 0 && mfail == 0) st = _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
  objDispose(ctx);
  ulyObjDisposeAll(&list);
  return st ? st : mfail;
}

// The stored context object, a copy for the caller to dispose of.
inline ObjectPtr restoredContext() {
  ObjectPtr ctx = nullptr;
  integer mfail = 0;
  _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
  return ctx;
}

// The right members of the stored display relations, in order (null where none).
struct Shown {
  ObjectPtr ctx = restoredContext();
  Shown() = default;
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
  ~Shown() { objDispose(ctx); }
  ObjectPtr member(int i) const {
    SetOfObjects rels = nullptr;
    ObjectPtr m = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
    if (i < low_set_size(rels)) objGetObject(static_cast<ObjectPtr>(low_set_get(rels, i)), "RightMember", &m);
    return m;
  }
};

inline PLTstatus putStored(const char* name, ObjectPtr obj) {
  integer mfail = 0;
  PLTstatus st = _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", name, obj, &mfail);
  return st ? st : mfail;
}

// The workbench object of that name, a copy for the caller (null when none is stored).
inline ObjectPtr stored(const char* name) {
  ObjectPtr obj = nullptr;
  integer mfail = 0;
  _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", name, &obj, &mfail);
  return obj;
}

// The text of an attribute of the i-th member of an object's set, "<none>" when unset.
inline std::string memberText(ObjectPtr obj, const char* set, int i, const char* attr) {
  SetOfObjects s = nullptr;
  string v = nullptr;
  if (obj) objGetSetOfObjects(obj, set, &s);
  if (i < low_set_size(s)) objGetAttribute(static_cast<ObjectPtr>(low_set_get(s, i)), attr, &v);
  return v ? v : "<none>";
}

}  // namespace wbstate

#endif
