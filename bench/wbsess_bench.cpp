// Saved workbench sessions on trees of 100, 1,000 and 10,000 items with three models each
// (ten children an item, filled level by level): the restore level by level and item by
// item into an emptied workbench, the store of the restored workbench into a session, and
// the snapshot's list attribute stored and read back, also as a list of a million
// elements, checked element for element.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/home.h"
#include "bench/workbench.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"

namespace {

using bench::newObject;
using bench::peak;

// The start item's hook answers "no set-based processing" while this is set, so that the
// restore goes item by item.
bool& itemByItem() {
  static bool b = false;
  return b;
}
PLTstatus noSetBased(void** a) {
  **static_cast<int**>(a[1]) = 0;
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}
PLTstatus hook(char* key, methodPtr_t* entry) {
  if (!itemByItem() || std::string(key) != "g0GenItmg3SetBasedAllowed") return PLT_ERR_NOMETHOD;
  *entry = &noSetBased;
  return 0;
}

void check(PLTstatus st, integer mfail, const char* what) {
  if (st || mfail) {
    std::fprintf(stderr, "%s: status %d mfail %d\n", what, static_cast<int>(st), static_cast<int>(mfail));
    std::abort();
  }
}

struct Home : bench::Home {
  std::map<int, SetOfStrings> snapshots;  // items -> the snapshot of that tree, each laid out once

  Home()
      : bench::Home("wbsess_bench",
                    {.lookups = {&hook, getMethodPtr}, .libraries = {VYD_LIB_DIR "/libsfep.so"}}) {
    ObjectPtr bg = newObject("x0CTRtIt", "BG");
    uiOpenBrowserWindow(bg, nullptr);
    objDispose(bg);
    integer mfail = 0;
    check(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), mfail, "g3LaunchWbnch");
  }
  ~Home() {
    for (auto& [items, snapshot] : snapshots) vydut_strset_destroy(&snapshot);
  }

  // The parts, masters, structure relations and models of a tree of `items` items, stored
  // in one frame the first time the size is asked (every size keeps its own objects), and
  // its snapshot as a store writes it.
  SetOfStrings layout(int items) {
    SetOfStrings& snapshot = snapshots[items];
    if (snapshot) return snapshot;
    int frame = 0;
    if (dbBeginFrame(&frame) != 0) std::abort();
    sysObjSet* mgr = sys_objset_create();
    sysObj* root = nullptr;
    sys_objset_obj_create(mgr, "ROOT", &root);
    std::vector<std::string> level{"ROOT"}, next;
    auto part = [&](const std::string& id) {
      bench::store("Part", "P" + id, {{"PartNumber", "N" + id}, {"Revision", "A"}, {"Sequence", "1"}});
      bench::store("PartMstr", "M" + id, {{"PartNumber", "N" + id}});
      bench::store("ItmRvPsm", "V" + id, {{"Left", "P" + id}, {"Right", "M" + id}});
    };
    for (int made = 0; made < items; level.swap(next), next.clear())
      for (size_t p = 0; p < level.size() && made < items; ++p)
        for (int k = 0; k < 10 && made < items; ++k) {
          const std::string id = "I" + std::to_string(++made) + "_" + std::to_string(items);
          part(id);
          const std::string rel = "S" + id;
          if (level[p] != "ROOT") bench::store("AssmStrc", rel, {{"Left", "P" + level[p]}, {"Right", "M" + id}});
          sysObj* item = nullptr;
          sys_objset_obj_create(mgr, id.c_str(), &item);
          for (const auto& [slot, value] : {std::pair<const char*, std::string>{"EDESC_ID", "P" + id},
                                            {"PARTNUMBER", "N" + id},
                                            {"REVISION", "A"},
                                            {"FETCHED", "+"}})
            sys_obj_slot_set(item, slot, value.c_str());
          for (int m = 0; m < 3; ++m) {
            const std::string model = id + "/m" + std::to_string(m);
            bench::store("x0CT4Fle", model, {{"RelativePath", model + ".model"}});
            sysObj* mo = nullptr;
            sys_objset_obj_create(mgr, ("D" + model).c_str(), &mo);
            sys_obj_slot_set(mo, "ID", model.c_str());
            sys_obj_slot_set(mo, "DESCRIPTION", model.c_str());
            sys_obj_slot_set(mo, "SWAP", "1");
            sys_obj_slot_set(mo, "MARKED", "0");
            sys_obj_slot_append(item, "DOCCOMS", ("D" + model).c_str());
          }
          sysObj* ro = nullptr;
          sys_objset_obj_create(mgr, ("R" + id).c_str(), &ro);
          sys_obj_slot_set(ro, "ASS_ITEM_ID", rel.c_str());
          sys_obj_slot_append(ro, "SUBASSRELATIONS", id.c_str());
          sys_obj_slot_append(sys_objset_obj_get(mgr, level[p].c_str()), "SUBASSRELATIONS", ("R" + id).c_str());
          next.push_back(id);
        }
    if (dbEndFrame(frame) != 0) std::abort();
    snapshot = vydut_conv_objmgr_to_strlist(mgr);
    sys_objset_rm(&mgr);
    return snapshot;
  }

