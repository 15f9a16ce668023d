// PdmSessn: the supplier copy into the exchange map (x3CopysVYDFiles), the highlight in the
// workbench (x3HighlightInWB), the black-box attach (x3AttachBlackBoxCmd) and the PDM
// settings for CATIA (x3GetPDMSettings). Every exchange file is read and written on the
// exchange-map host as the session user: no account would be the server's own, which
// reaches every file.
#include <cstring>
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7TempFile.h"

using namespace pdms;

namespace {

// What the highlight, attach and settings messages obtain.
struct WbRun {
  const char* label;
  integer* mfail;
  ExchangeFile file;
  SetOfStrings strings = nullptr;
  ObjectPtr wbObj = nullptr;
  WbRun(const char* l, integer* m) : label(l), mfail(m) {}
  ~WbRun() {
    low_set_destroy(&strings);
    objDispose(wbObj);
  }
};

// The settings of the PDM side that CATIA adapts to, in the order the CAD side reads them.
PLTstatus writeSettings(WbRun& run, sysObj* root) {
  sys_obj_slot_set(root, "CATPART_DATA_MODEL", g7UseCmponentDataModel() == 1 ? "CMPONENT_DATA_MODEL" : "LEGACY_DATA_MODEL");
  int support = 0;
  PLTstatus dstat = _g3CatPrdV5Support(kWkBnch, 0, kWkBnch, &support, run.mfail);
  if (failed(run.label, "_g3CatPrdV5Support", dstat, *run.mfail)) return dstat;
  sys_obj_slot_set(root, "PRDSUPPORT", support == 1 ? "1" : "0");
  string tables = nullptr, hash = nullptr, blackBox = nullptr;
  if ((dstat = cfgGetValue("VYD_DESIGN_TABLES", &tables)) != 0 ||
      (dstat = cfgGetValue("VYD_STORE_MULTI_INSTANCENAME", &hash)) != 0 ||
      (dstat = cfgGetValue("VYD_USE_BLACKBOX", &blackBox)) != 0) {
    feput_trace_failed(run.label, "cfgGetValue");
    return dstat;
  }
  sys_obj_slot_set(root, "VYD_DESIGN_TABLES", tables ? tables : "");
  sys_obj_slot_set(root, "USE_HASH", hash && std::strcmp(hash, "ON") == 0 ? "0" : "1");
  sys_obj_slot_set(root, "USE_BLACKBOX", blackBox && std::strcmp(blackBox, "ON") == 0 ? "1" : "0");
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  return 0;
}

}  // namespace

extern "C" PDMS_IMPL(x3GetPDMSettings) {
  PDMS_BEGIN(x3GetPDMSettings);
  WbRun run(shape.label(), mfail);
  bool noName = false;
  PLTstatus dstat = workbenchPrologue(run.label, inputSet, false, &run.file, &noName, mfail);
  if (dstat != 0 || *mfail != 0 || noName) return shape.end(dstat);
  // A file without ROOT goes back as it was read.
  if (sysObj* root = sys_objset_obj_get(run.file.objMgr, "ROOT")) {
    if ((dstat = writeSettings(run, root)) != 0 || *mfail != 0) return shape.end(dstat);
  }
  if (answersAt("x3GetPDMSettings", At::Success)) {
    dstat = x7WriteObjMgrToFile(run.file.account.host, run.file.account.user, run.file.fileName, run.file.objMgr, mfail);
    failed(run.label, "x7WriteObjMgrToFile", dstat, *mfail);
  }
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetPDMSettings)

