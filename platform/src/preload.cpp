// Objects read ahead of their lookups, each with the stamp of the store it was read from.
#include "plt/preload.h"

#include <string>
#include <unordered_map>

#include "plt/obj.h"

namespace {

// Owns obj, a private copy; stamp is the store state the caller says it was read under.
struct Kept {
  ObjectPtr obj = nullptr;
  PLTstoreStamp stamp{};
};

struct Preloads {
  std::unordered_map<std::string, Kept> byObid;
  ~Preloads() { clear(); }
  void clear() {
    for (auto& [obid, k] : byObid) objDispose(k.obj);
    byObid.clear();
  }
};

Preloads& preloads() {
  static Preloads p;
  return p;
}

}  // namespace

extern "C" {

// The copy is made before the map is touched, so a failed copy leaves an earlier entry for the
// same OBID intact.
PLTstatus dbPreloadKeep(ObjectPtr obj, const PLTstoreStamp* stamp) {
  string obid = nullptr;
  if (!obj || !stamp || objGetAttribute(obj, "OBID", &obid) != 0 || !obid || !*obid) return PLT_ERR_ARG;
  ObjectPtr copy = nullptr;
  PLTstatus st = objCopy(obj, &copy);
  if (st) return st;
  // A first keep inserts an entry with a null obj here; a repeated one finds the old copy, which
  // is disposed before being replaced.
  Kept& k = preloads().byObid[obid];
  objDispose(k.obj);
  k.obj = copy;
  k.stamp = *stamp;
  return 0;
}

// Returns 1 with a fresh copy that the caller must dispose, otherwise 0 with *obj null.
int dbPreloaded(PLTconstString obid, ObjectPtr* obj) {
  if (obj) *obj = nullptr;
  Preloads& p = preloads();
  if (!obid || !obj || p.byObid.empty()) return 0;
  auto it = p.byObid.find(obid);
  if (it == p.byObid.end()) return 0;
  PLTstoreStamp now{};
  // An unreadable stamp counts as a changed store.
  if (dbStoreStamp(&now) != 0 || !dbSameStoreStamp(&now, &it->second.stamp)) {
    // Everything kept was read before now.
    p.clear();
    return 0;
  }
  return objCopy(it->second.obj, obj) == 0 ? 1 : 0;
}

void dbPreloadDrop(PLTconstString obid) {
  Preloads& p = preloads();
  if (!obid) return;
  auto it = p.byObid.find(obid);
  if (it == p.byObid.end()) return;
  objDispose(it->second.obj);
  p.byObid.erase(it);
}

}  // extern "C"
