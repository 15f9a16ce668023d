// What CATIA V5 may do with an item's part (change and save it, create product relations
// under it, use its embedded product), and with V5 product support which one product or
// process file stands for the item; the root of a product transfer carries its workbench
// session and the session's product.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7toCat.h"
#include "vyd/vydutil/x7toCat_models.h"

using namespace g0tree;

namespace x7models {

namespace {

const char kLabel[] = "x7ProcessModelsForToCatia";

// An item without an exchange object is passed over, so callers need not test vObj before each
// flag.
void slot(const Item& it, const char* name, const char* value) {
  if (it.vObj) sys_obj_slot_set(it.vObj, name, value);
}

// A validation that refuses answers with an application failure: that is the answer, not
// a failure of the transfer.
PLTstatus allowed(PLTstatus dstat, integer* mfail, const char** value) {
  // A platform error leaves *value and mfail as they are. Otherwise *value must be taken before
  // mfail is cleared: mfail 0 gives "1", while a refusal such as mfail 7 gives "0" and then counts
  // as success.
  if (dstat) return dstat;
  *value = *mfail ? "0" : "1";
  *mfail = 0;
  return 0;
}

// Decides between the product embedded in the part and a product file of its own. numProducts
// tells productSelection how many files were found, and productObj is filled here only when there
// is exactly one.
PLTstatus productOfPart(Pass& p, Item& it, integer* mfail) {
  G0_STEP(kLabel, "_x3UseEmbeddedProductAtClass",
          _x3UseEmbeddedProductAtClass(nullptr, 0, it.PartObj.p, it.obj, &it.bUseEmbeddedProduct, mfail));
  // Under tmpRead, an item that is no component uses the embedded product whatever the part
  // answered; v5PartFlags writes the slot on the same condition.
  if (tmpRead(p) && it.bItemIsComponent != 1) it.bUseEmbeddedProduct = 1;
  if (it.bUseEmbeddedProduct == 1) {
    // With no files counted, the test for several products in productSelection cannot fire for an
    // embedded product.
    it.numProducts = 0;
    if (!it.vObj) return 0;
    slot(it, "USE_EMBEDDED_PRODUCT", "1");
    G0_STEP(kLabel, "_x3IsCompStrctToChangeAtClass",
            _x3IsCompStrctToChangeAtClass(nullptr, 0, it.obj, &it.bCompStructChange, mfail));
    if (it.bCompStructChange == 1) slot(it, "COMP_STRUCT_CHANGE", "1");
    return 0;
  }
  G0_STEP(kLabel, "_x3ReplaceEmbeddedPrdAtClass",
          _x3ReplaceEmbeddedPrdAtClass(nullptr, 0, it.PartObj.p, it.obj, &it.bReplaceEmbeddedProduct, mfail));
  if (it.bReplaceEmbeddedProduct == 1) slot(it, "REPLACE_EMBEDDED_PRODUCT", "1");
  Objs products;
  G0_STEP(kLabel, "_g3GetAllProductFilesAtClass",
          _g3GetAllProductFilesAtClass(nullptr, 0, it.PartObj.p, p.wb, products.out(), mfail));
  it.numProducts = products.size();
  slot(it, "USE_EMBEDDED_PRODUCT", "0");
  // The item takes its own copy because the list is local to this function. With two files nothing
  // is copied, and the count of 2 leads to the user message instead.
  if (it.numProducts == 1) G0_CALL(kLabel, "objCopy", objCopy(products.at(0), it.productObj.out()));
  return 0;
}

// processObj points into processesOfPart without a copy, so that list must live as long as the
// pointer is used.
PLTstatus processOfItem(Pass& p, Item& it, integer* mfail) {
  G0_STEP(kLabel, "_g3GetAllProcessFilesAtClass",
          _g3GetAllProcessFilesAtClass(nullptr, 0, it.PartObj.p, p.wb, it.obj, it.processesOfPart.out(), mfail));
  int ok = 1;
  G0_STEP(kLabel, "x7ValReadFileCatVer",
          x7ValReadFileCatVer(p.nvExtraInfos, it.processesOfPart.out(), p.vStats, &ok, mfail));
  // The flag is only ever lowered here: a later readable file does not undo an earlier unreadable
  // one.
  if (ok == 0) *p.bReadOk = 0;
  // Counted after the version check, which can take files out of the list: if one of two is
  // dropped, the count is 1 and the remaining file is chosen.
  it.numProcesses = it.processesOfPart.size();
  if (it.numProcesses == 1) it.processObj = it.processesOfPart.at(0);
  return 0;
}

// Null, empty and one-character values all count as absent; "12" is the shortest kind that passes.
bool present(const char* v) { return v && std::string(v).size() > 1; }

// The root gets both rights without a validation, since v5PartFlags returns early for it. A
// missing session value is only traced.
PLTstatus rootSession(Pass& p, Item& it, integer* mfail) {
  slot(it, "CHANGEABLE", "1");
  slot(it, "CREATE_PRD_REL", "1");
  const char* sess = attr(it.obj, "x0WBSessOBID");
  if (present(sess)) slot(it, "WBSESSOBID", sess);
  else feput_trace(kLabel, "NO WORKBENCH SESSION OBID");
  const char* name = attr(it.obj, "x0SessionName");
  if (present(name)) slot(it, "DESCRIPTION", name);
  else feput_trace(kLabel, "NO WORKBECH SESSION NAME");
  const char* prd = attr(it.obj, "x0WBSessPrd");
  if (!present(prd)) {
    feput_trace(kLabel, "NO SESSION PRODUCT OBID");
    return 0;
  }
  slot(it, "WBPRDOBID", prd);
  string wbClass = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(p.wb, &wbClass));
  Str prdClass;
  G0_STEP(kLabel, "g7fepGetConstant g4PrdDataClassC", g7fepGetConstant(wbClass, "g4PrdDataClassC", prdClass.out(), mfail));
  // No object or several with that OBID: the root goes on without a session product.
  G0_CALL(kLabel, "_x3GetCntObjViaObid",
          _x3GetCntObjViaObid(prdClass.c(), 0, prdClass.c(), prd, it.productObj.out(), mfail));
  // Clearing mfail keeps a failed lookup from ending the transfer, and the reset makes
  // productComponents find no product to write.
  if (*mfail) {
    feput_trace(kLabel, "no session product %s", prd);
    *mfail = 0;
    it.productObj.reset();
  }
  return 0;
}

// More than one CATProduct attached to the part: none is written, the user is told once.
PLTstatus tooManyProducts(Pass& p, Item& it, integer* mfail) {
  feput_trace(kLabel, "More than one CATProduct attached to Part");
  G0_STEP(kLabel, "_InflateDisplayedNameAtClass", _InflateDisplayedNameAtClass(nullptr, 0, it.PartObj.p, mfail));
  G0_STEP(kLabel, "91Part001", report(p, "91Part001", "PARTNAME", attr(it.PartObj.p, "DisplayedName"), mfail));
  sysObj* root = nullptr;
  // A ROOT object already in the set is kept; one is created only when the key is not found.
  if (!sys_objset_obj_get(p.mgr, "ROOT")) sys_objset_obj_create(p.mgr, "ROOT", &root);
  return 0;
}

}  // namespace

