// g0RepItm: the workbench tree's nodes as a whole, from the workbench window: unmarking
// everything, toggling the marks of a selection, taking the marked or the selected nodes
// out of the tree, browsing the PDM objects behind them, refreshing one object in the
// browser, and the default marking of a node class without marking of its own. The nodes
// are those of the root item's model set and of the context's display relations.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Mark.h"
#include "vyd/src/x0RepIndex.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x2TreeRel.h"

using namespace g0tree;
using x0shape::traced;

extern "C" {
// Each entry answers in two ways: the returned status for a failed call and *mfail for an
// application failure. A returned 0 alone does not mean success, because the helpers below can
// return 0 with *mfail set, as addCgmSource does.
PLTstatus vydg0RepItmx3MarkItem(ObjectPtr this_, integer* mfail);
PLTstatus vydg0RepItmx3MarkItemNI(ObjectPtr this_, ObjectPtr* CtxObj, int bToggle, int bMark, integer* mfail);
PLTstatus vydg0RepItmx3MarkSelectedItems(PLTconstString classname, SetOfObjects SelectedItems, integer* mfail);
PLTstatus vydg0RepItmx3UnmarkAll(PLTconstString className, integer* mfail);
PLTstatus vydg0RepItmx3DeexpandSelected(PLTconstString ClassName, SetOfObjects selItemSet, integer* mfail);
PLTstatus vydg0RepItmx3DeexpandMarked(PLTconstString className, integer* mfail);
PLTstatus vydg0RepItmx3BrowseSelectedItems(PLTconstString classname, SetOfObjects SelectedItems, integer* mfail);
PLTstatus vydg0RepItmx3BrowseMarkedItems(PLTconstString className, integer* mfail);
PLTstatus vydg0RepItmx3RefreshObject(PLTconstString ClassName, ObjectPtr RefreshObject, ObjectPtr RefreshRelation,
                                     integer* mfail);
}

namespace {

const char kUnit[] = "g0RepItm";

// The cast does no checking, so the set must hold objects and i must lie below its size. The
// member still belongs to the set, and no caller frees it.
ObjectPtr at(SetOfObjects s, int i) { return static_cast<ObjectPtr>(low_set_get(s, i)); }

// The mark is an attribute value on the node, not a flag in memory. Reading it goes through
// x0mark::isMarked, while unmarking writes "x4MarkOff" to the same attribute.
bool marked(ObjectPtr o) { return x0mark::isMarked(attr(o, "x0MarkInWorkbench")); }

// The status of the read is dropped, so an attribute that could not be read looks the same as one
// that is unset: the result stays null. A null object is allowed, which lets browseMarked and
// deexpandMarked pass root.p or ctx.p on without a test. The callers treat the set as the holder's
// own: they change its members in place and do not destroy it.
SetOfObjects setOf(ObjectPtr o, const char* name) {
  SetOfObjects s = nullptr;
  if (o) objGetSetOfObjects(o, name, &s);
  return s;
}

// As in setOf, a failed read gives null instead of an error. The tree walks therefore skip a
// relation whose right member is null and go on with the next one.
ObjectPtr rightMember(ObjectPtr rel) {
  ObjectPtr right = nullptr;
  objGetObject(rel, "RightMember", &right);
  return right;
}

// A status of 0 does not promise a root item, so callers either test root.p or hand it to setOf,
// which accepts null. Changes made to the fetched object count only once it is put back under
// "WbRootItem", as unmarkAll does.
PLTstatus getRoot(const char* label, Obj& root, integer* mfail) {
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root.out(), mfail));
  return 0;
}

