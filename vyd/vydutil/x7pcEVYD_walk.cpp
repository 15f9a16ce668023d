// The two walks of the e-variant update over the saved product tree from "ROOT": the
// driver hands each node's product and each child to the handler of its kind, depth
// first; the post pass makes the part and model relations the children's opcodes ask
// for. The driver itself reports nothing; a key met again on its own path is a cycle.
//
// The structure comes from the CAD side: its depth is its own choice, so both walks keep
// their path on the heap, never on the machine stack. A key listed under several parents
// is walked once per parent (the handlers write into the nodes, and a later walk may take
// other branches), so a structure that shares its subtrees level by level doubles its
// work with every level: one run takes at most VYD_EVYD_MAX_VISITS steps (children
// taken from a SUBASSEMBLIES list, both walks together) and ends with an error past them.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "plt/cfg.h"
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
constexpr long kDefaultVisits = 1000000;
// The steps a run has taken so far, kept in the update data itself: it lives and goes
// with the run, and the post pass draws on what the driver left.
const char kRunState[] = "\x01" "EVYD_RUN";
const char kVisitsSlot[] = "VISITS";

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

// The budget of one run and what of it is used. The driver starts the run's count, the
// post pass goes on from it; a value that is no positive number is taken as not set.
class Budget {
 public:
  Budget(sysObjSet* objs, bool runStarts) {
    string v = nullptr;
    if (cfgGetValue("VYD_EVYD_MAX_VISITS", &v) == 0 && v && *v) {
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(v, &end, 10);
      if (errno == 0 && *end == '\0' && n > 0) limit_ = n;
    }
    state_ = sys_objset_obj_get(objs, kRunState);
    if (!state_) sys_objset_obj_create(objs, kRunState, &state_);
    if (!runStarts) used_ = std::min(std::max(std::strtol(slot(state_, kVisitsSlot).c_str(), nullptr, 10), 0L), limit_);
  }
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;
  ~Budget() { sys_obj_slot_set(state_, kVisitsSlot, std::to_string(used_).c_str()); }
  // One more step; false once the run has taken all it may.
  bool take() {
    if (used_ >= limit_) return false;
    ++used_;
    return true;
  }
  // The error that ends the run, with mfail 1001.
  PLTstatus exhausted(sysObjSet* objs, const char* id, integer* mfail) const {
    PLTstatus dstat = evyd::error(objs, id, {{"VISITS", std::to_string(limit_)}}, mfail);
    *mfail = kFailed;
    return dstat;
  }

 private:
  long limit_ = kDefaultVisits;
  long used_ = 0;
  sysObj* state_ = nullptr;
};

// One node on the path of a walk: its children copied when it was entered, the next one
// to take, and whether a step below it failed.
struct Level {
  std::string key;
  sysObj* node;
  std::vector<std::string> children;
  size_t next = 0;
  bool failed = false;
};

// A walk's path: the levels in order, and their keys for the cycle test.
struct Path {
  std::vector<Level> levels;
  std::unordered_set<std::string> keys;
  bool holds(const std::string& key) const { return keys.count(key) != 0; }
  void push(const std::string& key, sysObj* node) {
    keys.insert(key);
    levels.push_back(Level{key, node, children(node)});
  }
  void pop() {
    keys.erase(levels.back().key);
    levels.pop_back();
  }
};

// What the driver does with a child, by the first rule of its class that applies.
enum class Rule { kSkip, kWalk, kSubAssembly, kFile, kCatPart, kDrawing, kProduct, kUnsupported };

// One run of the driver: the schema, product support and the data model (neither changes
// during a run), the rule of each class met, the path walked and the budget.
struct Walk {
  explicit Walk(sysObjSet* o) : objs(o), budget(o, true) {}
  sysObjSet* objs;
  MetaPtr meta = nullptr;
  bool prdSupport = false;
  bool components = g7UseCmponentDataModel() != 0;
  std::unordered_map<std::string, Rule> rules;
  Path path;
  Budget budget;
  bool under(const std::string& cls, const char* parent) const {
    return g7IsUnderParent(meta, cls.c_str(), parent) != 0;
  }
  // The class's rule, looked up in the schema once per run.
  Rule rule(const std::string& cls) {
    auto [at, added] = rules.try_emplace(cls, Rule::kUnsupported);
    if (!added) return at->second;
    if (cls.empty()) at->second = Rule::kSkip;
    else if (cls == "ROOT") at->second = Rule::kWalk;
    else if (under(cls, "x0CTItem") || under(cls, "Part")) at->second = Rule::kSubAssembly;
    else if (under(cls, "x0CTMod")) at->second = Rule::kFile;
    else if (under(cls, "x0CatPrt")) at->second = Rule::kCatPart;
    else if (under(cls, "x0CatDrw")) at->second = Rule::kDrawing;
    else if (under(cls, "x0CatPrd")) at->second = Rule::kProduct;
    return at->second;
  }
};

// The node's own product and part steps.
PLTstatus nodeSteps(Walk& w, sysObj* node, integer* mfail) {
  sysObj* product = sys_objset_obj_get(w.objs, slot(node, "PRODUCT").c_str());
  if (is(node, "VIRTUALROOT", "1")) {
    if (w.prdSupport && product) return x7PrcV5CatPrdWBSessEVYD(w.objs, node, product, mfail);
    return 0;
  }
  PLTstatus dstat = 0;
  if (product && w.components && is(node, "ISCOMPONENT", "1"))
    dstat = x7PrcV5CatCmpEVYD(w.objs, node, product, mfail);
  else if (product && w.prdSupport)
    dstat = x7PrcV5CatPrdEVYD(w.objs, node, product, mfail);
  if (dstat || *mfail) return dstat;
  return x7ProcessV5PartEVYD(w.objs, node, product, mfail);
}

