// The run cache of a synchronisation run and the result objects of its nodes. The cache
// keeps its copies in the order they were added, the first copy of an OBID winning; an
// index by OBID beside each cache answers adds and lookups without walking it. The index
// follows the cache as it grows, is rebuilt when the cache is not the one it was built
// for, and is dropped when the outermost message returns (the cache lives for one).
#include <string>
#include <unordered_map>

#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "vyd/src/x3Synch.h"

namespace {

struct CacheIndex {
  int indexed = 0;  // members 0 .. indexed-1 are in `positions`
  void* first = nullptr;
  void* last = nullptr;
  std::unordered_map<std::string, int> positions;  // OBID -> first member with it
};

thread_local std::unordered_map<SetOfObjects, CacheIndex> indexes;

void dropIndexes() { indexes.clear(); }
[[maybe_unused]] const bool kIndexesDropped = msgRegisterEndOfMessage(dropIndexes) == 0;

PLTstatus obidOf(ObjectPtr obj, std::string* obid) {
  string v = nullptr;
  PLTstatus dstat = objGetAttribute(obj, "OBID", &v);
  *obid = v ? v : "";
  return dstat;
}

// The index of the cache, brought up to its members: members added since are indexed
// (an OBID met again keeps its first position); a cache that shrank or whose indexed
// members are other objects is indexed anew.
PLTstatus indexOf(SetOfObjects cache, CacheIndex** out) {
  CacheIndex& ix = indexes[cache];
  const int size = low_set_size(cache);
  if (size < ix.indexed ||
      (ix.indexed > 0 && (low_set_get(cache, 0) != ix.first || low_set_get(cache, ix.indexed - 1) != ix.last)))
    ix = CacheIndex{};
  for (int i = ix.indexed; i < size; ++i) {
    std::string obid;
    PLTstatus dstat = obidOf(static_cast<ObjectPtr>(low_set_get(cache, i)), &obid);
    if (dstat) return dstat;
    ix.positions.emplace(obid, i);
    ix.indexed = i + 1;
  }
  ix.first = size ? low_set_get(cache, 0) : nullptr;
  ix.last = size ? low_set_get(cache, size - 1) : nullptr;
  *out = &ix;
  return 0;
}

}  // namespace

extern "C" PLTstatus x7AddObjToCache(ObjectPtr obj, SetOfObjects* objCache, integer* mfail) {
  static const char label[] = "x7AddObjToCache";
  *mfail = 0;
  if (!objCache) return uiShowFatalError(PLT_ERR_ARG, "objCache", label, __LINE__);
  std::string obid;
  PLTstatus dstat = obidOf(obj, &obid);
  if (dstat) return dstat;
  if (!*objCache) *objCache = low_set_create(16);
  CacheIndex* ix = nullptr;
  dstat = indexOf(*objCache, &ix);
  if (dstat || ix->positions.count(obid)) return dstat;
  ObjectPtr copy = nullptr;
  dstat = objCopy(obj, &copy);
  if (dstat) return dstat;
  const int at = low_set_add(*objCache, copy);
  if (at < 0) {
    objDispose(copy);
    return PLT_ERR_ARG;
  }
  ix->positions.emplace(obid, at);
  ix->indexed = at + 1;
  ix->last = copy;
  if (at == 0) ix->first = copy;
  feput_trace(label, "Add Object to cache[%s,%s]", g0tree::attr(copy, "DisplayedName") ?: "", obid.c_str());
  return 0;
}

extern "C" PLTstatus x7GetObjFromCache(PLTconstString obid, SetOfObjects* objCache, ObjectPtr* obj, integer* mfail) {
  static const char label[] = "x7GetObjFromCache";
  *mfail = 0;
  *obj = nullptr;
  if (!obid || !*obid || !objCache || !*objCache) return 0;
  CacheIndex* ix = nullptr;
  PLTstatus dstat = indexOf(*objCache, &ix);
  if (dstat) return dstat;
  auto it = ix->positions.find(obid);
  if (it == ix->positions.end()) return 0;
  feput_trace(label, "Object found in cache[%s]", obid);
  return objCopy(static_cast<ObjectPtr>(low_set_get(*objCache, it->second)), obj);
}

extern "C" PLTstatus x7SetResult(sysObjSet* vObjMgr, sysObj* vObj, sysObj** vResult, int Success, integer* mfail) {
  static const char label[] = "x7SetResult";
  *mfail = 0;
  *vResult = nullptr;
  const std::string key = x3synch::keyOf(vObjMgr, vObj);
  if (key.empty()) {
    feput_trace(label, "vObj doesn't exist in vObjMgr");
    *mfail = x3synch::kFailed;
    return 0;
  }
  const std::string named = x3synch::slot(vObj, "RESULT");
  if (!named.empty()) {
    feput_trace(label, "Result object exist, only return it.");
    *vResult = sys_objset_obj_get(vObjMgr, named.c_str());
    return 0;
  }
  const std::string resultKey = key + "_Result";
  // An object of that key left without a link is taken, not replaced under the key.
  *vResult = sys_objset_obj_get(vObjMgr, resultKey.c_str());
  if (!*vResult) {
    sys_objset_obj_create(vObjMgr, resultKey.c_str(), vResult);
    x3synch::keyAdded(vObjMgr, *vResult, resultKey);
  }
  if (!*vResult) {
    feput_trace(label, "Could not create object with key [%s] in ObjMgr.", resultKey.c_str());
    *mfail = x3synch::kFailed;
    return 0;
  }
  sys_obj_slot_set(*vResult, "ACTION_SUCCESS", Success ? "1" : "0");
  sys_obj_slot_set(vObj, "RESULT", resultKey.c_str());
  return 0;
}
