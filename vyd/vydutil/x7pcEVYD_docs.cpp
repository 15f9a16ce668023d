// The components, drawings and V4 models of the e-variant update, and the document step
// they share with the CATParts: a CATIA file object registered with its document and
// attached to it, or brought up to date, or its model position moved. A failing node ends
// with warnings in the ticket and mfail 0, so that the walk goes on.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7pcEVYD.h"
#include "vyd/vydutil/x7pcEVYD_node.h"

using evyd::kFailed;
using evyd::slot;

namespace {

const char kSession[] = "PdmSessn";

// The match is exact, so a flag slot holding "01" or "true" does not count as "1", and a value
// such as "2" must be asked for by its own test.
bool is(sysObj* node, const char* name, const char* value) { return slot(node, name) == value; }

// The handler's end check: a failure that no text of the run reported gets its generic
// warning; the run always ends with mfail 0.
PLTstatus handlerEnd(sysObjSet* objs, PLTstatus dstat, integer* mfail, bool counted, const char* generic,
                     evyd::Inserts inserts) {
  // A dstat other than 0 skips the text and goes back as it is. With dstat 0, mfail 1001 and
  // counted false, the generic warning is filed first and mfail is cleared after it; clearing
  // earlier would lose the sign that something failed.
  if (dstat == 0 && *mfail && !counted) {
    integer textFail = 0;
    dstat = evyd::warning(objs, generic, inserts, &textFail);
  }
  *mfail = 0;
  return dstat;
}

// A failed file update is the handler's warning, not its failure.
PLTstatus updateOrWarn(sysObjSet* objs, sysObj* node, const char* warningId, integer* mfail, bool* counted) {
  // Both ways of failing, a status and an mfail, end in the same warning, and the update's status
  // is replaced by the warning's. *counted is written only on that path, so the caller must start
  // it at false.
  PLTstatus dstat = x7UpdateCatPartEVYD(slot(node, "OBID").c_str(), node, objs, mfail);
  if (dstat == 0 && *mfail == 0) return 0;
  *mfail = 0;
  dstat = evyd::warning(objs, warningId, {{"FILENAME", slot(node, "EXTERNAL_LOCATION")}}, mfail);
  *counted = dstat == 0 && *mfail == 0;
  return dstat;
}

// The model-position class of the site's workbench, "" when it names none.
PLTstatus modelPositionClass(std::string* cls, integer* mfail) {
  string wb = nullptr, value = nullptr;
  PLTstatus dstat = _x3GetWorkBenchClass(kSession, 0, kSession, &wb, mfail);
  // The constant is looked up on the workbench class, so this waits for the first call to succeed.
  // After a failure of either call *cls is still set, to "" when no value came, and the code stays
  // in *mfail for the caller.
  if (dstat == 0 && *mfail == 0) dstat = g7fepGetConstant(wb, "g4ModelPosObjC", &value, mfail);
  *cls = value ? value : "";
  nlsStrFree(value);
  nlsStrFree(wb);
  return dstat;
}

}  // namespace

