// The creation of a CGM from CATIA (x0CatCgm's x3CreateCgm): the CGM file that the CAD side
// wrote into its exchange map beside "rfile.vyd" becomes a CGM object, through the CGM
// create dialog or, directly, copied into a work location, registered there and related to
// a document in one frame. The dynamic CGM object takes it as its source and the answer in
// "rfile.vyd" describes it; ACTION_SUCCESS says "1" only when the CGM stands in the PDM.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x0CatFiles.h"
#include "vyd/src/x0Shape.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kLabel[] = "x0CatCgm:x3CreateCgm";
constexpr integer kFailed = 1001;

PLTstatus refuse(const char* why, integer* mfail) {
  feput_trace(kLabel, "%s\n", why);
  *mfail = kFailed;
  return 0;
}

std::string slot(sysObj* obj, const char* name) {
  const char* v = obj ? sys_obj_slotvalue_get(obj, name) : nullptr;
  return v ? v : "";
}

std::string text(ObjectPtr obj, const char* name) {
  const char* v = attr(obj, name);
  return v ? v : "";
}

struct Creation {
  ObjectPtr self, doc;
  int interact;
  PLTconstString file;
  integer* mfail;

  std::string host, user, sep, path;  // the exchange file, once its path is formed
  sysObjSet* mgr = nullptr;
  sysObj* root = nullptr;
  sysObj* item = nullptr;
  Strs lines;
  std::string workloc, modelName, target;
  Obj wl, cgm;

  Creation(ObjectPtr s, ObjectPtr d, int i, PLTconstString f, integer* m)
      : self(s), doc(d), interact(i), file(f), mfail(m) {
    lines.p = low_set_create_str(4);
  }
  Creation(const Creation&) = delete;
  Creation& operator=(const Creation&) = delete;
  ~Creation() { sys_objset_rm(&mgr); }

