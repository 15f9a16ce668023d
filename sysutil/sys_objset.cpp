/* The object manager: sets of keyed objects and objects of named string slots, built on
 * the string-keyed hash tables. The set owns its objects, an object owns its values; the
 * positional operations and the sorts follow the tables' iteration order. */
#include "sysutil/sys_objset.h"

#include <malloc.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sysutil/sys_form.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_string.h"

namespace {

/* Stores the object under the key and destroys the one it displaces. Storing an object
 * under the key that already holds it keeps it: destroying it would leave the set holding
 * freed memory. */
char* store_object(sysObjSet* set, const char* key, sysObj* object) {
  void* former = nullptr;
  char* stored = sys_htab_str_ptr_entry_ins(set, key, object, &former);
  if (former && former != object) {
    auto* gone = static_cast<sysObj*>(former);
    sys_obj_rm(&gone);
  }
  return stored;
}

/* The element at position n of an iteration: n beyond the end gives the last one, a
 * negative n none. */
sysHTabGenEntry* entry_at(sysHTabGeneric* table, int n) {
  sysHTabGenEntry* candidate = nullptr;
  sysHTabGenCursor* cursor = nullptr;
  int count = n;
  while (count >= 0 && sys_htab_gen_entry_next(table, &cursor)) {
    candidate = sys_htab_gen_entry_cget(cursor);
    --count;
  }
  sys_htab_gen_cursor_rm(&cursor);
  return candidate;
}

bool all_digits(const char* key) {
  for (const char* p = key; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

/* An object that lacks a sort slot sorts as if the slot held an empty value. */
const char* sort_value(sysObj* object, const char* name) {
  const char* value = sys_htab_str_str_entry_get(object, name);
  return value ? value : "";
}

int direction_result(int direction, int compared) {
  if (direction == 1) return compared <= 0 ? 1 : 0;
  return compared >= 0 ? 1 : 0;
}

/* Where the last append to a list slot ended, so that the next one starts there instead
 * of measuring the whole list again: a wide level appends one relation per position to
 * one slot. A record holds only while the slot keeps the very value that append left; a
 * slot set or removed, or its object destroyed, drops the record first, so that a value
 * freed and another allocated at its address is never taken for it. Two records for each
 * group of objects, for two lists filled side by side (names and their values). */
struct Appended {
  sysObj* object;
  sysHTabGenEntry* entry;
  const char* value;
  size_t length;
};
constexpr uintptr_t kAppendGroups = 64;
Appended appended[kAppendGroups][2];

Appended* appendGroup(const sysObj* object) {
  return appended[(reinterpret_cast<uintptr_t>(object) >> 4) % kAppendGroups];
}

size_t listLength(const sysObj* object, const sysHTabGenEntry* entry, const char* value) {
  for (Appended *a = appendGroup(object), *end = a + 2; a != end; ++a)
    if (a->object == object && a->entry == entry && a->value == value && value[a->length] == '\0') return a->length;
  return strlen(value);
}

void remember(sysObj* object, sysHTabGenEntry* entry, const char* value, size_t length) {
  Appended* group = appendGroup(object);
  if (group[0].object != object || group[0].entry != entry) group[1] = group[0];
  group[0] = Appended{object, entry, value, length};
}

/* Drops the record of the object's slot `name`, or of all its slots for no name. The
 * slot is looked up only for an object that has a record. */
void forget(sysObj* object, const char* name) {
  Appended* group = appendGroup(object);
  if (!object || (group[0].object != object && group[1].object != object)) return;
  const sysHTabGenEntry* entry = name ? object->findProc(object, name) : nullptr;
  for (Appended *a = group, *end = group + 2; a != end; ++a)
    if (a->object == object && (!name || a->entry == entry)) *a = Appended{};
}

}  // namespace

extern "C" {

/* ---- set level ---- */

sysObjSet* sys_objset_create(void) { return sys_htab_str_ptr_create(); }

sysObjSet* sys_objset_create_blocks(void) {
  return sys_htab_gen_create_in(0, sys_blocks_create());
}

sysObj* sys_obj_create_for(sysObjSet* set) {
  return set && set->blocks ? sys_htab_gen_create_in(0, set->blocks) : sys_obj_create();
}

void sys_objset_clear(sysObjSet* set) {
  if (!set) return;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_gen_entry_next(set, &cursor)) {
    auto* object = static_cast<sysObj*>(sys_htab_gen_entry_crm(cursor));
    sys_obj_rm(&object);
  }
}

void sys_objset_clear_nodeep(sysObjSet* set) { sys_htab_str_ptr_clear(set); }

void sys_objset_rm(sysObjSet** set) {
  if (!set || !*set) return;
  sys_objset_clear(*set);
  sys_htab_str_ptr_rm(set);
}

void sys_objset_rm_nodeep(sysObjSet** set) { sys_htab_str_ptr_rm(set); }

char* sys_objset_obj_ins(sysObjSet* set, const char* key, sysObj* object) {
  if (!set) return nullptr;
  if (!key || !*key) return sys_objset_obj_insnk(set, object);
  return store_object(set, key, object);
}

char* sys_objset_obj_insnk(sysObjSet* set, sysObj* object) {
  if (!set) return nullptr;
  return sys_htab_str_ptr_entry_insnk(set, object, nullptr);
}

char* sys_objset_obj_create(sysObjSet* set, const char* key, sysObj** object) {
  sysObj* made = sys_obj_create_for(set);
  if (object) *object = made;
  return sys_objset_obj_ins(set, key, made);
}

sysObj* sys_objset_obj_get(sysObjSet* set, const char* key) {
  return static_cast<sysObj*>(sys_htab_str_ptr_entry_get(set, key));
}

int sys_objset_obj_exists(sysObjSet* set, const char* key) {
  return sys_htab_str_ptr_entry_exists(set, key);
}

int sys_objset_obj_count(sysObjSet* set) { return sys_htab_str_ptr_count(set); }

int sys_objset_empty(sysObjSet* set) { return sys_objset_obj_first(set) ? 0 : 1; }

sysObj* sys_objset_obj_rm(sysObjSet* set, const char* key, int deep) {
  auto* object = static_cast<sysObj*>(sys_htab_str_ptr_entry_rm(set, key));
  if (object && deep == 1) sys_obj_rm(&object);
  return object;
}

char* sys_objset_objptr_rm(sysObjSet* set, sysObj* object, int deep) {
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_gen_entry_next(set, &cursor)) {
    if (sys_htab_gen_val_cget(cursor) != object) continue;
    /* The key lives in the entry: copy it before the entry goes. */
    char* key = sys_tmpstr_create(sys_htab_str_ptr_key_cget(cursor));
    sys_htab_gen_entry_crm(cursor);
    sys_htab_gen_cursor_rm(&cursor);
    if (deep == 1) sys_obj_rm(&object);
    return key;
  }
  return sys_tmpstr_create("");
}

char* sys_objset_objkey_get(sysObjSet* set, sysObj* object) {
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_gen_entry_next(set, &cursor)) {
    if (sys_htab_gen_val_cget(cursor) != object) continue;
    char* key = sys_htab_str_ptr_key_cget(cursor);
    sys_htab_gen_cursor_rm(&cursor);
    return key;
  }
  return nullptr;
}

