// The reader of the e-variant structure text (see x7pcEVYD_text.h).
#include "vyd/vydutil/x7pcEVYD_text.h"

#include <string>

#include "plt/set.h"
#include "sysutil/sys_file.h"
#include "sysutil/sys_string.h"

namespace evyd {

namespace {

// Names that begin with "\x01" are the run's own (its index, its count of steps and
// texts): the text cannot bring them.
bool reserved(const char* name) { return name && name[0] == '\x01'; }

// One line into the set; *current is the object the slot lines fill.
void readLine(sysObjSet* objs, sysObj** current, const char* raw) {
  const std::string line = sys_string_trim(raw ? raw : "");
  if (line.empty() || sys_conf_line_is_comment_or_empty(line.c_str())) return;
  if (line[0] == '@') {
    *current = nullptr;
    if (line.size() == 1) return;
    const std::string key = line.substr(1);
    if (reserved(key.c_str())) return;
    *current = sys_objset_obj_get(objs, key.c_str());
    if (!*current) sys_objset_obj_create(objs, key.c_str(), current);
    return;
  }
  if (!*current) return;
  char* name = nullptr;
  char* value = nullptr;
  if (sys_conf_line_split_2args(line.c_str(), &name, &value) && name && value && *value && !reserved(name))
    sys_obj_slot_set(*current, name, value);
}

}  // namespace

sysObjSet* readStructure(SetOfStrings lines) {
  sysObjSet* objs = sys_objset_create();
  sysObj* current = nullptr;
  for (int i = 0, n = low_set_size(lines); i < n; ++i) readLine(objs, &current, low_set_get_str(lines, i));
  return objs;
}

}  // namespace evyd
