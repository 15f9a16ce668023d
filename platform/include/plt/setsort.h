/* String sets sorted in place. */
#ifndef PLT_SETSORT_H
#define PLT_SETSORT_H
#include "plt/types.h"
PLT_BEGIN_C

/* Sorts a string set in place by the byte order of its texts (equal texts keep their
 * order). 10 for a null set. */
PLTstatus low_set_gsort_str(SetPtr set);

PLT_END_C
#endif
