// A CATProcess from CATIA that the PDM does not know yet gets its process part, its
// CATProcess file object and its process document in one action: the part through the
// general part creation, the file and the document through the dialogs of the process-data
// class, the document related to the part at the end. The general part creation is also
// what the V5 save makes its component and product parts with.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nvs.h"
#include "plt/set.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x3Custom";
const char kWkBnch[] = "x0WkBnch";
const char kAttaching[] = "BusItemsAttachingDataItem";
constexpr integer kFailed = 1001;

const char kNoFile[] = "Failed to create CATProcess file.";
const char kNoDocMade[] = "Could not create process document.";
const char kNoDocFound[] = "Could not find process document.";
const char kNoRelation[] = "Coud not create relation between part and document.";

// A schema constant; one the schema does not hold ends the exit with the lookup's status.
PLTstatus constantOf(const char* label, const char* cls, const char* name, Str& value, integer* mfail) {
  G0_STEP(label, name, g7fepGetConstant(cls, name, value.out(), mfail));
  return 0;
}

// ---- the process part ------------------------------------------------------------------

PLTstatus createProcessPart(const char* label, NVSET attrs, ObjectPtr* part, string* error, integer* mfail) {
  Str cls;
  G0_STEP(label, "x4CreatePrcPrtC", constantOf(label, kWkBnch, "x4CreatePrcPrtC", cls, mfail));
  SetOfStrings lines = low_set_create_str(1);
  PLTstatus dstat = _x3CreatePartExt(kWkBnch, 0, kWkBnch, cls.c(), part, attrs, nullptr, 1, &lines, mfail);
  if (dstat == 0 && *mfail && low_set_size(lines) > 0) *error = nlsStrDup(low_set_get_str(lines, 0));
  low_set_destroy(&lines);
  if (dstat) {  // a failing status answers no part; a refusal leaves what was made
    objDispose(*part);
    *part = nullptr;
  }
  return dstat;
}

PLTstatus createPartExt(const char* label, const char* cls, ObjectPtr* part, NVSET attrs, int useDialog,
                        integer* mfail) {
  G0_STEP(label, "ConstructItem", _ConstructItem(cls, 0, cls, part, mfail));
  G0_STEP(label, "x3CreatePart", _x3CreatePartAtClass(nullptr, 0, *part, attrs, useDialog, mfail));
  return 0;
}

// ---- the CATProcess file ---------------------------------------------------------------

// The file object made in the process-data class's create dialog, proposed as the part
// number with the class's suffix. The senders put the file at that name below a vault, so
// a part without a number that is a plain file name gets no file.
PLTstatus createPrcFile(const char* label, ObjectPtr part, ObjectPtr* file, int* success, string* error,
                        integer* mfail) {
  Str cls, suffix;
  G0_STEP(label, "g4PrcDataClassC", constantOf(label, kWkBnch, "g4PrcDataClassC", cls, mfail));
  const char* number = attr(part, "PartNumber");
  if (!x7IsPlainFileName(number)) {
    *error = nlsStrDup(kNoFile);
    *mfail = kFailed;
    return 0;
  }
  Obj made, dialog;
  G0_STEP(label, "ConstructItem", _ConstructItem(cls.c(), 0, cls.c(), made.out(), mfail));
  G0_STEP(label, "SetUpDialog",
          _SetUpDialog(cls.c(), 0, cls.c(), "CreateDialogC", made.p, nullptr, nullptr, dialog.out(), mfail));
  G0_STEP(label, "FileNameSuffixC", constantOf(label, cls.c(), "FileNameSuffixC", suffix, mfail));
  const std::string name = std::string(number) + "." + (suffix.c() ? suffix.c() : "");
  G0_CALL(label, "objSetAttribute RelDirPath", objSetAttribute(dialog.p, "RelDirPath", name.c_str()));
  G0_CALL(label, "objSetAttribute DataItemDesc", objSetAttribute(dialog.p, "DataItemDesc", number));
  SetOfStrings extraStr = nullptr;
  Objs extraObj;
  PLTstatus dstat = _InteractWithUserAtClass(nullptr, 0, dialog.p, nullptr, made.p, &extraStr, extraObj.out(), mfail);
  low_set_destroy(&extraStr);
  G0_CALL(label, "InteractWithUser", dstat);
  if (*mfail) {
    *error = nlsStrDup(kNoFile);
    return 0;
  }
  G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, made.p, mfail));
  *file = made.release();
  *success = 1;
  return 0;
}

