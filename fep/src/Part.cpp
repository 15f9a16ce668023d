// Part: the models of a part for display (its documents, filtered, their models with
// positions, black-box models taken out, the model filter), its process files, its
// product and black-box documents with the black-box files, and its mapping documents.
// Every step is a message, so a subclass or the workbench's class steers each one.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Docs.h"
#include "fep/svr/methodentry.h"

using namespace g0docs;

extern "C" {
PLTstatus fepPartg3GetRelatedModels(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr GenItemObj,
                                    SetOfObjects* modelsOfPart, SetOfObjects* posOfPart, int bVisuMode,
                                    integer* mfail);
PLTstatus fepPartg3GetModelsForDisplay(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr GenItemObj,
                                       SetOfObjects* modelsOfPart, SetOfObjects* posOfPart, int* p_bShowFlag,
                                       int bVisuMode, integer* mfail);
PLTstatus fepPartg3GetAndFilterModels(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr GenItemObj,
                                      PLTconstString NeededClass, SetOfObjects* modelsOfPart, SetOfObjects* posOfPart,
                                      integer* mfail);
PLTstatus fepPartg3RemoveBlackBoxObjs(ObjectPtr thisPtr, SetOfObjects* modelSet, SetOfObjects* posSet,
                                      integer* mfail);
PLTstatus fepPartg3GetAllProcessFiles(ObjectPtr thisPtr, ObjectPtr WorkBnchObj, ObjectPtr GenItemObj,
                                      SetOfObjects* processesOfPart, integer* mfail);
PLTstatus fepPartg3GetProductDocuments(ObjectPtr thisPtr, ObjectPtr WorkBnchObj, SetOfObjects* prddocsOfPart,
                                       integer* mfail);
PLTstatus fepPartg3GetBlackBoxDocument(ObjectPtr thisPtr, ObjectPtr* pBlackBoxDoc, integer* mfail);
PLTstatus fepPartg3GetBlackBoxFiles(ObjectPtr thisPtr, SetOfObjects* pBlackBoxObjs, SetOfObjects* pBlackBoxRels,
                                    integer* mfail);
PLTstatus fepPartg3GetMappingDocs(ObjectPtr thisObj, ObjectPtr WkBnchObj, SetOfObjects* MappingDocs, integer* mfail);
}

namespace {

const char kUnit[] = "Part";

// Whether a model carries a black-box mark; an unreadable mark counts as none.
bool inBlackBox(ObjectPtr model) {
  // The status of the call is not looked at. The flag starts at 0, so a call that fails without
  // writing it gives false, and so does any value other than 1.
  int flag = 0;
  integer own = 0;
  g7IsContainedByBlackBox(model, &flag, &own);
  return flag == 1;
}

// Appends the members of `from` to *to in order and frees `from` without its members.
void moveInto(SetOfObjects* to, SetOfObjects* from) {
  // A missing target is made on first use. The extra place keeps the requested size at 1 or more
  // even when `from` is empty.
  if (!*to) *to = low_set_create(low_set_size(*from) + 1);
  // Only the pointers are carried over, so the objects themselves must outlive `from`; that is why
  // just the container is destroyed afterwards.
  for (int i = 0; i < low_set_size(*from); ++i) low_set_add(*to, low_set_get(*from, i));
  low_set_destroy(from);
}

}  // namespace