// Two messages follow each other: one finds or creates the document by DOCUMENT_NAME, the next
// gives it the attributes the node brought. When the second fails, *documentObj is already set and
// is not taken back, so callers dispose it whatever the outcome.
extern "C" PLTstatus x7CreateDocumentEVYD(sysObj* vObjCatPart, sysObjSet* vObjMgr, ObjectPtr* documentObj,
                                          integer* mfail) {
  static const char label[] = "x7CreateDocumentEVYD";
  feput_trace_start(label);
  *mfail = 0;
  *documentObj = nullptr;
  evyd::Run r{vObjCatPart, vObjMgr, mfail};
  const std::string cls = slot(vObjCatPart, "CLASSNAME_DOC");
  PLTstatus dstat = 0;
  if (!evyd::classIsUnder(cls, "ProdBI")) {
    *mfail = kFailed;  // no message to a class the structure made up
  } else {
    PLTstatus sent = _x3CreateDocForEVYD(cls.c_str(), 0, cls.c_str(), slot(vObjCatPart, "DOCUMENT_NAME").c_str(),
                                         documentObj, r.texts.fresh(), &r.messageAdded, mfail);
    // This comes before the next test, because dstat and *mfail decide there whether the attribute
    // step may run at all.
    dstat = r.afterMessage(sent, false);
  }
  if (dstat == 0 && *mfail == 0 && *documentObj) {
    const std::string names = slot(vObjCatPart, "VEC_OF_NAMES_DOC"), values = slot(vObjCatPart, "VEC_OF_VALUES_DOC");
    // Missing lists go as empty ones, which change nothing.
    PLTstatus sent = _x3UpdateDocForEVYDAtClass(nullptr, 0, *documentObj, names.c_str(), values.c_str(),
                                                r.texts.fresh(), &r.messageAdded, mfail);
    dstat = r.afterMessage(sent, false);
  }
  // Every path ends here, the refused class included, since that one has set mfail without writing
  // a text of its own.
  dstat = r.finish(dstat, "x7CreateDocumentEVYD001");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// The component's CATPart registered with its document, attached to it, and the component
// part linked with the document.
PLTstatus createComponentFile(sysObjSet* objs, sysObj* component, sysObj* catPart, integer* mfail) {
  const std::string number = slot(component, "PARTNUMBER");
  // This is asked before anything is looked up or registered, so a component without the flag ends
  // with a warning and leaves no file or document behind.
  if (!is(component, "CREATE_PRD_REL", "1"))
    return evyd::warning(objs, "x7PrcV5CatCmpEVYD001", {{"PARTNUMBER", number}}, mfail);
  ObjectPtr part = nullptr, file = nullptr, doc = nullptr;
  // The part is fetched before the file is registered; the other way round, an unreadable part
  // would leave a registered file with nothing to link it to.
  PLTstatus dstat = _x3GetPartObjViaObid("Part", 0, "Part", slot(component, "OBID").c_str(), &part, mfail);
  // A status, an mfail and a missing part count alike and become one error text. mfail is cleared
  // for that text and set to 1001 after it, so the handler adds its generic warning
  // x7PrcV5CatCmpEVYD004 and ends with mfail 0.
  if (dstat || *mfail || !part) {
    *mfail = 0;
    dstat = evyd::error(objs, "x7PrcV5CatCmpEVYD002", {{"PARTNUMBER", number}}, mfail);
    if (dstat == 0) *mfail = kFailed;
  } else {
    // There are three outcomes: a failure keeps its codes for the handler, success without a
    // document only warns, and success with one links it to the part.
    dstat = evyd::fileWithDocument(objs, catPart, &file, &doc, mfail);
    if (dstat == 0 && *mfail == 0 && !doc)
      dstat = evyd::warning(objs, "x7PrcV5CatCmpEVYD003", {{"PARTNUMBER", number}}, mfail);
    else if (dstat == 0 && *mfail == 0) dstat = _x3LinkWithDocumentAtClass(nullptr, 0, part, doc, mfail);
  }
  // The three handles start as nullptr and are released only here, so a return added after the
  // lookup would have to release them itself.
  objDispose(doc);
  objDispose(file);
  objDispose(part);
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7PrcV5CatCmpEVYD(sysObjSet* vObjMgr, sysObj* vObjComponent, sysObj* vObjCatPart,
                                       integer* mfail) {
  static const char label[] = "x7PrcV5CatCmpEVYD";
  *mfail = 0;
  // This test and the next return before the trace is started, so they need no matching trace end,
  // and they leave mfail at 0.
  if (!is(vObjCatPart, "CHANGEABLE", "1")) return 0;
  if (!is(vObjCatPart, "UPD_GEOMETRY", "1")) {
    feput_trace(label, "Info: CATPart update not needed");
    return 0;
  }
  feput_trace_start(label);
  PLTstatus dstat = 0;
  const std::string obid = slot(vObjCatPart, "OBID");
  // A node with an OBID is only updated, whatever its create flags say; the flags matter only
  // while no OBID is known.
  if (!obid.empty()) {
    dstat = x7UpdateCatPartEVYD(obid.c_str(), vObjCatPart, vObjMgr, mfail);
  } else {
    // A "2" in either slot wins over a "1" in the other: CREATE_CATPART_FOR_COMPONENT "1" with
    // CREATE_CATPART_AND_DOCUMENT "2" creates nothing. With neither value in either slot nothing
    // happens and the node ends without a text.
    const bool registered =
        is(vObjCatPart, "CREATE_CATPART_FOR_COMPONENT", "2") || is(vObjCatPart, "CREATE_CATPART_AND_DOCUMENT", "2");
    const bool create =
        is(vObjCatPart, "CREATE_CATPART_FOR_COMPONENT", "1") || is(vObjCatPart, "CREATE_CATPART_AND_DOCUMENT", "1");
    if (!registered && create) dstat = createComponentFile(vObjMgr, vObjComponent, vObjCatPart, mfail);
  }
  // The end check is for soft failures only: with a status other than 0 the status and *mfail go
  // back as the step left them.
  if (dstat == 0)
    dstat = handlerEnd(vObjMgr, dstat, mfail, false, "x7PrcV5CatCmpEVYD004",
                       {{"PARTNUMBER", evyd::slotOr(vObjComponent, "PARTNUMBER", evyd::kNoPartNumber)}});
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7PrcV5CatDrwEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, integer* mfail) {
  static const char label[] = "x7PrcV5CatDrwEVYD";
  feput_trace_start(label);
  *mfail = 0;
  bool counted = false;
  PLTstatus dstat = 0;
  const bool create = is(vObjChild, "CREATE_CATDRAWING_AND_DOCUMENT", "1");
  // The create flag shuts out the update branch: a node with the flag "1" and an OBID already set
  // is neither created nor updated, even when UPD_GEOMETRY is "1".
  if (create && slot(vObjChild, "OBID").empty()) {
    ObjectPtr file = nullptr, doc = nullptr;
    dstat = evyd::fileWithDocument(vObjMgr, vObjChild, &file, &doc, mfail);
    if (dstat == 0 && *mfail == 0 && !doc)
      dstat = evyd::warning(vObjMgr, "x7PrcV5CatDrwEVYD001", {{"PARTNUMBER", slot(vObjParent, "PARTNUMBER")}}, mfail);
    objDispose(doc);
    objDispose(file);
  } else if (!create && is(vObjChild, "UPD_GEOMETRY", "1")) {
    dstat = updateOrWarn(vObjMgr, vObjChild, "x7PrcV5CatDrwEVYD002", mfail, &counted);
  }
  if (dstat == 0)
    dstat = handlerEnd(vObjMgr, dstat, mfail, counted, "x7PrcV5CatDrwEVYD003",
                       {{"FILENAME", evyd::slotOr(vObjChild, "EXTERNAL_LOCATION", evyd::kNoFileName)}});
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7PrcV5CTFileEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, integer* mfail) {
  static const char label[] = "x7PrcV5CTFileEVYD";
  feput_trace_start(label);
  *mfail = 0;
  bool counted = false;
  std::string posClass;
  // A failure here skips both the position and the geometry step and goes straight to the generic
  // warning.
  PLTstatus dstat = modelPositionClass(&posClass, mfail);
  const std::string relObid = slot(vObjChild, "REL_OBID"), matrix = slot(vObjChild, "MATRIX");
  if (dstat == 0 && *mfail == 0) {
    // The move needs all four: the flag, the relation, a matrix and a position class. Lacking one
    // is no failure; it leaves a trace line, and the geometry step is still considered.
    if (is(vObjChild, "UPD_MATRIX", "1") && !relObid.empty() && !matrix.empty() && !posClass.empty())
      dstat = x7UpdCatPartPosEVYD(vObjChild, vObjMgr, posClass.c_str(), relObid.c_str(), matrix.c_str(), mfail);
    else
      feput_trace(label, "Info: No optional model position update (REL_OBID of model is set)");
  }
  // Here "1" and "2" both rule out the update, unlike in the component's handler, where "1" asks
  // for a creation. This handler creates nothing itself.
  const bool registered =
      is(vObjChild, "CREATE_CATPART_AND_DOCUMENT", "1") || is(vObjChild, "CREATE_CATPART_AND_DOCUMENT", "2");
  // A position move that failed leaves mfail set and so holds back the geometry update; its
  // failure is then reported by the generic warning below.
  if (dstat == 0 && *mfail == 0 && !registered && is(vObjChild, "UPD_GEOMETRY", "1"))
    dstat = updateOrWarn(vObjMgr, vObjChild, "x7PrcV5CTFileEVYD001", mfail, &counted);
  if (dstat == 0)
    dstat = handlerEnd(vObjMgr, dstat, mfail, counted, "x7PrcV5CTFileEVYD002",
                       {{"FILENAME", evyd::slotOr(vObjChild, "EXTERNAL_LOCATION", evyd::kNoFileName)},
                        {"PARTNUMBER", evyd::slotOr(vObjParent, "PARTNUMBER", evyd::kNoPartNumber)}});
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
