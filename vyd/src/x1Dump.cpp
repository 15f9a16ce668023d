// The diagnostic dumps: a stored object or relation (refreshed first) or the open
// workbench's root item and context object (as the workbench holds them) shown as the
// platform's text dump in the dialog x1Dump. Nothing is written to the store.
#include <initializer_list>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"

using namespace g0tree;

extern "C" {
PLTstatus vydg0PdmRtx3Dump(ObjectPtr thisObj, integer* mfail);
PLTstatus vydRelationx3DumpR(ObjectPtr thisObj, integer* mfail);
PLTstatus vydg0DwbMobx3DumpCtx(PLTconstString classname, integer* mfail);
}

namespace {

const char kDialog[] = "x1Dump";

// The dump of an object, empty for none.
std::string dumped(ObjectPtr obj) {
  string text = nullptr;
  if (obj) objDumpToMem(obj, &text);
  const std::string out = text ? text : "";
  nlsStrFree(text);
  return out;
}

// The dialog gives its extra sets (empty); `kept` goes into the string set before it shows.
PLTstatus showDump(const char* label, const std::string& text, std::initializer_list<std::string> kept,
                   integer* mfail) {
  Obj dialog;
  Strs extraStr;
  Objs extraObj;
  G0_STEP(label, "_ConstructDialog",
          _ConstructDialog(kDialog, 0, kDialog, nullptr, nullptr, &extraStr.p, extraObj.out(), dialog.out(), mfail));
  if (!extraStr.p) extraStr.p = low_set_create_str(2);
  for (const std::string& k : kept) low_set_add_str(extraStr.p, k.c_str());
  G0_CALL(label, "objSetAttribute x0Dump", objSetAttribute(dialog.p, "x0Dump", text.c_str()));
  G0_STEP(label, "_InteractWithUserAtClass",
          _InteractWithUserAtClass(nullptr, 0, dialog.p, nullptr, nullptr, &extraStr.p, extraObj.out(), mfail));
  return 0;
}

PLTstatus dumpStored(const char* label, ObjectPtr thisObj, integer* mfail) {
  PLTstatus st = Args(label, "x1Dump").need(thisObj, "thisObj").need(mfail, "mfail").result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, thisObj, mfail));
    return showDump(label, dumped(thisObj), {}, mfail);
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

}  // namespace

extern "C" PLTstatus vydg0PdmRtx3Dump(ObjectPtr thisObj, integer* mfail) {
  return dumpStored("g0PdmRt:x3Dump", thisObj, mfail);
}

extern "C" PLTstatus vydRelationx3DumpR(ObjectPtr thisObj, integer* mfail) {
  return dumpStored("Relation:x3DumpR", thisObj, mfail);
}

extern "C" PLTstatus vydg0DwbMobx3DumpCtx(PLTconstString classname, integer* mfail) {
  static const char label[] = "g0DwbMob:x3DumpCtx";
  PLTstatus st = Args(label, "x1Dump").need(classname, "classname").need(mfail, "mfail").result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  Obj ctx, root;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    const std::string ctxText = dumped(ctx.p);
    G0_STEP(label, "_g3GetRootItem", _g3GetRootItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
    const std::string rootText = dumped(root.p);
    return showDump(label, rootText + "\n" + ctxText, {ctxText, rootText}, mfail);
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

METHOD_ENTRY(vydRelationx3DumpR)
METHOD_ENTRY(vydg0DwbMobx3DumpCtx)
METHOD_ENTRY(vydg0PdmRtx3Dump)
