// Workbench tree on trees of 1,000, 5,000 and 20,000 items: expanding all levels below the
// top item, showing the whole recorded subtree and hiding it again, on the generic
// layer's own workbench control and a fresh platform home. The part's tree builder and
// the bulk deletion stand in (a balanced tree, ten children a node), as in the tests.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

namespace fs = std::filesystem;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

int gTarget = 0;  // items the builder makes below the top item
int gMade = 0;

const char kSchema[] = R"(
attr g0PdmItm PartNumber string max 40
class tstWB g0GenWB dynamic
const tstWB g0RelationC "tstWbRel"
class tstWbRel g2Relatn dynamic
class SavExpP PltRoot dynamic
)";

std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  if (o) objGetAttribute(o, "OBID", &v);
  return v ? v : "";
}

// The display relation from the parent to this item, kept in the context object.
PLTstatus createItDpRel(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0), parent = arg<ObjectPtr>(a, 1);
  ObjectPtr* out = arg<ObjectPtr*>(a, 3);
  ObjectPtr ctx = arg<ObjectPtr>(a, 4);
  integer* mfail = arg<integer*>(a, 5);
  PLTstatus st = _g3CreateRelationObj("g2GnItDp", 0, "g2GnItDp", nullptr, parent, self, out, nullptr, mfail);
  if (st || *mfail) return st;
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  if (list) return ulyCopyObjectToSet(&list, *out);
  ulyCopyObjectToSet(&list, *out);
  st = objSetSetOfObjects(ctx, "g2GnItDpList", list);
  ulyObjDisposeAll(&list);
  return st;
}

PLTstatus nothing1(void** a) {
  *arg<integer*>(a, 1) = 0;
  return 0;
}
PLTstatus nothing2(void** a) {
  *arg<integer*>(a, 2) = 0;
  return 0;
}

PLTstatus wbClassOfItem(void** a) {
  *arg<string*>(a, 1) = nlsStrDup("g0GenWB");
  *arg<integer*>(a, 2) = 0;
  return 0;
}

PLTstatus noModels(void** a) {
  *arg<SetOfObjects*>(a, 3) = nullptr;
  *arg<SetOfObjects*>(a, 4) = nullptr;
  *arg<int*>(a, 5) = 0;
  *arg<integer*>(a, 7) = 0;
  return 0;
}

PLTstatus setBased(void** a) {
  *arg<int*>(a, 1) = 1;
  *arg<integer*>(a, 2) = 0;
  return 0;
}

PLTstatus maxLevel(void** a) {
  *arg<integer*>(a, 1) = 100;
  *arg<integer*>(a, 2) = 0;
  return 0;
}

// One level at a time, ten children an item, until the target is reached.
PLTstatus buildLevels(void** a) {
  SetOfObjects items = arg<SetOfObjects>(a, 3);
  ObjectPtr ctx = arg<ObjectPtr>(a, 5);
  integer* mfail = arg<integer*>(a, 8);
  *mfail = 0;
  std::vector<ObjectPtr> level;
  for (int i = 0; i < low_set_size(items); ++i) {
    ObjectPtr c = nullptr;
    objCopy(static_cast<ObjectPtr>(low_set_get(items, i)), &c);
    level.push_back(c);
  }
  PLTstatus st = 0;
  while (!level.empty() && gMade < gTarget && st == 0) {
    std::vector<ObjectPtr> next;
    for (ObjectPtr parent : level)
      for (int k = 0; k < 10 && gMade < gTarget && st == 0; ++k) {
        ObjectPtr child = nullptr, rel = nullptr;
        objNew("g0GenItm", &child);
        objSetAttribute(child, "OBID", ("I" + std::to_string(++gMade)).c_str());
        st = _g3CreateGIRelationsAtClass(nullptr, 0, child, nullptr, nullptr, parent, nullptr, &rel, nullptr, nullptr,
                                         ctx, mfail);
        objDispose(rel);
        next.push_back(child);
      }
    for (ObjectPtr o : level) objDispose(o);
    level = std::move(next);
  }
  for (ObjectPtr o : level) objDispose(o);
  return st;
}

