// x0WkBnch: where the workbench stands, shown to the user: the title of its window (the
// class's two title texts, the target CATIA system, the listener's host and port), rebuilt
// from the current values on every call, and the version texts of the generic layer and
// the product in one message. Both activate the browser window on every way out.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kGenWB;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" {
PLTstatus vydx0WkBnchx3DisplayWBTitle(PLTconstString ClassName, PLTconstString sTargetSystem, integer* mfail);
PLTstatus vydx0WkBnchx3HelpOnProduct(PLTconstString className, integer* mfail);
}

namespace {

std::string orEmpty(const Str& s) { return s.c() ? s.c() : ""; }

PLTstatus constant(const char* label, const char* cls, const char* name, Str& value, integer* mfail) {
  G0_STEP(label, name, g7fepGetConstant(cls, name, value.out(), mfail));
  return 0;
}

PLTstatus title(const char* label, const char* cls, const char* target, integer* mfail) {
  Str comm, info, win, host, port, second, first;
  if (PLTstatus dstat = constant(label, cls, "g0CommC", comm, mfail); dstat || *mfail) return dstat;
  if (PLTstatus dstat = constant(label, cls, "g0WBInfoC", info, mfail); dstat || *mfail) return dstat;
  G0_STEP(label, "_g3GlobVarGet g0CatWBId",
          _g3GlobVarGet(cls, 0, cls, orEmpty(info).c_str(), "g0CatWBId", win.out(), mfail));
  if (!win.c()) {
    feput_trace(label, "The workbench has no window");
    return 0;
  }
  G0_STEP(label, "_g3GlobVarGet g0LstnrHost",
          _g3GlobVarGet(kGenWB, 0, kGenWB, orEmpty(comm).c_str(), "g0LstnrHost", host.out(), mfail));
  G0_STEP(label, "_g3GlobVarGet g0LstnrPort",
          _g3GlobVarGet(kGenWB, 0, kGenWB, orEmpty(comm).c_str(), "g0LstnrPort", port.out(), mfail));
  if (PLTstatus dstat = constant(label, cls, "g0WkBnchTitleC", second, mfail); dstat || *mfail) return dstat;
  if (PLTstatus dstat = constant(label, cls, "g0WorkBenchTitleC", first, mfail); dstat || *mfail) return dstat;
  int exists = 0;
  G0_CALL(label, "uiDoesWindowExist", uiDoesWindowExist(win.c(), &exists));
  if (exists != 1) {
    feput_trace(label, "The workbench window is closed");
    return 0;
  }
  // A listener that has not reported yet leaves its host or port empty in the title.
  const std::string text =
      " " + orEmpty(first) + " " + target + " (" + orEmpty(second) + " " + orEmpty(host) + " " + orEmpty(port) + ")";
  G0_CALL(label, "smSetSessionCurWindowId", smSetSessionCurWindowId(win.c()));
  G0_CALL(label, "uiSetWindowTitle", uiSetWindowTitle(text.c_str()));
  return 0;
}

// With the component data model the first line of a version text ends in "-n".
std::string marked(const char* text) {
  std::string t = text ? text : "";
  const size_t nl = t.find('\n');
  if (nl == std::string::npos || g7UseCmponentDataModel() != 1) return t;
  return t.substr(0, nl) + "-n" + t.substr(nl);
}

PLTstatus help(const char* label, integer* mfail) {
  Str fep, vyd;
  NVSET params = nullptr;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_g3GetProductInfo", _g3GetProductInfo(kGenWB, 0, kGenWB, fep.out(), mfail));
    G0_CALL(label, "dlow_nvs_set FEPINFO", dlow_nvs_set(&params, "FEPINFO", marked(fep.c()).c_str()));
    G0_STEP(label, "_x3GetProductInfo", _x3GetProductInfo(kWkBnch, 0, kWkBnch, vyd.out(), mfail));
    G0_CALL(label, "dlow_nvs_set VYDINFO", dlow_nvs_set(&params, "VYDINFO", marked(vyd.c()).c_str()));
    G0_CALL(label, "uiShowText", uiShowText("23x0WkBnch009", params, 0, 0, kUnit, "vydx0WkBnchx3HelpOnProduct", 0));
    return 0;
  };
  PLTstatus dstat = steps();
  dlow_nvs_destroy(&params);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3DisplayWBTitle(PLTconstString ClassName, PLTconstString sTargetSystem,
                                                 integer* mfail) {
  static const char func[] = "vydx0WkBnchx3DisplayWBTitle";
  static const char label[] = "x0WkBnch:x3DisplayWBTitle";
  PLTstatus args =
      Args(func, kUnit).need(ClassName, "ClassName").need(sTargetSystem, "sTargetSystem").need(mfail, "mfail").result();
  return traced(label, args, mfail, [&] {
    PLTstatus dstat = title(label, ClassName, sTargetSystem, mfail);
    uiActivateBrowserWindow();  // on every way out, also after a failure
    return dstat;
  });
}

extern "C" PLTstatus vydx0WkBnchx3HelpOnProduct(PLTconstString className, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3HelpOnProduct";
  static const char label[] = "x0WkBnch:x3HelpOnProduct";
  return traced(label, Args(func, kUnit).need(className, "className").need(mfail, "mfail").result(), mfail, [&] {
    PLTstatus dstat = help(label, mfail);
    uiActivateBrowserWindow();  // on every way out, also after a failure
    return dstat;
  });
}

METHOD_ENTRY(vydx0WkBnchx3DisplayWBTitle)
METHOD_ENTRY(vydx0WkBnchx3HelpOnProduct)
