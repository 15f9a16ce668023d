// x0WkBnch: the CATIA request announcements (x3InitiateReadMsg, x3InitiateReadTmpMsg,
// x3InitiateReplaceMsg, x3InitiateRereadMsg, x3InitiateWPChangeMsg). Each keeps the
// request as the pending CATIA request with what its later answer needs, makes the
// workbench window current and activates the browser window on every way out; nothing
// is answered to the CAD side here.
#include <cstring>
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "vyd/src/x0WkBnch.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"

namespace {

using namespace x0wb;

const char kWBInfo[] = "x0WBInfo";

// One announcement: its arguments, what it obtained (released at its one clean-up
// point) and the member's failure text.
struct Intake {
  // The entry functions fill the first six members by position, so their order must stay as it is.
  // The members after them start null, which lets the clean-up run at whatever point the
  // announcement ended.
  const char* func;
  const char* label;
  PLTconstString cls;
  PLTconstString mode;
  SetOfStrings strSet;
  integer* mfail;
  // Null until announce has converted strSet, and still null when the conversion yields nothing.
  // Only the steps of x3InitiateReadMsg test for that; the others hand it on as it is.
  sysObjSet* req = nullptr;
  string winId = nullptr;
  // Filled only by x3InitiateReplaceMsg, in the order of the output arguments of x7ReadRelUpdate.
  // Entries 1 to 3 are stored for the later answer; 0 and 4 are only released.
  char* rel[5] = {};  // parent item, relation, matrix, matrix index, child item

  // Runs when the entry function returns, thus after announce has finished, so the strings handed
  // to put and window stay valid through all steps. It also runs after a refused argument, with
  // everything here still null.
  ~Intake() {
    sys_objset_rm(&req);
    nlsStrFree(winId);
    for (char*& s : rel) sys_string_free(&s);
  }

  // Reads *mfail as it stands now, so it belongs directly after the call it judges, and only after
  // announce has checked mfail for null. The steps hand back just dstat, and a failure may sit in
  // *mfail alone, which is why their callers test both.
  bool failed(const char* call, PLTstatus dstat) const { return wbFailed(label, call, dstat, *mfail); }

  PLTstatus put(const char* to, const char* group, const char* name, const char* value) const {
    PLTstatus dstat = _g3GlobVarPut(to, 0, to, group, name, value, mfail);
    failed("_g3GlobVarPut", dstat);
    return dstat;
  }

  // The pending request, in the group that the constant g0CommC of the class names.
  PLTstatus storeCommStatus(const char* to) const {
    // The group name comes from the class of the request, even when the variable is written for
    // another class: x3InitiateReadMsg passes kGenWB as the target but still looks the constant up
    // on its own ClassName. A class without a value for the constant uses the empty group name.
    char* comm = nullptr;
    PLTstatus dstat = wbGetConstant(cls, "g0CommC", &comm);
    if (!failed("g7fepGetConstant", dstat)) dstat = put(to, comm ? comm : "", "g0CommStatus", mode);
    sys_string_free(&comm);
    return dstat;
  }

  PLTstatus instruction(const char* id) const {
    PLTstatus dstat = uiShowText(id, nullptr, 1, *mfail, kUnit, func, __LINE__);
    failed("uiShowText", dstat);
    return dstat;
  }

  // The workbench window becomes the session's current window, emptied when asked to.
  PLTstatus window(const char* to, bool clearing) {
    PLTstatus dstat = _g3GetWBSysVars(to, 0, to, &winId, mfail);
    // A missing or empty window id is no failure: the status is then 0, the current window and its
    // contents stay as they are, and the caller goes on with its next step.
    if (failed("_g3GetWBSysVars", dstat) || !winId || !*winId) return dstat;
    dstat = smSetSessionCurWindowId(winId);
    // uiRemoveAllObjects takes no window argument, so it may run only once the switch has
    // succeeded; otherwise the objects of some other window could go.
    if (!failed("smSetSessionCurWindowId", dstat) && clearing) {
      dstat = uiRemoveAllObjects();
      failed("uiRemoveAllObjects", dstat);
    }
    return dstat;
  }

  // The exchange map and CATIA's limits of the request, stored unchecked.
  PLTstatus mapAndLimits() const {
    PLTstatus dstat = x7StoreExchngMapInCom(req, mfail);
    if (failed("x7StoreExchngMapInCom", dstat)) return dstat;
    dstat = x7StoreCatiaPrefsInCom(req, mfail);
    failed("x7StoreCatiaPrefsInCom", dstat);
    return dstat;
  }

