/* String lists in list syntax: elements separated by white space, grouped by braces or
 * double quotes. One element finder serves every reading operation; the builders write
 * their elements raw in braces. Text results are temporary strings of the ring. */
#ifndef SYSUTIL_SYS_LIST_H
#define SYSUTIL_SYS_LIST_H
#include "plt/types.h"

PLT_BEGIN_C

/* What the element finder reports for one element. */
typedef struct sysStrListElement {
  int start;   /* offset of the element text in the list */
  int length;  /* length of the element text */
  int end;     /* offset just past the element, its closing brace or quote included */
  int next;    /* offset where the next search starts */
  int braced;  /* 1 for an element in braces */
  int none;    /* 1 when only white space was left: the end of the list */
} sysStrListElement;

/* Finds the element that begins at or after offset `from`; 1 on success, 0 on a syntax
 * error (the message has been given). */
int sys_strlist_find_element(const char* list, int from, sysStrListElement* element);

char* sys_strlist_index(const char* list, int i);
int sys_strlist_len(const char* list);
char* sys_strlist_range(const char* list, int first, int last);
char* sys_strlist_concat(const char* a, const char* b);
char* sys_strlist_item_rm_by_index(const char* list, int i);
char* sys_strlist_item_prepend(const char* list, const char* element);
char* sys_strlist_item_append(const char* list, const char* element);
int sys_strlist_split(const char* list, int* count, char*** elements);
void sys_strlist_split_free(int count, char** elements);
char* sys_strlist_create_by_argv(int argc, char** argv, int from, int to);
char* sys_strlist_item_replace(const char* list, const char* element, int i);
int sys_strlist_item_search(const char* list, const char* text, int mode);

PLT_END_C

#ifdef __cplusplus
#include <string>
#include <vector>

/* A list read once, its elements then taken by position as sys_strlist_index takes them:
 * a walk that asked sys_strlist_index for every position would read the list from its
 * start at each one. The list text must stay in place, unchanged, while elements are
 * taken. A list that cannot be parsed has no element, as sys_strlist_len counts it,
 * unless the reader asks for the elements before the fault. */
class sysStrListElements {
 public:
  /* What a list that cannot be parsed gives. */
  enum Fault {
    kNoElement,       /* nothing: a walk bounded by sys_strlist_len */
    kElementsBefore,  /* each element before the fault: a walk that asks sys_strlist_index
                       * for each position, which answers null from the fault on */
  };
  explicit sysStrListElements(const char* list, Fault fault = kNoElement);
  int size() const { return static_cast<int>(spans_.size()); }
  /* Element i exactly as sys_strlist_index(list, i) gives it: a temporary string, null for
   * an empty element or a position that is not in the list. */
  const char* operator[](int i) const;
  /* The same element as a text of its own, empty where the element is null. */
  std::string text(int i) const;
  /* Every element as text(i) gives it, in order. */
  std::vector<std::string> texts() const;

 private:
  struct Span {
    int start, length;
  };
  const char* list_;
  std::vector<Span> spans_;
};
#endif

#endif
