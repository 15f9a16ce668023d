// Neighbour rows of the assembly structure and the CATIA items that the transfer to CATIA
// asks: the relevant relation of a display relation, its matrix rows, trafo flag and row
// instance names, a model position, a model's former instance name, and a CATIA item's
// standard data and component flag. Each answers from the store and the objects given, as
// the standard implementation does.
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "plt/db.h"
#include "plt/objlist.h"
#include "plt/objtable.h"
#include "sysutil/sys_string.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"

namespace {

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

std::string text(ObjectPtr o, const char* attr) {
  string v = nullptr;
  if (o) objGetAttribute(o, attr, &v);
  return v ? v : "";
}

bool isA(ObjectPtr o, const char* ancestor) {
  string cls = nullptr;
  int sub = 0;
  return o && objGetClass(o, &cls) == 0 && cls && ulyIsSubClass(ancestor, cls, &sub) == 0 && sub;
}

// A copy of the first stored object of `cls` with that OBID, or none.
PLTstatus firstByObid(const char* cls, const char* obid, ObjectPtr* out) {
  *out = nullptr;
  if (!obid || !*obid) return 0;
  SetOfObjects hits = nullptr;
  PLTstatus st = dbQueryAttr(cls, "OBID", 0, obid, &hits);
  if (st == 0 && low_set_size(hits) > 0) st = objCopy(static_cast<ObjectPtr>(low_set_get(hits, 0)), out);
  objDisposeAll(hits);
  return st;
}

// x0WkBnch x3GetRelevRelViaObid: the assembly relation of that OBID, else the product
// structure relation.
PLTstatus relevantRelation(void** a) {
  ObjectPtr* rel = arg<ObjectPtr*>(a, 2);
  *arg<integer*>(a, 3) = 0;
  PLTstatus st = firstByObid("AssmStrc", arg<PLTconstString>(a, 1), rel);
  if (st == 0 && !*rel) st = firstByObid("g2PEStrc", arg<PLTconstString>(a, 1), rel);
  return st;
}

// The workbench's exit: the standard one asks for the relevant relation; the item is not used.
PLTstatus customRelevantRelation(void** a) {
  *arg<ObjectPtr*>(a, 3) = nullptr;
  PLTconstString cls = arg<PLTconstString>(a, 0);
  return _x3GetRelevRelViaObid(cls, 0, cls, arg<PLTconstString>(a, 1), arg<ObjectPtr*>(a, 3), arg<integer*>(a, 4));
}

// One matrix row of an assembly relation: its transformation as text, no index.
PLTstatus assemblyTrafos(void** a) {
  ObjectPtr rel = arg<ObjectPtr>(a, 0);
  SetOfStrings values = nullptr;
  string matrix = nullptr;
  integer own = 0;
  *arg<integer*>(a, 4) = 0;
  PLTstatus st = _g3GetTrafoAtClass(nullptr, 0, rel, &values, &own);
  if (st == 0) st = g7TrafoToString(values, &matrix, &own);
  if (values) low_set_destroy(&values);
  if (st != 0) return st;
  SetOfStrings idx = low_set_create_str(1), mat = low_set_create_str(1);
  low_set_add_str(idx, "");
  low_set_add_str(mat, matrix ? matrix : "");
  sys_string_free(&matrix);
  *arg<SetOfStrings*>(a, 1) = idx;
  *arg<SetOfStrings*>(a, 2) = mat;
  const std::string unit = text(rel, "g0TUnit");
  *arg<string*>(a, 3) = unit.empty() ? nullptr : nlsStrDup(unit.c_str());
  return 0;
}

// The matrix text of one occurrence row: its sixteen cells in row order.
std::string rowMatrix(ObjectPtr rel, int row) {
  std::string out;
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) {
      const std::string col = "TMatrix" + std::to_string(r) + std::to_string(c);
      string v = nullptr;
      objGetTableAttribute(rel, "x0TrafoList", row, col.c_str(), &v);
      if (v) out.append(v).append(" ");
    }
  return out;
}

