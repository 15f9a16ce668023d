// PdmSessn: CATIA file objects created from the files CATIA has just written into its
// exchange map (x3CreateCATPartFrFile, x3CreateCATDrawFrFile, x3CreateCgmFrFile,
// x3CreateCATV4FromFile). The creating message of the file class creates the object in
// its own frames and answers the CAD side in "rfile.vyd"; a CATPart's message then reads
// that answer again, runs the design tables and answers once more. What the creating
// message committed stays; a later failure ends the message with its mfail and writes no
// answer of its own, so "rfile.vyd" keeps the creating message's answer.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"

using namespace pdms;

namespace {

// A new, unsaved object of the class a workbench constant names.
PLTstatus newObjectOf(const char* label, const char* cls, const char* constName, ObjectPtr* obj, integer* mfail) {
  string name = nullptr;
  PLTstatus dstat = g7fepGetConstant(cls, constName, &name, mfail);
  if (!failed(label, "g7fepGetConstant", dstat, *mfail)) {
    dstat = _ConstructItem(name, 0, name, obj, mfail);
    failed(label, "ConstructItem", dstat, *mfail);
  }
  nlsStrFree(name);
  if (dstat == 0 && *mfail == 0 && !*obj) *mfail = kFailed;
  return dstat;
}

// ---- CATPart -----------------------------------------------------------------------

const OsTraces kPartOs{"Cannot examine OS type!", "Unknown OS type '%s'"};

struct PartRun {
  Account account;
  std::string path;
  sysObjSet* objMgr = nullptr;
  SetOfStrings lines = nullptr;  // the message lines, starting empty
  int updateOk = 1;
  ObjectPtr component = nullptr, data = nullptr, file = nullptr;
  PartRun() { lines = low_set_create_str(4); }
  ~PartRun() {
    sys_objset_rm(&objMgr);
    low_set_destroy(&lines);
    for (ObjectPtr* o : {&component, &data, &file}) objDispose(*o);
  }
};

// The request file read (again) as the session user; *quiet for a silent end.
PLTstatus readRequest(FileRequest& req, PartRun& run, bool* quiet) {
  PLTstatus dstat = run.account.user ? 0 : run.account.fetch(req.label, req.mfail);
  if (dstat == 0 && *req.mfail == 0)
    dstat = requestPath(req.label, req.fileName, run.account, &run.path, quiet, req.mfail, kPartOs);
  if (dstat || *req.mfail || *quiet) return dstat;
  sys_objset_rm(&run.objMgr);
  dstat = x7ReadFileToObjMgr(run.account.host, run.account.user, run.path.c_str(), &run.objMgr, req.mfail);
  failed(req.label, "x7ReadFileToObjMgr", dstat, *req.mfail);
  return dstat;
}

// The item the request names: exactly one CATPart document; null for a silent end.
sysObj* itemOf(const char* label, sysObjSet* objMgr) {
  sysObj* root = sys_objset_obj_get(objMgr, "ROOT");
  if (!namesOneDocument(label, root, "CATPart")) return nullptr;
  const std::string key = sys_strlist_index(sys_obj_slotvalue_get(root, "DOCCOMS"), 0)
                              ? sys_strlist_index(sys_obj_slotvalue_get(root, "DOCCOMS"), 0)
                              : "";
  sysObj* item = sys_objset_obj_get(objMgr, key.c_str());
  if (!item) feput_trace(label, "Could not retrieve Object from Object manager!");
  return item;
}

// The component request: the item's part data, its user-defined properties and
// standard attributes, the class, and the one-line form of its model information (which
// first takes the item's standard attribute lists).
PLTstatus componentRequest(sysObjSet* objMgr, sysObj* item, NVSET* in) {
  PLTstatus dstat = 0;
  for (const char* n : {"PATH", "PARTNUMBER", "NOMENCLATURE"})
    if (dstat == 0) dstat = dlow_nvs_set(in, n, slot(item, n).c_str());
  for (const char* n : {"USER_DEF_PROPS", "USER_DEF_DISPLAYS", "USER_DEF_VALS"})
    if (dstat == 0 && !slot(item, n).empty()) dstat = dlow_nvs_set(in, n, slot(item, n).c_str());
  const std::string attrs = slot(item, "STANDARD_ATTRS"), vals = slot(item, "STANDARD_VALS");
  if (dstat == 0 && sys_obj_slot_exists(item, "STANDARD_ATTRS") && sys_obj_slot_exists(item, "STANDARD_VALS")) {
    const sysStrListElements names(attrs.c_str()), values(vals.c_str());
    for (int i = 0, n = names.size() == values.size() ? names.size() : 0; dstat == 0 && i < n; ++i) {
      const std::string name = names.text(i);
      dstat = dlow_nvs_set(in, name.c_str(), values.text(i).c_str());
    }
  }
  if (dstat == 0) dstat = dlow_nvs_set(in, "CLASSNAME", "x0CatPrt");
  sysObj* info = sys_objset_obj_get(objMgr, slot(item, "MODEL_INFO").c_str());
  if (info) {
    sys_obj_slot_set(info, "STANDARD_ATTRS", attrs.c_str());
    sys_obj_slot_set(info, "STANDARD_VALS", vals.c_str());
  }
  const char* form = sys_obj_form1_create(info);
  if (dstat == 0) dstat = dlow_nvs_set(in, "MODEL_INFO", form ? form : "");
  return dstat;
}

PLTstatus componentPath(FileRequest& req, PartRun& run, sysObj* item) {
  NVSET in = nullptr, out = nullptr;
  PLTstatus dstat = componentRequest(run.objMgr, item, &in);
  if (dstat == 0)
    dstat = _x3CreateComponent(kWkBnch, 0, kWkBnch, in, &out, &run.component, &run.data, &run.lines, &run.updateOk,
                               req.mfail);
  for (int i = 0; dstat == 0 && *req.mfail == 0 && i < dlow_nvs_size(out); ++i) {
    string n = nullptr, v = nullptr;
    if ((dstat = dlow_nvs_get_byi(out, i, &n, &v)) == 0) sys_obj_slot_set(item, n, v);
  }
  dlow_nvs_destroy(&in);
  dlow_nvs_destroy(&out);
  if (failed(req.label, "x3CreateComponent", dstat, *req.mfail)) return dstat;
  // A creation that made nothing has nothing to write onto the item.
  if (run.component) dstat = x7SetObjMgrStdAttrs(item, run.component, nullptr, req.mfail);
  if (!failed(req.label, "x7SetObjMgrStdAttrs", dstat, *req.mfail) && run.data)
    dstat = x7GetFeatureExtAndSet(run.objMgr, item, run.data, nullptr, nullptr, nullptr, nullptr, req.mfail);
  if (!failed(req.label, "x7GetFeatureExtAndSet", dstat, *req.mfail) && run.component) {
    dstat = x7SetObjMgrUserDefProps(item, run.component, req.mfail);
    if (!failed(req.label, "x7SetObjMgrUserDefProps", dstat, *req.mfail) && !g7UseCmponentDataModel())
      dstat = _x3SetComponentFlagAtClass(nullptr, 0, run.component, 1, req.mfail);
  }
  if (failed(req.label, "x3SetComponentFlag", dstat, *req.mfail)) return dstat;
  sys_obj_slot_set(item, "COMPONENT_SUCCESS", "1");
  string last = nullptr;
  if (run.component) objGetAttribute(run.component, "LastUpdate", &last);
  sys_obj_slot_set(item, "MODIFICATION_DATE_GMT", last ? last : "");
  if (slot(sys_objset_obj_get(run.objMgr, "ROOT"), "DROP_IN_WB") != "1" || !run.component) return 0;
  SetOfObjects dropped = nullptr;
  dstat = ulyCopyObjectToSet(&dropped, run.component);
  if (dstat == 0)
    dstat = _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", req.wbObj, "CTWkBnchContainsItems", req.wbWindow, dropped,
                           req.mfail);
  ulyObjDisposeAll(&dropped);
  failed(req.label, "g3DropOnGenWB", dstat, *req.mfail);
  return dstat;
}

