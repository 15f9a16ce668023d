/* Time, unique names and the return trace. */
#ifndef PLT_SYS_H
#define PLT_SYS_H
#include "plt/types.h"
PLT_BEGIN_C

/* GMT clock: hours, minutes, seconds and milliseconds. */
PLTstatus sysGMTTimeL(integer* hours, integer* minutes, integer* seconds, integer* millis);
/* A new name, unique in the platform home, starting with `prefix` (platform string). */
PLTstatus sysGetTempName(PLTconstString prefix, string* name);
/* Records a function's return status in the platform log and returns it. */
PLTstatus dlow_return_trace(PLTconstString function, PLTstatus status);

PLT_END_C
#endif
