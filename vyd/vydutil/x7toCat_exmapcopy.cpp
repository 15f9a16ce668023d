// The files that a transfer to CATIA puts into the CAD session's exchange map beside its
// models: the copy decision for a product or process file, and the design tables of a
// model or product file with their exchange objects. A re-read asks first whether the
// session has the file already (open in CATIA, or in the exchange map with the vault's
// modification time), so that nothing is copied twice over a file CATIA holds.
#include <cstring>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/nls.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"
#include "vyd/vydutil/x7toCat_exmap.h"

using namespace g0tree;


namespace x7exmap {

std::string separatorOf(const char* exchange) { return exchange && std::strchr(exchange, '/') ? "/" : "\\"; }

bool isRereadKind(const char* request) {
  return same(request, "ASSEMBLY_REREAD") || same(request, "ASSEMBLY_USEPDMSTRUCTURE") ||
         same(request, "ASSEMBLY_GETCATALOG");
}

Presence inContext(sysObjSet* context, const char* fileName, ObjectPtr file, const char* label) {
  if (sys_obj_slot_exists(sys_objset_obj_get(context, "OPEN_FILES"), fileName)) {
    feput_trace(label, "File [%s] is opend in Catia.", fileName);
    return Presence::open;
  }
  const char* obid = attr(file, "OBID");
  sysObj* entry = sys_objset_obj_get(context, obid ? obid : "");
  const char* modTime = sys_obj_slotvalue_get(entry, "MODTIME");
  const char* lastUpdate = attr(file, "LastUpdate");
  if (entry && std::strcmp(modTime ? modTime : "", lastUpdate ? lastUpdate : "") == 0) {
    feput_trace(label, "File in Exmap has correct time");
    return Presence::current;
  }
  return Presence::absent;
}

void appendListElement(string* list, const char* element) {
  std::string s = *list ? *list : "";
  if (!s.empty()) s += " ";
  s += std::string("{") + (element && *element ? element : " ") + "}";
  nlsStrFree(*list);
  *list = nlsStrDup(s.c_str());
}

}  // namespace x7exmap

using namespace x7exmap;

