// Sessions: per-session state lives in a Session of the open home, selected by the
// home's current-session pointer; the home opens with one session for the process's user.
#include "plt/sm.h"

#include "internal.h"
#include "plt/cfg.h"

namespace plt {

Session* currentSession() {
  Home* h = home();
  return h ? h->session : nullptr;
}

}  // namespace plt

namespace {

PLTstatus answer(const std::string plt::Session::*field, string* out) {
  if (!out) return PLT_ERR_ARG;
  *out = nullptr;
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  *out = const_cast<char*>((s->*field).c_str());
  return 0;
}

}  // namespace

extern "C" {

PLTstatus smGetHostName(string* host) {
  if (!host) return PLT_ERR_ARG;
  *host = nullptr;
  plt::Home* h = plt::home();
  if (!h) return PLT_ERR_NOTFOUND;
  auto g = h->cfg.find("");
  if (g == h->cfg.end() || !g->second.count("PLT_LOCAL_HOST")) return PLT_ERR_NOTFOUND;
  *host = g->second["PLT_LOCAL_HOST"].data();
  return 0;
}

PLTstatus smGetSessionUsrName(string* user) { return answer(&plt::Session::user, user); }
PLTstatus smGetSessionCurWrkHost(string* host) { return answer(&plt::Session::workHost, host); }
PLTstatus smGetSessionName(string* name) { return answer(&plt::Session::name, name); }
PLTstatus smGetSessionOrigin(string* host) { return answer(&plt::Session::origin, host); }

PLTstatus smSetSession(PLTconstString user, PLTconstString host, PLTconstString name) {
  plt::Home* h = plt::home();
  if (!h) return PLT_ERR_NOTFOUND;
  if (!name) return PLT_ERR_ARG;
  plt::Session& s = h->sessions[name];
  s.name = name;
  if (user) s.user = user;
  if (host) s.workHost = host;
  if (s.origin.empty()) s.origin = s.workHost;
  h->session = &s;
  return 0;
}

}  // extern "C"