PLTstatus filePath(FileRequest& req, PartRun& run, sysObj** item, bool* quiet) {
  PLTstatus dstat = newObjectOf(req.label, kWkBnch, "x4CreateCatPartC", &run.file, req.mfail);
  if (dstat == 0 && *req.mfail == 0) {
    dstat = _x3CreateCatPrtAtClass(nullptr, 0, run.file, nullptr, 1, req.fileName, req.mfail);
    failed(req.label, "x3CreateCatPrt", dstat, *req.mfail);
  }
  if (dstat || *req.mfail) return dstat;
  // The creating message has answered in the file: read it with that answer.
  dstat = readRequest(req, run, quiet);
  if (dstat == 0 && *req.mfail == 0 && !*quiet) *item = itemOf(req.label, run.objMgr);
  return dstat;
}

PLTstatus partAction(FileRequest& req, void* data, bool* done) {
  PartRun& run = *static_cast<PartRun*>(data);
  bool quiet = false;
  PLTstatus dstat = readRequest(req, run, &quiet);
  if (dstat || *req.mfail || quiet) return dstat;
  dstat = x7StoreExchngMapInCom(run.objMgr, req.mfail);
  if (failed(req.label, "x7StoreExchngMapInCom", dstat, *req.mfail)) return dstat;
  const bool component = g7UseCmponentDataModel() || slot(sys_objset_obj_get(run.objMgr, "COMMAND"), "BOMTYPE") == "BOM";
  sysObj* item = nullptr;
  if (component) {
    item = itemOf(req.label, run.objMgr);
    if (item) dstat = componentPath(req, run, item);
  } else {
    dstat = filePath(req, run, &item, &quiet);
  }
  if (dstat || *req.mfail || !item) return dstat;
  if (!slot(item, "TABLES").empty()) {
    dstat = x7UpdDesignTable(run.objMgr, nullptr, item, &run.updateOk, &run.lines, req.mfail);
    if (failed(req.label, "x7UpdDesignTable", dstat, *req.mfail)) return dstat;
  }
  sysObj* root = sys_objset_obj_get(run.objMgr, "ROOT");
  if (run.updateOk == 0) sys_obj_slot_set(root, "ACTION_WARNING", "1");
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  dstat = x7SetStatsToRootObj(run.lines, root, req.mfail);
  if (!failed(req.label, "x7SetStatsToRootObj", dstat, *req.mfail))
    dstat = x7WriteObjMgrToFile(run.account.host, run.account.user, run.path.c_str(), run.objMgr, req.mfail);
  if (failed(req.label, "x7WriteObjMgrToFile", dstat, *req.mfail)) return dstat;
  *done = true;
  return 0;
}

