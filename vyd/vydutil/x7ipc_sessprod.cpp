// The handler of the product of a saved workbench session in a V5 save
// (x7ProcessV5CatPrdWBSess): the CATProduct file of a virtual root saved into its existing
// product data, or new product data made for it and related to the saved session (made
// first when the root names none). The creation runs in one frame on "WorkItem", cleared
// with the vault file it placed when it does not complete; the answer slots and the root
// item's record of session and product are written only once that frame has ended. The
// handler has no update flag: it answers by its lines and "PRODUCT_SUCCESS" alone.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

const char kLabel[] = "x7ProcessV5CatPrdWBSess";
const char kWkBnch[] = "x0WkBnch";
const char kSession[] = "x0WbSess";
constexpr integer kFailed = 1001;

using x7v5::filled;
using x7v5::isOne;
using x7v5::slot;
using x7v5::textOf;

struct SessPrd : x7v5::HandlerCall {
  SessPrd(sysObjSet* m, sysObj* pa, sysObj* pr, SetOfStrings* st, integer* f)
      : HandlerCall{kLabel, st, f}, mgr(m), parent(pa), product(pr) {}
  ~SessPrd() {
    for (ObjectPtr* o : {&root, &wb, &found, &session, &data}) objDispose(*o);
    ulyObjDisposeAll(&sessions);
    dlow_nvs_destroy(&inserts);
    dlow_nvs_destroy(&infos);
  }
  sysObjSet* mgr;
  sysObj* parent;
  sysObj* product;

  bool byDb = false;
  std::string svrPath;
  NVSET inserts = nullptr, infos = nullptr;
  ObjectPtr root = nullptr, wb = nullptr, found = nullptr, session = nullptr, data = nullptr;
  SetOfObjects sessions = nullptr;
  bool newSession = false;
  std::string sessionName, sessionObid;
};

// ---- existing product data -------------------------------------------------------------

PLTstatus save(SessPrd& s) {
  PLTstatus dstat = x7v5::productToSave(s, s.product, s.byDb, s.inserts, &s.found);
  if (dstat || *s.mfail || !s.found) return dstat;
  const char* form = sys_obj_form1_create(s.product);
  const std::string line = form ? form : "";
  dstat = x7GetModelInfo(s.mgr, s.product, &s.infos, s.mfail);
  if (!s.failed("x7GetModelInfo", dstat))
    dstat = _x3SaveContainerAtClass(nullptr, 0, s.found, line.c_str(), s.infos, s.mfail);
  if (!s.failed("x3SaveContainer", dstat)) dstat = s.lastLine();
  if (dstat || *s.mfail) return dstat;
  sys_obj_slot_set(s.product, "PRODUCT_SUCCESS", "1");
  return 0;
}

// ---- new product data ------------------------------------------------------------------

// The saved session the product data goes to: a new one made through its dialog, or the
// one the virtual root names. *none when there is none to go on with.
PLTstatus findSession(SessPrd& s, bool* none) {
  *none = true;
  const char* vr = slot(s.parent, "VRSESSOBID");
  if (!filled(vr)) {
    feput_trace(kLabel, "SESSION OBJECT");
    PLTstatus dstat = _x3CreateInt(kSession, 0, kSession, &s.sessions, s.mfail);
    if (s.failed("x3CreateInt", dstat)) return dstat;
    if (low_set_size(s.sessions) == 0) {
      // No session name entered: there is nothing to relate product data to.
      feput_trace(kLabel, "No saved session was created");
      return 0;
    }
    dstat = objCopy(static_cast<ObjectPtr>(low_set_get(s.sessions, 0)), &s.session);
    if (dstat) return dstat;
    s.newSession = true;
    s.sessionName = textOf(s.session, "x0SessionName");
    s.sessionObid = textOf(s.session, "OBID");
    *none = false;
    return 0;
  }
  PLTstatus dstat = _x3GetPartObjViaObid(kSession, 0, kSession, vr, &s.session, s.mfail);
  if (s.failed("x3GetPartObjViaObid", dstat)) return dstat;
  if (!s.session) {
    feput_trace(kLabel, "Could not get Saved Session Object with OBID [%s] from DB", vr);
    integer failure = 0;
    dstat = x7v5::lineOf("23x0CatPrd007", s.inserts, &failure, s.stats);
    *s.mfail = kFailed;
    return dstat;
  }
  s.sessionObid = vr;
  *none = false;
  return 0;
}

