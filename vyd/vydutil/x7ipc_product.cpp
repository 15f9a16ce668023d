// The handler of a V5 save's product object (x7ProcessV5CatPrd): a catalog usage answered
// (x7ipc_catalog.cpp), an existing PDM product saved from CATIA's product file, or a new
// product made for the part: its product data object holding the file and a product
// document related to the part. The creation runs in one frame on "WorkItem": when it does
// not complete the frame is cleared, the vault file removed and "23Part013" says how many
// objects were undone; the product's identity is written only once the frame has ended.
// Refusals and failures only clear the update flag, so the caller's walk goes on.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7route.h"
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

const char kLabel[] = "x7ProcessV5CatPrd";
// The part lookups are exits bound on the document class.
const char kPartExits[] = "ProdBI";
constexpr integer kFailed = 1001;

using x7v5::filled;
using x7v5::isOne;
using x7v5::slot;
using x7v5::textOf;

// The working state of one call; what it obtained is released at the end.
struct CatPrd : x7v5::HandlerCall {
  CatPrd(sysObjSet* m, sysObj* pa, sysObj* pr, SetOfStrings* st, int* ok, integer* f)
      : HandlerCall{kLabel, st, f}, mgr(m), parent(pa), product(pr), updateOk(ok) {}
  ~CatPrd() {
    for (ObjectPtr* o : {&found, &wb, &part, &prdData, &doc}) objDispose(*o);
    ulyObjDisposeAll(&products);
    dlow_nvs_destroy(&inserts);
    dlow_nvs_destroy(&custom);
    dlow_nvs_destroy(&infos);
  }
  sysObjSet* mgr;
  sysObj* parent;
  sysObj* product;
  int* updateOk;

  bool byDb = false;
  NVSET inserts = nullptr, custom = nullptr, infos = nullptr;
  std::string svrPath;
  x7::SaveFrame frame;
  bool begun = false;  // the creation's frame was begun
  int count = 0;       // objects the creation made: 1 the product data, 3 with the document
  ObjectPtr found = nullptr, wb = nullptr, part = nullptr, prdData = nullptr, doc = nullptr;
  SetOfObjects products = nullptr;

  // A refusal's line looked up with mfail as the lookup's failure indicator.
  PLTstatus refusalLine(const char* id) { return x7v5::lineOf(id, inserts, mfail, stats); }
};

// The model information of the product object, with its standard attributes.
PLTstatus modelInfo(CatPrd& s) {
  PLTstatus dstat = x7GetModelInfo(s.mgr, s.product, &s.infos, s.mfail);
  if (s.failed("x7GetModelInfo", dstat)) return dstat;
  return x7v5::copyFilledSlots(s.product, {"STANDARD_ATTRS", "STANDARD_VALS"}, &s.infos);
}

// The success answer once the product is saved or made: the last text shown and the
// product's last update.
PLTstatus answerSuccess(CatPrd& s, ObjectPtr saved) {
  PLTstatus dstat = s.lastLine();
  if (dstat) return dstat;
  sys_obj_slot_set(s.product, "PRODUCT_SUCCESS", "1");
  sys_obj_slot_set(s.product, "MODIFICATION_DATE_GMT", textOf(saved, "LastUpdate").c_str());
  return 0;
}

// ---- existing product ------------------------------------------------------------------

PLTstatus saveExisting(CatPrd& s) {
  PLTstatus dstat = x7v5::productToSave(s, s.product, s.byDb, s.inserts, &s.found);
  if (!s.found) *s.updateOk = 0;
  if (dstat || *s.mfail || !s.found) return dstat;
  const char* form = sys_obj_form1_create(s.product);
  const std::string line = form ? form : "";
  dstat = modelInfo(s);
  if (dstat || *s.mfail) return dstat;
  dstat = _x3SaveContainerAtClass(nullptr, 0, s.found, line.c_str(), s.infos, s.mfail);
  if (s.failed("x3SaveContainer", dstat)) return dstat;
  return answerSuccess(s, s.found);
}

