// The product or process file of an item in a CATIA V5 product transfer: written as a
// component of the item's exchange object with its identity, class, last change, whether
// CATIA may change it and its place in the exchange map, copied or linked there when the
// session lacks it. A product also brings its custom data, template flag and design
// tables, and the instance names stored with it, which the removed instances of this and
// the following items are compared with.
#include <string>

#include "fep/feputil/g7route.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/cfg.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"
#include "vyd/vydutil/x7toCat_models.h"

using namespace g0tree;

namespace x7models {

namespace {

const char kLabel[] = "x7ProcessModelsForToCatia";
const char kUnit[] = "x7toCat";
// The insert kind of a file path shown to the user, passed on as the platform takes it.
constexpr int kPathInsert = 8;

// What one product or process file brings into its component object.
struct File {
  ObjectPtr obj = nullptr;  // the working copy, the pass's or the item's
  std::string obid, hostName, ownerDir, worklocation, relativePath, lastModify, classname, dbName;
  Str user, exchangeFile, designTables, dtFileNames;
  std::string vPerm = "0", templProd = "0";
  int useExisting = 0, linked = 0;
  Strs cusNames, cusValues;
};

// The stored instance names of the product the pass met last, read anew for this one.
PLTstatus storedInstanceNames(Pass& p, Item& it, ObjectPtr product, integer* mfail) {
  for (Strs* s : {&p.subAssInstNames, &p.partPartNumbers, &p.modelInstNames, &p.newModelInstNames,
                  &p.modelPartNumbers})
    low_set_destroy(&s->p);
  p.storedChanged = true;
  Strs oldObids, newObids;
  G0_STEP(kLabel, "_x3GetChildInstNames",
          _x3GetChildInstNames("x0WkBnch", 0, "x0WkBnch", it.PartObj.p, product, &p.subAssInstNames.p,
                               &p.partPartNumbers.p, &p.modelInstNames.p, &p.newModelInstNames.p,
                               &p.modelPartNumbers.p, &oldObids.p, &newObids.p, mfail));
  return 0;
}

PLTstatus identity(File& f, integer* mfail) {
  G0_STEP(kLabel, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, f.obj, mfail));
  f.obid = text(f.obj, "OBID");
  return 0;
}

// The file's place and rights; *managed stays false for a file on an unmanaged host, which
// is only shown. The account that reaches the file is asked only for a managed one: an
// unmanaged file has none, and asking failed the whole transfer.
PLTstatus hostAndRights(File& f, bool* managed, integer* mfail) {
  *managed = false;
  f.hostName = text(f.obj, "HostName");
  f.ownerDir = text(f.obj, "OwnerDirName");
  if (f.hostName.empty() || f.ownerDir.empty()) {
    feput_trace(kLabel, "############################# UNMANAGED HOST FILE");
    return uiShowText1("23x0CTMod009", "MODELFILE", text(f.obj, "RelativePath").c_str(), kPathInsert, *mfail, kUnit,
                       kLabel, __LINE__);
  }
  *managed = true;
  G0_STEP(kLabel, "x7GetUsrName", x7GetUsrName(f.obj, f.user.out(), mfail));
  feput_trace(kLabel, "FULL PATH EXISTS --> NO UNMANAGED HOST FILE");
  f.worklocation = text(f.obj, "FullPath");
  feput_trace(kLabel, "Rel and Abs Path %s %s", text(f.obj, "RelativePath").c_str(), f.worklocation.c_str());
  // A refused edit right is the answer, not a failure.
  G0_CALL(kLabel, "_x3ValidateSaveModelAtClass", _x3ValidateSaveModelAtClass(nullptr, 0, f.obj, mfail));
  f.vPerm = *mfail ? "0" : "1";
  *mfail = 0;
  G0_STEP(kLabel, "_x3InflateExMapNameAtClass", _x3InflateExMapNameAtClass(nullptr, 0, f.obj, mfail));
  f.relativePath = text(f.obj, "x0ExMapName");
  f.lastModify = text(f.obj, "LastUpdate");
  return 0;
}

PLTstatus copyDecision(Pass& p, File& f, integer* mfail) {
  G0_STEP(kLabel, "x7CopyFileToExmapIfNecessary",
          x7CopyFileToExmapIfNecessary(f.obj, p.bCreateLink, &f.useExisting, &f.linked, p.exchange,
                                       f.relativePath.c_str(), p.sCadSystem, f.hostName.c_str(), f.user.c(),
                                       f.worklocation.c_str(), p.dhost, p.duser, p.vCommStatus, p.pSetOfTProducts,
                                       f.exchangeFile.out(), p.lists[0], p.lists[1], p.lists[2], p.lists[3],
                                       p.lists[4], p.lists[5], p.vContObjMgr, mfail));
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(f.obj, &cls));
  f.classname = cls && *cls ? cls : "Null";
  f.dbName = text(f.obj, "CurDbName");
  return 0;
}

// A template part's product is named by the part number; whether CATIA may change it is
// the template's answer.
PLTstatus templateTest(Item& it, File& f, integer* mfail) {
  if (!it.PartObj.p) return 0;
  int hasTemplate = 0, changeable = 0;
  // The template question is the business item's exit; a site may answer it on the part's
  // own class.
  G0_STEP(kLabel, "_x3ObjectHasV5TemplateAtClass",
          _x3ObjectHasV5TemplateAtClass(g7route::answeringFor("x3ObjectHasV5Template", it.PartObj.p, "ProdBI"), 0,
                                        it.PartObj.p, &hasTemplate, &changeable, mfail));
  if (hasTemplate != 1) return 0;
  f.templProd = "1";
  f.relativePath = text(it.PartObj.p, "PartNumber");
  feput_trace(kLabel, "Rel. Path for Template:%s", f.relativePath.c_str());
  f.vPerm = changeable == 1 ? "1" : "0";
  return 0;
}

