// x0WkBnch: emptying the workbench (x3DeleteRelCIObjectsNI and its sisters) and the
// desktop's deletion of workbenches (DeleteItemDP, DeleteItem, DeleteSet). The window is
// emptied and the root item and context object are forgotten, so that the next restore
// starts a new, empty tree; nothing in the database is touched, and the workbench object,
// its window, its workbench variables and the temporary item survive.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kGenWB;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" {
PLTstatus vydx0WkBnchx3DeleteRelCIObjectsNI(ObjectPtr this_, integer* mfail);
PLTstatus vydx0WkBnchx3DeleteRelCIObjects(ObjectPtr this_, integer* mfail);
PLTstatus vydx0WkBnchx3ClrWkBnch(PLTconstString ClassName, integer* mfail);
PLTstatus vydx0WkBnchDeleteItemDP(ObjectPtr this_, integer* mfail);
PLTstatus vydx0WkBnchDeleteItem(ObjectPtr this_, integer* mfail);
PLTstatus vydx0WkBnchDeleteSet(PLTconstString classname, SetOfObjects SelectedItems, integer* mfail);
}

namespace {

// Makes the workbench's own window current, using the id recorded under x0WBInfo and g0CatWBId,
// and empties it. Then it drops two global pointers: the root item, kept under kGenWB, and the
// context object, kept under the class of wb. The object wb itself is only read for its class.
PLTstatus forgetTree(const char* label, ObjectPtr wb, integer* mfail) {
  Str win;
  G0_STEP(label, "_g3GlobVarGet", _g3GlobVarGet(kGenWB, 0, kGenWB, "x0WBInfo", "g0CatWBId", win.out(), mfail));
  // Without its window id the workbench empties the window that is current.
  if (win.c()) G0_CALL(label, "smSetSessionCurWindowId", smSetSessionCurWindowId(win.c()));
  // Takes no window argument and works on the current window, so it has to follow the switch
  // above; in the other order it would empty whatever window the session had current before.
  G0_CALL(label, "uiRemoveAllObjects", uiRemoveAllObjects());
  G0_STEP(label, "_g3GlobPtrDel WbRootItem", _g3GlobPtrDel(kGenWB, 0, kGenWB, "WbRootItem", mfail));
  // The class comes from the object and not from kWkBnch, so a workbench of a derived class looks
  // up its own g4CtxNameC and drops the pointer kept under its own class.
  const char* cls = attr(wb, "Class");
  string ctxName = nullptr;  // the schema's
  G0_CALL(label, "metaGetConstant g4CtxNameC", metaGetConstant(meta(), cls, "g4CtxNameC", &ctxName));
  // When the schema gives no constant, ctxName stays null and the call gets an empty name instead
  // of a null pointer.
  G0_STEP(label, "_g3GlobPtrDel", _g3GlobPtrDel(cls, 0, cls, ctxName ? ctxName : "", mfail));
  return 0;
}

// Fetches the workbench from the global pointers, where the class name serves as both class and
// key, and empties it through the message on that object instead of calling forgetTree directly.
PLTstatus clear(const char* label, PLTconstString cls, integer* mfail) {
  Obj wb;
  G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(cls, 0, cls, cls, wb.out(), mfail));
  G0_STEP(label, "_x3DeleteRelCIObjectsNIAtClass", _x3DeleteRelCIObjectsNIAtClass(nullptr, 0, wb.p, mfail));
  G0_CALL(label, "uiRemoveAllObjects", uiRemoveAllObjects());
  return 0;
}

// Makes no delete call: the workbench's window becomes current and the object is handed to
// _ShowOneInBrowser. A workbench without a window id ends with status 0 and leaves the session's
// window as it was.
PLTstatus takeOffWindow(const char* label, ObjectPtr wb, integer* mfail) {
  Str win;
  G0_STEP(label, "_g3GetWBSysVars", _g3GetWBSysVars(kGenWB, 0, kWkBnch, win.out(), mfail));
  if (!win.c()) return 0;
  G0_CALL(label, "smSetSessionCurWindowId", smSetSessionCurWindowId(win.c()));
  G0_STEP(label, "_ShowOneInBrowser",
          _ShowOneInBrowser("x0CTItem", 0, "x0CTItem", 2, wb, nullptr, nullptr, nullptr, mfail));
  return 0;
}

