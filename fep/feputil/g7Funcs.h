/* Generic-layer utilities on the workbench tree and platform sets (paths of parts below a
 * workbench item, expansion with the reference relations apart, filtering, structure
 * attributes, reversing sets), and the document, attribute-length and model-filter
 * checks. They reach other classes only by messages through the generic stubs. */
#ifndef FEP_FEPUTIL_G7FUNCS_H
#define FEP_FEPUTIL_G7FUNCS_H
#include "fep/feputil/g7types.h"

PLT_BEGIN_C

/* Workbench paths. *CreateFlag becomes a new platform string "+" when an item was
 * created, and is left as it was otherwise. */
PLTstatus g7ShowPath(SetOfStrings PathByRelOBIDs, SetOfObjects PathByPartObjects,
                     SetOfObjects PathByRelObjects, ObjectPtr ctxObj, ObjectPtr WBItemToExpand,
                     string* CreateFlag, integer* mfail);
/* *WBNewItemObject is the context object's own child item (not to be disposed), or null. */
PLTstatus g7PathExistInWB(ObjectPtr ctxObj, string WBCurItemOBID, ObjectPtr currentPartObject,
                          VYDConstString currentRelationOBID, ObjectPtr* WBNewItemObject,
                          integer* mfail);
/* *WBNewItem is the caller's handle of the new item, also when a later step failed. */
PLTstatus g7CreateNewPath(ObjectPtr relationObj, ObjectPtr WBCurItem, ObjectPtr* WBNewItem,
                          ObjectPtr ctxObj, ObjectPtr newPartObj, integer* mfail);
PLTstatus g7UiExpandObject(SetOfObjects pExpandedObjs, SetOfObjects pExpandedRels,
                           ObjectPtr pObjToExpand, integer* mfail);

/* Sets. */
PLTstatus g7FilterOSCItemsAndRels(SetOfObjects* itemObjs, SetOfObjects* relObjs, integer* mfail);
PLTstatus g7CopyObjToStructure(ObjectPtr obj, ObjectPtr strcObj, VYDConstString strcAttrib);
PLTstatus g7ReverseObjSet(SetOfObjects* ObjSet, integer* mfail);
PLTstatus g7ReverseStrSet(SetOfStrings* StrSet, integer* mfail);

/* Documents, attributes and preferences. *maxim is a new platform string. */
PLTstatus g7GetDocMaxRev(SetOfObjects objSet, char* objname, ObjectPtr* object, char** maxim,
                         integer* mfail);
PLTstatus g7IsContainedByBlackBox(ObjectPtr Object, int* pContainedByBB, integer* mfail);
PLTstatus g7CheckMaxAttrLength(VYDConstString attrName, VYDConstString attrValue, integer* mfail);
PLTstatus g7IsCgmEnabled(int* bAnswer, integer* mfail);
/* *origPrefObj is the caller's (also after a failure): it puts it back with the
 * preference message SetPrefInSesObj and disposes it. Null when the session has none. */
PLTstatus g7EnableCgm(ObjectPtr* origPrefObj, integer* mfail);

PLT_END_C
#endif
