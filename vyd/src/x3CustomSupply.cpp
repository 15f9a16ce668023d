// x0WkBnch: where a file that CATIA delivers for a PDM object is stored, which mapping
// file belongs to a part number, which archives belong to a set of part numbers, and
// which parts may be sent (all by default). The delivered file's name comes from the CAD
// side: only a plain file name is placed, so it cannot lead beside another directory.
#include "vyd/src/x3Custom.h"

#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

// The most values one IN condition of a database query takes.
const int ciMaxDbWhereIn = 250;

// The supply target beside a file object: the directory of its FullPath with the file
// name. A path without separator has no directory: no target, the outputs stay.
PLTstatus besideFile(ObjectPtr file, const char* fileName, string* sHost, string* sFullPath, integer* mfail) {
  PLTstatus dstat = _InflateHostAndFullPathAtClass(nullptr, 0, file, nullptr, mfail);
  string host = nullptr, full = nullptr;
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(file, "HostName", &host);
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(file, "FullPath", &full);
  if (dstat || *mfail) return dstat;
  string dir = x7GetPathHead(nullptr, nullptr, full);
  if (dir) {
    const std::string target = std::string(dir) + (dir[0] == '/' ? "/" : "\\") + fileName;
    *sHost = nlsStrDup(host);
    *sFullPath = nlsStrDup(target.c_str());
  } else {
    feput_trace("x0WkBnch:x3GetSupplyFilePath", "no directory in [%s]", full ? full : "");
  }
  nlsStrFree(dir);
  return 0;
}

// The first stored object of class `cls` with the OBID, from the named database when one
// is named; none when there is no such object.
PLTstatus objectByObid(const char* cls, const char* obid, const char* dbName, ObjectPtr* obj, integer* mfail) {
  SetOfStrings select = nullptr;
  SetOfObjects found = nullptr;
  PLTstatus dstat = x3::selectEq("OBID", obid, &select);
  if (dstat == 0 && dbName && *dbName) dstat = _QueryWhereByDbName(cls, 0, cls, select, 1, dbName, &found, mfail);
  else if (dstat == 0) dstat = _QueryDbObject(cls, 0, cls, select, 1, 0, 1, &found, mfail);
  if (dstat == 0 && *mfail == 0 && low_set_size(found) > 0) *obj = static_cast<ObjectPtr>(low_set_remove(found, 0));
  ulyObjDisposeAll(&found);
  oiSqlDispose(&select);
  return dstat;
}

// The text that no mapping file belongs to the part number; none when the catalogue
// cannot give it (that is no failure of the lookup).
void noMappingText(const char* partNumber, string* sMessage) {
  NVSET params = nullptr;
  string text = nullptr;
  if (dlow_nvs_set(&params, "PartNumber", partNumber) == 0 && nlsGetText("99x0WkBnch004", params, &text) == 0)
    *sMessage = text;
  dlow_nvs_destroy(&params);
}

// The archives whose root part number is one of `chunk`, moved into *archiveObjs from the
// last found to the first.
PLTstatus archivesOf(const char* cls, SetOfStrings chunk, SetOfObjects* archiveObjs, integer* mfail) {
  SqlPtr select = nullptr;
  SetOfObjects found = nullptr;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereIN(&select, "x0ArchiveRootPartNumber", chunk);
  if (dstat == 0) dstat = _QueryWhere3(cls, 0, cls, select, 0, 1, &found, mfail);
  if (dstat == 0 && *mfail == 0 && found) {
    if (!*archiveObjs) *archiveObjs = low_set_create(low_set_size(found));
    for (int i = low_set_size(found) - 1; i >= 0; --i) low_set_add(*archiveObjs, low_set_remove(found, i));
  }
  ulyObjDisposeAll(&found);
  oiSqlDispose(&select);
  return dstat;
}

}  // namespace

