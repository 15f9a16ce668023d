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

/* Builders of the exchange objects of a transfer to CATIA. The objects and the keys they
 * create belong to the object manager; the builders copy every value they store. A null
 * string set counts as an empty list; unequal parallel lists give mfail 1001 and leave the
 * object as far as it was built. An existing item key is no failure: nothing is built and
 * *vObj stays unwritten. */
PLTstatus x7CreateDocument(sysObjSet* vObjMgr, VYDConstString cl_name, VYDConstString ctitem_id,
                           VYDConstString edesc_id, VYDConstString descr, VYDConstString sInstDescript,
                           sysObj** vObj, SetOfStrings SetOfStdAttrsPart, SetOfStrings SetOfStdValuesPart,
                           SetOfStrings SetOfCusAttrsPart, SetOfStrings SetOfCusValuesPart,
                           VYDConstString sLastModify, int bIsComponent, int bIsCatalogReadType, integer* mfail);
PLTstatus x7InsertDocCmpnt(
    sysObjSet* vObjMgr, sysObj* vObj, VYDConstString Part_Doc_desc, VYDConstString Comp_name, VYDConstString id,
    VYDConstString dataBaseName, VYDConstString filename, VYDConstString description,
    VYDConstString syntactical_format, VYDConstString external_location, VYDConstString cgr_location,
    VYDConstString project, VYDConstString creating_system, VYDConstString swap, VYDConstString draw,
    VYDConstString active, VYDConstString changeable, VYDConstString matrix, VYDConstString docrel_id,
    VYDConstString docrel_databaseName, VYDConstString docrel_desc, VYDConstString sModInstDescript,
    VYDConstString classname, VYDConstString marked, SetOfStrings SetOfStdAttrsMod, SetOfStrings SetOfStdValuesMod,
    SetOfStrings SetOfCusAttrsMod, SetOfStrings SetOfCusValuesMod, SetOfStrings SetOfContainerIdsMod,
    SetOfStrings SetOfClientIdsMod, SetOfStrings SetOfFeatureTypesMod, SetOfStrings SetOfFeatureAttrsMod,
    SetOfStrings SetOfFeatureValuesMod, VYDConstString sCadSystem, const int bIsComponent, VYDConstString sLastModify,
    VYDConstString sOrigInstanceName, VYDConstString sContentFileName, VYDConstString sRootPartNumber,
    VYDConstString sOrigPartNumber, const int bIsStandalone, VYDConstString sUseExistingFileInExmap,
    const int bIsVisualization, const int bIsAddTempArchive, const int bIs2DModel, VYDConstString designTables,
    VYDConstString dtFileNames, const int bCopyModelIgnored, SetOfStrings SetOfParamAttrMod,
    SetOfStrings SetOfParamValMod, const int bLinkSuccess, integer* mfail);
PLTstatus x7InsertSubAssRelInd(sysObjSet* vObjMgr, sysObj* vObj, VYDConstString rel_name, VYDConstString nha_id,
                               VYDConstString index, VYDConstString matrix, VYDConstString unit,
                               VYDConstString ass_node_id, VYDConstString sub_ass_ids, VYDConstString sRelDbName,
                               VYDConstString InstanceName, VYDConstString sQuantity, VYDConstString sArchiveChild,
                               int bHasTrafo, int bIsReference, VYDConstString sMultiInstanceName,
                               SetOfStrings SetOfAttrsRel, SetOfStrings SetOfValuesRel, sysObj** relObj,
                               integer* mfail);
PLTstatus x7InsertProductCmpnt(sysObjSet* vObjMgr, sysObj* vObj, sysObj** vCrtObj, VYDConstString id,
                               VYDConstString dbName, VYDConstString filename, VYDConstString external_location,
                               VYDConstString creating_system, VYDConstString changeable, VYDConstString classname,
                               VYDConstString sLastModify, VYDConstString templProd, SetOfStrings SetOfCusAttrsPrd,
                               SetOfStrings SetOfCusValuesPrd, VYDConstString sUseExistingFileInExmap,
                               VYDConstString designTables, VYDConstString dtFileNames, const int bLinkSuccess,
                               integer* mfail);
