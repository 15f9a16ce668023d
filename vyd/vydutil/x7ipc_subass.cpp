// x7ipc: the walk over a save-assembly request. From "ROOT" down through the sub-assembly
// relations it applies the new model positions and occurrence matrices to the PDM and
// collects the models to save, with their external locations and model information, in
// three parallel sets that the save reads by one index. Keys other than "ROOT" are the CAD
// side's own, so a key already on the current path is not walked again.
#include <algorithm>
#include <string>
#include <vector>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/feputil/g7shown.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

using namespace g0tree;

const char kUnit[] = "x7ipc";
const char kLabel[] = "x7ipc:x7ProcessIpcObjects";
const char kWkBnch[] = "x0WkBnch";
const char kGenWB[] = "g0GenWB";
const char kPart[] = "Part";
constexpr integer kFailed = 1001;

const char* slot(sysObj* obj, const char* name) { return sys_obj_slotvalue_get(obj, name); }
bool isOne(const char* v) { return v && std::string(v) == "1"; }
bool empty(const char* v) { return !v || !*v; }
const char* orEmpty(const char* v) { return v ? v : ""; }

// The elements of a list slot, copied (the list library reuses one buffer per call).
std::vector<std::string> listOf(sysObj* obj, const char* name) { return sysStrListElements(slot(obj, name)).texts(); }

std::string firstOf(sysObj* obj, const char* name) {
  std::vector<std::string> l = listOf(obj, name);
  return l.empty() ? std::string() : l.front();
}

bool configOn(const char* key) {
  string v = nullptr;  // the platform's text
  cfgGetValue(key, &v);
  return nlsStrCmp(v, "ON") == 0;
}

// What one walk shares across its calls.
struct Walk {
  sysObjSet* req;
  SetOfObjects* models;
  SetOfObjects* infos;
  SetOfStrings* extLocs;
  int* updateOk;
  SetOfStrings* stats;
  integer* mfail;
  bool useDbName = false;
  std::string posClass;
  std::vector<std::string> path;  // the keys from "ROOT" to the object handled now
};

// The message parameters of one call: the model name and the display names of the
// relation handled now, put in the order they were read.
struct Params {
  std::string file;
  bool hasFile = false;
  std::string left, right;  // empty: not read for this relation
  NVSET make() const {
    NVSET nvs = nullptr;
    if (hasFile) dlow_nvs_set(&nvs, "FILE", file.c_str());
    if (!left.empty()) dlow_nvs_set(&nvs, "VYDPRTNRL", left.c_str());
    if (!right.empty()) dlow_nvs_set(&nvs, "VYDPRTNRR", right.c_str());
    return nvs;
  }
};

// Shows a text; when `collect`, its rendered text, trimmed, becomes a line of the statistics.
PLTstatus report(Walk& w, const char* id, NVSET params, int kind, bool collect, int line) {
  g7shown::Since shown;
  PLTstatus dstat = uiShowText(id, params, kind, *w.mfail, kUnit, "x7ProcessIpcObjects", line);
  if (dstat != 0 || !collect) return dstat;
  return shown.append(w.stats);
}

PLTstatus reportWith(Walk& w, const char* id, const char* name, const char* value, int line) {
  NVSET nvs = nullptr;
  dlow_nvs_set(&nvs, name, value);
  PLTstatus dstat = report(w, id, nvs, 1, true, line);
  dlow_nvs_destroy(&nvs);
  return dstat;
}

PLTstatus reportParams(Walk& w, const char* id, const Params& p, int line) {
  NVSET nvs = p.make();
  PLTstatus dstat = report(w, id, nvs, 1, true, line);
  dlow_nvs_destroy(&nvs);
  return dstat;
}

// The update inside a frame on the updated object's class: applied whole or, when it
// fails, the frame is cleared.
template <class Update>
PLTstatus inFrame(Walk& w, ObjectPtr obj, Update update) {
  integer* mfail = w.mfail;
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(obj, &cls));
  std::string frameClass = cls ? cls : "";
  integer frame = 0;
  G0_STEP(kLabel, "_BeginDbFrame", _BeginDbFrame(frameClass.c_str(), 0, frameClass.c_str(), &frame, mfail));
  PLTstatus dstat = update();
  if (dstat != 0 || *mfail != 0) {
    integer own = 0;
    _ClearDbFrame(frameClass.c_str(), 0, frameClass.c_str(), frame, &own);
    return dstat;
  }
  G0_STEP(kLabel, "_EndDbFrame", _EndDbFrame(frameClass.c_str(), 0, frameClass.c_str(), frame, mfail));
  return 0;
}

