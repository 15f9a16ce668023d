// The workbench's node queries open alike: a new node of the queried class serves as the
// template of the dialog that the class's constant x4QueryWBItemDlgC names, and the user
// works with the dialog; what the dialog's processing does is the dialog's.
#ifndef VYD_SRC_X0QUERY_H
#define VYD_SRC_X0QUERY_H

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "platform/msg/pltmess.h"

namespace x0query {

inline PLTstatus openQuery(const char* label, const char* nodeClass, integer* mfail) {
  using namespace g0tree;
  Obj node, dialog;
  Str dialogClass;
  Objs extraObj;
  SetOfStrings extraStr = nullptr;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_ConstructItem", _ConstructItem(nodeClass, 0, nodeClass, node.out(), mfail));
    G0_STEP(label, "g7fepGetConstant x4QueryWBItemDlgC",
            g7fepGetConstant(nodeClass, "x4QueryWBItemDlgC", dialogClass.out(), mfail));
    const char* dlg = dialogClass.c() ? dialogClass.c() : "";
    G0_STEP(label, "_ConstructDialog",
            _ConstructDialog(dlg, 0, dlg, nodeClass, node.p, &extraStr, extraObj.out(), dialog.out(), mfail));
    G0_STEP(label, "_InteractWithUserAtClass",
            _InteractWithUserAtClass(nullptr, 0, dialog.p, nodeClass, node.p, &extraStr, extraObj.out(), mfail));
    return 0;
  };
  PLTstatus dstat = steps();
  low_set_destroy(&extraStr);
  return dstat;
}

}  // namespace x0query

#endif
