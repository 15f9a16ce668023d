/* Sessions: the user, the work host and the name of each client session. One process may
 * serve several sessions; the calls answer for the current one. Texts stay the platform's. */
#ifndef PLT_SM_H
#define PLT_SM_H
#include "plt/types.h"
PLT_BEGIN_C

/* The host the platform runs on (the home's PLT_LOCAL_HOST). */
PLTstatus smGetHostName(string* host);
PLTstatus smGetSessionUsrName(string* user);
PLTstatus smGetSessionCurWrkHost(string* host);
/* The name under which the current session was declared. */
PLTstatus smGetSessionName(string* name);
/* The host from which the current session was opened: its first work host. */
PLTstatus smGetSessionOrigin(string* host);
/* Makes the session called `name` current, creating it, with this user and work host
 * (null keeps what the session has). */
PLTstatus smSetSession(PLTconstString user, PLTconstString host, PLTconstString name);

PLT_END_C
#endif
