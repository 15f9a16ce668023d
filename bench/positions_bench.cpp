// A position-and-quantity relation of 100, 1,000 and 5,000 occurrences on a fresh
// platform home with occurrence names on: its creation (every row written and named),
// one more occurrence through the creation exit, its positions as trafo strings, and one
// occurrence removed. Near-linear growth is the aim: rows and names are indexed once per
// message (the creation hooks' nested messages share the index), and the relation is
// stored once per message.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/home.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"

namespace {

using bench::stored;

const char kMatrix[] = "2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

bench::Home& home() {
  static bench::Home h("positions_bench", {.config = "VYD_STORE_MULTI_INSTANCENAME=ON\n",
                         .libraries = {VYD_LIB_DIR "/libsfep.so"}});
  return h;
}

int serial = 0;

std::string obid(ObjectPtr o) {
  string v = nullptr;
  objGetAttribute(o, "OBID", &v);
  return v ? v : "";
}

// A new assembly revision and a component revision with its master.
struct Parts {
  ObjectPtr assembly = nullptr, component = nullptr, master = nullptr;
  Parts() {
    home();
    const std::string n = std::to_string(++serial);
    assembly = stored("Part", {{"PartNumber", "A" + n}});
    component = stored("Part", {{"PartNumber", "C" + n}});
    master = stored("PartMstr", {{"PartNumber", "C" + n}});
    objDispose(stored("ItmRvPsm", {{"Left", obid(component)}, {"Right", obid(master)}}));
  }
  ~Parts() {
    objDispose(assembly);
    objDispose(component);
    objDispose(master);
  }
};

ObjectPtr create(const Parts& p, int n) {
  ObjectPtr dialog = nullptr, rel = nullptr;
  integer mfail = 0;
  _SetUpDialog("x2AsmPoQ", 0, "x2AsmPoQ", "CreateDialogC", nullptr, nullptr, nullptr, &dialog, &mfail);
  objSetAttribute(dialog, "Quantity", std::to_string(n).c_str());
  _CreateStructRelation2("x2AsmPoQ", 0, "x2AsmPoQ", p.assembly, p.master, nullptr, dialog, &rel, &mfail);
  objDispose(dialog);
  if (!rel || mfail) std::abort();
  return rel;
}

int rowsOf(ObjectPtr rel) {
  int n = 0;
  objGetTableSize(rel, "x0TrafoList", &n);
  return n;
}

void BM_CreateWithNames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Parts p;
    state.ResumeTiming();
    ObjectPtr rel = create(p, n);
    rows = rowsOf(rel);
    objDispose(rel);
  }
  state.counters["rows"] = rows;
  state.SetComplexityN(n);
}

// One relation of n occurrences per size, kept for the other benchmarks.
struct Kept {
  Parts parts;
  ObjectPtr rel = nullptr;
};
Kept& keptOf(int n) {
  static std::map<int, Kept*> made;
  Kept*& k = made[n];
  if (!k) {
    k = new Kept;
    k->rel = create(k->parts, n);
  }
  return *k;
}

void BM_OneMoreOccurrence(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Kept& k = keptOf(n);
  NVSET infos = nullptr;
  dlow_nvs_set(&infos, "MATRIX", kMatrix);
  static int added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    dlow_nvs_set(&infos, "CATIA_ORIG_INSTANCENAME", ("Extra." + std::to_string(++added)).c_str());
    state.ResumeTiming();
    ObjectPtr rel = nullptr;
    string index = nullptr;
    integer mfail = 0;
    _x3CreateUsesRel("x2AsmPoQ", 0, "x2AsmPoQ", k.parts.assembly, k.parts.component, infos, &rel, &index, &mfail);
    if (mfail || !rel) {
      std::fprintf(stderr, "one more: mfail %d\n", static_cast<int>(mfail));
      std::abort();
    }
    objDispose(rel);
    nlsStrFree(index);
  }
  dlow_nvs_destroy(&infos);
  state.SetComplexityN(n);
}

void BM_GetTrafos(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Kept& k = keptOf(n);
  int got = 0;
  for (auto _ : state) {
    SetOfStrings indexes = nullptr, trafos = nullptr;
    string unit = nullptr;
    integer mfail = 0;
    _x3GetTrafosAtClass(nullptr, 0, k.rel, &indexes, &trafos, &unit, &mfail);
    got = low_set_size(trafos);
    low_set_destroy(&indexes);
    low_set_destroy(&trafos);
    nlsStrFree(unit);
  }
  state.counters["positions"] = got;
  state.SetComplexityN(n);
}

// One occurrence removed; between the runs it is put back (not timed).
void BM_RemoveOccurrence(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Kept& k = keptOf(n);
  const std::string index = std::to_string(n / 2);
  for (auto _ : state) {
    integer mfail = 0, quantity = 0;
    _x3DelAssmStrcRelAtClass(nullptr, 0, k.rel, index.c_str(), &quantity, &mfail);
    if (mfail) std::abort();
    state.PauseTiming();
    string q = nullptr;
    objGetAttribute(k.rel, "Quantity", &q);
    objSetAttribute(k.rel, "Quantity", std::to_string(std::atol(q ? q : "0") + 1).c_str());
    _UpdateDbObjectAtClass(nullptr, 0, k.rel, &mfail);  // the update hook takes the freed row again
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

BENCHMARK(BM_CreateWithNames)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OneMoreOccurrence)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_GetTrafos)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RemoveOccurrence)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
