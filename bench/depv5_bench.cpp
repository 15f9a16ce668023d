// The V5 dependency update of one saved document on a fresh platform home: the document
// depends on N sources (1,000 and 10,000) and CATIA reports the same N, half by OBID and
// half by file name only, so every source is compared with every relation and every
// relation is kept (each run leaves the store as it found it). Near-linear growth is the
// aim: the relations are indexed once per call.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/home.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"

namespace {

using bench::store;

// The exchange name is stored with the sources; its message is built by later work.
bench::Home& home() {
  static bench::Home h("depv5_bench");
  return h;
}

// The saved document of size n with its n relations, and CATIA's report of the n sources.
struct Case {
  ObjectPtr doc = nullptr;
  NVSET info = nullptr;
};

const Case& documentOf(int n) {
  static std::map<int, Case> made;
  Case& c = made[n];
  if (c.doc) return c;
  home();
  const std::string p = "D" + std::to_string(n) + "-";
  int frame = 0;
  dbBeginFrame(&frame);
  store("x0CTFile", p + "doc", {{"x0ExMapName", p + "doc"}, {"WorkingRelativePath", p + "doc.CATPart"}, {"WorkingPathFormat", "UNIX"}});
  dlow_nvs_set(&c.info, "SOURCE_NUMBER", std::to_string(n).c_str());
  for (int i = 0; i < n; ++i) {
    const std::string s = p + std::to_string(i), k = std::to_string(i + 1);
    store("x0CatPrt", s, {{"x0ExMapName", s}, {"WorkingRelativePath", s + ".CATPart"}, {"WorkingPathFormat", "UNIX"}});
    store("x2DepV5", s + "R", {{"Left", p + "doc"}, {"Right", s}});
    dlow_nvs_set(&c.info, ("SOURCE_TYPES_" + k).c_str(), "Design");
    dlow_nvs_set(&c.info, ("SOURCE_DOC_" + k).c_str(), (s + ".CATPart").c_str());
    if (i % 2 == 0) {
      dlow_nvs_set(&c.info, ("SOURCE_OBID_" + k).c_str(), s.c_str());
      dlow_nvs_set(&c.info, ("SOURCE_CLASSNAME_" + k).c_str(), "x0CatPrt");
    }
  }
  dbEndFrame(frame);
  dbLoadObject((p + "doc").c_str(), &c.doc);
  return c;
}

void BM_UpdateDepV5(benchmark::State& state) {
  const Case& c = documentOf(static_cast<int>(state.range(0)));
  int lines = 0;
  for (auto _ : state) {
    SetOfStrings stats = low_set_create_str(4);
    int ok = 1;
    integer mfail = 0;
    _x3UpdateDepV5AtClass(nullptr, 0, c.doc, c.info, &stats, &ok, &mfail);
    lines = low_set_size(stats) + (mfail ? 1000000 : 0);
    low_set_destroy(&stats);
  }
  state.counters["sources"] = static_cast<double>(state.range(0));
  state.counters["lines"] = lines;
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_UpdateDepV5)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
