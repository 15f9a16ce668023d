// PdmSessn: the save of a CATIA V5 product tree (x3UpdateFromFile). The exchange file is
// read, the design tables of "ROOT" are processed and answered at once, the walk and its
// post pass apply every node, each model the walk collected is saved into the vault, and
// "ACTION_SUCCESS" and "STATS" of "ROOT" answer the CAD side in the same file. There is no
// transaction around the save: each handler commits its own steps, so a failure that
// stops the walk leaves what was applied before it, and the answer says "0".
#include <string>
#include <unordered_map>
#include <vector>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"

using namespace pdms;

namespace {

struct Save {
  const char* label;
  integer* mfail;
  ExchangeFile file;
  SetOfObjects models = nullptr, infos = nullptr;
  SetOfStrings locs = nullptr, stats = nullptr;
  int updateOk = 1;
  bool loopDone = false;  // every model was sent its save
  Save(const char* l, integer* m) : label(l), mfail(m) {
    models = low_set_create(4);
    infos = low_set_create(4);
    locs = low_set_create_str(4);
    stats = low_set_create_str(4);
  }
  ~Save() {
    ulyObjDisposeAll(&models);
    ulyObjDisposeAll(&infos);
    low_set_destroy(&locs);
    low_set_destroy(&stats);
  }
  Save(const Save&) = delete;
  Save& operator=(const Save&) = delete;
  void line(string text) const {
    if (text) low_set_add_str(stats, low_trimwr(text));
  }
};

std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

// The exchange objects by their private update id, in the object manager's order: a
// saved model answers each of them.
using ByUpdateId = std::unordered_map<std::string, std::vector<sysObj*>>;
ByUpdateId byUpdateId(sysObjSet* mgr) {
  ByUpdateId out;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_objset_cursor_next(mgr, &cursor)) {
    sysObj* o = sys_objset_obj_cget(cursor);
    const char* id = sys_obj_slotvalue_get(o, "VYD_PRIVATE_UPDATE_ID");
    if (id && *id) out[id].push_back(o);
  }
  sys_objset_cursor_rm(&cursor);
  return out;
}

void traceRequests(const Save& s) {
  if (!feput_check_debug()) return;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_objset_cursor_next(s.file.objMgr, &cursor)) {
    sysObj* o = sys_objset_obj_cget(cursor);
    const std::string name = slot(o, "INSTANCENAME");
    if (slot(o, "INSTANTIATE_IN_MP") == "1" && slot(o, "INSTANTIATE_SUCCESS") == "1")
      feput_trace(s.label, "Instantiation Found [%s]", name.c_str());
    if (slot(o, "REMOVE_IN_MP") == "1" && slot(o, "REMOVE_SUCCESS") == "1")
      feput_trace(s.label, "Remove Found [%s]", name.c_str());
  }
  sys_objset_cursor_rm(&cursor);
}

// The catalogue text of `id` with one insert, as a message line.
PLTstatus textLine(Save& s, const char* id, const char* insert, ObjectPtr model, integer* mfail) {
  string name = nullptr, text = nullptr;
  NVSET parms = nullptr;
  PLTstatus dstat = _x3GetCatiaDispNameAtClass(nullptr, 0, model, &name, mfail);
  if (dstat == 0) dstat = dlow_nvs_set(&parms, insert, name ? name : "");
  if (dstat == 0) dstat = nlsGetText(id, parms, &text);
  if (dstat == 0) s.line(text);
  nlsStrFree(text);
  nlsStrFree(name);
  dlow_nvs_destroy(&parms);
  return dstat;
}

// The information set a model is saved with: its model-info object's, or a placeholder
// entry, with CATIA's release entries.
PLTstatus infoSet(Save& s, int i, NVSET* info) {
  ObjectPtr infoObj = i < low_set_size(s.infos) ? static_cast<ObjectPtr>(low_set_get(s.infos, i)) : nullptr;
  PLTstatus dstat = infoObj ? objGetNameValueSet(infoObj, "x0ModelInfos", info) : 0;
  if (dstat == 0 && !*info) dstat = dlow_nvs_set(info, "DUMMY", "");
  if (dstat == 0) dstat = x7SetCatiaInfos(s.file.objMgr, info, s.mfail);
  return dstat;
}

