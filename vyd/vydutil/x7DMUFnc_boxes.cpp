// The boxes of the DMU export lines: the position and the bounding box of each line read
// into its record, and the searched object's box from its attributes. Numbers are plain
// decimals read with "." whatever the locale, so that no NaN or infinity reaches the
// separating-axis test; a line from a file is never trusted for its shape.
#include <charconv>
#include <string>
#include <string_view>

#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7DMUFnc.h"
#include "vyd/vydutil/x7DMUFnc_lines.h"

namespace {

using namespace x7dmu;

// One number piece of a braced field ("1.5} "): its text up to "}", or none without "}".
bool numberOf(std::string_view piece, double* value, bool* empty) {
  const size_t close = piece.find('}');
  if (close == std::string_view::npos) return false;
  const std::string num(piece.substr(0, close));
  *empty = !x7ReadDmuNumber(num.c_str(), value);
  return true;
}

}  // namespace

extern "C" {

int x7ReadDmuNumber(VYDConstString text, double* value) {
  *value = 0;
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  size_t count = p - digits;
  if (*p == '.') {
    ++p;
    const char* frac = p;
    while (*p >= '0' && *p <= '9') ++p;
    count += p - frac;
  }
  if (count == 0) return 0;
  // A hexadecimal number would read as its leading 0: it is no plain decimal.
  if (p - digits == 1 && *digits == '0' && (*p == 'x' || *p == 'X')) return 0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') ++e;
      p = e;
    }
  }
  // from_chars takes no leading "+" and knows no locale.
  const char* first = *start == '+' ? start + 1 : start;
  double v = 0;
  const auto [end, ec] = std::from_chars(first, p, v, std::chars_format::general);
  if (ec != std::errc() || end != p) return 0;
  *value = v;
  return 1;
}

PLTstatus x7Fill3DObjs(SetOfStrings dmuList, objekt3d** objekt3dlist, integer* mfail) {
  static const char func[] = "x7Fill3DObjs";
  feput_trace_start(func);
  *mfail = 0;
  PLTstatus dstat = 0;
  for (int k = 0; k < low_set_size(dmuList) && *mfail == 0 && dstat == 0; ++k) {
    const std::string_view line = low_set_get_str(dmuList, k);
    objekt3d* o = objekt3dlist[k];
    const std::string where = std::to_string(k);
    const auto pos = split(field(line, 4), '{');
    if (pos.size() != 13) {
      *mfail = kFailed;
      dstat = show("32Neighbour070", {{"LINE", where}}, *mfail, func, __LINE__);
      break;
    }
    for (int c = 0; c < 4 && *mfail == 0; ++c)
      for (int r = 0; r < 3; ++r) {
        bool empty = false;
        double v = 0;
        if (!numberOf(pos[1 + 3 * c + r], &v, &empty)) {
          *mfail = kFailed;
          dstat = show("32Neighbour080", {{"LINE", where}}, *mfail, func, __LINE__);
          break;
        }
        o->lage[r][c] = v;
      }
    if (*mfail) break;
    const auto box = split(field(line, 5), '{');
    if (box.size() != 7) {
      *mfail = kFailed;
      dstat = show("32Neighbour060", {{"LINE", where}}, *mfail, func, __LINE__);
      break;
    }
    o->BB = 1;
    for (int i = 0; i < 2 && *mfail == 0; ++i)
      for (int j = 0; j < 3; ++j) {
        bool empty = false;
        double v = 0;
        if (!numberOf(box[1 + 3 * i + j], &v, &empty)) {
          *mfail = kFailed;
          dstat = show("32Neighbour080", {{"LINE", where}}, *mfail, func, __LINE__);
          break;
        }
        o->pkt[i][j] = v;
        if (empty) o->BB = 0;
      }
  }
  feput_trace_end(func, dstat, *mfail);
  return dstat;
}

PLTstatus x7FillLast3DObj(int index, ObjectPtr modObj, objekt3d** objekt3dlist, integer* mfail) {
  static const char func[] = "x7FillLast3DObj";
  feput_trace_start(func);
  *mfail = 0;
  static const char* const kBox[] = {"x0CatiaBndBoxMinX", "x0CatiaBndBoxMinY", "x0CatiaBndBoxMinZ",
                                     "x0CatiaBndBoxMaxX", "x0CatiaBndBoxMaxY", "x0CatiaBndBoxMaxZ"};
  objekt3d* o = objekt3dlist[index];
  PLTstatus dstat = 0;
  o->BB = 1;
  for (int n = 0; n < 6; ++n) {
    string v = nullptr;
    if ((dstat = objGetAttribute(modObj, kBox[n], &v))) break;
    double value = 0;
    if (!v || !*v || !x7ReadDmuNumber(v, &value)) {
      *mfail = kFailed;
      dstat = show("32Neighbour085", {{"MODNAM", text(modObj, "DisplayedName")}}, *mfail, func, __LINE__);
      break;
    }
    o->pkt[n / 3][n % 3] = value;
  }
  if (dstat == 0 && *mfail == 0)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) o->lage[r][c] = r == c ? 1 : 0;
  feput_trace_end(func, dstat, *mfail);
  return dstat;
}

}  // extern "C"
