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

/* 1 while the pending CATIA request waits for an item dropped onto the workbench (a
 * save-as or link of CATIA), else 0; no request gives 0. */
int x7WaitingForDrop(VYDConstString sCommStat);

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
/* 1 when `ctxObj` is the context object held for the running message (g3ReStoreCtx hands
 * it to every nested sender and it is written when the outermost message ends): what a
 * failing sender changed in it after its last g3StoreCtx would be written with it. */
int x7CtxHeldForMessage(ObjectPtr ctxObj);

/* Before the models or component parts of droppedObjs are dropped into the workbench, the
 * representations of them and of their successors and predecessors go from the tree below
 * the root item and the temporary item; the context is stored and the browser raised. A
 * failing step ends it (removals made stay, the context is not stored). */
PLTstatus x7RemModSuccessorsFrWB(SetOfObjects droppedObjs, integer* mfail);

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

/* Exchange objects filled with what the PDM knows, and the checks asked before files are
 * handled. The fillers append to list slots ({a} {b}); an empty element is written as " "
 * so that the positions of parallel lists stay aligned.
 * x7SetObjMgrUserDefProps: the user-defined properties of mpObj appended to
 * "USER_DEF_DISPLAYS", "USER_DEF_PROPS", "USER_DEF_VALS" and "USER_DEF_DEL_NAMES" on every
 * call; a missing object or three lists of unequal size give mfail 1001 and add nothing.
 * x7FileExistsInObjectSet: *exists 1 when the name is already in the set of one operation,
 * else 0 and the name is added; status always 0. */
/* x7SetObjMgrStdAttrs replaces "STANDARD_ATTRS" and "STANDARD_VALS" by the standard
 * properties of mpObj; x7SetObjMgrParameter appends the file parameters of mpObj to
 * "PARAM_ATTRS" and "PARAM_VALS". */
PLTstatus x7SetObjMgrStdAttrs(sysObj* vObj, ObjectPtr mpObj, ObjectPtr docObj, integer* mfail);
PLTstatus x7SetObjMgrParameter(sysObj* vObj, ObjectPtr mpObj, integer* mfail);
PLTstatus x7SetObjMgrUserDefProps(sysObj* pObj, ObjectPtr mpObj, integer* mfail);
/* For a CATPart model (x0CatPrt or below): the feature extensions of nModObj in a new
 * object of vObjMgr under a new key, which "FEATURE_EXTENTIONS" of vObjChild names; the
 * object it named before goes. No feature extension leaves both as they were; five lists
 * of unequal size give mfail 1001 and change nothing. */
PLTstatus x7GetFeatureExtAndSet(sysObjSet* vObjMgr, sysObj* vObjChild, ObjectPtr nModObj, ObjectPtr nModRep,
                                VYDConstString partOBID, ObjectPtr x0CTItemObj, VYDConstString docrel_id,
                                integer* mfail);
/* The statistics lines of an answer: appended in order to "STATS" of vRootObj up to 61440
 * characters of line text, then the truncation text "23PdmSessn001"; and the text of the
 * last message shown added to *vStats (made when absent). */
PLTstatus x7SetStatsToRootObj(SetOfStrings vStats, sysObj* vRootObj, integer* mfail);
PLTstatus x7AddLastTxt(SetOfStrings* vStats, integer* mfail);
/* x7CheckSettings: the settings a CATIA V5 session sends with a write request against the
 * user's CATIA preferences; combinations that lead to unexpected results are asked as a
 * question. *bActionCancel is 1 when the user declined or models are neither sent nor
 * cached; *bActionAbort is only ever set to 1 (default shapes needed but not allowed), so
 * the caller presets it. x7ValDialogx1Prefs: mfail 1001 when the CATIA preference dialog
 * `thisObj` is not acceptable; the first violation is shown and ends the check. */
PLTstatus x7CheckSettings(VYDConstString targetSys, VYDConstString releaseMap, VYDConstString sCheckTimestamp,
                          VYDConstString sNoDefaultShape, VYDConstString sWorkWithCache, int* bActionCancel,
                          int* bActionAbort, integer* mfail);
PLTstatus x7ValDialogx1Prefs(ObjectPtr thisObj, integer* mfail);
PLTstatus x7FileExistsInObjectSet(SetOfStrings pSetOfModels, VYDConstString catia_exchange_file, int* exists,
                                  integer* mfail);

/* Work locations and the file names in them. The product work location is the one the
 * workbench names (g3CatPrdV5Workloc), with the sub-directory of the user's target CATIA
 * system where one is configured and writable. */
PLTstatus x7GetWorkLocObj(VYDConstString wlName, ObjectPtr* WrkLocObj, integer* mfail);
PLTstatus x7GetWLSubdirectory(VYDConstString osType, string* subDirStr, integer* mfail);
PLTstatus x7ConcatSubDirForOS(VYDConstString osType, VYDConstString hostName, VYDConstString userName,
                              VYDConstString dirStr, VYDConstString subDirStr, string* concatedDirStr,
                              integer* mfail);