extern "C" PDMS_IMPL(x3HighlightInWB) {
  PDMS_BEGIN(x3HighlightInWB);
  WbRun run(shape.label(), mfail);
  bool noName = false;
  PLTstatus dstat = workbenchPrologue(run.label, inputSet, true, &run.file, &noName, mfail);
  if (dstat != 0 || *mfail != 0 || noName) return shape.end(dstat);
  run.strings = vydut_conv_objmgr_to_strlist(run.file.objMgr);
  // Every mark goes first, so that only what CATIA names stays highlighted.
  dstat = _x3UnmarkAll("g0GenItm", 0, "g0GenItm", mfail);
  if (failed(run.label, "_x3UnmarkAll", dstat, *mfail)) return shape.end(dstat);
  dstat = _x3HilightModelsByLstnr(kWkBnch, 0, kWkBnch, run.strings, mfail);
  if (failed(run.label, "_x3HilightModelsByLstnr", dstat, *mfail)) return shape.end(dstat);
  dstat = _x3HighlightAssemblies(kWkBnch, 0, kWkBnch, run.strings, mfail);
  if (failed(run.label, "_x3HighlightAssemblies", dstat, *mfail)) return shape.end(dstat);
  return shape.end(show("86PdmSessn001", 1, *mfail, impl, __LINE__));
}
METHOD_ENTRY(vydPdmSessnx3HighlightInWB)

