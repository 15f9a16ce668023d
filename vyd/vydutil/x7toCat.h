/* Orders to a CATIA V5 session, through the sender program on the method server's host
 * or, on the VYDCITRIX road, over TCP to the V5 listener named by the listener-information
 * file; and the product's protocol version. */
#ifndef VYD_VYDUTIL_X7TOCAT_H
#define VYD_VYDUTIL_X7TOCAT_H
#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

PLTstatus x7SendOrderToV5(SetOfStrings vArgs, integer* mfail);
PLTstatus x7GetHostAndPort(string* host, integer* port, integer* mfail);
PLTstatus x7SendToV5Lis(string host, integer port, VYDConstString command, integer* mfail);
PLTstatus x7GetVYDVersionInt(integer* iVYDMainVersion, integer* iVYDSubVersion, integer* mfail);
PLTstatus x7CheckVYDVersion(sysObjSet* vObjMgr, integer* mfail);

PLT_END_C
#endif
