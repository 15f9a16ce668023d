// Dialogs shown to the user for reading only (InteractWithDialog, a message of the root
// class): no answer is taken and nothing is carried out. What each showed, its class and
// the values of its fields, is kept in the home's journal per session, so that a test
// reads the dialog as the user saw it.
#include <cstring>
#include <string>

#include "internal.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/ui.h"

namespace {

using plt::arg;
using plt::Stmt;

const char kTables[] =
    "CREATE TABLE IF NOT EXISTS ui_dialogs_shown(seq INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT,"
    " class TEXT, fields TEXT);";

// The dialog's string and integer fields that hold a value, by name (the schema's order
// of a class's attributes), one line NAME=VALUE each; the identity attributes are the platform's, not fields.
std::string fields(ObjectPtr dialog, const std::string& cls) {
  MetaPtr meta = nullptr;
  std::string out;
  if (oiMetaGetDefaultMeta(&meta) != 0) return out;
  for (const plt::AttrDef* d : plt::allAttrs(meta, cls)) {
    if (d->kind != plt::Kind::String && d->kind != plt::Kind::Integer) continue;
    if (d->name == "OBID" || d->name == "Class") continue;
    string v = nullptr;
    if (objGetAttribute(dialog, d->name.c_str(), &v) == 0 && v) out += d->name + "=" + v + "\n";
  }
  return out;
}

// (this dialog, originClass, originObj, extraStr inout, extraObj inout, mfail)
PLTstatus interactWithDialog(void** a) {
  ObjectPtr dialog = arg<ObjectPtr>(a, 0);
  integer* mfail = arg<integer*>(a, 5);
  if (!dialog || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  string cls = nullptr;
  PLTstatus st = objGetClass(dialog, &cls);
  if (st) return st;
  plt::Session* s = nullptr;
  sqlite3* db = plt::sessionJournal(kTables, &s);
  if (!db) return PLT_ERR_NOTFOUND;
  Stmt q = plt::cachedStmt(db, "INSERT INTO ui_dialogs_shown(session, class, fields) VALUES(?1, ?2, ?3)");
  if (!q) return PLT_ERR_DB;
  sqlite3_stmt* raw = q.get();
  const std::string text = fields(dialog, cls);
  sqlite3_bind_text(raw, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(raw, 2, cls, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(raw, 3, text.c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(raw) == SQLITE_DONE ? 0 : PLT_ERR_DB;
}

PLTstatus dialogShownLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "PltRootInteractWithDialog") != 0) return PLT_ERR_NOMETHOD;
  *entry = interactWithDialog;
  return 0;
}

// The message is there as soon as the platform library is loaded.
const int kRegistered = msgRegisterGetMethodPtr(dialogShownLookup);

}  // namespace

extern "C" PLTstatus uiDialogsShown(string* text) {
  (void)kRegistered;
  if (!text) return PLT_ERR_ARG;
  *text = nullptr;
  plt::Session* s = nullptr;
  sqlite3* db = plt::sessionJournal(kTables, &s);
  if (!db) return PLT_ERR_NOTFOUND;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT class, fields FROM ui_dialogs_shown WHERE session = ?1 ORDER BY seq", -1, &raw,
                         nullptr) != SQLITE_OK)
    return PLT_ERR_DB;
  Stmt q(raw);
  sqlite3_bind_text(raw, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
  std::string out;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    out += plt::orEmpty(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))) + "\n";
    out += plt::orEmpty(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1))) + "\n";
  }
  if (rc != SQLITE_DONE) return PLT_ERR_DB;
  *text = nlsStrDup(out.c_str());
  return 0;
}
