// The parts of an e-variant save created for a structure of 1,000, 2,500 and 5,000 part
// nodes, one part for every five nodes (its occurrences): each creation writes the new
// OBID into every node of its part, which the index beside the update data finds without
// walking all nodes, so the growth should be near-linear.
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

}  // namespace

BENCHMARK_MAIN();
