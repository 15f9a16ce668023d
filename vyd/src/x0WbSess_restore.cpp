// x0WbSess: a saved session's tree rebuilt in the workbench below a start item. The whole
// restore (x3RestoreWBContents) checks the snapshot before anything is touched, names the
// session on the start item, brackets the work with the site's two exits, runs one of the
// two strategies (level by level, or item by item through x3RestoreWBSubtree) and tells
// the user which saved models did not come back.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/objlist.h"
#include "plt/window.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WbSess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7restore.h"

using namespace g0tree;
using x0wbsess::Snapshot;

namespace {

const char kUnit[] = "x0WbSess";
const char kRoot[] = "ROOT";
const char kItemClass[] = "x0CTItem";
constexpr integer kFailed = 1001;
constexpr integer kCancelled = 1176;

// One call's arguments, bundled for models and subItems. It owns nothing: mgr and settings point
// at locals of x3RestoreWBSubtree and end with that call. The method fills it by position, so the
// fields must keep their order.
struct SubtreeCall {
  const char* ClassName;
  ObjectPtr catiaItem;
  const char* itemOBID;
  // The string form is handed down to the next level, which loads its own object set from it; mgr
  // serves this level alone.
  SetOfStrings vObjMgrSet;
  ObjectPtr ctxObj, WkBnchObj, BackgroundItem;
  const char* slastseq;
  // p_bErrors and RestoredModels are shared by the levels of one restore, and the report at the
  // end is based on them.
  integer* p_bErrors;
  SetOfStrings RestoredModels;
  sysObjSet* mgr;
  const x7restore::Settings* settings;
};

// The item's models as its part has them now.
PLTstatus pdmModels(const char* label, const SubtreeCall& c, integer* mfail) {
  Obj part;
  G0_STEP(label, "g3GetPartFromGenItem", _g3GetPartFromGenItemAtClass(nullptr, 0, c.catiaItem, part.out(), mfail));
  return x7restore::relatePdmModels(label, c.catiaItem, part.p, c.WkBnchObj, mfail);
}

// The saved models (none when `keys` is empty) after the representations the item has;
// `latest` fetches the part's models for the latest-sequence lookup.
PLTstatus savedModels(const char* label, const SubtreeCall& c, const Strs& keys, bool latest, integer* mfail) {
  const bool atRoot = same(c.itemOBID, kRoot);
  Obj part;
  Objs partModels, partPositions, reps;
  // The part's models matter only for a latest-sequence lookup, so three things must hold: the
  // caller asks for it, slastseq is "+", and the item is not the top. Otherwise both sets stay
  // empty, and restoreModel gets them that way.
  if (latest && same(c.slastseq, "+") && !atRoot) {
    G0_STEP(label, "g3GetPartFromGenItem", _g3GetPartFromGenItemAtClass(nullptr, 0, c.catiaItem, part.out(), mfail));
    if (part.p)
      G0_STEP(label, "g3GetRelatedModels",
              _g3GetRelatedModelsAtClass(nullptr, 0, part.p, c.WkBnchObj, c.catiaItem, partModels.out(),
                                         partPositions.out(), 0, mfail));
  }
  SetOfObjects current = nullptr;
  G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(c.catiaItem, "g0ModRepObjSet", &current));
  reps.p = low_set_create(low_set_size(current) + keys.size() + 1);
  // The present representations are copied in first because the attribute is later set to reps as
  // a whole; left out here, they would be lost from the item.
  for (int j = 0; j < low_set_size(current); ++j)
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(&reps.p, static_cast<ObjectPtr>(low_set_get(current, j))));
  const x7restore::ModelCall call{c.settings,        c.mgr,        c.catiaItem,       atRoot,
                                  same(c.slastseq, "+"), false,    partModels.p,      partPositions.p,
                                  c.WkBnchObj,       c.BackgroundItem, c.p_bErrors,   c.RestoredModels};
  for (int j = 0; j < keys.size(); ++j) {
    ObjectPtr rep = nullptr;
    G0_STEP(label, "restoreModel", x7restore::restoreModel(label, call, keys.at(j), &rep, mfail));
    // A key for which restoreModel makes no representation is passed over, and the other keys
    // still run.
    if (rep) low_set_add(reps.p, rep);
  }
  G0_CALL(label, "objSetSetOfObjects g0ModRepObjSet", objSetSetOfObjects(c.catiaItem, "g0ModRepObjSet", reps.p));
  return 0;
}

