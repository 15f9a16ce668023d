// Decoding a name-value set of N entries off the wire: the server's request decoder and
// the client's answer decoder, for 10k, 40k and 160k entries. Each entry must find an
// earlier one of its name at once, so the time per entry stays flat as N grows.
#include <benchmark/benchmark.h>

#include <string>

#include "plt/plt.h"
#include "wire.h"

namespace {

using plt::wire::Reader;
using plt::wire::Writer;

// An encoded set of n distinct names.
std::string encodedSet(int n) {
  NVSET nvs = nullptr;
  dlow_nvs_set(&nvs, "name0", "value");
  dlow_nvs_hash(&nvs, n);
  for (int i = 1; i < n; ++i) dlow_nvs_set(&nvs, ("name" + std::to_string(i)).c_str(), "value");
  Writer w;
  plt::wire::putNvs(w, nvs);
  dlow_nvs_destroy(&nvs);
  return w.buf;
}

// The body of a request (after its op byte) that carries the set as an in argument.
std::string requestWith(const std::string& set) {
  Writer w;
  w.text("Take");
  w.text("BenchTest");
  w.i32(0);
  w.i32(-1);
  w.u8(0);  // no receiver object
  w.u32(1);
  w.u32(PLT_T_NVSET | PLT_IN);
  w.buf += set;
  return w.buf;
}

void BM_ServerDecodesRequestSet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string body = requestWith(encodedSet(n));
  for (auto _ : state) {
    plt::wire::Request req;
    Reader r(body);
    if (!plt::wire::getRequest(r, req)) state.SkipWithError("the request did not decode");
    benchmark::DoNotOptimize(req.slots.data());
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ClientDecodesAnswerSet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Writer w;
  w.i32(0);
  w.i32(0);
  w.buf += encodedSet(n);
  int types[] = {PLT_T_NVSET | PLT_BYADDR | PLT_OUT};
  for (auto _ : state) {
    NVSET out = nullptr;
    NVSET* outp = &out;
    void* args[] = {&outp};
    Reader r(w.buf);
    PLTstatus st = 0, mstat = 0;
    if (!plt::wire::getAnswer(r, args, types, 1, &st, &mstat)) state.SkipWithError("the answer did not decode");
    dlow_nvs_destroy(&out);
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_ServerDecodesRequestSet)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ClientDecodesAnswerSet)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
