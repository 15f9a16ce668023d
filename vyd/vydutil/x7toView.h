/* The transfer to the viewer: what a transfer to the viewer or to CATIA lets through of
 * the children of an item (the site's exit decides by part, and every child of a dropped
 * part leaves with its workbench relation); the viewer exchange set built from the
 * workbench tree and its viewer files; and the PLMXML or 3DXML file written from it. */
#ifndef VYD_VYDUTIL_X7TOVIEW_H
#define VYD_VYDUTIL_X7TOVIEW_H
#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* itemObjs and relObjs are parallel; the entries removed are disposed of here, the kept
 * ones stay the caller's in their former order. mfail 1001 for sets of unequal size, a
 * missing item or part, or an item without exactly one origin relation. */
PLTstatus x7FilterItemsToSend(VYDConstString sTargetSystem, SetOfObjects* itemObjs, SetOfObjects* relObjs,
                              integer* mfail);

/* The transfer of one workbench tree into one viewer file (viewFormat "x1PlmXml" or
 * "x13DXml") at viewer_file on dhost as duser, the viewer files copied into exchange
 * there. copyErrors and alreadyCopied are the caller's sets: the destinations found in
 * place and those dealt with. After any failure no viewer file text is written. */
PLTstatus x7PartToViewer(ObjectPtr itemObj, ObjectPtr WkBnchObj, VYDConstString viewFormat, VYDConstString exchange,
                         VYDConstString dhost, VYDConstString duser, VYDConstString viewer_file,
                         int usex0MarkInWorkbench, SetOfStrings* copyErrors, SetOfStrings* alreadyCopied,
                         integer* mfail);
PLTstatus x7PartToViewR(ObjectPtr itemObj, ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString ObjName,
                        VYDConstString partOBID, VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
                        int usex0MarkInWorkbench, VYDConstString sCadSystem, VYDConstString viewFormat,
                        SetOfStrings* copyErrors, SetOfStrings* alreadyCopied, integer* mfail);
/* Adds "MODEL_OBIDS" (the "WbObid" values of its document components, as one string of
 * the platform's set conversion) to every item object below the root with components. */
PLTstatus x7AddModelObids(sysObjSet* vObjMgr, integer* mfail);
/* The part walk: one item object per item (keyed ObjName), one relation object per
 * position of each child, depth first; a copy of each item visited and its state ("1":
 * its part's viewer files stand for it) appended to the two parallel sets. */
PLTstatus x7ProcessPartsForToView(ObjectPtr itemObj, ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString exchange,
                                  VYDConstString dhost, VYDConstString duser, VYDConstString ObjName,
                                  VYDConstString partOBID, int usex0MarkInWorkbench, SetOfObjects pSetOfTCTItems,
                                  SetOfStrings pSetOfTStatus, VYDConstString sCadSystem, VYDConstString viewFormat,
                                  SetOfStrings* copyErrors, SetOfStrings* alreadyCopied, integer* mfail);
/* The viewer files of one representation (an item for its part, or a model
 * representation) copied once into exchange and recorded as document components of vObj. */
PLTstatus x7CopyViewerFileForRep(ObjectPtr nRep, ObjectPtr nObj, VYDConstString viewFormat, ObjectPtr workBench,
                                 VYDConstString exchange, VYDConstString sCadSystem, VYDConstString dhost,
                                 VYDConstString duser, sysObjSet* vObjMgr, sysObj* vObj, VYDConstString matrixString,
                                 VYDConstString instName, VYDConstString descr, int* iStatus,
                                 SetOfStrings* copyErrors, SetOfStrings* alreadyCopied, integer* mfail);
/* The model pass over the items the part walk collected. */
PLTstatus x7ProcessModelsForToView(ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString exchange,
                                   VYDConstString dhost, VYDConstString duser, int usex0MarkInWorkbench,
                                   SetOfObjects pSetOfTCTItems, SetOfStrings pSetOfTStatus, VYDConstString sCadSystem,
                                   VYDConstString viewFormat, SetOfStrings* copyErrors, SetOfStrings* alreadyCopied,
                                   integer* mfail);

/* The writer: the file is created (an old one removed first), synchronised for PLMXML,
 * composed and appended a piece of lines at a time as the walk makes them; after a
 * failure it is left empty. An unknown format gives an empty file. mfail 1001 when it
 * cannot be created or appended to, or when the structure has too many occurrences for one
 * file (the user is told, see x7WriteViewChilds). */
