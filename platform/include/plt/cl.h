/* Client of a method server: connects to the server of a platform home and makes msgSend
 * of the process forward every message there. The home is named by --home DIR (or
 * --home=DIR) on the command line given to clInitMB2, else by $PLT_HOME. */
#ifndef PLT_CL_H
#define PLT_CL_H
#include "plt/types.h"
PLT_BEGIN_C

/* Takes the home from the arguments or the environment; first call. A --home without a
 * directory gives 10. The arguments are left as they are. */
PLTstatus clInitMB2(int argc, char*** argv, void* reserved);
/* Connects to the home's server: 70 when no home is named or no server answers. */
PLTstatus clTestNetwork(void);
/* Opens the home in this process (configuration and schema; unless a home is open
 * already), declares the session to the server and forwards msgSend from then on. The
 * session: user of the process, work host $PLT_WORK_HOST else the home's local host,
 * name $PLT_SESSION else "USER@HOST:PID". */
PLTstatus clInitialize2(int flags);
/* Ends the session with the server; msgSend routes in-process again. */
PLTstatus clLogout(void);
/* Closes the home if clInitialize2 opened it. */
PLTstatus clTerminate(void);
/* Drops the connection to the server, if any is left. */
PLTstatus clReleaseServers(void);
/* What the server lacked for this client: the sends its messages made since the session was
 * declared that found no method there (status 20, nested sends included), distinct, in the
 * order first met, as "CLASS MESSAGE" (" (parent)" after one with the parent flag): the
 * first 16, and in *more (may be null) how many later sends, none of those, it did not keep; and
 * the method libraries the server loaded, "PROGRAM's own table" first when it has one, then
 * the names its PLT_METHOD_LIBRARIES and PLT_SITE_METHOD_LIBRARIES gave. New sets of
 * strings the caller destroys, null when the call fails: 70 without a server that answers. */
PLTstatus clUnansweredSends(SetOfStrings* sends, SetOfStrings* libraries, integer* more);
/* One line telling why the last client call failed (empty when none did). */
PLTconstString clLastError(void);

PLT_END_C
#endif
