/* What a transfer to the viewer or to CATIA lets through of the children of an item:
 * the site's exit decides by part, and every child of a dropped part leaves with its
 * workbench relation. */
#ifndef VYD_VYDUTIL_X7TOVIEW_H
#define VYD_VYDUTIL_X7TOVIEW_H
#include "plt/types.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* itemObjs and relObjs are parallel; the entries removed are disposed of here, the kept
 * ones stay the caller's in their former order. mfail 1001 for sets of unequal size, a
 * missing item or part, or an item without exactly one origin relation. */
PLTstatus x7FilterItemsToSend(VYDConstString sTargetSystem, SetOfObjects* itemObjs, SetOfObjects* relObjs,
                              integer* mfail);

PLT_END_C
#endif
