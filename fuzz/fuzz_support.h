/* What the fuzz targets share: the input as a C text, a scratch file per process for the
 * readers that take a path, and a comparison of object managers for round-trip checks.
 * A failed check aborts, which libFuzzer reports like any other crash. */
#ifndef FUZZ_FUZZ_SUPPORT_H
#define FUZZ_FUZZ_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "plt/set.h"
#include "sysutil/sys_objset.h"

namespace fuzz {

/* The readers take NUL-terminated texts, so an input is read up to its first NUL byte. */
inline std::string text_of(const uint8_t* data, size_t size) {
  std::string s(reinterpret_cast<const char*>(data), size);
  return std::string(s.c_str());
}

/* The lines of a text file as the platform's converting reader hands them over: split at
 * LF, a CR before it dropped, a last line without its LF a line, each line read up to a NUL
 * byte in it. */
inline SetOfStrings lines_of(const uint8_t* data, size_t size) {
  SetOfStrings set = low_set_create_str(16);
  const char* p = reinterpret_cast<const char*>(data);
  const char* const end = p + size;
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = nl ? nl : end;
    std::string line(p, static_cast<size_t>(stop - p));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    low_set_add_str(set, line.c_str());
    p = nl ? nl + 1 : end;
  }
  return set;
}

/* One file, rewritten by every run; removed when the process ends normally. */
class ScratchFile {
 public:
  ScratchFile() {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/vydfuzz.XXXXXX";
    int fd = mkstemp(path_.data());
    if (fd < 0) std::abort();
    close(fd);
  }
  ~ScratchFile() { unlink(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const char* path() const { return path_.c_str(); }

  void write(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
  }

 private:
  std::string path_;
};

inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

/* Same keys, and under each key an object with the same slots and values. */
inline bool objects_equal(sysObj* a, sysObj* b) {
  if (sys_obj_slot_count(a) != sys_obj_slot_count(b)) return false;
  sysHTabGenCursor* slots = nullptr;
  while (sys_obj_slot_cursor_next(a, &slots)) {
    const char* other = sys_obj_slotvalue_get(b, sys_obj_slotname_cget(slots));
    if (!other || std::strcmp(other, sys_obj_slotvalue_cget(slots)) != 0) {
      sys_obj_slot_cursor_rm(&slots);
      return false;
    }
  }
  return true;
}

inline bool objsets_equal(sysObjSet* a, sysObjSet* b) {
  if (sys_objset_obj_count(a) != sys_objset_obj_count(b)) return false;
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(a, &objects)) {
    sysObj* other = sys_objset_obj_get(b, sys_objset_key_cget(objects));
    if (!other || !objects_equal(sys_objset_obj_cget(objects), other)) {
      sys_objset_cursor_rm(&objects);
      return false;
    }
  }
  return true;
}

}  // namespace fuzz

#endif
