// g0GenWB: the assembly queries a site may replace: the parts one assembly or a set of
// assemblies uses (in the context of the assembly, components and refused members left
// out, OSC items filtered), their customer layers, the objects a part reaches through a
// relationship, the assemblies that use given parts, and the relation a workbench object
// stands for.
#include <string>

#include "fep/feputil/g7Funcs.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepg0GenWBg3GetPartsInAssembly(PLTconstString classname, ObjectPtr assObj, SetOfObjects* partsInAss,
                                         SetOfObjects* partRels, integer* mfail);
PLTstatus fepg0GenWBg3GetPartsInAssemblyCu(PLTconstString classname, PLTconstString expandInfo, ObjectPtr assObj,
                                           SetOfObjects* partsInAss, SetOfObjects* partRels, integer* mfail);
PLTstatus fepg0GenWBg3GetPartsInAssSetInt(PLTconstString classname, SetOfObjects assObjSet, PLTconstString relclass,
                                          PLTconstString relship, SetOfObjects* partsInAss, SetOfObjects* partRels,
                                          integer* mfail);
PLTstatus fepg0GenWBg3GetPartsInAssSet(PLTconstString classname, SetOfObjects assObjSet, SetOfObjects* partsInAss,
                                       SetOfObjects* partRels, integer* mfail);
PLTstatus fepg0GenWBg3GetPartsInAssSetCus(PLTconstString classname, PLTconstString expandInfo,
                                          SetOfObjects assObjSet, SetOfObjects* partsInAss, SetOfObjects* partRels,
                                          integer* mfail);
PLTstatus fepg0GenWBg3ExpandRelsOfPart(PLTconstString ClassName, ObjectPtr this_, PLTconstString relClass,
                                       PLTconstString relShip, SetOfObjects* objects, SetOfObjects* relations,
                                       integer* mfail);
PLTstatus fepg0GenWBg3ExpandRefsCus(PLTconstString classname, SetOfObjects Parts, SetOfObjects* expParts,
                                    SetOfObjects* expRels, integer* mfail);
PLTstatus fepg0GenWBg3GetParentParts(PLTconstString classname, SetOfObjects sourcePartSet,
                                     SetOfObjects* currentExpandObjSet, SetOfObjects* currentExpandRelObjSet,
                                     integer* mfail);
PLTstatus fepg0GenWBg3GetRelevantRelOBID(PLTconstString className, ObjectPtr this_, string* relationOBID,
                                         integer* mfail);
}

