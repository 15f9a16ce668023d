/* The platform's one revision order, the stored access rules and the browser window
 * close: what the expansion messages in a context (CompareRevisions, ExpSetForUses,
 * ExpSetForUsdBy, ValidateForExpandCtxt) and ValidateMsgAccess rest on. A context object
 * (class PltCtx) with DbScoped "+" sees the objects whose CurDbName is in its DbScope list;
 * without it, every database. */
#ifndef PLT_CONTEXT_H
#define PLT_CONTEXT_H
#include "plt/types.h"
PLT_BEGIN_C

/* -1 when `a` is the lower revision, 0 when equal, 1 when higher: a longer revision is
 * higher, equal lengths compare by byte order; null is the empty text. */
int pltCompareRevisions(PLTconstString a, PLTconstString b);

/* Stores a rule that refuses `user` ("*": every user) to send `message` to objects of
 * `cls` or below; ValidateMsgAccess allows what no rule refuses. */
PLTstatus pltAddAccessRule(PLTconstString user, PLTconstString cls, PLTconstString message);

/* Closes the session's current browser window; 30 when there is none. */
PLTstatus uiCloseBrowserWindow(void);

PLT_END_C
#endif
