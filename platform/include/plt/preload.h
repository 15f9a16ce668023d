/* Objects read from the store ahead of their lookups: a caller that reads many objects in
 * one query hands copies here, and the lookups that would load them one by one take them
 * from here instead, as long as the store has not changed since they were read (see
 * storestamp.h). The objects stay until the caller drops them. */
#ifndef PLT_PRELOAD_H
#define PLT_PRELOAD_H
#include "plt/storestamp.h"
#include "plt/types.h"
PLT_BEGIN_C

/* Keeps a copy of `obj` (a stored object, by its OBID) as read at the store's stamp
 * `stamp`; an object kept already under the OBID is replaced. No object, OBID or stamp
 * gives 10. */
PLTstatus dbPreloadKeep(ObjectPtr obj, const PLTstoreStamp* stamp);
/* 1 and a new copy in *obj when the object is kept and the store is as it was read; else
 * 0 and *obj null. A kept object the store changed since is dropped with every other. */
int dbPreloaded(PLTconstString obid, ObjectPtr* obj);
/* Drops what is kept under the OBID, if anything. */
void dbPreloadDrop(PLTconstString obid);

PLT_END_C
#endif
