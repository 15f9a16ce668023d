/* Writers and readers of the object manager's text forms: the file form ("@key" lines
 * followed by "{name} value" lines), the one-line form of one object and the string-set
 * form. All of them follow the hash-table order of objects and slots. */
#include "sysutil/sys_objset_form.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_string.h"


namespace {

constexpr int kPhysicalLineMax = 65536;

bool trace_on() { return feput_check_debug() == 1; }

/* One physical line without its newline; a line longer than the buffer comes in pieces. */
bool read_physical_line(FILE* in, std::string& line) {
  static char buffer[kPhysicalLineMax];
  if (!std::fgets(buffer, sizeof buffer, in)) return false;
  size_t n = std::strlen(buffer);
  if (n > 0 && buffer[n - 1] == '\n') buffer[--n] = '\0';
  line.assign(buffer, n);
  return true;
}

/* The next logical line: physical lines trimmed, one ending in a backslash loses it and is
 * joined directly to the next; a continuation still open at the end of the file is lost. */
bool read_logical_line(FILE* in, std::string& logical) {
  logical.clear();
  std::string physical;
  while (read_physical_line(in, physical)) {
    std::string trimmed = sys_string_trim(physical.c_str());
    if (!trimmed.empty() && trimmed.back() == '\\') {
      trimmed.pop_back();
      logical += trimmed;
      continue;
    }
    logical += trimmed;
    return true;
  }
  return false;
}

void read_slot_line(sysObj* object, const char* line) {
  const char* name = sys_strlist_index(line, 0);
  std::string slotName = name ? sys_string_trim(name) : "";
  const char* value = sys_strlist_range(line, 1, -1);
  std::string slotValue = value ? sys_string_trim(value) : "";
  sys_obj_slot_set(object, slotName.c_str(), slotValue.c_str());
}

}  // namespace

extern "C" {

int sys_objset_file_write1_stream(sysObjSet* set, FILE* stream) {
  if (!set) return 0;
  FILE* out = stream ? stream : stdout;
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(set, &objects)) {
    std::fprintf(out, "@%s\n", sys_objset_key_cget(objects));
    sysHTabGenCursor* slots = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(objects), &slots))
      std::fprintf(out, "{%s} %s\n", sys_obj_slotname_cget(slots), sys_obj_slotvalue_cget(slots));
    std::fputs("\n", out);
  }
  return 1;
}

int sys_objset_file_write1(sysObjSet* set, const char* path) {
  if (!set) return 0;
  if (!path) return sys_objset_file_write1_stream(set, stdout);
  FILE* out = std::fopen(path, "w");
  if (!out) return 0;
  sys_objset_file_write1_stream(set, out);
  std::fclose(out);
  return 1;
}

int sys_objset_file_read1(sysObjSet* set, const char* path) {
  if (!set || !path) return 0;
  FILE* in = std::fopen(path, "r");
  if (!in) return 0;
  sysObj* current = nullptr;
  std::string logical;
  while (read_logical_line(in, logical)) {
    std::string line = sys_string_trim(logical.c_str());
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      current = nullptr;
      if (line.size() == 1) continue;
      const char* key = line.c_str() + 1;
      current = sys_objset_obj_get(set, key);
      if (!current) sys_objset_obj_create(set, key, &current);
      continue;
    }
    if (current) read_slot_line(current, line.c_str());
  }
  std::fclose(in);
  return 1;
}

char* sys_obj_form1_create(sysObj* object) {
  if (!object) return nullptr;
  std::string text;
  sysHTabGenCursor* slots = nullptr;
  while (sys_obj_slot_cursor_next(object, &slots)) {
    const char* value = sys_obj_slotvalue_cget(slots);
    text += " {{";
    text += sys_obj_slotname_cget(slots);
    text += "} {";
    text += value ? value : "";
    text += "}}";
  }
  return sys_tmpstr_create(text.c_str());
}

sysObj* sys_obj_form1_read(const char* text) {
  sysObj* object = sys_obj_create();
  int count = 0;
  char** elements = nullptr;
  if (!sys_strlist_split(text, &count, &elements)) count = 0;
  for (int k = 0; k < count; ++k) {
    int parts = 0;
    char** pair = nullptr;
    if (sys_strlist_split(elements[k], &parts, &pair) && parts > 0)
      sys_obj_slot_set(object, pair[0], parts > 1 ? pair[1] : "");
    sys_strlist_split_free(parts, pair);
  }
  sys_strlist_split_free(count, elements);
  return object;
}

SetOfStrings vydut_conv_objmgr_to_strlist(const sysObjSet* objmgr) {
  // Only read: the cursor walks the set without changing it.
  sysObjSet* walked = const_cast<sysObjSet*>(objmgr);
  int count = sys_objset_obj_count(walked);
  SetOfStrings set = low_set_create_str(8 * count + 1);
  low_set_add_str(set, sys_form("%d", count));
  if (count == 0) return set;
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(walked, &objects)) {
    sysObj* object = sys_objset_obj_cget(objects);
    low_set_add_str(set, sys_objset_key_cget(objects));
    low_set_add_str(set, sys_form("%d", sys_obj_slot_count(object)));
    sysHTabGenCursor* slots = nullptr;
    while (sys_obj_slot_cursor_next(object, &slots)) {
      low_set_add_str(set, sys_obj_slotname_cget(slots));
      low_set_add_str(set, sys_obj_slotvalue_cget(slots));
    }
  }
  return set;
}

sysObjSet* vydut_conv_strlist_to_objmgr(SetOfStrings set) {
  sysObjSet* objmgr = sys_objset_create();
  const int size = low_set_size(set);
  if (size == 0) return objmgr;
  const int objects = sys_atoi(low_set_get_str(set, 0));
  /* A set that announces more than it holds is read as far as it goes. */
  int pos = 1;
  for (int k = 0; k < objects && pos < size; ++k) {
    const char* key = low_set_get_str(set, pos++);
    int slots = pos < size ? sys_atoi(low_set_get_str(set, pos++)) : 0;
    sysObj* object = nullptr;
    sys_objset_obj_create(objmgr, key, &object);
    for (int s = 0; s < slots && pos < size; ++s) {
      const char* name = low_set_get_str(set, pos++);
      const char* value = pos < size ? low_set_get_str(set, pos++) : nullptr;
      if (name) sys_obj_slot_set(object, name, value);
    }
  }
  return objmgr;
}

void vydut_strset_print(SetOfStrings set) {
  if (!set) return;
  const int size = low_set_size(set);
  if (trace_on()) std::printf("size of set is: %d\n\n", size);
  for (int k = 0; k < size; ++k) {
    if (!trace_on()) continue;
    const char* text = low_set_get_str(set, k);
    if (text)
      std::printf("%d: %s\n", k, text);
    else
      std::printf("%d: NULL\n", k);
  }
}

void vydut_strset_destroy(SetOfStrings* set) {
  if (!set || !*set) return;
  low_set_destroy(set);
  *set = nullptr;
}

}  // extern "C"
