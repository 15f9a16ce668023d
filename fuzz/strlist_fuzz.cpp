/* Fuzz target: the list parser. The input is a list text; the element count, the split,
 * indexed access and ranges must agree with each other, and the editing operations must
 * not fail on whatever the parser accepted. */
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "sysutil/sys_list.h"

namespace {

/* An element text comes back as a temporary copy, which holds at most this much. */
constexpr size_t kTmpMax = 65535;

bool same_text(const char* copy, const char* element) {
  return std::strlen(copy) == std::min(std::strlen(element), kTmpMax) &&
         std::strncmp(copy, element, kTmpMax) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string list = fuzz::text_of(data, size);
  const char* text = list.c_str();
  int count = 0;
  char** elements = nullptr;
  const int ok = sys_strlist_split(text, &count, &elements);
  const int len = sys_strlist_len(text);
  fuzz::check(ok ? len == count : len == 0, "length agrees with the split");
  if (ok) {
    // Each index walks the list from its start: a sample of positions keeps a run linear.
    const int stride = count > 64 ? count / 32 : 1;
    for (int i = 0; i < count; i += (i < 16 || i >= count - 16) ? 1 : stride) {
      const char* at = sys_strlist_index(text, i);
      if (elements[i][0] == '\0')
        fuzz::check(at == nullptr, "an empty element indexes as null");
      else
        fuzz::check(at && same_text(at, elements[i]), "index agrees with the split");
    }
    fuzz::check(sys_strlist_index(text, count) == nullptr, "nothing past the last element");
    if (count > 0) {
      const char* last = sys_strlist_index(text, -1);
      fuzz::check((last == nullptr) == (elements[count - 1][0] == '\0'), "index -1 is the last");
      if (last) fuzz::check(same_text(last, elements[count - 1]), "index -1 is the last");
      sys_strlist_range(text, 0, -1);
      sys_strlist_range(text, count / 2, -1);
      sys_strlist_item_rm_by_index(text, count / 2);
      sys_strlist_item_replace(text, "x", count - 1);
      sys_strlist_item_search(text, elements[0], 0);
    }
  }
  sys_strlist_split_free(count, elements);
  return 0;
}