  PLTstatus components() const {
    PLTstatus dstat = x7SetCmpExtLocs(req, mfail);
    failed("x7SetCmpExtLocs", dstat);
    return dstat;
  }
};

// Neither argument may be null: the mode is covered by the check in announce, and an optional slot
// value has to be tested by the caller first.
bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The common frame: the argument check, the request's object manager, the member's steps,
// the failure text and the browser window on every way out after the check.
template <class Steps>
PLTstatus announce(Intake& in, const char* failureText, Steps steps) {
  static const char* const names[] = {"ClassName", "vWorkMode", "vStrSet", "mfail"};
  const void* given[] = {in.cls, in.mode, in.strSet, in.mfail};
  const char* func = in.func;
  PLTstatus dstat = 0;
  // Each missing argument is reported, not just the first, and the status of the last report is
  // returned. Nothing may write through mfail before this loop, since mfail is one of the
  // arguments checked.
  for (int i = 0; i < 4; ++i)
    if (!given[i]) dstat = uiShowFatalError(PLT_ERR_ARG, names[i], func, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(in.label);
  *in.mfail = 0;
  in.req = vydut_conv_strlist_to_objmgr(in.strSet);
  dstat = steps();
  // Steps can fail through the status or through *mfail with a status of 0, and both count. The
  // read announcement passes no failure text, because its paths show their own or leave only a
  // trace.
  if (failureText && (dstat != 0 || *in.mfail != 0)) {
    // The result of showing the text is kept apart from dstat, so that a text that can't be shown
    // does not replace the status the caller gets.
    PLTstatus shown = uiShowText(failureText, nullptr, 0, *in.mfail, kUnit, func, __LINE__);
    if (shown != 0) feput_trace_failed(in.label, "uiShowText");
  }
  uiActivateBrowserWindow();
  feput_trace_end(in.label, dstat, *in.mfail);
  return dstat;
}

/* ---- x3InitiateReadMsg ---- */

// The exchange map and release map of an earlier request go when this request's map is
// refused, so that a later transfer finds none instead of the earlier request's.
PLTstatus forgetStoredMap(const Intake& in) {
  // A separate mfail, because the callers have already set the request's own to kFailed and these
  // writes must not overwrite it.
  integer own = 0;
  PLTstatus dstat = _g3GlobVarPut(kGenWB, 0, kGenWB, "g0ExchMp", "g0Exmap", nullptr, &own);
  if (dstat == 0) dstat = _g3GlobVarPut(kGenWB, 0, kGenWB, "g0ExchMp", "g0ReleaseMap", nullptr, &own);
  if (dstat != 0) feput_trace_failed(in.label, "_g3GlobVarPut");
  return dstat;
}

// "COMMAND" with its "EXMAP", or mfail 1001 without a text; the exchange map when present.
PLTstatus needExmap(const Intake& in, const char** exmap) {
  sysObj* command = sys_objset_obj_get(in.req, "COMMAND");
  *exmap = sys_obj_slotvalue_get(command, "EXMAP");
  // The slot's existence decides, not its value: an EXMAP slot without a value passes with *exmap
  // null, and the caller has to cope with that.
  if (command && sys_obj_slot_exists(command, "EXMAP")) return 0;
  feput_trace(in.label, "%s", command ? "Couldn't get ExchangeMap Slot" : "Could not get Command Obj!");
  *in.mfail = kFailed;
  // Normally returns 0 although the request is refused; the refusal is in *mfail, so a caller
  // testing only the status would carry on.
  return forgetStoredMap(in);
}

// Stores the map alone; the CATIA limits are stored only on the ways that go through mapAndLimits.
PLTstatus storeMap(const Intake& in) {
  PLTstatus dstat = x7StoreExchngMapInCom(in.req, in.mfail);
  in.failed("x7StoreExchngMapInCom", dstat);
  return dstat;
}

// A document request: its instruction text and components, and the exchange map unless
// it is a plain save-as.
PLTstatus documentPath(const Intake& in, const char* text, bool textFirst, bool needsMap) {
  // textFirst decides whether the instruction appears before anything is checked or only after the
  // components and the map were accepted. DOCUMENT_SAVE_AS_CATPART, for instance, passes false and
  // runs components, needExmap, instruction, storeMap, so a refused request never shows its
  // instruction.
  PLTstatus dstat = 0;
  if (textFirst && (dstat = in.instruction(text)) != 0) return dstat;
  if ((dstat = in.components()) != 0 || *in.mfail != 0) return dstat;
  const char* exmap = nullptr;
  if (needsMap && ((dstat = needExmap(in, &exmap)) != 0 || *in.mfail != 0)) return dstat;
  if (!textFirst && (dstat = in.instruction(text)) != 0) return dstat;
  return needsMap ? storeMap(in) : 0;
}

PLTstatus assemblyPath(const Intake& in) {
  const char* exmap = nullptr;
  feput_trace(in.label, "Check permissions on exchange map");
  PLTstatus dstat = needExmap(in, &exmap);
  if (dstat != 0 || *in.mfail != 0) return dstat;
  integer perm = 0;
  // A slot without a value is checked as an empty path, which also keeps null out of the text
  // shown on refusal.
  string path = const_cast<char*>(exmap ? exmap : "");
  dstat = x7CheckPermsOnExchngMap(path, &perm, in.mfail);
  if (in.failed("x7CheckPermsOnExchngMap", dstat)) return dstat;
  // Exactly 1 grants the request. As perm starts at 0, a check that leaves it unset counts as a
  // refusal.
  if (perm != 1) {
    feput_trace(in.label, "Permissions not ok, cleanup");
    dstat = uiShowText1("23x0WkBnch010", "PATH", path, 0, *in.mfail, kUnit, in.func, __LINE__);
    if (dstat != 0) return dstat;
    *in.mfail = kFailed;
    return forgetStoredMap(in);
  }
  feput_trace(in.label, "Permissions ok, continue");
  return in.mapAndLimits();
}

PLTstatus readPath(const Intake& in) {
  const char* m = in.mode;
  // Whole strings are compared, so DOCUMENT_SAVE_AS does not catch the longer modes that begin
  // with it. A mode that matches none of these tests, known or not, is treated as an assembly
  // request.
  if (is(m, "DOCUMENT_SAVE_AS")) return documentPath(in, "23x0WkBnch041", true, false);
  if (is(m, "DOCUMENT_LINK_CATPART") || is(m, "DOCUMENT_LINK_CATDRAWING") || is(m, "DOCUMENT_LINK_CGM"))
    return documentPath(in, g7UseCmponentDataModel() ? "23x0WkBnch059" : "84x0WkBnch020", true, true);
  if (is(m, "DOCUMENT_SAVE_AS_CATPART")) {
    const char* bom = sys_obj_slotvalue_get(sys_objset_obj_get(in.req, "COMMAND"), "USE_BOM_FOR_SAVE_AS");
    // The slot may be absent, hence the null test. With "1" the text is 23x0WkBnch059; with "0" or
    // no slot it is 80x0WkBnch002, unless the component data model is in use, which selects the
    // first text regardless.
    bool byBom = g7UseCmponentDataModel() || (bom && is(bom, "1"));
    return documentPath(in, byBom ? "23x0WkBnch059" : "80x0WkBnch002", false, true);
  }
  if (is(m, "DOCUMENT_SAVE_AS_CATPARTV4")) return documentPath(in, "23x0WkBnch041", true, true);
  if (is(m, "DOCUMENT_SAVE_AS_CATDRAWING")) return documentPath(in, "80x0WkBnch003", true, true);
  if (is(m, "DOCUMENT_SAVE_AS_CGM")) return documentPath(in, "100x0WkBnch002", true, true);
  return assemblyPath(in);
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3InitiateReadMsg(PLTconstString ClassName, PLTconstString vWorkMode,
                                                  SetOfStrings vStrSet, integer* mfail) {
  Intake in{"vydx0WkBnchx3InitiateReadMsg", "x0WkBnch:x3InitiateReadMsg", ClassName, vWorkMode, vStrSet, mfail};
  return announce(in, nullptr, [&]() -> PLTstatus {
    // Tested before the pending request is stored, so an unusable request leaves the earlier
    // g0CommStatus alone.
    if (!in.req) {
      feput_trace(in.label, "no ObjMgr!");
      *mfail = kFailed;
      return 0;
    }
    PLTstatus dstat = in.storeCommStatus(kGenWB);
    if (dstat != 0 || *mfail != 0) return dstat;
    // Has to come before the window step, which empties the window: a request refused here leaves
    // the displayed objects in place.
    if ((dstat = readPath(in)) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.window(kWkBnch, true)) != 0 || *mfail != 0) return dstat;
    return in.put(kGenWB, kWBInfo, "g0ExpDeexp", "+");
  });
}

extern "C" PLTstatus vydx0WkBnchx3InitiateReadTmpMsg(PLTconstString ClassName, PLTconstString vWorkMode,
                                                     SetOfStrings vStrSet, integer* mfail) {
  Intake in{"vydx0WkBnchx3InitiateReadTmpMsg", "x0WkBnch:x3InitiateReadTmpMsg", ClassName, vWorkMode, vStrSet, mfail};
  return announce(in, "23x0Wkbnch011", [&]() -> PLTstatus {
    PLTstatus dstat = in.storeCommStatus(kGenWB);
    if (dstat != 0 || *mfail != 0) return dstat;
    if ((dstat = in.mapAndLimits()) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.window(kWkBnch, false)) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.put(kGenWB, kWBInfo, "g0ExpDeexp", "+")) != 0 || *mfail != 0) return dstat;
    // A catalog request ends without an instruction text; the other modes get one, and only after
    // every value has been stored.
    return is(vWorkMode, "ASSEMBLY_GETCATALOG") ? 0 : in.instruction("73x0WkBnch002");
  });
}

