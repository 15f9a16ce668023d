// x0WkBnch: ending and tidying up a CATIA request (x3CancelToCatia, x3DeleteTempAss,
// x3DelFilesInExMap). The cancel takes the road that the pending request and the target
// CATIA system call for and sets the pending request back only when that road got
// through; the model files of an exchange map are removed only as the session user on the
// exchange map's host.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"

namespace {

using namespace x0wb;

const char kCancelOrder[] = "ROVUZIVOD_CANCEL";

// Requests that only the CATIA V5 road serves.
bool v5Only(const char* pending) {
  static const char* const kV5Only[] = {"ASSEMBLY_USEPDMSTRUCTURE", "ASSEMBLY_TMP_READ_V5", "DOCUMENT_LINK_CATPART",
                                        "DOCUMENT_LINK_CATDRAWING", "DOCUMENT_LINK_CGM", "DOCUMENT_SAVE_AS_CATPART",
                                        "DOCUMENT_SAVE_AS_CATPARTV4", "DOCUMENT_SAVE_AS_CGM",
                                        "DOCUMENT_SAVE_AS_CATDRAWING"};
  for (const char* r : kV5Only)
    if (wbEqual(pending, r)) return true;
  return false;
}

// No request announced through the listener: only the V5 session can be told.
bool notAnnounced(const char* pending) {
  return wbEqual(pending, "UNDEFINED") || wbEqual(pending, "UNDEFINED_STATUS") || wbEqual(pending, "ASSEMBLY_TMP_READ");
}

struct Cancel {
  PLTconstString cls;
  integer* mfail;
  const char* label = "x0WkBnch:x3CancelToCatia";
  string target = nullptr;
  string pending = nullptr;
  string host = nullptr, ip = nullptr, port = nullptr;
  SetOfStrings order = low_set_create_str(1);

  ~Cancel() {
    for (string s : {target, pending, host, ip, port}) nlsStrFree(s);
    low_set_destroy(&order);
  }
  bool failed(const char* call, PLTstatus dstat) const { return wbFailed(label, call, dstat, *mfail); }

