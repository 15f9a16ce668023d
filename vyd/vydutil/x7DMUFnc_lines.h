// What the readers of the DMU export files share: a line's fields, the pieces of a text,
// an object's attribute text and the shown texts of the unit.
#ifndef VYD_VYDUTIL_X7DMUFNC_LINES_H
#define VYD_VYDUTIL_X7DMUFNC_LINES_H

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plt/plt.h"

namespace x7dmu {

inline constexpr char kUnit[] = "x7DMUFnc";
inline constexpr integer kFailed = 1001;

inline std::string text(ObjectPtr o, const char* attr) {
  string v = nullptr;
  if (o) objGetAttribute(o, attr, &v);
  return v ? v : "";
}

inline PLTstatus show(const char* id, std::initializer_list<std::pair<const char*, std::string>> inserts,
                      integer mfail, const char* func, int line) {
  NVSET params = nullptr;
  PLTstatus st = 0;
  for (const auto& [n, v] : inserts)
    if (st == 0) st = dlow_nvs_set(&params, n, v.c_str());
  if (st == 0) st = uiShowText(id, params, 0, mfail, kUnit, func, line);
  dlow_nvs_destroy(&params);
  return st;
}

// Field `index` of a ";" line, empty when the line has fewer fields.
inline std::string_view field(std::string_view line, int index) {
  size_t at = 0;
  for (int i = 0; i < index; ++i) {
    const size_t semi = line.find(';', at);
    if (semi == std::string_view::npos) return {};
    at = semi + 1;
  }
  const size_t end = line.find(';', at);
  return line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

inline std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (size_t at = 0;;) {
    const size_t next = s.find(sep, at);
    if (next == std::string_view::npos) {
      out.push_back(s.substr(at));
      return out;
    }
    out.push_back(s.substr(at, next - at));
    at = next + 1;
  }
}

}  // namespace x7dmu

#endif
