// The commands' road to CATIA, written once for every command that asks CATIA to show
// something of the workbench.
#include "vyd/src/x0WkBnch_road.h"

#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace x0road {

PLTstatus gate(const char* label, const char* className, const char* refusal, int* open, string* pending,
               integer* mfail) {
  Str commC;
  *open = 0;
  G0_CALL(label, "g7fepGetConstant g0CommC", getConstant(className, "g0CommC", commC));
  G0_STEP(label, "_g3GlobVarGet",
          _g3GlobVarGet("g0GenWB", 0, "g0GenWB", commC.c(), "g0CommStatus", pending, mfail));
  if (same(*pending, "UNDEFINED") || same(*pending, "UNDEFINED_STATUS")) {
    *open = 1;
    return 0;
  }
  G0_CALL(label, "uiShowText", uiShowText(refusal, nullptr, 1, *mfail, "x0WkBnch", label, __LINE__));
  return 0;
}

PLTstatus target(const char* label, const char* className, string* system, integer* mfail) {
  G0_STEP(label, "_x3GetTargetCATIAPref", _x3GetTargetCATIAPref(className, 0, className, system, mfail));
  return 0;
}

namespace {

PLTstatus toV4(const char* label, const Row& row, sysObjSet* request, integer* mfail) {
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

PLTstatus send(const char* label, const Row& row, const char* system, sysObjSet* request, integer* mfail) {
  if (same(system, "V4")) return toV4(label, row, request, mfail);
  if (same(system, "V5")) return toV5(label, row, request, mfail);
  feput_trace(label, "Unsupported Target System: %s", system ? system : "");
  return 0;
}

}  // namespace x0road
