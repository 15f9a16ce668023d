// Part: replacing one occurrence of a sub-assembly by the dropped part (x3RepSubAss). The
// database side is all or nothing: everything that can refuse the replacement (the
// relation, the dropped part's one master, a parent shown in the workbench) is settled
// before the old occurrence goes, and the removal, the new structure relation and its
// matrix share one frame, so a failure leaves the old occurrence in place. The workbench
// tree is rebuilt afterwards to show the new part wherever the old one stood.
#include <string>

#include "fep/feputil/g7route.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/vydutil/x7SaveFrame.h"

using namespace g0tree;

namespace {

const char kUnit[] = "Part";
const char kLabel[] = "Part:x3RepSubAss";
constexpr integer kFailed = 1001;

PLTstatus refuse(const char* id, integer* mfail) {
  *mfail = kFailed;
  return show(id, 0, 0, kUnit, kLabel);
}

// A workbench variable of the information objects; none when unset.
PLTstatus variable(const char* object, const char* name, Str& value, integer* mfail) {
  return _g3GlobVarGet("g0GenWB", 0, "g0GenWB", object, name, value.out(), mfail);
}

// The display relations of the context: the context's own set, changed in place.
SetOfObjects displayList(ObjectPtr ctx) {
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  return list;
}

ObjectPtr displayAt(SetOfObjects list, int i) { return static_cast<ObjectPtr>(low_set_get(list, i)); }

struct Replace {
  Replace(ObjectPtr p, ObjectPtr w, integer* m) : part(p), wb(w), mfail(m) {}
  ObjectPtr part, wb;
  integer* mfail;
  const char* wbClass = attr(wb, "Class");
  Str relObid;
  Obj oldRel, master, parentPart, newRel, ctx, tmpCtx;
  Str itemRelClass;
  integer quantity = 0;

  // The structure relation the request names, found by the workbench class.
  PLTstatus findRelation() {
    G0_STEP(kLabel, "g3GlobVarGet g0SubItemString", variable("x0WBInfo", "g0SubItemString", relObid, mfail));
    if (relObid.c() && *relObid.c())
      G0_STEP(kLabel, "x3GetRelevRelViaObid",
              _x3GetRelevRelViaObid(wbClass, 0, wbClass, relObid.c(), oldRel.out(), mfail));
    if (!oldRel.p) return refuse("23x0WkBnch005", mfail);
    return 0;
  }

  // The dropped revision's one part master, the right end of the new relation.
  PLTstatus findMaster() {
    Objs masters, rels;
    G0_STEP(kLabel, "ExpandObject3",
            _ExpandObject3("ItmRvPsm", 0, "ItmRvPsm", part, "ItmRvPsm_XItemMstrForStrucBIRev", 2, nullptr,
                           masters.out(), rels.out(), mfail));
    if (masters.size() != 1) return refuse("23Part005", mfail);
    return objCopy(masters.at(0), master.out());
  }

  // The parent workbench item of a display relation, none when its Left names none.
  PLTstatus parentItem(ObjectPtr display, Obj& item) {
    Obj unused;
    item.reset();
    return _g3GetObjectViaObid(wbClass, 0, wbClass, "x0CTItem", attr(display, "Left"), nullptr, nullptr, nullptr,
                               item.out(), unused.out(), mfail);
  }

  // The part behind the first parent item that shows the old relation: the left end of the
  // new relation. A relation that no found parent shows cannot be replaced here.
  PLTstatus findParentPart() {
    Obj context;
    G0_STEP(kLabel, "g3ReStoreCtx", _g3ReStoreCtx(wbClass, 0, wbClass, context.out(), mfail));
    SetOfObjects list = displayList(context.p);
    for (int i = 0; i < low_set_size(list) && !parentPart.p; ++i) {
      ObjectPtr display = displayAt(list, i);
      if (!same(attr(display, "harvoOBID"), relObid.c())) continue;
      Obj item;
      G0_STEP(kLabel, "g3GetObjectViaObid", parentItem(display, item));
      if (item.p)
        G0_STEP(kLabel, "g3GetPartFromGenItem",
                _g3GetPartFromGenItemAtClass(nullptr, 0, item.p, parentPart.out(), mfail));
    }
    if (!parentPart.p) return refuse("23x0WkBnch005", mfail);
    return 0;
  }

  // Inside the frame: the old occurrence goes, the new relation comes with the matrix
  // that the removal left behind.
  PLTstatus exchangeRelations(x7::SaveFrame&) {
    Str index, matrix;
    Strs trafo;
    G0_STEP(kLabel, "g3GlobVarGet x0MatrixIndex", variable("x0WBInfo", "x0MatrixIndex", index, mfail));
    G0_STEP(kLabel, "x3DelAssmStrcRel",
            _x3DelAssmStrcRelAtClass(g7route::forRelation("x3DelAssmStrcRel", oldRel.p), 0, oldRel.p, index.c(),
                                     &quantity, mfail));
    G0_STEP(kLabel, "x3CreateNewSubAssRel",
            _x3CreateNewSubAssRelAtClass(nullptr, 0, parentPart.p, master.p, newRel.out(), mfail));
    if (!newRel.p) return refuse("23Part006", mfail);
    G0_STEP(kLabel, "g3GlobVarGet x0DynMatVal", variable("x0DynMat", "x0DynMatVal", matrix, mfail));
    if (!matrix.c()) return refuse("23Part007", mfail);
    G0_STEP(kLabel, "g7StringToTrafo", g7StringToTrafo(matrix.c(), &trafo.p, mfail));
    G0_STEP(kLabel, "g3UpdateTrafo", _g3UpdateTrafoAtClass(nullptr, 0, newRel.p, trafo.p, mfail));
    return 0;
  }

