// PdmSessn: the workbench follows CATIA (x3UpdateWBFromFile: new top-level objects dropped
// onto it, then the chain of instance changes) and is emptied for a comparison with CATIA
// (x3Compare). The update is best effort: whatever ends it early leaves what was added so
// far and answers no failure.
#include <cstring>
#include <set>
#include <string>

#include "fep/feputil/g7route.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace pdms;

extern "C" PDMS_IMPL(x3Compare) {
  PDMS_BEGIN(x3Compare);
  sysObjSet* objMgr = nullptr;
  sysObj* cmd = nullptr;
  string user = nullptr, host = nullptr, window = nullptr, file = nullptr;
  PLTstatus dstat = x7PrepareConnection(inputSet, &objMgr, &cmd, &user, &host, &window, &file, mfail);
  if (dstat == 0 && *mfail == 0) {
    if (sysObj* root = sys_objset_obj_get(objMgr, "ROOT")) {
      dstat = _x3ClrWkBnch(kWkBnch, 0, kWkBnch, mfail);
      if (!failed(shape.label(), "_x3ClrWkBnch", dstat, *mfail)) {
        dstat = show("104x0WkBnch01", 1, *mfail, impl, __LINE__);
        if (dstat == 0) sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
      }
    } else if (objMgr) {
      feput_trace(shape.label(), "!vRootObj");
      *mfail = kFailed;
    }
  }
  // The failure stays the message's; the write's own only when there was none.
  if (dstat == 0 && objMgr && answersAt("x3Compare", At::Cleanup)) {
    integer written = 0;
    dstat = x7WriteObjMgrToFile(host, user, file, objMgr, &written);
    if (*mfail == 0) *mfail = written;
  }
  sys_objset_rm(&objMgr);
  for (string s : {user, host, window, file}) nlsStrFree(s);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3Compare)

