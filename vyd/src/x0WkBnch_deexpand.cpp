// x0WkBnch: a part or model instance that CATIA removed leaves the workbench tree. A
// relation gone from the database takes its display relations and everything below their
// items with it; a relation still there (one of several instances went) only passes its
// current attributes on to the display relations that show it.
#include <string>
#include <unordered_map>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x0WkBnch_instances.h"

using namespace g0tree;
using namespace x0inst;
using x0shape::traced;
using x0wb::kUnit;

extern "C" {
PLTstatus vydx0WkBnchx3DeexpandInstance(ObjectPtr thisObj, ObjectPtr ctxObj, PLTconstString sParentObid,
                                        PLTconstString sParentDbName, PLTconstString sRelObid,
                                        PLTconstString sRelDbName, PLTconstString sChildObid,
                                        PLTconstString sChildDbName, int bHasMatrixIndex, integer* mfail);
PLTstatus vydx0WkBnchx3DeexpandModelInst(ObjectPtr thisObj, ObjectPtr ctxObj, PLTconstString sParentObid,
                                         PLTconstString sParentDbName, PLTconstString sRelObid,
                                         PLTconstString sRelDbName, PLTconstString sChildObid,
                                         PLTconstString sChildDbName, int bHasMatrixIndex, integer* mfail);
}

