/* Orders to a CATIA V5 session, through the sender program on the method server's host
 * or, on the VYDCITRIX road, over TCP to the V5 listener named by the listener-information
 * file; the product's protocol version; and the objects a sending item sends to CATIA. */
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

/* Appends to *sendingObjs (an existing set) copies of the item's models and, for every
 * item below it in the workbench, depth first, of the first CATIA product file of that
 * item's part, each OBID once. An item already on the path from the starting item is not
 * walked again. The first failing status or mfail ends the walk; what was found stays. */
PLTstatus x7GetSendingObjs(ObjectPtr ctItemObj, ObjectPtr wkBnchObj, SetOfObjects* sendingObjs, integer* mfail);

/* *user: a new copy of the account under which the file object is reached (released with
 * nlsStrFree), computed by InflateUsrName when UsrName is still empty; null on every
 * failure. mfail 1001 when none can be had, or the mfail of InflateUsrName. */
PLTstatus x7GetUsrName(ObjectPtr thisObj, string* user, integer* mfail);

/* Writes one exchange object per sending object (a new key each, listed in the item's
 * "SENDING_LIST" in set order) and queues each file not yet in the exchange map and not
 * yet registered in this transfer for the copy; sendingObjs stays the caller's. */
PLTstatus x7InsertSendingObjs(sysObjSet* vObjMgr, sysObj* vObj, sysObjSet* vContObjMgr, int bCreateLink,
                              VYDConstString sCadSystem, VYDConstString exchange, VYDConstString relCache,
                              VYDConstString dhost, VYDConstString duser, SetOfStrings pSetOfTModels,
                              SetOfStrings pSetOfTProducts, SetOfObjects sendingObjs, SetOfStrings* sHosts,
                              SetOfStrings* sUsers, SetOfStrings* sFullPaths, SetOfStrings* dHosts,
                              SetOfStrings* dUsers, SetOfStrings* dFullPaths, integer* mfail);

/* The lookups that follow the links of a transfer's object manager back. Both hand out a
 * new copy (nlsStrFree) or null, and never fail on their own. A climb that meets a father
 * again ends without a result. */
PLTstatus x7GetFatherIdFromReadObjMgr(sysObjSet* vObjMgr, VYDConstString sChildId, string* sFatherId,
                                      integer* mfail);
PLTstatus x7GetProductObidFromReadFathers(sysObjSet* vObjMgr, sysObj* vObj, string* sRealProductOBID,
                                          integer* mfail);

/* The parts pass of a transfer to CATIA: one exchange object per item (keyed ObjName, the
 * start item "ROOT" with partOBID "ROOT"), one relation object per matrix row of each
 * occurrence, depth first; a copy of every visited item is appended to pSetOfTCTItems.
 * An item already in the object manager is not described again. */
PLTstatus x7ProcessPartsForToCatia(ObjectPtr itemObj, ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString ObjName,
                                   VYDConstString partOBID, VYDConstString vCommStatus, int usex0MarkInWorkbench,
                                   int bSetWorkplane, VYDConstString scustomattr, SetOfObjects pSetOfTCTItems,
                                   VYDConstString sCadSystem, int bCatPrdV5Sup, VYDConstString sInstDescript,
                                   int* bReadOk, SetOfStrings* vStats, integer* mfail);
/* Drops, with their display relations, the unmarked component items (x0CTCmIt and below). */
PLTstatus x7FilterUnmarkedComponents(SetOfObjects* itemObjs, SetOfObjects* relObjs, integer* mfail);
/* *answer 1 for a relation of the class x4PartToRefPartC names, or below it. */
PLTstatus x7IsReferenceRel(ObjectPtr Relation, int* answer, integer* mfail);

/* The file filters of the models pass. The version check (VYD_VALIDATE_CATIA_VERSION "ON"
 * and a session version given) removes the files the session cannot read, one line each
 * in *vStats; the drawing filter removes the V5 drawings and keeps their displayed names,
 * each once, in *pDrawingNames (created with the first); the warning turns those names
 * into lines and clears *bReadOk. Removed handles are released. */
PLTstatus x7ValReadFileCatVer(NVSET nvExtraInfos, SetOfObjects* pCatiaFiles, SetOfStrings* vStats, int* bSuccess,
                              integer* mfail);
PLTstatus x7DontSendDrawings(SetOfObjects* pCatiaFiles, SetOfObjects* pDrawingNames, integer* mfail);
PLTstatus x7AddDrawingWarning(SetOfStrings* vStats, SetOfStrings pDrawingNames, int* bReadOk, integer* mfail);

/* The models pass: for every collected item (once each) its sending objects or its models,
 * the component checks and the model objects; the file copies it needs are appended to
 * the six lists. It clears *bReadOk and adds lines to *vStats for what it leaves out. */
PLTstatus x7ProcessModelsForToCatia(
    ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
    VYDConstString vCommStatus, SetOfStrings pSetOfTModels, SetOfStrings pSetOfTProducts, int usex0MarkInWorkbench,
    VYDConstString scustomattr, int bCreateLink, SetOfObjects pSetOfTCTItems, VYDConstString sCadSystem,
    int bCatPrdV5Sup, NVSET nvExtraInfos, sysObjSet* vContObjMgr, SetOfStrings* sHosts, SetOfStrings* sUsers,
    SetOfStrings* sFullPaths, SetOfStrings* dHosts, SetOfStrings* dUsers, SetOfStrings* dFullPaths, int* bReadOk,
    SetOfStrings* vStats, integer* mfail);

