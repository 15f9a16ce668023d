// The part data of a V5 save: the children removed in CATIA removed in the PDM
// (x7ProcessV5DeletedParts), and a part brought up to date with CATIA's properties,
// standard attributes and the instance names of its children (x7ProcessV5Part). Each
// change is made in a frame of its own, which a failure inside it clears; a removal is
// answered only once its frame has ended.
#include <cstring>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

using x7v5::filled;
using x7v5::isOne;
using x7v5::slot;

const char kWkBnch[] = "x0WkBnch";

bool useDbName() { return x7v5::cfgIsOn("VYD_USE_DB_NAME"); }

// ---- removed children --------------------------------------------------------------

// One removal in its frame: the receiver's done flag, and whether its failure ends the pass.
PLTstatus removeChild(const char* receiver, const char* cls, sysObj* child, const char* childObid,
                      const char* relObid, const char* parentCls, const char* parentObid, const char* index,
                      int* updateOK, SetOfStrings* vStats, integer* mfail) {
  int done = 1;
  if (!*vStats) *vStats = low_set_create_str(1);
  PLTstatus dstat = x7::inFrame(cls, mfail, [&](x7::SaveFrame&) {
    PLTstatus st = _x3ProcessCATIADeletion(receiver, 0, receiver, childObid, relObid, parentCls, parentObid, index,
                                           *vStats, &done, mfail);
    // A removal the receiver does not report done is not applied either.
    if (st == 0 && *mfail == 0 && done != 1) *mfail = -1;
    return st;
  });
  if (dstat) return dstat;
  if (*mfail == -1) *mfail = 0;
  if (done != 1) *updateOK = 0;
  else if (*mfail == 0) sys_obj_slot_set(child, "REMOVE_SUCCESS", "1");
  return 0;
}

// A required slot of a removed child or of its parent; a missing one ends the pass.
const char* required(sysObj* obj, const char* name, const char* trace) {
  const char* v = slot(obj, name);
  if (!filled(v)) feput_trace("x7ProcessV5DeletedParts", "%s", trace);
  return filled(v) ? v : nullptr;
}

PLTstatus removals(sysObjSet* mgr, sysObj* parent, MetaPtr meta, int* updateOK, SetOfStrings* vStats,
                   integer* mfail) {
  for (const std::string& key : x7v5::elements(slot(parent, "REMOVED_SUBASS"))) {
    feput_trace("x7ProcessV5DeletedParts", "Processing Child Item: %s", key.c_str());
    sysObj* child = sys_objset_obj_get(mgr, key.c_str());
    if (!isOne(slot(child, "REMOVE_IN_MP"))) continue;
    const char* childObid = required(child, "OBID", "Object missing required attribute OBID:");
    const char* parentObid = childObid ? required(parent, "OBID", "Parent object missing required attribute OBID") : nullptr;
    const char* cls = parentObid ? required(child, "CLASSNAME", "Object missing required attribute CLASSNAME:") : nullptr;
    const char* parentCls =
        cls ? required(parent, "CLASSNAME", "Parent object missing required attribute CLASSNAME") : nullptr;
    // A child that cannot be removed leaves the save incomplete: the CAD side must not
    // read "ROOT" as done.
    if (!parentCls) {
      *updateOK = 0;
      return 0;
    }
    if (slot(child, "PART_OF_BLACKBOX") && std::strcmp(slot(child, "PART_OF_BLACKBOX"), "+") == 0) continue;
    const char* rel = slot(child, "REL_OBID");
    PLTstatus dstat = 0;
    if (g7IsUnderParent(meta, cls, "x0CTItem") || g7IsUnderParent(meta, cls, "Part")) {
      if (!filled(rel)) {
        feput_trace("x7ProcessV5DeletedParts", "Object missing required attribute REL_OBID: %s", key.c_str());
        *updateOK = 0;
        return 0;
      }
      dstat = removeChild("Part", "Part", child, childObid, rel, parentCls, parentObid, slot(child, "MATRIX_INDEX"),
                          updateOK, vStats, mfail);
    } else if (g7IsUnderParent(meta, cls, "x0CTFile")) {
      // A file child without its relation is sent the empty relation OBID.
      dstat = removeChild(cls, cls, child, childObid, rel ? rel : "", parentCls, parentObid, nullptr, updateOK, vStats,
                          mfail);
    } else {
      feput_trace("x7ProcessV5DeletedParts", "Unsupported CLASSNAME in object: %s", cls);
      continue;
    }
    if (dstat || *mfail) return dstat;
  }
  return 0;
}

// ---- the part ----------------------------------------------------------------------

struct PartData {
  sysObjSet* mgr;
  sysObj* partObj;
  sysObj* productObj;
  integer* mfail;
  ObjectPtr part = nullptr, product = nullptr;
  NVSET partInfo = nullptr;
  SetOfStrings stored[7] = {};   // as x3GetChildInstNames answers them
  SetOfStrings result[6] = {};   // sub-assembly names, part numbers, model names, model numbers, old, new OBIDs
  PartData(sysObjSet* m, sysObj* p, sysObj* pr, integer* f) : mgr(m), partObj(p), productObj(pr), mfail(f) {
    for (SetOfStrings& s : result) s = low_set_create_str(4);
  }
  ~PartData() {
    objDispose(part);
    objDispose(product);
    dlow_nvs_destroy(&partInfo);
    for (SetOfStrings& s : stored) low_set_destroy(&s);
    for (SetOfStrings& s : result) low_set_destroy(&s);
  }
};

