// g0GenItm: expansion of selected subsets: parts dropped on an item shown below it, as
// direct components matched to their positions (g3ExpandSelectedSubset) or along every
// assembly path down to the session's expansion depth that ends in a dropped part, with
// only the missing items created (g3ExpSelSubsetMulLevel).
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/src/g0TreeLock.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepg0GenItmg3ExpandSelectedSubset(ObjectPtr this_, SetOfObjects PosObjects, SetOfObjects SonObjects,
                                            integer* mfail);
PLTstatus fepg0GenItmg3ExpSelSubsetMulLevel(ObjectPtr this_, SetOfObjects droppedItems, integer* mfail);
}

namespace {

const char kUnit[] = "g0GenItm";

// The relation OBID of a position: FindRel, else the OBID of g0AssocRelObj, else of
// AssocRelationObj; none when none is set.
std::string relationObidOf(ObjectPtr pos) {
  // A FindRel value ends the search at once; the object attributes are read only when it is
  // missing.
  if (const char* find = attr(pos, "FindRel")) return find;
  for (const char* a : {"g0AssocRelObj", "AssocRelationObj"}) {
    ObjectPtr rel = nullptr;
    objGetObject(pos, a, &rel);
    if (const char* id = attr(rel, "OBID")) return id;
  }
  // The empty string tells the caller that the position has no relation to compare, and the caller
  // then leaves that son out.
  return "";
}

// The first display relation of the context object from `parentObid` that shows the
// database relation `harvo`.
ObjectPtr shownThrough(ObjectPtr ctx, const char* parentObid, const char* harvo) {
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  for (int i = 0; i < low_set_size(list); ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(list, i));
    // Both ends of the test are needed: the same database relation may also be shown below another
    // item, and that one must not count as shown here.
    if (same(attr(rel, "Left"), parentObid) && same(attr(rel, "harvoOBID"), harvo)) return rel;
  }
  return nullptr;
}

// A generic item for `part` below `parent`, with its models and relations, recorded in
// the context object; both fetched flags are cleared when no models show.
PLTstatus createChild(const char* label, ObjectPtr part, ObjectPtr wb, ObjectPtr parent, ObjectPtr relation,
                      ObjectPtr ctx, Obj& child, integer* mfail) {
  Objs models, positions;
  Obj newRel;
  // Starts as "show", so the fetched flags are cleared only when the call below writes 0.
  int show = 1;
  G0_STEP(label, "_g3CreateGIAtClass", _g3CreateGIAtClass(nullptr, 0, part, wb, child.out(), mfail));
  G0_STEP(label, "_g3GetModelsForDisplayAtClass",
          _g3GetModelsForDisplayAtClass(nullptr, 0, part, wb, child.p, models.out(), positions.out(), &show, 0, mfail));
  G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(child.p, "g0ModelsFetched", show ? "+" : nullptr));
  if (!show)
    G0_CALL(label, "objSetAttribute g0DrawingsFetched", objSetAttribute(child.p, "g0DrawingsFetched", nullptr));
  // Comes last because it needs the new item together with the models and positions gathered
  // above. The relation passed in is the position object that links the part to its parent.
  G0_STEP(label, "_g3CreateGIRelationsAtClass",
          _g3CreateGIRelationsAtClass(nullptr, 0, child.p, part, wb, parent, relation, newRel.out(), models.p,
                                      positions.p, ctx, mfail));
  return 0;
}

}  // namespace

