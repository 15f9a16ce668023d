// Storing objects through the platform in one frame against raw SQLite: the same rows (one
// object row and six attribute rows an object) written with prepared inserts in one
// transaction into a database of the same tables, in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "plt/plt.h"

namespace {

namespace fs = std::filesystem;

// Set once by main. It is a global because the exit handler, a lambda without captures, has to
// reach it.
std::string g_dir;
long g_round = 0;  // every round stores objects of new identities, as a first store does

// The name points at a string literal and is not owned, so it may be bound without a copy; the
// value belongs to the row.
struct Row {
  const char* name;
  std::string value;
};

// Only the name, path and size vary with i: i = 2 gives part-2, its path and the size 26.
std::vector<Row> rowsOf(int i) {
  return {{"BenchName", "part-" + std::to_string(i)},
          {"BenchRev", "A.1"},
          {"BenchType", "CATPart"},
          {"BenchPath", "/data/work/project/part-" + std::to_string(i) + ".CATPart"},
          {"BenchOwner", "designer"},
          {"BenchSize", std::to_string(i * 13)}};
}

// The dot keeps the pairs apart: round 1, object 11 is B1.11 and round 11, object 1 is B11.1.
std::string obidOf(long round, int i) { return "B" + std::to_string(round) + "." + std::to_string(i); }

// Objects are made and filled while the clock is paused, so the time covers opening the frame, the
// n stores and ending the frame.
void BM_StoreThroughPlatform(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<ObjectPtr> objects(static_cast<size_t>(n), nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    ++g_round;
    for (int i = 0; i < n; ++i) {
      // Releases the object of the round before; in the first round the handle is still null.
      objDispose(objects[i]);
      objNew("BenchStored", &objects[i]);
      objSetAttribute(objects[i], "OBID", obidOf(g_round, i).c_str());
      for (const Row& r : rowsOf(i)) objSetAttribute(objects[i], r.name, r.value.c_str());
    }
    state.ResumeTiming();
    int frame = 0;
    PLTstatus st = dbBeginFrame(&frame);
    for (int i = 0; st == 0 && i < n; ++i) st = dbStoreObject(objects[i]);
    if (st == 0) st = dbEndFrame(frame);
    if (st) {
      state.SkipWithError("the store failed");
      break;
    }
  }
  // The loop releases only earlier rounds, so the last round's objects go here, also after a
  // failure.
  for (ObjectPtr o : objects) objDispose(o);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_StoreRawSqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  sqlite3* db = nullptr;
  const std::string path = g_dir + "/raw.db";
  // Every call opens the same file, so rows of earlier sizes stay in it; the round counter, shared
  // by both benchmarks, keeps the UNIQUE obid from clashing.
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL;"
               "CREATE TABLE IF NOT EXISTS objects(seq INTEGER PRIMARY KEY AUTOINCREMENT,"
               " obid TEXT NOT NULL UNIQUE, class TEXT NOT NULL);"
               "CREATE INDEX IF NOT EXISTS objects_by_class ON objects(class);"
               "CREATE TABLE IF NOT EXISTS attrs(obid TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL,"
               " PRIMARY KEY(obid, name)) WITHOUT ROWID;"
               "CREATE INDEX IF NOT EXISTS attrs_by_value ON attrs(name, value);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* obj = nullptr;
  sqlite3_stmt* attr = nullptr;
  // Prepared only after the tables exist, since SQLite resolves their names while preparing.
  sqlite3_prepare_v2(db, "INSERT INTO objects(obid, class) VALUES(?1, ?2)", -1, &obj, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO attrs(obid, name, value) VALUES(?1, ?2, ?3)", -1, &attr, nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    ++g_round;
    std::vector<std::pair<std::string, std::vector<Row>>> rows;
    for (int i = 0; i < n; ++i) rows.emplace_back(obidOf(g_round, i), rowsOf(i));
    state.ResumeTiming();
    // Without an explicit transaction SQLite would commit each of the 7n inserts on its own.
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& [obid, attrs] : rows) {
      sqlite3_bind_text(obj, 1, obid.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(obj, 2, "BenchStored", -1, SQLITE_STATIC);
      // After a first failure ok stays false and no further insert is stepped, though the loops
      // run on.
      ok = ok && sqlite3_step(obj) == SQLITE_DONE;
      // A stepped statement must be reset before it can take new bindings.
      sqlite3_reset(obj);
      for (const Row& r : attrs) {
        sqlite3_bind_text(attr, 1, obid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(attr, 2, r.name, -1, SQLITE_STATIC);
        sqlite3_bind_text(attr, 3, r.value.c_str(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(attr) == SQLITE_DONE;
        sqlite3_reset(attr);
      }
    }
    // Skipped after a failure; closing the connection then rolls the open transaction back.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
      state.SkipWithError("the raw insert failed");
      break;
    }
  }
  // Both statements go before the close, which SQLite refuses while any is unfinalized.
  sqlite3_finalize(obj);
  sqlite3_finalize(attr);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * n);
}

// Wall time is used because waiting for the disk does not show in CPU time.
BENCHMARK(BM_StoreThroughPlatform)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreRawSqlite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A writable array, as mkdtemp replaces the X's in place.
  char tmpl[] = "/tmp/storebench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  g_dir = tmpl;
  // Removed however the process ends: --help ends it inside benchmark::Initialize.
  std::atexit([] {
    // The error_code overload reports failure without throwing; an exception leaving an exit
    // handler would terminate the process.
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
  const std::string home = g_dir + "/home";
  if (pltHomeCreate(home.c_str(), "benchhost")) return 1;
  fs::copy(VYD_SOURCE_DIR "/schema", home + "/schema", fs::copy_options::recursive);
  // The temporary stream is closed at the end of this statement, so the classes are on disk before
  // the home is opened.
  std::ofstream(home + "/schema/zz_bench_store.schema")
      << "class BenchStored PltRoot persistent\n"
         "attr BenchStored BenchName string\nattr BenchStored BenchRev string\n"
         "attr BenchStored BenchType string\nattr BenchStored BenchPath string\n"
         "attr BenchStored BenchOwner string\nattr BenchStored BenchSize integer\n";
  int rc = 1;
  if (pltHomeOpen(home.c_str(), nullptr) == 0) {
    rc = bench::run_with_ratios(argc, argv,
                                {{"BM_StoreThroughPlatform/1000", "BM_StoreRawSqlite/1000", "within 2"},
                                 {"BM_StoreThroughPlatform/10000", "BM_StoreRawSqlite/10000", "within 2"}});
    pltHomeClose();
  }
  return rc;
}
