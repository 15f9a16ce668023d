/* Configuration: plt.cfg of the platform home, KEY=VALUE lines and [host NAME] sections. */
#ifndef PLT_CFG_H
#define PLT_CFG_H
#include "plt/types.h"
PLT_BEGIN_C

/* *value is the platform's text (not freed by the caller), or null with status 0 when the
 * key is not set; an empty value is a value. A host bound with cfgSetHostName is looked
 * up in its [host NAME] section first. */
PLTstatus cfgGetValue(PLTconstString key, string* value);
/* Binds later lookups of the process to a host; null sets it back to none. */
PLTstatus cfgSetHostName(PLTconstString host);

PLT_END_C
#endif
