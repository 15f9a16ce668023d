// Neighbour row of a V5 save: the uses relation of a sub-assembly occurrence, answered from
// the store with the message's standard behaviour.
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

// A new stored object of `cls` with the attributes, in the caller's frame.
PLTstatus storeNew(const std::string& cls, std::initializer_list<std::pair<const char*, std::string>> attrs,
                   ObjectPtr* out) {
  PLTstatus st = objNew(cls.c_str(), out);
  for (const auto& [n, v] : attrs)
    if (st == 0 && !v.empty()) st = objSetAttribute(*out, n, v.c_str());
  if (st == 0) st = dbStoreObject(*out);
  return st;
}

// The statistics line of a text shown, trimmed.
void line(SetOfStrings stats) {
  string t = nullptr;
  if (uiGetLastText(&t) == 0 && t && *t) low_set_add_str(stats, low_trimwr(t));
  nlsStrFree(t);
}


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

const neighbour::Rows kRows{{"g2PEStrcx3CreateUsesRel", &createUsesRel}};

}  // namespace
