// The handler of a V5 save's component object (x7ProcessV5CatCmp): a part whose product
// file is kept as component data held by a component document. Only changed geometry is
// handled: a new component's data, document and relations are made in one frame on
// "WorkItem", which is cleared with the vault file it placed when the creation does not
// complete; an existing component is saved and its part's CATIA values brought up to date.
// The identity and success slots are written only for what was committed; refusals and
// failures clear the update flag, so the caller's walk goes on.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

const char kLabel[] = "x7ProcessV5CatCmp";
constexpr integer kFailed = 1001;

using x7v5::filled;
using x7v5::isOne;
using x7v5::slot;
using x7v5::textOf;

struct CatCmp : x7v5::HandlerCall {
  CatCmp(sysObjSet* m, sysObj* pa, sysObj* c, SetOfStrings* st, int* ok, integer* f)
      : HandlerCall{kLabel, st, f}, mgr(m), parent(pa), component(c), updateOk(ok) {}
  ~CatCmp() {
    for (ObjectPtr* o : {&wb, &part, &data, &doc}) objDispose(*o);
    ulyObjDisposeAll(&existing);
    dlow_nvs_destroy(&inserts);
    dlow_nvs_destroy(&partAttrs);
  }
  sysObjSet* mgr;
  sysObj* parent;
  sysObj* component;
  int* updateOk;

  bool byDb = false;
  std::string svrPath;
  NVSET inserts = nullptr, partAttrs = nullptr;
  ObjectPtr wb = nullptr, part = nullptr, data = nullptr, doc = nullptr;
  SetOfObjects existing = nullptr;
  bool begun = false;  // the creation frame was begun
  int count = 0;       // objects the creation made: data, document, then its two relations

  // A refusal's line: updateOk cleared, the text appended when its lookup made one.
  PLTstatus refuse(const char* id, integer* failure) {
    *updateOk = 0;
    return x7v5::lineOf(id, inserts, failure, stats);
  }
  // The parent's part, by its database too under VYD_USE_DB_NAME.
  PLTstatus findPart() {
    const char* obid = slot(parent, "OBID");
    const char* db = slot(parent, "DB_NAME");
    return db && byDb ? _x3GetPartObjViaObidDb("Part", 0, "Part", obid ? obid : "", db, &part, mfail)
                      : _x3GetPartObjViaObid("Part", 0, "Part", obid ? obid : "", &part, mfail);
  }
};

// ---- new component ---------------------------------------------------------------------

// Whether the part may get a new component: it has none yet and may hold one.
PLTstatus mayCreate(CatCmp& s, bool* allowed) {
  *allowed = false;
  PLTstatus dstat = s.workbench(&s.wb);
  if (dstat || *s.mfail) return dstat;
  dstat = s.findPart();
  if (s.failed("x3GetPartObjViaObid", dstat)) return dstat;
  if (!s.part) {
    feput_trace(kLabel, "Could not get Part Object with OBID [%s] from DB", slot(s.parent, "OBID"));
    integer failure = 0;
    dstat = s.refuse("23x0CatPrd007", &failure);
    *s.mfail = kFailed;
    return dstat;
  }
  dstat = _x3GetAllComponentFilesAtClass(nullptr, 0, s.part, s.wb, &s.existing, s.mfail);
  if (s.failed("x3GetAllComponentFiles", dstat)) return dstat;
  if (low_set_size(s.existing) > 0) {
    feput_trace(kLabel, "Found [%d] Components, but no OBID was given", low_set_size(s.existing));
    return s.refuse("23x0CatPrd007", s.mfail);
  }
  if (!isOne(slot(s.parent, "CREATE_PRD_REL"))) {
    const char* number = slot(s.parent, "PARTNUMBER");
    dstat = dlow_nvs_set(&s.inserts, "PARTNUMBER", number ? number : "");
    if (dstat) return dstat;
    *s.mfail = 0;
    feput_trace(kLabel, "Creation of CATPart Relation for Part not allowed");
    integer failure = 0;
    return s.refuse("23Part011", &failure);
  }
  *allowed = true;
  return 0;
}

