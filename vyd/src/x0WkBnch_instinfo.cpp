// x0WkBnch: which PDM relation stands for one instance of a CATIA V5 product tree, for
// the CAD side's instance query. A file child is matched through the parent's models and
// their positions, a part child through the parent's assembly relations; a position and
// quantity relation holds one row per occurrence, named "name#index" (composed) or by the
// name stored with the row. A value the relation does not have leaves its pair out.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x2AsmPoQ.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kFailed;
using x0wb::kGenWB;
using x0wb::kUnit;

extern "C" PLTstatus vydx0WkBnchx3GetInstInfos(PLTconstString className, NVSET nvsInstInfos, PLTconstString sXmap,
                                               ObjectPtr WkBnchObj, NVSET* nvsInstOutput, integer* mfail);

namespace {

const char kLabel[] = "x0WkBnch:x3GetInstInfos";

// A value of the request: absent, or a text (possibly empty).
struct Value {
  std::string text;
  bool present = false;
  const char* c() const { return present ? text.c_str() : nullptr; }
  bool filled() const { return present && !text.empty(); }
};

bool equal(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
// Two absent names count as equal.
bool equalOrBothAbsent(const char* a, const char* b) { return (!a && !b) || equal(a, b); }

struct Request {
  Value instanceName, obid, dbName, parentObid, parentDbName, className, parentClassName, archiveChild;
  bool useHash = true, useDb = false;
  ObjectPtr wb = nullptr;
  NVSET* out = nullptr;
};

// Puts a pair; a value the object does not have leaves the pair out.
PLTstatus put(const Request& r, const char* name, const char* value) {
  if (!value) return 0;
  PLTstatus st = dlow_nvs_set(r.out, name, value);
  if (st) feput_trace_failed(kLabel, name);
  return st;
}

#define PUT(name, value)                                \
  do {                                                  \
    if (PLTstatus s_ = put(r, name, value)) return s_;  \
  } while (0)

PLTstatus readRequest(NVSET in, Request& r) {
  const std::pair<const char*, Value*> wanted[] = {
      {"INSTANCENAME", &r.instanceName},  {"OBID", &r.obid},
      {"DB_NAME", &r.dbName},             {"PARENT_OBID", &r.parentObid},
      {"PARENT_DB_NAME", &r.parentDbName}, {"CLASSNAME", &r.className},
      {"PARENT_CLASSNAME", &r.parentClassName}};
  for (int i = 0; i < dlow_nvs_size(in); ++i) {
    string name = nullptr, value = nullptr;
    G0_CALL(kLabel, "dlow_nvs_get_byi", dlow_nvs_get_byi(in, i, &name, &value));
    for (const auto& [key, slot] : wanted) {
      if (!equal(name, key)) continue;
      slot->text = value ? value : "";
      slot->present = value != nullptr;
    }
  }
  return 0;
}

PLTstatus isUnder(const char* cls, const char* ancestor, bool& under) {
  int flag = 0;
  G0_CALL(kLabel, "ulyIsSubClass", ulyIsSubClass(ancestor, cls, &flag));
  under = flag != 0;
  return 0;
}

// ---- file child: the parent's models and their positions ---------------------------

PLTstatus fileChild(const Request& r, ObjectPtr parent, integer* mfail) {
  Objs models, positions;
  G0_STEP(kLabel, "_g3GetRelatedModelsAtClass",
          _g3GetRelatedModelsAtClass(nullptr, 0, parent, r.wb, nullptr, models.out(), positions.out(), 0, mfail));
  for (int i = 0; i < models.size(); ++i) {
    if (!equal(attr(models.at(i), "OBID"), r.obid.c())) continue;
    if (positions.size() <= i) {
      PUT("RELATION_OBID", "NO_GEOPOS");
      continue;
    }
    ObjectPtr pos = positions.at(i);
    Str occ;
    G0_STEP(kLabel, "_g3GetOccNameAtClass", _g3GetOccNameAtClass(nullptr, 0, pos, occ.out(), mfail));
    // The first matching model with a position decides.
    if (!equal(r.instanceName.c(), occ.c())) {
      PUT("RELATION_OBID", "NO_GEOPOS");
      return 0;
    }
    PUT("RELATION_OBID", attr(pos, "OBID"));
    PUT("RELATION_DB_NAME", attr(pos, "CurDbName"));
    Strs values;
    G0_STEP(kLabel, "_g3GetTrafoAtClass", _g3GetTrafoAtClass(nullptr, 0, pos, &values.p, mfail));
    if (values.size() > 0) {
      Str matrix;
      G0_STEP(kLabel, "g7TrafoToString", g7TrafoToString(values.p, matrix.out(), mfail));
      PUT("RELATION_MATRIX", matrix.c());
    }
    return 0;
  }
  return 0;
}

// ---- part child: the parent's assembly relations -----------------------------------

// The assembly relation a relation stands for: itself below AssmStrc, the associated
// relation of an AsRevRev, else none.
PLTstatus relationToUse(ObjectPtr rel, ObjectPtr* use) {
  *use = nullptr;
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(rel, &cls));
  if (isUnderParent(cls, "AssmStrc")) {
    *use = rel;
    return 0;
  }
  if (!isUnderParent(cls, "AsRevRev")) return 0;
  ObjectPtr assoc = nullptr;
  G0_CALL(kLabel, "objGetObject AssocRelationObj", objGetObject(rel, "AssocRelationObj", &assoc));
  string assocCls = nullptr;
  if (assoc && objGetClass(assoc, &assocCls) == 0 && isUnderParent(assocCls, "AssmStrc")) *use = assoc;
  return 0;
}

bool passesArchiveFilter(const Request& r, ObjectPtr rel) {
  const char* archive = attr(rel, "g0IsArchiveChild");
  const std::string a = archive ? archive : "";
  if (r.archiveChild.filled()) return !(a.empty() || a == "-");
  return a != "+";
}

// The answer of x3GetTrafos: the sets it sent back or, when the relation's own method
// would answer the trafos it keeps of the stored rows without asking anything, those
// (shared, not copied per query) with the relation's unit.
struct Trafos {
  Strs indexes, matrices;
  Str unit;
  std::shared_ptr<const x2tab::TrafoTexts> kept;
  Value keptUnit;
  int size() const { return kept ? static_cast<int>(kept->indexes.size()) : indexes.size(); }
  int matrixCount() const { return kept ? static_cast<int>(kept->matrices.size()) : matrices.size(); }
  const char* index(int k) const { return kept ? kept->indexes[static_cast<size_t>(k)].c_str() : indexes.at(k); }
  const char* matrix(int k) const { return kept ? kept->matrices[static_cast<size_t>(k)].c_str() : matrices.at(k); }
  const char* unitText() const { return kept ? keptUnit.c() : unit.c(); }
};

PLTstatus trafosOf(ObjectPtr rel, bool poq, Trafos& t, integer* mfail) {
  if (poq && (t.kept = x2tab::keptTrafos(rel))) {
    string unit = nullptr;
    G0_CALL(kLabel, "objGetAttribute g0TUnit", objGetAttribute(rel, "g0TUnit", &unit));
    t.keptUnit.text = unit ? unit : "";
    t.keptUnit.present = unit != nullptr;
    return 0;
  }
  G0_STEP(kLabel, "_x3GetTrafosAtClass",
          _x3GetTrafosAtClass(nullptr, 0, rel, &t.indexes.p, &t.matrices.p, t.unit.out(), mfail));
  return 0;
}

// The name x3GetInstNameForIndex answers for a row (a failure, as for a free row, counts
// as no name).
PLTstatus nameOfRow(ObjectPtr rel, const char* index, Str& name) {
  integer own = 0;
  G0_CALL(kLabel, "_x3GetInstNameForIndexAtClass",
          _x3GetInstNameForIndexAtClass(nullptr, 0, rel, index, name.out(), &own));
  if (own) name.reset();
  return 0;
}

// The index text of row k, from the table's open index (from the table itself past the
// rows the index knows).
PLTstatus indexOfRow(ObjectPtr rel, const std::vector<x2tab::RowName>& names, int k, std::string& index) {
  if (k < static_cast<int>(names.size())) {
    index = names[static_cast<size_t>(k)].index;
    return 0;
  }
  string text = nullptr;
  G0_CALL(kLabel, "objGetTableAttribute x0TrafoIndex", objGetTableAttribute(rel, "x0TrafoList", k, "x0TrafoIndex", &text));
  index = text ? text : "";
  return 0;
}

// The row of a position and quantity relation that holds the instance (*found), with its
// x0TrafoIndex, the rows walked in order by the table's open index. In stored mode, when
// the relation's names are this unit's own, a row whose name the index holds is passed over
// without asking when that name differs, and so is a free row when a name is asked for: the
// message goes only to a row that may match, and its answer decides.
PLTstatus matchingRow(const Request& r, ObjectPtr rel, x2tab::Scope& table, bool* found, Value& row,
                      integer* mfail) {
  int rows = 0;
  G0_CALL(kLabel, "objGetTableSize x0TrafoList", objGetTableSize(rel, "x0TrafoList", &rows));
  Str relName;
  if (r.useHash)
    G0_STEP(kLabel, "_g3GetInstanceNameAtClass", _g3GetInstanceNameAtClass(nullptr, 0, rel, relName.out(), mfail));
  // In composed mode the index that "name#index" asks for, once: a relation without an
  // instance name composes no name.
  const std::string prefix = relName.c() ? std::string(relName.c()) + "#" : std::string();
  const bool composes = relName.c() && r.instanceName.present && r.instanceName.text.starts_with(prefix);
  const std::string wanted = composes ? r.instanceName.text.substr(prefix.size()) : std::string();
  // Held, and taken again after each send: a message sent may change the rows.
  std::shared_ptr<const std::vector<x2tab::RowName>> names = x2tab::rowNames(table.index());
  const bool known = !r.useHash && x2tab::ownInstNameForIndex(rel);
  std::string index;
  int at = -1;
  for (int k = 0; k < rows && at < 0; ++k) {
    if (known && k < static_cast<int>(names->size())) {
      const x2tab::RowName& n = (*names)[static_cast<size_t>(k)];
      if (n.free && r.instanceName.present) continue;
      if (n.named && !(r.instanceName.present && n.name == r.instanceName.text)) continue;
    }
    if (PLTstatus s = indexOfRow(rel, *names, k, index)) return s;
    if (r.useHash) {
      if (composes && index == wanted) at = k;
      continue;
    }
    Str rowName;
    if (PLTstatus s = nameOfRow(rel, index.c_str(), rowName)) return s;
    if (equalOrBothAbsent(rowName.c(), r.instanceName.c())) at = k;
    names = x2tab::rowNames(table.index());
  }
  if (at < 0) return 0;
  // The index as the row holds it: a free row's may be empty or unset.
  string text = nullptr;
  G0_CALL(kLabel, "objGetTableAttribute x0TrafoIndex",
          objGetTableAttribute(rel, "x0TrafoList", at, "x0TrafoIndex", &text));
  *found = true;
  row.text = text ? text : "";
  row.present = text != nullptr;
  return 0;
}

PLTstatus partChild(const Request& r, ObjectPtr parent, integer* mfail) {
  string wbClass = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(r.wb, &wbClass));
  Objs parts, rels;
  G0_STEP(kLabel, "_g3GetPartsInAssembly",
          _g3GetPartsInAssembly(wbClass, 0, wbClass, parent, parts.out(), rels.out(), mfail));
  for (int i = 0; i < rels.size(); ++i) {
    if (i >= parts.size() || !equal(attr(parts.at(i), "OBID"), r.obid.c())) continue;
    ObjectPtr rel = nullptr;
    if (PLTstatus s = relationToUse(rels.at(i), &rel)) return s;
    if (!rel || !passesArchiveFilter(r, rel)) continue;
    string cls = nullptr;
    G0_CALL(kLabel, "objGetClass", objGetClass(rel, &cls));
    const bool poq = isUnderParent(cls, "x2AsmPoQ");
    // The table's index lives while this relation is asked, so that the trafos and the
    // name of every row are read without scanning the table again per row, and the rows
    // are walked by it.
    std::unique_ptr<x2tab::Scope> table;
    if (poq) {
      table = std::make_unique<x2tab::Scope>(rel);
      G0_CALL(kLabel, "x0TrafoList", table->status());
    }
    Trafos t;
    G0_STEP(kLabel, "x3GetTrafos", trafosOf(rel, poq, t, mfail));
    if (poq) {
      Value row;
      bool matched = false;
      G0_STEP(kLabel, "position and quantity rows", matchingRow(r, rel, *table, &matched, row, mfail));
      if (!matched) continue;
      PUT("RELATION_OBID", attr(rel, "OBID"));
      PUT("RELATION_DB_NAME", attr(rel, "CurDbName"));
      PUT("RELATION_MATRIX_INDEX", row.c());
      for (int k = 0; k < t.size(); ++k)
        if (equal(t.index(k), row.c()) && k < t.matrixCount()) PUT("RELATION_MATRIX", t.matrix(k));
      PUT("RELATION_UNIT", t.unitText());
      PUT("RELATION_USE_HASH", r.useHash ? "1" : "0");
      return 0;
    }
    Str name;
    G0_STEP(kLabel, "_g3GetInstanceNameAtClass", _g3GetInstanceNameAtClass(nullptr, 0, rel, name.out(), mfail));
    if (!equalOrBothAbsent(name.c(), r.instanceName.c())) continue;
    PUT("RELATION_OBID", attr(rel, "OBID"));
    PUT("RELATION_DB_NAME", attr(rel, "CurDbName"));
    PUT("RELATION_MATRIX", t.matrixCount() > 0 ? t.matrix(0) : nullptr);
    PUT("RELATION_UNIT", t.unitText());
    return 0;
  }
  return 0;
}

