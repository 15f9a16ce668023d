// The message lines the save road collects for the CAD side: catalogue texts with the
// displayed names of two objects, trimmed at the right and appended to the caller's set.
#ifndef VYD_SRC_X3LINES_H
#define VYD_SRC_X3LINES_H

#include <string>

#include "plt/types.h"

namespace x3 {

// The object's displayed name, as the platform fills it.
PLTstatus displayedName(ObjectPtr obj, std::string* name, integer* mfail);

// The text of `id` with "DISP1" and "DISP2", without its trailing white space, appended
// to `lines`.
PLTstatus appendPairText(const char* id, const std::string& disp1, const std::string& disp2, SetOfStrings lines);

// The same with the displayed names of the two objects.
PLTstatus appendObjectsText(const char* id, ObjectPtr first, ObjectPtr second, SetOfStrings lines, integer* mfail);

// A platform text, trimmed at the right, appended to `lines`; the text is released.
void appendTrimmed(SetOfStrings lines, string text);

}  // namespace x3

#endif