PLTstatus findPart(PartData& d, MetaPtr meta, bool byDb) {
  const char* obid = slot(d.partObj, "OBID");
  const char* cls = slot(d.partObj, "CLASSNAME");
  feput_trace("x7ProcessV5Part", "partOBID: [%s]", obid ? obid : "");
  if (!filled(obid) || !filled(cls) || !(g7IsUnderParent(meta, cls, "Part") || g7IsUnderParent(meta, cls, "x0CTItem"))) {
    feput_trace("x7ProcessV5Part", "PartOBID not found");
    return 0;
  }
  const char* db = slot(d.partObj, "DB_NAME");
  return db && byDb ? _x3GetPartObjViaObidDb("Part", 0, "Part", obid, db, &d.part, d.mfail)
                    : _x3GetPartObjViaObid("Part", 0, "Part", obid, &d.part, d.mfail);
}

// The part's CAD values, each store in its own frame.
PLTstatus updatePart(PartData& d) {
  PLTstatus dstat = x7::inFrame("Part", d.mfail, [&](x7::SaveFrame&) {
    return x7GetUserDefPropsFromCAD(d.partObj, d.part, d.mfail);
  });
  if (dstat || *d.mfail) return dstat;
  for (const char* n : {"STANDARD_ATTRS", "STANDARD_VALS"})
    if (dstat == 0 && filled(slot(d.partObj, n))) {
      feput_trace("x7ProcessV5Part", "%s:%s", n, slot(d.partObj, n));
      dstat = dlow_nvs_set(&d.partInfo, n, slot(d.partObj, n));
    }
  if (dstat) return dstat;
  return x7::inFrame("Part", d.mfail, [&](x7::SaveFrame&) {
    return _x3SetStdAttrModInfAtClass(nullptr, 0, d.part, d.partInfo, d.mfail);
  });
}

PLTstatus instanceNames(PartData& d, bool byDb) {
  string path = nullptr;
  PLTstatus dstat = x7GetSvrExchgFileInMap(slot(d.productObj, "PATH"), &path, d.mfail);
  const bool hasPath = filled(path);
  nlsStrFree(path);
  if (dstat || *d.mfail) return dstat;
  if (!hasPath) {
    feput_trace("x7ProcessV5Part", "Product-PATH = NULL product neccessary for DesignTable");
    return 0;
  }
  const char* cls = slot(d.productObj, "CLASSNAME");
  const char* obid = slot(d.productObj, "OBID");
  if (!filled(cls) || !filled(obid)) return 0;
  const char* db = slot(d.productObj, "DB_NAME");
  dstat = db && byDb ? _x3GetCntViaObidAndDb(cls, 0, cls, obid, db, &d.product, d.mfail)
                     : _x3GetCntObjViaObid(cls, 0, cls, obid, &d.product, d.mfail);
  if (dstat || *d.mfail || !d.part || !d.product) return dstat;
  SetOfStrings* s = d.stored;
  dstat = _x3GetChildInstNames(kWkBnch, 0, kWkBnch, d.part, d.product, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6],
                               d.mfail);
  if (dstat == 0 && *d.mfail == 0) dstat = x7GetPartSubAssInstNames(d.mgr, d.partObj, s[0], &d.result[0], d.mfail);
  SetOfStrings* r = d.result;
  if (dstat == 0 && *d.mfail == 0)
    dstat = x7GetPartModelInstNames(d.mgr, d.partObj, s[1], s[2], s[4], s[5], s[6], &r[1], &r[2], &r[3], &r[4], &r[5],
                                    d.mfail);
  if (dstat || *d.mfail) return dstat;
  string prdCls = nullptr;
  objGetClass(d.product, &prdCls);
  return x7::inFrame(prdCls ? prdCls : cls, d.mfail, [&](x7::SaveFrame&) {
    return _x3StoreChildInstNames(kWkBnch, 0, kWkBnch, d.part, d.product, r[0], r[1], r[2], nullptr, r[3], r[4], r[5],
                                  d.mfail);
  });
}

}  // namespace

extern "C" PLTstatus x7ProcessV5DeletedParts(sysObjSet* vObjMgr, sysObj* vObjParent, MetaPtr pMeta, int* updateOK,
                                             SetOfStrings* vStats, integer* mfail) {
  static const char label[] = "x7ProcessV5DeletedParts";
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = removals(vObjMgr, vObjParent, pMeta, updateOK, vStats, mfail);
  // A receiver's failure has ended the pass; the caller learns of it by updateOK.
  if (dstat == 0 && *mfail) *updateOK = 0;
  if (dstat == 0) *mfail = 0;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7ProcessV5Part(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjProduct, SetOfStrings* vStats,
                                     int* updateOk, integer* mfail) {
  static const char label[] = "x7ProcessV5Part";
  (void)vStats, (void)updateOk;
  if (!mfail) return uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  feput_trace_start(label);
  *mfail = 0;
  PartData d(vObjMgr, vObjPart, vObjProduct, mfail);
  MetaPtr meta = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  const bool byDb = useDbName();
  if (dstat == 0 && !isOne(slot(vObjPart, "ISCOMPONENT"))) {
    if (!vObjMgr || !vObjPart) {
      feput_trace(label, "ObjectManager corrupt");
    } else if (vObjProduct) {
      dstat = findPart(d, meta, byDb);
      if (dstat == 0 && *mfail == 0 && d.part) dstat = updatePart(d);
      if (dstat == 0 && *mfail == 0 && d.part) dstat = instanceNames(d, byDb);
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
