/* Protocol lines of the DMU export: each entry is the GMT time stamp, one blank and the
 * text. */
#ifndef VYD_VYDUTIL_X7PROT_H
#define VYD_VYDUTIL_X7PROT_H
#include "plt/plt.h"
PLT_BEGIN_C

/* Appends the entry made of the current GMT date and time, a blank and `text` to the set
 * (a copy of its own); always 0. */
PLTstatus x7AddProtFileEntry(SetOfStrings protSet, string text);

PLT_END_C
#endif
