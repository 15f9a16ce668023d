// The walk of a synchronisation tree in-process: every node processed as a part node, its
// relations handed to the relation handler and its result written, on trees of 1,000,
// 10,000 and 50,000 nodes below "ROOT", a chain 1,000 levels deep and a part with ten
// children reused below 100 assemblies. The trees carry no operation the PDM would store,
// so the figures are the walk's and the handlers' own: near-linear growth is the aim.
// Wall and CPU time per iteration, and the process's peak memory after the run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "bench/home.h"
#include "plt/plt.h"
#include "ratio.h"
#include "sysutil/sys_objset.h"
#include "vyd/src/x3Synch.h"

namespace {

bench::Home& home() {
  static bench::Home h("synch_bench");
  return h;
}

sysObj* add(sysObjSet* t, const std::string& key, std::initializer_list<std::pair<const char*, std::string>> slots) {
  sysObj* o = nullptr;
  sys_objset_obj_create(t, key.c_str(), &o);
  for (const auto& [n, v] : slots) sys_obj_slot_set(o, n, v.c_str());
  return o;
}

// A parent node with `n` children made by `child` (their keys), each under a relation.
template <typename Child>
void below(sysObjSet* t, sysObj* parent, const std::string& prefix, int n, Child child) {
  std::string rels;
  for (int i = 0; i < n; ++i) {
    const std::string rel = prefix + "r" + std::to_string(i);
    add(t, rel, {{"SUBASSRELATIONS", child(i)}});
    rels += (i ? " " : "") + rel;
  }
  sys_obj_slot_set(parent, "SUBASSRELATIONS", rels.c_str());
}

sysObjSet* flat(int n) {
  sysObjSet* t = sys_objset_create();
  sysObj* root = add(t, "ROOT", {{"OPCODE", "UPDATE"}});
  below(t, root, "", n, [&](int i) {
    const std::string key = "P" + std::to_string(i);
    add(t, key, {{"OPCODE", "CREATE"}, {"PARTNUMBER", key}});
    return key;
  });
  return t;
}

sysObjSet* deep(int levels) {
  sysObjSet* t = sys_objset_create();
  sysObj* parent = add(t, "ROOT", {{"OPCODE", "UPDATE"}});
  for (int i = 0; i < levels; ++i) {
    const std::string key = "P" + std::to_string(i), rel = "r" + std::to_string(i);
    add(t, rel, {{"SUBASSRELATIONS", key}});
    sys_obj_slot_set(parent, "SUBASSRELATIONS", rel.c_str());
    parent = add(t, key, {{"OPCODE", "CREATE"}});
  }
  return t;
}

sysObjSet* reused(int uses, int children) {
  sysObjSet* t = sys_objset_create();
  sysObj* shared = add(t, "S", {{"OPCODE", "UPDATE"}});
  below(t, shared, "S", children, [&](int i) {
    const std::string key = "C" + std::to_string(i);
    add(t, key, {{"OPCODE", "CREATE"}});
    return key;
  });
  sysObj* root = add(t, "ROOT", {{"OPCODE", "UPDATE"}});
  below(t, root, "", uses, [&](int i) {
    const std::string key = "A" + std::to_string(i);
    sysObj* a = add(t, key, {{"OPCODE", "UPDATE"}});
    below(t, a, key, 1, [](int) { return std::string("S"); });
    return key;
  });
  return t;
}

template <typename Make>
void walk(benchmark::State& state, Make make) {
  home();
  long nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sysObjSet* tree = make();
    state.ResumeTiming();
    SetOfObjects cache = nullptr;
    SetOfStrings stats = nullptr;
    int updateOk = 1;
    integer mfail = 0;
    x7ProcessSynchTree(tree, "ROOT", &cache, &updateOk, &stats, &mfail);
    if (mfail) state.SkipWithError("the walk failed");
    state.PauseTiming();
    nodes = sys_objset_obj_count(tree);
    ulyObjDisposeAll(&cache);
    low_set_destroy(&stats);
    sys_objset_rm(&tree);
    state.ResumeTiming();
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["objects"] = static_cast<double>(nodes);
  state.counters["peak_MiB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_WalkFlat(benchmark::State& state) {
  walk(state, [&] { return flat(static_cast<int>(state.range(0))); });
}
void BM_WalkDeep(benchmark::State& state) {
  walk(state, [&] { return deep(static_cast<int>(state.range(0))); });
}
void BM_WalkReused(benchmark::State& state) {
  walk(state, [&] { return reused(static_cast<int>(state.range(0)), 10); });
}

BENCHMARK(BM_WalkFlat)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkDeep)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkReused)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_WalkFlat/10000", "BM_WalkFlat/1000", "growth for ten times the nodes: 10 is linear"},
       {"BM_WalkFlat/50000", "BM_WalkFlat/10000", "growth for five times the nodes: 5 is linear"}});
}
