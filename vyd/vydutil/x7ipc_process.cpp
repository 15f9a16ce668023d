// The CATProcess object of a V5 save (x7ProcessV5CatPrc): an existing process file saved
// again from the exchange map, or a new process part created with its CATProcess file
// and its process document, the file copied into the vault; then the process relations
// of the owning part. A creation is whole or nothing: it runs in one frame, which is
// cleared with the vault file it placed when any step of it does not complete, and its
// identities are written into the update data only once that frame has ended. Every
// failure is reported by a cleared update flag (and a message line where there is a
// text); the walk goes on.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7shown.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3SynchProcess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

const char kLabel[] = "x7ProcessV5CatPrc";
const char kWkBnch[] = "x0WkBnch";
constexpr integer kFailed = 1001;

using x7v5::filled;
using x7v5::isOne;
using x7v5::slot;
using x7v5::textOf;

struct Process {
  sysObjSet* mgr;
  sysObj* parent;
  sysObj* process;
  SetOfStrings* stats;
  int* updateOk;
  integer* mfail;
  MetaPtr meta = nullptr;
  NVSET inserts = nullptr;  // "FILENAME"
  ObjectPtr file = nullptr, part = nullptr;

  ~Process() {
    dlow_nvs_destroy(&inserts);
    objDispose(file);
    objDispose(part);
  }
  bool failed(const char* call, PLTstatus dstat) const { return x7v5::failed(kLabel, call, dstat, mfail); }
  void keep(const std::string& text) const {
    if (!text.empty()) x7v5::addString(stats, text);
  }
  // The catalogue text of `id` with the file name, as a message line.
  PLTstatus line(const char* id) const {
    string text = nullptr;
    PLTstatus dstat = nlsGetText(id, inserts, &text);
    if (dstat == 0 && text) keep(low_trimwr(text));
    nlsStrFree(text);
    return dstat;
  }
  // The text the step that began at `step` showed last, as a message line.
  PLTstatus lastText(const g7shown::Since& step) const {
    string text = nullptr;
    PLTstatus dstat = step.text(&text);
    if (dstat == 0 && text) {
      feput_trace(kLabel, "Msg %s\n", text);
      keep(low_trimwr(text));
    }
    nlsStrFree(text);
    return dstat;
  }
};

// ---- update ------------------------------------------------------------------------

PLTstatus findFile(Process& p) {
  const char* cls = slot(p.process, "CLASSNAME");
  // The receiver comes from the file: only a container or process class of the schema is
  // asked.
  if (!x7v5::classUnder(cls, {"g0GenCnt", "g0GenPrc"})) {
    feput_trace(kLabel, "The requiered Attribute CLASSNAME is missing");
    *p.updateOk = 0;
    return p.line("23x0CatPrd007");
  }
  const char* obid = slot(p.process, "OBID");
  const char* db = slot(p.process, "DB_NAME");
  PLTstatus dstat = db && x7v5::cfgIsOn("VYD_USE_DB_NAME")
                        ? _x3GetCntViaObidAndDb(cls, 0, cls, obid, db, &p.file, p.mfail)
                        : _x3GetCntObjViaObid(cls, 0, cls, obid, &p.file, p.mfail);
  if (p.failed("x3GetCntObjViaObid", dstat)) return dstat;
  if (p.file) {
    dstat = _RefreshDbObjectAtClass(nullptr, 0, p.file, p.mfail);
    if (p.failed("RefreshDbObject", dstat)) return dstat;
  }
  if (!p.file) {
    *p.mfail = kFailed;
    feput_trace(kLabel, "could not get Process Object wit OBID [%s] from DB", obid);
    return p.line("23x0CatPrd007");
  }
  return 0;
}

PLTstatus update(Process& p) {
  PLTstatus dstat = findFile(p);
  if (dstat || *p.mfail || !p.file) return dstat;
  integer denied = 0;
  PLTstatus access = _ValidateMsgAccessAtClass(nullptr, 0, p.file, "Edit", &denied);
  if (access || denied) {
    feput_trace(kLabel, "No Permissions for Process Update");
    *p.updateOk = 0;
    objDispose(p.file);
    p.file = nullptr;
    return p.line("23x0CatPrd008");
  }
  NVSET infos = nullptr;
  g7shown::Since saving;
  dstat = x7GetModelInfo(p.mgr, p.process, &infos, p.mfail);
  if (!p.failed("x7GetModelInfo", dstat)) {
    const std::string form = x7v5::orEmpty(sys_obj_form1_create(p.process));
    dstat = _x3SaveContainerAtClass(nullptr, 0, p.file, form.c_str(), infos, p.mfail);
  }
  dlow_nvs_destroy(&infos);
  if (p.failed("x3SaveContainer", dstat)) return dstat;
  return p.lastText(saving);
}

// ---- creation ----------------------------------------------------------------------

struct Source {
  std::string host, user, path;
};

