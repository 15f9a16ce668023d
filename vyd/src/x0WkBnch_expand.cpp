// x0WkBnch: a part or model instance that CATIA added to a structure the workbench shows
// is shown under every item that stands for its parent. The relation and child are looked
// up below the parent part, through its assembly relations and its references
// (x7AddRefsViaObid, which the removal of an instance uses too).
#include <set>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x0WkBnch_instances.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kUnit;

extern "C" {
// Two exported methods put a newly added part or model on display in an open workbench. The part
// path scans the display list once: relations already showing the instance are refreshed,
// otherwise the parent items are collected, relation and child are fetched, and one new item is
// built and expanded below each parent. The model path walks the same list and adds the model's
// relation and representation to each matching item. Both take the list from the context object
// and report through a status and mfail together, so callers must test both. "Not found" is traced
// and returned as status 0, not as a failure.
PLTstatus vydx0WkBnchx3ExpandInstance(ObjectPtr thisObj, ObjectPtr ctxObj, PLTconstString sParentObid,
                                      PLTconstString sParentDbName, PLTconstString sRelObid,
                                      PLTconstString sRelDbName, PLTconstString sChildObid,
                                      PLTconstString sChildDbName, int bHasMatrixIndex, integer* mfail);
PLTstatus vydx0WkBnchx3ExpandModelInst(ObjectPtr thisObj, ObjectPtr ctxObj, PLTconstString sParentObid,
                                       PLTconstString sParentDbName, PLTconstString sRelObid,
                                       PLTconstString sRelDbName, PLTconstString sChildObid,
                                       PLTconstString sChildDbName, int bHasMatrixIndex, integer* mfail);
}

