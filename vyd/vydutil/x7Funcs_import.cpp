// The custom import file: a product structure written outside CATIA and the PDM, whose
// parts, models and relations carry customer keys instead of PDM identifiers. Each key is
// resolved through the workbench's lookup exits (so a site's replacement takes effect),
// and the OBIDs found are written where the restore of a saved workbench tree reads them.
// The walk is depth first, kept on an explicit stack; an item already on the current path
// is not entered again, so a file whose relations lead back to an item still ends.
#include "vyd/vydutil/x7Funcs.h"

#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/objutil.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"

namespace {

const char kWkBnch[] = "x0WkBnch";
const char kRoot[] = "ROOT";
const char kUnknown[] = "unknown";
const char kLabel[] = "x7ReadCustomFile";

// The elements of a list slot, copied out of the library's temporary strings.
std::vector<std::string> elements(const char* list) { return sysStrListElements(list).texts(); }

bool hasValue(sysObj* obj, const char* slot) {
  const char* v = sys_obj_slotvalue_get(obj, slot);
  return v && *v;
}

void markUnknown(sysObj* obj, const char* slot) {
  if (!hasValue(obj, slot)) sys_obj_slot_set(obj, slot, kUnknown);
}

// The customer key of an object as two parallel string sets, element by element; false
// (and no sets) when it is missing or its lists differ in length.
struct CustomKey {
  SetOfStrings names = nullptr, values = nullptr;
  ~CustomKey() {
    low_set_destroy(&names);
    low_set_destroy(&values);
  }
  bool read(sysObj* obj) {
    const std::vector<std::string> n = elements(sys_obj_slotvalue_get(obj, "CUSTOM_ATTRS"));
    const std::vector<std::string> v = elements(sys_obj_slotvalue_get(obj, "CUSTOM_VALS"));
    if (n.empty() || n.size() != v.size()) {
      feput_trace(kLabel, "Missing or inconsistent Nr of custom key attributes");
      return false;
    }
    names = low_set_create_str(static_cast<int>(n.size()));
    values = low_set_create_str(static_cast<int>(v.size()));
    for (size_t i = 0; i < n.size(); ++i) {
      low_set_add_str(names, n[i].c_str());
      low_set_add_str(values, v[i].c_str());
    }
    return true;
  }
};

// The OBID of a found object into the slot(s); the object is released.
PLTstatus takeObid(ObjectPtr* found, sysObj* obj, std::initializer_list<const char*> slots) {
  string obid = nullptr;
  PLTstatus dstat = objGetAttribute(*found, "OBID", &obid);
  if (dstat == 0)
    for (const char* slot : slots) sys_obj_slot_set(obj, slot, obid);
  objDispose(*found);
  *found = nullptr;
  return dstat;
}

struct Reader {
  Reader(sysObjSet* m, integer* f) : mgr(m), mfail(f) {}
  sysObjSet* mgr;
  integer* mfail;
  ObjectPtr wb = nullptr;  // the transient workbench the document lookup takes
  // Items being walked, the current path from the start down, and the keys on it.
  struct Frame {
    std::string key;
    std::vector<std::string> relations;
    size_t next = 0;
  };
  std::vector<Frame> path;
  std::unordered_set<std::string> onPath;

  ~Reader() { objDispose(wb); }

  bool failed(const char* call, PLTstatus dstat) const {
    if (dstat) feput_trace_failed(kLabel, call);
    else if (*mfail) feput_trace_mfailed(kLabel, call);
    return dstat || *mfail;
  }

  // The customer key of an object looked up (when it is usable) and the OBID found put
  // into the slots; each slot still without a value gets "unknown".
  template <typename Lookup>
  PLTstatus resolve(sysObj* obj, const char* call, Lookup lookup, std::initializer_list<const char*> slots) {
    CustomKey k;
    ObjectPtr found = nullptr;
    PLTstatus dstat = 0;
    if (k.read(obj)) {
      dstat = lookup(k, &found);
      if (!failed(call, dstat) && found) dstat = takeObid(&found, obj, slots);
    }
    objDispose(found);
    if (dstat == 0 && *mfail == 0)
      for (const char* slot : slots) markUnknown(obj, slot);
    return dstat;
  }

  PLTstatus resolvePart(sysObj* item) {
    return resolve(item, "_x3FindCatPartByCusKey", [&](CustomKey& k, ObjectPtr* found) {
      return _x3FindCatPartByCusKey(kWkBnch, 0, kWkBnch, k.names, k.values, found, mfail);
    }, {"EDESC_ID"});
  }

  PLTstatus resolveRelation(sysObj* rel) {
    return resolve(rel, "_x3FindCatRelByCusKey", [&](CustomKey& k, ObjectPtr* found) {
      return _x3FindCatRelByCusKey(kWkBnch, 0, kWkBnch, k.names, k.values, found, mfail);
    }, {"NHA_ID", "ASS_ITEM_ID"});
  }

