// The stored instances a CATIA V5 product has lost, on one product item with 1,000 and
// 10,000 stored model instances against as many models sent and held: half the stored
// instances are struck by the models the item sends (by description), a quarter are found
// among the models the part still holds, a quarter are reported. BM_RemovedInstances runs
// the whole V5 product transfer of the item; BM_NoStoredInstances the same transfer with a
// product that keeps no instances, so the difference is what the comparison costs. No
// exchange map: no file is copied.
//
// The home, the site rows and the stand-ins are those of the transfer tests, driven
// outside a test run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "bench/ratio.h"
#include "plt/objlist.h"
#include "vyd/transfer_fixture.h"

namespace {

using namespace transfertest;

constexpr char kPlain[] = "";

// The models the part still holds, as the PDM's structure answers them.
std::vector<ObjectPtr>& held() {
  static std::vector<ObjectPtr> h;
  return h;
}

PLTstatus heldModels(void** args) {
  SetOfObjects mods = low_set_create(static_cast<int>(held().size()) + 1);
  for (ObjectPtr m : held()) low_set_add(mods, copyOf(m));
  *arg<SetOfObjects*>(args, 3) = mods;
  *arg<SetOfObjects*>(args, 4) = low_set_create(1);
  *arg<integer*>(args, 5) = 0;
  return 0;
}

class Product : public Transfer<kPlain> {
 public:
  void TestBody() override {}
  void open() {
    SetUp();
    site_.replace("x0WkBnchx3GetAllModAndPos", heldModels);
    held().clear();
  }
  void close() { TearDown(); }
  void build(int n, bool withInstances) {
    ObjectPtr a = item("A", "PN-A");
    link(root_, a, "DA");
    std::vector<ObjectPtr> sent;
    for (int k = 0; k < n; ++k) {
      ObjectPtr m = make("x0CatPrt", {{"OBID", ("M" + std::to_string(k)).c_str()},
                                      {"HostName", "ux"},
                                      {"FullPath", "/vault/m"},
                                      {"OwnerDirName", "vault1"},
                                      {"UsrName", osUser().c_str()},
                                      {"DataItemDesc", ("M" + std::to_string(k)).c_str()}});
      sent.push_back(m);
      held().push_back(m);
    }
    models(a, std::initializer_list<ObjectPtr>{});
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(a, "g0ModRepObjSet", &reps);
    for (ObjectPtr m : sent) {
      ObjectPtr rep = nullptr;
      objNew("x0ModRep", &rep);
      objSetObject(rep, "g0ModRepOrig", m);
      low_set_add(reps, rep);
    }
    ObjectPtr f = file("x0CatPrd", "PA1");
    SetOfStrings lists[6] = {};
    for (auto& l : lists) l = low_set_create_str(n + 1);
    for (int k = 0; withInstances && k < n; ++k) {
      const std::string desc = (k % 2 == 0 ? "M" : "X") + std::to_string(k);
      low_set_add_str(lists[0], "PN-A");
      low_set_add_str(lists[1], ("I" + std::to_string(k)).c_str());
      low_set_add_str(lists[2], desc.c_str());
      low_set_add_str(lists[3], "old");
      low_set_add_str(lists[4], "new");
      if (k % 4 == 1) held().push_back(make("x0CatPrt", {{"OBID", ("H" + std::to_string(k)).c_str()},
                                                         {"DataItemDesc", desc.c_str()}}));
    }
    const char* names[5] = {"x0PartPartNumbers", "x0ModelInstNames", "x0ModelPartNumbers", "x0OldModelObids",
                            "x0NewModelObids"};
    for (int i = 0; i < 5; ++i) objSetList(f, names[i], lists[i]);
    for (auto& l : lists) low_set_destroy(&l);
    dbStoreObject(f);
    ObjectPtr d = make("x0PrdDoc", {{"OBID", "DOC-PA1"}, {"DocumentName", "PA1"}});
    dbStoreObject(d);
    relation("PartDoc", "P-A", "DOC-PA1");
    relation("Attach", "DOC-PA1", "PA1");
  }
  // The number of instances reported removed, or -1 when the transfer failed.
  int run() {
    low_set_destroy(&tModels_);
    low_set_destroy(&tProducts_);
    tModels_ = low_set_create_str(4);
    tProducts_ = low_set_create_str(4);
    storeTree();
    integer mfail = -1;
    const PLTstatus st = x7PartToCatia(root_, wb_, mgr_, "ROOT", "ROOT", "", "ux", osUser().c_str(), "ASSEMBLY_READ",
                                       tModels_, tProducts_, 0, 0, "-", 0, "V5", 1, nullptr, infos_, &readOk_,
                                       &stats_, &mfail);
    if (st || mfail) return -1;
    const char* removed = sys_obj_slotvalue_get(sys_objset_obj_get(mgr_, "A"), "REMOVED_DOCCOMS");
    int count = 0;
    for (const char* c = removed; c && *c; ++c) count += *c == '{';
    return count;
  }

 private:
  void relation(const char* cls, const char* left, const char* right) {
    ObjectPtr r = make(cls, {{"OBID", (std::string("R-") + left + "-" + right).c_str()}, {"Left", left}, {"Right", right}});
    dbStoreObject(r);
  }
};

void measure(benchmark::State& state, bool withInstances) {
  const int n = static_cast<int>(state.range(0));
  int removed = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Product t;
    t.open();
    t.build(n, withInstances);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    state.ResumeTiming();
    removed = t.run();
    state.PauseTiming();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    cpu += (after.ru_utime.tv_sec - before.ru_utime.tv_sec) + (after.ru_stime.tv_sec - before.ru_stime.tv_sec) +
           1e-6 * ((after.ru_utime.tv_usec - before.ru_utime.tv_usec) + (after.ru_stime.tv_usec - before.ru_stime.tv_usec));
    t.close();
    state.ResumeTiming();
    if (removed < 0) {
      state.SkipWithError("the transfer failed");
      break;
    }
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["stored"] = withInstances ? n : 0;
  state.counters["removed"] = removed;
  state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
  state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_RemovedInstances(benchmark::State& state) { measure(state, true); }
void BM_NoStoredInstances(benchmark::State& state) { measure(state, false); }

BENCHMARK(BM_NoStoredInstances)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RemovedInstances)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_RemovedInstances/10000/iterations:1", "BM_RemovedInstances/1000/iterations:1", "growth, 10 is linear"},
       {"BM_NoStoredInstances/10000/iterations:1", "BM_NoStoredInstances/1000/iterations:1", "growth, 10 is linear"}});
}
