// What the method files of the CATIA workbench tree share: the trace around a method's
// body with the failure preset, and the required arguments of the relation classes'
// expansions.
#ifndef VYD_SRC_X2TREEREL_H
#define VYD_SRC_X2TREEREL_H

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"

namespace x2rel {

// Runs `body` between the trace lines with *mfail preset to 0, once `args` passed.
template <typename Body>
PLTstatus traced(const char* label, PLTstatus args, integer* mfail, Body body) {
  if (args) return args;
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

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