namespace {

const char* orEmpty(const char* v) { return v ? v : ""; }

// One design table: its exchange object, and its copy when the session lacks the file.
struct DesTab {
  sysObjSet* mgr;
  const char* exchange;
  const char* dhost;
  const char* duser;
  const char* request;
  SetOfStrings models;
  const char* system;
  sysObjSet* context;
  SetOfStrings* lists[6];
  string* keys;
};

PLTstatus insertDesignTable(const DesTab& d, ObjectPtr table, integer* mfail) {
  static const char label[] = "x7InsertDesignTables";
  Obj work;
  G0_STEP(label, "x7SupplyObject", x7SupplyObject(table, work.out(), mfail));
  G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, work.p, mfail));
  G0_STEP(label, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, work.p, mfail));
  Str user;
  G0_STEP(label, "x7GetUsrName", x7GetUsrName(work.p, user.out(), mfail));
  const char* host = attr(work.p, "HostName");
  const char* owner = attr(work.p, "OwnerDirName");
  if (!host || !*host || !owner || !*owner) return 0;  // on an unmanaged host: left out
  const std::string source = orEmpty(attr(work.p, "FullPath"));
  PLTstatus dstat = _x3ValidateSaveModelAtClass(nullptr, 0, work.p, mfail);
  if (dstat) return dstat;
  const bool changeable = *mfail == 0;
  *mfail = 0;
  G0_STEP(label, "x3InflateExMapNameV5", _x3InflateExMapNameV5AtClass(nullptr, 0, work.p, mfail));
  const std::string exMapName = orEmpty(attr(work.p, "x0ExMapName"));
  const char* desc = attr(work.p, "x0DescInCatia");
  const char* project = attr(work.p, "x0CatiaProject");
  string cls = nullptr;
  if ((dstat = objGetClass(work.p, &cls))) return dstat;
  std::string mapPath;
  bool useInMap = false;
  if (!d.exchange || !*d.exchange) {
    feput_trace(label, "ExchangeMap is NULL");
  } else {
    Str suffix;
    G0_STEP(label, "g7fepGetConstant", g7fepGetConstant(cls, "FileNameSuffixC", suffix.out(), mfail));
    const std::string fileName = exMapName + "." + orEmpty(suffix.c());
    mapPath = std::string(d.exchange) + separatorOf(d.exchange) + fileName;
    bool present = false;
    if (isRereadKind(d.request)) {
      feput_trace(label, "REREAD -> check for existence of file in exchMap");
      if (d.context) {
        const Presence at = inContext(d.context, fileName.c_str(), work.p, label);
        present = at != Presence::absent;
        useInMap = at == Presence::current;
      } else {
        int exists = 0;
        G0_STEP(label, "x7FileExists", x7FileExists(d.dhost, d.duser, mapPath.c_str(), &exists, mfail));
        present = exists == 1;
      }
    }
    int registered = 0;
    G0_STEP(label, "x7FileExistsInObjectSet", x7FileExistsInObjectSet(d.models, mapPath.c_str(), &registered, mfail));
    if (present || registered) {
      feput_trace(label, "File exists -> no copy action");
    } else {
      int linked = 0;
      G0_STEP(label, "x3CopyStdFileToMap",
              _x3CopyStdFileToMap("x0WkBnch", 0, "x0WkBnch", d.system, 0, host, user.c(), source.c_str(), d.dhost,
                                  d.duser, mapPath.c_str(), d.lists[0], d.lists[1], d.lists[2], d.lists[3],
                                  d.lists[4], d.lists[5], &linked, mfail));
    }
  }
  Str key;
  G0_STEP(label, "g7CreateOBID", g7CreateOBID(key.out(), mfail));
  sysObj* out = nullptr;
  sys_objset_obj_create(d.mgr, key.c(), &out);
  appendListElement(d.keys, key.c());
  sys_obj_slot_set(out, "DESCRIPTION", desc && *desc ? desc : "-");
  sys_obj_slot_set(out, "PROJECT", orEmpty(project));
  sys_obj_slot_set(out, "FILENAME", mapPath.c_str());
  sys_obj_slot_set(out, "ID", orEmpty(attr(work.p, "OBID")));
  sys_obj_slot_set(out, "CHANGEABLE", changeable ? "1" : "0");
  sys_obj_slot_set(out, "EXTERNAL_LOCATION", mapPath.c_str());
  const char* db = attr(work.p, "CurDbName");
  if (db && *db) sys_obj_slot_set(out, "DB_NAME", db);
  sys_obj_slot_set(out, "CLASSNAME", cls && *cls ? cls : "Null");
  const char* lastUpdate = attr(work.p, "LastUpdate");
  if (lastUpdate && *lastUpdate) sys_obj_slot_set(out, "MODIFICATION_DATE_GMT", lastUpdate);
  if (useInMap) sys_obj_slot_set(out, "USE_FILE_IN_EXMAP", "1");
  return 0;
}

}  // namespace

