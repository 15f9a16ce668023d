// g0GenWB: the product's own implementation for the generic workbench class, the CAD-side
// listener's registration (g3SetPortAndHost). It keeps the listener's address where every
// later answer reads it and shows it in the window title; with the communication-server
// add-on in use the add-on's workbench class registers instead.
#include <cstring>
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_net.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus vydg0GenWBg3SetPortAndHost(PLTconstString ClassName, PLTconstString WindowId, PLTconstString Host,
                                                PLTconstString HostIpAdr, integer Port, integer* mfail);

namespace {

const char kUnit[] = "g0GenWB";
const char kLabel[] = "g0GenWB:g3SetPortAndHost";
const char kGenWB[] = "g0GenWB";
constexpr integer kFailed = 1001;

struct Registration {
  const char* func;
  PLTconstString cls, window, host, hostIp;
  integer port;
  integer* mfail;
  bool quietFailure = false;  // a closed window fails without a text

  bool failed(const char* call, PLTstatus dstat) const { return wbFailed(kLabel, call, dstat, *mfail); }

  PLTstatus put(const char* group, const char* name, const char* value) const {
    PLTstatus dstat = _g3GlobVarPut(kGenWB, 0, kGenWB, group, name, value, mfail);
    failed("_g3GlobVarPut", dstat);
    return dstat;
  }
};

// The add-on's workbench class registers the listener itself.
PLTstatus forward(const Registration& r) {
  char* addOn = nullptr;
  PLTstatus dstat = wbGetConstant("x0WkBnch", "x4ZYRWkBnchClassC", &addOn);
  if (dstat == PLT_ERR_NOTFOUND) dstat = 0;  // a constant not declared names no class either
  if (r.failed("g7fepGetConstant", dstat)) return dstat;
  if (addOn && *addOn) {
    dstat = _g3SetPortAndHost(addOn, 0, addOn, r.window, r.host, r.hostIp, r.port, r.mfail);
    r.failed("_g3SetPortAndHost", dstat);
  } else {
    feput_trace(kLabel, "ZYR-SubClass of x0WkBnch not defined");
    dstat = uiShowText("85x0WkBnch020", nullptr, 0, *r.mfail, kUnit, r.func, __LINE__);
    *r.mfail = kFailed;
  }
  sys_string_free(&addOn);
  return dstat;
}

// The address stored: the server's own resolution of the host, whatever its length,
// unless resolution is switched off or the host does not resolve.
PLTstatus chooseAddress(const Registration& r, std::string* address) {
  *address = r.hostIp;
  string translate = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_TRANSLATE_IP", &translate);
  if (r.failed("cfgGetValue", dstat)) return dstat;
  if (translate && std::strcmp(translate, "OFF") == 0) {
    feput_trace(kLabel, "VYD_TRANSLATE_IP:%s", translate);
    return 0;
  }
  feput_trace(kLabel, "Getting IP-Addr on Server");
  const char* resolved = net_host_ipaddress_get(r.host);
  feput_trace(kLabel, "old IP was %s new IP is %s", r.hostIp, resolved ? resolved : "Null");
  if (!resolved) {
    feput_trace(kLabel, "no usable IP found:");
    return 0;
  }
  if (std::strcmp(resolved, r.hostIp) != 0)
    feput_trace(kLabel, "new IP %s differs from given IP %s -> IPAddr mapping!", resolved, r.hostIp);
  *address = resolved;
  return 0;
}

PLTstatus storeLocally(Registration& r) {
  const std::string port = std::to_string(r.port);
  char* comm = nullptr;
  PLTstatus dstat = wbGetConstant(r.cls, "g0CommC", &comm);
  std::string group = comm ? comm : "";
  sys_string_free(&comm);
  if (r.failed("g7fepGetConstant", dstat)) return dstat;
  if ((dstat = r.put(group.c_str(), "g0LstnrHost", r.host)) != 0 || *r.mfail != 0) return dstat;
  std::string address;
  if ((dstat = chooseAddress(r, &address)) != 0) return dstat;
  if ((dstat = r.put(group.c_str(), "g0LstnrHostIpAdr", address.c_str())) != 0 || *r.mfail != 0) return dstat;
  if ((dstat = r.put(group.c_str(), "g0LstnrPort", port.c_str())) != 0 || *r.mfail != 0) return dstat;

  int exists = 0;
  dstat = uiDoesWindowExist(r.window, &exists);
  if (r.failed("uiDoesWindowExist", dstat)) return dstat;
  if (!exists) {
    feput_trace(kLabel, "WindowId doesn't exist!");
    *r.mfail = kFailed;
    r.quietFailure = true;
    return 0;
  }
  string target = nullptr;
  dstat = _x3GetTargetCATIAPref(r.cls, 0, r.cls, &target, r.mfail);
  if (!r.failed("_x3GetTargetCATIAPref", dstat)) {
    dstat = _x3DisplayWBTitle(r.cls, 0, r.cls, target ? target : "", r.mfail);
    r.failed("_x3DisplayWBTitle", dstat);
  }
  nlsStrFree(target);
  return dstat;
}

PLTstatus registerListener(Registration& r) {
  // No listener can be reached on such a port, and every later answer would be lost.
  if (r.port < 1 || r.port > 65535) {
    feput_trace(kLabel, "port %d refused", r.port);
    *r.mfail = kFailed;
    return 0;
  }
  int useAddOn = 0;
  PLTstatus dstat = _x3UseZYR("x0WkBnch", 0, "x0WkBnch", &useAddOn, r.mfail);
  if (r.failed("_x3UseZYR", dstat)) return dstat;
  return useAddOn == 1 ? forward(r) : storeLocally(r);
}

}  // namespace

extern "C" PLTstatus vydg0GenWBg3SetPortAndHost(PLTconstString ClassName, PLTconstString WindowId, PLTconstString Host,
                                                PLTconstString HostIpAdr, integer Port, integer* mfail) {
  static const char func[] = "vydg0GenWBg3SetPortAndHost";
  PLTstatus dstat = 0;
  WB_REQUIRE(ClassName);
  WB_REQUIRE(WindowId);
  WB_REQUIRE(Host);
  WB_REQUIRE(HostIpAdr);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;

  feput_trace_start(kLabel);
  *mfail = 0;
  Registration r{func, ClassName, WindowId, Host, HostIpAdr, Port, mfail};
  dstat = registerListener(r);
  if (dstat == 0 && *mfail != 0 && !r.quietFailure) {
    PLTstatus shown = uiShowText("23g0GenWB004", nullptr, 0, *mfail, kUnit, func, __LINE__);
    if (shown != 0) dstat = shown;
  }
  uiActivateBrowserWindow();
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydg0GenWBg3SetPortAndHost)
