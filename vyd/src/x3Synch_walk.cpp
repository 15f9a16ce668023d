// The walk of a synchronisation tree: depth first from a node, every child before its
// parent, each node processed as a part node. A part node hands its models, its product
// (or component, or process data), its geometry links and its assembly relations to their
// handlers and then records its own result. The walk stops at the first node that fails;
// the nodes before it keep what they applied. A node met again on its own path, or a tree
// deeper than the walk allows, ends the walk as a failing node does.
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
using g0tree::Obj;
using g0tree::Strs;

namespace {

const char kTree[] = "x7ProcessSynchTree";
const char kPart[] = "x7ProcessSynchPart";

// The state one part-node processing hands to every handler of the part.
struct PartRun {
  sysObjSet* tree;
  sysObj* part;
  SetOfObjects* cache;
  int* updateOk;
  integer* mfail;
  Strs lines;
};

// Each element of a list slot with the node it names.
template <typename Step>
PLTstatus forEachListed(sysObjSet* tree, sysObj* node, const char* slotName, integer* mfail, Step step) {
  for (const std::string& key : listItems(slot(node, slotName))) {
    PLTstatus dstat = step(key, sys_objset_obj_get(tree, key.c_str()));
    if (dstat || *mfail) return dstat;
  }
  return 0;
}

// The model node of a geometry relation; none when either is missing.
sysObj* modelOf(sysObjSet* tree, sysObj* geoRel) {
  return geoRel ? sys_objset_obj_get(tree, slot(geoRel, "GEOMETRY").c_str()) : nullptr;
}

std::string partKey(const PartRun& r) { return keyOf(r.tree, r.part); }

// A relation CATIA asked for whose other end the tree does not hold cannot be made: the
// run is told so (updateOk cleared, one line naming the node and the key), and the
// relation node, where there is one, is answered as failed. A part processed again does
// not tell it twice.
// `key` is the relation node's, or the part's when the relation node itself is missing.
PLTstatus missingEnd(PartRun& r, const std::string& key, sysObj* rel, const std::string& missing) {
  feput_trace(kPart, "[%s] names no node [%s]", key.c_str(), missing.c_str());
  if (rel && answered(r.tree, rel)) return 0;
  *r.updateOk = 0;
  if (rel) sys_obj_slot_set(resultOf(r.tree, rel, true), "ACTION_SUCCESS", "0");
  NVSET params = nullptr;
  dlow_nvs_set(&params, "NODE", key.c_str());
  dlow_nvs_set(&params, "KEY", missing.c_str());
  PLTstatus dstat = formatAndKeep("97Synch14", params, &r.lines.p);
  dlow_nvs_destroy(&params);
  return dstat;
}

PLTstatus models(PartRun& r) {
  return forEachListed(r.tree, r.part, "GEO_REL", r.mfail, [&r](const std::string&, sysObj* geo) -> PLTstatus {
    sysObj* model = modelOf(r.tree, geo);
    if (!model) return 0;  // told once, by the geometry links
    if (answered(r.tree, model)) return 0;
    return x7ProcessSynchModel(r.tree, r.part, geo, model, r.cache, r.updateOk, &r.lines.p, r.mfail);
  });
}

PLTstatus product(PartRun& r) {
  sysObj* prd = sys_objset_obj_get(r.tree, slot(r.part, "PRODUCT").c_str());
  if (prd && answered(r.tree, prd)) return 0;
  if (prd && slot(r.part, "ISCOMPONENT") == "1")
    return x7ProcessSynchComponent(r.tree, r.part, prd, r.cache, r.updateOk, &r.lines.p, r.mfail);
  if (prd) return x7ProcessSynchProduct(r.tree, r.part, prd, r.cache, r.updateOk, &r.lines.p, r.mfail);
  // A process part reached a second time keeps what its first processing made.
  sysObj* process = sys_objset_obj_get(r.tree, slot(r.part, "CATPROCESS").c_str());
  if (slot(r.part, "IS_PROCESS") == "1" && !(process && answered(r.tree, process)))
    return x7ProcessSynchProcess(r.tree, r.part, r.updateOk, &r.lines.p, r.mfail);
  return 0;
}

PLTstatus geometryLinks(PartRun& r) {
  return forEachListed(r.tree, r.part, "GEO_REL", r.mfail, [&r](const std::string& key, sysObj* geo) -> PLTstatus {
    sysObj* model = modelOf(r.tree, geo);
    if (!geo) return missingEnd(r, partKey(r), nullptr, key);
    if (!model) return missingEnd(r, key, geo, slot(geo, "GEOMETRY"));
    return x7ProcessSynchLinkFolder(r.tree, r.part, geo, model, r.cache, r.updateOk, &r.lines.p, r.mfail);
  });
}

PLTstatus userProperties(PartRun& r) {
  const std::string op = slot(r.part, "OPCODE");
  const std::string obid = slot(r.part, "OBID"), db = slot(r.part, "DB_NAME"), cls = slot(r.part, "CLASSNAME");
  if ((op != "CREATE" && op != "UPDATE") || obid.empty() || db.empty() || cls.empty() ||
      !sys_obj_slot_exists(r.part, "USER_DEF_VALS"))
    return 0;
  if (!isAtOrBelow(cls, "Part")) return refuseClass(r.tree, r.part, cls, "Part", r.updateOk, &r.lines.p);
  integer* mfail = r.mfail;
  Obj found;
  G0_STEP(kPart, "_x3GetPartObjViaObidDb",
          _x3GetPartObjViaObidDb(cls.c_str(), 0, cls.c_str(), obid.c_str(), db.c_str(), found.out(), mfail));
  if (!found.p) return 0;
  return x7GetUserDefPropsFromCAD(r.part, found.p, mfail);
}

PLTstatus relations(PartRun& r) {
  return forEachListed(r.tree, r.part, "SUBASSRELATIONS", r.mfail, [&r](const std::string& key, sysObj* rel) {
    sysObj* child = rel ? sys_objset_obj_get(r.tree, slot(rel, "SUBASSRELATIONS").c_str()) : nullptr;
    if (!rel) return missingEnd(r, partKey(r), nullptr, key);
    if (!child) return missingEnd(r, key, rel, slot(rel, "SUBASSRELATIONS"));
    if (isAtOrBelow(slot(child, "CLASSNAME"), "g0GenMod"))
      return x7ProcessSynchLinkFolder(r.tree, r.part, rel, child, r.cache, r.updateOk, &r.lines.p, r.mfail);
    return x7ProcessSynchRel(r.tree, r.part, rel, child, r.cache, r.updateOk, &r.lines.p, r.mfail);
  });
}

PLTstatus partSteps(PartRun& r) {
  integer* mfail = r.mfail;
  G0_STEP(kPart, "models", models(r));
  G0_STEP(kPart, "product", product(r));
  G0_STEP(kPart, "geometry links", geometryLinks(r));
  if (slot(r.part, "ISCOMPONENT") == "1") return 0;  // a component's relations are its own
  G0_STEP(kPart, "user-defined properties", userProperties(r));
  return relations(r);
}

// Walks below `key` and processes it; `onPath` holds the keys from the top down to it.
struct Walk {
  sysObjSet* tree;
  SetOfObjects* cache;
  int* updateOk;
  SetOfStrings* stats;
  integer* mfail;
  std::unordered_set<std::string> onPath;
};

PLTstatus walk(Walk& w, const std::string& key, int depth) {
  integer* mfail = w.mfail;
  if (depth > kMaxDepth) {
    feput_trace(kTree, "the tree is deeper than %d levels at [%s]", kMaxDepth, key.c_str());
    *mfail = kFailed;
    return 0;
  }
  if (!w.onPath.insert(key).second) {
    feput_trace(kTree, "node [%s] is met again below itself", key.c_str());
    *mfail = kFailed;
    return 0;
  }
  sysObj* node = sys_objset_obj_get(w.tree, key.c_str());
  PLTstatus dstat = forEachListed(w.tree, node, "SUBASSRELATIONS", mfail, [&](const std::string&, sysObj* rel) {
    const std::string child = slot(rel, "SUBASSRELATIONS");
    return child.empty() ? PLTstatus(0) : walk(w, child, depth + 1);
  });
  if (dstat == 0 && *mfail == 0)
    dstat = x7ProcessSynchPart(w.tree, key.c_str(), w.cache, w.updateOk, w.stats, mfail);
  w.onPath.erase(key);
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7ProcessSynchPart(sysObjSet* vObjMgr, PLTconstString RootID, SetOfObjects* objCache,
                                        int* updateOk, SetOfStrings* vStats, integer* mfail) {
  g0tree::Args args(kPart, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(RootID, "RootID").need(objCache, "objCache").need(updateOk, "updateOk");
  args.need(vStats, "vStats").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kPart);
  *mfail = 0;
  PartRun r{vObjMgr, sys_objset_obj_get(vObjMgr, RootID), objCache, updateOk, mfail, {}};
  if (!r.part) {
    feput_trace(kPart, "no node [%s]", RootID);
    feput_trace_end(kPart, 0, 0);
    return 0;
  }
  r.lines.p = low_set_create_str(4);
  PLTstatus dstat = partSteps(r);
  if (dstat == 0) {
    // The lines of a part that failed stay with it: they tell why the walk stopped there.
    sysObj* res = resultOf(vObjMgr, r.part, true);
    integer own = 0;
    dstat = x7SetStatsToRootObj(r.lines.p, res, &own);
    const std::string op = slot(r.part, "OPCODE");
    if (dstat == 0 && *mfail == 0 && (op == "CREATE" || op == "UPDATE")) {
      if (op == "UPDATE") feput_trace(kPart, "nothing was done");
      sys_obj_slot_set(res, "ACTION_SUCCESS", "1");
    }
  }
  feput_trace_end(kPart, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7ProcessSynchTree(sysObjSet* vObjMgr, PLTconstString RootID, SetOfObjects* objCache,
                                        int* updateOk, SetOfStrings* vStats, integer* mfail) {
  g0tree::Args args(kTree, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(RootID, "RootID").need(objCache, "objCache").need(updateOk, "updateOk");
  args.need(vStats, "vStats").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kTree);
  *mfail = 0;
  Walk w{vObjMgr, objCache, updateOk, vStats, mfail, {}};
  PLTstatus dstat = walk(w, RootID, 0);
  feput_trace_end(kTree, dstat, *mfail);
  return dstat;
}
