// The two walks of the e-variant update over the saved product tree from "ROOT": the
// driver hands each node's product and each child to the handler of its kind, depth
// first; the post pass makes the part and model relations the children's opcodes ask
// for. The driver itself reports nothing; a key met again on its own path is a cycle.
#include <set>
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7pcEVYD.h"
#include "vyd/vydutil/x7pcEVYD_node.h"

using evyd::kFailed;
using evyd::slot;

namespace {

const char kSession[] = "PdmSessn";

bool is(sysObj* node, const char* name, const char* value) { return slot(node, name) == value; }

// The keys of a node's SUBASSEMBLIES, copied once.
std::vector<std::string> children(sysObj* node) {
  std::vector<std::string> keys;
  int n = 0;
  char** parts = nullptr;
  if (sys_strlist_split(slot(node, "SUBASSEMBLIES").c_str(), &n, &parts)) keys.assign(parts, parts + n);
  sys_strlist_split_free(n, parts);
  return keys;
}

// One run of the driver: the schema, product support, and the keys of the path walked.
struct Walk {
  explicit Walk(sysObjSet* o) : objs(o) {}
  sysObjSet* objs;
  MetaPtr meta = nullptr;
  bool prdSupport = false;
  std::vector<std::string> path;
  bool under(const std::string& cls, const char* parent) const {
    return g7IsUnderParent(meta, cls.c_str(), parent) != 0;
  }
};

PLTstatus walkNode(Walk& w, const std::string& key, integer* mfail);

// The node's own product and part steps.
PLTstatus nodeSteps(Walk& w, sysObj* node, integer* mfail) {
  sysObj* product = sys_objset_obj_get(w.objs, slot(node, "PRODUCT").c_str());
  if (is(node, "VIRTUALROOT", "1")) {
    if (w.prdSupport && product) return x7PrcV5CatPrdWBSessEVYD(w.objs, node, product, mfail);
    return 0;
  }
  PLTstatus dstat = 0;
  if (product && g7UseCmponentDataModel() && is(node, "ISCOMPONENT", "1"))
    dstat = x7PrcV5CatCmpEVYD(w.objs, node, product, mfail);
  else if (product && w.prdSupport)
    dstat = x7PrcV5CatPrdEVYD(w.objs, node, product, mfail);
  if (dstat || *mfail) return dstat;
  return x7ProcessV5PartEVYD(w.objs, node, product, mfail);
}

// A child by the first rule of its class that applies.
PLTstatus childStep(Walk& w, sysObj* node, const std::string& key, integer* mfail) {
  sysObj* child = sys_objset_obj_get(w.objs, key.c_str());
  const std::string cls = slot(child, "CLASSNAME");
  if (cls.empty()) return 0;
  if (cls == "ROOT") return walkNode(w, key, mfail);
  PLTstatus dstat = 0;
  if (w.under(cls, "x0CTItem") || w.under(cls, "Part")) {
    dstat = x7PrcV5SubAssEVYD(w.objs, node, child, mfail);
    return dstat || *mfail ? dstat : walkNode(w, key, mfail);
  }
  if (w.under(cls, "x0CTMod")) return x7PrcV5CTFileEVYD(w.objs, node, child, mfail);
  if (w.under(cls, "x0CatPrt")) return x7PrcV5CatPrtEVYD(w.objs, node, child, mfail);
  if (w.under(cls, "x0CatDrw")) return x7PrcV5CatDrwEVYD(w.objs, node, child, mfail);
  if (w.under(cls, "x0CatPrd") && is(child, "PART_OF_BLACKBOX", "+") && is(child, "UPD_PRODUCT", "1")) {
    dstat = x7PrcV5CatPrdEVYD(w.objs, node, child, mfail);
    return dstat || *mfail ? dstat : walkNode(w, key, mfail);
  }
  feput_trace("x7PrcV5UpdFileEVYD", "Unsupported item in file: %s", slot(child, "PARTNUMBER").c_str());
  return 0;
}

PLTstatus walkNode(Walk& w, const std::string& key, integer* mfail) {
  sysObj* node = sys_objset_obj_get(w.objs, key.c_str());
  for (const std::string& k : w.path) {
    if (k != key) continue;
    // The structure is not a tree: its walk would never end.
    PLTstatus dstat = evyd::error(w.objs, "x7PrcV5UpdFileEVYD002", {{"PARTNUMBER", slot(node, "PARTNUMBER")}}, mfail);
    *mfail = kFailed;
    return dstat;
  }
  w.path.push_back(key);
  PLTstatus dstat = node ? nodeSteps(w, node, mfail) : 0;
  for (const std::string& child : children(node)) {
    if (dstat || *mfail) break;
    dstat = childStep(w, node, child, mfail);
  }
  w.path.pop_back();
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7PrcV5UpdFileEVYD(sysObjSet* vObjMgr, VYDConstString strRootID, integer* mfail) {
  static const char label[] = "x7PrcV5UpdFileEVYD";
  feput_trace_start(label);
  *mfail = 0;
  Walk w(vObjMgr);
  const std::string root = strRootID ? strRootID : "";
  PLTstatus dstat = oiMetaGetDefaultMeta(&w.meta);
  string wb = nullptr;
  int support = 0;
  if (dstat == 0) dstat = _x3GetWorkBenchClass(kSession, 0, kSession, &wb, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _g3CatPrdV5Support(wb, 0, wb, &support, mfail);
  nlsStrFree(wb);
  w.prdSupport = support == 1;
  sysObj* node = sys_objset_obj_get(vObjMgr, root.c_str());
  if (dstat == 0 && *mfail == 0 && !node && root == "ROOT") {
    dstat = evyd::error(vObjMgr, "x7PrcV5UpdFileEVYD001", {}, mfail);
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0) {
    if (root == "ROOT" && w.prdSupport) sys_obj_slot_set(node, "PRDSUPPORT", "1");
    dstat = walkNode(w, root, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

PLTstatus postChild(sysObjSet* objs, sysObj* node, sysObj* child, integer* mfail) {
  const bool components = g7UseCmponentDataModel() != 0;
  const bool component = is(child, "ISCOMPONENT", "1");
  PLTstatus dstat = 0;
  if (is(child, "CREATE_PART_RELATION_ONLY", "1") ||
      (is(child, "CREATE_PRODUCT_AND_PART", "2") && is(child, "CREATE_NEW_RELATION", "1")) ||
      (is(child, "CREATE_MODEL_RELATION_ONLY", "1") && component && components)) {
    ObjectPtr rel = nullptr;
    dstat = x7CreatePartRelationEVYD(child, node, objs, &rel, mfail);
    objDispose(rel);
    if (dstat || *mfail) return dstat;
  }
  if (is(child, "CREATE_MODEL_RELATION_ONLY", "1") && !component && !components)
    dstat = x7CreateModelRelOnlyEVYD(child, node, objs, mfail);
  return dstat;
}

// The post pass below one node; the path guards against a structure that is no tree.
PLTstatus postWalk(sysObjSet* objs, const std::string& key, std::set<std::string>& path, integer* mfail) {
  *mfail = 0;
  sysObj* node = sys_objset_obj_get(objs, key.c_str());
  if (!node || !path.insert(key).second) return 0;
  PLTstatus dstat = 0;
  for (const std::string& k : children(node)) {
    sysObj* child = sys_objset_obj_get(objs, k.c_str());
    if (child) dstat = postChild(objs, node, child, mfail);
    if (dstat == 0 && *mfail == 0) dstat = postWalk(objs, k, path, mfail);
    if (dstat || *mfail) break;
  }
  path.erase(key);
  if (dstat == 0 && *mfail) {
    dstat = evyd::warning(objs, "x7PrcV5UpdateFileEVYDPost001",
                          {{"PARTNUMBER", evyd::slotOr(node, "PARTNUMBER", evyd::kNoPartNumber)}}, mfail);
  }
  *mfail = 0;
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7PrcV5UpdateFileEVYDPost(sysObjSet* vObjMgr, VYDConstString RootID, integer* mfail) {
  static const char label[] = "x7PrcV5UpdateFileEVYDPost";
  feput_trace_start(label);
  std::set<std::string> path;
  PLTstatus dstat = postWalk(vObjMgr, RootID ? RootID : "", path, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