// Documents are collected and filtered first, then each one's models are screened for black-box
// marks and merged, and the model filter runs last over the merged sets. Models and positions
// travel as a pair of sets and have to be changed together. Both result sets are made at the
// start, so a part without documents gives two empty sets, not null. GenItemObj is not among the
// required arguments and is passed on as it comes.
extern "C" PLTstatus fepPartg3GetRelatedModels(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr GenItemObj,
                                               SetOfObjects* modelsOfPart, SetOfObjects* posOfPart, int bVisuMode,
                                               integer* mfail) {
  static const char label[] = "Part:g3GetRelatedModels";
  PLTstatus dstat = Args("fepPartg3GetRelatedModels", kUnit)
                        .need(this_, "this")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(modelsOfPart, "modelsOfPart")
                        .need(posOfPart, "posOfPart")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *modelsOfPart = low_set_create(4);
  *posOfPart = low_set_create(4);
  Objs docs;
  Obj pref;
  Str docClass;
  Objs docModels, docPos;
  auto body = [&]() -> PLTstatus {
    const char* wbClass = attr(WorkBnchObj, "Class");
    G0_STEP(label, "g3GetAllDocsOfPart",
            _g3GetAllDocsOfPart(wbClass, 0, wbClass, this_, GenItemObj, docs.out(), mfail));
    feput_trace(label, "%d Documents found", docs.size());
    G0_STEP(label, "GetPrefFromSesObj x1FltPrf", _GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", pref.out(), mfail));
    // Stays null when the session has no such preference object; the null is then passed on to the
    // model step for each document.
    string expandInfo = nullptr;
    if (pref.p)
      G0_CALL(label, "objGetAttribute x1CustomFilter", objGetAttribute(pref.p, "x1CustomFilter", &expandInfo));
    feput_trace(label, "expandInfo:%s", expandInfo ? expandInfo : "Null");
    // Nothing to expand: the filters are skipped and the two sets made above are returned empty.
    if (docs.size() == 0) return 0;
    G0_CALL(label, "g7fepGetConstant g4DocClassC", getConstant(wbClass, "g4DocClassC", docClass));
    // The filter works on the document set in place, so the loop below reads the size again and
    // sees only the documents that are left.
    G0_STEP(label, "g3FilterDocs", _g3FilterDocs(docClass.c(), 0, docClass.c(), GenItemObj, docs.out(), mfail));
    feput_trace(label, "%d Documents (after g3FilterDocs)", docs.size());
    // Each document's models are screened before they are merged. If one document gives 3 models,
    // one of them marked, and the next gives 2 unmarked ones, the result holds 2 + 2 = 4 models
    // before the final filter.
    for (int i = 0; i < docs.size(); ++i) {
      G0_STEP(label, "g3GetAllModelsOfDocCus",
              _g3GetAllModelsOfDocCus(wbClass, 0, wbClass, expandInfo, docs.at(i), WorkBnchObj, docModels.out(),
                                      docPos.out(), mfail));
      // fepPartg3RemoveBlackBoxObjs rejects a null model set, so it is sent only when the document
      // gave models.
      if (docModels.size() > 0)
        G0_STEP(label, "g3RemoveBlackBoxObjs",
                _g3RemoveBlackBoxObjsAtClass(nullptr, 0, this_, docModels.out(), docPos.out(), mfail));
      // The two sets are tested separately because moveInto reads the source set, and a document
      // may have left either one null.
      if (docModels.p) moveInto(modelsOfPart, docModels.out());
      if (docPos.p) moveInto(posOfPart, docPos.out());
    }
    feput_trace(label, "[%d] models to filter ..", low_set_size(*modelsOfPart));
    // Runs once after the loop, so the filter sees the models of all documents side by side and
    // not one document's share at a time.
    G0_STEP(label, "g3FilterModels",
            _g3FilterModels("g0GenMod", 0, "g0GenMod", modelsOfPart, posOfPart, bVisuMode, mfail));
    feput_trace(label, "[%d] models after filtering", low_set_size(*modelsOfPart));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// First settles whether models are to be shown, then leaves the collecting to g3GetRelatedModels.
// When the flag comes out as 0 the status is 0 and both sets stay null, whereas g3GetRelatedModels
// itself returns empty sets for a part without documents; callers have to cope with both forms.
extern "C" PLTstatus fepPartg3GetModelsForDisplay(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr GenItemObj,
                                                  SetOfObjects* modelsOfPart, SetOfObjects* posOfPart,
                                                  int* p_bShowFlag, int bVisuMode, integer* mfail) {
  static const char label[] = "Part:g3GetModelsForDisplay";
  PLTstatus dstat = Args("fepPartg3GetModelsForDisplay", kUnit)
                        .need(this_, "this")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(modelsOfPart, "modelsOfPart")
                        .need(posOfPart, "posOfPart")
                        .need(p_bShowFlag, "p_bShowFlag")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *modelsOfPart = nullptr;
  *posOfPart = nullptr;
  auto body = [&]() -> PLTstatus {
    // Visualization mode overrides the workbench's setting: the attribute is not even read, and
    // the flag is 1.
    if (bVisuMode) {
      feput_trace(label, "Visualization on -> Show Model");
      *p_bShowFlag = 1;
    } else {
      string show = nullptr;
      G0_CALL(label, "objGetAttribute WkBnchObj g0showModelAttr", objGetAttribute(WorkBnchObj, "g0showModel", &show));
      const char* wbClass = attr(WorkBnchObj, "Class");
      // The attribute's text is not interpreted here. The workbench's class turns it into the
      // flag, so a change in its meaning belongs in that message's method.
      G0_STEP(label, "g3GetShowModelFlag", _g3GetShowModelsFlag(wbClass, 0, wbClass, show, p_bShowFlag, mfail));
    }
    if (!*p_bShowFlag) return 0;
    G0_STEP(label, "g3GetRelatedModels",
            _g3GetRelatedModelsAtClass(nullptr, 0, this_, WorkBnchObj, GenItemObj, modelsOfPart, posOfPart, bVisuMode,
                                       mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Takes the full result of g3GetRelatedModels, black-box and model filters included, and then
// removes in place each model whose class does not stand under NeededClass. Sets emptied this way
// are returned empty, not null.
extern "C" PLTstatus fepPartg3GetAndFilterModels(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr GenItemObj,
                                                 PLTconstString NeededClass, SetOfObjects* modelsOfPart,
                                                 SetOfObjects* posOfPart, integer* mfail) {
  static const char label[] = "Part:g3GetAndFilterModels";
  PLTstatus dstat = Args("fepPartg3GetAndFilterModels", kUnit)
                        .need(this_, "this")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(NeededClass, "NeededClass")
                        .need(modelsOfPart, "modelsOfPart")
                        .need(posOfPart, "posOfPart")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    feput_trace(label, "NeededClass: %s", NeededClass);
    // The 0 before mfail is the visualization mode: this path asks for the models with it switched
    // off, whatever the workbench is doing.
    G0_STEP(label, "g3GetRelatedModels",
            _g3GetRelatedModelsAtClass(nullptr, 0, this_, WorkBnchObj, GenItemObj, modelsOfPart, posOfPart, 0, mfail));
    feput_trace(label, "size before filtering: %d", low_set_size(*modelsOfPart));
    MetaPtr pMeta = nullptr;
    G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&pMeta));
    if (!*modelsOfPart) {
      feput_trace(label, "*modelsOfPart is NULL! Cleanup ..");
      return 0;
    }
    // Goes from the end to the start because members are removed on the way; a removal at index i
    // moves only members that were already checked.
    for (int i = low_set_size(*modelsOfPart) - 1; i >= 0; --i) {
      ObjectPtr model = member(*modelsOfPart, i);
      if (!model) {
        feput_trace(label, "ModelObj is null");
        return 0;
      }
      // The test follows the class tree in the metadata, so a subclass of NeededClass passes;
      // comparing class names would lose it.
      if (g7IsUnderParent(pMeta, attr(model, "Class"), NeededClass)) continue;
      // Both sets are cut at the same index to keep the pairs together: dropping index 1 from
      // models M0, M1, M2 with positions P0, P1, P2 has to leave M0, M2 with P0, P2.
      G0_CALL(label, "objDispose", removeAt(*modelsOfPart, *posOfPart, i));
    }
    feput_trace(label, "size after filtering: %d", low_set_size(*modelsOfPart));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Works in place on the caller's sets: marked models and their positions are disposed, the rest
// keep their order. The model set itself must exist, not just the pointer to it, so senders test
// for models first.
extern "C" PLTstatus fepPartg3RemoveBlackBoxObjs(ObjectPtr thisPtr, SetOfObjects* modelSet, SetOfObjects* posSet,
                                                 integer* mfail) {
  static const char label[] = "Part:g3RemoveBlackBoxObjs";
  // All links of the chain are evaluated before the result is read, so the set behind modelSet may
  // be fetched only after testing the pointer; without the test a null modelSet would be
  // dereferenced here.
  PLTstatus dstat = Args("fepPartg3RemoveBlackBoxObjs", kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(modelSet, "modelSet")
                        .need(modelSet ? *modelSet : nullptr, "modelSet")
                        .need(posSet, "posSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // Runs downwards so that a removal does not shift a model that has yet to be checked.
    for (int i = low_set_size(*modelSet) - 1; i >= 0; --i) {
      ObjectPtr model = member(*modelSet, i);
      if (!model) {
        feput_trace(label, "relModObj is null");
        return 0;
      }
      if (inBlackBox(model)) G0_CALL(label, "objDispose", removeAt(*modelSet, *posSet, i));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Uses the same document search and document filter as g3GetRelatedModels, then gathers the
// process files of every remaining document into one set and filters that set by sequence. The
// sequence filter therefore works across documents. GenItemObj may be null as far as the argument
// check goes.
extern "C" PLTstatus fepPartg3GetAllProcessFiles(ObjectPtr thisPtr, ObjectPtr WorkBnchObj, ObjectPtr GenItemObj,
                                                 SetOfObjects* processesOfPart, integer* mfail) {
  static const char label[] = "Part:g3GetAllProcessFiles";
  PLTstatus dstat = Args("fepPartg3GetAllProcessFiles", kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(processesOfPart, "processesOfPart")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *processesOfPart = low_set_create(4);
  Objs docs;
  Str docClass, prcClass;
  auto body = [&]() -> PLTstatus {
    const char* wbClass = attr(WorkBnchObj, "Class");
    G0_STEP(label, "g3GetAllDocsOfPart",
            _g3GetAllDocsOfPart(wbClass, 0, wbClass, thisPtr, GenItemObj, docs.out(), mfail));
    feput_trace(label, "%d Documents found", docs.size());
    G0_CALL(label, "g7fepGetConstant g4DocClassC", getConstant(wbClass, "g4DocClassC", docClass));
    G0_STEP(label, "g3FilterDocs", _g3FilterDocs(docClass.c(), 0, docClass.c(), GenItemObj, docs.out(), mfail));
    feput_trace(label, "%d Documents after g3FilterDocs", docs.size());
    // One set is handed through the whole loop, so the method that answers this message has to add
    // to it; one that replaced it would lose the files of earlier documents.
    for (int i = 0; i < docs.size(); ++i)
      G0_STEP(label, "g3GetProcessFiles",
              _g3GetProcessFilesAtClass(nullptr, 0, docs.at(i), WorkBnchObj, processesOfPart, mfail));
    G0_CALL(label, "g7fepGetConstant g4PrcDataClassC", getConstant(wbClass, "g4PrcDataClassC", prcClass));
    feput_trace(label, "%d process files found", low_set_size(*processesOfPart));
    // The sequence filter is sent only when there are files for it to work on.
    if (low_set_size(*processesOfPart) == 0) return 0;
    G0_STEP(label, "g3FilterPrcDataWithSeq",
            _g3FilterPrcDataWithSeq(prcClass.c(), 0, prcClass.c(), processesOfPart, mfail));
    feput_trace(label, "%d process files after g3FilterPrcDataWithSeq", low_set_size(*processesOfPart));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Expands the part into a local document set and gives the caller copies of the members that fit.
// The result is null when the expansion finds nothing, and an empty set when documents were found
// but none is of the product document class.
extern "C" PLTstatus fepPartg3GetProductDocuments(ObjectPtr thisPtr, ObjectPtr WorkBnchObj, SetOfObjects* prddocsOfPart,
                                                  integer* mfail) {
  static const char label[] = "Part:g3GetProductDocuments";
  PLTstatus dstat = Args("fepPartg3GetProductDocuments", kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(prddocsOfPart, "prddocsOfPart")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *prddocsOfPart = nullptr;
  *mfail = 0;
  Str prdDocClass;
  Objs docs, rels;
  auto body = [&]() -> PLTstatus {
    MetaPtr pMeta = nullptr;
    G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&pMeta));
    // The three names are constants looked up for the workbench's class. The document class comes
    // back in prdDocClass, which the loop below needs, so the expansion has to come first.
    G0_STEP(label, "expand",
            expandByConstants(label, attr(WorkBnchObj, "Class"), "g4PrdDocClassC", "g4PartPrdDocRelC",
                              "g4PartPrdDocRSC", thisPtr, prdDocClass, docs.out(), rels.out(), mfail));
    if (docs.size() == 0) return 0;
    *prddocsOfPart = low_set_create(docs.size());
    // Unsuitable documents are skipped, not removed, so this loop can run forwards: the set it
    // walks does not change.
    for (int i = 0; i < docs.size(); ++i) {
      if (!g7IsUnderParent(pMeta, attr(docs.at(i), "Class"), prdDocClass.c())) continue;
      // The caller gets a copy because the original belongs to the local set `docs`, not to the
      // result.
      G0_STEP(label, "addCopy", addCopy(label, docs.at(i), *prddocsOfPart, "ERROR IN setAdd newDocObj", mfail));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Expands the part to its black-box documents, drops those of another class, lets the revision and
// sequence filters choose, and returns a copy of the first one left. The result stays null, with
// status 0, when there is no document or the filters leave none.
extern "C" PLTstatus fepPartg3GetBlackBoxDocument(ObjectPtr thisPtr, ObjectPtr* pBlackBoxDoc, integer* mfail) {
  static const char label[] = "Part:g3GetBlackBoxDocument";
  PLTstatus dstat = Args("fepPartg3GetBlackBoxDocument", kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(pBlackBoxDoc, "pBlackBoxDoc")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *pBlackBoxDoc = nullptr;
  *mfail = 0;
  Str docClass;
  Objs docs, rels;
  auto body = [&]() -> PLTstatus {
    MetaPtr pMeta = nullptr;
    G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&pMeta));
    // No workbench is passed to this method, so the constants are read from the fixed class
    // g0GenWB; a value set on a workbench subclass has no effect here.
    G0_STEP(label, "expand",
            expandByConstants(label, "g0GenWB", "g4BlackBoxDocClassC", "g4PartBlackBoxDocRelC",
                              "g4PartBlackBoxDocRSC", thisPtr, docClass, docs.out(), rels.out(), mfail));
    if (docs.size() == 0) return 0;
    // Unlike the product documents, these are removed from the set, because the filters below take
    // the whole set and must not meet documents of another class.
    for (int i = docs.size() - 1; i >= 0; --i)
      if (!g7IsUnderParent(pMeta, attr(docs.at(i), "Class"), docClass.c()))
        objDispose(static_cast<ObjectPtr>(low_set_remove(docs.p, i)));
    // The order matters: the sequence filter chooses only among the documents that the revision
    // filter has left.
    G0_STEP(label, "g3FilterDocsWithRev", _g3FilterDocsWithRev(docClass.c(), 0, docClass.c(), docs.out(), mfail));
    G0_STEP(label, "g3FilterDocsWithSeq", _g3FilterDocsWithSeq(docClass.c(), 0, docClass.c(), docs.out(), mfail));
    // Only the first member is used, even if the filters leave several. It is copied because
    // `docs` is local, and the copy is the caller's to dispose.
    if (docs.size() > 0) G0_CALL(label, "objCopy", objCopy(docs.at(0), pBlackBoxDoc));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Goes from the part to its black-box document and from there to the document's files, keeping
// only files that carry the black-box mark. The two result sets are first written by the
// expansion: when no document is found they keep whatever the caller passed in, so a caller should
// set them to null beforehand.
extern "C" PLTstatus fepPartg3GetBlackBoxFiles(ObjectPtr thisPtr, SetOfObjects* pBlackBoxObjs,
                                               SetOfObjects* pBlackBoxRels, integer* mfail) {
  static const char label[] = "g3GetBlackBoxFiles";
  PLTstatus dstat = Args("fepPartg3GetBlackBoxFiles", kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(pBlackBoxObjs, "pBlackBoxObjs")
                        .need(pBlackBoxRels, "pBlackBoxRels")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj bbDoc;
  Str docClass;
  auto body = [&]() -> PLTstatus {
    // Sent as a message and not called directly, so a subclass that chooses its black-box document
    // differently is respected here too.
    G0_STEP(label, "g3GetBlackBoxDocument", _g3GetBlackBoxDocumentAtClass(nullptr, 0, thisPtr, bbDoc.out(), mfail));
    if (!bbDoc.p) {
      feput_trace(label, "no black box document found");
      return 0;
    }
    // The document class is read for the trace only; an unreadable one still fails.
    G0_STEP(label, "expand",
            expandByConstants(label, "g0GenWB", "g4BlackBoxDocClassC", "g4BlackBoxDocDataRelC",
                              "g4BlackBoxDocDataRSC", bbDoc.p, docClass, pBlackBoxObjs, pBlackBoxRels, mfail));
    feput_trace(label, "black box document class [%s]", docClass.c() ? docClass.c() : "Null");
    // Keeps what g3RemoveBlackBoxObjs throws away: here the unmarked files go and the marked ones
    // stay.
    for (int i = low_set_size(*pBlackBoxObjs) - 1; i >= 0; --i) {
      if (inBlackBox(member(*pBlackBoxObjs, i))) continue;
      objDispose(static_cast<ObjectPtr>(low_set_remove(*pBlackBoxObjs, i)));
      // The relation set may be shorter than the file set, so its size is tested first. With 3
      // files and 2 relations, dropping index 2 removes only the file (2 > 2 is false), while
      // dropping index 1 removes both.
      if (low_set_size(*pBlackBoxRels) > i) objDispose(static_cast<ObjectPtr>(low_set_remove(*pBlackBoxRels, i)));
    }
    if (low_set_size(*pBlackBoxObjs) == 0) return 0;
    // The filter takes files and relations together, since dropping a file without its relation
    // would break the pairing by index.
    G0_STEP(label, "g3FilterModelsWithSeq",
            _g3FilterModelsWithSeq("g0GenMod", 0, "g0GenMod", pBlackBoxObjs, pBlackBoxRels, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The relation and document classes are constants of the workbench's class. Expanded documents are
// cut down to the wanted class and its subclasses and then go through the document filter. The
// status is 0 whether or not a document remains, so the caller has to look at the set.
extern "C" PLTstatus fepPartg3GetMappingDocs(ObjectPtr thisObj, ObjectPtr WkBnchObj, SetOfObjects* MappingDocs,
                                             integer* mfail) {
  static const char label[] = "Part:g3GetMappingDocs";
  PLTstatus dstat = Args("fepPartg3GetMappingDocs", kUnit)
                        .need(thisObj, "thisObj")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(MappingDocs, "MappingDocs")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *MappingDocs = nullptr;
  *mfail = 0;
  Str relClass, docClass;
  Objs rels;
  auto body = [&]() -> PLTstatus {
    string wbClass = nullptr;
    G0_CALL(label, "objGetClass", objGetClass(WkBnchObj, &wbClass));
    G0_CALL(label, "g7fepGetConstant g4MapPrtDocRelClassC", getConstant(wbClass, "g4MapPrtDocRelClassC", relClass));
    G0_CALL(label, "g7fepGetConstant g4MapDocClassC", getConstant(wbClass, "g4MapDocClassC", docClass));
    MetaPtr pMeta = nullptr;
    string leftRs = nullptr, leftCls = nullptr, rightRs = nullptr, rightCls = nullptr;
    G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&pMeta));
    // The side of the relation to expand along is taken from the metadata, so a different relation
    // class needs no change here as long as the part stands on its left.
    G0_CALL(label, "metaGetRelation", metaGetRelation(pMeta, relClass.c(), &leftRs, &leftCls, &rightRs, &rightCls));
    G0_STEP(label, "_ExpandObject",
            _ExpandObject(relClass.c(), 0, relClass.c(), thisObj, leftRs, MappingDocs, rels.out(), mfail));
    if (low_set_size(*MappingDocs) == 0) {
      feput_trace(label, "Mapping document doesn't exist'");
      return 0;
    }
    for (int i = low_set_size(*MappingDocs) - 1; i >= 0; --i) {
      // Reset for each document, so an answer for one cannot carry over to the next.
      int sub = 0;
      G0_CALL(label, "ulyIsSubClass", ulyIsSubClass(docClass.c(), attr(member(*MappingDocs, i), "Class"), &sub));
      // Only the documents are cut; the relations are local to this method and are not used after
      // the expansion, so they need not be kept in step.
      if (!sub) G0_CALL(label, "objDispose", objDispose(static_cast<ObjectPtr>(low_set_remove(*MappingDocs, i))));
    }
    // This method receives no GenItemObj, so null goes where the other methods pass it; a class
    // that answers g3FilterDocs has to accept that.
    G0_STEP(label, "g3FilterDocs", _g3FilterDocs(docClass.c(), 0, docClass.c(), nullptr, MappingDocs, mfail));
    if (low_set_size(*MappingDocs) == 0) {
      feput_trace(label, "All mapping documents filtered out.");
      // A set emptied by the filter is disposed here and not handed back as an empty container.
      G0_CALL(label, "objDisposeAll", ulyObjDisposeAll(MappingDocs));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Each extern "C" method above has its entry here under exactly the function's name, so a renamed
// or added method needs its line changed or added as well.
METHOD_ENTRY(fepPartg3GetRelatedModels)
METHOD_ENTRY(fepPartg3GetModelsForDisplay)
METHOD_ENTRY(fepPartg3GetAndFilterModels)
METHOD_ENTRY(fepPartg3RemoveBlackBoxObjs)
METHOD_ENTRY(fepPartg3GetAllProcessFiles)
METHOD_ENTRY(fepPartg3GetProductDocuments)
METHOD_ENTRY(fepPartg3GetBlackBoxDocument)
METHOD_ENTRY(fepPartg3GetBlackBoxFiles)
METHOD_ENTRY(fepPartg3GetMappingDocs)