  PLTstatus deleteTempAss() const {
    PLTstatus dstat = _x3DeleteTempAss(cls, 0, cls, mfail);
    failed("_x3DeleteTempAss", dstat);
    return dstat;
  }
  PLTstatus sendCancelOrder() {
    low_set_add_str(order, kCancelOrder);
    PLTstatus dstat = x7SendOrderToV5(order, mfail);
    failed("x7SendOrderToV5", dstat);
    return dstat;
  }
  PLTstatus answerListener() {
    PLTstatus dstat = _g3GetPortAndHost(kWkBnch, 0, kWkBnch, &host, &ip, &port, mfail);
    if (failed("_g3GetPortAndHost", dstat)) return dstat;
    feput_trace(label, "Send CANCEL to Listener!");
    dstat = x7SendCancelToListener(ip, static_cast<integer>(std::strtol(port ? port : "", nullptr, 10)), mfail);
    if (failed("x7SendCancelToListener", dstat)) return dstat;
    return deleteTempAss();
  }
};

// The road of the cancel, by pending request and target system.
PLTstatus cancelRoad(Cancel& c) {
  PLTstatus dstat = _x3GetTargetCATIAPref(c.cls, 0, c.cls, &c.target, c.mfail);
  if (c.failed("_x3GetTargetCATIAPref", dstat)) return dstat;
  char* comm = nullptr;
  dstat = wbGetConstant(c.cls, "g0CommC", &comm);
  if (!c.failed("g7fepGetConstant", dstat)) {
    dstat = _g3GlobVarGet(kGenWB, 0, kGenWB, comm ? comm : "", "g0CommStatus", &c.pending, c.mfail);
    c.failed("_g3GlobVarGet", dstat);
  }
  sys_string_free(&comm);
  if (dstat != 0 || *c.mfail != 0) return dstat;

  if (v5Only(c.pending)) {
    if ((dstat = c.deleteTempAss()) != 0 || *c.mfail != 0) return dstat;
    return c.sendCancelOrder();
  }
  const bool v4 = wbEqual(c.target, "V4"), v5 = wbEqual(c.target, "V5");
  if (v4 || (v5 && !notAnnounced(c.pending))) return c.answerListener();
  if (!v5) {
    feput_trace(c.label, "Unsupported Target System: %s", c.target ? c.target : "");
    return 0;
  }
  return c.sendCancelOrder();
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3CancelToCatia(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3CancelToCatia";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;

  Cancel c{className, mfail};
  feput_trace_start(c.label);
  *mfail = 0;
  uiDeactivateWindow();
  dstat = cancelRoad(c);
  if (dstat == 0 && *mfail == 0) {
    // Its own failure is only traced: the request was cancelled all the same.
    PLTstatus changed = _g3ChngCommState(kWkBnch, 0, kWkBnch, "UNDEFINED_STATUS", mfail);
    if (changed != 0 || *mfail != 0) feput_trace(c.label, "Problem in g3ChngCommState");
  }
  uiActivateBrowserWindow();
  feput_trace_end(c.label, dstat, *mfail);
  return dstat;
}

namespace {

// Takes a set out of the browser display when it holds anything.
PLTstatus removeShown(const char* label, SetOfObjects set) {
  if (low_set_size(set) == 0) return 0;
  PLTstatus dstat = uiRemoveObjects(set);
  if (dstat != 0) feput_trace_failed(label, "uiRemoveObjects");
  return dstat;
}

struct TempAss {
  ObjectPtr item = nullptr;
  SetOfObjects below = nullptr, rels = nullptr;
  ~TempAss() {
    objDisposeAll(below);
    objDisposeAll(rels);
    objDispose(item);
  }
};

PLTstatus deleteTempAss(const char* label, PLTconstString cls, integer* mfail) {
  TempAss t;
  PLTstatus dstat = _g3GlobPtrGet(cls, 0, cls, "TmpItem", &t.item, mfail);
  if (wbFailed(label, "_g3GlobPtrGet", dstat, *mfail)) return dstat;
  if (!t.item) {
    feput_trace(label, "No temporary object!");
    return 0;
  }
  dstat = _g3ExpandRelationCriAtClass(nullptr, 0, t.item, &t.below, &t.rels, mfail);
  if (wbFailed(label, "_g3ExpandRelationCriAtClass", dstat, *mfail)) return dstat;
  if (low_set_size(t.below) != 0) {
    if ((dstat = removeShown(label, t.below)) != 0) return dstat;
    dstat = _g3HideThisBranchNIAtClass(nullptr, 0, t.item, 0, mfail);
    if (wbFailed(label, "_g3HideThisBranchNIAtClass", dstat, *mfail)) return dstat;
  }
  for (const char* reps : {"g0ModRepObjSet", "g0DocRepObjSet"}) {
    SetOfObjects set = nullptr;
    if ((dstat = objGetSetOfObjects(t.item, reps, &set)) != 0 || (dstat = removeShown(label, set)) != 0) return dstat;
  }
  feput_trace(label, "Deleting temporary method object at home..");
  dstat = _g3GlobPtrDel(cls, 0, cls, "TmpItem", mfail);
  wbFailed(label, "_g3GlobPtrDel", dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3DeleteTempAss(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3DeleteTempAss";
  static const char label[] = "x0WkBnch:x3DeleteTempAss";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = deleteTempAss(label, className, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// A "." or ".." component would take the removal out of the exchange map.
bool leavesTheMap(const char* map) {
  const char sep = map[0] == '/' ? '/' : '\\';
  for (const char* p = map; *p;) {
    const char* end = std::strchr(p, sep);
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if ((n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.')) return true;
    p += n + (end ? 1 : 0);
  }
  return false;
}

struct ExMapFiles {
  string stored = nullptr;
  string host = nullptr;
  string user = nullptr;
  SetOfStrings entries = nullptr;
  ~ExMapFiles() {
    nlsStrFree(stored);
    low_set_destroy(&entries);
  }
};

PLTstatus delFilesInExMap(const char* func, const char* label, PLTconstString cls, PLTconstString exchge,
                          integer* mfail) {
  ExMapFiles f;
  const char* map = exchge;
  PLTstatus dstat = 0;
  if (!*exchge) {
    dstat = _g3GlobVarGet(cls, 0, cls, "g0ExchMp", "g0Exmap", &f.stored, mfail);
    if (wbFailed(label, "_g3GlobVarGet", dstat, 0)) return dstat;
    if (*mfail != 0) {
      const integer failure = *mfail;
      dstat = uiShowText("23x0WkBnch023", nullptr, 0, failure, kUnit, func, __LINE__);
      *mfail = failure;
      return dstat;
    }
    map = f.stored;
  }
  if (!map || !*map) {
    feput_trace(label, "ExchangeMap not set");
    return 0;
  }
  if (leavesTheMap(map)) {
    feput_trace(label, "refused exchange map [%s]", map);
    dstat = uiShowText1("23x0WkBnch010", "PATH", map, 0, *mfail, kUnit, func, __LINE__);
    *mfail = kFailed;
    return dstat;
  }
  dstat = x7GetExmapHost(&f.host, mfail);
  if (wbFailed(label, "x7GetExmapHost", dstat, *mfail)) return dstat;
  if ((dstat = smGetSessionUsrName(&f.user)) != 0) return dstat;
  feput_trace(label, "Delete files in ExchangeMap");
  // A map that cannot be listed leaves nothing to remove.
  osGetDirContents(f.host, f.user, map, &f.entries);
  for (int i = 0, n = low_set_size(f.entries); i < n; ++i) {
    const char* entry = low_set_get_str(f.entries, i);
    if (x7IsModelFileName(x7GetPathTail(f.host, f.user, entry))) osRemove(f.host, f.user, entry);
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3DelFilesInExMap(PLTconstString className, PLTconstString exchge, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3DelFilesInExMap";
  static const char label[] = "x0WkBnch:x3DelFilesInExMap";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(exchge);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = delFilesInExMap(func, label, className, exchge, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx0WkBnchx3CancelToCatia)
METHOD_ENTRY(vydx0WkBnchx3DeleteTempAss)
METHOD_ENTRY(vydx0WkBnchx3DelFilesInExMap)
