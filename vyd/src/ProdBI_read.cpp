// ProdBI and GenDoc: how a document reaches the CATIA workbench and how CATIA's save lands
// in the document's models. Opening a document empties the workbench and drops the
// document on it, so that the drop handling answers the pending CATIA request with it;
// reading creates the document's representation below the drop target and expands its
// models; saving hands every model the user may update to the model's own save.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "plt/sm.h"
#include "plt/window.h"
#include "vyd/msg/vydmess.h"

using namespace g0tree;

namespace {

// ProdBI methods pass this name to their argument checks and message calls; the GenDoc entry names
// its own class instead.
const char kUnit[] = "ProdBI";
// Refusals travel in mfail, apart from the PLTstatus. A method can return 0 and still have
// refused, so a caller has to look at both values before it goes on.
constexpr integer kFailed = 1001;

// A launched workbench, or the failure the user is told of.
PLTstatus launch(const char* label, integer* mfail) {
  // The launch can fail in two ways, by status or by mfail, and either one brings up the message.
  // The message's own status is dropped so that the caller still receives the launch's status,
  // with mfail as the launch left it.
  PLTstatus st = _g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", mfail);
  if (st || *mfail) {
    feput_trace_failed(label, "g3LaunchWbnch");
    show("23GenDoc003", 0, *mfail, kUnit, label);
  }
  return st;
}

// The workbench object, launching the workbench when there is none.
PLTstatus openWorkbench(const char* label, Obj& wb, integer* mfail) {
  // exists starts at 0, so a check that leaves it untouched leads to a launch.
  int exists = 0;
  G0_STEP(label, "g3CheckIfWBExists", _g3CheckIfWBExists("x0WkBnch", 0, "x0WkBnch", &exists, mfail));
  if (!exists) G0_STEP(label, "g3LaunchWbnch", launch(label, mfail));
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", wb.out(), mfail));
  // A workbench can be reported as existing while g0GenWB still yields no object. In that case one
  // more launch is made and the pointer is asked for a second time; there is no further retry.
  if (wb.p) return 0;
  G0_STEP(label, "g3LaunchWbnch", launch(label, mfail));
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", wb.out(), mfail));
  return 0;
}

// Puts a copy of the document on the workbench as a drop on CTWkBnchContainsItems. The
// representation is not built here: that happens in readDocument, when x3DocumentRead is sent.
PLTstatus openDocument(const char* label, ObjectPtr doc, integer* mfail) {
  Str docClass;
  G0_CALL(label, "g7fepGetConstant g4DocClassC", getConstant("x0WkBnch", "g4DocClassC", docClass));
  // Three cases leave this path for the inherited Open: no g4DocClassC constant, a document
  // without a class, and a class that is not under the constant's class. None of them has touched
  // the workbench yet, because the test comes before openWorkbench.
  const char* cls = attr(doc, "Class");
  // Above GenDoc: GenDoc's own Open sends x3Open back here.
  if (!docClass.c() || !cls || !isUnderParent(cls, docClass.c())) return _OpenAtClass("GenDoc", 1, doc, mfail);
  Obj wb, copy;
  Shell dropped;
  Str winId;
  G0_STEP(label, "openWorkbench", openWorkbench(label, wb, mfail));
  // The old content has to go before the drop below, otherwise the new document would join the
  // items already there.
  G0_STEP(label, "x3DeleteRelCIObjectsNI", _x3DeleteRelCIObjectsNIAtClass(nullptr, 0, wb.p, mfail));
  // The workbench gets a copy, so the caller's doc stays the caller's own object.
  G0_CALL(label, "objCopy", objCopy(doc, copy.out()));
  G0_CALL(label, "low_set_create", single(copy.p, dropped));
  G0_STEP(label, "g3GlobVarGet", _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0CatWBId", winId.out(), mfail));
  // The status is kept in st instead of being tested at once. The set must be emptied first on
  // success and on failure alike, since it holds the same pointer as the copy handle and both
  // would otherwise release it.
  PLTstatus st = _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb.p, "CTWkBnchContainsItems", winId.c(), dropped.p, mfail);
  emptySet(dropped.p);  // the copy is released by its own handle
  G0_STEP(label, "g3DropOnGenWB", st);
  return 0;
}

// Builds what the user sees for one document: representation, relation to the workbench object,
// browser entry, then the models. The order matters, as each later step works on the *rep that
// g3CreateDocRep delivers.
PLTstatus readDocument(const char* label, ObjectPtr doc, ObjectPtr wbObj, ObjectPtr background, ObjectPtr* rep,
                       integer* mfail) {
  Str winId, relClass, showModel;
  Obj rel, storedWb;
  G0_STEP(label, "g3GetWBSysVars", _g3GetWBSysVars("x0WkBnch", 0, "x0WkBnch", winId.out(), mfail));
  // Without a window id the session keeps the current window it had.
  if (winId.c() && *winId.c()) G0_CALL(label, "smSetSessionCurWindowId", smSetSessionCurWindowId(winId.c()));
  // The window is deactivated while the representation is built. The steps below can return early,
  // so vydProdBIx3DocumentRead activates the browser window again after this function, whatever
  // its result.
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, doc, mfail));
  G0_STEP(label, "g3CreateDocRep", _g3CreateDocRepAtClass(nullptr, 0, doc, wbObj, rep, mfail));
  // The class of the workbench object handed in decides which relation class is used, so another
  // kind of workbench can bring its own g0RelationC.
  const char* wbClass = attr(wbObj, "Class");
  G0_CALL(label, "g7fepGetConstant g0RelationC", getConstant(wbClass, "g0RelationC", relClass));
  G0_STEP(label, "g3CreateRelationObj",
          _g3CreateRelationObj(relClass.c(), 0, relClass.c(), nullptr, wbObj, *rep, rel.out(), "g2GWbGItObjSet",
                               mfail));
  // Ties the representation to the document it stands for, before its name is inflated and it is
  // shown.
  G0_CALL(label, "objSetObject g0OrigDoc", objSetObject(*rep, "g0OrigDoc", doc));
  G0_STEP(label, "InflateDisplayedName", _InflateDisplayedNameAtClass(nullptr, 0, *rep, mfail));
  // The new entry is shown against BackgroundItem, the drop target that the caller passed in.
  G0_STEP(label, "ShowOneInBrowser",
          _ShowOneInBrowser("x0DocRep", 0, "x0DocRep", 1, *rep, nullptr, background, nullptr, mfail));
  uiActivateBrowserWindow();
  uiDeactivateWindow();
  // The show-models flag is read from the workbench object stored under the class name, not from
  // wbObj itself.
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet(wbClass, 0, wbClass, wbClass, storedWb.out(), mfail));
  const char* flag = attr(storedWb.p, "g0showModel");
  int shown = 0;
  G0_STEP(label, "g3GetShowModelsFlag", _g3GetShowModelsFlag(wbClass, 0, wbClass, flag, &shown, mfail));
  // shown starts at 0, so the NI expansion is the default and g3ExpandModel needs a nonzero answer
  // from g3GetShowModelsFlag. The models are expanded in either case.
  if (shown) G0_STEP(label, "g3ExpandModel", _g3ExpandModelAtClass(nullptr, 0, *rep, mfail));
  else G0_STEP(label, "g3ExpandModelNI", _g3ExpandModelNIAtClass(nullptr, 0, *rep, mfail));
  return 0;
}