// The component's standard attributes copied into its model-information object; the
// new data gets that information, stored in a frame of its own.
PLTstatus modelInfo(CatCmp& s) {
  const char* key = slot(s.component, "MODEL_INFO");
  sysObj* info = key ? sys_objset_obj_get(s.mgr, key) : nullptr;
  for (const char* n : {"STANDARD_ATTRS", "STANDARD_VALS"})
    if (filled(slot(s.component, n))) {
      feput_trace(kLabel, "%s:%s", n, slot(s.component, n));
      sys_obj_slot_set(info, n, slot(s.component, n));
    }
  if (!info) return 0;
  const char* form = sys_obj_form1_create(info);
  const std::string line = form ? form : "";
  if (!*s.stats) *s.stats = low_set_create_str(2);
  PLTstatus dstat = _x3SetModelInfoDataAtClass(nullptr, 0, s.data, line.c_str(), s.stats, s.updateOk, s.mfail);
  if (s.failed("x3SetModelInfoData", dstat)) return dstat;
  string cls = nullptr;
  objGetClass(s.data, &cls);
  feput_trace(kLabel, "Update of CATIA file object in database ..");
  return x7::inFrame(cls, s.mfail, [&](x7::SaveFrame&) { return _UpdateDbObjectAtClass(nullptr, 0, s.data, s.mfail); });
}

// What the creation frame covers: the data with its information, the document and the
// relations of part, document and data.
PLTstatus createInFrame(CatCmp& s, x7::SaveFrame& frame) {
  std::string dataClass, docClass;
  PLTstatus dstat = s.constantClass(s.wb, "x4CmpDataClassC", &dataClass);
  s.shown.restart();
  if (dstat == 0 && *s.mfail == 0)
    dstat = _x3CreateCmpData(dataClass.c_str(), 0, dataClass.c_str(), s.svrPath.c_str(), nullptr, &s.data, s.mfail);
  if (s.failed("x3CreateCmpData", dstat)) return dstat;
  if (!s.data) {
    *s.mfail = kFailed;
    return 0;
  }
  s.count = 1;
  dstat = x7v5::placedFile(frame, s.data, s.mfail);
  if (dstat == 0 && *s.mfail == 0) dstat = modelInfo(s);
  if (dstat == 0 && *s.mfail == 0) dstat = s.lastLine();
  if (dstat == 0 && *s.mfail == 0) dstat = s.constantClass(s.wb, "x4CmpDocClassC", &docClass);
  if (dstat || *s.mfail) return dstat;
  const char* number = slot(s.parent, "PARTNUMBER");
  dstat = _x3CreateCmpDoc(docClass.c_str(), 0, docClass.c_str(), number ? number : "", s.part, &s.doc, s.mfail);
  if (s.failed("x3CreateCmpDoc", dstat)) return dstat;
  if (!s.doc) {
    // Component data held by no document is no component: the creation is undone.
    feput_trace(kLabel, "NO DOCUMENT FOR CATCOMPONENT FILE");
    *s.updateOk = 0;
    *s.mfail = -1;
    return 0;
  }
  s.count = 2;
  dstat = s.lastLine();
  if (dstat == 0) dstat = _RefreshDbObjectAtClass(nullptr, 0, s.doc, s.mfail);
  if (!s.failed("RefreshDbObject", dstat)) dstat = _RefreshDbObjectAtClass(nullptr, 0, s.data, s.mfail);
  if (!s.failed("RefreshDbObject", dstat)) dstat = _x3AddCmpDocAtClass(nullptr, 0, s.part, s.doc, s.mfail);
  if (dstat == 0 && *s.mfail == 0) s.count = 3;
  if (!s.failed("x3AddCmpDoc", dstat)) dstat = s.lastLine();
  if (dstat == 0 && *s.mfail == 0) dstat = _x3AddCmpDataAtClass(nullptr, 0, s.doc, s.data, s.mfail);
  if (dstat == 0 && *s.mfail == 0) s.count = 4;
  if (!s.failed("x3AddCmpData", dstat)) dstat = s.lastLine();
  return dstat;
}

// The lines of a creation whose frame was cleared: why, when a text of the failing step
// says so, and that what it made is undone.
PLTstatus undone(CatCmp& s) {
  PLTstatus dstat = s.lastLine();
  if (dstat == 0) dstat = dlow_nvs_set(&s.inserts, "COUNT", std::to_string(s.count).c_str());
  integer failure = 0;
  return dstat ? dstat : x7v5::lineOf("23Part013", s.inserts, &failure, s.stats);
}

PLTstatus create(CatCmp& s) {
  bool allowed = false;
  PLTstatus dstat = mayCreate(s, &allowed);
  if (dstat || *s.mfail || !allowed) return dstat;
  dstat = x7::inFrame("WorkItem", s.mfail, [&](x7::SaveFrame& frame) {
    s.begun = true;
    return createInFrame(s, frame);
  });
  // No document: the frame is cleared, the update flag is cleared already.
  const bool noDocument = *s.mfail == -1;
  if (noDocument) *s.mfail = 0;
  if (dstat == 0 && s.begun && (*s.mfail || noDocument)) dstat = undone(s);
  if (dstat || *s.mfail || !s.doc) return dstat;
  x7v5::writeIdentity(s.component, s.data);
  sys_obj_slot_set(s.component, "COMPONENT_SUCCESS", "1");
  return 0;
}

