/* Message texts from a catalogue file (object key and slot name together form the
 * identifier) and the path aliases of identifiers: the longest aliased directory prefix
 * of an identifier is replaced. */
#include "sysutil/sys_err_file.h"

#include <string>

#include "sysutil/sys_err.h"
#include "sysutil/sys_file.h"
#include "sysutil/sys_hash.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "sysutil/sys_string.h"

namespace {

// Created on first use and kept for the life of the process.
sysHTabStrStr* g_aliases = nullptr;

}  // namespace

extern "C" {

int sys_err_message_read_from_file(const char* path) {
  sysObjSet* set = sys_objset_create();
  int done = sys_objset_file_read1(set, path);
  if (done) {
    sysHTabGenCursor* objects = nullptr;
    while (sys_objset_cursor_next(set, &objects)) {
      std::string key = sys_objset_key_cget(objects);
      sysObj* object = sys_objset_obj_cget(objects);
      sysHTabGenCursor* slots = nullptr;
      while (sys_obj_slot_cursor_next(object, &slots))
        sys_err_message_define((key + sys_obj_slotname_cget(slots)).c_str(),
                               sys_obj_slotvalue_cget(slots));
    }
  }
  sys_objset_rm(&set);
  return done;
}

void sys_err_path_define(const char* prefix, const char* replacement) {
  if (!prefix)
    return;
  if (!g_aliases)
    g_aliases = sys_htab_str_str_create();
  sys_htab_str_str_entry_ins(g_aliases, prefix, replacement, nullptr);
}

char* sys_err_path_get(const char* path, int* done) {
  if (done)
    *done = 0;
  if (!path || !*path || !g_aliases || sys_htab_str_str_count(g_aliases) == 0)
    return sys_tmpstr_create(path);
  std::string candidate = path, taken = path;
  while (true) {
    if (sys_htab_str_str_entry_exists(g_aliases, candidate.c_str())) {
      taken = sys_htab_str_str_entry_get(g_aliases, candidate.c_str());
      break;
    }
    const char* shorter = sys_pathfile_path(candidate.data());
    if (!shorter || std::string(shorter).size() >= candidate.size()) {
      taken = candidate;
      break;
    }
    candidate = shorter;
  }
  if (done)
    *done = 1;
  return sys_tmpstr_create((taken + (path + candidate.size())).c_str());
}

}  // extern "C"
