// The commands' road to CATIA, written once for every command that asks CATIA to show
// something of the workbench.
#include "vyd/src/x0WkBnch_road.h"

#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch_ipc.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace x0road {

PLTstatus pending(const char* label, const char* className, string* value, integer* mfail) {
  Str commC;
  G0_CALL(label, "g7fepGetConstant g0CommC", getConstant(className, "g0CommC", commC));
  G0_STEP(label, "_g3GlobVarGet", _g3GlobVarGet("g0GenWB", 0, "g0GenWB", commC.c(), "g0CommStatus", value, mfail));
  return 0;
}

PLTstatus wayDown(const char* label, const char* itemObid, SetOfObjects rels, std::string& down, integer* mfail) {
  SetOfStrings way = nullptr;
  PLTstatus st = _x3GetWayToRoot("x0CTItem", 0, "x0CTItem", itemObid, rels, &way, mfail);
  for (int i = low_set_size(way) - 1; i >= 0; --i) append(down, low_set_get_str(way, i));
  low_set_destroy(&way);
  G0_STEP(label, "_x3GetWayToRoot", st);
  return 0;
}

bool isOpen(const char* value) { return same(value, "UNDEFINED") || same(value, "UNDEFINED_STATUS"); }

PLTstatus gate(const char* label, const char* className, const char* refusal, int* open, string* value,
               integer* mfail) {
  *open = 0;
  G0_STEP(label, "pending", pending(label, className, value, mfail));
  if (isOpen(*value)) {
    *open = 1;
    return 0;
  }
  G0_CALL(label, "uiShowText", uiShowText(refusal, nullptr, 1, *mfail, "x0WkBnch", label, __LINE__));
  return 0;
}

PLTstatus windowAndGate(const char* label, const char* className, const char* refusal, int* open, integer* mfail) {
  Str win, value;
  *open = 0;
  G0_STEP(label, "_g3GetWBSysVars", _g3GetWBSysVars("x0WkBnch", 0, "x0WkBnch", win.out(), mfail));
  if (win.c() && *win.c()) G0_CALL(label, "smSetSessionCurWindowId", smSetSessionCurWindowId(win.c()));
  G0_STEP(label, "gate", gate(label, className, refusal, open, value.out(), mfail));
  return 0;
}

PLTstatus target(const char* label, const char* className, string* system, integer* mfail) {
  G0_STEP(label, "_x3GetTargetCATIAPref", _x3GetTargetCATIAPref(className, 0, className, system, mfail));
  return 0;
}

namespace {

// The listener's host, address and port as registered; an unregistered one is shown by
// the lookup and fails by its mfail.
PLTstatus listener(const char* label, Str& host, Str& ip, Str& port, integer* mfail) {
  G0_STEP(label, "_g3GetPortAndHost",
          _g3GetPortAndHost("x0WkBnch", 0, "x0WkBnch", host.out(), ip.out(), port.out(), mfail));
  return 0;
}

PLTstatus toV4(const char* label, const Row& row, sysObjSet* request, integer* mfail) {
  if (row.workplane) {
    feput_trace(label, "Haven't received request yet; try XT0 communication ...");
    Str host, ip, port;
    G0_STEP(label, "listener", listener(label, host, ip, port, mfail));
  }
  SetOfStrings strings = vydut_conv_objmgr_to_strlist(request);
  PLTstatus st =
      _x3AssCmdSendObjMgr("x0WkBnch", 0, "x0WkBnch", row.command, row.failure, strings, mfail);
  vydut_strset_destroy(&strings);
  G0_STEP(label, "_x3AssCmdSendObjMgr", st);
  return 0;
}

PLTstatus toV5(const char* label, const Row& row, sysObjSet* request, integer* mfail) {
  Str path;
  G0_STEP(label, "x7WriteExchangeFile", x7WriteExchangeFile(request, row.file, path.out(), mfail));
  if (row.writeTwice) {
    // Written again where the first write put it: the exchange map's host, no user.
    string host = nullptr;
    G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&host, mfail));
    G0_STEP(label, "x7WriteObjMgrToFile", x7WriteObjMgrToFile(host, nullptr, path.c(), request, mfail));
  }
  const std::string order = std::string(row.order) + path.c();
  SetOfStrings args = low_set_create_str(1);
  low_set_add_str(args, order.c_str());
  PLTstatus st = x7SendOrderToV5(args, mfail);
  low_set_destroy(&args);
  G0_STEP(label, "x7SendOrderToV5", st);
  return 0;
}

}  // namespace

PLTstatus answerWorkplane(const char* label, sysObjSet* request, integer* mfail) {
  feput_trace(label, "Already received request from CATIA! Try 'Action->ToCatia' .. ");
  Str host, ip, port;
  Obj wb;
  G0_STEP(label, "listener", listener(label, host, ip, port, mfail));
  const integer portNumber = x0wb::portOf(port.c());
  G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb.out(), mfail));
  if (!wb.p) {
    feput_trace(label, "No WorkBenchObject");
    return PLT_ERR_NOMETHOD;
  }
  SetOfStrings strings = vydut_conv_objmgr_to_strlist(request);
  PLTstatus st = _x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", ip.c(), portNumber, 100, strings, mfail);
  vydut_strset_destroy(&strings);
  G0_STEP(label, "_x3AnswerToListener", st);
  G0_STEP(label, "_g3ChngCommState", _g3ChngCommState("x0WkBnch", 0, "x0WkBnch", "UNDEFINED", mfail));
  return 0;
}

PLTstatus send(const char* label, const Row& row, const char* system, sysObjSet* request, integer* mfail) {
  if (same(system, "V4")) return toV4(label, row, request, mfail);
  if (same(system, "V5")) return toV5(label, row, request, mfail);
  feput_trace(label, "Unsupported Target System: %s", system ? system : "");
  return 0;
}

}  // namespace x0road
