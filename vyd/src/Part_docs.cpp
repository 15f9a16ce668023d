// Part and x0WkBnch: a part tied to its product and component documents, the CATIA files
// that belong to it (its component data, its product files or the product template), and
// the expansion of parts to their reference parts for the generic layer.
#include <string>

#include "fep/feputil/g7route.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/meta.h"
#include "plt/nvs.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3EvydLine.h"

using namespace g0tree;

namespace {

// Relates a part to product or component documents and collects the files or reference parts that
// hang on it. The relation, document and data classes are read as class constants, most of them
// from the workbench's class, so the same steps serve different workbenches. Each entry checks its
// arguments, clears mfail, runs its steps in a helper or a local lambda and then closes its trace.
// Failure travels on two channels, the returned status and mfail beside a status of 0, so a caller
// has to test both.
const char kUnit[] = "Part";
// Goes into mfail together with a returned status of 0, so a caller that looks at the status alone
// takes the failure for success.
constexpr integer kFailed = 1001;

// Releases a platform relation handle; the relation stays in the database.
PLTstatus relate(const char* label, const char* relClass, ObjectPtr part, ObjectPtr doc, integer* mfail) {
  Obj rel;
  G0_STEP(label, "CreateRelation2", _CreateRelation2(relClass, 0, relClass, nullptr, part, doc, rel.out(), mfail));
  return 0;
}

// The document related to the part over the workbench's relation class, then told.
PLTstatus addDocument(const char* label, ObjectPtr part, ObjectPtr doc, const char* relConstant,
                      const char* partAttr, bool inflate, integer* mfail) {
  // The document messages get no workbench as argument, so the session's global one is fetched.
  // Its class decides which relation class the constant names.
  Obj wb;
  Str relClass;
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb.out(), mfail));
  // A session without a workbench is reported through mfail 1001. This has to come before the next
  // step, which reads the workbench's class.
  if (!wb.p) {
    *mfail = kFailed;
    return 0;
  }
  G0_CALL(label, "g7fepGetConstant", getConstant(attr(wb.p, "Class"), relConstant, relClass));
  // The relation is made before the name is inflated and the message shown. A failure in those
  // later steps is returned, but nothing here takes the relation back.
  G0_STEP(label, "relate", relate(label, relClass.c(), part, doc, mfail));
  // A displayed name is derived, never stored: the part read back from the store has none
  // until it is inflated.
  if (inflate) G0_STEP(label, "InflateDisplayedName", _InflateDisplayedNameAtClass(nullptr, 0, part, mfail));
  // The inserts are read only after the inflation, since for a product document the number is the
  // displayed name. An empty number or document name is left out of the set, and the message is
  // still shown without it.
  NVSET params = nullptr;
  const char* number = attr(part, partAttr);
  const char* name = attr(doc, "DocumentName");
  if (number && *number) dlow_nvs_set(&params, "PARTNUMBER", number);
  if (name && *name) dlow_nvs_set(&params, "DOCNAME", name);
  // The status is kept in a variable so that the parameter set can be destroyed whether or not the
  // message could be shown.
  PLTstatus st = uiShowText("23Part010", params, 0, 0, kUnit, label, __LINE__);
  dlow_nvs_destroy(&params);
  return st;
}

