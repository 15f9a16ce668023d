// The instance synchronisation of a viewer exchange set before a PLMXML file: every item
// met more than once in the walk from "ROOT" gets, in every occurrence, the relations and
// document components by name that only other occurrences had, since the file shares one
// reference line per item. Items are told apart by part and description together.
//
// The instance index is a second object manager: one index object per item, keyed as the
// writer keys its references, with a slot "INST:name" per instance name and "COMP:name" per
// component name (the key of the object that first supplied it) and the lists of those
// names in the order met; its object "ROOT" lists the items met more than once. The names
// stand in the lists as list elements, so that no name breaks a list or takes the place
// of one. The walk keeps its own stack: no depth of a structure reaches the machine's.
//
// An item object met again once its first walk has closed, with no relation below it left
// out as leading back up, would record nothing new a second time: its names are in the
// index already. What such a walk adds is only that every item below it is met again, so
// those are listed without the walk, and the recording grows with the objects of the set
// rather than with the occurrences of a structure that shares its uses level by level.
#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_budget.h"
#include "vyd/vydutil/x7toView_text.h"

using x7view::itemKey;
using x7view::listElement;
using x7view::ListElements;

namespace {

const char kMultipleUse[] = "MULTIPLE_USE";
constexpr PLTstatus kNoList = 20;  // the status of a MULTIPLE_USE that is no list
// An index object listed in MULTIPLE_USE already, so that listing it costs no search.
const char kListed[] = "MET_AGAIN";

bool same(const char* a, const char* b) { return a && b && std::string_view(a) == b; }
const char* slot(sysObj* o, const char* name) { return o ? sys_obj_slotvalue_get(o, name) : nullptr; }
bool empty(const char* v) { return !v || !*v; }
std::string keyOf(sysObj* item) { return itemKey(slot(item, "EDESC_ID"), slot(item, "DESCRIPTION")); }

// The name under which a relation matches: its instance name, with "#" and the position
// index where it has one.
std::string instanceName(sysObj* rel) {
  const char* n = slot(rel, "INSTANCE_NAME");
  std::string name = n ? n : "";
  // Most relations have no position index: its absence spares the read of USE_HASH.
  if (!name.empty())
    if (const char* index = slot(rel, "MATRIX_INDEX"); !empty(index) && !same(slot(rel, "USE_HASH"), "0"))
      (name += '#') += index;
  return listElement(name);
}

std::string componentName(sysObj* doc) {
  const char* n = slot(doc, "DOCREL_DESC");
  if (empty(n)) n = slot(doc, "DESCRIPTION");
  return listElement(n ? n : "");
}

// The two kinds of names an index object holds: the list slot of the occurrence and of
// the index object, and the prefix of the index object's slot for one name.
struct Kind {
  const char* list;
  const char* prefix;
  std::string (*nameOf)(sysObj*);
};
const Kind kRelations{"SUBASSRELATIONS", "INST:", instanceName};
const Kind kComponents{"DOCCOMS", "COMP:", componentName};

// Each key of the occurrence's list that names an object, by name, into the index object
// unless the index names a living object for that name already. `found`, where given,
// gets the object of every key (null for none) in the list's order, so that the walk
// goes on through the relations without looking their keys up again.
void recordNames(sysObjSet* mgr, sysObj* occurrence, sysObj* index, const Kind& kind,
                 std::vector<sysObj*>* found = nullptr) {
  const ListElements keys(slot(occurrence, kind.list));
  if (found) found->reserve(static_cast<size_t>(keys.size()));
  std::string name;
  for (int i = 0; i < keys.size(); ++i) {
    sysObj* o = sys_objset_obj_get(mgr, keys[i]);
    if (found) found->push_back(o);
    if (!o) continue;
    const std::string element = kind.nameOf(o);
    name.assign(kind.prefix).append(element);
    const char* known = slot(index, name.c_str());
    if (!empty(known) && sys_objset_obj_get(mgr, known)) continue;
    if (!known) sys_obj_slot_append(index, kind.list, element.c_str());
    sys_obj_slot_set(index, name.c_str(), keys[i]);
  }
}

// Appends to the occurrence's list the keys of the names that it lacks, when the counts
// differ.
void bringUp(sysObjSet* mgr, sysObj* occurrence, sysObj* index, const Kind& kind) {
  const char* own = slot(occurrence, kind.list);
  const char* all = slot(index, kind.list);
  if (sys_strlist_len(own ? own : "") == sys_strlist_len(all ? all : "")) return;
  const ListElements keys(own), names(all);
  std::unordered_set<std::string> has;
  has.reserve(static_cast<size_t>(keys.size()));
  for (int i = 0; i < keys.size(); ++i)
    if (sysObj* o = sys_objset_obj_get(mgr, keys[i])) has.insert(kind.nameOf(o));
  std::string name;
  for (int i = 0; i < names.size(); ++i) {
    if (has.count(names[i])) continue;
    name = kind.prefix;
    name += names[i];
    const char* key = slot(index, name.c_str());
    sys_obj_slot_append(occurrence, kind.list, key ? key : "");
  }
}

PLTstatus argumentMissing(const char* label) { return uiShowFatalError(PLT_ERR_ARG, "argument", label, __LINE__); }

// The item of an index object met again: listed in MULTIPLE_USE once. `again`: where the
// walk gathers the items met again, to list them at once when it ends; appended one by
// one, the growing list would be read whole for every item of a large structure. Null
// appends each at once.
void metAgain(sysObjSet* indexSet, sysObj* index, const std::string& key, std::string* again) {
  if (sys_obj_slot_exists(index, kListed)) return;
  sysObj* root = sys_objset_obj_get(indexSet, "ROOT");
  if (!root) sys_objset_obj_create(indexSet, "ROOT", &root);
  if (again) ((again->append(again->empty() ? "{" : " {")) += key) += '}';
  else sys_obj_slot_append(root, kMultipleUse, key.c_str());
  sys_obj_slot_set(index, kListed, "1");
}

// One occurrence into the index. `rels`: where the walk takes the item's relation
// objects, as recordNames finds them.
PLTstatus storeNode(sysObjSet* mgr, sysObjSet* indexSet, sysObj* item, std::string* again,
                    std::vector<sysObj*>* rels = nullptr) {
  static const char label[] = "x7StoreInstancesNode";
  const std::string key = keyOf(item);
  sysObj* index = sys_objset_obj_get(indexSet, key.c_str());
  if (index) metAgain(indexSet, index, key, again);
  else sys_objset_obj_create(indexSet, key.c_str(), &index);
  if (!index) return uiShowFatalError(PLT_ERR_ARG, "index object", label, __LINE__);
  recordNames(mgr, item, index, kRelations, rels);
  recordNames(mgr, item, index, kComponents);
  return 0;
}

// An item met again whose walk closed without leaving a relation out: it and every item
// below it are met again, in the order a walk would meet them. Below an item whose items
// are all listed already nothing is left to list, so `listedBelow` keeps those, and each
// item is gone through here once however often it is met. All of them were recorded by
// the first walk; the names they would record again are in the index already.
PLTstatus metAgainBelow(sysObjSet* mgr, sysObjSet* indexSet, sysObj* item, std::string* again,
                        std::unordered_set<sysObj*>& listedBelow) {
  static const char label[] = "x7StoreInstancesRec";
  auto list = [&](sysObj* o) -> PLTstatus {
    const std::string key = keyOf(o);
    sysObj* index = sys_objset_obj_get(indexSet, key.c_str());
    if (!index) return uiShowFatalError(PLT_ERR_ARG, "index object", label, __LINE__);
    metAgain(indexSet, index, key, again);
    return 0;
  };
  PLTstatus dstat = list(item);
  if (dstat || !listedBelow.insert(item).second) return dstat;
  struct Down {
    ListElements rels;
    int next;
  };
  std::vector<Down> path;
  path.push_back(Down{ListElements(slot(item, "SUBASSRELATIONS")), 0});
  while (dstat == 0 && !path.empty()) {
    Down& d = path.back();
    if (d.next == d.rels.size()) {
      path.pop_back();
      continue;
    }
    const char* childKey = slot(sys_objset_obj_get(mgr, d.rels[d.next++]), "SUBASSRELATIONS");
    sysObj* child = childKey ? sys_objset_obj_get(mgr, childKey) : nullptr;
    if (!child || !listedBelow.insert(child).second) continue;
    dstat = list(child);
    path.push_back(Down{ListElements(slot(child, "SUBASSRELATIONS")), 0});
  }
  return dstat;
}

// The items met again, gathered by the walk, after what MULTIPLE_USE lists already.
void listMetAgain(sysObjSet* indexSet, const std::string& again) {
  if (again.empty()) return;
  sysObj* root = sys_objset_obj_get(indexSet, "ROOT");
  const char* had = slot(root, kMultipleUse);
  if (!had || !*had) {
    sys_obj_slot_set(root, kMultipleUse, again.c_str());
    return;
  }
  std::string all(had);
  (all += ' ') += again;
  sys_obj_slot_set(root, kMultipleUse, all.c_str());
}

}  // namespace

