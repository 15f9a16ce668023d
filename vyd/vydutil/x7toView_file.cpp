// The viewer file writer: the exchange set walked from "ROOT" into the elements of one
// PLMXML or 3DXML file, every id drawn from one counter, one reference per item shared by
// all its occurrences, the whole text composed in memory and appended in one transfer.
// Items are told apart by part and description together; their names stay descriptions.
// The walk below an item keeps its own stack, so no depth of a structure reaches the
// machine's.
#include <charconv>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "plt/ft.h"
#include "plt/nvs.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_text.h"

using x7view::itemKey;
using x7view::ListElements;

namespace {

constexpr integer kFailed = 1001;
const char kPlm[] = "x1PlmXml";
const char k3d[] = "x13DXml";

bool same(const char* a, const char* b) { return a && b && std::string_view(a) == b; }
bool known(const char* format) { return same(format, k3d) || same(format, kPlm); }
const char* slot(sysObj* o, const char* name) { return o ? sys_obj_slotvalue_get(o, name) : nullptr; }
std::string text(sysObj* o, const char* name) {
  const char* v = slot(o, name);
  return v ? v : "";
}
std::string keyOf(sysObj* item) { return itemKey(slot(item, "EDESC_ID"), slot(item, "DESCRIPTION")); }

// A string set released on every way out.
struct Ids {
  SetOfStrings p;
  explicit Ids(SetOfStrings s = low_set_create_str(4)) : p(s) {}
  Ids(Ids&& o) noexcept : p(o.p) { o.p = nullptr; }
  Ids(const Ids&) = delete;
  Ids& operator=(const Ids&) = delete;
  ~Ids() { low_set_destroy(&p); }
};

struct Nv {
  NVSET p = nullptr;
  Nv() = default;
  Nv(const Nv&) = delete;
  Nv& operator=(const Nv&) = delete;
  ~Nv() { dlow_nvs_destroy(&p); }
};

// An id that RefList or InstList holds for the key (decimal text); 0 for none.
int listedId(NVSET nv, const std::string& key) {
  string v = nullptr;
  if (dlow_nvs_get(nv, key.c_str(), &v) != 0 || !v) return 0;
  int id = 0;
  std::from_chars(v, v + std::char_traits<char>::length(v), id);
  return id;
}

// A set made here by its first entry is indexed at once: lookups by name stay constant.
PLTstatus listId(NVSET* nv, const std::string& key, int id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", id);
  const bool fresh = !*nv;
  PLTstatus dstat = dlow_nvs_set(nv, key.c_str(), buf);
  if (dstat == 0 && fresh) dstat = dlow_nvs_hash(nv, 64);
  return dstat;
}

PLTstatus addId(SetOfStrings ids, int id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", id);
  return low_set_add_str(ids, buf) < 0 ? PLT_ERR_ARG : 0;
}

// The custom attributes of an element as a name-value set (none without a pair); 1001
// when the two lists differ in length.
PLTstatus customAttrs(const char* label, sysObj* o, NVSET* nv, integer* mfail) {
  const ListElements names(slot(o, "CUSTOM_ATTRS")), values(slot(o, "CUSTOM_VALS"));
  if (names.size() != values.size()) {
    feput_trace(label, "Sizes of CUSTOM_ATTRS and CUSTOM_VALS not equal.");
    *mfail = kFailed;
    return 0;
  }
  for (int i = 0; i < names.size(); ++i) {
    PLTstatus dstat = dlow_nvs_set(nv, names[i], values[i]);
    if (dstat) return dstat;
  }
  return 0;
}

// The name of a relation in the file: its instance name, with "#" and the position index
// where it has one; below the root the child's description.
std::string instanceName(sysObj* rel, sysObj* child) {
  std::string name = text(rel, "INSTANCE_NAME");
  const char* index = slot(rel, "MATRIX_INDEX");
  if (!name.empty() && !same(slot(rel, "USE_HASH"), "0") && index && *index) (name += '#') += index;
  if (name == "ROOT") name = text(child, "DESCRIPTION");
  return name;
}

// What every step of one file shares.
struct Composer {
  sysObjSet* mgr;
  int* counter;
  SetOfStrings fileSet;
  NVSET* refs;
  NVSET* insts;
  const char* format;
  int draw() { return (*counter)++; }
};

// `owner`: the item's key.
PLTstatus writeDoccoms(Composer& c, sysObj* item, const std::string& owner, int parentId, const std::string& refName,
                       int* written, SetOfStrings childIds, integer* mfail) {
  static const char label[] = "x7WriteViewDoccoms";
  *written = 0;
  const ListElements keys(slot(item, "DOCCOMS"));
  if (keys.size() == 0) return 0;
  std::string key, name, descr;
  for (int i = 0; i < keys.size(); ++i) {
    sysObj* doc = sys_objset_obj_get(c.mgr, keys[i]);
    if (!doc) continue;
    *written = 1;
    name = text(doc, "DOCREL_DESC");
    if (name.empty()) name = text(doc, "DESCRIPTION");
    descr = text(doc, "DESCRIPTION");
    if (descr == refName || descr == "-") descr = refName + "Rep";
    (((key = owner) += '@') += name) += std::to_string(i);
    if (const int id = listedId(*c.insts, key)) {
      PLTstatus dstat = addId(childIds, id);
      if (dstat) return dstat;
      continue;
    }
    const int inst = c.draw(), ref = c.draw(), instRep = c.draw(), refRep = c.draw();
    PLTstatus dstat = listId(c.insts, key, inst);
    if (dstat == 0) dstat = addId(childIds, inst);
    if (dstat) return dstat;
    Nv nv;
    dstat = customAttrs(label, doc, &nv.p, mfail);
    if (dstat || *mfail) return dstat;
    dstat = x7WriteViewRep(parentId, inst, ref, instRep, refRep, name.c_str(), descr.c_str(), slot(doc, "MATRIX"),
                           slot(doc, "EXTERNAL_LOCATION"), nv.p, c.fileSet, c.format, mfail);
    if (dstat || *mfail) return dstat;
  }
  return 0;
}

// One item whose children are being written: the item of the caller at the bottom, one
// above it for each child whose subtree is being written, with what that child's
// occurrence still does once its own children are written.
struct Level {
  Level(sysObj* i, int r, SetOfStrings ids, SetOfStrings own, std::string key)
      : item(i), refId(r), childIds(ids), owned(own), rels(slot(i, "SUBASSRELATIONS")), owner(std::move(key)) {}
  sysObj* item;
  int refId;  // the item's reference: the parent of its children's instances
  SetOfStrings childIds;
  Ids owned;
  ListElements rels;
  int next = 0;
  std::string owner, descr;
  bool newRef = false;
  int written = 0;
};

// The empty representation and the reference of a child occurrence whose children are
// written.
PLTstatus closeLevel(Composer& c, Level& l, integer* mfail) {
  PLTstatus dstat = 0;
  if (!l.written) {
    const int instRep = c.draw(), refRep = c.draw();
    dstat = x7WriteViewEmptyRep(l.refId, instRep, refRep, c.fileSet, c.format, l.childIds, mfail);
    if (dstat || *mfail) return dstat;
  }
  if (l.newRef) {
    dstat = listId(c.refs, l.owner, l.refId);
    if (dstat == 0) dstat = x7WriteViewReference(l.refId, l.descr.c_str(), c.fileSet, c.format, l.childIds, mfail);
  }
  return dstat;
}

// One relation of the item of `parent`: its instance (written once per instance key) and
// the child's level, whose components are written already; none for a relation whose
// child is absent or is the item of a level below (a structure that holds itself).
PLTstatus openChild(Composer& c, Level& parent, const char* relKey, const std::unordered_set<sysObj*>& onPath,
                    std::vector<Level>& levels, integer* mfail) {
  static const char label[] = "x7WriteViewChilds";
  sysObj* rel = sys_objset_obj_get(c.mgr, relKey);
  const char* childKey = slot(rel, "SUBASSRELATIONS");
  sysObj* child = childKey ? sys_objset_obj_get(c.mgr, childKey) : nullptr;
  if (!child) return 0;
  if (onPath.count(child)) {
    feput_trace(label, "Item [%s] is below itself, left out", childKey);
    return 0;
  }
  const std::string name = instanceName(rel, child);
  const std::string childItem = keyOf(child);
  const int known = listedId(*c.refs, childItem);
  const int refId = known ? known : c.draw();
  const std::string descr = text(child, "DESCRIPTION");
  if (known) feput_trace(label, "Reusing Reference: [%s]", descr.c_str());
  const std::string instKey = parent.owner + "@" + name;
  const int listed = listedId(*c.insts, instKey);
  const int instId = listed ? listed : c.draw();
  if (listed) feput_trace(label, "Instance available: [%s]", instKey.c_str());
  PLTstatus dstat = addId(parent.childIds, instId);
  if (dstat) return dstat;
  if (!listed) {
    Nv nv;
    dstat = customAttrs(label, child, &nv.p, mfail);
    if (dstat || *mfail) return dstat;
    dstat = listId(c.insts, instKey, instId);
    if (dstat) return dstat;
    dstat = x7WriteViewInstance(parent.refId, instId, refId, name.c_str(), slot(rel, "MATRIX"),
                                slot(child, "EDESC_ID"), slot(rel, "ASS_ITEM_ID"), c.counter, nv.p, c.fileSet,
                                c.format, mfail);
    if (dstat || *mfail) return dstat;
  }
  SetOfStrings own = low_set_create_str(4);
  Level l(child, refId, own, own, childItem);
  l.descr = descr;
  l.newRef = !known;
  dstat = writeDoccoms(c, child, l.owner, refId, descr, &l.written, l.childIds, mfail);
  if (dstat || *mfail) return dstat;
  levels.push_back(std::move(l));
  return 0;
}

// Depth first as the recursion of the writer goes: each child's instance, its components,
// its children, its empty representation and its reference, before the next child.
PLTstatus writeChilds(Composer& c, sysObj* item, int parentId, SetOfStrings childIds, integer* mfail) {
  std::vector<Level> levels;
  levels.reserve(16);
  levels.emplace_back(item, parentId, childIds, nullptr, keyOf(item));
  std::unordered_set<sysObj*> onPath{item};
  PLTstatus dstat = 0;
  while (!levels.empty() && dstat == 0 && *mfail == 0) {
    Level& top = levels.back();
    if (top.next < top.rels.size()) {
      const size_t depth = levels.size();
      dstat = openChild(c, top, top.rels[top.next++], onPath, levels, mfail);
      if (levels.size() > depth) onPath.insert(levels.back().item);
      continue;
    }
    if (levels.size() > 1) dstat = closeLevel(c, top, mfail);
    onPath.erase(top.item);
    levels.pop_back();
  }
  return dstat;
}

PLTstatus argumentMissing(const char* label) { return uiShowFatalError(PLT_ERR_ARG, "argument", label, __LINE__); }

}  // namespace

