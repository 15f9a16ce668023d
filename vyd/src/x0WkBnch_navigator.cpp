// x0WkBnch: the user's commands that send the workbench to the 4D navigator, whole or
// marked. The scene and the update list are written into the navigator exchange map on
// the exchange-map host as the session user, the older pair there removed once the walk
// succeeded, and the start script gets the scene file as its one argument, started by
// argument vector, never a shell. A failed transfer answers the CAD-side listener.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/ft.h"
#include "plt/os.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7TempFile.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7to4DNv.h"

using namespace g0tree;
using x0wb::kUnit;

extern "C" {
PLTstatus vydx0WkBnchx3To4DNav(PLTconstString className, int usex0MarkedInWkbnch, integer* mfail);
PLTstatus vydx0WkBnchx3AllTo4DNav(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3MarkedTo4DNav(PLTconstString className, integer* mfail);
}

namespace {

const char kLabel[] = "x0WkBnch:x3To4DNav";
const char kIdentity[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
constexpr PLTstatus kNoObject = 20;
constexpr integer kFailed = 1001;

// What one run obtains, released at its one clean-up point.
struct Run {
  x0ctfile::Listener listener;
  Obj wb, root, pref;
  Str host, user, exchange, script;
  Strs scene, copied, update;
};

PLTstatus show(const char* id, int type, integer status) { return uiShowText(id, nullptr, type, status, kUnit, kLabel, 0); }

// The name part of a directory entry.
std::string tail(const char* entry) {
  const std::string e = entry ? entry : "";
  const size_t at = e.find_last_of("/\\");
  return at == std::string::npos ? e : e.substr(at + 1);
}

// Every entry whose name holds one of the two file names goes.
void removeOldFiles(const Run& r) {
  feput_trace(kLabel, "Delete old 4D-Navigator-files in ExchangeMap");
  Strs entries;
  if (osGetDirContents(r.host.c(), r.user.c(), r.exchange.c(), &entries.p) != 0) return;
  for (int i = 0; i < entries.size(); ++i) {
    const std::string name = tail(entries.at(i));
    if (name.find("Scene.wrl") == std::string::npos && name.find("models_to_update.lst") == std::string::npos) continue;
    if (osRemove(r.host.c(), r.user.c(), entries.at(i)) != 0) feput_trace(kLabel, "Could not remove [%s]", entries.at(i));
  }
}

// One line set written into a new file; mfail 1001 when it cannot be created or written.
// The file is made new under its name and written through the handle that made it, so
// that nothing someone else puts under the name is written through.
PLTstatus writeFile(const Run& r, const std::string& path, integer mode, SetOfStrings lines, const char* createTrace,
                    integer* mfail) {
  x7::TempFile file;
  ftStatus_t result = -1;
  PLTstatus dstat = ftTempCreateMode(r.host.c(), r.user.c(), path.c_str(), 0, mode, file.out(), &result);
  if (dstat != 0 || result != 0) {
    feput_trace(kLabel, "%s", createTrace);
    *mfail = kFailed;
    return 0;
  }
  dstat = ftTempWriteStringSet(file.get(), lines, &result);
  if (dstat == 0 && result == 0) dstat = ftTempKeep(file.get(), &result);
  if (dstat == 0 && result != 0) {
    feput_trace(kLabel, "Error while writing Scene-File");
    *mfail = kFailed;
  }
  return dstat;
}

// The update list: per model element, its text from "CATMODEL" to the first ".n4d" after it.
void updateList(Run& r) {
  r.update.p = low_set_create_str(16);
  for (int i = 0; i < r.scene.size(); ++i) {
    const std::string e = r.scene.at(i);
    const size_t from = e.find("CATMODEL");
    if (from == std::string::npos) continue;
    const size_t to = e.find(".n4d", from);
    if (to == std::string::npos) {
      feput_trace(kLabel, "Element without \".n4d\" left out of the update list");
      continue;
    }
    low_set_add_str(r.update.p, e.substr(from, to + 4 - from).c_str());
  }
  low_set_add_str(r.update.p, "END.n4d\n");
}

// The settings and their checks; *complete false when the run stops.
PLTstatus settings(Run& r, bool* complete, integer* mfail) {
  *complete = false;
  string host = nullptr, user = nullptr;  // the platform's texts, kept as copies
  G0_STEP(kLabel, "x7GetExmapHost", x7GetExmapHost(&host, mfail));
  r.host.reset(host ? nlsStrDup(host) : nullptr);
  G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&user));
  r.user.reset(user ? nlsStrDup(user) : nullptr);
  G0_STEP(kLabel, "g3GlobPtrGet x0WkBnch", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", r.wb.out(), mfail));
  if (!r.wb.p) {
    feput_trace(kLabel, "No WorkBench object");
    return kNoObject;
  }
  G0_STEP(kLabel, "GetPrefFromSesObj x0Prefs", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", r.pref.out(), mfail));
  if (!r.pref.p) feput_trace(kLabel, "Preference object not found; cannot get x14DNavOwnerDirAttr");
  const char* dir = r.pref.p ? attr(r.pref.p, "x14DNavOwnerDir") : nullptr;
  r.exchange.reset(dir && *dir ? nlsStrDup(dir) : nullptr);
  string script = nullptr;  // the configuration's text
  G0_CALL(kLabel, "cfgGetValue", cfgGetValue("VYD_CATN4D_STARTUP", &script));
  r.script.reset(script && *script ? nlsStrDup(script) : nullptr);
  if (!r.exchange.p || !r.script.p) return show("23x0Prefs001", 0, *mfail);
  if (osAccess(r.host.c(), r.user.c(), r.exchange.c(), PLT_OS_READ | PLT_OS_WRITE, mfail) != 0 || *mfail) {
    if (*mfail == 0) *mfail = kFailed;
    return show("23x0Prefs003", 0, *mfail);
  }
  if (osAccess(r.host.c(), r.user.c(), r.script.c(), PLT_OS_EXEC, mfail) != 0 || *mfail) {
    if (*mfail == 0) *mfail = kFailed;
    return show("23x0Prefs004", 0, *mfail);
  }
  *complete = true;
  return 0;
}

// The start script with the scene file, run from the host's file system.
bool startNavigator(const Run& r, const std::string& scenePath) {
  Str program;
  if (osLocalPath(r.host.c(), r.user.c(), r.script.c(), program.out()) != 0) return false;
  std::string script = r.script.c(), file = scenePath;
  char* argv[] = {script.data(), file.data(), nullptr};
  return osExecuteAsync(r.host.c(), r.user.c(), program.c(), argv) == 0;
}

PLTstatus toNavigator(Run& r, int marked, integer* mfail) {
  G0_STEP(kLabel, "g3GetPortAndHost", r.listener.get(mfail));
  bool complete = false;
  G0_STEP(kLabel, "settings", settings(r, &complete, mfail));
  if (!complete) return 0;
  uiDeactivateWindow();
  G0_STEP(kLabel, "g3GlobPtrGet WbRootItem", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", r.root.out(), mfail));
  if (!r.root.p) {
    feput_trace(kLabel, "No initial item object!");
    return kNoObject;
  }
  G0_STEP(kLabel, "x7ReStoreCtx", x7ReStoreCtx("g0GenWB", &x0CtxObjCache, mfail));
  r.scene.p = low_set_create_str(64);
  r.copied.p = low_set_create_str(16);
  low_set_add_str(r.scene.p, "#VRML V1.0 ascii\n#--- Written with harvo-VYD\n");
  low_set_add_str(r.scene.p, "Separator\n{ #--- begin of file\n");
  G0_STEP(kLabel, "x7PartTo4DNav",
          x7PartTo4DNav(r.root.p, r.wb.p, "ROOT", "ROOT", r.exchange.c(), r.host.c(), r.user.c(), r.copied.p,
                        &r.scene.p, kIdentity, marked, mfail));
  low_set_add_str(r.scene.p, "} #--- End of Part ROOT\n");
  low_set_add_str(r.scene.p, "} #--- End of file\n");
  const std::string scenePath = std::string(r.exchange.c()) + "/Scene.wrl";
  const std::string listPath = std::string(r.exchange.c()) + "/models_to_update.lst";
  removeOldFiles(r);
  G0_STEP(kLabel, "Scene.wrl", writeFile(r, scenePath, 0666, r.scene.p, "Error creating Scene File 1", mfail));
  objDispose(x0CtxObjCache);
  x0CtxObjCache = nullptr;
  updateList(r);
  G0_STEP(kLabel, "models_to_update.lst",
          writeFile(r, listPath, 0600, r.update.p, "Error creating Scene File 2", mfail));
  G0_CALL(kLabel, "23x0WkBnch031", show("23x0WkBnch031", 1, *mfail));
  if (!startNavigator(r, scenePath)) feput_trace(kLabel, "The navigator could not be started");
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3To4DNav(PLTconstString className, int usex0MarkedInWkbnch, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3To4DNav", kUnit).need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  {
    Run r;
    dstat = toNavigator(r, usex0MarkedInWkbnch, mfail);
    // The clean-up point: a missing object or a failure by mfail answers the listener, and
    // the answer's result is the method's; a failing platform call is passed on as it is.
    if (dstat == kNoObject || (dstat == 0 && *mfail)) {
      feput_trace(kLabel, "Send CANCEL to Listener!");
      dstat = x7SendFailedToListener(r.listener.ip.c(), r.listener.number, mfail);
    }
  }
  uiActivateBrowserWindow();
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3To4DNav)

extern "C" PLTstatus vydx0WkBnchx3AllTo4DNav(PLTconstString className, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3AllTo4DNav", kUnit).need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  return _x3To4DNav(className, 0, className, 0, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3AllTo4DNav)

extern "C" PLTstatus vydx0WkBnchx3MarkedTo4DNav(PLTconstString className, integer* mfail) {
  PLTstatus dstat =
      Args("vydx0WkBnchx3MarkedTo4DNav", kUnit).need(className, "className").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  return _x3To4DNav(className, 0, className, 1, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3MarkedTo4DNav)
