/* Trace and performance switches, read once per process from the configuration, and the
 * trace lines that every method and utility writes while the trace switch is on. */
#ifndef SYSUTIL_FEPUT_DEBUG_H
#define SYSUTIL_FEPUT_DEBUG_H
#include "plt/types.h"
#include "sysutil/sys_internal.h"

PLT_BEGIN_C

int feput_check_debug(void);
int feput_check_perform(void);
void performance(const char* label, long* stamp);

/* Trace lines of the common shape: "label: message\n", standard output flushed. Each
 * writes only while feput_check_debug() gives 1. */
SYS_HIDDEN void feput_trace(const char* label, const char* format, ...) __attribute__((format(printf, 2, 3)));
SYS_HIDDEN void feput_trace_start(const char* label);
SYS_HIDDEN void feput_trace_end(const char* label, int dstat, int mfail);
SYS_HIDDEN void feput_trace_failed(const char* label, const char* call);
SYS_HIDDEN void feput_trace_mfailed(const char* label, const char* call);

PLT_END_C
#endif