  // A document found for a model: its models in place of the model object, under new keys.
  PLTstatus replaceByDocModels(const std::string& key, sysObj* model, ObjectPtr doc, std::string* list) {
    const int at = sys_strlist_item_search(list->c_str(), key.c_str(), 0);
    if (at >= 0) *list = sys_strlist_item_rm_by_index(list->c_str(), at);
    sys_objset_objptr_rm(mgr, model, 1);
    SetOfObjects models = nullptr, positions = nullptr;
    PLTstatus dstat = _g3GetAllModelsOfDoc(kWkBnch, 0, kWkBnch, doc, wb, &models, &positions, mfail);
    const bool ok = !failed("_g3GetAllModelsOfDoc", dstat);
    for (int i = 0, n = ok ? low_set_size(models) : 0; i < n && dstat == 0 && *mfail == 0; ++i) {
      string newKey = nullptr, obid = nullptr;
      if (failed("g7CreateOBID", dstat = g7CreateOBID(&newKey, mfail))) break;
      sysObj* created = nullptr;
      sys_objset_obj_create(mgr, newKey, &created);
      dstat = objGetAttribute(static_cast<ObjectPtr>(low_set_get(models, i)), "OBID", &obid);
      if (dstat == 0) sys_obj_slot_set(created, "ID", obid);
      if (dstat == 0 && i < low_set_size(positions)) {
        obid = nullptr;
        dstat = objGetAttribute(static_cast<ObjectPtr>(low_set_get(positions, i)), "OBID", &obid);
        if (dstat == 0) sys_obj_slot_set(created, "DOCREL_ID", obid);
      }
      *list = sys_strlist_item_append(list->c_str(), newKey);
      nlsStrFree(newKey);
    }
    ulyObjDisposeAll(&models);
    ulyObjDisposeAll(&positions);
    return dstat;
  }

  PLTstatus resolveModels(sysObj* item) {
    const char* docs = sys_obj_slotvalue_get(item, "DOCCOMS");
    if (!docs) return 0;
    std::string list = docs;
    PLTstatus dstat = 0;
    for (const std::string& key : elements(docs)) {
      sysObj* model = sys_objset_obj_get(mgr, key.c_str());
      if (!model) continue;  // a key the file lists without its object
      CustomKey k;
      ObjectPtr found = nullptr;
      int isDocument = 0;
      if (k.read(model)) {
        dstat = _x3FindCatModelByCusKey(kWkBnch, 0, kWkBnch, k.names, k.values, &found, &isDocument, mfail);
        if (failed("_x3FindCatModelByCusKey", dstat)) break;
      }
      if (found && isDocument) {
        dstat = replaceByDocModels(key, model, found, &list);
        model = nullptr;
      } else if (found) {
        dstat = takeObid(&found, model, {"ID"});
      }
      objDispose(found);
      if (dstat || *mfail) break;
      if (model) markUnknown(model, "ID");
    }
    // Slots already written stay written, the rewritten list with them.
    sys_obj_slot_set(item, "DOCCOMS", list.c_str());
    return dstat;
  }

  // An item's own key and models; it then goes on the path with its relations to walk.
  PLTstatus enter(const std::string& key) {
    sysObj* item = sys_objset_obj_get(mgr, key.c_str());
    if (!item) return 0;  // a child the file names without its object
    const bool root = key == kRoot;
    PLTstatus dstat = root ? 0 : resolvePart(item);
    if (dstat == 0 && *mfail == 0) dstat = resolveModels(item);
    if (dstat == 0 && *mfail == 0) {
      path.push_back(Frame{key, elements(sys_obj_slotvalue_get(item, "SUBASSRELATIONS"))});
      onPath.insert(key);
    }
    return dstat;
  }

  PLTstatus walk(const std::string& start) {
    PLTstatus dstat = enter(start);
    while (dstat == 0 && *mfail == 0 && !path.empty()) {
      Frame& f = path.back();
      if (f.next == f.relations.size()) {
        onPath.erase(f.key);
        path.pop_back();
        continue;
      }
      const bool root = f.key == kRoot;
      sysObj* rel = sys_objset_obj_get(mgr, f.relations[f.next++].c_str());
      if (!rel) continue;
      if (!root && ((dstat = resolveRelation(rel)) != 0 || *mfail != 0)) break;
      const std::vector<std::string> child = elements(sys_obj_slotvalue_get(rel, "SUBASSRELATIONS"));
      if (child.empty() || child[0].empty()) continue;  // a relation that names no child
      if (onPath.count(child[0])) {
        feput_trace(kLabel, "item %s is on the current path: not entered again", child[0].c_str());
        continue;
      }
      dstat = enter(child[0]);
    }
    return dstat;
  }
};

}  // namespace

extern "C" PLTstatus x7ReadCustomFile(sysObjSet* vObjMgr, VYDConstString itemID, integer* mfail) {
  feput_trace_start(kLabel);
  *mfail = 0;
  Reader r(vObjMgr, mfail);
  PLTstatus dstat = _ConstructItem(kWkBnch, 0, kWkBnch, &r.wb, mfail);
  if (!r.failed("ConstructItem", dstat)) dstat = r.walk(itemID ? itemID : "");
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
