/* String lists in list syntax: the element finder with its brace, quote and backslash
 * rules, and the list operations built on it (index, length, range, split, search and
 * the builders). Element texts keep their backslash sequences as written. */
#include "sysutil/sys_list.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "sysutil/sys_err.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_string.h"

namespace {

constexpr int kFollowTextMax = 20;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int skip_space(const char* s, int i) {
  while (s[i] && is_space(s[i])) ++i;
  return i;
}

/* Length of the backslash sequence at s[i]: the backslash alone before a brace or the end
 * (so the brace is seen as usual), a backslash-newline with the white space after it, or
 * the backslash and one character. Longer octal or hex escapes only add digits, which
 * never decide where an element ends. */
int backslash_span(const char* s, int i) {
  char c = s[i + 1];
  if (c == '{' || c == '}' || c == '\0') return 1;
  if (c == '\n') return 2 + (skip_space(s, i + 2) - (i + 2));
  return 2;
}

/* The text after a closing delimiter up to the next white space, at most 20 characters. */
int follow_len(const char* s, int i) {
  int n = 0;
  while (s[i + n] && !is_space(s[i + n]) && n < kFollowTextMax) ++n;
  return n;
}

bool find_braced(const char* s, int open, sysStrListElement* el) {
  const int textStart = open + 1;
  int level = 1;
  bool boundarySeen = false;
  int i = textStart;
  for (;;) {
    char c = s[i];
    if (c == '\0') {
      if (!boundarySeen) {
        std::fputs("unmatched open brace in list\n", stdout);
        return false;
      }
      /* Settles an unmatched inner brace: rescan with the surplus turned around. */
      level = 1 - level;
      i = textStart;
      continue;
    }
    if (c == '{') {
      if (s[i - 1] == ' ' || s[i - 1] == '{') ++level;
    } else if (c == '}') {
      char after = s[i + 1];
      if (after == ' ' || after == '}' || after == '\0') {
        --level;
        boundarySeen = true;
        if (level <= 0) break;
      }
    } else if (c == '\\') {
      i += backslash_span(s, i);
      continue;
    }
    ++i;
  }
  el->start = textStart;
  el->length = i - textStart;
  el->end = i + 1;
  el->braced = 1;
  if (s[i + 1] && !is_space(s[i + 1])) {
    sys_err_message(1, "list element in braces followed by \"%.*s\" instead of space",
                    follow_len(s, i + 1), s + i + 1);
    return false;
  }
  el->next = skip_space(s, i + 1);
  return true;
}

bool find_quoted(const char* s, int open, sysStrListElement* el) {
  const int textStart = open + 1;
  int i = textStart;
  while (s[i] != '"') {
    if (s[i] == '\0') {
      std::fputs("unmatched open quote in list\n", stdout);
      return false;
    }
    i += (s[i] == '\\') ? backslash_span(s, i) : 1;
  }
  el->start = textStart;
  el->length = i - textStart;
  el->end = i + 1;
  if (s[i + 1] && !is_space(s[i + 1])) {
    std::printf("list element in quotes followed by \"%.*s\" %s", follow_len(s, i + 1),
                s + i + 1, "instead of space");
    return false;
  }
  el->next = skip_space(s, i + 1);
  return true;
}

void find_word(const char* s, int startAt, sysStrListElement* el) {
  int i = startAt;
  while (s[i] && !is_space(s[i])) i += (s[i] == '\\') ? backslash_span(s, i) : 1;
  el->start = startAt;
  el->length = i - startAt;
  el->end = i;
  el->next = skip_space(s, i);
}

/* Builds "{e0} {e1} ..." from element texts. */
std::string braced_list(char** elements, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) {
    if (k) out += ' ';
    out += '{';
    out += elements[k];
    out += '}';
  }
  return out;
}

}  // namespace