extern "C" PLTstatus vydx0WkBnchx3InitiateReplaceMsg(PLTconstString ClassName, PLTconstString vWorkMode,
                                                     SetOfStrings vStrSet, integer* mfail) {
  Intake in{"vydx0WkBnchx3InitiateReplaceMsg", "x0WkBnch:x3InitiateReplaceMsg", ClassName, vWorkMode, vStrSet, mfail};
  return announce(in, "23x0WkBnch012", [&]() -> PLTstatus {
    PLTstatus dstat = in.storeCommStatus(kGenWB);
    if (dstat != 0 || *mfail != 0) return dstat;
    if ((dstat = in.mapAndLimits()) != 0 || *mfail != 0) return dstat;
    dstat = x7ReadRelUpdate(in.req, &in.rel[0], &in.rel[1], &in.rel[2], &in.rel[3], &in.rel[4], mfail);
    if (in.failed("x7ReadRelUpdate", dstat)) return dstat;
    // The relation and the matrix index are stored under the caller's class, the matrix itself
    // under kGenWB. Code that reads them back has to use the same class and group for each.
    if ((dstat = in.put(ClassName, kWBInfo, "g0SubItemString", in.rel[1])) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.put(ClassName, kWBInfo, "x0MatrixIndex", in.rel[3])) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.put(kGenWB, "x0DynMat", "x0DynMatVal", in.rel[2])) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.window(kWkBnch, false)) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.put(kGenWB, kWBInfo, "g0ExpDeexp", "+")) != 0 || *mfail != 0) return dstat;
    return in.instruction("23x0WkBnch042");
  });
}

