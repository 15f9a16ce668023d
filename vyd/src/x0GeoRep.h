// Helpers shared by the method files of the geometry representation x0GeoRep (the ways of
// the DMU hits and the neighbourhood messages): attribute texts and the user messages
// with their inserts, all under the class's name. Internal linkage only.
#ifndef VYD_SRC_X0GEOREP_H
#define VYD_SRC_X0GEOREP_H

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "plt/plt.h"
#include "vyd/vydutil/x7DMUFnc.h"

namespace x0georep {

inline const char kUnit[] = "x0GeoRep";

// The text of an attribute, empty when unset.
inline std::string textOf(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

// A catalogue text with its inserts, shown under the class.
inline PLTstatus showText(const char* id, std::initializer_list<std::pair<const char*, std::string>> inserts,
                          int kind, integer status, const char* func) {
  NVSET params = nullptr;
  PLTstatus st = 0;
  for (const auto& [n, v] : inserts)
    if (st == 0) st = dlow_nvs_set(&params, n, v.c_str());
  if (st == 0) st = uiShowText(id, params, kind, status, kUnit, func, __LINE__);
  dlow_nvs_destroy(&params);
  return st;
}

// The pieces of a text between the separators (one piece for a text without any).
inline std::vector<std::string> splitText(const std::string& text, char sep) {
  std::vector<std::string> out;
  for (size_t at = 0;;) {
    const size_t next = text.find(sep, at);
    out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return out;
    at = next + 1;
  }
}

// A set of string sets (the way sets of the hits) released with its inner sets.
inline void destroyWays(SET_PTR* ways) {
  for (int i = 0; i < low_set_size(*ways); ++i) {
    SetOfStrings way = static_cast<SetOfStrings>(low_set_get(*ways, i));
    low_set_destroy(&way);
  }
  low_set_destroy(ways);
}

}  // namespace x0georep

#endif
