// x0ModRep: one model asked to be highlighted in the user's CATIA session, placed in the
// assembly by the CATIA item that holds its representation, or at the root when no item
// holds it.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch_road.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;
using x0shape::traced;

// Builds one highlight request and sends it with the road helpers. The exported method owns the
// request set and the window: it creates the set, lets highlightModel fill and send it, then
// removes the set and reactivates the browser window whatever the status was. Inside, the gate
// comes first, then the model's identity, then its place in the assembly, then the target system,
// and the send comes last because it needs all of them.
extern "C" PLTstatus vydx0ModRepx3HighlightModel(ObjectPtr this_, integer* mfail);

namespace {

const x0road::Row kModel{"ASSEMBLY_HIGHLIGHT_MODEL", "23x0ModRep009", "HighlightModel.vyd", "VYD_HIGHLIGHT_CMD "};

// Turns a missing attribute into the text "Null", so that neither a slot nor the std::string below
// is given a null pointer.
const char* orNull(const char* s) { return s ? s : "Null"; }

PLTstatus highlightModel(const char* label, ObjectPtr rep, sysObjSet* req, integer* mfail) {
  Str system;
  Obj model, supplied, ctx, item, part;
  int open = 0;
  G0_STEP(label, "windowAndGate", x0road::windowAndGate(label, "x0WkBnch", "23x0ModRep008", &open, mfail));
  // A closed gate is no error: status 0 goes back before the request has any content, and nothing
  // is sent.
  if (!open) return 0;
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  G0_STEP(label, "_g3GetModelFromModelRepAtClass",
          _g3GetModelFromModelRepAtClass(nullptr, 0, rep, model.out(), mfail));
  G0_STEP(label, "x7SupplyObject", x7SupplyObject(model.p, supplied.out(), mfail));
  sysObj* root = nullptr;
  sys_objset_obj_create(req, "ROOT", &root);
  sys_obj_slot_set(root, "ID", orNull(attr(supplied.p, "OBID")));
  G0_STEP(label, "x7ReStoreCtx", x7ReStoreCtx("g0GenWB", ctx.out(), mfail));
  SetOfObjects rels = nullptr;
  objGetSetOfObjects(ctx.p, "g2GnItDpList", &rels);
  // These defaults hold when no CATIA item is found: EDESC_ID becomes "ROOT" and NHA_ID_LIST stays
  // empty. With an item whose part has the OBID "P7", EDESC_ID becomes "P7" and wayDown fills the
  // list.
  std::string place = "ROOT", down;
  if (rels) G0_STEP(label, "_x3GetCIFromCMRepAtClass", _x3GetCIFromCMRepAtClass(nullptr, 0, rep, rels, item.out(), mfail));
  if (rels && !item.p) feput_trace(label, "No related CATIA item object found");
  if (item.p) {
    G0_STEP(label, "_g3GetPartFromGenItemAtClass",
            _g3GetPartFromGenItemAtClass(nullptr, 0, item.p, part.out(), mfail));
    place = orNull(attr(part.p, "OBID"));
    G0_STEP(label, "wayDown", x0road::wayDown(label, attr(item.p, "OBID"), rels, down, mfail));
  }
  sys_obj_slot_set(root, "EDESC_ID", place.c_str());
  sys_obj_slot_set(root, "NHA_ID_LIST", down.c_str());
  sys_obj_slot_set(root, "HL_MODELS", "1");
  G0_STEP(label, "target", x0road::target(label, "x0WkBnch", system.out(), mfail));
  return x0road::send(label, kModel, system.c(), req, mfail);
}

}  // namespace

extern "C" PLTstatus vydx0ModRepx3HighlightModel(ObjectPtr this_, integer* mfail) {
  static const char label[] = "x0ModRep:x3HighlightModel";
  PLTstatus args = Args("vydx0ModRepx3HighlightModel", "x0ModRep").need(this_, "this").need(mfail, "mfail").result();
  return traced(label, args, mfail, [&] {
    sysObjSet* req = sys_objset_create();
    // The status is kept rather than returned at once, so the set is removed and the window
    // reactivated after a failure too.
    PLTstatus st = highlightModel(label, this_, req, mfail);
    sys_objset_rm(&req);
    uiActivateBrowserWindow();
    return st;
  });
}

METHOD_ENTRY(vydx0ModRepx3HighlightModel)