extern "C" {

PLTstatus x7WriteViewHeader(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat, integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d)) return x7Write3DXMLHeader(vObjMgr, fileSet, mfail);
  if (same(viewFormat, kPlm)) return x7WritePLMXMLHeader(vObjMgr, fileSet, mfail);
  return 0;
}

PLTstatus x7WriteViewFooter(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat, integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d)) return x7Write3DXMLFooter(vObjMgr, fileSet, mfail);
  if (same(viewFormat, kPlm)) return x7WritePLMXMLFooter(vObjMgr, fileSet, mfail);
  return 0;
}

PLTstatus x7WriteViewReference(int id, VYDConstString description, SetOfStrings fileSet, VYDConstString viewFormat,
                               SetOfStrings childIds, integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d)) return x7Write3DXMLReference(id, description, fileSet, mfail);
  if (same(viewFormat, kPlm)) return x7WritePLMXMLReference(id, description, fileSet, childIds, mfail);
  return 0;
}

PLTstatus x7WriteViewInstance(int parentId, int instanceId, int referenceId, VYDConstString instName,
                              VYDConstString matrixString, VYDConstString partObid, VYDConstString wbObid,
                              int* counter, NVSET nvCusAttrs, SetOfStrings fileSet, VYDConstString viewFormat,
                              integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d))
    return x7Write3DXMLInstance(parentId, instanceId, referenceId, instName, matrixString, fileSet, mfail);
  if (same(viewFormat, kPlm)) {
    const int userData = (*counter)++;
    return x7WritePLMXMLInstance(parentId, instanceId, referenceId, userData, instName, matrixString, partObid, wbObid,
                                 nvCusAttrs, fileSet, mfail);
  }
  return 0;
}