// ---- new product -----------------------------------------------------------------------

PLTstatus findPart(CatPrd& s) {
  PLTstatus dstat = s.workbench(&s.wb);
  if (dstat || *s.mfail) return dstat;
  dstat = x7ExtractCustomData(s.parent, &s.custom, s.mfail);
  if (s.failed("x7ExtractCustomData", dstat)) return dstat;
  const char* obid = slot(s.parent, "OBID");
  const char* db = slot(s.parent, "DB_NAME");
  dstat = db && s.byDb
              ? _x3GetPrdPartViaObidDb(kPartExits, 0, kPartExits, obid ? obid : "", db, s.custom, &s.part, s.mfail)
              : _x3GetPrdPartObjViaObid(kPartExits, 0, kPartExits, obid ? obid : "", s.custom, &s.part, s.mfail);
  if (s.failed("x3GetPrdPartObjViaObid", dstat) || s.part) return dstat;
  feput_trace(kLabel, "Could not get Part Object with OBID [%s] from DB", obid ? obid : "");
  dstat = s.refusalLine("23x0CatPrd007");
  *s.mfail = kFailed;
  *s.updateOk = 0;
  return dstat;
}

// Whether the part may receive a new product: not when it holds products already and its
// template does not make it changeable, nor when the product relation is not allowed.
// *allowed false after a refusal (its line appended, updateOk cleared).
PLTstatus mayCreate(CatPrd& s, bool* allowed) {
  *allowed = false;
  integer ignored = 0;
  _g3GetAllProductFilesAtClass(nullptr, 0, s.part, s.wb, &s.products, &ignored);
  if (low_set_size(s.products) > 0) {
    int hasTemplate = 0, changeable = 0;
    // The template question is the business item's exit; a site may answer it on the
    // part's own class.
    PLTstatus dstat = _x3ObjectHasV5TemplateAtClass(g7route::answeringFor("x3ObjectHasV5Template", s.part, "ProdBI"),
                                                    0, s.part, &hasTemplate, &changeable, s.mfail);
    if (s.failed("x3ObjectHasV5Template", dstat)) return dstat;
    if (!changeable) {
      feput_trace(kLabel, "Found [%d] Products, but no OBID was given", low_set_size(s.products));
      dstat = s.refusalLine("23x0CatPrd007");
      *s.updateOk = 0;
      return dstat;
    }
  }
  if (!filled(slot(s.parent, "CREATE_PRD_REL"))) {
    PLTstatus dstat = _x3ValidatePrdRelCreateAtClass(nullptr, 0, s.part, s.mfail);
    if (dstat) return dstat;
    sys_obj_slot_set(s.parent, "CREATE_PRD_REL", *s.mfail == 0 ? "1" : "0");
    *s.mfail = 0;
  }
  if (!isOne(slot(s.parent, "CREATE_PRD_REL"))) {
    feput_trace(kLabel, "Creation of CATProduct Relation for Part not allowed");
    const char* number = slot(s.parent, "PARTNUMBER");
    PLTstatus dstat = dlow_nvs_set(&s.inserts, "PARTNUMBER", number ? number : "");
    integer failure = 0;
    if (dstat == 0) dstat = x7v5::lineOf("23Part011", s.inserts, &failure, s.stats);
    *s.mfail = 0;
    *s.updateOk = 0;
    return dstat;
  }
  *allowed = true;
  return 0;
}

