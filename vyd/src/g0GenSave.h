// What the model, component and container saves share: the copy of one saved file from
// the exchange map into its work location, and the keeps of the former files. Every copy
// moves the former file aside (under the user's backup name, else a temporary name beside
// it) and hands it to the platform's frames (dbKeepFile), so that the former file comes
// back when the save's frame, or a caller's frame around it, is cleared, and a temporary
// keep goes when the outermost frame ends. A copy that has no name to keep the former
// file under is refused.
#ifndef VYD_SRC_G0GENSAVE_H
#define VYD_SRC_G0GENSAVE_H

#include <string>

#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7SaveFrame.h"

namespace g0save {

// A step's end: a failing status or a set mfail.
inline bool failed(PLTstatus dstat, const integer* mfail) { return dstat != 0 || *mfail != 0; }

// An attribute's text, empty when unset.
std::string textOf(ObjectPtr obj, const char* attr);

// Copies `source` (read on the exchange-map host as the session's user) to `target` on
// the work-location host as `owner` through x3CopyWorklocDir of "x0WkBnch" with access
// mode 2, unless both name the same file. `backupName` is the user's backup name or none.
// A former target that no name can be made to keep it under, or a target that could not
// be looked at for another cause than its absence, refuses the copy: it shows
// "83x0WkBnch001" and sets mfail 1001, the former file in place.
PLTstatus copyToWorkloc(const char* label, const char* xmapHost, const char* wlHost, const char* owner,
                        const char* source, const char* target, const char* backupName, integer* mfail);

// What a copy step reads of the file object: path, host, owner, and the exchange-map host.
struct Place {
  std::string path, host, owner, xmapHost;
  bool hasPath = false;
};
PLTstatus readPlace(ObjectPtr obj, Place* place, integer* mfail);

// The user's backup name for the work-location file (x3CreateBackupFileName with the
// path's last component), empty for none.
PLTstatus backupName(const Place& place, std::string* name, bool* has, integer* mfail);

// The copy step of a component or container: one given file, copied unless it is the
// work-location file already.
PLTstatus copyOneFile(const char* label, ObjectPtr obj, const char* file, integer* mfail);

// The file an exchange object in one-line form names ("EXTERNAL_LOCATION" with an
// "OPCODE" slot, else "PATH") under the server's name; *parsed the object read (the
// caller removes it), *server none when it names no file.
PLTstatus savedFileName(const char* exchangeObject, sysObj** parsed, string* server, integer* mfail);

// Begins the save's own frame on the object's class: the former vault files the save
// replaces follow it, so clearing it (on every way out but its end) puts them back and
// stores nothing of the save.
PLTstatus beginSaveFrame(x7::SaveFrame& frame, ObjectPtr obj, integer* mfail);

// The object stored in one frame on its class. A failing update (its status or its
// failure value) clears the frame; the failure value becomes mfail.
PLTstatus storeInFrame(ObjectPtr obj, integer* mfail);

}  // namespace g0save

#endif
