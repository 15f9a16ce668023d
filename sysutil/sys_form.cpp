/* Formatted strings and the temporary buffer rings. The character ring is 16 slots of
 * 65536 bytes; a slot grows on the heap when a formatted text needs more, so a long text
 * is neither cut nor fatal, and keeps its larger size for later requests. */
#include "sysutil/sys_form.h"

#include <ctype.h>
#include <stdint.h>
#include <string.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <string>

#include "sysutil/sys_err.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_string.h"

namespace {

constexpr int kCharRing = 16;
constexpr int kNumRing = 5;

char g_char_static[kCharRing][SYSTEM_CHAR_BUFLEN];
struct Slot {
  char* buf;   // null until first use: then the static buffer, or a heap one once grown
  size_t cap;
};
Slot g_slots[kCharRing];
int g_char_index = -1;

long g_long_ring[kNumRing][SYSTEM_LONG_BUFLEN];
int g_long_index = -1;
double g_double_ring[kNumRing][SYSTEM_DOUBLE_BUFLEN];
int g_double_index = -1;

Slot& slot(int i) {
  if (!g_slots[i].buf) {
    g_slots[i].buf = g_char_static[i];
    g_slots[i].cap = SYSTEM_CHAR_BUFLEN;
  }
  return g_slots[i];
}

// The slot's old text is dead once it is handed out again, so growing need not keep it.
void grow(Slot& s, int i, size_t need) {
  if (s.cap >= need)
    return;
  if (s.buf != g_char_static[i])
    sys_malloc_free(reinterpret_cast<void**>(&s.buf));
  // Whole buffer lengths, so that a slot that serves texts of varying length settles.
  size_t cap = (need + SYSTEM_CHAR_BUFLEN - 1) / SYSTEM_CHAR_BUFLEN * SYSTEM_CHAR_BUFLEN;
  s.buf = static_cast<char*>(sys_malloc(cap));
  s.cap = cap;
}

char* next_char_buf(size_t need) {
  g_char_index = (g_char_index + 1) % kCharRing;
  Slot& s = slot(g_char_index);
  grow(s, g_char_index, need);
  s.buf[0] = '\0';
  return s.buf;
}

// Runs the library's formatting hook on a heap copy of the format, hands the corrected
// format to `use` and frees the copy.
template <class F>
auto with_corrected_format(const char* format, va_list args, F use) {
  char* copy = sys_string_dup(format);
  va_list hook;
  va_copy(hook, args);
  sys_form_correct(&copy, hook);
  va_end(hook);
  auto result = use(copy);
  sys_string_free(&copy);
  return result;
}

int formatted_length(const char* format, va_list args) {
  va_list a;
  va_copy(a, args);
  int n = vsnprintf(nullptr, 0, format, a);
  va_end(a);
  return n;
}

char* uname_field(char* (*pick)(struct utsname&)) {
  struct utsname u;
  if (uname(&u) != 0)
    return nullptr;
  const char* field = pick(u);
  return field ? sys_tmpstr_create(field) : nullptr;
}

// Formatting against a vector of string arguments. A conversion either names its
// argument ("%2$s") or takes the next one; a format must not mix the two. A "*" width or
// precision of a named conversion takes the arguments that follow the named one.
class ArgvFormatter {
 public:
  ArgvFormatter(const char* format, int argc, char** argv)
      : f_(format), argc_(argc < 0 ? 0 : argc), argv_(argv) {}

  // The formatted text, or null after reporting the failure.
  char* run() {
    const char* fail = convert_all();
    if (fail) {
      if (fail == kBadLetter)
        sys_err_message(SYS_ERR_ERROR, fail, bad_letter_);
      else
        sys_err_message(SYS_ERR_ERROR, fail);
      return nullptr;
    }
    return sys_tmpstr_fit(out_.data(), out_.size());
  }

 private:
  static constexpr const char* kMixed = "/system/005020";
  static constexpr const char* kBadPosition = "/system/005025";
  static constexpr const char* kExhausted = "/system/005030";
  static constexpr const char* kUnfinished = "/system/005035";
  static constexpr const char* kBadLetter = "/system/005040";

  const char* convert_all() {
    for (size_t i = 0; f_ && f_[i];) {
      if (f_[i] != '%') {
        out_ += f_[i++];
      } else if (f_[i + 1] == '%') {
        out_ += '%';
        i += 2;
      } else {
        i += 1;
        if (const char* fail = convert(i))
          return fail;
      }
    }
    return nullptr;
  }

