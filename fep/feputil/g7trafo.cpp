/* Transformation matrices as text. The string form is read in list syntax; a string that
 * does not hold 16 well-formed values of at most 49 characters gives an empty set, as a
 * missing string does, so no caller ever sees a cut or shifted matrix. */
#include "fep/feputil/g7trafo.h"

#include <string>
#include <vector>

#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_string.h"

namespace {

constexpr int kCells = 16;
constexpr size_t kMaxValue = 49;  // a cell value longer than this is not a number we write

// The first 16 elements of the list; false when the list is malformed before them, holds
// fewer, or one of them is too long.
bool read_cells(const char* label, const char* list, std::vector<std::string>& cells) {
  int from = 0;
  while (static_cast<int>(cells.size()) < kCells) {
    sysStrListElement e{};
    if (!sys_strlist_find_element(list, from, &e)) {
      feput_trace(label, "Matric string is not a list");
      return false;
    }
    if (e.none) {
      feput_trace(label, "Matric string holds %d of 16 values", static_cast<int>(cells.size()));
      return false;
    }
    if (static_cast<size_t>(e.length) > kMaxValue) {
      feput_trace(label, "Matric value %d is longer than 49 characters", static_cast<int>(cells.size()));
      return false;
    }
    cells.emplace_back(list + e.start, static_cast<size_t>(e.length));
    from = e.next;
  }
  return true;
}

}  // namespace

extern "C" {

PLTstatus g7TrafoToString(SetOfStrings valueSet, string* valueString, integer* mfail) {
  static const char* const kLabel = "g7TrafoToString";
  feput_trace_start(kLabel);
  if (mfail)
    *mfail = 0;
  if (valueString)
    *valueString = nullptr;
  std::string joined;
  if (valueSet && valueString) {
    int n = low_set_size(valueSet);
    feput_trace(kLabel, "Number of matric elements: %d", n);
    for (int i = 0; i < n; ++i) {
      const char* value = low_set_get_str(valueSet, i);
      if (value) {
        joined += value;
        joined += ' ';
      } else {
        feput_trace(kLabel, "Warning: EMPTY STRING");
      }
    }
    if (!joined.empty())
      *valueString = sys_string_dup(joined.c_str());
  }
  feput_trace_end(kLabel, 0, mfail ? *mfail : 0);
  return 0;
}

PLTstatus g7StringToTrafo(VYDConstString valueString, SetOfStrings* valueSet, integer* mfail) {
  static const char* const kLabel = "g7StringToTrafo";
  feput_trace_start(kLabel);
  if (mfail)
    *mfail = 0;
  if (valueSet) {
    *valueSet = low_set_create_str(kCells);
    if (valueString) {
      feput_trace(kLabel, "Matric string = [%s]", valueString);
      std::vector<std::string> cells;
      if (read_cells(kLabel, valueString, cells))
        for (const std::string& cell : cells)
          low_set_add_str(*valueSet, cell.c_str());
    }
  }
  feput_trace_end(kLabel, 0, mfail ? *mfail : 0);
  return 0;
}

}  // extern "C"
