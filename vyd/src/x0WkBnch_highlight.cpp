// x0WkBnch: CATIA is asked to highlight what is marked in the workbench: every item that
// is marked or holds marked models, by its part, its way down from the top of the tree and
// its models, and the marked models directly below the root.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x0WkBnch_road.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;
using x0road::append;
using x0shape::traced;
using x0wb::kUnit;

// Turns the marks set in the workbench into one request and sends it to the target system. Each
// displayed item is examined in turn and adds a numbered object to the request if it or one of its
// models is marked; marked models at the root share one further object. A closing "ROOT" object
// lists the numbers, so it is filled only after all the others exist. Request owns the object set
// throughout and releases it on every return.
extern "C" PLTstatus vydx0WkBnchx3HighlightSetOfModels(PLTconstString className, integer* mfail);

namespace {

const x0road::Row kRow{"ASSEMBLY_HIGHLIGHT_SET_OF_MODELS", "23x0WkBnch035", "HighlightModel.vyd",
                       "VYD_HIGHLIGHT_CMD ", true};

bool marked(ObjectPtr o) { return same(attr(o, "x0MarkInWorkbench"), "x4MarkOn"); }

// Holds the object set and the list of its keys together, so add keeps them in step: three calls
// create objects "1", "2" and "3" and append the same keys to items. Copying is forbidden because
// two copies would release the same mgr.
struct Request {
  sysObjSet* mgr = sys_objset_create();
  std::string items;
  int next = 1;
  Request() = default;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() { sys_objset_rm(&mgr); }
  sysObj* add() {
    const std::string key = std::to_string(next++);
    sysObj* o = nullptr;
    sys_objset_obj_create(mgr, key.c_str(), &o);
    append(items, key.c_str());
    return o;
  }
};

// The object of one tree item, when it is marked or holds marked models.
PLTstatus describeItem(const char* label, SetOfObjects rels, ObjectPtr item, bool v4, Request& req, integer* mfail) {
  Obj part;
  Objs models, reps;
  const bool itemMarked = marked(item);
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  std::string down;
  G0_STEP(label, "wayDown", x0road::wayDown(label, attr(item, "OBID"), rels, down, mfail));
  G0_STEP(label, "_g3GetModelsAndModRepsAtClass",
          _g3GetModelsAndModRepsAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
  std::string ids;
  for (int i = 0; i < reps.size(); ++i) {
    // For a V4 target a marked item brings in all its models; otherwise only models whose own
    // representation is marked are taken. A marked item with two models, one of them marked, thus
    // gives two OBIDs for V4 and one elsewhere.
    if (!((itemMarked && v4) || marked(reps.at(i))) || !models.at(i)) continue;
    Obj supplied;
    G0_STEP(label, "x7SupplyObject", x7SupplyObject(models.at(i), supplied.out(), mfail));
    append(ids, attr(supplied.p, "OBID"));
  }
  // Tested before req.add, so an item with nothing to highlight uses up no number and does not
  // appear in the list.
  if (ids.empty() && !itemMarked) return 0;
  sysObj* o = req.add();
  // ID is empty when only the item itself is marked; HL_MODELS is then left unset and HL_PRODUCT
  // alone says what to highlight.
  sys_obj_slot_set(o, "ID", ids.c_str());
  if (itemMarked) sys_obj_slot_set(o, "HL_PRODUCT", "1");
  if (!ids.empty()) sys_obj_slot_set(o, "HL_MODELS", "1");
  sys_obj_slot_set(o, "EDESC_ID", attr(part.p, "OBID"));
  sys_obj_slot_set(o, "NHA_ID_LIST", down.c_str());
  return 0;
}

// All marked root models go into a single object, and any tells the caller whether it was created.
// A missing root item or an empty set gives any = false with status 0.
PLTstatus rootModels(const char* label, Request& req, bool& any, integer* mfail) {
  Obj root;
  G0_STEP(label, "_g3GetRootItem", _g3GetRootItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
  SetOfObjects reps = nullptr;
  if (root.p) objGetSetOfObjects(root.p, "g0ModRepObjSet", &reps);
  std::string ids;
  for (int i = 0, n = low_set_size(reps); i < n; ++i) {
    ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i));
    if (!rep || !marked(rep)) continue;
    Obj model;
    G0_STEP(label, "_g3GetModelFromModelRepAtClass",
            _g3GetModelFromModelRepAtClass(nullptr, 0, rep, model.out(), mfail));
    append(ids, attr(model.p, "OBID"));
  }
  any = !ids.empty();
  if (!any) return 0;
  sysObj* o = req.add();
  sys_obj_slot_set(o, "ID", ids.c_str());
  // These models hang on no part and have no way down the tree, so the word "ROOT" stands where
  // other objects carry a part OBID, and the path is empty.
  sys_obj_slot_set(o, "EDESC_ID", "ROOT");
  sys_obj_slot_set(o, "NHA_ID_LIST", "");
  return 0;
}

PLTstatus highlight(const char* label, const char* className, integer* mfail) {
  Str system;
  Obj ctx;
  Request req;
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  int open = 0;
  G0_STEP(label, "windowAndGate", x0road::windowAndGate(label, className, "23x0WkBnch036", &open, mfail));
  // A closed gate ends the method with status 0 before anything is collected.
  if (!open) return 0;
  G0_STEP(label, "target", x0road::target(label, className, system.out(), mfail));
  G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx.p, "g2GnItDpList", &list);
  const bool v4 = system.is("V4");
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr item = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &item);
    if (!item) continue;
    // The whole list goes along with each item, because wayDown needs the relations to trace the
    // item's path.
    PLTstatus st = describeItem(label, list, item, v4, req, mfail);
    if (st || *mfail) return st;
  }
  bool rootAny = false;
  PLTstatus st = rootModels(label, req, rootAny, mfail);
  if (st || *mfail) return st;
  sysObj* root = nullptr;
  // Created directly in mgr and not through add, so "ROOT" does not list itself among the keys in
  // ITEMLIST.
  sys_objset_obj_create(req.mgr, "ROOT", &root);
  sys_obj_slot_set(root, "ITEMLIST", req.items.c_str());
  // The message appears only if there is neither a display list nor a marked root model. With a
  // list in which nothing is marked, the request is still sent, with an empty ITEMLIST.
  if (!list && !rootAny) {
    G0_CALL(label, "uiShowText", uiShowText("23x0WkBnch030", nullptr, 0, *mfail, kUnit, label, __LINE__));
    return 0;
  }
  return x0road::send(label, kRow, system.c(), req.mgr, mfail);
}

}  // namespace

// The window is activated again whatever highlight returned; the status of that call is dropped so
// that it cannot hide the one from highlight.
extern "C" PLTstatus vydx0WkBnchx3HighlightSetOfModels(PLTconstString className, integer* mfail) {
  static const char label[] = "x0WkBnch:x3HighlightSetOfModels";
  PLTstatus args =
      Args("vydx0WkBnchx3HighlightSetOfModels", kUnit).need(className, "className").need(mfail, "mfail").result();
  return traced(label, args, mfail, [&] {
    PLTstatus st = highlight(label, className, mfail);
    uiActivateBrowserWindow();
    return st;
  });
}

METHOD_ENTRY(vydx0WkBnchx3HighlightSetOfModels)
