// PdmSessn: the frame of the query messages (their prologue run from the message's row of
// the frame table, the walk over the items a request names, "STATS", the write back and
// the window restore) and the existence query of parts (x3GetInfoForParts).
#include <cstring>
#include <set>
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace pdms {

Query::Query(const char* msg, const char* l, integer* m) : message(msg), label(l), row(messageRow(msg)), mfail(m) {}

Query::~Query() {
  for (string s : {fileName, wbWindow, saved}) nlsStrFree(s);
  sys_objset_rm(&objMgr);
  objDispose(wbObj);
}

PLTstatus Query::open(SetOfStrings inputSet) {
  if (row->prologue == Prologue::Connection) {
    PLTstatus dstat = x7PrepareConnection(inputSet, &objMgr, &cmd, &account.user, &account.host, &saved, &fileName,
                                          mfail);
    accountFetched_ = true;
    if (failed(label, "x7PrepareConnection", dstat, *mfail)) return dstat;
    proceed = fileName != nullptr && objMgr != nullptr;
    return 0;
  }
  for (const Step* s = row->steps; s && *s != Step::End; ++s) {
    bool stop = false;
    PLTstatus dstat = step(*s, inputSet, &stop);
    if (dstat != 0 || *mfail != 0 || stop) return dstat;
  }
  proceed = objMgr != nullptr;
  return 0;
}

PLTstatus Query::step(Step s, SetOfStrings inputSet, bool* stop) {
  PLTstatus dstat = 0;
  switch (s) {
    case Step::End:
    case Step::LaunchMessage:  // shown by the workbench step where the row has it
      return 0;
    case Step::InputSet:
      if (low_set_size(inputSet) < 1) {
        feput_trace(label, "To few parameters");
        *mfail = kFailed;
      }
      return 0;
    case Step::Workbench: {
      bool launchFailed = false;
      dstat = ensureWorkbench(label, &launchFailed, mfail);
      if (!launchFailed) return dstat;
      for (const Step* t = row->steps; *t != Step::End; ++t)
        if (*t == Step::LaunchMessage) {
          PLTstatus shown = showNoWorkbench(*mfail, label, __LINE__);
          return dstat != 0 ? dstat : shown;
        }
      return dstat;
    }
    case Step::FileName:
      dstat = x7GetSvrExchgFileName(low_set_get_str(inputSet, 0), &fileName, mfail);
      if (failed(label, "x7GetSvrExchgFileName", dstat, *mfail)) return dstat;
      if (sys_string_len(fileName) < 1) {
        feput_trace(label, "No Full Path entered");
        *stop = true;
      }
      return 0;
    case Step::WbObject:
      if ((dstat = workbenchObject(label, kWkBnch, &wbObj, mfail)) != 0 || *mfail != 0) return dstat;
      if (!wbObj) {
        feput_trace(label, "No WorkBenchObject");
        *mfail = kFailed;
      }
      return 0;
    case Step::SavedWindow:
      return currentWindow(&saved);
    case Step::CatiaWindow:
      if ((dstat = workbenchWindow(label, &wbWindow, mfail)) != 0 || *mfail != 0) return dstat;
      if ((dstat = smSetSessionCurWindowId(wbWindow)) != 0) feput_trace_failed(label, "smSetSessionCurWindowId");
      return dstat;
    case Step::Scope:
      dstat = x7SetDbScopeFrmPref(mfail);
      failed(label, "x7SetDbScopeFrmPref", dstat, *mfail);
      return dstat;
    case Step::User:
    case Step::Host:
      // The user and host come together: a row whose Part passes no user reads as the
      // session user too (see User::Unnamed).
      if (accountFetched_) return 0;
      accountFetched_ = true;
      return account.fetch(label, mfail);
    case Step::Read:
      dstat = x7ReadFileToObjMgr(account.host, account.user, fileName, &objMgr, mfail);
      if (failed(label, "x7ReadFileToObjMgr", dstat, *mfail)) return dstat;
      cmd = sys_objset_obj_get(objMgr, "COMMAND");
      return 0;
  }
  return 0;
}

PLTstatus Query::putStats(sysObj* root, SetOfStrings lines) const {
  if (!root) return 0;
  if (row->stats == Stats::Limit) {
    integer own = 0;
    PLTstatus dstat = x7SetStatsToRootObj(lines, root, &own);
    failed(label, "x7SetStatsToRootObj", dstat, own);
    return dstat;
  }
  if (row->stats == Stats::Appended)
    for (int i = 0; i < low_set_size(lines); ++i) sys_obj_slot_append(root, "STATS", low_set_get_str(lines, i));
  return 0;
}

PLTstatus Query::writeBack(integer* writeMfail) const {
  *writeMfail = 0;
  if (!objMgr) return 0;
  PLTstatus dstat = x7WriteObjMgrToFile(account.host, account.user, fileName, objMgr, writeMfail);
  failed(label, "x7WriteObjMgrToFile", dstat, *writeMfail);
  return dstat;
}

PLTstatus Query::restoreSaved(bool raiseBrowser) const {
  PLTstatus dstat = raiseBrowser ? uiActivateBrowserWindow() : 0;
  if (dstat == 0) dstat = smSetSessionCurWindowId(saved);
  if (dstat != 0) feput_trace_failed(label, "smSetSessionCurWindowId");
  return dstat;
}

PLTstatus walkItems(sysObjSet* objMgr, Walk kind, const char* link, const integer* mfail, Visit visit, void* data) {
  if (!link) return 0;
  if (kind == Walk::ItemList || kind == Walk::Slots) {
    const char* list = sys_obj_slotvalue_get(sys_objset_obj_get(objMgr, "ROOT"), link);
    int n = 0;
    char** keys = nullptr;
    if (list) sys_strlist_split(list, &n, &keys);
    PLTstatus dstat = 0;
    for (int i = 0; i < n && dstat == 0 && *mfail == 0; ++i)
      dstat = visit(data, keys[i], sys_objset_obj_get(objMgr, keys[i]));
    sys_strlist_split_free(n, keys);
    return dstat;
  }
  if (kind != Walk::OperationChain && kind != Walk::ItemChain && kind != Walk::DataChain) return 0;
  sysObj* from = sys_objset_obj_get(objMgr, kind == Walk::DataChain ? "COMMAND" : "ROOT");
  std::set<std::string> walked;
  for (std::string key = slot(from, link);;) {
    sysObj* obj = key.empty() ? nullptr : sys_objset_obj_get(objMgr, key.c_str());
    if (!obj) return 0;
    if (!walked.insert(key).second) {
      feput_trace("walkItems", "The chain leads back to '%s'", key.c_str());
      return 0;
    }
    PLTstatus dstat = visit(data, key.c_str(), obj);
    if (dstat != 0 || *mfail != 0) return dstat;
    key = slot(obj, link);
  }
}

}  // namespace pdms