namespace x0inst {

// Both exported methods take the same parameter list, so the check is shared and only the reported
// function name differs. mfail is checked along with the inputs because the bodies write through
// it. bHasMatrixIndex is a plain int that may be zero and is not checked.
PLTstatus instanceArgs(const char* func, ObjectPtr thisObj, ObjectPtr ctxObj, const char* sParentObid,
                       const char* sParentDbName, const char* sRelObid, const char* sRelDbName, const char* sChildObid,
                       const char* sChildDbName, integer* mfail) {
  return Args(func, kUnit)
      .need(thisObj, "thisObj")
      .need(ctxObj, "ctxObj")
      .need(sParentObid, "sParentObid")
      .need(sParentDbName, "sParentDbName")
      .need(sRelObid, "sRelObid")
      .need(sRelDbName, "sRelDbName")
      .need(sChildObid, "sChildObid")
      .need(sChildDbName, "sChildDbName")
      .need(mfail, "mfail")
      .result();
}

// The read status is dropped and the pointer starts as null, so a context without the attribute is
// handled by the callers as a list with nothing to walk. No caller here destroys the returned set.
SetOfObjects displayList(ObjectPtr ctx) {
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  return list;
}

// Accepts a null relation and answers null, which lets callers pass list entries straight in
// without testing them first.
ObjectPtr member(ObjectPtr rel) {
  ObjectPtr m = nullptr;
  if (rel) objGetObject(rel, "RightMember", &m);
  return m;
}

// Only the first object of the item's set decides: its "Right" attribute must equal the part's
// OBID, and further entries are not looked at. A null item, a failed read or an empty set all give
// false, so callers need no null check before asking.
bool standsFor(ObjectPtr item, const char* partObid) {
  SetOfObjects origs = nullptr;
  if (!item || objGetSetOfObjects(item, "g2GIOrigObjSet", &origs) != 0 || low_set_size(origs) == 0) return false;
  return same(attr(static_cast<ObjectPtr>(low_set_get(origs, 0)), "Right"), partObid);
}

// Off unless the setting can be read and matches "ON"; a failed read counts as off.
bool useDbNames() {
  string v = nullptr;
  return cfgGetValue("VYD_USE_DB_NAME", &v) == 0 && same(v, "ON");
}

// The caller decides through db whether the database name takes part in the lookup; when db is
// false, dbName is ignored. The part found is handed to the caller's Obj.
PLTstatus parentPart(const char* label, const char* obid, const char* dbName, bool db, Obj& part, integer* mfail) {
  if (db) {
    G0_STEP(label, "_x3GetPartObjViaObidDb",
            _x3GetPartObjViaObidDb("Part", 0, "Part", obid, dbName, part.out(), mfail));
  } else {
    G0_STEP(label, "_x3GetPartObjViaObid", _x3GetPartObjViaObid("Part", 0, "Part", obid, part.out(), mfail));
  }
  return 0;
}

namespace {

// Wraps a single value for lookups that take lists. Null becomes an empty string, so the set
// always gets its one entry and lists that are matched by position keep the same length. The
// caller takes over the set.
SetOfStrings one(const char* s) {
  SetOfStrings set = low_set_create_str(1);
  low_set_add_str(set, s ? s : "");
  return set;
}

}  // namespace

// Searches the assembly relations first and the references second, both into the same two sets,
// then accepts the result only if exactly one pair came out. When nothing fits, rel and child stay
// as they were and the status is 0, so the caller has to look at rel to learn whether the search
// succeeded.
PLTstatus relationAndChild(const char* label, const char* wbClass, ObjectPtr parent, const char* relObid,
                           const char* childObid, Obj& rel, Obj& child, integer* mfail) {
  Strs relIds, partIds, instNbrs, partNbrs, partRevs;
  // relIds and partIds belong together by position: entry 0 of one is the relation, entry 0 of the
  // other is the child it must lead to.
  relIds.p = one(relObid);
  partIds.p = one(childObid);
  instNbrs.p = one("NULL");
  partNbrs.p = one("NULL");
  partRevs.p = one("NULL");
  Objs rels, parts;
  G0_STEP(label, "_x3GetPartsInAssViaOBID",
          _x3GetPartsInAssViaOBID(wbClass, 0, wbClass, parent, relIds.p, partIds.p, instNbrs.p, partNbrs.p,
                                  partRevs.p, "NULL", rels.out(), parts.out(), mfail));
  // Has to follow the assembly lookup, because it adds to the sets that lookup filled and takes
  // out the null entry left there for a pair not found.
  G0_STEP(label, "x7AddRefsViaObid",
          x7AddRefsViaObid(wbClass, parent, relIds.p, partIds.p, rels.out(), parts.out(), mfail));
  // No pair, a null placeholder and several pairs are all treated as not found. For example, one
  // hit in the assembly plus one among the references gives size 2 and ends here.
  if (parts.size() != 1 || rels.size() != 1 || !parts.at(0) || !rels.at(0)) {
    feput_trace(label, "Relation and Child not found");
    return 0;
  }
  // Copies are needed because rels and parts are local and end with this function. The child is
  // copied before the relation, so a filled rel means that child is filled too; expandInstance
  // relies on this when it tests rel alone.
  G0_CALL(label, "objCopy", objCopy(parts.at(0), child.out()));
  G0_CALL(label, "objCopy", objCopy(rels.at(0), rel.out()));
  return 0;
}

// Each shown relation first takes its attributes from the freshly read rel; the window is then
// told once, with the whole set, rather than once per relation. An empty set makes this a no-op,
// which is the case whenever expandInstance is about to create new items.
PLTstatus refresh(const char* label, SetOfObjects shownRels, ObjectPtr rel, integer* mfail) {
  for (int i = 0, n = low_set_size(shownRels); i < n; ++i)
    G0_STEP(label, "_g3SetGIRelAttrsAtClass",
            _g3SetGIRelAttrsAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(shownRels, i)), rel, mfail));
  if (low_set_size(shownRels) > 0) G0_CALL(label, "uiReplaceObjects", uiReplaceObjects(shownRels));
  return 0;
}