// A position-and-quantity relation: one row per occurrence of its table.
PLTstatus occurrenceTrafos(void** a) {
  ObjectPtr rel = arg<ObjectPtr>(a, 0);
  *arg<integer*>(a, 4) = 0;
  int rows = 0;
  PLTstatus st = objGetTableSize(rel, "x0TrafoList", &rows);
  if (st != 0) return st;
  SetOfStrings idx = low_set_create_str(rows + 1), mat = low_set_create_str(rows + 1);
  for (int i = 0; i < rows; ++i) {
    string index = nullptr;
    objGetTableAttribute(rel, "x0TrafoList", i, "x0TrafoIndex", &index);
    low_set_add_str(idx, index ? index : "");
    low_set_add_str(mat, rowMatrix(rel, i).c_str());
  }
  *arg<SetOfStrings*>(a, 1) = idx;
  *arg<SetOfStrings*>(a, 2) = mat;
  const std::string unit = text(rel, "g0TUnit");
  *arg<string*>(a, 3) = unit.empty() ? nullptr : nlsStrDup(unit.c_str());
  return 0;
}

// A product structure relation has no transformation: one empty row, no unit.
PLTstatus structureTrafos(void** a) {
  SetOfStrings idx = low_set_create_str(1), mat = low_set_create_str(1);
  low_set_add_str(idx, "");
  low_set_add_str(mat, "");
  *arg<SetOfStrings*>(a, 1) = idx;
  *arg<SetOfStrings*>(a, 2) = mat;
  *arg<string*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 0;
  return 0;
}

PLTstatus hasTrafo(void** a) {
  *arg<int*>(a, 2) = 1;
  *arg<integer*>(a, 3) = 0;
  return 0;
}
PLTstatus hasNoTrafo(void** a) {
  *arg<int*>(a, 2) = 0;
  *arg<integer*>(a, 3) = 0;
  return 0;
}

PLTstatus noInstName(void** a) {
  *arg<string*>(a, 2) = nullptr;
  *arg<integer*>(a, 3) = 0;
  return 0;
}

// The instance name of the occurrence row with that index; no such row is a failure.
PLTstatus occurrenceInstName(void** a) {
  ObjectPtr rel = arg<ObjectPtr>(a, 0);
  const std::string wanted = arg<PLTconstString>(a, 1) ? arg<PLTconstString>(a, 1) : "";
  *arg<string*>(a, 2) = nullptr;
  *arg<integer*>(a, 3) = 1001;
  int rows = 0;
  PLTstatus st = objGetTableSize(rel, "x0TrafoList", &rows);
  for (int i = 0; st == 0 && i < rows; ++i) {
    string index = nullptr, name = nullptr;
    objGetTableAttribute(rel, "x0TrafoList", i, "x0TrafoIndex", &index);
    if (!index || wanted != index) continue;
    objGetTableAttribute(rel, "x0TrafoList", i, "g0InstanceName", &name);
    *arg<string*>(a, 2) = name ? nlsStrDup(name) : nullptr;
    *arg<integer*>(a, 3) = 0;
    break;
  }
  return st;
}

// x0CTItem x3GetStdDataForCAD: the item's CATIA properties that have a value, in order.
PLTstatus itemStdData(void** a) {
  ObjectPtr item = arg<ObjectPtr>(a, 1);
  integer* mfail = arg<integer*>(a, 5);
  *mfail = 0;
  SetOfStrings names = low_set_create_str(4), values = low_set_create_str(4);
  using Get = PLTstatus (*)(PLTconstString, int, ObjectPtr, string*, integer*);
  const std::pair<Get, const char*> props[] = {{_x3GetCATIARevisionAtClass, "CATIARevision"},
                                               {_x3GetCATIANomenclatureAtClass, "CATIANomenclature"},
                                               {_x3GetCATIADefinitionAtClass, "CATIADefinition"},
                                               {_x3GetCATIADescriptionAtClass, "CATIADescription"}};
  PLTstatus st = 0;
  for (const auto& [get, name] : props) {
    string v = nullptr;
    st = get(nullptr, 0, item, &v, mfail);
    if (st != 0 || *mfail != 0) break;
    if (v) {
      low_set_add_str(names, name);
      low_set_add_str(values, v);
      nlsStrFree(v);
    }
  }
  *arg<SetOfStrings*>(a, 3) = names;
  *arg<SetOfStrings*>(a, 4) = values;
  return st;
}

// A CATIA item is a component by its class under the component data model, else by its flag.
PLTstatus itemIsComponent(void** a) {
  ObjectPtr item = arg<ObjectPtr>(a, 0);
  *arg<int*>(a, 1) = g7UseCmponentDataModel() ? isA(item, "x0CTCmIt") : text(item, "g0IsCatiaComponent") == "+";
  *arg<integer*>(a, 2) = 0;
  return 0;
}

