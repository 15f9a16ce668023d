// g0GenWB: the documents of a part (all, or those in scope) along the pairs of relation
// class and relationship that the part's class names, the models of a document by the
// CATIA representation classes that the workbench supports, and the workbench's
// capability flags, drop filters and show-models flag, whose defaults answer fixed values.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Docs.h"
#include "fep/svr/methodentry.h"

using namespace g0docs;

extern "C" {
// Answers document and model queries by walking relations and copying whatever passes the class
// tests into sets made for the caller. Both document queries share collectDocs: one lets it fill
// the result directly, the other filters its output by scope. The model query asks the workbench
// class for its capability flags, then expands, validates and tests the related objects; the Cus
// variant forwards to it. The capability methods share one template, and a zero from them switches
// off a row of the model query's table. Longer work runs in lambdas, so that early returns still
// reach the cleanup and closing trace.
PLTstatus fepg0GenWBg3GetAllDocsOfPart(PLTconstString ClassName, ObjectPtr PartObj, ObjectPtr GenItemObj,
                                       SetOfObjects* docs, integer* mfail);
PLTstatus fepg0GenWBg3GetDocsOfPartInScope(PLTconstString ClassName, ObjectPtr PartObj, ObjectPtr GenItemObj,
                                           SetOfObjects* docs, integer* mfail);
PLTstatus fepg0GenWBg3ExpandRefs(PLTconstString classname, SetOfObjects Parts, SetOfObjects* expParts,
                                 SetOfObjects* expRels, integer* mfail);
PLTstatus fepg0GenWBg3GetAllModelsOfDoc(PLTconstString classname, ObjectPtr DocObj, ObjectPtr WorkBnchObj,
                                        SetOfObjects* modelSet, SetOfObjects* posSet, integer* mfail);
PLTstatus fepg0GenWBg3GetAllModelsOfDocCus(PLTconstString classname, PLTconstString expandInfo, ObjectPtr this_,
                                           ObjectPtr WorkBnchObj, SetOfObjects* modelSet, SetOfObjects* posSet,
                                           integer* mfail);
PLTstatus fepg0GenWBg3CatPrtSupport(PLTconstString classname, int* bCatV5Sup, integer* mfail);
PLTstatus fepg0GenWBg3CatPrdV5Support(PLTconstString classname, int* bCatPrdV5Sup, integer* mfail);
PLTstatus fepg0GenWBg3CatV5DrwSupport(PLTconstString classname, int* bCatV5DrwSup, integer* mfail);
PLTstatus fepg0GenWBg3CatV4Support(PLTconstString classname, int* bCatV4Sup, integer* mfail);
PLTstatus fepg0GenWBg3CatV5AnaSupport(PLTconstString classname, int* bCatV5Sup, integer* mfail);
PLTstatus fepg0GenWBg3CatPrdV5Workloc(PLTconstString classname, string* sCatPrdV5WL, integer* mfail);
PLTstatus fepg0GenWBg3DropAllowed(PLTconstString classname, SetOfObjects DroppedItems, integer* allowed,
                                  integer* mfail);
PLTstatus fepg0GenWBg3FilterAllowedItems(PLTconstString classname, SetOfObjects* DroppedItems, integer* mfail);
PLTstatus fepg0GenWBg3GetShowModelsFlag(PLTconstString classname, PLTconstString showModelFlag, int* bShow,
                                        integer* mfail);
}

