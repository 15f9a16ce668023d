// Session preference objects by preference class (GetPrefFromSesObj, SetPrefInSesObj):
// kept per session in the journal, as whole encoded objects, so that a rolled-back frame
// does not undo a preference and one session never reads another's.
#include <sqlite3.h>

#include <string>

#include "internal.h"
#include "plt/homestore.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "pltmsgs.h"

namespace {

const char kTable[] =
    "CREATE TABLE IF NOT EXISTS session_prefs(session TEXT NOT NULL, class TEXT NOT NULL,"
    " purpose TEXT, data BLOB NOT NULL, PRIMARY KEY(session, class)) WITHOUT ROWID;";

sqlite3* journal(plt::Session** s) { return plt::sessionJournal(kTable, s); }

}  // namespace

namespace plt {

// (prefClass, prefObj out, mfail): a copy of the session's preference object of the class,
// null when the session has none.
PLTstatus msgGetPrefFromSesObj(void** args, int*, int count) {
  if (!args || count != 3) return PLT_ERR_ARG;
  PLTconstString cls = arg<PLTconstString>(args, 0);
  ObjectPtr* out = arg<ObjectPtr*>(args, 1);
  integer* mfail = arg<integer*>(args, 2);
  if (!cls || !out || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  *out = nullptr;
  Session* s = nullptr;
  sqlite3* db = journal(&s);
  if (!db) return PLT_ERR_NOTFOUND;
  // Asked once a part by the generic layer's model lookup: prepared once per connection.
  Stmt held = cachedStmt(db, "SELECT data FROM session_prefs WHERE session = ?1 AND class = ?2");
  sqlite3_stmt* q = held.get();
  if (!q) return PLT_ERR_DB;
  sqlite3_bind_text(q, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q, 2, cls, -1, SQLITE_TRANSIENT);
  PLTstatus st = 0;
  int rc = sqlite3_step(q);
  if (rc == SQLITE_ROW) {
    const char* data = static_cast<const char*>(sqlite3_column_blob(q, 0));
    st = data ? objDecode(data, sqlite3_column_bytes(q, 0), out) : PLT_ERR_DB;
  } else if (rc != SQLITE_DONE) {
    st = PLT_ERR_DB;
  }
  return st;
}

// (prefClass, windowName, prefObj, mfail): a copy of the object becomes the session's
// preference object of the class; the window name is kept as its purpose.
PLTstatus msgSetPrefInSesObj(void** args, int*, int count) {
  if (!args || count != 4) return PLT_ERR_ARG;
  PLTconstString cls = arg<PLTconstString>(args, 0);
  PLTconstString purpose = arg<PLTconstString>(args, 1);
  ObjectPtr pref = arg<ObjectPtr>(args, 2);
  integer* mfail = arg<integer*>(args, 3);
  if (!cls || !pref || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  Session* s = nullptr;
  sqlite3* db = journal(&s);
  if (!db) return PLT_ERR_NOTFOUND;
  string data = nullptr;
  PLTstatus st = objEncode(pref, &data);
  if (st) return st;
  plt::Stmt stmt =
      plt::cachedStmt(db, "INSERT OR REPLACE INTO session_prefs(session, class, purpose, data) VALUES(?1, ?2, ?3, ?4)");
  if (!stmt) {
    nlsStrFree(data);
    return PLT_ERR_DB;
  }
  sqlite3_stmt* q = stmt.get();
  sqlite3_bind_text(q, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q, 2, cls, -1, SQLITE_TRANSIENT);
  if (purpose) sqlite3_bind_text(q, 3, purpose, -1, SQLITE_TRANSIENT);
  sqlite3_bind_blob(q, 4, data, static_cast<int>(std::string(data).size()), SQLITE_TRANSIENT);
  st = sqlite3_step(q) == SQLITE_DONE ? 0 : PLT_ERR_DB;
  nlsStrFree(data);
  return st;
}

// (prefObj, flag, value, mfail): the revision rule of expansions, ExpandOnRevision, set on
// the configuration preference object; with the flag 1 it holds for the session, as the
// session's preference object of the object's class.
PLTstatus msgSetExpandOnRevPref(void** args, int* types, int count) {
  if (!args || count != 4) return PLT_ERR_ARG;
  ObjectPtr pref = arg<ObjectPtr>(args, 0);
  const integer flag = arg<integer>(args, 1);
  PLTconstString value = arg<PLTconstString>(args, 2);
  integer* mfail = arg<integer*>(args, 3);
  if (!pref || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  PLTstatus st = objSetAttribute(pref, "ExpandOnRevision", value);
  if (st != 0 || flag != 1) return st;
  string cls = nullptr;
  if ((st = objGetClass(pref, &cls)) != 0) return st;
  const std::string name = cls ? cls : "";  // the object's own text
  PLTconstString purpose = "OmfSesGbl";
  PLTconstString c = name.c_str();
  void* forward[] = {&c, &purpose, &pref, &mfail};
  return msgSetPrefInSesObj(forward, types, 4);
}

}  // namespace plt
