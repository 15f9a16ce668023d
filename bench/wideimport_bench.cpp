// A saved session with one wide item, imported from a file (x3ImportFileToWB) into the
// workbench (bench/wide_session.h). BM_ImportWide imports each size into an emptied
// workbench; BM_ImportWideAfterEarlier imports 2,500, 5,000, 10,000 and 20,000 one after
// another into the one workbench, each with what the ones before restored still there
// (the 20,000 after 17,500). Run a size alone (--benchmark_filter=BM_ImportWide/100000)
// for its peak; `rss_B_per_item` is what the resident size grew by across the import,
// shared by the sub-items imported; `heap_B_per_item` is what the import left in use on the
// heap (freed memory taken again does not hide it, as it does in the resident size), and
// `left_B_per_item` (into an emptied workbench) what of it stays once the workbench is
// emptied again: what the import keeps outside the workbench's items, relations and tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <string>

#include "bench/ratio.h"
#include "bench/wide_session.h"

namespace {

long residentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

long heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>(m.uordblks + m.hblkhd);
}

struct Home : bench::WideSession {
  Home() : bench::WideSession("wideimport_bench") {}

  // The display relations the workbench's context holds.
  static int shown() {
    integer mfail = 0;
    ObjectPtr ctx = nullptr;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    SetOfObjects rels = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
    const int n = low_set_size(rels);
    objDispose(ctx);
    return n;
  }
};

Home& home() {
  static Home h;
  return h;
}

void BM_Import(benchmark::State& state, bool emptied) {
  Home& h = home();
  const std::string name = h.file(static_cast<int>(state.range(0)));
  long grown = 0, heapBefore = 0, heapAfter = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (emptied) Home::empty();
    const long before = residentBytes();
    heapBefore = heapInUse();
    state.ResumeTiming();
    Home::import(name);
    state.PauseTiming();
    grown = residentBytes() - before;
    heapAfter = heapInUse();
    state.ResumeTiming();
  }
  const double width = static_cast<double>(state.range(0));
  state.counters["shown"] = Home::shown();
  state.counters["rss_B_per_item"] = static_cast<double>(grown) / width;
  state.counters["heap_B_per_item"] = static_cast<double>(heapAfter - heapBefore) / width;
  if (emptied) {
    Home::empty();
    state.counters["left_B_per_item"] = static_cast<double>(heapInUse() - heapBefore) / width;
  }
  bench::peak(state);
}

void BM_ImportWide(benchmark::State& state) { BM_Import(state, true); }
void BM_ImportWideAfterEarlier(benchmark::State& state) { BM_Import(state, false); }

}  // namespace

BENCHMARK(BM_ImportWide)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportWideAfterEarlier)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // One iteration a size: the table names each run with its iteration count.
  const auto run = [](const char* name) { return std::string(name) + "/iterations:1"; };
  return bench::run_with_ratios(
      argc, argv,
      {{run("BM_ImportWide/20000"), run("BM_ImportWide/10000"),
        "growth for twice the sub-items: 2 is linear, within 2.5 the aim"},
       {run("BM_ImportWide/100000"), run("BM_ImportWide/10000"), "growth for ten times the sub-items: 10 is linear"},
       {run("BM_ImportWideAfterEarlier/20000"), run("BM_ImportWideAfterEarlier/10000"),
        "twice the sub-items onto a workbench that already holds 7,500 (17,500)"}});
}
