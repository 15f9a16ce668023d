// x0ModRep: the model representation's state across the whole workbench tree: its mark
// (carried into every stored copy by g3UpdateObject), the swap flag shared by every
// occurrence of one model, the workbench's active model, and the browser windows on the
// model's CATIA V5 dependencies. The root item is written back here; the context object
// is changed in memory and stored by the sender.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Mark.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x2TreeRel.h"

using namespace g0tree;
using x0shape::traced;

extern "C" {
// Changes representation attributes in two places that must agree: the workbench's root item,
// fetched and put back through the global pointer, and the display relations of the context
// object. The two update methods share one path: get the root, walk root and context with
// eachShown, let a small visitor change each representation and collect it for redraw, put the
// root back, then refresh the collected set. Marking works on the one representation it is called
// on and leaves its other stored copies to the update call. Browsing changes nothing and only
// opens an expansion window on the model.
PLTstatus vydx0ModRepx3MarkItemNI(ObjectPtr this_, ObjectPtr* CtxObj, int bToggle, int bMark, integer* mfail);
PLTstatus vydx0ModRepx3MarkItem(ObjectPtr this_, integer* mfail);
PLTstatus vydx0ModRepx3UpdateAllOccurencies(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail);
PLTstatus vydx0ModRepx3UpdateAllIcons(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail);
PLTstatus vydx0ModRepx3BrowseDepOn(ObjectPtr this_, integer* mfail);
PLTstatus vydx0ModRepx3BrowseDepFor(ObjectPtr this_, integer* mfail);
}

namespace {

const char kUnit[] = "x0ModRep";

PLTstatus markItem(const char* label, ObjectPtr self, ObjectPtr* ctxVar, int bToggle, int bMark, integer* mfail) {
  // The old mark is read first because newMark derives the new value from it together with the two
  // switches.
  string current = nullptr;
  G0_CALL(label, "objGetAttribute x0MarkInWorkbench", objGetAttribute(self, "x0MarkInWorkbench", &current));
  G0_CALL(label, "objSetAttribute x0MarkInWorkbench",
          objSetAttribute(self, "x0MarkInWorkbench", x0mark::newMark(current, bToggle, bMark)));
  // The refresh and the update both come after the new mark is set on the object, so both work
  // with the new value.
  G0_STEP(label, "x3RefreshObject", _x3RefreshObject(kUnit, 0, kUnit, self, nullptr, mfail));
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  G0_STEP(label, "g3UpdateObject", _g3UpdateObjectAtClass(nullptr, 0, self, *ctxVar, mfail));
  return 0;
}

// Reads the OBID through the model object held in g0ModRepOrig. The callers take a null answer as
// "names no model" and pass over that representation.
const char* modelObid(ObjectPtr rep) {
  ObjectPtr model = nullptr;
  objGetObject(rep, "g0ModRepOrig", &model);
  return attr(model, "OBID");
}

// Calls `visit` for every representation shown directly below the root item, then for
// those below each occurrence of the context's display relations (none without context).
template <typename Visit>
PLTstatus eachShown(const char* label, ObjectPtr root, ObjectPtr ctx, bool traceMissing, Visit visit) {
  // Walks the representations of one holder, the root item or a right member. The first nonzero
  // status of the visitor ends this loop and, through the returns below, the whole walk.
  auto holder = [&](ObjectPtr h) -> PLTstatus {
    SetOfObjects reps = nullptr;
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(h, "g0ModRepObjSet", &reps));
    for (int i = 0, n = low_set_size(reps); i < n; ++i)
      if (PLTstatus dstat = visit(static_cast<ObjectPtr>(low_set_get(reps, i)))) return dstat;
    return 0;
  };
  if (root)
    if (PLTstatus dstat = holder(root)) return dstat;
  if (!ctx) return 0;  // without a context only the root item's representations are known
  SetOfObjects list = nullptr;
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx, "g2GnItDpList", &list));
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr right = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &right);
    // A relation without a right member is passed over and does not fail the walk. Only
    // updateOccurrences asks for the trace line, as its other walks and updateIcons pass false.
    if (!right) {
      if (traceMissing) feput_trace(label, "Missing RightMember in relation");
      continue;
    }
    if (PLTstatus dstat = holder(right)) return dstat;
  }
  return 0;
}

