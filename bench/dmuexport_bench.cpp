// The DMU export of a stored structure of 4 and 5 levels in which every assembly uses the
// same 8 sub-assemblies of the next level (33 and 41 parts; 4,096 and 32,768 leaf
// occurrences, one model each, so as many lines), through the product's and the generic
// layer's real messages into the DMU location of a home's host. Counted: the library
// methods run (every entry the product's and the generic layer's lookups answer is
// wrapped; the platform has no hook on its sends, and its own messages stay uncounted)
// and the SQL statements, both of which should grow with the parts, not the lines.
// Reference: the same lines written with x7ftWriteStringSet alone.
//
// Besides, without a reference: chains of shared uses (10 levels, each part using the next
// 4, 5 or 10 times, one model at the bottom or none) and an export of 250,000 model
// occurrences, each with its time, what the files took and the most the process held above
// what it held before the export. Beside the last, walks over occurrences of parts without
// a model, as many as its lines and as many as the walk's budget allows, and a structure
// of a few model occurrences among many of parts without a model.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/home.h"
#include "bench/ratio.h"
#include "internal.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

long gMessages = 0, gStatements = 0;

// Every method of the product's and the generic layer's tables counted on its way in.
constexpr size_t kMaxKeys = 512;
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

getMethodPtr_t genericLookup() {
  static getMethodPtr_t lookup = [] {
    void* fep = dlopen(VYD_LIB_DIR "/libsfep.so", RTLD_NOW | RTLD_LOCAL);
    auto found = fep ? reinterpret_cast<getMethodPtr_t>(dlsym(fep, "getMethodPtr")) : nullptr;
    if (!found) std::abort();
    return found;
  }();
  return lookup;
}

