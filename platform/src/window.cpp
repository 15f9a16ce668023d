// Windows and the session state around them, kept in the home's journal per session so
// that they outlive a server process like the desktop they stand for: windows with their
// title, focus and background object, the current window, quiet mode, and the events.
#include "plt/window.h"

#include "plt/context.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "internal.h"
#include "plt/homestore.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/sm.h"
#include "plt/sys.h"

namespace {

// Keeps one row per window, one row per session and a growing log of events, all keyed by the
// session name. The journal-backed calls start with journal(), which passes these tables along and
// yields the name that prepare() then binds as ?1, so one session's calls touch only its own rows.
// Calls that act on "the" window first read cur_window from ui_session, then change ui_windows,
// and append to ui_events once the change has succeeded. Closing a window only clears its flags;
// the row stays. The session object alone lives in process memory instead of the journal.
const char kTables[] =
    "CREATE TABLE IF NOT EXISTS ui_windows(session TEXT NOT NULL, id TEXT NOT NULL, title TEXT,"
    " active INTEGER NOT NULL DEFAULT 0, open INTEGER NOT NULL DEFAULT 1, bg BLOB,"
    " PRIMARY KEY(session, id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS ui_session(session TEXT PRIMARY KEY, cur_window TEXT,"
    " quiet INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS ui_events(seq INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT,"
    " event TEXT, window TEXT);";

using plt::Stmt;

// The journal with the tables, and the session's name; null without a home.
sqlite3* journal(std::string* session) {
  plt::Session* s = nullptr;
  sqlite3* db = plt::sessionJournal(kTables, &s);
  if (db) *session = s->name;
  return db;
}

// Prepares `sql` with ?1 bound to the session and the further texts to ?2, ?3 ...
template <class... T>
Stmt prepare(sqlite3* db, const char* sql, const std::string& session, T... texts) {
  Stmt q = plt::cachedStmt(db, sql);
  sqlite3_stmt* s = q.get();
  if (!s) return Stmt();
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's strings may be gone by the
  // time the statement is stepped.
  sqlite3_bind_text(s, 1, session.c_str(), -1, SQLITE_TRANSIENT);
  int i = 2;
  // A vector rather than an array, because the pack may be empty and an array of no elements is
  // not allowed.
  const std::vector<const char*> bound{texts...};
  for (const char* t : bound) {
    if (t) sqlite3_bind_text(s, i, t, -1, SQLITE_TRANSIENT);
    // The number advances past a null text too, so later texts keep their places. The skipped
    // parameter reads as NULL, provided the statement arrived with its bindings cleared: event()
    // with a null window stores NULL in ?3.
    ++i;
  }
  return q;
}

// Only a statement that runs to its end counts as success; a null statement or a failed step gives
// PLT_ERR_DB. An UPDATE that matches no row also ends normally and gives 0.
PLTstatus run(Stmt s) { return s && sqlite3_step(s.get()) == SQLITE_DONE ? 0 : PLT_ERR_DB; }

// Texts handed out as the platform's: one per session, valid until the next call.
std::string& kept(const std::string& session) {
  static std::map<std::string, std::string> texts;
  // Map entries do not move, so adding another session leaves the texts already handed out in
  // place.
  return texts[session];
}

PLTstatus currentWindow(sqlite3* db, const std::string& session, std::string* id, bool* has) {
  *has = false;
  Stmt q = prepare(db, "SELECT cur_window FROM ui_session WHERE session = ?1", session);
  if (!q) return PLT_ERR_DB;
  // A session without a row and one whose cur_window is NULL both mean no current window, which is
  // success with *has false.
  if (sqlite3_step(q.get()) == SQLITE_ROW && sqlite3_column_type(q.get(), 0) != SQLITE_NULL) {
    *id = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0));
    *has = true;
  }
  return 0;
}

PLTstatus event(sqlite3* db, const std::string& session, const char* what, const char* window) {
  return run(prepare(db, "INSERT INTO ui_events(session, event, window) VALUES(?1, ?2, ?3)", session,
                     what, window));
}

PLTstatus setCurrent(sqlite3* db, const std::string& session, const char* id) {
  // The upsert names cur_window alone, so an existing row keeps its quiet flag and a new one
  // starts at 0. A null id stores NULL, which clears the current window.
  return run(prepare(db,
                     "INSERT INTO ui_session(session, cur_window) VALUES(?1, ?2)"
                     " ON CONFLICT(session) DO UPDATE SET cur_window = excluded.cur_window",
                     session, id));
}

// The row that `sql` (?1 the session, ?2 the window) selects for one of the session's
// windows. The row stays empty for a null window, no row, or a NULL first column.
PLTstatus windowValue(const char* sql, PLTconstString windowId, Stmt* row) {
  std::string session;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  if (!windowId) return 0;
  Stmt q = prepare(db, sql, session, windowId);
  if (!q) return PLT_ERR_DB;
  // The statement moves out still standing on its row, so the caller reads the columns from it,
  // and pointers into them last only while that statement is held.
  if (sqlite3_step(q.get()) == SQLITE_ROW && sqlite3_column_type(q.get(), 0) != SQLITE_NULL) *row = std::move(q);
  return 0;
}

