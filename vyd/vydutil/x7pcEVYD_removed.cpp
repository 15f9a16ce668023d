// The removals of the e-variant update: the sub-assemblies and CATIA documents CATIA took
// away below an object, each handed to the removal exit of its kind, the exit's texts
// filed as errors when it failed (for documents as warnings when it only spoke).
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/evydmess.h"
#include "vyd/vydutil/x7pcEVYD.h"
#include "vyd/vydutil/x7pcEVYD_node.h"

using evyd::kFailed;
using evyd::slot;

namespace {

struct Pass {
  sysObjSet* objs;
  sysObj* parent;
  MetaPtr meta;
  integer* mfail;
  int messageAdded = 0;
  PLTstatus dstat = 0;
};

std::vector<std::string> keysOf(sysObj* node, const char* name) {
  std::vector<std::string> keys;
  int n = 0;
  char** parts = nullptr;
  if (sys_strlist_split(slot(node, name).c_str(), &n, &parts)) keys.assign(parts, parts + n);
  sys_strlist_split_free(n, parts);
  return keys;
}

// The attribute checks of a removed child, each its warning; false when one failed (the
// child is then left alone).
bool checked(Pass& p, sysObj* child, const std::string& childName) {
  const std::string parentName = slot(p.parent, "PARTNUMBER");
  struct Check {
    bool ok;
    const char* id;
    const std::string& name;
  } checks[] = {
      {!slot(child, "OBID").empty(), "x7DeleteObjectsEVYD002", childName},
      {!slot(p.parent, "OBID").empty(), "x7DeleteObjectsEVYD002", parentName},
      {!slot(child, "CLASSNAME").empty(), "x7DeleteObjectsEVYD003", childName},
      {!slot(p.parent, "CLASSNAME").empty(), "x7DeleteObjectsEVYD003", parentName},
      {evyd::hasSlot(child, "REL_OBID"), "x7DeleteObjectsEVYD004", childName},
  };
  bool all = true;
  for (const Check& c : checks) {
    if (c.ok || p.dstat || *p.mfail) continue;
    all = false;
    p.dstat = evyd::warning(p.objs, c.id, {{"PARTNUMBER", c.name}}, p.mfail);
  }
  return all;
}

// One removed child to its exit; false when the pass is to end.
bool removeChild(Pass& p, sysObj* child, bool document) {
  const std::string cls = slot(child, "CLASSNAME");
  if (!checked(p, child, slot(child, document ? "EXTERNAL_LOCATION" : "PARTNUMBER"))) return p.dstat == 0 && *p.mfail == 0;
  const bool handled = document ? g7IsUnderParent(p.meta, cls.c_str(), "x0CTFile")
                                : g7IsUnderParent(p.meta, cls.c_str(), "x0CTItem") || g7IsUnderParent(p.meta, cls.c_str(), "Part");
  if (!handled) {
    p.dstat = evyd::warning(p.objs, "x7DeleteObjectsEVYD005", {{"CLASSNAME", cls}}, p.mfail);
    return p.dstat == 0 && *p.mfail == 0;
  }
  evyd::Texts texts;
  const std::string index = slot(child, "MATRIX_INDEX");
  const char* receiver = document ? cls.c_str() : "Part";
  PLTstatus sent = _x3PrcCATIADeletionEVYD(
      receiver, 0, receiver, slot(child, "OBID").c_str(), slot(child, "REL_OBID").c_str(),
      slot(p.parent, "CLASSNAME").c_str(), slot(p.parent, "OBID").c_str(),
      document || !evyd::hasSlot(child, "MATRIX_INDEX") ? nullptr : index.c_str(), texts.fresh(), &p.messageAdded,
      p.mfail);
  if (sent || *p.mfail) {
    p.dstat = texts.toErrors(p.objs, p.mfail);
    if (!document) *p.mfail = 0;  // the next sub-assembly still goes
    return !document && p.dstat == 0;
  }
  if (document && p.messageAdded) p.dstat = texts.toWarnings(p.objs);
  return p.dstat == 0;
}

}  // namespace

extern "C" PLTstatus x7PrcV5DeletedPartsEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, MetaPtr meta, integer* mfail) {
  static const char label[] = "x7PrcV5DeletedPartsEVYD";
  *mfail = 0;
  if (!evyd::hasSlot(vObjParent, "REMOVED_SUBASSEMBLIES") && !evyd::hasSlot(vObjParent, "REMOVED_DOCCOMS")) return 0;
  feput_trace_start(label);
  Pass p{vObjMgr, vObjParent, meta, mfail};
  bool goOn = true;
  for (const char* list : {"REMOVED_SUBASSEMBLIES", "REMOVED_DOCCOMS"}) {
    const bool document = std::string(list) == "REMOVED_DOCCOMS";
    for (const std::string& key : keysOf(vObjParent, list)) {
      if (!goOn) break;
      sysObj* child = sys_objset_obj_get(vObjMgr, key.c_str());
      if (!child || !evyd::is1(child, "REMOVE_REL_IN_TC")) continue;
      goOn = removeChild(p, child, document);
    }
  }
  PLTstatus dstat = p.dstat;
  if ((dstat || *mfail) && !p.messageAdded) {
    integer textFail = 0;
    dstat = evyd::error(vObjMgr, "x7DeleteObjectsEVYD001",
                        {{"PARTNUMBER", evyd::slotOr(vObjParent, "PARTNUMBER", "Partnumber missing")}}, &textFail);
  }
  *mfail = 0;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