// Collects the document's models into the caller's set and narrows them down when there are
// several. The set must already exist; vydProdBIx3GetSplitComponents creates it.
PLTstatus splitComponents(const char* label, ObjectPtr doc, SetOfObjects* split, integer* mfail) {
  Obj wb;
  Objs models, positions;
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb.out(), mfail));
  G0_STEP(label, "g3GetAllModelsOfDoc",
          _g3GetAllModelsOfDoc("x0WkBnch", 0, "x0WkBnch", doc, wb.p, models.out(), positions.out(), mfail));
  // The result goes into the caller's set because the local models list ends with this function.
  for (int i = 0; i < models.size(); ++i) G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(split, models.at(i)));
  // Filtering is only for a real split. With 0 or 1 models the set is returned as collected; with
  // 2 or more, g3FilterModels works on the set in place, using the positions fetched along with
  // the models.
  if (low_set_size(*split) <= 1) return 0;
  feput_trace(label, "Model split detected; filter models\n");
  G0_STEP(label, "g3FilterModels", _g3FilterModels("x0CTMod", 0, "x0CTMod", split, positions.out(), 0, mfail));
  return 0;
}

// Refused lists are shown and end with 1001: none, or counts that do not pair up.
PLTstatus checkSaveLists(const char* label, ObjectPtr doc, SetOfStrings comps, SetOfStrings locs, integer* mfail) {
  // The empty test has to come first: 0 components and 0 locations are equal counts and would pass
  // the pairing test below. With 3 components and 2 locations the lists are refused with #NRMP# 3
  // and #NRCAT# 2 in the message.
  const int nComps = low_set_size(comps), nLocs = low_set_size(locs);
  if (nComps == 0 || nLocs == 0) {
    *mfail = kFailed;
    // The return value is the status of the message call. The refusal itself is in mfail, so a
    // message shown without trouble returns 0 here.
    return show("23GenDoc004", 0, *mfail, kUnit, label);
  }
  if (nComps == nLocs) return 0;
  Str name;
  // The name is fetched only for the message, and an absent one is replaced by an empty text
  // below.
  G0_STEP(label, "g3GetDocumentName", _g3GetDocumentNameAtClass(nullptr, 0, doc, name.out(), mfail));
  NVSET params = nullptr;
  dlow_nvs_set(&params, "#NRCAT#", std::to_string(nLocs).c_str());
  dlow_nvs_set(&params, "#NAME#", name.c() ? name.c() : "");
  dlow_nvs_set(&params, "#NRMP#", std::to_string(nComps).c_str());
  *mfail = kFailed;
  PLTstatus st = uiShowText("23GenDoc005", params, 0, *mfail, kUnit, label, __LINE__);
  dlow_nvs_destroy(&params);
  return st;
}

