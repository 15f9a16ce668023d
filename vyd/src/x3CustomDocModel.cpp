// The document of a model that comes from CATIA, a part linked with a document, and the
// file name of a new model. A model that a document attaches already keeps it; otherwise
// the part's documents, a document named after the model's exchange-map name or the
// model's prepare dialog give one, as the site's VYD_SINGLE_PART_DOCUMENT says. A model
// stands only once under a document, and a part only once beside one.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nvs.h"
#include "plt/os.h"
#include "plt/query.h"
#include "plt/relation.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x3Custom";
const char kWkBnch[] = "x0WkBnch";
const char kAttaching[] = "BusItemsAttachingDataItem";
constexpr integer kFailed = 1001;
constexpr integer kCancelled = 1176;
constexpr integer kPrepareLeft = 3004;

// ---- model names ---------------------------------------------------------------------

// The last component of a file name as a new string. The senders put the answer below a
// work location, so a tail that could climb out of it ("a/../../x" has no separator of its
// rule and stays whole) or stands absolute is refused with 1001.
PLTstatus answerTail(const char* path, string* filename, integer* mfail) {
  const char* tail = x7GetPathTail(nullptr, nullptr, path);
  if (!x7IsSafeRelativeName(tail)) {
    *mfail = kFailed;
    return 0;
  }
  *filename = nlsStrDup(tail);
  return 0;
}

PLTstatus requireNameArgs(const char* func, ObjectPtr self, PLTconstString host, PLTconstString user,
                          PLTconstString dir, string* filename, integer* mfail) {
  return Args(func, kUnit)
      .need(self, "this")
      .need(host, "pHost")
      .need(user, "pUserName")
      .need(dir, "pDirectory")
      .need(filename, "filename")
      .need(mfail, "mfail")
      .result();
}

// ---- documents of a model ------------------------------------------------------------

// Whether `doc` attaches `model` over `relClass` already.
PLTstatus isAttached(const char* label, const char* relClass, ObjectPtr model, ObjectPtr doc, bool* attached,
                     integer* mfail) {
  *attached = false;
  Objs docs, rels;
  G0_STEP(label, "ExpandObject",
          _ExpandObject(relClass, 0, relClass, model, kAttaching, docs.out(), rels.out(), mfail));
  for (int i = 0; i < docs.size() && !*attached; ++i) *attached = ulyCompareOBIDS(docs.at(i), doc) == 1;
  return 0;
}

// The document first and the model second, unless the two are related already.
PLTstatus attach(const char* label, const char* relClass, ObjectPtr doc, ObjectPtr model, integer* mfail) {
  bool attached = false;
  G0_STEP(label, "isAttached", isAttached(label, relClass, model, doc, &attached, mfail));
  if (attached) return 0;
  Obj rel;
  ObjectPtr left = doc;
  G0_STEP(label, "CreateRelation2", _CreateRelation2(relClass, 0, relClass, nullptr, left, model, rel.out(), mfail));
  return 0;
}

// A copy of the first of the part's documents left after the revision and sequence
// filters; none when none is left.
PLTstatus firstPartDoc(const char* label, ObjectPtr part, ObjectPtr* doc, integer* mfail) {
  Objs docs;
  G0_STEP(label, "g3GetAllDocsOfPart", _g3GetAllDocsOfPart(kWkBnch, 0, kWkBnch, part, nullptr, docs.out(), mfail));
  if (docs.size() == 0) return 0;
  Str docClass;
  G0_CALL(label, "g7fepGetConstant g4DocClassC", getConstant(kWkBnch, "g4DocClassC", docClass));
  G0_STEP(label, "g3FilterDocsWithRev", _g3FilterDocsWithRev(docClass.c(), 0, docClass.c(), docs.out(), mfail));
  G0_STEP(label, "g3FilterDocsWithSeq", _g3FilterDocsWithSeq(docClass.c(), 0, docClass.c(), docs.out(), mfail));
  if (docs.size() > 0) G0_CALL(label, "objCopy", objCopy(docs.at(0), doc));
  return 0;
}

// The one stored document of the class with that DocumentName; 1001 for none or several.
PLTstatus documentNamed(const char* cls, const char* name, ObjectPtr* doc, integer* mfail) {
  SetOfStrings select = nullptr;
  Objs hits;
  PLTstatus st = x3::selectEq("DocumentName", name, &select);
  if (st == 0) st = _QueryWhere(cls, 0, cls, select, hits.out(), mfail);
  oiSqlDispose(&select);
  if (st || *mfail) return st;
  if (hits.size() != 1) {
    *mfail = kFailed;
    return 0;
  }
  return objCopy(hits.at(0), doc);
}

