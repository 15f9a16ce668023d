// The user's start-up preferences (OpenStartupPrefs): stored objects of the receiving
// class, one per preference class named in PrefClassName and owned by the user
// (OwnerName), whose values of that class's attributes become the session's preference of
// that class for the whole session.
#include <string>

#include "internal.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/sm.h"

PLT_BEGIN_C
PLTstatus _GetPrefFromSesObj(PLTconstString, int, PLTconstString, ObjectPtr*, integer*);
PLTstatus _SetPrefInSesObj(PLTconstString, int, PLTconstString, PLTconstString, ObjectPtr, integer*);
PLT_END_C

namespace {

using plt::arg;

// The start-up values of one preference class onto the session's preference of it.
PLTstatus openOne(ObjectPtr startup, integer* mfail) {
  const std::string cls = plt::textOf(startup, "PrefClassName");
  plt::Home* h = plt::home();
  if (cls.empty() || !h || !h->meta || !plt::findClass(h->meta, cls)) return 0;
  ObjectPtr pref = nullptr;
  PLTstatus st = _GetPrefFromSesObj(cls.c_str(), 0, cls.c_str(), &pref, mfail);
  if (st == 0 && *mfail == 0 && !pref) st = objNew(cls.c_str(), &pref);
  for (const plt::AttrDef* a : plt::allAttrs(h->meta, cls)) {
    if (st || *mfail || a->name == "OBID" || a->name == "Class") continue;
    if (a->kind != plt::Kind::String && a->kind != plt::Kind::Integer) continue;
    string cls2 = nullptr;
    objGetClass(startup, &cls2);
    if (!plt::findAttr(h->meta, cls2 ? cls2 : "", a->name)) continue;
    string v = nullptr;
    if (objGetAttribute(startup, a->name.c_str(), &v) == 0 && v) st = objSetAttribute(pref, a->name.c_str(), v);
  }
  if (st == 0 && *mfail == 0) st = _SetPrefInSesObj(cls.c_str(), 0, cls.c_str(), "OmfSesGbl", pref, mfail);
  objDispose(pref);
  return st;
}

// (className, mfail)
PLTstatus openStartupPrefs(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  integer* mfail = arg<integer*>(a, 1);
  if (!cls || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  string user = nullptr;
  PLTstatus st = smGetSessionUsrName(&user);
  SetOfObjects found = nullptr;
  if (st == 0) st = dbQueryAttr(cls, "OwnerName", 0, user ? user : "", &found);
  for (int i = 0; st == 0 && *mfail == 0 && i < low_set_size(found); ++i)
    st = openOne(static_cast<ObjectPtr>(low_set_get(found, i)), mfail);
  ulyObjDisposeAll(&found);
  return st;
}

PLTstatus startPrefsLookup(char* key, methodPtr_t* entry) {
  if (std::string(key) != "PltRootOpenStartupPrefs") return PLT_ERR_NOMETHOD;
  *entry = openStartupPrefs;
  return 0;
}

[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(startPrefsLookup);

}  // namespace
