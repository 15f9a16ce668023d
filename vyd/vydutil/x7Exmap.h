/* Exchange files and the exchange map: the exchange-file writer and reader, text files
 * moved as string sets, the exchange map and release map of the workbench with their
 * hosts, server-side exchange names and the path rule of the CAD side's paths. */
#ifndef VYD_VYDUTIL_X7EXMAP_H
#define VYD_VYDUTIL_X7EXMAP_H
#include "plt/ft.h"
#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* Exchange files. */
PLTstatus x7WriteObjMgrToFile(VYDConstString host, VYDConstString user, VYDConstString fileName,
                              sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7ReadFileToObjMgr(VYDConstString host, VYDConstString user, VYDConstString fileName,
                             sysObjSet** vObjMgr, integer* mfail);
PLTstatus x7ftWriteStringSet(const char* host, const char* user, const char* path, SetPtr set,
                             ftStatus_t* a_ftstat, integer* mfail);
PLTstatus x7ftReadStringSet(const char* host, const char* user, const char* path, SetPtr* a_set,
                            ftStatus_t* a_ftstat, integer* mfail);
/* The same file's lines handed to line(text, data) one by one as they are read, none kept. */
PLTstatus x7ftReadLinesEach(const char* host, const char* user, const char* path, ftLineFn line, void* data,
                            ftStatus_t* a_ftstat, integer* mfail);
PLTstatus x7WriteExchangeFile(sysObjSet* vObjMgr, VYDConstString fileName, string* exFilePath,
                              integer* mfail);

/* Exchange map, its hosts and server-side names. */
PLTstatus x7StoreExchngMapInCom(sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7ReadExchngMapInCom(string* exchange_map, integer* mfail);
PLTstatus x7GetExmapHost(string* host, integer* mfail);
PLTstatus x7GetRelmapHost(string* host, integer* mfail);
PLTstatus x7CheckPermsOnExchngMap(string exmap, integer* perm, integer* mfail);
PLTstatus x7GetSvrExMapAndHost(string* exmap, string* exchghost, integer* mfail);
PLTstatus x7GetSvrExchgFileName(VYDConstString oldXmapFilename, string* newXmapFilename, integer* mfail);
/* The one check of a file name that the CAD side wrote into an exchange file, before
 * anything reads or copies that file: accepted when it lies below `dir` (null: the
 * session's exchange map, the server-side one when configured, else the one stored from
 * the latest request; with none known only a plain file name) once the separators of the
 * exchange-map host's type and "." and ".." are resolved, and when, every symbolic link
 * on its way followed, it stays there or lies in a vault or work location of the home.
 * Otherwise it fails as a missing file: "23x0WkBnch028" with FILE and mfail 1001. */
PLTstatus x7CheckExchgFileName(VYDConstString name, VYDConstString dir, integer* mfail);
/* The same check for a caller that reports through texts of its own, showing nothing:
 * *inside 1 when the name is accepted, else 0; only a failure to learn the map or its
 * host is a status or mfail. A `pathFormat` of "WINDOWS" parts the name at "\" as well,
 * whatever the host's type. */
PLTstatus x7ExchgFileIsInMap(VYDConstString name, VYDConstString dir, VYDConstString pathFormat, int* inside,
                             integer* mfail);
/* x7GetSvrExchgFileName for a file that an exchange file names, handed out only when
 * x7CheckExchgFileName accepts it in the session's exchange map; no name or an empty one
 * is handed on as x7GetSvrExchgFileName gives it. */
PLTstatus x7GetSvrExchgFileInMap(VYDConstString cadName, string* svrName, integer* mfail);
string x7MapPath(VYDConstString attr, VYDConstString val, VYDConstString exMap);
VYDConstString x7GetPathTail(VYDConstString host, VYDConstString user, VYDConstString path);
string x7GetPathHead(VYDConstString host, VYDConstString user, VYDConstString path);

/* 1 when a file name holds ".model" that no letter follows directly ("a.model",
 * "a.model.bak"), 0 otherwise ("a.modeling.txt", "b.models"): the V4 model files of an
 * exchange map and their copies. */
int x7IsModelFileName(VYDConstString fileName);

/* CATIA's limits of the session that announced the request, kept in the workbench. */
PLTstatus x7StoreCatiaPrefsInCom(sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7ReadCatiaPrefsInCom(string* CatiaMaxData, string* CatiaMaxIndex, string* CatiaTotalOverlayIndex,
                                string* CatiaSessionManager, integer* mfail);

PLT_END_C

#ifdef __cplusplus
#include "sysutil/sys_internal.h"
/* The four limits of `from` ("MAX_ACTIVE_DATA", "MAX_ACTIVE_INDEX", "TOTAL_OVERLAY_INDEX",
 * "SESSION_MANAGER_KBYTES") stored in that order as the workbench variables of "x0CatPrf",
 * for the request announcement and the request handshake alike: a missing or empty slot
 * is skipped with the caller's trace line of the same position and sets *anyMissing; the
 * first store that fails ends it with its status or mfail. */
SYS_HIDDEN PLTstatus x7StoreCatiaLimits(sysObj* from, const char* label, const char* const missingTrace[4],
                                        bool* anyMissing, integer* mfail);
#endif
#endif
