/* Sorting a set of objects in place by a comparison of the caller's. */
#ifndef PLT_OBJSETSORT_H
#define PLT_OBJSETSORT_H
#include "plt/types.h"
PLT_BEGIN_C

/* Orders the members of the object set by `compare` (negative, 0 or positive, as strcmp);
 * members that compare equal keep their order. A null set is sorted; no comparison gives
 * 10. The members stay the caller's. */
PLTstatus low_set_gsort(SetOfObjects set, int (*compare)(ObjectPtr a, ObjectPtr b));

PLT_END_C
#endif