// Step a: the new position of a model in its item.
PLTstatus updatePosition(Walk& w, sysObj* comp) {
  integer* mfail = w.mfail;
  const char* docrel = slot(comp, "DOCREL_ID");
  const char* matrix = slot(comp, "MATRIX");
  if ((docrel && !*docrel) || (matrix && !*matrix) || w.posClass.empty()) {
    feput_trace(kLabel, "Invalid protocol for model position update");
    return 0;
  }
  Obj pos;
  const char* relDb = slot(comp, "REL_DB_NAME");
  const char* posClass = w.posClass.c_str();
  if (w.useDbName && relDb)
    G0_STEP(kLabel, "_x3GetModPosViaObidDb",
            _x3GetModPosViaObidDb(kWkBnch, 0, kWkBnch, posClass, docrel, relDb, pos.out(), mfail));
  else
    G0_STEP(kLabel, "_x3GetModPosViaOBID", _x3GetModPosViaOBID(kWkBnch, 0, kWkBnch, posClass, docrel, pos.out(), mfail));
  if (!pos.p) {
    feput_trace(kLabel, "Model position object not found: [%s]", orEmpty(docrel));
    *w.updateOk = 0;
    return 0;
  }
  const char* desc = slot(comp, "DOCREL_DESC");
  std::string description = orEmpty(empty(desc) ? slot(comp, "PARTNUMBER") : desc);
  integer refused = 0;
  G0_CALL(kLabel, "_g3ValForUpdTrafoAtClass", _g3ValForUpdTrafoAtClass(nullptr, 0, pos.p, &refused));
  if (refused != 0) return reportWith(w, "23x0WkBnch057", "DESCRIPTION", description.c_str(), __LINE__);
  Strs trafo;
  G0_STEP(kLabel, "g7StringToTrafo", g7StringToTrafo(matrix, &trafo.p, mfail));
  PLTstatus dstat = inFrame(w, pos.p, [&]() -> PLTstatus {
    G0_STEP(kLabel, "_g3UpdateTrafoAtClass", _g3UpdateTrafoAtClass(nullptr, 0, pos.p, trafo.p, mfail));
    return 0;
  });
  if (dstat != 0 || *mfail != 0) return dstat;
  return reportWith(w, "23x0WkBnch038", "DESCRIPTION", description.c_str(), __LINE__);
}

// The model information item of a collected model: a set of its own with the slots of the
// component's model-information object (none without "MODEL_INFO").
PLTstatus infoItem(Walk& w, sysObj* comp, const std::string& name, Obj& item) {
  integer* mfail = w.mfail;
  G0_STEP(kLabel, "_ConstructItem x0AttrLs", _ConstructItem("x0AttrLs", 0, "x0AttrLs", item.out(), mfail));
  if (!slot(comp, "MODEL_INFO")) {
    feput_trace(kLabel, "No ModelInfoID found for [%s]", name.c_str());
    return 0;
  }
  sysObj* info = sys_objset_obj_get(w.req, firstOf(comp, "MODEL_INFO").c_str());
  NVSET nvs = nullptr;
  sysHTabGenCursor* cur = nullptr;
  while (info && sys_obj_slot_cursor_next(info, &cur))
    dlow_nvs_set(&nvs, sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur));
  sys_obj_slot_cursor_rm(&cur);
  PLTstatus dstat = nvs ? objSetNameValueSet(item.p, "x0ModelInfos", nvs) : 0;
  dlow_nvs_destroy(&nvs);
  if (dstat != 0) feput_trace_failed(kLabel, "objSetNameValueSet x0ModelInfos");
  return dstat;
}

