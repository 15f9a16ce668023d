// The post pass of a V5 save (x7ProcessV5UpdateFilePost) over 1,000, 10,000 and 50,000
// nodes, half of them further occurrences ("2") of files that the other half created in
// the same save. Each occurrence stands below its own part and finds its creator by part
// number: the creators are indexed once per pass, so the growth should be near-linear
// (the old scan read every object of the save per occurrence). The first pass links each
// part with its file's document; the figure is that pass, with its CPU time and the peak
// memory of the process.
//
// The home and the stand-ins are those of the V5 save tests, driven outside a test run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "vyd/v5save_fixture.h"

namespace {

using namespace v5save;

class Save : public V5SaveTest {
 public:
  void TestBody() override {}
  void open() { SetUp(); }
  void close() { TearDown(); }
  // n nodes: n/2 creators below "ROOT", n/2 occurrences each below an item of its own.
  void build(int n) {
    sysObjSet* mgr = sys_objset_create();
    sysObj* root = nullptr;
    sys_objset_obj_create(mgr, "ROOT", &root);
    std::string list;
    for (int k = 0; k < n / 2; ++k) {
      const std::string number = "F-" + std::to_string(k);
      sysObj* c = nullptr;
      const std::string ck = "C" + std::to_string(k), ik = "I" + std::to_string(k), ok = "O" + std::to_string(k);
      sys_objset_obj_create(mgr, ck.c_str(), &c);
      for (auto [s, v] : {std::pair<const char*, std::string>{"CREATE_PART_IN_MP", "1"},
                          {"ORIG_PARTNUMBER", number},
                          {"DOC_OBID", text(stored("ProdBI", {{"DocumentName", number}}), "OBID")},
                          {"DOC_CLASSNAME", "ProdBI"},
                          {"OBID", "FILE-" + number},
                          {"CLASSNAME", "x0CatPrt"}})
        sys_obj_slot_set(c, s, v.c_str());
      sysObj* item = nullptr;
      sys_objset_obj_create(mgr, ik.c_str(), &item);
      sys_obj_slot_set(item, "OBID", text(stored("Part", {{"PartNumber", "P-" + std::to_string(k)}}), "OBID").c_str());
      sys_obj_slot_set(item, "SUBASSEMBLIES", ok.c_str());
      sysObj* occ = nullptr;
      sys_objset_obj_create(mgr, ok.c_str(), &occ);
      sys_obj_slot_set(occ, "CREATE_PART_IN_MP", "2");
      sys_obj_slot_set(occ, "PARTNUMBER", number.c_str());
      list += " {" + ck + "} {" + ik + "}";
    }
    sys_obj_slot_set(root, "SUBASSEMBLIES", list.c_str());
    mgr_ = mgr;
  }
  sysObjSet* mgr() { return mgr_; }
};

void BM_PostPass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int resolved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Save s;
    s.open();
    s.build(n);
    state.ResumeTiming();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    int updateOk = 1;
    SetOfStrings stats = nullptr;
    integer mfail = 0;
    x7ProcessV5UpdateFilePost(s.mgr(), "ROOT", &updateOk, &stats, &mfail);
    getrusage(RUSAGE_SELF, &after);
    state.PauseTiming();
    resolved = 0;
    for (int k = 0; k < n / 2; ++k)
      if (sys_obj_slotvalue_get(sys_objset_obj_get(s.mgr(), ("O" + std::to_string(k)).c_str()), "OBID")) ++resolved;
    state.counters["cpu_ms"] = ((after.ru_utime.tv_sec - before.ru_utime.tv_sec) * 1e3 +
                                (after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1e3 +
                                (after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1e3 +
                                (after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1e3);
    state.counters["peak_rss_mb"] = after.ru_maxrss / 1024.0;
    low_set_destroy(&stats);
    s.close();
    state.ResumeTiming();
  }
  state.counters["nodes"] = n;
  state.counters["resolved"] = resolved;
  state.SetComplexityN(n);
}
BENCHMARK(BM_PostPass)->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
