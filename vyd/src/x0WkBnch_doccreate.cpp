// x0WkBnch: the CAD side's requests for new documents (x3InitiateDocCreateMsg,
// x3DocCreateMsg, x3DocCreateCustomMsg, x3InitiateDocMulCreMsg). The standard create makes
// the model at once through the file class's create dialog; the customer variant and the
// multi-document create keep the request for the drop of a document that follows.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x0WkBnch_ipc.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

using namespace g0tree;
using namespace x0wb;

PLTstatus checkArgs(const char* func, PLTconstString cls, PLTconstString mode, SetOfStrings set, integer* mfail) {
  return Args(func, kUnit)
      .need(cls, "className")
      .need(mode, "vWorkMode")
      .need(set, "vStrSet")
      .need(mfail, "mfail")
      .result();
}

// The request's object manager, or mfail 1001 when the string set holds none.
bool haveRequest(const Request& req, const char* label, integer* mfail) {
  if (req.p) return true;
  feput_trace(label, "no ObjMgr!");
  *mfail = kFailed;
  return false;
}

// The pending request, in the group that the constant g0CommC of the class names.
PLTstatus storeCommStatus(const char* label, PLTconstString cls, PLTconstString mode, integer* mfail) {
  Str comm;
  G0_CALL(label, "g7fepGetConstant g0CommC", getConstant(cls, "g0CommC", comm));
  G0_STEP(label, "_g3GlobVarPut g0CommStatus",
          _g3GlobVarPut(kGenWB, 0, kGenWB, comm.c() ? comm.c() : "", "g0CommStatus", mode, mfail));
  return 0;
}

const char kCreate[] = "x0WkBnch:x3DocCreateMsg";
const char kCustom[] = "x0WkBnch:x3DocCreateCustomMsg";
const char kMulti[] = "x0WkBnch:x3InitiateDocMulCreMsg";
const char kInitiate[] = "x0WkBnch:x3InitiateDocCreateMsg";

// One model from the first component; the model information is the last component's.
PLTstatus createSteps(const Request& req, integer* mfail) {
  Strs ids, locs, projects, descriptions;
  NVSET info = nullptr;
  Obj item;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(kCreate, "x7ReadDocComps",
            x7ReadDocComps(req.p, "ROOT", &ids.p, &locs.p, &projects.p, &descriptions.p, &info, mfail));
    if (locs.size() > 1) feput_trace(kCreate, "*** warning - too much extlocs=%d ***", locs.size());
    G0_STEP(kCreate, "_ConstructItem x0CTMod", _ConstructItem("x0CTMod", 0, "x0CTMod", item.out(), mfail));
    G0_STEP(kCreate, "_x3CreateModelFromCatiaAtClass",
            _x3CreateModelFromCatiaAtClass(nullptr, 0, item.p, locs.at(0), projects.at(0), descriptions.at(0), info,
                                           mfail));
    return 0;
  };
  PLTstatus dstat = steps();
  dlow_nvs_destroy(&info);
  return dstat;
}

PLTstatus multiSteps(PLTconstString cls, PLTconstString mode, SetOfStrings set, integer* mfail) {
  Obj item;
  Str winId;
  G0_STEP(kMulti, "_ConstructItem x0ObjMgr", _ConstructItem("x0ObjMgr", 0, "x0ObjMgr", item.out(), mfail));
  // The request as received: the multi-document creation reads objects the intake never does.
  G0_CALL(kMulti, "objSetList x0ObjMgrSet", objSetList(item.p, "x0ObjMgrSet", set));
  G0_STEP(kMulti, "_g3GlobPtrPut x0ObjMgr", _g3GlobPtrPut(cls, 0, cls, "x0ObjMgr", item.p, mfail));
  G0_CALL(kMulti, "storeCommStatus", storeCommStatus(kMulti, cls, mode, mfail));
  if (*mfail != 0) return 0;
  G0_STEP(kMulti, "_g3GetWBSysVars", _g3GetWBSysVars(kWkBnch, 0, kWkBnch, winId.out(), mfail));
  if (winId.c() && *winId.c()) {
    G0_CALL(kMulti, "smSetSessionCurWindowId", smSetSessionCurWindowId(winId.c()));
    G0_CALL(kMulti, "uiRemoveAllObjects", uiRemoveAllObjects());
  }
  G0_CALL(kMulti, "uiShowText",
          uiShowText("74x0WkBnch004", nullptr, 1, *mfail, kUnit, "vydx0WkBnchx3InitiateDocMulCreMsg", __LINE__));
  G0_STEP(kMulti, "_g3GlobVarPut g0ExpDeexp", _g3GlobVarPut(kGenWB, 0, kGenWB, "x0WBInfo", "g0ExpDeexp", "+", mfail));
  return 0;
}

