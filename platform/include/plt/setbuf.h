/* A string set as one buffer. */
#ifndef PLT_SETBUF_H
#define PLT_SETBUF_H
#include "plt/types.h"
PLT_BEGIN_C

/* The strings of the set joined into one new platform string, a "\n" between two lines
 * (none after the last), so that a text written as one element of a line file and read
 * back as its lines is joined to the text it was; "" for an empty or null set. */
string low_set_set2buf(SetPtr set);

PLT_END_C
#endif
