/* The message texts of the e-variant update: catalogue texts filled with their inserts and
 * collected in a message-text set that the sender files as errors or warnings. */
#ifndef VYD_VYDUTIL_X7PCEVYD_H
#define VYD_VYDUTIL_X7PCEVYD_H
#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* Appends the text of `strTextId` with `textInserts`, trimmed at the right, to
 * *messageText when it came back non-empty. Without a set yet, a new set is made that
 * holds only the administrator text. Answers the lookup's status. */
PLTstatus x7AppendMessageTextToSet(SetOfStrings* messageText, VYDConstString strTextId, NVSET textInserts,
                                   integer* mfail);

/* The steps of the e-variant update that the session's e-variant save runs in order on
 * the parsed structure: the update below RootID, its post pass, and the removals listed
 * by an object. Each brackets its own changes in its frames. */
PLTstatus x7PrcV5UpdFileEVYD(sysObjSet* vObjMgr, VYDConstString strRootID, integer* mfail);
PLTstatus x7PrcV5UpdateFileEVYDPost(sysObjSet* vObjMgr, VYDConstString RootID, integer* mfail);
PLTstatus x7PrcV5DeletedPartsEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, MetaPtr meta, integer* mfail);

/* The order of revision and sequence texts: no value lies below any value, the empty one
 * too; a shorter value lies below a longer one; values of one length go by byte order.
 * -1 when the first lies below, 0 when equal, above 0 when it lies above (the byte
 * comparison's own value, not always 1). x7CmpRevSeq orders revisions first, sequences
 * only between equal revisions. */
integer x7CmpRev(VYDConstString strRev1, VYDConstString strRev2);
integer x7CmpSeq(VYDConstString strSeq1, VYDConstString strSeq2);
integer x7CmpRevSeq(VYDConstString strRev1, VYDConstString strSeq1, VYDConstString strRev2, VYDConstString strSeq2);
/* *documentObj a copy of the set's document of the highest revision and sequence, the
 * first of equal ones; none for an empty set. *mfail is always 0. */
PLTstatus x7GetLastDocumentFromSet(SetOfObjects documentObjSet, ObjectPtr* documentObj, integer* mfail);

PLT_END_C
#endif