// The callers test *mfail as well as the status, since a failure can be reported in either one.
PLTstatus getRoot(const char* label, Obj& root, integer* mfail) {
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root.out(), mfail));
  return 0;
}

// With no root item there is nothing to put back, and the answer is 0.
PLTstatus putRoot(const char* label, ObjectPtr root, integer* mfail) {
  if (root) G0_STEP(label, "g3GlobPtrPut", _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, mfail));
  return 0;
}

// The OBID of this representation's model: the root item's copies decide when they name
// one, else the context's; of several matches the last counts.
std::string findModel(const char* label, ObjectPtr self, ObjectPtr root, ObjectPtr ctx) {
  std::string found;
  auto look = [&](ObjectPtr r) -> PLTstatus {
    // A result of 1 from ulyCompareOBIDS is taken as "same representation". The model is read from
    // the matching copy in the tree, not from the object the method was called on.
    const char* m = ulyCompareOBIDS(r, self) == 1 ? modelObid(r) : nullptr;
    if (m) found = m;
    return 0;
  };
  // A null context keeps this walk to the root item. The second walk passes a null root, so it
  // sees the context's relations only. If the root's copies name M1 and the context's name M2, the
  // answer is M1 and the second walk is not made.
  eachShown(label, root, nullptr, false, look);
  if (found.empty()) eachShown(label, nullptr, ctx, false, look);
  return found;
}

// Gives every shown representation of the same model the swap flag of the representation called
// on. The model is settled before the walk, so that occurrences are matched by model and not by
// representation.
PLTstatus updateOccurrences(const char* label, const char* func, ObjectPtr self, ObjectPtr ctx, integer* mfail) {
  Obj root;
  Objs redraw;
  if (PLTstatus dstat = getRoot(label, root, mfail); dstat || *mfail) return dstat;
  const std::string model = findModel(label, self, root.p, ctx);
  auto align = [&](ObjectPtr r) -> PLTstatus {
    const char* m = modelObid(r);
    // An empty model matches nothing: no flag changes, the redraw set stays empty, and the method
    // ends with the trace line below and status 0.
    if (model.empty() || !m || model != m) return 0;
    string swap = nullptr;
    G0_CALL(label, "objGetAttribute x0SwapFlag", objGetAttribute(self, "x0SwapFlag", &swap));
    G0_CALL(label, "objSetAttribute x0SwapFlag", objSetAttribute(r, "x0SwapFlag", swap));
    // An occurrence may not stay active once swapped off. With the flag "x4SwapOff" and the state
    // "x4Act" it becomes "x4NAct" and the user gets a message; with another flag or state
    // x0ActiveModel stays as it is.
    if (same(swap, "x4SwapOff") && same(attr(r, "x0ActiveModel"), "x4Act")) {
      G0_CALL(label, "objSetAttribute x0ActiveModel", objSetAttribute(r, "x0ActiveModel", "x4NAct"));
      show("23x0ModRep005", 6, *mfail, kUnit, func);
    }
    return ulyCopyObjectToSet(redraw.out(), r);
  };
  G0_CALL(label, "occurrences", eachShown(label, root.p, ctx, true, align));
  // The root item goes back before the redraw is asked for, so the global copy already holds the
  // new flags by then.
  if (PLTstatus dstat = putRoot(label, root.p, mfail); dstat || *mfail) return dstat;
  // No occurrence found counts as a normal end, not as a failure.
  if (!redraw.p) {
    feput_trace(label, "Model representation object not found!");
    return 0;
  }
  G0_STEP(label, "RefreshItObjSet", _RefreshItObjSet(kUnit, 0, kUnit, redraw.p, 1, 0, mfail));
  return 0;
}

// Makes one representation the active one across the tree. Each shown representation is rewritten,
// not just the old and the new active one, so no earlier active state survives.
PLTstatus updateIcons(const char* label, ObjectPtr self, ObjectPtr ctx, integer* mfail) {
  Obj root;
  Objs redraw;
  if (PLTstatus dstat = getRoot(label, root, mfail); dstat || *mfail) return dstat;
  auto activate = [&](ObjectPtr r) -> PLTstatus {
    // For the shown representations R1, R2, R1 and a call on R1, the states become x4Act, x4NAct,
    // x4Act: every copy of the chosen one is active.
    G0_CALL(label, "objSetAttribute x0ActiveModel",
            objSetAttribute(r, "x0ActiveModel", ulyCompareOBIDS(r, self) == 1 ? "x4Act" : "x4NAct"));
    return ulyCopyObjectToSet(redraw.out(), r);
  };
  G0_CALL(label, "representations", eachShown(label, root.p, ctx, false, activate));
  if (PLTstatus dstat = putRoot(label, root.p, mfail); dstat || *mfail) return dstat;
  if (redraw.p) G0_STEP(label, "RefreshItemD", _RefreshItemD(kUnit, 0, kUnit, redraw.p, nullptr, mfail));
  return 0;
}

