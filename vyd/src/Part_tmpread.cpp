// Part: a dropped part read as a temporary assembly (x3ReadTmpAss): a new workbench item
// of the part hung below the workbench's temporary root item with its models, shown in the
// browser unless the workbench keeps new items out of it, and expanded over all levels for
// a catalog request or when the user asks for it. Sent by the part drop and by the
// session's catalog-copy and part-read messages.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/Part_expand.h"

using namespace g0tree;

namespace {

const char kUnit[] = "Part";
const char kLabel[] = "Part:x3ReadTmpAss";

struct TmpRead {
  TmpRead(ObjectPtr p, ObjectPtr w, ObjectPtr b, integer* m) : part(p), wb(w), bg(b), mfail(m), wbClass(attr(w, "Class")) {}
  ObjectPtr part, wb, bg;
  integer* mfail;
  const char* wbClass;
  Obj wbObj, ctx, item, tmpRoot, itemRel;
  Objs models, positions;
  int showModels = 0;

  PLTstatus makeItem() {
    G0_STEP(kLabel, "g3GlobPtrGet", _g3GlobPtrGet(wbClass, 0, wbClass, wbClass, wbObj.out(), mfail));
    G0_STEP(kLabel, "g3ReStoreCtx", _g3ReStoreCtx(wbClass, 0, wbClass, ctx.out(), mfail));
    G0_STEP(kLabel, "g3CreateGI", _g3CreateGIAtClass(nullptr, 0, part, wb, item.out(), mfail));
    G0_STEP(kLabel, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, item.p, mfail));
    G0_STEP(kLabel, "g3GetModelsForDisplay",
            _g3GetModelsForDisplayAtClass(nullptr, 0, part, wbObj.p, item.p, models.out(), positions.out(),
                                          &showModels, 0, mfail));
    G0_CALL(kLabel, "objSetAttribute g0ModelsFetched",
            objSetAttribute(item.p, "g0ModelsFetched", showModels ? "+" : nullptr));
    G0_STEP(kLabel, "g3GetTempItem", _g3GetTempItem(wbClass, 0, wbClass, tmpRoot.out(), mfail));
    G0_STEP(kLabel, "g3CreateGIRelations",
            _g3CreateGIRelationsAtClass(nullptr, 0, item.p, part, wb, tmpRoot.p, nullptr, itemRel.out(), models.p,
                                        positions.p, ctx.p, mfail));
    return 0;
  }

  PLTstatus show() {
    Str browserClass, infoName, display;
    G0_CALL(kLabel, "g7fepGetConstant g0WorkBenchItemC", getConstant(wbClass, "g0WorkBenchItemC", browserClass));
    G0_CALL(kLabel, "g7fepGetConstant g0WBInfoC", getConstant(wbClass, "g0WBInfoC", infoName));
    G0_STEP(kLabel, "g3GlobVarGet g0DisplayInBrowser",
            _g3GlobVarGet(wbClass, 0, wbClass, infoName.c(), "g0DisplayInBrowser", display.out(), mfail));
    if (display.is("-")) return 0;
    const char* cls = browserClass.c() ? browserClass.c() : "";
    G0_STEP(kLabel, "ShowOneInBrowser", _ShowOneInBrowser(cls, 0, cls, 1, item.p, nullptr, bg, nullptr, mfail));
    G0_CALL(kLabel, "uiActivateBrowserWindow", uiActivateBrowserWindow());
    G0_CALL(kLabel, "uiDeactivateWindow", uiDeactivateWindow());
    if (showModels) G0_STEP(kLabel, "g3ExpandModel", _g3ExpandModelAtClass(nullptr, 0, item.p, mfail));
    return 0;
  }

  // A catalog request always gets the whole structure; a drop only when the user asks.
  PLTstatus expand() {
    Str commName, request;
    G0_CALL(kLabel, "g7fepGetConstant g0CommC", getConstant(wbClass, "g0CommC", commName));
    G0_STEP(kLabel, "g3GlobVarGet g0CommStatus",
            _g3GlobVarGet(wbClass, 0, wbClass, commName.c(), "g0CommStatus", request.out(), mfail));
    bool wanted = request.is("ASSEMBLY_GETCATALOG");
    if (!wanted) G0_STEP(kLabel, "multiLevelWanted", partread::multiLevelWanted(kLabel, &wanted, mfail));
    if (wanted) G0_STEP(kLabel, "expandAll", partread::expandAll(kLabel, item.p, mfail));
    return 0;
  }

  PLTstatus run() {
    G0_CALL(kLabel, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(kLabel, "makeItem", makeItem());
    G0_STEP(kLabel, "show", show());
    G0_STEP(kLabel, "g3StoreCtx", _g3StoreCtx(wbClass, 0, wbClass, ctx.p, mfail));
    return expand();
  }
};

}  // namespace

extern "C" PLTstatus vydPartx3ReadTmpAss(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                        ObjectPtr BackgroundItem, integer* mfail) {
  (void)commObj;
  PLTstatus dstat = Args("vydPartx3ReadTmpAss", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  return x0shape::traced(kLabel, dstat, mfail, [&] { return TmpRead(this_, WkBnchObj, BackgroundItem, mfail).run(); });
}
METHOD_ENTRY(vydPartx3ReadTmpAss)