// ---- the process document --------------------------------------------------------------

// Shows a dialog of `cls` on `obj`; its application failure comes back in *failed.
PLTstatus interact(const char* label, ObjectPtr dialog, const char* cls, ObjectPtr obj, bool* failed) {
  SetOfStrings extraStr = nullptr;
  Objs extraObj;
  integer shown = 0;
  PLTstatus dstat = _InteractWithUserAtClass(nullptr, 0, dialog, cls, obj, &extraStr, extraObj.out(), &shown);
  low_set_destroy(&extraStr);
  if (dstat) feput_trace_failed(label, "InteractWithUser");
  *failed = shown != 0;
  return dstat;
}

// The one document that attaches the file, null for none or several.
PLTstatus documentOf(const char* label, ObjectPtr file, Obj& doc, integer* mfail) {
  Str relClass;
  G0_STEP(label, "x4DocToFileC", constantOf(label, kWkBnch, "x4DocToFileC", relClass, mfail));
  Objs docs, rels;
  G0_STEP(label, "ExpandObject",
          _ExpandObject(relClass.c(), 0, relClass.c(), file, kAttaching, docs.out(), rels.out(), mfail));
  if (docs.size() == 1) G0_CALL(label, "objCopy", objCopy(docs.at(0), doc.out()));
  return 0;
}

PLTstatus relatePart(const char* label, ObjectPtr part, ObjectPtr doc, bool* failed, integer* mfail) {
  Str relClass;
  G0_STEP(label, "x4CrePrcPrtRelC", constantOf(label, kWkBnch, "x4CrePrcPrtRelC", relClass, mfail));
  Obj dialog, rel;
  G0_STEP(label, "SetUpDialog",
          _SetUpDialog(relClass.c(), 0, relClass.c(), "CreateDialogC", nullptr, nullptr, nullptr, dialog.out(), mfail));
  integer refused = 0;
  ObjectPtr left = part;
  G0_CALL(label, "CreateRelation2",
          _CreateRelation2(relClass.c(), 0, relClass.c(), nullptr, left, doc, rel.out(), &refused));
  *failed = refused != 0;
  return 0;
}

PLTstatus preparePrcDoc(const char* label, ObjectPtr part, ObjectPtr file, int* success, string* error,
                        integer* mfail) {
  const char* cls = attr(file, "Class");
  Obj dialog;
  G0_STEP(label, "SetUpDialog", _SetUpDialog(cls, 0, cls, "PrepareDialogC", file, nullptr, nullptr, dialog.out(), mfail));
  const char* desc = attr(file, "DataItemDesc");
  if (desc && *desc) G0_CALL(label, "objSetAttribute x0CatiaFileDocName", objSetAttribute(dialog.p, "x0CatiaFileDocName", desc));
  bool failed = false;
  G0_CALL(label, "InteractWithUser", interact(label, dialog.p, cls, file, &failed));
  if (failed) {
    *error = nlsStrDup(kNoDocMade);
    return 0;
  }
  Obj doc;
  G0_STEP(label, "documentOf", documentOf(label, file, doc, mfail));
  if (!doc.p) {
    *error = nlsStrDup(kNoDocFound);
    return 0;
  }
  G0_STEP(label, "relatePart", relatePart(label, part, doc.p, &failed, mfail));
  if (failed)
    *error = nlsStrDup(kNoRelation);
  else
    *success = 1;
  return 0;
}