namespace {

struct WbUpdate {
  const char* label;
  integer* mfail;
  bool useDbName = false;
  string fileName = nullptr, wbWindow = nullptr, earlier = nullptr;
  Account account;
  sysObjSet* objMgr = nullptr;
  ObjectPtr wbObj = nullptr, ctx = nullptr;
  SetOfObjects dropped = nullptr;
  WbUpdate(const char* l, integer* m) : label(l), mfail(m) {}
  ~WbUpdate() {
    for (string s : {fileName, wbWindow, earlier}) nlsStrFree(s);
    sys_objset_rm(&objMgr);
    objDispose(wbObj);
    objDispose(ctx);
    ulyObjDisposeAll(&dropped);
  }
  // A slot of an exchange object as it is sent on: a missing one is the empty string.
  static std::string text(sysObj* obj, const char* name) { return slot(obj, name); }
};

// Whether the workbench shows the PDM object as a top-level item already.
PLTstatus shownAtTop(SetOfObjects rels, const std::string& obid, bool* shown) {
  *shown = false;
  for (int i = 0, n = low_set_size(rels); i < n && !*shown; ++i) {
    auto* rel = static_cast<ObjectPtr>(low_set_get(rels, i));
    string left = nullptr, right = nullptr;
    ObjectPtr member = nullptr;
    SetOfObjects orig = nullptr;
    PLTstatus dstat = objGetAttribute(rel, "Left", &left);
    if (dstat == 0 && left && std::strcmp(left, "ROOT") == 0) dstat = objGetObject(rel, "RightMember", &member);
    if (dstat == 0 && member) dstat = objGetSetOfObjects(member, "g2GIOrigObjSet", &orig);
    if (dstat == 0 && low_set_size(orig) > 0)
      dstat = objGetAttribute(static_cast<ObjectPtr>(low_set_get(orig, 0)), "Right", &right);
    if (dstat != 0) return dstat;
    *shown = right && obid == right;
  }
  return 0;
}

// The PDM object of a top-level exchange object: a part by its class's lookup, a CATIA
// file through the workbench; none for any other class.
PLTstatus topLevelObject(WbUpdate& u, sysObj* obj, ObjectPtr* found) {
  *found = nullptr;
  std::string cls = WbUpdate::text(obj, "CLASSNAME");
  const std::string obid = WbUpdate::text(obj, "OBID");
  const bool byDb = u.useDbName && sys_obj_slot_exists(obj, "DB_NAME");
  const std::string db = WbUpdate::text(obj, "DB_NAME");
  if (x3::isUnderClass(cls.c_str(), "x0CTItem")) cls = "Part";
  PLTstatus dstat = 0;
  if (x3::isUnderClass(cls.c_str(), "Part")) {
    // The part lookups' default is bound at ProdBI: the part's class answers them only
    // where a site replaces them there.
    const char* msg = byDb ? "x3GetPrdPartViaObidDb" : "x3GetPrdPartObjViaObid";
    const char* c = g7route::answering(msg, cls.c_str(), "ProdBI");
    dstat = byDb ? _x3GetPrdPartViaObidDb(c, 0, c, obid.c_str(), db.c_str(), nullptr, found, u.mfail)
                 : _x3GetPrdPartObjViaObid(c, 0, c, obid.c_str(), nullptr, found, u.mfail);
    failed(u.label, "_x3GetPrdPartObjViaObid", dstat, *u.mfail);
  } else if (x3::isUnderClass(cls.c_str(), "x0CTFile")) {
    ObjectPtr rel = nullptr;
    dstat = byDb ? _g3GetObjViaObidAndDB(kGenWB, 0, kGenWB, cls.c_str(), obid.c_str(), db.c_str(), nullptr, nullptr,
                                         nullptr, found, &rel, u.mfail)
                 : _g3GetObjectViaObid(kGenWB, 0, kGenWB, cls.c_str(), obid.c_str(), nullptr, nullptr, nullptr, found,
                                       &rel, u.mfail);
    objDispose(rel);
    failed(u.label, "_g3GetObjectViaObid", dstat, *u.mfail);
  }
  return dstat;
}

// The top-level objects that the workbench does not show yet are dropped onto it.
PLTstatus dropTopLevel(WbUpdate& u, sysObj* root) {
  const char* list = sys_obj_slotvalue_get(root, "TOP_LEVEL");
  const sysStrListElements keys(list);
  const int n = keys.size();
  if (n < 1) return 0;
  SetOfObjects rels = nullptr;
  PLTstatus dstat = objGetSetOfObjects(u.ctx, "g2GnItDpList", &rels);
  if (dstat != 0) return dstat;
  for (int i = 0; i < n; ++i) {
    const char* key = keys[i];
    sysObj* obj = key ? sys_objset_obj_get(u.objMgr, key) : nullptr;
    if (!obj) continue;
    bool shown = false;
    if ((dstat = shownAtTop(rels, WbUpdate::text(obj, "OBID"), &shown)) != 0) return dstat;
    if (shown) continue;
    ObjectPtr found = nullptr;
    if ((dstat = topLevelObject(u, obj, &found)) != 0 || *u.mfail != 0) return dstat;
    if (!found) continue;
    string obid = nullptr;
    int pos = -1;
    dstat = objGetAttribute(found, "OBID", &obid);
    if (dstat == 0) dstat = ulyFindObjectInSet(u.dropped, "OBID", obid, &pos);
    if (dstat == 0 && pos < 0) dstat = ulyCopyObjectToSet(&u.dropped, found);
    objDispose(found);
    if (dstat != 0) return dstat;
  }
  if (low_set_size(u.dropped) == 0) return 0;
  dstat = _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", u.wbObj, "CTWkBnchContainsItems", u.wbWindow ? u.wbWindow : "",
                         u.dropped, u.mfail);
  if (failed(u.label, "_g3DropOnGenWB", dstat, *u.mfail)) return dstat;
  // The instance changes work on the context as the drop left it.
  objDispose(u.ctx);
  u.ctx = nullptr;
  dstat = _g3ReStoreCtx(kGenWB, 0, kGenWB, &u.ctx, u.mfail);
  failed(u.label, "_g3ReStoreCtx", dstat, *u.mfail);
  return dstat;
}

