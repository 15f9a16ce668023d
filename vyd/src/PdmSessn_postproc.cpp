// PdmSessn: the site's post-processing of the products CATIA created (x3PostProcCreatePrds):
// each listed part and its product handed to the workbench class's exit, one line per part
// for CATIA, and whether every exit accepted its part.
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"

using namespace pdms;

namespace {

// The line of a refused part, the catalogue text itself (nothing is shown).
PLTstatus refusalLine(const char* partNumber, string* text) {
  NVSET params = nullptr;
  PLTstatus dstat = dlow_nvs_set(&params, "PARTNUMBER", partNumber);
  if (dstat == 0) dstat = nlsGetText("95x0WkBnch010", params, text);
  dlow_nvs_destroy(&params);
  return dstat;
}

// One part; *refused when its exit refused it.
PLTstatus postProcess(Query& q, sysObj* part, SetOfStrings* lines, bool* refused) {
  const char* prdKey = sys_obj_slotvalue_get(part, "PRODUCT");
  sysObj* prd = prdKey && *prdKey ? sys_objset_obj_get(q.objMgr, prdKey) : nullptr;
  const char* partNumber = sys_obj_slotvalue_get(part, "PARTNUMBER");
  if (!prd) {
    feput_trace(q.label, "no product for part: %s", partNumber ? partNumber : "");
    *q.mfail = kFailed;
    return 0;
  }
  // A part or product without one of its required values is refused by the stub (10).
  PLTstatus dstat = _x3PostProcCreatePrd(
      kWkBnch, 0, kWkBnch, partNumber, sys_obj_slotvalue_get(part, "CLASSNAME"), sys_obj_slotvalue_get(part, "OBID"),
      sys_obj_slotvalue_get(part, "DB_NAME"), sys_obj_slotvalue_get(prd, "CLASSNAME"),
      sys_obj_slotvalue_get(prd, "OBID"), sys_obj_slotvalue_get(prd, "DB_NAME"), lines, q.mfail);
  if (dstat != 0) {
    feput_trace_failed(q.label, "_x3PostProcCreatePrd");
    return dstat;
  }
  string text = nullptr;
  if (*q.mfail != 0) {
    *q.mfail = 0;
    *refused = true;
    dstat = refusalLine(partNumber, &text);
  } else {
    // The exit's report on the part is the last text it showed.
    dstat = uiGetLastText(&text);
  }
  if (dstat == 0) {
    low_trimwr(text);
    low_set_add_str(*lines, text ? text : "");
  } else {
    feput_trace_failed(q.label, "the part's line");
  }
  nlsStrFree(text);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3PostProcCreatePrds) {
  PDMS_BEGIN(x3PostProcCreatePrds);
  Query q("x3PostProcCreatePrds", shape.label(), mfail);
  SetOfStrings lines = low_set_create_str(4);
  bool refused = false;
  PLTstatus dstat = q.open(inputSet);
  if (dstat == 0 && *mfail == 0 && q.proceed)
    dstat = walkItems(q, mfail, [&](const char*, sysObj* part) { return postProcess(q, part, &lines, &refused); });
  // A refusal of the message's own steps still answers with the lines so far.
  if (dstat == 0) {
    if (sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT")) {
      if (*mfail == 0) sys_obj_slot_set(root, "ACTION_SUCCESS", refused ? "3" : "1");
      dstat = q.putStats(root, lines);
    }
    integer writeMfail = 0;
    if (dstat == 0) dstat = q.writeBack(&writeMfail);
  }
  low_set_destroy(&lines);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3PostProcCreatePrds)
