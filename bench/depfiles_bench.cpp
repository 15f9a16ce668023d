// The dependent files of CATIA V5 models for requests of 1,000 and 10,000 items: every
// file looked up in the vault, its copy in the exchange map judged by the content file (a
// third current, a third present, a third copied) and each item answered; without a
// workbench object, so that neither the removal nor the drop runs (BM_DependentFiles).
// The removal of other versions before the drop on a workbench that shows 5,000 models
// below its root item, 100 of them among the dropped ones (BM_RemoveOtherVersions): each
// shown model is compared once with the versions of the dropped ones, and the same 100
// representations go in both runs. The drop itself is the workbench's, not measured here.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/home.h"
#include "bench/ratio.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using bench::newObject;
using bench::peak;

constexpr int kShown = 5000;

// Three characters of [0-9a-z] for each index below 46,656.
std::string shortKey(int i) {
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  return {digits[i / 1296 % 36], digits[i / 36 % 36], digits[i % 36]};
}

struct Home : bench::Home {
  std::string ux;
  Home() : bench::Home("depfiles_bench", {.hosts = {"ux"}, .libraries = {VYD_LIB_DIR "/libsfep.so"}}) {
    ux = (dir / "ux").string();
    smSetSession(nullptr, "ux", "local");
    integer mfail = 0;
    _g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail);
    // No workbench object: the message answers, neither removes nor drops.
    ObjectPtr removed = newObject("g0RmvdOb", "RM");
    _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", removed, &mfail);
    objDispose(removed);
    string user = nullptr;
    smGetSessionUsrName(&user);
    bench::store("VaultDir", "V1", {{"OwnerDirName", "vault1"}, {"OwnerName", user ? user : ""}, {"HostName", "ux"},
                                    {"FullPath", "/vault"}});
  }

  // `items` vault files "F<i>" and the request naming them; the exchange map emptied.
  void request(int items) {
    namespace fs = std::filesystem;
    fs::remove_all(ux + "/x");
    fs::create_directories(ux + "/x");
    string user = nullptr;
    smGetSessionUsrName(&user);
    sysObjSet* req = sys_objset_create();
    sysObjSet* content = sys_objset_create();
    sysObj *cmd = nullptr, *root = nullptr;
    sys_objset_obj_create(req, "COMMAND", &cmd);
    sys_obj_slot_set(cmd, "EXMAP", "/x");
    sys_obj_slot_set(cmd, "XMAPCONTENT", "/x/content.vyd");
    sys_objset_obj_create(req, "ROOT", &root);
    std::string list;
    for (int i = 0; i < items; ++i) {
      const std::string id = "F" + std::to_string(i), name = id + ".CATPart";
      if (stored_ <= i) {
        bench::store("x0CatPrt", id, {{"OwnerDirName", "vault1"}, {"RelativePath", name}, {"UsrName", user ? user : ""},
                                      {"DataItemDesc", id}, {"LastUpdate", "2026-12-01"}});
        std::ofstream(ux + "/vault/" + name) << "bytes of " << id;
        if (i > 0) bench::store("Successr", "SR" + std::to_string(i), {{"Left", "F" + std::to_string(i - 1)}, {"Right", id}});
      }
      const std::string key = shortKey(i);  // 10,000 keys fit one line of the exchange file
      sysObj* item = nullptr;
      sys_objset_obj_create(req, key.c_str(), &item);
      sys_obj_slot_set(item, "ID", id.c_str());
      list += (i ? " {" : "{") + key + "}";
      if (i % 3 == 0) {
        sysObj* c = nullptr;
        sys_objset_obj_create(content, id.c_str(), &c);
        sys_obj_slot_set(c, "MODTIME", "2026-12-01");
      } else if (i % 3 == 1) {
        std::ofstream(ux + "/x/" + name) << "present";
      }
    }
    if (stored_ < items) stored_ = items;
    sys_obj_slot_set(root, "ITEMLIST", list.c_str());
    integer mfail = 0;
    x7WriteObjMgrToFile("ux", user, "/x/req.vyd", req, &mfail);
    x7WriteObjMgrToFile("ux", user, "/x/content.vyd", content, &mfail);
    sys_objset_rm(&req);
    sys_objset_rm(&content);
  }

  // The root item showing kShown models; 100 of them (the even ones below 200) are files of
  // the request.
  void showModels() {
    integer mfail = 0;
    ObjectPtr root = newObject("x0CTRtIt", "ROOT");
    objSetAttribute(root, "g0ModelsFetched", "+");
    for (int i = 0; i < kShown; ++i) {
      const std::string id = i < 200 && i % 2 == 0 ? "F" + std::to_string(i) : "S" + std::to_string(i);
      ObjectPtr rep = newObject("x0ModRep", "R" + std::to_string(i)), model = newObject("x0CatPrt", id);
      objSetObject(rep, "g0ModRepOrig", model);
      objAddObjectToSet(root, "g0ModRepObjSet", rep);
      objDispose(rep);
      objDispose(model);
    }
    _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail);
    objDispose(root);
  }

 private:
  int stored_ = 0;
};

Home& home() {
  static Home h;
  return h;
}

void BM_DependentFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    home().request(static_cast<int>(state.range(0)));
    SetOfStrings in = low_set_create_str(1), out = nullptr;
    low_set_add_str(in, "/x/req.vyd");
    state.ResumeTiming();
    integer mfail = 0;
    PLTstatus st = _x3GetDependentFiles("PdmSessn", 0, "PdmSessn", in, &out, &mfail);
    state.PauseTiming();
    if (st || mfail) {
      std::fprintf(stderr, "x3GetDependentFiles: status %d mfail %ld\n", static_cast<int>(st), static_cast<long>(mfail));
      std::abort();
    }
    low_set_destroy(&in);
    state.ResumeTiming();
  }
  peak(state);
}

// The dropped objects are copies of stored files, each the successor of the one before.
void BM_RemoveOtherVersions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  home().request(n);
  SetOfObjects dropped = low_set_create(n);
  for (int i = 0; i < n; ++i) {
    ObjectPtr f = nullptr;
    dbLoadObject(("F" + std::to_string(i)).c_str(), &f);
    low_set_add(dropped, f);
  }
  for (auto _ : state) {
    state.PauseTiming();
    home().showModels();
    state.ResumeTiming();
    integer mfail = 0;
    if (x7RemModSuccessorsFrWB(dropped, &mfail) || mfail) std::abort();
  }
  ulyObjDisposeAll(&dropped);
  peak(state);
}

BENCHMARK(BM_DependentFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RemoveOtherVersions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Growth from 1,000 to 10,000 items (10 is linear): each request and each removal pass.
int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv,
                                {{"BM_DependentFiles/10000/iterations:1", "BM_DependentFiles/1000/iterations:1",
                                  "growth, 10 is linear"},
                                 {"BM_RemoveOtherVersions/10000/iterations:1", "BM_RemoveOtherVersions/1000/iterations:1",
                                  "growth, 10 is linear"}});
}