PLTstatus x7WriteViewFile(sysObjSet* vObjMgr, VYDConstString dhost, VYDConstString duser, VYDConstString viewer_file,
                          VYDConstString viewFormat, integer* mfail);
PLTstatus x7WriteViewHeader(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat, integer* mfail);
PLTstatus x7WriteViewFooter(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat, integer* mfail);
PLTstatus x7WriteViewProductStructure(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat,
                                      integer* mfail);
PLTstatus x7WriteViewReference(int id, VYDConstString description, SetOfStrings fileSet, VYDConstString viewFormat,
                               SetOfStrings childIds, integer* mfail);
PLTstatus x7WriteViewInstance(int parentId, int instanceId, int referenceId, VYDConstString instName,
                              VYDConstString matrixString, VYDConstString partObid, VYDConstString wbObid,
                              int* counter, NVSET nvCusAttrs, SetOfStrings fileSet, VYDConstString viewFormat,
                              integer* mfail);
PLTstatus x7WriteViewRep(int parentId, int instanceId, int referenceId, int instRepId, int refRepId,
                         VYDConstString instName, VYDConstString dcDescription, VYDConstString matrixString,
                         VYDConstString assocFile, NVSET nvCusAttrs, SetOfStrings fileSet, VYDConstString viewFormat,
                         integer* mfail);
PLTstatus x7WriteViewEmptyRep(int referenceId, int instRepId, int refRepId, SetOfStrings fileSet,
                              VYDConstString viewFormat, SetOfStrings childIds, integer* mfail);
/* The walk of the writer below one item object of vObjMgr whose reference is parentId;
 * every id drawn from *counter. RefList (item to reference id) and InstList (instance key
 * to instance id) are the file's name-value sets of decimal ids; an item is keyed by its
 * part and description, an instance by its item's key, "@" and its name, a component as
 * well with its position in DOCCOMS. The instance ids of the item's direct children go to
 * childIds. An absent item writes nothing. */
/* The document components of the item (refName its reference's name); bDoccomWritten 1
 * when DOCCOMS names any component, also one written before. */
PLTstatus x7WriteViewDoccoms(sysObj* vActObj, sysObjSet* vObjMgr, int parentId, VYDConstString refName, int* counter,
                             SetOfStrings fileSet, NVSET* RefList, NVSET* InstList, int* bDoccomWritten,
                             VYDConstString viewFormat, SetOfStrings childIds, integer* mfail);
/* The child items of the item with their whole subtrees: what the lists hold already is
 * not written twice. A relation back to an item above it on the way is left out. In
 * PLMXML an item object met again after its walk closed with no relation left out is not
 * walked again (that walk would write nothing); the counter goes on by the two ids of each
 * item without components it would have met. Past the walk's budget, or past the ids a
 * file numbers, the user is told that the structure has too many occurrences and mfail is
 * 1001; in 3DXML the occurrences are counted before the walk. */
PLTstatus x7WriteViewChilds(sysObj* vActObj, sysObjSet* vObjMgr, int parentId, int* counter, SetOfStrings fileSet,
                            NVSET* RefList, NVSET* InstList, VYDConstString viewFormat, SetOfStrings childIds,
                            integer* mfail);

/* Gives every item used more than once the relations and components by name of all its
 * occurrences (before a PLMXML file only). The steps below work on the instance index
 * vNewObjMgr, an object manager the caller creates empty: one index object per item met
 * (keyed by part and description as the writer keys items), whose object "ROOT" lists in
 * MULTIPLE_USE the items met more than once. An index object's slots:
 *   "INST:" and an instance name: the key of the relation object that first supplied that
 *     name, its list SUBASSRELATIONS the instance names in the order first met;
 *   "COMP:" and a component name: the key of the document-component object that first
 *     supplied it, its list DOCCOMS the component names in that order;
 *   MET_AGAIN: "1" once the item is listed in MULTIPLE_USE.
 * The names stand in the lists and after the prefixes as list elements (x7toView_text.h).
 * Keys naming no object are skipped; a MULTIPLE_USE that is no list gives status 20. Only
 * a walk past its budget sets mfail (1001, the user told of too many occurrences). */
PLTstatus x7SyncInstances(sysObjSet* vObjMgr, integer* mfail);
/* Records an item and everything below it, depth first, once for each relation that
 * reaches it; an item object met again whose walk closed with no relation left out as
 * leading back up records nothing new, so it and the items below it are only listed as
 * met again, in the order that walk would meet them, without the walk. */
