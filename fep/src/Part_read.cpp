// Part: a part read into the workbench as the root of its assembly (g3AssemblyRead): its
// root item, related to the part, the workbench, the workbench's root item and the
// models, shown unless the workbench says otherwise, and the context stored; and a
// part's answer to a drop, which reads it so (g3ProcessDroppedItem).
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepPartg3AssemblyRead(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj, ObjectPtr BackgroundItem,
                                ObjectPtr* ctItemObj, integer* mfail);
PLTstatus fepPartg3ProcessDroppedItem(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                      ObjectPtr BackgroundItem, integer* mfail);
}

namespace {
const char kUnit[] = "Part";
}

extern "C" PLTstatus fepPartg3AssemblyRead(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                           ObjectPtr BackgroundItem, ObjectPtr* ctItemObj, integer* mfail) {
  static const char label[] = "Part:g3AssemblyRead";
  PLTstatus dstat = Args("fepPartg3AssemblyRead", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(ctItemObj, "ctItemObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)commObj;  // accepted for the senders
  feput_trace_start(label);
  *mfail = 0;
  *ctItemObj = nullptr;
  Obj storedWb, ctx, root, wbRoot, newRel;
  Objs models, positions;
  Str itemClass, infoName, display;
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    const char* wbClass = attr(WkBnchObj, "Class");
    G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet(wbClass, 0, wbClass, wbClass, storedWb.out(), mfail));
    G0_STEP(label, "g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    G0_STEP(label, "g3CreateRootGI", _g3CreateRootGIAtClass(nullptr, 0, this_, WkBnchObj, root.out(), mfail));
    int show = 0;
    G0_STEP(label, "g3GetModelsForDisplay",
            _g3GetModelsForDisplayAtClass(nullptr, 0, this_, storedWb.p, root.p, models.out(), positions.out(), &show,
                                          0, mfail));
    G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(root.p, "g0ModelsFetched", show ? "+" : nullptr));
    G0_STEP(label, "g3GlobPtrGet WbRootItem", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", wbRoot.out(), mfail));
    G0_STEP(label, "g3CreateGIRelations",
            _g3CreateGIRelationsAtClass(nullptr, 0, root.p, this_, WkBnchObj, wbRoot.p, nullptr, newRel.out(),
                                        models.p, positions.p, ctx.p, mfail));
    G0_STEP(label, "g3GetClassOfWkBnchItem",
            _g3GetClassOfWkBnchItemAtClass(nullptr, 0, this_, WkBnchObj, itemClass.out(), mfail));
    G0_CALL(label, "g7fepGetConstant g0WBInfoC", getConstant(wbClass, "g0WBInfoC", infoName));
    G0_STEP(label, "g3GlobVarGet",
            _g3GlobVarGet("g0GenWB", 0, "g0GenWB", infoName.c(), "g0DisplayInBrowser", display.out(), mfail));
    if (!display.is("-")) {
      G0_STEP(label, "ShowOneInBrowser",
              _ShowOneInBrowser(itemClass.c(), 0, itemClass.c(), 1, root.p, nullptr, BackgroundItem, nullptr, mfail));
      G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
      G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
      if (show) G0_STEP(label, "g3ExpandModel", _g3ExpandModelAtClass(nullptr, 0, root.p, mfail));
    }
    G0_STEP(label, "g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
    *ctItemObj = root.release();
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepPartg3ProcessDroppedItem(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                 ObjectPtr BackgroundItem, integer* mfail) {
  static const char label[] = "Part:g3ProcessDroppedItem";
  PLTstatus dstat = Args("fepPartg3ProcessDroppedItem", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)commObj;
  feput_trace_start(label);
  *mfail = 0;
  ObjectPtr root = nullptr;
  dstat = _g3AssemblyReadAtClass(nullptr, 0, this_, WkBnchObj, nullptr, BackgroundItem, &root, mfail);
  objDispose(root);  // the item stays in the workbench; the drop keeps no handle
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepPartg3AssemblyRead)
METHOD_ENTRY(fepPartg3ProcessDroppedItem)