// ---- drawing, CGM, V4 model ---------------------------------------------------------

// The new object of the class a constant names, given to its creating message (which
// answers the CAD side itself).
template <typename Send>
PLTstatus createWith(FileRequest& req, const char* cls, const char* constName, const char* call, bool* done,
                     Send send) {
  ObjectPtr obj = nullptr;
  PLTstatus dstat = newObjectOf(req.label, cls, constName, &obj, req.mfail);
  if (dstat == 0 && *req.mfail == 0) {
    dstat = send(obj);
    failed(req.label, call, dstat, *req.mfail);
  }
  objDispose(obj);
  *done = dstat == 0 && *req.mfail == 0;
  return dstat;
}

PLTstatus drawingAction(FileRequest& req, void*, bool* done) {
  return createWith(req, kWkBnch, "x4CreateCatDrawC", "x3CreateCatDrw", done, [&](ObjectPtr obj) {
    PLTstatus st = _x3CreateCatDrwAtClass(nullptr, 0, obj, nullptr, 1, req.fileName, req.mfail);
    return st || *req.mfail ? st : _x3CreateCatDrwPostAtClass(nullptr, 0, obj, req.mfail);
  });
}

PLTstatus v4Action(FileRequest& req, void*, bool* done) {
  return createWith(req, "x0CTMod", "x4CrV4FrV5ClsC", "x3CreateModelFromV5Prt", done, [&](ObjectPtr obj) {
    return _x3CreateModelFromV5PrtAtClass(nullptr, 0, obj, req.fileName, req.mfail);
  });
}