// Gathers every relation in the display list whose "Left" is the item's OBID and hands the whole
// level to the window, not just the child added last. The list is fetched anew on each call, so it
// reflects what the context holds at that moment.
PLTstatus redisplay(const char* label, ObjectPtr ctx, ObjectPtr item, integer* mfail) {
  const char* obid = attr(item, "OBID");
  SetOfObjects list = displayList(ctx);
  Shell rels, members;
  rels.p = low_set_create(8);
  members.p = low_set_create(8);
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
    if (!r || !same(attr(r, "Left"), obid)) continue;
    ObjectPtr m = member(r);
    low_set_add(rels.p, r);
    if (m) {
      // Icons and popups are filled in before the members reach g7UiExpandObject below.
      G0_STEP(label, "_InflateDisplayedIconsAtClass", _InflateDisplayedIconsAtClass(nullptr, 0, m, mfail));
      G0_STEP(label, "_InflateDisplayedPopupsAtClass", _InflateDisplayedPopupsAtClass(nullptr, 0, m, mfail));
    }
    // A null member is added as well: rels and members are passed on as a pair, and skipping one
    // would shift each later member against its relation.
    low_set_add(members.p, m);
  }
  G0_STEP(label, "g7UiExpandObject", g7UiExpandObject(members.p, rels.p, item, mfail));
  return 0;
}

}  // namespace x0inst

using namespace x0inst;

// Relations and Parts are both input and output: matches are appended as copies to what the caller
// already has. RelIDs and PartIDs are parallel lists, so PartIDs needs an entry for each position
// in RelIDs. A reference counts only if its associated relation and its part match at the same
// position.
extern "C" PLTstatus x7AddRefsViaObid(PLTconstString classname, ObjectPtr partObj, SetOfStrings RelIDs,
                                      SetOfStrings PartIDs, SetOfObjects* Relations, SetOfObjects* Parts,
                                      integer* mfail) {
  static const char label[] = "x7AddRefsViaObid";
  feput_trace_start(label);
  *mfail = 0;
  Shell parts;
  Objs refParts, refRels;
  // The steps sit in a lambda so that an early return leaves only the lambda; emptying the set and
  // closing the trace below then happen on failure as well.
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "low_set_create", single(partObj, parts));
    G0_STEP(label, "_g3ExpandRefsCus",
            _g3ExpandRefsCus(classname, 0, classname, parts.p, refParts.out(), refRels.out(), mfail));
    for (int i = 0; i < refRels.size(); ++i) {
      ObjectPtr assoc = nullptr;
      if (refRels.at(i)) objGetObject(refRels.at(i), "AssocRelationObj", &assoc);
      const char* relObid = attr(assoc, "OBID");
      int at = -1;
      // Stops at the first matching position, so a relation OBID listed twice is only ever
      // compared with the part at its first place. A reference without a relation OBID never
      // enters the loop and is skipped with at still -1.
      for (int k = 0, n = low_set_size(RelIDs); k < n && at < 0 && relObid; ++k)
        if (same(low_set_get_str(RelIDs, k), relObid)) at = k;
      // With RelIDs {R1, R2} and PartIDs {P1, P2}, a reference through R2 gives at = 1 and is
      // taken only if its part is P2; R2 leading to P1 is passed over.
      if (at < 0 || !same(attr(refParts.at(i), "OBID"), low_set_get_str(PartIDs, at))) continue;
      // The lookup below the parent leaves one empty placeholder for a pair it did not find.
      if (low_set_size(*Relations) == 1 && !low_set_get(*Relations, 0)) low_set_remove(*Relations, 0);
      if (low_set_size(*Parts) == 1 && !low_set_get(*Parts, 0)) low_set_remove(*Parts, 0);
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(Relations, refRels.at(i)));
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(Parts, refParts.at(i)));
    }
    return 0;
  };
  PLTstatus dstat = body();
  emptySet(parts.p);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// One new item for the child below one parent item: its relations, models, display and
