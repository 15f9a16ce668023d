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

/* The ticket of the update data ("TICKET_EVYD", made by the first text when the structure
 * brought none): one text of the catalogue, trimmed at the right, or every text of a set,
 * as a list element of WARNINGS or ERRORS. An empty warning is dropped, an empty error
 * kept. A text whose braces do not pair up stands in double quotes, backslashed. A list
 * keeps at most 1,000 texts and then one that says the rest were left out. The
 * single ones answer the lookup's status, the set ones 0; *mfail is 0 first. */
PLTstatus x7AppendWarningToObjMgr(sysObjSet* vObjMgr, VYDConstString strTextId, NVSET textInserts, integer* mfail);
PLTstatus x7AppendErrorToObjMgr(sysObjSet* vObjMgr, VYDConstString strTextId, NVSET textInserts, integer* mfail);
PLTstatus x7AppendStringSetWarningToObjMgr(sysObjSet* vObjMgr, SetOfStrings messageText, integer* mfail);
PLTstatus x7AppendStringSetErrorToObjMgr(sysObjSet* vObjMgr, SetOfStrings messageText, integer* mfail);

/* The steps of the e-variant update that the session's e-variant save runs in order on
 * the parsed structure: the update below RootID, its post pass, and the removals listed
 * by an object. Each brackets its own changes in its frames. The two walks keep their path
 * off the stack and share one budget of steps per run (VYD_EVYD_MAX_VISITS, default
 * 1,000,000 children taken): past it the walk ends with an error and mfail 1001. */
PLTstatus x7PrcV5UpdFileEVYD(sysObjSet* vObjMgr, VYDConstString strRootID, integer* mfail);
PLTstatus x7PrcV5UpdateFileEVYDPost(sysObjSet* vObjMgr, VYDConstString RootID, integer* mfail);
PLTstatus x7PrcV5DeletedPartsEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, MetaPtr meta, integer* mfail);

/* The CATIA file object of a node: registered by x7CreateCatPartEVYD (its class the
 * node's CLASSNAME, at or below x0CTFile; its file in the session's exchange map), the new
 * OBID written into every node of the same EXTERNAL_LOCATION and CLASSNAME, the object
 * handed to the caller; brought up to date by x7UpdateCatPartEVYD; the matrix of its
 * model position written by x7UpdCatPartPosEVYD (16 values, or nothing); its model
 * information stored by x7UpdateModelInfos. Findings go to the ticket; a failure ends
 * with mfail 1001 and a text. */
PLTstatus x7CreateCatPartEVYD(sysObj* vObjCatPart, sysObjSet* vObjMgr, ObjectPtr* newModelObject, integer* mfail);
PLTstatus x7UpdateCatPartEVYD(VYDConstString strCatPartOBID, sysObj* vObjCatPart, sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7UpdCatPartPosEVYD(sysObj* vObjCatPart, sysObjSet* vObjMgr, VYDConstString strModPosClassName,
                              VYDConstString strDocrelId, VYDConstString strDocrelMatrix, integer* mfail);
PLTstatus x7UpdateModelInfos(ObjectPtr modelObject, sysObj* vObjCatPart, sysObjSet* vObjMgr, integer* mfail);

/* The product of a part node: brought up to date when it has an OBID, else registered
 * by the product data class (in a WorkItem frame), saved, and linked to the part through
 * the part's latest product document; the handler ends with mfail 0 and ticket texts.
 * x7BuildSubAssInstList: the INSTANCENAMEs of the item and component children. */
PLTstatus x7PrcV5CatPrdEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProduct, integer* mfail);
PLTstatus x7CreateCatPrdEVYD(sysObj* vObjProduct, sysObj* vObjParent, sysObjSet* vObjMgr, ObjectPtr partObj,
                             ObjectPtr* newPrdDataObject, integer* mfail);
PLTstatus x7UpdateCatPrdEVYD(VYDConstString strProductOBID, sysObj* vObjProduct, sysObj* vObjParent,
                             sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7BuildSubAssInstList(sysObj* vObjParent, sysObjSet* vObjMgr, ObjectPtr* productObj,
                                SetOfStrings* subassInstNames, integer* mfail);

/* The product of a saved session's virtual root: saved when it has an OBID, else
 * registered as product data of the session VRSESSOBID names (which the user may edit)
 * or of a new one, when CREATE_PRD_REL is "1"; PRODUCT_SUCCESS "1" when done. Refusals
 * and failures are ticket texts; mfail is always 0. */
PLTstatus x7PrcV5CatPrdWBSessEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProduct, integer* mfail);

/* The structure between parts: a sub-assembly's part and relation created as the node
 * asks, its occurrence's matrix (16 values), unit and instance name written; the uses
 * relation between the newest parts of the two part numbers found or made, its OBID,
 * instance name and new index written into the child; the model relation of a CATIA
 * file asked of its class's exit. Failures end with mfail 1001 and an error. */
PLTstatus x7PrcV5SubAssEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, integer* mfail);
PLTstatus x7CreatePartRelationEVYD(sysObj* vObjChild, sysObj* vObjParent, sysObjSet* vObjMgr, ObjectPtr* assmStrcRel,
                                   integer* mfail);
PLTstatus x7CreateModelRelOnlyEVYD(sysObj* vObjChild, sysObj* vObjParent, sysObjSet* vObjMgr, integer* mfail);

/* The CATPart handler of a part's child (a failing node ends with warnings and mfail
 * 0), the instance names of a part's children stored on its product (quietly, no texts),
 * and the part of a node created by its CLASSNAME (at or below Part), the new OBID in
 * every node of the same PARTNUMBER and CLASSNAME; the caller owns *partObj. */
PLTstatus x7PrcV5CatPrtEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, integer* mfail);
PLTstatus x7ProcessV5PartEVYD(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjProduct, integer* mfail);
PLTstatus x7CreatePartEVYD(sysObj* vObjChild, sysObjSet* vObjMgr, ObjectPtr* partObj, integer* mfail);

/* The handlers of a component's CATPart, a drawing and a V4 model (each ends a failing
 * node with warnings and mfail 0), and the document of a file node, found or created by
 * the document class CLASSNAME_DOC (at or below ProdBI) and given the attributes CATIA
 * sent; the caller owns *documentObj, also after a failure (mfail 1001). */
PLTstatus x7PrcV5CatCmpEVYD(sysObjSet* vObjMgr, sysObj* vObjComponent, sysObj* vObjCatPart, integer* mfail);
PLTstatus x7PrcV5CatDrwEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, integer* mfail);
PLTstatus x7PrcV5CTFileEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, integer* mfail);
PLTstatus x7CreateDocumentEVYD(sysObj* vObjCatPart, sysObjSet* vObjMgr, ObjectPtr* documentObj, integer* mfail);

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