PLTstatus x7StoreInstancesRec(sysObjSet* vObjMgr, sysObjSet* vNewObjMgr, sysObj* vParentObj, integer* mfail);
/* Records one item: listed as met again when its index object exists, and the names of
 * its relations and components that the index object lacks added. */
PLTstatus x7StoreInstancesNode(sysObjSet* vObjMgr, sysObjSet* vNewObjMgr, sysObj* vActObj, integer* mfail);
/* Brings every object of vObjMgr whose item is listed in MULTIPLE_USE up to its index
 * object. */
PLTstatus x7SyncMultiInstances(sysObjSet* vObjMgr, sysObjSet* vNewObjMgr, integer* mfail);
/* Appends to vActObj's SUBASSRELATIONS (DOCCOMS) the keys of the names of vMultiObj that
 * it lacks, when the numbers of elements differ. */
PLTstatus x7SyncObject(sysObjSet* vObjMgr, sysObj* vActObj, sysObjSet* vNewObjMgr, sysObj* vMultiObj,
                       integer* mfail);

/* The PLMXML elements; every value inserted as XML text, the custom attributes as the
 * builders converted them. The matrix conversion: 16 values, the translation from
 * millimetres to metres ("%.16e"), each followed by a blank; mfail 1001 otherwise. */
PLTstatus x7WritePLMXMLHeader(sysObjSet* vObjMgr, SetOfStrings fileSet, integer* mfail);
PLTstatus x7WritePLMXMLFooter(sysObjSet* vObjMgr, SetOfStrings fileSet, integer* mfail);
PLTstatus x7WritePLMXMLReference(int id, VYDConstString description, SetOfStrings fileSet, SetOfStrings childIds,
                                 integer* mfail);
PLTstatus x7WritePLMXMLInstance(int parentId, int instanceId, int referenceId, int userDataId, VYDConstString instName,
                                VYDConstString matrixString, VYDConstString partObid, VYDConstString wbObid,
                                NVSET nvCusAttrs, SetOfStrings fileSet, integer* mfail);
PLTstatus x7WritePLMXMLRep(int parentId, int instanceId, int referenceId, int instRepId, int refRepId,
                           VYDConstString instName, VYDConstString dcDescription, VYDConstString matrixString,
                           VYDConstString assocFile, NVSET nvCusAttrs, SetOfStrings fileSet, integer* mfail);
PLTstatus x7WritePLMXMLEmptyRep(int referenceId, int instRepId, int refRepId, SetOfStrings fileSet,
                                SetOfStrings localChildIds, integer* mfail);
PLTstatus x7ConvertMatrixForPLMXML(VYDConstString matrixIn, string* matrixOut, integer* mfail);
/* The OBIDs and names of the instances marked in a product-view PLMXML file the viewer
 * saved (two new sets); "94x0WkBnchView040" and mfail 1001 without the workbench root. */
PLTstatus x7GetMarkedObids(SetOfStrings fileContent, SetOfStrings* markedObids, SetOfStrings* markedNames,
                           integer* mfail);

/* The 3DXML elements; the file declares US-ASCII. The matrix conversion keeps 12 of the
 * 16 values as they stand (the fourth of every four left out). */
PLTstatus x7Write3DXMLHeader(sysObjSet* vObjMgr, SetOfStrings fileSet, integer* mfail);
PLTstatus x7Write3DXMLFooter(sysObjSet* vObjMgr, SetOfStrings fileSet, integer* mfail);
PLTstatus x7Write3DXMLReference(int id, VYDConstString description, SetOfStrings fileSet, integer* mfail);
PLTstatus x7Write3DXMLInstance(int parentId, int instanceId, int referenceId, VYDConstString instName,
                               VYDConstString matrixString, SetOfStrings fileSet, integer* mfail);
PLTstatus x7Write3DXMLRep(int parentId, int instanceId, int referenceId, int instRepId, int refRepId,
                          VYDConstString instName, VYDConstString description, VYDConstString matrixString,
                          VYDConstString assocFile, SetOfStrings fileSet, integer* mfail);
PLTstatus x7Write3DXMLEmptyRep(int referenceId, int instRepId, int refRepId, SetOfStrings fileSet,
                               SetOfStrings localChildIds, integer* mfail);
PLTstatus x7ConvertMatrixFor3DXML(VYDConstString matrixIn, string* matrixOut, integer* mfail);

PLT_END_C
#endif
