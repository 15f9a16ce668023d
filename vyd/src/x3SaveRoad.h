// What the file exits of the save road share: the message lines they collect for the CAD
// side (catalogue texts with the displayed names of two objects, trimmed at the right and
// appended to the caller's set), and the store of one object in a frame of its own.
#ifndef VYD_SRC_X3SAVEROAD_H
#define VYD_SRC_X3SAVEROAD_H

#include <functional>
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

// The same with steps of the caller inside the frame before the store: a step's failing
// status or its failure code (`*failure`) clears the frame as a failed store does.
PLTstatus storeInOwnFrame(ObjectPtr obj, const std::function<PLTstatus(integer* failure)>& steps, integer* mfail);

// A file copied to `path` on `host` registered as a file object of `cls`: any failure of
// either registration step (status or *mfail), or no object to register, removes the copy
// again (as `user`); *regObj is the new object, none otherwise.
PLTstatus registerCopied(const char* label, const char* cls, const char* host, const char* user, const char* path,
                         ObjectPtr* regObj, integer* mfail);

// A CATIA file of the exchange map copied into the user's product work location and
// registered there as a new file object of `cls`, which then gets its class's post step
// `post`: the component data's creation, and the product data's made the same way. The
// work location must not hold the file yet and the exchange map's file must be readable
// (both refusals shown, 1001); a refused registration leaves no copy behind.
PLTstatus createDataFile(const char* label, const char* cls, const char* xmapPath, const char* newFileName,
                         PLTstatus (*post)(PLTconstString, int, ObjectPtr, integer*), ObjectPtr* newRegFileObj,
                         integer* mfail);

}  // namespace x3

#endif
