/* Value lists (doubly linked, two sentinels, values never owned) and the conversions
 * between C strings and fixed-length blank-padded character fields. The object manager's
 * sorts hand their results out as such lists. */
#include "sysutil/sys_vlist.h"

#include <cctype>
#include <cstring>
#include <string>

#include "sysutil/sys_string.h"

namespace {

void link_new(sysVList* list, void* value, sysVListNode* previous, sysVListNode* next) {
  sys_vlist_node_new(value, previous, next);
  list->count++;
}

void* unlink_node(sysVList* list, sysVListNode* node) {
  void* value = node->value;
  node->previous->next = node->next;
  node->next->previous = node->previous;
  void* block = node;
  sys_malloc_free(&block);
  list->count--;
  return value;
}

/* A cursor stands on an element, never on a sentinel. */
bool is_element(const sysVList* list, const sysVListNode* node) {
  return node && node != list->head && node != list->tail;
}

}  // namespace

extern "C" {

sysVListNode* sys_vlist_node_new(void* value, sysVListNode* previous, sysVListNode* next) {
  auto* node = static_cast<sysVListNode*>(sys_malloc(sizeof(sysVListNode)));
  node->value = value;
  node->previous = previous;
  node->next = next;
  if (previous) previous->next = node;
  if (next) next->previous = node;
  return node;
}

sysVList* sys_vlist_create(void) {
  auto* list = static_cast<sysVList*>(sys_malloc(sizeof(sysVList)));
  list->count = 0;
  list->head = sys_vlist_node_new(nullptr, nullptr, nullptr);
  list->tail = sys_vlist_node_new(nullptr, list->head, nullptr);
  return list;
}

void sys_vlist_clear(sysVList* list) {
  if (!list) return;
  while (list->count > 0) unlink_node(list, list->head->next);
}

void sys_vlist_rm(sysVList** list) {
  if (!list || !*list) return;
  sys_vlist_clear(*list);
  void* head = (*list)->head;
  void* tail = (*list)->tail;
  sys_malloc_free(&head);
  sys_malloc_free(&tail);
  void* block = *list;
  sys_malloc_free(&block);
  *list = nullptr;
}

int sys_vlist_len(sysVList* list) { return list ? list->count : 0; }

int sys_vlist_empty(sysVList* list) { return (!list || list->count == 0) ? 1 : 0; }

void sys_vlist_ele_append(sysVList* list, void* value) {
  if (list) link_new(list, value, list->tail->previous, list->tail);
}

void sys_vlist_ele_prepend(sysVList* list, void* value) {
  if (list) link_new(list, value, list->head, list->head->next);
}

sysVListNode* sys_vlist_node_at(sysVList* list, int position) {
  if (!list || list->count == 0) return nullptr;
  if (position < 0) position += list->count;
  if (position < 0 || position >= list->count) return nullptr;
  sysVListNode* node;
  if (position > list->count / 2) {
    node = list->tail->previous;
    for (int k = list->count - position - 1; k > 0; --k) node = node->previous;
  } else {
    node = list->head->next;
    for (int k = position; k > 0; --k) node = node->next;
  }
  return node;
}

void sys_vlist_ele_ins_at_pos(sysVList* list, void* value, int position) {
  if (!list) return;
  sysVListNode* before = (position == list->count) ? list->tail : sys_vlist_node_at(list, position);
  if (before) link_new(list, value, before->previous, before);
}

void sys_vlist_ele_ins_before_cursor(sysVList* list, sysVListNode* cursor, void* value) {
  if (list && is_element(list, cursor)) link_new(list, value, cursor->previous, cursor);
}

void sys_vlist_ele_ins_after_cursor(sysVList* list, sysVListNode* cursor, void* value) {
  if (list && is_element(list, cursor)) link_new(list, value, cursor, cursor->next);
}

int sys_vlist_ele_cursor_next(sysVList* list, sysVListNode** cursor) {
  if (!list || !cursor || list->count == 0) return 0;
  sysVListNode* next = *cursor ? (*cursor)->next : list->head->next;
  if (!is_element(list, next)) {
    *cursor = nullptr;
    return 0;
  }
  *cursor = next;
  return 1;
}

void* sys_vlist_ele_cget(sysVListNode* cursor) { return cursor ? cursor->value : nullptr; }

sysVListNode* sys_vlist_ele_cursor_at_pos(sysVList* list, int position) {
  return sys_vlist_node_at(list, position);
}

void* sys_vlist_ele_pos(sysVList* list, int position) {
  sysVListNode* node = sys_vlist_node_at(list, position);
  return node ? node->value : nullptr;
}

void* sys_vlist_ele_crm(sysVList* list, sysVListNode** cursor) {
  if (!list || !cursor || !is_element(list, *cursor)) return nullptr;
  sysVListNode* node = *cursor;
  *cursor = is_element(list, node->next) ? node->next : nullptr;
  return unlink_node(list, node);
}

void* sys_vlist_ele_rm_at_pos(sysVList* list, int position) {
  sysVListNode* node = sys_vlist_node_at(list, position);
  return node ? unlink_node(list, node) : nullptr;
}

void* sys_vlist_ele_rm_first(sysVList* list) {
  if (!list || list->count == 0) return nullptr;
  return unlink_node(list, list->head->next);
}

sysVList* sys_vlist_bubblesort(sysVList* list, sysVListCompare compare, void* data) {
  if (!list || !compare || list->count < 2) return list;
  sysVListNode* limit = list->tail;
  for (;;) {
    sysVListNode* lastExchange = nullptr;
    for (sysVListNode* e = list->head->next->next; e != limit; e = e->next) {
      if (compare(e->previous->value, e->value, data) == 0) {
        void* value = e->previous->value;
        e->previous->value = e->value;
        e->value = value;
        lastExchange = e;
      }
    }
    if (!lastExchange) break;
    limit = lastExchange;
  }
  return list;
}

sysVList* sys_vlist_vlist_append(sysVList* target, sysVList* source) {
  if (!target) target = sys_vlist_create();
  /* The count is taken first, so appending a list to itself doubles it once. */
  int n = sys_vlist_len(source);
  sysVListNode* node = n > 0 ? source->head->next : nullptr;
  for (int k = 0; k < n; ++k, node = node->next) sys_vlist_ele_append(target, node->value);
  return target;
}

sysVList* sys_vlist_copy(sysVList* list) { return sys_vlist_vlist_append(nullptr, list); }

char* f2cset(const char* field, const int* length) {
  int n = length ? *length : 0;
  std::string text;
  for (int k = 0; field && k < n && field[k] != '\0'; ++k) text += field[k];
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return sys_tmpstr_create(text.c_str());
}

void c2fset(char* field, const char* text, const int* length) {
  if (!field || !length) return;
  int n = *length;
  int m = text ? static_cast<int>(std::strlen(text)) : 0;
  int copied = m > n ? n : m;
  if (copied > 0) std::memcpy(field, text, static_cast<size_t>(copied));
  for (int k = copied; k < n; ++k) field[k] = ' ';
}

}  // extern "C"
