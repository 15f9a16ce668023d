// The select builder and its translation into SQL over the store: each condition word
// becomes a test of the object's row or of one attribute row, with every name and value
// bound as a parameter, so no text of a caller ever becomes SQL. An attribute condition is
// the set of objects the attribute-value index gives, so that a query costs what it
// finds rather than what the store holds.
#include "plt/query.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "internal.h"
#include "plt/db.h"
#include "plt/obj.h"
#include "plt/set.h"

namespace {

// The words: "=" and "LIKE" each followed by the attribute and the value, "IN" followed
// by the attribute, the number of values and the values, "AND", "OR", "(" and ")".
PLTstatus add(SqlPtr* select, std::initializer_list<const char*> words) {
  if (!select || !*select) return PLT_ERR_ARG;
  for (const char* w : words)
    if (!w) return PLT_ERR_ARG;
  for (const char* w : words) low_set_add_str(*select, w);
  return 0;
}

// The platform's LIKE: "*" is the only wildcard; SQL's own wildcards stand for themselves.
std::string likePattern(const std::string& v) {
  std::string p;
  for (char c : v) {
    if (c == '*') p += '%';
    else if (c == '%' || c == '_' || c == '\\') p += '\\', p += c;
    else p += c;
  }
  return p;
}

struct Translation {
  std::string sql;
  std::vector<std::string> params;
  bool scan = false;  // each candidate object's attribute rows asked in turn
};

plt::QueryPlan g_plan = plt::QueryPlan::byClassSize;

// The test of one attribute row: `name` is the parameter of the attribute's name, `test`
// the condition on its value a.value. Read from the index on (name, value) it yields the
// candidate objects; the former plan asked it of every object in turn.
std::string attrCondition(const std::string& name, const std::string& test, bool scan) {
  if (scan) return "EXISTS(SELECT 1 FROM attrs a WHERE a.obid = o.obid AND a.name = " + name + " AND " + test + ")";
  return "o.obid IN (SELECT a.obid FROM attrs a WHERE a.name = " + name + " AND " + test + ")";
}

// Checks the grammar (condition { AND|OR condition }, parentheses balanced) while it
// writes; AND binds closer than OR, as in SQL.
// attr IN (the `count` values from word `first` on); none matches nothing.
PLTstatus inCondition(MetaPtr meta, const std::string& cls, const std::string& attr, SqlPtr select, int first,
                      int count, Translation* t) {
  std::string column;
  if (attr == "OBID") {
    column = "o.obid";
  } else if (attr == "Class") {
    column = "o.class";
  } else {
    if (!plt::findAttr(meta, cls, attr)) return PLT_ERR_NOTFOUND;
    t->params.push_back(attr);
    column = "a.value";
  }
  std::string list;
  for (int k = 0; k < count; ++k) {
    t->params.push_back(low_set_get_str(select, first + k));
    list += (k ? ",?" : "?") + std::to_string(t->params.size());
  }
  const std::string test = count == 0 ? "0" : column + " IN (" + list + ")";
  if (column != "a.value") {
    t->sql += "(" + test + ")";
  } else {
    // The attribute's name is the parameter pushed before the values.
    t->sql += attrCondition("?" + std::to_string(t->params.size() - static_cast<size_t>(count)), test, t->scan);
  }
  return 0;
}

PLTstatus translate(MetaPtr meta, const std::string& cls, SqlPtr select, Translation* t) {
  PLTstatus st = 0;
  int depth = 0;
  bool wantCondition = true;  // a condition or "(" comes next
  const int n = low_set_size(select);
  for (int i = 0; i < n; ++i) {
    const std::string w = low_set_get_str(select, i);
    if (w == "(") {
      if (!wantCondition) return PLT_ERR_ARG;
      ++depth;
      t->sql += "(";
    } else if (w == ")") {
      if (wantCondition || depth == 0) return PLT_ERR_ARG;
      --depth;
      t->sql += ")";
    } else if (w == "AND" || w == "OR") {
      if (wantCondition) return PLT_ERR_ARG;
      wantCondition = true;
      t->sql += " " + w + " ";
    } else if (w == "IN") {
      if (!wantCondition || i + 2 >= n) return PLT_ERR_ARG;
      const std::string attr = low_set_get_str(select, ++i);
      char* end = nullptr;
      const long count = std::strtol(low_set_get_str(select, ++i), &end, 10);
      if (*end || count < 0 || count > n - 1 - i) return PLT_ERR_ARG;
      st = inCondition(meta, cls, attr, select, i + 1, static_cast<int>(count), t);
      if (st) return st;
      i += static_cast<int>(count);
      wantCondition = false;
    } else if (w == "=" || w == "LIKE") {
      if (!wantCondition || i + 2 >= n) return PLT_ERR_ARG;
      const bool like = w == "LIKE";
      const std::string attr = low_set_get_str(select, ++i);
      const std::string value = low_set_get_str(select, ++i);
      const std::string p = "?" + std::to_string(t->params.size() + 1);
      const std::string op = like ? " LIKE " : " = ";
      const std::string esc = like ? " ESCAPE '\\'" : "";
      if (attr == "OBID") {
        t->sql += "o.obid" + op + p + esc;
      } else if (attr == "Class") {
        t->sql += "o.class" + op + p + esc;
      } else {
        if (!plt::findAttr(meta, cls, attr)) return PLT_ERR_NOTFOUND;
        const std::string q = "?" + std::to_string(t->params.size() + 2);
        t->sql += attrCondition(p, "a.value" + op + q + esc, t->scan);
        t->params.push_back(attr);
      }
      t->params.push_back(like ? likePattern(value) : value);
      wantCondition = false;
    } else {
      return PLT_ERR_ARG;
    }
  }
  if (depth != 0 || (wantCondition && n > 0)) return PLT_ERR_ARG;
  if (n == 0) t->sql = "1";
  return 0;
}

}  // namespace

