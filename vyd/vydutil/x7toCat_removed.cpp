// The instances that CATIA's stored product still has but the PDM lost: after an item's
// models, the stored model instances of the item (those under its part number in the
// lists of the product met last) that it neither sends again nor still holds are listed in
// REMOVED_DOCCOMS, and for an item with its own product file the stored sub-assembly
// instances that none of its structure relations carries any more in REMOVED_SUBASS.
// Every model and relation is asked its names once, and names are matched through
// indexes: a product with ten thousand stored instances costs ten thousand look-ups, not
// their square; what is reported, and in which order, is the same.
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "plt/set.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7toCat_models.h"

using namespace g0tree;

namespace x7models {

namespace {

const char kLabel[] = "x7ProcessModelsForToCatia";

std::string slot(sysObj* obj, const char* name) {
  const char* v = sys_obj_slotvalue_get(obj, name);
  return v ? v : "";
}

std::vector<std::string> listSlot(sysObj* obj, const char* name) {
  std::vector<std::string> out;
  const char* list = sys_obj_slotvalue_get(obj, name);
  if (!list) return out;
  int n = 0;
  char** el = nullptr;
  sys_strlist_split(list, &n, &el);
  for (int i = 0; i < n; ++i) out.emplace_back(el[i] ? el[i] : "");
  sys_strlist_split_free(n, el);
  return out;
}

// Parallel working lists whose first position holding a name can be struck out in
// constant time: each name keeps its positions in order, struck ones are skipped.
class Strikable {
 public:
  void add(const std::string& key) {
    at_[key].push_back(static_cast<int>(struck_.size()));
    struck_.push_back(false);
  }
  // Strikes the first position still holding key in this list, and gives it.
  int strikeFirst(const std::string& key) {
    auto it = at_.find(key);
    if (it == at_.end()) return -1;
    std::deque<int>& q = it->second;
    while (!q.empty() && struck_[q.front()]) q.pop_front();
    if (q.empty()) return -1;
    const int i = q.front();
    q.pop_front();
    struck_[i] = true;
    return i;
  }
  void strike(int i) { struck_[i] = true; }
  bool struck(int i) const { return struck_[i]; }
  int size() const { return static_cast<int>(struck_.size()); }
  int left() const {
    int n = 0;
    for (bool s : struck_) n += !s;
    return n;
  }

