// g0GenItm: a new generic item's attributes from its part (g3SetGIAttrs) and its display
// relation from the parent item (g3CreateItDpRel), kept in the context object; the empty
// hooks that subclasses fill (further attributes and relations of items, document and
// model representations).
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepg0GenItmg3SetGIAttrs(ObjectPtr this_, ObjectPtr PartObj, integer* mfail);
PLTstatus fepg0GenItmg3CreateItDpRel(ObjectPtr this_, ObjectPtr CatiaItemObj, ObjectPtr relationObj,
                                     ObjectPtr* pNewRelObj, ObjectPtr ctxObj, integer* mfail);
PLTstatus fepg0GenItmg3SetGIAttrsPost(ObjectPtr this_, ObjectPtr PartObj, integer* mfail);
PLTstatus fepg0GenItmg3SetSpecificAttrs(ObjectPtr this_, ObjectPtr modObj, integer* mfail);
PLTstatus fepg0DocRepg3SetSpecificAttrs(ObjectPtr this_, ObjectPtr DocObj, integer* mfail);
PLTstatus fepg0ModRepg3SetSpecificAttrs(ObjectPtr this_, ObjectPtr modObj, integer* mfail);
PLTstatus fepg0GenItmg3SetAttrsFromRelation(ObjectPtr this_, ObjectPtr RelationObj, integer* mfail);
PLTstatus fepg0GenItmg3CreateRelToMod(ObjectPtr this_, ObjectPtr modObj, integer* mfail);
PLTstatus fepg0GenItmg3CreateSpecificRels(ObjectPtr this_, integer* mfail);
PLTstatus fepg0GenItmg3CreateTopLevelRel(ObjectPtr this_, integer* mfail);
}

namespace {

const char kUnit[] = "g0GenItm";

// The OBID of the object in an object attribute of the relation; none when it is null.
PLTstatus assocObid(const char* label, ObjectPtr rel, const char* name, bool* set, std::string* obid) {
  // Assumes null until the query answers.
  int isNull = 1;
  G0_CALL(label, "objIsAttributeNull", objIsAttributeNull(rel, name, &isNull));
  *set = !isNull;
  // Leaves *obid untouched; only *set tells the caller that there is no object.
  if (isNull) return 0;
  ObjectPtr assoc = nullptr;
  G0_CALL(label, "objGetObject", objGetObject(rel, name, &assoc));
  // An object without an OBID still counts as set and gives an empty identifier.
  const char* id = attr(assoc, "OBID");
  *obid = id ? id : "";
  return 0;
}

// The identifier of the database object that the link from parent to child stands for;
// `found` false when the linking object gives none.
PLTstatus databaseObid(const char* label, ObjectPtr relationObj, bool* found, std::string* obid, integer* mfail) {
  *found = false;
  const char* cls = attr(relationObj, "Class");
  int flag = 0;
  // Relations and business items get their identifier in different ways: a relation from the
  // object it refers to, a business item from its own OBID.
  G0_CALL(label, "ulyIsSubClass Relation", ulyIsSubClass("Relation", cls, &flag));
  if (flag) {
    bool set = false;
    G0_CALL(label, "g0AssocRelObj", assocObid(label, relationObj, "g0AssocRelObj", &set, obid));
    // The second attribute is asked only when the first is null, not when its object lacks an
    // OBID.
    if (!set) G0_CALL(label, "AssocRelationObj", assocObid(label, relationObj, "AssocRelationObj", &set, obid));
    // A relation with neither attribute is a failure reported through *mfail, with status 0.
    if (!set) {
      feput_trace(label, "The AssocRelationObj is not set!");
      *mfail = 1001;
      return 0;
    }
    *found = true;
    return 0;
  }
  // Reset because the status of the next call is ignored: if that call fails without writing, the
  // flag must read as "no".
  flag = 0;
  ulyIsSubClass("BusItem", cls, &flag);  // a class the schema does not declare is no business item
  if (flag) {
    const char* id = attr(relationObj, "OBID");
    *obid = id ? id : "";
    *found = true;
  }
  // For a class that is neither, `found` stays false and *mfail is not touched, so the caller has
  // to test `found` as well.
  return 0;
}

// A display relation that is neither handed out nor kept goes again: in memory, and from
// the database when its class is stored.
void discard(const char* label, ObjectPtr rel) {
  // After a success the caller's holder is already empty, so this does nothing.
  if (!rel) return;
  // The database deletion needs the object and so comes before its disposal. A failure there is
  // only traced and does not change the status of the calling method.
  if (isPersistent(attr(rel, "Class"))) {
    integer ignored = 0;
    if (_DeleteRelation2AtClass(nullptr, 0, rel, &ignored)) feput_trace_failed(label, "_DeleteRelation2AtClass");
  }
  objDispose(rel);
}

// An empty hook: it answers success and leaves everything as it is.
PLTstatus emptyHook(const char* func, const char* unit, std::initializer_list<const void*> required,
                    std::initializer_list<const char*> names, integer* mfail) {
  Args args(func, unit);
  // The names run in step with the pointers, so `names` must hold at least as many entries as
  // `required`.
  auto n = names.begin();
  for (const void* p : required) args.need(p, *n++);
  PLTstatus dstat = args.need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  return 0;
}

}  // namespace