PLTstatus x7WriteViewRep(int parentId, int instanceId, int referenceId, int instRepId, int refRepId,
                         VYDConstString instName, VYDConstString dcDescription, VYDConstString matrixString,
                         VYDConstString assocFile, NVSET nvCusAttrs, SetOfStrings fileSet, VYDConstString viewFormat,
                         integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d))
    return x7Write3DXMLRep(parentId, instanceId, referenceId, instRepId, refRepId, instName, dcDescription,
                           matrixString, assocFile, fileSet, mfail);
  if (same(viewFormat, kPlm))
    return x7WritePLMXMLRep(parentId, instanceId, referenceId, instRepId, refRepId, instName, dcDescription,
                            matrixString, assocFile, nvCusAttrs, fileSet, mfail);
  return 0;
}

PLTstatus x7WriteViewEmptyRep(int referenceId, int instRepId, int refRepId, SetOfStrings fileSet,
                              VYDConstString viewFormat, SetOfStrings childIds, integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d)) return x7Write3DXMLEmptyRep(referenceId, instRepId, refRepId, fileSet, childIds, mfail);
  if (same(viewFormat, kPlm)) return x7WritePLMXMLEmptyRep(referenceId, instRepId, refRepId, fileSet, childIds, mfail);
  return 0;
}

