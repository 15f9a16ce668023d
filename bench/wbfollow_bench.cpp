// The CATIA workbench following CATIA on trees with one model representation an item: the
// information dialog over trees of 1,000, 5,000 and 20,000 items, and CATIA's selection of
// every model marked in the workbench (each model found along its way to the root) on
// trees of 100, 300 and 1,000 items, beside the workbench's own toggle of every model of
// the same trees; and the removal of an instance that holds the whole tree below it. Each tree stands in the workbench context as the generic layer leaves it: ten
// children an item, filled level by level, each display relation showing a relation of
// its own OBID, each item's relation to its part naming the part.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/home.h"
#include "bench/ratio.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"

namespace {

using bench::newObject;
using bench::peak;

struct Home : bench::Home {
  std::map<std::string, std::string> parentOf;  // item -> parent item of the stored tree

  Home() : bench::Home("wbfollow_bench", {.libraries = {VYD_LIB_DIR "/libsfep.so"}}) {
    ObjectPtr bg = newObject("x0CTRtIt", "BG");
    uiOpenBrowserWindow(bg, nullptr);
    objDispose(bg);
  }

  // The tree of `items` items below the root, each showing its one model "<item>/m"; a
  // deep tree has only its first item below the root, every other one below that.
  void store(int items, bool deep = false) {
    uiBrowserClear();
    parentOf.clear();
    integer mfail = 0;
    ObjectPtr root = newObject("x0CTRtIt", "ROOT");
    objSetAttribute(root, "g0ModelsFetched", "+");
    _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail);
    objDispose(root);
    SetOfObjects list = low_set_create(items);
    std::vector<std::string> level{"ROOT"}, next;
    for (int made = 0; made < items; level.swap(next), next.clear())
      for (size_t p = 0; p < level.size() && made < items; ++p)
        for (int k = 0, room = deep && level[p] == "ROOT" ? 1 : 10; k < room && made < items; ++k) {
          const std::string id = "I" + std::to_string(++made);
          ObjectPtr item = newObject("x0CTItem", id);
          objSetAttribute(item, "g0ModelsFetched", "+");
          ObjectPtr rep = newObject("x0ModRep", id + "/r"), model = newObject("x0CTFile", id + "/m");
          objSetAttribute(model, "x0CatiaModelSize", "2048");
          objSetObject(rep, "g0ModRepOrig", model);
          objAddObjectToSet(item, "g0ModRepObjSet", rep);
          ObjectPtr orig = newObject("x2CIOrig", "O" + id), part = newObject("Part", "P" + id);
          objSetAttribute(orig, "Left", id.c_str());
          objSetAttribute(orig, "Right", ("P" + id).c_str());
          objSetObject(orig, "RightMember", part);
          objAddObjectToSet(item, "g2GIOrigObjSet", orig);
          for (ObjectPtr o : {rep, model, orig, part}) objDispose(o);
          ObjectPtr rel = newObject("x2CTItDp", "E" + id);
          objSetAttribute(rel, "Left", level[p].c_str());
          objSetAttribute(rel, "Right", id.c_str());
          objSetAttribute(rel, "harvoOBID", ("E" + id).c_str());
          objSetObject(rel, "RightMember", item);
          objDispose(item);
          low_set_add(list, rel);
          parentOf[id] = level[p];
          next.push_back(id);
        }
    ObjectPtr ctx = nullptr;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
    objDispose(ctx);
    ulyObjDisposeAll(&list);
  }

  // CATIA's selection of every model of the tree: one object a model with its way to the
  // root as CATIA sends it, from the relation that holds the item upwards.
  SetOfStrings selectionOfEveryModel() const {
    sysObjSet* mgr = sys_objset_create();
    sysObj* top = nullptr;
    sys_objset_obj_create(mgr, "ROOT", &top);
    std::string items;
    for (const auto& [id, parent] : parentOf) {
      std::string way;
      for (std::string at = id; at != "ROOT"; at = parentOf.at(at)) way += (way.empty() ? "{E" : " {E") + at + "}";
      const std::string key = "k" + id;
      sysObj* o = nullptr;
      sys_objset_obj_create(mgr, key.c_str(), &o);
      sys_obj_slot_set(o, "ID", (id + "/m").c_str());
      sys_obj_slot_set(o, "EDESC_ID", ("P" + id).c_str());
      sys_obj_slot_set(o, "NHA_ID_LIST", way.c_str());
      items += (items.empty() ? "{" : " {") + key + "}";
    }
    sys_obj_slot_set(top, "ITEMLIST", items.c_str());
    SetOfStrings s = vydut_conv_objmgr_to_strlist(mgr);
    sys_objset_rm(&mgr);
    return s;
  }