// Step b: a model that was active and may be changed is collected for the save.
PLTstatus collectModel(Walk& w, sysObj* comp, const char* extLoc, Params& params, bool* stop) {
  integer* mfail = w.mfail;
  const char* id = slot(comp, "ID");
  if (id && !*id) {
    feput_trace(kLabel, "doccompObid = NULL. AddedID ?");
    return 0;
  }
  Obj model, rel;
  const char* db = slot(comp, "DB_NAME");
  if (w.useDbName && db)
    G0_STEP(kLabel, "_g3GetObjViaObidAndDB",
            _g3GetObjViaObidAndDB(kGenWB, 0, kGenWB, "x0CTFile", id, db, nullptr, nullptr, nullptr, model.out(),
                                  rel.out(), mfail));
  else
    G0_STEP(kLabel, "_g3GetObjectViaObid",
            _g3GetObjectViaObid(kGenWB, 0, kGenWB, "x0CTFile", id, nullptr, nullptr, nullptr, model.out(), rel.out(),
                                mfail));
  if (!model.p) {
    PLTstatus dstat = report(w, "23x0WkBnch017", nullptr, 0, true, __LINE__);
    *mfail = kFailed;
    *stop = true;
    return dstat;
  }
  G0_STEP(kLabel, "_InflateModelnameAtClass", _InflateModelnameAtClass(nullptr, 0, model.p, mfail));
  std::string name = orEmpty(attr(model.p, "x0DescInCatia"));
  PLTstatus access = _ValidateMsgAccessAtClass(nullptr, 0, model.p, "Edit", mfail);
  if (access != 0 || *mfail != 0) {
    *mfail = 0;
    params.file = name;
    params.hasFile = true;
    PLTstatus dstat = reportParams(w, "23x0WkBnch032", params, __LINE__);
    *w.updateOk = 0;
    return dstat;
  }
  Obj item;
  PLTstatus dstat = infoItem(w, comp, name, item);
  if (dstat != 0 || *mfail != 0) return dstat;
  // The three sets grow together, so the save finds a model's location and information
  // at the model's own index.
  low_set_add(*w.models, model.release());
  low_set_add_str(*w.extLocs, extLoc);
  low_set_add(*w.infos, item.release());
  return 0;
}

PLTstatus walk(Walk& w, const std::string& key);

// Walks into a child node unless it is empty or already on the path.
PLTstatus descend(Walk& w, const std::string& child) {
  if (child.empty()) {
    feput_trace(kLabel, "new IpcObjStr= NULL");
    return 0;
  }
  if (std::find(w.path.begin(), w.path.end(), child) != w.path.end()) {
    feput_trace(kLabel, "IpcObjStr [%s] is on the path already; not walked again", child.c_str());
    return 0;
  }
  feput_trace(kLabel, "new IpcObjStr= [%s]", child.c_str());
  return walk(w, child);
}

// The seven parallel lists of one node's relations.
struct Rels {
  Strs ids, dbNames, matrices, indexes, children, updFlags, units;
  ~Rels() = default;
};

// r2: the assembly relation of position i, by the network expansion or by OBID.
PLTstatus findRelation(Walk& w, sysObj* node, const Rels& r, int i, Obj& rel) {
  integer* mfail = w.mfail;
  const char* relId = r.ids.at(i);
  if (configOn("VYD_VIEW_NETWORK_EXPAND")) {
    Obj part;
    const char* edesc = slot(node, "EDESC_ID");
    const char* db = slot(node, "DB_NAME");
    if (w.useDbName && db)
      G0_STEP(kLabel, "_x3GetPartObjViaObidDb", _x3GetPartObjViaObidDb(kPart, 0, kPart, edesc, db, part.out(), mfail));
    else
      G0_STEP(kLabel, "_x3GetPartObjViaObid", _x3GetPartObjViaObid(kPart, 0, kPart, edesc, part.out(), mfail));
    G0_STEP(kLabel, "_x3GetRelevRelViaExpandAtClass",
            _x3GetRelevRelViaExpandAtClass(nullptr, 0, part.p, relId, rel.out(), mfail));
    return 0;
  }
  if (w.useDbName)
    G0_STEP(kLabel, "_x3GetRelevRelViaObidDb",
            _x3GetRelevRelViaObidDb(kWkBnch, 0, kWkBnch, relId, r.dbNames.at(i), rel.out(), mfail));
  else
    G0_STEP(kLabel, "_x3GetRelevRelViaObid", _x3GetRelevRelViaObid(kWkBnch, 0, kWkBnch, relId, rel.out(), mfail));
  return 0;
}

