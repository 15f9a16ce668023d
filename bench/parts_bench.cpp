// Multi-level assembly expansion of a part's item over 1,000, 10,000 and 100,000
// occurrences (ten children an assembly, each level ten distinct parts that use the ten of
// the next level), depth-first and level by level, through the generic layer's real item
// chain, assembly queries and model queries on a stored structure; each part has a
// document with two models. Reported:
// time, peak memory, generic-layer messages and SQL statements per expansion. Also the
// first free instance name below a parent with 100 and 1,000 positions.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/home.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "internal.h"
#include "plt/plt.h"

namespace {

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// A workbench that shows the CATIA V5 parts of a part's documents.
const char kSchema[] = R"(
class benchWB g0GenWB dynamic
const benchWB g0ReprCatV5C "x0CatPrt"
)";

long gMessages = 0, gStatements = 0;

// The site's answer that the workbench supports CATIA V5 parts.
PLTstatus supportsParts(void** a) {
  *arg<int*>(a, 1) = 1;
  *arg<integer*>(a, 2) = 0;
  return 0;
}

PLTstatus siteLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "benchWBg3CatPrtSupport") != 0) return PLT_ERR_NOMETHOD;
  *entry = supportsParts;
  return 0;
}

// Every entry of the generic layer's table counted on its way in.
constexpr size_t kMaxKeys = 256;
std::array<methodPtr_t, kMaxKeys> gReal{};
std::map<std::string, size_t> gIndex;

template <size_t I>
PLTstatus counted(void** a) {
  ++gMessages;
  return gReal[I](a);
}
template <size_t... I>
constexpr std::array<methodPtr_t, sizeof...(I)> countedEntries(std::index_sequence<I...>) {
  return {counted<I>...};
}
const std::array<methodPtr_t, kMaxKeys> kCounted = countedEntries(std::make_index_sequence<kMaxKeys>{});

PLTstatus countingLookup(char* key, methodPtr_t* entry) {
  methodPtr_t real = nullptr;
  PLTstatus st = getMethodPtr(key, &real);
  if (st || !real) return st ? st : PLT_ERR_NOMETHOD;
  auto it = gIndex.find(key);
  if (it == gIndex.end()) {
    if (gIndex.size() == kMaxKeys) return PLT_ERR_NOMETHOD;
    it = gIndex.emplace(key, gIndex.size()).first;
    gReal[it->second] = real;
  }
  *entry = kCounted[it->second];
  return 0;
}

int traceStatement(unsigned, void*, void*, void*) {
  ++gStatements;
  return 0;
}

struct Home : bench::Home {
  std::map<int, std::string> roots;  // depth -> the top part's OBID

  Home() : bench::Home("parts_bench", {.schema = kSchema, .lookups = {siteLookup, countingLookup}}) {
    sqlite3_trace_v2(plt::home()->db, SQLITE_TRACE_STMT, traceStatement, nullptr);
  }
  std::string store(const char* cls, std::vector<std::pair<const char*, std::string>> attrs) {
    ObjectPtr o = nullptr;
    objNew(cls, &o);
    for (auto& [a, v] : attrs) objSetAttribute(o, a, v.c_str());
    dbStoreObject(o);
    string id = nullptr;
    objGetAttribute(o, "OBID", &id);
    std::string out = id;
    objDispose(o);
    return out;
  }
  // A structure `depth` levels deep below its top part: 10^depth occurrences at the
  // lowest level. Its top part's OBID.
  const std::string& structure(int depth) {
    auto found = roots.find(depth);
    if (found != roots.end()) return found->second;
    int frame = 0;
    dbBeginFrame(&frame);
    const std::string top = store("Part", {{"PartNumber", "TOP" + std::to_string(depth)}});
    std::vector<std::string> above{top};
    for (int level = 1; level <= depth; ++level) {
      std::vector<std::string> revs;
      for (int k = 0; k < 10; ++k) {
        const std::string number = "D" + std::to_string(depth) + "L" + std::to_string(level) + "P" + std::to_string(k);
        const std::string rev = store("Part", {{"PartNumber", number}, {"Revision", "A"}, {"Sequence", "1"}});
        const std::string master = store("PartMstr", {{"PartNumber", number}});
        store("ItmRvPsm", {{"Left", rev}, {"Right", master}});
        const std::string doc = store("ProdBI", {{"DocumentName", number}, {"Revision", "A"}, {"Sequence", "1"}});
        store("PartDoc", {{"Left", rev}, {"Right", doc}});
        for (int m = 0; m < 2; ++m)
          store("Attach", {{"Left", doc}, {"Right", store("x0CatPrt", {{"Sequence", "1"}})}});
        for (const std::string& parent : above) store("AssmStrc", {{"Left", parent}, {"Right", master}});
        revs.push_back(rev);
      }
      above = revs;
    }
    dbEndFrame(frame);
    return roots[depth] = top;
  }
};

