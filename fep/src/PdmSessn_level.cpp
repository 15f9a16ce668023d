// PdmSessn: the maximum level of a multi-level expansion, from the user's saved expansion
// settings, 10 without one.
#include <cstdlib>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" PLTstatus fepPdmSessng3GetMaxExpLevel(PLTconstString ClassName, integer* ExpLevel, integer* mfail);

extern "C" PLTstatus fepPdmSessng3GetMaxExpLevel(PLTconstString ClassName, integer* ExpLevel, integer* mfail) {
  static const char label[] = "PdmSessn:g3GetMaxExpLevel";
  PLTstatus dstat = Args("fepPdmSessng3GetMaxExpLevel", "PdmSessn")
                        .need(ClassName, "ClassName")
                        .need(ExpLevel, "ExpLevel")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj contextObj;
  auto body = [&]() -> PLTstatus {
    feput_trace(label, "Getting ExpCtxDialog object");
    G0_STEP(label, "GetPrefFromSesObj", _GetPrefFromSesObj("SavPref", 0, "SavPref", contextObj.out(), mfail));
    feput_trace(label, "Getting OmfSesObjExpLevel");
    // A session that saved no expansion settings has no level of its own.
    string expLevelStr = nullptr;
    if (contextObj.p)
      G0_CALL(label, "objGetAttribute", objGetAttribute(contextObj.p, "OmfSesObjExpLevel", &expLevelStr));
    *ExpLevel = expLevelStr ? static_cast<integer>(std::strtol(expLevelStr, nullptr, 10)) : 10;
    feput_trace(label, "expLevel= %d", static_cast<int>(*ExpLevel));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepPdmSessng3GetMaxExpLevel)
