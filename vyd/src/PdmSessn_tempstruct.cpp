// PdmSessn: the requests of CATIA for a structure that the user picks in the workbench
// (x3UsePdmStructure, x3AddTempV5) and their withdrawal (x3CancelUsePdmStruct,
// x3CancelV5AddTemp). The request is only made pending here; the workbench's transfer to
// CATIA serves it.
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace pdms;

namespace {

// The two constants of this type hold all that differs between the two requests; tempRequest and
// workbenchFor are shared. message is also the key given to restoresAt and answersAt, so it must
// stay the exact message name.
struct TempKind {
  const char* message;
  const char* workMode;
  const char* tooFew;
  bool launches;  // opens a missing workbench instead of failing
};

// Owns what one request acquires, so every early return in tempRequest and workbenchFor can leave
// without cleaning up. label and mfail are borrowed from the caller and must outlive it.
struct TempRun {
  const char* label;
  integer* mfail;
  string fileName = nullptr, earlier = nullptr, wbWindow = nullptr;
  ObjectPtr wbObj = nullptr;
  Account account;
  sysObjSet* objMgr = nullptr;
  SetOfStrings strings = nullptr;
  TempRun(const char* l, integer* m) : label(l), mfail(m) {}
  ~TempRun() {
    for (string s : {fileName, earlier, wbWindow}) nlsStrFree(s);
    objDispose(wbObj);
    sys_objset_rm(&objMgr);
    low_set_destroy(&strings);
  }
};

// The workbench: fetched (none fails) or, for a temporary V5 structure, launched when
// missing; its window current, the earlier one kept.
PLTstatus workbenchFor(const TempKind& kind, TempRun& run) {
  PLTstatus dstat = 0;
  if (kind.launches) {
    bool launchFailed = false;
    // Read ahead of ensureWorkbench, so that the window kept is the one from before any launch.
    if ((dstat = currentWindow(&run.earlier)) != 0) return dstat;
    if ((dstat = ensureWorkbench(run.label, &launchFailed, run.mfail)) != 0 || *run.mfail != 0) return dstat;
  } else {
    // The object serves here only as proof that a workbench exists; the request itself is sent to
    // the class kWkBnch.
    if ((dstat = workbenchObject(run.label, kWkBnch, &run.wbObj, run.mfail)) != 0 || *run.mfail != 0) return dstat;
    if (!run.wbObj) {
      feput_trace(run.label, "No WorkBenchObject");
      *run.mfail = kFailed;
      return 0;
    }
  }
  if ((dstat = workbenchWindow(run.label, &run.wbWindow, run.mfail)) != 0 || *run.mfail != 0) return dstat;
  // Last chance to note the earlier window, as the next statement replaces it. The launching kind
  // has done so already.
  if (!kind.launches && (dstat = currentWindow(&run.earlier)) != 0) return dstat;
  return smSetSessionCurWindowId(run.wbWindow);
}

// Failure travels two ways: the returned status and *mfail. Each step runs only while both are 0,
// so a return of 0 alone does not mean that the request was made.
PLTstatus tempRequest(const TempKind& kind, TempRun& run, SetOfStrings inputSet) {
  if (low_set_size(inputSet) < 1) {
    feput_trace(run.label, "%s", kind.tooFew);
    *run.mfail = kFailed;
    return 0;
  }
  PLTstatus dstat = x7GetSvrExchgFileName(low_set_get_str(inputSet, 0), &run.fileName, run.mfail);
  if (failed(run.label, "x7GetSvrExchgFileName", dstat, *run.mfail)) return dstat;
  if ((dstat = workbenchFor(kind, run)) != 0 || *run.mfail != 0) return dstat;
  dstat = x7SetDbScopeFrmPref(run.mfail);
  if (failed(run.label, "x7SetDbScopeFrmPref", dstat, *run.mfail)) return dstat;
  // Must precede the read: host and user locate the exchange file here and again when the answer
  // is written.
  if ((dstat = run.account.fetch(run.label, run.mfail)) != 0 || *run.mfail != 0) return dstat;
  dstat = x7ReadFileToObjMgr(run.account.host, run.account.user, run.fileName, &run.objMgr, run.mfail);
  if (failed(run.label, "x7ReadFileToObjMgr", dstat, *run.mfail)) return dstat;
  dstat = x7StoreExchngMapInCom(run.objMgr, run.mfail);
  if (failed(run.label, "x7StoreExchngMapInCom", dstat, *run.mfail)) return dstat;
  // A request without ROOT is handed over all the same; its answer then carries no slot.
  sysObj* root = sys_objset_obj_get(run.objMgr, "ROOT");
  // Built before ACTION_SUCCESS is set below, so the strings come from the request without that
  // mark.
  run.strings = vydut_conv_objmgr_to_strlist(run.objMgr);
  dstat = _x3InitiateReadTmpMsg(kWkBnch, 0, kWkBnch, kind.workMode, run.strings, run.mfail);
  if (failed(run.label, "_x3InitiateReadTmpMsg", dstat, *run.mfail)) return dstat;
  // A failing switch back ends the request before the answer is written, although the workbench
  // already has it.
  if (restoresAt(kind.message, At::Success) && (dstat = smSetSessionCurWindowId(run.earlier)) != 0) return dstat;
  if (!answersAt(kind.message, At::Success)) return 0;
  // Set only once _x3InitiateReadTmpMsg has taken the request. The value is "2", where x3Compare
  // writes "1" into the same slot.
  if (root) sys_obj_slot_set(root, "ACTION_SUCCESS", "2");
  dstat = x7WriteObjMgrToFile(run.account.host, run.account.user, run.fileName, run.objMgr, run.mfail);
  // The result can be ignored because nothing follows: dstat is returned and *mfail keeps the
  // write's failure.
  failed(run.label, "x7WriteObjMgrToFile", dstat, *run.mfail);
  return dstat;
}

const TempKind kUsePdm{"x3UsePdmStructure", "ASSEMBLY_USEPDMSTRUCTURE", "To few parameters for x3UsePdmStructure", false};
const TempKind kAddTemp{"x3AddTempV5", "ASSEMBLY_TMP_READ_V5", "To few parameters for x3AddTempV5", true};

}  // namespace

#define PDMS_TEMP(msg, kind)                                    \
  extern "C" PDMS_IMPL(msg) {                                   \
    PDMS_BEGIN(msg);                                            \
    TempRun run(shape.label(), mfail);                          \
    return shape.end(tempRequest(kind, run, inputSet));         \
  }                                                             \
  METHOD_ENTRY(vydPdmSessn##msg)

PDMS_TEMP(x3UsePdmStructure, kUsePdm)
PDMS_TEMP(x3AddTempV5, kAddTemp)

extern "C" PDMS_IMPL(x3CancelUsePdmStruct) {
  PDMS_BEGIN(x3CancelUsePdmStruct);
  // inputSet is not handed on. The two cancels differ only in the message name and the code before
  // "PdmSessn010".
  return shape.end(cancelRequest("x3CancelUsePdmStruct", shape.label(), "89PdmSessn010", true, mfail));
}
METHOD_ENTRY(vydPdmSessnx3CancelUsePdmStruct)

extern "C" PDMS_IMPL(x3CancelV5AddTemp) {
  PDMS_BEGIN(x3CancelV5AddTemp);
  return shape.end(cancelRequest("x3CancelV5AddTemp", shape.label(), "86PdmSessn010", true, mfail));
}
METHOD_ENTRY(vydPdmSessnx3CancelV5AddTemp)
