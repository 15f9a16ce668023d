// PdmSessn: a part's mapping file kept in the PDM for CATIA (x3ProcessMappingFile) and the
// mapping file of an original part number copied into the exchange map (x3GetMappingFile).
// "STORE" saves the file CATIA wrote as the part's mapping file, found or created by the
// part's own message; "FETCH" copies the part's mapping file, or the one the request names,
// into the exchange map. A file the request names counts only when it is of the mapping-file
// class or below, so that no other object's file is handed out as a mapping file.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace pdms;
using g0tree::attr;
using g0tree::Obj;
using g0tree::Objs;
using g0tree::Str;

extern "C" {
PLTstatus x7StoreMappingFile(sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7FetchMappingFile(sysObjSet* vObjMgr, integer* mfail);
}

namespace {

const char kStore[] = "x7StoreMappingFile";
const char kFetch[] = "x7FetchMappingFile";

const char* orEmpty(const char* s) { return s ? s : ""; }

// A request step's end with a line in "STATS" and 1001.
PLTstatus fail(sysObj* root, const std::string& line, integer* mfail) {
  sys_obj_slot_append(root, "STATS", line.c_str());
  *mfail = kFailed;
  return 0;
}

// The mapping file the request names by class, OBID and database, none when it is not of
// the mapping-file class or below.
PLTstatus namedMappingFile(const char* label, const std::string& cls, const std::string& obid, const std::string& db,
                           Obj& file, integer* mfail) {
  Obj rel;
  G0_STEP(label, "_g3GetObjViaObidAndDB",
          _g3GetObjViaObidAndDB("g0GenWB", 0, "g0GenWB", cls.c_str(), obid.c_str(), db.c_str(), nullptr, nullptr,
                                nullptr, file.out(), rel.out(), mfail));
  Str mapClass;
  G0_CALL(label, "g7fepGetConstant g4MapFileClassC", g0tree::getConstant(kWkBnch, "g4MapFileClassC", mapClass));
  const char* found = file.p ? attr(file.p, "Class") : nullptr;
  if (found && !(mapClass.c() && g0tree::isUnderParent(found, mapClass.c()))) {
    feput_trace(label, "[%s] of class %s is no mapping file", obid.c_str(), found);
    file.reset();
  }
  return 0;
}

// Where copies for CATIA go: the session user on the exchange host (none when it is
// empty), and the separator of that host's system; none when it cannot be told.
struct ExchangeSide {
  string user = nullptr, host = nullptr;  // the platform's
  std::string sep;
  PLTstatus take(const char* label, integer* mfail) {
    G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&user));
    G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&host, mfail));
    if (host && !*host) host = nullptr;
    return exchangeSeparator(label, host, user, &sep);
  }
};

// The part an object of the request names, looked up by its class.
PLTstatus partOf(const char* label, sysObj* partObj, Obj& part, integer* mfail) {
  const std::string cls = slot(partObj, "CLASSNAME"), db = slot(partObj, "DB_NAME");
  G0_STEP(label, "_x3GetPartObjViaObidDb",
          _x3GetPartObjViaObidDb(cls.c_str(), 0, cls.c_str(), slot(partObj, "OBID").c_str(), db.c_str(), part.out(),
                                 mfail));
  return 0;
}

PLTstatus transientWorkbench(const char* label, Obj& wb, integer* mfail) {
  G0_STEP(label, "_ConstructItem", _ConstructItem(kWkBnch, 0, kWkBnch, wb.out(), mfail));
  return 0;
}

void appendLines(sysObj* root, SetOfStrings lines) {
  for (int i = 0; i < low_set_size(lines); ++i) sys_obj_slot_append(root, "STATS", low_set_get_str(lines, i));
}

