// The CAD side's instance query (x3GetInstInfos) for every occurrence of one position and
// quantity relation of 500 and 2,000 rows, names stored per row, on a fresh platform home:
// each query looks up parent and child, expands the parent's assembly, reads the trafos
// and walks the rows until its name matches. One iteration asks for every occurrence, so
// the rows walked grow with the square of the size; the time per query should grow no
// more than linearly with the rows. One query alone, over 200 and 2,000 rows, shows that.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/home.h"
#include "bench/ratio.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"

namespace {

using bench::stored;

bench::Home& home() {
  static bench::Home h("instinfo_bench", {.config = "VYD_STORE_MULTI_INSTANCENAME=ON\n",
                        .libraries = {VYD_LIB_DIR "/libsfep.so"}});
  return h;
}

std::string text(ObjectPtr o, const char* attr) {
  string v = nullptr;
  objGetAttribute(o, attr, &v);
  return v ? v : "";
}

// An assembly with one component used n times, and the CAD side's query of each occurrence.
struct Assembly {
  ObjectPtr assembly = nullptr, component = nullptr, master = nullptr, rel = nullptr, wb = nullptr;
  std::vector<NVSET> queries;
  explicit Assembly(int n) {
    home();
    const std::string tag = std::to_string(n);
    assembly = stored("Part", {{"PartNumber", "A" + tag}, {"Revision", "A"}, {"Sequence", "1"}});
    component = stored("Part", {{"PartNumber", "C" + tag}, {"Revision", "A"}, {"Sequence", "1"}});
    master = stored("PartMstr", {{"PartNumber", "C" + tag}});
    objDispose(stored("ItmRvPsm", {{"Left", text(component, "OBID")}, {"Right", text(master, "OBID")}}));
    ObjectPtr dialog = nullptr;
    integer mfail = 0;
    _SetUpDialog("x2AsmPoQ", 0, "x2AsmPoQ", "CreateDialogC", nullptr, nullptr, nullptr, &dialog, &mfail);
    objSetAttribute(dialog, "Quantity", tag.c_str());
    _CreateStructRelation2("x2AsmPoQ", 0, "x2AsmPoQ", assembly, master, nullptr, dialog, &rel, &mfail);
    objDispose(dialog);
    if (!rel || mfail) std::abort();
    objNew("x0WkBnch", &wb);
    int rows = 0;
    objGetTableSize(rel, "x0TrafoList", &rows);
    for (int r = 0; r < rows; ++r) {
      string index = nullptr, name = nullptr;
      objGetTableAttribute(rel, "x0TrafoList", r, "x0TrafoIndex", &index);
      _x3GetInstNameForIndexAtClass(nullptr, 0, rel, index ? index : "", &name, &mfail);
      NVSET q = nullptr;
      const std::pair<const char*, std::string> slots[] = {
          {"INSTANCENAME", name ? name : ""}, {"OBID", text(component, "OBID")}, {"CLASSNAME", "Part"},
          {"PARENT_OBID", text(assembly, "OBID")}, {"PARENT_CLASSNAME", "Part"}};
      for (const auto& [k, v] : slots) dlow_nvs_set(&q, k, v.c_str());
      queries.push_back(q);
      nlsStrFree(name);
    }
  }
};

Assembly& assemblyOf(int n) {
  static std::map<int, Assembly*> made;
  Assembly*& a = made[n];
  if (!a) a = new Assembly(n);
  return *a;
}

void BM_InstInfosOfEveryOccurrence(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Assembly& a = assemblyOf(n);
  int answered = 0;
  for (auto _ : state) {
    answered = 0;
    for (NVSET q : a.queries) {
      NVSET out = nullptr;
      integer mfail = 0;
      _x3GetInstInfos("x0WkBnch", 0, "x0WkBnch", q, "/xmap/", a.wb, &out, &mfail);
      string index = nullptr;
      dlow_nvs_get(out, "RELATION_MATRIX_INDEX", &index);
      if (mfail == 0 && index) ++answered;
      dlow_nvs_destroy(&out);
    }
  }
  if (answered != static_cast<int>(a.queries.size())) {
    std::fprintf(stderr, "answered %d of %zu occurrences\n", answered, a.queries.size());
    std::abort();
  }
  state.counters["occurrences"] = answered;
  state.SetComplexityN(n);
}
BENCHMARK(BM_InstInfosOfEveryOccurrence)->Arg(200)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One query, for the occurrence in the last row: the whole table is walked to its name.
void BM_InstInfoOfLastOccurrence(benchmark::State& state) {
  Assembly& a = assemblyOf(static_cast<int>(state.range(0)));
  NVSET q = a.queries.back();
  int answered = 0;
  for (auto _ : state) {
    NVSET out = nullptr;
    integer mfail = 0;
    _x3GetInstInfos("x0WkBnch", 0, "x0WkBnch", q, "/xmap/", a.wb, &out, &mfail);
    string index = nullptr;
    dlow_nvs_get(out, "RELATION_MATRIX_INDEX", &index);
    answered = mfail == 0 && index ? 1 : 0;
    dlow_nvs_destroy(&out);
  }
  if (!answered) std::abort();
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_InstInfoOfLastOccurrence)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// One query over ten times the rows: 10 is linear, within 2 the aim (the relation, its row
// index and its trafos kept between queries); every occurrence of ten times the rows
// within 12.
int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv,
                                {{"BM_InstInfoOfLastOccurrence/2000", "BM_InstInfoOfLastOccurrence/200",
                                  "growth of one query, 10 is linear, within 2 the aim"},
                                 {"BM_InstInfosOfEveryOccurrence/2000/iterations:1",
                                  "BM_InstInfosOfEveryOccurrence/500/iterations:1", "growth, 4 is linear"},
                                 {"BM_InstInfosOfEveryOccurrence/2000/iterations:1",
                                  "BM_InstInfosOfEveryOccurrence/200/iterations:1",
                                  "growth, 10 is linear, within 12 the aim"}});
}
