// g0GenWB: the product's own implementation for the generic workbench class, the CAD-side
// listener's registration (g3SetPortAndHost). It keeps the listener's address where every
// later answer reads it and shows it in the window title; with the communication-server
// add-on in use the add-on's workbench class registers instead.
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/commu_send.h"

extern "C" PLTstatus vydg0GenWBg3SetPortAndHost(PLTconstString ClassName, PLTconstString WindowId, PLTconstString Host,
                                                PLTconstString HostIpAdr, integer Port, integer* mfail);

namespace {

const char kLabel[] = "g0GenWB:g3SetPortAndHost";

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
  const commu::Caller c{func, kLabel, "g0GenWB", false};
  bool quiet = false;
  char* addOn = nullptr;
  // No listener can be reached on such a port, and every later answer would be lost.
  if (!commu::portRefused(kLabel, Port, mfail)) {
    dstat = x0wb::addOnClass(func, kLabel, ClassName, &addOn, mfail);
    if (dstat == 0 && *mfail == 0 && addOn) {
      dstat = _g3SetPortAndHost(addOn, 0, addOn, WindowId, Host, HostIpAdr, Port, mfail);
      wbFailed(kLabel, "_g3SetPortAndHost", dstat, *mfail);
    } else if (dstat == 0 && *mfail == 0) {
      dstat = commu::storeListener(c, ClassName, WindowId, Host, HostIpAdr, Port, &quiet, mfail);
    }
  }
  sys_string_free(&addOn);
  dstat = commu::endRegistration(c, dstat, quiet, mfail);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydg0GenWBg3SetPortAndHost)
