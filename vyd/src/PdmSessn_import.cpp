// PdmSessn: workbench content moved between the PDM and CATIA through files: a workbench
// snapshot imported (x3ImportVYDFile), a customer's exchange file resolved and opened
// (x3ImportCustomFile), and the CATIA workbench written for CATIA V5 (x3WriteVYDFile).
#include <cstring>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7shown.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/src/x0WbSess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace pdms;

namespace {

// Whether the user's preferences ask for the transfer to CATIA right after an import.
PLTstatus autoTransfer(bool* transfer, integer* mfail) {
  std::string value;
  bool set = false;
  PLTstatus dstat = x3::prefValue("x0Prefs", "x1AutoTransToCatia", &value, &set, mfail);
  *transfer = dstat == 0 && *mfail == 0 && set && value == "+";
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3ImportVYDFile) {
  PDMS_BEGIN(x3ImportVYDFile);
  const char* label = shape.label();
  string name = nullptr;
  bool transfer = false;
  PLTstatus dstat = x7SetDbScopeFrmPref(mfail);
  if (!failed(label, "x7SetDbScopeFrmPref", dstat, *mfail)) {
    dstat = x7GetSvrExchgFileName(low_set_get_str(inputSet, 0), &name, mfail);
    if (!failed(label, "x7GetSvrExchgFileName", dstat, *mfail)) {
      dstat = _x3ImportFileToWB("x0WbSess", 0, "x0WbSess", name ? name : "", mfail);
      if (!failed(label, "_x3ImportFileToWB", dstat, *mfail)) dstat = autoTransfer(&transfer, mfail);
      if (dstat == 0 && *mfail == 0 && transfer) {
        dstat = _x3AllToCatia(kWkBnch, 0, kWkBnch, mfail);
        failed(label, "_x3AllToCatia", dstat, *mfail);
      }
    }
  }
  nlsStrFree(name);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3ImportVYDFile)

namespace {

struct CustomImport {
  const char* label;
  integer* mfail;
  Account account;
  sysObjSet* objMgr = nullptr;
  SetOfStrings strings = nullptr;
  ObjectPtr session = nullptr;
  CustomImport(const char* l, integer* m) : label(l), mfail(m) {}
  ~CustomImport() {
    sys_objset_rm(&objMgr);
    low_set_destroy(&strings);
    objDispose(session);
  }
};

// The customer keys resolved to PDM objects, opened as a workbench snapshot, and added to
// CATIA when the configuration or the user's preference asks for it.
PLTstatus importCustom(CustomImport& c, const char* name) {
  PLTstatus dstat = c.account.fetch(c.label, c.mfail);
  if (dstat != 0 || *c.mfail != 0) return dstat;
  dstat = x7ReadFileToObjMgr(c.account.host, c.account.user, name, &c.objMgr, c.mfail);
  if (failed(c.label, "x7ReadFileToObjMgr", dstat, *c.mfail)) return dstat;
  dstat = x7SetDbScopeFrmPref(c.mfail);
  if (failed(c.label, "x7SetDbScopeFrmPref", dstat, *c.mfail)) return dstat;
  dstat = x7ReadCustomFile(c.objMgr, "ROOT", c.mfail);
  if (failed(c.label, "x7ReadCustomFile", dstat, *c.mfail)) return dstat;
  c.strings = vydut_conv_objmgr_to_strlist(c.objMgr);
  dstat = x0wbsess::storeImported(c.label, c.account.host, c.account.user, name, c.strings, &c.session, c.mfail);
  if (failed(c.label, "storeImported", dstat, *c.mfail)) return dstat;
  dstat = _x3OpenAtClass(nullptr, 0, c.session, c.mfail);
  if (failed(c.label, "_x3Open", dstat, *c.mfail)) return dstat;
  string direct = nullptr;
  bool add = cfgGetValue("PLENT_DIRECT_TO_CATIA", &direct) == 0 && direct && std::strcmp(direct, "YES") == 0;
  if (!add && ((dstat = autoTransfer(&add, c.mfail)) != 0 || *c.mfail != 0)) return dstat;
  if (!add) return 0;
  dstat = _x3AddToCatia(kWkBnch, 0, kWkBnch, c.mfail);
  failed(c.label, "_x3AddToCatia", dstat, *c.mfail);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3ImportCustomFile) {
  PDMS_BEGIN(x3ImportCustomFile);
  const char* name = low_set_get_str(inputSet, 0);
  if (!name || !*name) {
    feput_trace(shape.label(), "No Full Path entered");
    return shape.end(0);
  }
  CustomImport c(shape.label(), mfail);
  return shape.end(importCustom(c, name));
}
METHOD_ENTRY(vydPdmSessnx3ImportCustomFile)

namespace {

struct WriteRun {
  const char* label;
  integer* mfail;
  string host = nullptr, fileName = nullptr, exmap = nullptr, content = nullptr, comm = nullptr;
  string user = nullptr;  // the session user: the request is read and answered as the user
  sysObjSet* command = nullptr;
  sysObjSet* answer = nullptr;
  ObjectPtr wbObj = nullptr, rootItem = nullptr;
  NVSET infos = nullptr;
  SetOfStrings models = low_set_create_str(10), products = low_set_create_str(10), stats = low_set_create_str(1);
  int marked = 0, readOk = 1, cancel = 0, abort = 0, v5Support = 0;
  bool noWorkbenchObject = false;
  std::string releaseMap, checkTimestamp, noDefaultShape, workWithCache;
  g7shown::Since shown;  // texts shown since the write began
  WriteRun(const char* l, integer* m) : label(l), mfail(m) {}
  ~WriteRun() {
    for (string s : {host, fileName, exmap, content, user}) nlsStrFree(s);
    sys_string_free(&comm);
    sys_objset_rm(&command);
    sys_objset_rm(&answer);
    objDispose(wbObj);
    objDispose(rootItem);
    dlow_nvs_destroy(&infos);
    for (SetOfStrings* s : {&models, &products, &stats}) low_set_destroy(s);
  }
  sysObj* root() {
    if (!answer) answer = sys_objset_create();
    sysObj* r = sys_objset_obj_get(answer, "ROOT");
    if (!r) sys_objset_obj_create(answer, "ROOT", &r);
    return r;
  }
  // The last text the import showed, right-trimmed, as a line for the CAD side; the read
  // is then not ok.
  void lastTextToStats() {
    shown.append(&stats);
    readOk = 0;
  }
};

// The request of the incoming file: its exchange map stored and read back, the COMMAND
// slots the build takes, a product type meant for another system. *noCommand when the
// file has no COMMAND object.
PLTstatus readRequest(WriteRun& w, bool* noCommand) {
  *noCommand = false;
  PLTstatus dstat = x7ReadFileToObjMgr(w.host, w.user, w.fileName, &w.command, w.mfail);
  if (failed(w.label, "x7ReadFileToObjMgr", dstat, *w.mfail)) return dstat;
  dstat = x7StoreExchngMapInCom(w.command, w.mfail);
  if (failed(w.label, "x7StoreExchngMapInCom", dstat, *w.mfail)) return dstat;
  dstat = x7ReadExchngMapInCom(&w.exmap, w.mfail);
  if (failed(w.label, "x7ReadExchngMapInCom", dstat, *w.mfail)) return dstat;
  sysObj* cmd = sys_objset_obj_get(w.command, "COMMAND");
  if (!cmd) {
    feput_trace(w.label, "Could not get Command Obj!");
    *noCommand = true;
    return 0;
  }
  w.releaseMap = slot(cmd, "RELEASEMAP");
  w.marked = slot(cmd, "MARKEDFLAG") == "ON";
  w.checkTimestamp = slot(cmd, "CHECKTIMESTAMP");
  w.noDefaultShape = slot(cmd, "NODEFAULTSHAPE");
  w.workWithCache = slot(cmd, "WORKWITHCACHE");
  if (const char* content = sys_obj_slotvalue_get(cmd, "XMAPCONTENT")) {
    dstat = x7GetSvrExchgFileInMap(content, &w.content, w.mfail);
    // One outside the exchange map is not read, as a missing one is not: the transfer goes
    // on without the map's content.
    if (dstat == 0 && *w.mfail != 0 && !w.content) {
      feput_trace(w.label, "XMAPCONTENT [%s] not taken", content);
      *w.mfail = 0;
    }
    if (failed(w.label, "x7GetSvrExchgFileInMap", dstat, *w.mfail)) return dstat;
  }
  const std::string type = slot(cmd, "PRODUCT_TYPE");
  if (!type.empty() && type != "VYD") {
    if ((dstat = show("94PdmSessn030", 0, *w.mfail, w.label, __LINE__)) != 0) return dstat;
    w.abort = 1;
  }
  dstat = x7SetCatiaInfos(w.command, &w.infos, w.mfail);
  if (failed(w.label, "x7SetCatiaInfos", dstat, *w.mfail) || w.abort) return dstat;
  dstat = x7CheckSettings("V5", w.releaseMap.c_str(), w.checkTimestamp.c_str(), w.noDefaultShape.c_str(),
                          w.workWithCache.c_str(), &w.cancel, &w.abort, w.mfail);
  failed(w.label, "x7CheckSettings", dstat, *w.mfail);
  return dstat;
}

// The workbench tree written into the answer by the transfer builder.
PLTstatus build(WriteRun& w) {
  PLTstatus dstat = workbenchObject(w.label, kWkBnch, &w.wbObj, w.mfail);
  if (dstat != 0 || *w.mfail != 0) return dstat;
  if (!w.wbObj) {
    feput_trace(w.label, "No WorkBenchObject");
    w.noWorkbenchObject = true;
    *w.mfail = kFailed;
    return 0;
  }
  string comm = nullptr;
  integer own = 0;
  if ((dstat = g7fepGetConstant(kWkBnch, "g0CommC", &comm, &own)) != 0) return dstat;
  w.comm = sys_string_dup(comm ? comm : "");
  nlsStrFree(comm);
  dstat = _g3GlobVarPut(kGenWB, 0, kGenWB, w.comm, "g0CatiaSystem", "V5", w.mfail);
  if (failed(w.label, "_g3GlobVarPut", dstat, *w.mfail)) return dstat;
  if ((dstat = show("23x0WkBnch039", 1, *w.mfail, w.label, __LINE__)) != 0) return dstat;
  uiDeactivateWindow();
  int custom = 0;
  dstat = _x3SendCustomAttrPref(kWkBnch, 0, kWkBnch, &custom, w.mfail);
  if (failed(w.label, "_x3SendCustomAttrPref", dstat, *w.mfail)) return dstat;
  dstat = _g3CatPrdV5Support(kWkBnch, 0, kWkBnch, &w.v5Support, w.mfail);
  if (failed(w.label, "_g3CatPrdV5Support", dstat, *w.mfail)) return dstat;
  dstat = _g3GlobPtrGet(kGenWB, 0, kGenWB, "WbRootItem", &w.rootItem, w.mfail);
  if (failed(w.label, "_g3GlobPtrGet", dstat, *w.mfail)) return dstat;
  if (!w.rootItem) {
    feput_trace(w.label, "No initial item object! ...creating empty file");
    sysObj* root = w.root();
    for (auto [name, value] : {std::pair{"EDESC_ID", "ROOT"}, {"CTITEM_ID", "ROOT"}, {"CLASSNAME", "x0CTItem"}})
      sys_obj_slot_set(root, name, value);
    return 0;
  }
  dstat = x7ReStoreCtx(kGenWB, &x0CtxObjCache, w.mfail);
  if (failed(w.label, "x7ReStoreCtx", dstat, *w.mfail)) return dstat;
  if (!w.answer) w.answer = sys_objset_create();
  dstat = x7PartToCatia(w.rootItem, w.wbObj, w.answer, "ROOT", "ROOT", w.exmap, w.host, w.user, "ASSEMBLY_REREAD",
                        w.models, w.products, w.marked, 0, custom ? "+" : "-", 1, "V5", w.v5Support, w.content,
                        w.infos, &w.readOk, &w.stats, w.mfail);
  // The context cache is the transfer's: a later message must not meet it stale.
  objDispose(x0CtxObjCache);
  x0CtxObjCache = nullptr;
  failed(w.label, "x7PartToCatia", dstat, *w.mfail);
  return dstat;
}

// The answer's ROOT after the build: its outcome and whether CATIA gets the models.
PLTstatus answerBuild(WriteRun& w) {
  sysObj* root = w.root();
  if (*w.mfail != 0) w.lastTextToStats();
  sys_obj_slot_set(root, "ACTION_SUCCESS", *w.mfail != 0 ? "0" : w.readOk ? "1" : "3");
  std::string send;
  bool set = false;
  integer own = 0;
  PLTstatus dstat = x3::prefValue("x0Prefs", "x1SendModels", &send, &set, &own);
  if (dstat != 0) return dstat;
  sys_obj_slot_set(root, "SEND_MODELS", set && send == "-" ? "0" : "1");
  return show("23x0WkBnch040", 1, *w.mfail, w.label, __LINE__);
}

// Up to the end steps; a non-zero status skips them.
PLTstatus writeSteps(WriteRun& w, SetOfStrings inputSet) {
  string host = nullptr;
  PLTstatus dstat = x7GetExmapHost(&host, w.mfail);
  if (failed(w.label, "x7GetExmapHost", dstat, *w.mfail)) return dstat;
  w.host = host ? nlsStrDup(host) : nullptr;
  string user = nullptr;
  if ((dstat = smGetSessionUsrName(&user)) != 0) return dstat;
  w.user = user ? nlsStrDup(user) : nullptr;
  feput_trace(w.label, "SESSNHOSTNAME = [%s]", w.host ? w.host : "");
  dstat = x7SetDbScopeFrmPref(w.mfail);
  if (failed(w.label, "x7SetDbScopeFrmPref", dstat, *w.mfail)) return dstat;
  const char* name = low_set_get_str(inputSet, 0);
  if (!name || !*name) {
    feput_trace(w.label, "No exchange-file xfile.vyd known");
    return 0;
  }
  dstat = x7GetSvrExchgFileName(name, &w.fileName, w.mfail);
  if (failed(w.label, "x7GetSvrExchgFileName", dstat, *w.mfail)) return dstat;
  int exists = 0;
  dstat = _g3CheckIfWBExists(kWkBnch, 0, kWkBnch, &exists, w.mfail);
  if (failed(w.label, "_g3CheckIfWBExists", dstat, *w.mfail)) return dstat;
  if (exists != 1) {
    feput_trace(w.label, "No WorkBenchObject");
    *w.mfail = kFailed;
    w.root();
    return 0;
  }
  string wbWindow = nullptr;
  dstat = workbenchWindow(w.label, &wbWindow, w.mfail);
  if (dstat == 0 && *w.mfail == 0 && wbWindow) dstat = smSetSessionCurWindowId(wbWindow);
  nlsStrFree(wbWindow);
  if (dstat != 0 || *w.mfail != 0) return dstat;
  bool noCommand = false;
  if ((dstat = readRequest(w, &noCommand)) != 0 || *w.mfail != 0 || noCommand) return dstat;
  if (w.abort) {
    w.lastTextToStats();
    sys_obj_slot_set(w.root(), "ACTION_SUCCESS", "0");
    return 0;
  }
  if (w.cancel) {
    sys_obj_slot_set(w.root(), "ACTION_SUCCESS", "2");
    return show("23x0WkBnch040", 1, *w.mfail, w.label, __LINE__);
  }
  if ((dstat = build(w)) != 0) return dstat;
  if (w.noWorkbenchObject) return 0;  // no answer: nothing would tell the CAD side what failed
  return answerBuild(w);
}

// The end steps: the lines into STATS, the answer over the file, the CATIA system reset.
// A failure is answered only by an answer with ROOT; otherwise it stays the message's.
PLTstatus endSteps(WriteRun& w) {
  sysObj* root = sys_objset_obj_get(w.answer, "ROOT");
  integer own = 0;
  PLTstatus dstat = root ? x7SetStatsToRootObj(w.stats, root, &own) : 0;
  if (dstat != 0) return dstat;
  if (w.answer && sys_string_len(w.fileName) > 0 && answersAt("x3WriteVYDFile", At::Cleanup)) {
    integer written = 0;
    dstat = x7WriteObjMgrToFile(w.host, w.user, w.fileName, w.answer, &written);
    if (dstat != 0) return dstat;
    if (root || *w.mfail == 0) *w.mfail = written;
  }
  if (w.comm) {
    integer reset = 0;
    dstat = _g3GlobVarPut(kGenWB, 0, kGenWB, w.comm, "g0CatiaSystem", "UNDEF", &reset);
  }
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3WriteVYDFile) {
  PDMS_BEGIN(x3WriteVYDFile);
  PLTstatus dstat = 0;
  {
    WriteRun w(shape.label(), mfail);
    dstat = writeSteps(w, inputSet);
    if (dstat == 0) dstat = endSteps(w);
  }
  // The browser window comes to the front after success and failure alike.
  const MessageRow* row = messageRow("x3WriteVYDFile");
  if (row && row->raise == Raise::AtExit) {
    PLTstatus raised = uiActivateBrowserWindow();
    if (dstat == 0) dstat = raised;
  }
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3WriteVYDFile)
