/* The workbench's listener answer and its three senders of the request handshake, shared by
 * the product's workbench and the add-on's workbench class: the steps are the same, only
 * the server (and so the host) that opens the sockets differs. */
#include "vyd/vydutil/commu_send.h"

#include <cstring>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_net.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/commu.h"

namespace {

const char kWkBnch[] = "x0WkBnch";
constexpr integer kFailed = 1001;

bool failed(const char* label, const char* call, PLTstatus dstat, integer mfail) {
  if (dstat != 0) feput_trace_failed(label, call);
  else if (mfail != 0) feput_trace_mfailed(label, call);
  return dstat != 0 || mfail != 0;
}

// The object manager of a string set; none gives none.
struct ObjMgr {
  sysObjSet* set = nullptr;
  explicit ObjMgr(SetOfStrings strings) {
    if (strings) set = vydut_conv_strlist_to_objmgr(strings);
  }
  ~ObjMgr() { sys_objset_rm(&set); }
  ObjMgr(const ObjMgr&) = delete;
  ObjMgr& operator=(const ObjMgr&) = delete;
};

// The two sockets of a request handshake, closed (each only when open) on every way out.
struct Handshake {
  int server = 0;
  int client = 0;
  std::string exmap;
  Handshake() = default;
  Handshake(const Handshake&) = delete;
  Handshake& operator=(const Handshake&) = delete;
  ~Handshake() {
    if (client > 0) serv_client_close(&client);
    if (server > 0) serv_close(&server);
  }
  // The handshake's status; its failure leaves *mfail set.
  PLTstatus run(const char* command, const char* catiaHost, integer* mfail) {
    char* map = nullptr;
    int own = 0;
    PLTstatus st = vydut_server_get_exchangemap_from_catia(command, catiaHost, &map, &server, &client, &own);
    *mfail = own;
    if (map) exmap = map;  // temporary storage: copied at once
    return st;
  }
  // Sends the object manager (none: an empty object set) on the accepted connection.
  bool send(const char* label, const sysObjSet* objMgr) const {
    feput_trace(label, "Send object manager to CATIA");
    sysObjSet* empty = objMgr ? nullptr : sys_objset_create();
    int r = net_psend_objset(client, objMgr ? objMgr : empty);
    sys_objset_rm(&empty);
    return r == 1;
  }
};

// A failed handshake: the caller's text after the handshake's own, mfail kept or not.
PLTstatus notReached(const commu::Caller& c, const char* id, integer* mfail) {
  PLTstatus st = uiShowText(id, nullptr, 1, *mfail, c.unit, c.func, __LINE__);
  if (c.quietHandshake) *mfail = 0;
  return st;
}

// The message shown after a failed send, with mfail 1001.
PLTstatus notSent(const commu::Caller& c, const char* id, integer* mfail) {
  feput_trace(c.label, "Failed to send object manager to CATIA");
  PLTstatus dstat = uiShowText(id, nullptr, 1, *mfail, c.unit, c.func, __LINE__);
  *mfail = kFailed;
  return dstat;
}

// An exchange map that the handshake did not fill: shown, no failure.
PLTstatus noExchangeMap(const commu::Caller& c, integer* mfail) {
  feput_trace(c.label, "Failed to get exchange map");
  return uiShowText1("23x0WkBnch010", "PATH", "<empty>", 0, *mfail, c.unit, c.func, __LINE__);
}

const char kGenWB[] = "g0GenWB";

// One named value of the communication object.
PLTstatus putValue(const commu::Caller& c, const char* group, const char* name, const char* value, integer* mfail) {
  PLTstatus dstat = _g3GlobVarPut(kGenWB, 0, kGenWB, group, name, value, mfail);
  failed(c.label, "_g3GlobVarPut", dstat, *mfail);
  return dstat;
}

// The address stored: the server's own resolution of the host, whatever its length,
// unless resolution is switched off or the host does not resolve.
PLTstatus chooseAddress(const commu::Caller& c, const char* host, const char* reported, std::string* address,
                        integer* mfail) {
  *address = reported;
  string translate = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_TRANSLATE_IP", &translate);
  if (failed(c.label, "cfgGetValue", dstat, *mfail)) return dstat;
  if (translate && std::strcmp(translate, "OFF") == 0) {
    feput_trace(c.label, "VYD_TRANSLATE_IP:%s", translate);
    return 0;
  }
  feput_trace(c.label, "Getting IP-Addr on Server");
  const char* resolved = net_host_ipaddress_get(host);
  feput_trace(c.label, "old IP was %s new IP is %s", reported, resolved ? resolved : "Null");
  if (!resolved) {
    feput_trace(c.label, "no usable IP found:");
    return 0;
  }
  if (std::strcmp(resolved, reported) != 0)
    feput_trace(c.label, "new IP %s differs from given IP %s -> IPAddr mapping!", resolved, reported);
  *address = resolved;
  return 0;
}

}  // namespace