PLTstatus models(const char* label, const SubtreeCall& c, integer* mfail) {
  const bool fetched = same(attr(c.catiaItem, "g0ModelsFetched"), "+");
  Strs keys, extLocs;
  // The part's present models are used only when showModels is on, the item is not marked as
  // fetched and it is not the top. With g0ModelsFetched at "+", or at the top, the models come
  // from the snapshot whatever showModels says.
  if (c.settings->showModels && !fetched && !same(c.itemOBID, kRoot)) {
    G0_STEP(label, "pdmModels", pdmModels(label, c, mfail));
    // keys is still empty here, so no saved model is restored: the item's representations are only
    // written back. No key means nothing to look up, hence false for latest.
    return savedModels(label, c, keys, false, mfail);
  }
  G0_STEP(label, "x7ReadIpcDocComps", x7ReadIpcDocComps(c.mgr, c.itemOBID, &keys.p, &extLocs.p, mfail));
  return savedModels(label, c, keys, true, mfail);
}

// The sub-items, each followed at once by its own subtree.
PLTstatus subItems(const char* label, const SubtreeCall& c, integer* mfail) {
  sysObj* item = sys_objset_obj_get(c.mgr, c.itemOBID);
  const std::vector<std::string> relKeys = x7restore::listOf(item, "SUBASSRELATIONS");
  Strs relIds, partIds, posNos, partNos, revs;
  for (SetOfStrings* s : {&relIds.p, &partIds.p, &posNos.p, &partNos.p, &revs.p})
    *s = low_set_create_str(static_cast<int>(relKeys.size()) + 1);
  // First pass: five lists with one entry for each relation, in the order of relKeys. The lookup
  // below is given them together, so entry i in each must describe relation i.
  for (const std::string& key : relKeys) {
    sysObj* rel = sys_objset_obj_get(c.mgr, key.c_str());
    std::string subKey;
    sysObj* sub = x7restore::subItemOf(c.mgr, rel, &subKey);
    low_set_add_str(relIds.p, x7restore::orNull(rel, "ASS_ITEM_ID"));
    low_set_add_str(posNos.p, x7restore::orNull(rel, "POSINSTANCE_NO"));
    low_set_add_str(partIds.p, x7restore::orNull(sub, "EDESC_ID"));
    low_set_add_str(partNos.p, x7restore::orNull(sub, "PARTNUMBER"));
    low_set_add_str(revs.p, x7restore::orNull(sub, "REVISION"));
  }
  const bool atRoot = same(c.itemOBID, kRoot);
  const char* wbClass = attr(c.WkBnchObj, "Class");
  Objs rels, parts;
  bool inAssembly = false;
  if (!atRoot && !relKeys.empty()) {
    Obj part;
    G0_STEP(label, "g3GetPartFromGenItem", _g3GetPartFromGenItemAtClass(nullptr, 0, c.catiaItem, part.out(), mfail));
    G0_STEP(label, "x3GetPartsInAssViaOBID",
            _x3GetPartsInAssViaOBID(wbClass, 0, wbClass, part.p, relIds.p, partIds.p, posNos.p, partNos.p, revs.p,
                                    c.slastseq, rels.out(), parts.out(), mfail));
    // Decided once for all sub-items: when the lookup hands back no set, each one is searched by
    // its attributes instead. An empty set still counts as an answer, and then every sub-item goes
    // to partMissing.
    inAssembly = parts.p != nullptr;
  }
  for (size_t i = 0; i < relKeys.size(); ++i) {
    std::string subKey;
    sysObj* sub = x7restore::subItemOf(c.mgr, sys_objset_obj_get(c.mgr, relKeys[i].c_str()), &subKey);
    Obj part, rel, made;
    const int n = static_cast<int>(i);
    if (inAssembly) {
      // This pass relies on parts[i] and rels[i] answering relKeys[i]. With three relations and
      // parts holding P0 and null, sub-item 0 is made while 1 and 2 go to partMissing, with no
      // second try by attributes.
      if (n < parts.size() && parts.at(n)) G0_CALL(label, "objCopy part", objCopy(parts.at(n), part.out()));
      if (n < rels.size() && rels.at(n)) G0_CALL(label, "objCopy relation", objCopy(rels.at(n), rel.out()));
    } else {
      G0_STEP(label, "partByAttributes",
              x7restore::partByAttributes(label, *c.settings, wbClass, sub, c.slastseq, part.out(), mfail));
    }
    // A part that cannot be found costs only its own branch: partMissing is given p_bErrors,
    // nothing is made below this sub-item, and the siblings follow.
    if (!part.p) {
      G0_STEP(label, "partMissing", x7restore::partMissing(label, c.catiaItem, c.p_bErrors, mfail));
      continue;
    }
    G0_STEP(label, "createSubItem",
            x7restore::createSubItem(label, part.p, rel.p, c.catiaItem, sub, c.WkBnchObj, c.ctxObj, made.out(),
                                     mfail));
    // Recursion through the message, depth first: the item just made is the next level's catiaItem
    // and subKey its key in the snapshot. A failure down there ends this loop too, and later
    // siblings are not made.
    G0_STEP(label, "x3RestoreWBSubtree",
            _x3RestoreWBSubtree(kUnit, 0, kUnit, made.p, subKey.c_str(), c.vObjMgrSet, c.ctxObj, c.WkBnchObj,
                                c.BackgroundItem, c.slastseq, c.p_bErrors, c.RestoredModels, mfail));
    if (atRoot)
      G0_STEP(label, "ShowOneInBrowser",
              _ShowOneInBrowser(kItemClass, 0, kItemClass, 1, made.p, nullptr, c.BackgroundItem, nullptr, mfail));
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WbSessx3RestoreWBSubtree(PLTconstString ClassName, ObjectPtr catiaItem,
                                                  PLTconstString itemOBID, SetOfStrings vObjMgrSet, ObjectPtr ctxObj,
                                                  ObjectPtr WkBnchObj, ObjectPtr BackgroundItem,
                                                  PLTconstString slastseq, integer* p_bErrors,
                                                  SetOfStrings RestoredModels, integer* mfail) {
  static const char label[] = "x0WbSess:x3RestoreWBSubtree";
  PLTstatus args = Args("vydx0WbSessx3RestoreWBSubtree", kUnit)
                       .need(ClassName, "ClassName")
                       .need(catiaItem, "catiaItem")
                       .need(itemOBID, "itemOBID")
                       .need(vObjMgrSet, "vObjMgrSet")
                       .need(ctxObj, "ctxObj")
                       .need(WkBnchObj, "WkBnchObj")
                       .need(BackgroundItem, "BackgroundItem")
                       .need(slastseq, "slastseq")
                       .need(p_bErrors, "p_bErrors")
                       .need(RestoredModels, "RestoredModels")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    x7restore::Settings settings;
    G0_STEP(label, "readSettings", x7restore::readSettings(label, WkBnchObj, &settings, mfail));
    // snap must live until subItems returns, as c holds only its pointer.
    Snapshot snap;
    snap.load(vObjMgrSet);
    const SubtreeCall c{ClassName, catiaItem,  itemOBID,       vObjMgrSet, ctxObj, WkBnchObj, BackgroundItem,
                        slastseq,  p_bErrors,  RestoredModels, snap.p,     &settings};
    G0_STEP(label, "models", models(label, c, mfail));
    G0_STEP(label, "subItems", subItems(label, c, mfail));
    // Models and sub-items come first, so that the item is updated with them in place. Through the
    // recursion, children are updated before their parent.
    G0_STEP(label, "g3UpdateObject", _g3UpdateObjectAtClass(nullptr, 0, catiaItem, ctxObj, mfail));
    return 0;
  });
}
METHOD_ENTRY(vydx0WbSessx3RestoreWBSubtree)

