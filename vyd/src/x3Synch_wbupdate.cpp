// The workbench brought in line after a synchronisation: top-level parts and the models
// below "ROOT" that it does not show yet are dropped onto it, and below each top-level
// part every relation and geometry relation the run created or dropped is expanded or
// removed. The update is best effort: an application failure ends it quietly.
#include <string>
#include <unordered_set>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Synch.h"

using namespace x3synch;
using g0tree::Obj;
using g0tree::Objs;
using g0tree::Str;

namespace {

const char kWB[] = "x7UpdateWB";
const char kGeo[] = "x7ExpGeoInWB";
const char kNode[] = "x7UpdateWBNode";
const char kGenWB[] = "g0GenWB";

// For an object created in the run the identity is read from its result object, otherwise from the
// node itself. Callers make that choice once per object and use it for OBID and DB_NAME alike, so
// that both values come from one source.
std::string fromNodeOrResult(sysObjSet* tree, sysObj* node, const char* name, bool fromResult) {
  return slot(fromResult ? resultOf(tree, node, false) : node, name);
}

// The top-level part nodes: the children of ROOT's relations, a dropped one left out.
std::vector<sysObj*> topLevel(sysObjSet* tree, sysObj* root) {
  // SUBASSRELATIONS is read in two senses: on ROOT it lists the keys of relations, on a relation
  // it is the key of the child. With r1 unchanged and r2 marked DROP below ROOT, only the child of
  // r1 is returned, in list order.
  std::vector<sysObj*> out;
  const std::string list = slot(root, "SUBASSRELATIONS");
  for (int i = 0, n = sys_strlist_len(list.c_str()); i < n; ++i) {
    sysObj* rel = sys_objset_obj_get(tree, sys_strlist_index(list.c_str(), i));
    if (!rel || slot(rel, "OPCODE") == "DROP") continue;  // no longer below ROOT
    if (sysObj* child = sys_objset_obj_get(tree, slot(rel, "SUBASSRELATIONS").c_str())) out.push_back(child);
  }
  return out;
}

// Whether an item display relation of the context shows the object at the top.
bool shownAtTop(SetOfObjects rels, const std::string& obid) {
  for (int i = 0, n = low_set_size(rels); i < n; ++i) {
    auto* rel = static_cast<ObjectPtr>(low_set_get(rels, i));
    if (attr(rel, "Left") != "ROOT") continue;
    ObjectPtr item = nullptr;
    SetOfObjects orig = nullptr;  // both the relation's
    objGetObject(rel, "RightMember", &item);
    if (item) objGetSetOfObjects(item, "g2GIOrigObjSet", &orig);
    // Only the first original object of the item counts, and its Right attribute is compared, not
    // its OBID. A relation without an item or with an empty set is passed over and the search goes
    // on.
    if (low_set_size(orig) > 0 && attr(static_cast<ObjectPtr>(low_set_get(orig, 0)), "Right") == obid) return true;
  }
  return false;
}

// A position still below 0 after the lookup means the OBID is not in the set yet, so a part that
// stands under two top-level nodes is dropped once. A failed lookup adds nothing and its status is
// handed back.
PLTstatus addToDrop(ObjectPtr found, SetOfObjects* drop) {
  int pos = -1;
  PLTstatus dstat = ulyFindObjectInSet(*drop, "OBID", attr(found, "OBID").c_str(), &pos);
  return dstat == 0 && pos < 0 ? ulyCopyObjectToSet(drop, found) : dstat;
}

// The PDM object of a top-level node by its class: a part through the part lookup, a
// CATIA file through the workbench; nothing for another class.
PLTstatus fetchTop(const std::string& clsIn, const std::string& obid, const std::string& db, bool byDb,
                   ObjectPtr* found, integer* mfail) {
  std::string cls = clsIn;
  // An item class is looked up as a part, so this replacement has to come before the test for Part
  // below.
  if (isAtOrBelow(cls, "x0CTItem")) cls = "Part";
  if (isAtOrBelow(cls, "Part")) {
    const char* c = "ProdBI";  // where the part lookups are bound
    return byDb ? _x3GetPrdPartViaObidDb(c, 0, c, obid.c_str(), db.c_str(), nullptr, found, mfail)
                : _x3GetPrdPartObjViaObid(c, 0, c, obid.c_str(), nullptr, found, mfail);
  }
  // Any other class returns status 0 with found left as it was. The caller starts with an empty
  // found and takes that as nothing to drop, not as a failure.
  if (!isAtOrBelow(cls, "x0CTFile")) return 0;
  Obj rel;
  return byDb ? _g3GetObjViaObidAndDB(kGenWB, 0, kGenWB, cls.c_str(), obid.c_str(), db.c_str(), nullptr, nullptr,
                                      nullptr, found, rel.out(), mfail)
              : _g3GetObjectViaObid(kGenWB, 0, kGenWB, cls.c_str(), obid.c_str(), nullptr, nullptr, nullptr, found,
                                    rel.out(), mfail);
}

PLTstatus drop(ObjectPtr wb, const char* window, SetOfObjects items, integer* mfail) {
  return _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb, "CTWkBnchContainsItems", window ? window : "", items, mfail);
}