namespace {

const char kUnit[] = "g0GenWB";

// The related objects of the part that are documents, along every pair of the part
// class's g4RelsC, as copies in the order of the pairs; `prdDocClass` names the one class
// whose exact members are left out (none: every document is taken).
PLTstatus collectDocs(const char* label, PLTconstString wbClass, ObjectPtr part, const char* docClass,
                      const char* prdDocClass, SetOfObjects docs, const char* addTrace, integer* mfail) {
  // Both string sets are filled by g7GetExpandRelations and belong to this function, which
  // destroys them after the lambda, whichever step ended it.
  SetOfStrings relClasses = nullptr, relships = nullptr;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "g7GetExpandRelations", g7GetExpandRelations(attr(part, "Class"), &relClasses, &relships, mfail));
    // Entry p of one set belongs to entry p of the other, so the walk stops at the shorter one:
    // three classes with two relationships give two expansions.
    for (int p = 0; p < low_set_size(relClasses) && p < low_set_size(relships); ++p) {
      // Declared inside the loop so that each pair starts with empty holders and no object of the
      // previous pair is tested again.
      Objs objs, rels;
      G0_STEP(label, "g3ExpandRelsOfPart",
              _g3ExpandRelsOfPart(wbClass, 0, wbClass, part, low_set_get_str(relClasses, p),
                                  low_set_get_str(relships, p), objs.out(), rels.out(), mfail));
      for (int i = 0; i < objs.size(); ++i) {
        ObjectPtr o = objs.at(i);
        const char* cls = attr(o, "Class");
        // The exclusion compares the exact class name, so subclasses of prdDocClass stay. It is
        // off when both constants name one class, as it would otherwise drop every plain document.
        // With docClass Doc and prdDocClass PrdDoc, a PrdDoc object is skipped; with both set to
        // Doc, a Doc object is kept.
        const bool exactPrd = prdDocClass && same(cls, prdDocClass) && !same(prdDocClass, docClass);
        // A related object of another class is no error: it is traced and skipped, and the walk
        // goes on with the next one.
        if (!isUnderParent(cls, docClass) || exactPrd) {
          feput_trace(label, "Object has unexpected class.");
          continue;
        }
        // The expanded objects belong to this pass of the loop, so the result gets copies.
        // Documents added before a failing step stay in docs, and the caller then sees the error
        // status beside a partly filled set.
        G0_STEP(label, "addCopy", addCopy(label, o, docs, addTrace, mfail));
      }
    }
    return 0;
  };
  PLTstatus st = steps();
  low_set_destroy(&relClasses);
  low_set_destroy(&relships);
  return st;
}

// The presets of the capability defaults: argument checks, the answer, mfail 0.
template <typename T>
PLTstatus answer(const char* func, PLTconstString cls, T* out, const char* outName, T value, integer* mfail) {
  // The check comes first because out and mfail are written right after it; on a null argument
  // neither is touched and the error status alone tells the caller.
  PLTstatus dstat = Args(func, kUnit).need(cls, "classname").need(out, outName).need(mfail, "mfail").result();
  if (dstat) return dstat;
  *out = value;
  *mfail = 0;
  return 0;
}

// The representation classes of the workbench in the order they are tested; the CGM
// class comes last and is tested against the platform's CGM class.
struct Repr {
  // Name of the constant that getConstant looks up in the workbench's class.
  const char* constant;
  // Trace format with exactly one %s, which receives the value or the word Null.
  const char* trace;
  // Nonzero means the class takes part in the test. Rows preset to 1 are tested without asking;
  // four of the rows preset to 0 are overwritten by the support calls.
  int flag;
  // Class name that the constant gave; it can be empty, and such a row accepts nothing.
  Str value;
};

}  // namespace

