// The supplier import of a returned structure that names many files: x3sVydImport of a
// structure file of 20,000 and 200,000 objects (each with an EXTERNAL_LOCATION in the
// transfer directory) back from an export of a small workbench, CATIA V5 targeted, so that
// what is measured is the import's own work on the file: the read, the check of every
// location, the marks and the record. The home and the fixture are those of the supplier
// tests, driven outside a test run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/ratio.h"
#include "vyd/msg/vydmess.h"
#include "vyd/supplier_fixture.h"

namespace {

class Returned : public suppliertest::SupplierTest {
 public:
  void TestBody() override {}
  // An export of the launched workbench, its structure file given back with `objects`
  // more objects, each naming a file of the transfer directory.
  bool open(int objects) {
    SetUp();
    start("/data/xfer");
    prefer("/data/xfer", nullptr, "V5");
    answer("S-1");
    if (run().mfail != 0) return false;
    sessntest::Objects file = readFile("ux", "/data/xfer/sVYDstructure");
    for (int i = 0; i < objects; ++i) {
      const std::string n = std::to_string(i);
      file["F" + n] = {{"EXTERNAL_LOCATION", "f" + n + ".CATPart"}, {"ID", "M" + n}, {"CLASSNAME", "x0CatPrt"}};
    }
    writeFile("ux", "/data/xfer/sVYDstructure", file);
    putVar("x0WBInfo", "g0AcceptToCatia", "+");
    putVar("g0Comm", "g0CommStatus", "UNDEFINED");
    return true;
  }
  void close() { TearDown(); }
};

void BM_SupplierImport(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  setenv("VYD_CAT_ENV_SCRIPT", "/bin/true", 1);  // the order to CATIA V5 goes nowhere
  for (auto _ : state) {
    state.PauseTiming();
    Returned r;
    const bool ready = r.open(objects);
    state.ResumeTiming();
    integer mfail = -1;
    const PLTstatus st = ready ? _x3sVydImport("x0ExpObj", 0, "x0ExpObj", &mfail) : -1;
    state.PauseTiming();
    r.close();
    state.ResumeTiming();
    if (st != 0 || mfail != 0) {
      state.SkipWithError("the import failed");
      break;
    }
  }
  state.counters["objects"] = objects;
}

BENCHMARK(BM_SupplierImport)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_SupplierImport/200000/iterations:1", "BM_SupplierImport/20000/iterations:1",
        "growth, 10 is linear, within 12 the aim"}});
}