// An error text of a creation step, kept as a line when there is one.
void keepError(Process& p, string* error) {
  if (filled(*error)) p.keep(low_trimwr(*error));
  nlsStrFree(*error);
  *error = nullptr;
}

// Part, file, vault copy and document in the frame; *complete when all of them are there
// and the file's place in the exchange map is known.
PLTstatus createInFrame(Process& p, x7::SaveFrame& frame, const Source& src, const std::string& number,
                        std::string* location, bool* complete) {
  NVSET attrs = nullptr;
  string error = nullptr;
  PLTstatus dstat = dlow_nvs_set(&attrs, "PartNumber", number.c_str());
  if (dstat == 0) dstat = _x3CreateProcessPart(kWkBnch, 0, kWkBnch, attrs, &p.part, &error, p.mfail);
  dlow_nvs_destroy(&attrs);
  if (dstat == 0 && *p.mfail) keepError(p, &error);
  nlsStrFree(error);
  error = nullptr;
  if (p.failed("x3CreateProcessPart", dstat) || !p.part) return dstat;
  int success = 0;
  dstat = _x3CreatePrcFileAtClass(nullptr, 0, p.part, &p.file, &success, &error, p.mfail);
  if (dstat || *p.mfail) {
    nlsStrFree(error);
    p.failed("x3CreatePrcFile", dstat);
    return dstat;
  }
  if (!success || !p.file) {
    keepError(p, &error);
    *p.updateOk = 0;
    return 0;
  }
  nlsStrFree(error);
  error = nullptr;
  dstat = _InflateHostAndFullPathAtClass(nullptr, 0, p.file, nullptr, p.mfail);
  if (!p.failed("InflateHostAndFullPath", dstat)) dstat = _x3InflateExMapNameAtClass(nullptr, 0, p.file, p.mfail);
  if (p.failed("x3InflateExMapName", dstat)) return dstat;
  dstat = x7CopyCatProcessFile(src.host.c_str(), src.user.c_str(), src.path.c_str(),
                               textOf(p.file, "HostName").c_str(), textOf(p.file, "OwnerName").c_str(),
                               textOf(p.file, "FullPath").c_str(), &frame, p.mfail);
  if (p.failed("x7CopyCatProcessFile", dstat)) return dstat;
  dstat = _x3PreparePrcDocAtClass(nullptr, 0, p.part, p.file, &success, &error, p.mfail);
  if (dstat || *p.mfail) {
    nlsStrFree(error);
    p.failed("x3PreparePrcDoc", dstat);
    return dstat;
  }
  if (!success) {
    keepError(p, &error);
    *p.updateOk = 0;
    return 0;
  }
  nlsStrFree(error);
  string where = nullptr;
  dstat = x7GetProcessFileLocation(p.file, src.host.c_str(), src.user.c_str(), &where, p.mfail);
  if (!p.failed("x7GetProcessFileLocation", dstat) && filled(where)) {
    *location = where;
    *complete = true;
  } else if (dstat == 0 && *p.mfail == 0) {
    // Without its place in the exchange map CATIA cannot find the new file: the creation
    // does not complete.
    *p.updateOk = 0;
  }
  nlsStrFree(where);
  return dstat;
}

// The failure codes of the two validations: 0 when the user may change the object.
PLTstatus validations(Process& p, bool* fileOk, bool* partOk) {
  integer fileCode = 0, partCode = 0;
  PLTstatus dstat = _x3ValidateSaveModelAtClass(nullptr, 0, p.file, &fileCode);
  if (dstat == 0) dstat = _x3ValidateSavePartAtClass(nullptr, 0, p.part, &partCode);
  *fileOk = fileCode == 0;
  *partOk = partCode == 0;
  return dstat;
}

PLTstatus answerCreation(Process& p, const std::string& location) {
  bool fileOk = false, partOk = false;
  PLTstatus dstat = validations(p, &fileOk, &partOk);
  if (dstat) return dstat;
  string fileCls = nullptr, partCls = nullptr;
  objGetClass(p.file, &fileCls);
  objGetClass(p.part, &partCls);
  const std::string fileObid = textOf(p.file, "OBID");
  sys_obj_slot_set(p.process, "ID", fileObid.c_str());
  sys_obj_slot_set(p.process, "OBID", fileObid.c_str());
  sys_obj_slot_set(p.process, "CLASSNAME", x7v5::orEmpty(fileCls).c_str());
  sys_obj_slot_set(p.process, "DB_NAME", textOf(p.file, "CurDbName").c_str());
  sys_obj_slot_set(p.process, "CHANGEABLE", fileOk ? "1" : "0");
  sys_obj_slot_set(p.process, "EXTERNAL_LOCATION", location.c_str());
  sys_obj_slot_set(p.parent, "CHANGEABLE", partOk ? "1" : "0");
  sys_obj_slot_set(p.parent, "OBID", textOf(p.part, "OBID").c_str());
  sys_obj_slot_set(p.parent, "DB_NAME", textOf(p.part, "CurDbName").c_str());
  sys_obj_slot_set(p.parent, "CLASSNAME", x7v5::orEmpty(partCls).c_str());
  sys_obj_slot_set(p.parent, "PARTNUMBER", textOf(p.part, "PartNumber").c_str());
  dstat = x7SetObjMgrStdAttrs(p.parent, p.part, nullptr, p.mfail);
  p.failed("x7SetObjMgrStdAttrs", dstat);
  return dstat;
}

