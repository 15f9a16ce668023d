// Neighbour rows of the CAD side's saves and document requests: the model-position, part
// and assembly-relation lookups, the occurrence matrix update and removal, the choice of
// the document create and the model creation from CATIA, each answering from the store as
// its standard implementation does.
#include <algorithm>
#include <string>
#include <vector>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"

namespace {

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

// The stored objects of `cls` (and below) with `attr` equal to `value`, optionally in one
// database; the caller disposes the set.
SetOfObjects query(const char* cls, const char* attr, const char* value, const char* db = nullptr) {
  SetOfObjects found = nullptr;
  if (!value) return found;
  SqlPtr select = nullptr;
  oiSqlCreateSelect(&select);
  oiSqlWhereEQ(&select, attr, value);
  dbQuerySelect(cls, select, db && *db ? db : nullptr, &found);
  oiSqlDispose(&select);
  return found;
}

ObjectPtr firstCopy(SetOfObjects found) {
  ObjectPtr copy = nullptr;
  if (low_set_size(found) > 0) objCopy(static_cast<ObjectPtr>(low_set_get(found, 0)), &copy);
  objDisposeAll(found);
  return copy;
}

// Exactly one hit as a copy, else none and 1001.
ObjectPtr onlyCopy(SetOfObjects found, integer* mfail) {
  if (low_set_size(found) != 1) {
    objDisposeAll(found);
    *mfail = 1001;
    return nullptr;
  }
  return firstCopy(found);
}

PLTstatus modPosViaObid(void** args) {
  *arg<ObjectPtr*>(args, 3) = firstCopy(query(arg<const char*>(args, 1), "OBID", arg<const char*>(args, 2)));
  *arg<integer*>(args, 4) = 0;
  return 0;
}

PLTstatus modPosViaObidDb(void** args) {
  *arg<ObjectPtr*>(args, 4) =
      firstCopy(query(arg<const char*>(args, 1), "OBID", arg<const char*>(args, 2), arg<const char*>(args, 3)));
  *arg<integer*>(args, 5) = 0;
  return 0;
}

// An assembly relation by OBID: AssmStrc first, then the product structure relations.
ObjectPtr relevantRelation(const char* obid, const char* db) {
  ObjectPtr rel = firstCopy(query("AssmStrc", "OBID", obid, db));
  if (!rel && !(db && *db)) rel = firstCopy(query("g2PEStrc", "OBID", obid));
  return rel;
}

PLTstatus relevRelViaObid(void** args) {
  *arg<ObjectPtr*>(args, 2) = relevantRelation(arg<const char*>(args, 1), nullptr);
  *arg<integer*>(args, 3) = 0;
  return 0;
}

PLTstatus relevRelViaObidDb(void** args) {
  *arg<ObjectPtr*>(args, 3) = relevantRelation(arg<const char*>(args, 1), arg<const char*>(args, 2));
  *arg<integer*>(args, 4) = 0;
  return 0;
}

// The part's own assembly relation with that OBID.
PLTstatus relevRelViaExpand(void** args) {
  std::string part = text(arg<ObjectPtr>(args, 0), "OBID");
  ObjectPtr found = nullptr;
  SetOfObjects rels = query("AssmStrc", "Left", part.c_str());
  for (int i = 0; i < low_set_size(rels) && !found; ++i) {
    auto* r = static_cast<ObjectPtr>(low_set_get(rels, i));
    if (text(r, "OBID") == arg<const char*>(args, 1)) objCopy(r, &found);
  }
  objDisposeAll(rels);
  *arg<ObjectPtr*>(args, 2) = found;
  *arg<integer*>(args, 3) = 0;
  return 0;
}

PLTstatus checkForMultiOcc(void** args) {
  std::string cur = arg<const char*>(args, 1);
  SetOfStrings rels = arg<SetOfStrings>(args, 2);
  int n = 0;
  for (int i = 0; i < low_set_size(rels); ++i)
    if (cur == low_set_get_str(rels, i)) ++n;
  *arg<int*>(args, 3) = n > 1 ? 1 : 0;
  *arg<integer*>(args, 4) = 0;
  return 0;
}

PLTstatus checkForMultiOccPoQ(void** args) {
  *arg<int*>(args, 3) = 0;
  *arg<integer*>(args, 4) = 0;
  return 0;
}

// The change reported, its text a line of the statistics.
PLTstatus reportUpdate(void** args) {
  NVSET params = nullptr;
  const char* left = arg<const char*>(args, 1);
  const char* right = arg<const char*>(args, 2);
  dlow_nvs_set(&params, "VYDPRTNRL", left ? left : "");
  dlow_nvs_set(&params, "VYDPRTNRR", right ? right : "");
  PLTstatus st = uiShowText("23x0WkBnch025", params, 1, 0, "AssmStrc", "x3UpdateTrafoExt", 0);
  string shown = nullptr;
  if (st == 0 && uiGetLastText(&shown) == 0 && shown) low_set_add_str(*arg<SetOfStrings*>(args, 6), low_trimwr(shown));
  nlsStrFree(shown);
  dlow_nvs_destroy(&params);
  return st;
}

// The matrix written through the relation's own trafo update.
PLTstatus updateTrafoExt(void** args) {
  integer* mfail = arg<integer*>(args, 7);
  PLTstatus st = _g3UpdateTrafoAtClass(nullptr, 0, arg<ObjectPtr>(args, 0), arg<SetOfStrings>(args, 4), mfail);
  return st != 0 || *mfail != 0 ? st : reportUpdate(args);
}

// A position-and-quantity relation: the matrix goes into the row of that index.
PLTstatus updateTrafoExtPoQ(void** args) {
  ObjectPtr rel = arg<ObjectPtr>(args, 0);
  const char* index = arg<const char*>(args, 3);
  SetOfStrings matrix = arg<SetOfStrings>(args, 4);
  integer* mfail = arg<integer*>(args, 7);
  *mfail = 0;
  int rows = 0, hit = -1;
  objGetTableSize(rel, "x0TrafoList", &rows);
  for (int r = 0; r < rows && index && hit < 0; ++r) {
    string v = nullptr;
    objGetTableAttribute(rel, "x0TrafoList", r, "x0TrafoIndex", &v);
    if (v && std::string(v) == index) hit = r;
  }
  if (hit < 0 || low_set_size(matrix) != 16) {
    *mfail = 1001;
    return 0;
  }
  static const char* const cells[] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14", "TMatrix21", "TMatrix22",
                                      "TMatrix23", "TMatrix24", "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                                      "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};
  for (int c = 0; c < 16; ++c) objSetTableAttribute(rel, "x0TrafoList", hit, cells[c], low_set_get_str(matrix, c));
  PLTstatus st = dbStoreObject(rel);
  return st != 0 ? st : reportUpdate(args);
}

