// Children taken out of a wide parent of the browser tree (uiRemoveObjects): one call that
// takes out all of 10,000 to 100,000 children shown below one parent, one call a child at
// 10,000 and 20,000, and the road the user takes after importing a saved session with one
// wide item (bench/wide_session.h): CATIA removed the relation that every sub-item of the
// root is an instance of, and the deexpand (x3DeexpandInstance) takes them all out of the
// workbench and, in one call, out of the browser, where each is shown below the root and
// below the background item.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/wide_session.h"

namespace {

using bench::check;
using bench::newObject;

struct Home : bench::WideSession {
  Home() : bench::WideSession("takeout_bench") {}
};

Home& home() {
  static Home h;
  return h;
}

// A fresh tree with `width` children shown below the parent "P"; the children's objects,
// for the caller to dispose of.
SetOfObjects showWide(int width) {
  uiBrowserClear();
  SetOfObjects objs = low_set_create(width), rels = low_set_create(width);
  for (int k = 0; k < width; ++k) {
    low_set_add(objs, newObject("g0GenItm", "C" + std::to_string(k)));
    low_set_add(rels, newObject("g0GenItm", "R" + std::to_string(k)));
  }
  ObjectPtr parent = newObject("g0GenItm", "P");
  check(uiExpandObject(objs, rels, parent, "useslowerGI"), 0, "uiExpandObject");
  objDispose(parent);
  objDisposeAll(rels);
  return objs;
}

void expectNothingBelow(const char* parent) {
  string text = nullptr;
  check(uiBrowserChildren(parent, &text), 0, "uiBrowserChildren");
  if (text && *text) {
    std::fprintf(stderr, "children left below %s\n", parent);
    std::abort();
  }
  nlsStrFree(text);
}

void BM_TakeOutAll(benchmark::State& state) {
  home();
  for (auto _ : state) {
    state.PauseTiming();
    SetOfObjects objs = showWide(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    check(uiRemoveObjects(objs), 0, "uiRemoveObjects");
    state.PauseTiming();
    expectNothingBelow("P");
    objDisposeAll(objs);
    state.ResumeTiming();
  }
}

void BM_TakeOutOneACall(benchmark::State& state) {
  home();
  for (auto _ : state) {
    state.PauseTiming();
    SetOfObjects objs = showWide(static_cast<int>(state.range(0)));
    std::vector<SetOfObjects> singles;
    for (int k = 0; k < low_set_size(objs); ++k) {
      singles.push_back(low_set_create(1));
      low_set_add(singles.back(), low_set_get(objs, k));
    }
    state.ResumeTiming();
    for (SetOfObjects one : singles) check(uiRemoveObjects(one), 0, "uiRemoveObjects");
    state.PauseTiming();
    expectNothingBelow("P");
    for (SetOfObjects& one : singles) low_set_destroy(&one);
    objDisposeAll(objs);
    state.ResumeTiming();
  }
}

// The display relations of the root's sub-items are given the OBID of one relation that
// the store does not hold, as though each were an instance of a relation that CATIA removed.
void BM_DeexpandAfterImport(benchmark::State& state) {
  const std::string name = home().file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Home::empty();
    Home::import(name);
    integer mfail = 0;
    ObjectPtr ctx = nullptr, wb = newObject("x0WkBnch", "WB");
    check(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), mfail, "g3ReStoreCtx");
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    if (low_set_size(list) != state.range(0)) {
      std::fprintf(stderr, "import: %d display relations\n", low_set_size(list));
      std::abort();
    }
    for (int i = 0; i < low_set_size(list); ++i)
      objSetAttribute(static_cast<ObjectPtr>(low_set_get(list, i)), "harvoOBID", "GONE");
    state.ResumeTiming();
    check(_x3DeexpandInstanceAtClass(nullptr, 0, wb, ctx, "PROOT", "", "GONE", "", "PWIDE", "", 0, &mfail), mfail,
          "x3DeexpandInstance");
    state.PauseTiming();
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    if (low_set_size(list) != 0) {
      std::fprintf(stderr, "deexpand: %d display relations left\n", low_set_size(list));
      std::abort();
    }
    expectNothingBelow("ROOT");
    objDispose(ctx);
    objDispose(wb);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_TakeOutAll)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TakeOutOneACall)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeexpandAfterImport)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // One iteration a size: the table names each run with its iteration count.
  const auto run = [](const std::string& name) { return name + "/iterations:1"; };
  return bench::run_with_ratios(
      argc, argv,
      {{run("BM_TakeOutAll/20000"), run("BM_TakeOutAll/10000"), "growth for twice the children: 2 is linear"},
       {run("BM_TakeOutAll/40000"), run("BM_TakeOutAll/20000"),
        "growth for twice the children: 2 is linear, within 2.5 the aim"},
       {run("BM_TakeOutAll/100000"), run("BM_TakeOutAll/10000"), "growth for ten times the children: 10 is linear"},
       {run("BM_TakeOutOneACall/20000"), run("BM_TakeOutOneACall/10000"),
        "growth for twice the children: 2 is linear"},
       {run("BM_DeexpandAfterImport/20000"), run("BM_DeexpandAfterImport/10000"),
        "growth for twice the sub-items: 2 is linear"}});
}