// Takes the display relations of every object of the set out of the stored context
// object in one pass.
PLTstatus deleteAll(void** a) {
  SetOfObjects set = arg<SetOfObjects>(a, 1);
  integer* mfail = arg<integer*>(a, 2);
  *mfail = 0;
  std::vector<std::string> gone;
  for (int i = 0; i < low_set_size(set); ++i) gone.push_back(obidOf(static_cast<ObjectPtr>(low_set_get(set, i))));
  std::sort(gone.begin(), gone.end());
  ObjectPtr ctx = nullptr;
  PLTstatus st = _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, mfail);
  if (st || *mfail) return st;
  SetOfObjects list = nullptr, kept = low_set_create(16);
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  for (int i = 0; i < low_set_size(list); ++i) {
    ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
    string l = nullptr, rt = nullptr;
    objGetAttribute(r, "Left", &l);
    objGetAttribute(r, "Right", &rt);
    auto in = [&](string s) { return s && std::binary_search(gone.begin(), gone.end(), std::string(s)); };
    if (!in(l) && !in(rt)) low_set_add(kept, r);
  }
  objSetSetOfObjects(ctx, "g2GnItDpList", kept);
  low_set_destroy(&kept);
  st = _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, mfail);
  objDispose(ctx);
  return st;
}

struct Row {
  const char* key;
  methodPtr_t entry;
};
const Row kRows[] = {
    {"g0PdmRtg3GetWBClassFrmItm", wbClassOfItem}, {"g0GenItmg3CreateItDpRel", createItDpRel},
    {"g0GenItmg3CreateSpecificRels", nothing1},   {"g0GenItmg3SetAttrsFromRelation", nothing2},
    {"g0GenItmg3SetBasedAllowed", setBased},      {"Partg3GetModelsForDisplay", noModels},
    {"Partg3ProcessGISetMulti", buildLevels},     {"PdmSessng3GetMaxExpLevel", maxLevel},
    {"g0GenWBg3DeleteMultipleObjs", deleteAll},
};

PLTstatus benchLookup(char* key, methodPtr_t* entry) {
  for (const Row& r : kRows)
    if (std::strcmp(key, r.key) == 0) {
      *entry = r.entry;
      return 0;
    }
  return PLT_ERR_NOMETHOD;
}

// A fresh home with the top item I of part P below the root, nothing else recorded.
struct Home {
  fs::path dir;
  ObjectPtr top = nullptr, root = nullptr;

  Home() {
    dir = fs::temp_directory_path() / ("tree_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path schema = dir.string() + "_schema";
    fs::remove_all(schema);
    fs::copy(VYD_SOURCE_DIR "/schema", schema, fs::copy_options::recursive);
    std::ofstream(schema / "zz_bench.schema") << kSchema;
    pltHomeCreate(dir.c_str(), nullptr);
    pltHomeOpen(dir.c_str(), schema.c_str());
    msgRegisterGetMethodPtr(benchLookup);
    msgRegisterGetMethodPtr(getMethodPtr);
  }
  ~Home() {
    objDispose(top);
    objDispose(root);
    pltHomeClose();
    fs::remove_all(dir);
    fs::remove_all(dir.string() + "_schema");
  }
  void reset() {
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
      ObjectPtr part = nullptr;
      objNew("Part", &part);
      objSetAttribute(part, "OBID", "P");
      dbStoreObject(part);
      objDispose(part);
      objNew("x0CTRtIt", &root);
      objSetAttribute(root, "OBID", "ROOT");
      objNew("g0GenItm", &top);
      objSetAttribute(top, "OBID", "I");
      ObjectPtr rel = nullptr;
      objNew("g2GIOrig", &rel);
      objSetAttribute(rel, "Right", "P");
      SetOfObjects s = low_set_create(1);
      low_set_add(s, rel);
      objSetSetOfObjects(top, "g2GIOrigObjSet", s);
      objDisposeAll(s);
    }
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
  gTarget = items;
  gMade = 0;
  integer mfail = 0;
  _g3ExpandBranchMultiNIAtClass(nullptr, 0, home().top, 1, 0, 0, &mfail);
  if (mfail || gMade != items) std::abort();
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

void peak(benchmark::State& state) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
  state.counters["items"] = static_cast<double>(state.range(0));
}

void BM_ExpandAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().reset();
    state.ResumeTiming();
    expandAll(static_cast<int>(state.range(0)));
  }
  peak(state);
}

void BM_ShowSubtree(benchmark::State& state) {
  home().reset();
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
    home().reset();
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
BENCHMARK(BM_ShowSubtree)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hide)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Growth from 1,000 to 20,000 items: 20 is linear.
int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_ExpandAll/20000/iterations:1", "BM_ExpandAll/1000/iterations:1", "growth, 20 is linear"},
       {"BM_ShowSubtree/20000/iterations:1", "BM_ShowSubtree/1000/iterations:1", "growth, 20 is linear"},
       {"BM_Hide/20000/iterations:1", "BM_Hide/1000/iterations:1", "growth, within 20"}});
}
