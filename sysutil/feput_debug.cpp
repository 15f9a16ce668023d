/* The trace and performance switches (configuration keys PLENT_SERVER_DEBUG and
 * PLENT_SERVER_PERFORM, "ON" only), the timing lines and the trace-line writers. After
 * the first test a switch costs one comparison of its cached text. */
#include "sysutil/feput_debug.h"

#include <stdarg.h>
#include <stdio.h>

#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/sys.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_string.h"

namespace {

char* g_debug_cache = nullptr;
char* g_perform_cache = nullptr;

int check_switch(char*& cache, const char* key) {
  if (!cache) {
    string value = nullptr;
    bool on = cfgGetValue(key, &value) == 0 && value && nlsStrCmp(value, "ON") == 0;
    cache = sys_string_dup(on ? "ON" : "OFF");
  }
  return nlsStrCmp(cache, "ON") == 0;
}

void write_line(const char* label, const char* message) {
  fputs(sys_form("%s: %s\n", label, message), stdout);
  fflush(stdout);
}

}  // namespace

extern "C" {

int feput_check_debug(void) { return check_switch(g_debug_cache, "PLENT_SERVER_DEBUG"); }

int feput_check_perform(void) { return check_switch(g_perform_cache, "PLENT_SERVER_PERFORM"); }

void performance(const char* label, long* stamp) {
  if (!feput_check_perform() || !stamp)
    return;
  integer hours = 0, minutes = 0, seconds = 0, millis = 0;
  long now = 0;
  if (sysGMTTimeL(&hours, &minutes, &seconds, &millis) == 0)
    now = minutes * 60000L + seconds * 1000L + millis;
  if (*stamp == 0) {
    *stamp = now;
    printf("==== %s: start performance ====\n", label ? label : "");
  } else {
    printf("==== %s: end performance, Time: (%d ms) ====\n", label ? label : "",
           static_cast<int>(now - *stamp));
  }
  fflush(stdout);
}

void feput_trace_start(const char* label) {
  if (feput_check_debug())
    write_line(label, sys_form("====== %s: start =====================", label));
}

void feput_trace_end(const char* label, int dstat, int mfail) {
  if (feput_check_debug())
    write_line(label, sys_form("====== %s: end, dstat=%d mfail=%d ====", label, dstat, mfail));
}

void feput_trace(const char* label, const char* format, ...) {
  if (!feput_check_debug())
    return;
  va_list args;
  va_start(args, format);
  char* message = sys_form_v(format, args);
  va_end(args);
  write_line(label, message);
}

void feput_trace_failed(const char* label, const char* call) {
  if (feput_check_debug())
    write_line(label, sys_form("%s: %s failed\n", label, call));
}

void feput_trace_mfailed(const char* label, const char* call) {
  if (feput_check_debug())
    write_line(label, sys_form("%s: %s mfailed\n", label, call));
}

}  // extern "C"
