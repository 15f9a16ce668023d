/* String functions and allocation of the utility library. Copies into the character ring
 * follow one rule: at most 65535 characters, a longer source reported with an Info message
 * and cut. Allocations that fail end the process. */
#include "sysutil/sys_string.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <wordexp.h>

#include <algorithm>
#include <string>

#include "sysutil/sys_err.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_internal.h"

namespace {

// Callers get text back in one of two kinds of storage. The sys_tmpstr functions and most
// sys_string functions return a buffer of the shared character ring, which callers do not free and
// which later calls may reuse; their copies go through tmp_copy and their appends through
// append_bounded. sys_string_dup and sys_string_extend work on heap blocks from sys_malloc, which
// the caller owns and gives back through sys_string_free. Null text mostly counts as empty, though
// several functions answer null for it. Wildcard matching stands apart: sys_string_match runs
// glob, which asks token about one character at a time.
constexpr size_t kMaxText = SYSTEM_CHAR_BUFLEN - 1;
constexpr const char* kCutCopy = "ATTENTION string length exceeds SYSTEM_CHAR_BUFLEN and is truncated!!!";
constexpr const char* kCutLength = "ATTENTION length exceeds SYSTEM_CHAR_BUFLEN and string may be truncated!!!";

size_t len0(const char* s) { return s ? strlen(s) : 0; }

// The library's rule for temporary copies of n bytes of s.
char* tmp_copy(const char* s, size_t n) {
  // The report comes once per copy, and the copy still goes ahead with the first kMaxText bytes.
  if (n > kMaxText) {
    sys_err_message(SYS_ERR_INFO, kCutCopy);
    n = kMaxText;
  }
  char* out = sys_get_tmp_char_buf();
  // s may be null when n is 0, so memcpy is skipped and the result is an empty string.
  if (n)
    memcpy(out, s, n);
  out[n] = '\0';
  return out;
}

char* tmp_copy(const std::string& s) { return tmp_copy(s.data(), s.size()); }

bool is_word_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// One pattern token against one character of the text: 1 when it matches (*next is the
// pattern after the token), 0 when it does not, -1 for a token that never matches (an
// unclosed set, a trailing "\"). A set is everything up to the first "]"; its ranges may
// stand in either order.
int token(const char* s, const char* p, const char** next) {
  if (*p == '?') {
    *next = p + 1;
    return *s ? 1 : 0;
  }
  if (*p == '[') {
    const char* q = p + 1;
    while (*q && *q != ']')
      ++q;
    // With text left, the unclosed set ends the whole match through -1; at the end of the text a
    // plain 0 is enough.
    if (!*q)
      return *s ? -1 : 0;
    *next = q + 1;
    if (!*s)
      return 0;
    // Bytes compare as signed char, so those from 128 up sort below the ASCII ones in a range.
    auto c = static_cast<signed char>(*s);
    for (q = p + 1; *q != ']';) {
      auto lo = static_cast<signed char>(*q), hi = lo;
      // A "-" makes a range only with a character behind it inside the set: in "[a-]" both "a" and
      // "-" stand for themselves.
      if (q[1] == '-' && q[2] && q[2] != ']') {
        hi = static_cast<signed char>(q[2]);
        q += 3;
      } else {
        q += 1;
      }
      if (lo > hi)
        std::swap(lo, hi);
      if (c >= lo && c <= hi)
        return 1;
    }
    return 0;
  }
  if (*p == '\\') {
    if (!p[1])
      return -1;
    ++p;
  }
  *next = p + 1;
  return *s && *s == *p ? 1 : 0;
}

// Every token but "*" takes one character, so the last star met is the only one that
// needs to take more: on a mismatch the text it covers grows by one and matching goes on
// behind it. Linear in the text for each star, never exponential.
bool glob(const char* s, const char* p) {
  const char* starP = nullptr;  // the pattern behind the last star
  const char* starS = nullptr;  // where the text behind it starts now
  // For "*ab" against "aab", the star first covers nothing: "a" matches, then "b" meets the second
  // "a". The star takes one character, matching restarts at "ab" and reaches both ends, so the
  // answer is true.
  for (;;) {
    if (*p == '*') {
      while (*p == '*')
        ++p;
      if (!*p)
        return true;
      starP = p;
      starS = s;
      continue;
    }
    if (!*p && !*s)
      return true;
    const char* next = p;
    // A used-up pattern with text remaining counts as a mismatch, which lets an earlier star take
    // more.
    const int hit = *p ? token(s, p, &next) : 0;
    if (hit < 0)
      return false;
    if (hit) {
      ++s;
      p = next;
      continue;
    }
    // Without a star, or with no text left for it to take, no other split exists.
    if (!starP || !*starS)
      return false;
    s = ++starS;
    p = starP;
  }
}

// Appends src into the temporary string dst without passing the end of its ring slot.
void append_bounded(char* dst, const char* src) {
  size_t room = sys_tmp_char_buf_room(dst);
  if (!room)
    room = SYSTEM_CHAR_BUFLEN;  // not a ring buffer: held to the size of one
  // have stays at or below room - 1, so the subtractions below cannot wrap. With room 8, "abcde"
  // in dst and "wxyz" to add, two characters fit and the result is "abcdewx".
  size_t have = strnlen(dst, room - 1);
  size_t add = len0(src);
  if (add > room - 1 - have) {
    sys_err_message(SYS_ERR_INFO, kCutLength);
    add = room - 1 - have;
  }
  if (add)
    memcpy(dst + have, src, add);
  dst[have + add] = '\0';
}

}  // namespace

