// Structure relations, model positions and child parts found again from the OBIDs that
// workbench items, exchange objects and saved trees keep. The forwarding members send to
// the class they were called for, so that a site's lookup on a subclass answers them
// too. Nothing found is an empty answer, never a failure.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/objdump.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3Positions.h"
#include "vyd/vydutil/x7toCat_levels.h"

using namespace g0tree;
using x3pos::present;

namespace {

// A copy of the first object of the class with the OBID (in the named database when one
// is given), none when there is none.
PLTstatus byObid(const char* cls, const char* obid, const char* dbName, ObjectPtr* out, integer* mfail) {
  SqlPtr select = nullptr;
  PLTstatus st = x3::selectEq("OBID", obid, &select);
  if (st == 0) st = x3::firstOf(cls, select, dbName, out, mfail);
  oiSqlDispose(&select);
  return st;
}

// The OBID a child's relation is known by: a platform relation stands for its associated
// relation object; none when it has none.
bool relationObid(ObjectPtr rel, std::string* obid) {
  const char* cls = attr(rel, "Class");
  int below = 0;
  if (cls) ulyIsSubClass("Relation", cls, &below);
  if (!below) {
    const char* own = attr(rel, "OBID");
    *obid = own ? own : "";
    return own != nullptr;
  }
  ObjectPtr assoc = nullptr;
  objGetObject(rel, "g0AssocRelObj", &assoc);
  if (!assoc) objGetObject(rel, "AssocRelationObj", &assoc);
  const char* id = assoc ? attr(assoc, "OBID") : nullptr;
  *obid = id ? id : "";
  return id != nullptr;
}

void traceItem(const char* label, ObjectPtr item) {
  if (!item || !feput_check_debug()) return;
  feput_trace(label, "CATIA item:");
  objDump(item);
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3GetRelevRelViaObid(PLTconstString ClassName, PLTconstString RelOBID,
                                                     ObjectPtr* Relation, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetRelevRelViaObid";
  X3_REQUIRE({{ClassName, "ClassName"}, {RelOBID, "RelOBID"}, {Relation, "Relation"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *Relation = nullptr;
  // Within a transfer's walk the level of the child has read its relation already.
  if (x7levels::storedRelation(RelOBID, Relation)) {
    feput_trace_end(label, 0, *mfail);
    return 0;
  }
  PLTstatus dstat = byObid("AssmStrc", RelOBID, nullptr, Relation, mfail);
  if (dstat == 0 && *mfail == 0 && !*Relation) dstat = byObid("g2PEStrc", RelOBID, nullptr, Relation, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetRelevRelViaObid)

extern "C" PLTstatus vydx0WkBnchx3GetRelevRelViaObidDb(PLTconstString ClassName, PLTconstString RelOBID,
                                                       PLTconstString DataBaseName, ObjectPtr* Relation,
                                                       integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetRelevRelViaObidDb";
  X3_REQUIRE({{ClassName, "ClassName"}, {RelOBID, "RelOBID"}, {Relation, "Relation"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *Relation = nullptr;
  PLTstatus dstat = present(DataBaseName)
                        ? byObid("AssmStrc", RelOBID, DataBaseName, Relation, mfail)
                        : _x3GetRelevRelViaObid(ClassName, 0, ClassName, RelOBID, Relation, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetRelevRelViaObidDb)

extern "C" PLTstatus vydx0WkBnchx3CusGetRlvRelViaObid(PLTconstString ClassName, PLTconstString RelOBID,
                                                      ObjectPtr ctItemObj, ObjectPtr* Relation, integer* mfail) {
  static const char label[] = "x0WkBnch:x3CusGetRlvRelViaObid";
  X3_REQUIRE({{ClassName, "ClassName"}, {RelOBID, "RelOBID"}, {Relation, "Relation"}, {mfail, "mfail"}});
  feput_trace_start(label);
  traceItem(label, ctItemObj);
  *mfail = 0;
  *Relation = nullptr;
  PLTstatus dstat = _x3GetRelevRelViaObid(ClassName, 0, ClassName, RelOBID, Relation, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3CusGetRlvRelViaObid)

extern "C" PLTstatus vydx0WkBnchx3CusGetRlvRlViaObidDb(PLTconstString ClassName, PLTconstString RelOBID,
                                                       PLTconstString RelDbName, ObjectPtr ctItemObj,
                                                       ObjectPtr* Relation, integer* mfail) {
  static const char label[] = "x0WkBnch:x3CusGetRlvRlViaObidDb";
  X3_REQUIRE({{ClassName, "ClassName"}, {RelOBID, "RelOBID"}, {Relation, "Relation"}, {mfail, "mfail"}});
  feput_trace_start(label);
  traceItem(label, ctItemObj);
  *mfail = 0;
  *Relation = nullptr;
  PLTstatus dstat = _x3GetRelevRelViaObidDb(ClassName, 0, ClassName, RelOBID, RelDbName, Relation, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3CusGetRlvRlViaObidDb)

extern "C" PLTstatus vydx0WkBnchx3GetModPosViaOBID(PLTconstString className, PLTconstString ModPosClass,
                                                   PLTconstString Obid, ObjectPtr* ModPosObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetModPosViaOBID";
  X3_REQUIRE({{className, "className"}, {ModPosClass, "ModPosClass"}, {Obid, "Obid"}, {ModPosObj, "ModPosObj"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *ModPosObj = nullptr;
  PLTstatus dstat = byObid(ModPosClass, Obid, nullptr, ModPosObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetModPosViaOBID)

extern "C" PLTstatus vydx0WkBnchx3GetModPosViaObidDb(PLTconstString className, PLTconstString ModPosClass,
                                                     PLTconstString Obid, PLTconstString DataBaseName,
                                                     ObjectPtr* ModPosObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetModPosViaObidDb";
  X3_REQUIRE({{className, "className"}, {ModPosClass, "ModPosClass"}, {Obid, "Obid"}, {ModPosObj, "ModPosObj"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *ModPosObj = nullptr;
  PLTstatus dstat = present(DataBaseName)
                        ? byObid(ModPosClass, Obid, DataBaseName, ModPosObj, mfail)
                        : _x3GetModPosViaOBID(className, 0, className, ModPosClass, Obid, ModPosObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetModPosViaObidDb)

extern "C" PLTstatus vydx0WkBnchx3GetPartsInAssViaOBID(PLTconstString ClassName, ObjectPtr PartObj,
                                                       SetOfStrings RelIDs, SetOfStrings PartIDs,
                                                       SetOfStrings PosInstNbrSet, SetOfStrings PartNbrSet,
                                                       SetOfStrings PartRevSet, PLTconstString lastSeq,
                                                       SetOfObjects* RelationSet, SetOfObjects* PartSet,
                                                       integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetPartsInAssViaOBID";
  X3_REQUIRE({{ClassName, "ClassName"}, {PartObj, "PartObj"}, {RelIDs, "RelIDs"}, {PartIDs, "PartIDs"},
              {PosInstNbrSet, "PosInstNbrSet"}, {PartNbrSet, "PartNbrSet"}, {PartRevSet, "PartRevSet"},
              {lastSeq, "lastSeq"}, {RelationSet, "RelationSet"}, {PartSet, "PartSet"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *RelationSet = low_set_create(low_set_size(PartIDs));
  *PartSet = low_set_create(low_set_size(PartIDs));
  Objs children, rels;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g3GetPartsInAssembly",
            _g3GetPartsInAssembly(ClassName, 0, ClassName, PartObj, children.out(), rels.out(), mfail));
    std::vector<std::string> relObids(children.size());
    std::vector<bool> known(children.size());
    for (int j = 0; j < children.size(); ++j) known[j] = relationObid(rels.at(j), &relObids[j]);
    for (int i = 0; i < low_set_size(PartIDs); ++i) {
      const char* partId = low_set_get_str(PartIDs, i);
      const char* relId = low_set_get_str(RelIDs, i);
      ObjectPtr part = nullptr, rel = nullptr;
      for (int j = 0; j < children.size() && !part; ++j) {
        const char* obid = attr(children.at(j), "OBID");
        if (!partId || !relId || !same(obid, partId) || !known[j] || relObids[j] != relId) continue;
        G0_CALL(label, "objCopy", objCopy(children.at(j), &part));
        G0_CALL(label, "objCopy", objCopy(rels.at(j), &rel));
      }
      low_set_add(*PartSet, part);
      low_set_add(*RelationSet, rel);
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetPartsInAssViaOBID)

extern "C" PLTstatus vydPartx3GetRelevRelViaExpand(ObjectPtr partObj, PLTconstString relObid, ObjectPtr* relObj,
                                                   integer* mfail) {
  static const char label[] = "Part:x3GetRelevRelViaExpand";
  X3_REQUIRE({{partObj, "partObj"}, {relObid, "relObid"}, {relObj, "relObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *relObj = nullptr;
  Objs parts, rels;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "ExpandObject2",
            _ExpandObject2("AssmStrc", 0, "AssmStrc", partObj, "PartMstrsInAssembly", 2, parts.out(), rels.out(),
                           mfail));
    for (int i = 0; i < rels.size(); ++i)
      if (same(attr(rels.at(i), "OBID"), relObid)) return objCopy(rels.at(i), relObj);
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3GetRelevRelViaExpand)