PLTstatus store(sysObjSet* objMgr, integer* mfail) {
  const char* label = kStore;
  sysObj* root = sys_objset_obj_get(objMgr, "ROOT");
  if (!root) {
    feput_trace(label, "!ROOT");
    *mfail = kFailed;
    return 0;
  }
  sys_obj_slot_set(root, "ACTION_SUCCESS", "0");
  const std::string partKey = slot(root, "PART");
  if (partKey.empty()) return fail(root, "No key found for part", mfail);
  sysObj* partObj = sys_objset_obj_get(objMgr, partKey.c_str());
  if (!partObj) return fail(root, "No object found for part with key \"" + partKey + "\"", mfail);
  const std::string mapKey = slot(root, "MAPPING_FILE");
  if (mapKey.empty()) return 0;
  sysObj* mapObj = sys_objset_obj_get(objMgr, mapKey.c_str());
  if (!mapObj) return fail(root, "Mapping object with key \"" + mapKey + "\" doesn't exist.", mfail);
  sysObj* result = nullptr;
  sys_objset_obj_create(objMgr, (mapKey + "_Result").c_str(), &result);
  sys_obj_slot_set(mapObj, "RESULT", (mapKey + "_Result").c_str());
  const std::string external = slot(mapObj, "EXTERNAL_LOCATION");
  if (external.empty()) return fail(root, "Full path of mapping file doesn't exist.", mfail);
  if (slot(partObj, "OBID").empty()) return fail(root, "Missing part obid.", mfail);
  if (slot(partObj, "CLASSNAME").empty()) return fail(root, "Missing part class.", mfail);
  if (slot(partObj, "DB_NAME").empty()) return fail(root, "Missing part db.", mfail);
  Obj part, wb, file;
  G0_STEP(label, "part", partOf(label, partObj, part, mfail));
  const std::string opcode = slot(mapObj, "OPCODE");
  if (opcode.empty()) return 0;
  G0_STEP(label, "workbench", transientWorkbench(label, wb, mfail));
  const char* original = nullptr;
  if (opcode == "CREATE") {
    original = sys_obj_slotvalue_get(mapObj, "ORIGINAL_PARTNUMBER");
  } else if (opcode == "UPDATE") {
    const std::string cls = slot(mapObj, "CLASSNAME"), obid = slot(mapObj, "OBID"), db = slot(mapObj, "DB_NAME");
    if (cls.empty()) return fail(root, "!sMapClass", mfail);
    if (obid.empty()) return fail(root, "!sMapObid", mfail);
    if (db.empty()) return fail(root, "!sMapDb", mfail);
    G0_STEP(label, "mapping file", namedMappingFile(label, cls, obid, db, file, mfail));
  } else {
    return fail(root, "Unsupported opcode \"" + opcode + "\".", mfail);
  }
  SetOfStrings lines = nullptr;
  integer own = 0;
  PLTstatus dstat =
      _x3CreOrUpdMapFileAtClass(nullptr, 0, part.p, wb.p, file.out(), external.c_str(), original, &lines, &own);
  g0tree::Strs kept;
  kept.p = lines;
  if (dstat) return dstat;
  if (own) {
    appendLines(root, lines);
    return 0;
  }
  if (!file.p) return fail(root, "!sMapFile", mfail);
  sys_obj_slot_set(result, "OBID", orEmpty(attr(file.p, "OBID")));
  sys_obj_slot_set(result, "CLASSNAME", orEmpty(attr(file.p, "Class")));
  sys_obj_slot_set(result, "DB_NAME", orEmpty(attr(file.p, "CurDbName")));
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  appendLines(root, lines);
  return 0;
}

