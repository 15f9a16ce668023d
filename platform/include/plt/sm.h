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

/* The session's database scope: queries that name no database see only the objects whose
 * CurDbName is this name, and objects stored without CurDbName get it. Null or empty
 * (the start) lets queries see every database of the home. A session works in the home's
 * database (PLT_DB_NAME of plt.cfg, which `plt init` writes): without a scope,
 * smGetSessionDbName answers it and objects stored without CurDbName get it. *dbName stays
 * the platform's (null without scope and without a home database). */
PLTstatus smSetSessionDbName(PLTconstString dbName);
/* The same with several databases: queries that name no database see those of the set
 * (none for an empty set); objects stored without CurDbName get the first. */
PLTstatus smSetSessionDbScope(SetOfStrings databases);
PLTstatus smGetSessionDbName(string* dbName);

/* A new string set of the session's database scope, for the caller to destroy; null when
 * the session is not scoped (it sees every database; smSetSessionDbName(null) puts that
 * back). */
PLTstatus smGetSessionDbScope(SetOfStrings* databases);

/* The session's GUI mode: 0 switches the user interface of the current session off,
 * any other value on again; a session starts with it on. smGetSessionGUIMode answers 1 or
 * 0 (0 also without a session). */
PLTstatus smSetSessionGUIMode(int mode);
PLTstatus smGetSessionGUIMode(int* mode);

PLT_END_C
#endif