namespace {

// What one whole restore holds, released on every way out.
struct Restore {
  // These four and list are only borrowed. The Obj, Objs and Snapshot members release themselves;
  // the three string sets are plain handles and need the destructor.
  ObjectPtr session, wb, start, background;
  integer* mfail;
  Obj ctx, pref, prev, dialog;
  Objs products, extraObj;
  SetOfStrings extraStr = nullptr, restored = nullptr, missed = nullptr;
  SetOfStrings list = nullptr;  // the session's own
  Snapshot snap;
  // Stands when the preferences give no value. The value tested for in savedModels is "+", which
  // turns on the latest-sequence lookup.
  std::string lastSeq = "-";
  Restore(ObjectPtr s, ObjectPtr w, ObjectPtr st, ObjectPtr bg, integer* m)
      : session(s), wb(w), start(st), background(bg), mfail(m) {}
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
  ~Restore() {
    for (SetOfStrings* s : {&extraStr, &restored, &missed}) low_set_destroy(s);
  }
};

// The start item names the session and, when it has exactly one, its product.
PLTstatus nameStart(const char* label, Restore& r) {
  integer* mfail = r.mfail;
  G0_CALL(label, "objSetAttribute x0WBSessOBID", objSetAttribute(r.start, "x0WBSessOBID", attr(r.session, "OBID")));
  G0_CALL(label, "objSetAttribute x0SessionName",
          objSetAttribute(r.start, "x0SessionName", attr(r.session, "x0SessionName")));
  G0_STEP(label, "g3GetAllProductFiles",
          _g3GetAllProductFilesAtClass(nullptr, 0, r.session, r.wb, r.products.out(), mfail));
  // With no product or with several there is no single one to name, and x0WBSessPrd is left as it
  // was.
  if (r.products.size() == 1)
    G0_CALL(label, "objSetAttribute x0WBSessPrd",
            objSetAttribute(r.start, "x0WBSessPrd", attr(r.products.at(0), "OBID")));
  return 0;
}

// The strategy the start item allows, over the converted snapshot or its string-set form.
PLTstatus strategy(const char* label, Restore& r, integer* bErrors) {
  integer* mfail = r.mfail;
  G0_STEP(label, "GetPrefFromSesObj", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", r.pref.out(), mfail));
  const char* seq = attr(r.pref.p, "x1LastSeqInSess");
  if (seq && *seq) r.lastSeq = seq;
  // The subtree strategy works from r.list and loads its own set at each level. This one serves
  // the set-based strategy and, after either, the check for models that did not come back.
  r.snap.load(r.list);
  // Preset to 1, so the set-based way is taken unless the call for the start item writes 0.
  int setBased = 1;
  G0_STEP(label, "g3SetBasedAllowed", _g3SetBasedAllowedAtClass(nullptr, 0, r.start, &setBased, mfail));
  if (!setBased)
    return _x3RestoreWBSubtree(kUnit, 0, kUnit, r.start, kRoot, r.list, r.ctx.p, r.wb, r.background,
                               r.lastSeq.c_str(), bErrors, r.restored, mfail);
  Objs first;
  Strs keys;
  G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(first.out(), r.start));
  keys.p = low_set_create_str(1);
  low_set_add_str(keys.p, kRoot);
  return x7SetRestoreWBSubtree(first.p, nullptr, keys.p, r.snap.p, r.ctx.p, r.wb, r.background, r.lastSeq.c_str(),
                               bErrors, r.restored, mfail);
}

// Between the two exits: the post exit and the context's store follow whatever became of
// the strategy, so that the stored context matches the items already made.
PLTstatus bracketed(const char* label, Restore& r, integer* bErrors) {
  integer* mfail = r.mfail;
  string cls = nullptr;
  G0_CALL(label, "objGetClass", objGetClass(r.session, &cls));
  const std::string sessionClass = cls ? cls : kUnit;
  // A failing pre exit ends the work here: neither the strategy nor the post exit runs. What it
  // puts in prev is handed on to the post exit.
  G0_STEP(label, "x3RestoreWBPre",
          _x3RestoreWBPre(sessionClass.c_str(), 0, sessionClass.c_str(), r.prev.out(), mfail));
  PLTstatus dstat = strategy(label, r, bErrors);
  if (dstat) feput_trace_failed(label, "strategy");
  // The post exit and the store get their own fail variables; writing to *mfail would overwrite
  // what the strategy reported.
  integer postFail = 0;
  PLTstatus post = _x3RestoreWBPost(sessionClass.c_str(), 0, sessionClass.c_str(), r.prev.p, &postFail);
  integer ctxFail = 0;
  PLTstatus stored = _g3StoreCtx("g0GenWB", 0, "g0GenWB", r.ctx.p, &ctxFail);
  // The first failure in order of work is the one reported: strategy, then post exit, then store.
  // If the strategy leaves 1001 and the post exit 5, the caller sees 1001; if only the post exit
  // fails, it sees 5.
  if (dstat || *mfail) return dstat;
  if (post || postFail) {
    feput_trace_failed(label, "x3RestoreWBPost");
    *mfail = postFail;
    return post;
  }
  *mfail = ctxFail;
  return stored;
}

// What the restore did not bring back, told to the user.
PLTstatus report(const char* label, Restore& r, integer* mfail) {
  G0_STEP(label, "x7CheckForMissingModels", x7CheckForMissingModels(r.snap.p, r.restored, r.missed, mfail));
  // Errors can be noted without a missed model, for instance when only a sub-item's part was not
  // found. Then a plain message does, and no dialog is built.
  if (low_set_size(r.missed) == 0) return show("23x0WbSess005", 0, 0, kUnit, "x3RestoreWBContents");
  G0_STEP(label, "ConstructDialog",
          _ConstructDialog("x1ResS", 0, "x1ResS", kUnit, r.session, &r.extraStr, r.extraObj.out(), r.dialog.out(),
                           mfail));
  for (int i = 0; i < low_set_size(r.missed); ++i)
    G0_CALL(label, "objNameValueSet x0ResSessionMissedModels",
            objNameValueSet(r.dialog.p, "x0ResSessionMissedModels", low_set_get_str(r.missed, i), "-"));
  PLTstatus st =
      _InteractWithUserAtClass(nullptr, 0, r.dialog.p, kUnit, r.session, &r.extraStr, r.extraObj.out(), mfail);
  // Cancelling the dialog ends the report and does not fail the restore: 1176 becomes 0 when the
  // status is zero, while other codes pass through.
  if (st == 0 && *mfail == kCancelled) *mfail = 0;
  return st;
}

PLTstatus restoreContents(const char* label, Restore& r) {
  integer* mfail = r.mfail;
  G0_STEP(label, "objListGetList x0ObjMgrSet", objListGetList(r.session, "x0ObjMgrSet", &r.list));
  // A damaged snapshot is refused before the workbench, the start item or an exit sees it.
  if (low_set_size(r.list) > 0 && !x7SnapshotIsSound(r.list)) {
    const char* name = attr(r.session, "x0SessionName");
    G0_CALL(label, "uiShowText1 23x0WbSess006",
            uiShowText1("23x0WbSess006", "NAME", name ? name : "", 0, kFailed, kUnit, "x3RestoreWBContents",
                        __LINE__));
    *mfail = kFailed;
    return 0;
  }
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  r.restored = low_set_create_str(16);
  r.missed = low_set_create_str(4);
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  G0_STEP(label, "g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", r.ctx.out(), mfail));
  G0_STEP(label, "nameStart", nameStart(label, r));
  // A session with nothing saved still names the start item, but runs no exit and expands no tree.
  if (low_set_size(r.list) == 0) return 0;
  integer bErrors = 0;
  G0_STEP(label, "bracketed", bracketed(label, r, &bErrors));
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  G0_STEP(label, "g3ExpandMultiLev", _g3ExpandMultiLevAtClass(nullptr, 0, r.start, mfail));
  // Zero means that no level noted an error, so missed models are not even looked for.
  if (bErrors == 0) return 0;
  return report(label, r, mfail);
}

}  // namespace

extern "C" PLTstatus vydx0WbSessx3RestoreWBContents(ObjectPtr self, ObjectPtr WkBnchObj, ObjectPtr initObj,
                                                   ObjectPtr BackgroundItem, integer* mfail) {
  static const char label[] = "x0WbSess:x3RestoreWBContents";
  PLTstatus args = Args("vydx0WbSessx3RestoreWBContents", kUnit)
                       .need(self, "this")
                       .need(WkBnchObj, "WkBnchObj")
                       .need(initObj, "initObj")
                       .need(BackgroundItem, "BackgroundItem")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    Restore r(self, WkBnchObj, initObj, BackgroundItem, mfail);
    // The status is held so that the browser window is active again on each outcome, including
    // early returns after a deactivation. The window call's own status is dropped and does not
    // hide dstat.
    PLTstatus dstat = restoreContents(label, r);
    uiActivateBrowserWindow();
    return dstat;
  });
}
METHOD_ENTRY(vydx0WbSessx3RestoreWBContents)
