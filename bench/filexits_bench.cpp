// The file exits of a transfer on a fresh platform home whose host "ux" is a local
// directory: the archives of 1,000, 10,000 and 30,000 part numbers (one archive each, asked at
// most 250 part numbers a query, the values bound), and the models of a transfer to CATIA
// handed to the exchange map one by one, 1,000 and 5,000 CATParts in a vault with their
// cgr files beside them, cgr and model file both, each a job of the six copy lists.
// Near-linear growth is the aim. A site row puts the cgr files under a release map on the
// vault host.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/home.h"
#include "bench/ratio.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"

namespace {

using bench::store;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

int queries = 0;

// Counts the archive queries and passes them on to the platform's.
PLTstatus countedQuery(void** a) {
  ++queries;
  PLTconstString cls = arg<PLTconstString>(a, 0);
  return _QueryWhere3(cls, 1, cls, arg<SetOfStrings>(a, 1), arg<integer>(a, 2), arg<integer>(a, 3),
                      arg<SetOfObjects*>(a, 4), arg<integer*>(a, 5));
}

// (model, host out, user out, path out, mfail): the release map "/rel".
PLTstatus destCgrFilePath(void** a) {
  string rel = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 0), "RelativePath", &rel);
  *arg<string*>(a, 1) = nlsStrDup("ux");
  *arg<string*>(a, 2) = nlsStrDup(PLT_TRUSTED_USER);
  *arg<string*>(a, 3) = nlsStrDup((std::string("/rel/") + (rel ? rel : "") + ".cgr").c_str());
  *arg<integer*>(a, 4) = 0;
  return 0;
}

PLTstatus benchLookup(char* key, methodPtr_t* entry) {
  const std::string k = key;
  if (k == "x0CatArcQueryWhere3") *entry = countedQuery;
  else return PLT_ERR_NOMETHOD;
  return 0;
}

// A site that puts the cgr files on the vault host under its own release map.
PLTstatus siteCgr(char* key, methodPtr_t* entry) {
  if (std::string(key) != "g0GenModx3GetDestCgrFilePath") return PLT_ERR_NOMETHOD;
  *entry = destCgrFilePath;
  return 0;
}

struct Home : bench::Home {
  Home() : bench::Home("filexits_bench", {.hosts = {"ux"}, .lookups = {benchLookup, getMethodPtr}}) {
    smSetSession(nullptr, "ux", "local");
    msgRegisterSiteGetMethodPtr(siteCgr);
    store("VaultDir", "V", {{"OwnerDirName", "vault"}, {"HostName", "ux"}, {"FullPath", "/vault"}});
    ObjectPtr pref = nullptr;
    objNew("x0Prefs", &pref);
    objSetAttribute(pref, "x1UseReleaseCache", "x1RelCaBoth");
    integer mfail = 0;
    _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", pref, &mfail);
    objDispose(pref);
  }
};

Home& home() {
  static Home h;
  return h;
}

// n part numbers with one archive each, stored once a size.
SetOfStrings partNumbers(int n) {
  static std::map<int, SetOfStrings> made;
  SetOfStrings& s = made[n];
  if (s) return s;
  home();
  s = low_set_create_str(n);
  int frame = 0;
  dbBeginFrame(&frame);
  for (int i = 0; i < n; ++i) {
    const std::string pn = "PN" + std::to_string(n) + "-" + std::to_string(i);
    store("x0CatArc", "A" + pn, {{"x0ArchiveRootPartNumber", pn}});
    low_set_add_str(s, pn.c_str());
  }
  dbEndFrame(frame);
  return s;
}

void BM_GetArchiveFiles(benchmark::State& state) {
  SetOfStrings pns = partNumbers(static_cast<int>(state.range(0)));
  int found = 0;
  queries = 0;
  for (auto _ : state) {
    queries = 0;
    SetOfObjects archives = nullptr;
    string message = nullptr;
    integer mfail = 0;
    _x3GetArchiveFiles("x0WkBnch", 0, "x0WkBnch", pns, &archives, &message, &mfail);
    found = low_set_size(archives) + (mfail ? 1000000 : 0);
    ulyObjDisposeAll(&archives);
  }
  state.counters["part_numbers"] = static_cast<double>(state.range(0));
  state.counters["archives"] = found;
  state.counters["queries"] = queries;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GetArchiveFiles)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();

// n models in the vault with their cgr files, made once a size.
const std::vector<ObjectPtr>& models(int n) {
  static std::map<int, std::vector<ObjectPtr>> made;
  std::vector<ObjectPtr>& v = made[n];
  if (!v.empty()) return v;
  const Home& h = home();
  for (int i = 0; i < n; ++i) {
    const std::string rel = "m" + std::to_string(n) + "-" + std::to_string(i) + ".CATPart";
    std::ofstream(h.dir / "ux" / "vault" / (rel + ".cgr")) << "cgr";
    ObjectPtr m = nullptr;
    objNew("x0CatPrt", &m);
    objSetAttribute(m, "RelativePath", rel.c_str());
    objSetAttribute(m, "OwnerDirName", "vault");
    v.push_back(m);
  }
  return v;
}

void BM_CopyModelToMap(benchmark::State& state) {
  const std::vector<ObjectPtr>& ms = models(static_cast<int>(state.range(0)));
  int jobs = 0;
  for (auto _ : state) {
    SetOfStrings l[6];
    for (SetOfStrings& s : l) s = low_set_create_str(static_cast<int>(ms.size()) * 2);
    for (ObjectPtr m : ms) {
      string cgr = nullptr;
      int linked = 0;
      integer mfail = 0;
      _x3CopyModelToMapAtClass(nullptr, 0, m, "V5", "/exmap", 1, 0, "ux", PLT_TRUSTED_USER, "/vault/m", "ux",
                               PLT_TRUSTED_USER, "/exmap/m", &l[0], &l[1], &l[2], &l[3], &l[4], &l[5], &cgr, &linked,
                               &mfail);
      nlsStrFree(cgr);
    }
    jobs = low_set_size(l[0]);
    for (SetOfStrings& s : l) low_set_destroy(&s);
  }
  state.counters["models"] = static_cast<double>(state.range(0));
  state.counters["jobs"] = jobs;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CopyModelToMap)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

// Growth from 1,000 to 30,000 part numbers (30 is linear; each query also reads a store
// that holds every size's archives) and from 1,000 to 5,000 models (5 is linear).
int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_GetArchiveFiles/30000", "BM_GetArchiveFiles/1000", "growth, 30 is linear, at most 40"},
       {"BM_CopyModelToMap/5000", "BM_CopyModelToMap/1000", "growth, 5 is linear"}});
}