// The session must be able to read the product file; a file it cannot read ends the item.
PLTstatus productVersion(Pass& p, Item& it, integer* mfail) {
  Shell one;
  G0_CALL(kLabel, "single", single(it.nProductObj.release(), one));
  int ok = 1;
  PLTstatus dstat = x7ValReadFileCatVer(p.nvExtraInfos, one.out(), p.vStats, &ok, mfail);
  if (low_set_size(one.p) == 1) it.nProductObj.reset(static_cast<ObjectPtr>(low_set_remove(one.p, 0)));
  ulyObjDisposeAll(one.out());
  G0_STEP(kLabel, "x7ValReadFileCatVer", dstat);
  if (ok == 0) *p.bReadOk = 0;
  if (!it.nProductObj.p) {
    feput_trace(kLabel, "product file of %s dropped by the version check", it.ObjName.c_str());
    it.productDropped = true;
  }
  return 0;
}

PLTstatus writeProduct(Pass& p, Item& it, File& f, integer* mfail) {
  if (it.bItemIsComponent == 1) {
    feput_trace(kLabel, "Component found, Ignoring CATProduct File");
    return report(p, "23Part016", "ITEMNAME", attr(it.obj, "PartNumber"), mfail);
  }
  string cfg = nullptr;
  G0_CALL(kLabel, "cfgGetValue", cfgGetValue("VYD_DESIGN_TABLES", &cfg));
  if (same(cfg, "ON") && !tmpRead(p))
    G0_STEP(kLabel, "x7InsertDesignTables",
            x7InsertDesignTables(p.mgr, it.vObj, f.obj, it.PartObj.p, p.exchange, p.dhost, p.duser, p.vCommStatus,
                                 p.pSetOfTModels, p.pSetOfTProducts, p.usex0MarkInWorkbench, p.scustomattr,
                                 p.bCreateLink, p.items, p.sCadSystem, p.bCatPrdV5Sup, p.vContObjMgr, p.lists[0],
                                 p.lists[1], p.lists[2], p.lists[3], p.lists[4], p.lists[5], f.designTables.out(),
                                 f.dtFileNames.out(), mfail));
  G0_STEP(kLabel, "x7InsertProductCmpnt",
          x7InsertProductCmpnt(p.mgr, it.vObj, &it.vProductObj, f.obid.c_str(), f.dbName.c_str(), f.exchangeFile.c(),
                               f.exchangeFile.c(), "CATIA V5", f.vPerm.c_str(), f.classname.c_str(),
                               f.lastModify.c_str(), f.templProd.c_str(), f.cusNames.p, f.cusValues.p,
                               f.useExisting == 1 ? "1" : nullptr, f.designTables.c(), f.dtFileNames.c(),
                               f.linked, mfail));
  return 0;
}

PLTstatus productComponent(Pass& p, Item& it, integer* mfail) {
  it.nProductObj.reset();
  G0_STEP(kLabel, "x7SupplyObject", x7SupplyObject(it.productObj.p, it.nProductObj.out(), mfail));
  it.productObj.reset();
  File f;
  f.obj = it.nProductObj.p;
  bool managed = false;
  G0_STEP(kLabel, "identity", identity(f, mfail));
  if (it.PartObj.p) G0_STEP(kLabel, "stored instance names", storedInstanceNames(p, it, f.obj, mfail));
  G0_STEP(kLabel, "host and rights", hostAndRights(f, &managed, mfail));
  if (!managed) return 0;
  G0_STEP(kLabel, "_x3GetCustomDataForCAD",
          _x3GetCustomDataForCAD("x0CatPrd", 0, "x0CatPrd", f.obj, nullptr, &f.cusNames.p, &f.cusValues.p, mfail));
  G0_STEP(kLabel, "template", templateTest(it, f, mfail));
  G0_STEP(kLabel, "version", productVersion(p, it, mfail));
  if (it.productDropped) return 0;
  f.obj = it.nProductObj.p;
  G0_STEP(kLabel, "copy decision", copyDecision(p, f, mfail));
  feput_trace(kLabel, "nProductObj has class [%s]", f.classname.c_str());
  return writeProduct(p, it, f, mfail);
}

PLTstatus processComponent(Pass& p, Item& it, integer* mfail) {
  p.nProcessObj.reset();
  G0_STEP(kLabel, "x7SupplyObject", x7SupplyObject(it.processObj, p.nProcessObj.out(), mfail));
  File f;
  f.obj = p.nProcessObj.p;
  bool managed = false;
  G0_STEP(kLabel, "identity", identity(f, mfail));
  G0_STEP(kLabel, "host and rights", hostAndRights(f, &managed, mfail));
  if (!managed) return 0;
  G0_STEP(kLabel, "copy decision", copyDecision(p, f, mfail));
  feput_trace(kLabel, "nProcessObj has class [%s]", f.classname.c_str());
  sysObj* vProcessObj = nullptr;
  G0_STEP(kLabel, "x7InsertProcessCmpnt",
          x7InsertProcessCmpnt(p.mgr, it.vObj, &vProcessObj, f.obid.c_str(), f.dbName.c_str(), f.exchangeFile.c(),
                               f.exchangeFile.c(), "CATIA V5", f.vPerm.c_str(), f.classname.c_str(),
                               f.lastModify.c_str(), f.useExisting == 1 ? "1" : nullptr, f.linked, mfail));
  return 0;
}

}  // namespace

PLTstatus productComponents(Pass& p, Item& it, integer* mfail) {
  if (it.processObj) return processComponent(p, it, mfail);
  if (it.productObj.p) return productComponent(p, it, mfail);
  return 0;
}

}  // namespace x7models