// Sets the focus flag of the current window and records the event.
PLTstatus focus(const char* what, int active) {
  std::string session, id;
  bool has = false;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  PLTstatus st = currentWindow(db, session, &id, &has);
  if (st == 0 && has) {
    // The flag travels as text like every other parameter; the INTEGER column turns "1" back into
    // 1.
    std::string flag = std::to_string(active);
    st = run(prepare(db, "UPDATE ui_windows SET active = ?3 WHERE session = ?1 AND id = ?2", session,
                     id.c_str(), flag.c_str()));
  }
  // Without a current window the event is still recorded, with a NULL window.
  if (st == 0) st = event(db, session, what, has ? id.c_str() : nullptr);
  return st;
}

}  // namespace

PLTstatus plt::recordWindowEvent(const char* what) {
  std::string session, id;
  bool has = false;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  PLTstatus st = currentWindow(db, session, &id, &has);
  // Unlike focus(), this leaves the window's row alone and only logs.
  if (st == 0) st = event(db, session, what, has ? id.c_str() : nullptr);
  return st;
}

extern "C" {

PLTstatus uiOpenBrowserWindow(ObjectPtr bg, string* windowId) {
  std::string session;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  string id = nullptr;
  string data = nullptr;
  PLTstatus st = sysGetTempName("W", &id);
  // Encoding comes before the insert, so an object that cannot be encoded leaves no row behind.
  // Without an object, data stays null and bg is stored as NULL.
  if (st == 0 && bg) st = objEncode(bg, &data);
  if (st == 0) {
    Stmt ins = prepare(db, "INSERT INTO ui_windows(session, id, active, bg) VALUES(?1, ?2, 1, ?3)", session,
                       static_cast<const char*>(id), static_cast<const char*>(data));
    st = run(std::move(ins));
  }
  if (st == 0) st = setCurrent(db, session, id);
  if (st == 0) st = event(db, session, "open", id);
  nlsStrFree(data);
  // The id passes to the caller only on full success and when it was asked for; otherwise it is
  // freed here and *windowId is not written.
  if (st == 0 && windowId) *windowId = id;
  else nlsStrFree(id);
  return st;
}

PLTstatus uiCloseWindow(PLTconstString windowId) {
  std::string session;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  if (!windowId) return PLT_ERR_ARG;
  // The row stays with open = 0, so the title can still be read afterwards. cur_window is not
  // touched here; uiCloseBrowserWindow clears it.
  PLTstatus st = run(prepare(db, "UPDATE ui_windows SET open = 0, active = 0 WHERE session = ?1 AND id = ?2",
                             session, windowId));
  if (st == 0) st = event(db, session, "close", windowId);
  return st;
}

// The session's current window is closed and the session keeps no current window.
PLTstatus uiCloseBrowserWindow(void) {
  std::string session, id;
  bool has = false;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  PLTstatus st = currentWindow(db, session, &id, &has);
  if (st == 0 && !has) st = PLT_ERR_NOTFOUND;
  if (st == 0) st = uiCloseWindow(id.c_str());
  // Cleared only after the close succeeded. A second call then finds no current window and gives
  // PLT_ERR_NOTFOUND.
  if (st == 0) st = smSetSessionCurWindowId(nullptr);
  return st;
}

PLTstatus uiDoesWindowExist(PLTconstString windowId, int* exists) {
  if (!exists) return PLT_ERR_ARG;
  *exists = 0;
  Stmt row;  // open is never NULL
  PLTstatus st = windowValue("SELECT open FROM ui_windows WHERE session = ?1 AND id = ?2", windowId, &row);
  // An unknown id leaves the row empty and a closed window reads 0, so both answer 0 with a
  // success status.
  if (row) *exists = sqlite3_column_int(row.get(), 0) ? 1 : 0;
  return st;
}

PLTstatus uiGetBgObject(PLTconstString windowId, ObjectPtr* bg) {
  if (!bg) return PLT_ERR_ARG;
  *bg = nullptr;
  Stmt row;
  PLTstatus st =
      windowValue("SELECT bg FROM ui_windows WHERE session = ?1 AND id = ?2 AND open = 1", windowId, &row);
  // The blob belongs to the statement, so it is decoded while row still holds it. A closed window,
  // or one without an object, skips this and answers null with status 0.
  if (row)
    st = objDecode(static_cast<const char*>(sqlite3_column_blob(row.get(), 0)), sqlite3_column_bytes(row.get(), 0),
                   bg);
  return st;
}

// Neither call changes cur_window, so activating after deactivating acts on the same window.
PLTstatus uiDeactivateWindow(void) { return focus("deactivate", 0); }
PLTstatus uiActivateBrowserWindow(void) { return focus("activate", 1); }

PLTstatus uiSetWindowTitle(PLTconstString title) {
  std::string session, id;
  bool has = false;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  PLTstatus st = currentWindow(db, session, &id, &has);
  if (st == 0 && !has) st = PLT_ERR_NOTFOUND;
  // A null title is stored as NULL, and uiGetWindowTitle then answers null.
  if (st == 0)
    st = run(prepare(db, "UPDATE ui_windows SET title = ?3 WHERE session = ?1 AND id = ?2", session, id.c_str(),
                     title));
  if (st == 0) st = event(db, session, "title", id.c_str());
  return st;
}

PLTstatus uiGetWindowTitle(PLTconstString windowId, string* title) {
  if (!title) return PLT_ERR_ARG;
  *title = nullptr;
  Stmt row;
  PLTstatus st = windowValue("SELECT title FROM ui_windows WHERE session = ?1 AND id = ?2", windowId, &row);
  // The column's text ends with the statement, so the caller gets a copy.
  if (row) *title = nlsStrDup(reinterpret_cast<const char*>(sqlite3_column_text(row.get(), 0)));
  return st;
}

int uiEventCount(void) {
  std::string session;
  sqlite3* db = journal(&session);
  if (!db) return 0;
  Stmt q = prepare(db, "SELECT count(*) FROM ui_events WHERE session = ?1", session);
  // A failure also reads as 0. The valid indexes for uiGetEvent run from 0 to this count less one.
  return q && sqlite3_step(q.get()) == SQLITE_ROW ? sqlite3_column_int(q.get(), 0) : 0;
}

PLTstatus uiGetEvent(int i, string* what, string* windowId) {
  if (!what || !windowId || i < 0) return PLT_ERR_ARG;
  *what = *windowId = nullptr;
  std::string session;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  std::string offset = std::to_string(i);
  // seq is shared by all sessions, so the index counts within the session's own rows: if events 1
  // and 3 are this session's and 2 is another's, i = 1 gives event 3.
  Stmt q = prepare(db, "SELECT event, window FROM ui_events WHERE session = ?1 ORDER BY seq LIMIT 1 OFFSET ?2",
                   session, offset.c_str());
  if (!q) return PLT_ERR_DB;
  if (sqlite3_step(q.get()) != SQLITE_ROW) return PLT_ERR_NOTFOUND;
  *what = nlsStrDup(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0)));
  *windowId = nlsStrDup(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 1)));
  return 0;
}