namespace {

const char kUnit[] = "g0GenWB";
// This relation class is used in both directions: the assembly queries follow it with kUses from
// an assembly to its parts, and g3GetParentParts follows it with "AssembliesWherePartIsUsed" from
// parts to their assemblies.
const char kRevRev[] = "AsRevRev";
const char kUses[] = "PartsInAssembly";

// The argument check of the part queries: the receiving class, the assembly or set, both
// result sets and mfail.
PLTstatus queryArgs(const char* func, const char* classname, const void* in, const char* inName,
                    SetOfObjects* partsInAss, SetOfObjects* partRels, integer* mfail) {
  // The input travels as a plain pointer, so the same check serves a single object and a set;
  // inName is the name it is checked under. Only null is tested: a set that exists but is empty
  // gets through, and the queries have to cope with it.
  return Args(func, kUnit)
      .need(classname, "classname")
      .need(in, inName)
      .need(partsInAss, "partsInAss")
      .need(partRels, "partRels")
      .need(mfail, "mfail")
      .result();
}

// Removes the OSC items and their relations from a result pair.
PLTstatus filterOsc(const char* label, SetOfObjects* objs, SetOfObjects* rels, integer* mfail) {
  feput_trace(label, "Filter out OSC items and rels ..");
  // Both sets go in by address and may come back changed, so callers filter last and read the sets
  // only afterwards.
  G0_STEP(label, "g7FilterOSCItemsAndRels", g7FilterOSCItemsAndRels(objs, rels, mfail));
  return 0;
}

// The expansion in a context and its validation there; none without a context.
PLTstatus expandInContext(const char* label, const char* relclass, const char* relship, SetOfObjects expandObjs,
                          ObjectPtr ctx, SetOfObjects* partsInAss, SetOfObjects* partRels, integer* mfail) {
  // Without a context the status is 0 and both sets stay as the caller passed them. The caller
  // cannot tell this from an expansion that found nothing.
  if (!ctx) return 0;
  // relclass serves twice, as the class the message is sent to and as its class argument. All
  // members of expandObjs are expanded in one call under the one ctx.
  G0_STEP(label, "ExpSetForUses",
          _ExpSetForUses(relclass, 0, relclass, expandObjs, relship, nullptr, ctx, 1, partsInAss, partRels, mfail));
  // The validation works on the result pair itself, so it needs a parts set to exist. When the
  // expansion leaves *partsInAss null there is nothing to check and the step is left out.
  if (*partsInAss)
    G0_STEP(label, "ValidateExpObjsCtxt",
            _ValidateExpObjsCtxt(relclass, 0, relclass, relship, ctx, partsInAss, partRels, mfail));
  return 0;
}

// The relation's OBID behind an object attribute; false when the attribute is null.
PLTstatus relationObidIn(const char* label, ObjectPtr obj, const char* name, std::string* obid, bool* found) {
  // Starts as null, so the attribute counts as set only when objIsAttributeNull says so.
  int isNull = 1;
  G0_CALL(label, "objIsAttributeNull", objIsAttributeNull(obj, name, &isNull));
  *found = !isNull;
  // *obid is untouched here; *found, already false, tells the caller to try its next source.
  if (isNull) return 0;
  ObjectPtr rel = nullptr;
  G0_CALL(label, "objGetObject", objGetObject(obj, name, &rel));
  // A relation without an OBID gives an empty string while *found stays true. The search in
  // g3GetRelevantRelOBID then ends with "" and does not go on to the next attribute.
  const char* id = attr(rel, "OBID");
  *obid = id ? id : "";
  return 0;
}

}  // namespace

