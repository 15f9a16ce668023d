/* The object manager: a set of named objects (sysObjSet, key to object) whose objects are
 * sets of named string slots (sysObj, slot name to value). Objects and slots are visited in
 * hash-table order, which is the order of every file, string set and socket transfer. */
#ifndef SYSUTIL_SYS_OBJSET_H
#define SYSUTIL_SYS_OBJSET_H
#include <stdio.h>

#include "plt/types.h"
#include "sysutil/sys_hash.h"
#include "sysutil/sys_vlist.h"

PLT_BEGIN_C

typedef sysHTabStrPtr sysObjSet;
typedef sysHTabStrStr sysObj;

/* filter(object, data): non-zero leaves the object out of a sort. */
typedef int (*sysObjSetFilter)(void* object, void* data);

/* What a sort by one slot hands its comparison. */
typedef struct sysObjSetSortOne {
  int direction;
  const char* name;
} sysObjSetSortOne;

/* What a sort by several slots hands its comparison. */
typedef struct sysObjSetSortN {
  int direction;
  int n;
  char** names;
} sysObjSetSortN;

/* Set level. */
sysObjSet* sys_objset_create(void);
/* A set that cuts the objects it creates, their slots and values from blocks of its own,
 * for a large set read once: it costs far less than a table, an entry and a value each on
 * the heap. It behaves as any set; the blocks go back when the set and the last object
 * it created are gone, so memory that a removed slot or object held returns only then. */
sysObjSet* sys_objset_create_blocks(void);
void sys_objset_rm(sysObjSet** set);
void sys_objset_rm_nodeep(sysObjSet** set);
void sys_objset_clear(sysObjSet* set);
void sys_objset_clear_nodeep(sysObjSet* set);
char* sys_objset_obj_create(sysObjSet* set, const char* key, sysObj** object);
char* sys_objset_obj_ins(sysObjSet* set, const char* key, sysObj* object);
char* sys_objset_obj_insnk(sysObjSet* set, sysObj* object);
sysObj* sys_objset_obj_get(sysObjSet* set, const char* key);
int sys_objset_obj_exists(sysObjSet* set, const char* key);
int sys_objset_obj_count(sysObjSet* set);
int sys_objset_empty(sysObjSet* set);
sysObj* sys_objset_obj_rm(sysObjSet* set, const char* key, int deep);
char* sys_objset_objptr_rm(sysObjSet* set, sysObj* object, int deep);
char* sys_objset_objkey_get(sysObjSet* set, sysObj* object);
int sys_objset_cursor_next(sysObjSet* set, sysHTabGenCursor** cursor);
char* sys_objset_key_cget(sysHTabGenCursor* cursor);
sysObj* sys_objset_obj_cget(sysHTabGenCursor* cursor);
void sys_objset_cursor_rm(sysHTabGenCursor** cursor);
sysObj* sys_objset_obj_iget(sysObjSet* set, int n);
sysObj* sys_objset_obj_first(sysObjSet* set);
sysObj* sys_objset_obj_iget_with_name(sysObjSet* set, int n, char** key);
sysObj* sys_objset_obj_first_with_name(sysObjSet* set, char** key);
sysObjSet* sys_objset_copy(sysObjSet* set, int deep);
int sys_objset_highest_key_set(sysObjSet* set);
sysVList* sys_objset_sort(sysObjSet* set, sysObjSetFilter filter, sysVListCompare compare,
                          void* data);
sysVList* sys_objset_sort_by_one_attr(sysObjSet* set, const char* name, int direction);
sysVList* sys_objset_sort_by_n_attrs(sysObjSet* set, int direction, int n, ...);
/* Comparisons of the sorts: data is a sysObjSetSortOne or a sysObjSetSortN. */
int sys_objset_cmp_by_one_attr(void* a, void* b, void* data);
int sys_objset_cmp_by_n_attrs(void* a, void* b, void* data);

/* Object level. */
sysObj* sys_obj_create(void);
void sys_obj_rm(sysObj** object);
sysObj* sys_obj_copy(sysObj* object);
void sys_obj_slot_set(sysObj* object, const char* name, const char* value);
void sys_obj_slot_set_int(sysObj* object, const char* name, int value);
void sys_obj_slot_set_bool(sysObj* object, const char* name, int value);
void sys_obj_slot_set_char(sysObj* object, const char* name, char value);
char* sys_obj_slot_setns(sysObj* object, const char* value);
/* Appends "{element}" to the slot (" {element}" after a value it has). Appends to one
 * slot cost their own length, not the list's: the process keeps where the last append of
 * this copy of the library ended, so a slot's value changes only through these functions,
 * never written in place. */
int sys_obj_slot_append(sysObj* object, const char* name, const char* element);
void sys_obj_slot_copy(sysObj* source, const char* name, sysObj* target);
void sys_obj_slot_copy_to(sysObj* source, const char* sourceName, sysObj* target,
                          const char* targetName);
char* sys_obj_slotvalue_get(sysObj* object, const char* name);
int sys_obj_slotvalue_get_int(sysObj* object, const char* name);
int sys_obj_slotvalue_get_bool(sysObj* object, const char* name);
char sys_obj_slotvalue_get_char(sysObj* object, const char* name);
int sys_obj_slot_exists(sysObj* object, const char* name);
int sys_obj_slot_rm(sysObj* object, const char* name);
int sys_obj_slot_count(sysObj* object);
int sys_obj_slot_cursor_next(sysObj* object, sysHTabGenCursor** cursor);
char* sys_obj_slotname_cget(sysHTabGenCursor* cursor);
char* sys_obj_slotvalue_cget(sysHTabGenCursor* cursor);
void sys_obj_slot_cursor_rm(sysHTabGenCursor** cursor);
char* sys_obj_slotname_iget(sysObj* object, int n);
char* sys_obj_slotvalue_iget(sysObj* object, int n);
char* sys_obj_slotname_first(sysObj* object);
void sys_obj_debug1(sysObj* object, FILE* stream);

PLT_END_C
#endif