namespace {

// Takes out of the list every display relation hanging below one of the removed items,
// pass by pass, until a pass finds nothing more below. The relations are indexed once by
// their parent item and the list is rebuilt once, in its order, so that a deep subtree
// costs one walk of the list instead of one per removed item.
void removeOrphans(SetOfObjects list, std::vector<std::string> removed) {
  const int n = low_set_size(list);
  std::unordered_map<std::string, std::vector<int>> below;  // parent item -> positions
  // A relation without a Left attribute enters no bucket, so it can never be marked and stays in
  // the list.
  for (int i = 0; i < n; ++i)
    if (const char* left = attr(static_cast<ObjectPtr>(low_set_get(list, i)), "Left")) below[left].push_back(i);
  // Relations are only marked during the passes. The list keeps its length meanwhile, so the
  // positions stored in the index stay valid.
  std::vector<char> gone(n, 0);
  bool any = false;
  // With A removed and the relations A-B and B-C in the list, the first pass marks A-B and yields
  // B, the second marks B-C and yields C, and the third finds nothing below C and ends the loop.
  while (!removed.empty()) {
    std::vector<std::string> next;
    for (const std::string& obid : removed) {
      auto it = below.find(obid);
      if (it == below.end()) continue;
      for (int i : it->second) {
        const char* right = attr(static_cast<ObjectPtr>(low_set_get(list, i)), "Right");
        next.push_back(right ? right : "");
        gone[i] = 1;
        any = true;
      }
      // Erasing also guarantees an end: with A-B and B-A in the list, the second pass yields A
      // again, but its bucket is gone and nothing follows.
      below.erase(it);  // an item's relations go once, whatever shows it again
    }
    removed.swap(next);
  }
  // Without a mark the list is left exactly as it was, neither emptied nor refilled.
  if (!any) return;
  std::vector<void*> kept;
  kept.reserve(n);
  for (int i = 0; i < n; ++i) {
    void* r = low_set_get(list, i);
    // A marked relation is disposed here, while its pointer is still at hand; the others are only
    // noted, to be put back below.
    if (gone[i]) objDispose(static_cast<ObjectPtr>(r));
    else kept.push_back(r);
  }
  // The kept relations are added again right after this, so emptying must drop the entries without
  // disposing of the objects.
  emptySet(list);
  for (void* r : kept) low_set_add(list, r);
}

PLTstatus deexpandInstance(const char* label, ObjectPtr wb, ObjectPtr ctx, const char* parentObid,
                           const char* parentDb, const char* relObid, const char* relDb, const char* childObid,
                           integer* mfail) {
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  SetOfObjects list = displayList(ctx);
  bool db = useDbNames();
  Obj still;
  // The same relation is looked up with or without its database name. What counts at first is only
  // whether an object comes back in `still`.
  if (db) {
    G0_STEP(label, "_x3GetRelevRelViaObidDb",
            _x3GetRelevRelViaObidDb("x0WkBnch", 0, "x0WkBnch", relObid, relDb, still.out(), mfail));
  } else {
    G0_STEP(label, "_x3GetRelevRelViaObid",
            _x3GetRelevRelViaObid("x0WkBnch", 0, "x0WkBnch", relObid, still.out(), mfail));
  }
  // These two sets only point to objects that belong to others: the display relations to the list,
  // the items to their relations.
  Shell shownRels, offBrowser;
  Objs parents;
  std::vector<std::string> removed;
  Obj parent, rel, child;
  shownRels.p = low_set_create(4);
  // The relation still exists, so no display relation leaves the list. Those that show it are
  // gathered for the refresh.
  if (still.p) {
    for (int i = 0, n = low_set_size(list); i < n; ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
      if (r && same(attr(r, "harvoOBID"), relObid)) low_set_add(shownRels.p, r);
    }
    // The object found by the lookup has served its purpose; the one used for the refresh is read
    // anew by way of the parent part.
    still.reset();
    PLTstatus st = parentPart(label, parentObid, parentDb, db, parent, mfail);
    if (st || *mfail) return st;
    st = relationAndChild(label, attr(wb, "Class"), parent.p, relObid, childObid, rel, child, mfail);
    if (st || *mfail || !rel.p) return st;
    // The dynamic attributes are filled in first, so that the refresh has them to pass on.
    G0_STEP(label, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, rel.p, mfail));
    st = refresh(label, shownRels.p, rel.p, mfail);
    if (st || *mfail) return st;
  } else {
    Objs gone;  // the removed display relations, kept until their items have left the browser
    gone.p = low_set_create(4);
    offBrowser.p = low_set_create(4);
    // Walking backwards keeps the removal below from skipping entries: taking out position 3 of 5
    // moves position 4 down to 3, and that one has been seen already.
    for (int i = low_set_size(list) - 1; i >= 0; --i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
      if (!r) continue;
      ObjectPtr m = member(r);
      if (same(attr(r, "harvoOBID"), relObid)) {
        const char* right = attr(r, "Right");
        // The item at the right end is noted by its OBID, as the starting point from which
        // removeOrphans looks for relations further down.
        removed.push_back(right ? right : "");
        if (m) low_set_add(offBrowser.p, m);
        // The relation leaves the list before it enters `gone`, so that only one of the two sets
        // holds it.
        low_set_remove(list, i);
        low_set_add(gone.p, r);
      } else if (standsFor(m, parentObid)) {
        // Each shown item of the parent is copied, as the parent may stand in the tree more than
        // once; the copies are redisplayed after the walk.
        G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(parents.out(), m));
      }
    }
    // The browser lets go of the items while `gone` still keeps their relations, and so the items,
    // alive.
    if (low_set_size(offBrowser.p) > 0) G0_CALL(label, "uiRemoveObjects", uiRemoveObjects(offBrowser.p));
    // The set gives up its pointers, since the items still belong to the relations in `gone`.
    emptySet(offBrowser.p);
    for (int i = 0; i < parents.size(); ++i) {
      ObjectPtr item = parents.at(i);
      // Icons and popups may depend on what the parent holds, so they are worked out anew before
      // the item is redisplayed.
      G0_STEP(label, "_InflateDisplayedIconsAtClass", _InflateDisplayedIconsAtClass(nullptr, 0, item, mfail));
      G0_STEP(label, "_InflateDisplayedPopupsAtClass", _InflateDisplayedPopupsAtClass(nullptr, 0, item, mfail));
      PLTstatus st = redisplay(label, ctx, item, mfail);
      if (st || *mfail) return st;
    }
    // The relations that show the removed instance are out of the list by now, so this looks only
    // for what hung below them. If none was shown, `removed` is empty and the list stays
    // untouched.
    removeOrphans(list, removed);
  }
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  return 0;
}

