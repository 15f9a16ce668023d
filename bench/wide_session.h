/* A workbench launched on a fresh home and a saved session with one wide item, imported
 * from its file (x3ImportFileToWB): the root's SUBASSRELATIONS names N relation objects
 * "{t0} ... {tN-1}", each of them one sub-item "{iK}" whose EDESC_ID is the OBID of the one
 * stored part (with its PARTNUMBER and REVISION), no models. */
#ifndef BENCH_WIDE_SESSION_H
#define BENCH_WIDE_SESSION_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/home.h"
#include "bench/workbench.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"

namespace bench {

inline void check(PLTstatus st, integer mfail, const char* what) {
  if (st || mfail) {
    std::fprintf(stderr, "%s: status %d mfail %d\n", what, static_cast<int>(st), static_cast<int>(mfail));
    std::abort();
  }
}

struct WideSession : Home {
  explicit WideSession(const std::string& name)
      : Home(name, {.config = "VYD_EXCHG_HOST=ux\n", .hosts = {"ux"}, .libraries = {VYD_LIB_DIR "/libsfep.so"}}) {
    std::filesystem::create_directories(dir / "ux" / "x");
    smSetSession(nullptr, "ux", "local");
    ObjectPtr bg = newObject("x0CTRtIt", "BG");
    uiOpenBrowserWindow(bg, nullptr);
    objDispose(bg);
    integer mfail = 0;
    check(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), mfail, "g3LaunchWbnch");
    store("Part", "PWIDE", {{"PartNumber", "WIDE"}, {"Revision", "A"}, {"Sequence", "1"}});
    store("PartMstr", "MWIDE", {{"PartNumber", "WIDE"}});
    store("ItmRvPsm", "VWIDE", {{"Left", "PWIDE"}, {"Right", "MWIDE"}});
  }

  // The file of a session with `width` sub-items below its root, written once a size;
  // its path as the server names it.
  std::string file(int width) {
    const std::string name = "/x/wide_" + std::to_string(width) + ".vyd";
    const std::filesystem::path path = dir.string() + "/ux" + name;
    if (std::filesystem::exists(path)) return name;
    sysObjSet* mgr = sys_objset_create();
    sysObj* root = nullptr;
    sys_objset_obj_create(mgr, "ROOT", &root);
    std::string subs;
    for (int k = 0; k < width; ++k) {
      const std::string t = "t" + std::to_string(k), i = "i" + std::to_string(k);
      subs += (k ? " {" : "{") + t + "}";
      sysObj* rel = nullptr;
      sys_objset_obj_create(mgr, t.c_str(), &rel);
      sys_obj_slot_set(rel, "SUBASSRELATIONS", ("{" + i + "}").c_str());
      sysObj* item = nullptr;
      sys_objset_obj_create(mgr, i.c_str(), &item);
      sys_obj_slot_set(item, "EDESC_ID", "PWIDE");
      sys_obj_slot_set(item, "PARTNUMBER", "WIDE");
      sys_obj_slot_set(item, "REVISION", "A");
    }
    sys_obj_slot_set(root, "SUBASSRELATIONS", subs.c_str());
    SetOfStrings lines = vydut_conv_objmgr_to_strlist(mgr);
    sys_objset_rm(&mgr);
    {
      std::ofstream out(path, std::ios::trunc);
      for (int l = 0; l < low_set_size(lines); ++l) out << low_set_get_str(lines, l) << '\n';
    }
    vydut_strset_destroy(&lines);
    return name;
  }

  // The workbench emptied: a fresh root item and no display relations.
  static void empty() { emptyWorkbench(); }

  static void import(const std::string& name) {
    integer mfail = 0;
    check(_x3ImportFileToWB("x0WbSess", 0, "x0WbSess", name.c_str(), &mfail), mfail, "x3ImportFileToWB");
  }
};

}  // namespace bench

#endif
