// What the expansions of the CATIA workbench tree's relation classes share: the
// required arguments, the trace around the body and the failure preset.
#ifndef VYD_SRC_X2TREEREL_H
#define VYD_SRC_X2TREEREL_H

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"

namespace x2rel {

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
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace x2rel

#endif
