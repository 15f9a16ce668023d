/* Object helpers between classes, class prompts, and the date and time text. */
#ifndef PLT_OBJUTIL_H
#define PLT_OBJUTIL_H
#include "plt/types.h"
PLT_BEGIN_C

/* Copies into `to` every string and integer attribute that the classes of both objects
 * have, OBID included (the class stays `to`'s). `usage` is accepted and not read. */
PLTstatus objCopyLikeAttributesWithUsage(ObjectPtr to, ObjectPtr from, int usage);
/* The display label of a class (its name, while the schema declares no prompts); the
 * schema's text. An unknown class gives 30. */
PLTstatus metaGetPromptFromTag(MetaPtr meta, PLTconstString cls, string* prompt);
/* The local date and time as "YYYY/MM/DD HH:MM:SS", a new platform string. */
PLTstatus sysGetDateTime(string* dateTime);

PLT_END_C
#endif