// Creates one child item for each pair of son and position whose relation is not yet shown
// directly below this item, collecting the results in one context object that is stored once at
// the end. The two input sets must be parallel, as g3GetRelevantSonObjs fills them: element i of
// PosObjects is the position of element i of SonObjects.
extern "C" PLTstatus fepg0GenItmg3ExpandSelectedSubset(ObjectPtr this_, SetOfObjects PosObjects, SetOfObjects SonObjects,
                                                       integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpandSelectedSubset";
  static const char label[] = "g0GenItm:g3ExpandSelectedSubset";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(PosObjects, "PosObjects")
                        .need(SonObjects, "SonObjects")
                        .need(mfail, "mfail")
                        .result();
  // Leaves before the trace starts and before *mfail is written, since mfail may itself be the
  // null argument.
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str wbClass;
  Obj wb, ctx;
  // The work sits in a lambda so that every early return inside it still passes the trace end
  // below.
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
    G0_CALL(label, "_g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", wbClass.c(), wb.out(), mfail));
    // A failed lookup of the workbench is shown to the user and ends with status 0, so the caller
    // learns of it from *mfail alone.
    if (*mfail) {
      show("23g0GenItm002", 0, *mfail, kUnit, func);
      return 0;
    }
    // The loop below searches and extends this one context object. It is stored only after the
    // whole loop, so a return from inside the loop skips the store.
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    const char* self = attr(this_, "OBID");
    for (int i = 0; i < low_set_size(SonObjects); ++i) {
      ObjectPtr son = static_cast<ObjectPtr>(low_set_get(SonObjects, i));
      ObjectPtr pos = static_cast<ObjectPtr>(low_set_get(PosObjects, i));
      // Must precede relationObidOf, which reads attributes of the position.
      G0_STEP(label, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, pos, mfail));
      const std::string relObid = relationObidOf(pos);
      // Without an OBID there is nothing to compare with harvoOBID, so this son is only traced and
      // the remaining ones are still handled.
      if (relObid.empty()) {
        feput_trace(label, "The AssocRelationObj is not set!");
        continue;
      }
      // A son already shown through this very relation is reported by its part number and not
      // created twice. The same part at another position has another relation and still gets its
      // own item.
      if (shownThrough(ctx.p, self, relObid.c_str())) {
        G0_CALL(label, "uiShowText1",
                uiShowText1("23g0GenItm007", "PARTNR", attr(son, "PartNumber"), 6, 0, kUnit, func, __LINE__));
        continue;
      }
      Obj child;
      PLTstatus st = createChild(label, son, wb.p, this_, pos, ctx.p, child, mfail);
      // Either kind of failure ends the whole expansion, not just this son.
      if (st || *mfail) return st;
    }
    // The expansion that follows is handed only the item and not the context, so the store has to
    // come first.
    G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
    G0_STEP(label, "_g3ExpandMultiLevAtClass", _g3ExpandMultiLevAtClass(nullptr, 0, this_, mfail));
    G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Works in two phases: a breadth-first walk down from the root part that collects every path
