// What the handlers of a V5 save's exchange objects share (the CATIA file objects, the
// design tables, the sub-assemblies, the instance names and the part data): slot reads of
// the object manager, the CAD side's "1" switch, list elements and object texts.
#ifndef VYD_VYDUTIL_X7IPC_V5_H
#define VYD_VYDUTIL_X7IPC_V5_H

#include <cstring>
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"

namespace x7v5 {

// A slot's value (the object's), null for no object or no slot.
inline const char* slot(sysObj* obj, const char* name) { return obj ? sys_obj_slotvalue_get(obj, name) : nullptr; }
inline bool filled(const char* v) { return v && *v; }
// A switch of the CAD side counts only when its value is exactly "1".
inline bool isOne(const char* v) { return v && std::strcmp(v, "1") == 0; }
inline bool equal(const char* a, const char* b) { return a && b && nlsStrCmp(a, b) == 0; }

// Element i of a list in the library's list syntax, "" when there is none.
inline std::string element(const char* list, int i) {
  const char* e = sys_strlist_index(list, i);
  return e ? e : "";
}

// The elements of a list, read in one pass (element by index would read the list again
// from its start for every element). A syntax error ends the list there.
inline std::vector<std::string> elements(const char* list) {
  std::vector<std::string> out;
  sysStrListElement el{};
  for (int pos = 0; list && list[pos] != '\0'; pos = el.next) {
    if (!sys_strlist_find_element(list, pos, &el) || el.none) break;
    out.emplace_back(list + el.start, static_cast<size_t>(el.length));
  }
  return out;
}

// A text attribute of an object, "" when unset.
inline std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

// Whether a configuration key is exactly "ON" (VYD_USE_DB_NAME and the like).
inline bool cfgIsOn(const char* key) {
  string v = nullptr;
  const bool on = cfgGetValue(key, &v) == 0 && v && std::strcmp(v, "ON") == 0;
  nlsStrFree(v);
  return on;
}

// Traces a failed call of a handler; true when the call failed (status or mfail).
inline bool failed(const char* label, const char* call, PLTstatus dstat, const integer* mfail) {
  if (dstat) feput_trace_failed(label, call);
  else if (*mfail) feput_trace_mfailed(label, call);
  return dstat || *mfail;
}

// An object of `cls` by OBID through the generic layer, within its database when one is
// named and `byDb`; the relation the lookup also answers is released.
inline PLTstatus findViaObid(const char* cls, const char* obid, const char* db, bool byDb, ObjectPtr* found,
                             integer* mfail) {
  ObjectPtr rel = nullptr;
  PLTstatus dstat = db && byDb ? _g3GetObjViaObidAndDB("g0GenWB", 0, "g0GenWB", cls, obid, db, nullptr, nullptr, nullptr,
                                                       found, &rel, mfail)
                               : _g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", cls, obid, nullptr, nullptr, nullptr, found,
                                                     &rel, mfail);
  objDispose(rel);
  return dstat;
}

// Appends a copy of the text, creating the set when the caller has none yet.
inline void addString(SetOfStrings* set, const std::string& text) {
  if (!*set) *set = low_set_create_str(1);
  low_set_add_str(*set, text.c_str());
}

}  // namespace x7v5

#endif