PLTstatus browseDependencies(const char* label, ObjectPtr self, const char* expansion, integer* mfail) {
  Obj model;
  G0_STEP(label, "g3GetModelFromModelRep", _g3GetModelFromModelRepAtClass(nullptr, 0, self, model.out(), mfail));
  if (feput_check_debug() && model.p) objDump(model.p);
  // A representation without a model opens no window and is not a failure.
  if (!model.p) return 0;
  G0_STEP(label, "ExpandObjectToWindowDP", _ExpandObjectToWindowDPAtClass(nullptr, 0, model.p, expansion, mfail));
  return 0;
}

}  // namespace

// Needs CtxObj itself, because markItem dereferences it for the update. It deactivates the window
// and does not activate the browser window again; that is left to the caller, as x3MarkItem does.
extern "C" PLTstatus vydx0ModRepx3MarkItemNI(ObjectPtr this_, ObjectPtr* CtxObj, int bToggle, int bMark,
                                             integer* mfail) {
  static const char func[] = "vydx0ModRepx3MarkItemNI";
  static const char label[] = "x0ModRep:x3MarkItemNI";
  PLTstatus args = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").need(CtxObj, "CtxObj").result();
  return traced(label, args, mfail, [&] { return markItem(label, this_, CtxObj, bToggle, bMark, mfail); });
}

extern "C" PLTstatus vydx0ModRepx3MarkItem(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0ModRepx3MarkItem";
  static const char label[] = "x0ModRep:x3MarkItem";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail, [&] {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    Obj ctx;
    // Goes through the class call with toggle and mark both 1, and with a fresh, empty context
    // holder. The browser window is activated after this step because the marking deactivates the
    // window itself.
    G0_STEP(label, "x3MarkItemNI", _x3MarkItemNIAtClass(nullptr, 0, this_, ctx.out(), 1, 1, mfail));
    return uiActivateBrowserWindow();
  });
}

// ctxObj is not among the checked arguments: null is accepted, and then only the root item's
// representations are aligned.
extern "C" PLTstatus vydx0ModRepx3UpdateAllOccurencies(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail) {
  static const char func[] = "vydx0ModRepx3UpdateAllOccurencies";
  static const char label[] = "x0ModRep:x3UpdateAllOccurencies";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return updateOccurrences(label, func, this_, ctxObj, mfail); });
}

// As with the occurrences, a null ctxObj is accepted and limits the change to the root item's
// representations.
extern "C" PLTstatus vydx0ModRepx3UpdateAllIcons(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail) {
  static const char func[] = "vydx0ModRepx3UpdateAllIcons";
  static const char label[] = "x0ModRep:x3UpdateAllIcons";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return updateIcons(label, this_, ctxObj, mfail); });
}

extern "C" PLTstatus vydx0ModRepx3BrowseDepOn(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0ModRepx3BrowseDepOn";
  static const char label[] = "x0ModRep:x3BrowseDepOn";
  // The two browse methods differ only in the expansion name they pass, which selects the
  // direction of the dependency.
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return browseDependencies(label, this_, "VYDV5DependentOnItems", mfail); });
}

extern "C" PLTstatus vydx0ModRepx3BrowseDepFor(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0ModRepx3BrowseDepFor";
  static const char label[] = "x0ModRep:x3BrowseDepFor";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return browseDependencies(label, this_, "VYDV5DependentForItems", mfail); });
}

METHOD_ENTRY(vydx0ModRepx3BrowseDepFor)
METHOD_ENTRY(vydx0ModRepx3BrowseDepOn)
METHOD_ENTRY(vydx0ModRepx3MarkItem)
METHOD_ENTRY(vydx0ModRepx3MarkItemNI)
METHOD_ENTRY(vydx0ModRepx3UpdateAllIcons)
METHOD_ENTRY(vydx0ModRepx3UpdateAllOccurencies)
