// Browser windows on a set of objects (BrowseItemSetD) and the information window of an
// object (the root default of GetItemInfo), bound as messages of the root class. What each
// showed is kept in the home's journal per session, beside the windows themselves, so that
// a test reads what the user saw.
#include <cstring>
#include <string>

#include "internal.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "plt/window.h"

namespace {

using plt::arg;
using plt::Stmt;

const char kTables[] =
    "CREATE TABLE IF NOT EXISTS ui_window_objects(seq INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT,"
    " window TEXT, class TEXT, obid TEXT);"
    "CREATE TABLE IF NOT EXISTS ui_item_info(seq INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT,"
    " class TEXT, obid TEXT);";

// `sql` prepared with the session as ?1 and the texts as ?2 ... (null binds NULL); empty
// without a journal or when it does not prepare.
Stmt prepared(const char* sql, std::initializer_list<const char*> texts, PLTstatus* st) {
  plt::Session* s = nullptr;
  sqlite3* db = plt::sessionJournal(kTables, &s);
  Stmt q = db ? plt::cachedStmt(db, sql) : Stmt();
  *st = !db ? PLT_ERR_NOTFOUND : !q ? PLT_ERR_DB : 0;
  if (*st) return Stmt();
  sqlite3_stmt* raw = q.get();
  sqlite3_bind_text(raw, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
  int i = 2;
  for (const char* t : texts) {
    if (t) sqlite3_bind_text(raw, i, t, -1, SQLITE_TRANSIENT);
    ++i;
  }
  return q;
}

PLTstatus exec(const char* sql, std::initializer_list<const char*> texts) {
  PLTstatus st = 0;
  Stmt q = prepared(sql, texts, &st);
  return st ? st : sqlite3_step(q.get()) == SQLITE_DONE ? 0 : PLT_ERR_DB;
}

// (className, objs, mfail): a new browser window, the session's current one, shows the
// objects of the set as objects of the class named.
PLTstatus browseItemSetD(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  SetOfObjects objs = arg<SetOfObjects>(a, 1);
  *arg<integer*>(a, 2) = 0;
  if (!cls) return PLT_ERR_ARG;
  string window = nullptr;
  PLTstatus st = uiOpenBrowserWindow(nullptr, &window);
  for (int i = 0; st == 0 && i < low_set_size(objs); ++i) {
    const std::string obid = plt::obidOf(static_cast<ObjectPtr>(low_set_get(objs, i)));
    st = exec("INSERT INTO ui_window_objects(session, window, class, obid) VALUES(?1, ?2, ?3, ?4)",
              {window, cls, obid.c_str()});
  }
  nlsStrFree(window);
  return st;
}

// (this, mfail): the information window of the object, as the platform shows it for any
// object: its class and identifier.
PLTstatus getItemInfo(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  *arg<integer*>(a, 1) = 0;
  string cls = nullptr;
  if (!self || objGetClass(self, &cls) != 0) return PLT_ERR_ARG;
  const std::string obid = plt::obidOf(self);
  return exec("INSERT INTO ui_item_info(session, class, obid) VALUES(?1, ?2, ?3)", {cls, obid.c_str()});
}

PLTstatus browseSetLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "PltRootBrowseItemSetD") == 0) *entry = browseItemSetD;
  else if (std::strcmp(key, "PltRootGetItemInfo") == 0) *entry = getItemInfo;
  else return PLT_ERR_NOMETHOD;
  return 0;
}

// The messages are there as soon as the platform library is loaded.
const int kRegistered = msgRegisterGetMethodPtr(browseSetLookup);

// The rows `sql` selects (?1 the session, ?2 a text), each row's two columns joined by a
// blank, one line a row.
PLTstatus lines(const char* sql, const char* text, string* out) {
  (void)kRegistered;
  if (!out) return PLT_ERR_ARG;
  *out = nullptr;
  PLTstatus st = 0;
  Stmt q = prepared(sql, {text}, &st);
  if (st) return st;
  sqlite3_stmt* raw = q.get();
  std::string joined;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* c0 = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    const auto* c1 = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
    joined += plt::orEmpty(c0) + " " + plt::orEmpty(c1) + "\n";
  }
  if (rc != SQLITE_DONE) return PLT_ERR_DB;
  *out = nlsStrDup(joined.c_str());
  return 0;
}

}  // namespace

extern "C" {

PLTstatus uiWindowObjects(PLTconstString windowId, string* text) {
  if (!windowId) return PLT_ERR_ARG;
  return lines("SELECT class, obid FROM ui_window_objects WHERE session = ?1 AND window = ?2 ORDER BY seq",
               windowId, text);
}

PLTstatus uiItemInfoShown(string* text) {
  return lines("SELECT class, obid FROM ui_item_info WHERE session = ?1 ORDER BY seq", nullptr, text);
}

}  // extern "C"
