// One user-defined property list of a CATIA object turned into a string set through the
// workbench's message (x3ConvertStringList), at 1,000 and 10,000 elements: every other
// element in braces with a blank in it, as property names come. The references run on the
// same list text in the same run: one plain split of the list by the utility library (what
// reading the list costs at all), and element-by-element indexing with the count taken
// again before each element (the reading that starts again at the list's head for every
// element; at 1,000 elements only, as it grows with the square). Near-linear growth is the
// aim: the list is read once.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/home.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "ratio.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"

namespace {

bench::Home& home() {
  static bench::Home h("userdef_bench");
  return h;
}

const std::string& listOf(int n) {
  static std::map<int, std::string> made;
  std::string& list = made[n];
  if (!list.empty()) return list;
  for (int i = 0; i < n; ++i) {
    if (i) list += ' ';
    list += i % 2 ? "value-" + std::to_string(i) : "{Property " + std::to_string(i) + "}";
  }
  return list;
}

void BM_ConvertStringList(benchmark::State& state) {
  home();
  const std::string& list = listOf(static_cast<int>(state.range(0)));
  int elements = 0;
  for (auto _ : state) {
    SetOfStrings set = nullptr;
    integer mfail = 0;
    _x3ConvertStringList("x0WkBnch", 0, "x0WkBnch", list.c_str(), &set, &mfail);
    elements = mfail ? -1 : low_set_size(set);
    low_set_destroy(&set);
  }
  state.counters["elements"] = elements;
}

void BM_SplitOnce(benchmark::State& state) {
  const std::string& list = listOf(static_cast<int>(state.range(0)));
  int elements = 0;
  for (auto _ : state) {
    int n = 0;
    char** parts = nullptr;
    sys_strlist_split(list.c_str(), &n, &parts);
    elements = n;
    sys_strlist_split_free(n, parts);
  }
  state.counters["elements"] = elements;
}

void BM_IndexEachElement(benchmark::State& state) {
  const std::string& list = listOf(static_cast<int>(state.range(0)));
  int elements = 0;
  for (auto _ : state) {
    SetOfStrings set = low_set_create_str(4);
    for (int i = 0; i < sys_strlist_len(list.c_str()); ++i) low_set_add_str(set, sys_strlist_index(list.c_str(), i));
    elements = low_set_size(set);
    low_set_destroy(&set);
  }
  state.counters["elements"] = elements;
}

BENCHMARK(BM_ConvertStringList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// Quadratic: 10,000 elements take seconds an iteration.
BENCHMARK(BM_IndexEachElement)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_ConvertStringList/10000", "BM_ConvertStringList/1000", "growth for ten times the elements: 10 is linear"},
       {"BM_ConvertStringList/10000", "BM_SplitOnce/10000", "what the send and the string set add to one read"},
       {"BM_IndexEachElement/1000", "BM_ConvertStringList/1000", "indexing element by element: what one read saves"}});
}
