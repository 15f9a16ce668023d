// x0WkBnch: the user's commands that send the workbench to CATIA, whole, marked or added.
// None builds CATIA's data itself: each picks the road from the target CATIA system and the
// pending request. A pending listener request is answered over the listener even when the
// user works with V5 (the preference reads "V4" for that one message); V5 gets an order; a
// V5 session that waits for a temporary or PDM structure gets its answer file written into
// the exchange map, then a ready order.
#include <cstdlib>
#include <string>

#include "fep/feputil/g7shown.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"

extern "C" {
PLTstatus vydx0WkBnchx3AllToCatia(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3MarkedToCatia(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3AddToCatia(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3AddMarkedToCatia(PLTconstString className, integer* mfail);
}

namespace {

using namespace x0wb;

// The status of a V5 answer that lacks the workbench object it is built for.
constexpr PLTstatus kNoObject = 20;

bool notAnnounced(const char* pending) {
  return wbEqual(pending, "UNDEFINED") || wbEqual(pending, "UNDEFINED_STATUS");
}
// Requests of a V5 session that waits for a structure: nothing may be added meanwhile.
bool structureWait(const char* pending) {
  return wbEqual(pending, "ASSEMBLY_TMP_READ_V5") || wbEqual(pending, "ASSEMBLY_TMP_READ") ||
         wbEqual(pending, "ASSEMBLY_USEPDMSTRUCTURE");
}
bool pendingRead(const char* pending) {
  return wbEqual(pending, "ASSEMBLY_READ") || wbEqual(pending, "ASSEMBLY_REREAD");
}
// Requests whose answer cannot be replaced by a re-read of the whole workbench.
bool noReread(const char* pending) {
  return wbEqual(pending, "ASSEMBLY_MODIFY_REPLACE") || wbEqual(pending, "ASSEMBLY_TMP_READ") ||
         wbEqual(pending, "ASSEMBLY_TMP_READ_V5") || wbEqual(pending, "ASSEMBLY_USEPDMSTRUCTURE") ||
         wbEqual(pending, "DOCUMENT_READ");
}

// Where a step leaves the command: straight to the release, or through its clean-up.
enum class Exit { Release, CleanUp };

// One command: what it obtains, released on every way out, and the V4 switch, undone on
// every way out after it was made.
struct Command {
  const char* func;
  const char* label;
  PLTconstString cls;
  integer* mfail;
  PLTstatus dstat = 0;
  string target = nullptr;
  string pending = nullptr;
  ObjectPtr pref = nullptr;  // the session's CATIA preferences while switched to V4
  bool switched = false;
  string host = nullptr, ip = nullptr, portText = nullptr;
  integer port = 0;
  string workHost = nullptr, user = nullptr;  // the platform's own texts
  const char* custom = "-";
  SetOfStrings models = low_set_create_str(1);
  SetOfStrings products = low_set_create_str(1);

  Command(const char* f, const char* l, PLTconstString c, integer* m) : func(f), label(l), cls(c), mfail(m) {}
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  ~Command() {
    for (string s : {target, pending, host, ip, portText}) nlsStrFree(s);
    if (pref) objDispose(pref);
    for (SetOfStrings* s : {&models, &products}) low_set_destroy(s);
  }
  bool failed(const char* call) const { return wbFailed(label, call, dstat, *mfail); }
  Exit afterStep() const { return dstat != 0 ? Exit::Release : Exit::CleanUp; }
  PLTstatus show(const char* id, int type) const {
    return uiShowText(id, nullptr, type, *mfail, kUnit, func, __LINE__);
  }
  bool showFailed(const char* id, int type) {
    dstat = show(id, type);
    return dstat != 0;
  }
  bool is(const char* target_) const { return wbEqual(target, target_); }

  // The target system, then the pending request.
  bool readTargetAndPending() {
    dstat = _x3GetTargetCATIAPref(cls, 0, cls, &target, mfail);
    if (failed("x3GetTargetCATIAPref")) return false;
    char* comm = nullptr;
    dstat = wbGetConstant(cls, "g0CommC", &comm);
    if (!failed("g7fepGetConstant"))
      dstat = _g3GlobVarGet(kGenWB, 0, kGenWB, comm ? comm : "", "g0CommStatus", &pending, mfail);
    sys_string_free(&comm);
    return !failed("g3GlobVarGet g0CommStatus");
  }
  PLTstatus storePref(const char* value) const {
    PLTstatus st = objSetAttribute(pref, "x1TargetCATIASystem", value);
    if (st == 0) st = _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", pref, mfail);
    return st;
  }
  // A V5 user's pending listener request is answered over the listener: every reader of the
  // preference sees "V4" until the switch is undone. `exempt` requests need no switch.
  bool switchToV4(bool exempt) {
    if (!is("V5") || exempt) return true;
    switched = true;
    dstat = _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &pref, mfail);
    if (failed("GetPrefFromSesObj x0Prefs") || !pref) return dstat == 0 && *mfail == 0;
    dstat = storePref("V4");
    return !failed("SetPrefInSesObj V4");
  }
  // Undone whatever the way out, a failing status included; the first status stays.
  void undoSwitch() {
    if (!switched || !pref) return;
    integer own = 0;
    PLTstatus st = objSetAttribute(pref, "x1TargetCATIASystem", "V5");
    if (st == 0) st = _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", pref, &own);
    if (st != 0 || own != 0) feput_trace(label, "Problem setting x1TargetCATIASystem back to V5");
    if (dstat == 0) dstat = st;
    objDispose(pref);
    pref = nullptr;
  }
  bool toCatia(int marked) {
    dstat = _x3ToCatia(cls, 0, cls, marked, mfail);
    return !failed("x3ToCatia");
  }
  bool order(const char* text) {
    SetOfStrings o = low_set_create_str(1);
    low_set_add_str(o, text);
    dstat = x7SendOrderToV5(o, mfail);
    low_set_destroy(&o);
    return !failed("x7SendOrderToV5");
  }
  void unsupported() const { feput_trace(label, "Unsupported Target System: %s", target ? target : ""); }
  // The request is given up; its own failure is only traced.
  void resetPending(integer* own) const {
    feput_trace(label, "Set status back to UNDEFINED");
    PLTstatus st = _g3ChngCommState(kWkBnch, 0, kWkBnch, "UNDEFINED", own);
    if (st != 0 || *own != 0) feput_trace(label, "Problem setting status back to UNDEFINED");
  }
  bool accepted() {
    string accept = nullptr;
    dstat = _g3GlobVarGet(kGenWB, 0, kGenWB, "x0WBInfo", "g0AcceptToCatia", &accept, mfail);
    const bool yes = wbEqual(accept, "+");
    nlsStrFree(accept);
    if (failed("g3GlobVarGet g0AcceptToCatia")) return false;
    if (!yes) {
      feput_trace(label, "Action To CATIA not accepted");
      showFailed("23x0WkBnch003", 0);
    }
    return yes;
  }
  // The site's exit may veto the transfer (an application failure it sets, cleared here);
  // true when the command ends here.
  bool vetoed() {
    dstat = _x3ToCatiaPre(cls, 0, cls, pending, mfail);
    if (dstat != 0 || *mfail == 0) return failed("x3ToCatiaPre");
    feput_trace(label, "To Catia cancelled in x3ToCatiaPre");
    *mfail = 0;
    return true;
  }
  bool listenerAndSession() {
    dstat = _g3GetPortAndHost(kWkBnch, 0, kWkBnch, &host, &ip, &portText, mfail);
    if (failed("g3GetPortAndHost")) return false;
    port = static_cast<integer>(std::strtol(portText ? portText : "", nullptr, 10));
    dstat = smGetSessionCurWrkHost(&workHost);
    if (failed("smGetSessionCurWrkHost")) return false;
    dstat = smGetSessionUsrName(&user);
    if (failed("smGetSessionUsrName")) return false;
    return customAttrs();
  }
  bool customAttrs() {
    int send = 0;
    dstat = _x3SendCustomAttrPref(kWkBnch, 0, kWkBnch, &send, mfail);
    custom = send == 1 ? "+" : "-";
    return !failed("x3SendCustomAttrPref");
  }
  // A read CATIA announced is cancelled towards its listener before the handshake re-reads.
  bool cancelPendingRead() {
    if (!pendingRead(pending)) return true;
    feput_trace(label, "--> READ cancelled for XT0");
    if (showFailed("23x0WkBnch050", 1)) return false;
    dstat = _x3CancelToCatia(cls, 0, cls, mfail);
    if (failed("x3CancelToCatia")) return false;
    nlsStrFree(pending);
    pending = nlsStrDup("UNDEFINED");
    return true;
  }
  bool handshake(int marked) {
    string catiaHost = nullptr;  // the platform's own text
    dstat = smGetSessionCurWrkHost(&catiaHost);
    if (failed("smGetSessionCurWrkHost")) return false;
    dstat = _x3AssReadSendObjMgr(kWkBnch, 0, kWkBnch, "ASSEMBLY_REREAD", catiaHost, catiaHost, user, pending, models,
                                 products, marked, custom, 1, mfail);
    return !failed("x3AssReadSendObjMgr");
  }
  // The failure answer to a listener whose address was read; its trouble is only traced.
  void answerFailure(integer* own) {
    if (!ip || !*ip) return;
    feput_trace(label, "Send CANCEL to Listener!");
    PLTstatus st = x7SendFailedToListener(ip, port, own);
    if (st != 0 || *own != 0) feput_trace(label, "Problem in x7SendFailedToListener");
    dstat = st;
  }
};

// The three commands share their opening; true when the transfer goes on.
bool opening(Command& c) {
  if (!c.readTargetAndPending()) return false;
  if (x7WaitingForDrop(c.pending)) {
    c.showFailed("100x0WkBnch001", 0);
    return false;
  }
  return true;
}

// The answer file of a V5 session that waits for a structure.
struct FileRoad {
  const char* file;
  int productSupport;
  const char* ready;
};
constexpr FileRoad kTempRead{"atfile.vyd", 0, "VYD_ADD_TEMP_READY"};
constexpr FileRoad kPdmStructure{"upsfile.vyd", 1, "VYD_USEPDMSTRUCTURE_READY"};

struct FileAnswer {
  ObjectPtr tmpItem = nullptr, wb = nullptr;
  string exmap = nullptr, osType = nullptr;  // the map ours, the OS type the platform's
  string exmapHost = nullptr;                // the configuration's text
  std::string path, prefix;
  NVSET extra = nullptr;
  sysObjSet* answer = nullptr;
  SetOfStrings stats = low_set_create_str(1);
  ~FileAnswer() {
    for (ObjectPtr o : {tmpItem, wb})
      if (o) objDispose(o);
    nlsStrFree(exmap);
    if (extra) dlow_nvs_destroy(&extra);
    sys_objset_rm(&answer);
    low_set_destroy(&stats);
  }
};

// Reads CATIA's request file; the answer object manager gets its "COMMAND".
Exit readRequest(Command& c, FileAnswer& f, const FileRoad& road) {
  sysObjSet* request = nullptr;
  c.dstat = x7ReadFileToObjMgr(f.exmapHost, c.user, f.path.c_str(), &request, c.mfail);
  if (!c.failed("x7ReadFileToObjMgr")) {
    const char* prefix = road.productSupport ? nullptr
                                             : sys_obj_slotvalue_get(sys_objset_obj_get(request, "COMMAND"),
                                                                     "TMP_PRAEFIX");
    f.prefix = prefix ? prefix : "";
    c.dstat = x7SetCatiaInfos(request, &f.extra, c.mfail);
    c.failed("x7SetCatiaInfos");
  }
  sys_objset_rm(&request);
  if (c.dstat != 0 || *c.mfail != 0) return c.afterStep();
  f.answer = sys_objset_create();
  sysObj* command = nullptr;
  sys_objset_obj_create(f.answer, "COMMAND", &command);
  if (!road.productSupport) sys_obj_slot_set(command, "TMP_PRAEFIX", f.prefix.c_str());
  return Exit::CleanUp;
}

// Builds the answer below "ROOT"; a failed build is CATIA's news, not the command's.
Exit buildAnswer(Command& c, FileAnswer& f, const FileRoad& road) {
  if (c.showFailed("23x0WkBnch039", 1)) return Exit::Release;
  c.dstat = x7ReStoreCtx(kGenWB, &x0CtxObjCache, c.mfail);
  if (c.failed("x7ReStoreCtx")) return c.afterStep();
  int bReadOk = 1;
  g7shown::Since built;  // a failed build's own text is CATIA's line
  c.dstat = x7PartToCatia(f.tmpItem, f.wb, f.answer, "ROOT", "ROOT", f.exmap, f.exmapHost, c.user, c.pending,
                          c.models, c.products, 0, 0, c.custom, 1, "V5", road.productSupport, nullptr, f.extra,
                          &bReadOk, &f.stats, c.mfail);
  // The context belongs to this build; a later message restores its own.
  if (x0CtxObjCache) {
    objDispose(x0CtxObjCache);
    x0CtxObjCache = nullptr;
  }
  if (c.dstat != 0) return c.failed("x7PartToCatia"), Exit::Release;
  sysObj* root = sys_objset_obj_get(f.answer, "ROOT");
  if (!root) sys_objset_obj_create(f.answer, "ROOT", &root);
  const char* success = bReadOk ? "1" : "3";
  if (*c.mfail != 0) {
    c.failed("x7PartToCatia");
    if ((c.dstat = built.append(&f.stats)) != 0) return Exit::Release;
    success = "0";
  }
  sys_obj_slot_set(root, "ACTION_SUCCESS", success);
  c.dstat = x7SetStatsToRootObj(f.stats, root, c.mfail);
  if (c.failed("x7SetStatsToRootObj")) return c.afterStep();
  c.dstat = x7WriteObjMgrToFile(f.exmapHost, c.user, f.path.c_str(), f.answer, c.mfail);
  return c.failed("x7WriteObjMgrToFile") ? c.afterStep() : Exit::CleanUp;
}

// The V5 file road: request file in, answer file out, temporary assembly gone, ready order.
Exit fileRoad(Command& c, const FileRoad& road) {
  FileAnswer f;
  c.dstat = x7GetExmapHost(&f.exmapHost, c.mfail);
  if (c.failed("x7GetExmapHost")) return c.afterStep();
  c.dstat = smGetSessionUsrName(&c.user);
  if (c.failed("smGetSessionUsrName") || !c.customAttrs()) return c.afterStep();
  c.dstat = _g3GlobPtrGet(kGenWB, 0, kGenWB, "TmpItem", &f.tmpItem, c.mfail);
  if (c.failed("g3GlobPtrGet TmpItem")) return c.afterStep();
  if (!f.tmpItem) {
    feput_trace(c.label, "No temporary object!");
    if (c.showFailed("86x0WkBnch210", 0)) return Exit::Release;
    *c.mfail = kFailed;
    return Exit::CleanUp;
  }
  c.dstat = x7ReadExchngMapInCom(&f.exmap, c.mfail);
  if (c.failed("x7ReadExchngMapInCom")) return c.afterStep();
  // Without a separator the answer file cannot be named, and CATIA would wait for it.
  if (osGetOsType2(f.exmapHost, c.user, &f.osType) != 0 || !f.osType || !*f.osType) {
    feput_trace(c.label, "Cannot examine OS type!");
    *c.mfail = kFailed;
    return Exit::CleanUp;
  }
  if (!wbEqual(f.osType, "UNIX") && !wbEqual(f.osType, "WINDOWS")) {
    feput_trace(c.label, "Unknown OS type '%s'", f.osType);
    *c.mfail = kFailed;
    return Exit::CleanUp;
  }
  f.path = std::string(f.exmap ? f.exmap : "") + (wbEqual(f.osType, "WINDOWS") ? "\\" : "/") + road.file;
  feput_trace(c.label, "VYD input file is  '%s' on host '%s'", f.path.c_str(), f.exmapHost ? f.exmapHost : "");
  if (readRequest(c, f, road) == Exit::Release || *c.mfail != 0) return c.afterStep();

  c.dstat = _g3GlobPtrGet(c.cls, 0, c.cls, c.cls, &f.wb, c.mfail);
  if (c.failed("g3GlobPtrGet WorkBenchObject")) return c.afterStep();
  if (!f.wb) {
    feput_trace(c.label, "No WorkBenchObject");
    c.dstat = kNoObject;
    return Exit::CleanUp;
  }
  if (buildAnswer(c, f, road) == Exit::Release || *c.mfail != 0) return c.afterStep();
  c.dstat = _x3DeleteTempAss(c.cls, 0, c.cls, c.mfail);
  if (c.failed("x3DeleteTempAss")) return c.afterStep();
  if (c.showFailed("23x0WkBnch040", 1)) return Exit::Release;
  c.resetPending(c.mfail);
  c.order(road.ready);
  return c.afterStep();
}

Exit allToCatia(Command& c) {
  if (!opening(c)) return c.afterStep();
  if (wbEqual(c.pending, "ASSEMBLY_TMP_READ_V5")) return fileRoad(c, kTempRead);
  if (wbEqual(c.pending, "ASSEMBLY_USEPDMSTRUCTURE")) return fileRoad(c, kPdmStructure);
  if (!c.switchToV4(notAnnounced(c.pending) || wbEqual(c.pending, "ASSEMBLY_TMP_READ"))) return c.afterStep();
  if (c.is("V4") || c.switched) c.toCatia(0);
  else if (c.is("V5")) c.order("VYD_READ_CMD");
  else c.unsupported();
  return c.afterStep();
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3AllToCatia(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3AllToCatia";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  Command c(func, "x0WkBnch:x3AllToCatia", className, mfail);
  feput_trace_start(c.label);
  *mfail = 0;
  uiDeactivateWindow();
  const Exit exit = allToCatia(c);
  c.undoSwitch();
  if (exit == Exit::CleanUp && (c.dstat != 0 || *mfail != 0)) {
    // CATIA V5 must not wait on: the request is given up and the session told, whatever
    // the target; the failure was shown by the step that failed.
    c.resetPending(mfail);
    feput_trace(c.label, "Send CANCEL to CATIAV5!");
    c.order("ROVUZIVOD_CANCEL");
  }
  uiActivateBrowserWindow();
  feput_trace_end(c.label, c.dstat, *mfail);
  return c.dstat;
}

METHOD_ENTRY(vydx0WkBnchx3AllToCatia)

extern "C" PLTstatus vydx0WkBnchx3MarkedToCatia(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3MarkedToCatia";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  Command c(func, "x0WkBnch:x3MarkedToCatia", className, mfail);
  feput_trace_start(c.label);
  *mfail = 0;
  if (opening(c)) {
    if (structureWait(c.pending)) {
      if (!c.showFailed("86x0WkBnch200", 0)) *mfail = kFailed;
    } else if (c.switchToV4(notAnnounced(c.pending))) {
      if (c.is("V4") || c.switched) c.toCatia(1);
      else if (c.is("V5")) c.order("VYD_READ_MARKED_CMD");
      else c.unsupported();
    }
  }
  c.undoSwitch();
  feput_trace_end(c.label, c.dstat, *mfail);
  return c.dstat;
}

METHOD_ENTRY(vydx0WkBnchx3MarkedToCatia)

namespace {

// What ends an add: whether the run was an add on the listener road (a failure is answered
// there) and whether the pending request is given up.
struct AddEnd {
  bool v4Add = true;
  bool reset = true;
};

// A transfer the user did not accept ends without answer or reset; a failed read of the
// acceptance is a failure of the command.
Exit notAccepted(Command& c, AddEnd& end) {
  if (c.dstat == 0 && *c.mfail != 0) return Exit::CleanUp;
  end.reset = false;
  return Exit::Release;
}

// The V4 road of an add, from the acceptance on.
Exit addOnListenerRoad(Command& c, AddEnd& end) {
  if (!c.accepted()) return notAccepted(c, end);
  if (c.vetoed()) return c.afterStep();
  if (c.showFailed("23x0WkBnch039", 1)) return Exit::Release;
  if (!c.listenerAndSession() || !c.cancelPendingRead()) return c.afterStep();
  if (noReread(c.pending)) {
    feput_trace(c.label, "Incompatible state for REREAD. Using default command");
    if (!c.toCatia(0)) return c.afterStep();
  } else if (notAnnounced(c.pending)) {
    feput_trace(c.label, "Haven't received request yet; try XT0 communication ..");
    uiDeactivateWindow();
    if (!c.handshake(0)) return c.afterStep();
  } else {
    c.showFailed("23x0WkBnch003", 0);
    return end.reset = false, Exit::Release;
  }
  c.showFailed("23x0WkBnch040", 1);
  return c.afterStep();
}

Exit addToCatia(Command& c, AddEnd& end) {
  if (!c.readTargetAndPending()) return c.afterStep();
  if (x7WaitingForDrop(c.pending)) {
    end.reset = false;
    c.showFailed("100x0WkBnch001", 0);
    return c.afterStep();
  }
  if (c.is("V5") && structureWait(c.pending)) {
    feput_trace(c.label, "Add To CATIA not accepted, Add Temp of V5 Waits for To Catia");
    end.reset = false;
    if (c.showFailed("86x0WkBnch200", 0)) return Exit::Release;
    *c.mfail = kFailed;
    return Exit::CleanUp;
  }
  if (!c.switchToV4(notAnnounced(c.pending))) return c.afterStep();
  if (c.is("V5") && !c.switched) {
    end.v4Add = false;
    if (c.order("VYD_ADD_CMD")) feput_trace(c.label, "Command 'VYD_ADD_CMD' started");
    return c.afterStep();
  }
  if (!c.is("V4") && !c.switched) {
    end.v4Add = false;
    c.unsupported();
    return c.afterStep();
  }
  return addOnListenerRoad(c, end);
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3AddToCatia(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3AddToCatia";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  Command c(func, "x0WkBnch:x3AddToCatia", className, mfail);
  feput_trace_start(c.label);
  *mfail = 0;
  AddEnd end;
  const Exit exit = addToCatia(c, end);
  c.undoSwitch();
  if (exit == Exit::CleanUp) {
    if (end.v4Add && end.reset && *mfail != 0) c.answerFailure(mfail);
    if (end.reset) c.resetPending(mfail);
  }
  uiActivateBrowserWindow();
  feput_trace_end(c.label, c.dstat, *mfail);
  return c.dstat;
}

METHOD_ENTRY(vydx0WkBnchx3AddToCatia)

namespace {

// The marked items added to a CATIA V4 session through the request handshake.
Exit addMarked(Command& c, AddEnd& end) {
  if (!c.readTargetAndPending()) return c.afterStep();
  if (x7WaitingForDrop(c.pending)) {
    end.reset = false;
    c.showFailed("100x0WkBnch001", 0);
    return Exit::Release;
  }
  if (c.is("V5")) {
    feput_trace(c.label, "Add Marked To CATIA not accepted");
    end.reset = false;
    if (c.showFailed("86x0WkBnch220", 0)) return Exit::Release;
    *c.mfail = kFailed;
    return Exit::CleanUp;
  }
  if (!c.accepted()) return notAccepted(c, end);
  if (c.vetoed()) return c.afterStep();
  if (c.showFailed("23x0WkBnch039", 1)) return Exit::Release;
  if (!c.listenerAndSession() || !c.cancelPendingRead()) return c.afterStep();
  uiDeactivateWindow();
  if (!c.handshake(1)) return c.afterStep();
  c.showFailed("23x0WkBnch040", 1);
  return c.afterStep();
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3AddMarkedToCatia(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3AddMarkedToCatia";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  Command c(func, "x0WkBnch:x3AddMarkedToCatia", className, mfail);
  feput_trace_start(c.label);
  *mfail = 0;
  AddEnd end;
  if (addMarked(c, end) == Exit::CleanUp && end.reset) {
    // The answer and the reset keep their own failure values: the command reports the
    // failing step's.
    integer own = 0;
    if (*mfail != 0) c.answerFailure(&own);
    own = 0;
    c.resetPending(&own);
  }
  uiActivateBrowserWindow();
  feput_trace_end(c.label, c.dstat, *mfail);
  return c.dstat;
}

METHOD_ENTRY(vydx0WkBnchx3AddMarkedToCatia)