Home& home() {
  static Home h;
  return h;
}

int depthOf(int64_t occurrences) {
  int d = 0;
  for (int64_t n = 1; n < occurrences; n *= 10) ++d;
  return d;
}

std::string topOf(int depth) { return home().structure(depth); }

void expand(benchmark::State& state, bool setBased) {
  const int depth = depthOf(state.range(0));
  const std::string top = topOf(depth);
  long messages = 0, statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    uiBrowserClear();
    integer mfail = 0;
    ObjectPtr wb = nullptr, part = nullptr, item = nullptr, ctx = nullptr;
    objNew("benchWB", &wb);
    objSetAttribute(wb, "OBID", "WB");
    objSetAttribute(wb, "g0showModel", "1");
    _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "g0GenWB", wb, &mfail);
    _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "benchWB", wb, &mfail);
    objNew("g0DwbMob", &ctx);
    dbLoadObject(top.c_str(), &part);
    _g3CreateRootGIAtClass(nullptr, 0, part, wb, &item, &mfail);
    gMessages = gStatements = 0;
    state.ResumeTiming();
    if (setBased) {
      SetOfObjects parts = low_set_create(1), items = low_set_create(1);
      low_set_add(parts, part);
      low_set_add(items, item);
      _g3ProcessGISetMulti("Part", 0, "Part", parts, depth, items, wb, ctx, 0, 0, &mfail);
      low_set_destroy(&parts);
      low_set_destroy(&items);
    } else {
      SetOfStrings path = low_set_create_str(1);
      _g3ProcessGIMultiAtClass(nullptr, 0, part, depth, item, path, wb, ctx, 0, 0, &mfail);
      low_set_destroy(&path);
    }
    state.PauseTiming();
    messages = gMessages;
    statements = gStatements;
    if (mfail) state.SkipWithError("the expansion failed");
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    state.counters["items"] = low_set_size(list);
    objDispose(wb);
    objDispose(part);
    objDispose(item);
    objDispose(ctx);
    uiBrowserClear();
    state.ResumeTiming();
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["sql"] = static_cast<double>(statements);
}

void BM_ExpandDepthFirst(benchmark::State& state) { expand(state, false); }
void BM_ExpandLevelByLevel(benchmark::State& state) { expand(state, true); }

// The first free name below a parent that has n positions named X.1 ... X.n.
void BM_FirstFreeInstanceName(benchmark::State& state) {
  const std::string parent = home().store("Part", {{"PartNumber", "PARENT" + std::to_string(state.range(0))}});
  const std::string master = home().store("PartMstr", {{"PartNumber", "X"}});
  int frame = 0;
  dbBeginFrame(&frame);
  for (int64_t i = 1; i <= state.range(0); ++i)
    home().store("AssmStrc", {{"Left", parent}, {"Right", master}, {"g0InstanceName", "X." + std::to_string(i)}});
  dbEndFrame(frame);
  ObjectPtr rel = nullptr;
  objNew("AssmStrc", &rel);
  objSetAttribute(rel, "Left", parent.c_str());
  objSetAttribute(rel, "Right", master.c_str());
  long statements = 0;
  std::string name;
  for (auto _ : state) {
    gStatements = 0;
    integer mfail = 0;
    _g3SetInstanceNameAtClass(nullptr, 0, rel, nullptr, &mfail);
    statements = gStatements;
  }
  string n = nullptr;
  objGetAttribute(rel, "g0InstanceName", &n);
  if (!n || std::string(n) != "X." + std::to_string(state.range(0) + 1)) state.SkipWithError("not the first free name");
  objDispose(rel);
  state.counters["sql"] = static_cast<double>(statements);
}

BENCHMARK(BM_ExpandDepthFirst)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExpandLevelByLevel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstFreeInstanceName)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
