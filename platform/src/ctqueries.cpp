// The query of a class through a query object (QueryObject): the objects that the query
// object's criteria select, as Query2 selects them for a query dialog (a set string
// attribute the class has, a list NAMEList of the values NAME may take, an empty list
// matching all); and the session's database scope as a set (smGetSessionDbScope) and the
// databases the store holds (metaGetDb), so that a caller can widen the scope and put it
// back.
#include <cstring>
#include <set>
#include <string>

#include "internal.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/set.h"
#include "plt/sm.h"

PLT_BEGIN_C
PLTstatus _Query2(PLTconstString, int, PLTconstString, ObjectPtr, SetOfObjects*, integer*);
PLT_END_C

namespace {

using plt::arg;

// (className, queryObj, sql may be null, flag, result out, mfail): the SQL text and the
// flag ask nothing more of this platform's store.
PLTstatus queryObject(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr query = arg<ObjectPtr>(a, 1);
  SetOfObjects* result = arg<SetOfObjects*>(a, 4);
  integer* mfail = arg<integer*>(a, 5);
  if (!cls || !query || !result || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  return _Query2(cls, 0, cls, query, result, mfail);
}

PLTstatus ctQueriesLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "PltRootQueryObject") != 0) return PLT_ERR_NOMETHOD;
  *entry = queryObject;
  return 0;
}

// The message is there as soon as the platform library is loaded.
[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(ctQueriesLookup);

}  // namespace

extern "C" {

PLTstatus smGetSessionDbScope(SetOfStrings* databases) {
  if (!databases) return PLT_ERR_ARG;
  *databases = nullptr;
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  if (!s->dbScoped) return 0;
  *databases = low_set_create_str(static_cast<int>(s->dbScope.size()) + 1);
  for (const std::string& db : s->dbScope) low_set_add_str(*databases, db.c_str());
  return 0;
}

PLTstatus metaGetDb(MetaPtr meta, SetOfStrings* databases) {
  if (!meta || !databases) return PLT_ERR_ARG;
  *databases = nullptr;
  plt::Home* h = plt::home();
  if (!h || !h->db) return PLT_ERR_NOTFOUND;
  plt::Stmt q =
      plt::cachedStmt(h->db, "SELECT DISTINCT value FROM attrs WHERE name = 'CurDbName' AND value <> '' ORDER BY value");
  if (!q) return PLT_ERR_DB;
  *databases = low_set_create_str(4);
  while (sqlite3_step(q.get()) == SQLITE_ROW)
    low_set_add_str(*databases, reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0)));
  return 0;
}

}  // extern "C"
