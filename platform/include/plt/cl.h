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
/* One line telling why the last client call failed (empty when none did). */
PLTconstString clLastError(void);

PLT_END_C
#endif