// the structure below it down to the session's expansion level.
PLTstatus addBelow(const char* label, ObjectPtr wb, ObjectPtr ctx, ObjectPtr parentItem, ObjectPtr child,
                   ObjectPtr rel, bool& created, integer* mfail) {
  Obj item, newRel;
  Objs models, positions;
  Shell parts, items;
  int show = 0;
  created = false;
  G0_STEP(label, "_g3CreateGIAtClass", _g3CreateGIAtClass(nullptr, 0, child, wb, item.out(), mfail));
  G0_STEP(label, "_g3GetModelsForDisplayAtClass",
          _g3GetModelsForDisplayAtClass(nullptr, 0, child, wb, item.p, models.out(), positions.out(), &show, 0,
                                        mfail));
  // "+" is the value expandModel looks for on an item before it adds a model, so an item created
  // with show at 0 is left alone by a later model expansion.
  if (show) {
    G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item.p, "g0ModelsFetched", "+"));
  } else {
    G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item.p, "g0ModelsFetched", nullptr));
    G0_CALL(label, "objSetAttribute g0DrawingsFetched", objSetAttribute(item.p, "g0DrawingsFetched", nullptr));
  }
  G0_STEP(label, "_g3CreateGIRelationsAtClass",
          _g3CreateGIRelationsAtClass(nullptr, 0, item.p, child, wb, parentItem, rel, newRel.out(), models.p,
                                      positions.p, ctx, mfail));
  // Without a new relation there is nothing to display. created stays false with status 0, and
  // expandInstance takes that as the signal to end its loop over the parents.
  if (!newRel.p) {
    feput_trace(label, "(newRelObj==NULL)");
    return 0;
  }
  created = true;
  // redisplay reports failure through its status or through mfail, so both are tested before going
  // on to the structure below the new item.
  PLTstatus st = redisplay(label, ctx, parentItem, mfail);
  if (st || *mfail) return st;
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  if (show) G0_STEP(label, "_g3ExpandModelAtClass", _g3ExpandModelAtClass(nullptr, 0, item.p, mfail));
  integer level = 0;
  G0_STEP(label, "_g3GetMaxExpLevel", _g3GetMaxExpLevel("PdmSessn", 0, "PdmSessn", &level, mfail));
  G0_CALL(label, "low_set_create", single(child, parts));
  // The status is kept in lst rather than returned at once, so that both sets are emptied before
  // the step below can leave the function. If the set for the item could not be made, the
  // expansion is skipped and that status is reported.
  PLTstatus lst = single(item.p, items);
  const char* cls = attr(child, "Class");
  if (lst == 0) lst = _g3ProcessGISetMulti(cls, 0, cls, parts.p, level, items.p, wb, ctx, 0, 0, mfail);
  emptySet(parts.p);
  emptySet(items.p);
  G0_STEP(label, "_g3ProcessGISetMulti", lst);
  return 0;
}

// Works in one of two ways. If relations with this relObid are already displayed, they are
// refreshed and no item is created; if none are, every distinct parent item gets a new child. The
// two sets are never both filled, so the refresh and the creation loop below can stand one after
// the other without a further test.
PLTstatus expandInstance(const char* label, ObjectPtr wb, ObjectPtr ctx, const char* parentObid,
                         const char* parentDb, const char* relObid, const char* childObid, int hasMatrix,
                         integer* mfail) {
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  SetOfObjects list = displayList(ctx);
  Shell shownRels;
  shownRels.p = low_set_create(4);
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
    // An instance may be displayed several times, once per occurrence of its parent, so with a
    // matrix the scan goes on to collect all of its relations.
    if (!r || !same(attr(r, "harvoOBID"), relObid)) continue;
    if (!hasMatrix) return 0;  // shown already, and nothing to refresh
    low_set_add(shownRels.p, r);
  }
  // The items standing for the parent, once per item: its occurrences share their children.
  Objs parents;
  if (low_set_size(shownRels.p) == 0) {
    std::set<std::string> seen;
    for (int i = 0, n = low_set_size(list); i < n; ++i) {
      ObjectPtr m = member(static_cast<ObjectPtr>(low_set_get(list, i)));
      if (!standsFor(m, parentObid)) continue;
      // If item G1 occurs at two places in the list, the second insert fails and G1 is collected
      // once. Items without an OBID share the empty key and so count as one.
      const char* obid = attr(m, "OBID");
      if (!seen.insert(obid ? obid : "").second) continue;
      // Parents are collected completely, as copies, before the first item is created, so the
      // display list is not being walked while addBelow works on the tree.
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(parents.out(), m));
    }
  }
  // When the instance is not displayed and no item stands for its parent, the database lookups are
  // skipped altogether.
  if (low_set_size(shownRels.p) > 0 || parents.size() > 0) {
    Obj parent, rel, child;
    PLTstatus st = parentPart(label, parentObid, parentDb, useDbNames(), parent, mfail);
    if (st || *mfail) return st;
    st = relationAndChild(label, attr(wb, "Class"), parent.p, relObid, childObid, rel, child, mfail);
    // An empty rel with status 0 means that no unique pair was found; child would be empty too,
    // and the calls below need both.
    if (st || *mfail || !rel.p) return st;
    G0_STEP(label, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, child.p, mfail));
    G0_STEP(label, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, rel.p, mfail));
    parent.reset();
    st = refresh(label, shownRels.p, rel.p, mfail);
    if (st || *mfail) return st;
    for (int i = 0; i < parents.size(); ++i) {
      bool created = false;
      st = addBelow(label, wb, ctx, parents.at(i), child.p, rel.p, created, mfail);
      // Three different endings: a failing status, a set mfail, or no relation created. The last
      // returns 0 and leaves the remaining parents untouched.
      if (st || *mfail || !created) return st;
    }
  }
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  return 0;
}

