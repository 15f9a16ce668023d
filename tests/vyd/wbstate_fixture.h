// The stored state of a CATIA workbench as its tests set and read it: the context object
// with its display relations, and the workbench objects (root item, temporary item), all
// through the workbench's own messages; the stored structure it shows (part revisions used
// through their masters, documents with CATIA models) and what it shows of it.
#ifndef TESTS_VYD_WBSTATE_FIXTURE_H
#define TESTS_VYD_WBSTATE_FIXTURE_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"

namespace wbstate {

// Stores the session's context object with copies of `rels` as its display relations.
inline PLTstatus storeRelations(const std::vector<ObjectPtr>& rels) {
  ObjectPtr ctx = nullptr;
  SetOfObjects list = nullptr;
  integer mfail = 0;
  PLTstatus st = _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
  for (ObjectPtr r : rels) ulyCopyObjectToSet(&list, r);
  if (st == 0 && mfail == 0) st = objSetSetOfObjects(ctx, "g2GnItDpList", list);
  if (st == 0 && mfail == 0) st = _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
  objDispose(ctx);
  ulyObjDisposeAll(&list);
  return st ? st : mfail;
}

// The stored context object, a copy for the caller to dispose of.
inline ObjectPtr restoredContext() {
  ObjectPtr ctx = nullptr;
  integer mfail = 0;
  _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
  return ctx;
}

// The right members of the stored display relations, in order (null where none).
struct Shown {
  ObjectPtr ctx = restoredContext();
  Shown() = default;
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
  ~Shown() { objDispose(ctx); }
  ObjectPtr member(int i) const {
    SetOfObjects rels = nullptr;
    ObjectPtr m = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
    if (i < low_set_size(rels)) objGetObject(static_cast<ObjectPtr>(low_set_get(rels, i)), "RightMember", &m);
    return m;
  }
};

inline PLTstatus putStored(const char* name, ObjectPtr obj) {
  integer mfail = 0;
  PLTstatus st = _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", name, obj, &mfail);
  return st ? st : mfail;
}

// The workbench object of that name, a copy for the caller (null when none is stored).
inline ObjectPtr stored(const char* name) {
  ObjectPtr obj = nullptr;
  integer mfail = 0;
  _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", name, &obj, &mfail);
  return obj;
}

// The text of an attribute of the i-th member of an object's set, "<none>" when unset.
inline std::string memberText(ObjectPtr obj, const char* set, int i, const char* attr) {
  SetOfObjects s = nullptr;
  string v = nullptr;
  if (obj) objGetSetOfObjects(obj, set, &s);
  if (i < low_set_size(s)) objGetAttribute(static_cast<ObjectPtr>(low_set_get(s, i)), attr, &v);
  return v ? v : "<none>";
}

// The names a test gives its stored parts and models, by OBID.
using Names = std::map<std::string, std::string>;

inline std::string storeObject(const char* cls, const std::vector<std::pair<const char*, std::string>>& attrs) {
  ObjectPtr o = nullptr;
  string obid = nullptr;
  objNew(cls, &o);
  for (const auto& [name, value] : attrs) objSetAttribute(o, name, value.c_str());
  dbStoreObject(o);
  objGetAttribute(o, "OBID", &obid);
  std::string out = obid ? obid : "";
  objDispose(o);
  return out;
}

// A part revision with its master, which the structure relations that use it end at.
struct Revision {
  std::string obid, master;
};
inline Revision revision(const char* number, Names& names) {
  Revision r{storeObject("Part", {{"PartNumber", number}, {"Revision", "A"}, {"Sequence", "1"}}),
             storeObject("PartMstr", {{"PartNumber", number}})};
  storeObject("ItmRvPsm", {{"Left", r.obid}, {"Right", r.master}});
  names[r.obid] = number;
  return r;
}
inline std::string uses(const Revision& assembly, const Revision& child) {
  return storeObject("AssmStrc", {{"Left", assembly.obid}, {"Right", child.master}});
}
// A document of the part; a CATIA model attached to a document (the attachment is the
// model's position there), the OBIDs of model and attachment.
inline std::string document(const Revision& part) {
  const std::string doc =
      storeObject("ProdBI", {{"DocumentName", "DOC-" + part.obid}, {"Revision", "A"}, {"Sequence", "1"}});
  storeObject("PartDoc", {{"Left", part.obid}, {"Right", doc}});
  return doc;
}
inline std::pair<std::string, std::string> model(const char* name, const std::string& doc, Names& names) {
  const std::string m =
      storeObject("x0CT4Fle", {{"RelativePath", name}, {"x0CatiaModelData", "500"}, {"DataItemDesc", name}});
  names[m] = name;
  return {m, storeObject("Attach", {{"Left", doc}, {"Right", m}})};
}

// The workbench shows the models of its parts.
inline PLTstatus showModels() {
  ObjectPtr wb = stored("x0WkBnch");
  if (!wb) return PLT_ERR_NOTFOUND;
  integer mfail = 0;
  PLTstatus st = objSetAttribute(wb, "g0showModel", "1");
  if (st == 0) st = _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0WkBnch", wb, &mfail);
  objDispose(wb);
  return st ? st : mfail;
}

// The structure the stored context shows, "parent>child" by the names of the parts the
// items stand for ("?" for another), in list order.
inline std::vector<std::string> structure(const Names& names) {
  Shown shown;
  SetOfObjects rels = nullptr;
  objGetSetOfObjects(shown.ctx, "g2GnItDpList", &rels);
  std::map<std::string, std::string> partOfItem{{"ROOT", "ROOT"}};
  const auto text = [](ObjectPtr o, const char* a) {
    string v = nullptr;
    if (o) objGetAttribute(o, a, &v);
    return std::string(v ? v : "");
  };
  for (int i = 0; i < low_set_size(rels); ++i) {
    ObjectPtr m = shown.member(i);
    auto n = names.find(memberText(m, "g2GIOrigObjSet", 0, "Right"));
    partOfItem[text(m, "OBID")] = n == names.end() ? "?" : n->second;
  }
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(rels); ++i)
    out.push_back(partOfItem[text(static_cast<ObjectPtr>(low_set_get(rels, i)), "Left")] + ">" +
                  partOfItem[text(shown.member(i), "OBID")]);
  return out;
}

// The models the stored context shows below the items of the part, by name.
inline std::vector<std::string> modelsBelow(const std::string& part, const Names& names) {
  Shown shown;
  SetOfObjects rels = nullptr;
  objGetSetOfObjects(shown.ctx, "g2GnItDpList", &rels);
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(rels); ++i) {
    ObjectPtr m = shown.member(i);
    if (memberText(m, "g2GIOrigObjSet", 0, "Right") != part) continue;
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(m, "g0ModRepObjSet", &reps);
    for (int k = 0; k < low_set_size(reps); ++k) {
      ObjectPtr model = nullptr;
      string obid = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(reps, k)), "g0ModRepOrig", &model);
      if (model) objGetAttribute(model, "OBID", &obid);
      auto n = names.find(obid ? obid : "");
      out.push_back(n == names.end() ? "?" : n->second);
    }
  }
  return out;
}

}  // namespace wbstate

#endif