int sys_objset_cursor_next(sysObjSet* set, sysHTabGenCursor** cursor) {
  if (!set) return 0;
  return sys_htab_str_ptr_entry_next(set, cursor);
}

char* sys_objset_key_cget(sysHTabGenCursor* cursor) { return sys_htab_str_ptr_key_cget(cursor); }

sysObj* sys_objset_obj_cget(sysHTabGenCursor* cursor) {
  return static_cast<sysObj*>(sys_htab_str_ptr_val_cget(cursor));
}

void sys_objset_cursor_rm(sysHTabGenCursor** cursor) { sys_htab_str_ptr_cursor_rm(cursor); }

sysObj* sys_objset_obj_iget(sysObjSet* set, int n) {
  sysHTabGenEntry* entry = entry_at(set, n);
  return entry ? static_cast<sysObj*>(entry->clientData) : nullptr;
}

sysObj* sys_objset_obj_first(sysObjSet* set) { return sys_objset_obj_iget(set, 0); }

sysObj* sys_objset_obj_iget_with_name(sysObjSet* set, int n, char** key) {
  sysHTabGenEntry* entry = entry_at(set, n);
  if (!entry) return nullptr;
  if (key) *key = entry->key.string;
  return static_cast<sysObj*>(entry->clientData);
}

sysObj* sys_objset_obj_first_with_name(sysObjSet* set, char** key) {
  return sys_objset_obj_iget_with_name(set, 0, key);
}

sysObjSet* sys_objset_copy(sysObjSet* set, int deep) {
  sysObjSet* copy = sys_objset_create();
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_gen_entry_next(set, &cursor)) {
    auto* object = static_cast<sysObj*>(sys_htab_gen_val_cget(cursor));
    if (deep == 1) object = sys_obj_copy(object);
    sys_htab_str_ptr_entry_ins(copy, sys_htab_str_ptr_key_cget(cursor), object, nullptr);
  }
  return copy;
}

