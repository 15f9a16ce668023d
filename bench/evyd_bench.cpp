// The parts of an e-variant save created for a structure of 1,000, 2,500 and 5,000 part
// nodes, one part for every five nodes (its occurrences): each creation writes the new
// OBID into every node of its part, which the index beside the update data finds without
// walking all nodes, so the growth should be near-linear. The two walks of the save over
// a chain of parts 10,000 and 100,000 deep (linear, on no stack), and over levels of two
// parts that each use both parts of the next: every level doubles the walk until the
// run's budget of steps ends it, so 26 levels cost what 20 do.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/home.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace {

sysObjSet* updateData(int nodes, int parts) {
  sysObjSet* mgr = sys_objset_create();
  sysObj* o = nullptr;
  sys_objset_obj_create(mgr, "TICKET_EVYD", &o);
  for (int i = 0; i < nodes; ++i) {
    sysObj* n = nullptr;
    sys_objset_obj_create(mgr, ("N" + std::to_string(i)).c_str(), &n);
    const std::string number = "P-" + std::to_string(i % parts);
    sys_obj_slot_set(n, "CLASSNAME", "Part");
    sys_obj_slot_set(n, "PARTNUMBER", number.c_str());
    sys_obj_slot_set(n, "VEC_OF_NAMES_PART", "PartNumber");
    sys_obj_slot_set(n, "VEC_OF_VALUES_PART", number.c_str());
  }
  return mgr;
}

void BM_PartCreations(benchmark::State& state) {
  static bench::Home home("evyd_bench");
  const int nodes = static_cast<int>(state.range(0)), parts = nodes / 5;
  int spread = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sysObjSet* mgr = updateData(nodes, parts);
    state.ResumeTiming();
    for (int i = 0; i < parts; ++i) {
      ObjectPtr part = nullptr;
      integer mfail = 0;
      x7CreatePartEVYD(sys_objset_obj_get(mgr, ("N" + std::to_string(i)).c_str()), mgr, &part, &mfail);
      objDispose(part);
    }
    state.PauseTiming();
    spread = 0;
    for (int i = 0; i < nodes; ++i)
      spread += sys_obj_slotvalue_get(sys_objset_obj_get(mgr, ("N" + std::to_string(i)).c_str()), "OBID") != nullptr;
    sys_objset_rm(&mgr);
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
  state.counters["creations"] = parts;
  state.counters["nodes_with_obid"] = spread;
  state.SetComplexityN(nodes);
}
BENCHMARK(BM_PartCreations)->Arg(1000)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity()->Iterations(1);

void setPart(sysObj* n, const std::string& number, const std::string& children) {
  sys_obj_slot_set(n, "CLASSNAME", "Part");
  sys_obj_slot_set(n, "PARTNUMBER", number.c_str());
  if (!children.empty()) sys_obj_slot_set(n, "SUBASSEMBLIES", children.c_str());
}

// Update data with its ticket and a ROOT of the children given.
sysObjSet* withRoot(const char* children) {
  sysObjSet* mgr = sys_objset_create();
  sysObj* o = nullptr;
  sys_objset_obj_create(mgr, "TICKET_EVYD", &o);
  sys_objset_obj_create(mgr, "ROOT", &o);
  sys_obj_slot_set(o, "SUBASSEMBLIES", children);
  return mgr;
}

sysObjSet* chain(int depth) {
  sysObjSet* mgr = withRoot("N0");
  sysObj* o = nullptr;
  for (int i = 0; i < depth; ++i) {
    sys_objset_obj_create(mgr, ("N" + std::to_string(i)).c_str(), &o);
    setPart(o, "P-" + std::to_string(i), i + 1 < depth ? "N" + std::to_string(i + 1) : "");
  }
  return mgr;
}

sysObjSet* sharedLevels(int levels) {
  sysObjSet* mgr = withRoot("L0a L0b");
  sysObj* o = nullptr;
  for (int i = 0; i < levels; ++i) {
    const std::string next = std::to_string(i + 1);
    for (const char* side : {"a", "b"}) {
      sys_objset_obj_create(mgr, ("L" + std::to_string(i) + side).c_str(), &o);
      setPart(o, "P", i + 1 < levels ? "L" + next + "a L" + next + "b" : "");
    }
  }
  return mgr;
}

// Both walks as the save runs them; "errors" 1 when the run ended with an error.
void runWalks(benchmark::State& state, sysObjSet* (*build)(int)) {
  static bench::Home home("evyd_walk_bench");
  int errors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sysObjSet* mgr = build(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    integer mfail = 0;
    PLTstatus dstat = x7PrcV5UpdFileEVYD(mgr, "ROOT", &mfail);
    if (dstat == 0 && mfail == 0) dstat = x7PrcV5UpdateFileEVYDPost(mgr, "ROOT", &mfail);
    state.PauseTiming();
    errors = sys_obj_slotvalue_get(sys_objset_obj_get(mgr, "TICKET_EVYD"), "ERRORS") != nullptr;
    if (dstat) state.SkipWithError("a walk ended with a status");
    sys_objset_rm(&mgr);
    state.ResumeTiming();
  }
  state.counters["errors"] = errors;
}

void BM_DeepChain(benchmark::State& state) { runWalks(state, chain); }
BENCHMARK(BM_DeepChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The shared levels whose parts have one product that names no class: every step adds
// two errors and a warning to the ticket.
sysObjSet* failingLevels(int levels) {
  sysObjSet* mgr = sharedLevels(levels);
  sysObj* o = nullptr;
  sys_objset_obj_create(mgr, "PRD", &o);
  sys_obj_slot_set(o, "CHANGEABLE", "1");
  sys_obj_slot_set(o, "OBID", "x");
  for (int i = 0; i < levels; ++i)
    for (const char* side : {"a", "b"})
      sys_obj_slot_set(sys_objset_obj_get(mgr, ("L" + std::to_string(i) + side).c_str()), "PRODUCT", "PRD");
  return mgr;
}
void BM_SharedLevels(benchmark::State& state) { runWalks(state, sharedLevels); }
BENCHMARK(BM_SharedLevels)->Arg(16)->Arg(18)->Arg(20)->Arg(26)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FailingSharedLevels(benchmark::State& state) { runWalks(state, failingLevels); }
BENCHMARK(BM_FailingSharedLevels)->Arg(12)->Arg(14)->Arg(16)->Arg(26)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