// What the creation frame covers: the product data with its information, the product
// document related to the part and the data related to the document.
PLTstatus createInFrame(CatPrd& s) {
  std::string dataClass, docClass;
  PLTstatus dstat = s.constantClass(nullptr, "g4PrdDataClassC", &dataClass);
  if (dstat || *s.mfail) return dstat;
  dstat = s.frame.begin("WorkItem", s.mfail);
  if (s.failed("BeginDbFrame", dstat)) return dstat;
  s.begun = true;
  s.shown.restart();
  dstat = _x3CreatePrdData(dataClass.c_str(), 0, dataClass.c_str(), s.svrPath.c_str(), nullptr, &s.prdData, s.mfail);
  if (s.failed("x3CreatePrdData", dstat)) return dstat;
  if (!s.prdData) {
    *s.mfail = kFailed;
    return 0;
  }
  dstat = x7v5::placedFile(s.frame, s.prdData, s.mfail);
  if (dstat == 0 && *s.mfail == 0) dstat = s.lastLine();
  if (dstat || *s.mfail) return dstat;
  s.count = 1;
  dstat = modelInfo(s);
  using Send = PLTstatus (*)(PLTconstString, int, ObjectPtr, NVSET, integer*);
  for (Send send : {Send(_x3SetVydAttrModInfAtClass), Send(_x3SetStdAttrModInfAtClass),
                    Send(_x3SetCusAttrModInfAtClass)})
    if (dstat == 0 && *s.mfail == 0 && s.infos) dstat = send(nullptr, 0, s.prdData, s.infos, s.mfail);
  if (s.failed("x3SetAttrModInf", dstat)) return dstat;
  dstat = _UpdateDbObjectAtClass(nullptr, 0, s.prdData, s.mfail);
  if (!s.failed("UpdateDbObject", dstat)) dstat = s.constantClass(nullptr, "x4CreatePrdDocC", &docClass);
  if (dstat || *s.mfail) return dstat;
  if (!*s.stats) *s.stats = low_set_create_str(2);
  const char* number = slot(s.parent, "PARTNUMBER");
  dstat = _x3CreateAndLinkPrdDoc(docClass.c_str(), 0, docClass.c_str(), number ? number : "", s.part, &s.doc, s.stats,
                                 s.mfail);
  if (s.failed("x3CreateAndLinkPrdDoc", dstat)) return dstat;
  s.shown.restart();  // the document's texts are lines already, appended by its message
  if (!s.doc) {
    // Without its document the product data would be held by no one: the creation is
    // undone as any other that does not complete.
    feput_trace(kLabel, "NO DOCUMENT FOR CATPRODUCT FILE");
    *s.mfail = kFailed;
    return 0;
  }
  s.count = 3;
  dstat = _RefreshDbObjectAtClass(nullptr, 0, s.doc, s.mfail);
  if (!s.failed("RefreshDbObject", dstat)) dstat = _RefreshDbObjectAtClass(nullptr, 0, s.prdData, s.mfail);
  if (!s.failed("RefreshDbObject", dstat)) dstat = _x3AddPrdDataAtClass(nullptr, 0, s.doc, s.prdData, s.mfail);
  if (!s.failed("x3AddPrdData", dstat)) dstat = s.frame.end(s.mfail);
  s.failed("EndDbFrame", dstat);
  return dstat;
}

PLTstatus createNew(CatPrd& s) {
  PLTstatus dstat = findPart(s);
  if (dstat || *s.mfail) return dstat;
  bool allowed = false;
  dstat = mayCreate(s, &allowed);
  if (dstat || *s.mfail || !allowed) return dstat;
  dstat = createInFrame(s);
  if (dstat || *s.mfail) return dstat;
  x7v5::writeIdentity(s.product, s.prdData);
  return answerSuccess(s, s.prdData);
}

PLTstatus productPath(CatPrd& s) {
  PLTstatus dstat = s.exchangeFile(s.product, &s.svrPath, &s.inserts);
  if (dstat || *s.mfail) return dstat;
  if (s.svrPath.empty()) {
    feput_trace(kLabel, "Product-PATH = NULL product neccessary for DesignTable");
    return 0;
  }
  if (!isOne(slot(s.product, "CHANGEABLE"))) {
    feput_trace(kLabel, "PRODUCT not writable");
    *s.updateOk = 0;
    return 0;
  }
  return filled(slot(s.product, "OBID")) ? saveExisting(s) : createNew(s);
}

