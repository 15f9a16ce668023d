// What the adding and the removal of part and model instances in the workbench tree
// share: the display relations of the context, the items standing for a part, and the
// lookup of a relation and its child below the parent part.
#ifndef VYD_SRC_X0WKBNCH_INSTANCES_H
#define VYD_SRC_X0WKBNCH_INSTANCES_H

#include "fep/src/g0Tree.h"
#include "plt/plt.h"

extern "C" {
/* Appends to *Relations and *Parts every reference of partObj (g3ExpandRefsCus of
 * classname) whose relation is one of RelIDs with the child part of PartIDs at the same
 * position; an empty placeholder left there by the assembly lookup makes room first. */
PLTstatus x7AddRefsViaObid(PLTconstString classname, ObjectPtr partObj, SetOfStrings RelIDs, SetOfStrings PartIDs,
                           SetOfObjects* Relations, SetOfObjects* Parts, integer* mfail);
}

namespace x0inst {

// The check of the ten arguments every instance change takes (all but the matrix flag).
PLTstatus instanceArgs(const char* func, ObjectPtr thisObj, ObjectPtr ctxObj, const char* sParentObid,
                       const char* sParentDbName, const char* sRelObid, const char* sRelDbName, const char* sChildObid,
                       const char* sChildDbName, integer* mfail);
// The context's own display relations (changed in place).
SetOfObjects displayList(ObjectPtr ctx);
// The child item of a display relation, the relation's own.
ObjectPtr member(ObjectPtr rel);
// 1 when the item stands for the part: the first relation to its part names it.
bool standsFor(ObjectPtr item, const char* partObid);
// VYD_USE_DB_NAME is exactly "ON".
bool useDbNames();
PLTstatus parentPart(const char* label, const char* obid, const char* dbName, bool db, g0tree::Obj& part,
                     integer* mfail);
// The relation and child below the parent, through its assembly relations and its
// references; none ("Relation and Child not found") unless exactly one pair is found.
PLTstatus relationAndChild(const char* label, const char* wbClass, ObjectPtr parent, const char* relObid,
                           const char* childObid, g0tree::Obj& rel, g0tree::Obj& child, integer* mfail);
// The display relations take over the relation's attributes and are redrawn at once.
PLTstatus refresh(const char* label, SetOfObjects shownRels, ObjectPtr rel, integer* mfail);
// The item shown expanded with every child it has now.
PLTstatus redisplay(const char* label, ObjectPtr ctx, ObjectPtr item, integer* mfail);

}  // namespace x0inst

#endif
