// PdmSessn: the BOM type of each node of a structure CATIA sends (x3GetBomTypes): the node
// and its parent described by a few identifying values and their user-defined properties,
// and the site's exit on the workbench class asked for the type.
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace pdms;

namespace {

// Four name-value sets of one node, released with it.
struct NodeSets {
  NVSET node = nullptr, nodeUser = nullptr, parent = nullptr, parentUser = nullptr;
  NodeSets() = default;
  NodeSets(const NodeSets&) = delete;
  NodeSets& operator=(const NodeSets&) = delete;
  ~NodeSets() {
    for (NVSET* s : {&node, &nodeUser, &parent, &parentUser}) dlow_nvs_destroy(s);
  }
};

// The named slots of an object that have a value, in order; absent when none has.
void valuesOf(sysObj* obj, std::initializer_list<const char*> names, NVSET* set) {
  for (const char* n : names) {
    const std::string v = slot(obj, n);
    if (!v.empty()) dlow_nvs_set(set, n, v.c_str());
  }
}

// The user-defined properties of an object as pairs: both lists present and of one length
// (the pairing rule), else none, which is no failure.
void userDefined(sysObj* obj, NVSET* set) {
  const char* names = sys_obj_slotvalue_get(obj, "USER_DEF_PROPS");
  const char* values = sys_obj_slotvalue_get(obj, "USER_DEF_VALS");
  if (!names || !values || !*names || !*values) return;
  int n = 0, m = 0;
  char **a = nullptr, **b = nullptr;
  sys_strlist_split(names, &n, &a);
  sys_strlist_split(values, &m, &b);
  if (n == m)
    for (int i = 0; i < n; ++i) dlow_nvs_set(set, a[i], b[i]);
  sys_strlist_split_free(n, a);
  sys_strlist_split_free(m, b);
}

PLTstatus answerNode(Query& q, sysObj* node, integer* mfail) {
  NodeSets s;
  valuesOf(node, {"PARTNUMBER", "FILENAME", "NOMENCLATURE"}, &s.node);
  userDefined(node, &s.nodeUser);
  const std::string parentKey = slot(node, "PARENT");
  if (sysObj* parent = parentKey.empty() ? nullptr : sys_objset_obj_get(q.objMgr, parentKey.c_str())) {
    valuesOf(parent, {"PARTNUMBER", "NOMENCLATURE", "OBID", "CLASSNAME", "DB_NAME"}, &s.parent);
    userDefined(parent, &s.parentUser);
  }
  // A node without any of its three values has no node set: the stub refuses it (10).
  string bomType = nullptr;
  PLTstatus dstat = _x3GetBomType(kWkBnch, 0, kWkBnch, s.node, s.nodeUser, s.parent, s.parentUser, &bomType, mfail);
  if (!failed(q.label, "_x3GetBomType", dstat, *mfail)) sys_obj_slot_set(node, "BOM_TYPE", bomType ? bomType : "");
  nlsStrFree(bomType);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3GetBomTypes) {
  PDMS_BEGIN(x3GetBomTypes);
  Query q("x3GetBomTypes", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed) return shape.end(dstat);
  dstat = walkItems(q, mfail, [&](const char*, sysObj* node) { return answerNode(q, node, mfail); });
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  sys_obj_slot_set(sys_objset_obj_get(q.objMgr, "ROOT"), "ACTION_SUCCESS", "1");
  dstat = q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetBomTypes)
