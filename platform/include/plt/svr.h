/* The method server's main: serves the messages of one platform home on a Unix-domain
 * socket in the home. fepsvr, vydsvr and zyrsvr are this main with their own table. */
#ifndef PLT_SVR_H
#define PLT_SVR_H
#include "plt/types.h"
PLT_BEGIN_C

/* Options: --home DIR (else $PLT_HOME), --help. Opens the home, registers `own` (may be
 * null), then the lookups of the libraries that PLT_METHOD_LIBRARIES lists (blank, comma
 * or colon separated; a name without "/" is looked for in the lib directory beside the
 * program's bin directory, then by the loader), and serves HOME/server.sock (mode 0600,
 * peers of the server's own user only) until SIGTERM or SIGINT. A request of a message
 * declared in the schema's *.msgdecl files must carry the vector its stub builds. A home
 * that other users can write is refused. HOME/server.lock keeps a
 * second server of the same home out. Answers the exit status: 0 after a clean stop, 1
 * when the server could not start, 2 for a usage error. */
int pltServerMain(int argc, char** argv, getMethodPtr_t own);
/* What the server serves, as its --help says it ("the generic layer's messages"); called
 * before pltServerMain. */
void pltServerDescribe(const char* what);

PLT_END_C
#endif
