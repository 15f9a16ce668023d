// PdmSessn: the site's check of the names of a CATIA archive and its sub-assemblies before
// the CAD side goes on with the archive (x3ValidateArchive): the root and then each
// sub-assembly handed to the workbench class's exit with the archive's root number, and
// every object the site refuses marked.
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"

using namespace pdms;

namespace {

struct Set {
  NVSET s = nullptr;
  Set() = default;
  Set(const Set&) = delete;
  Set& operator=(const Set&) = delete;
  ~Set() { dlow_nvs_destroy(&s); }
};

// The slot's value under its name; a missing slot gives a name without value.
PLTstatus put(NVSET* set, const char* name, sysObj* from) {
  return dlow_nvs_set(set, name, sys_obj_slotvalue_get(from, name));
}

// The exit's verdict on one object: its refusal (mfail 1001) marks the object; no other
// mfail of the exit is looked at.
PLTstatus judge(const char* label, const char* rootNumber, NVSET set, sysObj* obj, integer* mfail) {
  // A root number or a set that is none is refused by the stub (10), ending the request.
  PLTstatus dstat = _x3ValArcNames(kWkBnch, 0, kWkBnch, rootNumber, set, mfail);
  if (dstat != 0) {
    feput_trace_failed(label, "_x3ValArcNames");
    return dstat;
  }
  if (*mfail == kFailed) sys_obj_slot_set(obj, "VALIDATION_FAILED", "1");
  *mfail = 0;
  return 0;
}

PLTstatus validate(Query& q, sysObj* root) {
  const bool standAlone = slot(root, "IS_STAND_ALONE") == "1";
  const char* number = sys_obj_slotvalue_get(root, standAlone ? "ORIG_PART_NUMBER" : "PARENT_PARTNUMBER");
  PLTstatus dstat = 0;
  {
    Set r;
    dstat = dlow_nvs_set(&r.s, "IS_ARCHIVE_ROOT", "1");
    if (dstat == 0) dstat = put(&r.s, "FILENAME", root);
    if (dstat == 0) dstat = put(&r.s, "PARTNUMBER", root);
    if (dstat == 0 && sys_obj_slot_exists(root, "CREATEARCHIVE")) dstat = put(&r.s, "CREATEARCHIVE", root);
    if (dstat == 0 && standAlone) dstat = dlow_nvs_set(&r.s, "ORIG_PART_NUMBER", number);
    if (dstat != 0) {
      feput_trace_failed(q.label, "dlow_nvs_set");
      return dstat;
    }
    if ((dstat = judge(q.label, number, r.s, root, q.mfail)) != 0) return dstat;
  }
  return walkItems(q, q.mfail, [&](const char*, sysObj* sub) -> PLTstatus {
    if (!sub) return 0;
    Set s;
    PLTstatus st = 0;
    sysHTabGenCursor* cur = nullptr;
    while (st == 0 && sys_obj_slot_cursor_next(sub, &cur))
      st = dlow_nvs_set(&s.s, sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur));
    sys_obj_slot_cursor_rm(&cur);
    if (st == 0 && standAlone) st = dlow_nvs_set(&s.s, "ORIG_PART_NUMBER", number);
    if (st != 0) {
      feput_trace_failed(q.label, "dlow_nvs_set");
      return st;
    }
    return judge(q.label, number, s.s, sub, q.mfail);
  });
}

}  // namespace

extern "C" PDMS_IMPL(x3ValidateArchive) {
  PDMS_BEGIN(x3ValidateArchive);
  Query q("x3ValidateArchive", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  if (!q.proceed) {
    feput_trace(q.label, "Validate exchange file not found -");
    *mfail = kFailed;
    return shape.end(0);
  }
  sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
  if (!root) {
    feput_trace(q.label, "Could not get Root object");
    *mfail = kFailed;
    return shape.end(0);
  }
  if ((dstat = validate(q, root)) != 0 || *mfail != 0) return shape.end(dstat);
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  dstat = q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3ValidateArchive)