PLTstatus getCtx(const char* label, Obj& ctx, integer* mfail) {
  G0_STEP(label, "g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
  return 0;
}

// All items are marked in one fetched context that is stored once at the end, so the cost of
// fetching and storing does not grow with the selection. If the second of three items sets *mfail,
// the third is not visited, the store is skipped and the marks made in the context so far are
// dropped with it.
PLTstatus markSelection(const char* label, SetOfObjects items, integer* mfail) {
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  Obj ctx;
  // Only the status ends the method here. If the fetch sets *mfail with status 0, the loop below
  // runs zero times and the store is skipped, but the window is still activated.
  PLTstatus dstat = getCtx(label, ctx, mfail);
  if (dstat) return dstat;
  x0rep::IndexScope index(ctx.p);  // each representation's copies found without a walk
  for (int i = 0, n = low_set_size(items); i < n && *mfail == 0; ++i) {
    // The call goes to the item's own class, so each kind of node applies its own marking. The two
    // ones are bToggle and bMark, and the context is handed through so that each call works on the
    // same one.
    dstat = _x3MarkItemNIAtClass(nullptr, 0, at(items, i), ctx.out(), 1, 1, mfail);
    if (dstat) return dstat;
  }
  // An application failure leaves the context unstored; the window comes back either way.
  if (*mfail == 0) {
    dstat = _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail);
    if (dstat) return dstat;
  }
  return uiActivateBrowserWindow();
}

// Unmarks the marked representations of `holder`, each copied into `redraw`.
PLTstatus unmarkReps(const char* label, ObjectPtr holder, Objs& redraw) {
  // These are the holder's own members, so the new attribute value becomes part of the holder. The
  // caller has to store the holder afterwards, or the marks come back with the next fetch.
  SetOfObjects reps = setOf(holder, "g0ModRepObjSet");
  for (int i = 0, n = low_set_size(reps); i < n; ++i) {
    if (!marked(at(reps, i))) continue;
    G0_CALL(label, "objSetAttribute x0MarkInWorkbench", objSetAttribute(at(reps, i), "x0MarkInWorkbench", "x4MarkOff"));
    // The copy is taken after the attribute was set, so the redraw shows the node unmarked.
    // Copying first would redraw it with the old mark.
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(redraw.out(), at(reps, i)));
  }
  return 0;
}

// The root item and the context are stored separately, so each is fetched, unmarked and written
// back on its own. Copies of the changed nodes are gathered on the way and redrawn only after both
// stores, so that the display does not run ahead of the stored state.
PLTstatus unmarkAll(const char* label, const char* func, integer* mfail) {
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  Obj root, ctx;
  Objs reps, items;
  G0_STEP(label, "root item", getRoot(label, root, mfail));
  // A workbench without a root item is no error: this part is skipped and the context is still
  // handled.
  if (root.p) {
    G0_CALL(label, "root item's representations", unmarkReps(label, root.p, reps));
    G0_STEP(label, "g3GlobPtrPut", _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root.p, mfail));
  }
  G0_STEP(label, "context", getCtx(label, ctx, mfail));
  if (ctx.p) {
    SetOfObjects list = setOf(ctx.p, "g2GnItDpList");
    for (int i = 0, n = low_set_size(list); i < n; ++i) {
      ObjectPtr item = rightMember(at(list, i));
      // A display relation without a right member has no node to unmark.
      if (!item) continue;
      if (marked(item)) {
        G0_CALL(label, "objSetAttribute x0MarkInWorkbench", objSetAttribute(item, "x0MarkInWorkbench", "x4MarkOff"));
        G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(items.out(), item));
        G0_STEP(label, "InflateDisplayedIcons", _InflateDisplayedIconsAtClass(nullptr, 0, item, mfail));
      }
      // This runs for unmarked items too, since a representation carries its own mark. The copies
      // join those of the root item in `reps`, so one redraw covers both.
      G0_CALL(label, "item's representations", unmarkReps(label, item, reps));
    }
    G0_STEP(label, "g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
  }
  // Nothing is redrawn for a kind of node that had no mark, because its set was then never
  // created. Representations and items go out separately, as each redraw is sent to one class.
  if (reps.p) G0_STEP(label, "RefreshItObjSet x0ModRep", _RefreshItObjSet("x0ModRep", 0, "x0ModRep", reps.p, 1, 0, mfail));
  if (items.p)
    G0_STEP(label, "RefreshItObjSet x0CTItem", _RefreshItObjSet("x0CTItem", 0, "x0CTItem", items.p, 1, 0, mfail));
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  G0_CALL(label, "uiShowText", show("23WorkItem001", 1, *mfail, kUnit, func));
  return 0;
}