// ending in a dropped part, then one g7ShowPath call for each such path. Example: A holds B
// through r1, B holds C through r2, and C is dropped. With two levels the walk grows {A}, {A, r1,
// B}, {A, r1, B, r2, C} and keeps the last; with one level C is not reached.
extern "C" PLTstatus fepg0GenItmg3ExpSelSubsetMulLevel(ObjectPtr this_, SetOfObjects droppedItems, integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpSelSubsetMulLevel";
  static const char label[] = "g0GenItm:g3ExpSelSubsetMulLevel";
  PLTstatus dstat =
      Args(func, kUnit).need(this_, "this").need(droppedItems, "droppedItems").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  ActiveWindowAgain window;
  Obj ctx, rootPart;
  // Every level's found parts and relations, kept until the end: the paths point into them.
  std::vector<std::unique_ptr<Objs>> levels;
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    integer maxLevel = 0;
    G0_STEP(label, "_g3GetExpandLevel", _g3GetExpandLevel("g0GenWB", 0, "g0GenWB", &maxLevel, mfail));
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, this_, rootPart.out(), mfail));
    bool wrongItem = false;
    std::set<std::string> destinations;
    for (int i = 0; i < low_set_size(droppedItems); ++i) {
      ObjectPtr d = static_cast<ObjectPtr>(low_set_get(droppedItems, i));
      // An object that is no part is only remembered here, so the parts dropped with it are still
      // expanded; the message follows at the end.
      if (!isUnderParent(attr(d, "Class"), "Part")) {
        wrongItem = true;
        continue;
      }
      if (const char* id = attr(d, "OBID")) destinations.insert(id);
    }
    using Path = std::vector<ObjectPtr>;  // root part, relation 1, part 1, ...
    // A path has an odd length, with parts at even and relations at odd indexes. The root is never
    // compared with the destinations, because only parts reached through a relation are.
    std::vector<Path> paths{{rootPart.p}}, results;
    std::vector<ObjectPtr> partSet{rootPart.p};
    // The level limit also ends the walk when an assembly contains itself. With a limit of 0
    // nothing is searched and no path results.
    for (integer level = 0; !partSet.empty() && level < maxLevel; ++level) {
      // Holds just the set for the query; the parts in it belong to rootPart or to the earlier
      // levels.
      Shell asked;
      asked.p = low_set_create(static_cast<int>(partSet.size()));
      for (ObjectPtr p : partSet) low_set_add(asked.p, p);
      auto parts = std::make_unique<Objs>(), rels = std::make_unique<Objs>();
      G0_STEP(label, "_g3GetPartsInAssSet",
              _g3GetPartsInAssSet("g0GenWB", 0, "g0GenWB", asked.p, parts->out(), rels->out(), mfail));
      std::set<std::string> met;
      // Drops repeated relations, which would otherwise double the paths that run through them.
      // Going backwards keeps the indexes still to be visited valid when an element is removed.
      // Example: r1, r2, r1 keeps index 2 and 1 and removes index 0, leaving r2, r1. Relations
      // without an OBID all stay.
      for (int j = rels->size() - 1; j >= 0; --j) {
        const char* id = attr(rels->at(j), "OBID");
        if (id && !met.insert(id).second) {
          // Both lists must lose the same index, since parts->at(j) is the part that rels->at(j)
          // leads to.
          objDispose(static_cast<ObjectPtr>(low_set_remove(parts->p, j)));
          objDispose(static_cast<ObjectPtr>(low_set_remove(rels->p, j)));
        }
      }
      std::vector<Path> next;
      std::vector<ObjectPtr> nextParts;
      for (const Path& path : paths) {
        const char* end = attr(path.back(), "OBID");
        for (int j = 0; j < rels->size(); ++j) {
          // A relation extends each path whose last part is its Left, so a part used in two places
          // grows both paths. A path that no relation continues is not carried to the next level.
          if (!same(attr(rels->at(j), "Left"), end)) continue;
          Path grown = path;
          grown.push_back(rels->at(j));
          grown.push_back(parts->at(j));
          const char* found = attr(parts->at(j), "OBID");
          if (found && destinations.count(found)) results.push_back(grown);
          next.push_back(grown);  // a path that reached a destination keeps growing
          // Compares pointers, so an object reached by several paths is asked about once. Two
          // objects with the same OBID both stay; repeated relations they bring are removed by the
          // check on `met` in the next pass.
          if (std::find(nextParts.begin(), nextParts.end(), parts->at(j)) == nextParts.end())
            nextParts.push_back(parts->at(j));
        }
      }
      paths = std::move(next);
      partSet = std::move(nextParts);
      // Handing the lists over keeps their objects alive after this pass. Only the owning pointers
      // move, so the object pointers held in the paths stay valid.
      levels.push_back(std::move(parts));
      levels.push_back(std::move(rels));
    }
    Str created;  // "+" from the first item that a path creates
    for (const Path& path : results) {
      Shell parts, rels;  // the path's own objects, owned by the levels
      Strs obids;
      parts.p = low_set_create(static_cast<int>(path.size()));
      rels.p = low_set_create(static_cast<int>(path.size()));
      obids.p = low_set_create_str(static_cast<int>(path.size()));
      // Splits the alternating path: A, r1, B, r2, C becomes the parts A, B, C and the relations
      // r1, r2.
      for (size_t k = 0; k < path.size(); ++k) low_set_add(k % 2 ? rels.p : parts.p, path[k]);
      for (int j = 0; j < low_set_size(rels.p); ++j) {
        Str obid;
        G0_STEP(label, "_g3GetRelevantRelOBID",
                _g3GetRelevantRelOBID("g0GenWB", 0, "g0GenWB", static_cast<ObjectPtr>(low_set_get(rels.p, j)),
                                      obid.out(), mfail));
        // A relation without one keeps its place, so that the three lists stay parallel.
        low_set_add_str(obids.p, obid.p ? obid.p : "");
      }
      // All three lists are turned together, so they run from the dropped part up to the root:
      // parts C, B, A and relations r2, r1. Relation j then links part j + 1 to part j.
      G0_STEP(label, "g7ReverseObjSet", g7ReverseObjSet(parts.out(), mfail));
      G0_STEP(label, "g7ReverseObjSet", g7ReverseObjSet(rels.out(), mfail));
      G0_STEP(label, "g7ReverseStrSet", g7ReverseStrSet(&obids.p, mfail));
      // The same `created` goes into every call, so one path that creates an item is enough for
      // the final check.
      G0_STEP(label, "g7ShowPath", g7ShowPath(obids.p, parts.p, rels.p, ctx.p, this_, created.out(), mfail));
    }
    G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
    G0_STEP(label, "_g3ExpandMultiLevAtClass", _g3ExpandMultiLevAtClass(nullptr, 0, this_, mfail));
    // The context is already stored at this point, so items made for the valid parts remain
    // although *mfail is set. When both conditions hold, the message about the wrong object wins.
    if (wrongItem || !created.p) {
      G0_CALL(label, "uiShowText", show(wrongItem ? "74g0GenItm002" : "85g0GenItm003", 6, 0, kUnit, func));
      *mfail = 1001;
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenItmg3ExpandSelectedSubset)
METHOD_ENTRY(fepg0GenItmg3ExpSelSubsetMulLevel)