// The display name of one end of a relation, empty when it has none.
PLTstatus displayName(ObjectPtr item, std::string& name, integer* mfail) {
  G0_STEP(kLabel, "_InflateDisplayedNameAtClass", _InflateDisplayedNameAtClass(nullptr, 0, item, mfail));
  name = orEmpty(attr(item, "DisplayedName"));
  return 0;
}

// r5 and r6: the occurrence's new matrix, when it is the only occurrence and may change.
PLTstatus updateOccurrence(Walk& w, const Rels& r, int i, ObjectPtr rel, Params& params) {
  integer* mfail = w.mfail;
  int multi = 0;
  G0_STEP(kLabel, "_x3CheckForMultiOccAtClass",
          _x3CheckForMultiOccAtClass(nullptr, 0, rel, r.ids.at(i), r.ids.p, &multi, mfail));
  if (multi == 1) return report(w, "23x0WkBnch022", nullptr, 0, false, __LINE__);
  // The display names are this relation's own: none when it lacks an end.
  params.left.clear();
  params.right.clear();
  Obj right, left;
  G0_STEP(kLabel, "_GetItemObjOfRelAtClass 2", _GetItemObjOfRelAtClass(nullptr, 0, rel, 2, right.out(), mfail));
  G0_STEP(kLabel, "_GetItemObjOfRelAtClass 1", _GetItemObjOfRelAtClass(nullptr, 0, rel, 1, left.out(), mfail));
  if (left.p && right.p) {
    PLTstatus dstat = displayName(left.p, params.left, mfail);
    if (dstat == 0 && *mfail == 0) dstat = displayName(right.p, params.right, mfail);
    if (dstat != 0 || *mfail != 0) return dstat;
  }
  integer refused = 0;
  G0_CALL(kLabel, "_g3ValForUpdTrafoAtClass", _g3ValForUpdTrafoAtClass(nullptr, 0, rel, &refused));
  if (refused != 0) {
    PLTstatus dstat = reportParams(w, "23x0WkBnch026", params, __LINE__);
    *w.updateOk = 0;
    return dstat;
  }
  const char* leftName = params.left.empty() ? nullptr : params.left.c_str();
  const char* rightName = params.right.empty() ? nullptr : params.right.c_str();
  return inFrame(w, rel, [&]() -> PLTstatus {
    Strs trafo;
    G0_STEP(kLabel, "g7StringToTrafo", g7StringToTrafo(r.matrices.at(i), &trafo.p, mfail));
    G0_STEP(kLabel, "_x3UpdateTrafoExtAtClass",
            _x3UpdateTrafoExtAtClass(nullptr, 0, rel, leftName, rightName, r.indexes.at(i), trafo.p, r.units.at(i),
                                     w.stats, mfail));
    return 0;
  });
}

// Below "ROOT": each relation's update (r1 to r6), then the walk into its child (r7).
PLTstatus walkRelations(Walk& w, const std::string& key, sysObj* node, Params& params) {
  integer* mfail = w.mfail;
  Rels r;
  G0_STEP(kLabel, "x7ReadSubAssRels",
          x7ReadSubAssRels(w.req, key.c_str(), &r.ids.p, &r.dbNames.p, &r.matrices.p, &r.indexes.p, &r.children.p,
                           &r.updFlags.p, &r.units.p, mfail));
  for (int i = 0, n = r.ids.size(); i < n; ++i) {
    if (!isOne(r.updFlags.at(i))) {
      feput_trace(kLabel, "No changes in transformation matric");
    } else {
      Obj rel;
      PLTstatus dstat = findRelation(w, node, r, i, rel);
      if (dstat != 0 || *mfail != 0) return dstat;
      if (!rel.p) {
        dstat = reportParams(w, "23g0GenItm006", params, __LINE__);
        if (dstat != 0) return dstat;
        *w.updateOk = 0;
      } else if (empty(r.ids.at(i))) {
        feput_trace(kLabel, "Received empty OBID; process with next AssmStrc");
        continue;
      } else {
        dstat = updateOccurrence(w, r, i, rel.p, params);
        if (dstat != 0 || *mfail != 0) return dstat;
      }
    }
    PLTstatus dstat = descend(w, r.children.at(i));
    if (dstat != 0 || *mfail != 0) return dstat;
  }
  return 0;
}