// The model counts as shown below the item when one of its representations stands for
// it (through the given position, when there is one).
PLTstatus modelShown(const char* label, ObjectPtr item, const char* relObid, const char* modelObid, bool& shown,
                     integer* mfail) {
  Objs models, reps;
  shown = false;
  G0_STEP(label, "_g3GetModelsAndModRepsAtClass",
          _g3GetModelsAndModRepsAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
  // models and reps are read by the same index. If model M is shown through position P1 and P2 is
  // asked for, it does not count as shown and can be added again; with a null or empty relObid,
  // any representation of M is enough.
  for (int i = 0; i < models.size() && !shown; ++i)
    shown = same(attr(models.at(i), "OBID"), modelObid) &&
            (!relObid || !*relObid || same(attr(reps.at(i), "harvoOBID"), relObid));
  return 0;
}

// One model of the item's part below one occurrence; `stop` when the method ends here.
PLTstatus addModel(const char* label, ObjectPtr wb, ObjectPtr item, const char* relObid, const char* relDb,
                   const char* modelObid, bool db, bool& stop, integer* mfail) {
  Obj part, position;
  Objs models, positions;
  stop = false;
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  G0_STEP(label, "_g3GetRelatedModelsAtClass",
          _g3GetRelatedModelsAtClass(nullptr, 0, part.p, wb, nullptr, models.out(), positions.out(), 0, mfail));
  // The model must be among those related to the item's part for this workbench. If it is not,
  // stop stays false and the caller goes on with the next item.
  ObjectPtr model = nullptr;
  for (int i = 0; i < models.size() && !model; ++i)
    if (same(attr(models.at(i), "OBID"), modelObid)) model = models.at(i);
  if (!model) {
    feput_trace(label, "Model may not be expanded [%s]", modelObid);
    return 0;
  }
  // A position is optional. Without one, position stays empty and the representation is created
  // with a null position.
  if (relObid && *relObid) {
    Str posClass;
    G0_CALL(label, "g7fepGetConstant g4ModelPosObjC", getConstant("x0WkBnch", "g4ModelPosObjC", posClass));
    // The database variant needs both a name and the setting; in all other cases the position is
    // looked up by OBID alone.
    if (relDb && db) {
      G0_STEP(label, "_x3GetModPosViaObidDb",
              _x3GetModPosViaObidDb("x0WkBnch", 0, "x0WkBnch", posClass.c(), relObid, relDb, position.out(), mfail));
    } else {
      G0_STEP(label, "_x3GetModPosViaOBID",
              _x3GetModPosViaOBID("x0WkBnch", 0, "x0WkBnch", posClass.c(), relObid, position.out(), mfail));
    }
    // A position that was asked for but does not exist would be missing for every other occurrence
    // too, so stop ends the whole method instead of just this item.
    if (!position.p) {
      feput_trace(label, "Docrel not existent!!!");
      stop = true;
      return 0;
    }
  }
  Obj rep, repRel;
  G0_STEP(label, "_g3CreateRelToModAtClass", _g3CreateRelToModAtClass(nullptr, 0, item, model, mfail));
  G0_STEP(label, "_g3CreateRelToModRepAtClass",
          _g3CreateRelToModRepAtClass(nullptr, 0, item, model, position.p, wb, rep.out(), repRel.out(), mfail));
  G0_STEP(label, "_g3ExpandModelAtClass", _g3ExpandModelAtClass(nullptr, 0, item, mfail));
  return 0;
}

// Goes through the occurrences of the parent and adds the model to each by modelShown and then
// addModel. With the workbench's model display switched off it ends early with status 0.
PLTstatus expandModel(const char* label, ObjectPtr wb, ObjectPtr ctx, const char* parentObid, const char* relObid,
                      const char* relDb, const char* modelObid, integer* mfail) {
  uiDeactivateWindow();
  const char* wbClass = attr(wb, "Class");
  int show = 0;
  G0_STEP(label, "_g3GetShowModelsFlag",
          _g3GetShowModelsFlag(wbClass, 0, wbClass, attr(wb, "g0showModel"), &show, mfail));
  if (!show) {
    feput_trace(label, "Nothing to expand:Display Models -!");
    return 0;
  }
  bool db = useDbNames();
  SetOfObjects list = displayList(ctx);
  // The size is read once and the index only falls, so entries appended during the walk are not
  // visited.
  for (int i = low_set_size(list) - 1; i >= 0; --i) {
    ObjectPtr item = member(static_cast<ObjectPtr>(low_set_get(list, i)));
    if (!standsFor(item, parentObid)) continue;
    if (!same(attr(item, "g0ModelsFetched"), "+")) {
      feput_trace(label, "Models fetched - nothing to do");
      return 0;
    }
    bool shown = false, stop = false;
    G0_STEP(label, "modelShown", modelShown(label, item, relObid, modelObid, shown, mfail));
    if (shown) {
      feput_trace(label, "Model already expanded!");
      return 0;
    }
    G0_STEP(label, "addModel", addModel(label, wb, item, relObid, relDb, modelObid, db, stop, mfail));
    if (stop) return 0;
  }
  return 0;
}

}  // namespace