// The attribute copy overwrites the item's OBID with that of the part, so the item's own is saved
// first and put back afterwards. Example: item I1 and part P1 give OBID P1 after the copy, and at
// the end OBID I1 with harvoOBID P1.
extern "C" PLTstatus fepg0GenItmg3SetGIAttrs(ObjectPtr this_, ObjectPtr PartObj, integer* mfail) {
  static const char label[] = "g0GenItm:g3SetGIAttrs";
  PLTstatus dstat = Args("fepg0GenItmg3SetGIAttrs", kUnit)
                        .need(this_, "this")
                        .need(PartObj, "PartObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // The text is copied into a string because the attribute is about to be overwritten. From then
    // on `own` only tells whether there was an OBID at all.
    const char* own = attr(this_, "OBID");
    const std::string itemObid = own ? own : "";
    G0_CALL(label, "objCopyLikeAttributesWithUsage", objCopyLikeAttributesWithUsage(this_, PartObj, 0));
    // Read after the copy: the identifier of the part that the item stands for.
    const char* copied = attr(this_, "OBID");
    const std::string partObid = copied ? copied : "";
    // This hook runs while OBID still holds the copied value and before harvoOBID is set; code
    // that needs the final identifiers belongs in g3SetGIAttrsPost.
    G0_STEP(label, "g3SetSpecificAttrs", _g3SetSpecificAttrsAtClass(nullptr, 0, this_, PartObj, mfail));
    // An item that had no OBID before gets null back, not an empty string and not the OBID of the
    // part.
    G0_CALL(label, "objSetAttribute OBID", objSetAttribute(this_, "OBID", own ? itemObid.c_str() : nullptr));
    G0_CALL(label, "objSetAttribute harvoOBID",
            objSetAttribute(this_, "harvoOBID", copied ? partObid.c_str() : nullptr));
    int component = 0;
    G0_STEP(label, "x3IsComponent", _x3IsComponentAtClass(nullptr, 0, PartObj, &component, mfail));
    objSetAttribute(this_, "g0IsCatiaComponent", component ? "+" : "-");
    // Runs last, so the hook finds both identifiers and the component flag in place.
    G0_STEP(label, "g3SetGIAttrsPost", _g3SetGIAttrsPostAtClass(nullptr, 0, this_, PartObj, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Picks the class of the display relation, creates it, marks it with the identifier of the
// database object it stands for, records it in the context and hands it to the caller. `made` owns
// the relation until the last step; on every other way out it is discarded after the body.
extern "C" PLTstatus fepg0GenItmg3CreateItDpRel(ObjectPtr this_, ObjectPtr CatiaItemObj, ObjectPtr relationObj,
                                                ObjectPtr* pNewRelObj, ObjectPtr ctxObj, integer* mfail) {
  static const char label[] = "g0GenItm:g3CreateItDpRel";
  PLTstatus dstat = Args("fepg0GenItmg3CreateItDpRel", kUnit)
                        .need(this_, "this")
                        .need(CatiaItemObj, "CatiaItemObj")
                        .need(pNewRelObj, "pNewRelObj")
                        .need(ctxObj, "ctxObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str relClass, wbClass;
  Obj made;
  auto body = [&]() -> PLTstatus {
    // The class of the linking object may name its own display relation class, which takes
    // precedence over that of the workbench.
    if (relationObj) getConstant(attr(relationObj, "Class"), "g0RefItDpC", relClass);  // none: the fallback
    G0_STEP(label, "g3GetWBClassFrmItm", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
    // A missing and an empty constant both lead to the workbench's default class. The holder is
    // emptied before it is filled again.
    if (!relClass.c() || !*relClass.c()) {
      relClass.reset();
      G0_STEP(label, "g7fepGetConstant g0ItemRelationC",
              g7fepGetConstant(wbClass.c(), "g0ItemRelationC", relClass.out(), mfail));
    }
    G0_STEP(label, "g3CreateRelationObj",
            _g3CreateRelationObj(relClass.c(), 0, relClass.c(), nullptr, CatiaItemObj, this_, made.out(), nullptr,
                                 mfail));
    // Without a linking object the relation is still recorded and handed out, but gets no
    // harvoOBID.
    if (relationObj) {
      bool found = false;
      std::string obid;
      G0_STEP(label, "databaseObid", databaseObid(label, relationObj, &found, &obid, mfail));
      // Ends with success but without a relation: *pNewRelObj is not written and the one just made
      // is discarded, so a caller cannot rely on the status alone.
      if (!found) {
        feput_trace(label, "harvoOBID not set");
        return 0;
      }
      G0_CALL(label, "objSetAttribute harvoOBID", objSetAttribute(made.p, "harvoOBID", obid.c_str()));
      G0_STEP(label, "g3SetGIRelAttrs", _g3SetGIRelAttrsAtClass(nullptr, 0, made.p, relationObj, mfail));
    }
    // Recorded only after harvoOBID and the further attributes are set, because searches of
    // g2GnItDpList compare harvoOBID.
    G0_CALL(label, "g7CopyObjToStructure", g7CopyObjToStructure(made.p, ctxObj, "g2GnItDpList"));
    *pNewRelObj = made.release();
    return 0;
  };
  dstat = body();
  // Empty after a success, because the body has released the relation to the caller. Otherwise the
  // relation is removed here, before the trace ends.
  discard(label, made.release());
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// g3SetGIAttrs sends this message as its final step.
extern "C" PLTstatus fepg0GenItmg3SetGIAttrsPost(ObjectPtr this_, ObjectPtr PartObj, integer* mfail) {
  return emptyHook("fepg0GenItmg3SetGIAttrsPost", kUnit, {this_, PartObj}, {"this", "PartObj"}, mfail);
}

// g3SetGIAttrs sends this message with the part as the second argument, before it restores the
// item's OBID.
extern "C" PLTstatus fepg0GenItmg3SetSpecificAttrs(ObjectPtr this_, ObjectPtr modObj, integer* mfail) {
  return emptyHook("fepg0GenItmg3SetSpecificAttrs", kUnit, {this_, modObj}, {"this", "modObj"}, mfail);
}

// Passes its own unit name, so that an argument error is reported for g0DocRep and not for
// g0GenItm.
extern "C" PLTstatus fepg0DocRepg3SetSpecificAttrs(ObjectPtr this_, ObjectPtr DocObj, integer* mfail) {
  return emptyHook("fepg0DocRepg3SetSpecificAttrs", "g0DocRep", {this_, DocObj}, {"this", "DocObj"}, mfail);
}

extern "C" PLTstatus fepg0ModRepg3SetSpecificAttrs(ObjectPtr this_, ObjectPtr modObj, integer* mfail) {
  return emptyHook("fepg0ModRepg3SetSpecificAttrs", "g0ModRep", {this_, modObj}, {"this", "modObj"}, mfail);
}

// Only the item is checked, so a null relation is answered with success too.
extern "C" PLTstatus fepg0GenItmg3SetAttrsFromRelation(ObjectPtr this_, ObjectPtr RelationObj, integer* mfail) {
  (void)RelationObj;  // may be null
  return emptyHook("fepg0GenItmg3SetAttrsFromRelation", kUnit, {this_}, {"this"}, mfail);
}

// Unlike the relation in g3SetAttrsFromRelation, a null modObj is refused as an argument error.
extern "C" PLTstatus fepg0GenItmg3CreateRelToMod(ObjectPtr this_, ObjectPtr modObj, integer* mfail) {
  return emptyHook("fepg0GenItmg3CreateRelToMod", kUnit, {this_, modObj}, {"this", "modObj"}, mfail);
}

extern "C" PLTstatus fepg0GenItmg3CreateSpecificRels(ObjectPtr this_, integer* mfail) {
  return emptyHook("fepg0GenItmg3CreateSpecificRels", kUnit, {this_}, {"this"}, mfail);
}

extern "C" PLTstatus fepg0GenItmg3CreateTopLevelRel(ObjectPtr this_, integer* mfail) {
  return emptyHook("fepg0GenItmg3CreateTopLevelRel", kUnit, {this_}, {"this"}, mfail);
}

METHOD_ENTRY(fepg0GenItmg3SetGIAttrs)
METHOD_ENTRY(fepg0GenItmg3CreateItDpRel)
METHOD_ENTRY(fepg0GenItmg3SetGIAttrsPost)
METHOD_ENTRY(fepg0GenItmg3SetSpecificAttrs)
METHOD_ENTRY(fepg0DocRepg3SetSpecificAttrs)
METHOD_ENTRY(fepg0ModRepg3SetSpecificAttrs)
METHOD_ENTRY(fepg0GenItmg3SetAttrsFromRelation)
METHOD_ENTRY(fepg0GenItmg3CreateRelToMod)
METHOD_ENTRY(fepg0GenItmg3CreateSpecificRels)
METHOD_ENTRY(fepg0GenItmg3CreateTopLevelRel)
