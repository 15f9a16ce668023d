// Part's reads into the workbench (the drop's assembly read, the temporary read): the user
// may ask through the preference x1DropAndExpMulLevel of x0Prefs that a freshly read item
// be expanded over all its levels at once. Internal to those method files.
#ifndef VYD_SRC_PART_EXPAND_H
#define VYD_SRC_PART_EXPAND_H

#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"

namespace partread {

// *wanted: the session's preference holds exactly "+".
inline PLTstatus multiLevelWanted(const char* label, bool* wanted, integer* mfail) {
  using namespace g0tree;
  *wanted = false;
  Obj pref;
  G0_STEP(label, "GetPrefFromSesObj", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", pref.out(), mfail));
  *wanted = same(attr(pref.p, "x1DropAndExpMulLevel"), "+");
  return 0;
}

// The new item expanded over all levels.
inline PLTstatus expandAll(const char* label, ObjectPtr item, integer* mfail) {
  using namespace g0tree;
  G0_STEP(label, "g3ExpandBranchMulti", _g3ExpandBranchMultiAtClass(nullptr, 0, item, mfail));
  return 0;
}

}  // namespace partread

#endif
