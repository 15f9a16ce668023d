/* The platform home: a directory with the store (home.db, journal.db), the configuration
 * plt.cfg, the host roots under hosts/ and the vault under vault/. One home is open per
 * process at a time. */
#ifndef PLT_HOME_H
#define PLT_HOME_H
#include "plt/types.h"
PLT_BEGIN_C

/* Makes a new home in `dir` (created when missing; an existing home gives 10), with a
 * plt.cfg that declares the local host `host` (null: this machine's name) and its root. */
PLTstatus pltHomeCreate(PLTconstString dir, PLTconstString host);
/* Opens a home: configuration, store, and the schema and catalogue of `schemaDir`, else of
 * the home's schema/ directory when it has one, else of the schema the platform was built
 * with. The process's session is named "local", for $USER on the local host. */
PLTstatus pltHomeOpen(PLTconstString dir, PLTconstString schemaDir);
/* Closes the open home; open frames are rolled back. No home open does nothing. */
PLTstatus pltHomeClose(void);
/* The directory of the open home, null when none is open. */
PLTconstString pltHomeDir(void);

PLT_END_C
#endif
