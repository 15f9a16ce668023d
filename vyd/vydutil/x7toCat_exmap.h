/* What the exchange-map steps of a transfer to CATIA share: the separator of a path in the
 * exchange map, the request kinds that ask the session what it has, the session's answer
 * for one file, and the braced list texts of the exchange objects. Internal to the
 * transfer's units. */
#ifndef VYD_VYDUTIL_X7TOCAT_EXMAP_H
#define VYD_VYDUTIL_X7TOCAT_EXMAP_H

#include <string>

#include "plt/types.h"
#include "sysutil/sys_objset.h"

namespace x7exmap {

// "/" when the exchange map holds a "/" anywhere, else "\".
std::string separatorOf(const char* exchange);
// The re-read kinds of request: only they look for the file in the session.
bool isRereadKind(const char* request);

enum class Presence { absent, open, current };
// open: CATIA has a file of that name open; current: the exchange map holds the file with
// the vault's modification time (two empty times count as equal).
Presence inContext(sysObjSet* context, const char* fileName, ObjectPtr file, const char* label);

// Appends one braced element to a list text (nlsStrFree); an empty element stays a blank.
void appendListElement(string* list, const char* element);

}  // namespace x7exmap

#endif
