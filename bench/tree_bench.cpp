// Workbench tree on trees of 1,000, 5,000 and 20,000 items (the expansion also on 10,000 and
// 100,000, an assembly's size): expanding all levels below the
// top item, showing the whole recorded subtree and hiding it again, on the generic
// layer's own workbench control, its tree builders and a fresh platform home. Each tree is
// a stored part structure, ten children a part, filled level by level.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/home.h"
#include "bench/ratio.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"

namespace {

using bench::peak;

const char kSchema[] = R"(
attr g0PdmItm PartNumber string max 40
class tstWB g0GenWB dynamic
const tstWB g0RelationC "tstWbRel"
class tstWbRel g2Relatn dynamic
)";

void storeObject(const char* cls, const std::string& obid, std::initializer_list<std::pair<const char*, std::string>> attrs) {
  ObjectPtr o = nullptr;
  objNew(cls, &o);
  objSetAttribute(o, "OBID", obid.c_str());
  for (const auto& [a, v] : attrs) objSetAttribute(o, a, v.c_str());
  if (dbStoreObject(o) != 0) std::abort();
  objDispose(o);
}

// A stored part revision with its master.
void storePart(const std::string& obid) {
  storeObject("Part", obid, {{"PartNumber", obid}, {"Revision", "A"}, {"Sequence", "1"}});
  storeObject("PartMstr", "M:" + obid, {{"PartNumber", obid}});
  storeObject("ItmRvPsm", "RM:" + obid, {{"Left", obid}, {"Right", "M:" + obid}});
}

// The items recorded below the top item of the stored context object.
int recordedItems() {
  ObjectPtr ctx = nullptr;
  integer mfail = 0;
  _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  const int n = low_set_size(list) - 1;  // the top item's own relation
  objDispose(ctx);
  return n;
}

// A fresh home with the top item I of a tree's top part below the root, nothing else
// recorded.
struct Home : bench::Home {
  ObjectPtr top = nullptr, root = nullptr;
  std::map<int, std::string> tops;  // items -> the tree's top part

  Home() : bench::Home("tree_bench", {.schema = kSchema}) {}
  ~Home() {
    objDispose(top);
    objDispose(root);
  }
  // The stored tree of that many parts below its top part, ten children a part.
  const std::string& structure(int items) {
    auto found = tops.find(items);
    if (found != tops.end()) return found->second;
    int frame = 0;
    dbBeginFrame(&frame);
    const std::string topPart = "T" + std::to_string(items);
    storePart(topPart);
    std::vector<std::string> level{topPart}, next;
    for (int made = 0; made < items; level.swap(next), next.clear())
      for (size_t p = 0; p < level.size() && made < items; ++p)
        for (int k = 0; k < 10 && made < items; ++k) {
          const std::string child = topPart + "." + std::to_string(++made);
          storePart(child);
          storeObject("AssmStrc", "U:" + child, {{"Left", level[p]}, {"Right", "M:" + child}});
          next.push_back(child);
        }
    dbEndFrame(frame);
    return tops[items] = topPart;
  }
  void reset(int items) {
    const std::string topPart = structure(items);
    integer mfail = 0;
    uiBrowserClear();
    ObjectPtr wb = nullptr;
    objNew("tstWB", &wb);
    objSetAttribute(wb, "OBID", "WB");
    _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "g0GenWB", wb, &mfail);
    objDispose(wb);
    _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0WBInfo", "g0ExpDeexp", "+", &mfail);
    _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0WBInfo", "g0AcceptToCatia", "+", &mfail);
    if (!root) {
      objNew("x0CTRtIt", &root);
      objSetAttribute(root, "OBID", "ROOT");
    }
    objDispose(top);
    objNew("g0GenItm", &top);
    objSetAttribute(top, "OBID", "I");
    ObjectPtr rel = nullptr;
    objNew("g2GIOrig", &rel);
    objSetAttribute(rel, "Right", topPart.c_str());
    SetOfObjects s = low_set_create(1);
    low_set_add(s, rel);
    objSetSetOfObjects(top, "g2GIOrigObjSet", s);
    objDisposeAll(s);
    _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "WbRootItem", root, &mfail);
    ObjectPtr ctx = nullptr, dp = nullptr;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    _g3CreateRelationObj("g2GnItDp", 0, "g2GnItDp", nullptr, root, top, &dp, nullptr, &mfail);
    SetOfObjects list = low_set_create(1);
    low_set_add(list, dp);
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    objDisposeAll(list);
    _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
    objDispose(ctx);
  }
};

Home& home() {
  static Home h;
  return h;
}

void expandAll(int items) {
  integer mfail = 0;
  _g3ExpandBranchMultiNIAtClass(nullptr, 0, home().top, 1, 0, 0, &mfail);
  if (mfail || recordedItems() != items) std::abort();
}

void show() {
  integer mfail = 0;
  _g3ExpandMultiLevAtClass(nullptr, 0, home().root, &mfail);
  if (mfail) std::abort();
}

void hide() {
  integer mfail = 0;
  _g3HideThisBranchNIAtClass(nullptr, 0, home().top, 1, &mfail);
  if (mfail) std::abort();
}

void BM_ExpandAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().reset(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    expandAll(static_cast<int>(state.range(0)));
  }
  peak(state);
}

void BM_ShowSubtree(benchmark::State& state) {
  home().reset(static_cast<int>(state.range(0)));
  expandAll(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    uiBrowserClear();
    state.ResumeTiming();
    show();
  }
  peak(state);
}

void BM_Hide(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().reset(static_cast<int>(state.range(0)));
    expandAll(static_cast<int>(state.range(0)));
    show();
    state.ResumeTiming();
    hide();
  }
  peak(state);
}

// What the expansion spends on the platform's unique names: two per item (OBID and
// widget id of its display relation).
void BM_UniqueNames(benchmark::State& state) {
  home();
  for (auto _ : state)
    for (int64_t i = 0; i < 2 * state.range(0); ++i) {
      string n = nullptr;
      sysGetTempName("", &n);
      nlsStrFree(n);
    }
  peak(state);
}

BENCHMARK(BM_UniqueNames)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExpandAll)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
// An assembly's size: run alone (--benchmark_filter=BM_ExpandAll/100000) for its peak.
BENCHMARK(BM_ExpandAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShowSubtree)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hide)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Growth from 1,000 to 20,000 items (20 is linear) and from 10,000 to 100,000 (10).
int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_ExpandAll/20000/iterations:1", "BM_ExpandAll/1000/iterations:1", "growth, 20 is linear"},
       {"BM_ExpandAll/100000/iterations:1", "BM_ExpandAll/10000/iterations:1", "growth, 10 is linear, at most 11"},
       {"BM_ShowSubtree/20000/iterations:1", "BM_ShowSubtree/1000/iterations:1", "growth, 20 is linear"},
       {"BM_Hide/20000/iterations:1", "BM_Hide/1000/iterations:1", "growth, within 20"}});
}
