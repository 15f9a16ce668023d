// Saving the CATIA file of one synchronisation node into the vault: the file object by its
// OBID, the edit right asked first, the save message with the file the CAD side left in
// its exchange map. The save message keeps the former vault file aside until its frame has
// ended; a refused edit right saves nothing, clears the run flag and lets the run go on.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Synch.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace x3synch;
using g0tree::Obj;
using g0tree::Str;
using g0tree::Strs;

namespace {

const char kLabel[] = "x7SaveCtFileForSynch";

// The file object the node names. A node without OBID or class names nothing; the class
// must be one whose objects this save serves (a model class with a tree, a design table
// without one), else *unfit and nothing is asked.
PLTstatus findFile(sysObj* node, bool models, Obj& file, bool* unfit, integer* mfail) {
  const std::string obid = slot(node, "OBID"), cls = slot(node, "CLASSNAME"), db = slot(node, "DB_NAME");
  *unfit = false;
  if (obid.empty() || cls.empty()) return 0;
  if (!isAtOrBelow(cls, models ? "g0GenMod" : "x0GenDes")) {
    feput_trace(kLabel, "class [%s] is no file class this save serves: not saved", cls.c_str());
    *unfit = true;
    return 0;
  }
  Obj rel;
  return _g3GetObjViaObidAndDB("g0GenWB", 0, "g0GenWB", cls.c_str(), obid.c_str(), db.c_str(), nullptr, nullptr,
                               nullptr, file.out(), rel.out(), mfail);
}

// Every slot of the tree object that the first element of "MODEL_INFO" names.
PLTstatus modelInfoOf(sysObjSet* tree, sysObj* node, NVSET* infos) {
  const std::string list = slot(node, "MODEL_INFO");
  const char* key = list.empty() ? nullptr : sys_strlist_index(list.c_str(), 0);
  sysObj* info = key ? sys_objset_obj_get(tree, key) : nullptr;
  for (int i = 0, n = sys_obj_slot_count(info); i < n; ++i) {
    PLTstatus dstat = dlow_nvs_set(infos, sys_obj_slotname_iget(info, i), sys_obj_slotvalue_iget(info, i));
    if (dstat) return dstat;
  }
  return 0;
}

// A CGM file is saved through a new object that stands for the found one.
PLTstatus cgmStandIn(Obj& file, integer* mfail) {
  Obj cgm;
  PLTstatus dstat = _ConstructItem("x0CatCgm", 0, "x0CatCgm", cgm.out(), mfail);
  if (dstat || *mfail) return dstat;
  if (!cgm.p) {
    *mfail = kFailed;
    return 0;
  }
  dstat = _g3SetSourceObjectAtClass(nullptr, 0, cgm.p, file.p, mfail);
  if (dstat == 0 && *mfail == 0) file.reset(cgm.release());
  return dstat;
}

// The edit right of the file; a refusal is said in the lines and clears the run flag.
PLTstatus editAllowed(ObjectPtr file, SetOfStrings* lines, int* updateOk, bool* allowed) {
  integer refusal = 0;
  PLTstatus access = _ValidateMsgAccessAtClass(nullptr, 0, file, "Edit", &refusal);
  *allowed = access == 0 && refusal == 0;
  if (*allowed) return 0;
  Nvs params;
  PLTstatus dstat = dlow_nvs_set(&params.p, "FILE", attr(file, "x0DescInCatia").c_str());
  if (dstat == 0) dstat = showAndKeep("23x0WkBnch032", params.p, 1, lines, kLabel);
  *updateOk = 0;
  return dstat;
}

void single(Strs& s, const std::string& value) {
  s.p = low_set_create_str(1);
  low_set_add_str(s.p, value.c_str());
}

PLTstatus savedLine(ObjectPtr file, SetOfStrings* lines, integer* mfail) {
  Str name;
  PLTstatus dstat = _x3GetCatiaDispNameAtClass(nullptr, 0, file, name.out(), mfail);
  if (dstat || *mfail) return dstat;
  Nvs params;
  dstat = dlow_nvs_set(&params.p, "FILE", name.p ? name.p : "");
  return dstat ? dstat : formatAndKeep("23x0ModRep007", params.p, lines);
}

}  // namespace

extern "C" PLTstatus x7SaveCtFileForSynch(sysObjSet* vObjMgr, sysObj* vObjModel, sysObj* vObjModelRes,
                                          PLTconstString createFileName, SetOfStrings* vModelStats, int* updateOk,
                                          integer* mfail) {
  g0tree::Args args(kLabel, "x3Synch");
  args.need(vObjModel, "vObjModel").need(vObjModelRes, "vObjModelRes").need(vModelStats, "vModelStats");
  args.need(updateOk, "updateOk").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kLabel);
  *mfail = 0;
  if (!*vModelStats) *vModelStats = low_set_create_str(4);
  Obj file;
  Nvs infos;
  auto body = [&]() -> PLTstatus {
    bool unfit = false;
    G0_STEP(kLabel, "_g3GetObjViaObidAndDB", findFile(vObjModel, vObjMgr != nullptr, file, &unfit, mfail));
    if (unfit) {
      *updateOk = 0;
      return 0;
    }
    if (!file.p) {
      G0_CALL(kLabel, "23x0WkBnch017", showAndKeep("23x0WkBnch017", nullptr, 0, vModelStats, kLabel));
      *mfail = kFailed;
      return 0;
    }
    if (vObjMgr) G0_CALL(kLabel, "model information", modelInfoOf(vObjMgr, vObjModel, &infos.p));
    if (slot(vObjModel, "CLASSNAME") == "x0CatCgm") G0_STEP(kLabel, "x0CatCgm", cgmStandIn(file, mfail));
    bool allowed = false;
    G0_CALL(kLabel, "ValidateMsgAccess", editAllowed(file.p, vModelStats, updateOk, &allowed));
    // A refused edit right saves nothing: the save would be refused by the same right.
    if (!allowed) return 0;
    Strs comps, locations, projects;
    single(comps, slot(vObjModel, "OBID"));
    single(locations, createFileName ? createFileName : "");
    single(projects, attr(file.p, "x0CatiaProject"));
    if (vObjMgr) {
      if (!infos.p) dlow_nvs_hash(&infos.p, 8);
      G0_STEP(kLabel, "x7SetCatiaInfos", x7SetCatiaInfos(vObjMgr, &infos.p, mfail));
    }
    G0_STEP(kLabel, "_x3SaveModelAtClass",
            _x3SaveModelAtClass(nullptr, 0, file.p, comps.p, locations.p, projects.p, infos.p, vModelStats, updateOk,
                                mfail));
    sys_obj_slot_set(vObjModelRes, "MODIFICATION_DATE_GMT", attr(file.p, "LastUpdate").c_str());
    G0_STEP(kLabel, "_x3GetCatiaDispNameAtClass", savedLine(file.p, vModelStats, mfail));
    sys_obj_slot_set(vObjModelRes, "ACTION_SUCCESS", "1");
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