PLTstatus countingLookup(char* key, methodPtr_t* entry) {
  methodPtr_t real = nullptr;
  if ((getMethodPtr(key, &real) != 0 || !real) && (genericLookup()(key, &real) != 0 || !real))
    return PLT_ERR_NOMETHOD;
  auto it = gIndex.find(key);
  if (it == gIndex.end()) {
    if (gIndex.size() == kMaxKeys) std::abort();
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

std::string osUser() {
  const passwd* pw = getpwuid(getuid());
  return pw ? pw->pw_name : "";
}

std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  objGetAttribute(o, "OBID", &v);
  return v ? v : "";
}

std::string stored(const char* cls, std::vector<std::pair<const char*, std::string>> attrs) {
  ObjectPtr o = nullptr;
  objNew(cls, &o);
  for (const auto& [a, v] : attrs) objSetAttribute(o, a, v.c_str());
  dbStoreObject(o);
  const std::string id = obidOf(o);
  objDispose(o);
  return id;
}

void setPref(const char* cls, std::vector<std::pair<const char*, const char*>> attrs) {
  ObjectPtr p = nullptr;
  objNew(cls, &p);
  for (const auto& [a, v] : attrs) objSetAttribute(p, a, v);
  integer mfail = 0;
  if (_SetPrefInSesObj(cls, 0, cls, "OmfSesWin", p, &mfail) != 0 || mfail) std::abort();
}

struct Home : bench::Home {
  Home()
      : bench::Home("dmuexport_bench", {.config = "VYD_DMU_VAULT_LOC=dmu\n",
                                        .hosts = {"ux"},
                                        .lookups = {countingLookup}}) {
    sqlite3_trace_v2(plt::home()->db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    stored("VaultDir", {{"OwnerDirName", "dmu"}, {"OwnerName", "vault"}, {"HostName", "ux"},
                        {"FullPath", "/vault"}, {"UsrName", osUser()}});
    setPref("x0Prefs", {{"x1CatV5Support", "+"}, {"x1CTV5DrwSupport", "+"}});
  }

  struct Part {
    std::string rev, master, doc;
  };
  Part part(const std::string& number) {
    Part p;
    p.rev = stored("Part", {{"PartNumber", number}, {"Revision", "A"}, {"Sequence", "1"}});
    p.master = stored("PartMstr", {{"PartNumber", number}});
    stored("ItmRvPsm", {{"Left", p.rev}, {"Right", p.master}});
    p.doc = stored("ProdBI", {{"DocumentName", number}, {"Revision", "A"}, {"Sequence", "1"}});
    stored("PartDoc", {{"Left", p.rev}, {"Right", p.doc}});
    return p;
  }

  // The structure `levels` deep below its root part, "E<levels>"; written once.
  const std::string& structure(int levels) {
    auto found = roots_.find(levels);
    if (found != roots_.end()) return found->second;
    static const char* const kCells[] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14",
                                         "TMatrix21", "TMatrix22", "TMatrix23", "TMatrix24",
                                         "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                                         "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};
    int frame = 0;
    dbBeginFrame(&frame);
    const std::string number = "E" + std::to_string(levels);
    std::vector<Part> above{part(number)};
    for (int level = 1; level <= levels; ++level) {
      std::vector<Part> below;
      for (int k = 0; k < 8; ++k)
        below.push_back(part(number + "L" + std::to_string(level) + "P" + std::to_string(k)));
      for (const Part& parent : above)
        for (int k = 0; k < 8; ++k) {
          // A turn about z by a quarter and a move along x by the position's number.
          const std::string cells[16] = {"0", "1", "0", "0", "-1", "0", "0", "0",
                                         "0", "0", "1", "0", std::to_string(10 * k), "5", "0", "1"};
          std::vector<std::pair<const char*, std::string>> a{{"Left", parent.rev}, {"Right", below[k].master}};
          for (int c = 0; c < 16; ++c) a.push_back({kCells[c], cells[c]});
          stored("AssmStrc", a);
        }
      above = below;
    }
    for (size_t k = 0; k < above.size(); ++k) {
      const std::string m = stored("x0CatCgr", {{"DisplayedName", "leaf" + std::to_string(k) + ".cgr"},
                                                {"RelativePath", "leaf" + std::to_string(k) + ".cgr"},
                                                {"x0CatiaBndBoxMinX", "-1.5"}, {"x0CatiaBndBoxMinY", "-2"},
                                                {"x0CatiaBndBoxMinZ", "0"}, {"x0CatiaBndBoxMaxX", "1.5"},
                                                {"x0CatiaBndBoxMaxY", "2"}, {"x0CatiaBndBoxMaxZ", "4.25"}});
      stored("Attach", {{"Left", above[k].doc}, {"Right", m}});
    }
    dbEndFrame(frame);
    return roots_[levels] = number;
  }

  // A use of `child` by `parent` moved along x by k.
  void useOnce(const Part& parent, const Part& child, int k) {
    static const char* const kCells[] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14",
                                         "TMatrix21", "TMatrix22", "TMatrix23", "TMatrix24",
                                         "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                                         "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};
    const std::string cells[16] = {"1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0",
                                   std::to_string(k), "0", "0", "1"};
    std::vector<std::pair<const char*, std::string>> a{{"Left", parent.rev}, {"Right", child.master}};
    for (int c = 0; c < 16; ++c) a.push_back({kCells[c], cells[c]});
    stored("AssmStrc", a);
  }

  void leafModel(const Part& p, size_t k) {
    const std::string m = stored("x0CatCgr", {{"DisplayedName", "leaf" + std::to_string(k) + ".cgr"},
                                              {"RelativePath", "leaf" + std::to_string(k) + ".cgr"},
                                              {"x0CatiaBndBoxMinX", "-1.5"}, {"x0CatiaBndBoxMinY", "-2"},
                                              {"x0CatiaBndBoxMinZ", "0"}, {"x0CatiaBndBoxMaxX", "1.5"},
                                              {"x0CatiaBndBoxMaxY", "2"}, {"x0CatiaBndBoxMaxZ", "4.25"}});
    stored("Attach", {{"Left", p.doc}, {"Right", m}});
  }

  // `levels` parts below the root in a chain, each part using the next `uses` times, and
  // one model at the bottom when `withModel`; the root's number, written once.
  const std::string& chain(int levels, int uses, bool withModel) {
    const std::string number = "C" + std::to_string(levels) + "x" + std::to_string(uses) + (withModel ? "m" : "");
    if (chains_.count(number)) return *chains_.find(number);
    int frame = 0;
    dbBeginFrame(&frame);
    Part above = part(number);
    for (int level = 1; level <= levels; ++level) {
      const Part below = part(number + "L" + std::to_string(level));
      for (int k = 0; k < uses; ++k) useOnce(above, below, k);
      above = below;
    }
    if (withModel) leafModel(above, 0);
    dbEndFrame(frame);
    return *chains_.insert(number).first;
  }

  // The root using A `wide` times, A using B `wide` times, B with one model: wide x wide
  // model occurrences.
  const std::string& square(int wide) {
    const std::string number = "Q" + std::to_string(wide);
    if (chains_.count(number)) return *chains_.find(number);
    int frame = 0;
    dbBeginFrame(&frame);
    const Part root = part(number), a = part(number + "A"), b = part(number + "B");
    for (int k = 0; k < wide; ++k) {
      useOnce(root, a, k);
      useOnce(a, b, k);
    }
    leafModel(b, 0);
    dbEndFrame(frame);
    return *chains_.insert(number).first;
  }

  // The root with one model using A `wide` times, A using B `wide` times, neither of them
  // with a model: wide + wide x wide occurrences of parts without a model, and one line.
  const std::string& emptySquare(int wide) {
    const std::string number = "N" + std::to_string(wide);
    if (chains_.count(number)) return *chains_.find(number);
    int frame = 0;
    dbBeginFrame(&frame);
    const Part root = part(number), a = part(number + "A"), b = part(number + "B");
    for (int k = 0; k < wide; ++k) {
      useOnce(root, a, k);
      useOnce(a, b, k);
    }
    leafModel(root, 0);
    dbEndFrame(frame);
    return *chains_.insert(number).first;
  }

  // The root using X 70 times, X using M (one model) 70 times and L 4,900 times, neither X
  // nor L with a model: 4,900 model occurrences and 343,070 occurrences without one.
  const std::string& mixed() {
    const std::string number = "X70";
    if (chains_.count(number)) return *chains_.find(number);
    int frame = 0;
    dbBeginFrame(&frame);
    const Part root = part(number), x = part(number + "X"), m = part(number + "M"), l = part(number + "L");
    for (int k = 0; k < 70; ++k) {
      useOnce(root, x, k);
      useOnce(x, m, k);
    }
    for (int k = 0; k < 4900; ++k) useOnce(x, l, k);
    leafModel(m, 0);
    dbEndFrame(frame);
    return *chains_.insert(number).first;
  }

  std::string file(const std::string& base, const char* suffix) const { return "/vault/" + base + suffix; }
  std::string local(const std::string& base, const char* suffix) const {
    return (dir / "ux" / "vault" / (base + suffix)).string();
  }

 private:
  std::map<int, std::string> roots_;
  std::set<std::string> chains_;
};