// Of the three database names only the parent's is passed on, and it matters only when useDbNames
// is true; the other two are checked for presence and then left unused.
extern "C" PLTstatus vydx0WkBnchx3ExpandInstance(ObjectPtr thisObj, ObjectPtr ctxObj, PLTconstString sParentObid,
                                                 PLTconstString sParentDbName, PLTconstString sRelObid,
                                                 PLTconstString sRelDbName, PLTconstString sChildObid,
                                                 PLTconstString sChildDbName, int bHasMatrixIndex, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3ExpandInstance";
  static const char label[] = "x0WkBnch:x3ExpandInstance";
  PLTstatus args = instanceArgs(func, thisObj, ctxObj, sParentObid, sParentDbName, sRelObid, sRelDbName, sChildObid,
                                sChildDbName, mfail);
  return traced(label, args, mfail, [&] {
    return expandInstance(label, thisObj, ctxObj, sParentObid, sParentDbName, sRelObid, sChildObid,
                          bHasMatrixIndex, mfail);
  });
}

// Here sChildObid is the OBID of the model and sRelObid that of its position, which may be empty.
// Only the relation's database name is passed on.
extern "C" PLTstatus vydx0WkBnchx3ExpandModelInst(ObjectPtr thisObj, ObjectPtr ctxObj, PLTconstString sParentObid,
                                                  PLTconstString sParentDbName, PLTconstString sRelObid,
                                                  PLTconstString sRelDbName, PLTconstString sChildObid,
                                                  PLTconstString sChildDbName, int bHasMatrixIndex, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3ExpandModelInst";
  static const char label[] = "x0WkBnch:x3ExpandModelInst";
  PLTstatus args = instanceArgs(func, thisObj, ctxObj, sParentObid, sParentDbName, sRelObid, sRelDbName, sChildObid,
                                sChildDbName, mfail);
  (void)bHasMatrixIndex;
  return traced(label, args, mfail, [&] {
    PLTstatus st = expandModel(label, thisObj, ctxObj, sParentObid, sRelObid, sRelDbName, sChildObid, mfail);
    // Every end but a failing call gives the window back.
    if (st == 0) uiActivateBrowserWindow();
    return st;
  });
}

METHOD_ENTRY(vydx0WkBnchx3ExpandInstance)
METHOD_ENTRY(vydx0WkBnchx3ExpandModelInst)
