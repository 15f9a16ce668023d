/* Object helpers between classes, and the date and time text. */
#ifndef PLT_OBJUTIL_H
#define PLT_OBJUTIL_H
#include "plt/types.h"
PLT_BEGIN_C

/* Copies into `to` every string and integer attribute that the classes of both objects
 * have, OBID included (the class stays `to`'s). `usage` is accepted and not read. */
PLTstatus objCopyLikeAttributesWithUsage(ObjectPtr to, ObjectPtr from, int usage);
/* The same with usage 0: every string and integer attribute both classes have, OBID
 * included, from `from` onto `to`. */
PLTstatus objCopyLikeAttributes(ObjectPtr to, ObjectPtr from);
/* The value of a string or integer attribute as the browser shows it: the stored form
 * (a value-list attribute's stored value, not its user-interface text), the object's
 * text, null when unset; as objGetAttribute for the statuses. */
PLTstatus objGetBrowserAttribute(ObjectPtr obj, PLTconstString attr, string* value);
/* Frees the list of bad arguments that a dialog validation hands back (the attribute
 * names it refused) and sets *badArgs to null; null or an empty list does nothing. */
PLTstatus ulyFreeBadArgs(SetOfStrings* badArgs);
/* metaGetPromptFromTag, the display label of a class or attribute, is in plt/meta.h. */
/* The local date and time as "YYYY/MM/DD HH:MM:SS", a new platform string. */
PLTstatus sysGetDateTime(string* dateTime);

/* Copies into `to` the system attributes of `from` that `to`'s class declares:
 * CurDbName, OwnerName, CreationDate, LastUpdate, and the OBID always; one unset in
 * `from` becomes unset in `to`. The class stays `to`'s. */
PLTstatus objCopySystemAttributes(ObjectPtr to, ObjectPtr from);

PLT_END_C
#endif