// ---- existing component ----------------------------------------------------------------

// The part's user-defined properties and standard attributes, each change in its frame.
PLTstatus updatePart(CatCmp& s) {
  PLTstatus dstat = x7::inFrame("Part", s.mfail, [&](x7::SaveFrame&) {
    return x7GetUserDefPropsFromCAD(s.parent, s.part, s.mfail);
  });
  if (s.failed("x7GetUserDefPropsFromCAD", dstat)) return dstat;
  dstat = x7v5::copyFilledSlots(s.parent, {"STANDARD_ATTRS", "STANDARD_VALS"}, &s.partAttrs);
  if (dstat) return dstat;
  return x7::inFrame("Part", s.mfail, [&](x7::SaveFrame&) {
    return _x3SetStdAttrModInfAtClass(nullptr, 0, s.part, s.partAttrs, s.mfail);
  });
}

PLTstatus update(CatCmp& s) {
  const char* cls = slot(s.component, "CLASSNAME");
  // Only a CATIA file class may receive the component's lookup.
  if (!x7v5::classUnder(cls, {"x0CTFile"})) {
    feput_trace(kLabel, "The requiered Attribute CLASSNAME is missing");
    return s.refuse("23x0CatPrd007", s.mfail);
  }
  const char* obid = slot(s.component, "OBID");
  const char* db = slot(s.component, "DB_NAME");
  PLTstatus dstat = db && s.byDb ? _x3GetModelViaObidAndDb(cls, 0, cls, obid, db, &s.data, s.mfail)
                                 : _x3GetPartModelViaObid(cls, 0, cls, obid, &s.data, s.mfail);
  if (s.failed("x3GetPartModelViaObid", dstat)) return dstat;
  if (!s.data) {
    *s.mfail = kFailed;
    feput_trace(kLabel, "could not get Component Object wit OBID [%s] from DB", obid);
    return s.refuse("23x0CatPrd007", s.mfail);
  }
  integer refused = 0;
  if (_ValidateMsgAccessAtClass(nullptr, 0, s.data, "Edit", &refused) != 0 || refused) {
    *s.mfail = 0;
    feput_trace(kLabel, "No Permissions for Component Update");
    return s.refuse("23x0CatPrd008", s.mfail);
  }
  const char* form = sys_obj_form1_create(s.component);
  const std::string compForm = form ? form : "";
  const char* key = slot(s.component, "MODEL_INFO");
  sysObj* info = key ? sys_objset_obj_get(s.mgr, key) : nullptr;
  const char* infoForm = info ? sys_obj_form1_create(info) : nullptr;
  const std::string infoLine = infoForm ? infoForm : "";
  if (!*s.stats) *s.stats = low_set_create_str(2);
  dstat = _x3SaveComponentAtClass(nullptr, 0, s.data, compForm.c_str(), info ? infoLine.c_str() : nullptr, s.stats,
                                  s.updateOk, s.mfail);
  if (!s.failed("x3SaveComponent", dstat)) dstat = s.lastLine();
  if (dstat || *s.mfail) return dstat;
  dstat = s.findPart();
  if (s.failed("x3GetPartObjViaObid", dstat)) return dstat;
  if (s.part) dstat = updatePart(s);
  if (s.failed("updatePart", dstat)) return dstat;
  sys_obj_slot_set(s.component, "COMPONENT_SUCCESS", "1");
  return 0;
}

PLTstatus steps(CatCmp& s) {
  if (!isOne(slot(s.component, "UPD_GEOMETRY"))) {
    feput_trace(kLabel, "Component update not needed");
    return 0;
  }
  PLTstatus dstat = s.exchangeFile(s.component, &s.svrPath, &s.inserts);
  if (dstat || *s.mfail) return dstat;
  if (!isOne(slot(s.component, "CHANGEABLE"))) {
    feput_trace(kLabel, "COMPONENT not writable");
    *s.updateOk = 0;
    return 0;
  }
  return filled(slot(s.component, "OBID")) ? update(s) : create(s);
}

}  // namespace

extern "C" PLTstatus x7ProcessV5CatCmp(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjComponent,
                                       SetOfStrings* vStats, int* updateOk, integer* mfail) {
  feput_trace_start(kLabel);
  *mfail = 0;
  CatCmp s(vObjMgr, vObjParent, vObjComponent, vStats, updateOk, mfail);
  s.byDb = x7v5::cfgIsOn("VYD_USE_DB_NAME");
  PLTstatus dstat = steps(s);
  if (dstat == 0 && *mfail) {
    feput_trace(kLabel, "Update failed");
    *updateOk = 0;
    dstat = s.lastLine();
  }
  // A status ends the call at once with the failure it carries; the frames still go.
  if (dstat == 0) *mfail = 0;
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