namespace {

// Hands the file to the workbench object, which may put its answer in the set.
PLTstatus attachBlackBox(WbRun& run) {
  PLTstatus dstat = x7StoreExchngMapInCom(run.file.objMgr, run.mfail);
  if (failed(run.label, "x7StoreExchngMapInCom", dstat, *run.mfail)) return dstat;
  run.strings = vydut_conv_objmgr_to_strlist(run.file.objMgr);
  if ((dstat = workbenchObject(run.label, kGenWB, &run.wbObj, run.mfail)) != 0 || *run.mfail != 0) return dstat;
  if (!run.wbObj) {
    feput_trace(run.label, "No WorkBenchObject");
    *run.mfail = kFailed;
    return 0;
  }
  dstat = _x3AttachBlackBoxToPartAtClass(nullptr, 0, run.wbObj, &run.strings, run.mfail);
  failed(run.label, "_x3AttachBlackBoxToPart", dstat, *run.mfail);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3AttachBlackBoxCmd) {
  PDMS_BEGIN(x3AttachBlackBoxCmd);
  WbRun run(shape.label(), mfail);
  bool noName = false;
  PLTstatus dstat = workbenchPrologue(run.label, inputSet, true, &run.file, &noName, mfail);
  if (dstat == 0 && *mfail == 0 && !noName) dstat = attachBlackBox(run);
  if (dstat != 0) return shape.end(dstat);
  // What the set holds goes back over the file, also after a failure; a failure that the
  // written file does not answer keeps its mfail.
  if (answersAt("x3AttachBlackBoxCmd", At::Cleanup) && sys_string_len(run.file.fileName) > 0) {
    sysObjSet* answer = vydut_conv_strlist_to_objmgr(run.strings);
    integer written = 0;
    dstat = x7WriteObjMgrToFile(run.file.account.host, run.file.account.user, run.file.fileName, answer, &written);
    sys_objset_rm(&answer);
    if (*mfail == 0) *mfail = written;
  }
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3AttachBlackBoxCmd)

namespace {

const char kStructure[] = "sVYDstructure";

struct CopyRun {
  const char* label;
  integer* mfail;
  string exmap = nullptr, target = nullptr;
  Account account;
  std::string transferDir;
  const char* sep = "/";
  sysObjSet* structure = nullptr;
  CopyRun(const char* l, integer* m) : label(l), mfail(m) {}
  ~CopyRun() {
    nlsStrFree(exmap);
    nlsStrFree(target);
    sys_objset_rm(&structure);
  }
};

// The transfer directory of the preferences; no preference object fails quietly, an
// empty directory with "23x0ExpObj004".
PLTstatus transferDirectory(CopyRun& run) {
  ObjectPtr pref = nullptr;
  PLTstatus dstat = _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &pref, run.mfail);
  if (failed(run.label, "_GetPrefFromSesObj", dstat, *run.mfail)) return dstat;
  if (!pref) {
    feput_trace(run.label, "Preference object not found; cannot get x1sVydTransferMapAttr");
    *run.mfail = kFailed;
    return 0;
  }
  string dir = nullptr;
  dstat = objGetAttribute(pref, "x1sVydTransferMap", &dir);
  if (dstat == 0) run.transferDir = dir ? dir : "";
  objDispose(pref);
  if (dstat != 0) return dstat;
  if (run.transferDir.empty()) {
    dstat = show("23x0ExpObj004", 0, *run.mfail, run.label, __LINE__);
    if (dstat == 0) *run.mfail = kFailed;
  }
  return dstat;
}

// The separator of the exchange-map host's system. No file would answer a system this
// message cannot join names for, so it fails.
PLTstatus separator(CopyRun& run) {
  string os = nullptr;
  PLTstatus dstat = osGetOsType2(run.account.host, run.account.user, &os);
  if (dstat != 0) return dstat;
  if (!os || !*os) {
    feput_trace(run.label, "Cannot examine os type!");
    *run.mfail = kFailed;
  } else if (std::strcmp(os, "UNIX") == 0) {
    run.sep = "/";
  } else if (std::strcmp(os, "WINDOWS") == 0) {
    run.sep = "\\";
  } else {
    feput_trace(run.label, "Unknown os type '%s'", os);
    *run.mfail = kFailed;
  }
  return 0;
}

// Every EXTERNAL_LOCATION names a file below the transfer directory; one that is empty or
// leads out of it ("..", an absolute name, a link that leaves the home's places) refuses
// the whole copy before anything is done.
PLTstatus checkLocations(CopyRun& run, std::vector<std::string>* locations) {
  sysHTabGenCursor* cur = nullptr;
  PLTstatus dstat = 0;
  while (sys_objset_cursor_next(run.structure, &cur)) {
    sysObj* obj = sys_objset_obj_cget(cur);
    if (!sys_obj_slot_exists(obj, "EXTERNAL_LOCATION")) continue;
    const std::string loc = slot(obj, "EXTERNAL_LOCATION");
    if (!loc.empty() && x7IsSafeRelativeName(loc.c_str())) {
      const std::string source = run.transferDir + run.sep + loc;
      dstat = x7CheckExchgFileName(source.c_str(), run.transferDir.c_str(), run.mfail);
      if (dstat != 0 || *run.mfail != 0) break;  // shown by the check
      locations->push_back(loc);
      continue;
    }
    feput_trace(run.label, "refused EXTERNAL_LOCATION [%s]", loc.c_str());
    dstat = uiShowText3("93PdmSessn010", "FILE", loc.c_str(), "USER", run.account.user ? run.account.user : "",
                        "HOST", run.account.host ? run.account.host : "", 0, *run.mfail, "PdmSessn", run.label,
                        __LINE__);
    if (dstat == 0) *run.mfail = kFailed;
    break;
  }
  sys_objset_cursor_rm(&cur);
  return dstat;
}

// One model file: linked when links are allowed and the link is made, else copied. The
// name is the one judged below the transfer directory: the server-side exchange name would
// put a directory of the server's map into the transfer directory's path.
PLTstatus copyModel(CopyRun& run, const std::string& location) {
  PLTstatus dstat = 0;
  feput_trace(run.label, "NAME [%s]", location.c_str());
  const std::string source = run.transferDir + run.sep + location;
  const std::string target = std::string(run.exmap ? run.exmap : "") + run.sep + location;
  const Account& a = run.account;
  if (x7CheckLink(run.target)) {
    integer rc = -1;
    dstat = _x3CreateLink(kWkBnch, 0, kWkBnch, a.host, a.user, a.host, a.user, source.c_str(), target.c_str(), 0, &rc,
                          run.mfail);
    if (failed(run.label, "_x3CreateLink", dstat, *run.mfail) || rc == 0) return dstat;
  } else {
    feput_trace(run.label, "before x3CopyWorklocDir");
  }
  dstat = _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, a.host, a.user, a.host, a.user, source.c_str(), target.c_str(),
                            nullptr, 0, run.mfail);
  failed(run.label, "_x3CopyWorklocDir", dstat, *run.mfail);
  return dstat;
}