int sys_objset_highest_key_set(sysObjSet* set) {
  int highest = 0;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_gen_entry_next(set, &cursor)) {
    const char* key = sys_htab_str_ptr_key_cget(cursor);
    if (!all_digits(key)) continue;
    int value = sys_atoi(key);
    if (value > highest) highest = value;
  }
  return sys_htab_str_ptr_counter_set(highest);
}

sysVList* sys_objset_sort(sysObjSet* set, sysObjSetFilter filter, sysVListCompare compare,
                          void* data) {
  sysVList* list = sys_vlist_create();
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_gen_entry_next(set, &cursor)) {
    void* object = sys_htab_gen_val_cget(cursor);
    if (filter && filter(object, data) != 0) continue;
    sys_vlist_ele_append(list, object);
  }
  if (compare) sys_vlist_bubblesort(list, compare, data);
  return list;
}

sysVList* sys_objset_sort_by_one_attr(sysObjSet* set, const char* name, int direction) {
  sysObjSetSortOne record{direction, name ? name : ""};
  return sys_objset_sort(set, nullptr, sys_objset_cmp_by_one_attr, &record);
}

sysVList* sys_objset_sort_by_n_attrs(sysObjSet* set, int direction, int n, ...) {
  std::vector<std::string> copies;
  va_list args;
  va_start(args, n);
  for (int k = 0; k < n; ++k) {
    const char* name = va_arg(args, const char*);
    copies.emplace_back(name ? name : "");
  }
  va_end(args);
  std::vector<char*> names;
  for (auto& name : copies) names.push_back(name.data());
  sysObjSetSortN record{direction, n > 0 ? n : 0, names.data()};
  return sys_objset_sort(set, nullptr, sys_objset_cmp_by_n_attrs, &record);
}

int sys_objset_cmp_by_one_attr(void* a, void* b, void* data) {
  const auto* record = static_cast<const sysObjSetSortOne*>(data);
  if (!a) return record->direction == 0 ? 1 : 0;
  if (!b) return record->direction;
  int compared = std::strcmp(sort_value(static_cast<sysObj*>(a), record->name),
                             sort_value(static_cast<sysObj*>(b), record->name));
  return direction_result(record->direction, compared);
}

int sys_objset_cmp_by_n_attrs(void* a, void* b, void* data) {
  const auto* record = static_cast<const sysObjSetSortN*>(data);
  if (!a) return record->direction == 0 ? 1 : 0;
  if (!b) return record->direction;
  int compared = 0;
  for (int k = 0; k < record->n && compared == 0; ++k)
    compared = std::strcmp(sort_value(static_cast<sysObj*>(a), record->names[k]),
                           sort_value(static_cast<sysObj*>(b), record->names[k]));
  return direction_result(record->direction, compared);
}

/* ---- object level ---- */

sysObj* sys_obj_create(void) { return sys_htab_str_str_create(); }

void sys_obj_rm(sysObj** object) {
  if (object) forget(*object, nullptr);
  sys_htab_str_str_rm(object);
}

sysObj* sys_obj_copy(sysObj* object) {
  sysObj* copy = sys_obj_create();
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_str_str_entry_next(object, &cursor))
    sys_obj_slot_set(copy, sys_htab_str_str_key_cget(cursor), sys_htab_str_str_val_cget(cursor));
  return copy;
}

void sys_obj_slot_set(sysObj* object, const char* name, const char* value) {
  if (!object || !name) return;
  forget(object, name);
  sys_htab_str_str_entry_ins(object, name, value, nullptr);
}

void sys_obj_slot_set_int(sysObj* object, const char* name, int value) {
  sys_obj_slot_set(object, name, std::to_string(value).c_str());
}

void sys_obj_slot_set_bool(sysObj* object, const char* name, int value) {
  sys_obj_slot_set(object, name, value == 1 ? "TRUE" : "FALSE");
}

void sys_obj_slot_set_char(sysObj* object, const char* name, char value) {
  const char text[2] = {value, '\0'};
  sys_obj_slot_set(object, name, text);
}

char* sys_obj_slot_setns(sysObj* object, const char* value) {
  return sys_htab_str_str_entry_insnk(object, value, nullptr);
}

