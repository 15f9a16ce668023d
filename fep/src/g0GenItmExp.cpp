// g0GenItm: branch expansion under the workbench lock: the old branch and models go, the
// part's models are represented again and the part's tree builders record the new levels
// in the context object, which is stored once; one level interactively (g3ExpandBranch)
// or the configured depth (g3ExpandBranchMultiNI and its wrappers); the expansion depth
// of the session (g0GenWB g3GetExpandLevel).
#include <cctype>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/src/g0TreeLock.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
// Rebuilds the branch below an item from the item's part. Both expansion bodies take the same
// course: lock, clear the old branch, fetch part, workbench and context, represent the models, let
// the part's builders fill the context, store it. The interactive one then opens the new level in
// the browser; the multi-level one sends no such browser expansion. The remaining g0GenItm entries
// choose modes or a session filter and send the multi-level message. Clearing reads the recorded
// tree, so it has to come before the context is fetched and filled again.
PLTstatus fepg0GenItmg3ExpandBranch(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3ExpandBranchMultiNI(ObjectPtr this_, integer indicate, int bVisuMode, int bExpRef,
                                           integer* mfail);
PLTstatus fepg0GenItmg3ExpandBranchMultiInt(ObjectPtr this_, PLTconstString expandInfo, integer* mfail);
PLTstatus fepg0GenItmg3ExpBranchMulRef(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3ExpandBranchVisu(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenWBg3GetExpandLevel(PLTconstString className, integer* expLevel, integer* mfail);
}

namespace {

const char kUnit[] = "g0GenItm";

// What one expansion obtains and releases at its end.
struct Expansion {
  // positions belongs to models index by index, but only when both sets have the same size;
  // representModels checks this before using it.
  Objs branch, models, positions;
  Obj part, wb, ctx;
  // Holds the item itself for the redraw. The item is the caller's and is still needed afterwards,
  // so representModels empties this set as soon as the redraw has been asked for.
  Shell self;
};

// Clearing the old branch: the item's models hidden, the sub-branch collected, taken out
// of the browser and deleted; the NI order collects and deletes the branch before it
// hides the models.
PLTstatus clearBranch(const char* label, ObjectPtr item, Expansion& x, bool modelsFirst, integer* mfail) {
  if (modelsFirst) G0_STEP(label, "_g3HideAllModelsAtClass", _g3HideAllModelsAtClass(nullptr, 0, item, mfail));
  x.branch.p = low_set_create(8);
  // Fills the set from the tree as it is still recorded, children only: the item itself is not in
  // it and survives the clearing.
  G0_STEP(label, "_g3HideAllSubBranchesAtClass", _g3HideAllSubBranchesAtClass(nullptr, 0, item, x.branch.p, mfail));
  // The browser has to let go of the objects while they still exist, hence the removal before the
  // deletion.
  G0_CALL(label, "uiRemoveObjects", uiRemoveObjects(x.branch.p));
  G0_STEP(label, "_g3DeleteMultipleObjs", _g3DeleteMultipleObjs("g0GenWB", 0, "g0GenWB", x.branch.p, mfail));
  if (!modelsFirst) G0_STEP(label, "_g3HideAllModelsAtClass", _g3HideAllModelsAtClass(nullptr, 0, item, mfail));
  return 0;
}

// The part's models for display, represented below the item, which is then written back
// and redrawn.
PLTstatus representModels(const char* label, ObjectPtr item, Expansion& x, int visuMode, integer* mfail) {
  // Starts as 1, so the models count as fetched unless the called method clears it.
  int show = 1;
  G0_STEP(label, "_g3GetModelsForDisplayAtClass",
          _g3GetModelsForDisplayAtClass(nullptr, 0, x.part.p, x.wb.p, item, x.models.out(), x.positions.out(), &show,
                                        visuMode, mfail));
  if (show) {
    G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item, "g0ModelsFetched", "+"));
  } else {
    G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item, "g0ModelsFetched", nullptr));
    G0_CALL(label, "objSetAttribute g0DrawingsFetched", objSetAttribute(item, "g0DrawingsFetched", nullptr));
  }
  // Positions are used all or none: with 3 models and 2 positions no index can be relied on, so
  // every model is represented with a null position.
  const bool paired = x.positions.p && x.positions.size() == x.models.size();
  for (int i = 0; i < x.models.size(); ++i) {
    ObjectPtr model = x.models.at(i);
    if (!model) continue;
    Obj rep, rel;
    G0_STEP(label, "_g3CreateRelToModAtClass", _g3CreateRelToModAtClass(nullptr, 0, item, model, mfail));
    G0_STEP(label, "_g3CreateRelToModRepAtClass",
            _g3CreateRelToModRepAtClass(nullptr, 0, item, model, paired ? x.positions.at(i) : nullptr, x.wb.p,
                                        rep.out(), rel.out(), mfail));
  }
  // Comes after the loop, so that the item is written to the context with its relations to the
  // models already made. The context is only changed in memory here; the caller stores it.
  G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, item, x.ctx.p, mfail));
  G0_CALL(label, "low_set_add", single(item, x.self));
  // The status is kept and looked at after emptySet, so the item is out of the set on the failing
  // path too.
  PLTstatus st = uiReplaceObjects(x.self.p);
  emptySet(x.self.p);
  G0_CALL(label, "uiReplaceObjects", st);
  return 0;
}

