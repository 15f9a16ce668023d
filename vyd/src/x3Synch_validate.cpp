// The validation pre-pass of a synchronisation: every node and relation of the tree that
// carries an operation is offered to the workbench's validation exit of its kind before
// anything is applied; a refusal is marked at its node and the pass goes on. The pass
// changes nothing in the PDM. A node met again below itself ends the pass as a failure.
#include <string>
#include <unordered_set>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Synch.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace x3synch;
using g0tree::Str;

namespace {

const char kLevel[] = "x7ValidatePartLevel";
const char kPrep[] = "x7ValidatePartLevelPrep";
const char kObject[] = "x7ValidateObject";
const char kRel[] = "x7ValidateRelObject";
const char kIgnoreSlots[] = "DES_TABLE DES_TABLES SUBASSRELATIONS GEO_REL PRODUCT GEOMETRY MODEL_INFO";
const char kWb[] = "x0WkBnch";

// False for a null node as well, since slot reads that as empty; the callers below rely on this
// instead of testing each lookup.
bool hasOp(sysObj* node) { return !slot(node, "OPCODE").empty(); }

// The eight collections, keyed by node key.
struct Sets {
  // Seven of the sets map a node or relation key to the key of its owner. The eighth, childs, maps
  // a relation key to the node at its far end. Example: part P1 lists relation R1, which leads to
  // P2, and both R1 and P2 carry an operation. That gives assm P2 to P1, assmRels R1 to P1, and
  // childs R1 to P2.
  NVSET assm = nullptr, geo = nullptr, prd = nullptr, destab = nullptr;
  NVSET assmRels = nullptr, geoRels = nullptr, desTblRels = nullptr, childs = nullptr;
  ~Sets() {
    for (NVSET* s : {&assm, &geo, &prd, &destab, &assmRels, &geoRels, &desTblRels, &childs}) dlow_nvs_destroy(s);
  }
};

// Borrows the caller's sets and fills them during the descent. onPath holds the keys from the top
// part down to the current one, not every key visited.
struct Collect {
  sysObjSet* tree;
  NVSET *assm, *geo, *prd, *destab, *assmRels, *geoRels, *desTblRels, *childs;
  integer* mfail;
  std::unordered_set<std::string> onPath;
};

// Within this namespace it hides x3synch::keyOf. It asks the tree directly and returns null, not
// an empty string, for an unknown key, which is what the null tests below depend on.
const char* keyOf(sysObjSet* tree, sysObj* node) { return node ? sys_objset_objkey_get(tree, node) : nullptr; }

// The design tables of an owner's "DES_TABLES" with their relations.
PLTstatus collectTables(Collect& c, sysObj* owner, const char* ownerKey) {
  const std::string list = slot(owner, "DES_TABLES");
  for (int i = 0, n = sys_strlist_len(list.c_str()); i < n; ++i) {
    const std::string relKey = sys_strlist_index(list.c_str(), i);
    sysObj* rel = sys_objset_obj_get(c.tree, relKey.c_str());
    sysObj* table = rel ? sys_objset_obj_get(c.tree, slot(rel, "DES_TABLE").c_str()) : nullptr;
    PLTstatus dstat = 0;
    // Table and relation are tested separately: a table without an operation may still hang on a
    // relation that has one, and then only the relation is recorded.
    if (hasOp(table)) dstat = dlow_nvs_set(c.destab, keyOf(c.tree, table), ownerKey);
    if (dstat == 0 && hasOp(rel)) {
      dstat = dlow_nvs_set(c.desTblRels, relKey.c_str(), ownerKey);
      const char* tableKey = keyOf(c.tree, table);
      // A relation whose table is missing is still recorded, with an empty child key. Assembly and
      // geometry relations in collect end the pass in that case.
      if (dstat == 0) dstat = dlow_nvs_set(c.childs, relKey.c_str(), tableKey ? tableKey : "");
    }
    if (dstat) return dstat;
  }
  return 0;
}

// Descends through the assembly relations first, then records the part's models, product and
// design tables. Failures of the tree itself are reported as status 0 with *mfail set, so a caller
// must test both.
PLTstatus collect(Collect& c, sysObj* part, int depth) {
  integer* mfail = c.mfail;
  const char* k = keyOf(c.tree, part);
  if (!k) {
    feput_trace(kPrep, "%i, sActKey is NULL.", __LINE__);
    *mfail = kFailed;
    return 0;
  }
  const std::string key = k;
  // With A above B above A, the second insertion of A fails and ends the pass. A part used under
  // two different parents is no cycle: its key is taken off the path when its first visit ends,
  // and it is simply visited again.
  if (depth > kMaxDepth || !c.onPath.insert(key).second) {
    feput_trace(kPrep, "node [%s] is met again below itself or too deep", key.c_str());
    *mfail = kFailed;
    return 0;
  }
  // The slot name has two meanings: on a part, SUBASSRELATIONS lists the keys of its relations; on
  // a relation, it holds the key of the one child.
  const std::string rels = slot(part, "SUBASSRELATIONS");
  for (int i = 0, n = sys_strlist_len(rels.c_str()); i < n; ++i) {
    const std::string relKey = sys_strlist_index(rels.c_str(), i);
    sysObj* rel = sys_objset_obj_get(c.tree, relKey.c_str());
    sysObj* child = rel ? sys_objset_obj_get(c.tree, slot(rel, "SUBASSRELATIONS").c_str()) : nullptr;
    // The child's subtree is collected before the child itself, and even when the child carries no
    // operation, because nodes further down may carry one.
    if (child) G0_STEP(kPrep, "collect", collect(c, child, depth + 1));
    if (hasOp(child)) G0_CALL(kPrep, "dlow_nvs_set", dlow_nvs_set(c.assm, keyOf(c.tree, child), key.c_str()));
    if (hasOp(rel)) {
      G0_CALL(kPrep, "dlow_nvs_set", dlow_nvs_set(c.assmRels, relKey.c_str(), key.c_str()));
      const char* childKey = keyOf(c.tree, child);
      // Only a relation with an operation needs its far end, as the exit validates the two
      // together. One without an operation and without a child is passed over.
      if (!childKey) {
        feput_trace(kPrep, "%i, partID is NULL.", __LINE__);
        *mfail = kFailed;
        return 0;
      }
      G0_CALL(kPrep, "dlow_nvs_set", dlow_nvs_set(c.childs, relKey.c_str(), childKey));
    }
  }
  const std::string geoRels = slot(part, "GEO_REL");
  for (int i = 0, n = sys_strlist_len(geoRels.c_str()); i < n; ++i) {
    const std::string geoKey = sys_strlist_index(geoRels.c_str(), i);
    sysObj* geo = sys_objset_obj_get(c.tree, geoKey.c_str());
    sysObj* model = geo ? sys_objset_obj_get(c.tree, slot(geo, "GEOMETRY").c_str()) : nullptr;
    if (hasOp(model)) G0_CALL(kPrep, "dlow_nvs_set", dlow_nvs_set(c.geo, keyOf(c.tree, model), key.c_str()));
    if (hasOp(geo)) {
      const char* modelKey = keyOf(c.tree, model);
      // The same rule as for assembly relations: a geometry relation that is to be validated must
      // lead to a model the tree knows.
      if (!modelKey) {
        feput_trace(kPrep, "%i, modelID is NULL.", __LINE__);
        *mfail = kFailed;
        return 0;
      }
      G0_CALL(kPrep, "dlow_nvs_set", dlow_nvs_set(c.childs, geoKey.c_str(), modelKey));
      G0_CALL(kPrep, "dlow_nvs_set", dlow_nvs_set(c.geoRels, geoKey.c_str(), key.c_str()));
    }
    // Tables found through a model are recorded with the model's key as owner, so that the model,
    // not the part, is later handed over as their parent.
    if (model) G0_CALL(kPrep, "tables", collectTables(c, model, keyOf(c.tree, model)));
  }
  sysObj* product = sys_objset_obj_get(c.tree, slot(part, "PRODUCT").c_str());
  if (hasOp(product)) G0_CALL(kPrep, "dlow_nvs_set", dlow_nvs_set(c.prd, keyOf(c.tree, product), key.c_str()));
  G0_CALL(kPrep, "tables", collectTables(c, part, key.c_str()));
  // Reached only on success. The early returns leave the key behind, which does no harm because
  // they end the whole pass and the path is dropped with it.
  c.onPath.erase(key);
  return 0;
}

// The information set of an object: every slot but the ignored ones (and, for the object
// validated, its "OPCODE", which is the operation). A set without entries is none.
PLTstatus infoSet(sysObj* obj, bool validated, NVSET* set, std::string* op, std::string* info) {
  // The two special slots are taken out before the ignore list is consulted. For an object that is
  // not the validated one, OPCODE therefore stays in the set like any other slot, while MODEL_INFO
  // falls to the ignore list.
  for (int i = 0, n = sys_obj_slot_count(obj); i < n; ++i) {
    const std::string name = sys_obj_slotname_iget(obj, i);
    const char* value = sys_obj_slotvalue_iget(obj, i);
    if (validated && name == "OPCODE") {
      if (op) *op = value ? value : "";
      continue;
    }
    if (validated && name == "MODEL_INFO") {
      if (info) *info = value ? value : "";
      continue;
    }
    if (std::string(kIgnoreSlots).find(name) != std::string::npos) {
      feput_trace(kObject, "Slotname [%s] is ignored.", name.c_str());
      continue;
    }
    if (PLTstatus dstat = dlow_nvs_set(set, name.c_str(), value ? value : "")) return dstat;
  }
  return 0;
}

// A refusal marked at its node: a result object with "VALIDATE_SUCCESS" "0" and the text.
void markRefused(sysObjSet* tree, sysObj* node, const Str& error, int* bValFailed) {
  *bValFailed = 1;
  // The mark is VALIDATE_SUCCESS, not ACTION_SUCCESS, so answered() does not take a refused node
  // for a processed one. Creating the result node enlarges the tree, but the pass runs over the
  // collected sets and is not disturbed.
  sysObj* res = resultOf(tree, node, true);
  sys_obj_slot_set(res, "VALIDATE_SUCCESS", "0");
  // An exit that refuses without giving a text still leaves a readable reason at the node.
  sys_obj_slot_set(res, "VAL_VSTATS", error.p && *error.p ? error.p : "Action failed");
}

// The set of an object's product node, when it names one.
PLTstatus productSet(sysObjSet* tree, sysObj* obj, NVSET* set) {
  // An object without a product node leaves the set null and returns 0; this is not an error.
  sysObj* prd = sys_objset_obj_get(tree, slot(obj, "PRODUCT").c_str());
  return prd ? infoSet(prd, false, set, nullptr, nullptr) : 0;
}

template <typename Body>
PLTstatus overEntries(NVSET set, integer* mfail, Body body) {
  // The size is read once, so the body must not add or remove entries. A refusal sets neither the
  // status nor *mfail, which is why the loop carries on after one.
  for (int i = 0, n = dlow_nvs_size(set); i < n; ++i) {
    string name = nullptr, value = nullptr;  // the set's
    dlow_nvs_get_byi(set, i, &name, &value);
    PLTstatus dstat = body(name ? name : "", value ? value : "");
    if (dstat || *mfail) return dstat;
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus x7ValidatePartLevelPrep(sysObjSet* vObjMgr, sysObj* vActObj, NVSET* nvAssmOPs, NVSET* nvGeoOPs,
                                             NVSET* nvPrdOPs, NVSET* nvDestabOPs, NVSET* nvAssmRelsOPs,
                                             NVSET* nvGeoRelsOPs, NVSET* nvDesTblRelsOPs, NVSET* nvChilds,
                                             integer* mfail) {
  g0tree::Args args(kPrep, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vActObj, "vActObj").need(nvAssmOPs, "nvAssmOPs").need(nvGeoOPs, "nvGeoOPs");
  args.need(nvPrdOPs, "nvPrdOPs").need(nvDestabOPs, "nvDestabOPs").need(nvAssmRelsOPs, "nvAssmRelsOPs");
  args.need(nvGeoRelsOPs, "nvGeoRelsOPs").need(nvDesTblRelsOPs, "nvDesTblRelsOPs").need(nvChilds, "nvChilds");
  args.need(mfail, "mfail");
  // Must come before the first write through mfail, which may itself be the null argument.
  if (PLTstatus req = args.result()) return req;
  *mfail = 0;
  Collect c{vObjMgr, nvAssmOPs, nvGeoOPs, nvPrdOPs, nvDestabOPs, nvAssmRelsOPs, nvGeoRelsOPs, nvDesTblRelsOPs,
            nvChilds, mfail, {}};
  // When the descent fails, the sets keep what was collected so far. They belong to the caller,
  // who has to destroy them in either case.
  return collect(c, vActObj, 0);
}

extern "C" PLTstatus x7ValidateObject(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vActObj, int iAction,
                                      int* bValFailed, integer* mfail) {
  g0tree::Args args(kObject, "x3Synch");
  args.need(vActObj, "vActObj").need(bValFailed, "bValFailed").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  *mfail = 0;
  // A null tree is left out of the argument check above and is answered through *mfail with status
  // 0, unlike the other required pointers.
  if (!vObjMgr) {
    feput_trace(kObject, "vObjMgr is NULL");
    *mfail = kFailed;
    return 0;
  }
  Nvs objSet, parentSet, modelSet;
  std::string op, info;
  PLTstatus dstat = infoSet(vActObj, true, &objSet.p, &op, &info);
  if (dstat == 0) dstat = x7SetCatiaInfos(vObjMgr, &objSet.p, mfail);
  if (dstat || *mfail) return dstat;
  // The validated object's MODEL_INFO is the key of another node, whose slots become modelSet. If
  // it names none, modelSet stays null and is passed on like that.
  if (sysObj* infoObj = sys_objset_obj_get(vObjMgr, info.c_str())) dstat = infoSet(infoObj, false, &modelSet.p, nullptr, nullptr);
  if (!vObjParent) feput_trace(kObject, "vObjParent is NULL");
  if (dstat == 0 && vObjParent) dstat = infoSet(vObjParent, false, &parentSet.p, nullptr, nullptr);
  // The product of a component part is validated as its model.
  if (iAction == 2 && slot(vObjParent, "ISCOMPONENT") == "1") iAction = 1;
  if (dstat) return dstat;
  // Starts as refused: an exit that returns 0 without setting ok counts as a refusal.
  int ok = 0;
  Str error;
  // Points into op, which must stay unchanged until the exit has returned.
  const char* o = op.c_str();
  switch (iAction) {
    case 0: dstat = _x3ValV5Part(kWb, 0, kWb, o, objSet.p, parentSet.p, &ok, error.out(), mfail); break;
    case 1: dstat = _x3ValV5Model(kWb, 0, kWb, o, objSet.p, parentSet.p, modelSet.p, &ok, error.out(), mfail); break;
    case 2: dstat = _x3ValV5Product(kWb, 0, kWb, o, objSet.p, parentSet.p, modelSet.p, &ok, error.out(), mfail); break;
    case 3: dstat = _x3ValV5DesTbl(kWb, 0, kWb, o, objSet.p, parentSet.p, modelSet.p, &ok, error.out(), mfail); break;
    default:
      feput_trace(kObject, "unknown action type [%i]", iAction);
      *mfail = kFailed;
      return 0;
  }
  feput_trace(kObject, "Operation = [%s], Action = [%i].", o, iAction);
  // A nonzero status is passed up without a mark, because the exit then gave no verdict on the
  // object.
  if (dstat == 0 && !ok) markRefused(vObjMgr, vActObj, error, bValFailed);
  return dstat;
}

extern "C" PLTstatus x7ValidateRelObject(int iAction, sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vActObj,
                                         sysObj* vChild, int* bValFailed, integer* mfail) {
  g0tree::Args args(kRel, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vActObj, "vActObj").need(bValFailed, "bValFailed").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  *mfail = 0;
  // Sets for a missing parent or child stay null. The product sets come from the nodes that the
  // parent and the child name in their PRODUCT slots.
  Nvs relSet, parentSet, childSet, parentPrd, childPrd;
  std::string op;
  PLTstatus dstat = infoSet(vActObj, true, &relSet.p, &op, nullptr);
  if (dstat == 0 && vObjParent) dstat = infoSet(vObjParent, false, &parentSet.p, nullptr, nullptr);
  if (dstat == 0 && vObjParent) dstat = productSet(vObjMgr, vObjParent, &parentPrd.p);
  if (dstat == 0 && vChild) dstat = infoSet(vChild, false, &childSet.p, nullptr, nullptr);
  if (dstat == 0 && vChild) dstat = productSet(vObjMgr, vChild, &childPrd.p);
  if (dstat) return dstat;
  int ok = 0;
  Str error;
  const char* o = op.c_str();
  // There is no case 2, since a product is tied to its part by a slot and has no relation node of
  // its own. Only the part exit receives the child's product.
  switch (iAction) {
    case 0:
      dstat = _x3ValV5PartInst(kWb, 0, kWb, o, relSet.p, parentSet.p, childSet.p, parentPrd.p, childPrd.p, &ok,
                               error.out(), mfail);
      break;
    case 1:
      dstat = _x3ValV5ModelInst(kWb, 0, kWb, o, relSet.p, parentSet.p, childSet.p, parentPrd.p, &ok, error.out(), mfail);
      break;
    case 3:
      dstat =
          _x3ValV5DesTblInst(kWb, 0, kWb, o, relSet.p, parentSet.p, childSet.p, parentPrd.p, &ok, error.out(), mfail);
      break;
    default:
      feput_trace(kRel, "unknown action type [%i]", iAction);
      *mfail = kFailed;
      return 0;
  }
  if (dstat == 0 && !ok) markRefused(vObjMgr, vActObj, error, bValFailed);
  return dstat;
}

// *bValFailed is only ever raised to 1 on this path, so the caller has to set it to 0 beforehand.
extern "C" PLTstatus x7ValidatePartLevel(sysObjSet* vObjMgr, sysObj* vRootObj, int* bValFailed, integer* mfail) {
  g0tree::Args args(kLevel, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vRootObj, "vRootObj").need(bValFailed, "bValFailed").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kLevel);
  *mfail = 0;
  Sets s;
  PLTstatus dstat = x7ValidatePartLevelPrep(vObjMgr, vRootObj, &s.assm, &s.geo, &s.prd, &s.destab, &s.assmRels,
                                            &s.geoRels, &s.desTblRels, &s.childs, mfail);
  auto node = [vObjMgr](const std::string& key) { return sys_objset_obj_get(vObjMgr, key.c_str()); };
  // The tables copy the set handles, so they must be built after the preparation has filled them;
  // built earlier, they would hold nulls. The numbers are the iAction values of the two validating
  // functions.
  const struct {
    NVSET set;
    int action;
  } nodes[] = {{s.assm, 0}, {s.geo, 1}, {s.prd, 2}, {s.destab, 3}},
    rels[] = {{s.assmRels, 0}, {s.geoRels, 1}, {s.desTblRels, 3}};
  // Nodes go before relations. The test at the top of each round also skips everything when the
  // preparation has failed.
  for (const auto& p : nodes) {
    if (dstat || *mfail) break;
    dstat = overEntries(p.set, mfail, [&](const std::string& key, const std::string& parent) {
      return x7ValidateObject(vObjMgr, node(parent), node(key), p.action, bValFailed, mfail);
    });
  }
  for (const auto& p : rels) {
    if (dstat || *mfail) break;
    dstat = overEntries(p.set, mfail, [&](const std::string& key, const std::string& parent) {
      string child = nullptr;  // the set's
      // The relation's own set gives only the owner, so the far end is looked up in childs under
      // the same relation key. In the example of P1, R1 and P2 this yields parent P1, relation R1
      // and child P2.
      dlow_nvs_get(s.childs, key.c_str(), &child);
      return x7ValidateRelObject(p.action, vObjMgr, node(parent), node(key), node(child ? child : ""), bValFailed,
                                 mfail);
    });
  }
  feput_trace_end(kLevel, dstat, *mfail);
  return dstat;
}
