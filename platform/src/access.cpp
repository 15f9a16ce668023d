// Access rules of the store and ValidateMsgAccess: a message may be sent to an object
// unless a rule refuses it for the session's user (or every user), the object's class or
// one above it, and the message name. Rules live in the journal, so no frame undoes one
// and no database scope hides one.
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "internal.h"
#include "plt/cache.h"
#include "plt/context.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/obj.h"

namespace {

using plt::arg;

const char kTable[] =
    "CREATE TABLE IF NOT EXISTS access_rules(user TEXT NOT NULL, class TEXT NOT NULL, message TEXT NOT NULL,"
    " PRIMARY KEY(user, class, message)) WITHOUT ROWID;";

// The rule lookup, prepared once on the journal: ValidateMsgAccess is asked at every class
// of the chain of every object a walk sends to, and parsing the table's definition and the
// query each time was most of a transfer's time. The registry empties its caches before
// the journal closes (and at a session's end); the entry's release finalizes the statement.
struct RuleQuery {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  PLTcache watch = nullptr;
};

RuleQuery& ruleQuery() {
  static RuleQuery q;
  return q;
}

void forgetRuleQuery() {
  RuleQuery& q = ruleQuery();
  sqlite3_finalize(q.stmt);
  q.stmt = nullptr;
  q.db = nullptr;
}

void ruleQueryReleased(char* key, void*) {
  std::free(key);
  forgetRuleQuery();
}

sqlite3_stmt* ruleStatement() {
  RuleQuery& q = ruleQuery();
  plt::Home* h = plt::home();
  if (q.stmt && h && q.db == h->journal && plt::currentSession()) return q.stmt;
  forgetRuleQuery();
  plt::Session* s = nullptr;
  sqlite3* db = plt::sessionJournal(kTable, &s);
  if (!db) return nullptr;
  if (!q.watch && (q.watch = cacheNew(1, ruleQueryReleased))) ulyCacheRegister(q.watch);
  if (!q.watch) return nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT 1 FROM access_rules WHERE user IN (?1, '*') AND message = ?2"
                         " AND class IN (?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) LIMIT 1",
                         -1, &q.stmt, nullptr) != SQLITE_OK) {
    forgetRuleQuery();
    return nullptr;
  }
  q.db = db;
  if (cacheSize(q.watch) == 0) cacheAdd(q.watch, strdup("rules"), nullptr);
  return q.stmt;
}

constexpr size_t kClassesAQuery = 8;  // the class parameters of the statement

// Whether a rule refuses the user the message on one of the classes: a query for up to
// eight classes of the chain at a time (unbound ones are null and match nothing).
PLTstatus refused(const std::string& user, const std::vector<std::string>& classes, PLTconstString message,
                  bool* no) {
  *no = false;
  sqlite3_stmt* q = ruleStatement();
  if (!q) return PLT_ERR_NOTFOUND;
  for (size_t from = 0; from < classes.size() && !*no; from += kClassesAQuery) {
    sqlite3_bind_text(q, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(q, 2, message, -1, SQLITE_TRANSIENT);
    for (size_t i = from; i < classes.size() && i < from + kClassesAQuery; ++i)
      sqlite3_bind_text(q, static_cast<int>(3 + i - from), classes[i].c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(q);
    sqlite3_reset(q);
    sqlite3_clear_bindings(q);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return PLT_ERR_DB;
    *no = rc == SQLITE_ROW;
  }
  return 0;
}

// (this, messageName, mfail): a refusal is mfail 1001 with status 0.
PLTstatus validateMsgAccess(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  PLTconstString message = arg<PLTconstString>(a, 1);
  integer* mfail = arg<integer*>(a, 2);
  *mfail = 0;
  if (!self || !message) return PLT_ERR_ARG;
  plt::Session* s = plt::currentSession();
  const std::string user = s ? s->user : "";
  MetaPtr meta = nullptr;
  string cls = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = objGetClass(self, &cls);
  std::vector<std::string> chain;
  while (st == 0 && cls) {
    chain.emplace_back(cls);
    string parent = nullptr;
    st = metaGetParent(meta, cls, &parent);
    cls = parent;
  }
  bool no = false;
  if (st == 0) st = refused(user, chain, message, &no);
  if (st == 0 && no) *mfail = 1001;
  return st;
}

PLTstatus accessLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "PltRootValidateMsgAccess") != 0) return PLT_ERR_NOMETHOD;
  *entry = validateMsgAccess;
  return 0;
}

const int kRegistered = msgRegisterGetMethodPtr(accessLookup);

}  // namespace

extern "C" PLTstatus pltAddAccessRule(PLTconstString user, PLTconstString cls, PLTconstString message) {
  (void)kRegistered;
  if (!user || !cls || !message || !*user || !*cls || !*message) return PLT_ERR_ARG;
  plt::Session* s = nullptr;
  sqlite3* db = plt::sessionJournal(kTable, &s);
  if (!db) return PLT_ERR_NOTFOUND;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO access_rules(user, class, message) VALUES(?1, ?2, ?3)", -1,
                         &raw, nullptr) != SQLITE_OK)
    return PLT_ERR_DB;
  plt::Stmt q(raw);
  sqlite3_bind_text(q.get(), 1, user, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q.get(), 2, cls, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q.get(), 3, message, -1, SQLITE_TRANSIENT);
  return sqlite3_step(q.get()) == SQLITE_DONE ? 0 : PLT_ERR_DB;
}
