// Marks in the CATIA workbench tree on trees of 1,000, 5,000 and 20,000 items with two
// model representations each: marking the subtree of the root, unmarking everything, and
// toggling a selection of every model representation, through the product's messages on a
// fresh platform home. Each tree stands in the workbench context as the generic layer
// leaves it: ten children an item, filled level by level.
//
// No item is a component. The toggle carries each representation's new mark into its stored copies
// with the representation's own g3UpdateObject, which walks the whole display relation
// list once per representation.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/home.h"
#include "bench/ratio.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"

namespace {

using bench::newObject;
using bench::peak;

struct Home : bench::Home {
  Home() : bench::Home("marks_bench", {.libraries = {VYD_LIB_DIR "/libsfep.so"}}) {
    ObjectPtr bg = newObject("x0CTRtIt", "BG");
    uiOpenBrowserWindow(bg, nullptr);
    objDispose(bg);
  }

  // The tree of `items` items below the root, each with two representations, all of them
  // with the mark given; the root item shows two representations of its own.
  void store(int items, const char* mark) {
    uiBrowserClear();
    integer mfail = 0;
    auto withReps = [&](ObjectPtr holder, const std::string& id) {
      SetOfObjects reps = nullptr;
      for (int k = 0; k < 2; ++k) {
        ObjectPtr r = newObject("x0ModRep", id + "/r" + std::to_string(k));
        objSetAttribute(r, "x0MarkInWorkbench", mark);
        ObjectPtr model = newObject("x0CTFile", id + "/m" + std::to_string(k));
        objSetObject(r, "g0ModRepOrig", model);
        objDispose(model);
        ulyAddObjectToSet(&reps, r);
      }
      objSetSetOfObjects(holder, "g0ModRepObjSet", reps);
      ulyObjDisposeAll(&reps);
    };
    ObjectPtr root = newObject("x0CTRtIt", "ROOT");
    withReps(root, "ROOT");
    _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail);
    objDispose(root);
    SetOfObjects list = low_set_create(items);
    std::vector<std::string> level{"ROOT"}, next;
    for (int made = 0; made < items; level.swap(next), next.clear())
      for (size_t p = 0; p < level.size() && made < items; ++p)
        for (int k = 0; k < 10 && made < items; ++k) {
          const std::string id = "I" + std::to_string(++made);
          ObjectPtr item = newObject("x0CTItem", id);
          objSetAttribute(item, "x0MarkInWorkbench", mark);
          withReps(item, id);
          ObjectPtr rel = newObject("x2CTItDp", "E" + id);
          objSetAttribute(rel, "Left", level[p].c_str());
          objSetAttribute(rel, "Right", id.c_str());
          objSetObject(rel, "RightMember", item);
          objDispose(item);
          low_set_add(list, rel);
          next.push_back(id);
        }
    ObjectPtr ctx = nullptr;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
    objDispose(ctx);
    ulyObjDisposeAll(&list);
  }
};

Home& home() {
  static Home h;
  return h;
}

// Every representation of the stored context and root item, copied.
SetOfObjects everyRepresentation() {
  SetOfObjects out = nullptr;
  integer mfail = 0;
  auto add = [&](ObjectPtr holder) {
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(holder, "g0ModRepObjSet", &reps);
    for (int i = 0; i < low_set_size(reps); ++i) ulyCopyObjectToSet(&out, static_cast<ObjectPtr>(low_set_get(reps, i)));
  };
  ObjectPtr root = nullptr, ctx = nullptr;
  _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "WbRootItem", &root, &mfail);
  add(root);
  _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  for (int i = 0; i < low_set_size(list); ++i) {
    ObjectPtr right = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &right);
    add(right);
  }
  objDispose(root);
  objDispose(ctx);
  return out;
}

void BM_MarkSubtreeFromRoot(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().store(static_cast<int>(state.range(0)), "x4MarkOff");
    ObjectPtr root = newObject("x0CTItem", "ROOT");
    state.ResumeTiming();
    integer mfail = 0;
    if (_x3MarkSubTreeAtClass(nullptr, 0, root, &mfail) || mfail) std::abort();
    state.PauseTiming();
    objDispose(root);
    state.ResumeTiming();
  }
  peak(state);
}

void BM_UnmarkAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().store(static_cast<int>(state.range(0)), "x4MarkOn");
    state.ResumeTiming();
    integer mfail = 0;
    if (_x3UnmarkAll("g0GenItm", 0, "g0GenItm", &mfail) || mfail) std::abort();
  }
  peak(state);
}

void BM_ToggleEveryModel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().store(static_cast<int>(state.range(0)), "x4MarkOff");
    SetOfObjects reps = everyRepresentation();
    state.ResumeTiming();
    integer mfail = 0;
    if (_x3MarkSelectedItems("g0RepItm", 0, "g0RepItm", reps, &mfail) || mfail) std::abort();
    state.PauseTiming();
    ulyObjDisposeAll(&reps);
    state.ResumeTiming();
  }
  peak(state);
}

BENCHMARK(BM_MarkSubtreeFromRoot)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UnmarkAll)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ToggleEveryModel)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Growth from 1,000 to 20,000 items: 20 is linear.
int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_MarkSubtreeFromRoot/20000/iterations:1", "BM_MarkSubtreeFromRoot/1000/iterations:1",
        "growth, 20 is linear"},
       {"BM_UnmarkAll/20000/iterations:1", "BM_UnmarkAll/1000/iterations:1", "growth, 20 is linear"},
       {"BM_ToggleEveryModel/20000/iterations:1", "BM_ToggleEveryModel/1000/iterations:1",
        "growth, 20 is linear"}});
}
