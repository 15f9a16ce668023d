/* Protocol lines of the DMU export: each entry is the GMT time stamp, one blank and the
 * text; and the name parts a DMU file name may hold. */
#ifndef VYD_VYDUTIL_X7PROT_H
#define VYD_VYDUTIL_X7PROT_H
#include "plt/plt.h"
PLT_BEGIN_C

/* Appends the entry made of the current GMT date and time, a blank and `text` to the set
 * (a copy of its own); always 0. */
PLTstatus x7AddProtFileEntry(SetOfStrings protSet, string text);

/* 1 when a part number, revision or context can be part of a DMU file name: it holds
 * neither the separator (none: not tested) nor "/" or "\" and is not "." or "..". */
int x7IsDmuNamePart(const char* part, const char* sep);

PLT_END_C
#endif
