/* Fuzz target: the string-set reader of the object manager. Each input line becomes one
 * element of a platform string set; the object manager read from it must survive the
 * string-set writer and reader unchanged. */
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "plt/set.h"
#include "sysutil/sys_objset_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  SetOfStrings set = low_set_create_str(8);
  while (!input.empty()) {
    size_t nl = input.find('\n');
    std::string line(input.substr(0, nl));
    low_set_add_str(set, line.c_str());
    input = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
  }
  sysObjSet* first = vydut_conv_strlist_to_objmgr(set);
  fuzz::check(first != nullptr, "an object manager for every set");
  SetOfStrings written = vydut_conv_objmgr_to_strlist(first);
  sysObjSet* again = vydut_conv_strlist_to_objmgr(written);
  fuzz::check(fuzz::objsets_equal(first, again), "string-set form round trip");
  sys_objset_rm(&again);
  vydut_strset_destroy(&written);
  sys_objset_rm(&first);
  vydut_strset_destroy(&set);
  return 0;
}
