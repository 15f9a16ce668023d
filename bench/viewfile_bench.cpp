// The viewer file writer on exchange sets of 1,000, 5,000 and 20,000 item occurrences,
// ten children an item, level by level, half of them second occurrences of a shared item
// (the same part and description under another parent), each item with one viewer file:
// PLMXML (synchronised first) and 3DXML. Each occurrence of a shared item walks its
// subtree again, as the writer is specified to; the figures show wall time, the peak
// resident memory of the process and the size of the file, beside xmllint reading the
// same file (--noout) in the same run.
//
// `BM_SharedUses` writes a chain of item objects, each using the next one several times
// (one relation object a position): an item met again after its walk closed is not walked
// again in PLMXML, and a structure past the walks' budget (3DXML, whose file holds every
// occurrence) or past the ids a file numbers is refused; its rows have no reference, the
// aim is a millisecond scale where the walk of every occurrence took minutes.
//
// In the server the exchange set is built from the store and written later, its objects
// long out of the caches; `BM_Write` empties the caches between building the set and
// writing it (untimed), so that every size starts cold alike. `BM_WriteWarm` writes the set
// just built, which at the small sizes is still in the cache whole.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "plt/os.h"
#include "plt/sm.h"
#include "support/plthome.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7toView.h"

extern char** environ;