// Expands one assembly: component test, context, validation in that context, expansion, OSC
// filter. The two result sets are not reset here, and the early returns leave them alone, so the
// caller must pass them in initialised, normally to null.
extern "C" PLTstatus fepg0GenWBg3GetPartsInAssembly(PLTconstString classname, ObjectPtr assObj,
                                                    SetOfObjects* partsInAss, SetOfObjects* partRels, integer* mfail) {
  static const char label[] = "g0GenWB:g3GetPartsInAssembly";
  // The check comes before the trace and before *mfail is cleared, because mfail itself may be
  // null. A call refused here leaves no start or end line in the trace.
  PLTstatus dstat = queryArgs("fepg0GenWBg3GetPartsInAssembly", classname, assObj, "assObj", partsInAss, partRels, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj ctx;
  Shell assObjSet;
  // The work sits in a lambda so that its early returns, including those for skipped assemblies,
  // still pass through the one feput_trace_end below.
  auto body = [&]() -> PLTstatus {
    int component = 0;
    G0_STEP(label, "x3IsComponent", _x3IsComponentAtClass(nullptr, 0, assObj, &component, mfail));
    // A component is answered with status 0 and no expansion, before any context is set up for it.
    if (component) {
      feput_trace(label, "Catia Component -> Expand skipped");
      return 0;
    }
    const char* cls = attr(assObj, "Class");
    // The context is built from the assembly itself and must exist before the next call, which
    // validates the assembly against it.
    G0_STEP(label, "SetUpContext", _SetUpContext(cls, 0, cls, assObj, ctx.out(), mfail));
    // The refusal arrives in *mfail and not in the status, so *mfail has to be read straight after
    // this call and cleared before returning; otherwise the caller would take a skipped assembly
    // for a failed query.
    G0_CALL(label, "g3ValidateForExpand", _g3ValidateForExpandAtClass(nullptr, 0, assObj, ctx.p, mfail));
    if (*mfail) {  // a refusal is no failure: nothing is expanded
      feput_trace(label, "ValidateForExpandCtxt failed -> Expand skipped");
      *mfail = 0;
      return 0;
    }
    // The expansion takes a set, so the single assembly is wrapped in a set of one.
    G0_CALL(label, "ulyAddObjectToSet", ulyAddObjectToSet(assObjSet.out(), assObj));
    G0_STEP(label, "expand",
            expandInContext(label, kRevRev, kUses, assObjSet.p, ctx.p, partsInAss, partRels, mfail));
    // Runs even when no context came back and nothing was expanded.
    return filterOsc(label, partsInAss, partRels, mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The customer layer over g3GetPartsInAssembly. In this body expandInfo is only traced, and null
// is accepted for it; it has no influence on the result.
extern "C" PLTstatus fepg0GenWBg3GetPartsInAssemblyCu(PLTconstString classname, PLTconstString expandInfo,
                                                      ObjectPtr assObj, SetOfObjects* partsInAss,
                                                      SetOfObjects* partRels, integer* mfail) {
  static const char label[] = "g0GenWB:g3GetPartsInAssemblyCu";
  PLTstatus dstat = queryArgs("fepg0GenWBg3GetPartsInAssemblyCu", classname, assObj, "assObj", partsInAss, partRels, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  feput_trace(label, "expandInfo:%s", expandInfo ? expandInfo : "");
  // Sent as a message under the fixed class "g0GenWB", so classname is checked for null but does
  // not choose the receiver. The sets are passed on as they came, so they must be initialised here
  // too.
  dstat = _g3GetPartsInAssembly("g0GenWB", 0, "g0GenWB", assObj, partsInAss, partRels, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The set query with free choice of relation class and relationship; g3GetPartsInAssSet calls it
// with the usual pair. Unlike the single query it resets both sets itself, so an input without an
// expandable member ends with status 0.
extern "C" PLTstatus fepg0GenWBg3GetPartsInAssSetInt(PLTconstString classname, SetOfObjects assObjSet,
                                                     PLTconstString relclass, PLTconstString relship,
                                                     SetOfObjects* partsInAss, SetOfObjects* partRels,
                                                     integer* mfail) {
  static const char label[] = "g0GenWB:g3GetPartsInAssSetInt";
  PLTstatus dstat = Args("fepg0GenWBg3GetPartsInAssSetInt", kUnit)
                        .need(classname, "classname")
                        .need(assObjSet, "assObjSet")
                        .need(relclass, "relclass")
                        .need(relship, "relship")
                        .need(partsInAss, "partsInAss")
                        .need(partRels, "partRels")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  Shell expandObjs;
  // One more than the input size, so an empty input still asks for a size of 1 and not 0.
  expandObjs.p = low_set_create(low_set_size(assObjSet) + 1);
  *partsInAss = nullptr;
  *partRels = nullptr;
  *mfail = 0;
  Obj ctx;
  auto body = [&]() -> PLTstatus {
    // Members are visited from the last index down: with three members the order is 2, 1, 0.
    // Components and refused members are passed over one by one, so a single one of them does not
    // stop the others. With members A, B and C where B is a component, only C and A reach
    // expandObjs.
    for (int i = low_set_size(assObjSet) - 1; i >= 0; --i) {
      ObjectPtr member = static_cast<ObjectPtr>(low_set_get(assObjSet, i));
      if (!member) continue;
      int component = 0;
      G0_STEP(label, "x3IsComponent", _x3IsComponentAtClass(nullptr, 0, member, &component, mfail));
      if (component) {
        feput_trace(label, "Catia Component -> no Expand");
        continue;
      }
      // No context is passed, unlike in the single query: the context is made further down from a
      // member that has already been accepted, so none exists yet.
      G0_CALL(label, "g3ValidateForExpand", _g3ValidateForExpandAtClass(nullptr, 0, member, nullptr, mfail));
      // *mfail must be cleared before the next member; left set, one refusal would be carried into
      // the following calls and could be returned as the answer for the whole set.
      if (*mfail) {
        feput_trace(label, "g3ValidateForExpand failed -> no Expand");
        *mfail = 0;
        continue;
      }
      // A member that cannot be added ends the whole query with an error, so that a result with
      // parts missing is not returned as complete.
      if (low_set_add(expandObjs.p, member) < 0) return PLT_ERR_ARG;
    }
    // Entry 0 is read next, so the set must not be empty. If every member was skipped, both result
    // sets are still null at the filter below.
    if (low_set_size(expandObjs.p) > 0) {
      ObjectPtr first = static_cast<ObjectPtr>(low_set_get(expandObjs.p, 0));
      const char* cls = attr(first, "Class");
      // One context serves the whole set, built from the first collected member and its class; the
      // remaining members are expanded in that same context.
      G0_STEP(label, "SetUpContext", _SetUpContext(cls, 0, cls, first, ctx.out(), mfail));
      G0_STEP(label, "expand",
              expandInContext(label, relclass, relship, expandObjs.p, ctx.p, partsInAss, partRels, mfail));
    }
    return filterOsc(label, partsInAss, partRels, mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Fixes the relation class and relationship and leaves the work to g3GetPartsInAssSetInt.
// Component, validation and OSC rules are therefore changed there, not here.
extern "C" PLTstatus fepg0GenWBg3GetPartsInAssSet(PLTconstString classname, SetOfObjects assObjSet,
                                                  SetOfObjects* partsInAss, SetOfObjects* partRels, integer* mfail) {
  static const char label[] = "g0GenWB:g3GetPartsInAssSet";
  PLTstatus dstat = queryArgs("fepg0GenWBg3GetPartsInAssSet", classname, assObjSet, "assObjSet", partsInAss, partRels, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *partsInAss = nullptr;
  *partRels = nullptr;
  *mfail = 0;
  dstat = _g3GetPartsInAssSetInt(classname, 0, classname, assObjSet, kRevRev, kUses, partsInAss, partRels, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The customer layer for sets. The chain runs from here through g3GetPartsInAssSet to
// g3GetPartsInAssSetInt; expandInfo ends here, as the next message has no argument for it.
extern "C" PLTstatus fepg0GenWBg3GetPartsInAssSetCus(PLTconstString classname, PLTconstString expandInfo,
                                                     SetOfObjects assObjSet, SetOfObjects* partsInAss,
                                                     SetOfObjects* partRels, integer* mfail) {
  static const char label[] = "g0GenWB:g3GetPartsInAssSetCus";
  PLTstatus dstat = queryArgs("fepg0GenWBg3GetPartsInAssSetCus", classname, assObjSet, "assObjSet", partsInAss, partRels, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  feput_trace(label, "expandInfo:%s", expandInfo ? expandInfo : "");
  // Here the caller's classname is the receiver, in contrast to g3GetPartsInAssemblyCu, which
  // sends to a fixed class. The result sets are reset by the called method.
  dstat = _g3GetPartsInAssSet(classname, 0, classname, assObjSet, partsInAss, partRels, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// A plain expansion of one object along a relationship the caller names. It does none of the
// component test, context, validation or OSC filtering of the assembly queries, so callers get the
// answer of ExpandObject as it is.
extern "C" PLTstatus fepg0GenWBg3ExpandRelsOfPart(PLTconstString ClassName, ObjectPtr this_, PLTconstString relClass,
                                                  PLTconstString relShip, SetOfObjects* objects,
                                                  SetOfObjects* relations, integer* mfail) {
  static const char label[] = "g0GenWB:g3ExpandRelsOfPart";
  PLTstatus dstat = Args("fepg0GenWBg3ExpandRelsOfPart", kUnit)
                        .need(ClassName, "ClassName")
                        .need(this_, "this")
                        .need(relClass, "relClass")
                        .need(relShip, "relShip")
                        .need(objects, "objects")
                        .need(relations, "relations")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *objects = nullptr;
  *relations = nullptr;
  dstat = _ExpandObject(relClass, 0, relClass, this_, relShip, objects, relations, mfail);
  // Only a nonzero status is traced as a failure. A refusal in *mfail shows up just in the end
  // line and is left for the caller to test.
  if (dstat) feput_trace_failed(label, "ExpandObject");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The customer layer over g3ExpandRefs: it resets the outputs, forwards the set of parts and
// returns the status and *mfail unchanged.
extern "C" PLTstatus fepg0GenWBg3ExpandRefsCus(PLTconstString classname, SetOfObjects Parts, SetOfObjects* expParts,
                                               SetOfObjects* expRels, integer* mfail) {
  static const char label[] = "g0GenWB:g3ExpandRefsCus";
  PLTstatus dstat = Args("fepg0GenWBg3ExpandRefsCus", kUnit)
                        .need(classname, "classname")
                        .need(Parts, "Parts")
                        .need(expParts, "expParts")
                        .need(expRels, "expRels")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *expParts = nullptr;
  *expRels = nullptr;
  *mfail = 0;
  dstat = _g3ExpandRefs(classname, 0, classname, Parts, expParts, expRels, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The reverse of the assembly queries: from parts to the assemblies that use them. Both result
// sets are handed on without being reset, so the caller must initialise them.
extern "C" PLTstatus fepg0GenWBg3GetParentParts(PLTconstString classname, SetOfObjects sourcePartSet,
                                                SetOfObjects* currentExpandObjSet,
                                                SetOfObjects* currentExpandRelObjSet, integer* mfail) {
  static const char label[] = "g0GenWB:g3GetParentParts";
  PLTstatus dstat = Args("fepg0GenWBg3GetParentParts", kUnit)
                        .need(classname, "classname")
                        .need(sourcePartSet, "sourcePartSet")
                        .need(currentExpandObjSet, "currentExpandObjSet")
                        .need(currentExpandRelObjSet, "currentExpandRelObjSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // The argument that carries the context in expandInContext is null here, so the search is not
  // bound to one assembly's context, and no validation or OSC filter follows.
  dstat = _ExpSetForUsdBy(kRevRev, 0, kRevRev, sourcePartSet, "AssembliesWherePartIsUsed", nullptr, nullptr, 1,
                          currentExpandObjSet, currentExpandRelObjSet, mfail);
  if (dstat) feput_trace_failed(label, "ExpSetForUsdBy");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Tries three attributes in a fixed order, FindRel, g0AssocRelObj, AssocRelationObj, and stops at
// the first that is not null. If FindRel is null and g0AssocRelObj refers to a relation with OBID
// "R1", the answer is "R1" and AssocRelationObj is not looked at.
extern "C" PLTstatus fepg0GenWBg3GetRelevantRelOBID(PLTconstString className, ObjectPtr this_, string* relationOBID,
                                                    integer* mfail) {
  static const char label[] = "g0GenWB:g3GetRelevantRelOBID";
  PLTstatus dstat = Args("fepg0GenWBg3GetRelevantRelOBID", kUnit)
                        .need(className, "className")
                        .need(this_, "this")
                        .need(relationOBID, "relationOBID")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    int nullFlag = 1;
    // FindRel holds the answer as text, whereas the other two attributes hold a relation object
    // whose OBID must be read by relationObidIn.
    G0_CALL(label, "objIsAttributeNull FindRel", objIsAttributeNull(this_, "FindRel", &nullFlag));
    // Lives only as long as the lambda runs, so the caller is given a duplicate of its text, not a
    // pointer into it.
    std::string answer;
    bool found = !nullFlag;
    if (found) answer = attr(this_, "FindRel");
    if (!found) G0_CALL(label, "g0AssocRelObj", relationObidIn(label, this_, "g0AssocRelObj", &answer, &found));
    if (!found) {
      feput_trace(label, "g0AssocRelObj not set, use AssocRelationObj instead");
      G0_CALL(label, "AssocRelationObj", relationObidIn(label, this_, "AssocRelationObj", &answer, &found));
    }
    // No relation is a valid answer: the status is 0 and *relationOBID is not written. Callers
    // should set it to null beforehand to recognise this case.
    if (!found) {
      feput_trace(label, "The AssocRelationObj is not set!");
      return 0;
    }
    *relationOBID = nlsStrDup(answer.c_str());
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Each of the functions declared at the top has its entry in this list; a new query needs its
// declaration, its definition and a line here.
METHOD_ENTRY(fepg0GenWBg3GetPartsInAssembly)
METHOD_ENTRY(fepg0GenWBg3GetPartsInAssemblyCu)
METHOD_ENTRY(fepg0GenWBg3GetPartsInAssSetInt)
METHOD_ENTRY(fepg0GenWBg3GetPartsInAssSet)
METHOD_ENTRY(fepg0GenWBg3GetPartsInAssSetCus)
METHOD_ENTRY(fepg0GenWBg3ExpandRelsOfPart)
METHOD_ENTRY(fepg0GenWBg3ExpandRefsCus)
METHOD_ENTRY(fepg0GenWBg3GetParentParts)
METHOD_ENTRY(fepg0GenWBg3GetRelevantRelOBID)