namespace commu {

bool portRefused(const char* label, integer Port, integer* mfail) {
  if (Port >= 1 && Port <= 65535) return false;
  feput_trace(label, "port %d refused", Port);
  *mfail = kFailed;
  return true;
}

PLTstatus storeListener(const Caller& c, PLTconstString ClassName, PLTconstString WindowId, PLTconstString Host,
                        PLTconstString HostIpAdr, integer Port, bool* quiet, integer* mfail) {
  if (portRefused(c.label, Port, mfail)) return 0;
  const std::string port = std::to_string(Port);
  string comm = nullptr;
  integer own = 0;
  PLTstatus dstat = g7fepGetConstant(ClassName, "g0CommC", &comm, &own);
  std::string group = comm ? comm : "";
  nlsStrFree(comm);
  if (failed(c.label, "g7fepGetConstant", dstat, own)) {
    if (dstat == 0) *mfail = own;
    return dstat;
  }
  if ((dstat = putValue(c, group.c_str(), "g0LstnrHost", Host, mfail)) != 0 || *mfail != 0) return dstat;
  std::string address;
  if ((dstat = chooseAddress(c, Host, HostIpAdr, &address, mfail)) != 0) return dstat;
  if ((dstat = putValue(c, group.c_str(), "g0LstnrHostIpAdr", address.c_str(), mfail)) != 0 || *mfail != 0)
    return dstat;
  if ((dstat = putValue(c, group.c_str(), "g0LstnrPort", port.c_str(), mfail)) != 0 || *mfail != 0) return dstat;

  int exists = 0;
  dstat = uiDoesWindowExist(WindowId, &exists);
  if (failed(c.label, "uiDoesWindowExist", dstat, *mfail)) return dstat;
  if (!exists) {
    feput_trace(c.label, "WindowId doesn't exist!");
    *mfail = kFailed;
    *quiet = true;
    return 0;
  }
  string target = nullptr;
  dstat = _x3GetTargetCATIAPref(ClassName, 0, ClassName, &target, mfail);
  if (!failed(c.label, "_x3GetTargetCATIAPref", dstat, *mfail)) {
    dstat = _x3DisplayWBTitle(ClassName, 0, ClassName, target ? target : "", mfail);
    failed(c.label, "_x3DisplayWBTitle", dstat, *mfail);
  }
  nlsStrFree(target);
  return dstat;
}

PLTstatus endRegistration(const Caller& c, PLTstatus dstat, bool quiet, integer* mfail) {
  if (dstat == 0 && *mfail != 0 && !quiet) {
    PLTstatus shown = uiShowText("23g0GenWB004", nullptr, 0, *mfail, c.unit, c.func, __LINE__);
    if (shown != 0) dstat = shown;
  }
  uiActivateBrowserWindow();
  return dstat;
}

PLTstatus answerListener(PLTconstString host, integer port, integer answer, SetOfStrings objMgrSet) {
  ObjMgr objMgr(objMgrSet);
  vydut_server_send_answer_to_listener(host, static_cast<int>(port), static_cast<int>(answer), objMgr.set);
  return 0;
}

PLTstatus readSend(const Caller& c, PLTconstString vCommand, PLTconstString vCatiaHost, PLTconstString dhost,
                   PLTconstString duser, PLTconstString x0ComCatStatus, SetOfStrings pSetOfStrings,
                   SetOfStrings pSetOfStrings2, int usex0MarkedInWkbnch, PLTconstString scustomattr, int bSetLink,
                   integer* mfail) {
  Handshake h;
  PLTstatus st = h.run(vCommand, vCatiaHost, mfail);
  if (st != 0 || *mfail != 0) {
    // The failure stays in mfail: a caller that saw success here would give the user the
    // notice that ends a transfer when CATIA got nothing.
    PLTstatus shown = uiShowText("23x0WkBnch033", nullptr, 1, *mfail, c.unit, c.func, __LINE__);
    if (*mfail == 0) *mfail = kFailed;
    return shown;
  }
  if (h.exmap.empty()) return noExchangeMap(c, mfail);
  SetOfStrings built = nullptr;
  st = _x3FillObjMgrSet(kWkBnch, 0, kWkBnch, h.exmap.c_str(), dhost, duser, x0ComCatStatus, pSetOfStrings,
                        pSetOfStrings2, usex0MarkedInWkbnch, scustomattr, bSetLink, &built, mfail);
  if (!failed(c.label, "_x3FillObjMgrSet", st, *mfail)) {
    // Nothing built (the user declined the limit check): CATIA gets an empty set.
    ObjMgr objMgr(built);
    if (!h.send(c.label, objMgr.set)) st = notSent(c, "23x0WkBnch035", mfail);
  }
  low_set_destroy(&built);
  return st;
}

PLTstatus impSend(const Caller& c, PLTconstString vCommand, PLTconstString vCatiaHost, PLTconstString dhost,
                  PLTconstString duser, PLTconstString transfer_map, SetOfStrings objMgrSet, integer* mfail) {
  Handshake h;
  PLTstatus st = h.run(vCommand, vCatiaHost, mfail);
  if (st != 0 || *mfail != 0) return notReached(c, "23x0WkBnch033", mfail);
  if (h.exmap.empty()) return noExchangeMap(c, mfail);
  st = _x3CopyTransMap(kWkBnch, 0, kWkBnch, h.exmap.c_str(), transfer_map, dhost, duser, objMgrSet, mfail);
  if (failed(c.label, "_x3CopyTransMap", st, *mfail)) return st;
  ObjMgr objMgr(objMgrSet);
  return h.send(c.label, objMgr.set) ? PLTstatus{0} : notSent(c, "23x0WkBnch035", mfail);
}

PLTstatus cmdSend(const Caller& c, PLTconstString vCommand, PLTconstString errMsg, SetOfStrings objMgrSet,
                  integer* mfail) {
  string host = nullptr;  // the platform's own text
  PLTstatus st = smGetSessionCurWrkHost(&host);
  if (st != 0) {
    feput_trace_failed(c.label, "smGetSessionCurWrkHost");
    return st;
  }
  Handshake h;
  st = h.run(vCommand, host, mfail);
  if (st != 0 || *mfail != 0) return notReached(c, errMsg, mfail);
  // The exchange map received is not used: the caller's set says what to do.
  ObjMgr objMgr(objMgrSet);
  return h.send(c.label, objMgr.set) ? PLTstatus{0} : notSent(c, errMsg, mfail);
}

}  // namespace commu
