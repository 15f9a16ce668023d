/* Relation objects made in memory. */
#ifndef PLT_CONSTRUCTREL_H
#define PLT_CONSTRUCTREL_H
#include "plt/types.h"
PLT_BEGIN_C

/* *rel: a new relation object of `relClass` from `left` to `right`, in memory and not
 * stored: "Left" and "Right" hold the two objects' OBIDs, and "LeftMember" and
 * "RightMember" the objects themselves where the class has them. A class without "Left"
 * and "Right" gives 30; a missing argument 10. */
PLTstatus ConstructRelation(PLTconstString relClass, ObjectPtr left, ObjectPtr right, ObjectPtr* rel);

PLT_END_C
#endif
