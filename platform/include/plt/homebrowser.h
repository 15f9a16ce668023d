/* The user's home collection and single objects shown in the browser: the platform's
 * class messages FindHomeObject and ShowOneInBrowser (reached through msgSend, stubs in
 * pltmess), and what ShowOneInBrowser recorded for the session. */
#ifndef PLT_HOMEBROWSER_H
#define PLT_HOMEBROWSER_H
#include "plt/types.h"
PLT_BEGIN_C

/* FindHomeObject (class message: className, integer mode, ObjectPtr* homeObj out,
 * integer* indicator out, mfail): the stored objects of the class and its subclasses whose
 * OwnerName is the session's user. Exactly one: indicator 2 and a copy, the caller's;
 * none: indicator 0; several: indicator 1; no object is answered then. The mode is
 * accepted for the sender's sake and not read.
 *
 * ShowOneInBrowser (class message: the browser class, integer mode, the object, a second
 * object, a background object and a further object, the last three may be null; mfail):
 * recorded for the session. Mode 1 shows the object below the background object (the
 * second object, when given, is the relation that reaches it), or at the top of the
 * current window when there is none; mode 2 with a workbench object takes what is shown
 * below it out of its window; mode 4 shows the object below the collection given as the
 * background object through the relation given as the second object, in the view
 * "ItemsInCollection" (both are required, else status 10); any other mode is only
 * recorded. */

/* The session's ShowOneInBrowser calls as a new platform string, one line each, oldest
 * first: "CLASS MODE OBJ SECOND BACKGROUND FURTHER" with OBIDs, "-" for a null object. */
PLTstatus uiShowOneInBrowserCalls(string* text);

PLT_END_C
#endif
