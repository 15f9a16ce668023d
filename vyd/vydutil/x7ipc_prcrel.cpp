// The relations of a process part of a V5 save (x7ProcessPrcRelations): per relation node
// of the part's "SUBASSRELATIONS" an occurrence deleted in CATIA removed in the PDM, or a
// new relation from the process part to the product or resource part it uses. Each change
// runs in a frame of its own, so a later node that cannot be applied leaves the nodes
// before it applied and answered; a node is answered only once its frame has ended.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

const char kLabel[] = "x7ProcessPrcRelations";
constexpr integer kFailed = 1001;

using x7v5::filled;
using x7v5::slot;
using x7v5::textOf;

std::string str(const char* v) { return v ? v : ""; }

struct Relations {
  sysObjSet* mgr;
  sysObj* parent;
  SetOfStrings* stats;
  integer* mfail;
  MetaPtr meta = nullptr;
  bool useDbName = false;
  ObjectPtr processPart = nullptr;  // the caller's, or looked up here (then ours)
  bool ownPart = false;

  ~Relations() {
    if (ownPart) objDispose(processPart);
  }
  bool failed(const char* call, PLTstatus dstat) const { return x7v5::failed(kLabel, call, dstat, mfail); }
  PLTstatus fail(const char* trace) const {
    feput_trace(kLabel, "%s", trace);
    *mfail = kFailed;
    return 0;
  }
};

// A part of the update data by its OBID, in the class the node names ("Part" when it names
// none). A class the schema does not know at or below Part finds nothing: the receiver of
// the lookup is never a name taken unchecked from the file.
PLTstatus findPart(Relations& r, sysObj* node, ObjectPtr* part) {
  std::string cls = str(slot(node, "CLASSNAME"));
  if (cls.empty()) cls = "Part";
  if (!g7IsUnderParent(r.meta, cls.c_str(), "Part")) {
    feput_trace(kLabel, "Class [%s] is no part class.", cls.c_str());
    return 0;
  }
  const char* obid = slot(node, "OBID");
  const char* db = slot(node, "DB_NAME");
  PLTstatus dstat = filled(db) && r.useDbName
                        ? _x3GetPartObjViaObidDb(cls.c_str(), 0, cls.c_str(), obid, db, part, r.mfail)
                        : _x3GetPartObjViaObid(cls.c_str(), 0, cls.c_str(), obid, part, r.mfail);
  r.failed("x3GetPartObjViaObid", dstat);
  return dstat;
}

PLTstatus usageInfos(Relations& r, sysObj* relNode, NVSET* infos) {
  PLTstatus dstat = 0;
  for (int i = 0, n = sys_obj_slot_count(relNode); dstat == 0 && i < n; ++i) {
    const char* name = sys_obj_slotname_iget(relNode, i);
    const char* value = sys_obj_slotvalue_iget(relNode, i);
    feput_trace(kLabel, "nvRelInfos [%d]: %s, %s", i, name, value ? value : "Null");
    dstat = dlow_nvs_set(infos, name, value ? value : "");
  }
  (void)r;
  return dstat;
}

// The occurrence deleted in CATIA: removed in its own frame; its texts go to the lines
// whatever came of it, and the node is marked processed.
PLTstatus deletion(Relations& r, sysObj* relNode, sysObj* child) {
  SetOfStrings lines = low_set_create_str(1);
  int done = 1;  // the receiver clears it when the deletion fails
  integer own = 0;
  const std::string parentCls = str(slot(r.parent, "CLASSNAME")).empty() ? "Part" : str(slot(r.parent, "CLASSNAME"));
  const std::string parentObid = textOf(r.processPart, "OBID");
  PLTstatus dstat = x7::inFrame("Part", &own, [&](x7::SaveFrame&) {
    PLTstatus st = _x3ProcessCATIADeletion("Part", 0, "Part", slot(child, "OBID"), slot(relNode, "OBID"),
                                           parentCls.c_str(), parentObid.c_str(), slot(relNode, "MATRIX_INDEX"), lines,
                                           &done, &own);
    // A deletion not reported done is not applied either.
    if (st == 0 && own == 0 && done != 1) own = kFailed;
    return st;
  });
  for (int i = 0; i < low_set_size(lines); ++i) x7v5::addString(r.stats, low_set_get_str(lines, i));
  low_set_destroy(&lines);
  if (dstat) return dstat;
  sys_obj_slot_set(relNode, "REMOVE_IN_CATIA", "1");
  return 0;
}

PLTstatus relationClass(Relations& r, sysObj* relNode, bool multi, std::string* cls) {
  const std::string list = str(slot(relNode, "PROCESSLIST"));
  const char* name = multi                  ? "x4PartToPartQtyC"
                     : list == "PRODUCT"  ? "x4PrcPrdToPartC"
                     : list == "RESOURCE" ? "x4PrcResToPartC"
                                          : nullptr;
  if (!name) return 0;
  string v = nullptr;
  PLTstatus dstat = metaGetConstant(r.meta, "x0WkBnch", name, &v);
  if (dstat == 0 && v) *cls = v;
  return dstat;
}

