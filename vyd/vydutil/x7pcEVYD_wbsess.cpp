// The product of a saved workbench session in the e-variant update: saved when it exists,
// else registered as product data of the session the node names (when the user may edit
// it) or of a new one, with the workbench's root item told of both. A refused or failed
// step is a ticket text; nothing is made when the product may not be related.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7pcEVYD.h"
#include "vyd/vydutil/x7pcEVYD_node.h"

using evyd::kFailed;
using evyd::slot;

namespace {

const char kSession[] = "PdmSessn";
const char kWbSess[] = "x0WbSess";
const char kRootItem[] = "WbRootItem";

bool is(sysObj* node, const char* name, const char* value) { return slot(node, name) == value; }

std::string attrOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

// What one run holds, released on every way out.
struct SessionProduct {
  SessionProduct(sysObjSet* o, sysObj* r, sysObj* p, integer* f) : objs(o), root(r), product(p), mfail(f) {}
  sysObjSet* objs;
  sysObj* root;
  sysObj* product;
  integer* mfail;
  std::string wb;
  ObjectPtr rootItem = nullptr, workbench = nullptr, existing = nullptr, session = nullptr, data = nullptr;
  SetOfObjects created = nullptr;
  ~SessionProduct() {
    for (ObjectPtr o : {rootItem, workbench, existing, session, data}) objDispose(o);
    ulyObjDisposeAll(&created);
  }
  PLTstatus workbenchClass() {
    string c = nullptr;
    PLTstatus dstat = _x3GetWorkBenchClass(kSession, 0, kSession, &c, mfail);
    wb = c ? c : "";
    nlsStrFree(c);
    return dstat;
  }
  PLTstatus report(const char* id, bool asError) {
    integer textFail = 0;
    evyd::Inserts inserts = {{"FILENAME", slot(product, "PATH")}};
    return asError ? evyd::error(objs, id, inserts, &textFail) : evyd::warning(objs, id, inserts, &textFail);
  }
};

PLTstatus updateProduct(SessionProduct& s) {
  const std::string cls = slot(s.product, "CLASSNAME");
  string prdClass = nullptr;
  PLTstatus dstat = g7fepGetConstant(s.wb.c_str(), "g4PrdDataClassC", &prdClass, s.mfail);
  const bool known = dstat == 0 && *s.mfail == 0 && prdClass && evyd::classIsUnder(cls, prdClass);
  nlsStrFree(prdClass);
  if (dstat) return dstat;
  // No message to a class the structure made up.
  if (!known) return s.report("x7PrcV5CatPrdWBSessEVYD001", true);
  dstat = _x3GetCntObjViaObid(cls.c_str(), 0, cls.c_str(), slot(s.product, "OBID").c_str(), &s.existing,
                                        s.mfail);
  if (dstat || *s.mfail || !s.existing) return s.report("x7PrcV5CatPrdWBSessEVYD001", true);
  integer refused = 0;
  dstat = _ValidateMsgAccessAtClass(nullptr, 0, s.existing, "Edit", &refused);
  if (dstat || refused) return s.report("x7PrcV5CatPrdWBSessEVYD002", false);
  evyd::Texts texts;
  int added = 0;
  _x3SaveProductEVYDAtClass(nullptr, 0, s.existing, texts.fresh(), &added, s.mfail);
  if (*s.mfail == 0) {
    sys_obj_slot_set(s.product, "PRODUCT_SUCCESS", "1");
    return 0;
  }
  return texts.toErrors(s.objs, s.mfail);
}

// The session that receives the product: the one named, when the user may edit it, or a
// new one; *fileName the product file's name for a new one.
PLTstatus takeSession(SessionProduct& s, std::string* fileName, std::string* sessObid, bool* refused) {
  const std::string named = slot(s.root, "VRSESSOBID");
  if (!named.empty()) {
    PLTstatus dstat = _x3GetPartObjViaObid(kWbSess, 0, kWbSess, named.c_str(), &s.session, s.mfail);
    if (dstat || *s.mfail || !s.session) return dstat;
    integer denied = 0;
    dstat = _ValidateMsgAccessAtClass(nullptr, 0, s.session, "Edit", &denied);
    *refused = dstat != 0 || denied != 0;
    *sessObid = named;
    return 0;
  }
  PLTstatus dstat = _x3CreateInt(kWbSess, 0, kWbSess, &s.created, s.mfail);
  if (dstat || *s.mfail || low_set_size(s.created) < 1) return dstat;
  dstat = objCopy(static_cast<ObjectPtr>(low_set_get(s.created, 0)), &s.session);
  if (dstat) return dstat;
  const std::string name = attrOf(s.session, "x0SessionName");
  *sessObid = attrOf(s.session, "OBID");
  sys_obj_slot_set(s.product, "PARTNUMBER", name.c_str());
  if (s.rootItem) {
    objSetAttribute(s.rootItem, "x0SessionName", name.c_str());
    objSetAttribute(s.rootItem, "x0WBSessOBID", sessObid->c_str());
  }
  *fileName = name + ".CATProduct";
  return 0;
}

// The product data object with the model information CATIA sent.
PLTstatus registerProduct(SessionProduct& s, const std::string& fileName) {
  string cls = nullptr, dataClass = nullptr;
  PLTstatus dstat = objGetClass(s.workbench, &cls);
  if (dstat == 0) dstat = g7fepGetConstant(cls, "g4PrdDataClassC", &dataClass, s.mfail);
  if (dstat == 0 && *s.mfail == 0)
    dstat = _x3CreatePrdData(dataClass, 0, dataClass, slot(s.product, "PATH").c_str(),
                             fileName.empty() ? nullptr : fileName.c_str(), &s.data, s.mfail);
  nlsStrFree(dataClass);
  if (dstat || *s.mfail || !s.data) return dstat;
  NVSET infos = nullptr;
  dstat = x7GetModelInfo(s.objs, s.product, &infos, s.mfail);
  if (dstat == 0 && *s.mfail == 0 && infos) dstat = _x3SetCusAttrModInfAtClass(nullptr, 0, s.data, infos, s.mfail);
  if (dstat == 0 && *s.mfail == 0 && infos) {
    string dcls = nullptr;
    objGetClass(s.data, &dcls);
    dstat = x7::inFrame(dcls, s.mfail, [&](x7::SaveFrame&) {
      integer failure = 0;
      _UpdateDbObjectAtClass(nullptr, 0, s.data, &failure);
      *s.mfail = failure;
      return PLTstatus{0};
    });
  }
  dlow_nvs_destroy(&infos);
  if (dstat || *s.mfail) return dstat;
  return _RefreshDbObjectAtClass(nullptr, 0, s.data, s.mfail);
}

// The product file is copied from PATH into the work location: only a file of the
// exchange map is taken, and its refusal is the ticket's alone, before a session is made.
PLTstatus outsideMap(SessionProduct& s, bool* outside) {
  int inside = 0;
  PLTstatus dstat = x7ExchgFileIsInMap(slot(s.product, "PATH").c_str(), nullptr, slot(s.product, "PATHFORMAT").c_str(),
                                       &inside, s.mfail);
  *outside = dstat == 0 && *s.mfail == 0 && !inside;
  return dstat;
}

PLTstatus createProduct(SessionProduct& s) {
  // Asked first: a product that may not be related leaves no new session behind.
  if (!is(s.root, "CREATE_PRD_REL", "1")) return s.report("x7PrcV5CatPrdWBSessEVYD002", false);
  PLTstatus dstat = s.workbenchClass();
  if (dstat == 0 && *s.mfail == 0)
    dstat = _g3GlobPtrGet(s.wb.c_str(), 0, s.wb.c_str(), "x0WkBnch", &s.workbench, s.mfail);
  if (dstat || *s.mfail || !s.workbench) return dstat ? dstat : s.report("x7PrcV5CatPrdWBSessEVYD001", true);
  bool outside = false;
  dstat = outsideMap(s, &outside);
  if (dstat || *s.mfail) return dstat ? dstat : s.report("x7PrcV5CatPrdWBSessEVYD001", true);
  if (outside) return s.report("x7PrcV5CatPrdWBSessEVYD003", true);
  std::string fileName, sessObid;
  bool refused = false;
  dstat = takeSession(s, &fileName, &sessObid, &refused);
  if (dstat == 0 && refused) return s.report("x7PrcV5CatPrdWBSessEVYD002", false);
  if (dstat == 0 && *s.mfail == 0 && s.session) dstat = registerProduct(s, fileName);
  if (dstat || *s.mfail || !s.session || !s.data) return dstat ? dstat : s.report("x7PrcV5CatPrdWBSessEVYD001", true);
  string cls = nullptr;
  objGetClass(s.data, &cls);
  const std::string dataObid = attrOf(s.data, "OBID");
  if (s.rootItem) objSetAttribute(s.rootItem, "x0WBSessPrd", dataObid.c_str());
  sys_obj_slot_set(s.product, "OBID", dataObid.c_str());
  sys_obj_slot_set(s.product, "CLASSNAME", cls ? cls : "");
  if (!fileName.empty()) sys_obj_slot_set(s.product, "NEWFILENAME", fileName.c_str());
  sys_obj_slot_set(s.product, "WBSESSOBID", sessObid.c_str());
  dstat = _x3AddPrdDataAtClass(nullptr, 0, s.session, s.data, s.mfail);
  if (dstat == 0 && *s.mfail == 0 && s.rootItem) {
    dstat = s.workbenchClass();
    if (dstat == 0 && *s.mfail == 0) dstat = _g3GlobPtrPut(s.wb.c_str(), 0, s.wb.c_str(), kRootItem, s.rootItem, s.mfail);
  }
  if (dstat || *s.mfail) return dstat ? dstat : s.report("x7PrcV5CatPrdWBSessEVYD001", true);
  sys_obj_slot_set(s.product, "PRODUCT_SUCCESS", "1");
  return 0;
}

}  // namespace

extern "C" PLTstatus x7PrcV5CatPrdWBSessEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProduct,
                                             integer* mfail) {
  static const char label[] = "x7PrcV5CatPrdWBSessEVYD";
  *mfail = 0;
  if (!is(vObjProduct, "CHANGEABLE", "1")) return 0;
  feput_trace_start(label);
  SessionProduct s(vObjMgr, vObjParent, vObjProduct, mfail);
  PLTstatus dstat = s.workbenchClass();
  if (dstat == 0 && *mfail == 0) dstat = _g3GlobPtrGet(s.wb.c_str(), 0, s.wb.c_str(), kRootItem, &s.rootItem, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = slot(vObjProduct, "OBID").empty() ? createProduct(s) : updateProduct(s);
  else if (dstat == 0)
    dstat = s.report("x7PrcV5CatPrdWBSessEVYD001", true);
  *mfail = 0;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