PLTstatus create(Process& p) {
  if (filled(slot(p.parent, "OBID"))) {
    feput_trace(kLabel, "CATProcess part and file have to be created in one action.");
    *p.updateOk = 0;
    return 0;
  }
  Source src;
  src.path = x7v5::orEmpty(slot(p.process, "EXTERNAL_LOCATION"));
  if (src.path.empty()) {
    feput_trace(kLabel, "No path for process file given.");
    *p.mfail = kFailed;
    return 0;
  }
  PLTstatus dstat = x7CheckExchgFileName(src.path.c_str(), nullptr, p.mfail);
  if (p.failed("x7CheckExchgFileName", dstat)) return dstat;
  string user = nullptr, host = nullptr;
  dstat = smGetSessionUsrName(&user);
  if (dstat) return dstat;
  src.user = x7v5::orEmpty(user);
  dstat = x7GetExmapHost(&host, p.mfail);
  src.host = x7v5::orEmpty(host);  // the platform's
  if (p.failed("x7GetExmapHost", dstat)) return dstat;
  string name = nullptr, ext = nullptr;
  dstat = sysSplitNameExt(x7GetPathTail(src.host.c_str(), src.user.c_str(), src.path.c_str()), &name, &ext);
  const std::string number = x7v5::orEmpty(name);
  nlsStrFree(name);
  nlsStrFree(ext);
  if (dstat) return dstat;
  std::string location;
  bool complete = false;
  x7::SaveFrame frame;
  dstat = frame.begin("WorkItem", p.mfail);
  if (dstat == 0 && *p.mfail == 0) dstat = createInFrame(p, frame, src, number, &location, &complete);
  if (dstat == 0 && *p.mfail == 0 && complete) dstat = frame.end(p.mfail);
  if (frame.open()) frame.clear();
  if (dstat || *p.mfail || !complete) {
    // Nothing of the creation stays: no identity may name it.
    objDispose(p.file);
    objDispose(p.part);
    p.file = p.part = nullptr;
    return dstat;
  }
  return answerCreation(p, location);
}

// ---- the handler -------------------------------------------------------------------

// The file name insert from "PATH"; false when there is none.
PLTstatus fileName(Process& p, bool* found) {
  string svr = nullptr;
  PLTstatus dstat = x7GetSvrExchgFileInMap(slot(p.process, "PATH"), &svr, p.mfail);
  if (!p.failed("x7GetSvrExchgFileInMap", dstat)) {
    const std::string tail = x7v5::orEmpty(x7GetPathTail(nullptr, nullptr, svr));
    *found = !tail.empty();
    if (*found) dstat = dlow_nvs_set(&p.inserts, "FILENAME", tail.c_str());
  }
  nlsStrFree(svr);
  return dstat;
}

PLTstatus steps(Process& p) {
  if (!isOne(slot(p.process, "CHANGEABLE"))) {
    feput_trace(kLabel, "PROCESS not writable");
    *p.updateOk = 0;
    return 0;
  }
  bool named = false;
  PLTstatus dstat = fileName(p, &named);
  if (dstat || *p.mfail) return dstat;
  if (!named) {
    feput_trace(kLabel, "!xmapPath");
    *p.updateOk = 0;
    return 0;
  }
  const bool updating = filled(slot(p.process, "OBID"));
  dstat = updating ? update(p) : create(p);
  if (dstat || *p.mfail || !p.file) return dstat;
  // The relations are committed node by node; the process answers done only after all.
  dstat = x7ProcessPrcRelations(p.mgr, p.parent, updating ? nullptr : p.part, p.stats, p.mfail);
  if (p.failed("x7ProcessPrcRelations", dstat)) return dstat;
  sys_obj_slot_set(p.process, "PROCESS_SUCCESS", "1");
  sys_obj_slot_set(p.process, "MODIFICATION_DATE_GMT", textOf(p.file, "LastUpdate").c_str());
  return 0;
}

}  // namespace

extern "C" PLTstatus x7ProcessV5CatPrc(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProcess,
                                       SetOfStrings* vStats, int* updateOk, integer* mfail) {
  feput_trace_start(kLabel);
  *mfail = 0;
  Process p{vObjMgr, vObjParent, vObjProcess, vStats, updateOk, mfail};
  PLTstatus dstat = oiMetaGetDefaultMeta(&p.meta);
  if (dstat == 0) dstat = steps(p);
  if (dstat == 0) {
    if (*mfail) {
      feput_trace(kLabel, "Update failed");
      *updateOk = 0;
    }
    *mfail = 0;
  }
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
