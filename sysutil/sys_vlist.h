/* Value lists: doubly linked lists of untyped values between two sentinels, with cursors,
 * positions that may count from the end and a bubble sort by the caller's comparison; and
 * the conversions between C strings and blank-padded fixed-length character fields. */
#ifndef SYSUTIL_SYS_VLIST_H
#define SYSUTIL_SYS_VLIST_H
#include "plt/types.h"

PLT_BEGIN_C

typedef struct sysVListNode {
  void* value;
  struct sysVListNode* next;
  struct sysVListNode* previous;
} sysVListNode;

typedef struct sysVList {
  int count;
  sysVListNode* head;
  sysVListNode* tail;
} sysVList;

/* Non-zero when the earlier and the later value may stay in this order. */
typedef int (*sysVListCompare)(void* earlier, void* later, void* data);

sysVList* sys_vlist_create(void);
void sys_vlist_rm(sysVList** list);
void sys_vlist_clear(sysVList* list);
int sys_vlist_len(sysVList* list);
int sys_vlist_empty(sysVList* list);
void sys_vlist_ele_append(sysVList* list, void* value);
void sys_vlist_ele_prepend(sysVList* list, void* value);
void sys_vlist_ele_ins_at_pos(sysVList* list, void* value, int position);
void sys_vlist_ele_ins_before_cursor(sysVList* list, sysVListNode* cursor, void* value);
void sys_vlist_ele_ins_after_cursor(sysVList* list, sysVListNode* cursor, void* value);
int sys_vlist_ele_cursor_next(sysVList* list, sysVListNode** cursor);
void* sys_vlist_ele_cget(sysVListNode* cursor);
sysVListNode* sys_vlist_ele_cursor_at_pos(sysVList* list, int position);
void* sys_vlist_ele_pos(sysVList* list, int position);
void* sys_vlist_ele_crm(sysVList* list, sysVListNode** cursor);
void* sys_vlist_ele_rm_at_pos(sysVList* list, int position);
void* sys_vlist_ele_rm_first(sysVList* list);
sysVList* sys_vlist_bubblesort(sysVList* list, sysVListCompare compare, void* data);
sysVList* sys_vlist_vlist_append(sysVList* target, sysVList* source);
sysVList* sys_vlist_copy(sysVList* list);

/* The node at a position (negative counts from the end), walked from the nearer end. */
sysVListNode* sys_vlist_node_at(sysVList* list, int position);
/* A node linked between previous and next; the caller counts it. */
sysVListNode* sys_vlist_node_new(void* value, sysVListNode* previous, sysVListNode* next);

char* f2cset(const char* field, const int* length);
void c2fset(char* field, const char* text, const int* length);

PLT_END_C
#endif
