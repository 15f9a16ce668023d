/* Environment variables and time. A list variable separates items by ":" except after a
 * backslash or as its very first character; list edits keep the first of equal items.
 * Strings handed to putenv stay allocated, since the environment keeps using them. */
#include "sysutil/sys_env.h"

#include <dirent.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sysutil/sys_form.h"
#include "sysutil/sys_string.h"
#include "sysutil/sys_vlist.h"

namespace {

bool empty(const char* s) { return !s || !*s; }

// The environment's strings: kept reachable for the life of the process.
std::vector<char*>& handed_to_environment() {
  static auto* strings = new std::vector<char*>;
  return *strings;
}

std::vector<std::string> split(const char* value) {
  std::vector<std::string> items;
  if (empty(value))
    return items;
  std::string item;
  for (size_t i = 0; value[i]; ++i) {
    if (value[i] == ':' && i > 0 && value[i - 1] != '\\') {
      items.push_back(item);
      item.clear();
    } else {
      item += value[i];
    }
  }
  items.push_back(item);
  return items;
}

std::vector<std::string> current_items(const char* name) {
  return empty(name) ? std::vector<std::string>{} : split(getenv(name));
}

std::vector<std::string> to_items(int n, char** values) {
  std::vector<std::string> items;
  for (int i = 0; values && i < n; ++i)
    items.push_back(values[i] ? values[i] : "");
  return items;
}

std::vector<std::string> va_items(int n, va_list args) {
  std::vector<std::string> items;
  for (int i = 0; i < n; ++i) {
    const char* s = va_arg(args, const char*);
    items.push_back(s ? s : "");
  }
  return items;
}

// Sets the variable to `first` followed by `second`, the first of equal items kept.
void set_list(const char* name, const std::vector<std::string>& first,
              const std::vector<std::string>& second) {
  std::vector<std::string> kept;
  for (const auto* part : {&first, &second})
    for (const std::string& item : *part)
      if (std::none_of(kept.begin(), kept.end(), [&](const std::string& k) {
            return sys_string_compare(k.c_str(), item.c_str());
          }))
        kept.push_back(item);
  std::string joined;
  for (size_t i = 0; i < kept.size(); ++i)
    joined += (i ? ":" : "") + kept[i];
  sys_envvar_set(name, sys_tmpstr_create(joined.c_str()));
}

struct tm local_fields(long t) {
  time_t tt = static_cast<time_t>(t);
  struct tm fields {};
  localtime_r(&tt, &fields);
  return fields;
}

}  // namespace

