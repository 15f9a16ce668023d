// Helpers of the document, model and data-item filters (ProdBI, g0GenMod, g0GenBin) and
// the part's queries: the successor test of the sequence filters, removal of marked
// members with their parallel positions, and the expansion of an object along a
// relation class. Every filter takes all its decisions before the first removal, so a
// set of n members is decided with an index of its OBIDs and changed in one pass.
// Internal linkage only.
#ifndef FEP_SRC_G0DOCS_H
#define FEP_SRC_G0DOCS_H

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"

namespace g0docs {

using namespace g0tree;

inline ObjectPtr member(SetOfObjects set, int i) { return static_cast<ObjectPtr>(low_set_get(set, i)); }

// Whether the superseded mark of an item is set (its value begins with "+").
inline PLTstatus isSuperseded(ObjectPtr obj, bool* superseded) {
  string v = nullptr;
  PLTstatus st = objGetAttribute(obj, "Superseded", &v);
  *superseded = st == 0 && v && v[0] == '+';
  return st;
}

// marks[i] set for each non-null member that has a successor (relation "Successr",
// relationship "SuccessorOfItem") which is itself a member of the set, by OBID.
inline PLTstatus markSuperseded(const char* label, SetOfObjects set, std::vector<char>& marks, integer* mfail) {
  const int n = low_set_size(set);
  marks.assign(n, 0);
  std::unordered_set<std::string> obids;
  for (int i = 0; i < n; ++i)
    if (const char* id = attr(member(set, i), "OBID")) obids.insert(id);
  for (int i = n - 1; i >= 0; --i) {
    ObjectPtr item = member(set, i);
    if (!item) continue;
    bool superseded = false;
    G0_CALL(label, "objGetAttribute Superseded", isSuperseded(item, &superseded));
    if (!superseded) {
      feput_trace(label, "NO SUCCESSOR FOUND !");
      continue;
    }
    Objs succ, rels;
    G0_STEP(label, "_GetRelatedObjects",
            _GetRelatedObjects("Successr", 0, "Successr", 0, 1, "SuccessorOfItem", item, nullptr, succ.out(),
                               rels.out(), mfail));
    if (!succ.p || !rels.p) continue;
    for (int k = succ.size() - 1; k >= 0; --k) {
      const char* id = attr(succ.at(k), "OBID");
      if (id && obids.count(id)) {
        feput_trace(label, "Found successor! Object can be deleted");
        marks[i] = 1;
        break;
      }
      feput_trace(label, "successor not found processing continued");
    }
  }
  return 0;
}

// Removes the marked members in one pass, keeping the order of the rest; each removed
// member is disposed of. The positions go with them while the two sets are parallel.
inline void removeMarked(SetOfObjects set, SetOfObjects pos, const std::vector<char>& marks) {
  const int n = low_set_size(set);
  const bool parallel = pos && low_set_size(pos) == n;
  std::vector<void*> keep, keepPos;
  for (int i = 0; i < n; ++i) {
    if (i < static_cast<int>(marks.size()) && marks[i]) {
      objDispose(member(set, i));
      if (parallel) objDispose(member(pos, i));
      continue;
    }
    keep.push_back(low_set_get(set, i));
    if (parallel) keepPos.push_back(low_set_get(pos, i));
  }
  emptySet(set);
  for (void* m : keep) low_set_add(set, m);
  if (!parallel) return;
  emptySet(pos);
  for (void* p : keepPos) low_set_add(pos, p);
}

// Marks, for each OBID in order, the first member not marked yet that carries it: the
// member a removal by OBID takes when the earlier removals have been done.
inline void markByObid(SetOfObjects set, const std::vector<std::string>& gone, std::vector<char>& marks) {
  const int n = low_set_size(set);
  marks.assign(n, 0);
  std::unordered_map<std::string, std::vector<int>> at;
  for (int i = n - 1; i >= 0; --i)
    if (const char* id = attr(member(set, i), "OBID")) at[id].push_back(i);  // first position last
  for (const std::string& id : gone) {
    auto it = at.find(id);
    if (it == at.end() || it->second.empty()) continue;
    marks[it->second.back()] = 1;
    it->second.pop_back();
  }
}

// Removes the member at i, and its position while the two sets are parallel.
inline PLTstatus removeAt(SetOfObjects set, SetOfObjects pos, int i, bool disposeChecked = true) {
  const bool parallel = pos && low_set_size(pos) == low_set_size(set);
  PLTstatus st = objDispose(static_cast<ObjectPtr>(low_set_remove(set, i)));
  if (!disposeChecked) st = 0;
  if (parallel) {
    PLTstatus ps = objDispose(static_cast<ObjectPtr>(low_set_remove(pos, i)));
    if (st == 0 && disposeChecked) st = ps;
  } else if (pos) {
    feput_trace("g0GenMod", "position set != model set!");
    feput_trace("g0GenMod", "nothing removed from position set");
  }
  return st;
}

// The two scope answers of a document: its class's for itself and, with a generic item,
// for the item (1 without one).
inline PLTstatus docScope(const char* label, ObjectPtr doc, ObjectPtr item, integer* inScope1, integer* inScope2,
                          integer* mfail) {
  *inScope1 = *inScope2 = 1;
  G0_STEP(label, "g3CheckIfItemInScope", _g3CheckIfItemInScopeAtClass(nullptr, 0, doc, inScope1, mfail));
  if (item)
    G0_STEP(label, "g3CheckIfDocInScope", _g3CheckIfDocInScopeAtClass(nullptr, 0, doc, item, inScope2, mfail));
  return 0;
}

// Appends a copy of `obj` to `set`; a set that takes no more ends the caller's walk with
// mfail 1001 and the trace given.
inline PLTstatus addCopy(const char* label, ObjectPtr obj, SetOfObjects set, const char* failTrace, integer* mfail) {
  ObjectPtr copy = nullptr;
  G0_CALL(label, "objCopy", objCopy(obj, &copy));
  if (low_set_add(set, copy) >= 0) return 0;
  objDispose(copy);
  feput_trace(label, "%s", failTrace);
  *mfail = 1001;
  return 0;
}

// The class constants `classC` (the class to keep), `relC` and `rsC` of `cls`, and the
// expansion of `obj` along the relation class and relationship they name.
inline PLTstatus expandByConstants(const char* label, const char* cls, const char* classC, const char* relC,
                                   const char* rsC, ObjectPtr obj, Str& keepClass, SetOfObjects* objs,
                                   SetOfObjects* rels, integer* mfail) {
  Str relClass, relship;
  G0_CALL(label, classC, getConstant(cls, classC, keepClass));
  G0_CALL(label, relC, getConstant(cls, relC, relClass));
  G0_CALL(label, rsC, getConstant(cls, rsC, relship));
  G0_STEP(label, "_ExpandObject",
          _ExpandObject(relClass.c(), 0, relClass.c(), obj, relship.c(), objs, rels, mfail));
  return 0;
}

}  // namespace g0docs

#endif
