// x0WkBnch: the answer to CATIA's pending request with the workbench content over the
// CAD-side listener. Read requests go out from the root item, temporary reads from the
// temporary assembly (deleted once answered); with no request announced the workbench
// starts the request handshake itself. A failure after the request was read is answered
// to the listener and the request is given up, so CATIA never waits for an answer that
// does not come.
#include <cstdlib>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/commu.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"

extern "C" {
PLTstatus vydx0WkBnchx3ToCatia(PLTconstString className, int usex0MarkedInWkbnch, integer* mfail);
}

namespace {

using namespace x0wb;

// The status of a transfer that lacks the item or the workbench object it starts from.
constexpr PLTstatus kNoObject = 20;

// Where a step leaves the message: straight to the release, or first through the failure
// answer and the reset of the pending request.
enum class Exit { Release, Failure };

bool notAnnounced(const char* pending) {
  return wbEqual(pending, "UNDEFINED") || wbEqual(pending, "UNDEFINED_STATUS");
}
bool readRoad(const char* pending) {
  return wbEqual(pending, "ASSEMBLY_READ") || wbEqual(pending, "ASSEMBLY_REREAD") ||
         wbEqual(pending, "ASSEMBLY_MODIFY_REPLACE") || wbEqual(pending, "DOCUMENT_READ");
}
bool tempRoad(const char* pending) {
  return wbEqual(pending, "ASSEMBLY_TMP_READ") || wbEqual(pending, "ASSEMBLY_TMP_READ_V5") ||
         wbEqual(pending, "ASSEMBLY_USEPDMSTRUCTURE");
}

// One call: what it obtains, released on every way out.
struct ToCatia {
  static constexpr char func[] = "vydx0WkBnchx3ToCatia";
  const char* label = "x0WkBnch:x3ToCatia";
  PLTconstString cls;
  int marked;
  integer* mfail;
  PLTstatus dstat = 0;
  string pending = nullptr;
  string accept = nullptr;
  string host = nullptr, ip = nullptr, portText = nullptr;
  integer port = 0;
  string exmapHost = nullptr;  // the configuration's text, not ours to free
  string user = nullptr;       // the platform's own text
  string exmap = nullptr;
  const char* custom = "-";
  ObjectPtr item = nullptr;
  ObjectPtr wb = nullptr;
  sysObjSet* objMgr = nullptr;
  SetOfStrings objMgrSet = nullptr;
  SetOfStrings models = low_set_create_str(1);
  SetOfStrings products = low_set_create_str(1);
  SetOfStrings stats = low_set_create_str(1);

  ~ToCatia() {
    for (string s : {pending, accept, host, ip, portText, exmap}) nlsStrFree(s);
    if (item) objDispose(item);
    if (wb) objDispose(wb);
    sys_objset_rm(&objMgr);
    for (SetOfStrings* s : {&objMgrSet, &models, &products, &stats})
      if (*s) low_set_destroy(s);
  }
  bool failed(const char* call) const { return wbFailed(label, call, dstat, *mfail); }
  Exit afterStep() const { return dstat != 0 ? Exit::Release : Exit::Failure; }
  PLTstatus show(const char* id, int type) const {
    return uiShowText(id, nullptr, type, *mfail, kUnit, func, __LINE__);
  }

