// A read of the CATIA workbench tree into CATIA V4 on trees of 200 to 20,000 items, against
// a plain writer of what it wrote (bench/transfer_road.h has the road and the writer).
#include <benchmark/benchmark.h>

#include "bench/ratio.h"
#include "bench/transfer_road.h"

namespace {

void BM_ReadTreeV4(benchmark::State& state) { transferroad::measure(state); }
void BM_PlainWriterV4(benchmark::State& state) { transferroad::plainWriter(state); }

BENCHMARK(BM_ReadTreeV4)->Arg(200)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainWriterV4)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Growth of the whole road from 200 to 1,000 and from 1,000 to 20,000 items, and the road
// against a plain writer of what it wrote.
int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_ReadTreeV4/1000/iterations:1", "BM_ReadTreeV4/200/iterations:1", "growth, 5 is linear"},
       {"BM_ReadTreeV4/20000/iterations:1", "BM_ReadTreeV4/1000/iterations:1", "growth, 20 is linear"},
       {"BM_ReadTreeV4/1000/iterations:1", "BM_PlainWriterV4/1000/iterations:3", "against a plain writer"},
       {"BM_ReadTreeV4/20000/iterations:1", "BM_PlainWriterV4/20000/iterations:3",
        "against a plain writer, within 5 the aim"}});
}