// The chain of instance changes from NEXT_OP of ROOT. A key met again ends the chain (the
// CAD side's chain could lead back to an operation done already); an operation that
// names no parent or no child is passed over.
PLTstatus instanceChanges(WbUpdate& u, sysObj* root) {
  std::set<std::string> visited;
  std::string key = WbUpdate::text(root, "NEXT_OP");
  PLTstatus dstat = 0;
  while (!key.empty() && visited.insert(key).second) {
    sysObj* op = sys_objset_obj_get(u.objMgr, key.c_str());
    if (!op) break;
    const auto t = [&](const char* name) { return WbUpdate::text(op, name); };
    const std::string parent = t("PARENT_OBID"), child = t("OBID"), operation = t("OPERATION");
    const std::string childClass = t("CHILD_CLASSNAME");
    const int occurrence = t("MATRIX_INDEX").empty() ? 0 : 1;
    const bool model = !childClass.empty() && x3::isUnderClass(childClass.c_str(), "x0CTFile");
    const bool add = operation == "INSTANTIATE_IN_MP", remove = operation == "REMOVE_IN_MP";
    if (parent.empty() || child.empty()) {
      feput_trace(u.label, "operation %s names no parent or child", key.c_str());
    } else if (add || remove) {
      auto send = add ? (model ? _x3ExpandModelInstAtClass : _x3ExpandInstanceAtClass)
                      : (model ? _x3DeexpandModelInstAtClass : _x3DeexpandInstanceAtClass);
      dstat = send(nullptr, 0, u.wbObj, u.ctx, parent.c_str(), t("PARENT_DB_NAME").c_str(), t("REL_OBID").c_str(),
                   t("REL_DB_NAME").c_str(), child.c_str(), t("DB_NAME").c_str(), occurrence, u.mfail);
      if (failed(u.label, add ? "_x3ExpandInstance" : "_x3DeexpandInstance", dstat, *u.mfail)) return dstat;
    }
    key = t("NEXT_OP");
  }
  return 0;
}

PLTstatus updateWorkbench(WbUpdate& u, SetOfStrings inputSet) {
  string use = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_USE_DB_NAME", &use);
  if (dstat != 0) return dstat;
  u.useDbName = use && std::strcmp(use, "ON") == 0;
  if (low_set_size(inputSet) < 1) {
    feput_trace(u.label, "Input Set empty!");
    return 0;
  }
  dstat = x7GetSvrExchgFileName(low_set_get_str(inputSet, 0), &u.fileName, u.mfail);
  if (failed(u.label, "x7GetSvrExchgFileName", dstat, *u.mfail)) return dstat;
  if (sys_string_len(u.fileName) < 1) {
    feput_trace(u.label, "No file name entered");
    return 0;
  }
  if ((dstat = u.account.fetch(u.label, u.mfail)) != 0 || *u.mfail != 0) return dstat;
  dstat = x7ReadFileToObjMgr(u.account.host, u.account.user, u.fileName, &u.objMgr, u.mfail);
  if (failed(u.label, "x7ReadFileToObjMgr", dstat, *u.mfail)) return dstat;
  if ((dstat = workbenchObject(u.label, kGenWB, &u.wbObj, u.mfail)) != 0 || *u.mfail != 0) return dstat;
  if (!u.wbObj) {
    feput_trace(u.label, "No WorkBenchObject");
    return 0;
  }
  if ((dstat = workbenchWindow(u.label, &u.wbWindow, u.mfail)) != 0 || *u.mfail != 0) return dstat;
  if ((dstat = currentWindow(&u.earlier)) != 0 || (dstat = smSetSessionCurWindowId(u.wbWindow)) != 0) return dstat;
  sysObj* root = sys_objset_obj_get(u.objMgr, "ROOT");
  if (!root) {
    feput_trace(u.label, "No root object");
    return 0;
  }
  uiActivateBrowserWindow();
  uiDeactivateWindow();
  dstat = _g3ReStoreCtx(kGenWB, 0, kGenWB, &u.ctx, u.mfail);
  if (failed(u.label, "_g3ReStoreCtx", dstat, *u.mfail)) return dstat;
  if ((dstat = dropTopLevel(u, root)) != 0 || *u.mfail != 0) return dstat;
  if ((dstat = instanceChanges(u, root)) != 0 || *u.mfail != 0) return dstat;
  dstat = _g3StoreCtx(kGenWB, 0, kGenWB, u.ctx, u.mfail);
  if (failed(u.label, "_g3StoreCtx", dstat, *u.mfail)) return dstat;
  if ((dstat = show("88PdmSessn001", 1, *u.mfail, u.label, __LINE__)) != 0) return dstat;
  if (raisesBeforeRestore("x3UpdateWBFromFile") && (dstat = uiActivateBrowserWindow()) != 0) return dstat;
  if (restoresAt("x3UpdateWBFromFile", At::Success)) dstat = smSetSessionCurWindowId(u.earlier);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3UpdateWBFromFile) {
  PDMS_BEGIN(x3UpdateWBFromFile);
  WbUpdate u(shape.label(), mfail);
  PLTstatus dstat = updateWorkbench(u, inputSet);
  // An update that ended early answers no failure: what it added stays.
  if (dstat == 0) *mfail = 0;
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3UpdateWBFromFile)
