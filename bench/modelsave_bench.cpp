// A model save of a 1 GiB sparse file end to end (copy from the exchange map into the
// vault, the former file kept aside and removed after the store, size and time stamp, one
// frame) against cp of the same file writing every byte. The keep is a rename, so the save
// should cost about one transfer. 1 GiB keeps the bench to about 6 GiB written and 3 GiB on
// disk at a time, and the files within the page cache of a shared machine.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

namespace fs = std::filesystem;

constexpr long long kSize = 1LL << 30;
std::string g_dir;
ObjectPtr g_model = nullptr;

void sparse(const std::string& path) {
  std::ofstream(path).close();
  if (truncate(path.c_str(), kSize) != 0) std::abort();
}

void BM_SaveModel(benchmark::State& state) {
  string obid = nullptr;
  objGetAttribute(g_model, "OBID", &obid);
  SetOfStrings comps = low_set_create_str(2), locs = low_set_create_str(2), projects = low_set_create_str(2);
  low_set_add_str(comps, obid);
  low_set_add_str(locs, "/xmap/big.CATPart");
  low_set_add_str(projects, "P");
  SetOfStrings stats = low_set_create_str(2);
  for (auto _ : state) {
    int ok = 1;
    integer mfail = 0;
    _x3SaveModelAtClass(nullptr, 0, g_model, comps, locs, projects, nullptr, &stats, &ok, &mfail);
    if (mfail != 0) state.SkipWithError(("the save failed: " + std::to_string(mfail)).c_str());
  }
  low_set_destroy(&comps);
  low_set_destroy(&locs);
  low_set_destroy(&projects);
  low_set_destroy(&stats);
}

// cp writing every byte, as the platform's transfer does; plain cp skips the holes.
void BM_CpOfTheFile(benchmark::State& state) {
  const std::string cmd = "cp --sparse=never " + g_dir + "/ux/xmap/big.CATPart " + g_dir + "/cp.CATPart";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
}

// The same bytes copied in this process with reads and writes of 128 KiB, as cp does
// them: a reference whose CPU time is measured beside the save's.
void BM_PlainCopyOfTheFile(benchmark::State& state) {
  const std::string from = g_dir + "/ux/xmap/big.CATPart", to = g_dir + "/plain.CATPart";
  std::vector<char> buf(128 << 10);
  for (auto _ : state) {
    const int in = open(from.c_str(), O_RDONLY);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = in >= 0 && out >= 0;
    for (ssize_t r; ok && (r = read(in, buf.data(), buf.size())) > 0;) ok = write(out, buf.data(), r) == r;
    if (in >= 0) close(in);
    if (out >= 0 && close(out) != 0) ok = false;
    if (!ok) state.SkipWithError("the plain copy failed");
  }
}

BENCHMARK(BM_SaveModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CpOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PlainCopyOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/modelsave_bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  g_dir = tmpl;
  // Removed however the process ends: --help ends it inside benchmark::Initialize.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
  const std::string home = g_dir + "/home";
  if (pltHomeCreate(home.c_str(), nullptr)) return 1;
  fs::create_directories(g_dir + "/ux/vault");
  fs::create_directories(g_dir + "/ux/xmap");
  std::ofstream(home + "/plt.cfg", std::ios::app)
      << "\n[host ux]\nPLT_HOST_ROOT=" << g_dir << "/ux\nPLT_HOST_OSTYPE=UNIX\n";
  int rc = 1;
  if (pltHomeOpen(home.c_str(), VYD_SOURCE_DIR "/schema") == 0) {
    smSetSession("root", "ux", "local");
    msgRegisterGetMethodPtr(getMethodPtr);
    // The generic layer answers the source object of a model.
    void* fep = dlopen(VYD_LIB_DIR "/libsfep.so", RTLD_NOW | RTLD_LOCAL);
    auto fepLookup = fep ? reinterpret_cast<getMethodPtr_t>(dlsym(fep, "getMethodPtr")) : nullptr;
    if (!fepLookup) return 1;
    msgRegisterGetMethodPtr(fepLookup);
    ObjectPtr o = nullptr;
    objNew("VaultDir", &o);
    objSetAttribute(o, "OwnerDirName", "vault");
    objSetAttribute(o, "OwnerName", "vault");
    objSetAttribute(o, "HostName", "ux");
    objSetAttribute(o, "FullPath", "/vault");
    objSetAttribute(o, "UsrName", "root");
    dbStoreObject(o);
    objDispose(o);
    objNew("x0CatPrt", &g_model);
    objSetAttribute(g_model, "OwnerDirName", "vault");
    objSetAttribute(g_model, "RelativePath", "big.CATPart");
    dbStoreObject(g_model);
    // The session's exchange map, as the CAD side's request announced it: only a file of
    // it is taken into the vault.
    integer mfail = 0;
    if (_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0ExchMp", "g0Exmap", "/xmap", &mfail) != 0 || mfail) return 1;
    sparse(g_dir + "/ux/xmap/big.CATPart");
    sparse(g_dir + "/ux/vault/big.CATPart");
    rc = bench::run_with_ratios(argc, argv, {{"BM_SaveModel/iterations:1", "BM_CpOfTheFile/iterations:1", "at most 1.5: one transfer", false},
                                             {"BM_SaveModel/iterations:1", "BM_PlainCopyOfTheFile/iterations:1",
                                              "about 1: one transfer"}});
    objDispose(g_model);
    pltHomeClose();
  }
  return rc;
}
