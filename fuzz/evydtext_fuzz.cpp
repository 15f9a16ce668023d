/* Fuzz target: the reader of the e-variant structure text, on the lines an input makes
 * (parted at its line ends: the CAD side's lines arrive one string each). No home: the
 * reader looks at nothing but the lines. Beyond the sanitizers: the update data written
 * back as structure text reads back the same, when no name or value holds a character the
 * list syntax gives a meaning (braces, quotes, backslashes). */
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "plt/set.h"
#include "vyd/vydutil/x7pcEVYD_text.h"

namespace {

bool plain(const char* text) { return std::string_view(text).find_first_of("{}\\\"") == std::string_view::npos; }

// The structure text of the update data, or false when a name or value is not plain.
bool written(sysObjSet* objs, SetOfStrings lines) {
  bool ok = true;
  sysHTabGenCursor* cur = nullptr;
  while (ok && sys_objset_cursor_next(objs, &cur)) {
    low_set_add_str(lines, (std::string("@") + sys_objset_key_cget(cur)).c_str());
    sysHTabGenCursor* slot = nullptr;
    while (ok && sys_obj_slot_cursor_next(sys_objset_obj_cget(cur), &slot)) {
      const char* name = sys_obj_slotname_cget(slot);
      const char* value = sys_obj_slotvalue_cget(slot);
      ok = plain(name) && plain(value);
      low_set_add_str(lines, (std::string("{") + name + "} " + value).c_str());
    }
    sys_obj_slot_cursor_rm(&slot);
  }
  sys_objset_cursor_rm(&cur);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  SetOfStrings lines = low_set_create_str(8);
  while (!input.empty()) {
    const size_t nl = input.find('\n');
    low_set_add_str(lines, std::string(input.substr(0, nl)).c_str());  // a string ends at a NUL
    input = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
  }
  sysObjSet* first = evyd::readStructure(lines);
  fuzz::check(first != nullptr, "update data for every text");
  SetOfStrings again = low_set_create_str(8);
  if (written(first, again)) {
    sysObjSet* second = evyd::readStructure(again);
    fuzz::check(fuzz::objsets_equal(first, second), "structure text round trip");
    sys_objset_rm(&second);
  }
  low_set_destroy(&again);
  sys_objset_rm(&first);
  low_set_destroy(&lines);
  return 0;
}
