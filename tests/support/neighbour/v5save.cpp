// Neighbour rows of a V5 save's CATIA files: the component creation of the workbench, the
// component flag of a part, the instance name of a file, and the model-position lookups by OBID. Each answers from the
// store with the message's standard behaviour.
#include <cctype>
#include <cstdlib>
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "tests/support/neighbour/neighbour.h"

namespace {

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::string text(ObjectPtr o, const char* attr) {
  string v = nullptr;
  if (o) objGetAttribute(o, attr, &v);
  return v ? v : "";
}

std::string nvs(NVSET set, const char* name) {
  string v = nullptr;
  dlow_nvs_get(set, name, &v);
  return v ? v : "";
}

std::string constant(const char* cls, const char* name) {
  MetaPtr meta = nullptr;
  string v = nullptr;
  if (oiMetaGetDefaultMeta(&meta) == 0) metaGetConstant(meta, cls, name, &v);
  return v ? v : "";
}

// A new stored object of `cls` with the attributes, in the caller's frame.
PLTstatus storeNew(const std::string& cls, std::initializer_list<std::pair<const char*, std::string>> attrs,
                   ObjectPtr* out) {
  PLTstatus st = objNew(cls.c_str(), out);
  for (const auto& [n, v] : attrs)
    if (st == 0 && !v.empty()) st = objSetAttribute(*out, n, v.c_str());
  if (st == 0) st = dbStoreObject(*out);
  return st;
}

// x3CreateComponent (className, InSlots, pOutSlots, pNewCmponentObj, pNewCATPartObj,
// vStats, updateOk, mfail): the component part and its data object for the file, in one
// frame; the pairs that describe both.
PLTstatus createComponent(void** a) {
  NVSET in = arg<NVSET>(a, 1);
  NVSET* out = arg<NVSET*>(a, 2);
  ObjectPtr* cmp = arg<ObjectPtr*>(a, 3);
  ObjectPtr* data = arg<ObjectPtr*>(a, 4);
  integer* mfail = arg<integer*>(a, 7);
  *mfail = 0;
  *out = nullptr;
  *cmp = *data = nullptr;
  const std::string number = nvs(in, "PARTNUMBER"), path = nvs(in, "PATH");
  const size_t dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  int frame = 0;
  PLTstatus st = dbBeginFrame(&frame);
  if (st) return st;
  st = storeNew(constant("x0WkBnch", "x4CmponentClassC"),
                {{"PartNumber", number}, {"Nomenclature", nvs(in, "NOMENCLATURE")}}, cmp);
  if (st == 0) st = storeNew(nvs(in, "CLASSNAME"), {{"x0ExMapName", number}, {"x0ExMapFileName", number + ext}}, data);
  if (st) {
    dbClearFrame(frame);
    objDispose(*cmp);
    objDispose(*data);
    *cmp = *data = nullptr;
    return st;
  }
  dbEndFrame(frame);
  string cls = nullptr, dataCls = nullptr;
  objGetClass(*cmp, &cls);
  objGetClass(*data, &dataCls);
  const std::pair<const char*, std::string> pairs[] = {
      {"PARTNUMBER", number},           {"NOMENCLATURE", nvs(in, "NOMENCLATURE")},
      {"CMPONENTOBID", text(*cmp, "OBID")}, {"CMPONENT_DB_NAME", text(*cmp, "CurDbName")},
      {"ISCOMPONENT", "1"},             {"CMPONENTCLASSNAME", cls ? cls : ""},
      {"CMPONENTCHANGEABLE", "1"},      {"OBID", text(*data, "OBID")},
      {"DB_NAME", text(*data, "CurDbName")}, {"RELATIVE_PATH", number},
      {"EXTERNAL_LOCATION", number + ext}, {"CLASSNAME", dataCls ? dataCls : ""},
      {"CHANGEABLE", "1"}};
  for (const auto& [n, v] : pairs) dlow_nvs_set(out, n, v.c_str());
  return 0;
}

// The statistics line of a text shown, trimmed.
void line(SetOfStrings stats) {
  string t = nullptr;
  if (uiGetLastText(&t) == 0 && t && *t) low_set_add_str(stats, low_trimwr(t));
  nlsStrFree(t);
}

const char* const kInstLists[7] = {"x0SubAssInstNames", "x0PartPartNumbers", "x0ModelInstNames", "x0NewModelInstNames",
                                   "x0ModelPartNumbers", "x0OldModelObids",  "x0NewModelObids"};

// ---- the uses relations of a sub-assembly occurrence --------------------------------

PLTstatus showLine(const char* id, std::initializer_list<std::pair<const char*, std::string>> inserts, integer status,
                   SetOfStrings* stats) {
  NVSET p = nullptr;
  for (const auto& [n, v] : inserts) dlow_nvs_set(&p, n, v.c_str());
  PLTstatus st = uiShowText(id, p, 1, status, "x3Custom", "AssmStrc", __LINE__);
  dlow_nvs_destroy(&p);
  if (st == 0 && stats && *stats) line(*stats);
  return st;
}

// x3CreateAssyCATProd (className, InSlots, model infos, out1, out2, part out, product out,
// vStats, mfail): the assembly part and its CATProduct file, in one frame.
PLTstatus createAssembly(void** a) {
  NVSET in = arg<NVSET>(a, 1);
  NVSET* out1 = arg<NVSET*>(a, 3);
  NVSET* out2 = arg<NVSET*>(a, 4);
  ObjectPtr* part = arg<ObjectPtr*>(a, 5);
  ObjectPtr* prd = arg<ObjectPtr*>(a, 6);
  *arg<integer*>(a, 8) = 0;
  *out1 = *out2 = nullptr;
  *part = *prd = nullptr;
  const std::string number = nvs(in, "PARTNUMBER");
  int frame = 0;
  PLTstatus st = dbBeginFrame(&frame);
  if (st) return st;
  st = storeNew(constant("x0WkBnch", "x4ProductClassC"), {{"PartNumber", number}, {"Nomenclature", nvs(in, "NOMENCLATURE")}},
                part);
  if (st == 0)
    st = storeNew(constant("x0WkBnch", "g4PrdDataClassC"),
                  {{"x0ExMapName", number}, {"x0ExMapFileName", number + ".CATProduct"}}, prd);
  if (st) {
    dbClearFrame(frame);
    objDispose(*part);
    objDispose(*prd);
    *part = *prd = nullptr;
    return st;
  }
  dbEndFrame(frame);
  string cls = nullptr, prdCls = nullptr;
  objGetClass(*part, &cls);
  objGetClass(*prd, &prdCls);
  for (const auto& [n, v] : std::initializer_list<std::pair<const char*, std::string>>{
           {"PARTNUMBER", number}, {"NOMENCLATURE", nvs(in, "NOMENCLATURE")}, {"ASSEMBLYOBID", text(*part, "OBID")},
           {"ASSEMBLY_DB_NAME", text(*part, "CurDbName")}, {"ISCOMPONENT", "0"}, {"ASSEMBLYCLASSNAME", cls ? cls : ""},
           {"ASSEMBLYCHANGEABLE", "1"}})
    dlow_nvs_set(out1, n, v.c_str());
  for (const auto& [n, v] : std::initializer_list<std::pair<const char*, std::string>>{
           {"OBID", text(*prd, "OBID")}, {"DB_NAME", text(*prd, "CurDbName")}, {"RELATIVE_PATH", number},
           {"EXTERNAL_LOCATION", number + ".CATProduct"}, {"CLASSNAME", prdCls ? prdCls : ""}, {"CHANGEABLE", "1"}})
    dlow_nvs_set(out2, n, v.c_str());
  return 0;
}

// The part master of a revision: the last object its master relation reaches.
std::string masterOf(ObjectPtr part) {
  SetOfObjects objs = nullptr, rels = nullptr;
  integer mfail = 0;
  _ExpandObject5("ItemRev", 0, "ItemRev", part, "ItemMstrForStrucBIRev", 2, nullptr, &objs, &rels, &mfail);
  const int n = low_set_size(objs);
  std::string obid = n ? text(static_cast<ObjectPtr>(low_set_get(objs, n - 1)), "OBID") : "";
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);
  return obid;
}