PLTstatus x7InsertProcessCmpnt(sysObjSet* vObjMgr, sysObj* vObj, sysObj** vCrtObj, VYDConstString id,
                               VYDConstString dbName, VYDConstString filename, VYDConstString external_location,
                               VYDConstString creating_system, VYDConstString changeable, VYDConstString classname,
                               VYDConstString sLastModify, VYDConstString sUseExistingFileInExmap,
                               const int bLinkSuccess, integer* mfail);

/* The document description set of one document: the item object keyed extDesc and one
 * document component per element of modelComps, with the location and project at the same
 * position (a missing element counts as absent). *vDocDesc is created here and is the
 * caller's on every path. */
PLTstatus x7CreateDocDesc(VYDConstString cl_name, VYDConstString extDesc, VYDConstString partDocDesc,
                          VYDConstString exchngMap, VYDConstString descr, SetOfStrings modelComps,
                          SetOfStrings extLocs, SetOfStrings catia_projects, sysObjSet** vDocDesc, int bIsComponent,
                          integer* mfail);

/* The walk over a save-assembly request from the object IpcObjString down: position and
 * matrix updates applied, the models to save appended to *pModelObj with their model
 * information items (class x0AttrLs) and external locations at the same index; shown texts
 * appended to *vStats; *updateOk only ever cleared. The caller creates and owns the sets. */
PLTstatus x7ProcessIpcObjects(sysObjSet* vObjMgr, VYDConstString IpcObjString, SetOfObjects* pModelObj,
                              SetOfObjects* pModelInfoObjSet, SetOfStrings* ext_locs, int* updateOk,
                              SetOfStrings* vStats, integer* mfail);
/* The sub-assembly relations of the object doc_desc as seven new parallel lists, one entry
 * per listed relation ("" for a missing slot); the caller destroys them. */
PLTstatus x7ReadSubAssRels(sysObjSet* vObjMgr, VYDConstString doc_desc, SetOfStrings* SubAssRels,
                           SetOfStrings* SubAssRelDbNames, SetOfStrings* matrices, SetOfStrings* matrix_index,
                           SetOfStrings* relatObjs, SetOfStrings* updAssFlags, SetOfStrings* units, integer* mfail);

/* The handlers of a V5 save's exchange objects. Each brackets its changes in frames of its
 * own, ended or cleared on every path; the answer and identity slots name only what was
 * committed. Objects appended to the model, model-info and location sets are the caller's. */
PLTstatus x7ProcessV5CTFile(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, VYDConstString sBaseClass,
                            SetOfObjects* pModelObj, SetOfObjects* pModelInfoObjSet, SetOfStrings* ext_locs,
                            int* updateOk, SetOfStrings* vStats, integer* mfail);
PLTstatus x7UpdDesignTable(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjParent, int* updateOk,
                           SetOfStrings* vStats, integer* mfail);
PLTstatus x7ExpandArchFileInWB(sysObjSet* vObjMgr, sysObj* vChildObj, ObjectPtr arcObj, integer* mfail);
PLTstatus x7CheckMPRelExists(sysObj* prtObj, ObjectPtr leftMPObj, ObjectPtr rightMPObj, int* rel_Exists,
                             integer* mfail);
/* *mpObj a copy of the newest part (the last the store answers) whose PartNumber is the
 * node's PARTNUMBER; none for a node without one or no such part. */
PLTstatus x7CheckMPPrtExist(sysObj* prtObj, ObjectPtr* mpObj, int* mfail);
PLTstatus x7GetPartSubAssInstNames(const sysObjSet* vObjMgr, const sysObj* vObj, SetOfStrings subassOrigNames,
                                   SetOfStrings* vSubAssInstNames, integer* mfail);