// Each node is taken out by a message to its own class: a representation alone, an item with its
// branch. The first failure ends the walk, and nothing here brings back the nodes already removed.
PLTstatus deexpandSelected(const char* label, SetOfObjects items, integer* mfail) {
  for (int i = 0, n = low_set_size(items); i < n; ++i) {
    ObjectPtr o = at(items, i);
    string cls = nullptr;
    G0_CALL(label, "objGetClass", objGetClass(o, &cls));
    // Only the two classes themselves: a subclass's nodes stay in the tree.
    if (same(cls, "x0ModRep"))
      G0_STEP(label, "g3HideThisModelNI", _g3HideThisModelNIAtClass(nullptr, 0, o, mfail));
    else if (same(cls, "x0CTItem"))
      G0_STEP(label, "g3HideThisBranch", _g3HideThisBranchAtClass(nullptr, 0, o, mfail));
  }
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  return 0;
}

// The number of members is read once before the loop, so the walk relies on the holder's set
// keeping its size while the removals run.
PLTstatus hideMarkedReps(const char* label, ObjectPtr holder, integer* mfail) {
  SetOfObjects reps = setOf(holder, "g0ModRepObjSet");
  for (int i = 0, n = low_set_size(reps); i < n; ++i)
    if (marked(at(reps, i)))
      G0_STEP(label, "g3HideThisModelNI", _g3HideThisModelNIAtClass(nullptr, 0, at(reps, i), mfail));
  return 0;
}

// The walk runs over the context as fetched: the removals keep the stored state themselves.
PLTstatus deexpandMarked(const char* label, integer* mfail) {
  Obj root, ctx;
  G0_STEP(label, "root item", getRoot(label, root, mfail));
  if (root.p) G0_STEP(label, "root item's representations", hideMarkedReps(label, root.p, mfail));
  // The context is fetched only after the root item's representations are gone. As the removals
  // update the stored state themselves, fetching it earlier could give a context from before them.
  G0_STEP(label, "context", getCtx(label, ctx, mfail));
  SetOfObjects list = setOf(ctx.p, "g2GnItDpList");
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr item = rightMember(at(list, i));
    if (!item) continue;
    if (marked(item)) G0_STEP(label, "g3HideThisBranch", _g3HideThisBranchAtClass(nullptr, 0, item, mfail));
    // The item's own representations are looked at whether or not the item was marked, so a marked
    // model under an unmarked item is removed while the item stays.
    G0_STEP(label, "item's representations", hideMarkedReps(label, item, mfail));
  }
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  return 0;
}

// The refresh takes sets, so the single object and the optional relation are each wrapped in a set
// of one copy. The caller's objects are left as they are, and without a relation rels.p stays
// null.
PLTstatus refreshObject(const char* label, const char* cls, ObjectPtr obj, ObjectPtr rel, integer* mfail) {
  Objs objs, rels;
  G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(objs.out(), obj));
  if (rel) G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(rels.out(), rel));
  G0_STEP(label, "RefreshItemD", _RefreshItemD(cls, 0, cls, objs.p, rels.p, mfail));
  return 0;
}

// What a browser window is opened on: copies of the PDM objects behind the nodes, and
// their class names, from which the window's class is taken.
struct BrowseSet {
  Objs objs;
  SetOfStrings classes = nullptr;
  BrowseSet() = default;
  // The struct destroys `classes` itself, so a copy sharing the pointer would destroy the same set
  // a second time. It is therefore handed on by reference only.
  BrowseSet(const BrowseSet&) = delete;
  BrowseSet& operator=(const BrowseSet&) = delete;
  ~BrowseSet() { low_set_destroy(&classes); }
  PLTstatus add(const char* label, ObjectPtr o) {
    // A node with nothing behind it is no error; it just adds nothing to the window.
    if (!o) return 0;
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(objs.out(), o));
    // The list is created with the first object and gets one entry per object, duplicates
    // included. So once an add has succeeded, both sets exist, and openBrowser needs to test only
    // objs.p.
    if (!classes) classes = low_set_create_str(8);
    low_set_add_str(classes, attr(o, "Class"));
    return 0;
  }
};