// A new document named after the model's exchange-map name: created silently when the
// create dialog validates, else by the user and then found by the name the dialog holds.
// *doc holds the object being built, which the caller releases when it fails.
PLTstatus createNamed(const char* label, const char* cls, const char* exMapName, ObjectPtr* doc, integer* mfail) {
  G0_STEP(label, "ConstructItem", _ConstructItem(cls, 0, cls, doc, mfail));
  Obj dialog;
  G0_STEP(label, "SetUpDialog",
          _SetUpDialog(cls, 0, cls, "CreateDialogC", *doc, nullptr, nullptr, dialog.out(), mfail));
  G0_CALL(label, "objSetAttribute DocumentName", objSetAttribute(dialog.p, "DocumentName", exMapName));
  Strs bad;
  G0_CALL(label, "ValidateDialog",
          _ValidateDialogAtClass(nullptr, 0, dialog.p, cls, *doc, nullptr, nullptr, &bad.p, mfail));
  if (*mfail == 0) {
    Obj constructed;
    constructed.reset(*doc);
    *doc = nullptr;
    G0_STEP(label, "CreateObject", _CreateObject(cls, 0, cls, dialog.p, doc, mfail));
    return 0;
  }
  *mfail = 0;
  G0_STEP(label, "InteractWithUser",
          _InteractWithUserAtClass(nullptr, 0, dialog.p, cls, *doc, nullptr, nullptr, mfail));
  Obj shown;
  shown.reset(*doc);
  *doc = nullptr;
  G0_STEP(label, "QueryWhere", documentNamed(cls, attr(dialog.p, "DocumentName"), doc, mfail));
  return 0;
}

// The document that the user makes in the model's prepare dialog, found as the one that
// attaches the model afterwards (none when none or several do).
PLTstatus prepare(const char* label, const char* relClass, ObjectPtr model, const char* exMapName, ObjectPtr* doc,
                  integer* mfail) {
  const char* cls = attr(model, "Class");
  Obj dialog;
  G0_STEP(label, "SetUpDialog",
          _SetUpDialog(cls, 0, cls, "PrepareDialogC", model, nullptr, nullptr, dialog.out(), mfail));
  if (exMapName && *exMapName)
    G0_CALL(label, "objSetAttribute x0CatiaFileDocName", objSetAttribute(dialog.p, "x0CatiaFileDocName", exMapName));
  PLTstatus st = _InteractWithUserAtClass(nullptr, 0, dialog.p, cls, model, nullptr, nullptr, mfail);
  if (st) return st;
  if (*mfail == kPrepareLeft || *mfail == kCancelled) *mfail = kCancelled;
  if (*mfail) return 0;
  Objs docs, rels;
  G0_STEP(label, "ExpandObject", _ExpandObject(relClass, 0, relClass, model, kAttaching, docs.out(), rels.out(), mfail));
  if (docs.size() == 1) G0_CALL(label, "objCopy", objCopy(docs.at(0), doc));
  return 0;
}

PLTstatus docForModel(const char* label, ObjectPtr model, ObjectPtr part, ObjectPtr* doc, integer* mfail) {
  int component = 0;
  if (part) {
    integer ignored = 0;  // a site's refusal to tell counts as no component
    G0_CALL(label, "x3IsComponent", _x3IsComponentAtClass(nullptr, 0, part, &component, &ignored));
  }
  Str relClass;
  G0_CALL(label, "g7fepGetConstant x4DocToFileC", getConstant(kWkBnch, "x4DocToFileC", relClass));
  string key = nullptr;  // the configuration's
  G0_CALL(label, "cfgGetValue VYD_SINGLE_PART_DOCUMENT", cfgGetValue("VYD_SINGLE_PART_DOCUMENT", &key));
  if (same(key, "ON") || component == 1) {
    if (!part) return 0;
    G0_STEP(label, "firstPartDoc", firstPartDoc(label, part, doc, mfail));
    if (*doc) return attach(label, relClass.c(), *doc, model, mfail);
  }
  Str createClass;
  G0_CALL(label, "g7fepGetConstant x4CreateDocC", getConstant(kWkBnch, "x4CreateDocC", createClass));
  G0_STEP(label, "x3InflateExMapName", _x3InflateExMapNameAtClass(nullptr, 0, model, mfail));
  const std::string exMapName = attr(model, "x0ExMapName") ? attr(model, "x0ExMapName") : "";
  if (same(key, "SINGLE_FILE") && !exMapName.empty()) {
    G0_STEP(label, "createNamed", createNamed(label, createClass.c(), exMapName.c_str(), doc, mfail));
    return attach(label, relClass.c(), *doc, model, mfail);
  }
  return prepare(label, relClass.c(), model, exMapName.c_str(), doc, mfail);
}