// The structure file last, written beside its target and renamed over it, so that the
// exchange map never holds a half-copied one. The file beside is made new under its
// unique name and written through its own handle, so that nothing someone else put under
// that name is written through or renamed into the map.
PLTstatus copyStructure(CopyRun& run) {
  const Account& a = run.account;
  const std::string source = run.transferDir + run.sep + kStructure;
  const std::string target = std::string(run.exmap ? run.exmap : "") + run.sep + kStructure;
  feput_trace(run.label, "catia_transfer_file:%s", source.c_str());
  feput_trace(run.label, "catia_exchange_file:%s", target.c_str());
  x7::TempFile beside;
  PLTstatus dstat = 0;
  ftStatus_t ft = 0;
  if (PLTstatus named = x7::tempBeside(a.host, a.user, target, &beside, &dstat, &ft)) return named;
  if (dstat == 0 && ft == 0) dstat = ftTempTransferAsText(a.host, a.user, source.c_str(), beside.get(), &ft);
  if (dstat == 0 && ft != 0) *run.mfail = ft;
  if (dstat == 0 && ft == 0 && (ftTempRename(beside.get(), kStructure, &ft) != 0 || ft != 0)) *run.mfail = kFailed;
  return dstat;  // a file beside that was not renamed goes with its handle
}

PLTstatus copySupplierFiles(CopyRun& run, SetOfStrings inputSet) {
  PLTstatus dstat = 0;
  if (low_set_size(inputSet) > 0) {
    dstat = x7GetSvrExchgFileName(low_set_get_str(inputSet, 0), &run.exmap, run.mfail);
    if (failed(run.label, "x7GetSvrExchgFileName", dstat, *run.mfail)) return dstat;
    feput_trace(run.label, "exchange_map:%s", run.exmap ? run.exmap : "");
  }
  if ((dstat = run.account.fetch(run.label, run.mfail)) != 0 || *run.mfail != 0) return dstat;
  feput_trace(run.label, "SESSIONHOSTNAME = %s", run.account.host ? run.account.host : "");
  if ((dstat = transferDirectory(run)) != 0 || *run.mfail != 0) return dstat;
  if ((dstat = separator(run)) != 0 || *run.mfail != 0) return dstat;
  const std::string structure = run.transferDir + run.sep + kStructure;
  feput_trace(run.label, "Supplier input file is  '%s' on host '%s'", structure.c_str(),
              run.account.host ? run.account.host : "");
  dstat = x7ReadFileToObjMgr(run.account.host, run.account.user, structure.c_str(), &run.structure, run.mfail);
  if (failed(run.label, "x7ReadFileToObjMgr", dstat, *run.mfail)) return dstat;
  std::vector<std::string> locations;
  if ((dstat = checkLocations(run, &locations)) != 0 || *run.mfail != 0) return dstat;
  dstat = _x3DelFilesInExMap(kWkBnch, 0, kWkBnch, run.exmap ? run.exmap : "", run.mfail);
  if (failed(run.label, "_x3DelFilesInExMap", dstat, *run.mfail)) return dstat;
  dstat = _x3GetTargetCATIAPref(kWkBnch, 0, kWkBnch, &run.target, run.mfail);
  if (failed(run.label, "_x3GetTargetCATIAPref", dstat, *run.mfail)) return dstat;
  for (const std::string& loc : locations)
    if ((dstat = copyModel(run, loc)) != 0 || *run.mfail != 0) return dstat;
  return copyStructure(run);
}

}  // namespace

extern "C" PDMS_IMPL(x3CopysVYDFiles) {
  PDMS_BEGIN(x3CopysVYDFiles);
  CopyRun run(shape.label(), mfail);
  return shape.end(copySupplierFiles(run, inputSet));
}
METHOD_ENTRY(vydPdmSessnx3CopysVYDFiles)