// x0WkBnch x3GetModPosViaOBID: the stored object of that class and OBID.
PLTstatus modelPosition(void** a) {
  *arg<integer*>(a, 4) = 0;
  return firstByObid(arg<PLTconstString>(a, 1), arg<PLTconstString>(a, 2), arg<ObjectPtr*>(a, 3));
}

std::vector<std::string> listOf(ObjectPtr o, const char* attr, bool* present) {
  SetOfStrings l = nullptr;
  std::vector<std::string> out;
  *present = o && objListGetList(o, attr, &l) == 0 && l;
  for (int i = 0; *present && i < low_set_size(l); ++i) out.emplace_back(low_set_get_str(l, i));
  return out;
}

// x0WkBnch x3GetOrigInstNmeFrMod: the instance name a product file keeps for the model,
// when the model was renamed or replaced since the product was saved.
PLTstatus origInstName(void** a) {
  ObjectPtr item = arg<ObjectPtr>(a, 1);
  PLTconstString realProduct = arg<PLTconstString>(a, 2);
  ObjectPtr product = arg<ObjectPtr>(a, 3);
  ObjectPtr model = arg<ObjectPtr>(a, 4);
  ObjectPtr pos = arg<ObjectPtr>(a, 5);
  int* outOfSync = arg<int*>(a, 6);
  string* name = arg<string*>(a, 7);
  integer* mfail = arg<integer*>(a, 8);
  *outOfSync = 0;
  *name = nullptr;
  *mfail = 0;
  if (!product && (!realProduct || !*realProduct)) return 0;
  ObjectPtr found = nullptr;
  PLTstatus st = 0;
  if (!product) {
    string cls = nullptr;
    integer own = 0;
    st = g7fepGetConstant("x0WkBnch", "g4PrdDataClassC", &cls, &own);
    if (st == 0 && cls) st = _x3GetCntObjViaObid(cls, 0, cls, realProduct, &found, &own);
    nlsStrFree(cls);
    if (st != 0 || !found) return st;
    product = found;
  }
  bool has[5] = {};
  const auto parts = listOf(product, "x0ModelPartNumbers", &has[0]);
  const auto names = listOf(product, "x0ModelInstNames", &has[1]);
  const auto newNames = listOf(product, "x0NewModelInstNames", &has[2]);
  const auto oldObids = listOf(product, "x0OldModelObids", &has[3]);
  const auto newObids = listOf(product, "x0NewModelObids", &has[4]);
  std::string occ;
  if (pos) {
    string o = nullptr;
    integer own = 0;
    st = _g3GetOccNameAtClass(nullptr, 0, pos, &o, &own);
    occ = o ? o : "";
    nlsStrFree(o);
  }
  const std::string partNumber = text(item, "PartNumber"), obid = text(model, "OBID");
  const bool aligned = names.size() == parts.size() && oldObids.size() == parts.size() &&
                       newObids.size() == parts.size();
  const bool withNewNames = has[2] && newNames.size() == parts.size();
  for (size_t k = 0; st == 0 && aligned && k < parts.size(); ++k) {
    if (parts[k] != partNumber || newObids[k] != obid) continue;
    const bool moved = oldObids[k] != obid;
    const bool renamed = pos && withNewNames && occ == newNames[k] && occ != names[k];
    if (pos ? withNewNames && (renamed || moved) : moved) {
      nlsStrFree(*name);
      *name = nlsStrDup(names[k].c_str());
      *outOfSync = 1;
    }
  }
  if (found) objDispose(found);
  return st;
}

const neighbour::Rows kRows{
    {"x0WkBnchx3GetRelevRelViaObid", &relevantRelation},
    {"x0WkBnchx3CusGetRlvRelViaObid", &customRelevantRelation},
    {"AssmStrcx3GetTrafos", &assemblyTrafos},
    {"x2AsmPoQx3GetTrafos", &occurrenceTrafos},
    {"g2PEStrcx3GetTrafos", &structureTrafos},
    {"AssmStrcx3HasTrafo", &hasTrafo},
    {"g2PEStrcx3HasTrafo", &hasNoTrafo},
    {"AssmStrcx3GetInstNameForIndex", &noInstName},
    {"x2AsmPoQx3GetInstNameForIndex", &occurrenceInstName},
    {"x0CTItemx3GetStdDataForCAD", &itemStdData},
    {"x0CTItemx3IsComponent", &itemIsComponent},
    {"x0WkBnchx3GetModPosViaOBID", &modelPosition},
    {"x0WkBnchx3GetOrigInstNmeFrMod", &origInstName},
};

}  // namespace