// The part's mapping file: the only one, or the user's choice among several; none without.
PLTstatus fileOfPart(const char* label, sysObjSet* objMgr, sysObj* root, Obj& file, integer* mfail) {
  const std::string partKey = slot(root, "PART");
  if (partKey.empty()) return fail(root, "No key found for part object", mfail);
  sysObj* partObj = sys_objset_obj_get(objMgr, partKey.c_str());
  if (!partObj) return fail(root, "No for part object with key \"" + partKey + "\" found.", mfail);
  if (slot(partObj, "CLASSNAME").empty()) return fail(root, "!sPartClass", mfail);
  if (slot(partObj, "OBID").empty()) return fail(root, "!sPartObid", mfail);
  if (slot(partObj, "DB_NAME").empty()) return fail(root, "!sPartDb", mfail);
  Obj part, wb;
  G0_STEP(label, "part", partOf(label, partObj, part, mfail));
  if (!part.p) return fail(root, "Part not found.", mfail);
  G0_STEP(label, "workbench", transientWorkbench(label, wb, mfail));
  if (!wb.p) return fail(root, "Failed to construct a workbench object.", mfail);
  Objs docs, files;
  G0_STEP(label, "_g3GetMappingDocsAtClass", _g3GetMappingDocsAtClass(nullptr, 0, part.p, wb.p, docs.out(), mfail));
  if (!docs.p) {
    feput_trace(label, "pMapDocs is NULL.");
    return 0;
  }
  G0_STEP(label, "_g3GetMappingFiles", _g3GetMappingFiles("GenDoc", 0, "GenDoc", docs.p, wb.p, files.out(), mfail));
  if (files.size() == 1) {
    file.reset(static_cast<ObjectPtr>(low_set_remove(files.p, 0)));
  } else if (files.size() > 1) {
    G0_STEP(label, "_x3SelectMappingFile", _x3SelectMappingFile(kWkBnch, 0, kWkBnch, files.p, file.out(), mfail));
  }
  return 0;
}

// The copy of the mapping file into the exchange map and its answer.
PLTstatus copyAndAnswer(const char* label, sysObjSet* objMgr, sysObj* root, sysObj* mapObj, const std::string& mapKey,
                        ObjectPtr file, integer* mfail) {
  G0_STEP(label, "_InflateHostAndFullPathAtClass", _InflateHostAndFullPathAtClass(nullptr, 0, file, nullptr, mfail));
  Str owner, suffix;
  G0_STEP(label, "x7GetUsrName", x7GetUsrName(file, owner.out(), mfail));
  const std::string host = orEmpty(attr(file, "HostName")), source = orEmpty(attr(file, "FullPath"));
  // A description that is no plain file name would place the copy elsewhere.
  const char* desc = attr(file, "DataItemDesc");
  const std::string name = desc && *desc && x7IsPlainFileName(desc) ? desc : "vyd_mapping";
  G0_STEP(label, "g7fepGetConstant FileNameSuffixC",
          g7fepGetConstant(orEmpty(attr(file, "Class")), "FileNameSuffixC", suffix.out(), mfail));
  ExchangeSide x;
  G0_STEP(label, "exchange side", x.take(label, mfail));
  if (x.sep.empty()) return 0;
  sysObj* cmd = sys_objset_obj_get(objMgr, "COMMAND");
  if (!cmd) return fail(root, "!vCommand", mfail);
  const std::string exmap = slot(cmd, "EXMAP");
  const char* targetHost = x.host;
  const char* user = x.user;
  const std::string target = exmap + x.sep + name + "." + orEmpty(suffix.c());
  // Without an exchange map the path would start at the host's root: refused as a failed copy.
  PLTstatus dstat = 0;
  if (exmap.empty()) *mfail = kFailed;
  else dstat = _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, host.c_str(), owner.c(), targetHost, user, source.c_str(),
                                 target.c_str(), nullptr, 2, mfail);
  if (dstat) return dstat;
  if (*mfail) {
    NVSET params = nullptr;
    dlow_nvs_set(&params, "HostName", host.c_str());
    dlow_nvs_set(&params, "SOURCEFILE", source.c_str());
    dlow_nvs_set(&params, "TARGETFILE", target.c_str());
    string text = nullptr;
    if (nlsGetText("990PdmSessn001", params, &text) == 0 && text && *text) sys_obj_slot_append(root, "STATS", text);
    nlsStrFree(text);
    dlow_nvs_destroy(&params);
    return 0;
  }
  const std::string resultKey = (mapObj ? mapKey : std::string()) + "_Result";
  sysObj* result = nullptr;
  sys_objset_obj_create(objMgr, resultKey.c_str(), &result);
  if (mapObj) sys_obj_slot_set(mapObj, "RESULT", resultKey.c_str());
  sys_obj_slot_set(result, "EXTERNAL_LOCATION", target.c_str());
  integer refused = 0;
  G0_CALL(label, "_ValidateMsgAccessAtClass", _ValidateMsgAccessAtClass(nullptr, 0, file, "Edit", &refused));
  sys_obj_slot_set(result, "CLASSNAME", orEmpty(attr(file, "Class")));
  sys_obj_slot_set(result, "OBID", orEmpty(attr(file, "OBID")));
  sys_obj_slot_set(result, "DB_NAME", orEmpty(attr(file, "CurDbName")));
  sys_obj_slot_set(result, "CHANGEABLE", refused == 0 ? "1" : "0");
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  return 0;
}

