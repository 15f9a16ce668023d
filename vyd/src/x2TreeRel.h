// What the method files of the CATIA workbench tree share: the method shape, and the
// required arguments of the relation classes' expansions.
#ifndef VYD_SRC_X2TREEREL_H
#define VYD_SRC_X2TREEREL_H

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "vyd/src/x0Shape.h"

namespace x2rel {

using x0shape::traced;

// Checks the arguments every expansion needs, then runs `body` between the
// trace lines with *mfail preset to 0; scope and dialog object take no part.
template <typename Body>
PLTstatus expand(const char* func, const char* unit, const char* label, PLTconstString className, ObjectPtr object,
                 PLTconstString relationship, SetOfObjects* others, SetOfObjects* rels, integer* mfail, Body body) {
  PLTstatus dstat = g0tree::Args(func, unit)
                        .need(className, "className")
                        .need(object, "object")
                        .need(relationship, "relationship")
                        .need(others, "otherSideObjSet")
                        .need(rels, "relObjSet")
                        .need(mfail, "mfail")
                        .result();
  return traced(label, dstat, mfail, body);
}

}  // namespace x2rel

#endif
