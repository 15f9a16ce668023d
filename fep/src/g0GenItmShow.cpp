// g0GenItm: reading the recorded tree below an item (g3ExpandRelationCri), showing it in
// the browser one level, the whole subtree or only the models (g3ExpandInWindow,
// g3ExpandMultiLev, g3ExpandModel), hiding branches under the workbench lock, and showing
// or hiding the item's model representations (g3ExpandOnlyModels, g3HideAllModels).
#include <string>
#include <unordered_map>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/src/g0TreeLock.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

// Turns the display relations recorded in the context object into browser calls and deletion
// lists. Showing one level, showing the subtree and collecting a branch all get their children
// from g3ExpandRelationCri, which hands out copies. The model methods work on the set
// g0ModRepObjSet of the item instead. The calls share this cache, the context held for the running
// message and the index built over it. The cache is consulted only when no context is held, and it
// may be null, so it is tested before each lookup.
extern "C" PLTcache g0CtxObjCache;

extern "C" {
PLTstatus fepg0GenItmg3ExpandRelationCri(ObjectPtr this_, SetOfObjects* otherSideObjSet, SetOfObjects* relObjSet,
                                         integer* mfail);
PLTstatus fepg0GenItmg3ExpandInWindow(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3ExpandMultiLev(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3ExpandModel(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3HideThisBranch(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3HideThisBranchNI(ObjectPtr this_, integer indicate, integer* mfail);
PLTstatus fepg0GenItmg3HideAllSubBranches(ObjectPtr this_, SetOfObjects objsToDelete, integer* mfail);
PLTstatus fepg0GenItmg3ExpandOnlyModels(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3HideAllModels(ObjectPtr this_, integer* mfail);
}

namespace {

const char kUnit[] = "g0GenItm";

// The display relations of one context object by parent OBID, beside the flat set that
// stays the record. It stands for one list of one context object (the one held for the
// running message or the cached one) for one outermost message only: it is dropped when
// the message returns, so that a context replaced or changed between messages is never
// answered from an older reading. Within the message another context, another turn of the
// held context, another list, or a list whose first element, size or element at the
// former end no longer fit builds it again; relations appended since it was taken are
// added to it, so a walk that records items as it goes reads each relation once. Every
// hit is checked against the set as it stands.
struct LeftIndex {
  ObjectPtr ctx = nullptr;
  // Tells apart two readings of the held context that happen to have the same address.
  unsigned turn = 0;
  SetOfObjects list = nullptr;
  // Number of relations already indexed, which is also the position where the next add starts.
  int size = 0;
  // Address of the element at position 0 when the index was taken, compared but not followed.
  void* first = nullptr;
  void* last = nullptr;
  // Left OBID to positions in the list. The keys are copies of the strings, so they do not depend
  // on the relations staying alive; the positions rise within each entry.
  std::unordered_map<std::string, std::vector<int>> byLeft;

  // Indexes the relations from position `from` to the end and then notes the new size and end
  // elements. A relation without a Left is left out, yet still counts in size.
  void add(int from) {
    const int n = low_set_size(list);
    for (int i = from; i < n; ++i) {
      const char* left = attr(static_cast<ObjectPtr>(low_set_get(list, i)), "Left");
      if (left) byLeft[left].push_back(i);
    }
    size = n;
    first = low_set_get(list, 0);
    last = low_set_get(list, n - 1);
  }
  // Not a pure test: when the list has only grown, it also indexes the new tail. With 40 relations
  // indexed and 43 in the list, the elements at 0 and 39 must be unchanged; then 40 to 42 are
  // added and the answer is true. A list of 39 is refused.
  bool fits(ObjectPtr c, unsigned t, SetOfObjects l) {
    const int n = low_set_size(l);
    if (c != ctx || t != turn || l != list || n < size) return false;
    // An index taken from an empty list has no end elements to compare, so size 0 passes and
    // everything now in the list is added as new.
    if (size > 0 && (low_set_get(l, 0) != first || low_set_get(l, size - 1) != last)) return false;
    if (n > size) add(size);
    return true;
  }
  // Starts from an empty index, so no position of an earlier list can remain.
  void build(ObjectPtr c, unsigned t, SetOfObjects l) {
    *this = LeftIndex{};
    ctx = c;
    turn = t;
    list = l;
    // add reads the member `list`, not the argument, so the assignments above have to come first.
    add(0);
  }
};

// Constructed on first use and then kept, so every caller and dropIndex work on the same instance;
// dropping replaces its contents, not the object.
LeftIndex& cachedIndex() {
  static LeftIndex index;
  return index;
}

void dropIndex() { cachedIndex() = LeftIndex{}; }

// The initialiser is here for its side effect: it registers dropIndex when the program part is
// loaded. Nobody reads the value, hence the attribute.
[[maybe_unused]] const bool kIndexDropped = msgRegisterEndOfMessage(dropIndex) == 0;

// Positions of the display relations of `ctx` whose Left is `obid`, in set order; the
// index answers only within a message for a context that outlives the call.
std::vector<int> childrenOf(ObjectPtr ctx, SetOfObjects list, const char* obid, bool lasting) {
  // The positions are returned in a vector of their own, so a rebuilt index does not disturb a
  // caller who is still walking them. With Left values A, B, A the answer for A is 0 and 2, by
  // either way below.
  std::vector<int> hits;
  if (!obid) return hits;
  // A context that ends with the call must not enter the index, which would keep its address after
  // it is gone. Outside a message there is likewise no end of message to drop the index, so the
  // list is scanned.
  if (lasting && msgNesting() >= 1) {
    LeftIndex& ix = cachedIndex();
    const unsigned turn = wbHeldCtxTurn();
    // fits may already have extended the index; build is needed only when it refuses.
    if (!ix.fits(ctx, turn, list)) ix.build(ctx, turn, list);
    auto it = ix.byLeft.find(obid);
    if (it == ix.byLeft.end()) return hits;
    // The index notices changes at the ends of the list only, so the Left of each hit is compared
    // again and a position that now holds another parent's relation is skipped.
    for (int i : it->second)
      if (same(attr(static_cast<ObjectPtr>(low_set_get(list, i)), "Left"), obid)) hits.push_back(i);
    return hits;
  }
  // The plain scan gives the same positions in the same order, at the cost of reading every
  // relation on each call.
  for (int i = 0; i < low_set_size(list); ++i)
    if (same(attr(static_cast<ObjectPtr>(low_set_get(list, i)), "Left"), obid)) hits.push_back(i);
  return hits;
}

}  // namespace

extern "C" PLTstatus fepg0GenItmg3ExpandRelationCri(ObjectPtr this_, SetOfObjects* otherSideObjSet,
                                                    SetOfObjects* relObjSet, integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpandRelationCri";
  static const char label[] = "g0GenItm:g3ExpandRelationCri";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(otherSideObjSet, "otherSideObjSet")
                        .need(relObjSet, "relObjSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // Owns the context only if it had to be restored here; a held or cached one is borrowed and must
  // not be released by this method.
  Obj restored;
  auto body = [&]() -> PLTstatus {
    const char* obid = attr(this_, "OBID");
    void* cached = nullptr;
    // The context held for the message is newer than the cached one.
    ObjectPtr ctx = wbHeldCtx(nullptr);
    // The order is held context, then cache, then restore. A cache that is missing, has no CTXOBJ
    // entry or holds a null entry leads to the restore.
    if (!ctx && g0CtxObjCache && cacheFind(g0CtxObjCache, "CTXOBJ", &cached) == 0 && cached) {
      ctx = static_cast<ObjectPtr>(cached);
    } else if (!ctx) {
      G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", restored.out(), mfail));
      ctx = restored.p;
    }
    SetOfObjects list = nullptr;
    G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx, "g2GnItDpList", &list));
    // A context restored here is held for the message when the message is nested, and
    // otherwise a copy of this call's own.
    const bool lasting = ctx != restored.p || ctx == wbHeldCtx(nullptr);
    // The output sets are touched only inside this loop, so an item without recorded children
    // leaves both as the caller passed them and still succeeds.
    for (int i : childrenOf(ctx, list, obid, lasting)) {
      ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(list, i));
      // Relation and child are added in the same turn, so equal indexes in the two sets belong
      // together. After a failure between the two copies the relation set may be one longer.
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(relObjSet, rel));
      ObjectPtr child = nullptr;
      G0_CALL(label, "objGetObject RightMember", objGetObject(rel, "RightMember", &child));
      // A relation without its child cannot be shown or paired, so it ends the call with an error
      // and is not skipped.
      if (!child) return uiShowFatalError(PLT_ERR_ARG, "RightMember", func, __LINE__);
      // Done on the child in the context before it is copied, so that the copy handed out carries
      // the display information.
      G0_STEP(label, "_InflateDisplayedIconsAtClass", _InflateDisplayedIconsAtClass(nullptr, 0, child, mfail));
      G0_STEP(label, "_InflateDisplayedPopupsAtClass", _InflateDisplayedPopupsAtClass(nullptr, 0, child, mfail));
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(otherSideObjSet, child));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3ExpandInWindow(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpandInWindow";
  static const char label[] = "g0GenItm:g3ExpandInWindow";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Objs rightObjs, relObjs;
  auto body = [&]() -> PLTstatus {
    // Both sets hold copies that belong to this call; the tree in the context is not changed
    // through them.
    G0_STEP(label, "_g3ExpandRelationCriAtClass",
            _g3ExpandRelationCriAtClass(nullptr, 0, this_, rightObjs.out(), relObjs.out(), mfail));
    // Without children the browser is not asked to expand, but the item's own models are still
    // shown below.
    if (rightObjs.size() > 0 && relObjs.size() > 0) {
      for (int i = 0; i < rightObjs.size(); ++i) {
        G0_STEP(label, "_InflateDisplayedIconsAtClass", _InflateDisplayedIconsAtClass(nullptr, 0, rightObjs.at(i), mfail));
        G0_STEP(label, "_InflateDisplayedPopupsAtClass", _InflateDisplayedPopupsAtClass(nullptr, 0, rightObjs.at(i), mfail));
      }
      G0_CALL(label, "uiExpandObject", uiExpandObject(rightObjs.p, relObjs.p, this_, "useslowerGI"));
    }
    // The models of the item come first, then those of each child, which by now is in the browser.
    // Nothing goes deeper than that; g3ExpandMultiLev is the one that descends.
    G0_STEP(label, "_g3ExpandModelAtClass", _g3ExpandModelAtClass(nullptr, 0, this_, mfail));
    for (int i = 0; i < rightObjs.size(); ++i)
      G0_STEP(label, "_g3ExpandModelAtClass", _g3ExpandModelAtClass(nullptr, 0, rightObjs.at(i), mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3ExpandMultiLev(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpandMultiLev";
  static const char label[] = "g0GenItm:g3ExpandMultiLev";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Objs rightObjs, relObjs;
  auto body = [&]() -> PLTstatus {
    // Each level reads its children again by message. The depth is that of the recorded tree: an
    // item without children has nothing to loop over, which ends the descent.
    G0_STEP(label, "_g3ExpandRelationCriAtClass",
            _g3ExpandRelationCriAtClass(nullptr, 0, this_, rightObjs.out(), relObjs.out(), mfail));
    if (rightObjs.p && relObjs.p)
      G0_STEP(label, "g7UiExpandObject", g7UiExpandObject(rightObjs.p, relObjs.p, this_, mfail));
    // Shows only this item's models, since each child shows its own when the message below reaches
    // it. For an item with two leaves the method runs three times in all.
    G0_STEP(label, "_g3ExpandModelAtClass", _g3ExpandModelAtClass(nullptr, 0, this_, mfail));
    for (int i = 0; i < rightObjs.size(); ++i)
      G0_STEP(label, "_g3ExpandMultiLevAtClass", _g3ExpandMultiLevAtClass(nullptr, 0, rightObjs.at(i), mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3ExpandModel(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpandModel";
  static const char label[] = "g0GenItm:g3ExpandModel";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str wbClass, relClass;
  Obj wb;
  Objs rels;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
    // Called with G0_CALL and followed by a test of *mfail by hand, so that the user gets a
    // message before the method ends.
    G0_CALL(label, "_g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", wbClass.c(), wb.out(), mfail));
    if (*mfail) {
      show("23g0GenItm002", 0, *mfail, kUnit, func);
      return 0;
    }
    // Borrowed from the item, so it is not put into an owning set; the temporary relations in rels
    // are this call's own.
    SetOfObjects reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(this_, "g0ModRepObjSet", &reps));
    // The relation class is a constant of the workbench's class. Without a workbench object the
    // class name found above serves instead.
    G0_CALL(label, "g7fepGetConstant g4RelationToModelC",
            getConstant(wb.p ? attr(wb.p, "Class") : wbClass.c(), "g4RelationToModelC", relClass));
    rels.p = low_set_create(low_set_size(reps) + 1);
    // One temporary relation per representation and in the same order, because uiExpandObject is
    // given the two sets side by side.
    for (int i = 0; i < low_set_size(reps); ++i) {
      ObjectPtr rel = nullptr;
      G0_STEP(label, "_CreateTempRelation",
              _CreateTempRelation(relClass.c(), 0, relClass.c(), this_, static_cast<ObjectPtr>(low_set_get(reps, i)),
                                  &rel, mfail));
      low_set_add(rels.p, rel);
    }
    // An item without a set of representations has nothing to show, and this is a normal end.
    if (!reps) return 0;
    // The display information has to be on the representations before the browser is given them.
    G0_STEP(label, "_InflateObjSetDspInfo", _InflateObjSetDspInfo("g0GenMod", 0, "g0GenMod", reps, mfail));
    G0_CALL(label, "uiExpandObject", uiExpandObject(reps, rels.p, this_, "GIToModRep"));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3HideThisBranch(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0GenItmg3HideThisBranch";
  static const char label[] = "g0GenItm:g3HideThisBranch";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  ActiveWindowAgain window;
  TreeLock lock(label, kUnit, func);
  // The macros return from the lambda only, so giveBack below is reached after a failure or a
  // refusal too.
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(label, "workbench information", lock.find(this_, mfail));
    bool refused = false;
    // The hiding passes false where the expanding methods pass true.
    G0_STEP(label, "g0ExpDeexp", lock.take(false, &refused, mfail));
    if (refused) return 0;
    // Hiding itself is left to the NI method, which does not take the lock again; it is held here
    // for as long as that message runs.
    G0_STEP(label, "_g3HideThisBranchNIAtClass", _g3HideThisBranchNIAtClass(nullptr, 0, this_, 1, mfail));
    return 0;
  };
  dstat = body();
  dstat = lock.giveBack(dstat, mfail, lock.wbClass());
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3HideThisBranchNI(ObjectPtr this_, integer indicate, integer* mfail) {
  static const char func[] = "fepg0GenItmg3HideThisBranchNI";
  static const char label[] = "g0GenItm:g3HideThisBranchNI";
  (void)indicate;  // the temporary assembly's deletion and the interactive hide hide alike
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  TreeLock lock(label, kUnit, func);
  Objs toDelete;
  Shell self;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "workbench information", lock.find(this_, mfail));
    // Paired with acceptTransfers after the body, which runs whatever the outcome, so transfers do
    // not stay refused after a failed step.
    G0_STEP(label, "g0AcceptToCatia", lock.refuseTransfers(mfail));
    toDelete.p = low_set_create(8);
    // Collects what lies below the item, not the item; the item joins the set further down as a
    // copy.
    G0_STEP(label, "_g3HideAllSubBranchesAtClass", _g3HideAllSubBranchesAtClass(nullptr, 0, this_, toDelete.p, mfail));
    if (single(this_, self) != 0) {
      feput_trace(label, "ERROR adding generic item object to set!");
      return 0;
    }
    G0_CALL(label, "uiRemoveObjects", uiRemoveObjects(self.p));
    // The set only borrowed the item for the browser call, and the item is still needed for the
    // copy.
    emptySet(self.p);
    ObjectPtr copy = nullptr;
    // A copy goes into the deletion set in place of this_, which belongs to the caller and is not
    // handed over.
    G0_CALL(label, "objCopy", objCopy(this_, &copy));
    low_set_add(toDelete.p, copy);
    G0_STEP(label, "_g3DeleteMultipleObjs", _g3DeleteMultipleObjs("g0GenWB", 0, "g0GenWB", toDelete.p, mfail));
    return 0;
  };
  dstat = body();
  dstat = lock.acceptTransfers(dstat, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3HideAllSubBranches(ObjectPtr this_, SetOfObjects objsToDelete, integer* mfail) {
  static const char func[] = "fepg0GenItmg3HideAllSubBranches";
  static const char label[] = "g0GenItm:g3HideAllSubBranches";
  // objsToDelete must be an existing set: it is passed by value and added to, so one created here
  // could not reach the caller.
  PLTstatus dstat =
      Args(func, kUnit).need(this_, "this").need(objsToDelete, "objsToDelete").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Objs children, rels;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_g3ExpandRelationCriAtClass",
            _g3ExpandRelationCriAtClass(nullptr, 0, this_, children.out(), rels.out(), mfail));
    // Comes before the loop, so a child that is filtered out is neither collected nor descended
    // into.
    G0_STEP(label, "g7FilterOSCItemsAndRels", g7FilterOSCItemsAndRels(children.out(), rels.out(), mfail));
    // Each child is handed on to objsToDelete once its own branch is collected; what is
    // left in `children` on a failure is disposed of here.
    while (children.size() > 0) {
      ObjectPtr child = children.at(0);
      if (child) {
        // The branch of a child is collected before the child, so deeper items come first: with
        // children A, which has A1, and B, the set receives A1, A, B.
        G0_STEP(label, "_g3HideAllSubBranchesAtClass",
                _g3HideAllSubBranchesAtClass(nullptr, 0, child, objsToDelete, mfail));
        low_set_add(objsToDelete, child);
      }
      // Takes the child out of this call's own set, so that it belongs to objsToDelete alone. It
      // also drives the loop, which looks at position 0 each time, and it disposes of null
      // entries.
      low_set_remove(children.p, 0);
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3ExpandOnlyModels(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpandOnlyModels";
  static const char label[] = "g0GenItm:g3ExpandOnlyModels";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  ActiveWindowAgain window;
  TreeLock lock(label, kUnit, func);
  Str hideFirst, modelClass;
  Obj part, wb, ctx;
  Objs models, positions;
  Shell self;
  // Leaves the sub-branch as it is and renews only the item's models, so there is no collecting
  // and deleting as in the branch expansion.
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(label, "workbench information", lock.find(this_, mfail));
    bool refused = false;
    G0_STEP(label, "g0ExpDeexp", lock.take(true, &refused, mfail));
    if (refused) return 0;
    // Two global variables steer this method: this one decides whether the present representations
    // are hidden first, the other which class of models is fetched.
    G0_STEP(label, "_g3GlobVarGet", lock.get("g0HideModelsBeforeExpand", hideFirst, mfail));
    if (hideFirst.is("+")) G0_STEP(label, "_g3HideAllModelsAtClass", _g3HideAllModelsAtClass(nullptr, 0, this_, mfail));
    G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, this_, part.out(), mfail));
    const char* wbClass = lock.wbClass();
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(wbClass, 0, wbClass, wbClass, wb.out(), mfail));
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    G0_STEP(label, "_g3GlobVarGet", lock.get("g0ModelClassToExpand", modelClass, mfail));
    G0_STEP(label, "_g3GetAndFilterModelsAtClass",
            _g3GetAndFilterModelsAtClass(nullptr, 0, part.p, wb.p, this_, modelClass.c(), models.out(),
                                         positions.out(), mfail));
    // Same rule as in the branch expansion: unless there is exactly one position per model, all
    // models get a null position.
    const bool paired = positions.p && positions.size() == models.size();
    for (int i = 0; i < models.size(); ++i) {
      ObjectPtr model = models.at(i);
      if (!model) continue;
      // Declared inside the loop, so what is obtained for one model is released before the next.
      Obj rep, rel;
      G0_STEP(label, "_g3CreateRelToModAtClass", _g3CreateRelToModAtClass(nullptr, 0, this_, model, mfail));
      G0_STEP(label, "_g3CreateRelToModRepAtClass",
              _g3CreateRelToModRepAtClass(nullptr, 0, this_, model, paired ? positions.at(i) : nullptr, wb.p,
                                          rep.out(), rel.out(), mfail));
    }
    // Fetching g0GenMod marks models and drawings as fetched, x0CatDrw marks drawings only, and
    // another class leaves both marks unchanged.
    if (modelClass.is("g0GenMod")) {
      G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(this_, "g0ModelsFetched", "+"));
      G0_CALL(label, "objSetAttribute g0DrawingsFetched", objSetAttribute(this_, "g0DrawingsFetched", "+"));
    } else if (modelClass.is("x0CatDrw")) {
      G0_CALL(label, "objSetAttribute g0DrawingsFetched", objSetAttribute(this_, "g0DrawingsFetched", "+"));
    }
    // Follows the setting of the marks, so that they are part of what is written to the context.
    G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, this_, ctx.p, mfail));
    G0_CALL(label, "low_set_add", single(this_, self));
    G0_CALL(label, "uiReplaceObjects", uiReplaceObjects(self.p));
    emptySet(self.p);
    // The context was only changed in memory until here; a step that fails earlier leaves it
    // unstored.
    G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
    // Comes after the redraw of the item, below which g3ExpandModel now hangs the representations.
    G0_STEP(label, "_g3ExpandModelAtClass", _g3ExpandModelAtClass(nullptr, 0, this_, mfail));
    G0_CALL(label, "uiShowText", show("23g0GenItm008", 1, 0, kUnit, func));
    return 0;
  };
  dstat = body();
  dstat = lock.giveBack(dstat, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3HideAllModels(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0GenItmg3HideAllModels";
  static const char label[] = "g0GenItm:g3HideAllModels";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // Takes no lock of its own: the branch expansion and g3ExpandOnlyModels send this message while
  // they hold it.
  auto body = [&]() -> PLTstatus {
    SetOfObjects reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(this_, "g0ModRepObjSet", &reps));
    if (!reps) return 0;
    // The representations leave the browser before they are disposed of, so it is not left with
    // dead objects.
    G0_CALL(label, "uiRemoveObjects", uiRemoveObjects(reps));
    // Runs from the end so that a removal does not shift the positions still to come: 2, 1, 0 for
    // three. The set stays with the item, empty, and a second call finds nothing to dispose of.
    for (int i = low_set_size(reps) - 1; i >= 0; --i) objDispose(static_cast<ObjectPtr>(low_set_remove(reps, i)));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Each of the methods declared at the top is listed here; the other methods reach them as
// messages, not by direct calls.
METHOD_ENTRY(fepg0GenItmg3ExpandRelationCri)
METHOD_ENTRY(fepg0GenItmg3ExpandInWindow)
METHOD_ENTRY(fepg0GenItmg3ExpandMultiLev)
METHOD_ENTRY(fepg0GenItmg3ExpandModel)
METHOD_ENTRY(fepg0GenItmg3HideThisBranch)
METHOD_ENTRY(fepg0GenItmg3HideThisBranchNI)
METHOD_ENTRY(fepg0GenItmg3HideAllSubBranches)
METHOD_ENTRY(fepg0GenItmg3ExpandOnlyModels)
METHOD_ENTRY(fepg0GenItmg3HideAllModels)