PLTstatus deexpandModel(const char* label, ObjectPtr ctx, const char* parentObid, const char* relObid,
                        const char* modelObid, integer* mfail) {
  uiDeactivateWindow();
  SetOfObjects list = displayList(ctx);
  for (int i = low_set_size(list) - 1; i >= 0; --i) {
    ObjectPtr item = member(static_cast<ObjectPtr>(low_set_get(list, i)));
    // Only an item that stands for the parent and has its models fetched is asked; any other is
    // passed over.
    if (!standsFor(item, parentObid) || !same(attr(item, "g0ModelsFetched"), "+")) continue;
    Objs models, reps;
    G0_STEP(label, "_g3GetModelsAndModRepsAtClass",
            _g3GetModelsAndModRepsAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
    // Models and representations belong together by position: the entry k of one set goes with the
    // entry k of the other.
    for (int k = 0; k < models.size(); ++k) {
      ObjectPtr rep = reps.at(k);
      // Without a relation OBID, every representation of the model under this item goes. With one,
      // only that relation's goes, so another instance of the same model stays.
      if (!rep || !same(attr(models.at(k), "OBID"), modelObid) ||
          (relObid && *relObid && !same(attr(rep, "harvoOBID"), relObid)))
        continue;
      G0_STEP(label, "_g3DelModRepFromGenItmAtClass", _g3DelModRepFromGenItmAtClass(nullptr, 0, item, rep, mfail));
      Shell one;
      G0_CALL(label, "low_set_create", single(rep, one));
      // The status is held back until the set is emptied: the check after it may leave the
      // function, and the representation belongs to `reps`, not to this set.
      PLTstatus st = uiRemoveObjects(one.p);
      emptySet(one.p);
      G0_CALL(label, "uiRemoveObjects", st);
    }
  }
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3DeexpandInstance(ObjectPtr thisObj, ObjectPtr ctxObj, PLTconstString sParentObid,
                                                   PLTconstString sParentDbName, PLTconstString sRelObid,
                                                   PLTconstString sRelDbName, PLTconstString sChildObid,
                                                   PLTconstString sChildDbName, int bHasMatrixIndex,
                                                   integer* mfail) {
  static const char func[] = "vydx0WkBnchx3DeexpandInstance";
  static const char label[] = "x0WkBnch:x3DeexpandInstance";
  // The outcome of the argument check is not returned here but handed to traced, together with the
  // work.
  PLTstatus args = instanceArgs(func, thisObj, ctxObj, sParentObid, sParentDbName, sRelObid, sRelDbName, sChildObid,
                                sChildDbName, mfail);
  (void)bHasMatrixIndex;
  return traced(label, args, mfail, [&] {
    // The child's database name is checked but not used further. The workbench object serves only
    // to give its class for reading the relation and the child.
    return deexpandInstance(label, thisObj, ctxObj, sParentObid, sParentDbName, sRelObid, sRelDbName, sChildObid,
                            mfail);
  });
}

extern "C" PLTstatus vydx0WkBnchx3DeexpandModelInst(ObjectPtr thisObj, ObjectPtr ctxObj, PLTconstString sParentObid,
                                                    PLTconstString sParentDbName, PLTconstString sRelObid,
                                                    PLTconstString sRelDbName, PLTconstString sChildObid,
                                                    PLTconstString sChildDbName, int bHasMatrixIndex,
                                                    integer* mfail) {
  static const char func[] = "vydx0WkBnchx3DeexpandModelInst";
  static const char label[] = "x0WkBnch:x3DeexpandModelInst";
  PLTstatus args = instanceArgs(func, thisObj, ctxObj, sParentObid, sParentDbName, sRelObid, sRelDbName, sChildObid,
                                sChildDbName, mfail);
  (void)bHasMatrixIndex;
  // Here the child is the model, so its OBID is compared with those of the fetched models. The
  // database names play no part, as nothing is looked up by them.
  return traced(label, args, mfail,
                [&] { return deexpandModel(label, ctxObj, sParentObid, sRelObid, sChildObid, mfail); });
}

METHOD_ENTRY(vydx0WkBnchx3DeexpandInstance)
METHOD_ENTRY(vydx0WkBnchx3DeexpandModelInst)