// A component the user may not update is named (when it has a name) and passed over.
PLTstatus saveComponent(const char* label, ObjectPtr model, SetOfStrings comps, SetOfStrings locs, integer* mfail) {
  // The answer goes into a local variable, not into mfail, so that a component without update
  // right does not count as a failure of the whole save.
  integer refused = 0;
  G0_CALL(label, "x3ValidateSaveModel", _x3ValidateSaveModelAtClass(nullptr, 0, model, &refused));
  // Nonzero means refused here. An allowed model receives the complete component and location
  // lists, not just the entry that belongs to it.
  if (!refused) return _x3SaveModelInMPAtClass(nullptr, 0, model, comps, locs, mfail);
  const char* name = attr(model, "DisplayedName");
  // Without a name there is nothing to put into the message, so the component is passed over with
  // status 0.
  if (!name || !*name) return 0;
  NVSET params = nullptr;
  dlow_nvs_set(&params, "FILE", name);
  PLTstatus st = uiShowText("23GenDoc011", params, 1, 0, kUnit, label, __LINE__);
  dlow_nvs_destroy(&params);
  return st;
}

}  // namespace

// Turns Open into x3Open, sent to the object's own class. For ProdBI that leads to openDocument,
// which sends unsuitable classes to the Open above GenDoc; sending them to GenDoc's Open again
// would never end.
extern "C" PLTstatus vydGenDocOpen(ObjectPtr this_, integer* mfail) {
  PLTstatus dstat = Args("vydGenDocOpen", "GenDoc").need(this_, "this").need(mfail, "mfail").result();
  return dstat ? dstat : _x3OpenAtClass(nullptr, 0, this_, mfail);
}
METHOD_ENTRY(vydGenDocOpen)