// The two document messages differ only in the relation class and the part's number (a
// product document names the part by its displayed name, inflated first).
PLTstatus addDocumentEntry(const char* label, const char* func, ObjectPtr part, ObjectPtr doc, const char* relConstant,
                           const char* partAttr, bool inflate, integer* mfail) {
  // mfail is itself one of the checked pointers, so it may be written only after this check has
  // passed.
  PLTstatus dstat = Args(func, kUnit).need(part, "thisPtr").need(doc, "document").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = addDocument(label, part, doc, relConstant, partAttr, inflate, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydPartx3AddPrdDoc(ObjectPtr thisPtr, ObjectPtr PrdDocObj, integer* mfail) {
  // The displayed name has to be inflated, hence the true. The constant's name is resolved on the
  // workbench's class, not on the part's.
  return addDocumentEntry("Part:x3AddPrdDoc", "vydPartx3AddPrdDoc", thisPtr, PrdDocObj, "g4PartPrdDocRelC",
                          "DisplayedName", true, mfail);
}
METHOD_ENTRY(vydPartx3AddPrdDoc)

extern "C" PLTstatus vydPartx3AddCmpDoc(ObjectPtr thisPtr, ObjectPtr CmpDocObj, integer* mfail) {
  // PartNumber is a stored attribute, so this variant needs no inflation before the message.
  return addDocumentEntry("Part:x3AddCmpDoc", "vydPartx3AddCmpDoc", thisPtr, CmpDocObj, "x4CmpPartDocRelClassC",
                          "PartNumber", false, mfail);
}
METHOD_ENTRY(vydPartx3AddCmpDoc)

extern "C" PLTstatus vydPartx3AddPrdDocEVYD(ObjectPtr thisPtr, ObjectPtr PrdDocObj, SetOfStrings* messageText,
                                           int* messageAdded, integer* mfail) {
  static const char label[] = "Part:x3AddPrdDocEVYD";
  // Besides the two objects, the message outputs are checked here, because a failure further down
  // writes to them.
  PLTstatus dstat = x3evyd::checkRelationArgs("vydPartx3AddPrdDocEVYD", kUnit, thisPtr, "PrdDocObj", PrdDocObj, messageText,
                                               messageAdded, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = x3evyd::relateInFrame(label, "g4PartPrdDocRelC", thisPtr, PrdDocObj, mfail);
  // Only a failure reported through mfail with status 0 becomes a collected line. A nonzero status
  // goes back to the caller as it is, with no line added.
  if (dstat == 0 && *mfail)
    dstat = x3evyd::collectLine(
        "x3AddPrdDocEVYD001",
        {{"PARTNUMBER", x3evyd::orMissing(attr(thisPtr, "PartNumber"), "Part Number missing")},
         {"DOCUMENTNAME", x3evyd::orMissing(attr(PrdDocObj, "DocumentName"), "Document Name missing")}},
        messageText, messageAdded, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3AddPrdDocEVYD)

extern "C" PLTstatus vydPartx3GetAllComponentFiles(ObjectPtr thisPtr, ObjectPtr WkBnchObj, SetOfObjects* compObjects,
                                                  integer* mfail) {
  static const char label[] = "Part:x3GetAllComponentFiles";
  PLTstatus dstat = Args("vydPartx3GetAllComponentFiles", kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(compObjects, "compObjects")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *compObjects = nullptr;
  // Filled by the query next to the related objects, but not handed to the caller; only
  // compObjects leaves this method.
  Objs positions;
  Str dataClass;
  // The step macros return out of this lambda and not out of the method, so the closing trace
  // after it runs on every path.
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g3GetRelatedModels",
            _g3GetRelatedModelsAtClass(nullptr, 0, thisPtr, WkBnchObj, nullptr, compObjects, positions.out(), 0, mfail));
    // A part without related models still gives the caller an empty set. The set stays null only
    // when creating it fails, which is mfail 1001.
    if (!*compObjects && !(*compObjects = low_set_create(2))) {
      *mfail = kFailed;
      return 0;
    }
    G0_CALL(label, "g7fepGetConstant x4CmpDataClassC", getConstant(attr(WkBnchObj, "Class"), "x4CmpDataClassC", dataClass));
    // Exactly the component-data class: its subclasses are other kinds of file.
    for (int i = low_set_size(*compObjects) - 1; i >= 0; --i) {
      ObjectPtr o = static_cast<ObjectPtr>(low_set_get(*compObjects, i));
      if (!same(attr(o, "Class"), dataClass.c())) objDispose(static_cast<ObjectPtr>(low_set_remove(*compObjects, i)));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3GetAllComponentFiles)

extern "C" PLTstatus vydPartg3GetAllProductFiles(ObjectPtr thisPtr, ObjectPtr WorkBnchObj, SetOfObjects* productsOfPart,
                                                integer* mfail) {
  static const char label[] = "Part:g3GetAllProductFiles";
  // A part gives either its product template or the files of its product documents, never both.
  // The set is created before the first step, so the later steps can add to it directly.
  PLTstatus dstat = Args("vydPartg3GetAllProductFiles", kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(productsOfPart, "productsOfPart")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *productsOfPart = low_set_create(2);
  Objs docs;
  Str docClass, dataClass;
  auto body = [&]() -> PLTstatus {
    int hasTemplate = 0, changeable = 0;
    // The template questions are the business item's exits; a site may answer them on the
    // part's own class.
    G0_STEP(label, "x3ObjectHasV5Template",
            _x3ObjectHasV5TemplateAtClass(g7route::answeringFor("x3ObjectHasV5Template", thisPtr, "ProdBI"), 0,
                                          thisPtr, &hasTemplate, &changeable, mfail));
    // With a template the documents are not looked at: the result is the template alone, or an
    // empty set when the exit gives none.
    if (hasTemplate) {
      Obj tpl;
      G0_STEP(label, "x3GetV5ProductTemplate",
              _x3GetV5ProductTemplateAtClass(g7route::answeringFor("x3GetV5ProductTemplate", thisPtr, "ProdBI"), 0,
                                             thisPtr, tpl.out(), mfail));
      // If the add fails, the macro returns while tpl still owns the object, so it is freed there.
      // After a successful add the set holds the pointer, and tpl must let go of it or the caller
      // would receive a freed object.
      if (tpl.p) G0_CALL(label, "low_set_add", low_set_add(*productsOfPart, tpl.p) >= 0 ? 0 : PLT_ERR_ARG);
      tpl.release();
      return 0;
    }
    const char* wbClass = attr(WorkBnchObj, "Class");
    G0_STEP(label, "g3GetProductDocuments",
            _g3GetProductDocumentsAtClass(nullptr, 0, thisPtr, WorkBnchObj, docs.out(), mfail));
    G0_CALL(label, "g7fepGetConstant g4PrdDocClassC", getConstant(wbClass, "g4PrdDocClassC", docClass));
    if (docs.size() > 0) {
      // The documents are narrowed by revision first and by sequence second, both before their
      // files are read, so a document that is filtered out contributes no files.
      G0_STEP(label, "g3FilterDocsWithRev", _g3FilterDocsWithRev(docClass.c(), 0, docClass.c(), docs.out(), mfail));
      G0_STEP(label, "g3FilterDocsWithSeq", _g3FilterDocsWithSeq(docClass.c(), 0, docClass.c(), docs.out(), mfail));
    }
    // Every remaining document is given the same result set, so the files of several documents end
    // up together in it.
    for (int i = 0; i < docs.size(); ++i)
      G0_STEP(label, "g3GetProductFiles",
              _g3GetProductFilesAtClass(nullptr, 0, docs.at(i), WorkBnchObj, productsOfPart, mfail));
    G0_CALL(label, "g7fepGetConstant g4PrdDataClassC", getConstant(wbClass, "g4PrdDataClassC", dataClass));
    // Runs once after the loop, so the sequence filter sees the files of all documents together
    // and not document by document. An empty set skips it.
    if (low_set_size(*productsOfPart) > 0)
      G0_STEP(label, "g3FilterPrdDataWithSeq",
              _g3FilterPrdDataWithSeq(dataClass.c(), 0, dataClass.c(), productsOfPart, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartg3GetAllProductFiles)

extern "C" PLTstatus vydx0WkBnchg3ExpandRefs(PLTconstString classname, SetOfObjects Parts, SetOfObjects* expParts,
                                            SetOfObjects* expRels, integer* mfail) {
  static const char label[] = "x0WkBnch:g3ExpandRefs";
  PLTstatus dstat = Args("vydx0WkBnchg3ExpandRefs", "x0WkBnch")
                        .need(classname, "classname")
                        .need(Parts, "Parts")
                        .need(expParts, "expParts")
                        .need(expRels, "expRels")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  // Both outputs are cleared before any step, so a step that fails early leaves null pointers and
  // not the caller's old values.
  feput_trace_start(label);
  *expParts = nullptr;
  *expRels = nullptr;
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // The workbench class itself names the reference relation, whichever class is asked.
    MetaPtr m = meta();
    // These strings are only read and passed on; nothing here frees them.
    string refClass = nullptr, relClass = nullptr;
    // The relation is found in three hops: this constant gives the reference class, that class's
    // own constant gives the relation class, and the relation's definition gives the name of its
    // left side. Each hop needs the result of the one before.
    G0_CALL(label, "metaGetConstant x4PartToRefPartC", metaGetConstant(m, "x0WkBnch", "x4PartToRefPartC", &refClass));
    G0_CALL(label, "metaGetConstant PsmAssocStRevRevClassC",
            metaGetConstant(m, refClass, "PsmAssocStRevRevClassC", &relClass));
    string leftRs = nullptr, leftCls = nullptr, rightRs = nullptr, rightCls = nullptr;
    G0_CALL(label, "metaGetRelation", metaGetRelation(m, relClass, &leftRs, &leftCls, &rightRs, &rightCls));
    // Only the relation class and its left side are used for the expansion. classname chooses the
    // class that answers the message and has no influence on the relation.
    G0_STEP(label, "g3GetPartsInAssSetInt",
            _g3GetPartsInAssSetInt(classname, 0, classname, Parts, relClass, leftRs, expParts, expRels, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchg3ExpandRefs)
