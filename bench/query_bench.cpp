// QueryWhere by one attribute, an equality and an IN list each with one hit, on stores of
// 10,000 and 1,000,000 objects of mixed classes (the queried class, two of its subclasses
// and a class beside it). The stores are seeded with plain inserts into the store's own
// tables, as the platform writes them; the queries go through the platform's message.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"

namespace {

namespace fs = std::filesystem;

std::string g_dir;
std::map<long, std::string> g_homes;  // by object count
long g_open = 0;                      // the object count of the open home

const char* const kClasses[] = {"BenchQItem", "BenchQPart", "BenchQDoc", "BenchQOther"};

// Every object: a name of its own, a code shared by a hundredth of the store, a kind
// shared by a quarter, and the database it belongs to.
bool seed(const std::string& home, long n) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open((home + "/home.db").c_str(), &db) == SQLITE_OK;
  sqlite3_stmt* obj = nullptr;
  sqlite3_stmt* attr = nullptr;
  ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO objects(obid, class) VALUES(?1, ?2)", -1, &obj, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO attrs(obid, name, value) VALUES(?1, ?2, ?3)", -1, &attr, nullptr) ==
                 SQLITE_OK;
  for (long i = 0; ok && i < n; ++i) {
    const std::string obid = "Q" + std::to_string(i);
    sqlite3_bind_text(obj, 1, obid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(obj, 2, kClasses[i % 4], -1, SQLITE_STATIC);
    ok = sqlite3_step(obj) == SQLITE_DONE;
    sqlite3_reset(obj);
    const std::pair<const char*, std::string> rows[] = {{"BenchName", "name-" + std::to_string(i)},
                                                        {"BenchCode", "code-" + std::to_string(i % 100)},
                                                        {"BenchKind", "kind-" + std::to_string(i % 4)},
                                                        {"CurDbName", "benchdb"}};
    for (const auto& [name, value] : rows) {
      sqlite3_bind_text(attr, 1, obid.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(attr, 2, name, -1, SQLITE_STATIC);
      sqlite3_bind_text(attr, 3, value.c_str(), -1, SQLITE_TRANSIENT);
      ok = ok && sqlite3_step(attr) == SQLITE_DONE;
      sqlite3_reset(attr);
    }
  }
  sqlite3_finalize(obj);
  sqlite3_finalize(attr);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// The home of n objects, made on first use and opened.
bool openHomeOf(long n) {
  if (g_open == n) return true;
  pltHomeClose();
  g_open = 0;
  auto it = g_homes.find(n);
  if (it == g_homes.end()) {
    const std::string home = g_dir + "/home" + std::to_string(n);
    if (pltHomeCreate(home.c_str(), "benchhost")) return false;
    fs::copy(VYD_SOURCE_DIR "/schema", home + "/schema", fs::copy_options::recursive);
    std::ofstream(home + "/schema/zz_bench_query.schema")
        << "class BenchQItem PltRoot persistent\n"
           "attr BenchQItem BenchName string\nattr BenchQItem BenchCode string\n"
           "attr BenchQItem BenchKind string\n"
           "class BenchQPart BenchQItem persistent\nclass BenchQDoc BenchQItem persistent\n"
           "class BenchQOther PltRoot persistent\n"
           "attr BenchQOther BenchName string\nattr BenchQOther BenchCode string\n"
           "attr BenchQOther BenchKind string\n";
    // Opening makes the store's tables; the seed then fills them.
    if (pltHomeOpen(home.c_str(), nullptr) || pltHomeClose() || !seed(home, n)) return false;
    it = g_homes.emplace(n, home).first;
  }
  if (pltHomeOpen(it->second.c_str(), nullptr)) return false;
  g_open = n;
  return true;
}

// The one object the condition finds: one in the middle of the store, of a queried class.
std::string hitName(long n) { return "name-" + std::to_string(n / 2 + 1); }

void runQuery(benchmark::State& state, SqlPtr select) {
  for (auto _ : state) {
    SetOfObjects found = nullptr;
    integer mfail = 0;
    const PLTstatus st = _QueryWhere("BenchQItem", 0, "BenchQItem", select, &found, &mfail);
    const int hits = low_set_size(found);
    ulyObjDisposeAll(&found);
    if (st || mfail || hits != 1) {
      state.SkipWithError(("the query found " + std::to_string(hits)).c_str());
      break;
    }
  }
}

void BM_QueryWhereEq(benchmark::State& state) {
  const long n = state.range(0);
  if (!openHomeOf(n)) {
    state.SkipWithError("no home");
    return;
  }
  SqlPtr select = nullptr;
  oiSqlCreateSelect(&select);
  oiSqlWhereEQ(&select, "BenchName", hitName(n).c_str());
  runQuery(state, select);
  oiSqlDispose(&select);
}

void BM_QueryWhereIn(benchmark::State& state) {
  const long n = state.range(0);
  if (!openHomeOf(n)) {
    state.SkipWithError("no home");
    return;
  }
  SetOfStrings values = low_set_create_str(8);
  for (const char* absent : {"name-none", "name-", "Name-1"}) low_set_add_str(values, absent);
  low_set_add_str(values, hitName(n).c_str());
  low_set_add_str(values, ("name-" + std::to_string(n)).c_str());  // one past the last
  SqlPtr select = nullptr;
  oiSqlCreateSelect(&select);
  oiSqlWhereIN(&select, "BenchName", values);
  runQuery(state, select);
  oiSqlDispose(&select);
  low_set_destroy(&values);
}

BENCHMARK(BM_QueryWhereEq)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QueryWhereIn)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/querybench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  g_dir = tmpl;
  // Removed however the process ends: --help ends it inside benchmark::Initialize.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
  const int rc = bench::run_with_ratios(
      argc, argv,
      {{"BM_QueryWhereEq/1000000", "BM_QueryWhereEq/10000", "at most 2: the index finds the hit"},
       {"BM_QueryWhereIn/1000000", "BM_QueryWhereIn/10000", "at most 2: the index finds the hit"}});
  pltHomeClose();
  return rc;
}
