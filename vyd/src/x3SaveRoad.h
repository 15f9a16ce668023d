// What the file exits of the save road share: the message lines they collect for the CAD
// side (catalogue texts with the displayed names of two objects, trimmed at the right and
// appended to the caller's set), and the store of one object in a frame of its own.
#ifndef VYD_SRC_X3SAVEROAD_H
#define VYD_SRC_X3SAVEROAD_H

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

// The object stored in a database frame on its class: the store's own failure code
// becomes *mfail and clears the frame, as does a failing status; otherwise the frame ends.
PLTstatus storeInOwnFrame(ObjectPtr obj, integer* mfail);

}  // namespace x3

#endif