PLTstatus x7ConstrFileNameForWL(VYDConstString fileName, string* filePath, string* wlHost, string* wlUser,
                                integer* mfail);
/* "/" or "\" for the server's own operating system; left as it was for another. */
PLTstatus x7GetDirSeparator(string* dirSeparator, integer* mfail);
/* The exchange-map file name of a file or model object (the V5 naming for the second). */
PLTstatus x7GetFullFileName(ObjectPtr fileObj, string* fileName, integer* mfail);
PLTstatus x7GetFilenameForExmap(ObjectPtr modObj, string* newXmapFilename, integer* mfail);
/* The work location or vault location of DMU files. */
PLTstatus x7GetDmuLocation(ObjectPtr* dmuLoc, integer* mfail);

/* Names from the CAD side. A plain file name becomes one file: not empty, not "." or
 * "..", without "/" or "\". A safe relative name may stand below a directory: no "." or
 * ".." component, no leading separator and no drive. 1 when the name is one, else 0. */
int x7IsPlainFileName(VYDConstString name);
int x7IsSafeRelativeName(VYDConstString name);

/* Whether vFullPath on vHostName is readable for vUserName (*exists 1 or 0); an absent
 * host, user or path is asked as the text "Null". A missing or unreadable file, an unknown
 * host or account and a path that leaves the root are all absent (status 0). Only a look
 * that ran out of descriptors says nothing of the file: status 50, *exists 0. */
PLTstatus x7FileExists(VYDConstString vHostName, VYDConstString vUserName, VYDConstString vFullPath, int* exists,
                       integer* mfail);
/* Whether the owner of the file object is a vault (class Vault or below): *bIsInVault 1,
 * else 0, also for a file without owner. */
PLTstatus x7IsInVault(ObjectPtr ownerObj, int* bIsInVault, integer* mfail);

/* CAD values read into PDM objects. The readers hand the values of an incoming exchange
 * object to the exits that store them, or out as name-value sets, which are absent until
 * a first value is put; lists of unequal length pass nothing on and are no failure. */
PLTstatus x7GetFeatureExtFromCAD(sysObjSet* vObjMgr, sysObj* vObjChild, ObjectPtr modObj, VYDConstString docrel_id,
                                 integer* mfail);
PLTstatus x7GetUserDefPropsFromCAD(sysObj* vObjChild, ObjectPtr cadObject, integer* mfail);
PLTstatus x7ExtractCustomData(sysObj* vObj, NVSET* customData, integer* mfail);
PLTstatus x7GetModelInfo(sysObjSet* vObjMgr, sysObj* vObj, NvSet* ModelInfos, integer* mfail);
PLTstatus x7SetCatiaInfos(sysObjSet* vObjMgr, NVSET* nvInfos, integer* mfail);
/* 1 when the pending request asked for the bill of materials; status 20 without the
 * workbench's component information object. */
PLTstatus x7GetUseBomFlag(integer* bUseBom, integer* mfail);
/* x0LastCatiaUpdate of a file object from its file's modification time, in GMT; every
 * failure (and a time text that cannot be read) leaves the attribute as it was. */
PLTstatus x7SetLastCatiaUpdate(ObjectPtr fileObj, integer* mfail);

/* The custom import file: resolves the customer keys of the structure below itemID
 * ("ROOT" for the whole file) through the workbench's lookup exits and writes the OBIDs
 * found ("unknown" where none is) into the object manager. */
PLTstatus x7ReadCustomFile(sysObjSet* vObjMgr, VYDConstString itemID, integer* mfail);

/* The template lists of the V5 create dialogs. *values is a new string set, the caller's
 * in every outcome. x7GetTempVaultLocVS: the locations of VYD_TEMPLATE_VAULTLOCS that
 * exist as vault locations, in configured order; x7GetTemps: the names of the files in
 * the dialog's chosen location (its x0TempVaultLoc, one that is configured) that end in
 * the FileNameSuffixC of the class. What is missing is shown; neither sets mfail itself. */
PLTstatus x7GetTempVaultLocVS(ObjectPtr thisObj, SetOfStrings* values, integer* mfail);
PLTstatus x7GetTemps(VYDConstString className, ObjectPtr thisObj, SetOfStrings* values, integer* mfail);

/* Copies onto *targetObj every non-empty ordinary attribute of *sourceObj's class, "Class"
 * excepted, that *targetObj's class has too, in the order the schema lists the source's
 * attributes. A null address or object is mfail 1001; a failing platform call ends it with
 * its status, the attributes copied so far staying copied. */
PLTstatus x7CopyAllPossibleAttrs(ObjectPtr* sourceObj, ObjectPtr* targetObj, integer* mfail);
/* *listed 1 when the name is an element of VYD_TEMPLATE_VAULTLOCS, else 0. */
PLTstatus x7IsTemplateVaultLoc(VYDConstString name, int* listed);