int sys_obj_slot_append(sysObj* object, const char* name, const char* element) {
  if (!object || !name) return -1;
  sysHTabGenEntry* entry = object->findProc(object, name);
  char* old = entry ? static_cast<char*>(entry->clientData) : nullptr;
  /* Built apart from the stored value, so appending a slot's own text is safe. */
  const std::string add = std::string(old ? " {" : "{") + (element ? element : "") + "}";
  if (!old) {
    sys_obj_slot_set(object, name, add.c_str());
    return 0;
  }
  /* The value grows in place with room to spare, and its length is kept from the last
     append, so a long list costs its length once and not once per element; one cut from
     the set's blocks moves to the heap first. */
  const size_t have = listLength(object, entry, old), need = have + add.size() + 1;
  if (sys_blocks_owns(object->blocks, old)) {
    auto* moved = static_cast<char*>(sys_malloc(2 * need));
    memcpy(moved, old, have + 1);
    entry->clientData = old = moved;
  }
  const size_t room = malloc_usable_size(old);
  if (need > room) {
    old = static_cast<char*>(sys_malloc_realloc(old, need > 2 * room ? need : 2 * room));
    entry->clientData = old;
  }
  memcpy(old + have, add.c_str(), add.size() + 1);
  remember(object, entry, old, have + add.size());
  return 0;
}

void sys_obj_slot_copy(sysObj* source, const char* name, sysObj* target) {
  sys_obj_slot_copy_to(source, name, target, name);
}

void sys_obj_slot_copy_to(sysObj* source, const char* sourceName, sysObj* target,
                          const char* targetName) {
  sys_obj_slot_set(target, targetName, sys_htab_str_str_entry_get(source, sourceName));
}

char* sys_obj_slotvalue_get(sysObj* object, const char* name) {
  if (name) return sys_htab_str_str_entry_get(object, name);
  std::string names;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_str_str_entry_next(object, &cursor)) {
    if (!names.empty()) names += ' ';
    names += '{';
    names += sys_htab_str_str_key_cget(cursor);
    names += '}';
  }
  return names.empty() ? nullptr : sys_tmpstr_create(names.c_str());
}

int sys_obj_slotvalue_get_int(sysObj* object, const char* name) {
  if (!name) return 0;
  return sys_atoi(sys_htab_str_str_entry_get(object, name));
}

int sys_obj_slotvalue_get_bool(sysObj* object, const char* name) {
  if (!name) return 0;
  const char* value = sys_htab_str_str_entry_get(object, name);
  if (!value) return 0;
  return std::strcmp(sys_string_to_upper(value), "TRUE") == 0 ? 1 : 0;
}

char sys_obj_slotvalue_get_char(sysObj* object, const char* name) {
  const char* value = name ? sys_htab_str_str_entry_get(object, name) : nullptr;
  return (value && *value) ? value[0] : ' ';
}

int sys_obj_slot_exists(sysObj* object, const char* name) {
  return sys_htab_str_str_entry_exists(object, name);
}

int sys_obj_slot_rm(sysObj* object, const char* name) {
  if (name) forget(object, name);
  return sys_htab_str_str_entry_rm(object, name);
}

int sys_obj_slot_count(sysObj* object) { return sys_htab_str_str_count(object); }

int sys_obj_slot_cursor_next(sysObj* object, sysHTabGenCursor** cursor) {
  return sys_htab_str_str_entry_next(object, cursor);
}

char* sys_obj_slotname_cget(sysHTabGenCursor* cursor) { return sys_htab_str_str_key_cget(cursor); }

char* sys_obj_slotvalue_cget(sysHTabGenCursor* cursor) {
  return sys_htab_str_str_val_cget(cursor);
}

void sys_obj_slot_cursor_rm(sysHTabGenCursor** cursor) { sys_htab_str_str_cursor_rm(cursor); }

char* sys_obj_slotname_iget(sysObj* object, int n) {
  sysHTabGenEntry* entry = entry_at(object, n);
  return entry ? entry->key.string : nullptr;
}

char* sys_obj_slotvalue_iget(sysObj* object, int n) {
  sysHTabGenEntry* entry = entry_at(object, n);
  return entry ? static_cast<char*>(entry->clientData) : nullptr;
}

char* sys_obj_slotname_first(sysObj* object) { return sys_obj_slotname_iget(object, 0); }

void sys_obj_debug1(sysObj* object, FILE* stream) {
  FILE* out = stream ? stream : stdout;
  if (!object) {
    std::fputs("Obj-Debug: Object is NULL\n", out);
    return;
  }
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_str_str_entry_next(object, &cursor))
    std::fprintf(out, "Obj-Debug Attr <%s>: %s\n", sys_htab_str_str_key_cget(cursor),
                 sys_htab_str_str_val_cget(cursor));
}

}  // extern "C"
