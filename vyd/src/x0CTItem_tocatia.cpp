// x0CTItem: one item sent to the user's CATIA session, as the workplane or as the product
// to highlight, named by its part and its way down from the top of the tree. A CATIA V4
// request waiting for the workplane choice is answered with the item instead.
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
using x0road::append;
using x0shape::traced;

extern "C" {
PLTstatus vydx0CTItemx3SetWorkplane(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemx3HighlightProduct(ObjectPtr this_, integer* mfail);
}

namespace {

const char kUnit[] = "x0CTItem";
const x0road::Row kWorkplane{"ASSEMBLY_WP_SET", "23x0CTItem003", "SetWorkplane.vyd", "VYD_SETWORKPLANE_CMD ", false,
                             true};
const x0road::Row kProduct{"ASSEMBLY_HIGHLIGHT_MODEL", "23x0ModRep009", "HighlightProduct.vyd", "VYD_HIGHLIGHT_CMD "};

// The item's part OBID ("Null" without one) and its way down from the top of the tree.
PLTstatus placeOf(const char* label, ObjectPtr item, SetOfObjects rels, std::string& part, std::string& down,
                  integer* mfail) {
  Obj p;
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, p.out(), mfail));
  const char* obid = attr(p.p, "OBID");
  part = obid ? obid : "Null";
  if (!rels) return 0;
  G0_STEP(label, "wayDown", x0road::wayDown(label, attr(item, "OBID"), rels, down, mfail));
  return 0;
}

PLTstatus setWorkplane(const char* label, ObjectPtr item, sysObjSet* req, integer* mfail) {
  Obj ctx;
  Str pending, system;
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  sysObj* root = nullptr;
  sys_objset_obj_create(req, "ROOT", &root);
  G0_STEP(label, "x7ReStoreCtx", x7ReStoreCtx("g0GenWB", ctx.out(), mfail));
  SetOfObjects rels = nullptr;
  objGetSetOfObjects(ctx.p, "g2GnItDpList", &rels);
  std::string part, down;
  G0_STEP(label, "placeOf", placeOf(label, item, rels, part, down, mfail));
  sys_obj_slot_set(root, "EDESC_ID", part.c_str());
  sys_obj_slot_set(root, "NHA_ID_LIST", down.c_str());
  G0_STEP(label, "pending", x0road::pending(label, "x0WkBnch", pending.out(), mfail));
  G0_STEP(label, "target", x0road::target(label, "x0WkBnch", system.out(), mfail));
  if (pending.is("ASSEMBLY_WP_CHANGE")) return system.is("V4") ? x0road::answerWorkplane(label, req, mfail) : 0;
  if (x0road::isOpen(pending.c())) return x0road::send(label, kWorkplane, system.c(), req, mfail);
  G0_CALL(label, "uiShowText", uiShowText("23x0CTItem004", nullptr, 1, *mfail, kUnit, label, __LINE__));
  return 0;
}

PLTstatus highlightProduct(const char* label, ObjectPtr item, sysObjSet* req, integer* mfail) {
  Obj ctx;
  Str system;
  int open = 0;
  G0_STEP(label, "windowAndGate", x0road::windowAndGate(label, "x0WkBnch", "23x0ModRep008", &open, mfail));
  if (!open) return 0;
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  G0_STEP(label, "target", x0road::target(label, "x0WkBnch", system.out(), mfail));
  sysObj* root = nullptr;
  sys_objset_obj_create(req, "ROOT", &root);
  G0_STEP(label, "x7ReStoreCtx", x7ReStoreCtx("g0GenWB", ctx.out(), mfail));
  SetOfObjects rels = nullptr;
  objGetSetOfObjects(ctx.p, "g2GnItDpList", &rels);
  std::string part, down, ids;
  G0_STEP(label, "placeOf", placeOf(label, item, rels, part, down, mfail));
  if (rels && system.is("V4")) {
    Objs models, reps;
    G0_STEP(label, "_g3GetModelsAndModRepsAtClass",
            _g3GetModelsAndModRepsAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
    for (int i = 0; i < models.size(); ++i) {
      if (!models.at(i)) continue;
      Obj supplied;
      G0_STEP(label, "x7SupplyObject", x7SupplyObject(models.at(i), supplied.out(), mfail));
      append(ids, attr(supplied.p, "OBID"));
    }
  }
  sys_obj_slot_set(root, "EDESC_ID", part.c_str());
  sys_obj_slot_set(root, "NHA_ID_LIST", down.c_str());
  sys_obj_slot_set(root, "HL_PRODUCT", "1");
  sys_obj_slot_set(root, "ID", ids.c_str());
  return x0road::send(label, kProduct, system.c(), req, mfail);
}

// The command between its request's making and removal, the browser window activated last.
template <typename Command>
PLTstatus run(const char* func, const char* label, ObjectPtr item, integer* mfail, Command command) {
  PLTstatus args = Args(func, kUnit).need(item, "this").need(mfail, "mfail").result();
  return traced(label, args, mfail, [&] {
    sysObjSet* req = sys_objset_create();
    PLTstatus st = command(label, item, req, mfail);
    sys_objset_rm(&req);
    uiActivateBrowserWindow();
    return st;
  });
}

}  // namespace

extern "C" PLTstatus vydx0CTItemx3SetWorkplane(ObjectPtr this_, integer* mfail) {
  return run("vydx0CTItemx3SetWorkplane", "x0CTItem:x3SetWorkplane", this_, mfail, setWorkplane);
}

extern "C" PLTstatus vydx0CTItemx3HighlightProduct(ObjectPtr this_, integer* mfail) {
  return run("vydx0CTItemx3HighlightProduct", "x0CTItem:x3HighlightProduct", this_, mfail, highlightProduct);
}

METHOD_ENTRY(vydx0CTItemx3HighlightProduct)
METHOD_ENTRY(vydx0CTItemx3SetWorkplane)
