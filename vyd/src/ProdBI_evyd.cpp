// ProdBI: the document operations of the e-variant save, which shows nothing: a product
// document related to its product data in a frame of its own, a document found by name
// (the latest revision and sequence) or created from its create dialog, and a document
// updated through its update dialog without showing it. A failure becomes one line in
// the caller's message texts. Only a class at or below the document class is created,
// and the update sets only what the dialog offers, never the object's identity.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3EvydLine.h"

using namespace g0tree;
using x3evyd::orMissing;

namespace {

const char kUnit[] = "ProdBI";
// Stands in the message line when the document has no name, so that the line still says what is
// wrong.
const char kMissingName[] = "Document Name missing";

// The dialog of a document class with what the platform gave it.
struct Dialog {
  // Held together because validating and processing the dialog need the same work objects and
  // extra strings that came with it; they have to live until both are done.
  Obj dialog;
  Objs workObjs, workItems;
  Strs extraStr;
  Strs badArgs;
  // constant names the kind of dialog, CreateDialogC or UpdateDialogC. obj is null for a creation
  // and the document itself for an update.
  PLTstatus setUp(const char* label, const char* cls, const char* constant, ObjectPtr obj, integer* mfail) {
    G0_STEP(label, "SetUpDialog",
            _SetUpDialog(cls, 0, cls, constant, obj, workObjs.out(), workItems.out(), dialog.out(), mfail));
    // A call that ends well but gives no dialog is turned into a failure here, so the callers can
    // use dialog.p without testing it.
    if (!dialog.p) *mfail = x3evyd::kFailed;
    return 0;
  }
  const char* dialogClass() const { return attr(dialog.p, "Class"); }
};

// An attribute the update may set: one the dialog declares, and none that names the
// object or where it is kept.
bool settable(const char* dialogClass, const std::string& name) {
  // These four are refused even when the dialog declares them.
  for (const char* kept : {"OBID", "Class", "OwnerName", "CurDbName"})
    if (name == kept) return false;
  // A lookup that fails counts like an attribute that is not declared, so in doubt nothing is set.
  int declared = 0;
  return metaIsClassAttribute(meta(), dialogClass, name.c_str(), &declared) == 0 && declared;
}

PLTstatus findOrCreate(const char* label, PLTconstString className, PLTconstString documentName, ObjectPtr* doc,
                       integer* mfail) {
  // Tested before anything is queried or created, since className comes from the caller and names
  // the class to be created.
  if (!isUnderParent(className, kUnit)) {
    feput_trace(label, "not a document class [%s]\n", className);
    *mfail = x3evyd::kFailed;
    return 0;
  }
  SetOfStrings select = nullptr;
  Objs found;
  G0_CALL(label, "selectEq", x3::selectEq("DocumentName", documentName, &select));
  // The status is kept instead of being judged at once, so that the select is disposed on every
  // way out.
  PLTstatus st = _QueryDbObject(className, 0, className, select, 10000, 0, 1, found.out(), mfail);
  oiSqlDispose(&select);
  G0_STEP(label, "QueryDbObject", st);
  // An existing document ends the search, and no dialog is built. The creation below is reached
  // only when the query finds nothing.
  if (found.size() > 0) return x7GetLastDocumentFromSet(found.p, doc, mfail);
  Dialog d;
  G0_STEP(label, "SetUpDialog", d.setUp(label, className, "CreateDialogC", nullptr, mfail));
  // The new document gets the name that was searched for, so a later call with the same name and
  // class finds it.
  G0_CALL(label, "objSetAttribute DocumentName", objSetAttribute(d.dialog.p, "DocumentName", documentName));
  G0_STEP(label, "CreateObject", _CreateObject(className, 0, className, d.dialog.p, doc, mfail));
  if (!*doc) *mfail = x3evyd::kFailed;
  return 0;
}

PLTstatus updateByDialog(const char* label, ObjectPtr doc, const std::string& names, const std::string& values,
                         integer* mfail) {
  const sysStrListElements nameList(names.c_str());
  const int n = nameList.size();
  // An empty list of names means nothing to update: success, without a dialog being built.
  if (n < 1) return 0;
  const sysStrListElements valueList(values.c_str());
  // Names and values belong together by position. With three names and two values the pairs are
  // unclear, so nothing is changed and the call ends without a failure.
  if (n != valueList.size()) return 0;
  const char* cls = attr(doc, "Class");
  Dialog d;
  G0_STEP(label, "SetUpDialog", d.setUp(label, cls, "UpdateDialogC", doc, mfail));
  for (int i = 0; i < n; ++i) {
    const std::string name = nameList.text(i);  // copied before the next element is read
    const std::string value = valueList.text(i);
    // An empty name skips its value as well, so the later pairs stay in step: the names A, empty,
    // B with the values 1, 2, 3 set A to 1 and B to 3.
    if (name.empty()) continue;
    // A refused attribute is traced and left out; the remaining ones are still set and the update
    // goes on.
    if (!settable(d.dialogClass(), name)) {
      feput_trace(label, "not set [%s]\n", name.c_str());
      continue;
    }
    G0_CALL(label, "objSetAttribute", objSetAttribute(d.dialog.p, name.c_str(), value.c_str()));
  }
  // Validated after the last attribute is set and before processing, so values the dialog rejects
  // do not reach the document.
  G0_STEP(label, "ValidateDialog",
          _ValidateDialogAtClass(nullptr, 0, d.dialog.p, cls, doc, &d.extraStr.p, d.workObjs.out(), &d.badArgs.p,
                                 mfail));
  // Up to here only the dialog was changed. This step carries its values over to the document.
  G0_STEP(label, "ProcessDialog",
          _ProcessDialogAtClass(nullptr, 0, d.dialog.p, cls, doc, &d.extraStr.p, d.workObjs.out(), mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydProdBIx3AddPrdDataEVYD(ObjectPtr thisPtr, ObjectPtr PrdDataObj, SetOfStrings* messageText,
                                              int* messageAdded, integer* mfail) {
  static const char label[] = "ProdBI:x3AddPrdDataEVYD";
  PLTstatus dstat = x3evyd::checkRelationArgs("vydProdBIx3AddPrdDataEVYD", kUnit, thisPtr, "PrdDataObj", PrdDataObj, messageText,
                                               messageAdded, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // The constant is the one the interactive vydProdBIx3AddPrdData uses, but no message is shown
  // here.
  dstat = x3evyd::relateInFrame(label, "g4PrdDocDataRelC", thisPtr, PrdDataObj, mfail);
  // Only a failure reported through *mfail becomes a line. A bad status goes back to the caller as
  // it is, without text.
  if (dstat == 0 && *mfail)
    dstat = x3evyd::collectLine("x3AddPrdDataEVYD001",
                                {{"DOCUMENTNAME", orMissing(attr(thisPtr, "DocumentName"), kMissingName)},
                                 {"FILENAME", orMissing(attr(PrdDataObj, "RelativePath"), "File Name missing")}},
                                messageText, messageAdded, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3AddPrdDataEVYD)

extern "C" PLTstatus vydProdBIx3CreateDocForEVYD(PLTconstString className, PLTconstString documentName,
                                                ObjectPtr* documentObj, SetOfStrings* messageText, int* messageAdded,
                                                integer* mfail) {
  static const char label[] = "ProdBI:x3CreateDocForEVYD";
  // The message set is checked twice, the pointer and the set behind it, so the caller has to
  // create the set beforehand. The conditional keeps a null messageText from being dereferenced
  // while the arguments are still being collected.
  PLTstatus dstat = Args("vydProdBIx3CreateDocForEVYD", kUnit)
                        .need(className, "className")
                        .need(documentName, "documentName")
                        .need(documentObj, "documentObj")
                        .need(messageText, "messageText")
                        .need(messageText ? *messageText : nullptr, "*messageText")
                        .need(messageAdded, "messageAdded")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *documentObj = nullptr;
  dstat = findOrCreate(label, className, documentName, documentObj, mfail);
  if (dstat == 0 && *mfail) {
    // A failed creation may have left an object behind. It is disposed and the pointer cleared, so
    // that the caller gets a message line and no document.
    objDispose(*documentObj);
    *documentObj = nullptr;
    dstat = x3evyd::collectLine("x3CreateDocForEVYD001", {{"DOCUMENTNAME", orMissing(documentName, kMissingName)}},
                                messageText, messageAdded, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3CreateDocForEVYD)

extern "C" PLTstatus vydProdBIx3UpdateDocForEVYD(ObjectPtr thisObj, PLTconstString strDocNamesList,
                                                PLTconstString strDocValuesList, SetOfStrings* messageText,
                                                int* messageAdded, integer* mfail) {
  static const char label[] = "ProdBI:x3UpdateDocForEVYD";
  PLTstatus dstat = Args("vydProdBIx3UpdateDocForEVYD", kUnit)
                        .need(thisObj, "thisObj")
                        .need(strDocNamesList, "strDocNamesList")
                        .need(strDocValuesList, "strDocValuesList")
                        .need(messageText, "messageText")
                        .need(messageText ? *messageText : nullptr, "*messageText")
                        .need(messageAdded, "messageAdded")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // Refused or empty names do not count as failures in there, so a call without a message line
  // does not prove that each attribute was set.
  dstat = updateByDialog(label, thisObj, strDocNamesList, strDocValuesList, mfail);
  // Unlike after a failed creation, nothing is disposed: thisObj belongs to the caller.
  if (dstat == 0 && *mfail)
    dstat = x3evyd::collectLine("x3UpdateDocForEVYD001",
                                {{"DOCUMENTNAME", orMissing(attr(thisObj, "DocumentName"), kMissingName)}},
                                messageText, messageAdded, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3UpdateDocForEVYD)
