/* Small utilities of the exchange road: copying and linking CATIA files between hosts
 * with a backup of the target, unit conversion between millimetres and inches, and the
 * multiple-occurrence test of an OBID among assembly relations, and the restoring of the
 * workbench context object. */
#ifndef VYD_VYDUTIL_X7FUNCS_H
#define VYD_VYDUTIL_X7FUNCS_H
#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* Copying and linking. */
int x7CheckLink(VYDConstString targetSystem);
PLTstatus x7CopyOrLinkCATIAFile(VYDConstString className, VYDConstString targetSystem, int bCreateLink,
                                VYDConstString sHost, VYDConstString sUser, VYDConstString sFullPath,
                                VYDConstString dHost, VYDConstString dUser, VYDConstString dFullPath,
                                integer* mfail);
PLTstatus x7CopyWorklocDir(VYDConstString host, VYDConstString user, VYDConstString dhost, VYDConstString duser,
                           VYDConstString sourcefile, VYDConstString targetfile, VYDConstString backupfilename,
                           integer a_mode, integer* mfail);
PLTstatus x7CreateLink(VYDConstString host, VYDConstString user, VYDConstString dhost, VYDConstString duser,
                       VYDConstString sourcefile, VYDConstString targetfile, integer a_mode, integer* link_rtncode,
                       integer* mfail);
PLTstatus x7CreateSoftLink(VYDConstString sourcefile, VYDConstString targetfile, VYDConstString host,
                           VYDConstString user, integer* a_rtncode, integer* mfail);

/* The workbench context object: restored from the session's store, made anew when it is
 * missing, removed or of another class. x0CtxObjCache holds the one a transfer restored
 * for the message being served; it is disposed of and cleared when that message returns. */
extern ObjectPtr x0CtxObjCache;
PLTstatus x7ReStoreCtx(VYDConstString className, ObjectPtr* ctxObj, integer* mfail);

/* Units and occurrences. */
/* Sets the session's database scope to the databases selected ("+") in the user's database
 * selection preference; no entries leave the scope as it was. */
PLTstatus x7SetDbScopeFrmPref(integer* mfail);
PLTstatus x7ConvertMMToInch(VYDConstString strMM, string* strInch, integer* mfail);
PLTstatus x7ConvertInchToMM(VYDConstString strInch, string* strMM, integer* mfail);
PLTstatus x7CheckForMultiOccurance(VYDConstString obid, SetOfStrings catiaAssRels, int* hasMultiOcc,
                                   integer* mfail);

/* The document components of a request kept in the workbench's component information
 * object, in place of the previous request's. */
PLTstatus x7SetCmpExtLocs(sysObjSet* vObjMgr, integer* mfail);

/* A working copy of a model for the caller to dispose: the copy that the hook
 * g3SupplyObject hands over, or else a copy of modObj. A failing hook returns its status,
 * an mfail of the hook comes back with no copy. */
PLTstatus x7SupplyObject(ObjectPtr modObj, ObjectPtr* nModObj, integer* mfail);

PLT_END_C
#endif