// What stays the same during one descent, plus the keys of the nodes between the start and the
// current one. onPath is not a list of everything visited: a part used in two branches is walked
// in both, and only a node met again below itself stops the walk.
struct NodeWalk {
  sysObjSet* tree;
  ObjectPtr wb, ctx;
  integer* mfail;
  std::unordered_set<std::string> onPath;
};

// The relation's identity: from its result object when it was created in the run.
struct RelIdent {
  std::string obid, db;
  int matrix = 0;
};
RelIdent relIdent(sysObjSet* tree, sysObj* rel) {
  const bool created = slot(rel, "OPCODE") == "CREATE";
  RelIdent id{fromNodeOrResult(tree, rel, "OBID", created), fromNodeOrResult(tree, rel, "DB_NAME", created)};
  // Only the presence of a matrix index is passed on, not its value: a slot holding "0" or "7"
  // gives 1, an empty one gives 0.
  id.matrix = fromNodeOrResult(tree, rel, "MATRIX_INDEX", created).empty() ? 0 : 1;
  return id;
}

PLTstatus updateNode(NodeWalk& w, sysObj* part, int depth);

// Handles one part in two passes, first the models attached to it, then its sub-assembly
// relations, and calls updateNode for each child it finds. The part's own OBID and DB_NAME are
// read once at the top because both passes send them as the parent side of the call.
PLTstatus nodeSteps(NodeWalk& w, sysObj* part, int depth) {
  integer* mfail = w.mfail;
  const bool created = slot(part, "OPCODE") == "CREATE";
  const std::string pObid = fromNodeOrResult(w.tree, part, "OBID", created);
  const std::string pDb = fromNodeOrResult(w.tree, part, "DB_NAME", created);
  const std::string geo = slot(part, "GEO_REL");
  for (int i = 0, n = sys_strlist_len(geo.c_str()); i < n; ++i) {
    sysObj* g = sys_objset_obj_get(w.tree, sys_strlist_index(geo.c_str(), i));
    sysObj* model = g ? sys_objset_obj_get(w.tree, slot(g, "GEOMETRY").c_str()) : nullptr;
    // For geometry the operation is taken from the model, whereas the second pass below takes it
    // from the relation. The relation's identity still follows the relation's own OPCODE, through
    // relIdent.
    const std::string op = slot(model, "OPCODE");
    if (!model || (op != "DROP" && op != "CREATE")) continue;
    // A change the run did not carry out must not appear on the workbench, so only a result marked
    // "1" goes further.
    if (slot(resultOf(w.tree, model, false), "ACTION_SUCCESS") != "1") continue;
    const RelIdent rel = relIdent(w.tree, g);
    const bool add = op == "CREATE";
    // A created model has its identity in the result object, a dropped one still carries it on its
    // node.
    const std::string mObid = fromNodeOrResult(w.tree, model, "OBID", add);
    const std::string mDb = fromNodeOrResult(w.tree, model, "DB_NAME", add);
    if (mObid.empty()) continue;  // nothing to show or remove by
    // Both functions take the same argument list, so the choice between showing and removing is
    // made once and one call serves both.
    auto send = add ? _x3ExpandModelInstAtClass : _x3DeexpandModelInstAtClass;
    G0_STEP(kNode, add ? "_x3ExpandModelInstAtClass" : "_x3DeexpandModelInstAtClass",
            send(nullptr, 0, w.wb, w.ctx, pObid.c_str(), pDb.c_str(), rel.obid.c_str(), rel.db.c_str(), mObid.c_str(),
                 mDb.c_str(), rel.matrix, mfail));
  }
  const std::string rels = slot(part, "SUBASSRELATIONS");
  for (int i = 0, n = sys_strlist_len(rels.c_str()); i < n; ++i) {
    sysObj* r = sys_objset_obj_get(w.tree, sys_strlist_index(rels.c_str(), i));
    sysObj* child = r ? sys_objset_obj_get(w.tree, slot(r, "SUBASSRELATIONS").c_str()) : nullptr;
    if (!child) continue;
    const std::string op = slot(r, "OPCODE");
    if ((op == "DROP" || op == "CREATE") && slot(resultOf(w.tree, r, false), "ACTION_SUCCESS") == "1") {
      // The child's source is chosen by its own OPCODE, not the relation's: a new relation to a
      // part that existed before reads the part's identity from its node.
      const bool childCreated = slot(child, "OPCODE") == "CREATE";
      const std::string cObid = fromNodeOrResult(w.tree, child, "OBID", childCreated);
      const std::string cDb = fromNodeOrResult(w.tree, child, "DB_NAME", childCreated);
      const RelIdent rel = relIdent(w.tree, r);
      const bool add = op == "CREATE";
      auto send = add ? _x3ExpandInstanceAtClass : _x3DeexpandInstanceAtClass;
      // Without an OBID on both ends the instance cannot be named, so the call is left out, but
      // the walk still goes on below the child.
      if (!cObid.empty() && !pObid.empty())
        G0_STEP(kNode, add ? "_x3ExpandInstanceAtClass" : "_x3DeexpandInstanceAtClass",
                send(nullptr, 0, w.wb, w.ctx, pObid.c_str(), pDb.c_str(), rel.obid.c_str(), rel.db.c_str(),
                     cObid.c_str(), cDb.c_str(), rel.matrix, mfail));
    }
    // This stands outside the test above, so the walk also goes through unchanged relations and
    // reaches changes deeper down. Coming after the call, it expands a new child below its parent
    // before anything below that child is handled.
    G0_STEP(kNode, kNode, updateNode(w, child, depth + 1));
  }
  return 0;
}