  // The exchange file beside the CGM file, read, and its one CGM item.
  PLTstatus request() {
    string h = nullptr, u = nullptr;  // the configuration's, the platform's
    G0_STEP(kLabel, "x7GetExmapHost", x7GetExmapHost(&h, mfail));
    host = h ? h : "";
    if (host.empty()) return refuse("no exchange-map host", mfail);
    G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&u));
    user = u ? u : "";
    if (user.empty()) return refuse("no session user", mfail);
    G0_CALL(kLabel, "osGetOsType2", x0ctfile::hostSeparator(kLabel, host.c_str(), user.c_str(), &sep));
    if (sep.empty()) return refuse("no file system of the exchange-map host", mfail);
    Str head;
    head.reset(x7GetPathHead(host.c_str(), user.c_str(), file));
    if (!head.c() || !*head.c()) return refuse("file without directory", mfail);
    path = std::string(head.c()) + sep + "rfile.vyd";
    G0_STEP(kLabel, "x7ReadFileToObjMgr", x7ReadFileToObjMgr(host.c_str(), user.c_str(), path.c_str(), &mgr, mfail));
    if (!(root = sys_objset_obj_get(mgr, "ROOT"))) return refuse("no ROOT", mfail);
    sys_obj_slot_set(root, "ACTION_SUCCESS", "0");
    const std::string cls = slot(root, "CATCLASSNAME");
    if (cls != "cgm") {
      feput_trace(kLabel, "Wrong CATCLASSNAME [%s].\n", cls.c_str());
      *mfail = kFailed;
      return 0;
    }
    const std::string items = slot(root, "SUBASSEMBLIES");
    const int n = sys_strlist_len(items.c_str());
    if (n != 1) {
      feput_trace(kLabel, "SUBASSEMBLIES [%s] holds %d elements\n", items.c_str(), n);
      *mfail = kFailed;
      return 0;
    }
    const char* key = sys_strlist_index(items.c_str(), 0);
    if (!key || !(item = sys_objset_obj_get(mgr, std::string(key).c_str())))
      return refuse("the item names no object", mfail);
    return x0catfiles::checkInExchangeMap(kLabel, file, mfail);
  }

  // The separator of a host's file system; none is a refusal.
  PLTstatus separatorOf(const char* wlHost, std::string* out) {
    G0_CALL(kLabel, "osGetOsType2", x0ctfile::hostSeparator(kLabel, wlHost, user.c_str(), out));
    if (out->empty()) return refuse("no file system of the work-location host", mfail);
    return 0;
  }

  // The default work location, and with it the model name and the target.
  PLTstatus place() {
    Obj pref;
    G0_STEP(kLabel, "GetPrefFromSesObj SavMvP", _GetPrefFromSesObj("SavMvP", 0, "SavMvP", pref.out(), mfail));
    if (!pref.p) return refuse("no SavMvP preference", mfail);
    workloc = text(pref.p, "DfltCpyOwnerDirName");
    if (workloc.empty()) {
      const char* tail = x7GetPathTail(host.c_str(), user.c_str(), file);
      modelName = tail ? tail : "";
      return 0;
    }
    G0_STEP(kLabel, "x7GetWorkLocObj", x7GetWorkLocObj(workloc.c_str(), wl.out(), mfail));
    const std::string workDir = text(wl.p, "FullPath");
    G0_CALL(kLabel, "objSetAttribute x0ExMapFileName", objSetAttribute(self, "x0ExMapFileName", file));
    Str name;
    G0_STEP(kLabel, "x3CreateModelName",
            _x3CreateModelNameAtClass(nullptr, 0, self, host.c_str(), user.c_str(), workDir.c_str(), doc, name.out(),
                                      mfail));
    if (!name.c() || !*name.c()) return refuse("no model name", mfail);
    modelName = name.c();
    std::string wlSep;
    G0_STEP(kLabel, "work-location separator", separatorOf(attr(wl.p, "HostName"), &wlSep));
    target = workDir + wlSep + modelName;
    return 0;
  }

  // The CGM create dialog makes the CGM and gives it to the dynamic object.
  PLTstatus viaDialog() {
    Obj created, document, rel;
    G0_STEP(kLabel, "x3CreateFileForUpdtExt",
            _x3CreateFileForUpdtExtAtClass(nullptr, 0, self, file, modelName.c_str(), nullptr, nullptr, nullptr,
                                           nullptr, created.out(), document.out(), rel.out(), lines.p, mfail));
    G0_STEP(kLabel, "g3GetSourceObject", _g3GetSourceObjectAtClass(nullptr, 0, self, cgm.out(), mfail));
    if (!cgm.p) return refuse("the file creation gave no source", mfail);
    return 0;
  }

  // Where the direct way puts the file.
  PLTstatus workLocation(std::string* wlHost, std::string* wlUser) {
    if (workloc.empty()) {
      Obj pref;
      G0_STEP(kLabel, "GetPrefFromSesObj x0Prefs", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", pref.out(), mfail));
      if (!pref.p) return refuse("no x0Prefs preference", mfail);
      workloc = text(pref.p, "x1PrdDataWorkloc");
      if (workloc.empty()) return refuse("no work location for product data", mfail);
    }
    if (!wl.p) G0_STEP(kLabel, "x7GetWorkLocObj", x7GetWorkLocObj(workloc.c_str(), wl.out(), mfail));
    if (!wl.p) return refuse("no work-location object", mfail);
    *wlHost = text(wl.p, "HostName");
    *wlUser = text(wl.p, "UsrName");
    if (wlHost->empty() || wlUser->empty()) return refuse("work location without host or user", mfail);
    if (target.empty()) {  // no default work location: the product data's, by that host's separator
      std::string wlSep;
      G0_STEP(kLabel, "work-location separator", separatorOf(wlHost->c_str(), &wlSep));
      target = text(wl.p, "FullPath") + wlSep + modelName;
    }
    return 0;
  }

  // The frame's content: copied, registered, the source, the relation.
  PLTstatus registerCopy(const std::string& wlHost, const std::string& wlUser, bool* copied) {
    integer there = -1;
    osAccess(wlHost.c_str(), wlUser.c_str(), target.c_str(), PLT_OS_EXISTS, &there);
    G0_STEP(kLabel, "x7CopyWorklocDir",
            x7CopyWorklocDir(host.c_str(), user.c_str(), wlHost.c_str(), wlUser.c_str(), file, target.c_str(), nullptr,
                             0, mfail));
    *copied = there == 2;  // only a file this creation made is its to remove
    Obj unreg, rel;
    G0_STEP(kLabel, "ExtFindFitToRegister",
            _ExtFindFitToRegister("CGM", 0, "CGM", wlHost.c_str(), target.c_str(), unreg.out(), mfail));
    if (!unreg.p) return refuse("no file object to register, or one names the file already", mfail);
    G0_STEP(kLabel, "RegisterAs", _RegisterAs("CGM", 0, "CGM", unreg.p, cgm.out(), mfail));
    if (!cgm.p) return refuse("nothing registered", mfail);
    G0_STEP(kLabel, "g3SetSourceObject", _g3SetSourceObjectAtClass(nullptr, 0, self, cgm.p, mfail));
    if (!doc) return 0;
    Str relClass;
    G0_STEP(kLabel, "g7fepGetConstant x4DocToCgmC", g7fepGetConstant("x0WkBnch", "x4DocToCgmC", relClass.out(), mfail));
    return _CreateRelation2(relClass.c(), 0, relClass.c(), nullptr, doc, cgm.p, rel.out(), mfail);
  }

  // The PDM keeps the copy, its registration and its relation together or none.
  PLTstatus direct() {
    std::string wlHost, wlUser;
    G0_STEP(kLabel, "work location", workLocation(&wlHost, &wlUser));
    integer frame = 0;
    G0_STEP(kLabel, "BeginDbFrame", _BeginDbFrame("CGM", 0, "CGM", &frame, mfail));
    bool copied = false;
    PLTstatus dstat = registerCopy(wlHost, wlUser, &copied);
    if (dstat == 0 && *mfail == 0) return _EndDbFrame("CGM", 0, "CGM", frame, mfail);
    integer own = 0;
    PLTstatus cleared = _ClearDbFrame("CGM", 0, "CGM", frame, &own);
    if (copied && osRemove(wlHost.c_str(), wlUser.c_str(), target.c_str()) != 0)
      feput_trace(kLabel, "the copy %s stays\n", target.c_str());
    cgm.reset();
    return dstat ? dstat : cleared;
  }

  // The CGM as the answer describes it.
  PLTstatus answerItem() {
    G0_STEP(kLabel, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, cgm.p, mfail));
    G0_STEP(kLabel, "InflateHostAndFullPath", _InflateHostAndFullPathAtClass(nullptr, 0, cgm.p, nullptr, mfail));
    G0_STEP(kLabel, "x3InflateExMapNameV5", _x3InflateExMapNameV5AtClass(nullptr, 0, self, mfail));
    const std::string exMapName = text(self, "x0ExMapName");
    Str exmap, dirSep;
    G0_STEP(kLabel, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(exmap.out(), mfail));
    G0_STEP(kLabel, "x7GetDirSeparator", x7GetDirSeparator(dirSep.out(), mfail));
    const std::string obid = text(cgm.p, "OBID");
    sys_obj_slot_set(item, "OBID", obid.c_str());
    sys_obj_slot_set(item, "ID", obid.c_str());
    sys_obj_slot_set(item, "DESCRIPTION", text(cgm.p, "DataItemDesc").c_str());
    sys_obj_slot_set(item, "DB_NAME", text(cgm.p, "CurDbName").c_str());
    const std::string location =
        std::string(exmap.c() ? exmap.c() : "") + (dirSep.c() ? dirSep.c() : "") + exMapName + ".cgm";
    sys_obj_slot_set(item, "EXTERNAL_LOCATION", location.c_str());
    sys_obj_slot_set(item, "CLASSNAME", text(self, "Class").c_str());
    sys_obj_slot_set(item, "CHANGEABLE", "1");
    sys_obj_slot_set(item, "MODIFICATION_DATE_GMT", text(cgm.p, "LastUpdate").c_str());
    sys_obj_slot_set(item, "RELATIVE_PATH", exMapName.c_str());
    sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
    return 0;
  }

  // The new CGM into the CATIA workbench window when CATIA asks for it.
  PLTstatus dropInWorkbench() {
    const std::string wanted = slot(root, "DROP_IN_WB");
    if (wanted.empty()) {
      feput_trace(kLabel, "No drop required.\n");
      return 0;
    }
    if (wanted != "1") {
      feput_trace(kLabel, "Drop in Wb not enabled.\n");
      return 0;
    }
    Obj wb;
    G0_STEP(kLabel, "g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb.out(), mfail));
    if (!wb.p) return 0;
    Str window;
    G0_STEP(kLabel, "g3GlobVarGet g0CatWBId",
            _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0CatWBId", window.out(), mfail));
    Objs dropped;
    G0_CALL(kLabel, "ulyCopyObjectToSet", ulyCopyObjectToSet(dropped.out(), cgm.p));
    return _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb.p, "CTWkBnchContainsItems", window.c(), dropped.p, mfail);
  }

  PLTstatus steps() {
    G0_STEP(kLabel, "request", request());
    G0_STEP(kLabel, "place", place());
    if (interact) G0_STEP(kLabel, "viaDialog", viaDialog());
    else G0_STEP(kLabel, "direct", direct());
    G0_STEP(kLabel, "answerItem", answerItem());
    return dropInWorkbench();
  }

  // The answer over the exchange file once its path was formed, with the lines
  // collected on the way.
  PLTstatus answer() {
    if (path.empty()) return 0;
    if (!mgr) mgr = sys_objset_create();
    if (root)
      for (int i = 0; i < lines.size(); ++i) sys_obj_slot_append(root, "STATS", lines.at(i));
    integer written = 0;
    PLTstatus st = x7WriteObjMgrToFile(host.c_str(), user.c_str(), path.c_str(), mgr, &written);
    if (*mfail == 0) *mfail = written;
    return st;
  }
};

}  // namespace

extern "C" PLTstatus vydx0CatCgmx3CreateCgm(ObjectPtr thisObj, ObjectPtr docObj, int bInteract, PLTconstString sFile,
                                           integer* mfail) {
  PLTstatus dstat = Args("vydx0CatCgmx3CreateCgm", "x0CatCgm")
                        .need(thisObj, "thisObj")
                        .need(sFile, "sFile")
                        .need(mfail, "mfail")
                        .result();
  return x0shape::traced(kLabel, dstat, mfail, [&] {
    Creation c(thisObj, docObj, bInteract, sFile, mfail);
    PLTstatus st = c.steps();
    return st ? st : c.answer();
  });
}
METHOD_ENTRY(vydx0CatCgmx3CreateCgm)