PLTstatus v5PartFlags(Pass& p, Item& it, integer* mfail) {
  if (!same(p.sCadSystem, "V5") || same(it.partOBID.c_str(), "ROOT")) return 0;
  G0_STEP(kLabel, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, it.obj, it.PartObj.out(), mfail));
  // Under tmpRead the save right is not asked, so "0" stands; the right to create relations below
  // is asked in either case.
  const char* changeable = "0";
  if (!tmpRead(p))
    G0_CALL(kLabel, "_x3ValidateSavePartAtClass",
            allowed(_x3ValidateSavePartAtClass(nullptr, 0, it.PartObj.p, mfail), mfail, &changeable));
  slot(it, "CHANGEABLE", changeable);
  const char* prdRel = "0";
  G0_CALL(kLabel, "_x3ValidatePrdRelCreateAtClass",
          allowed(_x3ValidatePrdRelCreateAtClass(nullptr, 0, it.PartObj.p, mfail), mfail, &prdRel));
  slot(it, "CREATE_PRD_REL", prdRel);
  if (tmpRead(p) && it.bItemIsComponent != 1) slot(it, "USE_EMBEDDED_PRODUCT", "1");
  return 0;
}

PLTstatus productSelection(Pass& p, Item& it, integer* mfail) {
  if (same(it.partOBID.c_str(), "ROOT")) {
    G0_STEP(kLabel, "root session", rootSession(p, it, mfail));
  } else {
    // The part is fetched again through a different message from the one in v5PartFlags, so the
    // earlier object is released first.
    it.PartObj.reset();
    G0_STEP(kLabel, "_g3GetPrdPartFrGenItemAtClass",
            _g3GetPrdPartFrGenItemAtClass(nullptr, 0, it.obj, it.PartObj.out(), mfail));
    string cls = nullptr;
    G0_CALL(kLabel, "objGetClass", objGetClass(it.obj, &cls));
    // With no process item class configured, every item but the root takes the product branch.
    if (!p.sProcessItemClass.empty() && isUnderParent(cls, p.sProcessItemClass.c_str()))
      G0_STEP(kLabel, "process", processOfItem(p, it, mfail));
    else
      G0_STEP(kLabel, "product", productOfPart(p, it, mfail));
  }
  if (!it.processObj && !it.productObj.p && it.numProducts > 1) G0_STEP(kLabel, "91Part001", tooManyProducts(p, it, mfail));
  return 0;
}

}  // namespace x7models