PLTstatus updateNode(NodeWalk& w, sysObj* part, int depth) {
  const char* k = sys_objset_objkey_get(w.tree, part);
  const std::string key = k ? k : "";
  // The insertion fails when the key is already on the path. For A above B above A, the third step
  // finds A present, sets mfail and returns status 0, which makes it an application failure and
  // not a platform error. The early return leaves the key in place, since it belongs to the
  // ancestor that is still being walked.
  if (depth > kMaxDepth || !w.onPath.insert(key).second) {
    feput_trace(kNode, "node [%s] is met again below itself or too deep", key.c_str());
    *w.mfail = kFailed;
    return 0;
  }
  PLTstatus dstat = nodeSteps(w, part, depth);
  // Taken off whatever nodeSteps returned, so that the same node can be walked again in a sibling
  // branch.
  w.onPath.erase(key);
  return dstat;
}

// What one update holds, released on every way out.
struct Update {
  Obj wb, ctx;
  // The window that was current before the update is kept here and not in updateSteps, so that
  // x7UpdateWB can put it back after any early return.
  Str wbWindow, earlier;
  Objs dropped;
};

// Collects the top-level objects that the context does not show yet and drops them in one call. A
// missing OBID on any node ends it before that call, so nodes collected earlier are not dropped
// either.
PLTstatus topLevelDrop(sysObjSet* tree, const std::vector<sysObj*>& tops, Update& u, integer* mfail) {
  SetOfObjects rels = nullptr;  // the context's
  if (!tops.empty()) G0_CALL(kWB, "g2GnItDpList", objGetSetOfObjects(u.ctx.p, "g2GnItDpList", &rels));
  const bool useDb = isOn("VYD_USE_DB_NAME");
  for (sysObj* node : tops) {
    // An OBID on the node itself decides the source of all three values: if it is there, class and
    // database are read from the node too, otherwise all come from the result object.
    const bool own = !slot(node, "OBID").empty();
    const std::string obid = fromNodeOrResult(tree, node, "OBID", !own);
    if (obid.empty()) {
      feput_trace(kWB, "No valid Root-obid set!!!!!");
      *mfail = kFailed;  // ends the update, nothing dropped
      return 0;
    }
    if (shownAtTop(rels, obid)) {
      feput_trace(kWB, "Found OBID [%s]", obid.c_str());
      continue;
    }
    const std::string cls = fromNodeOrResult(tree, node, "CLASSNAME", !own);
    const std::string db = fromNodeOrResult(tree, node, "DB_NAME", !own);
    Obj found;
    // The database name is used only when VYD_USE_DB_NAME is on and the node gives one; otherwise
    // the lookup goes by OBID alone.
    G0_STEP(kWB, "fetch", fetchTop(cls, obid, db, useDb && !db.empty(), found.out(), mfail));
    if (found.p) G0_CALL(kWB, "ulyCopyObjectToSet", addToDrop(found.p, &u.dropped.p));
  }
  if (u.dropped.size() == 0) return 0;
  G0_STEP(kWB, "_g3DropOnGenWB", drop(u.wb.p, u.wbWindow.p, u.dropped.p, mfail));
  // The context read before the drop no longer matches the workbench, so it is released and read
  // again. rels belongs to the old context and must not be used after this line.
  u.ctx.reset();
  return _g3ReStoreCtx(kGenWB, 0, kGenWB, u.ctx.out(), mfail);
}