Home& home() {
  static Home h;
  return h;
}

// The export of the structure into "<number>_A.dmu"; false when it failed.
bool exportOnce(const std::string& number) {
  const std::string base = number + "_A", user = osUser();
  SetOfStrings prot = low_set_create_str(4);
  low_set_add_str(prot, "Start DMU-Export");
  integer mfail = 0;
  const PLTstatus st = _x3CreateDmuData("x0WkBnch", 0, "x0WkBnch", number.c_str(), "A",
                                        home().file(base, ".dmu").c_str(), home().file(base, ".rpt").c_str(), "ux",
                                        user.c_str(), prot, &mfail);
  low_set_destroy(&prot);
  return st == 0 && mfail == 0;
}

void BM_Export(benchmark::State& state) {
  const std::string number = home().structure(static_cast<int>(state.range(0)));
  const std::string base = number + "_A";
  long messages = 0, statements = 0, lines = 0;
  for (auto _ : state) {
    gMessages = gStatements = 0;
    if (!exportOnce(number)) state.SkipWithError("the export failed");
    messages = gMessages;
    statements = gStatements;
  }
  SetOfStrings written = nullptr;
  ftStatus_t ftstat = 0;
  integer mfail = 0;
  x7ftReadStringSet("ux", PLT_TRUSTED_USER, home().file(base, ".dmu").c_str(), &written, &ftstat, &mfail);
  lines = low_set_size(written);
  low_set_destroy(&written);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["sql"] = static_cast<double>(statements);
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(lines),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// The lines the export wrote (exported first when the export has not run yet, as in a
// shuffled order), written again to a file beside them as the export's own writer writes
// them.
void BM_WriteLines(benchmark::State& state) {
  const std::string number = home().structure(static_cast<int>(state.range(0)));
  const std::string user = osUser();
  SetOfStrings lines = nullptr;
  ftStatus_t ftstat = 0;
  integer mfail = 0;
  const std::string written = home().file(number + "_A", ".dmu");
  if (x7ftReadStringSet("ux", PLT_TRUSTED_USER, written.c_str(), &lines, &ftstat, &mfail) != 0 ||
      low_set_size(lines) == 0) {
    low_set_destroy(&lines);
    if (!exportOnce(number) ||
        x7ftReadStringSet("ux", PLT_TRUSTED_USER, written.c_str(), &lines, &ftstat, &mfail) != 0 ||
        low_set_size(lines) == 0) {
      state.SkipWithError("no export to write again");
      return;
    }
  }
  const std::string again = home().file(".again" + number, ".part");
  for (auto _ : state)
    if (x7ftWriteStringSet("ux", user.c_str(), again.c_str(), lines, &ftstat, &mfail) != 0 || mfail || ftstat)
      state.SkipWithError("the write failed");
  state.counters["lines"] = static_cast<double>(low_set_size(lines));
  low_set_destroy(&lines);
}

// The resident size of the process in KiB, as /proc/self/status gives it under `key`.
long long statusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key));
  return 0;
}