// Into a node: a key already on the path is a cycle; else its own steps run and its
// children are taken next.
PLTstatus enter(Walk& w, const std::string& key, integer* mfail) {
  sysObj* node = sys_objset_obj_get(w.objs, key.c_str());
  if (w.path.holds(key)) {
    // The structure is not a tree: its walk would never end.
    PLTstatus dstat = evyd::error(w.objs, "x7PrcV5UpdFileEVYD002", {{"PARTNUMBER", slot(node, "PARTNUMBER")}}, mfail);
    *mfail = kFailed;
    return dstat;
  }
  PLTstatus dstat = node ? nodeSteps(w, node, mfail) : 0;
  w.path.push(key, node);
  return dstat;
}

// A child by the rule of its class; the rules that walk on enter it.
PLTstatus childStep(Walk& w, sysObj* node, const std::string& key, integer* mfail) {
  sysObj* child = sys_objset_obj_get(w.objs, key.c_str());
  PLTstatus dstat = 0;
  switch (w.rule(slot(child, "CLASSNAME"))) {
    case Rule::kSkip:
      return 0;
    case Rule::kWalk:
      return enter(w, key, mfail);
    case Rule::kSubAssembly:
      dstat = x7PrcV5SubAssEVYD(w.objs, node, child, mfail);
      return dstat || *mfail ? dstat : enter(w, key, mfail);
    case Rule::kFile:
      return x7PrcV5CTFileEVYD(w.objs, node, child, mfail);
    case Rule::kCatPart:
      return x7PrcV5CatPrtEVYD(w.objs, node, child, mfail);
    case Rule::kDrawing:
      return x7PrcV5CatDrwEVYD(w.objs, node, child, mfail);
    case Rule::kProduct:
      if (!is(child, "PART_OF_BLACKBOX", "+") || !is(child, "UPD_PRODUCT", "1")) break;
      dstat = x7PrcV5CatPrdEVYD(w.objs, node, child, mfail);
      return dstat || *mfail ? dstat : enter(w, key, mfail);
    case Rule::kUnsupported:
      break;
  }
  feput_trace("x7PrcV5UpdFileEVYD", "Unsupported item in file: %s", slot(child, "PARTNUMBER").c_str());
  return 0;
}

// Depth first from the root: a status or a failure anywhere ends every level.
PLTstatus walkFrom(Walk& w, const std::string& root, integer* mfail) {
  PLTstatus dstat = enter(w, root, mfail);
  while (dstat == 0 && *mfail == 0 && !w.path.levels.empty()) {
    Level& level = w.path.levels.back();
    if (level.next >= level.children.size()) {
      w.path.pop();
      continue;
    }
    const std::string key = level.children[level.next++];
    if (!w.budget.take()) return w.budget.exhausted(w.objs, "x7PrcV5UpdFileEVYD003", mfail);
    dstat = childStep(w, level.node, key, mfail);
  }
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
    dstat = walkFrom(w, root, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

PLTstatus postChild(sysObjSet* objs, bool components, sysObj* node, sysObj* child, integer* mfail) {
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

// Into a node of the post pass: a missing node or one on the path yields nothing.
void enterPost(sysObjSet* objs, Path& path, const std::string& key) {
  sysObj* node = sys_objset_obj_get(objs, key.c_str());
  if (node && !path.holds(key)) path.push(key, node);
}

// A level whose loop a failure ended says so below its part number; the enclosing levels
// go on. Its status, a text that could not be added, ends the pass.
PLTstatus leavePost(sysObjSet* objs, Path& path, integer* mfail) {
  const Level& level = path.levels.back();
  PLTstatus dstat = 0;
  if (level.failed)
    dstat = evyd::warning(objs, "x7PrcV5UpdateFileEVYDPost001",
                          {{"PARTNUMBER", evyd::slotOr(level.node, "PARTNUMBER", evyd::kNoPartNumber)}}, mfail);
  *mfail = 0;
  path.pop();
  return dstat;
}

PLTstatus postFrom(sysObjSet* objs, const std::string& root, integer* mfail) {
  Budget budget(objs, false);
  const bool components = g7UseCmponentDataModel() != 0;
  Path path;
  enterPost(objs, path, root);
  PLTstatus dstat = 0;
  while (dstat == 0 && !path.levels.empty()) {
    Level& level = path.levels.back();
    if (level.failed || level.next >= level.children.size()) {
      dstat = leavePost(objs, path, mfail);
      continue;
    }
    const std::string key = level.children[level.next++];
    if (!budget.take()) return budget.exhausted(objs, "x7PrcV5UpdateFileEVYDPost002", mfail);
    if (sysObj* child = sys_objset_obj_get(objs, key.c_str())) dstat = postChild(objs, components, level.node, child, mfail);
    if (dstat == 0 && *mfail) level.failed = true;
    else if (dstat == 0) enterPost(objs, path, key);
  }
  *mfail = 0;
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7PrcV5UpdateFileEVYDPost(sysObjSet* vObjMgr, VYDConstString RootID, integer* mfail) {
  static const char label[] = "x7PrcV5UpdateFileEVYDPost";
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = postFrom(vObjMgr, RootID ? RootID : "", mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