PLTstatus smGetSessionCurWindowId(string* windowId) {
  if (!windowId) return PLT_ERR_ARG;
  *windowId = nullptr;
  std::string session, id;
  bool has = false;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  PLTstatus st = currentWindow(db, session, &id, &has);
  if (st == 0 && has) {
    std::string& k = kept(session);
    // The assignment ends the text handed out by the session's previous call. The caller does not
    // own this pointer, unlike the copy from uiGetWindowTitle.
    k = id;
    *windowId = k.data();
  }
  return st;
}

PLTstatus smSetSessionCurWindowId(PLTconstString windowId) {
  std::string session;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  // The id is not checked against ui_windows, and no event is recorded.
  return setCurrent(db, session, windowId);
}

PLTstatus smSetSessionQuietMode(int quiet) {
  std::string session;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  // Any nonzero value is stored as 1.
  std::string flag = quiet ? "1" : "0";
  return run(prepare(db,
                     "INSERT INTO ui_session(session, quiet) VALUES(?1, ?2)"
                     " ON CONFLICT(session) DO UPDATE SET quiet = excluded.quiet",
                     session, flag.c_str()));
}

PLTstatus smGetSessionQuietMode(int* quiet) {
  if (!quiet) return PLT_ERR_ARG;
  *quiet = 0;
  std::string session;
  sqlite3* db = journal(&session);
  if (!db) return PLT_ERR_NOTFOUND;
  Stmt q = prepare(db, "SELECT quiet FROM ui_session WHERE session = ?1", session);
  if (!q) return PLT_ERR_DB;
  // A session that has no row yet is not quiet.
  if (sqlite3_step(q.get()) == SQLITE_ROW) *quiet = sqlite3_column_int(q.get(), 0);
  return 0;
}

PLTstatus smGetSessionObject(ObjectPtr* session) {
  if (!session) return PLT_ERR_ARG;
  *session = nullptr;
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  // One object per session name for the life of the process; it carries only its class.
  static std::map<std::string, std::unique_ptr<pltObject, PLTstatus (*)(ObjectPtr)>> objects;
  // Looked up with find, since operator[] would need a default-constructed unique_ptr, which a
  // function-pointer deleter rules out.
  auto it = objects.find(s->name);
  if (it == objects.end()) {
    ObjectPtr o = nullptr;
    PLTstatus st = objNew("PdmSessn", &o);
    // A failed creation is not kept, so the next call tries again.
    if (st) return st;
    // The map owns the object from here on; callers borrow the pointer and must not dispose of it.
    it = objects.emplace(s->name, std::unique_ptr<pltObject, PLTstatus (*)(ObjectPtr)>(o, objDispose)).first;
  }
  *session = it->second.get();
  return 0;
}

}  // extern "C"
