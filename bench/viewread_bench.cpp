// A viewer file read back into workbench marks, on workbenches of 5,000, 10,000, 20,000
// and 40,000 items, ten children an item, level by level: the file in the product-view
// form (a product revision view a part, a product instance an item with the workbench
// identifier of its display relation) is chosen in the viewer file dialog and read with
// x3ReadViewerFile on a fresh platform home. Every instance is found among its item's
// children and marked. No CATIA listener is registered, so the closing transfer of the
// marked content ends at once (the transfer's own cost is tocatia_bench's); the marks are
// counted after each run. Beside them, what a file of blank lines costs read back.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/home.h"
#include "bench/ratio.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"

namespace {

using bench::newObject;
using bench::peak;

struct Home : bench::Home {
  Home() : bench::Home("viewread_bench", {.hosts = {"ux"}, .libraries = {VYD_LIB_DIR "/libsfep.so"}}) {
    std::filesystem::create_directories(dir / "ux" / "view");
    smSetSession(nullptr, "ux", "local");
    ObjectPtr pref = nullptr;
    objNew("x0VwrPrf", &pref);
    objSetAttribute(pref, "x1ViewerDir", "/view");
    objSetAttribute(pref, "x1OutputFormat", "x1PlmXml");
    integer mfail = 0;
    _SetPrefInSesObj("x0VwrPrf", 0, "x0VwrPrf", "OmfSesWin", pref, &mfail);
    objDispose(pref);
    _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0ExchMp", "g0ViewerFileName", "/view/wb.plmxml", &mfail);
  }

  // The workbench of `items` items and its viewer file "/view/wb.plmxml".
  void store(int items) {
    integer mfail = 0;
    ObjectPtr root = newObject("x0CTRtIt", "ROOT");
    _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail);
    objDispose(root);
    std::vector<std::vector<int>> kids(static_cast<size_t>(items) + 1);  // 0 is the root
    SetOfObjects list = low_set_create(items);
    std::vector<int> level{0}, next;
    for (int made = 0; made < items; level.swap(next), next.clear())
      for (size_t p = 0; p < level.size() && made < items; ++p)
        for (int k = 0; k < 10 && made < items; ++k) {
          const int n = ++made;
          const std::string id = "I" + std::to_string(n);
          ObjectPtr item = newObject("x0CTItem", id);
          objSetAttribute(item, "x0MarkInWorkbench", "x4MarkOff");
          ObjectPtr rel = newObject("x2CTItDp", "E" + id);
          objSetAttribute(rel, "Left", level[p] == 0 ? "ROOT" : ("I" + std::to_string(level[p])).c_str());
          objSetAttribute(rel, "Right", id.c_str());
          objSetAttribute(rel, "harvoOBID", ("H" + std::to_string(n)).c_str());
          objSetObject(rel, "RightMember", item);
          objDispose(item);
          low_set_add(list, rel);
          kids[static_cast<size_t>(level[p])].push_back(n);
          next.push_back(n);
        }
    ObjectPtr ctx = nullptr;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
    objDispose(ctx);
    ulyObjDisposeAll(&list);
    std::ofstream out(dir / "ux" / "view" / "wb.plmxml", std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PLMXML>\n";
    for (int n = 0; n <= items; ++n) {
      out << "<ProductRevisionView id=\"pv" << n << "\" name=\"" << (n ? "PN-" + std::to_string(n) : "CATIA-Workbench")
          << "\" instanceRefs=\"";
      for (int kid : kids[static_cast<size_t>(n)]) out << "pi" << kid << " ";
      out << "\"/>\n";
    }
    for (int n = 1; n <= items; ++n)
      out << "<ProductInstance id=\"pi" << n << "\" name=\"I" << n << "\" partRef=\"#pv" << n << "\">\n"
          << "<UserData type=\"AttributesInContext\">\n<UserValue title=\"WbObid\" value=\"H" << n << "\"/>\n"
          << "</UserData>\n</ProductInstance>\n";
    out << "</PLMXML>\n";
  }

  // The items marked in the stored workbench.
  static int marked() {
    integer mfail = 0;
    ObjectPtr ctx = nullptr;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    SetOfObjects rels = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
    int on = 0;
    for (int i = 0; i < low_set_size(rels); ++i) {
      ObjectPtr item = nullptr;
      string mark = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(rels, i)), "RightMember", &item);
      if (item && objGetAttribute(item, "x0MarkInWorkbench", &mark) == 0 && mark && std::string(mark) == "x4MarkOn")
        ++on;
    }
    objDispose(ctx);
    return on;
  }
};

Home& home() {
  static Home h;
  return h;
}

void BM_ReadViewerFileBack(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    home().store(items);
    uiQueueAnswer("x1VewFle", "OKButton");
    state.ResumeTiming();
    integer mfail = 0;
    if (_x3ReadViewerFile("x0WkBnch", 0, "x0WkBnch", &mfail)) state.SkipWithError("the reading failed");
    state.PauseTiming();
    if (Home::marked() != items) state.SkipWithError("not every item marked");
    state.ResumeTiming();
  }
  peak(state);
}

BENCHMARK(BM_ReadViewerFileBack)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 60 MiB of blank lines (under the default read bound) as the viewer file: read back with
// range 0, parsed as it is read, no line kept and nothing marked; with range 1 handed out
// as x3GetViewerFileContent hands a file out to its other callers, which refuses it as
// over the bound once its lines would cost a set more than twice the bound (`refused`).
// The peak is the process's, so each is run alone (--benchmark_filter=BM_BlankLines/0
// and /1).
void BM_BlankLines(benchmark::State& state) {
  std::ofstream(home().dir / "ux" / "view" / "wb.plmxml", std::ios::trunc) << std::string(size_t{60} << 20, '\n');
  for (auto _ : state) {
    uiQueueAnswer("x1VewFle", "OKButton");
    integer mfail = 0;
    if (state.range(0)) {
      SetOfStrings lines = nullptr;
      if (_x3GetViewerFileContent("x0WkBnch", 0, "x0WkBnch", &lines, &mfail)) state.SkipWithError("failed");
      state.counters["refused"] = mfail == 1001 ? 1 : 0;
      low_set_destroy(&lines);
    } else if (_x3ReadViewerFile("x0WkBnch", 0, "x0WkBnch", &mfail)) {
      state.SkipWithError("the reading failed");
    }
  }
  peak(state);
}

BENCHMARK(BM_BlankLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Growth from 5,000 to 40,000 instances: 8 is linear, at most 12 the aim. The name-value
// sets of the file look their names up through an index, and the walk finds each item's
// children, each part's instances and each item behind an identifier through lookups built
// once a reading.
int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv,
                                {{"BM_ReadViewerFileBack/40000/iterations:1", "BM_ReadViewerFileBack/5000/iterations:1",
                                  "growth, 8 is linear, at most 12"}});
}
