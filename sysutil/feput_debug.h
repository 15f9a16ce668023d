/* The trace and performance switches of the server code and the one family of trace-line
 * writers that every method and utility function uses. The switches are read from the
 * configuration at their first test and kept for the life of the process. */
#ifndef SYSUTIL_FEPUT_DEBUG_H
#define SYSUTIL_FEPUT_DEBUG_H
#include "plt/types.h"

#define FEPUT_HIDDEN __attribute__((visibility("hidden")))

PLT_BEGIN_C

int feput_check_debug(void);
int feput_check_perform(void);
void performance(const char* label, long* stamp);

/* Trace lines, each written only while tracing is on, as the label, ": ", the message and
 * a newline, with standard output flushed. The label of a method is "class:message", of a
 * utility function its name. */
FEPUT_HIDDEN void feput_trace_start(const char* label);
FEPUT_HIDDEN void feput_trace_end(const char* label, int dstat, int mfail);
FEPUT_HIDDEN void feput_trace(const char* label, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
/* After a call that gave a non-zero status, and after one that reported an application
 * failure in its mfail; `call` names the message or function (with the catalogue
 * identifier for a message display). */
FEPUT_HIDDEN void feput_trace_failed(const char* label, const char* call);
FEPUT_HIDDEN void feput_trace_mfailed(const char* label, const char* call);

PLT_END_C
#endif
