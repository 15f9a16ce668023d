// The instance synchronisation of a viewer exchange set before a PLMXML file: every item
// met more than once in the walk from "ROOT" gets, in every occurrence, the relations and
// document components by name that only other occurrences had, since the file shares one
// reference line per item. Items are told apart by part and description together.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_text.h"

using x7view::itemKey;
using x7view::listOf;

namespace {

bool same(const char* a, const char* b) { return a && b && std::string(a) == b; }
const char* slot(sysObj* o, const char* name) { return sys_obj_slotvalue_get(o, name); }
bool empty(const char* v) { return !v || !*v; }

// By name, the key of the object that first supplied it, and the names in the order met.
struct Names {
  std::map<std::string, std::string> key;
  std::vector<std::string> order;
};

// The index object of one item: the union, by name, of all its occurrences.
struct Entry {
  Names relations, components;
};

struct Index {
  std::map<std::string, Entry> items;
  std::vector<std::string> multipleUse;
  std::set<std::string> multiple;
};

// The name under which a relation matches: its instance name, with "#" and the position
// index where it has one.
std::string instanceName(sysObj* rel) {
  std::string name = slot(rel, "INSTANCE_NAME") ? slot(rel, "INSTANCE_NAME") : "";
  const char* hash = slot(rel, "USE_HASH");
  const char* index = slot(rel, "MATRIX_INDEX");
  if (!name.empty() && !same(hash, "0") && !empty(index)) name += std::string("#") + index;
  return name;
}

std::string componentName(sysObj* doc) {
  const char* n = slot(doc, "DOCREL_DESC");
  if (empty(n)) n = slot(doc, "DESCRIPTION");
  return n ? n : "";
}

std::string keyOf(sysObj* item) { return itemKey(slot(item, "EDESC_ID"), slot(item, "DESCRIPTION")); }

void record(sysObjSet* mgr, Names& names, const std::string& name, const std::string& key) {
  auto it = names.key.find(name);
  if (it != names.key.end() && !it->second.empty() && sys_objset_obj_get(mgr, it->second.c_str())) return;
  if (it == names.key.end()) names.order.push_back(name);
  names.key[name] = key;
}

void x7StoreInstancesNode(sysObjSet* mgr, Index& idx, sysObj* item) {
  const std::string key = keyOf(item);
  if (idx.items.count(key)) {
    if (idx.multiple.insert(key).second) idx.multipleUse.push_back(key);
  }
  Entry& e = idx.items[key];
  for (const std::string& k : listOf(slot(item, "SUBASSRELATIONS")))
    if (sysObj* rel = sys_objset_obj_get(mgr, k.c_str())) record(mgr, e.relations, instanceName(rel), k);
  for (const std::string& k : listOf(slot(item, "DOCCOMS")))
    if (sysObj* doc = sys_objset_obj_get(mgr, k.c_str())) record(mgr, e.components, componentName(doc), k);
}

// Depth first, an item before its children; an item reached through several relations is
// recorded once for each.
void x7StoreInstancesRec(sysObjSet* mgr, Index& idx, sysObj* item) {
  x7StoreInstancesNode(mgr, idx, item);
  for (const std::string& k : listOf(slot(item, "SUBASSRELATIONS"))) {
    sysObj* rel = sys_objset_obj_get(mgr, k.c_str());
    const char* childKey = rel ? slot(rel, "SUBASSRELATIONS") : nullptr;
    if (sysObj* child = childKey ? sys_objset_obj_get(mgr, childKey) : nullptr) x7StoreInstancesRec(mgr, idx, child);
  }
}

// Appends to the list slot the keys of the names the object lacks, when its count differs.
template <class NameOf>
void bringUp(sysObjSet* mgr, sysObj* obj, const char* slotName, const Names& names, NameOf nameOf) {
  const std::vector<std::string> keys = listOf(slot(obj, slotName));
  if (keys.size() == names.order.size()) return;
  std::set<std::string> own;
  for (const std::string& k : keys)
    if (sysObj* o = sys_objset_obj_get(mgr, k.c_str())) own.insert(nameOf(o));
  for (const std::string& n : names.order)
    if (!own.count(n)) sys_obj_slot_append(obj, slotName, names.key.at(n).c_str());
}

void x7SyncObject(sysObjSet* mgr, sysObj* obj, const Entry& e) {
  bringUp(mgr, obj, "SUBASSRELATIONS", e.relations, instanceName);
  bringUp(mgr, obj, "DOCCOMS", e.components, componentName);
}

void x7SyncMultiInstances(sysObjSet* mgr, const Index& idx) {
  if (idx.multiple.empty()) return;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_objset_cursor_next(mgr, &cursor)) {
    sysObj* obj = sys_objset_obj_cget(cursor);
    if (empty(slot(obj, "DESCRIPTION"))) continue;
    const std::string key = keyOf(obj);
    if (idx.multiple.count(key)) x7SyncObject(mgr, obj, idx.items.at(key));
  }
  sys_objset_cursor_rm(&cursor);
}

}  // namespace

extern "C" PLTstatus x7SyncInstances(sysObjSet* vObjMgr, integer* mfail) {
  static const char label[] = "x7SyncInstances";
  *mfail = 0;
  sysObj* root = sys_objset_obj_get(vObjMgr, "ROOT");
  if (!root) return 0;
  Index idx;
  x7StoreInstancesRec(vObjMgr, idx, root);
  feput_trace(label, "%d items used more than once", static_cast<int>(idx.multipleUse.size()));
  x7SyncMultiInstances(vObjMgr, idx);
  return 0;
}