// One export of the structure `number`, its time measured, with what its files took and the
// most the process held above what it held before (the peak reset before each run).
void exportMeasured(benchmark::State& state, const std::string& number) {
  const std::string base = number + "_A";
  long long above = 0;
  bool ok = false;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(home().local(base, ".dmu"));
    std::filesystem::remove(home().local(base, ".rpt"));
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long long before = statusKiB("VmRSS:");
    state.ResumeTiming();
    ok = exportOnce(number);
    state.PauseTiming();
    above = std::max(above, statusKiB("VmHWM:") - before);
    state.ResumeTiming();
  }
  std::error_code ec;
  const auto size = [&](const char* suffix) {
    const auto n = std::filesystem::file_size(home().local(base, suffix), ec);
    return ec ? 0.0 : static_cast<double>(n) / (1 << 20);
  };
  state.counters["written"] = ok ? 1 : 0;
  state.counters["dmu_MiB"] = size(".dmu");
  state.counters["rpt_MiB"] = size(".rpt");
  state.counters["held_MiB"] = static_cast<double>(above) / 1024.0;
}

// 10 levels, each part using the next `uses` times; a model at the bottom or none.
void BM_SharedUses(benchmark::State& state) {
  exportMeasured(state, home().chain(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                     state.range(2) != 0));
}

void BM_WideExport(benchmark::State& state) {
  exportMeasured(state, home().square(static_cast<int>(state.range(0))));
}

// The walk over occurrences of parts without a model, which writes no line: 500 x 500
// (250,500 of them, beside the 250,000 lines of the wide export) and 1,413 x 1,413 (1,997,982,
// within the walk's budget of eight times the lines' 250,000).
void BM_EmptyWalk(benchmark::State& state) {
  exportMeasured(state, home().emptySquare(static_cast<int>(state.range(0))));
}

// 4,900 model occurrences among 343,070 of parts without a model.
void BM_MixedExport(benchmark::State& state) { exportMeasured(state, home().mixed()); }

BENCHMARK(BM_Export)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteLines)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SharedUses)
    ->ArgNames({"levels", "uses", "model"})
    ->Args({10, 4, 1})
    ->Args({10, 5, 1})
    ->Args({10, 10, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// 500 x 500: 250,000 model occurrences, the export's default budget.
BENCHMARK(BM_WideExport)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyWalk)->Arg(500)->Arg(1413)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedExport)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_Export/5", "BM_Export/4", "8 lines as many: within 12 (1.5 a line)"},
       {"BM_Export/4", "BM_WriteLines/4", "within 3"},
       {"BM_Export/5", "BM_WriteLines/5", "within 3"},
       {"BM_EmptyWalk/500/iterations:1", "BM_WideExport/500/iterations:1", "as many visits as lines written"},
       {"BM_EmptyWalk/1413/iterations:1", "BM_WideExport/500/iterations:1",
        "the walk's budget against the lines': within 1"}});
}
