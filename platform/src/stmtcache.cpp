// Statements prepared once per connection, keyed by their SQL text: parsing and planning a
// query costs more than the few rows most queries read, and the generic layer asks the same
// handful of queries for every part. A statement handed out is no longer idle, so a query
// that runs the same text while an outer step still reads its rows gets one of its own.
// Handed back it is reset and its parameters cleared, so that it holds no read transaction
// and carries no value into its next use. SQLite prepares a statement again by itself when
// the schema under it changed (a new table or column).
#include <string>
#include <unordered_map>
#include <vector>

#include "internal.h"

namespace plt {
namespace {

struct Idle {
  std::vector<sqlite3_stmt*> stmts;
  unsigned long long used = 0;
};

struct Connection {
  std::unordered_map<std::string, Idle> idle;               // by SQL text
  std::unordered_map<sqlite3_stmt*, std::string> owned;     // idle or handed out, with its text
  size_t idleCount = 0;
  unsigned long long uses = 0;
};

// Never destroyed: statements held by other files' statics are handed back at exit, in
// whatever order those go.
std::unordered_map<sqlite3*, Connection>& g_connections = *new std::unordered_map<sqlite3*, Connection>();

// Queries whose text grows with their values (long IN lists) are seldom asked twice.
constexpr size_t kLongestKeptText = 4096;
// Bounds what a connection keeps: the texts a session asks are few, nesting is shallow.
constexpr size_t kIdleKept = 256;
constexpr size_t kKeptPerText = 4;

void finalizeIdle(Connection& c, std::unordered_map<std::string, Idle>::iterator it) {
  for (sqlite3_stmt* s : it->second.stmts) {
    c.owned.erase(s);
    sqlite3_finalize(s);
  }
  c.idleCount -= it->second.stmts.size();
  c.idle.erase(it);
}

void evictLeastUsed(Connection& c) {
  auto oldest = c.idle.end();
  for (auto it = c.idle.begin(); it != c.idle.end(); ++it)
    if (oldest == c.idle.end() || it->second.used < oldest->second.used) oldest = it;
  if (oldest != c.idle.end()) finalizeIdle(c, oldest);
}

}  // namespace

void StmtDeleter::operator()(sqlite3_stmt* s) const {
  if (!s) return;
  auto c = g_connections.find(sqlite3_db_handle(s));
  auto owned = c == g_connections.end() ? decltype(c->second.owned.end())() : c->second.owned.find(s);
  if (c == g_connections.end() || owned == c->second.owned.end()) {
    sqlite3_finalize(s);
    return;
  }
  Connection& conn = c->second;
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  Idle& idle = conn.idle[owned->second];
  if (idle.stmts.size() >= kKeptPerText) {
    conn.owned.erase(owned);
    sqlite3_finalize(s);
    return;
  }
  idle.stmts.push_back(s);
  idle.used = ++conn.uses;
  if (++conn.idleCount > kIdleKept) evictLeastUsed(conn);
}

Stmt cachedStmt(sqlite3* db, const std::string& sql) {
  if (!db) return Stmt();
  sqlite3_stmt* s = nullptr;
  if (sql.size() > kLongestKeptText) {
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      return Stmt();
    }
    return Stmt(s);
  }
  Connection& c = g_connections[db];
  auto it = c.idle.find(sql);
  if (it != c.idle.end() && !it->second.stmts.empty()) {
    s = it->second.stmts.back();
    it->second.stmts.pop_back();
    --c.idleCount;
    return Stmt(s);
  }
  if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
          SQLITE_OK ||
      !s) {
    sqlite3_finalize(s);
    return Stmt();
  }
  c.owned.emplace(s, sql);
  return Stmt(s);
}

void forgetStatements(sqlite3* db) {
  auto c = g_connections.find(db);
  if (c == g_connections.end()) return;
  while (!c->second.idle.empty()) finalizeIdle(c->second, c->second.idle.begin());
  // A statement still handed out is finalized by its holder: the connection no longer
  // knows it.
  g_connections.erase(c);
}

}  // namespace plt