// Leaves out documents whose class is exactly the g4PrdDocClassC constant, which the scoped query
// below does not do. GenItemObj plays no part here. The set is created before the first step, so
// after the argument check the caller has a set to dispose of even when a step fails.
extern "C" PLTstatus fepg0GenWBg3GetAllDocsOfPart(PLTconstString ClassName, ObjectPtr PartObj, ObjectPtr GenItemObj,
                                                  SetOfObjects* docs, integer* mfail) {
  (void)GenItemObj;
  static const char label[] = "g0GenWB:g3GetAllDocsOfPart";
  PLTstatus dstat = Args("fepg0GenWBg3GetAllDocsOfPart", kUnit)
                        .need(ClassName, "ClassName")
                        .need(PartObj, "this")
                        .need(docs, "docs")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *docs = low_set_create(4);
  Str docClass, prdDocClass;
  auto body = [&]() -> PLTstatus {
    // meta() gives no status of its own, so a missing default meta is turned into PLT_ERR_ARG
    // before any class is looked up.
    G0_CALL(label, "oiMetaGetDefaultMeta", meta() ? 0 : PLT_ERR_ARG);
    G0_CALL(label, "g7fepGetConstant g4DocClassC", getConstant(ClassName, "g4DocClassC", docClass));
    G0_CALL(label, "g7fepGetConstant g4PrdDocClassC", getConstant(ClassName, "g4PrdDocClassC", prdDocClass));
    return collectDocs(label, ClassName, PartObj, docClass.c(), prdDocClass.c(), *docs, "ERROR IN setAdd docs", mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Works in two stages: collectDocs gathers every document of the part into an intermediate set,
// then those that docScope accepts are copied a second time into the caller's set. The
// intermediate set keeps documents outside the scope from ever appearing in docs.
extern "C" PLTstatus fepg0GenWBg3GetDocsOfPartInScope(PLTconstString ClassName, ObjectPtr PartObj,
                                                      ObjectPtr GenItemObj, SetOfObjects* docs, integer* mfail) {
  static const char label[] = "g0GenWB:g3GetDocsOfPartInScope";
  PLTstatus dstat = Args("fepg0GenWBg3GetDocsOfPartInScope", kUnit)
                        .need(ClassName, "ClassName")
                        .need(PartObj, "this")
                        .need(docs, "docs")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *docs = low_set_create(4);
  Objs found;
  // collectDocs adds to a set that must already exist, so it is created here and not left to the
  // callee.
  found.p = low_set_create(4);
  Str docClass;
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "oiMetaGetDefaultMeta", meta() ? 0 : PLT_ERR_ARG);
    G0_CALL(label, "g7fepGetConstant g4DocClassC", getConstant(ClassName, "g4DocClassC", docClass));
    // The null in place of a product document class turns the exact-class exclusion off, so only
    // docClass decides.
    G0_STEP(label, "collectDocs",
            collectDocs(label, ClassName, PartObj, docClass.c(), nullptr, found.p, "ERROR IN setAdd relDocObjs", mfail));
    for (int i = 0; i < found.size(); ++i) {
      ObjectPtr doc = found.at(i);
      // An empty entry ends the whole walk with status 0 and keeps the documents accepted so far,
      // whereas a document out of scope is merely passed over.
      if (!doc) {
        feput_trace(label, "Document does not exist");
        return 0;
      }
      // Both flags start at 1, so one that docScope leaves unset counts as in scope. Both must be
      // 1 afterwards: 1 and 0 skips the document.
      integer inScope1 = 1, inScope2 = 1;
      G0_STEP(label, "docScope", docScope(label, doc, GenItemObj, &inScope1, &inScope2, mfail));
      if (inScope1 != 1 || inScope2 != 1) {
        feput_trace(label, "Document is not in scope");
        continue;
      }
      feput_trace(label, "Document is in scope");
      G0_STEP(label, "addCopy", addCopy(label, doc, *docs, "ERROR IN low_set_add newDocObj", mfail));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The default expands nothing: Parts is only checked for null, and both results are null sets with
// status 0. A caller has to take null as no references, not as a failure.
extern "C" PLTstatus fepg0GenWBg3ExpandRefs(PLTconstString classname, SetOfObjects Parts, SetOfObjects* expParts,
                                            SetOfObjects* expRels, integer* mfail) {
  PLTstatus dstat = Args("fepg0GenWBg3ExpandRefs", kUnit)
                        .need(classname, "classname")
                        .need(Parts, "Parts")
                        .need(expParts, "expParts")
                        .need(expRels, "expRels")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *expParts = nullptr;
  *expRels = nullptr;
  *mfail = 0;
  return 0;
}

// Gathers the models attached to DocObj as copies in modelSet; posSet is null on every path past
// the argument check. The constants and flags come from the class of WorkBnchObj, not from
// classname. All of them are fetched before the first relation is queried, since each model is
// tested against the whole table.
extern "C" PLTstatus fepg0GenWBg3GetAllModelsOfDoc(PLTconstString classname, ObjectPtr DocObj, ObjectPtr WorkBnchObj,
                                                   SetOfObjects* modelSet, SetOfObjects* posSet, integer* mfail) {
  static const char label[] = "g0GenWB:g3GetAllModelsOfDoc";
  PLTstatus dstat = Args("fepg0GenWBg3GetAllModelsOfDoc", kUnit)
                        .need(classname, "classname")
                        .need(DocObj, "DocObj")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(modelSet, "modelSet")
                        .need(posSet, "posSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *modelSet = low_set_create(2);
  *posSet = nullptr;
  // Table order; the CGM entry last. Flags of V4, V5, drawings and analyses are asked.
  Repr repr[8] = {{"g0ReprCatV4C", "sReprCatV4:%s", 0, {}},       {"g0ReprCatV5C", "sReprCatV5:%s", 0, {}},
                  {"g0ReprCatV5DrwC", "sReprCatV5Drw:%s", 0, {}}, {"g0ReprCatV5CgrC", "sReprCatV5Cgr:%s", 1, {}},
                  {"g0ReprCatV5ArcC", "sReprCatV5Arc:%s", 1, {}}, {"g0ReprCatV5RepC", "sReprCatV5Rep:%s", 1, {}},
                  {"g0ReprCatV5AnaC", "sReprCatV5Ana:%s", 0, {}}, {"g0ReprCatV5CgmC", "sReprCatV5Cgm:%s", 1, {}}};
  // Row 7 is kept out of the loop over the first seven rows and handled by its own branch, which
  // uses its constant and trace text but not its flag.
  Repr& cgm = repr[7];
  SetOfStrings relClasses = nullptr, relships = nullptr;
  // Both holders outlive the loops and are reused, so each is reset before its address is handed
  // out again.
  Obj context, dynCgm;
  auto body = [&]() -> PLTstatus {
    const char* wbClass = attr(WorkBnchObj, "Class");
    // The numbers are rows of the table. Each value lands in its own row, so fetching 7 before 6
    // changes only which missing constant is reported first, not how models are tested.
    for (int k : {0, 1, 2, 3, 4, 5, 7, 6})
      G0_CALL(label, "g7fepGetConstant", getConstant(wbClass, repr[k].constant, repr[k].value));
    string swbclass = nullptr;
    G0_CALL(label, "objGetAttribute WkBnchObj Class", objGetAttribute(WorkBnchObj, "Class", &swbclass));
    // These four calls go to the workbench's class, so a class with its own answer can switch a
    // row on. With the defaults at the end of this file rows 0, 1, 2 and 6 stay 0, and only rows
    // 3, 4 and 5 are tested.
    G0_STEP(label, "g3CatV5DrwSupport", _g3CatV5DrwSupport(swbclass, 0, swbclass, &repr[2].flag, mfail));
    G0_STEP(label, "g3CatV4Support", _g3CatV4Support(swbclass, 0, swbclass, &repr[0].flag, mfail));
    G0_STEP(label, "g3CatPrtSupport", _g3CatPrtSupport(swbclass, 0, swbclass, &repr[1].flag, mfail));
    G0_STEP(label, "g3CatV5AnaSupport", _g3CatV5AnaSupport(swbclass, 0, swbclass, &repr[6].flag, mfail));
    G0_STEP(label, "g7GetExpandRelations", g7GetExpandRelations(attr(DocObj, "Class"), &relClasses, &relships, mfail));
    feput_trace(label, "size (g0RelsOfDoc)= [%d]", low_set_size(relClasses));
    for (int r = 0; r < low_set_size(relClasses); ++r) {
      const char* rel = low_set_get_str(relClasses, r);
      const char* relship = low_set_get_str(relships, r);
      Objs tmpRels, tmpObjs;
      G0_STEP(label, "QueryObjectRelation",
              _QueryObjectRelation(rel, 0, rel, DocObj, 1, 0, nullptr, tmpRels.out(), mfail));
      // The second query takes the found relations as input, so it is left out when the first
      // returned no set.
      if (tmpRels.p)
        G0_STEP(label, "QueryRelationObject",
                _QueryRelationObject(rel, 0, rel, tmpRels.p, 2, 0, 1, nullptr, tmpObjs.out(), mfail));
      if (tmpObjs.p) {
        context.reset();
        G0_STEP(label, "SetUpContext",
                _SetUpContext(attr(DocObj, "Class"), 0, attr(DocObj, "Class"), DocObj, context.out(), mfail));
        // The validation needs the document's context, and it receives both sets by address so
        // that it can change them in place.
        if (context.p)
          G0_STEP(label, "ValidateExpObjsCtxt",
                  _ValidateExpObjsCtxt(rel, 0, rel, relship, context.p, tmpObjs.out(), tmpRels.out(), mfail));
      }
      // Counted only after the validation, because that call may have altered or replaced the set.
      const int numOfObjs = tmpObjs.size();
      feput_trace(label, "numOfObjs= [%d]", numOfObjs);
      if (numOfObjs == 0) feput_trace(label, "no attached items");
      for (int i = 0; i < numOfObjs; ++i) {
        ObjectPtr model = tmpObjs.at(i);
        const char* cls = attr(model, "Class");
        bool copyObj = false;
        // One matching row is enough. A match never gets undone in this loop, so the order of the
        // rows does not affect the result.
        for (int k = 0; k < 7; ++k) {
          if (!repr[k].flag) continue;
          feput_trace(label, repr[k].trace, repr[k].value.c() ? repr[k].value.c() : "Null");
          // A constant without a value names no class and accepts no model.
          if (repr[k].value.c() && *repr[k].value.c() && isUnderParent(cls, repr[k].value.c())) copyObj = true;
        }
        feput_trace(label, cgm.trace, cgm.value.c() ? cgm.value.c() : "Null");
        // A CGM object overrides whatever the table decided. If CGM is not enabled the model is
        // dropped even when a row matched; if it is, a new item of the class named by row 7 takes
        // its place, with the model set as its source object.
        if (isUnderParent(cls, "CGM")) {
          int cgmEnabled = 0;
          G0_STEP(label, "g7IsCgmEnabled", g7IsCgmEnabled(&cgmEnabled, mfail));
          copyObj = false;
          if (cgmEnabled == 1) {
            dynCgm.reset();
            G0_STEP(label, "ConstructItem", _ConstructItem(cgm.value.c(), 0, cgm.value.c(), dynCgm.out(), mfail));
            G0_STEP(label, "g3SetSourceObject", _g3SetSourceObjectAtClass(nullptr, 0, dynCgm.p, model, mfail));
            // From here model points into dynCgm, which is reset for the next CGM object, so the
            // copy below must be made in this same pass.
            model = dynCgm.p;
            copyObj = true;
          }
        }
        if (!copyObj) continue;
        ObjectPtr copy = nullptr;
        G0_CALL(label, "objCopy DataItmObj", objCopy(model, &copy));
        // A negative result means the set did not take the copy, so it is disposed of here before
        // PLT_ERR_ARG is given; otherwise nobody would own it.
        G0_CALL(label, "low_set_add", low_set_add(*modelSet, copy) < 0 ? (objDispose(copy), PLT_ERR_ARG) : 0);
      }
    }
    return 0;
  };
  dstat = body();
  low_set_destroy(&relClasses);
  low_set_destroy(&relships);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Default of the variant with an expand text: expandInfo is only traced and may be null. The
// result is that of g3GetAllModelsOfDoc, called through classname so that a class with its own
// version of that method is honoured.
extern "C" PLTstatus fepg0GenWBg3GetAllModelsOfDocCus(PLTconstString classname, PLTconstString expandInfo,
                                                      ObjectPtr this_, ObjectPtr WorkBnchObj, SetOfObjects* modelSet,
                                                      SetOfObjects* posSet, integer* mfail) {
  static const char label[] = "g0GenWB:g3GetAllModelsOfDocCus";
  PLTstatus dstat = Args("fepg0GenWBg3GetAllModelsOfDocCus", kUnit)
                        .need(classname, "classname")
                        .need(this_, "this")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(modelSet, "modelSet")
                        .need(posSet, "posSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  feput_trace(label, "expandInfo:%s", expandInfo ? expandInfo : "Null");
  dstat = _g3GetAllModelsOfDoc(classname, 0, classname, this_, WorkBnchObj, modelSet, posSet, mfail);
  if (dstat) feput_trace_failed(label, "g3GetAllModelsOfDoc");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Decides row 1 (g0ReprCatV5C) of the model query; the default 0 leaves that row untested.
extern "C" PLTstatus fepg0GenWBg3CatPrtSupport(PLTconstString classname, int* bCatV5Sup, integer* mfail) {
  return answer("fepg0GenWBg3CatPrtSupport", classname, bCatV5Sup, "bCatV5Sup", 0, mfail);
}

// Unlike its neighbours, this flag is not asked by the model query above.
extern "C" PLTstatus fepg0GenWBg3CatPrdV5Support(PLTconstString classname, int* bCatPrdV5Sup, integer* mfail) {
  return answer("fepg0GenWBg3CatPrdV5Support", classname, bCatPrdV5Sup, "bCatPrdV5Sup", 0, mfail);
}

// Decides row 2 (g0ReprCatV5DrwC) of the model query.
extern "C" PLTstatus fepg0GenWBg3CatV5DrwSupport(PLTconstString classname, int* bCatV5DrwSup, integer* mfail) {
  return answer("fepg0GenWBg3CatV5DrwSupport", classname, bCatV5DrwSup, "bCatV5DrwSup", 0, mfail);
}

// Decides row 0 (g0ReprCatV4C) of the model query.
extern "C" PLTstatus fepg0GenWBg3CatV4Support(PLTconstString classname, int* bCatV4Sup, integer* mfail) {
  return answer("fepg0GenWBg3CatV4Support", classname, bCatV4Sup, "bCatV4Sup", 0, mfail);
}

// Decides row 6 (g0ReprCatV5AnaC) of the model query.
extern "C" PLTstatus fepg0GenWBg3CatV5AnaSupport(PLTconstString classname, int* bCatV5Sup, integer* mfail) {
  return answer("fepg0GenWBg3CatV5AnaSupport", classname, bCatV5Sup, "bCatV5Sup", 0, mfail);
}

extern "C" PLTstatus fepg0GenWBg3CatPrdV5Workloc(PLTconstString classname, string* sCatPrdV5WL, integer* mfail) {
  // The template argument is spelled out because nullptr alone would not deduce to string. The
  // answer is a null string with status 0, so callers must test it before reading.
  return answer<string>("fepg0GenWBg3CatPrdV5Workloc", classname, sCatPrdV5WL, "sCatPrdV5WL", nullptr, mfail);
}

extern "C" PLTstatus fepg0GenWBg3DropAllowed(PLTconstString classname, SetOfObjects DroppedItems, integer* allowed,
                                             integer* mfail) {
  (void)DroppedItems;
  // The explicit integer makes the literal 1 convert to the type of the out parameter. Answering 1
  // lets g3SetDroppedOnGenWB go on to its filter step.
  return answer<integer>("fepg0GenWBg3DropAllowed", classname, allowed, "allowed", 1, mfail);
}

// Leaves the set and the pointer to it unchanged, by which g3SetDroppedOnGenWB recognises that it
// still holds the caller's set and must not dispose of it.
extern "C" PLTstatus fepg0GenWBg3FilterAllowedItems(PLTconstString classname, SetOfObjects* DroppedItems,
                                                    integer* mfail) {
  // The set itself is checked as well as the pointer to it. The conditional is needed because the
  // whole chain is evaluated even when DroppedItems is null, and a plain dereference would then
  // crash.
  PLTstatus dstat = Args("fepg0GenWBg3FilterAllowedItems", kUnit)
                        .need(classname, "classname")
                        .need(DroppedItems, "DroppedItems")
                        .need(DroppedItems ? *DroppedItems : nullptr, "DroppedItems")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;  // every dropped item stays
  return 0;
}

extern "C" PLTstatus fepg0GenWBg3GetShowModelsFlag(PLTconstString classname, PLTconstString showModelFlag, int* bShow,
                                                   integer* mfail) {
  PLTstatus dstat = answer("fepg0GenWBg3GetShowModelsFlag", classname, bShow, "bShow", 0, mfail);
  // answer has already set the flag to 0, and its status 0 proves bShow is not null. Only the
  // exact text 1 turns the flag on: a null pointer, 01 or true leave it at 0.
  if (dstat == 0 && showModelFlag && std::string(showModelFlag) == "1") *bShow = 1;
  return dstat;
}

METHOD_ENTRY(fepg0GenWBg3GetAllDocsOfPart)
METHOD_ENTRY(fepg0GenWBg3GetDocsOfPartInScope)
METHOD_ENTRY(fepg0GenWBg3ExpandRefs)
METHOD_ENTRY(fepg0GenWBg3GetAllModelsOfDoc)
METHOD_ENTRY(fepg0GenWBg3GetAllModelsOfDocCus)
METHOD_ENTRY(fepg0GenWBg3CatPrtSupport)
METHOD_ENTRY(fepg0GenWBg3CatPrdV5Support)
METHOD_ENTRY(fepg0GenWBg3CatV5DrwSupport)
METHOD_ENTRY(fepg0GenWBg3CatV4Support)
METHOD_ENTRY(fepg0GenWBg3CatPrdV5Workloc)
METHOD_ENTRY(fepg0GenWBg3CatV5AnaSupport)
METHOD_ENTRY(fepg0GenWBg3DropAllowed)
METHOD_ENTRY(fepg0GenWBg3FilterAllowedItems)
METHOD_ENTRY(fepg0GenWBg3GetShowModelsFlag)