// The part behind an item, the model behind a representation or the document behind a
// document representation, added to the set when the node has one.
PLTstatus addPart(const char* label, ObjectPtr item, BrowseSet& set, integer* mfail) {
  // The fetched part lives only until this method returns. That is enough, because add puts a copy
  // into the set.
  Obj part;
  G0_STEP(label, "g3GetPartFromGenItem", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  return set.add(label, part.p);
}

PLTstatus addModel(const char* label, ObjectPtr rep, BrowseSet& set, integer* mfail) {
  Obj model;
  G0_STEP(label, "g3GetModelFromModelRep", _g3GetModelFromModelRepAtClass(nullptr, 0, rep, model.out(), mfail));
  return set.add(label, model.p);
}

PLTstatus addDocument(const char* label, ObjectPtr rep, BrowseSet& set, integer* mfail) {
  Obj doc;
  G0_STEP(label, "g3GetDocFromDocRep", _g3GetDocFromDocRepAtClass(nullptr, 0, rep, doc.out(), mfail));
  return set.add(label, doc.p);
}

// A CGM representation browses the object its model stands for; without either the
// selection cannot be browsed at all.
PLTstatus addCgmSource(const char* label, ObjectPtr rep, BrowseSet& set, integer* mfail) {
  // Both links are followed in order, from representation to model to source object. They are
  // plain pointers that nothing here frees, and a failed read leaves them null, so it ends in the
  // same branch as an unset link.
  ObjectPtr model = nullptr, source = nullptr;
  objGetObject(rep, "g0ModRepOrig", &model);
  if (model) objGetObject(model, "x0SourceObject", &source);
  if (!source) {
    // The trace tells the two cases apart: with a model but no source it names x0SourceObject, and
    // without a model it names g0ModRepOrig.
    feput_trace(label, model ? "x0SourceObject missing" : "g0ModRepOrig missing");
    *mfail = 1001;
    return 0;
  }
  return set.add(label, source);
}

// Tells the user that a node of this class has nothing to browse. It leaves *mfail alone, so the
// walk goes on with the other nodes. The parameter set is destroyed whether or not the message
// could be shown.
PLTstatus cannotBrowse(const char* id, ObjectPtr o, const char* func) {
  NVSET params = nullptr;
  PLTstatus dstat = dlow_nvs_set(&params, "CLASS", attr(o, "Class"));
  if (dstat == 0) dstat = uiShowText(id, params, 0, 0, kUnit, func, 0);
  dlow_nvs_destroy(&params);
  return dstat;
}

// The window on the set's common class, after the objects were redrawn.
PLTstatus openBrowser(const char* label, BrowseSet& set, integer* mfail) {
  // With no object gathered there is no class to open a window on, so the method ends with success
  // and no window.
  if (!set.objs.p) return 0;
  string common = nullptr;  // the schema's text
  // The nodes may lead to objects of different classes, but the redraw and the window are each
  // sent to a single class. The class common to all gathered names serves for both.
  G0_CALL(label, "metaGetCommonClass", metaGetCommonClass(meta(), set.classes, &common));
  G0_STEP(label, "RefreshItObjSet", _RefreshItObjSet(common, 0, common, set.objs.p, 1, 0, mfail));
  G0_STEP(label, "BrowseItemSetD", _BrowseItemSetD(common, 0, common, set.objs.p, mfail));
  return 0;
}

// Gathers first and opens one window at the end, so a failure in any step ends the method before a
// window appears. A node of a class with no branch here only brings a message.
PLTstatus browseSelected(const char* label, const char* func, SetOfObjects items, integer* mfail) {
  BrowseSet set;
  for (int i = 0, n = low_set_size(items); i < n; ++i) {
    ObjectPtr o = at(items, i);
    const char* cls = attr(o, "Class");
    // The first matching class decides. x0CgmRep is asked before g0ModRep because a CGM
    // representation that is also a g0ModRep would otherwise go to addModel instead of to its
    // source object.
    if (isUnderParent(cls, "g0GenItm"))
      G0_STEP(label, "part", addPart(label, o, set, mfail));
    else if (isUnderParent(cls, "x0CgmRep"))
      G0_STEP(label, "CGM source", addCgmSource(label, o, set, mfail));
    else if (isUnderParent(cls, "g0ModRep"))
      G0_STEP(label, "model", addModel(label, o, set, mfail));
    else if (isUnderParent(cls, "g0DocRep"))
      G0_STEP(label, "document", addDocument(label, o, set, mfail));
    else
      G0_CALL(label, "uiShowText", cannotBrowse("23WorkItem002", o, func));
  }
  return openBrowser(label, set, mfail);
}

// Here the nodes come from the stored root item and context instead of a selection, and only
// marked ones count. All of them go into one set, and so into one window.
PLTstatus browseMarked(const char* label, const char* func, integer* mfail) {
  BrowseSet set;
  Obj root, ctx;
  G0_STEP(label, "root item", getRoot(label, root, mfail));
  SetOfObjects reps = setOf(root.p, "g0ModRepObjSet");
  for (int i = 0, n = low_set_size(reps); i < n; ++i) {
    ObjectPtr o = at(reps, i);
    if (!marked(o)) continue;
    const char* cls = attr(o, "Class");
    if (isUnderParent(cls, "g0GenItm"))
      G0_STEP(label, "part", addPart(label, o, set, mfail));
    else if (isUnderParent(cls, "g0ModRep"))
      G0_STEP(label, "model", addModel(label, o, set, mfail));
    else
      cannotBrowse("23WorkItem003", o, func);  // the display's answer is not looked at
  }
  G0_STEP(label, "context", getCtx(label, ctx, mfail));
  SetOfObjects list = setOf(ctx.p, "g2GnItDpList");
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr item = rightMember(at(list, i));
    if (!item) continue;
    if (marked(item)) G0_STEP(label, "part", addPart(label, item, set, mfail));
    // An item and its representations are judged separately. A marked item with three
    // representations, two of them marked, adds up to three objects: one part and two models.
    SetOfObjects own = setOf(item, "g0ModRepObjSet");
    for (int k = 0, m = low_set_size(own); k < m; ++k)
      if (marked(at(own, k))) G0_STEP(label, "model", addModel(label, at(own, k), set, mfail));
  }
  return openBrowser(label, set, mfail);
}

}  // namespace

