// The index of a context's model representation copies by OBID (x0RepIndex.h): positions
// (relation, representation) built at the first question and checked at every answer, so
// that a set that changed in between is indexed again rather than misread.
#include "vyd/src/x0RepIndex.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace x0rep {
namespace {

struct Index {
  ObjectPtr ctx = nullptr;
  SetOfObjects list = nullptr;
  int size = -1;
  std::unordered_map<std::string, std::vector<std::pair<int, int>>> at;
};
Index* gIndex = nullptr;

const char* obidOf(ObjectPtr o) {
  string v = nullptr;
  if (o) objGetAttribute(o, "OBID", &v);
  return v;
}

SetOfObjects repsOf(SetOfObjects list, int rel) {
  ObjectPtr right = nullptr;
  SetOfObjects reps = nullptr;
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, rel)), "RightMember", &right);
  if (right) objGetSetOfObjects(right, "g0ModRepObjSet", &reps);
  return reps;
}

void build(Index& ix, SetOfObjects list) {
  ix.at.clear();
  ix.list = list;
  ix.size = low_set_size(list);
  for (int i = 0; i < ix.size; ++i) {
    SetOfObjects reps = repsOf(list, i);
    for (int k = 0, n = low_set_size(reps); k < n; ++k) {
      const char* obid = obidOf(static_cast<ObjectPtr>(low_set_get(reps, k)));
      if (obid && *obid) ix.at[obid].emplace_back(i, k);
    }
  }
}

// The copies as indexed, or false when one of them no longer stands where it was.
bool lookUp(const Index& ix, const std::string& obid, std::vector<ObjectPtr>* copies) {
  copies->clear();
  auto it = ix.at.find(obid);
  if (it == ix.at.end()) return true;
  for (const auto& [rel, k] : it->second) {
    SetOfObjects reps = repsOf(ix.list, rel);
    ObjectPtr rep = k < low_set_size(reps) ? static_cast<ObjectPtr>(low_set_get(reps, k)) : nullptr;
    const char* now = obidOf(rep);
    if (!now || obid != now) return false;
    copies->push_back(rep);
  }
  return true;
}

}  // namespace

IndexScope::IndexScope(ObjectPtr ctx) {
  if (gIndex || !ctx) return;
  gIndex = new Index;
  gIndex->ctx = ctx;
  opened_ = true;
}

IndexScope::~IndexScope() {
  if (!opened_) return;
  delete gIndex;
  gIndex = nullptr;
}

bool copiesIn(ObjectPtr ctx, const char* obid, std::vector<ObjectPtr>* copies) {
  if (!gIndex || gIndex->ctx != ctx || !ctx) return false;
  copies->clear();
  if (!obid || !*obid) return true;
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  if (gIndex->list != list || gIndex->size != low_set_size(list)) build(*gIndex, list);
  if (lookUp(*gIndex, obid, copies)) return true;
  build(*gIndex, list);
  return lookUp(*gIndex, obid, copies);
}

}  // namespace x0rep