PLTstatus partViaObid(void** args) {
  integer* mfail = arg<integer*>(args, 3);
  *mfail = 0;
  *arg<ObjectPtr*>(args, 2) = onlyCopy(query(arg<const char*>(args, 0), "OBID", arg<const char*>(args, 1)), mfail);
  return 0;
}

PLTstatus partViaObidDb(void** args) {
  integer* mfail = arg<integer*>(args, 4);
  *mfail = 0;
  *arg<ObjectPtr*>(args, 3) =
      onlyCopy(query(arg<const char*>(args, 0), "OBID", arg<const char*>(args, 1), arg<const char*>(args, 2)), mfail);
  return 0;
}

// The structure relation with that OBID below the part, its sub-assemblies searched too.
PLTstatus relToBeUpdated(void** args) {
  const std::string wanted = arg<const char*>(args, 1);
  std::vector<std::string> todo{text(arg<ObjectPtr>(args, 0), "OBID")}, seen;
  ObjectPtr found = nullptr;
  while (!todo.empty() && !found) {
    std::string part = todo.back();
    todo.pop_back();
    if (std::find(seen.begin(), seen.end(), part) != seen.end()) continue;
    seen.push_back(part);
    for (const char* cls : {"AssmStrc", "g2PEStrc"}) {
      SetOfObjects rels = query(cls, "Left", part.c_str());
      for (int i = 0; i < low_set_size(rels) && !found; ++i) {
        auto* r = static_cast<ObjectPtr>(low_set_get(rels, i));
        if (text(r, "OBID") == wanted) objCopy(r, &found);
        else todo.push_back(text(r, "Right"));
      }
      objDisposeAll(rels);
    }
  }
  *arg<ObjectPtr*>(args, 2) = found;
  *arg<integer*>(args, 3) = 0;
  return 0;
}

void keepMatrix(const std::string& matrix) {
  integer own = 0;
  _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0DynMat", "x0DynMatVal", matrix.c_str(), &own);
}

// A plain structure relation: its matrix kept, the relation deleted, no occurrence left.
PLTstatus delAssmStrcRel(void** args) {
  ObjectPtr rel = arg<ObjectPtr>(args, 0);
  SetOfStrings trafo = nullptr;
  integer own = 0;
  string matrix = nullptr;
  if (_g3GetTrafoAtClass(nullptr, 0, rel, &trafo, &own) == 0 && own == 0) g7TrafoToString(trafo, &matrix, &own);
  keepMatrix(matrix ? matrix : "");
  nlsStrFree(matrix);
  low_set_destroy(&trafo);
  *arg<integer*>(args, 2) = 0;
  *arg<integer*>(args, 3) = 0;
  return dbDeleteObject(text(rel, "OBID").c_str());
}