namespace plt {

void useQueryPlan(QueryPlan plan) { g_plan = plan; }

}  // namespace plt

extern "C" {

PLTstatus oiSqlCreateSelect(SqlPtr* select) {
  if (!select) return PLT_ERR_ARG;
  *select = low_set_create_str(8);
  return 0;
}

PLTstatus oiSqlWhereEQ(SqlPtr* select, PLTconstString attr, PLTconstString value) {
  return add(select, {"=", attr, value});
}
PLTstatus oiSqlWhereLikeEQ(SqlPtr* select, PLTconstString attr, PLTconstString pattern) {
  return add(select, {"LIKE", attr, pattern});
}
PLTstatus oiSqlWhereIN(SqlPtr* select, PLTconstString attr, SetOfStrings values) {
  if (!select || !*select || !attr) return PLT_ERR_ARG;
  const int n = low_set_size(values);
  PLTstatus st = add(select, {"IN", attr, std::to_string(n).c_str()});
  for (int i = 0; st == 0 && i < n; ++i) low_set_add_str(*select, low_set_get_str(values, i));
  return st;
}

PLTstatus oiSqlWhereAND(SqlPtr* select) { return add(select, {"AND"}); }
PLTstatus oiSqlWhereOR(SqlPtr* select) { return add(select, {"OR"}); }
PLTstatus oiSqlWhereBegParen(SqlPtr* select) { return add(select, {"("}); }
PLTstatus oiSqlWhereEndParen(SqlPtr* select) { return add(select, {")"}); }

PLTstatus oiSqlDispose(SqlPtr* select) {
  if (!select) return PLT_ERR_ARG;
  low_set_destroy(select);
  return 0;
}

PLTstatus dbQuerySelect(PLTconstString cls, SqlPtr select, PLTconstString dbName, SetOfObjects* result) {
  if (!result) return PLT_ERR_ARG;
  *result = nullptr;
  plt::Home* h = plt::home();
  if (!h || !h->db) return PLT_ERR_NOTFOUND;
  if (!cls || !select) return PLT_ERR_ARG;
  if (!plt::findClass(h->meta, cls)) return PLT_ERR_NOTFOUND;
  const auto classes = plt::classAndSubclasses(h->meta, cls);
  Translation t;
  // A class of few objects is read from its index, each object asked the conditions.
  t.scan = g_plan == plt::QueryPlan::scanning ||
           (g_plan == plt::QueryPlan::byClassSize && plt::fewObjectsOf(h->db, classes));
  PLTstatus st = translate(h->meta, cls, select, &t);
  if (st) return st;
  std::string sql = "SELECT o.obid FROM objects o WHERE (" + t.sql + ")";
  // A named database, else the session's scope, when it has one.
  if (dbName && *dbName) {
    t.params.push_back(dbName);
    sql += " AND EXISTS(SELECT 1 FROM attrs d WHERE d.obid = o.obid AND d.name = 'CurDbName' AND d.value = ?" +
           std::to_string(t.params.size()) + ")";
  } else {
    sql += plt::scopeCondition(t.params, static_cast<int>(t.params.size()) + 1);
  }
  // The class index serves a query without conditions or of few objects; otherwise the
  // conditions pick the rows, and the class only sifts them ("+" keeps the planner off the
  // class index).
  sql += t.scan || t.sql == "1" ? " AND o.class IN (" : " AND +o.class IN (";
  for (size_t i = 0; i < classes.size(); ++i) {
    t.params.push_back(classes[i]);
    sql += (i ? ",?" : "?") + std::to_string(t.params.size());
  }
  sql += ") ORDER BY o.seq";
  plt::Stmt q = plt::cachedStmt(h->db, sql);
  if (!q) return PLT_ERR_DB;
  sqlite3_stmt* raw = q.get();
  for (size_t i = 0; i < t.params.size(); ++i)
    sqlite3_bind_text(raw, static_cast<int>(i + 1), t.params[i].c_str(), -1, SQLITE_TRANSIENT);
  // The ids first: loading an object runs statements of its own.
  std::vector<std::string> ids;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
  if (rc != SQLITE_DONE) return PLT_ERR_DB;
  SetOfObjects found = nullptr;
  for (const std::string& id : ids) {
    ObjectPtr o = nullptr;
    if ((st = dbLoadObject(id.c_str(), &o)) == 0) st = ulyAddObjectToSet(&found, o);
    if (st) {
      objDispose(o);
      ulyObjDisposeAll(&found);
      return st;
    }
  }
  *result = found;
  return 0;
}

}  // extern "C"