  // With the relation gone, the items below every item that showed it leave the workbench.
  PLTstatus hideOldBranches() {
    Obj context;
    G0_STEP(kLabel, "g3ReStoreCtx", _g3ReStoreCtx(wbClass, 0, wbClass, context.out(), mfail));
    SetOfObjects list = displayList(context.p);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr display = displayAt(list, i);
      if (!same(attr(display, "harvoOBID"), relObid.c())) continue;
      ObjectPtr shown = nullptr;
      objGetObject(display, "RightMember", &shown);
      if (!shown) continue;
      Objs toDelete;
      toDelete.p = low_set_create(8);
      G0_STEP(kLabel, "g3HideAllSubBranches", _g3HideAllSubBranchesAtClass(nullptr, 0, shown, toDelete.p, mfail));
      G0_STEP(kLabel, "g3DeleteMultipleObjs", _g3DeleteMultipleObjs(wbClass, 0, wbClass, toDelete.p, mfail));
    }
    return 0;
  }

  // The dropped part's new item with its relations (no parent, models or positions).
  PLTstatus newItem(Obj& item) {
    Obj itemRel;
    G0_STEP(kLabel, "g3CreateGI", _g3CreateGIAtClass(nullptr, 0, part, wb, item.out(), mfail));
    G0_STEP(kLabel, "g3CreateGIRelations",
            _g3CreateGIRelationsAtClass(nullptr, 0, item.p, part, wb, nullptr, nullptr, itemRel.out(), nullptr,
                                        nullptr, tmpCtx.p, mfail));
    return 0;
  }

  // One display relation of the old relation whose parent is found: re-pointed to the new
  // item when the old relation is gone, else given a sibling for the new occurrence.
  PLTstatus showReplacement(SetOfObjects list, ObjectPtr display, ObjectPtr parent) {
    const char* newObid = attr(newRel.p, "OBID");
    Obj item;
    G0_STEP(kLabel, "newItem", newItem(item));
    if (quantity == 0) {
      G0_CALL(kLabel, "objSetAttribute harvoOBID", objSetAttribute(display, "harvoOBID", newObid));
      G0_CALL(kLabel, "objSetAttribute Right", objSetAttribute(display, "Right", attr(item.p, "OBID")));
      G0_CALL(kLabel, "objSetObject RightMember", objSetObject(display, "RightMember", item.p));
      return 0;
    }
    Obj sibling;
    G0_STEP(kLabel, "g3CreateRelationObj",
            _g3CreateRelationObj(itemRelClass.c(), 0, itemRelClass.c(), nullptr, parent, item.p, sibling.out(),
                                 nullptr, mfail));
    if (!sibling.p) return 0;
    G0_CALL(kLabel, "objSetAttribute harvoOBID", objSetAttribute(sibling.p, "harvoOBID", newObid));
    if (low_set_add(list, sibling.p) < 0) return PLT_ERR_ARG;
    sibling.release();  // the context's list holds it now
    return 0;
  }

  // Elements appended during the walk are visited too; they show the new relation and so
  // never match the old one.
  PLTstatus rebuildTree() {
    G0_STEP(kLabel, "g3ReStoreCtx", _g3ReStoreCtx(wbClass, 0, wbClass, ctx.out(), mfail));
    G0_STEP(kLabel, "ConstructItem x0DwbMob", _ConstructItem("x0DwbMob", 0, "x0DwbMob", tmpCtx.out(), mfail));
    G0_CALL(kLabel, "g7fepGetConstant g0ItemRelationC", getConstant(wbClass, "g0ItemRelationC", itemRelClass));
    SetOfObjects list = displayList(ctx.p);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr display = displayAt(list, i);
      if (!same(attr(display, "harvoOBID"), relObid.c())) continue;
      Obj parent;
      G0_STEP(kLabel, "g3GetObjectViaObid", parentItem(display, parent));
      if (!parent.p) continue;  // a display relation without its parent item stays as it is
      G0_STEP(kLabel, "showReplacement", showReplacement(list, display, parent.p));
    }
    G0_STEP(kLabel, "g3StoreCtx", _g3StoreCtx(wbClass, 0, wbClass, ctx.p, mfail));
    return 0;
  }

  PLTstatus expandAgain() {
    Obj root;
    G0_STEP(kLabel, "g3GlobPtrGet WbRootItem", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", root.out(), mfail));
    if (!root.p) {
      feput_trace(kLabel, "Cannot expand replaced product structure");
      return 0;
    }
    G0_STEP(kLabel, "g3ExpandMultiLev", _g3ExpandMultiLevAtClass(nullptr, 0, root.p, mfail));
    return 0;
  }

  PLTstatus run() {
    G0_CALL(kLabel, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(kLabel, "findRelation", findRelation());
    G0_STEP(kLabel, "findMaster", findMaster());
    G0_STEP(kLabel, "findParentPart", findParentPart());
    G0_STEP(kLabel, "exchangeRelations",
            x7::inFrame("AssmStrc", mfail, [&](x7::SaveFrame& f) { return exchangeRelations(f); }));
    if (quantity == 0) G0_STEP(kLabel, "hideOldBranches", hideOldBranches());
    G0_STEP(kLabel, "rebuildTree", rebuildTree());
    return expandAgain();
  }
};

}  // namespace

extern "C" PLTstatus vydPartx3RepSubAss(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                       ObjectPtr BackgroundItem, integer* mfail) {
  (void)commObj;
  PLTstatus dstat = Args("vydPartx3RepSubAss", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  return x0shape::traced(kLabel, dstat, mfail, [&] { return Replace(this_, WkBnchObj, mfail).run(); });
}
METHOD_ENTRY(vydPartx3RepSubAss)