// Marking does nothing for a node class that brings none of its own: the arguments are checked and
// the call succeeds.
extern "C" PLTstatus vydg0RepItmx3MarkItem(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydg0RepItmx3MarkItem";
  return traced("g0RepItm:x3MarkItem", Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [] { return PLTstatus(0); });
}

// The toggle and mark flags are ignored and the context is left unchanged, so a selection holding
// such a node is still marked as a whole: markSelection simply goes on to the next item.
extern "C" PLTstatus vydg0RepItmx3MarkItemNI(ObjectPtr this_, ObjectPtr* CtxObj, int /*bToggle*/, int /*bMark*/,
                                             integer* mfail) {
  static const char func[] = "vydg0RepItmx3MarkItemNI";
  PLTstatus args = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").need(CtxObj, "CtxObj").result();
  return traced("g0RepItm:x3MarkItemNI", args, mfail, [] { return PLTstatus(0); });
}

extern "C" PLTstatus vydg0RepItmx3MarkSelectedItems(PLTconstString classname, SetOfObjects SelectedItems,
                                                    integer* mfail) {
  static const char func[] = "vydg0RepItmx3MarkSelectedItems";
  static const char label[] = "g0RepItm:x3MarkSelectedItems";
  PLTstatus args =
      Args(func, kUnit).need(classname, "classname").need(SelectedItems, "SelectedItems").need(mfail, "mfail").result();
  return traced(label, args, mfail, [&] { return markSelection(label, SelectedItems, mfail); });
}