  PLTstatus readPending() {
    char* comm = nullptr;
    dstat = wbGetConstant(cls, "g0CommC", &comm);
    if (!failed("g7fepGetConstant"))
      dstat = _g3GlobVarGet(kGenWB, 0, kGenWB, comm ? comm : "", "g0CommStatus", &pending, mfail);
    sys_string_free(&comm);
    return dstat;
  }
  Exit workbenchObject() {
    dstat = _g3GlobPtrGet(cls, 0, cls, cls, &wb, mfail);
    if (failed("g3GlobPtrGet WorkBenchObject")) return afterStep();
    if (!wb) {
      feput_trace(label, "No WorkBenchObject");
      dstat = kNoObject;
      return Exit::Failure;
    }
    return Exit::Failure;
  }
  // Map, object manager and workbench object of the read and temporary roads.
  bool prepare(Exit& exit) {
    dstat = x7ReadExchngMapInCom(&exmap, mfail);
    if (failed("x7ReadExchngMapInCom")) return exit = afterStep(), false;
    objMgr = sys_objset_create();
    exit = workbenchObject();
    return dstat == 0 && *mfail == 0;
  }
  bool build() {
    int bReadOk = 1;
    dstat = x7PartToCatia(item, wb, objMgr, "ROOT", "ROOT", exmap, exmapHost, user, pending, models, products,
                          marked, 0, custom, 1, "V4", 0, nullptr, nullptr, &bReadOk, &stats, mfail);
    return !failed("x7PartToCatia");
  }
  bool answer() {
    objMgrSet = vydut_conv_objmgr_to_strlist(objMgr);
    dstat = _x3AnswerToListener(kWkBnch, 0, kWkBnch, ip, port, 100, objMgrSet, mfail);
    return !failed("x3AnswerToListener");
  }
};

Exit readRoadRun(ToCatia& t) {
  t.dstat = _g3GetRootItem(kGenWB, 0, kGenWB, &t.item, t.mfail);
  if (t.failed("g3GetRootItem")) return t.afterStep();
  if (!t.item) {
    feput_trace(t.label, "No initial item object!");
    t.dstat = kNoObject;
    return Exit::Release;
  }
  Exit exit = Exit::Failure;
  if (!t.prepare(exit)) return exit;
  if (wbEqual(t.pending, "ASSEMBLY_READ")) {
    // Old models must not reach CATIA with the new ones; a failed clean-up was shown.
    t.dstat = _x3DelFilesInExMap(kWkBnch, 0, kWkBnch, t.exmap, t.mfail);
    if (t.dstat != 0) return t.failed("x3DelFilesInExMap"), Exit::Release;
    *t.mfail = 0;
  }
  t.dstat = x7ReStoreCtx(kGenWB, &x0CtxObjCache, t.mfail);
  if (t.failed("x7ReStoreCtx")) return t.afterStep();
  const bool built = t.build();
  if (x0CtxObjCache) {
    objDispose(x0CtxObjCache);
    x0CtxObjCache = nullptr;
  }
  if (!built || !t.answer()) return t.afterStep();
  return Exit::Failure;
}

Exit tempRoadRun(ToCatia& t) {
  t.dstat = _g3GlobPtrGet(kGenWB, 0, kGenWB, "TmpItem", &t.item, t.mfail);
  if (t.failed("g3GlobPtrGet TmpItem")) return t.afterStep();
  if (!t.item) {
    feput_trace(t.label, "No temporary object!");
    t.dstat = kNoObject;
    return Exit::Failure;
  }
  Exit exit = Exit::Failure;
  if (!t.prepare(exit)) return exit;
  if (!t.build() || !t.answer()) return t.afterStep();
  t.dstat = _x3DeleteTempAss(t.cls, 0, t.cls, t.mfail);
  t.failed("x3DeleteTempAss");
  return t.afterStep();
}

Exit handshakeRoadRun(ToCatia& t) {
  feput_trace(t.label, "Haven't received request yet; try XT0 communication ..");
  string catiaHost = nullptr;  // the platform's own text
  t.dstat = smGetSessionCurWrkHost(&catiaHost);
  if (t.failed("smGetSessionCurWrkHost")) return t.afterStep();
  t.dstat = _x3AssReadSendObjMgr(kWkBnch, 0, kWkBnch, "ASSEMBLY_READ", catiaHost, t.exmapHost, t.user, t.pending,
                                 t.models, t.products, t.marked, t.custom, 1, t.mfail);
  t.failed("x3AssReadSendObjMgr");
  return t.afterStep();
}

// Steps up to the end of the chosen road.
Exit transfer(ToCatia& t) {
  if (t.readPending() != 0 || *t.mfail != 0) return t.afterStep();
  if (x7WaitingForDrop(t.pending)) {
    *t.mfail = kFailed;
    return Exit::Failure;
  }
  t.dstat = _g3GetPortAndHost(kWkBnch, 0, kWkBnch, &t.host, &t.ip, &t.portText, t.mfail);
  if (t.failed("g3GetPortAndHost")) return t.afterStep();
  t.port = static_cast<integer>(std::strtol(t.portText ? t.portText : "", nullptr, 10));

  t.dstat = _g3GlobVarGet(kGenWB, 0, kGenWB, "x0WBInfo", "g0AcceptToCatia", &t.accept, t.mfail);
  if (t.failed("g3GlobVarGet g0AcceptToCatia")) return t.afterStep();
  if (!wbEqual(t.accept, "+")) {
    t.dstat = t.show("23x0WkBnch003", 0);
    return Exit::Release;
  }
  t.dstat = _x3ToCatiaPre(t.cls, 0, t.cls, t.pending, t.mfail);
  if (t.dstat != 0) return t.failed("x3ToCatiaPre"), Exit::Release;
  if (*t.mfail != 0) {
    feput_trace(t.label, "To Catia cancelled in x3ToCatiaPre");
    *t.mfail = 0;
    return Exit::Failure;
  }
  if ((t.dstat = t.show("23x0WkBnch039", 1)) != 0) return Exit::Release;

  t.dstat = x7GetExmapHost(&t.exmapHost, t.mfail);
  if (t.failed("x7GetExmapHost")) return t.afterStep();
  t.dstat = smGetSessionUsrName(&t.user);
  if (t.failed("smGetSessionUsrName")) return t.afterStep();
  int sendCustom = 0;
  t.dstat = _x3SendCustomAttrPref(kWkBnch, 0, kWkBnch, &sendCustom, t.mfail);
  if (t.failed("x3SendCustomAttrPref")) return t.afterStep();
  t.custom = sendCustom == 1 ? "+" : "-";

  if (!notAnnounced(t.pending)) {
    int bContinue = 1;
    t.dstat = _x3CheckWBvsCatiaPrefs(t.cls, 0, t.cls, &bContinue, t.mfail);
    if (t.failed("x3CheckWBvsCatiaPrefs")) return t.afterStep();
    if (bContinue == 0) {
      t.dstat = _x3CancelToCatia(t.cls, 0, t.cls, t.mfail);
      t.failed("x3CancelToCatia");
      return t.afterStep();
    }
  }
  Exit exit = Exit::Release;
  if (readRoad(t.pending)) {
    exit = readRoadRun(t);
  } else if (tempRoad(t.pending)) {
    exit = tempRoadRun(t);
  } else if (notAnnounced(t.pending)) {
    exit = handshakeRoadRun(t);
  } else {
    t.dstat = t.show("23x0WkBnch003", 0);
    return Exit::Release;
  }
  if (exit == Exit::Failure && t.dstat == 0 && *t.mfail == 0) {
    if ((t.dstat = t.show("23x0WkBnch040", 1)) != 0) return Exit::Release;
  }
  return exit;
}

// The failure answer, then the reset of the pending request.
void failureExit(ToCatia& t) {
  if (t.dstat != 0 || *t.mfail != 0) {
    if (t.ip && *t.ip) {
      t.dstat = x7SendFailedToListener(t.ip, t.port, t.mfail);
      t.failed("x7SendFailedToListener");
    } else {
      feput_trace(t.label, "Unknown listener host");
    }
  }
  if (notAnnounced(t.pending)) return;
  PLTstatus changed = _g3ChngCommState(kWkBnch, 0, kWkBnch, "UNDEFINED", t.mfail);
  if (changed != 0 || *t.mfail != 0) feput_trace(t.label, "Problem setting status back to UNDEFINED");
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3ToCatia(PLTconstString className, int usex0MarkedInWkbnch, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3ToCatia";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  ToCatia t{};
  t.cls = className;
  t.marked = usex0MarkedInWkbnch;
  t.mfail = mfail;
  feput_trace_start(t.label);
  *mfail = 0;
  uiDeactivateWindow();
  if (transfer(t) == Exit::Failure) failureExit(t);
  uiActivateBrowserWindow();
  feput_trace_end(t.label, t.dstat, *mfail);
  return t.dstat;
}

METHOD_ENTRY(vydx0WkBnchx3ToCatia)