extern "C" PLTstatus vydProdBIx3Open(ObjectPtr this_, integer* mfail) {
  static const char label[] = "ProdBI:x3Open";
  PLTstatus dstat = Args("vydProdBIx3Open", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = openDocument(label, this_, mfail);
  // Runs after a failed open too, because openDocument hands its errors back instead of leaving
  // this method.
  uiActivateBrowserWindow();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3Open)

extern "C" PLTstatus vydProdBIx3DocumentRead(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                            ObjectPtr BackgroundItem, ObjectPtr* pDocRep, integer* mfail) {
  static const char label[] = "ProdBI:x3DocumentRead";
  PLTstatus dstat = Args("vydProdBIx3DocumentRead", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(pDocRep, "pDocRep")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)commObj;
  feput_trace_start(label);
  *mfail = 0;
  *pDocRep = nullptr;
  dstat = readDocument(label, this_, WkBnchObj, BackgroundItem, pDocRep, mfail);
  // Counterpart of the uiDeactivateWindow calls in readDocument. It must stay outside that
  // function, whose early returns would skip it.
  uiActivateBrowserWindow();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3DocumentRead)

extern "C" PLTstatus vydProdBIx3GetSplitComponents(ObjectPtr this_, SetOfObjects* splitComps, integer* mfail) {
  static const char label[] = "ProdBI:x3GetSplitComponents";
  PLTstatus dstat = Args("vydProdBIx3GetSplitComponents", kUnit)
                        .need(this_, "this")
                        .need(splitComps, "splitComps")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *splitComps = low_set_create(2);
  // The set is created before the work starts, so the caller holds a set even when collecting the
  // models fails.
  dstat = splitComponents(label, this_, splitComps, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3GetSplitComponents)

extern "C" PLTstatus vydProdBIx3GetOneComponent(ObjectPtr this_, PLTconstString comStatus, ObjectPtr* compObj,
                                               integer* mfail) {
  static const char label[] = "ProdBI:x3GetOneComponent";
  PLTstatus dstat = Args("vydProdBIx3GetOneComponent", kUnit)
                        .need(this_, "this")
                        .need(comStatus, "comStatus")
                        .need(compObj, "compObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *compObj = nullptr;
  // The steps sit in a lambda so that an early return ends only the body and still reaches the
  // disposal and the end trace below.
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "x3GetModelForSaveAs", _x3GetModelForSaveAsAtClass(nullptr, 0, this_, comStatus, compObj, mfail));
    if (!*compObj) return 0;  // an exit that finds none without failing: the caller decides
    integer perm = 0;
    G0_STEP(label, "g3PermsOfItem", _g3PermsOfItemAtClass(nullptr, 0, *compObj, &perm, mfail));
    // The meaning is opposite to x3ValidateSaveModel: nonzero perm lets the component through, and
    // 0 refuses it with 1001.
    if (perm) return 0;
    *mfail = kFailed;
    return show("23GenDoc010", 0, *mfail, kUnit, label);
  };
  dstat = body();
  // A component found but refused is released here, so the caller gets an object only together
  // with status 0 and mfail 0.
  if (dstat || *mfail) {
    objDispose(*compObj);
    *compObj = nullptr;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3GetOneComponent)

extern "C" PLTstatus vydProdBIx3SaveModel(ObjectPtr this_, SetOfStrings Model_comps, SetOfStrings Ext_locations,
                                         SetOfStrings projects, NVSET ModelInfos, SetOfStrings* vStats,
                                         int* updateOk, integer* mfail) {
  // Checks the lists, asks for the split components and saves them one by one.
  static const char label[] = "ProdBI:x3SaveModel";
  // All arguments of this chain are evaluated before any result is looked at, so *vStats may be
  // read only behind the test of vStats itself.
  PLTstatus dstat = Args("vydProdBIx3SaveModel", kUnit)
                        .need(this_, "this")
                        .need(Model_comps, "Model_comps")
                        .need(Ext_locations, "Ext_locations")
                        .need(projects, "projects")
                        .need(vStats, "vStats")
                        .need(vStats ? *vStats : nullptr, "*vStats")
                        .need(updateOk, "updateOk")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)ModelInfos;
  feput_trace_start(label);
  *mfail = 0;
  Objs split;
  auto body = [&]() -> PLTstatus {
    // The lists are checked before anything is collected or saved, so a mismatch leaves each model
    // as it was.
    G0_STEP(label, "checkSaveLists", checkSaveLists(label, this_, Model_comps, Ext_locations, mfail));
    G0_STEP(label, "x3GetSplitComponents", _x3GetSplitComponentsAtClass(nullptr, 0, this_, split.out(), mfail));
    // A component refused by its permission check returns 0 and the loop goes on. A component
    // whose save fails ends the loop, and those before it remain saved.
    for (int i = 0; i < split.size(); ++i)
      G0_STEP(label, "saveComponent", saveComponent(label, split.at(i), Model_comps, Ext_locations, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3SaveModel)
