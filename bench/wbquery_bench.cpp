// The workbench item query dialog on CATIA workbench trees of 1,000, 5,000 and 20,000
// items, two model representations an item: the user's answer (an exact value, a
// wildcard pattern and a creation range) queued, the dialog opened from the item class,
// validated and processed over the stored tree, which it marks, stores and redraws.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/home.h"
#include "bench/ratio.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"

namespace {

using bench::newObject;
using bench::peak;

const char kAnswer[] = "OKButton\nPartNumber=P1*\nRevision=A\nCreationDateFrom=2026-03-01";

// Item i of the tree: every tenth has revision B, the creation dates run over a year.
ObjectPtr newItem(int i) {
  ObjectPtr it = newObject("x0CTItem", "I" + std::to_string(i));
  objSetAttribute(it, "PartNumber", ("P" + std::to_string(i)).c_str());
  objSetAttribute(it, "Revision", i % 10 ? "A" : "B");
  objSetAttribute(it, "Nomenclature", "BRACKET");
  const std::string date = "2026-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-15 10:00";
  objSetAttribute(it, "x0CreationDate", date.c_str());
  SetOfObjects reps = nullptr;
  for (int m = 0; m < 2; ++m) {
    ObjectPtr r = newObject("x0CV4Rep", "M" + std::to_string(i) + "." + std::to_string(m));
    objSetAttribute(r, "x0SwapFlag", "x4SwapOn");
    ulyAddObjectToSet(&reps, r);
  }
  objSetSetOfObjects(it, "g0ModRepObjSet", reps);
  ulyObjDisposeAll(&reps);
  return it;
}

struct Home : bench::Home {
  SetOfObjects rels[3] = {};

  Home() : bench::Home("wbquery_bench", {.libraries = {VYD_LIB_DIR "/libsfep.so"}}) {
    ObjectPtr root = newObject("x0CTRtIt", "ROOT");
    integer mfail = 0;
    _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail);
    objDispose(root);
  }
  ~Home() {
    for (SetOfObjects& s : rels) ulyObjDisposeAll(&s);
  }
  // The display relations of a tree of that many items, ten children an item.
  SetOfObjects tree(int items) {
    SetOfObjects& s = rels[items == 1000 ? 0 : items == 5000 ? 1 : 2];
    if (s) return s;
    for (int i = 0; i < items; ++i) {
      ObjectPtr r = newObject("x2CTItDp", "E" + std::to_string(i));
      objSetAttribute(r, "Left", i < 10 ? "ROOT" : ("I" + std::to_string(i / 10 - 1)).c_str());
      objSetAttribute(r, "Right", ("I" + std::to_string(i)).c_str());
      ObjectPtr it = newItem(i);
      objSetObject(r, "RightMember", it);
      objDispose(it);
      ulyAddObjectToSet(&s, r);
    }
    return s;
  }
  void reset(int items) {
    ObjectPtr ctx = nullptr;
    integer mfail = 0;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    objSetSetOfObjects(ctx, "g2GnItDpList", tree(items));
    _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
    objDispose(ctx);
    uiBrowserClear();
    uiQueueAnswer("x1CTIQWB", kAnswer);
  }
};

Home& home() {
  static Home h;
  return h;
}

void BM_QueryDialog(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().reset(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    integer mfail = 0;
    if (_x3QueryWkBnchCTItem("x0CTItem", 0, "x0CTItem", &mfail) != 0 || mfail != 0) std::abort();
  }
  peak(state);
}

BENCHMARK(BM_QueryDialog)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Growth from 1,000 to 20,000 items: 20 is linear.
int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_QueryDialog/20000/iterations:1", "BM_QueryDialog/1000/iterations:1", "growth, 20 is linear"},
       {"BM_QueryDialog/5000/iterations:1", "BM_QueryDialog/1000/iterations:1", "growth, 5 is linear"}});
}