namespace {

const char kIdentity[] = "1 0 0 0 0 1 0 0 0 0 1 0 10 20 30 1";

class Home : public plttest::PltHomeTest {
 public:
  void TestBody() override {}
  bool openInSetUp() const override { return false; }
  void open() {
    SetUp();
    ux = dir_ + "/hosts/ux";
    std::filesystem::create_directories(ux + "/v");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    smSetSession(nullptr, "ux", "local");
  }
  void close() { TearDown(); }
  std::string ux;
};

// Made by the first row that needs it, and closed and removed when the process ends, as a
// test's home is at its teardown.
Home& home() {
  static Home* h = [] {
    Home* made = new Home;
    made->open();
    std::atexit([] { home().close(); });
    return made;
  }();
  return *h;
}

void put(sysObjSet* mgr, const std::string& key, std::initializer_list<std::pair<const char*, std::string>> slots) {
  sysObj* o = nullptr;
  sys_objset_obj_create(mgr, key.c_str(), &o);
  for (const auto& [n, v] : slots) sys_obj_slot_set(o, n, v.c_str());
}

// `items` occurrences below the root; an odd occurrence is the second one of the item
// made just before it (its own workbench item, the same part and description).
sysObjSet* exchangeSet(int items) {
  sysObjSet* mgr = sys_objset_create();
  std::vector<std::string> level{"ROOT"}, next;
  put(mgr, "ROOT", {{"EDESC_ID", "ROOT"}, {"CTITEM_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}});
  int made = 0;
  while (made < items) {
    for (size_t p = 0; p < level.size() && made < items; ++p)
      for (int k = 0; k < 10 && made < items; ++k, ++made) {
        const std::string id = "I" + std::to_string(made), part = "P" + std::to_string(made / 2);
        const std::string rel = "R" + std::to_string(made), doc = "D" + std::to_string(made);
        put(mgr, id, {{"EDESC_ID", part}, {"CTITEM_ID", id}, {"DESCRIPTION", "Part " + std::to_string(made / 2)},
                      {"DOCCOMS", "{" + doc + "}"}, {"CUSTOM_ATTRS", "{MODEL_OBIDS}"}, {"CUSTOM_VALS", "{M" + id + "}"}});
        put(mgr, doc, {{"DESCRIPTION", "model of " + part}, {"DOCREL_DESC", "m.1"},
                       {"EXTERNAL_LOCATION", "/v/" + part + ".jt"}, {"MATRIX", kIdentity},
                       {"CUSTOM_ATTRS", "{WbObid}"}, {"CUSTOM_VALS", "{M" + id + "}"}});
        put(mgr, rel, {{"INSTANCE_NAME", "i." + std::to_string(k)}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", id},
                       {"ASS_ITEM_ID", "W" + rel}});
        sys_obj_slot_append(sys_objset_obj_get(mgr, level[p].c_str()), "SUBASSRELATIONS", rel.c_str());
        next.push_back(id);
      }
    level.swap(next);
    next.clear();
  }
  return mgr;
}

// A buffer of 96 MB, three times the last level cache, allocated and touched once for the
// program. Walking it a write to every cache line pushes out whatever the building of the
// set left there. It stays resident from the first row on: `peak_MB` leaves it out.
constexpr size_t kEvictBytes = size_t{96} << 20;
unsigned char* evictBuffer() {
  static unsigned char* b = [] {
    auto* made = new unsigned char[kEvictBytes];
    for (size_t i = 0; i < kEvictBytes; i += 64) made[i] = 1;
    return made;
  }();
  return b;
}
void evictCaches() {
  unsigned char* b = evictBuffer();
  for (size_t i = 0; i < kEvictBytes; i += 64) b[i] = static_cast<unsigned char>(b[i] + 1);
  benchmark::DoNotOptimize(b);
  benchmark::ClobberMemory();
}

const char* formatOf(int which) { return which == 0 ? "x1PlmXml" : "x13DXml"; }
std::string pathOf(int which, int items) { return "/v/" + std::to_string(items) + (which == 0 ? ".plmxml" : ".3dxml"); }

// A run that fails goes on to the end of its iterations and is reported as failed after
// them: every repetition of a row then has the same number of iterations, which the
// statistics of repetitions require in whatever order the rows run.
void writeRows(benchmark::State& state, bool cold) {
  const int which = static_cast<int>(state.range(0)), items = static_cast<int>(state.range(1));
  Home& h = home();
  evictBuffer();
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    sysObjSet* mgr = exchangeSet(items);
    if (cold) evictCaches();
    state.ResumeTiming();
    integer mfail = 0;
    failed |= x7WriteViewFile(mgr, "ux", nullptr, pathOf(which, items).c_str(), formatOf(which), &mfail) != 0 ||
              mfail != 0;
    state.PauseTiming();
    sys_objset_rm(&mgr);
    state.ResumeTiming();
  }
  if (failed) state.SkipWithError("the writer failed");
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["items"] = items;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(h.ux + pathOf(which, items))) / 1e6;
  // The process's peak so far, the eviction buffer left out: the row's own where the rows
  // run in their order.
  state.counters["peak_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0 - static_cast<double>(kEvictBytes >> 20);
}
void BM_Write(benchmark::State& state) { writeRows(state, true); }
void BM_WriteWarm(benchmark::State& state) { writeRows(state, false); }

// xmllint reading the file the writer wrote: the reference each write is read against.
// Under random interleaving it may run before any write of its size: it writes the file
// first, untimed.
void BM_Xmllint(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0)), items = static_cast<int>(state.range(1));
  std::string file = home().ux + pathOf(which, items);
  if (!std::filesystem::exists(file)) {
    sysObjSet* mgr = exchangeSet(items);
    integer mfail = 0;
    x7WriteViewFile(mgr, "ux", nullptr, pathOf(which, items).c_str(), formatOf(which), &mfail);
    sys_objset_rm(&mgr);
  }
  const char* failed = nullptr;
  for (auto _ : state) {
    std::string a0 = "xmllint", a1 = "--noout";
    char* argv[] = {a0.data(), a1.data(), file.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xmllint", nullptr, nullptr, argv, environ) != 0) {
      failed = "xmllint could not be started";
      continue;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = "xmllint refused the file";
  }
  if (failed) state.SkipWithError(failed);
}

// A chain of `levels` relations below the root's child, each item using the next `uses`
// times (one relation object a position, the same child item object); the leaf has one
// viewer file. 10 levels of 6 uses are some 72 million occurrences in 11 items.
sysObjSet* sharedUses(int levels, int uses, bool loop = false) {
  sysObjSet* mgr = sys_objset_create();
  put(mgr, "ROOT", {{"EDESC_ID", "ROOT"}, {"CTITEM_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}, {"SUBASSRELATIONS", "{R}"}});
  put(mgr, "R", {{"INSTANCE_NAME", "ROOT"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "I0"}, {"ASS_ITEM_ID", "WR"}});
  for (int k = 0; k <= levels; ++k) {
    const std::string id = "I" + std::to_string(k);
    put(mgr, id, {{"EDESC_ID", "P" + id}, {"CTITEM_ID", id}, {"DESCRIPTION", "Part " + id}});
    if (k < levels) {
      std::string rels;
      for (int u = 1; u <= uses; ++u) {
        const std::string rel = "R" + id + "." + std::to_string(u);
        put(mgr, rel, {{"INSTANCE_NAME", "i." + std::to_string(k + 1)}, {"MATRIX_INDEX", std::to_string(u)},
                       {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "I" + std::to_string(k + 1)},
                       {"ASS_ITEM_ID", "W" + rel}});
        rels += "{" + rel + "} ";
      }
      sys_obj_slot_set(sys_objset_obj_get(mgr, id.c_str()), "SUBASSRELATIONS", rels.c_str());
    } else {
      sys_obj_slot_set(sys_objset_obj_get(mgr, id.c_str()), "DOCCOMS", "{D}");
      put(mgr, "D", {{"DESCRIPTION", "leaf model"}, {"DOCREL_DESC", "m.1"}, {"EXTERNAL_LOCATION", "/v/leaf.jt"},
                     {"MATRIX", kIdentity}, {"CUSTOM_ATTRS", "{WbObid}"}, {"CUSTOM_VALS", "{MD}"}});
    }
  }
  if (loop) {
    // A relation from the leaf back to the top: no walk is the same whatever the way down.
    put(mgr, "RB",
        {{"INSTANCE_NAME", "back"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "I0"}, {"ASS_ITEM_ID", "WRB"}});
    sys_obj_slot_set(sys_objset_obj_get(mgr, ("I" + std::to_string(levels)).c_str()), "SUBASSRELATIONS", "{RB}");
  }
  return mgr;
}

// The writer on a chain of shared uses (format, levels, uses, a loop or not). `refused` is
// 1 where the writer refused the structure (mfail 1001, the file empty).
void BM_SharedUses(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const int levels = static_cast<int>(state.range(1)), uses = static_cast<int>(state.range(2));
  Home& h = home();
  const std::string path = "/v/shared" + std::string(which == 0 ? ".plmxml" : ".3dxml");
  bool failed = false;
  integer mfail = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sysObjSet* mgr = sharedUses(levels, uses, state.range(3) != 0);
    state.ResumeTiming();
    failed |= x7WriteViewFile(mgr, "ux", nullptr, path.c_str(), formatOf(which), &mfail) != 0;
    state.PauseTiming();
    sys_objset_rm(&mgr);
    state.ResumeTiming();
  }
  if (failed) state.SkipWithError("the writer failed");
  state.counters["refused"] = mfail == 1001 ? 1 : 0;
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(h.ux + path)) / 1e3;
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int which : {0, 1})
    for (int items : {1000, 2000, 5000, 20000}) b->Args({which, items});
}

// Each row runs for half a second at least, so that the small sizes have iterations
// enough to be compared with the large ones.
BENCHMARK(BM_Write)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_WriteWarm)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Xmllint)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
// Both formats 4 levels of 6 uses; PLMXML 10 levels of 5 and 6 uses, and of 10 uses (more
// ids than a file numbers); 3DXML 10 levels of 6 uses (an empty representation at each of
// its occurrences); PLMXML 10 levels of 6 uses with a loop (every walk made, up to the
// budget).
BENCHMARK(BM_SharedUses)
    ->Args({0, 4, 6, 0})
    ->Args({1, 4, 6, 0})
    ->Args({0, 10, 5, 0})
    ->Args({0, 10, 6, 0})
    ->Args({0, 10, 10, 0})
    ->Args({1, 10, 6, 0})
    ->Args({0, 10, 6, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Growth from 1,000 to 20,000 occurrences (20 is linear, the aim is below 25), cold and
// warm, and each cold write against xmllint reading the file (the aim is below 5).
int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  for (int which : {0, 1}) {
    const std::string w = std::to_string(which);
    ratios.push_back({"BM_Write/" + w + "/20000/min_time:0.500", "BM_Write/" + w + "/1000/min_time:0.500",
                      "growth, caches emptied, 20 is linear, aim < 25"});
    ratios.push_back({"BM_WriteWarm/" + w + "/20000/min_time:0.500", "BM_WriteWarm/" + w + "/1000/min_time:0.500",
                      "growth, set in cache, 20 is linear"});
    for (int items : {1000, 5000, 20000})
      ratios.push_back({"BM_Write/" + w + "/" + std::to_string(items) + "/min_time:0.500",
                        "BM_Xmllint/" + w + "/" + std::to_string(items) + "/min_time:0.500", "against xmllint, aim < 5",
                        false});
  }
  return bench::run_with_ratios(argc, argv, ratios);
}