// The answer of a call that ends with mfail set: the frame cleared with the file it
// placed, the failing step's text and the objects undone counted, or the product's name
// without a frame.
PLTstatus failureStep(CatPrd& s) {
  feput_trace(kLabel, "Update failed");
  *s.updateOk = 0;
  integer failure = 0;
  if (!s.begun) {
    const std::string name = textOf(s.found, "DisplayedName");
    PLTstatus dstat = dlow_nvs_set(&s.inserts, "FILENAME", name.c_str());
    return dstat ? dstat : x7v5::lineOf("23x0CatPrd007", s.inserts, &failure, s.stats);
  }
  // Why, when the failing step showed a text: the CAD side reads the reason beside the count.
  PLTstatus dstat = s.lastLine();
  s.frame.clear();
  if (dstat == 0) dstat = dlow_nvs_set(&s.inserts, "COUNT", std::to_string(s.count).c_str());
  return dstat ? dstat : x7v5::lineOf("23Part013", s.inserts, &failure, s.stats);
}

}  // namespace

namespace x7v5 {

PLTstatus productToSave(const HandlerCall& call, sysObj* product, bool byDb, NVSET inserts, ObjectPtr* found) {
  const char* cls = slot(product, "CLASSNAME");
  // A class the schema does not hold among the products cannot receive the product's
  // lookup: it is refused as a missing one.
  if (!isProductClass(cls)) {
    feput_trace(call.label, "The requiered Attribute CLASSNAME is missing");
    return lineOf("23x0CatPrd007", inserts, call.mfail, call.stats);
  }
  const char* obid = slot(product, "OBID");
  const char* db = slot(product, "DB_NAME");
  PLTstatus dstat = db && byDb ? _x3GetCntViaObidAndDb(cls, 0, cls, obid, db, found, call.mfail)
                               : _x3GetCntObjViaObid(cls, 0, cls, obid, found, call.mfail);
  if (call.failed("x3GetCntObjViaObid", dstat)) return dstat;
  if (!*found) {
    *call.mfail = kFailed;
    feput_trace(call.label, "could not get Product Object with OBID [%s] from DB", obid);
    return lineOf("23x0CatPrd007", inserts, call.mfail, call.stats);
  }
  integer refused = 0;
  if (_ValidateMsgAccessAtClass(nullptr, 0, *found, "Edit", &refused) == 0 && refused == 0) return 0;
  feput_trace(call.label, "No Permissions for Product Update");
  objDispose(*found);
  *found = nullptr;
  *call.mfail = 0;
  return lineOf("23x0CatPrd008", inserts, call.mfail, call.stats);
}

}  // namespace x7v5

extern "C" PLTstatus x7ProcessV5CatPrd(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProduct,
                                       SetOfStrings* vStats, int* updateOk, integer* mfail) {
  feput_trace_start(kLabel);
  *mfail = 0;
  CatPrd s(vObjMgr, vObjParent, vObjProduct, vStats, updateOk, mfail);
  s.byDb = x7v5::cfgIsOn("VYD_USE_DB_NAME");
  PLTstatus dstat = 0;
  if (isOne(slot(vObjParent, "CREATE_PROD_IN_MP"))) {
    feput_trace_end(kLabel, 0, 0);
    return 0;
  }
  dstat = isOne(slot(vObjParent, "USE_CATALOG_IN_TC")) ? x7v5::catalogLookup(vObjParent, &s.inserts, vStats, mfail)
                                                       : productPath(s);
  if (dstat == 0 && *mfail) dstat = failureStep(s);
  // A status ends the call at once with the failure it carries; the frame still goes.
  if (dstat == 0) *mfail = 0;
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
