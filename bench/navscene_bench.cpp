// A 4D navigator scene read back into workbench marks, on workbenches of 250, 500, 1,000 and
// 20,000 items with two model representations each, ten children an item, level by level:
// the scene as the transfer writes it (one nested block per item, one model element per
// model) is chosen in the scene exit's dialog and read with x3Read4DNavFile on a fresh
// platform home. Every block finds its item by OBID and every model line marks the
// representations of its item whose relative path it holds.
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
  Home() : bench::Home("navscene_bench", {.hosts = {"ux"}, .libraries = {VYD_LIB_DIR "/libsfep.so"}}) {
    std::filesystem::create_directories(dir / "ux" / "nav");
    smSetSession(nullptr, "ux", "local");
    ObjectPtr pref = nullptr;
    objNew("x0Prefs", &pref);
    objSetAttribute(pref, "x14DNavOwnerDir", "/nav");
    integer mfail = 0;
    _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", pref, &mfail);
    objDispose(pref);
  }

  // The workbench of `items` items and the scene of it in "/nav/NEW_SCENE.wrl".
  void store(int items) {
    integer mfail = 0;
    std::vector<std::vector<int>> kids(static_cast<size_t>(items) + 1);  // 0 is the root
    auto withReps = [&](ObjectPtr holder, const std::string& id) {
      SetOfObjects reps = nullptr;
      for (int k = 0; k < 2; ++k) {
        ObjectPtr r = newObject("x0ModRep", id + "/r" + std::to_string(k));
        objSetAttribute(r, "RelativePath", (id + "_m" + std::to_string(k) + ".model").c_str());
        objSetAttribute(r, "x0MarkInWorkbench", "x4MarkOff");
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
    std::vector<int> level{0}, next;
    for (int made = 0; made < items; level.swap(next), next.clear())
      for (size_t p = 0; p < level.size() && made < items; ++p)
        for (int k = 0; k < 10 && made < items; ++k) {
          const int n = ++made;
          const std::string id = "I" + std::to_string(n);
          ObjectPtr item = newObject("x0CTItem", id);
          withReps(item, id);
          ObjectPtr rel = newObject("x2CTItDp", "E" + id);
          objSetAttribute(rel, "Left", level[p] == 0 ? "ROOT" : ("I" + std::to_string(level[p])).c_str());
          objSetAttribute(rel, "Right", id.c_str());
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
    std::ofstream out(dir / "ux" / "nav" / "NEW_SCENE.wrl", std::ios::trunc);
    out << "#VRML V1.0 ascii\n#--- Written with harvo-VYD\n\nSeparator\n{ #--- begin of file\n\n";
    block(out, kids, 0);
    out << "} #--- End of Part ROOT\n\n} #--- End of file\n\n";
  }

 private:
  // One item's block as the transfer writes it, its children's blocks inside it.
  static void block(std::ofstream& out, const std::vector<std::vector<int>>& kids, int n) {
    const std::string id = n == 0 ? "ROOT" : "I" + std::to_string(n), def = id + "_PN";
    out << "Separator\n{ #--- Begin of the Part " << def << "\nMatrixTransform\n{\nmatrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n}\n"
        << "Material { transparency 0 }\nDEF \"" << def << "\" CATAssembly\n{\n"
        << " fields [ SFString definition, SFLong colorInheritence, SFLong visibility]\n definition \"" << def
        << "\"\n colorInheritence 0\n visibility 1\n}\n\n";
    for (int k = 0; k < 2; ++k)
      out << "DEF \"" << id << "_m" << k << "_WWW\" WWWInline\n{ #--- Begin of Model \n name  \"CATMODEL&FILE=/nav   &TITLE="
          << id << "_m" << k << "   .n4d\"\n} #--- End of Model \n\n";
    for (int kid : kids[static_cast<size_t>(n)]) block(out, kids, kid);
    if (n != 0) out << "} #--- End of Part " << id << " \n\n";
  }
};

Home& home() {
  static Home h;
  return h;
}

void BM_ReadSceneBack(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().store(static_cast<int>(state.range(0)));
    uiQueueAnswer("x1ImpFil", "OKButton");
    state.ResumeTiming();
    integer mfail = 0;
    if (_x3Read4DNavFile("x0WkBnch", 0, "x0WkBnch", &mfail) || mfail) state.SkipWithError("the reading failed");
  }
  peak(state);
}

BENCHMARK(BM_ReadSceneBack)->Arg(250)->Arg(500)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Growth from 250 to 1,000 items (4 is linear) and from 1,000 to 20,000 (20 is linear, at
// most 25 the aim). Each block finds its item through the index of the held context's
// display relations, and each mark notes the held context for the one write at the end
// of the message.
int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv,
                                {{"BM_ReadSceneBack/1000/iterations:1", "BM_ReadSceneBack/250/iterations:1",
                                  "growth, 4 is linear"},
                                 {"BM_ReadSceneBack/20000/iterations:1", "BM_ReadSceneBack/1000/iterations:1",
                                  "growth, 20 is linear, at most 25"}});
}
