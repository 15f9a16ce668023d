// The DMU files as the neighbourhood search reads them, on files of 1e4, 1e5 and 1e6
// lines of about 500 bytes in the export's own line format, in the DMU location of a
// home's host: the files that hold a model (every line's OBID field compared in place),
// and one file read, checked and turned into boxes. References: `wc -l` of the same file,
// its process start included, and the same file read alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/home.h"
#include "bench/ratio.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_string.h"
#include "vyd/src/x0WkBnch_dmu.h"
#include "vyd/vydutil/x7DMUFnc.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7ReadBound.h"

extern char** environ;

namespace {

bench::Home& home() {
  // The file of 1e6 lines is some 500 MB, past the DMU readers' default bound (the export's
  // budget of 250,000 lines of at most 2,000 bytes): the budget raised.
  static bench::Home h("dmufiles_bench", {.config = "VYD_DMU_VAULT_LOC=dmu\nVYD_DMU_MAX_OCCURRENCES=500000\n",
                                          .hosts = {"ux"},
                                          .libraries = {VYD_LIB_DIR "/libsfep.so"}});
  static const bool ready = [] {
    bench::store("VaultDir", "vault-dmu",
                 {{"OwnerDirName", "dmu"}, {"OwnerName", "vault"}, {"HostName", "ux"}, {"FullPath", "/vault"}});
    ObjectPtr pref = nullptr;
    objNew("x0DmuPrf", &pref);
    objSetAttribute(pref, "x1DmuFactor", "1.5");
    integer mfail = 0;
    _SetPrefInSesObj("x0DmuPrf", 0, "x0DmuPrf", "OmfSesWin", pref, &mfail);
    return mfail == 0;
  }();
  if (!ready) std::abort();
  return h;
}

std::string partNumber(long lines) { return "D" + std::to_string(lines); }
std::string modelObid(long i) { return "m" + std::to_string(1000000000 + i); }

// A line as the export writes it: number, model name, part and model OBIDs, placement
// (12 values "%23.16e", column by column), box, the parts' way and the relations' way.
std::string line(long i, const std::string& placement) {
  const std::string part = "p" + std::to_string(2000000000 + i / 8);
  return "{" + std::to_string(i) + "};Model " + std::to_string(i) + ".CATPart;" + part + ";" + modelObid(i) + ";" +
         placement + ";{-12.5} {-3.25} {0} {48.75} {19.5} {7.125};p1000000001,p1000000002,p1000000003," + part +
         ";r3000000001,r3000000002,r3000000003";
}

// The file of that many lines in the DMU location (written once); its path on the host.
std::string file(long lines) {
  const std::string onHost = "/vault/" + partNumber(lines) + "_A.dmu";
  const std::string real = home().dir.string() + "/ux" + onHost;
  if (access(real.c_str(), R_OK) == 0) return onHost;
  double m[3][4] = {{0.36, -0.48, 0.8, 1250.5}, {0.8, 0.6, 0, -310.25}, {-0.48, 0.64, 0.6, 77.125}};
  char* placement = convert_matrix2string(m);
  std::ofstream out(real);
  for (long i = 0; i < lines; ++i) out << line(i, placement) << '\n';
  sys_string_free(&placement);
  return onHost;
}

// `wc -l` of the file as a process of its own.
void BM_WcLines(benchmark::State& state) {
  const std::string real = home().dir.string() + "/ux" + file(state.range(0));
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("wc"), const_cast<char*>("-l"), const_cast<char*>(real.c_str()), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "wc", &quiet, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        status != 0)
      state.SkipWithError("wc failed");
  }
  posix_spawn_file_actions_destroy(&quiet);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The file read into a string set alone, within the DMU readers' bound, as both readers begin.
void BM_ReadStringSet(benchmark::State& state) {
  const std::string path = file(state.range(0));
  for (auto _ : state) {
    SetOfStrings lines = nullptr;
    ftStatus_t ftstat = 0;
    integer mfail = 0;
    const PLTstatus st =
        x7bound::readStringSetWithin("ux", PLT_TRUSTED_USER, path.c_str(), x7bound::dmuReadBound(), &lines, &ftstat, &mfail);
    if (st != 0 || mfail || low_set_size(lines) != state.range(0)) state.SkipWithError("read failed");
    low_set_destroy(&lines);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The files of the location that hold the model of the last line: the file is read and
// every line's field 3 compared until the model is found.
void BM_PathsForModel(benchmark::State& state) {
  const std::string path = file(state.range(0));
  ObjectPtr model = nullptr;
  objNew("x0CatCgr", &model);
  objSetAttribute(model, "OBID", modelObid(state.range(0) - 1).c_str());
  SetOfObjects models = low_set_create(1);
  low_set_add(models, model);
  SetOfStrings only = low_set_create_str(1);
  low_set_add_str(only, path.c_str());
  for (auto _ : state) {
    SetOfStrings found = nullptr;
    integer mfail = 0;
    if (x7GetDMUPathsForModel(models, only, &found, &mfail) != 0 || mfail || low_set_size(found) != 1)
      state.SkipWithError("model not found");
    low_set_destroy(&found);
  }
  low_set_destroy(&only);
  low_set_destroy(&models);
  objDispose(model);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The part revision's file read and checked, and every line turned into its box.
void BM_ExportAndBoxes(benchmark::State& state) {
  const long n = state.range(0);
  file(n);
  const std::string number = partNumber(n);
  std::vector<objekt3d> boxes(n);
  std::vector<objekt3d*> list;
  for (objekt3d& b : boxes) list.push_back(&b);
  for (auto _ : state) {
    SetOfStrings lines = nullptr;
    string path = nullptr;
    double factor = 0;
    int found = 0;
    integer mfail = 0;
    if (x7GetDMUExport(number.c_str(), "A", "", &lines, &path, &factor, &found, &mfail) != 0 || mfail || !found ||
        low_set_size(lines) != n)
      state.SkipWithError("no export read");
    else if (x7Fill3DObjs(lines, list.data(), &mfail) != 0 || mfail || boxes[n - 1].BB != 1)
      state.SkipWithError("boxes not filled");
    low_set_destroy(&lines);
    nlsStrFree(path);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_WcLines) SIZES;
BENCHMARK(BM_ReadStringSet) SIZES;
BENCHMARK(BM_PathsForModel) SIZES;
BENCHMARK(BM_ExportAndBoxes) SIZES;

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  for (const char* n : {"10000", "100000", "1000000"}) {
    const std::string s = n;
    ratios.push_back({"BM_PathsForModel/" + s, "BM_WcLines/" + s, "within 5", false});
    ratios.push_back({"BM_ExportAndBoxes/" + s, "BM_WcLines/" + s, "within 10", false});
    ratios.push_back({"BM_PathsForModel/" + s, "BM_ReadStringSet/" + s, "what the comparison adds to the read"});
    ratios.push_back({"BM_ExportAndBoxes/" + s, "BM_ReadStringSet/" + s, "what the check and the boxes add"});
  }
  return bench::run_with_ratios(argc, argv, ratios);
}