// A position-and-quantity relation: the row of that index goes, the relation is stored
// with the rows left.
PLTstatus delAssmStrcRelPoQ(void** args) {
  ObjectPtr rel = arg<ObjectPtr>(args, 0);
  const char* index = arg<const char*>(args, 1);
  integer* mfail = arg<integer*>(args, 3);
  *mfail = 0;
  int rows = 0;
  objGetTableSize(rel, "x0TrafoList", &rows);
  SetOfStrings cols = nullptr;
  MetaPtr meta = nullptr;
  oiMetaGetDefaultMeta(&meta);
  metaGetTableColumns(meta, "x2AsmPoQ", "x0TrafoList", &cols);
  int hit = -1;
  for (int r = 0; r < rows && index && hit < 0; ++r) {
    string v = nullptr;
    objGetTableAttribute(rel, "x0TrafoList", r, "x0TrafoIndex", &v);
    if (v && std::string(v) == index) hit = r;
  }
  if (hit < 0) {
    low_set_destroy(&cols);
    *mfail = 1001;
    return 0;
  }
  std::string matrix;
  for (int c = 1; c <= 16; ++c) {
    string v = nullptr;
    objGetTableAttribute(rel, "x0TrafoList", hit, low_set_get_str(cols, c), &v);
    matrix += std::string(v ? v : "") + " ";
  }
  keepMatrix(matrix);
  // The relation again without that row (a table keeps its rows; the copy is rebuilt).
  string cls = nullptr;
  objGetClass(rel, &cls);
  ObjectPtr kept = nullptr;
  objNew(cls, &kept);
  SetOfStrings names = nullptr;
  metaGetAllClassAttributes(meta, cls, &names);
  for (int i = 0; i < low_set_size(names); ++i)
    if (std::string(low_set_get_str(names, i)) != "x0TrafoList") objCopyAttribute(kept, rel, low_set_get_str(names, i));
  for (const char* a : {"OBID", "Left", "Right"}) objCopyAttribute(kept, rel, a);
  for (int r = 0, out = 0; r < rows; ++r) {
    if (r == hit) continue;
    for (int c = 0; c < low_set_size(cols); ++c) {
      string v = nullptr;
      objGetTableAttribute(rel, "x0TrafoList", r, low_set_get_str(cols, c), &v);
      objSetTableAttribute(kept, "x0TrafoList", out, low_set_get_str(cols, c), v);
    }
    ++out;
  }
  PLTstatus st = dbStoreObject(kept);
  objDispose(kept);
  low_set_destroy(&names);
  low_set_destroy(&cols);
  *arg<integer*>(args, 2) = rows - 1;
  return st;
}

PLTstatus useCustomDocCreate(void** args) {
  *arg<int*>(args, 1) = 0;
  *arg<integer*>(args, 2) = 0;
  return 0;
}

// The model made in the PDM from the CATIA file, and the listener told which it is.
PLTstatus createModelFromCatia(void** args) {
  ObjectPtr model = arg<ObjectPtr>(args, 0);
  integer* mfail = arg<integer*>(args, 5);
  *mfail = 0;
  objSetAttribute(model, "DataItemDesc", arg<const char*>(args, 3));
  objSetAttribute(model, "x0CatiaProject", arg<const char*>(args, 2));
  PLTstatus st = dbStoreObject(model);
  string host = nullptr, ip = nullptr, port = nullptr;
  if (st == 0) st = _g3GetPortAndHost("x0WkBnch", 0, "x0WkBnch", &host, &ip, &port, mfail);
  if (st == 0 && *mfail == 0 && ip) {
    sysObjSet* answer = sys_objset_create();
    sysObj* root = nullptr;
    sys_objset_obj_create(answer, "ROOT", &root);
    sys_obj_slot_set(root, "ID", text(model, "OBID").c_str());
    sys_obj_slot_set(root, "EXTERNAL_LOCATION", arg<const char*>(args, 1));
    SetOfStrings packed = vydut_conv_objmgr_to_strlist(answer);
    st = _x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", ip, port ? atoi(port) : 0, 100, packed, mfail);
    low_set_destroy(&packed);
    sys_objset_rm(&answer);
  }
  nlsStrFree(host), nlsStrFree(ip), nlsStrFree(port);
  return st;
}

const neighbour::Rows kRows{
    {"x0WkBnchx3GetModPosViaOBID", &modPosViaObid},
    {"x0WkBnchx3GetModPosViaObidDb", &modPosViaObidDb},
    {"x0WkBnchx3GetRelevRelViaObid", &relevRelViaObid},
    {"x0WkBnchx3GetRelevRelViaObidDb", &relevRelViaObidDb},
    {"Partx3GetRelevRelViaExpand", &relevRelViaExpand},
    {"AssmStrcx3CheckForMultiOcc", &checkForMultiOcc},
    {"x2AsmPoQx3CheckForMultiOcc", &checkForMultiOccPoQ},
    {"AssmStrcx3UpdateTrafoExt", &updateTrafoExt},
    {"x2AsmPoQx3UpdateTrafoExt", &updateTrafoExtPoQ},
    {"Partx3GetPartObjViaObid", &partViaObid},
    {"Partx3GetPartObjViaObidDb", &partViaObidDb},
    {"Partx3GetRelToBeUpdated", &relToBeUpdated},
    {"AssmStrcx3DelAssmStrcRel", &delAssmStrcRel},
    {"g2Relatnx3DelAssmStrcRel", &delAssmStrcRel},
    {"x2AsmPoQx3DelAssmStrcRel", &delAssmStrcRelPoQ},
    {"x0WkBnchx3UseCustomDocCreate", &useCustomDocCreate},
    {"x0CTFilex3CreateModelFromCatia", &createModelFromCatia},
};

}  // namespace