  // Reads one conversion starting after its "%" and appends its text.
  const char* convert(size_t& i) {
    int position = 0;
    size_t j = i;
    while (isdigit(static_cast<unsigned char>(f_[j])))
      ++j;
    bool positional = j > i && f_[j] == '$';
    if (positional) {
      position = digits(i, j);
      i = j + 1;
    }
    if (mode_ != kNone && mode_ != (positional ? kPositional : kSequential))
      return kMixed;
    mode_ = positional ? kPositional : kSequential;
    if (positional && (position < 1 || position > argc_))
      return kBadPosition;
    star_next_ = position;

    std::string conversion = "%";
    while (f_[i] && strchr("-#0 +", f_[i]))
      conversion += f_[i++];
    int width = 0;
    if (const char* fail = number(i, width))
      return fail;
    bool has_precision = false;
    int precision = 0;
    if (f_[i] == '.') {
      has_precision = true;
      ++i;
      if (const char* fail = number(i, precision))
        return fail;
      if (precision < 0)  // as printf treats a negative "*" precision: none given
        has_precision = false, precision = 0;
    }
    bool is_short = false;
    if (f_[i] == 'l') {
      ++i;
    } else if (f_[i] == 'h') {
      is_short = true;
      ++i;
    }

    int value = position - 1;
    if (!positional) {
      if (next_ >= argc_)
        return kExhausted;
      value = next_++;
    }
    char letter = f_[i];
    if (!letter)
      return kUnfinished;
    if (!strchr("diouxXceEfgGs", letter)) {
      bad_letter_ = letter;
      return kBadLetter;
    }
    ++i;

    if (width != 0)
      conversion += std::to_string(width);
    if (has_precision)
      conversion += '.';
    if (precision != 0)
      conversion += std::to_string(precision);
    if (is_short)
      conversion += 'h';
    conversion += letter == 'i' ? 'd' : letter;

    const char* arg = argv_ && argv_[value] ? argv_[value] : "";
    if (letter == 's')
      print(conversion, arg);
    else if (strchr("eEfgG", letter))
      print(conversion, sys_atof(arg));
    else if (is_short)
      print(conversion, static_cast<int>(static_cast<short>(sys_atoi(arg))));
    else
      print(conversion, sys_atoi(arg));
    return nullptr;
  }

  // A width or precision: decimal digits, or "*" taking an argument.
  const char* number(size_t& i, int& out) {
    if (f_[i] == '*') {
      ++i;
      int index = 0;
      if (mode_ == kPositional) {
        if (star_next_ >= argc_)
          return kBadPosition;
        index = star_next_++;
      } else {
        if (next_ >= argc_)
          return kExhausted;
        index = next_++;
      }
      out = sys_atoi(argv_ ? argv_[index] : nullptr);
      return nullptr;
    }
    size_t j = i;
    while (isdigit(static_cast<unsigned char>(f_[j])))
      ++j;
    out = digits(i, j);
    i = j;
    return nullptr;
  }

  // Decimal digits as an int; a number beyond any sensible width saturates.
  int digits(size_t from, size_t to) const {
    long v = 0;
    for (size_t k = from; k < to && v <= 100000000; ++k)
      v = v * 10 + (f_[k] - '0');
    return static_cast<int>(v);
  }

  template <class T>
  void print(const std::string& conversion, T value) {
    int n = snprintf(nullptr, 0, conversion.c_str(), value);
    if (n <= 0)
      return;
    size_t old = out_.size();
    out_.resize(old + static_cast<size_t>(n) + 1);
    snprintf(&out_[old], static_cast<size_t>(n) + 1, conversion.c_str(), value);
    out_.resize(old + static_cast<size_t>(n));
  }

  enum Mode { kNone, kSequential, kPositional };
  const char* f_;
  int argc_;
  char** argv_;
  std::string out_;
  Mode mode_ = kNone;
  int next_ = 0;
  int star_next_ = 0;
  char bad_letter_ = 0;
};

}  // namespace

