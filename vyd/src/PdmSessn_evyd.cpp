// PdmSessn: the e-variant save (x3UpdateForEVYD). The structure text arrives as lines, is
// read into an object manager, goes through the e-variant steps and is answered by a
// ticket of lines. No frame of its own: each step brackets its own changes, so what a
// step committed before a later failure stays.
#include <string>
#include <vector>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7pcEVYD.h"
#include "vyd/vydutil/x7pcEVYD_text.h"

using namespace pdms;

namespace {

// The ticket: the warnings and errors the steps collected, and SUCCESS "0" when there is
// an error or a step failed, else "1"; one line per slot after the object line.
SetOfStrings ticketLines(sysObjSet* objs, bool stepFailed) {
  sysObj* parsed = sys_objset_obj_get(objs, "TICKET_EVYD");
  sysObjSet* ticket = sys_objset_create();
  sysObj* out = nullptr;
  sys_objset_obj_create(ticket, "TICKET_EVYD", &out);
  for (const char* list : {"WARNINGS", "ERRORS"})
    if (listLength(parsed, list) > 0) sys_obj_slot_set(out, list, sys_obj_slotvalue_get(parsed, list));
  sys_obj_slot_set(out, "SUCCESS", stepFailed || listLength(parsed, "ERRORS") > 0 ? "0" : "1");
  SetOfStrings lines = low_set_create_str(4);
  low_set_add_str(lines, "@TICKET_EVYD");
  sysHTabGenCursor* cur = nullptr;
  while (sys_obj_slot_cursor_next(out, &cur))
    low_set_add_str(lines, (std::string("{") + sys_obj_slotname_cget(cur) + "} " + sys_obj_slotvalue_cget(cur)).c_str());
  sys_obj_slot_cursor_rm(&cur);
  sys_objset_rm(&ticket);
  return lines;
}

// The three e-variant steps in order; the first failure ends them.
PLTstatus evariantSteps(const char* label, sysObjSet* objs, integer* mfail) {
  PLTstatus dstat = x7PrcV5UpdFileEVYD(objs, "ROOT", mfail);
  if (failed(label, "x7PrcV5UpdFileEVYD", dstat, *mfail)) return dstat;
  dstat = x7PrcV5UpdateFileEVYDPost(objs, "ROOT", mfail);
  if (failed(label, "x7PrcV5UpdateFileEVYDPost", dstat, *mfail)) return dstat;
  MetaPtr meta = nullptr;
  if ((dstat = oiMetaGetDefaultMeta(&meta)) != 0) return dstat;
  // The objects are taken first: a text of the pass may add the ticket to the set walked.
  std::vector<sysObj*> all;
  sysHTabGenCursor* cur = nullptr;
  while (sys_objset_cursor_next(objs, &cur)) all.push_back(sys_objset_obj_cget(cur));
  sys_objset_cursor_rm(&cur);
  for (size_t i = 0; dstat == 0 && *mfail == 0 && i < all.size(); ++i) {
    dstat = x7PrcV5DeletedPartsEVYD(objs, all[i], meta, mfail);
    failed(label, "x7PrcV5DeletedPartsEVYD", dstat, *mfail);
  }
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydPdmSessnx3UpdateForEVYD(PLTconstString className, SetOfStrings structureFile,
                                                SetOfStrings* ticketObject, integer* mfail) {
  static const char impl[] = "vydPdmSessnx3UpdateForEVYD";
  if (PLTstatus a = checkArgs(impl, __LINE__, className, structureFile, ticketObject, mfail, "structureFile",
                              "ticketObject"))
    return a;
  Shape shape(impl, "PdmSessn:x3UpdateForEVYD", ticketObject, mfail);
  sysObjSet* objs = evyd::readStructure(structureFile);
  PLTstatus dstat = evariantSteps(shape.label(), objs, mfail);
  if (dstat == 0) *ticketObject = ticketLines(objs, *mfail != 0);
  sys_objset_rm(&objs);
  // A failure reaches the CAD side through SUCCESS and ERRORS only.
  if (dstat == 0) *mfail = 0;
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3UpdateForEVYD)