using namespace pdms;

namespace {

// One item of the existence query: its part looked up by number, the answer in the item.
PLTstatus answerPart(const char* label, sysObj* item, integer* mfail) {
  int isStandard = 0, exists = 0;
  string cls = nullptr, obid = nullptr;
  // A key without object, or an item without "PARTNUMBER", reaches the stub as a missing
  // part number: the stub refuses it (10) and nothing is written.
  PLTstatus dstat = _x3GetStandardPartInfo(kWkBnch, 0, kWkBnch, sys_obj_slotvalue_get(item, "PARTNUMBER"), &isStandard,
                                           &exists, &cls, &obid, mfail);
  if (!failed(label, "_x3GetStandardPartInfo", dstat, *mfail)) {
    sys_obj_slot_set(item, "PART_EXISTS", exists == 1 ? "1" : "0");
    sys_obj_slot_set(item, "IS_STD_PART", isStandard == 1 ? "1" : "0");
    if (cls) sys_obj_slot_set(item, "CLASSNAME", cls);
    if (obid) sys_obj_slot_set(item, "OBID", obid);
  }
  nlsStrFree(cls);
  nlsStrFree(obid);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3GetInfoForParts) {
  PDMS_BEGIN(x3GetInfoForParts);
  Query q("x3GetInfoForParts", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed) return shape.end(dstat);
  dstat = walkItems(q, mfail, [&](const char*, sysObj* item) { return answerPart(q.label, item, mfail); });
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  // A file without ROOT goes back as it was read.
  sys_obj_slot_set(sys_objset_obj_get(q.objMgr, "ROOT"), "ACTION_SUCCESS", "1");
  dstat = q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetInfoForParts)