extern "C" {

int sys_strlist_find_element(const char* list, int from, sysStrListElement* el) {
  *el = sysStrListElement{};
  const char* s = list ? list : "";
  int i = skip_space(s, from);
  if (s[i] == '\0') {
    el->start = el->end = el->next = i;
    el->none = 1;
    return 1;
  }
  if (s[i] == '{') return find_braced(s, i, el) ? 1 : 0;
  if (s[i] == '"') return find_quoted(s, i, el) ? 1 : 0;
  find_word(s, i, el);
  return 1;
}

char* sys_strlist_index(const char* list, int i) {
  if (!list || i < -1) return nullptr;
  sysStrListElement el{};
  int pos = 0;
  if (i == -1) {
    do {
      if (!sys_strlist_find_element(list, pos, &el)) return nullptr;
      pos = el.next;
    } while (list[pos] != '\0');
  } else {
    /* Past the end of the list no further element can follow: stop there, so that a
     * large index costs no more than the list is long. */
    for (int k = 0; k <= i && !el.none; ++k) {
      if (!sys_strlist_find_element(list, pos, &el)) return nullptr;
      pos = el.next;
    }
  }
  if (el.length == 0) return nullptr;
  return sys_tmpstr_ncreate(list + el.start, el.length);
}

int sys_strlist_len(const char* list) {
  if (!list) return 0;
  int count = 0;
  int pos = 0;
  while (list[pos] != '\0') {
    sysStrListElement el{};
    if (!sys_strlist_find_element(list, pos, &el)) return 0;
    if (el.none) break;
    ++count;
    pos = el.next;
  }
  return count;
}

char* sys_strlist_range(const char* list, int first, int last) {
  if (!list) return nullptr;
  if (first < 0) first = 0;
  if (last == -1) last = INT_MAX;
  if (first > last) first = last;
  sysStrListElement el{};
  int pos = 0;
  for (int k = 0; k < first; ++k) {
    if (list[pos] == '\0') return nullptr;
    if (!sys_strlist_find_element(list, pos, &el)) return nullptr;
    if (el.none) return nullptr;
    pos = el.next;
  }
  const int rangeStart = pos;
  const long long wanted = static_cast<long long>(last) - first + 1;
  long long taken = 0;
  int rangeEnd = rangeStart;
  while (taken < wanted && list[pos] != '\0') {
    if (!sys_strlist_find_element(list, pos, &el)) return nullptr;
    if (el.none) break;
    rangeEnd = el.end;
    ++taken;
    pos = el.next;
  }
  if (taken == 0) return nullptr;
  return sys_tmpstr_ncreate(list + rangeStart, rangeEnd - rangeStart);
}

char* sys_strlist_concat(const char* a, const char* b) {
  if (!a && !b) return nullptr;
  if (!a) return sys_tmpstr_create(b);
  if (!b) return sys_tmpstr_create(a);
  return sys_form("%s %s", a, b);
}

char* sys_strlist_item_rm_by_index(const char* list, int i) {
  if (i == 0) return sys_strlist_range(list, 1, -1);
  /* The two ranges live in different ring buffers; concat reads both before writing. */
  char* before = sys_strlist_range(list, 0, i - 1);
  char* after = sys_strlist_range(list, i + 1, -1);
  return sys_strlist_concat(before, after);
}

char* sys_strlist_item_prepend(const char* list, const char* element) {
  if (!element) return list ? sys_tmpstr_create(list) : nullptr;
  if (!list) return sys_form("{%s}", element);
  return sys_form("{%s} %s", element, list);
}

char* sys_strlist_item_append(const char* list, const char* element) {
  if (!element) return list ? sys_tmpstr_create(list) : nullptr;
  if (!list) return sys_form("{%s}", element);
  return sys_form("%s {%s}", list, element);
}

int sys_strlist_split(const char* list, int* count, char*** elements) {
  *count = 0;
  *elements = nullptr;
  if (!list || !*list) return 1;
  size_t spaces = 0;
  size_t chars = std::strlen(list);
  for (size_t k = 0; k < chars; ++k)
    if (is_space(list[k])) ++spaces;
  /* Elements are separated by at least one white-space character, so their texts and
   * terminators never need more room than the list itself. */
  size_t pointerBytes = sizeof(char*) * (spaces + 2);
  auto* block = static_cast<char**>(sys_malloc(pointerBytes + chars + 1));
  char* text = reinterpret_cast<char*>(block) + pointerBytes;
  int n = 0;
  int pos = 0;
  while (list[pos] != '\0') {
    sysStrListElement el{};
    if (!sys_strlist_find_element(list, pos, &el)) {
      void* gone = block;
      sys_malloc_free(&gone);
      return 0;
    }
    if (el.none) break;
    std::memcpy(text, list + el.start, static_cast<size_t>(el.length));
    text[el.length] = '\0';
    block[n++] = text;
    text += el.length + 1;
    pos = el.next;
  }
  block[n] = nullptr;
  *count = n;
  *elements = block;
  return 1;
}

void sys_strlist_split_free(int /*count*/, char** elements) {
  /* A list of white space only has count 0 but an array of its own: free by the array. */
  void* block = elements;
  sys_malloc_free(&block);
}

char* sys_strlist_create_by_argv(int argc, char** argv, int from, int to) {
  std::string out;
  for (int k = from; k <= to; ++k) {
    if (k < 0 || k >= argc) continue;
    out += '{';
    if (argv && argv[k]) out += argv[k];
    out += "} ";
  }
  if (!out.empty()) out.pop_back();
  return sys_tmpstr_create(out.c_str());
}

char* sys_strlist_item_replace(const char* list, const char* element, int i) {
  if (!list && !element) return nullptr;
  int count = 0;
  char** elements = nullptr;
  char* result = nullptr;
  if (sys_strlist_split(list, &count, &elements) && i >= 0 && i < count) {
    elements[i] = const_cast<char*>(element ? element : "");
    result = sys_tmpstr_create(braced_list(elements, count).c_str());
  }
  sys_strlist_split_free(count, elements);
  return result;
}

int sys_strlist_item_search(const char* list, const char* text, int mode) {
  if (mode != 0) std::printf("ACTUNG sys_strlist_item_search nicht fuer mode %d impl.\n", mode);
  int count = 0;
  char** elements = nullptr;
  int found = -1;
  if (sys_strlist_split(list, &count, &elements)) {
    for (int k = 0; k < count && found < 0; ++k)
      if (sys_string_compare(elements[k], text)) found = k;
  }
  sys_strlist_split_free(count, elements);
  return found;
}

}  // extern "C"

sysStrListElements::sysStrListElements(const char* list, Fault fault) : list_(list) {
  if (!list) return;
  int pos = 0;
  while (list[pos] != '\0') {
    sysStrListElement el{};
    if (!sys_strlist_find_element(list, pos, &el)) {
      if (fault == kNoElement) spans_.clear();
      return;
    }
    if (el.none) break;
    spans_.push_back({el.start, el.length});
    pos = el.next;
  }
}

const char* sysStrListElements::operator[](int i) const {
  if (i < 0 || i >= size() || spans_[static_cast<size_t>(i)].length == 0) return nullptr;
  const Span& s = spans_[static_cast<size_t>(i)];
  /* The same copy into the ring that sys_strlist_index makes, cut where it cuts. */
  return sys_tmpstr_ncreate(list_ + s.start, s.length);
}

std::string sysStrListElements::text(int i) const {
  const char* e = (*this)[i];
  return e ? e : "";
}

std::vector<std::string> sysStrListElements::texts() const {
  std::vector<std::string> out;
  out.reserve(spans_.size());
  for (int i = 0; i < size(); ++i) out.push_back(text(i));
  return out;
}