PLTstatus x7WriteViewDoccoms(sysObj* vActObj, sysObjSet* vObjMgr, int parentId, VYDConstString refName, int* counter,
                             SetOfStrings fileSet, NVSET* RefList, NVSET* InstList, int* bDoccomWritten,
                             VYDConstString viewFormat, SetOfStrings childIds, integer* mfail) {
  static const char label[] = "x7WriteViewDoccoms";
  if (!vObjMgr || !counter || !RefList || !InstList || !bDoccomWritten || !childIds || !mfail)
    return argumentMissing(label);
  *mfail = 0;
  *bDoccomWritten = 0;
  if (!vActObj) return 0;
  Composer c{vObjMgr, counter, fileSet, RefList, InstList, viewFormat};
  return writeDoccoms(c, vActObj, keyOf(vActObj), parentId, refName ? refName : "", bDoccomWritten, childIds, mfail);
}

PLTstatus x7WriteViewChilds(sysObj* vActObj, sysObjSet* vObjMgr, int parentId, int* counter, SetOfStrings fileSet,
                            NVSET* RefList, NVSET* InstList, VYDConstString viewFormat, SetOfStrings childIds,
                            integer* mfail) {
  static const char label[] = "x7WriteViewChilds";
  if (!vObjMgr || !counter || !RefList || !InstList || !childIds || !mfail) return argumentMissing(label);
  *mfail = 0;
  if (!vActObj) return 0;
  // Both lists grow by an entry for most objects of the set: their index is sized once.
  const int room = sys_objset_obj_count(vObjMgr) + 2;
  for (NVSET* nv : {RefList, InstList}) {
    PLTstatus dstat = *nv ? dlow_nvs_hash(nv, room) : 0;
    if (dstat) return dstat;
  }
  Composer c{vObjMgr, counter, fileSet, RefList, InstList, viewFormat};
  return writeChilds(c, vActObj, parentId, childIds, mfail);
}

PLTstatus x7WriteViewProductStructure(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat,
                                      integer* mfail) {
  static const char label[] = "x7WriteViewProductStructure";
  *mfail = 0;
  if (!known(viewFormat)) return 0;
  sysObj* root = sys_objset_obj_get(vObjMgr, "ROOT");
  int counter = 1;
  const int rootId = counter++;
  counter = 3;  // id 2 is the fixed representation of the 3DXML footer
  Nv refs, insts;
  Ids ids;
  int written = 0;
  PLTstatus dstat = listId(&refs.p, keyOf(root), rootId);
  if (dstat == 0) dstat = listId(&insts.p, itemKey("ROOT", "ROOT") + "@ROOT", rootId);
  if (dstat == 0)
    dstat = x7WriteViewDoccoms(root, vObjMgr, rootId, "ROOT", &counter, fileSet, &refs.p, &insts.p, &written,
                               viewFormat, ids.p, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = x7WriteViewChilds(root, vObjMgr, rootId, &counter, fileSet, &refs.p, &insts.p, viewFormat, ids.p, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = x7WriteViewReference(rootId, "CATIA-Workbench", fileSet, viewFormat, ids.p, mfail);
  if (dstat) feput_trace_failed(label, "the product structure");
  return dstat;
}

PLTstatus x7WriteViewFile(sysObjSet* vObjMgr, VYDConstString dhost, VYDConstString duser, VYDConstString viewer_file,
                          VYDConstString viewFormat, integer* mfail) {
  static const char label[] = "x7WriteViewFile";
  *mfail = 0;
  feput_trace_start(label);
  // Some lines for each object of the set: the list is sized once for all of them.
  Ids fileSet(low_set_create_str(8 * sys_objset_obj_count(vObjMgr) + 32));
  integer code = -1;
  if (osAccess(dhost, duser, viewer_file, PLT_OS_WRITE, &code) == 0 && code == 0)
    osRemove(dhost, duser, viewer_file);  // an old file that cannot go makes the creation fail
  PLTstatus dstat = 0;
  if (osCreateFile(dhost, duser, viewer_file, 0666) != 0) {
    feput_trace(label, "Error creating viewing File");
    *mfail = kFailed;
  }
  if (*mfail == 0 && same(viewFormat, kPlm)) dstat = x7SyncInstances(vObjMgr, mfail);
  if (dstat == 0 && *mfail == 0 && feput_check_debug()) sys_objset_file_write1_stream(vObjMgr, stdout);
  if (dstat == 0 && *mfail == 0) dstat = x7WriteViewHeader(vObjMgr, fileSet.p, viewFormat, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7WriteViewProductStructure(vObjMgr, fileSet.p, viewFormat, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7WriteViewFooter(vObjMgr, fileSet.p, viewFormat, mfail);
  if (dstat == 0 && *mfail == 0) {
    integer ft = 0;
    dstat = ftAppendStringSet(dhost, duser, viewer_file, fileSet.p, &ft);
    if (dstat == 0 && ft == 1) {
      feput_trace(label, "Error while writing viewing File");
      *mfail = kFailed;
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // extern "C"