// A new relation from the process part to the child part, created in its own frame and
// answered on the relation node once the frame has ended.
PLTstatus creation(Relations& r, sysObj* relNode, ObjectPtr childPart, NVSET infos) {
  int multi = 0;
  PLTstatus dstat = _x3UseMultiQtyRel("AssmStrc", 0, "AssmStrc", r.processPart, childPart, infos, &multi, r.mfail);
  if (r.failed("x3UseMultiQtyRel", dstat)) return dstat;
  std::string cls;
  dstat = relationClass(r, relNode, multi != 0, &cls);
  if (dstat) return dstat;
  if (cls.empty()) return r.fail("!pSubAssRel");
  ObjectPtr rel = nullptr;
  string trafoIndex = nullptr;
  dstat = x7::inFrame(cls.c_str(), r.mfail, [&](x7::SaveFrame&) {
    return _x3CreateUsesRel(cls.c_str(), 0, cls.c_str(), r.processPart, childPart, infos, &rel, &trafoIndex,
                            r.mfail);
  });
  const std::string index = str(trafoIndex);
  nlsStrFree(trafoIndex);
  if (dstat || *r.mfail) {
    objDispose(rel);
    return dstat;
  }
  if (!rel) return r.fail("!pSubAssRel");
  string relCls = nullptr;
  objGetClass(rel, &relCls);
  const std::string obid = textOf(rel, "OBID"), db = textOf(rel, "CurDbName");
  sys_obj_slot_set(relNode, "INSTANCE_NAME", textOf(rel, "g0InstanceName").c_str());
  sys_obj_slot_set(relNode, "OBID", obid.c_str());
  sys_obj_slot_set(relNode, "ASS_ITEM_ID", obid.c_str());
  sys_obj_slot_set(relNode, "DB_NAME", db.c_str());
  sys_obj_slot_set(relNode, "REL_DB_NAME", db.c_str());
  sys_obj_slot_set(relNode, "CLASSNAME", relCls ? relCls : "");
  if (multi && !index.empty()) sys_obj_slot_set(relNode, "MATRIX_INDEX", index.c_str());
  sys_obj_slot_set(relNode, "CREATED_IN_MP", "1");
  objDispose(rel);
  return 0;
}

PLTstatus relationNode(Relations& r, const std::string& key) {
  if (key.empty()) return r.fail("!sObjkey");
  sysObj* relNode = sys_objset_obj_get(r.mgr, key.c_str());
  if (!relNode) return r.fail("!vSubAssRel");
  const std::string childKey = str(slot(relNode, "SUBASSRELATIONS"));
  if (childKey.empty()) return r.fail("!sSubAssKey");
  sysObj* child = sys_objset_obj_get(r.mgr, childKey.c_str());
  if (!child) return r.fail("!vSubAss");
  NVSET infos = nullptr;
  ObjectPtr childPart = nullptr;
  PLTstatus dstat = usageInfos(r, relNode, &infos);
  if (dstat == 0 && !filled(slot(child, "OBID"))) {
    r.fail("No OBID found for part.");
  } else if (dstat == 0) {
    dstat = findPart(r, child, &childPart);
    if (dstat == 0 && *r.mfail == 0 && !childPart) {
      feput_trace(kLabel, "%s with Obid [%s] not found.", filled(slot(child, "CLASSNAME")) ? slot(child, "CLASSNAME") : "Part",
                  slot(child, "OBID"));
      *r.mfail = kFailed;
    }
  }
  if (dstat == 0 && *r.mfail == 0)
    dstat = filled(slot(relNode, "OBID")) ? deletion(r, relNode, child) : creation(r, relNode, childPart, infos);
  objDispose(childPart);
  dlow_nvs_destroy(&infos);
  return dstat;
}

PLTstatus apply(Relations& r) {
  const char* list = slot(r.parent, "SUBASSRELATIONS");
  if (!filled(list)) {
    feput_trace(kLabel, "Nothing to do.");
    return 0;
  }
  r.useDbName = x7v5::cfgIsOn("VYD_USE_DB_NAME");
  PLTstatus dstat = oiMetaGetDefaultMeta(&r.meta);
  if (dstat) return dstat;
  if (!r.processPart) {
    if (!filled(slot(r.parent, "OBID"))) return r.fail("!sPrcPrtObid");
    r.ownPart = true;
    dstat = findPart(r, r.parent, &r.processPart);
    if (dstat || *r.mfail) return dstat;
    if (!r.processPart) return r.fail("!pProcessPart");
  }
  for (const std::string& key : x7v5::elements(list)) {
    dstat = relationNode(r, key);
    if (dstat || *r.mfail) return dstat;
  }
  return 0;
}

}  // namespace

PLTstatus x7ProcessPrcRelations(sysObjSet* vObjMgr, sysObj* vProcessPart, ObjectPtr pProcessPart, SetOfStrings* pStats,
                                integer* mfail) {
  feput_trace_start(kLabel);
  *mfail = 0;
  PLTstatus dstat = 0;
  if (!vObjMgr || !vProcessPart) {
    feput_trace(kLabel, "%s", vObjMgr ? "!vProcessPart" : "!vObjMgr");
    *mfail = kFailed;
  } else {
    if (!*pStats) *pStats = low_set_create_str(1);
    Relations r{vObjMgr, vProcessPart, pStats, mfail};
    r.processPart = pProcessPart;
    dstat = apply(r);
  }
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
