// The model instance names of a part in a V5 save (x7GetPartModelInstNames) over 1,000,
// 10,000 and 50,000 model children, each occurrence compared with all earlier ones: the
// lists keep a set of the occurrences beside them, so the growth should be near-linear.
// Every tenth child repeats an earlier occurrence and adds nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/home.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

// A part with n model children (x0CTMod), as the update data of a save holds them.
sysObjSet* updateData(int n) {
  sysObjSet* mgr = sys_objset_create();
  sysObj* part = nullptr;
  sys_objset_obj_create(mgr, "ROOT", &part);
  sys_obj_slot_set(part, "PARTNUMBER", "ASM-1");
  std::string list;
  for (int i = 0; i < n; ++i) {
    const std::string key = "M" + std::to_string(i);
    const int occ = i % 10 == 9 ? i - 1 : i;  // every tenth repeats the one before
    sysObj* c = nullptr;
    sys_objset_obj_create(mgr, key.c_str(), &c);
    sys_obj_slot_set(c, "CLASSNAME", "x0CTMod");
    sys_obj_slot_set(c, "INSTANCENAME", ("inst." + std::to_string(occ)).c_str());
    sys_obj_slot_set(c, "PARTNUMBER", ("PRT-" + std::to_string(occ)).c_str());
    sys_obj_slot_set(c, "OBID", ("OB" + std::to_string(i)).c_str());
    list += (list.empty() ? "" : " ") + key;
  }
  sys_obj_slot_set(part, "SUBASSEMBLIES", list.c_str());
  return mgr;
}

void BM_ModelInstNames(benchmark::State& state) {
  static bench::Home home("instnames_bench", {.lookups = {}});
  const int n = static_cast<int>(state.range(0));
  sysObjSet* mgr = updateData(n);
  sysObj* part = sys_objset_obj_get(mgr, "ROOT");
  int entries = 0;
  for (auto _ : state) {
    SetOfStrings s[5];
    for (SetOfStrings& x : s) x = low_set_create_str(n);
    integer mfail = 0;
    x7GetPartModelInstNames(mgr, part, nullptr, nullptr, nullptr, nullptr, nullptr, &s[0], &s[1], &s[2], &s[3], &s[4],
                            &mfail);
    entries = low_set_size(s[0]);
    for (SetOfStrings& x : s) low_set_destroy(&x);
  }
  sys_objset_rm(&mgr);
  state.counters["children"] = n;
  state.counters["entries"] = entries;
  state.SetComplexityN(n);
}
BENCHMARK(BM_ModelInstNames)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