// Empties the workbench while the object is still in place, then sends it DeleteItem. For an
// x0WkBnch that second message arrives at vydx0WkBnchDeleteItem and so at takeOffWindow.
PLTstatus deleteWorkbench(const char* label, ObjectPtr wb, integer* mfail) {
  G0_STEP(label, "_x3DeleteRelCIObjectsAtClass", _x3DeleteRelCIObjectsAtClass(nullptr, 0, wb, mfail));
  G0_STEP(label, "_DeleteItemAtClass", _DeleteItemAtClass(nullptr, 0, wb, mfail));
  return 0;
}

// Sends DeleteItemDP to the selected objects in set order. The size is read once, so the set must
// keep its size and order while the messages run. There is no undo across objects: if the second
// of three fails, the first stays handled and the third is not reached.
PLTstatus deleteEach(const char* label, SetOfObjects selected, integer* mfail) {
  for (int i = 0, n = low_set_size(selected); i < n; ++i)
    G0_STEP(label, "_DeleteItemDPAtClass",
            _DeleteItemDPAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(selected, i)), mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3DeleteRelCIObjectsNI(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3DeleteRelCIObjectsNI";
  static const char label[] = "x0WkBnch:x3DeleteRelCIObjectsNI";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return forgetTree(label, this_, mfail); });
}

// Forwards to the NI message without a step of its own, so both messages leave the workbench in
// the same state.
extern "C" PLTstatus vydx0WkBnchx3DeleteRelCIObjects(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3DeleteRelCIObjects";
  return traced("x0WkBnch:x3DeleteRelCIObjects", Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(),
                mfail, [&] { return _x3DeleteRelCIObjectsNIAtClass(nullptr, 0, this_, mfail); });
}

extern "C" PLTstatus vydx0WkBnchx3ClrWkBnch(PLTconstString ClassName, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3ClrWkBnch";
  static const char label[] = "x0WkBnch:x3ClrWkBnch";
  return traced(label, Args(func, kUnit).need(ClassName, "ClassName").need(mfail, "mfail").result(), mfail, [&] {
    // The steps sit in a function of their own so that their early returns end up here; written
    // directly in this lambda, a failing step would return past the activation below.
    PLTstatus dstat = clear(label, ClassName, mfail);
    uiActivateBrowserWindow();  // on every way out, also after a failure
    return dstat;
  });
}

extern "C" PLTstatus vydx0WkBnchDeleteItemDP(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0WkBnchDeleteItemDP";
  static const char label[] = "x0WkBnch:DeleteItemDP";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return deleteWorkbench(label, this_, mfail); });
}

extern "C" PLTstatus vydx0WkBnchDeleteItem(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0WkBnchDeleteItem";
  static const char label[] = "x0WkBnch:DeleteItem";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return takeOffWindow(label, this_, mfail); });
}

extern "C" PLTstatus vydx0WkBnchDeleteSet(PLTconstString classname, SetOfObjects SelectedItems, integer* mfail) {
  static const char func[] = "vydx0WkBnchDeleteSet";
  static const char label[] = "x0WkBnch:DeleteSet";
  PLTstatus args =
      Args(func, kUnit).need(classname, "classname").need(SelectedItems, "SelectedItems").need(mfail, "mfail").result();
  return traced(label, args, mfail, [&] { return deleteEach(label, SelectedItems, mfail); });
}

METHOD_ENTRY(vydx0WkBnchDeleteItem)
METHOD_ENTRY(vydx0WkBnchDeleteItemDP)
METHOD_ENTRY(vydx0WkBnchDeleteSet)
METHOD_ENTRY(vydx0WkBnchx3ClrWkBnch)
METHOD_ENTRY(vydx0WkBnchx3DeleteRelCIObjects)
METHOD_ENTRY(vydx0WkBnchx3DeleteRelCIObjectsNI)
