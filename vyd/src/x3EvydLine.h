// What the e-variant document and part messages share: a relation made in a frame of its
// own at "WorkItem" (a refused relation leaves none), and the one line an operation adds
// to its caller's message texts when it fails. Internal to the product library.
#ifndef VYD_SRC_X3EVYDLINE_H
#define VYD_SRC_X3EVYDLINE_H

#include "fep/src/g0Tree.h"
#include "plt/nvs.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace x3evyd {

constexpr integer kFailed = 1001;

// The arguments of an e-variant relation message, all required, the set too.
inline PLTstatus checkRelationArgs(const char* func, const char* unit, ObjectPtr left, const char* rightName,
                                   ObjectPtr right, SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  return g0tree::Args(func, unit)
      .need(left, "thisPtr")
      .need(right, rightName)
      .need(messageText, "messageText")
      .need(messageText ? *messageText : nullptr, "*messageText")
      .need(messageAdded, "messageAdded")
      .need(mfail, "mfail")
      .result();
}

// The relation of the class that the workbench class's constant `relConstant` names, made
// in a frame at "WorkItem". A relation that cannot be made, by failure or by status,
// clears the frame and is the caller's failure 1001 (or the relation's own failure); the
// frame ends otherwise.
inline PLTstatus relateInFrame(const char* label, const char* relConstant, ObjectPtr left, ObjectPtr right,
                               integer* mfail) {
  g0tree::Str wbClass, relClass;
  G0_STEP(label, "x3GetWorkBenchClass", _x3GetWorkBenchClass("PdmSessn", 0, "PdmSessn", wbClass.out(), mfail));
  G0_CALL(label, "g7fepGetConstant", g0tree::getConstant(wbClass.c(), relConstant, relClass));
  integer tx = 0;
  G0_STEP(label, "BeginDbFrame", _BeginDbFrame("WorkItem", 0, "WorkItem", &tx, mfail));
  g0tree::Obj rel;
  integer created = 0;
  PLTstatus st = _CreateRelation2(relClass.c(), 0, relClass.c(), nullptr, left, right, rel.out(), &created);
  if (st || created) {
    integer own = 0;
    _ClearDbFrame("WorkItem", 0, "WorkItem", tx, &own);
    *mfail = created ? created : kFailed;
    return 0;
  }
  G0_STEP(label, "EndDbFrame", _EndDbFrame("WorkItem", 0, "WorkItem", tx, mfail));
  return 0;
}

// A value of a line's insert, or the text that says it is missing.
inline const char* orMissing(const char* value, const char* missing) { return value && *value ? value : missing; }

// The collecting rule after a failure: the line of `id` with its inserts, once per
// object (not when *messageAdded is set already), and 1001; a line that cannot be added
// leaves the append's failure instead.
inline PLTstatus collectLine(const char* id, std::initializer_list<std::pair<const char*, const char*>> inserts,
                             SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  if (*messageAdded) {
    *mfail = kFailed;
    return 0;
  }
  NVSET params = nullptr;
  PLTstatus st = 0;
  for (const auto& [name, value] : inserts)
    if (st == 0) st = dlow_nvs_set(&params, name, value);
  integer own = 0;
  if (st == 0) st = x7AppendMessageTextToSet(messageText, id, params, &own);
  dlow_nvs_destroy(&params);
  if (st) return st;
  if (own) {
    *mfail = own;
    return 0;
  }
  *messageAdded = 1;
  *mfail = kFailed;
  return 0;
}

}  // namespace x3evyd

#endif