// The order matters: the window has to be current before anything is dropped, and the top-level
// parts have to be on the workbench before the walk expands instances below them.
PLTstatus updateSteps(sysObjSet* tree, Update& u, integer* mfail) {
  G0_STEP(kWB, "_g3GlobPtrGet", _g3GlobPtrGet(kGenWB, 0, kGenWB, "x0WkBnch", u.wb.out(), mfail));
  // No workbench is not a failure: the update ends with status 0 and the current window untouched.
  if (!u.wb.p) {
    feput_trace(kWB, "No WorkBenchObject");
    return 0;
  }
  G0_STEP(kWB, "_g3GlobVarGet", _g3GlobVarGet(kGenWB, 0, kGenWB, "x0WBInfo", "g0CatWBId", u.wbWindow.out(), mfail));
  string current = nullptr;  // the platform's
  G0_CALL(kWB, "smGetSessionCurWindowId", smGetSessionCurWindowId(&current));
  // The string belongs to the platform and the next call changes the current window, so a copy is
  // taken first.
  u.earlier.reset(current ? nlsStrDup(current) : nullptr);
  G0_CALL(kWB, "smSetSessionCurWindowId", smSetSessionCurWindowId(u.wbWindow.p));
  sysObj* root = sys_objset_obj_get(tree, "ROOT");
  if (!root) {
    feput_trace(kWB, "No root object");
    return 0;
  }
  G0_STEP(kWB, "_g3ReStoreCtx", _g3ReStoreCtx(kGenWB, 0, kGenWB, u.ctx.out(), mfail));
  const std::vector<sysObj*> tops = topLevel(tree, root);
  G0_STEP(kWB, "top level", topLevelDrop(tree, tops, u, mfail));
  G0_STEP(kWB, kGeo, x7ExpGeoInWB(tree, mfail));
  // Built only now because topLevelDrop may replace u.ctx; a pointer taken earlier would refer to
  // the released context.
  NodeWalk w{tree, u.wb.p, u.ctx.p, mfail, {}};
  for (sysObj* node : tops) G0_STEP(kWB, kNode, updateNode(w, node, 0));
  // Stored after the last node, because the expand and de-expand calls were all given this
  // context.
  G0_STEP(kWB, "_g3StoreCtx", _g3StoreCtx(kGenWB, 0, kGenWB, u.ctx.p, mfail));
  return uiActivateBrowserWindow();
}

}  // namespace

// Entry for a single node and what lies below it, with a fresh path and depth 0. ctxObj is not
// among the required arguments and is passed on as it comes.
extern "C" PLTstatus x7UpdateWBNode(sysObjSet* vObjMgr, sysObj* vActObj, ObjectPtr WkBnchObj, ObjectPtr ctxObj,
                                    integer* mfail) {
  g0tree::Args args(kNode, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vActObj, "vActObj").need(WkBnchObj, "WkBnchObj").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  *mfail = 0;
  NodeWalk w{vObjMgr, WkBnchObj, ctxObj, mfail, {}};
  return updateNode(w, vActObj, 0);
}