  // A copy of every model representation of the stored tree, as the workbench's own
  // selection hands them to the toggle.
  static SetOfObjects everyRepresentation() {
    SetOfObjects out = nullptr, list = nullptr;
    ObjectPtr ctx = nullptr;
    integer mfail = 0;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr item = nullptr;
      SetOfObjects reps = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &item);
      objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
      for (int k = 0; k < low_set_size(reps); ++k) ulyCopyObjectToSet(&out, static_cast<ObjectPtr>(low_set_get(reps, k)));
    }
    objDispose(ctx);
    return out;
  }
};

Home& home() {
  static Home h;
  return h;
}

void BM_InfoDialog(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().store(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    integer mfail = 0;
    if (_x3GetWBInfo("x0WkBnch", 0, "x0WkBnch", &mfail) || mfail) std::abort();
  }
  peak(state);
}

void BM_SelectEveryModel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().store(static_cast<int>(state.range(0)));
    SetOfStrings selection = home().selectionOfEveryModel();
    state.ResumeTiming();
    integer mfail = 0;
    if (_x3HilightModelsByLstnr("x0WkBnch", 0, "x0WkBnch", selection, &mfail) || mfail) std::abort();
    state.PauseTiming();
    vydut_strset_destroy(&selection);
    state.ResumeTiming();
  }
  peak(state);
}

// The workbench's own toggling of the mark of every model of the same tree, in one message:
// the reference of CATIA's selection of every model.
void BM_ToggleEveryModel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().store(static_cast<int>(state.range(0)));
    SetOfObjects reps = Home::everyRepresentation();
    state.ResumeTiming();
    integer mfail = 0;
    if (_x3MarkSelectedItems("g0RepItm", 0, "g0RepItm", reps, &mfail) || mfail) std::abort();
    state.PauseTiming();
    ulyObjDisposeAll(&reps);
    state.ResumeTiming();
  }
  peak(state);
}

// CATIA removed the one instance below the root that holds every other item: the whole
// tree below it leaves the context.
void BM_DeexpandDeepSubtree(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().store(static_cast<int>(state.range(0)), true);
    ObjectPtr ctx = nullptr, wb = newObject("x0WkBnch", "WB");
    integer mfail = 0;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    state.ResumeTiming();
    PLTstatus st = _x3DeexpandInstanceAtClass(nullptr, 0, wb, ctx, "PROOT", "", "EI1", "", "PI1", "", 0, &mfail);
    if (st || mfail) {
      std::fprintf(stderr, "deexpand: status %d mfail %ld\n", static_cast<int>(st), static_cast<long>(mfail));
      std::abort();
    }
    state.PauseTiming();
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    if (low_set_size(list) != 0) {
      std::fprintf(stderr, "deexpand: %d relations left\n", low_set_size(list));
      std::abort();
    }
    objDispose(ctx);
    objDispose(wb);
    state.ResumeTiming();
  }
  peak(state);
}

BENCHMARK(BM_InfoDialog)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SelectEveryModel)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ToggleEveryModel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeexpandDeepSubtree)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Growth from 1,000 to 20,000 items for the dialog (20 is linear), from 100 to 1,000 for
// the selection (10 is linear); the selection against the workbench's own toggle of the same
// models.
int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_InfoDialog/20000/iterations:1", "BM_InfoDialog/1000/iterations:1", "growth, 20 is linear"},
       {"BM_SelectEveryModel/1000/iterations:1", "BM_SelectEveryModel/100/iterations:1",
        "growth, 10 is linear"},
       {"BM_SelectEveryModel/1000/iterations:1", "BM_ToggleEveryModel/1000/iterations:1",
        "against the workbench's own toggle of every model, within 20"},
       {"BM_DeexpandDeepSubtree/20000/iterations:1", "BM_DeexpandDeepSubtree/1000/iterations:1",
        "growth, 20 is linear"}});
}
