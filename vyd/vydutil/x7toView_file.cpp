// The viewer file writer: the exchange set walked from "ROOT" into the elements of one
// PLMXML or 3DXML file, every id drawn from one counter, one reference per item shared by
// all its occurrences, the whole text composed in memory and appended in one transfer.
// Items are told apart by part and description together; their names stay descriptions.
#include <cstdio>
#include <string>
#include <unordered_map>

#include "plt/ft.h"
#include "plt/nvs.h"
#include "plt/os.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_text.h"

using x7view::itemKey;
using x7view::listOf;

namespace {

constexpr integer kFailed = 1001;
const char kPlm[] = "x1PlmXml";
const char k3d[] = "x13DXml";

bool same(const char* a, const char* b) { return a && b && std::string(a) == b; }
const char* slot(sysObj* o, const char* name) { return sys_obj_slotvalue_get(o, name); }
std::string text(sysObj* o, const char* name) {
  const char* v = slot(o, name);
  return v ? v : "";
}
std::string keyOf(sysObj* item) { return itemKey(slot(item, "EDESC_ID"), slot(item, "DESCRIPTION")); }

// One file's working data.
struct Composer {
  Composer(sysObjSet* m, SetOfStrings f, const char* fmt) : mgr(m), fileSet(f), format(fmt) {}
  sysObjSet* mgr;
  SetOfStrings fileSet;
  const char* format;
  int counter = 1;
  std::unordered_map<std::string, int> refs;   // item: reference id
  std::unordered_map<std::string, int> insts;  // instance key: instance id
  int draw() { return counter++; }
};

// A set of strings released on every way out.
struct Ids {
  SetOfStrings p = low_set_create_str(4);
  Ids() = default;
  Ids(const Ids&) = delete;
  Ids& operator=(const Ids&) = delete;
  ~Ids() { low_set_destroy(&p); }
  void add(int id) { low_set_add_str(p, std::to_string(id).c_str()); }
};

// The custom attributes of an element as a name-value set (none without a pair); 1001
// when the two lists differ in length.
PLTstatus customAttrs(const char* label, sysObj* o, NVSET* nv, integer* mfail) {
  const std::vector<std::string> names = listOf(slot(o, "CUSTOM_ATTRS")), values = listOf(slot(o, "CUSTOM_VALS"));
  if (names.size() != values.size()) {
    feput_trace(label, "Sizes of CUSTOM_ATTRS and CUSTOM_VALS not equal.");
    *mfail = kFailed;
    return 0;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    PLTstatus dstat = dlow_nvs_set(nv, names[i].c_str(), values[i].c_str());
    if (dstat) return dstat;
  }
  return 0;
}

struct Nv {
  NVSET p = nullptr;
  Nv() = default;
  Nv(const Nv&) = delete;
  Nv& operator=(const Nv&) = delete;
  ~Nv() { dlow_nvs_destroy(&p); }
};

// The name of a relation in the file: its instance name, with "#" and the position index
// where it has one; below the root the child's description.
std::string instanceName(sysObj* rel, sysObj* child) {
  std::string name = text(rel, "INSTANCE_NAME");
  const char* index = slot(rel, "MATRIX_INDEX");
  if (!name.empty() && !same(slot(rel, "USE_HASH"), "0") && index && *index) name += std::string("#") + index;
  if (name == "ROOT") name = text(child, "DESCRIPTION");
  return name;
}

PLTstatus x7WriteViewDoccoms(Composer& c, sysObj* item, int parentId, const std::string& refName, int* written,
                             SetOfStrings childIds, integer* mfail) {
  static const char label[] = "x7WriteViewDoccoms";
  *written = 0;
  if (!item) return 0;
  const std::vector<std::string> keys = listOf(slot(item, "DOCCOMS"));
  const std::string owner = keyOf(item);
  for (size_t i = 0; i < keys.size(); ++i) {
    sysObj* doc = sys_objset_obj_get(c.mgr, keys[i].c_str());
    if (!doc) continue;
    *written = 1;
    std::string name = text(doc, "DOCREL_DESC");
    if (name.empty()) name = text(doc, "DESCRIPTION");
    std::string descr = text(doc, "DESCRIPTION");
    if (descr == refName || descr == "-") descr = refName + "Rep";
    const std::string key = owner + "@" + name + std::to_string(i);
    auto known = c.insts.find(key);
    if (known != c.insts.end() && known->second != 0) {
      low_set_add_str(childIds, std::to_string(known->second).c_str());
      continue;
    }
    const int inst = c.draw(), ref = c.draw(), instRep = c.draw(), refRep = c.draw();
    c.insts[key] = inst;
    low_set_add_str(childIds, std::to_string(inst).c_str());
    Nv nv;
    PLTstatus dstat = customAttrs(label, doc, &nv.p, mfail);
    if (dstat || *mfail) return dstat;
    dstat = x7WriteViewRep(parentId, inst, ref, instRep, refRep, name.c_str(), descr.c_str(), slot(doc, "MATRIX"),
                           slot(doc, "EXTERNAL_LOCATION"), nv.p, c.fileSet, c.format, mfail);
    if (dstat || *mfail) return dstat;
  }
  return 0;
}

PLTstatus x7WriteViewChilds(Composer& c, sysObj* item, int parentId, SetOfStrings childIds, integer* mfail) {
  static const char label[] = "x7WriteViewChilds";
  if (!item) return 0;
  const std::string owner = keyOf(item);
  for (const std::string& relKey : listOf(slot(item, "SUBASSRELATIONS"))) {
    sysObj* rel = sys_objset_obj_get(c.mgr, relKey.c_str());
    const char* childKey = rel ? slot(rel, "SUBASSRELATIONS") : nullptr;
    sysObj* child = childKey ? sys_objset_obj_get(c.mgr, childKey) : nullptr;
    if (!child) continue;
    const std::string name = instanceName(rel, child);
    const std::string descr = text(child, "DESCRIPTION");
    const std::string childItem = keyOf(child);
    auto ref = c.refs.find(childItem);
    const bool newRef = ref == c.refs.end() || ref->second == 0;
    const int refId = newRef ? c.draw() : ref->second;
    if (!newRef) feput_trace(label, "Reusing Reference: [%s]", descr.c_str());
    const std::string instKey = owner + "@" + name;
    auto inst = c.insts.find(instKey);
    const bool newInst = inst == c.insts.end() || inst->second == 0;
    const int instId = newInst ? c.draw() : inst->second;
    if (!newInst) feput_trace(label, "Instance available: [%s]", instKey.c_str());
    low_set_add_str(childIds, std::to_string(instId).c_str());
    PLTstatus dstat = 0;
    if (newInst) {
      Nv nv;
      dstat = customAttrs(label, child, &nv.p, mfail);
      if (dstat || *mfail) return dstat;
      c.insts[instKey] = instId;
      dstat = x7WriteViewInstance(parentId, instId, refId, name.c_str(), slot(rel, "MATRIX"), slot(child, "EDESC_ID"),
                                  slot(rel, "ASS_ITEM_ID"), &c.counter, nv.p, c.fileSet, c.format, mfail);
      if (dstat || *mfail) return dstat;
    }
    Ids own;
    int written = 0;
    dstat = x7WriteViewDoccoms(c, child, refId, descr, &written, own.p, mfail);
    if (dstat || *mfail) return dstat;
    dstat = x7WriteViewChilds(c, child, refId, own.p, mfail);
    if (dstat || *mfail) return dstat;
    if (!written) {
      const int instRep = c.draw(), refRep = c.draw();
      dstat = x7WriteViewEmptyRep(refId, instRep, refRep, c.fileSet, c.format, own.p, mfail);
      if (dstat || *mfail) return dstat;
    }
    if (newRef) {
      c.refs[childItem] = refId;
      dstat = x7WriteViewReference(refId, descr.c_str(), c.fileSet, c.format, own.p, mfail);
      if (dstat || *mfail) return dstat;
    }
  }
  return 0;
}

PLTstatus productStructure(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat, integer* mfail) {
  Composer c(vObjMgr, fileSet, viewFormat);
  sysObj* root = sys_objset_obj_get(vObjMgr, "ROOT");
  const int rootId = c.draw();
  c.counter = 3;  // id 2 is the fixed representation of the 3DXML footer
  c.refs[keyOf(root)] = rootId;
  c.insts[itemKey("ROOT", "ROOT") + "@ROOT"] = rootId;
  Ids ids;
  int written = 0;
  PLTstatus dstat = x7WriteViewDoccoms(c, root, rootId, "ROOT", &written, ids.p, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7WriteViewChilds(c, root, rootId, ids.p, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7WriteViewReference(rootId, "CATIA-Workbench", fileSet, viewFormat, ids.p, mfail);
  return dstat;
}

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

PLTstatus x7WriteViewProductStructure(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat,
                                      integer* mfail) {
  *mfail = 0;
  if (!same(viewFormat, k3d) && !same(viewFormat, kPlm)) return 0;
  return productStructure(vObjMgr, fileSet, viewFormat, mfail);
}

PLTstatus x7WriteViewFile(sysObjSet* vObjMgr, VYDConstString dhost, VYDConstString duser, VYDConstString viewer_file,
                          VYDConstString viewFormat, integer* mfail) {
  static const char label[] = "x7WriteViewFile";
  *mfail = 0;
  feput_trace_start(label);
  Ids fileSet;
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