PLTstatus walk(Walk& w, const std::string& key) {
  integer* mfail = w.mfail;
  *mfail = 0;
  w.path.push_back(key);
  Params params;
  auto body = [&]() -> PLTstatus {
    Strs comps, locs;
    G0_STEP(kLabel, "x7ReadIpcDocComps", x7ReadIpcDocComps(w.req, key.c_str(), &comps.p, &locs.p, mfail));
    for (int i = 0, n = comps.size(); i < n; ++i) {
      sysObj* comp = sys_objset_obj_get(w.req, comps.at(i));
      if (isOne(slot(comp, "UPDPOS"))) {
        PLTstatus dstat = updatePosition(w, comp);
        if (dstat != 0 || *mfail != 0) return dstat;
      }
      if (isOne(slot(comp, "was_active")) && isOne(slot(comp, "CHANGEABLE"))) {
        bool stop = false;
        PLTstatus dstat = collectModel(w, comp, locs.at(i), params, &stop);
        if (dstat != 0 || *mfail != 0 || stop) return dstat;
      }
    }
    sysObj* node = sys_objset_obj_get(w.req, key.c_str());
    if (key == "ROOT") {
      for (const std::string& relKey : listOf(node, "SUBASSRELATIONS")) {
        PLTstatus dstat = descend(w, firstOf(sys_objset_obj_get(w.req, relKey.c_str()), "SUBASSRELATIONS"));
        if (dstat != 0 || *mfail != 0) return dstat;
      }
      return 0;
    }
    const char* item = slot(node, "CTITEM_ID");
    if (item && std::string(item) == "ROOT") {
      feput_trace(kLabel, "Skipping ROOT subassembly");
      return 0;
    }
    return walkRelations(w, key, node, params);
  };
  PLTstatus dstat = body();
  w.path.pop_back();
  return dstat;
}

std::string modelPositionClass() {
  Str value;
  getConstant(kWkBnch, "g4ModelPosObjC", value);
  return orEmpty(value.c());
}

}  // namespace

extern "C" {

PLTstatus x7ReadSubAssRels(sysObjSet* vObjMgr, VYDConstString doc_desc, SetOfStrings* SubAssRels,
                           SetOfStrings* SubAssRelDbNames, SetOfStrings* matrices, SetOfStrings* matrix_index,
                           SetOfStrings* relatObjs, SetOfStrings* updAssFlags, SetOfStrings* units, integer* mfail) {
  *mfail = 0;
  SetOfStrings* sets[] = {SubAssRels, SubAssRelDbNames, matrices, matrix_index, relatObjs, updAssFlags, units};
  for (SetOfStrings* s : sets) *s = low_set_create_str(4);
  for (const std::string& key : listOf(sys_objset_obj_get(vObjMgr, doc_desc), "SUBASSRELATIONS")) {
    sysObj* rel = sys_objset_obj_get(vObjMgr, key.c_str());
    // Every list gets an entry for every relation, "" for a missing slot, so that entry i
    // of each list stays the i-th relation's.
    low_set_add_str(*SubAssRels, orEmpty(slot(rel, "ASS_ITEM_ID")));
    low_set_add_str(*matrices, orEmpty(slot(rel, "MATRIX")));
    low_set_add_str(*SubAssRelDbNames, orEmpty(slot(rel, "REL_DB_NAME")));
    low_set_add_str(*matrix_index, orEmpty(slot(rel, "MATRIX_INDEX")));
    low_set_add_str(*relatObjs, firstOf(rel, "SUBASSRELATIONS").c_str());
    low_set_add_str(*updAssFlags, orEmpty(slot(rel, "UPDASS")));
    low_set_add_str(*units, orEmpty(slot(rel, "UNIT")));
  }
  return 0;
}

PLTstatus x7ProcessIpcObjects(sysObjSet* vObjMgr, VYDConstString IpcObjString, SetOfObjects* pModelObj,
                              SetOfObjects* pModelInfoObjSet, SetOfStrings* ext_locs, int* updateOk,
                              SetOfStrings* vStats, integer* mfail) {
  *mfail = 0;
  Walk w{vObjMgr, pModelObj, pModelInfoObjSet, ext_locs, updateOk, vStats, mfail, false, {}, {}};
  w.useDbName = configOn("VYD_USE_DB_NAME");
  w.posClass = modelPositionClass();
  feput_trace_start(kLabel);
  PLTstatus dstat = walk(w, IpcObjString ? IpcObjString : "");
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}

}  // extern "C"