// sHost and sFullPath keep the sender's values wherever no target is found.
extern "C" PLTstatus vydx0WkBnchx3GetSupplyFilePath(PLTconstString sThisClassName, SetOfStrings vObjectObid,
                                                    SetOfStrings vObjectDbName, SetOfStrings vObjectClassName,
                                                    PLTconstString sFileName, PLTconstString sInfoFromCAD,
                                                    string* sHost, string* sFullPath, string* sReturnCode,
                                                    integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetSupplyFilePath";
  X3_REQUIRE({{sThisClassName, "sThisClassName"},
              {vObjectObid, "vObjectObid"},
              {vObjectDbName, "vObjectDbName"},
              {vObjectClassName, "vObjectClassName"},
              {sFileName, "sFileName"},
              {sInfoFromCAD, "sInfoFromCAD"},
              {sHost, "sHost"},
              {sFullPath, "sFullPath"},
              {sReturnCode, "sReturnCode"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *sReturnCode = nullptr;
  PLTstatus dstat = 0;
  const bool objects = low_set_size(vObjectObid) > 0 && low_set_size(vObjectDbName) > 0 &&
                       low_set_size(vObjectClassName) > 0;
  const char* cls = objects ? low_set_get_str(vObjectClassName, 0) : nullptr;
  if (objects && !x7IsPlainFileName(sFileName)) {
    feput_trace(label, "not a plain file name [%s]", sFileName);
    *mfail = 1001;
  } else if (objects && (x3::isUnderClass(cls, "x0CTItem") || x3::isUnderClass(cls, "Part"))) {
    string user = nullptr;
    dstat = x7ConstrFileNameForWL(sFileName, sFullPath, sHost, &user, mfail);
    nlsStrFree(user);
  } else if (objects) {
    ObjectPtr obj = nullptr;
    dstat = objectByObid(cls, low_set_get_str(vObjectObid, 0), low_set_get_str(vObjectDbName, 0), &obj, mfail);
    if (dstat == 0 && *mfail == 0 && obj) dstat = besideFile(obj, sFileName, sHost, sFullPath, mfail);
    objDispose(obj);
  }
  if (dstat == 0 && *mfail == 0) *sReturnCode = nlsStrDup(*sFullPath);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetSupplyFilePath)

extern "C" PLTstatus vydx0WkBnchx3StoreSupplyFileCus(PLTconstString sThisClassName, SetOfStrings vObjectObid,
                                                     SetOfStrings vObjectDbName, SetOfStrings vObjectClassName,
                                                     PLTconstString sFileHost, PLTconstString sFullPath,
                                                     PLTconstString sInfoFromCAD, string* sReturnCode, integer* mfail) {
  X3_REQUIRE({{sThisClassName, "sThisClassName"},
              {vObjectObid, "vObjectObid"},
              {vObjectDbName, "vObjectDbName"},
              {vObjectClassName, "vObjectClassName"},
              {sFileHost, "sFileHost"},
              {sFullPath, "sFullPath"},
              {sInfoFromCAD, "sInfoFromCAD"},
              {sReturnCode, "sReturnCode"},
              {mfail, "mfail"}});
  *sReturnCode = nlsStrDup("copied");
  return x3::neutral("x0WkBnch:x3StoreSupplyFileCus", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3StoreSupplyFileCus)

// Even a single mapping file is offered for selection: the user may still decline it.
extern "C" PLTstatus vydx0WkBnchx3FindMappingFile(PLTconstString classname, PLTconstString sPartNumber,
                                                  ObjectPtr* mappingObj, string* sMessage, integer* mfail) {
  static const char label[] = "x0WkBnch:x3FindMappingFile";
  X3_REQUIRE({{classname, "classname"},
              {sPartNumber, "sPartNumber"},
              {mappingObj, "mappingObj"},
              {sMessage, "sMessage"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *mappingObj = nullptr;
  *sMessage = nullptr;
  string cls = nullptr;
  SetOfStrings select = nullptr;
  SetOfObjects found = nullptr;
  PLTstatus dstat = g7fepGetConstant("x0WkBnch", "g4MapFileClassC", &cls, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x3::selectEq("x0OriginalPartNumber", sPartNumber, &select);
  if (dstat == 0 && *mfail == 0) dstat = _QueryWhere3(cls, 0, cls, select, 0, 1, &found, mfail);
  if (dstat == 0 && *mfail == 0 && found) {
    SetOfObjects noPositions = nullptr;
    dstat = _g3FilterModelsWithSeq("g0GenMod", 0, "g0GenMod", &found, &noPositions, mfail);
  }
  if (dstat == 0 && *mfail == 0 && low_set_size(found) == 0)
    noMappingText(sPartNumber, sMessage);
  else if (dstat == 0 && *mfail == 0)
    dstat = _x3SelectMappingFile("x0WkBnch", 0, "x0WkBnch", found, mappingObj, mfail);
  ulyObjDisposeAll(&found);
  oiSqlDispose(&select);
  nlsStrFree(cls);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3FindMappingFile)

// The part numbers go to the database at most ciMaxDbWhereIn at a time; what earlier
// chunks found stays the caller's when a later one fails.
extern "C" PLTstatus vydx0WkBnchx3GetArchiveFiles(PLTconstString classname, SetOfStrings partNumberSet,
                                                  SetOfObjects* archiveObjs, string* message, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetArchiveFiles";
  X3_REQUIRE({{classname, "classname"},
              {partNumberSet, "partNumberSet"},
              {archiveObjs, "archiveObjs"},
              {message, "message"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *archiveObjs = nullptr;
  *message = nullptr;
  string cls = nullptr;
  PLTstatus dstat = g7fepGetConstant("x0WkBnch", "x4CreateCatArcC", &cls, mfail);
  const int n = low_set_size(partNumberSet);
  for (int start = 0; dstat == 0 && *mfail == 0 && start < n; start += ciMaxDbWhereIn) {
    SetOfStrings chunk = low_set_create_str(ciMaxDbWhereIn);
    for (int i = start; i < n && i < start + ciMaxDbWhereIn; ++i) low_set_add_str(chunk, low_set_get_str(partNumberSet, i));
    dstat = archivesOf(cls, chunk, archiveObjs, mfail);
    low_set_destroy(&chunk);
  }
  nlsStrFree(cls);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetArchiveFiles)

extern "C" PLTstatus vydx0WkBnchx3FilterPartsToSend(PLTconstString classname, PLTconstString sTargetSystem,
                                                    SetOfObjects* parts, integer* mfail) {
  X3_REQUIRE({{classname, "classname"},
              {sTargetSystem, "sTargetSystem"},
              {parts, "parts"},
              {parts ? *parts : nullptr, "*parts"},
              {mfail, "mfail"}});
  return x3::neutral("x0WkBnch:x3FilterPartsToSend", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3FilterPartsToSend)