extern "C" {

void* sys_malloc(size_t size) {
  // Size 0 gives null without an error, so null from here never means a failed allocation.
  if (size == 0)
    return nullptr;
  void* p = malloc(size);
  if (!p)
    sys_err_internal("sys_malloc", "allocation failed");
  return p;
}

char* sys_malloc_chars(unsigned n) { return n ? static_cast<char*>(sys_malloc(n)) : nullptr; }

void* sys_malloc_realloc(void* block, size_t size) {
  if (!block)
    return sys_malloc(size);
  // A size of 0 frees the block here, because realloc leaves that case to the implementation.
  if (size == 0) {
    free(block);
    return nullptr;
  }
  void* p = realloc(block, size);
  if (!p)
    sys_err_internal("sys_malloc_realloc", "allocation failed");
  return p;
}

// Takes the address of the pointer and clears it, so a second call on the same variable does
// nothing.
void sys_malloc_free(void** variable) {
  if (variable && *variable) {
    free(*variable);
    *variable = nullptr;
  }
}

// The source comes first, the reverse of memcpy. Bytes go in ascending order, so overlapping areas
// copy correctly only when the target starts below the source.
void sys_bcopy(const void* from, void* to, int len) {
  auto src = static_cast<const unsigned char*>(from);
  auto dst = static_cast<unsigned char*>(to);
  for (int i = 0; i < len; ++i)
    dst[i] = src[i];
}

void sys_bzero(void* address, int len) {
  if (len > 0)
    memset(address, 0, static_cast<size_t>(len));
}

void sys_malloc_debug(void) {}
long sys_malloc_debug_nums_get(void) { return 0; }

// Sizes the buffer to the text, so the usual cut does not apply; s must have n readable bytes.
char* sys_tmpstr_fit(const char* s, size_t n) {
  char* out = sys_tmp_char_buf_sized(n + 1);
  if (n)
    memcpy(out, s, n);
  out[n] = '\0';
  return out;
}

char* sys_tmpstr(void) { return sys_get_tmp_char_buf(); }
// The size counts the terminator, so the longest text is one character shorter.
int sys_tmpstr_len_max(void) { return SYSTEM_CHAR_BUFLEN; }

char* sys_tmpstr_create(const char* s) { return tmp_copy(s, len0(s)); }

char* sys_tmpstr_ncreate(const char* s, int n) {
  size_t limit = n < 0 ? 0 : static_cast<size_t>(n);
  // The limit itself triggers the message, even when the text is short.
  if (limit > kMaxText) {
    sys_err_message(SYS_ERR_INFO, kCutLength);
    limit = kMaxText;
  }
  // strnlen stops at the limit, so s needs no terminator within its first n characters.
  return tmp_copy(s, s ? strnlen(s, limit) : 0);
}

char* sys_tmpstr_append(char* dst, const char* src) {
  if (!dst)
    dst = sys_tmpstr();
  append_bounded(dst, src);
  return dst;
}

char* sys_tmpstr_appendn(char* dst, ...) {
  if (!dst)
    dst = sys_tmpstr();
  va_list args;
  va_start(args, dst);
  // The argument list must end in a null pointer; a null among the texts ends it early.
  while (const char* s = va_arg(args, const char*))
    append_bounded(dst, s);
  va_end(args);
  return dst;
}

char* sys_tmpstr_concat(const char* a, const char* b) {
  return sys_tmpstr_append(sys_tmpstr_create(a), b);
}

char* sys_tmpstr_concatn(const char* first, ...) {
  char* out = sys_tmpstr_create(first);
  va_list args;
  va_start(args, first);
  while (const char* s = va_arg(args, const char*))
    append_bounded(out, s);
  va_end(args);
  return out;
}

char* sys_string_concat(const char* a, const char* b) {
  // Two empty texts give null here, whereas sys_tmpstr_concat gives an empty string.
  if (len0(a) + len0(b) == 0)
    return nullptr;
  return tmp_copy(std::string(a ? a : "") + (b ? b : ""));
}

char* sys_string_concat3(const char* a, const char* b, const char* c) {
  if (len0(a) + len0(b) + len0(c) == 0)
    return nullptr;
  return tmp_copy(std::string(a ? a : "") + (b ? b : "") + (c ? c : ""));
}

char* sys_string_concatn(int n, const char* s1, ...) {
  if (n <= 0)
    return nullptr;
  std::string joined = s1 ? s1 : "";
  va_list args;
  va_start(args, s1);
  // n counts s1 too, so n = 3 reads two more arguments. Null ones are skipped but still use up
  // their place.
  for (int i = 1; i < n; ++i)
    if (const char* s = va_arg(args, const char*))
      joined += s;
  va_end(args);
  return tmp_copy(joined);
}

char* sys_string_from_argv_from_index(int argc, char** argv, int i) {
  std::string joined;
  int from = std::max(i, 0);
  for (int k = from; argv && k < argc; ++k) {
    if (k > from)
      joined += ' ';
    // A null element still gets its separating space: "a", null, "b" gives "a", two spaces, "b".
    joined += argv[k] ? argv[k] : "";
  }
  return tmp_copy(joined);
}

char* sys_string_from_argv(int argc, char** argv) {
  return sys_string_from_argv_from_index(argc, argv, 0);
}

char* sys_string_left(const char* s, int n) {
  long len = sys_string_len(s);
  // A negative n drops characters from the end: "abcdef" with -2 keeps 4, giving "abcd".
  long take = n < 0 ? std::max(len + n, 0L) : std::min<long>(n, len);
  return tmp_copy(s, static_cast<size_t>(take));
}

char* sys_string_right(const char* s, int n) {
  long len = sys_string_len(s);
  // A negative n drops characters from the front: "abcdef" with -2 gives "cdef".
  long take = n < 0 ? std::max(len + n, 0L) : std::min<long>(n, len);
  return tmp_copy(s ? s + len - take : s, static_cast<size_t>(take));
}

char* sys_string_middle(const char* s, int start, int length) {
  long len = sys_string_len(s);
  long from = std::max(start, 0);
  if (from >= len || length < 0)
    return tmp_copy(nullptr, 0);
  // start counts from 0 and length 0 means the rest of the text: "abcdef" with 2 and 3 gives
  // "cde", with 2 and 0 "cdef". The 100000 lies above the ring's limit, so tmp_copy still cuts.
  long take = length == 0 ? std::min(len - from, 100000L) : std::min<long>(length, len - from);
  return tmp_copy(s + from, static_cast<size_t>(take));
}

char* sys_string_trim(const char* s) {
  size_t len = len0(s), from = 0;
  while (from < len && isspace(static_cast<unsigned char>(s[from])))
    ++from;
  // Stopping at from makes a text of nothing but white space come out empty.
  while (len > from && isspace(static_cast<unsigned char>(s[len - 1])))
    --len;
  return tmp_copy(s ? s + from : s, len - from);
}

char* sys_string_word_first(const char* s) {
  if (!s)
    return nullptr;
  const char* from = s;
  while (*from && is_word_space(*from))
    ++from;
  // A text without any word comes back whole, blanks included, not as an empty string.
  if (!*from)
    return sys_tmpstr_create(s);
  const char* to = from;
  while (*to && !is_word_space(*to))
    ++to;
  return tmp_copy(from, static_cast<size_t>(to - from));
}

char* sys_string_to_upper(const char* s) {
  if (!s)
    return nullptr;
  char* out = sys_tmpstr_create(s);
  for (char* c = out; *c; ++c)
    *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
  return out;
}

char* sys_string_to_lower(const char* s) {
  if (!s)
    return nullptr;
  char* out = sys_tmpstr_create(s);
  for (char* c = out; *c; ++c)
    *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
  return out;
}

char* sys_string_demarcate(const char* s) {
  if (!s)
    return nullptr;
  std::string out;
  for (const char* c = s; *c; ++c) {
    // The character itself stays behind its backslash: a newline becomes a backslash followed by a
    // real newline. A percent sign is doubled.
    if (strchr("\t\n\v\f\r\\", *c))
      out += '\\';
    else if (*c == '%')
      out += '%';
    out += *c;
  }
  return tmp_copy(out);
}

char* sys_string_wordexp(const char* s) {
  if (!s || !*s)
    return nullptr;
  // WRDE_NOCMD: a text handed in must never run a command.
  wordexp_t words;
  int rc = wordexp(s, &words, WRDE_NOCMD | WRDE_UNDEF | WRDE_SHOWERR);
  // Only the first word of the expansion is kept. A failure, including an undefined variable under
  // WRDE_UNDEF, gives back the text as it came.
  char* out = rc == 0 && words.we_wordc > 0 ? sys_tmpstr_create(words.we_wordv[0])
                                            : sys_tmpstr_create(s);
  // Running out of space can leave some words allocated, so that case is freed as well; the result
  // is already copied to the ring.
  if (rc == 0 || rc == WRDE_NOSPACE)
    wordfree(&words);
  return out;
}

char* sys_string_dup(const char* s) {
  if (!s)
    return nullptr;
  size_t n = strlen(s) + 1;
  auto out = static_cast<char*>(sys_malloc(n));
  memcpy(out, s, n);
  return out;
}

char* sys_string_dupform(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* out = sys_form_heap_v(format, args);
  va_end(args);
  return out;
}

void sys_string_extend(char** s, const char* add) {
  if (!s || !add || !*add)
    return;
  if (!*s || !**s) {
    sys_string_free(s);
    *s = sys_string_dup(add);
    return;
  }
  // add must not point into *s, since the reallocation may move the block before add is copied.
  // Extending "ab" by "cd" asks for 5 bytes, and the copy of more + 1 brings the terminator.
  size_t have = strlen(*s), more = strlen(add);
  *s = static_cast<char*>(sys_malloc_realloc(*s, have + more + 1));
  memcpy(*s + have, add, more + 1);
}

void sys_string_free(char** s) { sys_malloc_free(reinterpret_cast<void**>(s)); }

long sys_string_len(const char* s) { return static_cast<long>(len0(s)); }

// Returns 1 for equal texts, the opposite sense of strcmp, and treats null and empty as equal.
int sys_string_compare(const char* a, const char* b) {
  bool a_empty = !a || !*a, b_empty = !b || !*b;
  if (a_empty || b_empty)
    return a_empty && b_empty;
  return strcmp(a, b) == 0;
}

// Gives the position, counted from 1, of the first of n texts equal to s, or 0. The comparison is
// exact; wildcards have no effect here.
int sys_pattern_choice(const char* s, int n, ...) {
  int found = 0;
  va_list args;
  va_start(args, n);
  for (int i = 1; i <= n && !found; ++i)
    if (sys_string_compare(s, va_arg(args, const char*)))
      found = i;
  va_end(args);
  return found;
}

int sys_string_lastchar_compare(const char* s, char c) {
  size_t len = len0(s);
  return len > 0 && s[len - 1] == c;
}

char* sys_string_search(char* s, const char* pattern) {
  // An empty pattern finds nothing, although strstr would return s for it. A hit points into s and
  // is not a copy.
  if (!s || !*s || !pattern || !*pattern)
    return nullptr;
  return strstr(s, pattern);
}

// The pattern must cover the whole text; an empty one matches only empty or null text.
int sys_string_match(const char* s, const char* pattern) {
  return glob(s ? s : "", pattern ? pattern : "");
}

// Cuts the caller's own buffer, so s must be writable, unlike with sys_string_trim.
char* sys_string_trim_right(char* s) {
  if (!s)
    return s;
  size_t len = strlen(s);
  while (len > 0 && isspace(static_cast<unsigned char>(s[len - 1])))
    --len;
  s[len] = '\0';
  return s;
}

void sys_strcpy(char* to, int to_size, const char* from, int max) {
  if (!to || to_size <= 0)
    return;
  // Zeroing the whole target supplies the terminator and clears old content, so from must not lie
  // inside it.
  memset(to, 0, static_cast<size_t>(to_size));
  size_t count = len0(from);
  // A negative max sets no limit. With to_size 5 and "abcdef", the target still gets only "abcd".
  if (max >= 0 && static_cast<size_t>(max) < count)
    count = static_cast<size_t>(max);
  count = std::min(count, static_cast<size_t>(to_size - 1));
  if (count)
    memcpy(to, from, count);
}

int sys_atoi(const char* s) {
  // Base 10 keeps a leading zero from meaning octal, and reading stops at the first character that
  // does not fit: "12ab" gives 12.
  return s && *s ? static_cast<int>(strtol(s, nullptr, 10)) : 0;
}

int sys_atol(const char* s) { return sys_atoi(s); }

double sys_atof(const char* s) { return s && *s ? strtod(s, nullptr) : 0.0; }

}  // extern "C"
