// The run cache of a synchronisation: N objects added (each added twice, as a model shared
// by two parts is), then every one looked up twice and a miss asked for each, at 1,000,
// 10,000 and 50,000 objects. The reference walks the cache member by member as a plain
// search would (at 1,000 and 4,000: 10,000 takes half a minute an iteration), for what the
// index by OBID beside the cache saves. Near-linear growth is
// the aim: every add and lookup is answered from the index.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/home.h"
#include "plt/plt.h"
#include "ratio.h"
#include "vyd/src/x3Synch.h"

namespace {

// N file objects of six attributes with distinct OBIDs, made once.
const std::vector<ObjectPtr>& objectsOf(int n) {
  static bench::Home home("synchcache_bench", {.lookups = {}});
  static std::vector<ObjectPtr> objs;
  for (int i = static_cast<int>(objs.size()); i < n; ++i) {
    ObjectPtr o = nullptr;
    objNew("x0CatPrt", &o);
    const std::string id = std::to_string(100000000000LL + i);
    objSetAttribute(o, "OBID", id.c_str());
    objSetAttribute(o, "RelativePath", ("PRT-" + id + ".CATPart").c_str());
    objSetAttribute(o, "DataItemDesc", ("PRT-" + id).c_str());
    objSetAttribute(o, "x0ExMapName", ("PRT-" + id).c_str());
    objSetAttribute(o, "OwnerDirName", "vault1");
    objSetAttribute(o, "CurDbName", "db1");
    objs.push_back(o);
  }
  return objs;
}

void BM_RunCache(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<ObjectPtr>& objs = objectsOf(n);
  long hits = 0;
  for (auto _ : state) {
    SetOfObjects cache = nullptr;
    integer mfail = 0;
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < n; ++i) x7AddObjToCache(objs[static_cast<size_t>(i)], &cache, &mfail);
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < n; ++i) {
        ObjectPtr copy = nullptr;
        x7GetObjFromCache(std::to_string(100000000000LL + i).c_str(), &cache, &copy, &mfail);
        hits += copy != nullptr;
        objDispose(copy);
      }
    for (int i = 0; i < n; ++i) {
      ObjectPtr copy = nullptr;
      x7GetObjFromCache(("miss" + std::to_string(i)).c_str(), &cache, &copy, &mfail);
    }
    ulyObjDisposeAll(&cache);
  }
  state.counters["objects"] = n;
  benchmark::DoNotOptimize(hits);
}

// The same adds and lookups by walking the cache and reading each member's OBID.
ObjectPtr walk(SetOfObjects cache, const std::string& obid) {
  for (int j = 0; j < low_set_size(cache); ++j) {
    ObjectPtr m = static_cast<ObjectPtr>(low_set_get(cache, j));
    string v = nullptr;
    objGetAttribute(m, "OBID", &v);
    if (v && obid == v) return m;
  }
  return nullptr;
}

void BM_RunCache_walk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<ObjectPtr>& objs = objectsOf(n);
  long hits = 0;
  for (auto _ : state) {
    SetOfObjects cache = low_set_create(16);
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < n; ++i) {
        string v = nullptr;
        objGetAttribute(objs[static_cast<size_t>(i)], "OBID", &v);
        if (walk(cache, v)) continue;
        ObjectPtr copy = nullptr;
        objCopy(objs[static_cast<size_t>(i)], &copy);
        low_set_add(cache, copy);
      }
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < n; ++i) {
        ObjectPtr m = walk(cache, std::to_string(100000000000LL + i));
        ObjectPtr copy = nullptr;
        if (m) objCopy(m, &copy);
        hits += copy != nullptr;
        objDispose(copy);
      }
    for (int i = 0; i < n; ++i) walk(cache, "miss" + std::to_string(i));
    ulyObjDisposeAll(&cache);
  }
  benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_RunCache)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RunCache_walk)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_RunCache/10000", "BM_RunCache/1000", "growth for ten times the objects: 10 is linear"},
       {"BM_RunCache/50000", "BM_RunCache/10000", "growth for five times the objects: 5 is linear"},
       {"BM_RunCache_walk/4000", "BM_RunCache/10000", "walking 4,000 against the index at 10,000: what it saves"},
       {"BM_RunCache_walk/4000", "BM_RunCache_walk/1000", "the walk's growth, for scale: 16 is quadratic"}});
}