// The prepare dialog's action: a document named as the dialog says, made through its
// class's create dialog and attached to the process file.
PLTstatus makeDocument(const char* label, ObjectPtr dialog, ObjectPtr file, integer* mfail) {
  Str docClass, relClass;
  G0_STEP(label, "x4CreateDocC", constantOf(label, kWkBnch, "x4CreateDocC", docClass, mfail));
  G0_STEP(label, "x4DocToFileC", constantOf(label, kWkBnch, "x4DocToFileC", relClass, mfail));
  Obj create, doc, rel;
  G0_STEP(label, "SetUpDialog",
          _SetUpDialog(docClass.c(), 0, docClass.c(), "CreateDialogC", nullptr, nullptr, nullptr, create.out(), mfail));
  G0_CALL(label, "objSetAttribute DocumentName",
          objSetAttribute(create.p, "DocumentName", attr(dialog, "x0CatiaFileDocName")));
  G0_STEP(label, "CreateObject", _CreateObject(docClass.c(), 0, docClass.c(), create.p, doc.out(), mfail));
  ObjectPtr left = doc.p;
  G0_STEP(label, "CreateRelation2",
          _CreateRelation2(relClass.c(), 0, relClass.c(), nullptr, left, file, rel.out(), mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3CreateProcessPart(PLTconstString classname, NVSET PartAttributes,
                                                     ObjectPtr* ProcessPart, string* Error, integer* mfail) {
  static const char label[] = "x0WkBnch:x3CreateProcessPart";
  PLTstatus dstat = Args("vydx0WkBnchx3CreateProcessPart", kUnit)
                        .need(classname, "classname")
                        .need(PartAttributes, "PartAttributes")
                        .need(ProcessPart, "ProcessPart")
                        .need(Error, "Error")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *ProcessPart = nullptr;
  *Error = nullptr;
  *mfail = 0;
  dstat = createProcessPart(label, PartAttributes, ProcessPart, Error, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3CreateProcessPart)

extern "C" PLTstatus vydx0WkBnchx3CreatePartExt(PLTconstString strClassname, PLTconstString newPartClass,
                                                 ObjectPtr* partObject, NVSET pAttributeSet,
                                                 PLTconstString strPartCategory, int bUseDialog, SetOfStrings* vStats,
                                                 integer* mfail) {
  static const char label[] = "x0WkBnch:x3CreatePartExt";
  (void)strPartCategory;
  PLTstatus dstat = Args("vydx0WkBnchx3CreatePartExt", kUnit)
                        .need(strClassname, "strClassname")
                        .need(newPartClass, "newPartClass")
                        .need(partObject, "partObject")
                        .need(pAttributeSet, "pAttributeSet")
                        .need(vStats, "vStats")
                        .need(vStats ? *vStats : nullptr, "*vStats")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = createPartExt(label, newPartClass, partObject, pAttributeSet, bUseDialog, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3CreatePartExt)

extern "C" PLTstatus vydPartx3CreatePrcFile(ObjectPtr ProcessPart, ObjectPtr* PrcFile, int* Success, string* Error,
                                           integer* mfail) {
  static const char label[] = "Part:x3CreatePrcFile";
  PLTstatus dstat = Args("vydPartx3CreatePrcFile", kUnit)
                        .need(ProcessPart, "ProcessPart")
                        .need(PrcFile, "PrcFile")
                        .need(Success, "Success")
                        .need(Error, "Error")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *PrcFile = nullptr;
  *Success = 0;
  *Error = nullptr;
  *mfail = 0;
  dstat = createPrcFile(label, ProcessPart, PrcFile, Success, Error, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3CreatePrcFile)

extern "C" PLTstatus vydPartx3PreparePrcDoc(ObjectPtr ProcessPart, ObjectPtr ProcessFile, int* Success, string* Error,
                                           integer* mfail) {
  static const char label[] = "Part:x3PreparePrcDoc";
  PLTstatus dstat = Args("vydPartx3PreparePrcDoc", kUnit)
                        .need(ProcessPart, "ProcessPart")
                        .need(ProcessFile, "ProcessFile")
                        .need(Success, "Success")
                        .need(Error, "Error")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *Success = 0;
  *Error = nullptr;
  *mfail = 0;
  dstat = preparePrcDoc(label, ProcessPart, ProcessFile, Success, Error, mfail);
  if (dstat) {
    nlsStrFree(*Error);
    *Error = nullptr;
    *Success = 0;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3PreparePrcDoc)

extern "C" PLTstatus vydx0CatPrcPrepProcessDialog(ObjectPtr this_, PLTconstString originClassName,
                                                  ObjectPtr originObject, SetOfStrings* extraStr,
                                                  SetOfObjects* extraObj, integer* mfail) {
  static const char label[] = "x0CatPrcPrep:ProcessDialog";
  (void)originClassName, (void)extraStr, (void)extraObj;
  PLTstatus dstat = Args("vydx0CatPrcPrepProcessDialog", kUnit)
                        .need(this_, "this")
                        .need(originObject, "originObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = makeDocument(label, this_, originObject, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatPrcPrepProcessDialog)
