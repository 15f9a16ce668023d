// Process nodes of a synchronisation: a part node standing for a process part and the
// process node of its CATProcess file. A creation makes the part, its file and its
// document and copies the file from the exchange map into the vault; an update copies the
// file over its vault content when the user may edit it. Each runs in one frame of its own,
// with the vault file following the frame, and the identities are written into the result
// objects only once the frame has ended.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3SaveRoad.h"
#include "vyd/src/x3Synch.h"
#include "vyd/src/x3SynchProcess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7SaveFrame.h"

using namespace x3synch;
using g0tree::Obj;
using g0tree::Str;

namespace {

const char kLabel[] = "x7ProcessSynchProcess";
const char kCopy[] = "x7CopyCatProcessFile";
const char kLocation[] = "x7GetProcessFileLocation";
const char kSuffix[] = ".CATProcess";

// One call's state: the nodes and what the steps obtained.
struct Run {
  sysObjSet* tree = nullptr;
  sysObj *part = nullptr, *process = nullptr;
  int* updateOk = nullptr;
  SetOfStrings* stats = nullptr;
  integer* mfail = nullptr;
  Obj partObj, fileObj;
  int success = 0;
  bool ended = false;  // the node ended before its results
};

// The node answers "0" and the handler fails: the trace is left out when the result object
// itself could not be made (its failure is the handler's).
template <typename... A>
PLTstatus failNode(Run& r, sysObj* node, const char* format, A... args) {
  sysObj* res = nullptr;
  PLTstatus dstat = x7SetResult(r.tree, node, &res, 0, r.mfail);
  if (dstat || *r.mfail) return dstat;
  if constexpr (sizeof...(A) == 0) feput_trace(kLabel, "%s", format);
  else feput_trace(kLabel, format, args...);
  *r.mfail = kFailed;
  return 0;
}

// A node that cannot be applied without failing the run: cleared updateOk, one line.
PLTstatus refuse(Run& r, const char* id, const char* name, const std::string& value) {
  *r.updateOk = 0;
  Nvs params;
  dlow_nvs_set(&params.p, name, value.c_str());
  return formatAndKeep(id, params.p, r.stats);
}

// The error text a creation message handed out, kept when there is one.
void keepError(Run& r, Str& error) {
  if (!error.p || !*error.p) return;
  if (!*r.stats) *r.stats = low_set_create_str(4);
  x3::appendTrimmed(*r.stats, error.p);  // takes the text
  error.p = nullptr;
}

// The part number of a CATProcess file name: the name up to its first ".CATProcess", or
// the name without its extension when it has none.
std::string partNumberOf(const std::string& fileName) {
  const size_t at = fileName.find(kSuffix);
  if (at != std::string::npos) return fileName.substr(0, at);
  string name = nullptr, ext = nullptr;
  std::string out = fileName;
  if (sysSplitNameExt(fileName.c_str(), &name, &ext) == 0 && name) out = name;
  nlsStrFree(name);
  nlsStrFree(ext);
  return out;
}

// Host, owner and full path of a vault file.
struct Place {
  std::string host, owner, path;
};

PLTstatus placeOf(ObjectPtr file, Place* place, integer* mfail) {
  G0_STEP(kLabel, "_InflateHostAndFullPathAtClass", _InflateHostAndFullPathAtClass(nullptr, 0, file, nullptr, mfail));
  place->host = attr(file, "HostName");
  place->owner = attr(file, "OwnerName");
  place->path = attr(file, "FullPath");
  return 0;
}

PLTstatus createInFrame(Run& r, x7::SaveFrame& frame, const std::string& partNumber, PLTconstString xmapHost,
                        PLTconstString user, const std::string& source) {
  integer* mfail = r.mfail;
  Nvs attrs;
  dlow_nvs_set(&attrs.p, "PartNumber", partNumber.c_str());
  Str error;
  PLTstatus dstat = _x3CreateProcessPart("x0WkBnch", 0, "x0WkBnch", attrs.p, r.partObj.out(), error.out(), mfail);
  if (dstat == 0 && *mfail) keepError(r, error);
  G0_STEP(kLabel, "_x3CreateProcessPart", dstat);
  int made = 0;
  error.reset();
  G0_STEP(kLabel, "_x3CreatePrcFileAtClass",
          _x3CreatePrcFileAtClass(nullptr, 0, r.partObj.p, r.fileObj.out(), &made, error.out(), mfail));
  if (!made || !r.fileObj.p) {
    keepError(r, error);
    r.ended = true;
    return 0;
  }
  Place place;
  G0_STEP(kLabel, "place", placeOf(r.fileObj.p, &place, mfail));
  G0_STEP(kLabel, kCopy,
          x7CopyCatProcessFile(xmapHost, user, source.c_str(), place.host.c_str(), place.owner.c_str(),
                               place.path.c_str(), &frame, mfail));
  error.reset();
  made = 0;
  G0_STEP(kLabel, "_x3PreparePrcDocAtClass",
          _x3PreparePrcDocAtClass(nullptr, 0, r.partObj.p, r.fileObj.p, &made, error.out(), mfail));
  if (!made) {
    keepError(r, error);
    r.ended = true;
  }
  return 0;
}

// Runs the node's changes in one frame: ended when they all went well, cleared on every
// other way out, so that a node that did not go through leaves nothing of it.
template <typename Steps>
PLTstatus inNodeFrame(Run& r, const char* cls, Steps steps) {
  x7::SaveFrame frame;
  PLTstatus dstat = frame.begin(cls, r.mfail);
  if (dstat || *r.mfail) return dstat;
  dstat = steps(frame);
  if (dstat == 0 && *r.mfail == 0 && !r.ended) return frame.end(r.mfail);
  frame.clear();
  return dstat;
}

PLTstatus createNode(Run& r, const std::string& source) {
  integer* mfail = r.mfail;
  if (source.empty()) {
    feput_trace(kLabel, "No path for process file given.");
    *mfail = kFailed;
    return 0;
  }
  string user = nullptr, xmapHost = nullptr;  // both the platform's
  G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&user));
  G0_STEP(kLabel, "x7GetExmapHost", x7GetExmapHost(&xmapHost, mfail));
  const VYDConstString tail = x7GetPathTail(xmapHost, user, source.c_str());
  const std::string partNumber = partNumberOf(tail ? tail : "");
  if (partNumber.empty()) {
    feput_trace(kLabel, "No part number in the file name [%s].", tail ? tail : "");
    *mfail = kFailed;
    return 0;
  }
  PLTstatus dstat = inNodeFrame(r, "Part", [&](x7::SaveFrame& frame) {
    return createInFrame(r, frame, partNumber, xmapHost, user, source);
  });
  if (dstat == 0 && *mfail == 0 && r.ended) *r.updateOk = 0;  // nothing of the node was made
  if (dstat || *mfail || r.ended) {
    r.partObj.reset();
    r.fileObj.reset();
  } else {
    r.success = 1;
  }
  return dstat;
}

// The receiver of the part lookup comes from the tree: only a part class.
bool partClassOk(Run& r) {
  const std::string cls = slot(r.part, "CLASSNAME");
  return cls.empty() || isAtOrBelow(cls, "Part");
}

PLTstatus updateInFrame(Run& r, x7::SaveFrame& frame, const std::string& source) {
  integer* mfail = r.mfail;
  string user = nullptr, xmapHost = nullptr;  // both the platform's
  G0_STEP(kLabel, "x7GetExmapHost", x7GetExmapHost(&xmapHost, mfail));
  G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&user));
  Place place;
  G0_STEP(kLabel, "place", placeOf(r.fileObj.p, &place, mfail));
  G0_STEP(kLabel, kCopy,
          x7CopyCatProcessFile(xmapHost, user, source.c_str(), place.host.c_str(), place.owner.c_str(),
                               place.path.c_str(), &frame, mfail));
  const std::string cls = slot(r.part, "CLASSNAME");
  G0_STEP(kLabel, "_x3GetPartObjViaObidDb",
          _x3GetPartObjViaObidDb(cls.c_str(), 0, cls.c_str(), slot(r.part, "OBID").c_str(),
                                 slot(r.part, "DB_NAME").c_str(), r.partObj.out(), mfail));
  return 0;
}

PLTstatus updateNode(Run& r, const std::string& source) {
  integer* mfail = r.mfail;
  if (!partClassOk(r)) {
    feput_trace(kLabel, "class [%s] is not a part class.", slot(r.part, "CLASSNAME").c_str());
    return refuseClass(r.tree, r.part, slot(r.part, "CLASSNAME"), "Part", r.updateOk, r.stats);
  }
  Obj rel;
  const std::string cls = slot(r.process, "CLASSNAME");
  G0_STEP(kLabel, "_g3GetObjViaObidAndDB",
          _g3GetObjViaObidAndDB("x0WkBnch", 0, "x0WkBnch", cls.c_str(), slot(r.process, "OBID").c_str(),
                                slot(r.process, "DB_NAME").c_str(), nullptr, nullptr, nullptr, r.fileObj.out(),
                                rel.out(), mfail));
  if (!r.fileObj.p) return refuse(r, "97Synch10", "FILE", slot(r.process, "OBID"));
  const std::string fileName = attr(r.fileObj.p, "RelativePath");
  integer refused = 0;
  G0_CALL(kLabel, "_x3ValidateSaveModelAtClass", _x3ValidateSaveModelAtClass(nullptr, 0, r.fileObj.p, &refused));
  if (refused) {
    r.fileObj.reset();
    return refuse(r, "23x0WkBnch032", "FILE", fileName);
  }
  // Without a source the file would be emptied or lost: refused before the copy.
  if (source.empty()) {
    feput_trace(kLabel, "No path for process file given.");
    r.fileObj.reset();
    return refuse(r, "97Synch11", "FILE", fileName);
  }
  PLTstatus dstat =
      inNodeFrame(r, attr(r.fileObj.p, "Class").c_str(), [&](x7::SaveFrame& frame) { return updateInFrame(r, frame, source); });
  if (dstat || *mfail) {
    r.partObj.reset();
    r.fileObj.reset();
    r.ended = true;
    return dstat;
  }
  r.success = 1;
  return 0;
}

PLTstatus partResult(Run& r, sysObj** res) {
  integer* mfail = r.mfail;
  G0_STEP(kLabel, "x7SetResult", x7SetResult(r.tree, r.part, res, r.partObj.p ? r.success : 0, mfail));
  if (!r.partObj.p) return 0;
  ObjectPtr p = r.partObj.p;
  const std::string obid = attr(p, "OBID");
  string cls = nullptr;  // the platform's
  G0_CALL(kLabel, "objGetClass", objGetClass(p, &cls));
  sys_obj_slot_set(*res, "EDESC_ID", obid.c_str());
  sys_obj_slot_set(*res, "OBID", obid.c_str());
  sys_obj_slot_set(*res, "CLASSNAME", cls);
  sys_obj_slot_set(*res, "DB_NAME", attr(p, "CurDbName").c_str());
  sys_obj_slot_set(*res, "PARTNUMBER", attr(p, "PartNumber").c_str());
  sys_obj_slot_set(*res, "NOMENCLATURE", attr(p, "Nomenclature").c_str());
  sys_obj_slot_set(*res, "IS_PROCESS", "1");
  G0_STEP(kLabel, "x7SetObjMgrStdAttrs", x7SetObjMgrStdAttrs(*res, p, nullptr, mfail));
  Str descr;
  G0_STEP(kLabel, "_x3GetDescriptionInCADAtClass", _x3GetDescriptionInCADAtClass(nullptr, 0, p, descr.out(), mfail));
  sys_obj_slot_set(*res, "DESCRIPTION", text(descr).c_str());
  integer refused = 0;
  G0_CALL(kLabel, "_x3ValidateSavePartAtClass", _x3ValidateSavePartAtClass(nullptr, 0, p, &refused));
  sys_obj_slot_set(*res, "CHANGEABLE", refused ? "0" : "1");
  return 0;
}

PLTstatus processResult(Run& r, sysObj* partRes) {
  integer* mfail = r.mfail;
  sysObj* res = nullptr;
  if (!r.fileObj.p) {
    r.success = 0;
    return x7SetResult(r.tree, r.process, &res, 0, mfail);
  }
  G0_STEP(kLabel, "x7SetResult", x7SetResult(r.tree, r.process, &res, r.success, mfail));
  ObjectPtr f = r.fileObj.p;
  const std::string obid = attr(f, "OBID");
  string cls = nullptr;  // the platform's
  G0_CALL(kLabel, "objGetClass", objGetClass(f, &cls));
  sys_obj_slot_set(res, "ID", obid.c_str());
  sys_obj_slot_set(res, "OBID", obid.c_str());
  sys_obj_slot_set(res, "CLASSNAME", cls);
  sys_obj_slot_set(res, "DB_NAME", attr(f, "CurDbName").c_str());
  integer refused = 0;
  G0_CALL(kLabel, "_x3ValidateSaveModelAtClass", _x3ValidateSaveModelAtClass(nullptr, 0, f, &refused));
  sys_obj_slot_set(res, "CHANGEABLE", refused ? "0" : "1");
  sys_obj_slot_set(partRes, "CATPROCESS", keyOf(r.tree, res).c_str());
  string user = nullptr, host = nullptr;  // both the platform's
  G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&user));
  G0_CALL(kLabel, "smGetSessionCurWrkHost", smGetSessionCurWrkHost(&host));
  Str location;
  G0_STEP(kLabel, kLocation, x7GetProcessFileLocation(f, host, user, location.out(), mfail));
  if (location.p) {
    sys_obj_slot_set(res, "EXTERNAL_LOCATION", location.p);
  } else {
    // The CAD side would find the file nowhere: the node is not whole.
    *r.updateOk = 0;
    Nvs params;
    dlow_nvs_set(&params.p, "FILE", attr(f, "RelativePath").c_str());
    dlow_nvs_set(&params.p, "HOST", host ? host : "");
    return formatAndKeep("97Synch12", params.p, r.stats);
  }
  return 0;
}

PLTstatus processSteps(Run& r) {
  integer* mfail = r.mfail;
  const std::string key = slot(r.part, "CATPROCESS");
  if (key.empty()) return failNode(r, r.part, "No id for CATProcess file in ObjMgr.");
  r.process = sys_objset_obj_get(r.tree, key.c_str());
  if (!r.process) return failNode(r, r.part, "process file [%s] not found in ObjMgr.", key.c_str());
  const std::string partOp = slot(r.part, "OPCODE"), processOp = slot(r.process, "OPCODE");
  if (partOp.empty()) return failNode(r, r.part, "No opcode found for part.");
  if (processOp.empty()) return failNode(r, r.process, "No opcode found for process.");
  if (partOp != processOp) {
    feput_trace(kLabel, "Opcode of part [%s] differs from opcode of process [%s]", partOp.c_str(), processOp.c_str());
    *mfail = kFailed;
    return 0;
  }
  const std::string source = slot(r.process, "EXTERNAL_LOCATION");
  if (!source.empty()) G0_STEP(kLabel, "x7CheckExchgFileName", x7CheckExchgFileName(source.c_str(), nullptr, mfail));
  if (partOp == "CREATE") G0_STEP(kLabel, "create", createNode(r, source));
  else if (partOp == "UPDATE") G0_STEP(kLabel, "update", updateNode(r, source));
  else return failNode(r, r.part, "Unsupported opcode [%s].", partOp.c_str());
  if (r.ended) return 0;
  sysObj* partRes = nullptr;
  G0_STEP(kLabel, "part result", partResult(r, &partRes));
  return processResult(r, partRes);
}

}  // namespace

extern "C" PLTstatus x7ProcessSynchProcess(sysObjSet* vObjMgr, sysObj* vPart, int* updateOk, SetOfStrings* vStats,
                                           integer* mfail) {
  g0tree::Args args(kLabel, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(updateOk, "updateOk").need(vStats, "vStats").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kLabel);
  *mfail = 0;
  if (!vPart) {
    feput_trace(kLabel, "vPart is NULL.");
    *mfail = kFailed;
    feput_trace_end(kLabel, 0, *mfail);
    return 0;
  }
  Run r;
  r.tree = vObjMgr;
  r.part = vPart;
  r.updateOk = updateOk;
  r.stats = vStats;
  r.mfail = mfail;
  PLTstatus dstat = processSteps(r);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
