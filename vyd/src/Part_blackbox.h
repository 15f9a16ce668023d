/* The part's black-box files (Part_blackbox.cpp): the file-level lookup of a registered
 * file object by its name. */
#ifndef VYD_SRC_PART_BLACKBOX_H
#define VYD_SRC_PART_BLACKBOX_H

#include "plt/types.h"

PLT_BEGIN_C

/* The file object of class `fileType` (or below) whose WorkingRelativePath is `fileName`:
 * *fileObj a copy for the caller when exactly one is registered, null for none or
 * several. mfail is set to 0; a failing query gives its status or failure. */
PLTstatus x7GetRegisteredFileObj(PLTconstString fileType, PLTconstString fileName, ObjectPtr* fileObj,
                                 integer* mfail);

PLT_END_C

#endif