// The multi-level building: the whole depth set-based, or part by part along the path.
PLTstatus buildLevels(const char* label, ObjectPtr item, Expansion& x, int visuMode, int expRef, integer* mfail) {
  // The callers test *mfail as well as the status after this function, because a refusal can come
  // back with status 0, as it does below when the path set cannot be created.
  integer level = 0;
  int setBased = 0;
  G0_STEP(label, "_g3GetMaxExpLevel", _g3GetMaxExpLevel("PdmSessn", 0, "PdmSessn", &level, mfail));
  G0_STEP(label, "_g3SetBasedAllowedAtClass", _g3SetBasedAllowedAtClass(nullptr, 0, item, &setBased, mfail));
  if (setBased) {
    // The set-based builder takes sets of parts and items, so the single part and item are copied
    // into sets of one. The copies go with these two locals, while the originals stay with the
    // caller.
    Objs parts, items;
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(parts.out(), x.part.p));
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(items.out(), item));
    // The set-based message goes to a class and not to an object, so the class is read from the
    // part.
    const char* partClass = attr(x.part.p, "Class");
    G0_STEP(label, "_g3ProcessGISetMulti",
            _g3ProcessGISetMulti(partClass, 0, partClass, parts.p, level, items.p, x.wb.p, x.ctx.p, visuMode, expRef,
                                 mfail));
    return 0;
  }
  // One entry per level is asked for, and at least one: level 3 gives 3, level 0 gives 1, since
  // the starting part is always added.
  SetOfStrings asmPath = low_set_create_str(level > 0 ? level : 1);
  if (!asmPath) {
    *mfail = 1001;
    return 0;
  }
  // The path starts with the OBID of the part being expanded, so the builder finds the root
  // already on it when it goes down.
  low_set_add_str(asmPath, attr(x.part.p, "OBID"));
  PLTstatus st = _g3ProcessGIMultiAtClass(nullptr, 0, x.part.p, level, item, asmPath, x.wb.p, x.ctx.p, visuMode,
                                          expRef, mfail);
  // Destroyed before the status is examined, because G0_STEP may leave the function and the plain
  // set has no owner that would free it.
  low_set_destroy(&asmPath);
  G0_STEP(label, "_g3ProcessGIMultiAtClass", st);
  return 0;
}