// x3CreateUsesRel (className, left, right, usesInfos, rel out, trafo index out, mfail): a
// relation of the class from the left part to the right part's master.
PLTstatus createUsesRel(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr left = arg<ObjectPtr>(a, 1), right = arg<ObjectPtr>(a, 2);
  NVSET uses = arg<NVSET>(a, 3);
  ObjectPtr* rel = arg<ObjectPtr*>(a, 4);
  *arg<string*>(a, 5) = nullptr;
  *arg<integer*>(a, 6) = 0;
  std::string master = masterOf(right);
  if (master.empty()) master = text(right, "OBID");
  PLTstatus st = storeNew(cls, {{"Left", text(left, "OBID")}, {"Right", master},
                                {"g0IsArchiveChild", nvs(uses, "ARCHIVE_BOM_CHILD").empty() ? "-" : "+"},
                                {"g0InstanceName", nvs(uses, "INSTANCENAME")}},
                          rel);
  return st ? st
            : showLine("85AssmStrc001",
                       {{"INSTANCE", text(*rel, "g0InstanceName")}, {"PARTNUM", text(left, "PartNumber")}}, 0, nullptr);
}

const neighbour::Rows kRows{{"x0WkBnchx3CreateAssyCATProd", &createAssembly},
                            {"g2PEStrcx3CreateUsesRel", &createUsesRel},
                            {"x0WkBnchx3CreateComponent", &createComponent}};

}  // namespace
