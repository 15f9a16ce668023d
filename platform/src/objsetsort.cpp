// Sorting an object set in place. A stable sort, so that members a comparison cannot tell
// apart (two copies of one object) stay in the order they were added.
#include "plt/objsetsort.h"

#include <algorithm>
#include <vector>

#include "plt/set.h"

extern "C" PLTstatus low_set_gsort(SetOfObjects set, int (*compare)(ObjectPtr a, ObjectPtr b)) {
  if (!compare) return PLT_ERR_ARG;
  std::vector<ObjectPtr> members;
  for (int i = 0, n = low_set_size(set); i < n; ++i) members.push_back(static_cast<ObjectPtr>(low_set_get(set, i)));
  std::stable_sort(members.begin(), members.end(), [&](ObjectPtr a, ObjectPtr b) { return compare(a, b) < 0; });
  while (low_set_size(set) > 0) low_set_remove(set, low_set_size(set) - 1);
  for (ObjectPtr o : members)
    if (low_set_add(set, o) < 0) return PLT_ERR_ARG;
  return 0;
}