// What the creation frame covers: the session when it is made here, the product data with
// its customer information, and the relation of session and data.
PLTstatus createInFrame(SessPrd& s, x7::SaveFrame& frame) {
  bool none = true;
  PLTstatus dstat = findSession(s, &none);
  if (dstat || *s.mfail || none) return dstat;
  if (!isOne(slot(s.parent, "CREATE_PRD_REL"))) {
    const char* number = slot(s.parent, "PARTNUMBER");
    dstat = dlow_nvs_set(&s.inserts, "PARTNUMBER", number ? number : "");
    if (dstat) return dstat;
    integer failure = 0;
    dstat = x7v5::lineOf("23Part011", s.inserts, &failure, s.stats);
    feput_trace(kLabel, "Creation of CATProduct Relation for Saved Session not allowed");
    // A session made for the product alone goes with the refused product.
    *s.mfail = -1;
    return dstat;
  }
  std::string dataClass;
  dstat = s.constantClass(s.wb, "g4PrdDataClassC", &dataClass);
  if (dstat || *s.mfail) return dstat;
  const std::string newName = s.newSession ? s.sessionName + ".CATProduct" : "";
  s.shown.restart();  // the session's own texts are no line of the product data
  dstat = _x3CreatePrdData(dataClass.c_str(), 0, dataClass.c_str(), s.svrPath.c_str(),
                           s.newSession ? newName.c_str() : nullptr, &s.data, s.mfail);
  if (s.failed("x3CreatePrdData", dstat)) return dstat;
  if (!s.data) {
    *s.mfail = kFailed;
    return 0;
  }
  dstat = x7v5::placedFile(frame, s.data, s.mfail);
  if (dstat == 0 && *s.mfail == 0) dstat = s.lastLine();
  if (dstat == 0 && *s.mfail == 0) dstat = x7GetModelInfo(s.mgr, s.product, &s.infos, s.mfail);
  if (dstat == 0 && *s.mfail == 0 && s.infos) {
    dstat = _x3SetCusAttrModInfAtClass(nullptr, 0, s.data, s.infos, s.mfail);
    string dataCls = nullptr;
    objGetClass(s.data, &dataCls);
    feput_trace(kLabel, "Update of CATIA file object in database ..");
    if (dstat == 0 && *s.mfail == 0)
      dstat = x7::inFrame(dataCls, s.mfail,
                          [&](x7::SaveFrame&) { return _UpdateDbObjectAtClass(nullptr, 0, s.data, s.mfail); });
  }
  if (!s.failed("UpdateDbObject", dstat)) dstat = _RefreshDbObjectAtClass(nullptr, 0, s.data, s.mfail);
  if (!s.failed("RefreshDbObject", dstat)) dstat = _x3AddPrdDataAtClass(nullptr, 0, s.session, s.data, s.mfail);
  if (!s.failed("x3AddPrdData", dstat)) dstat = s.lastLine();
  return dstat;
}

// The answers and the root item's record once the creation is committed.
PLTstatus answerCreation(SessPrd& s) {
  const std::string obid = textOf(s.data, "OBID");
  x7v5::writeIdentity(s.product, s.data);
  sys_obj_slot_set(s.product, "NEWFILENAME", s.newSession ? (s.sessionName + ".CATProduct").c_str() : "");
  sys_obj_slot_set(s.product, "WBSESSOBID", s.sessionObid.c_str());
  if (s.newSession) sys_obj_slot_set(s.product, "PARTNUMBER", s.sessionName.c_str());
  if (s.root) {
    PLTstatus dstat = objSetAttribute(s.root, "x0WBSessPrd", obid.c_str());
    if (dstat == 0 && s.newSession) dstat = objSetAttribute(s.root, "x0SessionName", s.sessionName.c_str());
    if (dstat == 0 && s.newSession) dstat = objSetAttribute(s.root, "x0WBSessOBID", s.sessionObid.c_str());
    if (dstat == 0) dstat = _g3GlobPtrPut(kWkBnch, 0, kWkBnch, "WbRootItem", s.root, s.mfail);
    if (s.failed("g3GlobPtrPut", dstat)) return dstat;
  }
  sys_obj_slot_set(s.product, "PRODUCT_SUCCESS", "1");
  return 0;
}

PLTstatus create(SessPrd& s) {
  PLTstatus dstat = s.workbench(&s.wb);
  if (dstat || *s.mfail) return dstat;
  dstat = x7::inFrame("WorkItem", s.mfail, [&](x7::SaveFrame& frame) { return createInFrame(s, frame); });
  if (*s.mfail == -1) *s.mfail = 0;
  if (dstat || *s.mfail || !s.data) return dstat;
  return answerCreation(s);
}

PLTstatus steps(SessPrd& s) {
  PLTstatus dstat = _g3GlobPtrGet(kWkBnch, 0, kWkBnch, "WbRootItem", &s.root, s.mfail);
  if (s.failed("g3GlobPtrGet", dstat)) return dstat;
  dstat = s.exchangeFile(s.product, &s.svrPath, &s.inserts);
  if (dstat || *s.mfail) return dstat;
  if (!isOne(slot(s.product, "CHANGEABLE"))) {
    feput_trace(kLabel, "PRODUCT not writable");
    return 0;
  }
  const char* obid = slot(s.product, "OBID");
  feput_trace(kLabel, "Product Object with OBID [%s] from DB", obid ? obid : "");
  return filled(obid) ? save(s) : create(s);
}

}  // namespace

extern "C" PLTstatus x7ProcessV5CatPrdWBSess(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProduct,
                                             SetOfStrings* vStats, integer* mfail) {
  feput_trace_start(kLabel);
  *mfail = 0;
  SessPrd s(vObjMgr, vObjParent, vObjProduct, vStats, mfail);
  s.byDb = x7v5::cfgIsOn("VYD_USE_DB_NAME");
  PLTstatus dstat = steps(s);
  if (dstat == 0 && *mfail) feput_trace(kLabel, "Update failed");
  // A status ends the call at once with the failure it carries; the frames still go.
  if (dstat == 0) *mfail = 0;
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