extern "C" {

PLTstatus x7CopyFileToExmapIfNecessary(ObjectPtr FileToCopy, int CreateLink, int* bUseExistingFileInExmap,
                                       int* LinkSuccess, VYDConstString ExchangePath, VYDConstString FilnameInExMap,
                                       VYDConstString CadSystem, VYDConstString hostName, VYDConstString user,
                                       VYDConstString worklocation, VYDConstString dhost, VYDConstString duser,
                                       VYDConstString vCommStatus, SetOfStrings pSetOfTProducts,
                                       string* sExMapFullPath, SetOfStrings* sHosts, SetOfStrings* sUsers,
                                       SetOfStrings* sFullPaths, SetOfStrings* dHosts, SetOfStrings* dUsers,
                                       SetOfStrings* dFullPaths, sysObjSet* vContObjMgr, integer* mfail) {
  static const char label[] = "x7CopyFileToExmapIfNecessary";
  *bUseExistingFileInExmap = 0;
  *mfail = 0;
  feput_trace_start(label);
  auto steps = [&]() -> PLTstatus {
    if (!ExchangePath || !*ExchangePath) {
      feput_trace(label, "ExchangeMap is NULL");
      return 0;
    }
    Str ext;
    G0_STEP(label, "x3GetCatiaFileExt", _x3GetCatiaFileExtAtClass(nullptr, 0, FileToCopy, ext.out(), mfail));
    const std::string fileName = std::string(orEmpty(FilnameInExMap)) + "." + orEmpty(ext.c());
    const std::string fullPath = std::string(ExchangePath) + separatorOf(ExchangePath) + fileName;
    *sExMapFullPath = nlsStrDup(fullPath.c_str());
    int exists = 0;
    G0_STEP(label, "x7FileExistsInObjectSet",
            x7FileExistsInObjectSet(pSetOfTProducts, fullPath.c_str(), &exists, mfail));
    if (isRereadKind(vCommStatus)) {
      if (vContObjMgr) {
        const Presence at = inContext(vContObjMgr, fileName.c_str(), FileToCopy, label);
        if (at != Presence::absent) exists = 1;
        if (at == Presence::current) *bUseExistingFileInExmap = 1;
      } else {
        G0_STEP(label, "x7FileExists", x7FileExists(dhost, duser, fullPath.c_str(), &exists, mfail));
      }
      if (exists == 1) {
        feput_trace(label, "File exists -> no copy action");
        return 0;
      }
    }
    G0_STEP(label, "x3CopyStdFileToMap",
            _x3CopyStdFileToMap("x0WkBnch", 0, "x0WkBnch", CadSystem, CreateLink, hostName, user, worklocation, dhost,
                                duser, fullPath.c_str(), sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths,
                                LinkSuccess, mfail));
    return 0;
  };
  PLTstatus dstat = steps();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

PLTstatus x7InsertDesignTables(sysObjSet* vObjMgr, sysObj* /*vObj*/, ObjectPtr nModObj, ObjectPtr partObj,
                               VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
                               VYDConstString vCommStatus, SetOfStrings pSetOfTModels, SetOfStrings /*pSetOfTProducts*/,
                               int /*usex0MarkInWorkbench*/, VYDConstString /*scustomattr*/, int /*bCreateLink*/,
                               SetOfObjects /*pSetOfTCTItems*/, VYDConstString sCadSystem, int /*bCatPrdV5Sup*/,
                               sysObjSet* vContObjMgr, SetOfStrings* sHosts, SetOfStrings* sUsers,
                               SetOfStrings* sFullPaths, SetOfStrings* dHosts, SetOfStrings* dUsers,
                               SetOfStrings* dFullPaths, string* designTables, string* dtFileName, integer* mfail) {
  static const char label[] = "x7InsertDesignTables";
  *mfail = 0;
  *designTables = nullptr;
  *dtFileName = nullptr;
  feput_trace_start(label);
  Objs tables;
  Strs names;
  const DesTab d{vObjMgr, exchange, dhost, duser, vCommStatus, pSetOfTModels, sCadSystem, vContObjMgr,
                 {sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths}, designTables};
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "x3GetDesignTables",
            _x3GetDesignTablesAtClass(nullptr, 0, nModObj, partObj, tables.out(), &names.p, mfail));
    for (int i = 0; i < names.size(); ++i) appendListElement(dtFileName, names.at(i));
    for (int i = 0; i < tables.size(); ++i) G0_STEP(label, "insertDesignTable", insertDesignTable(d, tables.at(i), mfail));
    return 0;
  };
  PLTstatus dstat = steps();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // extern "C"
