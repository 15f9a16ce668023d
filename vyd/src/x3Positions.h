// What the structure exits share: the expansion of an item along a relationship, the
// child part's master, the step's shown text as a message line (g7shown), the constants of the
// workbench class and the structure-permission message.
#ifndef VYD_SRC_X3POSITIONS_H
#define VYD_SRC_X3POSITIONS_H

#include <string>

#include "fep/feputil/g7shown.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"

namespace x3pos {

// The objects that the relationship reaches from `obj` over relations of `cls` (or an
// item class over the relation that declares the relationship), and those relations.
inline PLTstatus expand5(const char* cls, ObjectPtr obj, const char* relationship, SetOfObjects* objs,
                         SetOfObjects* rels, integer* mfail) {
  return _ExpandObject5(cls, 0, cls, obj, relationship, 2, nullptr, objs, rels, mfail);
}

// A copy of the child revision's item master: the last the expansion gives, none when
// the revision has none.
inline PLTstatus childMaster(ObjectPtr child, ObjectPtr* master, integer* mfail) {
  *master = nullptr;
  g0tree::Objs masters, rels;
  PLTstatus st = expand5("ItemRev", child, "ItemMstrForStrucBIRev", masters.out(), rels.out(), mfail);
  if (st == 0 && *mfail == 0 && masters.size() > 0) st = objCopy(masters.at(masters.size() - 1), master);
  return st;
}

// A schema constant of the workbench class, as a new string in `value`.
inline PLTstatus wbConstant(const char* name, g0tree::Str& value, integer* mfail) {
  value.reset();
  return g7fepGetConstant("x0WkBnch", name, value.out(), mfail);
}

// "You may not change the structure of PART", the part number of `part`.
inline PLTstatus showNoStructurePermission(ObjectPtr part, integer status, const char* unit, const char* func) {
  return uiShowText1("90x0WkBnch020", "PART", g0tree::attr(part, "PartNumber"), 0, status, unit, func, 0);
}

inline bool present(const char* s) { return s && *s; }

// The view of the user's navigation preference, none unless both texts are set.
inline PLTstatus navigationView(const char* label, g0tree::Obj& view, integer* mfail) {
  using namespace g0tree;
  Obj pref;
  G0_STEP(label, "GetPrefFromSesObj", _GetPrefFromSesObj("SavCfgP", 0, "SavCfgP", pref.out(), mfail));
  const char* name = attr(pref.p, "NavigateViewName");
  const char* network = attr(pref.p, "NavigateViewNetwork");
  if (present(name) && present(network))
    G0_STEP(label, "GetVewObjByViewName", _GetVewObjByViewName("Vew", 0, "Vew", network, name, view.out(), mfail));
  return 0;
}

// The relation's own instance name becomes INSTANCENAME where it carries another one.
inline PLTstatus takeInstanceName(const char* label, ObjectPtr rel, const char* instance, integer* mfail) {
  using namespace g0tree;
  if (!present(instance)) return 0;
  Str current;
  G0_STEP(label, "g3GetInstanceName", _g3GetInstanceNameAtClass(nullptr, 0, rel, current.out(), mfail));
  if (current.p && !same(current.p, instance))
    G0_STEP(label, "g3SetInstanceName", _g3SetInstanceNameAtClass(nullptr, 0, rel, instance, mfail));
  return 0;
}


}  // namespace x3pos

#endif
