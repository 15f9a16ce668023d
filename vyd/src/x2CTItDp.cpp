// x2CTItDp: the item display relation of the CATIA workbench. Its expansion answers an
// item's children from the context object's display relation list, never from the
// database; a whole-tree operation's cached context object is read, not restored again.
// g3UpdateTrafo writes a new matrix into one display relation inside a database frame.
#include <string>
#include <unordered_map>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/svr/methodentry.h"
#include "vyd/src/x2TreeRel.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

extern "C" {
PLTstatus vydx2CTItDpExpandObject3(PLTconstString className, ObjectPtr object, PLTconstString relationship,
                                   integer scope, ObjectPtr dialogObject, SetOfObjects* otherSideObjSet,
                                   SetOfObjects* relObjSet, integer* mfail);
PLTstatus vydx2CTItDpg3UpdateTrafo(ObjectPtr this_, SetOfStrings matrix, integer* mfail);
PLTstatus vydx2CTItDpg3SetGIRelAttrs(ObjectPtr this_, ObjectPtr RelObj, integer* mfail);
}

namespace {

const char kUnit[] = "x2CTItDp";

// The display relations of the cached context by their Left, in list order: a whole-tree
// operation asks every item's children of the one context, and a scan of the whole list
// per item made a transfer of n items cost n squared. The index belongs to one cached
// context object and its list as they stood when it was taken (dropped with the cache at
// the end of the message, taken again when the list's size changed); every entry found is
// checked against its Left, so what is answered is what the scan answered.
struct ByLeft {
  ObjectPtr ctx = nullptr;
  SetOfObjects list = nullptr;
  int size = -1;
  std::unordered_map<std::string, std::vector<int>> at;
};

ByLeft& byLeft() {
  static ByLeft b;
  return b;
}

void dropByLeft() { byLeft() = ByLeft{}; }

[[maybe_unused]] const bool kByLeftDropped = msgRegisterEndOfMessage(dropByLeft) == 0;

const std::vector<int>* cachedAt(ObjectPtr ctx, SetOfObjects list, const char* obid) {
  ByLeft& b = byLeft();
  const int n = low_set_size(list);
  if (b.ctx != ctx || b.list != list || b.size != n) {
    b = ByLeft{ctx, list, n, {}};
    for (int i = 0; i < n; ++i)
      if (const char* left = attr(static_cast<ObjectPtr>(low_set_get(list, i)), "Left")) b.at[left].push_back(i);
  }
  static const std::vector<int> none;
  auto it = b.at.find(obid ? obid : "");
  return it == b.at.end() ? &none : &it->second;
}

PLTstatus children(const char* label, ObjectPtr object, SetOfObjects* others, SetOfObjects* rels, integer* mfail) {
  Obj restored;
  ObjectPtr ctx = x0CtxObjCache;
  if (!ctx) {
    G0_STEP(label, "x7ReStoreCtx", x7ReStoreCtx("g0GenWB", restored.out(), mfail));
    ctx = restored.p;
  }
  const char* obid = attr(object, "OBID");
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  std::vector<int> all;
  const std::vector<int>* candidates = nullptr;
  if (ctx == x0CtxObjCache && obid) {
    candidates = cachedAt(ctx, list, obid);
  } else {
    for (int i = 0, n = low_set_size(list); i < n; ++i) all.push_back(i);
    candidates = &all;
  }
  for (int i : *candidates) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(list, i));
    if (!same(attr(rel, "Left"), obid)) continue;
    ObjectPtr child = nullptr;
    objGetObject(rel, "RightMember", &child);
    if (!child) continue;  // an edge without its child would put the two sets out of step
    G0_CALL(label, "ulyCopyObjectToSet rel", ulyCopyObjectToSet(rels, rel));
    G0_CALL(label, "ulyCopyObjectToSet child", ulyCopyObjectToSet(others, child));
  }
  return 0;
}

