// Document and model queries on a fresh platform home: the document filter (scope,
// highest revision, sequence) on 1,200 and 12,000 documents of 200 and 2,000 names, each
// name in 3 revisions of 2 sequences, the second superseding the first; and the models of
// a part with 100 documents of one model each.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/home.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"

namespace {

using bench::store;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

PLTstatus partsSupported(void** a) {
  *arg<int*>(a, 1) = 1;
  *arg<integer*>(a, 2) = 0;
  return 0;
}

PLTstatus benchLookup(char* key, methodPtr_t* entry) {
  const std::string k = key;
  if (k == "bchWBg3CatPrtSupport") *entry = partsSupported;
  else return PLT_ERR_NOMETHOD;
  return 0;
}

bench::Home& home() {
  static bench::Home h("docs_bench",
                       {.schema = "class bchWB x0WkBnch dynamic\n", .lookups = {benchLookup, getMethodPtr}});
  return h;
}

// The documents of `names` names (3 revisions, 2 sequences each), stored once a size.
const std::vector<ObjectPtr>& documents(int names) {
  static std::map<int, std::vector<ObjectPtr>> made;
  auto& docs = made[names];
  if (!docs.empty()) return docs;
  home();
  int frame = 0;
  dbBeginFrame(&frame);
  const std::string prefix = "N" + std::to_string(names) + "-";
  for (int n = 0; n < names; ++n)
    for (const char* rev : {"A", "B", "C"}) {
      const std::string base = prefix + std::to_string(n) + rev;
      store("ProdBI", base + "1", {{"DocumentName", prefix + std::to_string(n)}, {"Revision", rev}, {"Superseded", "+"}});
      store("ProdBI", base + "2", {{"DocumentName", prefix + std::to_string(n)}, {"Revision", rev}});
      store("Successr", base + "S", {{"Left", base + "1"}, {"Right", base + "2"}});
    }
  dbEndFrame(frame);
  SetOfObjects all = nullptr;
  dbQueryAttr("ProdBI", "DocumentName", 1, (prefix + "*").c_str(), &all);
  for (int i = 0; i < low_set_size(all); ++i) docs.push_back(static_cast<ObjectPtr>(low_set_get(all, i)));
  low_set_destroy(&all);
  return docs;
}

void BM_FilterDocs(benchmark::State& state) {
  const auto& docs = documents(static_cast<int>(state.range(0)));
  int left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetOfObjects set = low_set_create(static_cast<int>(docs.size()));
    for (ObjectPtr d : docs) {
      ObjectPtr c = nullptr;
      objCopy(d, &c);
      low_set_add(set, c);
    }
    state.ResumeTiming();
    integer mfail = 0;
    _g3FilterDocs("ProdBI", 0, "ProdBI", nullptr, &set, &mfail);
    left = low_set_size(set);
    state.PauseTiming();
    objDisposeAll(set);
    state.ResumeTiming();
  }
  state.counters["documents"] = static_cast<double>(docs.size());
  state.counters["left"] = left;
}

void BM_GetRelatedModels(benchmark::State& state) {
  home();
  const int docs = static_cast<int>(state.range(0));
  int frame = 0;
  dbBeginFrame(&frame);
  store("Part", "BP", {});
  for (int i = 0; i < docs; ++i) {
    const std::string d = "BD" + std::to_string(i), m = "BM" + std::to_string(i);
    store("ProdBI", d, {{"DocumentName", d}, {"Revision", "A"}});
    store("x0CatPrt", m, {});
    store("PartDoc", d + "P", {{"Left", "BP"}, {"Right", d}});
    store("Attach", d + "A", {{"Left", d}, {"Right", m}});
  }
  dbEndFrame(frame);
  ObjectPtr part = nullptr, wb = nullptr;
  dbLoadObject("BP", &part);
  objNew("bchWB", &wb);
  int models = 0;
  for (auto _ : state) {
    SetOfObjects m = nullptr, p = nullptr;
    integer mfail = 0;
    _g3GetRelatedModelsAtClass(nullptr, 0, part, wb, nullptr, &m, &p, 0, &mfail);
    models = low_set_size(m);
    ulyObjDisposeAll(&m);
    ulyObjDisposeAll(&p);
  }
  state.counters["models"] = models;
  objDispose(part);
  objDispose(wb);
}

}  // namespace

BENCHMARK(BM_FilterDocs)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetRelatedModels)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
