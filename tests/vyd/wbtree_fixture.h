// What the workbench tree's tests read back: the OBIDs of a set's members, in order.
#ifndef TESTS_VYD_WBTREE_FIXTURE_H
#define TESTS_VYD_WBTREE_FIXTURE_H

#include <string>
#include <vector>

#include "plt/plt.h"

namespace wbtree {

inline std::vector<std::string> obids(SetOfObjects s) {
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(s); ++i) {
    string v = nullptr;
    objGetAttribute(static_cast<ObjectPtr>(low_set_get(s, i)), "OBID", &v);
    out.push_back(v ? v : "");
  }
  return out;
}

}  // namespace wbtree

#endif
