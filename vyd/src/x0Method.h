// What the method files of the CATIA workbench's node classes share: the trace around a
// method's body once its arguments passed, with the failure preset.
#ifndef VYD_SRC_X0METHOD_H
#define VYD_SRC_X0METHOD_H

#include "plt/types.h"
#include "sysutil/feput_debug.h"

namespace x0node {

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

}  // namespace x0node

#endif
