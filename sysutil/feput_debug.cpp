// The trace switch (PLENT_SERVER_DEBUG) and the performance switch (PLENT_SERVER_PERFORM):
// each is read from the configuration at its first test and cached for the life of the
// process, because it is tested before every trace line of every method.
#include "sysutil/feput_debug.h"

#include <stdarg.h>
#include <stdio.h>

#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/sys.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_string.h"

// -1 until read; no heap copy, so a method library unloaded at a server's stop leaves
// nothing behind.
static int debugCache = -1;
static int performCache = -1;

static int checkSwitch(int* cache, const char* key) {
  if (*cache >= 0) return *cache;
  string value = nullptr;
  *cache = cfgGetValue(key, &value) == 0 && value && nlsStrCmp(value, "ON") == 0 ? 1 : 0;
  return *cache;
}

extern "C" {

int feput_check_debug(void) { return checkSwitch(&debugCache, "PLENT_SERVER_DEBUG"); }

int feput_check_perform(void) { return checkSwitch(&performCache, "PLENT_SERVER_PERFORM"); }

void performance(const char* label, long* stamp) {
  if (feput_check_perform() == 0) return;
  integer hours = 0, minutes = 0, seconds = 0, millis = 0;
  long now = 0;
  if (sysGMTTimeL(&hours, &minutes, &seconds, &millis) == 0)
    now = minutes * 60000L + seconds * 1000L + millis;
  if (*stamp == 0) {
    *stamp = now;
    fputs(sys_form("==== %s: start performance ====\n", label), stdout);
  } else {
    fputs(sys_form("==== %s: end performance, Time: (%d ms) ====\n", label, static_cast<int>(now - *stamp)),
          stdout);
  }
  fflush(stdout);
}

// The one writer of trace lines: "%s: %s\n" over label and message, then a flush.
static void traceWrite(const char* label, const char* message) {
  fputs(sys_form("%s: %s\n", label, message), stdout);
  fflush(stdout);
}

void feput_trace(const char* label, const char* format, ...) {
  if (feput_check_debug() == 0) return;
  va_list ap;
  va_start(ap, format);
  char* message = sys_form_v(format, ap);
  va_end(ap);
  traceWrite(label, message);
}

void feput_trace_start(const char* label) {
  if (feput_check_debug() == 0) return;
  traceWrite(label, sys_form("====== %s: start =====================", label));
}

void feput_trace_end(const char* label, int dstat, int mfail) {
  if (feput_check_debug() == 0) return;
  traceWrite(label, sys_form("====== %s: end, dstat=%d mfail=%d ====", label, dstat, mfail));
}

void feput_trace_failed(const char* label, const char* call) {
  if (feput_check_debug() == 0) return;
  traceWrite(label, sys_form("%s: %s failed\n", label, call));
}

void feput_trace_mfailed(const char* label, const char* call) {
  if (feput_check_debug() == 0) return;
  traceWrite(label, sys_form("%s: %s mfailed\n", label, call));
}

}  // extern "C"