// Tells which document holds the model, new or found.
PLTstatus tell(const char* label, ObjectPtr doc, bool isNew, integer* mfail) {
  string cls = nullptr, prompt = nullptr;  // the object's and the schema's
  G0_CALL(label, "objGetClass", objGetClass(doc, &cls));
  G0_CALL(label, "metaGetPromptFromTag", metaGetPromptFromTag(meta(), cls, &prompt));
  G0_STEP(label, "InflateDisplayedName", _InflateDisplayedNameAtClass(nullptr, 0, doc, mfail));
  const char* shownName = attr(doc, "DisplayedName");
  NVSET params = nullptr;
  dlow_nvs_set(&params, "DOCCLASS", prompt ? prompt : "");
  dlow_nvs_set(&params, "DISPLAYEDNAME", shownName ? shownName : "");
  PLTstatus st = uiShowText(isNew ? "85x0WkBnch034" : "85x0WkBnch035", params, 1, 0, kUnit, label, __LINE__);
  dlow_nvs_destroy(&params);
  return st;
}

PLTstatus docForModelExt(const char* label, ObjectPtr model, ObjectPtr part, ObjectPtr* doc, integer* mfail) {
  Objs docs, rels;
  G0_STEP(label, "ExpandObject", _ExpandObject("Attach", 0, "Attach", model, kAttaching, docs.out(), rels.out(), mfail));
  if (docs.size() > 0) {
    G0_CALL(label, "objCopy", objCopy(docs.at(0), doc));
    return tell(label, *doc, false, mfail);
  }
  G0_CALL(label, "x3CreateDocForModel", _x3CreateDocForModelAtClass(nullptr, 0, model, part, doc, mfail));
  if (*mfail) {
    feput_trace_mfailed(label, "x3CreateDocForModel");
    return uiShowText(*mfail == kCancelled ? "87x0CTFile011" : "87x0CTFile012", nullptr, 1, *mfail, kUnit, label,
                      __LINE__);
  }
  return *doc ? tell(label, *doc, true, mfail) : 0;
}

// ---- parts and documents -------------------------------------------------------------

PLTstatus isLinked(const char* label, ObjectPtr part, ObjectPtr doc, integer* linked, integer* mfail) {
  Objs docs;
  G0_STEP(label, "g3GetAllDocsOfPart", _g3GetAllDocsOfPart(kWkBnch, 0, kWkBnch, part, nullptr, docs.out(), mfail));
  for (int i = 0; i < docs.size() && !*linked; ++i) *linked = ulyCompareOBIDS(doc, docs.at(i)) == 1 ? 1 : 0;
  return 0;
}