// The wrappers that set the modes between a deactivation and a reactivation of the window.
PLTstatus expandInWindow(const char* func, ObjectPtr self, int visuMode, int expRef, integer* mfail) {
  // The checks come before the first write to *mfail, which may be null until they have passed.
  PLTstatus dstat = Args(func, kUnit).need(self, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  // Declared before the deactivation, so that the window is made active again on every way out,
  // including a failed deactivation.
  ActiveWindowAgain window;
  dstat = uiDeactivateWindow();
  // Sent as a message and not called directly, so the class of the item decides which method runs.
  // It is skipped when the window could not be deactivated.
  if (dstat == 0) dstat = _g3ExpandBranchMultiNIAtClass(nullptr, 0, self, 1, visuMode, expRef, mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus fepg0GenItmg3ExpandBranch(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpandBranch";
  static const char label[] = "g0GenItm:g3ExpandBranch";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // Locals are destroyed in reverse order: first what the expansion obtained, then the lock
  // object, and the window guard last.
  ActiveWindowAgain window;
  TreeLock lock(label, kUnit, func);
  Expansion x;
  // The step macros return from the enclosing function, which here is only the lambda. Whatever
  // step fails, control comes back to giveBack and the end of the trace below.
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(label, "workbench information", lock.find(this_, mfail));
    bool refused = false;
    G0_STEP(label, "g0ExpDeexp", lock.take(true, &refused, mfail));
    // A refusal ends the body with status 0 before anything of the old branch has been touched.
    if (refused) return 0;
    PLTstatus st = clearBranch(label, this_, x, true, mfail);
    if (st || *mfail) return st;
    G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, this_, x.part.out(), mfail));
    const char* wbClass = lock.wbClass();
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(wbClass, 0, wbClass, wbClass, x.wb.out(), mfail));
    // Fetched only after the clearing, so the new level is recorded in the context as the deletion
    // left it.
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", x.ctx.out(), mfail));
    st = representModels(label, this_, x, 0, mfail);
    if (st || *mfail) return st;
    G0_STEP(label, "_g3ProcessGISingleAtClass",
            _g3ProcessGISingleAtClass(nullptr, 0, x.part.p, this_, x.wb.p, x.ctx.p, mfail));
    // Must precede the browser step: g3ExpandInWindow gets its children by reading the recorded
    // relations, so the new level has to be in place first. A failure before this point leaves the
    // changed context unstored.
    G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", x.ctx.p, mfail));
    // Items of a persistent class are opened through the general window expansion along
    // useslowerGI, others through the item's own g3ExpandInWindow.
    if (isPersistent(attr(this_, "Class")) == 1)
      G0_STEP(label, "_ExpandObjectInWindowDPAtClass",
              _ExpandObjectInWindowDPAtClass(nullptr, 0, this_, "useslowerGI", mfail));
    else
      G0_STEP(label, "_g3ExpandInWindowAtClass", _g3ExpandInWindowAtClass(nullptr, 0, this_, mfail));
    G0_CALL(label, "uiShowText", show("23g0GenItm008", 1, 0, kUnit, func));
    return 0;
  };
  dstat = body();
  // Runs for success, refusal and failure alike and takes the body's status, so its result is the
  // one to return.
  dstat = lock.giveBack(dstat, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3ExpandBranchMultiNI(ObjectPtr this_, integer indicate, int bVisuMode, int bExpRef,
                                                      integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpandBranchMultiNI";
  static const char label[] = "g0GenItm:g3ExpandBranchMultiNI";
  (void)indicate;  // the wrappers pass 1; the generic expansion does not depend on it
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  TreeLock lock(label, kUnit, func);
  lock.sendTo("g0GenWB");
  Expansion x;
  // Same order as in g3ExpandBranch, except that the window is left alone: a caller that wants it
  // deactivated does so itself, as expandInWindow does.
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "workbench information", lock.find(this_, mfail));
    bool refused = false;
    G0_STEP(label, "g0ExpDeexp", lock.take(true, &refused, mfail));
    if (refused) return 0;
    PLTstatus st = clearBranch(label, this_, x, false, mfail);
    if (st || *mfail) return st;
    // The message goes to g0GenWB and the workbench class only names the pointer wanted; the
    // interactive method uses the workbench class for both.
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", lock.wbClass(), x.wb.out(), mfail));
    G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, this_, x.part.out(), mfail));
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", x.ctx.out(), mfail));
    st = representModels(label, this_, x, bVisuMode, mfail);
    if (st || *mfail) return st;
    st = buildLevels(label, this_, x, bVisuMode, bExpRef, mfail);
    if (st || *mfail) return st;
    // One store for all levels: the builders were handed the same context object throughout, so a
    // failure at any depth skips the store for the whole expansion.
    G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", x.ctx.p, mfail));
    G0_CALL(label, "uiShowText", show("23g0GenItm008", 1, 0, kUnit, func));
    return 0;
  };
  dstat = body();
  dstat = lock.giveBack(dstat, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3ExpandBranchMultiInt(ObjectPtr this_, PLTconstString expandInfo, integer* mfail) {
  static const char func[] = "fepg0GenItmg3ExpandBranchMultiInt";
  static const char label[] = "g0GenItm:g3ExpandBranchMultiInt";
  // expandInfo is not among the required arguments: null or empty means an expansion without a
  // filter, and the preference is then neither read nor written.
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // Lives outside the body because the cleanup after it uses the pointer to tell whether a filter
  // may have been set.
  Obj pref;
  auto body = [&]() -> PLTstatus {
    if (expandInfo && *expandInfo) {
      G0_STEP(label, "_GetPrefFromSesObj", _GetPrefFromSesObj("PdmSessn", 0, "x0FltPrf", pref.out(), mfail));
      if (pref.p) {
        G0_CALL(label, "objSetAttribute x1CustomFilter", objSetAttribute(pref.p, "x1CustomFilter", expandInfo));
        // The changed preference has to be back in the session before the expansion is sent, since
        // the filter is not passed as an argument.
        G0_STEP(label, "_SetPrefInSesObj", _SetPrefInSesObj("PdmSessn", 0, "x0FltPrf", "OmfSesWin", pref.p, mfail));
      } else {
        feput_trace(label, "no x0FltPrf preference found, expanding without the filter '%s'", expandInfo);
      }
    }
    G0_STEP(label, "_g3ExpandBranchMultiNIAtClass", _g3ExpandBranchMultiNIAtClass(nullptr, 0, this_, 1, 0, 0, mfail));
    return 0;
  };
  dstat = body();
  if (pref.p) {  // the filter holds for this one expansion only, whatever its outcome
    // The cleanup reports into a variable of its own and its status is dropped, so the caller
    // still sees the outcome of the expansion.
    integer ignored = 0;
    objSetAttribute(pref.p, "x1CustomFilter", nullptr);
    _SetPrefInSesObj("PdmSessn", 0, "x0FltPrf", "OmfSesWin", pref.p, &ignored);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenItmg3ExpBranchMulRef(ObjectPtr this_, integer* mfail) {
  // Visualisation mode 0, reference mode 1; g3ExpandBranchVisu passes the opposite pair and
  // g3ExpandBranchMultiInt passes 0 for both.
  return expandInWindow("fepg0GenItmg3ExpBranchMulRef", this_, 0, 1, mfail);
}

extern "C" PLTstatus fepg0GenItmg3ExpandBranchVisu(ObjectPtr this_, integer* mfail) {
  return expandInWindow("fepg0GenItmg3ExpandBranchVisu", this_, 1, 0, mfail);
}

extern "C" PLTstatus fepg0GenWBg3GetExpandLevel(PLTconstString className, integer* expLevel, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetExpandLevel";
  static const char label[] = "g0GenWB:g3GetExpandLevel";
  PLTstatus dstat =
      Args(func, "g0GenWB").need(className, "className").need(expLevel, "expLevel").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj pref;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_GetPrefFromSesObj", _GetPrefFromSesObj("PdmSessn", 0, "SavExpP", pref.out(), mfail));
    // Stays null both when there is no SavExpP preference and when its attribute has no value, so
    // one test below covers both cases.
    string value = nullptr;
    if (pref.p) G0_CALL(label, "objGetAttribute OmfSesObjExpLevel", objGetAttribute(pref.p, "OmfSesObjExpLevel", &value));
    // Without a preference value the depth is the session's default depth, as PdmSessn
    // answers it for a multi-level expansion.
    if (!value) {
      *expLevel = 10;
      return 0;
    }
    integer level = 0;
    // Reads leading digits and stops at the first other character: "25" gives 2, then 25; "12a"
    // gives 12; "abc" gives 0, not the default. The cast is needed because isdigit is undefined
    // for negative char values.
    for (const char* c = value; std::isdigit(static_cast<unsigned char>(*c)); ++c) level = level * 10 + (*c - '0');
    *expLevel = level;
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Each function declared at the top has its entry here under the same name; a new method needs
// both.
METHOD_ENTRY(fepg0GenItmg3ExpandBranch)
METHOD_ENTRY(fepg0GenItmg3ExpandBranchMultiNI)
METHOD_ENTRY(fepg0GenItmg3ExpandBranchMultiInt)
METHOD_ENTRY(fepg0GenItmg3ExpBranchMulRef)
METHOD_ENTRY(fepg0GenItmg3ExpandBranchVisu)
METHOD_ENTRY(fepg0GenWBg3GetExpandLevel)
