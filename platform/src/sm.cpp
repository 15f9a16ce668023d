// Sessions: per-session state lives in a Session of the open home, selected by the
// home's current-session pointer; the home opens with one session for the process's user.
#include "plt/sm.h"

#include "cache_internal.h"
#include "internal.h"
#include "plt/set.h"
#include "plt/cfg.h"

namespace plt {

Session* currentSession() {
  Home* h = home();
  return h ? h->session : nullptr;
}

// Does nothing for the home's own session, which is the one to fall back on when the current
// session ends.
void endSession(const std::string& name) {
  Home* h = home();
  if (!h || name == kHomeSession) return;
  auto s = h->sessions.find(name);
  if (s == h->sessions.end()) return;
  emptyRegisteredCaches(name);
  // The current-session pointer points into the map, so it has to move off this entry before the
  // erase or it would dangle.
  if (h->session == &s->second) {
    auto own = h->sessions.find(kHomeSession);
    h->session = own == h->sessions.end() ? nullptr : &own->second;
  }
  h->sessions.erase(s);
}

}  // namespace plt

namespace {

// Hands out a pointer into the session's own string: the caller must not free it, and it holds
// only until that field changes or the session ends. An unset field gives an empty text, not null.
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
  // Has to be asked before the lookup below, which creates a missing session; only a new one takes
  // its database from the configuration.
  const bool fresh = !h->sessions.count(name);
  plt::Session& s = h->sessions[name];
  s.name = name;
  if (fresh) {
    auto g = h->cfg.find("");
    if (g != h->cfg.end() && g->second.count("PLT_DB_NAME")) s.database = g->second["PLT_DB_NAME"];
  }
  // A null user or host leaves the session's value as it was.
  if (user) s.user = user;
  if (host) s.workHost = host;
  // Origin keeps the first non-empty work host: setting host "a" and later "b" leaves workHost "b"
  // and origin "a".
  if (s.origin.empty()) s.origin = s.workHost;
  h->session = &s;
  return 0;
}

PLTstatus smSetSessionDbName(PLTconstString dbName) {
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  // A null or empty name lifts the scope, and the session's own database counts again.
  s->dbScoped = dbName && *dbName;
  s->dbScope.clear();
  if (s->dbScoped) s->dbScope.push_back(dbName);
  return 0;
}

PLTstatus smSetSessionDbScope(SetOfStrings databases) {
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  if (!databases) return PLT_ERR_ARG;
  // Set even when the given set is empty: the session is then scoped to no database, and
  // scopeCondition matches nothing.
  s->dbScoped = true;
  s->dbScope.clear();
  for (int i = 0, n = low_set_size(databases); i < n; ++i)
    if (string db = low_set_get_str(databases, i)) s->dbScope.push_back(db);
  return 0;
}

PLTstatus smGetSessionDbName(string* dbName) {
  if (!dbName) return PLT_ERR_ARG;
  *dbName = nullptr;
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  // A session scoped to no database answers null with status 0, never its own database.
  if (!s->dbScope.empty()) *dbName = const_cast<char*>(s->dbScope.front().c_str());
  else if (!s->dbScoped && !s->database.empty()) *dbName = const_cast<char*>(s->database.c_str());
  return 0;
}

}  // extern "C"

namespace plt {

const std::string* storeDatabase(const Session* s) {
  if (!s) return nullptr;
  if (!s->dbScope.empty()) return &s->dbScope.front();
  return s->dbScoped || s->database.empty() ? nullptr : &s->database;
}

// Adds to a query that names its object table `o`; `firstParam` must be the number of the first
// value appended to `params`. With firstParam 3 and two databases the list reads "?3,?4".
std::string scopeCondition(std::vector<std::string>& params, int firstParam) {
  Session* s = currentSession();
  if (!s || !s->dbScoped) return "";
  if (s->dbScope.empty()) return " AND 0";
  std::string sql = " AND EXISTS(SELECT 1 FROM attrs d WHERE d.obid = o.obid AND d.name = 'CurDbName' AND d.value IN (";
  for (size_t i = 0; i < s->dbScope.size(); ++i) {
    params.push_back(s->dbScope[i]);
    sql += (i ? ",?" : "?") + std::to_string(firstParam + static_cast<int>(i));
  }
  return sql + "))";
}

}  // namespace plt
