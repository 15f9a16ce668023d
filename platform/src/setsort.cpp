// Sorting a string set in place, by byte order of its texts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "plt/nls.h"
#include "plt/set.h"
#include "plt/setsort.h"

PLTstatus low_set_gsort_str(SetPtr set) {
  if (!set) return PLT_ERR_ARG;
  std::vector<char*> texts;
  // Taking members from the back shifts none of the others; the reverse then restores the set's
  // order, which the stable sort keeps among equal texts.
  for (int i = low_set_size(set) - 1; i >= 0; --i) texts.push_back(static_cast<char*>(low_set_remove(set, i)));
  std::reverse(texts.begin(), texts.end());
  std::stable_sort(texts.begin(), texts.end(), [](const char* a, const char* b) {
    return std::strcmp(a ? a : "", b ? b : "") < 0;
  });
  PLTstatus st = 0;
  for (char* t : texts) {
    // Adding makes a fresh copy, so the removed text is freed afterwards.
    if (low_set_add_str(set, t ? t : "") < 0) st = PLT_ERR_ARG;
    nlsStrFree(t);
  }
  return st;
}
