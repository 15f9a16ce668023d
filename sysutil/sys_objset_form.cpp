/* Writers and readers of the object manager's text forms: the file form ("@key" lines
 * followed by "{name} value" lines), the one-line form of one object and the string-set
 * form. All of them follow the hash-table order of objects and slots. */
#include "sysutil/sys_objset_form.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_string.h"


namespace {

constexpr size_t kPhysicalLineMax = 65536;  // a longer line comes in pieces
constexpr size_t kBlock = 65536;
/* Logical lines this long or longer go through the temporary texts' cutting rule and the
 * list reader, as they always did. */
constexpr size_t kPlainLineMax = 65534;

bool trace_on() { return feput_check_debug() == 1; }

/* Reads a file in blocks and hands out its physical lines exactly as fgets into a buffer
 * of kPhysicalLineMax bytes followed by strlen would: a line ends at its newline, which is
 * dropped, or after kPhysicalLineMax - 1 bytes; a NUL ends the text of its piece. */
class LineSource {
 public:
  explicit LineSource(FILE* in) : in_(in), block_(kBlock) {}

  bool physical(std::string& line) {
    line.clear();
    size_t taken = 0;
    bool cut = false;  // a NUL was seen: the rest of this piece is not part of the text
    bool any = false;
    while (taken < kPhysicalLineMax - 1 && (pos_ < len_ || refill())) {
      any = true;
      const char* start = block_.data() + pos_;
      size_t avail = std::min(len_ - pos_, kPhysicalLineMax - 1 - taken);
      size_t n = 0, text = avail;
      bool nl = false;
      for (; n < avail; ++n) {
        char c = start[n];
        if (c == '\n') {
          nl = true;
          ++n;
          break;
        }
        if (c == '\0' && text == avail) text = n;
      }
      if (!cut) {
        line.append(start, std::min(text, n));
        cut = text < n;
      }
      pos_ += n;
      taken += n;
      if (nl) break;
    }
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return any;
  }

 private:
  bool refill() {
    pos_ = 0;
    len_ = std::fread(block_.data(), 1, block_.size(), in_);
    return len_ > 0;
  }

  FILE* in_;
  std::vector<char> block_;
  size_t pos_ = 0;
  size_t len_ = 0;
};

/* The white space of the library's trim, looked up once per read: the trim asks isspace,
 * whose answer follows the locale. */
struct Blanks {
  bool is[256];
  Blanks() {
    for (int c = 0; c < 256; ++c) is[c] = std::isspace(c) != 0;
  }
};
thread_local const Blanks* g_blanks = nullptr;

bool is_blank(char c) { return g_blanks->is[static_cast<unsigned char>(c)]; }

/* The text without white space at either end, as the library's trim gives it for texts
 * that fit a temporary buffer. */
void trim_in_place(std::string& s) {
  size_t end = s.size();
  while (end > 0 && is_blank(s[end - 1])) --end;
  size_t from = 0;
  while (from < end && is_blank(s[from])) ++from;
  s.erase(end);
  s.erase(0, from);
}

/* The next logical line: physical lines trimmed, one ending in a backslash loses it and is
 * joined directly to the next; a continuation still open at the end of the file is lost. */
bool read_logical_line(LineSource& in, std::string& logical, std::string& physical) {
  logical.clear();
  while (in.physical(physical)) {
    trim_in_place(physical);
    if (!physical.empty() && physical.back() == '\\') {
      physical.pop_back();
      logical += physical;
      continue;
    }
    if (logical.empty()) logical.swap(physical);
    else logical += physical;
    return true;
  }
  return false;
}

void read_slot_line(sysObj* object, const char* line) {
  const char* name = sys_strlist_index(line, 0);
  std::string slotName = name ? sys_string_trim(name) : "";
  const char* value = sys_strlist_range(line, 1, -1);
  std::string slotValue = value ? sys_string_trim(value) : "";
  sys_obj_slot_set(object, slotName.c_str(), slotValue.c_str());
}

/* The plain slot line "{name} value", where the name holds no brace or backslash and the
 * value no brace, quote or backslash, read without the list reader: the list rules give
 * these lines the same name and value. False for every other line. */
bool read_plain_slot_line(sysObj* object, const std::string& line, std::string& name) {
  if (line.size() > kPlainLineMax || line[0] != '{') return false;
  size_t close = 1 + std::strcspn(line.c_str() + 1, "{}\\");
  if (close == line.size() || line[close] != '}') return false;
  if (close + 1 < line.size() && line[close + 1] != ' ') return false;
  size_t from = close + 1;
  while (from < line.size() && is_blank(line[from])) ++from;
  if (from + std::strcspn(line.c_str() + from, "{}\"\\") != line.size()) return false;
  name.assign(line, 1, close - 1);
  trim_in_place(name);
  sys_obj_slot_set(object, name.c_str(), line.c_str() + from);
  return true;
}

/* The object under the key, created when the set has none: one lookup either way. */
sysObj* object_for_key(sysObjSet* set, const char* key) {
  void* former = nullptr;
  sysHTabGenEntry* entry = set->createProc(set, key, &former);
  if (!former) entry->clientData = former = sys_obj_create_for(set);
  return static_cast<sysObj*>(former);
}

}  // namespace

