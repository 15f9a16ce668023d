/* Fuzz target: the one-line form reader of one object. The input is the one-line text; the
 * object read from it must come back unchanged through the writer and the reader when none
 * of its names and values holds a brace, a quote or a backslash, which the form does not
 * escape. */
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "sysutil/sys_objset_form.h"

namespace {

bool plain(const char* s) { return std::strpbrk(s, "{}\"\\") == nullptr; }

bool all_plain(sysObj* obj) {
  sysHTabGenCursor* slots = nullptr;
  while (sys_obj_slot_cursor_next(obj, &slots)) {
    if (!plain(sys_obj_slotname_cget(slots)) || !plain(sys_obj_slotvalue_cget(slots))) {
      sys_obj_slot_cursor_rm(&slots);
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::text_of(data, size);
  sysObj* obj = sys_obj_form1_read(text.c_str());
  fuzz::check(obj != nullptr, "an object for every text");
  if (all_plain(obj)) {
    const std::string written = sys_obj_form1_create(obj);
    sysObj* back = sys_obj_form1_read(written.c_str());
    fuzz::check(fuzz::objects_equal(obj, back), "one-line form round trip");
    sys_obj_rm(&back);
  }
  sys_obj_rm(&obj);
  return 0;
}
