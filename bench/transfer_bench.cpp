// A read of the CATIA workbench tree into CATIA V4 on trees of 200 to 20,000 items, against
// a plain writer of what it wrote (bench/transfer_road.h has the road and the writer); and
// the same road run as root for another account, against the road for the server's own.
#include <benchmark/benchmark.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>

#include "bench/ratio.h"
#include "bench/transfer_road.h"

namespace {

// The account a server running as root acts for under its own file-system identity.
constexpr char kAccount[] = "nobody";

void BM_ReadTreeV4(benchmark::State& state) { transferroad::measure(state); }
void BM_ReadTreeV4ForAccount(benchmark::State& state) { transferroad::measure(state, kAccount); }
void BM_PlainWriterV4(benchmark::State& state) { transferroad::plainWriter(state); }

BENCHMARK(BM_ReadTreeV4)->Arg(200)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainWriterV4)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Only a server running as root acts for another account: elsewhere the row is left out,
// and its ratio with it.
void registerForAccount() {
  if (geteuid() != 0 || !getpwnam(kAccount)) {
    std::fprintf(stderr, "BM_ReadTreeV4ForAccount left out: it runs as root, for the account \"%s\"\n", kAccount);
    return;
  }
  benchmark::RegisterBenchmark("BM_ReadTreeV4ForAccount", BM_ReadTreeV4ForAccount)
      ->Arg(200)
      ->Arg(1000)
      ->Arg(20000)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

}  // namespace

// Growth of the whole road from 200 to 1,000 and from 1,000 to 20,000 items, the road
// against a plain writer of what it wrote, and the road for another account against the
// road for the server's own.
int main(int argc, char** argv) {
  registerForAccount();
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_ReadTreeV4/1000/iterations:1", "BM_ReadTreeV4/200/iterations:1", "growth, 5 is linear"},
       {"BM_ReadTreeV4/20000/iterations:1", "BM_ReadTreeV4/1000/iterations:1", "growth, 20 is linear"},
       {"BM_ReadTreeV4/1000/iterations:1", "BM_PlainWriterV4/1000/iterations:3", "against a plain writer"},
       {"BM_ReadTreeV4/20000/iterations:1", "BM_PlainWriterV4/20000/iterations:3",
        "against a plain writer, within 5 the aim"},
       {"BM_ReadTreeV4ForAccount/1000/iterations:1", "BM_ReadTreeV4/1000/iterations:1",
        "for an account against its own, CPU within 1.3 the aim"},
       {"BM_ReadTreeV4ForAccount/20000/iterations:1", "BM_ReadTreeV4/20000/iterations:1",
        "for an account against its own, CPU within 1.3 the aim"}});
}
