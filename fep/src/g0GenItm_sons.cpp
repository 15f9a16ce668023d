// g0GenItm: the dropped objects that are direct sons of an item's part, with their
// positions (g3GetRelevantSonObjs); the product part behind an item; whether a whole
// level may be expanded as one set; and the multi-level expansion of a branch with the
// windows switched around it.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepg0GenItmg3GetRelevantSonObjs(ObjectPtr this_, SetOfObjects DroppedObjects, SetOfObjects* SonObjects,
                                          SetOfObjects* PosObjects, integer* mfail);
PLTstatus fepg0GenItmg3GetPrdPartFrGenItem(ObjectPtr itemObj, ObjectPtr* PartObj, integer* mfail);
PLTstatus fepg0GenItmg3SetBasedAllowed(ObjectPtr this_, int* bAllowed, integer* mfail);
PLTstatus fepg0GenItmg3ExpandBranchMulti(ObjectPtr this_, integer* mfail);
}

namespace {
const char kUnit[] = "g0GenItm";

// Hands back the status of the display call, so a caller that returns it ends with success once
// the message is shown; *mfail is not changed here.
PLTstatus showPlain(const char* id, const char* func) {
  return uiShowText(id, nullptr, 0, 0, kUnit, func, __LINE__);
}
}  // namespace

// Finds the part behind the item, fetches its direct sons with their positions, and keeps those
// that match a dropped object. Both output sets start as null and stay null when nothing matches
// or an earlier step ends the work.
extern "C" PLTstatus fepg0GenItmg3GetRelevantSonObjs(ObjectPtr this_, SetOfObjects DroppedObjects,
                                                     SetOfObjects* SonObjects, SetOfObjects* PosObjects,
                                                     integer* mfail) {
  static const char func[] = "fepg0GenItmg3GetRelevantSonObjs";
  static const char label[] = "g0GenItm:g3GetRelevantSonObjs";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(DroppedObjects, "DroppedObjects")
                        .need(SonObjects, "SonObjects")
                        .need(PosObjects, "PosObjects")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *SonObjects = nullptr;
  *PosObjects = nullptr;
  Str wbClass, relClass;
  Obj wb, part;
  Objs reached, reachedRels, sons, positions;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g3GetWBClassFrmItm", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
    G0_CALL(label, "g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", wbClass.c(), wb.out(), mfail));
    if (*mfail) return showPlain("23g0GenItm002", func);
    G0_CALL(label, "g7fepGetConstant g0RelationToPartC",
            getConstant(attr(wb.p, "Class"), "g0RelationToPartC", relClass));
    G0_STEP(label, "ExpandObject3",
            _ExpandObject3(relClass.c(), 0, relClass.c(), this_, "toPart", 2, nullptr, reached.out(),
                           reachedRels.out(), mfail));
    // The item must lead to exactly one part. None and several are treated alike: a message is
    // shown and the outputs stay null.
    if (reached.size() != 1) return showPlain("23g0GenItm004", func);
    // Takes a copy of the part, separate from the set that the expansion filled.
    PLTstatus st = objCopy(reached.at(0), part.out());
    if (st) {
      feput_trace(label, "Problem to create PartObj");
      PLTstatus shown = showPlain("23g0GenItm004", func);
      // A failure to show the message takes precedence over the status of the failed copy.
      return shown ? shown : st;
    }
    const char* cls = attr(wb.p, "Class");
    G0_STEP(label, "g3GetPartsInAssembly",
            _g3GetPartsInAssembly(cls, 0, cls, part.p, sons.out(), positions.out(), mfail));
    // The outer loop runs over the dropped objects, so the result follows their order. There is no
    // stop at the first match: dropping B on an assembly with the sons A, B, B gives two entries
    // for B, with the positions at index 1 and 2. An object dropped twice is entered twice.
    for (int d = 0; d < low_set_size(DroppedObjects); ++d) {
      ObjectPtr dropped = static_cast<ObjectPtr>(low_set_get(DroppedObjects, d));
      for (int i = 0; i < sons.size(); ++i) {
        // Only the answer 1 counts as a match; any other value passes the son over.
        if (ulyCompareOBIDS(dropped, sons.at(i)) != 1) continue;
        // Son and position are added as a pair, so equal indexes in the two outputs belong
        // together. g3ExpandSelectedSubset depends on this.
        G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(SonObjects, sons.at(i)));
        G0_CALL(label, "ulyCopyObjectToSet",
                ulyCopyObjectToSet(PosObjects, static_cast<ObjectPtr>(low_set_get(positions.p, i))));
      }
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Adds argument checks and tracing around g3GetPartFromGenItem; the part, the status and *mfail
// are passed on as that method gives them.
extern "C" PLTstatus fepg0GenItmg3GetPrdPartFrGenItem(ObjectPtr itemObj, ObjectPtr* PartObj, integer* mfail) {
  static const char label[] = "g0GenItm:g3GetPrdPartFrGenItem";
  PLTstatus dstat = Args("fepg0GenItmg3GetPrdPartFrGenItem", kUnit)
                        .need(itemObj, "itemObj")
                        .need(PartObj, "PartObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = _g3GetPartFromGenItemAtClass(nullptr, 0, itemObj, PartObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Answers yes for every item without looking at it; `this` is only checked for null.
extern "C" PLTstatus fepg0GenItmg3SetBasedAllowed(ObjectPtr this_, int* bAllowed, integer* mfail) {
  PLTstatus dstat = Args("fepg0GenItmg3SetBasedAllowed", kUnit)
                        .need(this_, "this")
                        .need(bAllowed, "bAllowed")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  *bAllowed = 1;
  return 0;
}

// Chains its steps through dstat instead of returning early, so that the browser window is
// activated again on each way out after the argument check.
extern "C" PLTstatus fepg0GenItmg3ExpandBranchMulti(ObjectPtr this_, integer* mfail) {
  static const char label[] = "g0GenItm:g3ExpandBranchMulti";
  PLTstatus dstat = Args("fepg0GenItmg3ExpandBranchMulti", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = uiDeactivateWindow();
  // Skipped when the window could not be deactivated; the status of that call is then the one
  // returned.
  if (dstat == 0) dstat = _g3ExpandBranchMultiIntAtClass(nullptr, 0, this_, nullptr, mfail);
  uiActivateBrowserWindow();  // also after a failure; its own status is not the method's
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenItmg3GetRelevantSonObjs)
METHOD_ENTRY(fepg0GenItmg3GetPrdPartFrGenItem)
METHOD_ENTRY(fepg0GenItmg3SetBasedAllowed)
METHOD_ENTRY(fepg0GenItmg3ExpandBranchMulti)