// className is required but not used further, since the work always covers the whole tree and the
// messages go to fixed classes.
extern "C" PLTstatus vydg0RepItmx3UnmarkAll(PLTconstString className, integer* mfail) {
  static const char func[] = "vydg0RepItmx3UnmarkAll";
  static const char label[] = "g0RepItm:x3UnmarkAll";
  return traced(label, Args(func, kUnit).need(className, "className").need(mfail, "mfail").result(), mfail,
                [&] { return unmarkAll(label, func, mfail); });
}

extern "C" PLTstatus vydg0RepItmx3DeexpandSelected(PLTconstString ClassName, SetOfObjects selItemSet, integer* mfail) {
  static const char func[] = "vydg0RepItmx3DeexpandSelected";
  static const char label[] = "g0RepItm:x3DeexpandSelected";
  PLTstatus args =
      Args(func, kUnit).need(ClassName, "ClassName").need(selItemSet, "selItemSet").need(mfail, "mfail").result();
  return traced(label, args, mfail, [&] { return deexpandSelected(label, selItemSet, mfail); });
}

extern "C" PLTstatus vydg0RepItmx3DeexpandMarked(PLTconstString className, integer* mfail) {
  static const char func[] = "vydg0RepItmx3DeexpandMarked";
  static const char label[] = "g0RepItm:x3DeexpandMarked";
  return traced(label, Args(func, kUnit).need(className, "className").need(mfail, "mfail").result(), mfail,
                [&] { return deexpandMarked(label, mfail); });
}

extern "C" PLTstatus vydg0RepItmx3BrowseSelectedItems(PLTconstString classname, SetOfObjects SelectedItems,
                                                      integer* mfail) {
  static const char func[] = "vydg0RepItmx3BrowseSelectedItems";
  static const char label[] = "g0RepItm:x3BrowseSelectedItems";
  PLTstatus args =
      Args(func, kUnit).need(classname, "classname").need(SelectedItems, "SelectedItems").need(mfail, "mfail").result();
  // The function name is passed on beside the label because the message for a node that cannot be
  // browsed names it as its origin.
  return traced(label, args, mfail, [&] { return browseSelected(label, func, SelectedItems, mfail); });
}

extern "C" PLTstatus vydg0RepItmx3BrowseMarkedItems(PLTconstString className, integer* mfail) {
  static const char func[] = "vydg0RepItmx3BrowseMarkedItems";
  static const char label[] = "g0RepItm:x3BrowseMarkedItems";
  return traced(label, Args(func, kUnit).need(className, "className").need(mfail, "mfail").result(), mfail,
                [&] { return browseMarked(label, func, mfail); });
}

extern "C" PLTstatus vydg0RepItmx3RefreshObject(PLTconstString ClassName, ObjectPtr RefreshObject,
                                                ObjectPtr RefreshRelation, integer* mfail) {
  static const char func[] = "vydg0RepItmx3RefreshObject";
  static const char label[] = "g0RepItm:x3RefreshObject";
  // RefreshRelation is not among the required arguments, because refreshObject accepts null for
  // it. ClassName is used here: the refresh is sent to that class.
  PLTstatus args =
      Args(func, kUnit).need(ClassName, "ClassName").need(RefreshObject, "RefreshObject").need(mfail, "mfail").result();
  return traced(label, args, mfail,
                [&] { return refreshObject(label, ClassName, RefreshObject, RefreshRelation, mfail); });
}

METHOD_ENTRY(vydg0RepItmx3BrowseMarkedItems)
METHOD_ENTRY(vydg0RepItmx3BrowseSelectedItems)
METHOD_ENTRY(vydg0RepItmx3DeexpandMarked)
METHOD_ENTRY(vydg0RepItmx3DeexpandSelected)
METHOD_ENTRY(vydg0RepItmx3MarkItem)
METHOD_ENTRY(vydg0RepItmx3MarkItemNI)
METHOD_ENTRY(vydg0RepItmx3MarkSelectedItems)
METHOD_ENTRY(vydg0RepItmx3RefreshObject)
METHOD_ENTRY(vydg0RepItmx3UnmarkAll)