  // The workbench emptied: a fresh root item and no display relations.
  static void empty() { bench::emptyWorkbench(); }

  ObjectPtr session(int items) {
    ObjectPtr s = nullptr;
    objNew("x0WbSess", &s);
    objSetAttribute(s, "x0SessionName", "bench");
    objSetList(s, "x0ObjMgrSet", layout(items));
    dbStoreObject(s);
    return s;
  }

  static void restore(ObjectPtr s) {
    integer mfail = 0;
    ObjectPtr wb = nullptr, root = nullptr;
    _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", &wb, &mfail);
    _g3GetRootItem("g0GenWB", 0, "g0GenWB", &root, &mfail);
    check(_x3RestoreWBContentsAtClass(nullptr, 0, s, wb, root, wb, &mfail), mfail, "x3RestoreWBContents");
    objDispose(root);
    objDispose(wb);
  }
};

Home& home() {
  static Home h;
  return h;
}

void BM_Restore(benchmark::State& state, bool recursive) {
  Home& h = home();
  ObjectPtr s = h.session(static_cast<int>(state.range(0)));
  itemByItem() = recursive;
  for (auto _ : state) {
    state.PauseTiming();
    Home::empty();
    state.ResumeTiming();
    Home::restore(s);
  }
  itemByItem() = false;
  objDispose(s);
  peak(state);
}

void BM_RestoreLevelByLevel(benchmark::State& state) { BM_Restore(state, false); }
void BM_RestoreItemByItem(benchmark::State& state) { BM_Restore(state, true); }

void BM_Store(benchmark::State& state) {
  Home& h = home();
  ObjectPtr s = h.session(static_cast<int>(state.range(0)));
  Home::empty();
  Home::restore(s);
  for (auto _ : state) {
    ObjectPtr target = nullptr;
    objNew("x0WbSess", &target);
    integer mfail = 0;
    check(_x3StoreWBContentsAtClass(nullptr, 0, target, &mfail), mfail, "x3StoreWBContents");
    int size = 0;
    objListSize(target, "x0ObjMgrSet", &size);
    if (size < state.range(0)) std::abort();
    objDispose(target);
  }
  objDispose(s);
  peak(state);
}

// The list attribute stored with its session and read back by a query, element for
// element; `elements` from the snapshot of a tree, or a list of that many elements.
void BM_ListStoreAndLoad(benchmark::State& state) {
  Home& h = home();
  SetOfStrings list = nullptr;
  const bool ofTree = state.range(0) <= 10000;
  if (ofTree) {
    list = h.layout(static_cast<int>(state.range(0)));
  } else {
    list = low_set_create_str(static_cast<int>(state.range(0)));
    for (long i = 0; i < state.range(0); ++i)
      low_set_add_str(list, i % 7 == 0 ? "" : ("{ value " + std::to_string(i) + " }\n").c_str());
  }
  for (auto _ : state) {
    ObjectPtr s = nullptr;
    objNew("x0WbSess", &s);
    objSetList(s, "x0ObjMgrSet", list);
    if (dbStoreObject(s) != 0) std::abort();
    string obid = nullptr;
    objGetAttribute(s, "OBID", &obid);
    SetOfObjects hits = nullptr;
    dbQueryAttr("x0WbSess", "OBID", 0, obid, &hits);
    SetOfStrings back = nullptr;
    if (low_set_size(hits) != 1) std::abort();
    objListGetList(static_cast<ObjectPtr>(low_set_get(hits, 0)), "x0ObjMgrSet", &back);
    if (low_set_size(back) != low_set_size(list)) std::abort();
    for (int i = 0; i < low_set_size(list); ++i)
      if (std::string(low_set_get_str(back, i)) != low_set_get_str(list, i)) std::abort();
    ulyObjDisposeAll(&hits);
    dbDeleteObject(obid);
    objDispose(s);
  }
  if (!ofTree) low_set_destroy(&list);
  peak(state);
}

}  // namespace

BENCHMARK(BM_RestoreLevelByLevel)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RestoreItemByItem)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Store)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ListStoreAndLoad)->Arg(100)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