extern "C" {

char* sys_form_args(const char* format, int argc, char** argv) {
  return ArgvFormatter(format, argc, argv).run();
}

char* sys_tmp_char_buf_sized(size_t need) { return next_char_buf(need ? need : 1); }

size_t sys_tmp_char_buf_room(const char* p) {
  auto at = reinterpret_cast<uintptr_t>(p);
  for (int i = 0; p && i < kCharRing; ++i) {
    Slot& s = slot(i);
    auto start = reinterpret_cast<uintptr_t>(s.buf);
    if (at >= start && at < start + s.cap)
      return start + s.cap - at;
  }
  return 0;
}

char* sys_get_tmp_char_buf(void) { return next_char_buf(SYSTEM_CHAR_BUFLEN); }
int sys_get_tmp_char_buf_len(void) { return SYSTEM_CHAR_BUFLEN; }

long* sys_get_tmp_long_buf(void) {
  g_long_index = (g_long_index + 1) % kNumRing;
  g_long_ring[g_long_index][0] = 0;
  return g_long_ring[g_long_index];
}
int sys_get_tmp_long_buf_len(void) { return SYSTEM_LONG_BUFLEN; }

double* sys_get_tmp_double_buf(void) {
  g_double_index = (g_double_index + 1) % kNumRing;
  g_double_ring[g_double_index][0] = 0;
  return g_double_ring[g_double_index];
}
int sys_get_tmp_double_buf_len(void) { return SYSTEM_DOUBLE_BUFLEN; }

void sys_form_correct(char** format, va_list args) {
  (void)format;
  (void)args;
}

char* sys_form_v(const char* format, va_list args) {
  char* out = next_char_buf(SYSTEM_CHAR_BUFLEN);
  if (!format)
    return out;
  int slot_index = g_char_index;
  return with_corrected_format(format, args, [&](const char* f) {
    int n = formatted_length(f, args);
    if (n <= 0)
      return out;
    Slot& s = slot(slot_index);
    grow(s, slot_index, static_cast<size_t>(n) + 1);
    va_list a;
    va_copy(a, args);
    vsnprintf(s.buf, s.cap, f, a);
    va_end(a);
    return s.buf;
  });
}

char* sys_form_heap_v(const char* format, va_list args) {
  if (!format)
    return sys_string_dup("");
  return with_corrected_format(format, args, [&](const char* f) {
    int n = formatted_length(f, args);
    size_t size = n > 0 ? static_cast<size_t>(n) + 1 : 1;
    char* out = static_cast<char*>(sys_malloc(size));
    out[0] = '\0';
    if (n > 0) {
      va_list a;
      va_copy(a, args);
      vsnprintf(out, size, f, a);
      va_end(a);
    }
    return out;
  });
}

char* sys_form(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* out = sys_form_v(format, args);
  va_end(args);
  return out;
}

void sys_tmp_char_buf_overflow_len(unsigned length) {
  if (length > SYSTEM_CHAR_BUFLEN)
    sys_err_message(SYS_ERR_FATAL, "/system/006005", SYSTEM_CHAR_BUFLEN, length);
}

void sys_tmp_char_buf_overflow(const char* text) {
  sys_tmp_char_buf_overflow_len(static_cast<unsigned>(sys_string_len(text)));
}

void sys_tmpstr_buffer_debug(FILE* out) {
  if (!out)
    out = stdout;
  for (int i = 0; i < kCharRing; ++i) {
    const char* buf = slot(i).buf;
    fprintf(out, "%x,(%2.2d),<%s>\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(buf)),
            static_cast<int>(strlen(buf)), buf);
  }
}

char* sys_os_name(void) {
  return uname_field([](struct utsname& u) { return u.sysname; });
}
char* sys_machine_name(void) {
  return uname_field([](struct utsname& u) { return u.nodename; });
}
char* sys_os_release(void) {
  return uname_field([](struct utsname& u) { return u.release; });
}
char* sys_os_version(void) {
  return uname_field([](struct utsname& u) { return u.version; });
}
char* sys_machine_id(void) {
  return uname_field([](struct utsname& u) {
    return strcmp(u.sysname, "AIX") == 0 ? u.machine : static_cast<char*>(nullptr);
  });
}
char* sys_machine_type(void) {
  return uname_field([](struct utsname& u) {
    return strcmp(u.sysname, "AIX") != 0 ? u.machine : static_cast<char*>(nullptr);
  });
}

void sys_sleep_seconds(int n) {
  if (n > 0)
    sleep(static_cast<unsigned>(n));
}

void sys_sleep_seconds_f(int* n) {
  if (n)
    sys_sleep_seconds(*n);
}

}  // extern "C"