PLTstatus link(const char* label, ObjectPtr part, ObjectPtr doc, integer* mfail) {
  integer linked = 0;
  G0_STEP(label, "x3IsLinkedWithDocument", _x3IsLinkedWithDocumentAtClass(nullptr, 0, part, doc, &linked, mfail));
  if (linked) return 0;
  Strs relations, relationships;
  G0_STEP(label, "g7GetExpandRelations",
          g7GetExpandRelations(attr(part, "Class"), &relations.p, &relationships.p, mfail));
  if (relations.size() == 0) return 0;
  const std::string relClass = relations.at(0);
  Obj rel;
  ObjectPtr left = part;
  G0_STEP(label, "CreateRelation2",
          _CreateRelation2(relClass.c_str(), 0, relClass.c_str(), nullptr, left, doc, rel.out(), mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydg0GenModx3CreateModelName(ObjectPtr self, PLTconstString pHost, PLTconstString pUserName,
                                                 PLTconstString pDirectory, ObjectPtr DocObj, string* filename,
                                                 integer* mfail) {
  static const char label[] = "g0GenMod:x3CreateModelName";
  (void)DocObj;
  PLTstatus dstat =
      requireNameArgs("vydg0GenModx3CreateModelName", self, pHost, pUserName, pDirectory, filename, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *filename = nullptr;
  *mfail = 0;
  const char* exmap = attr(self, "x0ExMapFileName");
  if (exmap && *exmap) {
    dstat = answerTail(exmap, filename, mfail);
  } else if (*pHost && *pUserName && *pDirectory) {
    string temp = nullptr;
    dstat = osGetTempName(pHost, pUserName, pDirectory, &temp);
    if (dstat == 0) dstat = answerTail(temp, filename, mfail);
    nlsStrFree(temp);
  } else {
    *filename = nlsStrDup("");
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3CreateModelName)

// A CATIA V5 file is named only after its exchange-map file; without one the answer is
// an empty name.
extern "C" PLTstatus vydx0CT5Flex3CreateModelName(ObjectPtr self, PLTconstString pHost, PLTconstString pUserName,
                                                 PLTconstString pDirectory, ObjectPtr DocObj, string* filename,
                                                 integer* mfail) {
  static const char label[] = "x0CT5Fle:x3CreateModelName";
  (void)DocObj;
  PLTstatus dstat =
      requireNameArgs("vydx0CT5Flex3CreateModelName", self, pHost, pUserName, pDirectory, filename, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *filename = nullptr;
  *mfail = 0;
  const char* exmap = attr(self, "x0ExMapFileName");
  if (exmap && *exmap) dstat = answerTail(exmap, filename, mfail);
  else *filename = nlsStrDup("");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CT5Flex3CreateModelName)

// A document that did not come into being whole is never answered: on a failing status
// or mfail the answer is null.
extern "C" PLTstatus vydg0GenModx3CreateDocForModel(ObjectPtr thisObject, ObjectPtr partObject,
                                                   ObjectPtr* newDocObject, integer* mfail) {
  static const char label[] = "g0GenMod:x3CreateDocForModel";
  PLTstatus dstat = Args("vydg0GenModx3CreateDocForModel", kUnit)
                        .need(thisObject, "thisObject")
                        .need(newDocObject, "newDocObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *newDocObject = nullptr;
  *mfail = 0;
  dstat = docForModel(label, thisObject, partObject, newDocObject, mfail);
  if (dstat || *mfail) {
    objDispose(*newDocObject);
    *newDocObject = nullptr;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3CreateDocForModel)

extern "C" PLTstatus vydg0GenModx3CreateDocForModelExt(ObjectPtr thisObject, ObjectPtr partObject,
                                                      SetOfStrings matrix, ObjectPtr* newDocObject,
                                                      ObjectPtr* relObject, integer* mfail) {
  static const char label[] = "g0GenMod:x3CreateDocForModelExt";
  (void)matrix;
  PLTstatus dstat = Args("vydg0GenModx3CreateDocForModelExt", kUnit)
                        .need(thisObject, "thisObject")
                        .need(newDocObject, "newDocObject")
                        .need(relObject, "relObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *newDocObject = nullptr;
  *relObject = nullptr;
  *mfail = 0;
  dstat = docForModelExt(label, thisObject, partObject, newDocObject, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3CreateDocForModelExt)

extern "C" PLTstatus vydPartx3IsLinkedWithDocument(ObjectPtr thisObject, ObjectPtr docObject, integer* bLinked,
                                                  integer* mfail) {
  static const char label[] = "Part:x3IsLinkedWithDocument";
  PLTstatus dstat = Args("vydPartx3IsLinkedWithDocument", kUnit)
                        .need(thisObject, "thisObject")
                        .need(docObject, "docObject")
                        .need(bLinked, "bLinked")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *bLinked = 0;
  *mfail = 0;
  dstat = isLinked(label, thisObject, docObject, bLinked, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3IsLinkedWithDocument)

extern "C" PLTstatus vydPartx3LinkWithDocument(ObjectPtr thisObject, ObjectPtr docObject, integer* mfail) {
  static const char label[] = "Part:x3LinkWithDocument";
  PLTstatus dstat = Args("vydPartx3LinkWithDocument", kUnit)
                        .need(thisObject, "thisObject")
                        .need(docObject, "docObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = link(label, thisObject, docObject, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3LinkWithDocument)

extern "C" PLTstatus vydPartx3LinkWithDocumentExt(ObjectPtr thisObject, ObjectPtr docObject, SetOfStrings matrix,
                                                 ObjectPtr* relObject, integer* mfail) {
  static const char label[] = "Part:x3LinkWithDocumentExt";
  (void)matrix;
  PLTstatus dstat = Args("vydPartx3LinkWithDocumentExt", kUnit)
                        .need(thisObject, "thisObject")
                        .need(docObject, "docObject")
                        .need(relObject, "relObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *relObject = nullptr;
  *mfail = 0;
  dstat = _x3LinkWithDocumentAtClass(nullptr, 0, thisObject, docObject, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3LinkWithDocumentExt)
