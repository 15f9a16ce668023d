// Access rules of the store and ValidateMsgAccess: a message may be sent to an object
// unless a rule refuses it for the session's user (or every user), the object's class or
// one above it, and the message name. Rules live in the journal, so no frame undoes one
// and no database scope hides one.
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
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

// The rule lookup, prepared once on the journal. The registry empties its caches before
// the journal closes (and at a session's end); the entry's release finalizes the statement
// and drops the refusals read with it.
struct RuleQuery {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  PLTcache watch = nullptr;
};

RuleQuery& ruleQuery() {
  static RuleQuery q;
  return q;
}

// The refusals read during the outermost message, by user and message name: the classes a
// rule names for the user or for every user. ValidateMsgAccess is asked at every object a
// walk sends to (twice a model of a transfer), and a journal query each, a read transaction
// of the shared journal, was most of a transfer's time. What is kept serves while the
// journal's stamp stays what it was when it was read, so that a rule stored in between, by
// this process or any other of the home, refuses the very next check; and it lives for one
// outermost message at most.
using Stamp = std::array<unsigned char, 48>;

struct Refusals {
  sqlite3* db = nullptr;
  Stamp stamp{};
  std::map<std::pair<std::string, std::string>, std::unordered_set<std::string>> classes;
};

// A stamp of the journal that changes with every commit to it, by any process of the home:
// the header of its WAL index, which a commit writes (both of its copies, one after the
// other) before the commit is seen by anyone. False when there is no shared WAL index or
// the two copies differ (a commit writing them now): then nothing cached may answer.
bool journalStamp(sqlite3* db, Stamp* out) {
  sqlite3_file* f = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods ||
      f->pMethods->iVersion < 2 || !f->pMethods->xShmMap)
    return false;
  void volatile* region = nullptr;
  constexpr int kRegion = 32768;  // the WAL index's region size
  if (f->pMethods->xShmMap(f, 0, kRegion, 0, &region) != SQLITE_OK || !region) return false;
  const volatile unsigned char* hdr = static_cast<const volatile unsigned char*>(region);
  Stamp first{}, second{};
  for (size_t i = 0; i < first.size(); ++i) first[i] = hdr[i];
  std::atomic_thread_fence(std::memory_order_acquire);
  for (size_t i = 0; i < second.size(); ++i) second[i] = hdr[second.size() + i];
  constexpr size_t kIsInit = 12;  // the header's byte that says it was written at all
  if (first != second || first[kIsInit] == 0) return false;
  *out = first;
  return true;
}

Refusals& refusals() {
  static auto* r = new Refusals;  // never destroyed: the end-of-message hook may run at exit
  return *r;
}

void forgetRefusals() {
  Refusals& r = refusals();
  r.classes.clear();
  r.db = nullptr;
}

void forgetRuleQuery() {
  RuleQuery& q = ruleQuery();
  sqlite3_finalize(q.stmt);
  q.stmt = nullptr;
  q.db = nullptr;
  forgetRefusals();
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
  if (sqlite3_prepare_v2(db, "SELECT class FROM access_rules WHERE user IN (?1, '*') AND message = ?2", -1, &q.stmt,
                         nullptr) != SQLITE_OK) {
    forgetRuleQuery();
    return nullptr;
  }
  q.db = db;
  if (cacheSize(q.watch) == 0) cacheAdd(q.watch, strdup("rules"), nullptr);
  return q.stmt;
}

// The classes refused to the user for the message, read from the journal once a message.
PLTstatus refusedClasses(const std::string& user, PLTconstString message, const std::unordered_set<std::string>** out) {
  *out = nullptr;
  sqlite3_stmt* q = ruleStatement();
  if (!q) return PLT_ERR_NOTFOUND;
  Refusals& r = refusals();
  Stamp now{};
  const bool stamped = journalStamp(ruleQuery().db, &now);
  if (!stamped || r.db != ruleQuery().db || r.stamp != now) {
    r.classes.clear();
    r.db = ruleQuery().db;
    r.stamp = now;
  }
  auto key = std::make_pair(user, std::string(message));
  auto it = r.classes.find(key);
  if (it != r.classes.end()) {
    *out = &it->second;
    return 0;
  }
  std::unordered_set<std::string> read;
  sqlite3_bind_text(q, 1, user.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q, 2, message, -1, SQLITE_TRANSIENT);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW)
    if (const unsigned char* cls = sqlite3_column_text(q, 0)) read.emplace(reinterpret_cast<const char*>(cls));
  sqlite3_reset(q);
  sqlite3_clear_bindings(q);
  if (rc != SQLITE_DONE) return PLT_ERR_DB;  // nothing kept: the next ask reads again
  if (!stamped) {
    // Without a stamp nothing is kept: the classes answer this check alone.
    r.classes.clear();
    r.db = nullptr;
  }
  *out = &r.classes.emplace(std::move(key), std::move(read)).first->second;
  return 0;
}

// Whether a rule refuses the user the message on one of the classes.
PLTstatus refused(const std::string& user, const std::vector<std::string>& classes, PLTconstString message,
                  bool* no) {
  *no = false;
  const std::unordered_set<std::string>* named = nullptr;
  PLTstatus st = refusedClasses(user, message, &named);
  if (st) return st;
  for (const std::string& cls : classes)
    if (named->count(cls)) *no = true;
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
[[maybe_unused]] const bool kRefusalsDropped = msgRegisterEndOfMessage(forgetRefusals) == 0;

}  // namespace

extern "C" PLTstatus pltAddAccessRule(PLTconstString user, PLTconstString cls, PLTconstString message) {
  (void)kRegistered;
  if (!user || !cls || !message || !*user || !*cls || !*message) return PLT_ERR_ARG;
  plt::Session* s = nullptr;
  sqlite3* db = plt::sessionJournal(kTable, &s);
  if (!db) return PLT_ERR_NOTFOUND;
  plt::Stmt q = plt::cachedStmt(db, "INSERT OR IGNORE INTO access_rules(user, class, message) VALUES(?1, ?2, ?3)");
  if (!q) return PLT_ERR_DB;
  sqlite3_bind_text(q.get(), 1, user, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q.get(), 2, cls, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q.get(), 3, message, -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(q.get());
  forgetRefusals();  // whatever the outcome: the next check reads the journal again
  return rc == SQLITE_DONE ? 0 : PLT_ERR_DB;
}
