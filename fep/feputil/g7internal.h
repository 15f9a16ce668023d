/* What the g7 units share and nobody else uses: the end of a utility function in the
 * method shape (end trace, then the platform's return trace after a failing status). */
#ifndef FEP_FEPUTIL_G7INTERNAL_H
#define FEP_FEPUTIL_G7INTERNAL_H
#include "plt/sys.h"
#include "sysutil/feput_debug.h"

inline PLTstatus g7Return(const char* label, PLTstatus dstat, integer mfail) {
  feput_trace_end(label, dstat, mfail);
  if (dstat != 0) dlow_return_trace(label, dstat);
  return dstat;
}

#endif
