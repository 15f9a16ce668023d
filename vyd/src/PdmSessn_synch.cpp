// PdmSessn: the structure synchronisation (x3SynchFromFile). The CAD side's product tree is
// read from its exchange file, offered to the validation exits when it asks so, walked and
// applied node by node, the workbench brought in line when it asks so, and written back
// beside the input as "syncout.vyd" with the run's outcome in "ROOT". There is no
// transaction around the run: each node handler brackets its own changes, so the nodes
// applied before a failing one stay applied and keep their results.
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_string.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/src/x3Synch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace pdms;

namespace {

struct Run {
  const char* label;
  integer* mfail;
  ExchangeFile file;
  SetOfObjects cache = nullptr;
  SetOfStrings stats = nullptr;
  int updateOk = 1;
  bool answer = false;  // the run got far enough to be answered
  Run(const char* l, integer* m) : label(l), mfail(m) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() {
    ulyObjDisposeAll(&cache);
    low_set_destroy(&stats);
  }
};

bool commandSays(sysObjSet* tree, const char* slotName) {
  return slot(sys_objset_obj_get(tree, "COMMAND"), slotName) == "1";
}

// The pre-pass: refusals marked at their nodes; a refused or failed pass ends the run
// before anything is applied. *stop when the walk is not to run.
PLTstatus validate(Run& r, sysObj* root, bool* stop) {
  int refused = 0;
  PLTstatus dstat = x7ValidatePartLevel(r.file.objMgr, root, &refused, r.mfail);
  if (dstat) return dstat;
  if (*r.mfail) sys_obj_slot_set(root, "ACTION_SUCCESS", "0");
  if (refused) {
    feput_trace(r.label, "At least one validation failed. Return to catia.");
    r.updateOk = 0;
  }
  sys_obj_slot_set(root, "VALIDATE_SUCCESS", refused ? "0" : "1");
  *stop = refused || *r.mfail;
  return 0;
}

PLTstatus runSteps(Run& r) {
  integer* mfail = r.mfail;
  sysObjSet* tree = r.file.objMgr;
  // A name without a directory part has no place for the answer: nothing is applied.
  string head = x7GetPathHead(r.file.account.host, nullptr, r.file.fileName);
  const bool placed = head && *head;
  nlsStrFree(head);
  if (!placed) {
    feput_trace(r.label, "The exchange file [%s] has no directory", r.file.fileName);
    *mfail = kFailed;
    return 0;
  }
  r.answer = true;
  PLTstatus dstat = x7StoreExchngMapInCom(tree, mfail);
  if (dstat || *mfail) return dstat;
  sysObj* root = sys_objset_obj_get(tree, "ROOT");
  if (commandSays(tree, "VALIDATE_V5_NODES")) {
    if (!root) {
      feput_trace(r.label, "No root object");
      return 0;
    }
    bool stop = false;
    if ((dstat = validate(r, root, &stop)) != 0 || stop) return dstat;
  }
  if (!root) {
    feput_trace(r.label, "No root object");
    return 0;
  }
  dstat = x7ProcessSynchTree(tree, "ROOT", &r.cache, &r.updateOk, &r.stats, mfail);
  if (dstat || *mfail) return dstat;
  if (commandSays(tree, "UPDATE_WB_NODES")) {
    integer wbFailed = 0;
    if ((dstat = x7UpdateWB(tree, &wbFailed)) != 0) return dstat;
    if (wbFailed) feput_trace(r.label, "Update of the CATIA-Workbench failed.");
  }
  return smSetSessionCurWindowId(r.file.earlier);
}

// "syncout.vyd" beside the input file, with the outcome in "ROOT". A tree without "ROOT"
// is not answered. The answer that cannot be written is the message's failure; nothing
// applied is undone for it.
PLTstatus writeAnswer(Run& r) {
  sysObjSet* tree = r.file.objMgr;
  sysObj* root = sys_objset_obj_get(tree, "ROOT");
  if (!root) return 0;
  sys_obj_slot_set(root, "ACTION_SUCCESS", *r.mfail ? "0" : r.updateOk ? "1" : "3");
  integer own = 0;
  PLTstatus dstat = x7SetStatsToRootObj(r.stats, root, &own);
  if (dstat) return dstat;
  string head = x7GetPathHead(r.file.account.host, nullptr, r.file.fileName);
  const std::string dir = head ? head : "";
  nlsStrFree(head);
  const std::string out = dir + (dir.rfind('/', 0) == 0 ? "/" : "\\") + "syncout.vyd";
  integer written = 0;
  dstat = x7WriteObjMgrToFile(r.file.account.host, r.file.account.user, out.c_str(), tree, &written);
  if (dstat == 0 && written) {
    feput_trace(r.label, "The answer [%s] could not be written", out.c_str());
    *r.mfail = kFailed;
  }
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3SynchFromFile) {
  PDMS_BEGIN(x3SynchFromFile);
  Run r(shape.label(), mfail);
  bool noName = false;
  PLTstatus dstat = workbenchPrologue(r.label, inputSet, true, &r.file, &noName, mfail);
  if (dstat == 0 && noName) *mfail = 0;
  if (dstat == 0 && *mfail && r.file.fileName && !noName) feput_trace(r.label, "Could not read object manager file");
  if (dstat || *mfail || noName) return shape.end(dstat);
  dstat = runSteps(r);
  if (dstat == 0 && r.answer) dstat = writeAnswer(r);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3SynchFromFile)
