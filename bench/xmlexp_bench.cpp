// The XML structure description of a part over levels of eight used parts, through the
// product's and the generic layer's real messages on a stored structure: shared (each
// level's eight parts use the same eight of the next, so the description grows eightfold
// a level over few stored parts) and distinct (every part uses eight of its own). Reported:
// time per described part element, the elements, and the used-part queries per
// description, which stay one per level.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/home.h"
#include "plt/plt.h"
#include "vyd/msg/evydmess.h"

namespace {

// The generic layer's used-part query, counted on its way in.
methodPtr_t gReal = nullptr;
long gQueries = 0;
PLTstatus counted(void** a) {
  ++gQueries;
  return gReal(a);
}
PLTstatus countingLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "g0GenWBg3GetPartsInAssSet") != 0) return PLT_ERR_NOMETHOD;
  if (!gReal) {
    void* fep = dlopen(VYD_LIB_DIR "/libsfep.so", RTLD_NOW | RTLD_NOLOAD);
    auto lookup = fep ? reinterpret_cast<getMethodPtr_t>(dlsym(fep, "getMethodPtr")) : nullptr;
    if (!lookup || lookup(key, &gReal) != 0) return PLT_ERR_NOMETHOD;
  }
  *entry = counted;
  return 0;
}

bench::Home& home() {
  static bench::Home h("xmlexp_bench", {.lookups = {countingLookup, getMethodPtr},
                                        .libraries = {VYD_LIB_DIR "/libsfep.so"}});
  return h;
}

std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  objGetAttribute(o, "OBID", &v);
  return v ? v : "";
}

struct Stored {
  std::string rev, master;
};

int serial = 0;

Stored part() {
  const std::string n = "P" + std::to_string(++serial);
  ObjectPtr rev = bench::stored("Part", {{"PartNumber", n}, {"Revision", "A"}, {"Sequence", "1"}});
  ObjectPtr mstr = bench::stored("PartMstr", {{"PartNumber", n}});
  Stored s{obidOf(rev), obidOf(mstr)};
  objDispose(bench::stored("ItmRvPsm", {{"Left", s.rev}, {"Right", s.master}}));
  objDispose(rev);
  objDispose(mstr);
  return s;
}

void use(const Stored& parent, const Stored& child) {
  objDispose(bench::stored("AssmStrc", {{"Left", parent.rev}, {"Right", child.master}, {"g0InstanceName", "i"}}));
}

// The root of `levels` levels of eight used parts, shared or distinct.
std::string build(int levels, bool shared) {
  Stored root = part();
  std::vector<Stored> above{root};
  for (int l = 0; l < levels; ++l) {
    std::vector<Stored> below;
    if (shared) {
      for (int i = 0; i < 8; ++i) below.push_back(part());
      for (const Stored& p : above)
        for (const Stored& c : below) use(p, c);
    } else {
      for (const Stored& p : above)
        for (int i = 0; i < 8; ++i) {
          below.push_back(part());
          use(p, below.back());
        }
    }
    above = below;
  }
  return root.rev;
}

void describe(benchmark::State& state, bool shared) {
  home();
  const int levels = static_cast<int>(state.range(0));
  ObjectPtr root = nullptr;
  if (dbLoadObject(build(levels, shared).c_str(), &root) != 0) state.SkipWithError("no root");
  long elements = 0, queries = 0;
  for (auto _ : state) {
    gQueries = 0;
    SetOfStrings xml = nullptr;
    integer mfail = 0;
    if (_x3ExpandSetBasedAtClass(nullptr, 0, root, levels, "1", &xml, &mfail) != 0 || mfail != 0)
      state.SkipWithError("description failed");
    elements = 0;
    for (int i = 0; i < low_set_size(xml); ++i) elements += std::strncmp(low_set_get_str(xml, i), "<object", 7) == 0;
    queries = gQueries;
    low_set_destroy(&xml);
  }
  objDispose(root);
  state.counters["elements"] = static_cast<double>(elements);
  state.counters["queries"] = static_cast<double>(queries);
  state.counters["per_element"] = benchmark::Counter(static_cast<double>(elements),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_DescribeShared(benchmark::State& state) { describe(state, true); }
void BM_DescribeDistinct(benchmark::State& state) { describe(state, false); }

BENCHMARK(BM_DescribeShared)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DescribeDistinct)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
