// x0WkBnch: the user's commands that show the workbench in the viewer, whole or marked.
// The viewer directory and the start script are checked on the work host as the session
// user, the old viewer data there is removed, the walk writes one viewer file and the
// start script gets it as its only argument, started by argument vector, never a shell.
// A filter preference switched to public versions for the run is put back on every way out.
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toView.h"

using namespace g0tree;
using x0wb::kUnit;

extern "C" {
PLTstatus vydx0WkBnchx3ToView(PLTconstString className, int usex0MarkedInWkbnch, integer* mfail);
PLTstatus vydx0WkBnchx3AllToView(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3MarkedToView(PLTconstString className, integer* mfail);
}

namespace {

const char kLabel[] = "x0WkBnch:x3ToView";
constexpr PLTstatus kNoObject = 20;

// What one run obtains, released at its one clean-up point.
struct Run {
  explicit Run(integer* m) : mfail(m) {}
  integer* mfail;
  Obj oldFilter;  // the filter preference as it was, when it was switched
  Obj wb, root, viewerPref;
  Str host, user, dir, format, expanded, script, syncWin, viewerFile;
  Strs copyErrors, alreadyCopied;
};

PLTstatus show(const char* id, int type, integer status) { return uiShowText(id, nullptr, type, status, kUnit, kLabel, 0); }

// The filter preference keeps only public versions while the run lasts.
PLTstatus switchToPublic(Run& r, integer* mfail) {
  string onlyPublic = nullptr;  // the configuration's text
  G0_CALL(kLabel, "cfgGetValue", cfgGetValue("VYD_ONLY_PUBLIC_TO_VIEWER", &onlyPublic));
  if (!same(onlyPublic, "ON")) return 0;
  Obj filter;
  G0_STEP(kLabel, "GetPrefFromSesObj x0FltPrf", _GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", filter.out(), mfail));
  if (!filter.p) return 0;
  G0_CALL(kLabel, "objCopy", objCopy(filter.p, r.oldFilter.out()));
  G0_CALL(kLabel, "objSetAttribute", objSetAttribute(filter.p, "x1FilterForPublicVers", "+"));
  G0_STEP(kLabel, "SetPrefInSesObj", _SetPrefInSesObj("x0FltPrf", 0, "x0FltPrf", "OmfSesWin", filter.p, mfail));
  return 0;
}

// The preference and the start keys of its format; *complete false (with
// the message shown) when something is missing.
PLTstatus settings(Run& r, bool* complete, integer* mfail) {
  *complete = false;
  G0_STEP(kLabel, "GetPrefFromSesObj x0VwrPrf",
          _GetPrefFromSesObj("x0VwrPrf", 0, "x0VwrPrf", r.viewerPref.out(), mfail));
  r.dir.reset(r.viewerPref.p ? nlsStrDup(attr(r.viewerPref.p, "x1ViewerDir")) : nullptr);
  r.format.reset(r.viewerPref.p ? nlsStrDup(attr(r.viewerPref.p, "x1OutputFormat")) : nullptr);
  integer pathFormat = -1;
  osExpandPath(r.host.c(), r.user.c(), r.dir.c(), r.expanded.out(), &pathFormat);
  const char* startKey = r.format.is("x13DXml") ? "VYD_3DXML_STARTUP" : r.format.is("x1PlmXml") ? "VYD_PLMXML_STARTUP" : nullptr;
  if (!startKey) return show("40x1VwrPrf002", 0, *mfail);
  G0_CALL(kLabel, "cfgSetHostName", cfgSetHostName(r.host.c()));
  string script = nullptr, syncWin = nullptr;  // the configuration's texts, kept as copies
  PLTstatus dstat = cfgGetValue(startKey, &script);
  if (dstat == 0) dstat = cfgGetValue((std::string(startKey) + "_SYNC_WIN").c_str(), &syncWin);
  cfgSetHostName(nullptr);
  if (dstat) {
    feput_trace_failed(kLabel, "cfgGetValue");
    return dstat;
  }
  r.script.reset(script ? nlsStrDup(script) : nullptr);
  r.syncWin.reset(syncWin ? nlsStrDup(syncWin) : nullptr);
  if (!r.dir.p || !*r.dir.p || !r.script.p || !*r.script.p) return show("40x1VwrPrf002", 0, *mfail);
  *complete = true;
  return 0;
}

// The viewer file's name: a temporary name the platform gives for the directory, with the
// format's extension. Asked once the directory is known to be there.
PLTstatus viewerFileName(Run& r) {
  Str temp;
  G0_CALL(kLabel, "osGetTempName", osGetTempName(r.host.c(), r.user.c(), r.dir.c(), temp.out()));
  r.viewerFile.reset(nlsStrDup((std::string(temp.c()) + (r.format.is("x13DXml") ? ".3dxml" : ".plmxml")).c_str()));
  return 0;
}

// The regular files of the old viewer data go, whatever else the directory holds.
void removeOldViewerData(const Run& r) {
  Strs entries;
  osGetDirContents(r.host.c(), r.user.c(), r.dir.c(), &entries.p);
  for (int i = 0; i < entries.size(); ++i) {
    const char* entry = entries.at(i);
    integer type = 0;
    if (osGetFileType(r.host.c(), r.user.c(), entry, &type) != 0 || type != 0x8000) continue;
    Str name, ext;
    sysSplitNameExt(entry, name.out(), ext.out());
    if (!ext.is("jt") && !ext.is("cgr") && !ext.is("plmxml") && !ext.is("3dxml")) continue;
    integer refused = -1;
    if (osCheckRemove(r.host.c(), r.user.c(), entry, &refused) != 0 || refused != 0) continue;
    if (osRemove(r.host.c(), r.user.c(), entry) != 0) feput_trace(kLabel, "Could not remove [%s]", entry);
  }
}

// The start script with the viewer file, run from the work host's file system.
bool startViewer(const Run& r) {
  Str program;
  string osType = nullptr;  // the platform's text
  if (osLocalPath(r.host.c(), r.user.c(), r.script.c(), program.out()) != 0) return false;
  std::string script = r.script.c(), file = r.viewerFile.c();
  char* argv[] = {script.data(), file.data(), nullptr};
  osGetOsType2(r.host.c(), r.user.c(), &osType);
  const bool sync = same(osType, "WINDOWS") && r.syncWin.is("ON");
  const PLTstatus result = sync ? osExecuteSync(r.host.c(), r.user.c(), program.c(), argv)
                                : osExecuteAsync(r.host.c(), r.user.c(), program.c(), argv);
  return result == 0;
}

PLTstatus reportCopyErrors(const Run& r) {
  if (r.copyErrors.size() == 0) return 0;
  std::string names;
  for (int i = 0; i < r.copyErrors.size(); ++i) names += std::string(r.copyErrors.at(i)) + "\n";
  NVSET inserts = nullptr;
  dlow_nvs_set(&inserts, "FILENAMES", names.c_str());
  PLTstatus st = uiShowText("94x0WkBnch010", inserts, 0, *r.mfail, kUnit, kLabel, 0);
  dlow_nvs_destroy(&inserts);
  return st;
}

PLTstatus toView(Run& r, int marked, integer* mfail) {
  G0_STEP(kLabel, "switchToPublic", switchToPublic(r, mfail));
  r.copyErrors.p = low_set_create_str(4);
  r.alreadyCopied.p = low_set_create_str(16);
  string host = nullptr, user = nullptr;  // the session's texts, kept as copies
  G0_CALL(kLabel, "smGetSessionCurWrkHost", smGetSessionCurWrkHost(&host));
  G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&user));
  r.host.reset(host ? nlsStrDup(host) : nullptr);
  r.user.reset(user ? nlsStrDup(user) : nullptr);
  G0_STEP(kLabel, "g3GlobPtrGet x0WkBnch", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", r.wb.out(), mfail));
  if (!r.wb.p) return kNoObject;
  bool complete = false;
  G0_STEP(kLabel, "settings", settings(r, &complete, mfail));
  if (!complete) return 0;
  integer code = -1;
  if (osAccess(r.host.c(), r.user.c(), r.expanded.c(), PLT_OS_READ | PLT_OS_WRITE, &code) != 0 || code != 0)
    return show("40x1VwrPrf003", 0, *mfail);
  if (osAccess(r.host.c(), r.user.c(), r.script.c(), PLT_OS_EXEC, &code) != 0 || code != 0)
    return show("40x1VwrPrf004", 0, *mfail);
  G0_CALL(kLabel, "viewerFileName", viewerFileName(r));
  removeOldViewerData(r);
  uiDeactivateWindow();
  G0_STEP(kLabel, "g3GlobPtrGet WbRootItem", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", r.root.out(), mfail));
  if (!r.root.p) return kNoObject;
  G0_STEP(kLabel, "x7ReStoreCtx", x7ReStoreCtx("g0GenWB", &x0CtxObjCache, mfail));
  PLTstatus dstat = x7PartToViewer(r.root.p, r.wb.p, r.format.c(), r.expanded.c(), r.host.c(), r.user.c(),
                                   r.viewerFile.c(), marked, &r.copyErrors.p, &r.alreadyCopied.p, mfail);
  if (dstat) {
    feput_trace_failed(kLabel, "x7PartToViewer");
    return dstat;
  }
  if (*mfail) {
    show("103x0WkBnch01", 0, *mfail);
    return 0;
  }
  objDispose(x0CtxObjCache);
  x0CtxObjCache = nullptr;
  G0_CALL(kLabel, "viewer start", startViewer(r) ? show("23x0WkBnch040", 1, *mfail) : show("103x0WkBnch02", 0, *mfail));
  G0_CALL(kLabel, "94x0WkBnch010", reportCopyErrors(r));
  G0_STEP(kLabel, "g3GlobVarPut",
          _g3GlobVarPut("x0WkBnch", 0, "x0WkBnch", "g0ExchMp", "g0ViewerFileName", r.viewerFile.c(), mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3ToView(PLTconstString className, int usex0MarkedInWkbnch, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3ToView", kUnit).need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  {
    Run r(mfail);
    dstat = toView(r, usex0MarkedInWkbnch, mfail);
    // The clean-up point: the filter preference as it was, the configuration host reset.
    if (r.oldFilter.p) {
      integer putBack = 0;
      const PLTstatus st = _SetPrefInSesObj("x0FltPrf", 0, "x0FltPrf", "OmfSesWin", r.oldFilter.p, &putBack);
      if (dstat == 0) dstat = st;
      if (*mfail == 0) *mfail = putBack;
    }
    cfgSetHostName(nullptr);
  }
  uiActivateBrowserWindow();
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3ToView)

extern "C" PLTstatus vydx0WkBnchx3AllToView(PLTconstString className, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3AllToView", kUnit).need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  return _x3ToView(className, 0, className, 0, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3AllToView)

extern "C" PLTstatus vydx0WkBnchx3MarkedToView(PLTconstString className, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3MarkedToView", kUnit).need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  return _x3ToView(className, 0, className, 1, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3MarkedToView)
