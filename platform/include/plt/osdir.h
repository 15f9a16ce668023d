/* Directories made on a declared host for an account. */
#ifndef PLT_OSDIR_H
#define PLT_OSDIR_H
#include "plt/types.h"
PLT_BEGIN_C

/* Creates the directory `path` with the permission bits `mode` (less the process's umask).
 * 0 when created; the parent missing 30; the entry there already, the parent not writable
 * for the account or the creation failing 50; an undeclared host, unknown account or bad
 * path 10. */
PLTstatus osCreateDir(PLTconstString host, PLTconstString account, PLTconstString path, integer mode);

PLT_END_C
#endif