PLTstatus x7GetPartModelInstNames(const sysObjSet* vObjMgr, const sysObj* vObj, SetOfStrings partOrigNumbers,
                                  SetOfStrings modelOrigNames, SetOfStrings modelOrigNumbers,
                                  SetOfStrings modelOrigOldObids, SetOfStrings modelOrigNewObids,
                                  SetOfStrings* vPartPartNumbers, SetOfStrings* vSubAssInstNames,
                                  SetOfStrings* vSubAssInstNumbers, SetOfStrings* vModelOldObids,
                                  SetOfStrings* vModelNewObids, integer* mfail);
PLTstatus x7ProcessV5DeletedParts(sysObjSet* vObjMgr, sysObj* vObjParent, MetaPtr pMeta, int* updateOK,
                                  SetOfStrings* vStats, integer* mfail);
PLTstatus x7ProcessV5SubAss(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, int* updateOk,
                            SetOfStrings* vStats, integer* mfail);
PLTstatus x7ProcessV5Part(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjProduct, SetOfStrings* vStats,
                          int* updateOk, integer* mfail);

/* The product, component and saved-session product handlers of a V5 save. Refusals and
 * failures are answered by statistics lines and a cleared *updateOk (the session product
 * has no such flag), and every return with status 0 leaves mfail 0, so that the walk goes
 * on. A creation runs in one frame on "WorkItem" that is cleared, with the vault files it
 * placed, when it does not complete; the identity and success slots are written only once
 * that frame has ended. */
PLTstatus x7ProcessV5CatPrd(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProduct, SetOfStrings* vStats,
                            int* updateOk, integer* mfail);
PLTstatus x7ProcessV5CatCmp(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjComponent, SetOfStrings* vStats,
                            int* updateOk, integer* mfail);
PLTstatus x7ProcessV5CatPrdWBSess(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProduct, SetOfStrings* vStats,
                                  integer* mfail);

/* The save's walk over its update data and what it calls for processes and design tables
 * of products. A handler brackets each of its changes in a frame of its own and answers
 * only what was committed; what the walk applied before a failure stays. */
PLTstatus x7ProcessV5UpdateFile(sysObjSet* vObjMgr, VYDConstString RootID, SetOfObjects* pModelObj,
                                SetOfObjects* pModelInfoObjSet, SetOfStrings* ext_locs, int* updateOk,
                                SetOfStrings* vStats, integer* mfail);
PLTstatus x7ProcessV5UpdateFilePost(sysObjSet* vObjMgr, VYDConstString RootID, int* updateOk, SetOfStrings* vStats,
                                    integer* mfail);
/* The design-table step of an item: the product is made first when a table is to be
 * linked with it and it has no identity yet; the walk's collections are not used. */
PLTstatus x7ProcessV5DesTab(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjParent, SetOfObjects* pModelObj,
                            SetOfObjects* pModelInfoObjSet, SetOfStrings* ext_locs, int* updateOk,
                            SetOfStrings* vStats, integer* mfail);
PLTstatus x7ProcessV5CatPrc(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProcess, SetOfStrings* vStats,
                            int* updateOk, integer* mfail);
PLTstatus x7ProcessPrcRelations(sysObjSet* vObjMgr, sysObj* vProcessPart, ObjectPtr pProcessPart,
                                SetOfStrings* pStats, integer* mfail);

/* A saved workbench session's snapshot in its string-set form: 1 when its counts are
 * decimal, it holds exactly the elements they announce, its keys are unique, it has an
 * object "ROOT" and no relation leads back to an item on its own path; else 0. */
int x7SnapshotIsSound(SetOfStrings set);
/* The DESCRIPTION ("-" when none) of every snapshot object with an ID that RestoredModels
 * does not hold, appended to MissingModels in the object manager's order; status 0. */
PLTstatus x7CheckForMissingModels(sysObjSet* vObjSet, SetOfStrings RestoredModels, SetOfStrings MissingModels,
                                  integer* mfail);

PLT_END_C
#endif
