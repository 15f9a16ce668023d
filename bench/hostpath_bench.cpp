// Long paths to a rooted host: the name check and the walk beneath the root of a file call
// for a path of 1,000 to 160,000 components, one that does not exist (what a client can
// send at no cost) and one of directories that do (what a user of the host can make, up to
// the machine's own length of a path). A path the machine could not name is answered at
// once; below that, the time grows with the path, not with its square.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "bench/home.h"
#include "bench/ratio.h"
#include "plt/ft.h"
#include "plt/os.h"

// The bench sends no message: no method is found.
extern "C" PLTstatus getMethodPtr(char* /*method*/, methodPtr_t* found) {
  *found = nullptr;
  return PLT_ERR_NOMETHOD;
}

namespace {

// "/d/d/.../d/f.txt" of `parts` components.
std::string deepPath(long parts) {
  std::string p;
  p.reserve(static_cast<size_t>(parts) * 2 + 8);
  for (long i = 1; i < parts; ++i) p += "/d";
  return p + "/f.txt";
}

// The directories of deepPath(parts) made below `root`, each from the one before it.
void makeDeep(const std::string& root, long parts) {
  int dir = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (long i = 1; i < parts && dir >= 0; ++i) {
    mkdirat(dir, "d", 0755);
    const int next = openat(dir, "d", O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(dir);
    dir = next;
  }
  if (dir < 0) std::abort();
  close(openat(dir, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  close(dir);
}

// One access check and one read of the path, as a caller of a file it was given makes them.
void calls(benchmark::State& state, const char* root) {
  const long parts = state.range(0);
  bench::Home home(std::string("hostpath_") + root, {.hosts = {"ux"}});
  if (root[0] == 'd') makeDeep((home.dir / "ux").string(), parts);
  const std::string path = deepPath(parts);
  // The answers of a file that is there (the deep path is, up to the machine's length of a
  // path) and of a missing one: a bench of calls that answered otherwise measures nothing.
  const integer want = root[0] == 'd' && path.size() + home.dir.string().size() + 4 < PATH_MAX ? 0 : 2;
  for (auto _ : state) {
    integer code = -1, ft = -1;
    SetOfStrings lines = nullptr;
    osAccess("ux", nullptr, path.c_str(), PLT_OS_READ, &code);
    ftReadStringSet("ux", nullptr, path.c_str(), &lines, &ft);
    low_set_destroy(&lines);
    if (code != want || ft != want) {
      state.SkipWithError("a call answered otherwise than the file there or missing");
      break;
    }
  }
  state.counters["components"] = static_cast<double>(parts);
}

void BM_MissingPath(benchmark::State& state) { calls(state, "missing"); }
void BM_DeepPath(benchmark::State& state) { calls(state, "deep"); }

BENCHMARK(BM_MissingPath)->Arg(1000)->Arg(2000)->Arg(20000)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepPath)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv,
                                {{"BM_MissingPath/2000", "BM_MissingPath/1000", "growth, 2 is linear"},
                                 {"BM_DeepPath/2000", "BM_DeepPath/1000", "growth, 2 is linear, within 2.5 the aim"}});
}