/* The level-by-level restore of a saved workbench session below a first level of items
 * (parts and snapshot keys in step; the caller's, never released here): each level's
 * saved models, then its sub-items found together. Error bits are or-ed into *p_bErrors;
 * the saved ID of every model related is appended to RestoredModels. */
PLTstatus x7SetRestoreWBSubtree(SetOfObjects catiaItems, SetOfObjects partObjs, SetOfStrings itemOBIDSet,
                                sysObjSet* vObjMgr, ObjectPtr ctxObj, ObjectPtr WkBnchObj, ObjectPtr BackgroundItem,
                                VYDConstString slastseq, integer* p_bErrors, SetOfStrings RestoredModels,
                                integer* mfail);
/* One level; the next level's three sets are new and the caller's. */
PLTstatus x7SetRestoreWBSubtreeInt(SetOfObjects catiaItems, SetOfObjects partObjs, SetOfStrings itemOBIDSet,
                                   sysObjSet* vObjMgr, ObjectPtr ctxObj, int bCfgUseDbName, int bShowFlag,
                                   VYDConstString sModPosClassName, ObjectPtr WkBnchObj, ObjectPtr BackgroundItem,
                                   VYDConstString slastseq, integer* p_bErrors, SetOfStrings RestoredModels,
                                   SetOfObjects* subPartSet, SetOfObjects* subCtitemSet,
                                   SetOfStrings* subItemOBIDSet, integer* mfail);
/* The sub-items of a level below the first, appended to the caller's three sets. */
PLTstatus x7ProcessSubAssViaOBID(SetOfObjects ctitemObjSet, SetOfObjects partObjSet, SetOfStrings itemOBIDSet,
                                 sysObjSet* vObjMgr, ObjectPtr ctxObj, ObjectPtr WkBnchObj,
                                 SetOfObjects* subPartObjSet, SetOfObjects* subCtitemSet,
                                 SetOfStrings* subItemOBIDSet, integer* p_bErrors, integer* mfail);

/* The change marks of the supplier import: the workbench nodes of what the returned
 * structure flags as changed get "x4MarkOn", and copies of the models, relations and
 * products concerned join the sets (each created when null). The lists are written on
 * the export session object, each in OBID order, once per object. */
PLTstatus x7MarkChangedItems(sysObjSet* objMgr, SetOfObjects* geoSet, SetOfObjects* posSet, SetOfObjects* prdSet,
                             integer* mfail);
PLTstatus x7MarkMgrSubAss(sysObjSet* objMgr, sysObj* partObj, ObjectPtr ctxObj, SetOfObjects* geoSet,
                          SetOfObjects* posSet, SetOfObjects* prdSet, SetOfObjects* replaceSet, integer* mfail);
PLTstatus x7MarkRootModels(sysObjSet* objMgr, sysObj* rootObj, ObjectPtr ctxObj, SetOfObjects* geoSet,
                           SetOfObjects* replaceSet, integer* mfail);
PLTstatus x7MarkImportModel(VYDConstString modelObid, ObjectPtr ctxObj, SetOfObjects* geoSet, SetOfObjects* replaceSet,
                            integer* mfail);
PLTstatus x7MarkImportPart(VYDConstString relObid, ObjectPtr ctxObj, SetOfObjects* posSet, SetOfObjects* replaceSet,
                           integer* mfail);
PLTstatus x7ChangedGeoList(ObjectPtr expObj, SetOfObjects geoSet, integer* mfail);
PLTstatus x7ChangedPrdList(ObjectPtr expObj, SetOfObjects prdSet, integer* mfail);
PLTstatus x7ChangedPosList(ObjectPtr expObj, SetOfObjects posSet, integer* mfail);
int x7CmpObid(ObjectPtr a, ObjectPtr b);

PLT_END_C

#ifdef __cplusplus
namespace x7 {

/* The six parallel sets of a CATIA file-set copy, element i of each naming one copy. */
struct FileSet {
  SetOfStrings sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths;
};

/* A fatal argument error (status 10, "file sets shorter than the targets") when a set holds
 * fewer elements than dFullPaths: a shorter set would leave a file without its host or
 * account, which would then be taken for the server's own. 0 when each holds at least as
 * many; elements beyond the targets are not copied. */
PLTstatus x7CheckFileSetSizes(const FileSet& f, const char* func);

/* Copies the set pairwise (x7CopyWorklocDir, no backup name, mode 0): a known transfer
 * failure (31100, 31101, 31102) is shown once more with SOURCE, TARGET and HOST, its text
 * collected trimmed into `lines`, *bReadOk set to 0 and the next file copied; any other
 * failure stops the set with its status or mfail. `unit` names the unit in the text. */
PLTstatus x7CopyFileSet(const char* func, const char* label, const char* unit, const FileSet& f, int* bReadOk,
                        SetOfStrings lines, integer* mfail);

}  // namespace x7
#endif
#endif
