// What the CAD side's query tests share: the pairs of an answered name-value set in
// order, sets of copies handed out by a site's rows, and an object's OBID.
#ifndef TESTS_VYD_QUERYANSWERS_H
#define TESTS_VYD_QUERYANSWERS_H

#include <string>
#include <utility>
#include <vector>

#include "plt/plt.h"

namespace queryanswers {

using Entries = std::vector<std::pair<std::string, std::string>>;

inline Entries entries(NVSET s) {
  Entries out;
  for (int i = 0; i < dlow_nvs_size(s); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(s, i, &n, &v);
    out.push_back({n ? n : "", v ? v : "<null>"});
  }
  return out;
}

// A new set of copies of the objects, as a message hands out its answer.
inline SetOfObjects copies(const std::vector<ObjectPtr>& of) {
  SetOfObjects s = nullptr;
  for (ObjectPtr o : of) ulyCopyObjectToSet(&s, o);
  return s;
}

inline std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  objGetAttribute(o, "OBID", &v);
  return v ? v : "";
}

}  // namespace queryanswers

#endif