extern "C" {

char* sys_envvar_get(const char* name) {
  if (empty(name))
    return nullptr;
  const char* value = getenv(name);
  return value ? sys_tmpstr_create(value) : nullptr;
}

int sys_envvar_exists(const char* name) { return name && getenv(name) != nullptr; }

int sys_envvar_set(const char* name, const char* value) {
  if (empty(name))
    return -1;
  char* entry = sys_string_dupform("%s=%s", name, empty(value) ? "\"\"" : value);
  handed_to_environment().push_back(entry);
  return putenv(entry);
}

int sys_envvar_val_split(const char* value, int* count, char*** items) {
  std::vector<std::string> parts = split(value);
  int n = static_cast<int>(parts.size());
  char** array = nullptr;
  if (n > 0) {
    array = static_cast<char**>(sys_malloc(parts.size() * sizeof(char*)));
    for (int i = 0; i < n; ++i)
      array[i] = sys_string_dup(parts[i].c_str());
  }
  if (count)
    *count = n;
  if (items)
    *items = array;
  else
    sys_envvar_val_split_free(n, array);
  return n;
}

void sys_envvar_val_split_free(int count, char** items) {
  if (count <= 0 || !items)
    return;
  for (int i = 0; i < count; ++i)
    sys_string_free(&items[i]);
  sys_malloc_free(reinterpret_cast<void**>(&items));
}

void sys_envvar_vset(const char* name, int n, char** values) { set_list(name, to_items(n, values), {}); }

void sys_envvar_nset(const char* name, int n, ...) {
  if (n < 1)
    return;
  va_list args;
  va_start(args, n);
  std::vector<std::string> items = va_items(n, args);
  va_end(args);
  set_list(name, items, {});
}

void sys_envvar_vprepend(const char* name, int n, char** values) {
  if (n > 0)
    set_list(name, to_items(n, values), current_items(name));
}

void sys_envvar_nprepend(const char* name, int n, ...) {
  if (n < 1)
    return;
  va_list args;
  va_start(args, n);
  std::vector<std::string> items = va_items(n, args);
  va_end(args);
  set_list(name, items, current_items(name));
}

void sys_envvar_prepend(const char* name, const char* value) {
  if (!empty(value))
    set_list(name, {value}, current_items(name));
}

void sys_envvar_vappend(const char* name, int n, char** values) {
  if (n > 0)
    set_list(name, current_items(name), to_items(n, values));
}

void sys_envvar_nappend(const char* name, int n, ...) {
  if (n < 1)
    return;
  va_list args;
  va_start(args, n);
  std::vector<std::string> items = va_items(n, args);
  va_end(args);
  set_list(name, current_items(name), items);
}

void sys_envvar_append(const char* name, const char* value) {
  if (!empty(value))
    set_list(name, current_items(name), {value});
}

void sys_envpath_append(const char* directory) { sys_envvar_append("PATH", directory); }
char* sys_envpath_get(void) { return sys_envvar_get("PATH"); }
char* sys_envhome_get(void) { return sys_envvar_get("HOME"); }

char* sys_envuser_get(void) {
  char buf[L_cuserid] = "";
  if (cuserid(buf) && buf[0])
    return sys_tmpstr_create(buf);
  return sys_envvar_get("USER");
}

char* sys_which(const char* program) {
  if (empty(program) || sys_string_lastchar_compare(program, '/'))
    return nullptr;
  const char* slash = strrchr(program, '/');
  std::string name = slash ? slash + 1 : program;
  for (const std::string& dir : split(getenv("PATH"))) {
    DIR* d = opendir(dir.c_str());
    if (!d)
      continue;
    bool found = false;
    while (struct dirent* e = readdir(d))
      if (name == e->d_name) {
        found = true;
        break;
      }
    closedir(d);
    if (found)
      return sys_form("%s/%s", dir.c_str(), name.c_str());
  }
  return nullptr;
}

// Both read the precise wall clock: time() reads a coarser one that can still stand a second
// behind it, so a time taken after another could come out earlier.
long sys_time_actual(void) {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long>(ts.tv_sec);
}

void sys_time_actual_usec(long* seconds, long* microseconds) {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  if (seconds)
    *seconds = ts.tv_sec;
  if (microseconds)
    *microseconds = ts.tv_nsec / 1000;
}

double sys_time_usec_diff(long s1, long u1, long s2, long u2) {
  return (s2 + u2 / 1000000.0) - (s1 + u1 / 1000000.0);
}

long sys_time_usec_diff_as_long(long s1, long u1, long s2, long u2) {
  return (s2 - s1) * 1000000L + u2 - u1;
}

void sys_time_from_units(long time, int* day, int* month, int* year, int* hour, int* minute,
                         int* second) {
  struct tm f = local_fields(time);
  if (day)
    *day = f.tm_mday;
  if (month)
    *month = f.tm_mon + 1;
  if (year)
    *year = f.tm_year + 1900;
  if (hour)
    *hour = f.tm_hour;
  if (minute)
    *minute = f.tm_min;
  if (second)
    *second = f.tm_sec;
}

long sys_time_set(long time, int day, int month, int year, int hour, int minute, int second) {
  struct tm f = local_fields(time);
  if (day > 0)
    f.tm_mday = day;
  if (month > 0)
    f.tm_mon = month - 1;
  if (year > 1900)
    f.tm_year = year - 1900;
  if (hour > 0)
    f.tm_hour = hour;
  if (minute > 0)
    f.tm_min = minute;
  if (second > 0)
    f.tm_sec = second;
  f.tm_isdst = -1;
  return static_cast<long>(mktime(&f));
}

long sys_time_from_date(int day, int month, int year, int hour, int minute, int second) {
  auto clamp_clock = [](int v, int top) { return v == -1 ? top : std::clamp(v, 0, top); };
  struct tm f {};
  f.tm_mday = std::clamp(day, 1, 31);
  f.tm_mon = std::clamp(month, 1, 12) - 1;
  f.tm_year = std::max(year, 1900) - 1900;
  f.tm_hour = clamp_clock(hour, 23);
  f.tm_min = clamp_clock(minute, 59);
  f.tm_sec = clamp_clock(second, 59);
  f.tm_isdst = -1;
  return static_cast<long>(mktime(&f));
}

char* sys_time_form_create(long time, int kind) {
  struct tm f = local_fields(time == 0 ? sys_time_actual() : time);
  if (kind == 2)
    return sys_form("%.2d:%.2d:%.2d", f.tm_hour, f.tm_min, f.tm_sec);
  return sys_form("%.2d.%.2d.%.4d %.2d:%.2d:%.2d", f.tm_mday, f.tm_mon + 1, f.tm_year + 1900,
                  f.tm_hour, f.tm_min, f.tm_sec);
}

void sys_time_form_create_f(int* time, int* kind, int* length, char* field) {
  if (!field || !length)
    return;
  c2fset(field, sys_time_form_create(time ? *time : 0, kind ? *kind : 0), length);
}

}  // extern "C"