#undef PUT

PLTstatus instInfos(NVSET in, Request& r, integer* mfail) {
  MetaPtr schema = nullptr;
  G0_CALL(kLabel, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&schema));
  string multi = nullptr, useDb = nullptr;
  G0_CALL(kLabel, "cfgGetValue VYD_STORE_MULTI_INSTANCENAME", cfgGetValue("VYD_STORE_MULTI_INSTANCENAME", &multi));
  r.useHash = !equal(multi, "ON");
  if (PLTstatus s = readRequest(in, r)) return s;
  G0_CALL(kLabel, "cfgGetValue VYD_USE_DB_NAME", cfgGetValue("VYD_USE_DB_NAME", &useDb));
  r.useDb = equal(useDb, "ON");

  if (!r.parentClassName.filled() || !r.parentObid.filled()) {
    feput_trace(kLabel, "No parent named: nothing to look up");
    return 0;
  }
  const bool byDb = r.parentDbName.filled() && r.useDb;
  const char* pcls = r.parentClassName.c();
  Obj parent;
  if (byDb) {
    G0_STEP(kLabel, "_x3GetPartObjViaObidDb",
            _x3GetPartObjViaObidDb(pcls, 0, pcls, r.parentObid.c(), r.parentDbName.c(), parent.out(), mfail));
  } else {
    G0_STEP(kLabel, "_x3GetPartObjViaObid", _x3GetPartObjViaObid(pcls, 0, pcls, r.parentObid.c(), parent.out(), mfail));
  }
  if (!parent.p) return 0;

  // The child must exist; the object found is used for nothing else.
  Obj child, childRel;
  if (byDb) {
    G0_STEP(kLabel, "_g3GetObjViaObidAndDB",
            _g3GetObjViaObidAndDB(kGenWB, 0, kGenWB, r.className.c(), r.obid.c(), r.dbName.c(), nullptr, nullptr,
                                  nullptr, child.out(), childRel.out(), mfail));
  } else {
    G0_STEP(kLabel, "_g3GetObjectViaObid",
            _g3GetObjectViaObid(kGenWB, 0, kGenWB, r.className.c(), r.obid.c(), nullptr, nullptr, nullptr,
                                child.out(), childRel.out(), mfail));
  }
  if (!child.p) return 0;

  bool isFile = false, isPart = false;
  if (PLTstatus s = isUnder(r.className.c(), "x0CTFile", isFile)) return s;
  if (isFile) return fileChild(r, parent.p, mfail);
  if (PLTstatus s = isUnder(r.className.c(), "Part", isPart)) return s;
  if (!isPart) {
    feput_trace(kLabel, "The child is neither a CATIA file nor a part");
    *mfail = kFailed;
    return 0;
  }
  string archive = nullptr;
  G0_CALL(kLabel, "dlow_nvs_get ARCHIVE_BOM_CHILD", dlow_nvs_get(in, "ARCHIVE_BOM_CHILD", &archive));
  r.archiveChild.text = archive ? archive : "";
  r.archiveChild.present = archive != nullptr;
  return partChild(r, parent.p, mfail);
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3GetInstInfos(PLTconstString className, NVSET nvsInstInfos, PLTconstString sXmap,
                                               ObjectPtr WkBnchObj, NVSET* nvsInstOutput, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetInstInfos";
  PLTstatus args = Args(func, kUnit)
                       .need(className, "className")
                       .need(nvsInstInfos, "nvsInstInfos")
                       .need(sXmap, "sXmap")
                       .need(WkBnchObj, "WkBnchObj")
                       .need(nvsInstOutput, "nvsInstOutput")
                       .need(mfail, "mfail")
                       .result();
  return traced(kLabel, args, mfail, [&] {
    Request r;
    r.wb = WkBnchObj;
    r.out = nvsInstOutput;
    return instInfos(nvsInstInfos, r, mfail);
  });
}

METHOD_ENTRY(vydx0WkBnchx3GetInstInfos)