extern "C" PLTstatus vydx0WkBnchx3InitiateRereadMsg(PLTconstString ClassName, PLTconstString vWorkMode,
                                                    SetOfStrings vStrSet, integer* mfail) {
  Intake in{"vydx0WkBnchx3InitiateRereadMsg", "x0WkBnch:x3InitiateRereadMsg", ClassName, vWorkMode, vStrSet, mfail};
  return announce(in, "23x0WkBnch013", [&]() -> PLTstatus {
    // Comes first so that a request refused for its version changes neither the pending request
    // nor the stored map.
    PLTstatus dstat = x7CheckVYDVersion(in.req, mfail);
    if (in.failed("x7CheckVYDVersion", dstat)) return dstat;
    if ((dstat = in.storeCommStatus(ClassName)) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.mapAndLimits()) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.window(ClassName, true)) != 0 || *mfail != 0) return dstat;
    if ((dstat = in.put(ClassName, kWBInfo, "g0AcceptToCatia", "+")) != 0 || *mfail != 0) return dstat;
    return in.put(kGenWB, kWBInfo, "g0ExpDeexp", "+");
  });
}

extern "C" PLTstatus vydx0WkBnchx3InitiateWPChangeMsg(PLTconstString ClassName, PLTconstString vWorkMode,
                                                      SetOfStrings vStrSet, integer* mfail) {
  Intake in{"vydx0WkBnchx3InitiateWPChangeMsg", "x0WkBnch:x3InitiateWPChangeMsg", ClassName, vWorkMode, vStrSet,
            mfail};
  return announce(in, "23x0WkBnch014", [&]() -> PLTstatus {
    // Only the mode and the window matter here. The request is converted by the common frame but
    // not read, and the window keeps its contents.
    PLTstatus dstat = in.storeCommStatus(ClassName);
    if (dstat != 0 || *mfail != 0) return dstat;
    return in.window(ClassName, false);
  });
}

METHOD_ENTRY(vydx0WkBnchx3InitiateReadMsg)
METHOD_ENTRY(vydx0WkBnchx3InitiateReadTmpMsg)
METHOD_ENTRY(vydx0WkBnchx3InitiateReplaceMsg)
METHOD_ENTRY(vydx0WkBnchx3InitiateRereadMsg)
METHOD_ENTRY(vydx0WkBnchx3InitiateWPChangeMsg)
