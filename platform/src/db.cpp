// The home store: "home.db" holds persistent objects and their attributes, and changes to
// it follow frames (savepoints); "journal.db" holds what must survive a rolled-back frame
// (the unique-name counter, the recorded texts). Both use WAL and a busy time-out so that
// several processes of one home can share them.
#include "plt/db.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "internal.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/objlist.h"
#include "plt/objtable.h"
#include "plt/set.h"
#include "plt/sys.h"

namespace {

const char* kStoreSchema =
    "CREATE TABLE IF NOT EXISTS objects(seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " obid TEXT NOT NULL UNIQUE, class TEXT NOT NULL, stamp INTEGER);"
    "CREATE INDEX IF NOT EXISTS objects_by_class ON objects(class);"
    "CREATE TABLE IF NOT EXISTS attrs(obid TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL,"
    " PRIMARY KEY(obid, name)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS attrs_by_value ON attrs(name, value);"
    // The entries of list attributes (col empty) and the cells of table attributes, each
    // row with every cell, unset ones NULL, so that a row of unset cells keeps its place.
    "CREATE TABLE IF NOT EXISTS attr_items(obid TEXT NOT NULL, name TEXT NOT NULL, pos INTEGER NOT NULL,"
    " col TEXT NOT NULL, value TEXT, PRIMARY KEY(obid, name, pos, col)) WITHOUT ROWID;";

const char* kJournalSchema =
    "CREATE TABLE IF NOT EXISTS counter(id INTEGER PRIMARY KEY CHECK(id = 1), next INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO counter VALUES(1, 1);"
    "CREATE TABLE IF NOT EXISTS stamp_counter(id INTEGER PRIMARY KEY CHECK(id = 1), next INTEGER NOT NULL);"
    // A home's stamps start at a random place, so that what a process kept of the rows of
    // one home is never taken for rows of another it opens later.
    "INSERT OR IGNORE INTO stamp_counter VALUES(1, (random() & 4611686018427387903) + 1);"
    "CREATE TABLE IF NOT EXISTS ui_texts(seq INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT,"
    " id TEXT, inserts TEXT, kind INTEGER, mfail INTEGER, unit TEXT, function TEXT, line INTEGER,"
    " text TEXT);"
    "CREATE TABLE IF NOT EXISTS dialog_answers(seq INTEGER PRIMARY KEY AUTOINCREMENT, dialog TEXT NOT NULL,"
    " answer TEXT NOT NULL);";

using plt::Stmt;

Stmt prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return Stmt();
  return Stmt(s);
}

void bind(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

PLTstatus exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : PLT_ERR_DB;
}