/* The transfer to CATIA of one workbench tree into the caller's object manager: the parts
 * pass, the models pass and the black-box pass, then one copy of every file listed. */
PLTstatus x7PartToCatia(ObjectPtr itemObj, ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString ObjName,
                        VYDConstString partOBID, VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
                        VYDConstString vCommStatus, SetOfStrings pSetOfTModels, SetOfStrings pSetOfTProducts,
                        int usex0MarkInWorkbench, int bSetWorkplane, VYDConstString scustomattr, int bCreateLink,
                        VYDConstString sCadSystem, int bCatPrdV5Sup, VYDConstString sExchangemapContext,
                        NVSET nvExtraInfos, int* bReadOk, SetOfStrings* vStats, integer* mfail);
/* The part OBIDs and the relation OBIDs below the top level shown in the workbench, each
 * once; the three sets are the caller's, pRel_PartObids stays empty. */
PLTstatus x7GetPartRelObidsFromCtx(SetOfStrings* pPartObids, SetOfStrings* pRel_PartObids, SetOfStrings* pRel_RelObids,
                                   integer* mfail);
PLTstatus x7ProcessBBObjsForToCatia(ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString vCommStatus,
                                    SetOfStrings pSetOfTProducts, SetOfObjects pSetOfTCTItems, VYDConstString exchange,
                                    VYDConstString dhost, VYDConstString duser, int bCreateLink,
                                    VYDConstString sCadSystem, SetOfStrings* sHosts, SetOfStrings* sUsers,
                                    SetOfStrings* sFullPaths, SetOfStrings* dHosts, SetOfStrings* dUsers,
                                    SetOfStrings* dFullPaths, integer* mfail);

/* The copy decision for a product or process file: *sExMapFullPath (new, nlsStrFree) is
 * its path in the exchange map, recorded once in pSetOfTProducts; the file is handed to
 * x3CopyStdFileToMap unless a re-read finds the session has it already (open in CATIA,
 * or in the exchange map with the vault's time: *bUseExistingFileInExmap 1). An empty
 * exchange map decides nothing. */
PLTstatus x7CopyFileToExmapIfNecessary(ObjectPtr FileToCopy, int CreateLink, int* bUseExistingFileInExmap,
                                       int* LinkSuccess, VYDConstString ExchangePath, VYDConstString FilnameInExMap,
                                       VYDConstString CadSystem, VYDConstString hostName, VYDConstString user,
                                       VYDConstString worklocation, VYDConstString dhost, VYDConstString duser,
                                       VYDConstString vCommStatus, SetOfStrings pSetOfTProducts,
                                       string* sExMapFullPath, SetOfStrings* sHosts, SetOfStrings* sUsers,
                                       SetOfStrings* sFullPaths, SetOfStrings* dHosts, SetOfStrings* dUsers,
                                       SetOfStrings* dFullPaths, sysObjSet* vContObjMgr, integer* mfail);
/* The design tables of a model or product file: one exchange object each (its key in the
 * list *designTables) and one copy of each file the session lacks, registered in
 * pSetOfTModels; *dtFileName lists every table's file name, also of the tables left out
 * for lying on an unmanaged host. Both outputs are new (nlsStrFree) or null. */
PLTstatus x7InsertDesignTables(sysObjSet* vObjMgr, sysObj* vObj, ObjectPtr nModObj, ObjectPtr partObj,
                               VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
                               VYDConstString vCommStatus, SetOfStrings pSetOfTModels, SetOfStrings pSetOfTProducts,
                               int usex0MarkInWorkbench, VYDConstString scustomattr, int bCreateLink,
                               SetOfObjects pSetOfTCTItems, VYDConstString sCadSystem, int bCatPrdV5Sup,
                               sysObjSet* vContObjMgr, SetOfStrings* sHosts, SetOfStrings* sUsers,
                               SetOfStrings* sFullPaths, SetOfStrings* dHosts, SetOfStrings* dUsers,
                               SetOfStrings* dFullPaths, string* designTables, string* dtFileName, integer* mfail);

/* The steps of the black-box pass for one item: the copy step appends one external and
 * one cgr location per file it keeps (a file on an unmanaged host is shown and taken out
 * of the set); the insertion step writes the black-box object and its file objects. The
 * separation splits copies of AllObjects into black-box members and others (both sets
 * new, the caller's). */
PLTstatus x7CopyBBFilesToExMap(ObjectPtr WkBnchObj, SetOfObjects BlackBoxFileObjects, SetOfStrings pSetOfTProducts,
                               VYDConstString vCommStatus, VYDConstString exchange, VYDConstString dhost,
                               VYDConstString duser, int bCreateLink, VYDConstString sCadSystem,
                               SetOfStrings* pSetOfExternalLocations, SetOfStrings* pSetOfCGRLocations,
                               SetOfStrings* sHosts, SetOfStrings* sUsers, SetOfStrings* sFullPaths,
                               SetOfStrings* dHosts, SetOfStrings* dUsers, SetOfStrings* dFullPaths, integer* mfail);
PLTstatus x7InsertBBInObjMgr(VYDConstString FatherVYDObjKey, VYDConstString FatherPartOBID,
                             SetOfObjects BlackBoxFileObjects, SetOfStrings SetOfExternalLocations,
                             SetOfStrings SetOfCGRLocations, sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7SeparateBlackBoxObjs(SetOfObjects AllObjects, SetOfObjects* pNonBlackBoxObjs, SetOfObjects* pBlackBoxObjs,
                                 integer* mfail);

PLT_END_C
#endif
