// The CATProcess file of a process part: its copy from the exchange map into the vault and
// its location in the exchange map. The synchronisation's process nodes and the save's
// CATProcess objects both use them.
#ifndef VYD_SRC_X3SYNCHPROCESS_H
#define VYD_SRC_X3SYNCHPROCESS_H

#include "plt/types.h"

namespace x7 {
class SaveFrame;
}

// Copies the source file in binary form over the target. The transfer goes to a file beside
// the target, which takes the target's name only after a good transfer, so a failed copy
// leaves the former file as it was. With a frame, the former file is kept aside until the
// frame has ended (and comes back when it is cleared) and a new target goes when the frame
// is cleared; without one it is replaced at once. A target that is not there yet is no
// failure; one that cannot be reached (denied, undeclared) fails with *mfail 1001 and
// nothing removed, as does a failed transfer. A failing platform status is returned.
PLTstatus x7CopyCatProcessFile(PLTconstString srcHost, PLTconstString srcUser, PLTconstString srcPath,
                               PLTconstString tgtHost, PLTconstString tgtUser, PLTconstString tgtPath,
                               x7::SaveFrame* frame, integer* mfail);

// *location (a new platform string, or none): the exchange map, the separator of the OS
// type of `host` for `user` and the file object's RelativePath. An OS type other than
// "UNIX" or "WINDOWS", or none, gives no location and no failure; a missing exchange map
// fails as its reading does.
PLTstatus x7GetProcessFileLocation(ObjectPtr fileObj, PLTconstString host, PLTconstString user, string* location,
                                   integer* mfail);

#endif
