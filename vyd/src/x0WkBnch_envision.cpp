// x0WkBnch: the workbench built as CATIA would get it, outside any CATIA request: written as
// an import file for DELMIA Envision (its models copied into Envision's export folder), or
// handed back to the sender as the structure protocol.
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

extern "C" {
PLTstatus vydx0WkBnchx3WriteToEnvision(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3GetsVYDProtocol(PLTconstString className, SetOfStrings* pProtocolSet, integer* mfail);
}

namespace {

using namespace x0wb;

// One build of the whole workbench from its root item; what it obtains is released on
// every way out.
struct Build {
  const char* label;
  PLTconstString cls;
  integer* mfail;
  PLTstatus dstat = 0;
  ObjectPtr wb = nullptr, root = nullptr;
  sysObjSet* objMgr = sys_objset_create();
  string target = nullptr;
  const char* custom = "-";
  SetOfStrings models = low_set_create_str(1);
  SetOfStrings products = low_set_create_str(1);
  SetOfStrings stats = low_set_create_str(1);

  Build(const char* l, PLTconstString c, integer* m) : label(l), cls(c), mfail(m) {}
  Build(const Build&) = delete;
  Build& operator=(const Build&) = delete;
  ~Build() {
    for (ObjectPtr o : {wb, root})
      if (o) objDispose(o);
    sys_objset_rm(&objMgr);
    nlsStrFree(target);
    for (SetOfStrings* s : {&models, &products, &stats}) low_set_destroy(s);
  }
  bool failed(const char* call) const { return wbFailed(label, call, dstat, *mfail); }

  // The workbench object and its root item; false when there is nothing to build (a missing
  // workbench object is a failure, a workbench without root item is not).
  bool workbench() {
    dstat = _g3GlobPtrGet(kWkBnch, 0, kWkBnch, "x0WkBnch", &wb, mfail);
    if (failed("g3GlobPtrGet WorkBenchObject")) return false;
    if (!wb) {
      feput_trace(label, "No WorkBenchObject");
      *mfail = kFailed;
      return false;
    }
    int send = 0;
    dstat = _x3SendCustomAttrPref(kWkBnch, 0, kWkBnch, &send, mfail);
    if (failed("x3SendCustomAttrPref")) return false;
    custom = send == 1 ? "+" : "-";
    feput_trace(label, send == 1 ? "Send CusAttr YES = %s" : "Send CusAttr NO = %s", custom);
    dstat = _g3GlobPtrGet(kGenWB, 0, kGenWB, "WbRootItem", &root, mfail);
    if (failed("g3GlobPtrGet WbRootItem")) return false;
    if (!root) feput_trace(label, "No initial item object!");
    return root != nullptr;
  }
  // `exchange`, `host` and `user` none: the structure alone, no file copied.
  bool build(const char* exchange, const char* host, const char* user, int createLink) {
    dstat = x7ReStoreCtx(kGenWB, &x0CtxObjCache, mfail);
    if (failed("x7ReStoreCtx")) return false;
    dstat = _x3GetTargetCATIAPref(cls, 0, cls, &target, mfail);
    if (!failed("x3GetTargetCATIAPref")) {
      feput_trace(label, "sCadSystem = [%s]", target ? target : "");
      int readOk = 1;
      dstat = x7PartToCatia(root, wb, objMgr, "ROOT", "ROOT", exchange, host, user, "ASSEMBLY_READ", models,
                            products, 0, 0, custom, createLink, target, 0, nullptr, nullptr, &readOk, &stats, mfail);
      failed("x7PartToCatia");
    }
    // The context belongs to this build, whatever its outcome.
    if (x0CtxObjCache) {
      objDispose(x0CtxObjCache);
      x0CtxObjCache = nullptr;
    }
    return dstat == 0 && *mfail == 0;
  }
};

// A configuration value, or its default after telling the user; `given` says which.
bool envisionKey(const char* func, const char* key, const char* fallback, std::string* value, bool* given,
                 PLTstatus* dstat, integer mfail) {
  string v = nullptr;  // the platform's text
  *given = cfgGetValue(key, &v) == 0 && v && *v;
  *value = *given ? v : fallback;
  if (!*given) *dstat = uiShowText("80x0WkBnch004", nullptr, 0, mfail, kUnit, func, __LINE__);
  feput_trace("x0WkBnch:x3WriteToEnvision", "%s (%s)", key, value->c_str());
  return *dstat == 0;
}

// Envision gets V5 data with drawings; the change stays for the session's later transfers.
PLTstatus preferV5(const char* label, integer* mfail) {
  ObjectPtr pref = nullptr;
  PLTstatus dstat = _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &pref, mfail);
  if (wbFailed(label, "GetPrefFromSesObj x0PrefsClass", dstat, *mfail) || !pref) return dstat;
  dstat = objSetAttribute(pref, "x1TargetCATIASystem", "V5");
  if (dstat == 0) dstat = objSetAttribute(pref, "x1CTV5DrwSupport", "+");
  if (!wbFailed(label, "objSetAttribute x1TargetCATIASystem", dstat, 0)) {
    dstat = _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", pref, mfail);
    wbFailed(label, "SetPrefInSesObj", dstat, *mfail);
  }
  objDispose(pref);
  return dstat;
}

PLTstatus writeToEnvision(const char* func, Build& b) {
  b.dstat = preferV5(b.label, b.mfail);
  if (b.dstat != 0 || *b.mfail != 0) return b.dstat;
  std::string import, exportDir, fileName;
  bool importGiven = false, given = false;
  if (!envisionKey(func, "ENVISIONIMPORT", "/tmp", &import, &importGiven, &b.dstat, *b.mfail) ||
      !envisionKey(func, "ENVISIONEXPORT", "/tmp", &exportDir, &given, &b.dstat, *b.mfail) ||
      !envisionKey(func, "ENVISIONFILENAME", "delmia_vyd.txt", &fileName, &given, &b.dstat, *b.mfail))
    return b.dstat;
  string user = nullptr, host = nullptr;  // the platform's own texts
  if ((b.dstat = smGetSessionUsrName(&user)) != 0 || (b.dstat = smGetSessionCurWrkHost(&host)) != 0) return b.dstat;
  feput_trace(b.label, "USER : %s", user ? user : "");
  feput_trace(b.label, "HOST : %s", host ? host : "");
  if (!b.workbench() || !b.build(exportDir.c_str(), host, user, 0)) return b.dstat;

  string osType = nullptr;  // the platform's own text
  if (osGetOsType2(host, user, &osType) != 0 || (!wbEqual(osType, "UNIX") && !wbEqual(osType, "WINDOWS"))) {
    feput_trace(b.label, "Cannot examine os type!");
    return 0;
  }
  const std::string path = import + (wbEqual(osType, "WINDOWS") ? "\\" : "/") + fileName;
  feput_trace(b.label, "ENVISIONFILENAME WITH FOLDER [%s]", path.c_str());
  b.dstat = x7WriteObjMgrToFile(host, user, path.c_str(), b.objMgr, b.mfail);
  if (b.failed("x7WriteObjMgrToFile")) return b.dstat;
  // The default folder is open to every user: a script found there is not started.
  if (!importGiven) {
    feput_trace(b.label, "ENVISIONIMPORT not configured: x3WriteToEnvisionPost not sent");
    return 0;
  }
  b.dstat = _x3WriteToEnvisionPost(b.cls, 0, b.cls, fileName.c_str(), import.c_str(), path.c_str(), b.mfail);
  b.failed("x3WriteToEnvisionPost");
  return b.dstat;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3WriteToEnvision(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3WriteToEnvision";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  Build b("x0WkBnch:x3WriteToEnvision", className, mfail);
  feput_trace_start(b.label);
  *mfail = 0;
  uiDeactivateWindow();
  dstat = writeToEnvision(func, b);
  uiActivateBrowserWindow();
  feput_trace_end(b.label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx0WkBnchx3WriteToEnvision)

extern "C" PLTstatus vydx0WkBnchx3GetsVYDProtocol(PLTconstString className, SetOfStrings* pProtocolSet,
                                                  integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetsVYDProtocol";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(pProtocolSet);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  Build b("x0WkBnch:x3GetsVYDProtocol", className, mfail);
  feput_trace_start(b.label);
  *mfail = 0;
  *pProtocolSet = nullptr;
  uiDeactivateWindow();
  if (b.workbench() && b.build(nullptr, nullptr, nullptr, 1)) *pProtocolSet = vydut_conv_objmgr_to_strlist(b.objMgr);
  uiActivateBrowserWindow();
  feput_trace_end(b.label, b.dstat, *mfail);
  return b.dstat;
}

METHOD_ENTRY(vydx0WkBnchx3GetsVYDProtocol)
