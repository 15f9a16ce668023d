// x0WkBnch: the information dialog of the open workbench: how many parts it shows (one per
// item occurrence), how many models they and the root and temporary items carry, black-box
// CATIA files included, and their size together. It reads the tree and changes nothing;
// the browser window is activated again on every way out.
#include <cstdio>
#include <string>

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
PLTstatus vydx0WkBnchx3GetWBInfo(PLTconstString ClassName, integer* mfail);
}

namespace {

const char kLabel[] = "x0WkBnch:x3GetWBInfo";
const char kDialog[] = "x1WBInfD";

struct Counts {
  int parts = 0;
  int models = 0;
  double size = 0;
};

PLTstatus addSize(ObjectPtr obj, Counts& c, integer* mfail) {
  integer size = 0;
  G0_STEP(kLabel, "_x3GetCatiaModSizeAtClass", _x3GetCatiaModSizeAtClass(nullptr, 0, obj, &size, mfail));
  c.size += static_cast<double>(size);
  return 0;
}

// The models shown below one item and their sizes.
PLTstatus countModels(ObjectPtr item, Counts& c, integer* mfail) {
  Objs models, reps;
  G0_STEP(kLabel, "_g3GetModelsAndModRepsAtClass",
          _g3GetModelsAndModRepsAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
  c.models += models.size();
  for (int i = 0; i < models.size(); ++i) G0_STEP(kLabel, "addSize", addSize(models.at(i), c, mfail));
  return 0;
}

// The black-box files of an item that are CATIA files count as one model each.
PLTstatus countBlackBoxFiles(ObjectPtr item, Counts& c, integer* mfail) {
  Objs files, rels;
  G0_STEP(kLabel, "_g3GetBlackBoxFilesAtClass",
          _g3GetBlackBoxFilesAtClass(nullptr, 0, item, files.out(), rels.out(), mfail));
  for (int i = 0; i < files.size(); ++i) {
    ObjectPtr file = files.at(i);
    if (!file || !isUnderParent(attr(file, "Class"), "x0CTFile")) continue;
    ++c.models;
    G0_STEP(kLabel, "addSize", addSize(file, c, mfail));
  }
  return 0;
}

PLTstatus countTree(Counts& c, integer* mfail) {
  Obj root, tmp, ctx;
  G0_STEP(kLabel, "_g3GetRootItem", _g3GetRootItem(kGenWB, 0, kGenWB, root.out(), mfail));
  G0_STEP(kLabel, "countModels root", countModels(root.p, c, mfail));
  G0_STEP(kLabel, "_g3GlobPtrGet TmpItem", _g3GlobPtrGet(kGenWB, 0, kGenWB, "TmpItem", tmp.out(), mfail));
  if (tmp.p) G0_STEP(kLabel, "countModels TmpItem", countModels(tmp.p, c, mfail));
  else feput_trace(kLabel, "No temporary object!");
  G0_STEP(kLabel, "_g3ReStoreCtx", _g3ReStoreCtx(kGenWB, 0, kGenWB, ctx.out(), mfail));
  if (!ctx.p) return 0;
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx.p, "g2GnItDpList", &list);
  for (int i = 0; i < low_set_size(list); ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(list, i)), item = nullptr;
    int unset = 1;
    G0_CALL(kLabel, "objIsAttributeNull RightMember", objIsAttributeNull(rel, "RightMember", &unset));
    if (unset) continue;
    objGetObject(rel, "RightMember", &item);
    if (!item) continue;
    ++c.parts;
    G0_STEP(kLabel, "countModels", countModels(item, c, mfail));
    G0_STEP(kLabel, "countBlackBoxFiles", countBlackBoxFiles(item, c, mfail));
  }
  return 0;
}

std::string kbytes(double size) {
  char text[64];
  std::snprintf(text, sizeof text, "%10.1f kbyte", size / 1024.0);
  return text;
}

PLTstatus showDialog(const Counts& c, integer* mfail) {
  Obj dialog;
  SetOfStrings extraStr = nullptr;
  Objs extraObj;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(kLabel, "_ConstructDialog",
            _ConstructDialog(kDialog, 0, kDialog, kWkBnch, nullptr, &extraStr, extraObj.out(), dialog.out(), mfail));
    const std::string parts = std::to_string(c.parts), models = std::to_string(c.models), size = kbytes(c.size);
    G0_CALL(kLabel, "objSetAttribute x0NumOfPartsInWB", objSetAttribute(dialog.p, "x0NumOfPartsInWB", parts.c_str()));
    G0_CALL(kLabel, "objSetAttribute x0NumOfModInWB", objSetAttribute(dialog.p, "x0NumOfModInWB", models.c_str()));
    G0_CALL(kLabel, "objSetAttribute x0SizeOfWB", objSetAttribute(dialog.p, "x0SizeOfWB", size.c_str()));
    G0_STEP(kLabel, "_InteractWithDialogAtClass",
            _InteractWithDialogAtClass(nullptr, 0, dialog.p, nullptr, nullptr, &extraStr, extraObj.out(), mfail));
    return 0;
  };
  PLTstatus dstat = steps();
  low_set_destroy(&extraStr);
  return dstat;
}

PLTstatus info(integer* mfail) {
  Counts c;
  G0_CALL(kLabel, "uiDeactivateWindow", uiDeactivateWindow());
  G0_STEP(kLabel, "countTree", countTree(c, mfail));
  G0_STEP(kLabel, "showDialog", showDialog(c, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3GetWBInfo(PLTconstString ClassName, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetWBInfo";
  PLTstatus args = Args(func, kUnit).need(ClassName, "ClassName").need(mfail, "mfail").result();
  return traced(kLabel, args, mfail, [&] {
    // A failed step's status is the answer; the window is activated again whatever
    // happened, and only its own failure is answered when every step went well.
    PLTstatus dstat = info(mfail);
    PLTstatus activated = uiActivateBrowserWindow();
    if (dstat == 0) dstat = activated;
    if (dstat) uiShowFatalError(dstat, kLabel, func, __LINE__);
    return dstat;
  });
}

METHOD_ENTRY(vydx0WkBnchx3GetWBInfo)
