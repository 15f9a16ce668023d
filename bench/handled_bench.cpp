// The files already handled in one transfer: every file of the transfer is asked for
// against every exchange-map path handled before it (x7FileExistsInObjectSet), first as a
// new path and again as a repeated one, at 10,000 and 100,000 paths. The reference walks
// the paths in order as a plain search would; a second one keeps the paths in a standard
// hash set, for what the memory of 100,000 paths costs any index. Near-linear growth is
// the aim: a search is answered from the set's index.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "plt/plt.h"
#include "ratio.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

const std::vector<std::string>& pathsOf(int n) {
  static std::vector<std::string> paths;
  if (static_cast<int>(paths.size()) < n) {
    paths.clear();
    for (int i = 0; i < n; ++i)
      paths.push_back("/home/anna/exmap/PRT-" + std::to_string(1000000 + i) + "_A.CATPart");
  }
  return paths;
}

void BM_HandledPaths(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::string>& paths = pathsOf(n);
  long found = 0;
  for (auto _ : state) {
    SetOfStrings handled = low_set_create_str(0);
    int exists = 0;
    integer mfail = 0;
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < n; ++i) {
        x7FileExistsInObjectSet(handled, paths[static_cast<size_t>(i)].c_str(), &exists, &mfail);
        found += exists;
      }
    low_set_destroy(&handled);
  }
  state.counters["paths"] = n;
  benchmark::DoNotOptimize(found);
}

// The same questions answered by walking the paths handled so far.
void BM_HandledPaths_walk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::string>& paths = pathsOf(n);
  long found = 0;
  for (auto _ : state) {
    std::vector<const char*> handled;
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < n; ++i) {
        const char* p = paths[static_cast<size_t>(i)].c_str();
        bool hit = false;
        for (const char* h : handled)
          if (std::strcmp(h, p) == 0) {
            hit = true;
            break;
          }
        if (hit) ++found;
        else handled.push_back(p);
      }
  }
  benchmark::DoNotOptimize(found);
}

// The same questions answered by a standard hash set of copies of the paths.
void BM_HandledPaths_std(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::string>& paths = pathsOf(n);
  long found = 0;
  for (auto _ : state) {
    std::unordered_set<std::string> handled;
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < n; ++i) found += handled.insert(paths[static_cast<size_t>(i)]).second ? 0 : 1;
  }
  benchmark::DoNotOptimize(found);
}

BENCHMARK(BM_HandledPaths)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandledPaths_walk)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandledPaths_std)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_HandledPaths/100000", "BM_HandledPaths/10000", "growth for ten times the paths: 10 is linear"},
       {"BM_HandledPaths_walk/10000", "BM_HandledPaths/10000", "walking the paths against the index: what it saves"},
       {"BM_HandledPaths/100000", "BM_HandledPaths_std/100000", "against a standard hash set; 1.0 is as fast"},
       {"BM_HandledPaths_std/100000", "BM_HandledPaths_std/10000", "the standard set's growth, for scale"}});
}