PLTstatus cgmAction(FileRequest& req, void*, bool* done) {
  return createWith(req, kWkBnch, "x4CreateCgmC", "x3CreateCgm", done, [&](ObjectPtr obj) {
    return _x3CreateCgmAtClass(nullptr, 0, obj, nullptr, 1, req.fileName, req.mfail);
  });
}

// Before the workbench steps: the request beside the file read and its exchange map
// stored, the separator by the server's own system. A name without directory part, or a
// server system without separator, locates no request: mfail 1001.
PLTstatus cgmRequest(const char* label, SetOfStrings inputSet, integer* mfail) {
  if (low_set_size(inputSet) < 1) {
    feput_trace(label, "Too few parameters");
    *mfail = kFailed;
    return 0;
  }
  string fileName = nullptr, sep = nullptr;
  Account account;
  sysObjSet* objMgr = nullptr;
  PLTstatus dstat = x7GetSvrExchgFileName(low_set_get_str(inputSet, 0), &fileName, mfail);
  const std::string name = fileName ? fileName : "";
  nlsStrFree(fileName);
  if (dstat || *mfail) return dstat;
  if (name.empty()) {
    feput_trace(label, "!fileName");
    *mfail = kFailed;
    return 0;
  }
  dstat = account.fetch(label, mfail);
  const size_t cut = name.find_last_of(name[0] == '/' ? '/' : '\\');
  const std::string dir = cut == std::string::npos ? "" : name.substr(0, cut);
  if (dstat == 0 && *mfail == 0 && dir.empty()) {
    feput_trace(label, "!sExMap");
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0) dstat = x7GetDirSeparator(&sep, mfail);
  if (dstat == 0 && *mfail == 0 && !(sep && *sep)) *mfail = kFailed;
  if (dstat == 0 && *mfail == 0) {
    const std::string path = dir + sep + "rfile.vyd";
    dstat = x7ReadFileToObjMgr(account.host, account.user, path.c_str(), &objMgr, mfail);
    if (!failed(label, "x7ReadFileToObjMgr", dstat, *mfail)) dstat = x7StoreExchngMapInCom(objMgr, mfail);
    failed(label, "x7StoreExchngMapInCom", dstat, *mfail);
  }
  nlsStrFree(sep);
  sys_objset_rm(&objMgr);
  return dstat;
}

const FileRequestTraces kTraces{"To few parameters", "No WorkBenchObject"};

}  // namespace

extern "C" PDMS_IMPL(x3CreateCATPartFrFile) {
  PDMS_BEGIN(x3CreateCATPartFrFile);
  FileRequest req(shape.label(), mfail);
  PartRun run;
  return shape.end(runFileRequest(req, inputSet, kTraces, partAction, &run));
}
METHOD_ENTRY(vydPdmSessnx3CreateCATPartFrFile)

// A message whose action is all its creating message does.
#define PDMS_CREATE(msg, action)                                               \
  extern "C" PDMS_IMPL(msg) {                                                  \
    PDMS_BEGIN(msg);                                                           \
    FileRequest req(shape.label(), mfail);                                     \
    return shape.end(runFileRequest(req, inputSet, kTraces, action, nullptr)); \
  }                                                                            \
  METHOD_ENTRY(vydPdmSessn##msg)

PDMS_CREATE(x3CreateCATDrawFrFile, drawingAction)
PDMS_CREATE(x3CreateCATV4FromFile, v4Action)

extern "C" PDMS_IMPL(x3CreateCgmFrFile) {
  PDMS_BEGIN(x3CreateCgmFrFile);
  PLTstatus dstat = cgmRequest(shape.label(), inputSet, mfail);
  if (dstat || *mfail) return shape.end(dstat);
  FileRequest req(shape.label(), mfail);
  return shape.end(runFileRequest(req, inputSet, kTraces, cgmAction, nullptr));
}
METHOD_ENTRY(vydPdmSessnx3CreateCgmFrFile)
