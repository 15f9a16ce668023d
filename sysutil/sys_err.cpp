/* Messages of the utility library. A message is looked up (defined text or the identifier
 * itself), formatted, echoed, kept in the store of recent messages (newest first), logged
 * and handed to the trigger; a fatal message ends the process. */
#include "sysutil/sys_err.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sysutil/sys_form.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_string.h"

namespace {

struct Entry {
  int number;
  int type;
  long time;
  char* id;
  char* text;
};

struct Store {
  bool created = false;
  std::vector<Entry*> slots;  // capacity positions, newest at 0
  int held = 0;
};

// Process-wide and never released, so nothing depends on the order of static teardown.
Store& store() {
  static Store* s = new Store;
  return *s;
}

std::unordered_map<std::string, std::string>& texts() {
  static auto* t = new std::unordered_map<std::string, std::string>;
  return *t;
}

int g_echo = 0;
FILE* g_logfile = nullptr;
sys_err_trigger_t g_trigger = nullptr;
int g_counter = 0;

const char* const kTypeNames[] = {"Undef", "Error",   "FatalError", "Exception", "Warning",
                                  "Info",  "Help",    "Debug",      "Trace"};
const char* const kDisplayNames[] = {"Undefined Type", "Error", "Fatal error",
                                     "Exception",      "Warning", "Info",
                                     "Help",           "Debug", "Trace"};

void release(Entry*& e) {
  if (!e)
    return;
  sys_string_free(&e->id);
  sys_string_free(&e->text);
  delete e;
  e = nullptr;
}

void create_store(size_t capacity) {
  Store& s = store();
  s.created = true;
  s.slots.assign(capacity, nullptr);
  s.held = 0;
}

// Writes the text line by line: the first after the prefix already written, each
// further one after `indent` blanks. A final newline opens no further line.
void write_lines(FILE* out, std::string_view text, size_t indent) {
  bool first = true;
  while (true) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!first)
      fprintf(out, "%*s", static_cast<int>(indent), "");
    fwrite(line.data(), 1, line.size(), out);
    fputc('\n', out);
    first = false;
    if (nl == std::string_view::npos || nl + 1 == text.size())
      break;
    text.remove_prefix(nl + 1);
  }
}

void store_message(int type, const char* id, const char* text) {
  Store& s = store();
  if (!s.created)
    create_store(50);
  if (s.slots.empty())
    return;  // a store of no positions keeps nothing
  release(s.slots.back());
  for (size_t i = s.slots.size() - 1; i > 0; --i)
    s.slots[i] = s.slots[i - 1];
  s.slots[0] = new Entry{++g_counter, type, static_cast<long>(time(nullptr)), sys_string_dup(id),
                         sys_string_dup(text)};
  if (s.held < static_cast<int>(s.slots.size()))
    ++s.held;
}

void log_text(int type, const char* text) {
  if (!g_logfile && type != SYS_ERR_FATAL)
    return;
  const char* name = sys_err_type(type);
  FILE* out = g_logfile ? g_logfile : stdout;
  fprintf(out, "%s: ", name);
  write_lines(out, text, strlen(name) + 2);
  fflush(out);
  if (type == SYS_ERR_FATAL) {
    if (g_logfile) {
      for (std::string_view rest = text;;) {
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        fwrite(line.data(), 1, line.size(), stdout);
        fputc('\n', stdout);
        if (nl == std::string_view::npos || nl + 1 == rest.size())
          break;
        rest.remove_prefix(nl + 1);
      }
    }
    fflush(stdout);
    exit(-1);
  }
}

}  // namespace

extern "C" {

void sys_err_internal(const char* where, const char* text) {
  printf("\n\nInternal Error in %s\n", where ? where : "");
  printf("    %s\n\n", text ? text : "");
  fflush(stdout);
  exit(-1);
}

const char* sys_err_type(int type) {
  if (type < SYS_ERR_UNDEF || type > SYS_ERR_TRACE) {
    printf("\n xxx err_type = %d xxx \n", type);
    sys_err_internal("sys_err_type", "No such sys_err_type");
  }
  return kDisplayNames[type];
}

int sys_err_type_string(const char* name) {
  for (int t = SYS_ERR_UNDEF; t <= SYS_ERR_TRACE; ++t)
    if (name && strcmp(name, kTypeNames[t]) == 0)
      return t;
  std::string where = std::string("An undefined error type (") + (name ? name : "") + ") was used.";
  sys_err_internal(where.c_str(), name);
}

void sys_err_message_define(const char* id, const char* text) {
  if (!id)
    return;
  texts()[id] = text ? text : "";
}

const char* sys_err_message_get(const char* id) {
  if (!id)
    return id;
  auto it = texts().find(id);
  return it == texts().end() ? id : it->second.c_str();
}

void sys_err_message(int type, const char* id, ...) {
  va_list args;
  va_start(args, id);
  char* text = sys_form_v(sys_err_message_get(id), args);
  va_end(args);
  const char* name = sys_err_type(type);
  if (g_echo) {
    printf(" %s: ", name);
    write_lines(stdout, text, strlen(name) + 3);
    fflush(stdout);
  }
  store_message(type, id, text);
  log_text(type, text);
  if (g_trigger)
    g_trigger();
}

void sys_err_log(int type, const char* id, ...) {
  if (!g_logfile && type != SYS_ERR_FATAL)
    return;
  va_list args;
  va_start(args, id);
  char* text = sys_form_v(sys_err_message_get(id), args);
  va_end(args);
  log_text(type, text);
}

void sys_err_message_output_set(int on) { g_echo = on != 0; }
int sys_err_message_output(void) { return g_echo; }
void sys_err_logfile_set(FILE* file) { g_logfile = file; }
FILE* sys_err_logfile(void) { return g_logfile; }
void sys_err_message_trigger(sys_err_trigger_t trigger) { g_trigger = trigger; }
int sys_err_message_trigger_is_set(void) { return g_trigger != nullptr; }

void sys_err_message_max_set(unsigned n) {
  Store& s = store();
  if (!s.created) {
    create_store(n);
    return;
  }
  for (size_t i = n; i < s.slots.size(); ++i)
    release(s.slots[i]);
  s.slots.resize(n, nullptr);
  if (s.held > static_cast<int>(n))
    s.held = static_cast<int>(n);
}

int sys_err_message_max(void) {
  Store& s = store();
  return s.created ? static_cast<int>(s.slots.size()) : 0;
}

int sys_err_message_number(void) { return store().held; }

int sys_err_message_storage(int i, int* number, int* type, long* time, char** id, char** text) {
  Store& s = store();
  const Entry* e = i >= 0 && i < s.held ? s.slots[i] : nullptr;
  if (number)
    *number = e ? e->number : 0;
  if (type)
    *type = e ? e->type : -1;
  if (time)
    *time = e ? e->time : 0;
  if (id)
    *id = e && e->id ? sys_tmpstr_fit(e->id, strlen(e->id)) : nullptr;
  if (text)
    *text = e && e->text ? sys_tmpstr_fit(e->text, strlen(e->text)) : nullptr;
  return e ? 1 : 0;
}

int sys_err_message_storage_pos(int number) {
  Store& s = store();
  for (int i = 0; i < s.held; ++i)
    if (s.slots[i]->number == number)
      return i;
  return s.held - 1;
}

}  // extern "C"
