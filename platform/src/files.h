// The containment rule of the files a vault directory or a work location holds. Private
// to the platform library.
#ifndef PLT_SRC_FILES_H
#define PLT_SRC_FILES_H

#include <string>

#include "plt/types.h"

namespace plt {

// Whether `path` on `host` lies in the location `owner` (its HostName and FullPath): below
// its directory by name, with no "." or ".." on the way, and still below the place the
// directory resolves to once every symbolic link on the way is followed (a location that
// is itself a link is its target). A path longer than the machine names, whose links
// cannot be followed, lies in none. On a host that is not declared only the names count.
bool heldByLocation(ObjectPtr owner, const std::string& host, const std::string& path);
// Whether the FullPath that a file object holds lies in the location it names as its
// owner; false too when the owner is not stored.
bool inItsLocation(ObjectPtr file);

}  // namespace plt

#endif
