// What the model, component and container saves share: the copy of one saved file from
// the exchange map into its work location, and the keeps of the former files. While a
// save runs, every copy moves the former file aside (under the user's backup name, else a
// temporary name beside it) and records it, so that a save that fails after the copy puts
// the former file back, and one that commits removes only the temporary keeps.
#ifndef VYD_SRC_G0GENSAVE_H
#define VYD_SRC_G0GENSAVE_H

#include <string>
#include <vector>

#include "plt/types.h"
#include "sysutil/sys_objset.h"

namespace g0save {

// A step's end: a failing status or a set mfail.
inline bool failed(PLTstatus dstat, const integer* mfail) { return dstat != 0 || *mfail != 0; }

// An attribute's text, empty when unset.
std::string textOf(ObjectPtr obj, const char* attr);

struct Keep {
  std::string host, user, target, keepPath;
  bool former = false;     // a former file was moved aside (else the target is new)
  bool temporary = false;  // the keep goes once the save is committed
};

// The keeps of the save that runs on this thread; while one is open, the copy steps
// record into it.
class SaveKeeps {
 public:
  SaveKeeps();
  ~SaveKeeps();  // a save left open is undone
  SaveKeeps(const SaveKeeps&) = delete;
  SaveKeeps& operator=(const SaveKeeps&) = delete;
  // The save is stored: the temporary keeps go, the user's backups stay.
  void commit();
  // The save failed: every former file is put back, every new one removed, latest first.
  void undo();
  static SaveKeeps* current();
  std::vector<Keep> keeps;

 private:
  SaveKeeps* outer_;
};

// Copies `source` (read on the exchange-map host as the session's user) to `target` on
// the work-location host as `owner` through x3CopyWorklocDir of "x0WkBnch" with access
// mode 2, unless both name the same file. `backupName` is the user's backup name or none.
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

// The object stored in one frame on its class. A failing update (its status or its
// failure value) clears the frame; the failure value becomes mfail.
PLTstatus storeInFrame(ObjectPtr obj, integer* mfail);

}  // namespace g0save

#endif
