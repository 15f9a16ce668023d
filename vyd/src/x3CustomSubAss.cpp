// The structure relations between an assembly part and its sub-assemblies: a new one of
// the class the schema prescribes for dropping a master on a part, and the one CATIA
// names by OBID anywhere below a father assembly (depth first, the first found wins).
#include <string>
#include <unordered_set>

#include "fep/feputil/g7route.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"

using namespace g0tree;

extern "C" PLTstatus vydPartx3CreateNewSubAssRel(ObjectPtr this_, ObjectPtr partMaster, ObjectPtr* newRelObj,
                                                 integer* mfail) {
  static const char label[] = "Part:x3CreateNewSubAssRel";
  X3_REQUIRE({{this_, "this"}, {partMaster, "partMaster"}, {newRelObj, "newRelObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  string relationship = nullptr;  // the schema's text
  Str relClass;
  auto body = [&]() -> PLTstatus {
    MetaPtr m = nullptr;
    G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&m));
    G0_CALL(label, "metaGetDefaultDrop",
            metaGetDefaultDrop(m, attr(this_, "Class"), attr(partMaster, "Class"), &relationship));
    if (!relationship) return 0;
    G0_CALL(label, "metaGetRelationshipRelation", metaGetRelationshipRelation(m, relationship, relClass.out()));
    if (!relClass.p) return 0;
    // The generic relations' creation makes a relation of any class, the structure
    // relations' too, which stand beside them.
    G0_STEP(label, "g3CreateRelationObj",
            _g3CreateRelationObj(g7route::forRelationClass("g3CreateRelationObj", relClass.p), 0, relClass.p,
                                 nullptr, this_, partMaster, newRelObj, nullptr, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3CreateNewSubAssRel)

namespace {

// The assemblies the outermost search has entered: a structure that uses itself, or a
// sub-assembly used in several places, is searched once.
std::unordered_set<std::string>*& searched() {
  static std::unordered_set<std::string>* current = nullptr;
  return current;
}

// The structure relations of the assembly: its uses relations and the stored relations
// behind its references.
PLTstatus relationsOf(const char* label, ObjectPtr assembly, Objs& rels, integer* mfail) {
  Objs masters;
  G0_STEP(label, "ExpandObject2",
          _ExpandObject2("AssmStrc", 0, "AssmStrc", assembly, "PartMstrsInAssembly", 2, masters.out(), rels.out(),
                         mfail));
  Shell one;
  G0_CALL(label, "single", single(assembly, one));
  Objs refParts, refRels;
  PLTstatus st = _g3ExpandRefsCus("x0WkBnch", 0, "x0WkBnch", one.p, refParts.out(), refRels.out(), mfail);
  emptySet(one.p);
  G0_STEP(label, "g3ExpandRefsCus", st);
  for (int i = 0; i < refRels.size(); ++i) {
    ObjectPtr assoc = nullptr, copy = nullptr;
    objGetObject(refRels.at(i), "AssocRelationObj", &assoc);
    if (!assoc) continue;
    G0_CALL(label, "objCopy", objCopy(assoc, &copy));
    if (!rels.p) rels.p = low_set_create(1);
    low_set_add(rels.p, copy);
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydPartx3GetRelToBeUpdated(ObjectPtr this_, PLTconstString rel_id, ObjectPtr* relObj,
                                                integer* mfail) {
  static const char label[] = "Part:x3GetRelToBeUpdated";
  X3_REQUIRE({{this_, "this"}, {rel_id, "rel_id"}, {relObj, "relObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *relObj = nullptr;
  std::unordered_set<std::string> own;
  const bool outermost = searched() == nullptr;
  if (outermost) searched() = &own;
  auto body = [&]() -> PLTstatus {
    const char* obid = attr(this_, "OBID");
    if (obid && !searched()->insert(obid).second) return 0;
    Objs rels;
    G0_STEP(label, "relationsOf", relationsOf(label, this_, rels, mfail));
    if (rels.size() == 0) return 0;
    for (int i = 0; i < rels.size(); ++i)
      if (same(attr(rels.at(i), "OBID"), rel_id)) return objCopy(rels.at(i), relObj);
    Objs parts, partRels;
    G0_STEP(label, "g3GetPartsInAssembly",
            _g3GetPartsInAssembly("g0GenWB", 0, "g0GenWB", this_, parts.out(), partRels.out(), mfail));
    for (int i = 0; i < parts.size() && !*relObj; ++i)
      G0_STEP(label, "x3GetRelToBeUpdated", _x3GetRelToBeUpdatedAtClass(nullptr, 0, parts.at(i), rel_id, relObj, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  if (outermost) searched() = nullptr;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3GetRelToBeUpdated)