PLTstatus saveModel(Save& s, int i, const ByUpdateId& ids) {
  ObjectPtr model = static_cast<ObjectPtr>(low_set_get(s.models, i));
  SetOfStrings comps = low_set_create_str(1), locs = low_set_create_str(1), projects = low_set_create_str(1);
  low_set_add_str(comps, textOf(model, "OBID").c_str());
  low_set_add_str(locs, low_set_get_str(s.locs, i));
  low_set_add_str(projects, textOf(model, "x0CatiaProject").c_str());
  // The walk gave the model its private update id; the save reads the object again from
  // the store, which does not keep it.
  const std::string id = textOf(model, "x0PrivUpdId");
  NVSET info = nullptr;
  PLTstatus dstat = infoSet(s, i, &info);
  if (!failed(s.label, "x7SetCatiaInfos", dstat, *s.mfail))
    dstat = _x3SaveModelAtClass(nullptr, 0, model, comps, locs, projects, info, &s.stats, &s.updateOk, s.mfail);
  dlow_nvs_destroy(&info);
  for (SetOfStrings* set : {&comps, &locs, &projects}) low_set_destroy(set);
  if (dstat) return dstat;
  if (*s.mfail) {
    // One model that could not be saved does not stop the others.
    *s.mfail = 0;
    s.updateOk = 0;
    integer own = 0;
    return textLine(s, "23x0CatPrd007", "FILENAME", model, &own);
  }
  auto hit = id.empty() ? ids.end() : ids.find(id);
  if (hit != ids.end()) {
    const std::string when = textOf(model, "LastUpdate");
    for (sysObj* o : hit->second) {
      sys_obj_slot_set(o, "MODEL_UPD_SUCCESS", "1");
      sys_obj_slot_set(o, "MODIFICATION_DATE_GMT", when.c_str());
    }
  }
  return textLine(s, "23x0ModRep007", "FILE", model, s.mfail);
}

PLTstatus saveModels(Save& s) {
  const int count = low_set_size(s.models), locs = low_set_size(s.locs);
  feput_trace(s.label, "Number of Model Objects= [%d]", count);
  feput_trace(s.label, "Number of External Locs= [%d]", locs);
  if (count == 0) {
    feput_trace(s.label, "No models to update");
    return 0;
  }
  if (count != locs) {
    feput_trace(s.label, "pSetOfModels!= ext_locs; leaving message!");
    return 0;
  }
  const ByUpdateId ids = byUpdateId(s.file.objMgr);
  for (int i = 0; i < count; ++i) {
    PLTstatus dstat = saveModel(s, i, ids);
    if (dstat || *s.mfail) return dstat;
  }
  s.loopDone = true;
  return 0;
}

PLTstatus apply(Save& s, SetOfStrings inputSet) {
  bool noName = false;
  PLTstatus dstat = workbenchPrologue(s.label, inputSet, true, &s.file, &noName, s.mfail);
  if (dstat || *s.mfail || noName) return dstat;
  dstat = x7StoreExchngMapInCom(s.file.objMgr, s.mfail);
  if (failed(s.label, "x7StoreExchngMapInCom", dstat, *s.mfail)) return dstat;
  sysObj* root = sys_objset_obj_get(s.file.objMgr, "ROOT");
  if (!slot(root, "TABLES").empty()) {
    dstat = x7UpdDesignTable(s.file.objMgr, nullptr, root, &s.updateOk, &s.stats, s.mfail);
    if (failed(s.label, "x7UpdDesignTable", dstat, *s.mfail)) return dstat;
    // What the tables' own frames committed is answered at once.
    integer written = 0;
    dstat = x7WriteObjMgrToFile(s.file.account.host, s.file.account.user, s.file.fileName, s.file.objMgr, &written);
    if (dstat) return dstat;
    if (written) feput_trace(s.label, "The design tables' answer could not be written.");
  }
  dstat = x7ProcessV5UpdateFile(s.file.objMgr, "ROOT", &s.models, &s.infos, &s.locs, &s.updateOk, &s.stats, s.mfail);
  if (failed(s.label, "x7ProcessV5UpdateFile", dstat, *s.mfail)) return dstat;
  dstat = x7ProcessV5UpdateFilePost(s.file.objMgr, "ROOT", &s.updateOk, &s.stats, s.mfail);
  if (failed(s.label, "x7ProcessV5UpdateFilePost", dstat, *s.mfail)) return dstat;
  traceRequests(s);
  dstat = saveModels(s);
  if (dstat == 0 && s.loopDone) dstat = smSetSessionCurWindowId(s.file.earlier);
  return dstat;
}

// The clean-up point: the answer in "ROOT" and the file written back. A failure the
// answer tells is the CAD side's to read; only a failed write is the message's.
PLTstatus answer(Save& s) {
  sysObj* root = sys_objset_obj_get(s.file.objMgr, "ROOT");
  if (!root) return 0;
  sys_obj_slot_set(root, "ACTION_SUCCESS", *s.mfail ? "0" : s.updateOk == 1 ? "1" : "3");
  PLTstatus dstat = x7SetStatsToRootObj(s.stats, root, s.mfail);
  if (dstat) return dstat;
  dstat = x7WriteObjMgrToFile(s.file.account.host, s.file.account.user, s.file.fileName, s.file.objMgr, s.mfail);
  if (dstat == 0 && *s.mfail) {
    feput_trace(s.label, "The answer could not be written.");
    *s.mfail = kFailed;
  }
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3UpdateFromFile) {
  PDMS_BEGIN(x3UpdateFromFile);
  if (feput_check_debug())
    for (int i = 0; i < low_set_size(inputSet); ++i) feput_trace(shape.label(), "inputSet[%d] = %s", i, low_set_get_str(inputSet, i));
  Save s(shape.label(), mfail);
  PLTstatus dstat = apply(s, inputSet);
  if (dstat == 0) dstat = answer(s);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3UpdateFromFile)
