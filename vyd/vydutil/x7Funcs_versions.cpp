/* x7Funcs: the removal of other versions of models about to be dropped from the workbench
 * tree (below the root item and the temporary item), so that the workbench shows only the
 * versions the CAD session now uses. The versions are kept as a set of OBIDs: every shown
 * model is looked up once, and each representation is removed once. */
#include <set>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kLabel[] = "x7RemModSuccessorsFrWB";
const char kGenWB[] = "g0GenWB";

std::string obidOf(ObjectPtr o) {
  const char* v = attr(o, "OBID");
  return v ? v : "";
}

// The OBIDs of each dropped object, its successors and its predecessors.
PLTstatus versionSet(SetOfObjects dropped, std::set<std::string>& versions, integer* mfail) {
  for (int i = 0; i < low_set_size(dropped); ++i) {
    ObjectPtr obj = static_cast<ObjectPtr>(low_set_get(dropped, i));
    for (const char* relationship : {"SuccessorOfItem", "PredecessorOfItem"}) {
      Objs related, rels;
      G0_STEP(kLabel, "_ExpandObject4",
              _ExpandObject4("Successr", 0, "Successr", obj, relationship, related.out(), rels.out(), mfail));
      for (int k = 0; k < related.size(); ++k) versions.insert(obidOf(related.at(k)));
    }
    versions.insert(obidOf(obj));
  }
  return 0;
}

// The representations below `item` whose model is one of the versions go, once each.
PLTstatus pass(ObjectPtr item, const std::set<std::string>& versions, ObjectPtr ctx, integer* mfail) {
  Objs models, reps;
  G0_STEP(kLabel, "_g3GetModelsAndModReps",
          _g3GetModelsAndModRepsAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
  if (models.size() == 0) return 0;
  Shell removal;
  removal.p = low_set_create(4);
  for (int i = 0; i < models.size(); ++i) {
    ObjectPtr model = models.at(i);
    if (!versions.count(obidOf(model))) continue;
    G0_STEP(kLabel, "_InflateDisplayedName", _InflateDisplayedNameAtClass(nullptr, 0, model, mfail));
    feput_trace(kLabel, "Remove [%s] Sequence [%s] from workbench", attr(model, "DisplayedName"),
                attr(model, "Sequence"));
    low_set_add(removal.p, reps.at(i));
  }
  if (low_set_size(removal.p) == 0) return 0;
  for (int i = 0; i < low_set_size(removal.p); ++i)
    G0_STEP(kLabel, "_g3DelModRepFromGenItm",
            _g3DelModRepFromGenItmAtClass(nullptr, 0, item, static_cast<ObjectPtr>(low_set_get(removal.p, i)), mfail));
  G0_STEP(kLabel, "_g3UpdateObject", _g3UpdateObjectAtClass(nullptr, 0, item, ctx, mfail));
  PLTstatus dstat = uiRemoveObjects(removal.p);
  if (dstat) feput_trace_failed(kLabel, "uiRemoveObjects");
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7RemModSuccessorsFrWB(SetOfObjects droppedObjs, integer* mfail) {
  *mfail = 0;
  feput_trace_start(kLabel);
  Obj ctx, root, tmp;
  std::set<std::string> versions;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(kLabel, "x7ReStoreCtx", x7ReStoreCtx(kGenWB, ctx.out(), mfail));
    G0_STEP(kLabel, "versions", versionSet(droppedObjs, versions, mfail));
    G0_STEP(kLabel, "_g3GetRootItem", _g3GetRootItem(kGenWB, 0, kGenWB, root.out(), mfail));
    if (root.p) G0_STEP(kLabel, "root item", pass(root.p, versions, ctx.p, mfail));
    G0_STEP(kLabel, "_g3GlobPtrGet", _g3GlobPtrGet(kGenWB, 0, kGenWB, "TmpItem", tmp.out(), mfail));
    if (tmp.p) G0_STEP(kLabel, "temporary item", pass(tmp.p, versions, ctx.p, mfail));
    G0_STEP(kLabel, "_g3StoreCtx", _g3StoreCtx(kGenWB, 0, kGenWB, ctx.p, mfail));
    return uiActivateBrowserWindow();
  };
  PLTstatus dstat = steps();
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