// Entries 0 to 15 of the matrix, row by row; a matrix of another size is refused before
// anything is written, so no relation is left with part of a position.
PLTstatus writeMatrix(ObjectPtr self, SetOfStrings matrix, integer* dbfail) {
  if (low_set_size(matrix) != 16) {
    *dbfail = 1001;
    return 0;
  }
  auto m = [&](int i) { return low_set_get_str(matrix, i); };
  return g7WriteTransf(self, m(0), m(1), m(2), m(3), m(4), m(5), m(6), m(7), m(8), m(9), m(10), m(11), m(12), m(13),
                       m(14), m(15), dbfail);
}

PLTstatus showText(const char* id, const char* func) { return uiShowText(id, nullptr, 0, 0, kUnit, func, 0); }

PLTstatus updateTrafo(const char* label, const char* func, ObjectPtr self, SetOfStrings matrix, integer* mfail) {
  integer refused = 5;
  PLTstatus dstat = _g3ValForUpdTrafoAtClass(nullptr, 0, self, &refused);
  if (dstat) return dstat;
  if (refused != 0) {
    feput_trace(label, "update of the position refused");
    showText("22x2CTItDp004", func);
    return 0;
  }
  integer frame = 0;
  G0_STEP(label, "BeginDbFrame", _BeginDbFrame(kUnit, 0, kUnit, &frame, mfail));
  integer dbfail = 0;
  dstat = writeMatrix(self, matrix, &dbfail);
  if (dstat || dbfail) {
    showText("22x2CTItDp002", func);
    if (dbfail) {
      integer ignored = 0;
      _ClearDbFrame(kUnit, 0, kUnit, frame, &ignored);
      *mfail = dbfail;
      return 0;
    }
  }
  dbfail = 0;
  dstat = _UpdateDbObjectAtClass(nullptr, 0, self, &dbfail);
  if (dstat || dbfail) {
    showText("22x2CTItDp003", func);
    if (dbfail) {
      integer ignored = 0;
      _ClearDbFrame(kUnit, 0, kUnit, frame, &ignored);
      *mfail = dbfail;
      return 0;
    }
  }
  return _EndDbFrame(kUnit, 0, kUnit, frame, mfail);
}

}  // namespace

extern "C" PLTstatus vydx2CTItDpExpandObject3(PLTconstString className, ObjectPtr object, PLTconstString relationship,
                                              integer /*scope*/, ObjectPtr /*dialogObject*/,
                                              SetOfObjects* otherSideObjSet, SetOfObjects* relObjSet, integer* mfail) {
  static const char func[] = "vydx2CTItDpExpandObject3";
  static const char label[] = "x2CTItDp:ExpandObject3";
  return x2rel::expand(func, kUnit, label, className, object, relationship, otherSideObjSet, relObjSet, mfail,
                       [&] { return children(label, object, otherSideObjSet, relObjSet, mfail); });
}

extern "C" PLTstatus vydx2CTItDpg3UpdateTrafo(ObjectPtr this_, SetOfStrings matrix, integer* mfail) {
  static const char func[] = "vydx2CTItDpg3UpdateTrafo";
  static const char label[] = "x2CTItDp:g3UpdateTrafo";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(matrix, "matrix").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = updateTrafo(label, func, this_, matrix, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The display relation takes over the database relation's attributes and keeps its own
// OBID, as the generic display relations do: the CATIA workbench's relation class stands
// below the platform's Relation, outside the generic layer's display relation class.
extern "C" PLTstatus vydx2CTItDpg3SetGIRelAttrs(ObjectPtr this_, ObjectPtr RelObj, integer* mfail) {
  static const char label[] = "x2CTItDp:g3SetGIRelAttrs";
  PLTstatus dstat =
      Args("vydx2CTItDpg3SetGIRelAttrs", kUnit).need(this_, "this").need(RelObj, "RelObj").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  const char* obid = attr(this_, "OBID");
  const std::string own = obid ? obid : "";
  dstat = objCopyRelationAttributes(this_, RelObj);
  if (dstat == 0) dstat = objSetAttribute(this_, "OBID", obid ? own.c_str() : nullptr);
  if (dstat) feput_trace_failed(label, "objCopyRelationAttributes");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx2CTItDpExpandObject3)
METHOD_ENTRY(vydx2CTItDpg3SetGIRelAttrs)
METHOD_ENTRY(vydx2CTItDpg3UpdateTrafo)