 private:
  std::unordered_map<std::string, std::deque<int>> at_;
  std::vector<bool> struck_;
};

// The item's stored model instances: names and descriptions at the same positions.
struct Stored {
  std::vector<std::string> names, descs;
  Strikable byName, byDesc;
  void add(const std::string& name, const std::string& desc) {
    names.push_back(name), descs.push_back(desc);
    byName.add(name), byDesc.add(desc);
  }
  void strikeByName(const std::string& name) {
    const int i = byName.strikeFirst(name);
    if (i >= 0) byDesc.strike(i);
  }
  void strikeByDesc(const std::string& desc) {
    const int i = byDesc.strikeFirst(desc);
    if (i >= 0) byName.strike(i);
  }
};

void indexStored(Pass& p) {
  if (!p.storedChanged) return;
  p.storedByPartNumber.clear();
  for (int k = 0; k < p.partPartNumbers.size(); ++k) p.storedByPartNumber[p.partPartNumbers.at(k)].push_back(k);
  p.storedChanged = false;
}

const char* orEmpty(const char* v) { return v ? v : ""; }

// Appends the names to a list slot in one write.
void appendAll(sysObj* obj, const char* name, const std::vector<std::string>& names) {
  if (names.empty()) return;
  std::string list = slot(obj, name);
  for (const std::string& n : names) list += (list.empty() ? "{" : " {") + n + "}";
  sys_obj_slot_set(obj, name, list.c_str());
}

// What the PDM still holds of the part: the occurrence names of the models' positions, and
// the descriptions of the models decided by themselves (no position, or no name on it).
struct Held {
  std::unordered_set<std::string> occNames, descs;
  bool emptyDesc = false;
  bool holds(const std::string& name, const std::string& desc) const {
    return occNames.count(name) || emptyDesc || descs.count(desc);
  }
};

PLTstatus modelHeld(ObjectPtr model, ObjectPtr pos, Held& h, integer* mfail) {
  if (pos) {
    Str occ;
    G0_STEP(kLabel, "_g3GetOccNameAtClass", _g3GetOccNameAtClass(nullptr, 0, pos, occ.out(), mfail));
    if (occ.c()) {
      h.occNames.insert(occ.c());
      return 0;
    }
  }
  G0_STEP(kLabel, "_InflateModelnameAtClass", _InflateModelnameAtClass(nullptr, 0, model, mfail));
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(model, &cls));
  const std::string desc = orEmpty(attr(model, isUnderParent(cls, "x0CatArc") ? "x0ArchiveRootPartNumber" : "x0DescInCatia"));
  if (desc.empty()) h.emptyDesc = true;
  else h.descs.insert(desc);
  return 0;
}

PLTstatus heldByPart(Pass& p, Item& it, Held& h, integer* mfail) {
  if (!it.PartObj.p) return 0;  // no part: nothing is held
  Objs mods, poss;
  G0_STEP(kLabel, "_x3GetAllModAndPos",
          _x3GetAllModAndPos("x0WkBnch", 0, "x0WkBnch", it.PartObj.p, p.wb, mods.out(), poss.out(), mfail));
  // The positions belong to the models only when there is one for each.
  const bool paired = poss.p && poss.size() == mods.size();
  for (int j = 0; j < mods.size(); ++j)
    G0_STEP(kLabel, "model held", modelHeld(mods.at(j), paired ? poss.at(j) : nullptr, h, mfail));
  return 0;
}

PLTstatus modelInstances(Pass& p, Item& it, integer* mfail) {
  if (p.partPartNumbers.size() == 0) return 0;
  indexStored(p);
  Stored s;
  auto mine = p.storedByPartNumber.find(slot(it.vObj, "DESCRIPTION"));
  if (mine != p.storedByPartNumber.end())
    for (int k : mine->second) s.add(orEmpty(p.modelInstNames.at(k)), orEmpty(p.modelPartNumbers.at(k)));
  if (s.names.empty()) return 0;
  for (const std::string& key : listSlot(it.vObj, "DOCCOMS")) {
    sysObj* comp = sys_objset_obj_get(p.mgr, key.c_str());
    const std::string occ = slot(comp, "DOCREL_DESC");
    if (!occ.empty()) s.strikeByName(occ);
    else s.strikeByDesc(slot(comp, "DESCRIPTION"));
  }
  if (s.byName.left() == 0) return 0;
  Held h;
  G0_STEP(kLabel, "held by the part", heldByPart(p, it, h, mfail));
  std::vector<std::string> removed;
  for (int i = 0; i < s.byName.size(); ++i)
    if (!s.byName.struck(i) && !h.holds(s.names[i], s.descs[i])) removed.push_back(s.names[i]);
  appendAll(it.vObj, "REMOVED_DOCCOMS", removed);
  return 0;
}

// The sub-assembly relations of the part still there, by their instance names; the
// relations that keep one name per occurrence answer for themselves.
struct Relations {
  std::unordered_set<std::string> names;
  std::vector<ObjectPtr> multi;
};

PLTstatus subAssHolds(const Relations& r, const std::string& name, bool* found, integer* mfail) {
  *found = r.names.count(name) > 0;
  for (size_t j = 0; !*found && j < r.multi.size(); ++j) {
    int exists = 0;
    G0_STEP(kLabel, "_x3InstNameExistAtClass",
            _x3InstNameExistAtClass(nullptr, 0, r.multi[j], name.c_str(), &exists, mfail));
    *found = exists == 1;
  }
  return 0;
}

PLTstatus subAssInstances(Pass& p, Item& it, integer* mfail) {
  if (!it.vProductObj || it.partOBID == "ROOT" || p.subAssInstNames.size() == 0) return 0;
  Strikable stored;
  for (int i = 0; i < p.subAssInstNames.size(); ++i) stored.add(orEmpty(p.subAssInstNames.at(i)));
  for (const std::string& key : listSlot(it.vObj, "SUBASSRELATIONS"))
    stored.strikeFirst(slot(sys_objset_obj_get(p.mgr, key.c_str()), "INSTANCE_NAME"));
  // What is struck is gone from the product's list for good.
  SetOfStrings left = low_set_create_str(stored.left() + 1);
  for (int i = 0; i < stored.size(); ++i)
    if (!stored.struck(i)) low_set_add_str(left, p.subAssInstNames.at(i));
  low_set_destroy(&p.subAssInstNames.p);
  p.subAssInstNames.p = left;
  if (p.subAssInstNames.size() == 0) return 0;
  Objs rels;
  G0_STEP(kLabel, "_x3GetSubAssRelsForObidAtClass",
          _x3GetSubAssRelsForObidAtClass(nullptr, 0, it.obj, it.partOBID.c_str(), rels.out(), mfail));
  Relations r;
  for (int j = 0; j < rels.size(); ++j) {
    string cls = nullptr;
    G0_CALL(kLabel, "objGetClass", objGetClass(rels.at(j), &cls));
    if (p.bStoreMultiInstName && isUnderParent(cls, "x2AsmPoQ")) {
      r.multi.push_back(rels.at(j));
      continue;
    }
    Str name;
    G0_STEP(kLabel, "_g3GetInstanceNameAtClass", _g3GetInstanceNameAtClass(nullptr, 0, rels.at(j), name.out(), mfail));
    if (name.c()) r.names.insert(name.c());
  }
  std::vector<std::string> removed;
  PLTstatus dstat = 0;
  for (int i = 0; dstat == 0 && *mfail == 0 && i < p.subAssInstNames.size(); ++i) {
    const std::string name = orEmpty(p.subAssInstNames.at(i));
    bool found = false;
    dstat = subAssHolds(r, name, &found, mfail);
    if (dstat == 0 && *mfail == 0 && !found) removed.push_back(name);
  }
  // Names found removed before a failure stay recorded, as appended one by one.
  appendAll(it.vObj, "REMOVED_SUBASS", removed);
  return dstat;
}

}  // namespace

PLTstatus removedInstances(Pass& p, Item& it, integer* mfail) {
  G0_STEP(kLabel, "model instances", modelInstances(p, it, mfail));
  return subAssInstances(p, it, mfail);
}

}  // namespace x7models
