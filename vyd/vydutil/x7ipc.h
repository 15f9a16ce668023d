/* The readers of the CAD side's smaller requests (document components, attributes asked
 * for, a relation update), the answer object manager of an attribute request, and the two
 * short answers that give a request up towards the CAD-side listener. */
#ifndef VYD_VYDUTIL_X7IPC_H
#define VYD_VYDUTIL_X7IPC_H
#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* Readers: every set, name-value set, string and object manager they create is the
 * caller's. */
PLTstatus x7ReadIpcDocComps(const sysObjSet* vObjMgr, VYDConstString doc_desc, SetOfStrings* doccoms,
                            SetOfStrings* ext_locs, integer* mfail);
PLTstatus x7ReadDocComps(const sysObjSet* vObjMgr, VYDConstString doc_desc, SetOfStrings* doccoms,
                         SetOfStrings* ext_locs, SetOfStrings* projects, SetOfStrings* descriptions,
                         NvSet* pModelInfos, integer* mfail);
PLTstatus x7ReadAttrsFromCAX(sysObjSet* vObjMgr, string* id, SetOfStrings* attributes, integer* mfail);
PLTstatus x7RetAttrsToCAX(sysObjSet** vObjMgr, SetOfStrings attributes, SetOfStrings attributevals,
                          integer* mfail);
PLTstatus x7ReadRelUpdate(sysObjSet* vObjMgr, string* par_ass_id, string* rel_id, string* matrix,
                          string* matrix_index, string* child_ass_id, integer* mfail);

/* Answers 110 (cancelled) and 120 (selection failed) through x3AnswerToListener. */
PLTstatus x7SendCancelToListener(VYDConstString vHostIpAdr, integer vPort, integer* mfail);
PLTstatus x7SendFailedToListener(VYDConstString vHostIpAdr, integer vPort, integer* mfail);

PLT_END_C
#endif
