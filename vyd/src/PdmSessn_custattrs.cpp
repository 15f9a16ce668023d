// PdmSessn: the PDM attributes of up to four things CATIA V5 shows at once (x3GetCustomAttrsV5):
// a part, a file, the relation to the parent part and a model's position, each found by
// OBID and described by its replaceable exit, joined into ROOT's label and value lists.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace pdms;

namespace {

// The file kinds whose attributes the found binary item gives itself.
bool binaryKind(const std::string& k) {
  for (const char* c : {"CATPart", "CATDrawing", "cgr", "catalog", "model", "VYDArchive", "CATProduct", "CATProcess",
                        "representation", "CATAnalysis"})
    if (k == c) return true;
  return false;
}

// The lists of one section, appended pair by pair; lists of two sizes refuse the answer.
struct Section {
  SetOfStrings labels = nullptr, values = nullptr;
  Section() = default;
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
  ~Section() {
    low_set_destroy(&labels);
    low_set_destroy(&values);
  }
  void appendTo(sysObj* root, integer* mfail) const {
    if (!labels || !values) return;
    if (low_set_size(labels) != low_set_size(values)) {
      *mfail = kFailed;
      return;
    }
    for (int i = 0; i < low_set_size(labels); ++i) {
      sys_obj_slot_append(root, "ATTR_NAMES", low_set_get_str(labels, i) ? low_set_get_str(labels, i) : "");
      sys_obj_slot_append(root, "ATTR_VALUES", low_set_get_str(values, i) ? low_set_get_str(values, i) : "");
    }
  }
};

PLTstatus find(const char* cls, const std::string& obid, ObjectPtr* obj, integer* mfail) {
  ObjectPtr rel = nullptr;
  PLTstatus dstat = _g3GetObjectViaObid(kGenWB, 0, kGenWB, cls, obid.c_str(), nullptr, nullptr, nullptr, obj, &rel, mfail);
  objDispose(rel);
  return dstat;
}

// The file section; *quiet for a file without kind (no answer at all).
PLTstatus fileSection(Query& q, const std::string& obid, const std::string& kind, Section& s, bool* quiet) {
  *quiet = false;
  if (kind.empty()) {
    *quiet = true;
    return 0;
  }
  const bool cgm = kind == "cgm";
  if (!cgm && !binaryKind(kind)) {
    feput_trace(q.label, "Unknown CATIA_CLASS '%s'", kind.c_str());
    *q.mfail = kFailed;
    return 0;
  }
  ObjectPtr found = nullptr, item = nullptr;
  PLTstatus dstat = find(cgm ? "x0CatCgm" : "g0GenBin", obid, &found, q.mfail);
  if (!failed(q.label, "_g3GetObjectViaObid", dstat, *q.mfail) && found) {
    if (cgm) {
      dstat = _ConstructItem("x0CatCgm", 0, "x0CatCgm", &item, q.mfail);
      if (!failed(q.label, "_ConstructItem", dstat, *q.mfail))
        dstat = _g3SetSourceObjectAtClass(nullptr, 0, item, found, q.mfail);
    }
    if (!failed(q.label, "_g3SetSourceObject", dstat, *q.mfail))
      dstat = _x3GetItemInfoForCADAtClass(nullptr, 0, cgm ? item : found, &s.labels, &s.values, q.mfail);
    failed(q.label, "_x3GetItemInfoForCAD", dstat, *q.mfail);
  }
  objDispose(item);
  objDispose(found);
  return dstat;
}

// The four sections in their order; *quiet as for the file section.
PLTstatus sections(Query& q, sysObj* root, bool* quiet) {
  const std::string part = slot(q.cmd, "PART_OBID"), file = slot(q.cmd, "FILE_OBID"),
                    kind = slot(q.cmd, "CATIA_CLASS"), partRel = slot(q.cmd, "PART_PART_REL_OBID"),
                    modelRel = slot(q.cmd, "PART_MODEL_REL_OBID");
  PLTstatus dstat = 0;
  if (!part.empty()) {
    Section s;
    ObjectPtr obj = nullptr;
    dstat = find("Part", part, &obj, q.mfail);
    if (!failed(q.label, "_g3GetObjectViaObid", dstat, *q.mfail) && obj)
      dstat = _x3GetPartInfoForCADAtClass(nullptr, 0, obj, nullptr, &s.labels, &s.values, q.mfail);
    objDispose(obj);
    if (failed(q.label, "_x3GetPartInfoForCAD", dstat, *q.mfail)) return dstat;
    s.appendTo(root, q.mfail);
    if (*q.mfail != 0) return 0;
  }
  if (!file.empty()) {
    Section s;
    if ((dstat = fileSection(q, file, kind, s, quiet)) != 0 || *q.mfail != 0 || *quiet) return dstat;
    s.appendTo(root, q.mfail);
    if (*q.mfail != 0) return 0;
  }
  for (int rel = 0; rel < 2; ++rel) {
    const std::string& id = rel == 0 ? partRel : modelRel;
    if (id.empty()) continue;
    Section s;
    ObjectPtr obj = nullptr;
    if (rel == 0) {
      dstat = _x3GetRelevRelViaObid(kWkBnch, 0, kWkBnch, id.c_str(), &obj, q.mfail);
    } else {
      string posClass = nullptr;
      integer own = 0;
      dstat = g7fepGetConstant(kWkBnch, "g4ModelPosObjC", &posClass, &own);
      if (dstat == 0 && posClass && *posClass)
        dstat = _x3GetModPosViaOBID(kWkBnch, 0, kWkBnch, posClass, id.c_str(), &obj, q.mfail);
      nlsStrFree(posClass);
    }
    if (!failed(q.label, "the relation lookup", dstat, *q.mfail) && obj)
      dstat = _x3GetRelInfoForCADAtClass(nullptr, 0, obj, &s.labels, &s.values, q.mfail);
    objDispose(obj);
    if (failed(q.label, "_x3GetRelInfoForCAD", dstat, *q.mfail)) return dstat;
    s.appendTo(root, q.mfail);
    if (*q.mfail != 0) return 0;
  }
  return 0;
}

}  // namespace

extern "C" PDMS_IMPL(x3GetCustomAttrsV5) {
  PDMS_BEGIN(x3GetCustomAttrsV5);
  Query q("x3GetCustomAttrsV5", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  if (!q.cmd) {
    feput_trace(q.label, "No COMMAND object");
    *mfail = kFailed;
    return shape.end(0);
  }
  // The answer's ROOT is a new one: what the CAD side put there does not come back.
  sysObj* root = nullptr;
  sys_objset_obj_create(q.objMgr, "ROOT", &root);
  bool quiet = false;
  if ((dstat = sections(q, root, &quiet)) != 0 || *mfail != 0 || quiet) return shape.end(dstat);
  dstat = q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetCustomAttrsV5)