extern "C" {

int sys_objset_file_write1_stream(sysObjSet* set, FILE* stream) {
  if (!set) return 0;
  FILE* out = stream ? stream : stdout;
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(set, &objects)) {
    std::fprintf(out, "@%s\n", sys_objset_key_cget(objects));
    sysHTabGenCursor* slots = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(objects), &slots))
      std::fprintf(out, "{%s} %s\n", sys_obj_slotname_cget(slots), sys_obj_slotvalue_cget(slots));
    std::fputs("\n", out);
  }
  return 1;
}

int sys_objset_file_write1(sysObjSet* set, const char* path) {
  if (!set) return 0;
  if (!path) return sys_objset_file_write1_stream(set, stdout);
  FILE* out = std::fopen(path, "w");
  if (!out) return 0;
  sys_objset_file_write1_stream(set, out);
  std::fclose(out);
  return 1;
}

int sys_objset_file_read1(sysObjSet* set, const char* path) {
  if (!set || !path) return 0;
  FILE* in = std::fopen(path, "r");
  if (!in) return 0;
  LineSource source(in);
  const Blanks blanks;
  g_blanks = &blanks;
  sysObj* current = nullptr;
  std::string logical, physical, line, name;
  while (read_logical_line(source, logical, physical)) {
    if (logical.size() > kPlainLineMax) {
      line = sys_string_trim(logical.c_str());
    } else {
      line.swap(logical);
      trim_in_place(line);
    }
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      current = line.size() == 1 ? nullptr : object_for_key(set, line.c_str() + 1);
      continue;
    }
    if (current && !read_plain_slot_line(current, line, name)) read_slot_line(current, line.c_str());
  }
  std::fclose(in);
  return 1;
}

char* sys_obj_form1_create(sysObj* object) {
  if (!object) return nullptr;
  std::string text;
  sysHTabGenCursor* slots = nullptr;
  while (sys_obj_slot_cursor_next(object, &slots)) {
    const char* value = sys_obj_slotvalue_cget(slots);
    text += " {{";
    text += sys_obj_slotname_cget(slots);
    text += "} {";
    text += value ? value : "";
    text += "}}";
  }
  return sys_tmpstr_create(text.c_str());
}

sysObj* sys_obj_form1_read(const char* text) {
  sysObj* object = sys_obj_create();
  int count = 0;
  char** elements = nullptr;
  if (!sys_strlist_split(text, &count, &elements)) count = 0;
  for (int k = 0; k < count; ++k) {
    int parts = 0;
    char** pair = nullptr;
    if (sys_strlist_split(elements[k], &parts, &pair) && parts > 0)
      sys_obj_slot_set(object, pair[0], parts > 1 ? pair[1] : "");
    sys_strlist_split_free(parts, pair);
  }
  sys_strlist_split_free(count, elements);
  return object;
}

SetOfStrings vydut_conv_objmgr_to_strlist(const sysObjSet* objmgr) {
  // Only read: the cursor walks the set without changing it.
  sysObjSet* walked = const_cast<sysObjSet*>(objmgr);
  int count = sys_objset_obj_count(walked);
  SetOfStrings set = low_set_create_str(8 * count + 1);
  low_set_add_str(set, sys_form("%d", count));
  if (count == 0) return set;
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(walked, &objects)) {
    sysObj* object = sys_objset_obj_cget(objects);
    low_set_add_str(set, sys_objset_key_cget(objects));
    low_set_add_str(set, sys_form("%d", sys_obj_slot_count(object)));
    sysHTabGenCursor* slots = nullptr;
    while (sys_obj_slot_cursor_next(object, &slots)) {
      low_set_add_str(set, sys_obj_slotname_cget(slots));
      low_set_add_str(set, sys_obj_slotvalue_cget(slots));
    }
  }
  return set;
}

sysObjSet* vydut_conv_strlist_to_objmgr(SetOfStrings set) {
  sysObjSet* objmgr = sys_objset_create();
  const int size = low_set_size(set);
  if (size == 0) return objmgr;
  const int objects = sys_atoi(low_set_get_str(set, 0));
  /* A set that announces more than it holds is read as far as it goes. */
  int pos = 1;
  for (int k = 0; k < objects && pos < size; ++k) {
    const char* key = low_set_get_str(set, pos++);
    int slots = pos < size ? sys_atoi(low_set_get_str(set, pos++)) : 0;
    sysObj* object = nullptr;
    sys_objset_obj_create(objmgr, key, &object);
    for (int s = 0; s < slots && pos < size; ++s) {
      const char* name = low_set_get_str(set, pos++);
      const char* value = pos < size ? low_set_get_str(set, pos++) : nullptr;
      if (name) sys_obj_slot_set(object, name, value);
    }
  }
  return objmgr;
}

void vydut_strset_print(SetOfStrings set) {
  if (!set) return;
  const int size = low_set_size(set);
  if (trace_on()) std::printf("size of set is: %d\n\n", size);
  for (int k = 0; k < size; ++k) {
    if (!trace_on()) continue;
    const char* text = low_set_get_str(set, k);
    if (text)
      std::printf("%d: %s\n", k, text);
    else
      std::printf("%d: NULL\n", k);
  }
}

void vydut_strset_destroy(SetOfStrings* set) {
  if (!set || !*set) return;
  low_set_destroy(set);
  *set = nullptr;
}

}  // extern "C"