extern "C" {

PLTstatus x7StoreInstancesNode(sysObjSet* vObjMgr, sysObjSet* vNewObjMgr, sysObj* vActObj, integer* mfail) {
  static const char label[] = "x7StoreInstancesNode";
  if (!vObjMgr || !vNewObjMgr || !mfail) return argumentMissing(label);
  *mfail = 0;
  if (!vActObj) return 0;
  return storeNode(vObjMgr, vNewObjMgr, vActObj, nullptr);
}

PLTstatus x7StoreInstancesRec(sysObjSet* vObjMgr, sysObjSet* vNewObjMgr, sysObj* vParentObj, integer* mfail) {
  static const char label[] = "x7StoreInstancesRec";
  if (!vObjMgr || !vNewObjMgr || !mfail) return argumentMissing(label);
  *mfail = 0;
  if (!vParentObj) return 0;
  // Depth first, an item before its children; an item reached through several relations
  // is recorded once for each. A relation back to an item of the path is left out, and
  // every item above it on the path keeps that mark (`cut`) when its walk closes.
  struct Level {
    sysObj* item;
    std::vector<sysObj*> rels;
    size_t next;
    bool cut;
  };
  std::vector<Level> levels;
  std::unordered_set<sysObj*> onPath, closed, listedBelow;  // closed: walked whole, no relation left out
  x7view::WalkBudget budget(vObjMgr);
  std::string again;
  std::vector<sysObj*> rels;
  PLTstatus dstat = storeNode(vObjMgr, vNewObjMgr, vParentObj, &again, &rels);
  if (dstat == 0) {
    levels.push_back({vParentObj, std::move(rels), 0, false});
    onPath.insert(vParentObj);
  }
  while (dstat == 0 && *mfail == 0 && !levels.empty()) {
    Level& top = levels.back();
    if (top.next == top.rels.size()) {
      const bool cut = top.cut;
      onPath.erase(top.item);
      if (!cut) closed.insert(top.item);
      levels.pop_back();
      if (cut && !levels.empty()) levels.back().cut = true;
      continue;
    }
    sysObj* rel = top.rels[top.next++];
    const char* childKey = slot(rel, "SUBASSRELATIONS");
    sysObj* child = childKey ? sys_objset_obj_get(vObjMgr, childKey) : nullptr;
    if (!child) continue;
    if (onPath.count(child)) {
      feput_trace(label, "Item [%s] is below itself, left out", childKey);
      top.cut = true;
      continue;
    }
    if (!budget.take()) {
      dstat = x7view::tooManyOccurrences(label, budget.limit() + 1, mfail);
      break;
    }
    if (closed.count(child)) {
      dstat = metAgainBelow(vObjMgr, vNewObjMgr, child, &again, listedBelow);
      continue;
    }
    onPath.insert(child);
    rels.clear();
    dstat = storeNode(vObjMgr, vNewObjMgr, child, &again, &rels);
    levels.push_back({child, std::move(rels), 0, false});
  }
  listMetAgain(vNewObjMgr, again);
  return dstat;
}

PLTstatus x7SyncObject(sysObjSet* vObjMgr, sysObj* vActObj, sysObjSet* vNewObjMgr, sysObj* vMultiObj,
                       integer* mfail) {
  static const char label[] = "x7SyncObject";
  if (!vObjMgr || !vNewObjMgr || !mfail) return argumentMissing(label);
  *mfail = 0;
  if (!vActObj || !vMultiObj) return 0;
  bringUp(vObjMgr, vActObj, vMultiObj, kRelations);
  bringUp(vObjMgr, vActObj, vMultiObj, kComponents);
  return 0;
}

PLTstatus x7SyncMultiInstances(sysObjSet* vObjMgr, sysObjSet* vNewObjMgr, integer* mfail) {
  static const char label[] = "x7SyncMultiInstances";
  if (!vObjMgr || !vNewObjMgr || !mfail) return argumentMissing(label);
  *mfail = 0;
  const ListElements multiple(slot(sys_objset_obj_get(vNewObjMgr, "ROOT"), kMultipleUse));
  if (multiple.broken()) {
    feput_trace(label, "%s is no list", kMultipleUse);
    return kNoList;
  }
  if (multiple.size() == 0) return 0;
  // Each listed key with its index object, found once here rather than again for every
  // object of the set that bears it.
  std::unordered_map<std::string_view, sysObj*> listed;
  listed.reserve(static_cast<size_t>(multiple.size()));
  for (int i = 0; i < multiple.size(); ++i) listed.emplace(multiple[i], sys_objset_obj_get(vNewObjMgr, multiple[i]));
  feput_trace(label, "%d items used more than once", multiple.size());
  // The objects in the order of their memory rather than of their keys' hashes: a set
  // larger than the cache is then read in passes that the processor sees coming. The
  // order does not change what an object gets.
  std::vector<sysObj*> objects;
  objects.reserve(static_cast<size_t>(sys_objset_obj_count(vObjMgr)));
  sysHTabGenCursor* cursor = nullptr;
  while (sys_objset_cursor_next(vObjMgr, &cursor)) objects.push_back(sys_objset_obj_cget(cursor));
  sys_objset_cursor_rm(&cursor);
  std::sort(objects.begin(), objects.end(), std::less<sysObj*>());
  PLTstatus dstat = 0;
  for (size_t i = 0; dstat == 0 && i < objects.size(); ++i) {
    sysObj* obj = objects[i];
    const char* description = slot(obj, "DESCRIPTION");
    if (empty(description)) continue;
    const auto index = listed.find(itemKey(slot(obj, "EDESC_ID"), description));
    if (index != listed.end()) dstat = x7SyncObject(vObjMgr, obj, vNewObjMgr, index->second, mfail);
  }
  return dstat;
}

PLTstatus x7SyncInstances(sysObjSet* vObjMgr, integer* mfail) {
  static const char label[] = "x7SyncInstances";
  if (!vObjMgr || !mfail) return argumentMissing(label);
  *mfail = 0;
  feput_trace_start(label);
  sysObjSet* index = sys_objset_create_blocks();
  PLTstatus dstat = x7StoreInstancesRec(vObjMgr, index, sys_objset_obj_get(vObjMgr, "ROOT"), mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7SyncMultiInstances(vObjMgr, index, mfail);
  sys_objset_rm(&index);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // extern "C"