PLTstatus fetch(sysObjSet* objMgr, integer* mfail) {
  const char* label = kFetch;
  sysObj* root = objMgr ? sys_objset_obj_get(objMgr, "ROOT") : nullptr;
  if (!root) {
    feput_trace(label, "!vObjMgr");
    *mfail = kFailed;
    return 0;
  }
  sys_obj_slot_set(root, "ACTION_SUCCESS", "0");
  const std::string mapKey = slot(root, "MAPPING_FILE");
  if (mapKey.empty()) return fail(root, "No mapping key found.", mfail);
  sysObj* mapObj = sys_objset_obj_get(objMgr, mapKey.c_str());
  if (!mapObj) sys_obj_slot_append(root, "STATS", ("No mapping object with key \"" + mapKey + "\" found.").c_str());
  const std::string cls = slot(mapObj, "CLASSNAME"), obid = slot(mapObj, "OBID"), db = slot(mapObj, "DB_NAME");
  Obj file;
  if (!cls.empty() && !obid.empty() && !db.empty()) {
    G0_STEP(label, "mapping file", namedMappingFile(label, cls, obid, db, file, mfail));
  } else {
    G0_STEP(label, "file of the part", fileOfPart(label, objMgr, root, file, mfail));
  }
  if (!file.p) {
    sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
    return 0;
  }
  return copyAndAnswer(label, objMgr, root, mapObj, mapKey, file.p, mfail);
}

}  // namespace

extern "C" PLTstatus x7StoreMappingFile(sysObjSet* vObjMgr, integer* mfail) {
  *mfail = 0;
  return store(vObjMgr, mfail);
}

extern "C" PLTstatus x7FetchMappingFile(sysObjSet* vObjMgr, integer* mfail) {
  *mfail = 0;
  return fetch(vObjMgr, mfail);
}

extern "C" PDMS_IMPL(x3ProcessMappingFile) {
  PDMS_BEGIN(x3ProcessMappingFile);
  Query q("x3ProcessMappingFile", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0) return shape.end(dstat);
  if (*mfail == 0 && q.proceed) {
    const std::string request = slot(q.cmd, "COMMAND");
    if (!q.cmd) {
      feput_trace(q.label, "!vCommand");
      *mfail = kFailed;
    } else if (request.empty()) {
      feput_trace(q.label, "!sRequest");
      *mfail = kFailed;
    } else if (request == "STORE") {
      dstat = x7StoreMappingFile(q.objMgr, mfail);
    } else if (request == "FETCH") {
      dstat = x7FetchMappingFile(q.objMgr, mfail);
    } else {
      feput_trace(q.label, "Unsupported request \"%s\".", request.c_str());
    }
    if (dstat) return shape.end(dstat);
  }
  integer written = 0;
  dstat = q.writeBack(&written);
  if (*mfail == 0) *mfail = written;
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3ProcessMappingFile)