// The frame of the three requests that read the object manager: the browser window is
// activated on every way out after the argument check.
template <class Steps>
PLTstatus withRequest(const char* func, const char* label, PLTconstString cls, PLTconstString mode, SetOfStrings set,
                      integer* mfail, Steps steps) {
  PLTstatus dstat = checkArgs(func, cls, mode, set, mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  {
    Request req(set);
    if (haveRequest(req, label, mfail)) dstat = steps(req);
  }
  uiActivateBrowserWindow();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3InitiateDocCreateMsg(PLTconstString className, PLTconstString vWorkMode,
                                                      SetOfStrings vStrSet, integer* mfail) {
  PLTstatus dstat = checkArgs("vydx0WkBnchx3InitiateDocCreateMsg", className, vWorkMode, vStrSet, mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(kInitiate);
  *mfail = 0;
  int custom = 0;
  dstat = _x3UseCustomDocCreate(kWkBnch, 0, kWkBnch, &custom, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = custom == 0 ? _x3DocCreateMsg(className, 0, className, vWorkMode, vStrSet, mfail)
                        : _x3DocCreateCustomMsg(className, 0, className, vWorkMode, vStrSet, mfail);
  feput_trace_end(kInitiate, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3DocCreateMsg(PLTconstString className, PLTconstString vWorkMode,
                                              SetOfStrings vStrSet, integer* mfail) {
  return withRequest("vydx0WkBnchx3DocCreateMsg", kCreate, className, vWorkMode, vStrSet, mfail,
                     [&](const Request& req) { return createSteps(req, mfail); });
}

extern "C" PLTstatus vydx0WkBnchx3DocCreateCustomMsg(PLTconstString className, PLTconstString vWorkMode,
                                                    SetOfStrings vStrSet, integer* mfail) {
  return withRequest("vydx0WkBnchx3DocCreateCustomMsg", kCustom, className, vWorkMode, vStrSet, mfail,
                     [&](const Request& req) -> PLTstatus {
                       G0_CALL(kCustom, "storeCommStatus", storeCommStatus(kCustom, className, vWorkMode, mfail));
                       if (*mfail != 0) return 0;
                       G0_STEP(kCustom, "x7SetCmpExtLocs", x7SetCmpExtLocs(req.p, mfail));
                       return 0;
                     });
}

extern "C" PLTstatus vydx0WkBnchx3InitiateDocMulCreMsg(PLTconstString ClassName, PLTconstString vWorkMode,
                                                      SetOfStrings vStrSet, integer* mfail) {
  return withRequest("vydx0WkBnchx3InitiateDocMulCreMsg", kMulti, ClassName, vWorkMode, vStrSet, mfail,
                     [&](const Request&) { return multiSteps(ClassName, vWorkMode, vStrSet, mfail); });
}

METHOD_ENTRY(vydx0WkBnchx3InitiateDocCreateMsg)
METHOD_ENTRY(vydx0WkBnchx3DocCreateMsg)
METHOD_ENTRY(vydx0WkBnchx3DocCreateCustomMsg)
METHOD_ENTRY(vydx0WkBnchx3InitiateDocMulCreMsg)