PLTstatus openOne(const std::string& path, const char* schema, sqlite3** db) {
  if (sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return PLT_ERR_DB;
  sqlite3_busy_timeout(*db, 10000);
  PLTstatus st = exec(*db, "PRAGMA journal_mode=WAL; PRAGMA case_sensitive_like=ON;");
  if (st == 0) st = exec(*db, schema);
  return st;
}

plt::Home* store() {
  plt::Home* h = plt::home();
  return h && h->db ? h : nullptr;
}

// The platform's LIKE: "*" is the wildcard; SQL's own wildcards are taken literally.
std::string likePattern(const char* v) {
  std::string p;
  for (; *v; ++v) {
    if (*v == '*') p += '%';
    else if (*v == '%' || *v == '_' || *v == '\\') { p += '\\'; p += *v; }
    else p += *v;
  }
  return p;
}

// The store's writes, prepared once per connection: parsing a statement costs more than
// the row it writes. Statements are reset after each use, so that none stays active
// across a frame's end.
struct Prepared {
  sqlite3* db = nullptr;
  Stmt save, release, rollback, stored, upsert, insertObject, clearAttrs, insertAttr, deleteObject, clearItems,
      insertItem, classOf, attrsOf;
};

Prepared g_prepared;

void forgetPrepared() { g_prepared = Prepared(); }

Prepared* prepared(sqlite3* db) {
  if (g_prepared.db == db) return &g_prepared;
  forgetPrepared();
  Prepared p;
  p.save = prepare(db, "SAVEPOINT pltwrite");
  p.release = prepare(db, "RELEASE pltwrite");
  p.rollback = prepare(db, "ROLLBACK TO pltwrite");
  // A row when the object is stored, with its creation date (null when it has none).
  p.stored = prepare(db, "SELECT (SELECT value FROM attrs WHERE obid = ?1 AND name = 'CreationDate') FROM objects"
                         " WHERE obid = ?1");
  p.upsert = prepare(db, "INSERT INTO objects(obid, class, stamp) VALUES(?1, ?2, ?3)"
                         " ON CONFLICT(obid) DO UPDATE SET class = excluded.class, stamp = excluded.stamp");
  p.insertObject = prepare(db, "INSERT INTO objects(obid, class, stamp) VALUES(?1, ?2, ?3)");
  p.classOf = prepare(db, "SELECT class, stamp FROM objects WHERE obid = ?1");
  p.attrsOf = prepare(db, "SELECT name, value FROM attrs WHERE obid = ?1");
  p.clearAttrs = prepare(db, "DELETE FROM attrs WHERE obid = ?1");
  p.insertAttr = prepare(db, "INSERT INTO attrs(obid, name, value) VALUES(?1, ?2, ?3)");
  p.deleteObject = prepare(db, "DELETE FROM objects WHERE obid = ?1");
  p.clearItems = prepare(db, "DELETE FROM attr_items WHERE obid = ?1");
  p.insertItem = prepare(db, "INSERT INTO attr_items(obid, name, pos, col, value) VALUES(?1, ?2, ?3, ?4, ?5)");
  if (!p.save || !p.release || !p.rollback || !p.stored || !p.upsert || !p.insertObject || !p.clearAttrs ||
      !p.insertAttr || !p.deleteObject || !p.clearItems || !p.insertItem || !p.classOf || !p.attrsOf)
    return nullptr;
  p.db = db;
  g_prepared = std::move(p);
  return &g_prepared;
}

// One run of a prepared statement with the texts bound to its parameters in order.
PLTstatus run(sqlite3_stmt* s, std::initializer_list<const char*> texts) {
  int i = 0;
  for (const char* t : texts) sqlite3_bind_text(s, ++i, t, -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc == SQLITE_DONE ? 0 : PLT_ERR_DB;
}

// Runs fn inside a savepoint of its own so that a multi-statement write is all or nothing,
// inside or outside the caller's frames.
template <class Fn>
PLTstatus atomically(Prepared* p, Fn fn) {
  if (!p) return PLT_ERR_DB;
  PLTstatus st = run(p->save.get(), {});
  if (st) return st;
  st = fn();
  if (st) run(p->rollback.get(), {});
  run(p->release.get(), {});
  return st;
}

bool itemKind(plt::Kind k) { return k == plt::Kind::List || k == plt::Kind::Table; }

// Whether objects of the class have list or table attributes, whose items are kept apart.
bool hasItems(const plt::ClassDef* c) {
  if (c)
    for (const plt::AttrDef* a : c->allAttrs)
      if (itemKind(a->kind)) return true;
  return false;
}

// The entries of a list attribute, or every cell of a table attribute row by row.
PLTstatus storeItems(Prepared* p, const std::string& id, ObjectPtr obj, const plt::AttrDef* a) {
  const char* n = a->name.c_str();
  PLTstatus st = 0;
  if (a->kind == plt::Kind::List) {
    SetOfStrings list = nullptr;
    objListGetList(obj, n, &list);
    for (int i = 0; st == 0 && i < low_set_size(list); ++i)
      st = run(p->insertItem.get(), {id.c_str(), n, std::to_string(i).c_str(), "", low_set_get_str(list, i)});
    return st;
  }
  int rows = 0;
  objGetTableSize(obj, n, &rows);
  for (int r = 0; st == 0 && r < rows; ++r) {
    const std::string pos = std::to_string(r);
    for (size_t c = 0; st == 0 && c < a->columns.size(); ++c) {
      string v = nullptr;
      objGetTableAttribute(obj, n, r, a->columns[c].c_str(), &v);
      st = run(p->insertItem.get(), {id.c_str(), n, pos.c_str(), a->columns[c].c_str(), v});
    }
  }
  return st;
}

// The list entries and table cells of a loaded object; those of attributes or columns
// dropped from the schema since they were stored are left out.
PLTstatus loadItems(sqlite3* db, const plt::ClassDef* c, PLTconstString obid, ObjectPtr o) {
  Stmt q = plt::cachedStmt(db, "SELECT name, pos, col, value FROM attr_items WHERE obid = ?1 ORDER BY name, pos, col");
  if (!q) return PLT_ERR_DB;
  bind(q.get(), 1, obid);
  int rc;
  while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
    auto text = [&](int i) { return reinterpret_cast<const char*>(sqlite3_column_text(q.get(), i)); };
    auto a = c->attrsByName.find(text(0));
    if (a == c->attrsByName.end()) continue;
    if (a->second->kind == plt::Kind::List) objListAdd(o, text(0), text(3));
    else if (a->second->kind == plt::Kind::Table)
      objSetTableAttribute(o, text(0), sqlite3_column_int(q.get(), 1), text(2), text(3));
  }
  return rc == SQLITE_DONE ? 0 : PLT_ERR_DB;
}

// Copies of loaded objects with tables (a relation with a row for each occurrence), by
// OBID with the stamp they were stored with: loading one again while its stamp is the
// same hands out a copy instead of reading every cell. A store of the object in any
// process, a frame cleared over it or a delete changes or removes its stamp, so a copy
// never stands for another state than the stored one. The fewest loaded lately are kept.
struct Loaded {
  long long stamp = 0;
  ObjectPtr obj = nullptr;
  unsigned long long used = 0;
};
std::unordered_map<std::string, Loaded> g_loaded;
unsigned long long g_loads = 0;
constexpr size_t kLoadedKept = 32;

void forgetLoaded() {
  for (auto& [obid, l] : g_loaded) objDispose(l.obj);
  g_loaded.clear();
}

void forgetLoaded(const std::string& obid) {
  auto it = g_loaded.find(obid);
  if (it == g_loaded.end()) return;
  objDispose(it->second.obj);
  g_loaded.erase(it);
}

bool hasTable(const plt::ClassDef* c) {
  if (c)
    for (const plt::AttrDef* a : c->allAttrs)
      if (a->kind == plt::Kind::Table) return true;
  return false;
}

// A copy of the object as loaded at that stamp; false when none is kept.
bool copyLoaded(const std::string& obid, long long stamp, ObjectPtr* obj) {
  auto it = g_loaded.find(obid);
  if (it == g_loaded.end() || it->second.stamp != stamp) return false;
  if (objCopy(it->second.obj, obj) != 0) return false;
  it->second.used = ++g_loads;
  return true;
}

void keepLoaded(const std::string& obid, long long stamp, ObjectPtr obj) {
  ObjectPtr copy = nullptr;
  if (objCopy(obj, &copy) != 0) return;
  forgetLoaded(obid);
  if (g_loaded.size() >= kLoadedKept) {
    auto oldest = g_loaded.begin();
    for (auto it = g_loaded.begin(); it != g_loaded.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    forgetLoaded(oldest->first);
  }
  g_loaded[obid] = Loaded{stamp, copy, ++g_loads};
}

}  // namespace

namespace plt {

// The table statements sessionJournal ran on the open journal (a text of its callers each).
static std::set<const char*> g_tablesMade;

PLTstatus openStore(Home& h) {
  PLTstatus st = openOne(h.dir + "/home.db", kStoreSchema, &h.db);
  // A store made before objects had stamps gets the column; its objects have none yet.
  if (st == 0 && !prepare(h.db, "SELECT stamp FROM objects LIMIT 0"))
    st = exec(h.db, "ALTER TABLE objects ADD COLUMN stamp INTEGER");
  if (st == 0) st = openOne(h.dir + "/journal.db", kJournalSchema, &h.journal);
  if (st) closeStore(h);
  return st;
}

void closeStore(Home& h) {
  if (h.db == g_prepared.db) forgetPrepared();
  forgetLoaded();
  if (h.db && !h.frames.empty()) exec(h.db, "ROLLBACK");
  closeFrameFiles(h, 0, true);
  h.frames.clear();
  forgetStatements(h.db);
  forgetStatements(h.journal);
  g_tablesMade.clear();
  sqlite3_close(h.db);
  sqlite3_close(h.journal);
  h.db = h.journal = nullptr;
}

void rollbackOpenFrames() {
  Home* h = store();
  // Frames opened before the message (by a caller outside any message) are the caller's.
  if (h && h->frames.size() > h->framesAtEntry) dbClearFrame(h->frames[h->framesAtEntry]);
}

PLTstatus nextUniqueNumber(long long* n) {
  Home* h = home();
  if (!h || !h->journal) return PLT_ERR_NOTFOUND;
  constexpr long long kBlock = 256;
  if (h->uniqueNext == h->uniqueEnd) {
    Stmt s = cachedStmt(h->journal, "UPDATE counter SET next = next + 256 WHERE id = 1 RETURNING next - 256");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return PLT_ERR_DB;
    h->uniqueNext = sqlite3_column_int64(s.get(), 0);
    h->uniqueEnd = h->uniqueNext + kBlock;
  }
  *n = h->uniqueNext++;
  return 0;
}

// A stamp no write of an object had before, in this process or any other of the home.
static PLTstatus nextStamp(long long* n) {
  Home* h = home();
  if (!h || !h->journal) return PLT_ERR_NOTFOUND;
  constexpr long long kBlock = 1 << 20;  // a commit of the journal for a million stores
  if (h->stampNext == h->stampEnd) {
    Stmt s = cachedStmt(h->journal, "UPDATE stamp_counter SET next = next + 1048576 WHERE id = 1 RETURNING next - 1048576");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return PLT_ERR_DB;
    h->stampNext = sqlite3_column_int64(s.get(), 0);
    h->stampEnd = h->stampNext + kBlock;
  }
  *n = h->stampNext++;
  return 0;
}

sqlite3* sessionJournal(const char* tables, Session** session) {
  Home* h = home();
  *session = currentSession();
  if (!h || !h->journal || !*session) return nullptr;
  // The tables are made once for the connection: their statements parse anew on each run.
  if (g_tablesMade.count(tables)) return h->journal;
  if (sqlite3_exec(h->journal, tables, nullptr, nullptr, nullptr) != SQLITE_OK) return nullptr;
  g_tablesMade.insert(tables);
  return h->journal;
}

}  // namespace plt

namespace {

// What the store holds of an object before it is stored again: whether it is there, and
// its creation date (null when it has none).
struct Former {
  bool stored = false;
  bool hasCreated = false;
  std::string created;
};

PLTstatus formerOf(Prepared* p, const std::string& obid, Former* f) {
  sqlite3_stmt* q = p->stored.get();
  bind(q, 1, obid);
  const int rc = sqlite3_step(q);
  if (rc == SQLITE_ROW) {
    f->stored = true;
    const unsigned char* v = sqlite3_column_text(q, 0);
    f->hasCreated = v != nullptr;
    if (v) f->created = reinterpret_cast<const char*>(v);
  }
  sqlite3_reset(q);
  sqlite3_clear_bindings(q);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? 0 : PLT_ERR_DB;
}

// An item's dates are the store's: CreationDate and LastUpdate when it is first stored,
// LastUpdate again on every later store, whatever the object carried. An update that does
// not carry the creation date keeps the stored one.
PLTstatus stampDates(plt::Home* h, ObjectPtr obj, const std::string& cls, const Former& former) {
  bool item = false;
  for (const plt::ClassDef* c = plt::findClass(h->meta, cls); c && !item;
       c = c->parent.empty() ? nullptr : plt::findClass(h->meta, c->parent))
    item = c->name == "PdmItem";
  if (!item) return 0;
  const std::string now = plt::storeStamp();
  PLTstatus st = objSetAttribute(obj, "LastUpdate", now.c_str());
  if (st || (former.stored && !plt::textOf(obj, "CreationDate").empty())) return st;
  const char* created = former.hasCreated ? former.created.c_str() : nullptr;
  return objSetAttribute(obj, "CreationDate", former.stored ? created : now.c_str());
}

// The attribute rows, list entries and table cells of the object, none of them stored yet.
PLTstatus insertRows(Prepared* p, const plt::ClassDef* c, const std::string& id, ObjectPtr obj) {
  PLTstatus st = 0;
  for (size_t i = 0; st == 0 && c && i < c->allAttrs.size(); ++i) {
    const plt::AttrDef* a = c->allAttrs[i];
    if (itemKind(a->kind)) st = storeItems(p, id, obj, a);
    if (a->kind != plt::Kind::String && a->kind != plt::Kind::Integer) continue;
    string v = nullptr;
    if (objGetAttribute(obj, a->name.c_str(), &v) || !v) continue;
    st = run(p->insertAttr.get(), {id.c_str(), a->name.c_str(), v});
  }
  return st;
}

}  // namespace

extern "C" {

PLTstatus dbStoreObject(ObjectPtr obj) {
  plt::Home* h = store();
  if (!h) return PLT_ERR_NOTFOUND;
  if (!obj) return PLT_ERR_ARG;
  string cls = nullptr;
  int persistent = 0;
  PLTstatus st = objGetClass(obj, &cls);
  if (st == 0) st = metaClassIsPersistent(h->meta, cls, &persistent);
  if (st) return st;
  if (!persistent) return PLT_ERR_ARG;
  string obid = nullptr;
  objGetAttribute(obj, "OBID", &obid);
  if (!obid) {
    string fresh = nullptr;
    if ((st = sysGetTempName("", &fresh))) return st;
    st = objSetAttribute(obj, "OBID", fresh);
    nlsStrFree(fresh);
    if (st) return st;
    objGetAttribute(obj, "OBID", &obid);
  }
  // An object stored without a database belongs to the session's.
  plt::Session* session = plt::currentSession();
  string db = nullptr;
  objGetAttribute(obj, "CurDbName", &db);
  const std::string* sessionDb = plt::storeDatabase(session);
  if (!db && sessionDb && (st = objSetAttribute(obj, "CurDbName", sessionDb->c_str()))) return st;
  const std::string id = obid;
  const std::string className = cls;
  Prepared* p = prepared(h->db);
  if (!p) return PLT_ERR_DB;
  Former former;
  if ((st = formerOf(p, id, &former)) || (st = stampDates(h, obj, className, former))) return st;
  long long stampNumber = 0;
  if ((st = plt::nextStamp(&stampNumber))) return st;
  const std::string stamp = std::to_string(stampNumber);
  const plt::ClassDef* c = plt::findClass(h->meta, className);
  if (!former.stored && !sqlite3_get_autocommit(h->db)) {
    // A new object inside an open transaction (a frame) takes no savepoint of its own: a
    // savepoint there copies every page the object's rows touch into the transaction's
    // sub-journal, once for each object of the frame. Should a row fail, deleting the
    // object's rows gives back the store as it was.
    if ((st = run(p->insertObject.get(), {id.c_str(), className.c_str(), stamp.c_str()}))) return st;
    if ((st = insertRows(p, c, id, obj))) {
      run(p->clearAttrs.get(), {id.c_str()});
      run(p->clearItems.get(), {id.c_str()});
      run(p->deleteObject.get(), {id.c_str()});
    }
    return st;
  }
  return atomically(p, [&]() -> PLTstatus {
    PLTstatus st = run(p->upsert.get(), {id.c_str(), className.c_str(), stamp.c_str()});
    if (st == 0) st = run(p->clearAttrs.get(), {id.c_str()});
    if (st == 0) st = run(p->clearItems.get(), {id.c_str()});
    return st ? st : insertRows(p, c, id, obj);
  });
}

PLTstatus dbLoadObject(PLTconstString obid, ObjectPtr* obj) {
  plt::Home* h = store();
  if (!h) return PLT_ERR_NOTFOUND;
  if (!obid || !obj) return PLT_ERR_ARG;
  *obj = nullptr;
  Prepared* p = prepared(h->db);
  if (!p) return PLT_ERR_DB;
  sqlite3_stmt* c = p->classOf.get();
  bind(c, 1, obid);
  int rc = sqlite3_step(c);
  std::string clsName;
  const bool stamped = rc == SQLITE_ROW && sqlite3_column_type(c, 1) == SQLITE_INTEGER;
  const long long stamp = stamped ? sqlite3_column_int64(c, 1) : 0;
  if (rc == SQLITE_ROW) clsName = reinterpret_cast<const char*>(sqlite3_column_text(c, 0));
  sqlite3_reset(c);
  sqlite3_clear_bindings(c);
  if (rc == SQLITE_DONE) return PLT_ERR_NOTFOUND;
  if (rc != SQLITE_ROW) return PLT_ERR_DB;
  const plt::ClassDef* cls = plt::findClass(h->meta, clsName);
  const bool keep = stamped && hasTable(cls);
  if (keep && copyLoaded(obid, stamp, obj)) return 0;
  ObjectPtr o = nullptr;
  PLTstatus st = objNew(clsName.c_str(), &o);
  if (st == 0) st = objSetAttribute(o, "OBID", obid);
  sqlite3_stmt* a = p->attrsOf.get();
  bind(a, 1, obid);
  while (st == 0 && (rc = sqlite3_step(a)) == SQLITE_ROW) {
    // An attribute dropped from the schema since it was stored is left out.
    objSetAttribute(o, reinterpret_cast<const char*>(sqlite3_column_text(a, 0)),
                    reinterpret_cast<const char*>(sqlite3_column_text(a, 1)));
  }
  if (st == 0 && rc != SQLITE_DONE) st = PLT_ERR_DB;
  sqlite3_reset(a);
  sqlite3_clear_bindings(a);
  if (st == 0 && hasItems(cls)) st = loadItems(h->db, cls, obid, o);
  if (st) {
    objDispose(o);
    return st;
  }
  if (stamped) plt::stampTables(o, stamp);
  if (keep) keepLoaded(obid, stamp, o);
  *obj = o;
  return 0;
}

PLTstatus dbDeleteObject(PLTconstString obid) {
  plt::Home* h = store();
  if (!h) return PLT_ERR_NOTFOUND;
  if (!obid) return PLT_ERR_ARG;
  Prepared* p = prepared(h->db);
  forgetLoaded(obid);
  return atomically(p, [&]() -> PLTstatus {
    PLTstatus st = run(p->clearAttrs.get(), {obid});
    if (st == 0) st = run(p->clearItems.get(), {obid});
    if (st == 0) st = run(p->deleteObject.get(), {obid});
    if (st) return st;
    return sqlite3_changes(h->db) ? 0 : PLT_ERR_NOTFOUND;
  });
}

PLTstatus dbQueryAttr(PLTconstString cls, PLTconstString attr, int like, PLTconstString value,
                      SetOfObjects* result) {
  plt::Home* h = store();
  if (!h) return PLT_ERR_NOTFOUND;
  if (!cls || !attr || !value || !result) return PLT_ERR_ARG;
  *result = nullptr;
  if (!plt::findClass(h->meta, cls)) return PLT_ERR_NOTFOUND;
  const bool builtIn = std::strcmp(attr, "OBID") == 0 || std::strcmp(attr, "Class") == 0;
  if (!builtIn && !plt::findAttr(h->meta, cls, attr)) return PLT_ERR_NOTFOUND;
  std::string sql = "SELECT o.obid FROM objects o";
  if (std::strcmp(attr, "OBID") == 0) sql += " WHERE o.obid";
  else if (std::strcmp(attr, "Class") == 0) sql += " WHERE o.class";
  else sql += " JOIN attrs a ON a.obid = o.obid AND a.name = ?2 WHERE a.value";
  sql += like ? " LIKE ?1 ESCAPE '\\'" : " = ?1";
  const auto classes = plt::classAndSubclasses(h->meta, cls);
  plt::ReadSnapshot snapshot;  // the count, the query and a load of each row
  // An equal value picks its rows from its index, and the class only sifts them ("+" keeps
  // the planner off the class index, which for a class of its own would have it read every
  // object of the class for each query); a class of few objects is read first ("CROSS
  // JOIN" keeps that order), each object's row asked by its key.
  const bool fromClass = !builtIn && plt::fewObjectsOf(h->db, classes);
  if (fromClass) sql.replace(sql.find(" JOIN "), 6, " CROSS JOIN ");
  sql += like || fromClass ? " AND o.class IN (" : " AND +o.class IN (";
  for (size_t i = 0; i < classes.size(); ++i) sql += i ? ",?" + std::to_string(i + 3) : "?" + std::to_string(i + 3);
  sql += ")";
  const int scopeParam = static_cast<int>(classes.size()) + 3;
  std::vector<std::string> scope;
  sql += plt::scopeCondition(scope, scopeParam);
  sql += " ORDER BY o.seq";
  Stmt q = plt::cachedStmt(h->db, sql);
  if (!q) return PLT_ERR_DB;
  bind(q.get(), 1, like ? likePattern(value) : std::string(value));
  if (!builtIn) bind(q.get(), 2, attr);
  for (size_t i = 0; i < classes.size(); ++i) bind(q.get(), static_cast<int>(i) + 3, classes[i]);
  for (size_t i = 0; i < scope.size(); ++i) bind(q.get(), scopeParam + static_cast<int>(i), scope[i]);
  PLTstatus st = 0;
  SetOfObjects found = nullptr;
  int rc;
  while (st == 0 && (rc = sqlite3_step(q.get())) == SQLITE_ROW) {
    ObjectPtr o = nullptr;
    st = dbLoadObject(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0)), &o);
    if (st == 0) st = ulyAddObjectToSet(&found, o);
  }
  if (st == 0 && rc != SQLITE_DONE) st = PLT_ERR_DB;
  if (st) {
    ulyObjDisposeAll(&found);
    return st;
  }
  *result = found;
  return 0;
}

PLTstatus dbBeginFrame(int* frame) {
  plt::Home* h = store();
  if (!h) return PLT_ERR_NOTFOUND;
  if (!frame) return PLT_ERR_ARG;
  int n = h->nextFrame++;
  PLTstatus st = exec(h->db, "SAVEPOINT f" + std::to_string(n));
  if (st) return st;
  h->frames.push_back(n);
  *frame = n;
  return 0;
}

// Ends (rollback false) or undoes (true) the frame and the frames opened inside it.
static PLTstatus closeFrame(int frame, bool rollback) {
  plt::Home* h = store();
  if (!h) return PLT_ERR_NOTFOUND;
  if (frame == 0) return 0;
  size_t pos = 0;
  while (pos < h->frames.size() && h->frames[pos] != frame) ++pos;
  if (pos == h->frames.size()) return PLT_ERR_ARG;
  const std::string name = "f" + std::to_string(frame);
  PLTstatus st = rollback ? exec(h->db, "ROLLBACK TO " + name) : 0;
  if (st == 0) st = exec(h->db, "RELEASE " + name);
  if (st == 0) {
    h->frames.resize(pos);
    plt::closeFrameFiles(*h, pos, rollback);
  }
  return st;
}

PLTstatus dbEndFrame(int frame) { return closeFrame(frame, false); }
PLTstatus dbClearFrame(int frame) { return closeFrame(frame, true); }

int dbOpenFrames(void) {
  plt::Home* h = store();
  return h ? static_cast<int>(h->frames.size()) : 0;
}

}  // extern "C"

namespace plt {

bool fewObjectsOf(sqlite3* db, const std::vector<std::string>& classes) {
  constexpr int kFew = 64;
  std::string sql = "SELECT count(*) FROM (SELECT 1 FROM objects WHERE class IN (";
  for (size_t i = 0; i < classes.size(); ++i) sql += i ? ",?" + std::to_string(i + 1) : "?" + std::to_string(i + 1);
  sql += ") LIMIT " + std::to_string(kFew) + ")";
  Stmt q = cachedStmt(db, sql);
  if (!q || classes.empty()) return false;
  for (size_t i = 0; i < classes.size(); ++i) bind(q.get(), static_cast<int>(i) + 1, classes[i]);
  return sqlite3_step(q.get()) == SQLITE_ROW && sqlite3_column_int(q.get(), 0) < kFew;
}

ReadSnapshot::ReadSnapshot() {
  plt::Home* h = store();
  if (!h || !h->db || !sqlite3_get_autocommit(h->db)) return;
  Stmt begin = cachedStmt(h->db, "SAVEPOINT pltread");
  if (begin && sqlite3_step(begin.get()) == SQLITE_DONE) db_ = h->db;
}

ReadSnapshot::~ReadSnapshot() {
  if (!db_) return;
  Stmt end = cachedStmt(db_, "RELEASE pltread");
  if (!end || sqlite3_step(end.get()) != SQLITE_DONE) exec(db_, "ROLLBACK TO pltread; RELEASE pltread");
}

bool isStored(const std::string& obid) {
  plt::Home* h = store();
  if (!h || obid.empty()) return false;
  Prepared* p = prepared(h->db);
  if (!p) return false;
  sqlite3_stmt* c = p->classOf.get();
  bind(c, 1, obid);
  const bool found = sqlite3_step(c) == SQLITE_ROW &&
                     plt::findClass(h->meta, reinterpret_cast<const char*>(sqlite3_column_text(c, 0)));
  sqlite3_reset(c);
  sqlite3_clear_bindings(c);
  return found;
}

}  // namespace plt