namespace {

// The mapping file of an original part number copied into the exchange map under that
// number; *text is the lookup's message for "STATS".
PLTstatus mappingFileOfNumber(Query& q, Str* text, integer* mfail) {
  const char* label = q.label;
  sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
  if (!root) {
    feput_trace(label, "!vRoot");
    *mfail = kFailed;
    return 0;
  }
  sys_obj_slot_set(root, "ACTION_SUCCESS", "0");
  const std::string number = slot(root, "ORIGINAL_PARTNUMBER");
  // The number names the copy: one that is no plain file name would place it elsewhere.
  if (number.empty() || !x7IsPlainFileName(number.c_str())) {
    feput_trace(label, "!sPartNumber");
    *mfail = kFailed;
    return 0;
  }
  Obj file;
  G0_STEP(label, "_x3FindMappingFile",
          _x3FindMappingFile(kWkBnch, 0, kWkBnch, number.c_str(), file.out(), text->out(), mfail));
  if (!file.p) {
    feput_trace(label, "No mapping file found.");
    sys_obj_slot_set(root, "ACTION_SUCCESS", "3");
    return 0;
  }
  ExchangeSide x;
  G0_STEP(label, "exchange side", x.take(label, mfail));
  if (x.sep.empty()) return 0;
  Str suffix, owner;
  G0_STEP(label, "g7fepGetConstant FileNameSuffixC",
          g7fepGetConstant(orEmpty(attr(file.p, "Class")), "FileNameSuffixC", suffix.out(), mfail));
  const std::string exmap = slot(q.cmd, "EXMAP");
  const std::string target = exmap + x.sep + number + "." + orEmpty(suffix.c());
  G0_STEP(label, "_InflateHostAndFullPathAtClass", _InflateHostAndFullPathAtClass(nullptr, 0, file.p, nullptr, mfail));
  G0_STEP(label, "x7GetUsrName", x7GetUsrName(file.p, owner.out(), mfail));
  // Without an exchange map the path would start at the host's root: refused as a failed copy.
  if (exmap.empty()) {
    feput_trace(label, "no exchange map: nothing copied");
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(label, "_x3CopyWorklocDir",
          _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, attr(file.p, "HostName"), owner.c(), x.host, x.user,
                            orEmpty(attr(file.p, "FullPath")), target.c_str(), nullptr, 0, mfail));
  sysObj* mapping = newAnswer(q.objMgr, root, "MAPPING_FILE");
  if (!mapping) {
    feput_trace(label, "!vMapping");
    *mfail = kFailed;
    return 0;
  }
  sys_obj_slot_set(mapping, "EXTERNAL_LOCATION", target.c_str());
  sys_obj_slot_set(mapping, "OBID", orEmpty(attr(file.p, "OBID")));
  sys_obj_slot_set(mapping, "DB_NAME", orEmpty(attr(file.p, "CurDbName")));
  sys_obj_slot_set(mapping, "CLASSNAME", orEmpty(attr(file.p, "Class")));
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  return 0;
}

}  // namespace

extern "C" PDMS_IMPL(x3GetMappingFile) {
  PDMS_BEGIN(x3GetMappingFile);
  Query q("x3GetMappingFile", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0) return shape.end(dstat);
  Str text;
  if (*mfail == 0 && q.proceed) {
    const std::string request = slot(q.cmd, "COMMAND");
    if (!q.cmd) {
      feput_trace(q.label, "!vCommand");
      *mfail = kFailed;
    } else if (request.empty()) {
      feput_trace(q.label, "!sRequest");
      *mfail = kFailed;
    } else if (request != "GET_MAPPING_FILE") {
      feput_trace(q.label, "Unsupported request \"%s\".", request.c_str());
      *mfail = kFailed;
    } else {
      dstat = mappingFileOfNumber(q, &text, mfail);
      if (dstat) return shape.end(dstat);
    }
  }
  sysObj* root = q.objMgr ? sys_objset_obj_get(q.objMgr, "ROOT") : nullptr;
  if (root && text.c() && *text.c()) sys_obj_slot_append(root, "STATS", text.c());
  integer written = 0;
  dstat = q.writeBack(&written);
  if (*mfail == 0) *mfail = written;
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetMappingFile)
