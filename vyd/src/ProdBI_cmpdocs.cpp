// ProdBI: the component and product documents of a part. Their names come from the part
// number, a component document is created silently or through its create dialog, a site
// may complete either create dialog, and a document is tied to the CATIA file it holds.
// A component document that failed to come into being is never handed out.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"

using namespace g0tree;

namespace {

const char kUnit[] = "ProdBI";
// Goes into *mfail when no call reported an error but the result is unusable: a name that could
// not be copied, no workbench object, no document at the end of the creation. The function status
// stays 0 in these cases, so a caller has to look at both the status and *mfail.
constexpr integer kFailed = 1001;

// func is the name of the exported method, handed through so that the check runs under that name
// and not under this helper's.
PLTstatus checkNameArgs(const char* func, PLTconstString className, PLTconstString partNumber, string* documentName,
                        integer* mfail) {
  return Args(func, kUnit)
      .need(className, "className")
      .need(partNumber, "partNumber")
      .need(documentName, "documentName")
      .need(mfail, "mfail")
      .result();
}

// The name is the prefix followed directly by the part number. className is required but does not
// enter the name.
PLTstatus makeDocName(const char* label, const char* func, PLTconstString className, PLTconstString partNumber,
                       const char* prefix, string* name, integer* mfail) {
  // The check comes before *mfail is cleared, because mfail itself may be null, and before the
  // trace is opened, so that a rejected call leaves no trace without its end.
  PLTstatus dstat = checkNameArgs(func, className, partNumber, name, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *name = nlsStrDup((std::string(prefix) + partNumber).c_str());
  // The name handed out is a copy from nlsStrDup, since the joined std::string is gone at the end
  // of its statement. A null copy is reported through *mfail while the status stays 0.
  if (!*name) *mfail = kFailed;
  feput_trace_end(label, 0, *mfail);
  return 0;
}

// The built-in form of both dialog hooks: it checks its arguments, clears *mfail and leaves the
// dialog as it is, so the defaults and the name set earlier stand.
PLTstatus dialogHook(const char* label, const char* func, PLTconstString sClassName, PLTconstString sDocName,
                     ObjectPtr dialogObject, integer* mfail) {
  PLTstatus dstat = Args(func, kUnit)
                        .need(sClassName, "sClassName")
                        .need(sDocName, "sDocName")
                        .need(dialogObject, "dialogObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  feput_trace_end(label, 0, *mfail);
  return 0;
}

// The document related to its data file over the workbench's relation class, then told.
PLTstatus addData(const char* label, const char* func, ObjectPtr doc, ObjectPtr data, const char* dataName,
                  const char* relConstant, integer* mfail) {
  // The data argument is checked under dataName, so the component and the product method each name
  // their own parameter.
  PLTstatus dstat = Args(func, kUnit).need(doc, "thisPtr").need(data, dataName).need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // The steps run in a lambda so that an early return from one of them still comes back to the
  // closing trace below.
  auto body = [&]() -> PLTstatus {
    Obj wb, rel;
    Str relClass;
    G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb.out(), mfail));
    // The relation class is looked up through the workbench's class, so nothing can be related
    // without a workbench object.
    if (!wb.p) {
      *mfail = kFailed;
      return 0;
    }
    // relConstant is the name of a constant, not a class. Its value for the workbench's class is
    // the relation class used in the next step.
    G0_CALL(label, "g7fepGetConstant", getConstant(attr(wb.p, "Class"), relConstant, relClass));
    G0_STEP(label, "CreateRelation2",
            _CreateRelation2(relClass.c(), 0, relClass.c(), nullptr, doc, data, rel.out(), mfail));
    // Only texts that are present and not empty become parameters of the message; with neither,
    // params stays null.
    NVSET params = nullptr;
    const char* name = attr(doc, "DocumentName");
    const char* file = attr(data, "RelativePath");
    if (name && *name) dlow_nvs_set(&params, "DOCNAME", name);
    if (file && *file) dlow_nvs_set(&params, "FILENAME", file);
    // By now the relation exists. The status is kept so that params is destroyed on failure too,
    // and it becomes the result: a nonzero return can therefore mean that only the message failed.
    PLTstatus st = uiShowText("23x0PrdDoc001", params, 0, 0, kUnit, label, __LINE__);
    dlow_nvs_destroy(&params);
    return st;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

namespace x0ctfile {

// The document from its create dialog: silently by the document class, or by the user,
// whose confirmed dialog stores the constructed object itself. *doc holds the object being
// built, which the caller releases when the creation fails or is cancelled.
PLTstatus createDocByDialog(const char* label, PLTconstString className, PLTconstString partNumber,
                            const DocCreateSteps& steps, ObjectPtr* doc, integer* mfail) {
  string interactive = nullptr;  // the platform's
  G0_CALL(label, "cfgGetValue VYD_CREATE_DOC_INTERACTIVE", cfgGetValue("VYD_CREATE_DOC_INTERACTIVE", &interactive));
  // Only ON gives the dialog to the user; any other value takes the silent way. The choice decides
  // both the dialog class and how the object is created further down.
  const bool asUser = same(interactive, "ON");
  // The item is constructed first because the dialog and its defaults are built from it, in the
  // silent case as well.
  G0_STEP(label, "ConstructItem", _ConstructItem(className, 0, className, doc, mfail));
  Str dialogClass, name;
  G0_CALL(label, "g7fepGetConstant",
          getConstant(className, asUser ? "CreateNewItemDialogC" : "CreateDialogC", dialogClass));
  CreateDialog d;
  G0_STEP(label, "ConstructDialog",
          _ConstructDialog(dialogClass.c(), 0, dialogClass.c(), className, *doc, &d.extraStr.p, d.extraObj.out(),
                           d.dialog.out(), mfail));
  // Name, dialog and post step are called through the table in steps, so this routine holds
  // nothing that is particular to one kind of document.
  G0_STEP(label, steps.nameMsg, steps.name(className, 0, className, partNumber, name.out(), mfail));
  G0_STEP(label, "SetDialogDefaults",
          _SetDialogDefaultsAtClass(nullptr, 0, d.dialog.p, className, *doc, &d.extraStr.p, d.extraObj.out(), mfail));
  // Set after the defaults, which could otherwise replace the name.
  G0_CALL(label, "objSetAttribute DocumentName", objSetAttribute(d.dialog.p, "DocumentName", name.c()));
  // The hook runs last before the creation. It finds the defaults and the name in place, and what
  // it changes is what the creation or the user gets.
  G0_STEP(label, steps.dialogMsg, steps.dialog(className, 0, className, name.c(), d.dialog.p, mfail));
  if (!asUser) {
    // In the silent case the constructed item served only to build the dialog; CreateObject
    // delivers another one. The pointer is cleared after the disposal because the caller disposes
    // *doc on failure and would otherwise free the same item twice if CreateObject fails without
    // writing it.
    objDispose(*doc);
    *doc = nullptr;
    G0_STEP(label, "CreateObject", _CreateObject(className, 0, className, d.dialog.p, doc, mfail));
  } else {
    bool cancelled = false;
    // Here *doc stays the constructed item. On the early return below it is still set, and
    // vydProdBIx3CreateCmpDoc disposes it when it sees *mfail.
    G0_CALL(label, "InteractWithUser", d.interact(label, className, *doc, mfail, &cancelled));
    if (cancelled) feput_trace(label, "Create Document canceled, no object generated\n");
    if (*mfail) return 0;
  }
  // A creation can end without an error and without an object. This is caught here because the
  // refresh and the post step both work on *doc.
  if (!*doc) {
    *mfail = kFailed;
    return 0;
  }
  // Refreshed before the post step, so that the step works on the object as the database holds it.
  G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, *doc, mfail));
  G0_STEP(label, steps.postMsg, steps.post(nullptr, 0, *doc, mfail));
  return 0;
}

}  // namespace x0ctfile

namespace {

// Each function stands beside its message name, which is what the steps are reported under. The
// order is name, dialog, post, and a function and its name have to be exchanged together.
const x0ctfile::DocCreateSteps kCmpDocSteps{_x3GetCmpDocName, "x3GetCmpDocName", _x3SetCmpDocDlgAttr,
                                            "x3SetCmpDocDlgAttr", _x3CreateCmpDocPostAtClass, "x3CreateCmpDocPost"};

}  // namespace

extern "C" PLTstatus vydProdBIx3GetCmpDocName(PLTconstString className, PLTconstString partNumber,
                                             string* documentName, integer* mfail) {
  return makeDocName("ProdBI:x3GetCmpDocName", "vydProdBIx3GetCmpDocName", className, partNumber, "", documentName,
                      mfail);
}
METHOD_ENTRY(vydProdBIx3GetCmpDocName)

extern "C" PLTstatus vydProdBIx3GetPrdDocName(PLTconstString className, PLTconstString partNumber,
                                             string* documentName, integer* mfail) {
  // With part number 4711 the product document is called VYD4711.
  return makeDocName("ProdBI:x3GetPrdDocName", "vydProdBIx3GetPrdDocName", className, partNumber, "VYD",
                      documentName, mfail);
}
METHOD_ENTRY(vydProdBIx3GetPrdDocName)

extern "C" PLTstatus vydProdBIx3CreateCmpDoc(PLTconstString className, PLTconstString partNumber, ObjectPtr partObj,
                                            ObjectPtr* newCmpDocObj, integer* mfail) {
  static const char label[] = "ProdBI:x3CreateCmpDoc";
  PLTstatus dstat = Args("vydProdBIx3CreateCmpDoc", kUnit)
                        .need(className, "className")
                        .need(partNumber, "partNumber")
                        .need(partObj, "partObj")
                        .need(newCmpDocObj, "newCmpDocObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *newCmpDocObj = nullptr;
  // *newCmpDocObj was set to null beforehand, so after a failure it holds either null or the
  // unfinished object, not a leftover of the caller's.
  dstat = x0ctfile::createDocByDialog(label, className, partNumber, kCmpDocSteps, newCmpDocObj, mfail);
  // A document that did not come into being whole is the caller's to neither use nor free.
  if (dstat || *mfail) {
    // Reached on a bad status as well as on *mfail with status 0, the form in which a missing
    // object is reported.
    objDispose(*newCmpDocObj);
    *newCmpDocObj = nullptr;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3CreateCmpDoc)

extern "C" PLTstatus vydProdBIx3SetCmpDocDlgAttr(PLTconstString sClassName, PLTconstString sDocName,
                                                ObjectPtr dialogObject, integer* mfail) {
  return dialogHook("ProdBI:x3SetCmpDocDlgAttr", "vydProdBIx3SetCmpDocDlgAttr", sClassName, sDocName, dialogObject,
                    mfail);
}
METHOD_ENTRY(vydProdBIx3SetCmpDocDlgAttr)

extern "C" PLTstatus vydProdBIx3SetPrdDocDlgAttr(PLTconstString sClassName, PLTconstString sDocName,
                                                ObjectPtr dialogObject, integer* mfail) {
  return dialogHook("ProdBI:x3SetPrdDocDlgAttr", "vydProdBIx3SetPrdDocDlgAttr", sClassName, sDocName, dialogObject,
                    mfail);
}
METHOD_ENTRY(vydProdBIx3SetPrdDocDlgAttr)

extern "C" PLTstatus vydProdBIx3AddCmpData(ObjectPtr thisPtr, ObjectPtr CmpDataObj, integer* mfail) {
  return addData("ProdBI:x3AddCmpData", "vydProdBIx3AddCmpData", thisPtr, CmpDataObj, "CmpDataObj", "x4CmpDocDataRelClassC", mfail);
}
METHOD_ENTRY(vydProdBIx3AddCmpData)

extern "C" PLTstatus vydProdBIx3AddPrdData(ObjectPtr thisPtr, ObjectPtr PrdDataObj, integer* mfail) {
  // vydProdBIx3AddPrdDataEVYD passes the same constant name, so a change of the product relation
  // class has to consider both methods.
  return addData("ProdBI:x3AddPrdData", "vydProdBIx3AddPrdData", thisPtr, PrdDataObj, "PrdDataObj",
                 "g4PrdDocDataRelC", mfail);
}
METHOD_ENTRY(vydProdBIx3AddPrdData)