// Compares the models in ROOT's GEO_REL with those the root item already represents and drops the
// difference in one call at the end. Any return before that call leaves the workbench as it was.
extern "C" PLTstatus x7ExpGeoInWB(sysObjSet* vObjMgr, integer* mfail) {
  g0tree::Args args(kGeo, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  *mfail = 0;
  sysObj* root = sys_objset_obj_get(vObjMgr, "ROOT");
  const std::string geo = slot(root, "GEO_REL");
  if (sys_strlist_len(geo.c_str()) == 0) return 0;
  Obj rootItem;
  PLTstatus dstat = _g3GetRootItem(kGenWB, 0, kGenWB, rootItem.out(), mfail);
  if (dstat || *mfail) return dstat;
  std::unordered_set<std::string> shown;
  // The set is the root item's own, so it is only read here, while rootItem still holds the item.
  SetOfObjects reps = nullptr;  // the item's
  if (rootItem.p) objGetSetOfObjects(rootItem.p, "g0ModRepObjSet", &reps);
  for (int i = 0, n = low_set_size(reps); i < n; ++i) {
    ObjectPtr model = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(reps, i)), "g0ModRepOrig", &model);
    if (model) shown.insert(attr(model, "OBID"));
  }
  Objs dropSet;
  for (int i = 0, n = sys_strlist_len(geo.c_str()); i < n; ++i) {
    sysObj* g = sys_objset_obj_get(vObjMgr, sys_strlist_index(geo.c_str(), i));
    sysObj* model = g ? sys_objset_obj_get(vObjMgr, slot(g, "GEOMETRY").c_str()) : nullptr;
    sysObj* res = resultOf(vObjMgr, model, false);
    // Decided slot by slot: a slot that exists on the model wins even when it is empty, and the
    // result object is asked only when the model lacks the slot.
    auto pick = [&](const char* name) { return slot(sys_obj_slot_exists(model, name) ? model : res, name); };
    const std::string obid = pick("OBID");
    // One model without an OBID ends the whole call: if the second of three lacks it, the first,
    // already collected, is not dropped either.
    if (obid.empty()) {
      feput_trace(kGeo, "OBID is NULL, do nothing.");
      return 0;
    }
    if (shown.count(obid)) continue;
    const std::string db = pick("DB_NAME"), cls = pick("CLASSNAME");
    if (cls.empty()) {
      feput_trace(kGeo, "CLASSNAME is NULL, do nothing.");
      return 0;
    }
    Obj found, rel;
    dstat = _g3GetObjViaObidAndDB(kGenWB, 0, kGenWB, cls.c_str(), obid.c_str(), db.c_str(), nullptr, nullptr, nullptr,
                                  found.out(), rel.out(), mfail);
    if (dstat || *mfail) return dstat;
    if (found.p && (dstat = ulyCopyObjectToSet(&dropSet.p, found.p)) != 0) return dstat;
  }
  if (dropSet.size() == 0) return 0;
  Obj wb;
  Str window;
  dstat = _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb.out(), mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _g3GlobVarGet(kGenWB, 0, kGenWB, "x0WBInfo", "g0CatWBId", window.out(), mfail);
  if (dstat == 0 && *mfail == 0) dstat = drop(wb.p, window.p, dropSet.p, mfail);
  return dstat;
}

// Clears mfail before returning, so a caller learns of an application failure only through the
// trace; a platform status is still returned.
extern "C" PLTstatus x7UpdateWB(sysObjSet* vObjMgr, integer* mfail) {
  g0tree::Args args(kWB, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kWB);
  *mfail = 0;
  Update u;
  PLTstatus dstat = updateSteps(vObjMgr, u, mfail);
  if (*mfail) feput_trace(kWB, "the update ended early: %d", static_cast<int>(*mfail));
  *mfail = 0;
  // Runs after success and failure alike. A failure to switch back is reported only if the update
  // itself had status 0, so the first error is kept.
  if (u.earlier.p) {
    PLTstatus back = smSetSessionCurWindowId(u.earlier.p);
    if (dstat == 0) dstat = back;
  }
  feput_trace_end(kWB, dstat, *mfail);
  return dstat;
}
