// The mark of a workbench tree node, shared by the CATIA items and the model
// representations: only the exact text "x4MarkOn" marks, and one rule turns a toggle or
// a set request into the new mark.
#ifndef VYD_SRC_X0MARK_H
#define VYD_SRC_X0MARK_H

#include <cstring>

namespace x0mark {

inline bool isMarked(const char* mark) { return mark && std::strcmp(mark, "x4MarkOn") == 0; }

// bMark 0 always unmarks; with bMark set a toggle unmarks a marked node, else it marks.
inline const char* newMark(const char* current, int bToggle, int bMark) {
  return (isMarked(current) && bToggle) || !bMark ? "x4MarkOff" : "x4MarkOn";
}

}  // namespace x0mark

#endif
