// The method shape that the workbench tree's node and dialog methods share: once the
// arguments passed their check, the body runs between the trace lines with *mfail preset
// to 0, and its status is the method's.
#ifndef VYD_SRC_X0SHAPE_H
#define VYD_SRC_X0SHAPE_H

#include "plt/plt.h"
#include "sysutil/feput_debug.h"

namespace x0shape {

template <typename Body>
PLTstatus traced(const char* label, PLTstatus args, integer* mfail, Body body) {
  if (args) return args;
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace x0shape

#endif
