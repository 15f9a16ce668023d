// The component class Cmponent: a component dropped while CATIA waits for a CATPart
// save-as (x3ProcessDroppedItem) takes that CATPart into its one CATPart file, completes
// CATIA's answer with its own identity and is read into the workbench; any other drop is
// the part class's. What the save-as did stays done whatever fails after it.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/Part_cmpsave.h"
#include "vyd/src/x0Shape.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kUnit[] = "Cmponent";
const char kLabel[] = "Cmponent:x3ProcessDroppedItem";
constexpr integer kFailed = 1001;

struct Drop {
  ObjectPtr cmp, wb, comm, bg;
  integer* mfail;

  PLTstatus flag(const char* name) const {
    return _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0WBInfo", name, "+", mfail);
  }

  // The component stands in the workbench under its root item, ready for CATIA.
  PLTstatus show() const {
    Obj root, item;
    G0_STEP(kLabel, "g0DisplayInBrowser +", flag("g0DisplayInBrowser"));
    G0_STEP(kLabel, "g3GetRootItem", _g3GetRootItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
    G0_STEP(kLabel, "g3AssemblyRead", _g3AssemblyReadAtClass(nullptr, 0, cmp, wb, comm, bg, item.out(), mfail));
    G0_STEP(kLabel, "g0AcceptToCatia +", flag("g0AcceptToCatia"));
    G0_STEP(kLabel, "g0ExpDeexp +", flag("g0ExpDeexp"));
    return 0;
  }

  // The save-as has answered CATIA already, so an answer this drop cannot complete is a
  // failure of its own: the CAD side would otherwise take the CATPart as a plain part.
  PLTstatus saveAs() const {
    cmpsave::Saved saved = cmpsave::Saved::NoFile;
    G0_STEP(kLabel, "saveIntoComponent", cmpsave::saveIntoComponent(kLabel, kUnit, cmp, wb, comm, bg, &saved, mfail));
    if (saved == cmpsave::Saved::Stopped) *mfail = kFailed;
    return saved == cmpsave::Saved::Done ? show() : 0;
  }
};

PLTstatus dropComponent(ObjectPtr cmp, ObjectPtr comm, ObjectPtr bg, integer* mfail) {
  Obj wb;
  G0_STEP(kLabel, "g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb.out(), mfail));
  if (!wb.p) {
    feput_trace(kLabel, "No WorkBenchObject\n");
    *mfail = kFailed;
    return 0;
  }
  Str commName, request;
  G0_CALL(kLabel, "g7fepGetConstant g0CommC", getConstant(attr(wb.p, "Class"), "g0CommC", commName));
  G0_STEP(kLabel, "g3GlobVarGet g0CommStatus",
          _g3GlobVarGet("g0GenWB", 0, "g0GenWB", commName.c(), "g0CommStatus", request.out(), mfail));
  feput_trace(kLabel, "Catia expects [%s]\n", request.c() ? request.c() : "Null");
  integer useBom = 0;
  G0_STEP(kLabel, "x7GetUseBomFlag", x7GetUseBomFlag(&useBom, mfail));
  if (request.is("DOCUMENT_SAVE_AS_CATPART") && (g7UseCmponentDataModel() || useBom == 1))
    return Drop{cmp, wb.p, comm, bg, mfail}.saveAs();
  G0_STEP(kLabel, "x3ProcessDroppedItemAtParent",
          _x3ProcessDroppedItemAtClass(kUnit, 1, cmp, wb.p, comm, bg, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydCmponentx3ProcessDroppedItem(ObjectPtr thisObj, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                    ObjectPtr BackgroundItem, integer* mfail) {
  PLTstatus dstat = Args("vydCmponentx3ProcessDroppedItem", kUnit)
                        .need(thisObj, "thisObj")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  return x0shape::traced(kLabel, dstat, mfail, [&] { return dropComponent(thisObj, commObj, BackgroundItem, mfail); });
}
METHOD_ENTRY(vydCmponentx3ProcessDroppedItem)
