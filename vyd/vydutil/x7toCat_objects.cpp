// The model objects of a transfer to CATIA: every model of an item that passes the skips
// (class for the target, view right, a managed host, the marks) becomes one document
// component object with its data lists, archive values, position and instance names, and
// its file is found in, linked into or queued for the CAD session's exchange map, once
// per path in the whole transfer.
#include <string>
#include <string_view>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/set.h"
#include "plt/ui.h"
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
constexpr integer kSourceMissing = 31100;

bool tmpReadV5(const Pass& p) {
  return tmpRead(p) && same(p.sCadSystem, "V5");
}

// What one model brings into its component object.
struct Model {
  Obj copy;
  std::string cls, modOBID, hostName, ownerDir, worklocation, lastModify, relativePath, descr, project;
  Str user;
  ObjectPtr rep = nullptr;
  std::string vSwap = "0", vDraw = "0", vActive = "0", vPerm = "0";
  std::string exchangeFile;
  Str cgrFullPath;
  bool useExisting = false;
  int copyIgnored = 0;
  int linked = 0;
  // What the model's data messages give.
  std::string docrelId;
  Strs cusNames, cusValues, stdNames, stdValues, paramNames, paramValues, features[5];
  std::string contentFile, rootPart, relDb, modDb;
  Str origPart, instDescript, origInstName, occName, matrix, designTables, dtFileNames;
  int standAlone = 0, outOfSync = 0, visual = 0, tempArchive = 0, is2D = 0;
};

const char* orNone(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

PLTstatus dataLists(const Pass& p, const Item& it, Model& m, integer* mfail) {
  const char* docrel = orNone(m.docrelId);
  if (same(p.scustomattr, "+"))
    G0_STEP(kLabel, "_x3GetCustomDataForCAD",
            _x3GetCustomDataForCAD("x0CTFile", 0, "x0CTFile", m.copy.p, docrel, &m.cusNames.p, &m.cusValues.p, mfail));
  G0_STEP(kLabel, "_x3GetStdDataForCADExt",
          _x3GetStdDataForCADExt("x0CTFile", 0, "x0CTFile", m.copy.p, nullptr, docrel, &m.stdNames.p, &m.stdValues.p,
                                 mfail));
  G0_STEP(kLabel, "_x3GetParamForFileV5",
          _x3GetParamForFileV5(m.cls.c_str(), 0, m.cls.c_str(), m.copy.p, &m.paramNames.p, &m.paramValues.p, mfail));
  if (isUnderParent(m.cls.c_str(), "x0CatPrt"))
    G0_STEP(kLabel, "_x3GetFeatureExtForCAD",
            _x3GetFeatureExtForCAD("x0CatPrt", 0, "x0CatPrt", m.copy.p, m.rep, it.partOBID.c_str(), it.obj, docrel,
                                   &m.features[0].p, &m.features[1].p, &m.features[2].p, &m.features[3].p,
                                   &m.features[4].p, mfail));
  return 0;
}

PLTstatus archiveValues(Model& m, integer* mfail) {
  if (!isUnderParent(m.cls.c_str(), "x0CatArc")) return 0;
  m.contentFile = text(m.copy.p, "x0ArchiveContentFileName");
  if (m.contentFile.empty()) {
    G0_STEP(kLabel, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, m.copy.p, mfail));
    m.contentFile = text(m.copy.p, "x0ArchiveContentFileName");
  }
  m.rootPart = text(m.copy.p, "x0ArchiveRootPartNumber");
  G0_STEP(kLabel, "_x3GetOrigPartNumberAtClass", _x3GetOrigPartNumberAtClass(nullptr, 0, m.copy.p, m.origPart.out(), mfail));
  G0_STEP(kLabel, "_x3IsStandAloneArchiveAtClass",
          _x3IsStandAloneArchiveAtClass(nullptr, 0, m.copy.p, &m.standAlone, mfail));
  return 0;
}

// The model's position relation, when its representation names one of the pass's
// model-position class, with the instance name the stored product gave the model.
PLTstatus position(const Pass& p, Item& it, Model& m, integer* mfail) {
  string wbClass = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(p.wb, &wbClass));
  const bool lookUp = !m.docrelId.empty() && !p.ModPosClassName.empty();
  Obj rel;
  if (lookUp) {
    G0_STEP(kLabel, "_x3GetModPosViaOBID",
            _x3GetModPosViaOBID(wbClass, 0, wbClass, p.ModPosClassName.c_str(), m.docrelId.c_str(), rel.out(), mfail));
    if (!rel.p) return 0;
  }
  G0_STEP(kLabel, "_x3GetOrigInstNmeFrMod",
          _x3GetOrigInstNmeFrMod(wbClass, 0, wbClass, it.obj, it.realProductOBID.c(), it.nProductObj.p, m.copy.p, rel.p,
                                 &m.outOfSync, m.origInstName.out(), mfail));
  if (!rel.p) return 0;
  G0_STEP(kLabel, "_g3GetOccNameAtClass", _g3GetOccNameAtClass(nullptr, 0, rel.p, m.occName.out(), mfail));
  Strs matrix;
  G0_STEP(kLabel, "_g3GetTrafoAtClass", _g3GetTrafoAtClass(nullptr, 0, rel.p, &matrix.p, mfail));
  G0_STEP(kLabel, "g7TrafoToString", g7TrafoToString(matrix.p, m.matrix.out(), mfail));
  m.instDescript.reset();
  G0_STEP(kLabel, "_g3GetInstanceDescriptAtClass",
          _g3GetInstanceDescriptAtClass(nullptr, 0, rel.p, it.obj, m.instDescript.out(), mfail));
  m.relDb = text(rel.p, "CurDbName");
  return 0;
}

// Everything the component object carries besides its file.
PLTstatus modelData(const Pass& p, Item& it, Model& m, integer* mfail) {
  m.docrelId = text(m.rep, "harvoOBID");
  G0_STEP(kLabel, "data lists", dataLists(p, it, m, mfail));
  G0_STEP(kLabel, "archive values", archiveValues(m, mfail));
  G0_STEP(kLabel, "_g3GetInstanceDescriptAtClass",
          _g3GetInstanceDescriptAtClass(nullptr, 0, m.copy.p, it.obj, m.instDescript.out(), mfail));
  G0_STEP(kLabel, "position", position(p, it, m, mfail));
  m.modDb = text(m.copy.p, "CurDbName");
  G0_STEP(kLabel, "_g3IsVisualizationAtClass", _g3IsVisualizationAtClass(nullptr, 0, m.copy.p, &m.visual, mfail));
  m.tempArchive = tmpRead(p) &&
                  isUnderParent(m.cls.c_str(), "x0CatArc");
  // The 2D exit is answered by the CATIA V4 file classes only; other models are not 2D.
  if (isUnderParent(m.cls.c_str(), "x0CTFile"))
    G0_STEP(kLabel, "_x3IsModel2DAtClass", _x3IsModel2DAtClass(nullptr, 0, m.copy.p, &m.is2D, mfail));
  // The configuration is asked for every model, so a change during a long transfer holds
  // for the models after it.
  string tables = nullptr;
  G0_CALL(kLabel, "cfgGetValue", cfgGetValue("VYD_DESIGN_TABLES", &tables));
  if (same(tables, "ON") && !tmpRead(p))
    G0_STEP(kLabel, "x7InsertDesignTables",
            x7InsertDesignTables(p.mgr, it.vObj, m.copy.p, it.PartObj.p, p.exchange, p.dhost, p.duser, p.vCommStatus,
                                 p.pSetOfTModels, p.pSetOfTProducts, p.usex0MarkInWorkbench, p.scustomattr,
                                 p.bCreateLink, p.items, p.sCadSystem, p.bCatPrdV5Sup, p.vContObjMgr, p.lists[0],
                                 p.lists[1], p.lists[2], p.lists[3], p.lists[4], p.lists[5], m.designTables.out(),
                                 m.dtFileNames.out(), mfail));
  return 0;
}

PLTstatus showOne(const char* id, const char* name, const std::string& value, integer mfail) {
  return uiShowText1(id, name, value.c_str(), 0, mfail, kUnit, kLabel, __LINE__);
}

// Whether the model is left out before anything is written for it.
PLTstatus skipped(const Pass& p, const Item& it, Model& m, bool* skip, integer* mfail) {
  *skip = true;
  const char* cls = m.cls.c_str();
  if (same(p.sCadSystem, "V4") && (isUnderParent(cls, "x0CatDrw") || isUnderParent(cls, "x0CatArc") ||
                                   isUnderParent(cls, "x0CatCgr") || isUnderParent(cls, "x0CatRep")))
    return 0;
  if (it.bItemIsComponent && same(p.sCadSystem, "V5") && isUnderParent(cls, "x0CatArc")) return 0;
  G0_CALL(kLabel, "_ValidateMsgAccessAtClass", _ValidateMsgAccessAtClass(nullptr, 0, m.copy.p, "View", mfail));
  if (*mfail) {
    *mfail = 0;
    const std::string name = text(m.copy.p, "x0DescInCatia");
    return showOne("23x0WkBnch049", "MODELNAME", name.empty() ? "[Model name not available]" : name, *mfail);
  }
  m.modOBID = text(m.copy.p, "OBID");
  m.hostName = text(m.copy.p, "HostName");
  m.ownerDir = text(m.copy.p, "OwnerDirName");
  m.lastModify = text(m.copy.p, "LastUpdate");
  // A file on an unmanaged host has no owner to copy it as; it is not sent.
  if (m.hostName.empty() || m.ownerDir.empty())
    return showOne("23x0CTMod009", "MODELFILE", text(m.copy.p, "RelativePath"), *mfail);
  G0_STEP(kLabel, "x7GetUsrName", x7GetUsrName(m.copy.p, m.user.out(), mfail));
  m.worklocation = text(m.copy.p, "FullPath");
  const char* repMark = attr(m.rep, "x0MarkInWorkbench");
  if (p.usex0MarkInWorkbench && !same(it.marked, "x4MarkOn") && !same(repMark, "x4MarkOn")) return 0;
  *skip = false;
  return 0;
}

PLTstatus flags(const Pass& p, Model& m, integer* mfail) {
  m.vSwap = same(attr(m.rep, "x0SwapFlag"), "x4SwapOn") ? "1" : "0";
  m.vDraw = same(attr(m.rep, "x0DrawFlag"), "x4DrawOn") ? "1" : "0";
  m.vActive = same(attr(m.rep, "x0ActiveModel"), "x4Act") ? "1" : "0";
  m.vPerm = "0";
  if (!tmpReadV5(p)) {
    G0_CALL(kLabel, "_x3ValidateSaveModelAtClass", _x3ValidateSaveModelAtClass(nullptr, 0, m.copy.p, mfail));
    m.vPerm = *mfail ? "0" : "1";
    *mfail = 0;
  }
  return 0;
}

PLTstatus names(const Pass& p, Model& m, integer* mfail) {
  if (same(p.sCadSystem, "V5"))
    G0_STEP(kLabel, "_x3InflateExMapNameV5AtClass", _x3InflateExMapNameV5AtClass(nullptr, 0, m.copy.p, mfail));
  else
    G0_STEP(kLabel, "_x3InflateExMapNameAtClass", _x3InflateExMapNameAtClass(nullptr, 0, m.copy.p, mfail));
  m.relativePath = text(m.copy.p, "x0ExMapName");
  m.descr = text(m.copy.p, isUnderParent(m.cls.c_str(), "x0CatArc") ? "x0ArchiveRootPartNumber" : "x0DescInCatia");
  if (m.descr.empty()) m.descr = "-";
  if (tmpReadV5(p)) {
    // The request's temporary prefix; none when the request carries none.
    const char* prefix = sys_obj_slotvalue_get(sys_objset_obj_get(p.mgr, "COMMAND"), "TMP_PRAEFIX");
    m.descr = std::string(prefix ? prefix : "") + m.descr;
    m.relativePath = std::string(prefix ? prefix : "") + m.relativePath;
  }
  m.project = text(m.copy.p, "x0CatiaProject");
  return 0;
}

// Whether the CAD session already has the model's file, for the requests that work on
// what CATIA holds.
PLTstatus inExchangeMap(const Pass& p, Model& m, const std::string& fileName, int* exists, int* tryCgr,
                        integer* mfail) {
  if (!same(p.vCommStatus, "ASSEMBLY_REREAD") && !same(p.vCommStatus, "ASSEMBLY_USEPDMSTRUCTURE") &&
      !same(p.vCommStatus, "ASSEMBLY_GETCATALOG"))
    return 0;
  if (!p.vContObjMgr)
    return x7FileExists(p.dhost, p.duser, m.exchangeFile.c_str(), exists, mfail);
  if (sys_obj_slot_exists(sys_objset_obj_get(p.vContObjMgr, "OPEN_FILES"), fileName.c_str())) {
    *exists = 1;
    return 0;
  }
  sysObj* entry = sys_objset_obj_get(p.vContObjMgr, m.modOBID.c_str());
  if (!entry) return 0;
  const char* modTime = sys_obj_slotvalue_get(entry, "MODTIME");
  if (std::string(modTime ? modTime : "") != m.lastModify) return 0;
  if (same(sys_obj_slotvalue_get(entry, "REL_CACHE"), "1")) *tryCgr = 0;
  if (same(sys_obj_slotvalue_get(entry, "XMAP"), "1")) {
    *exists = 1;
    m.useExisting = true;
  }
  return 0;
}

// The model's file in the exchange map: found there, or brought by the model's copy
// message (which may give a cgr file instead); a missing source file is reported and the
// model is still described.
PLTstatus exchangeFile(Pass& p, Model& m, integer* mfail) {
  const std::string sep = std::string(p.exchange).find('/') != std::string::npos ? "/" : "\\";
  Str suffix;
  G0_STEP(kLabel, "_x3GetCatiaFileExtAtClass", _x3GetCatiaFileExtAtClass(nullptr, 0, m.copy.p, suffix.out(), mfail));
  // The suffix rule of the exchange map: no suffix leaves the base name alone.
  const std::string fileName = m.relativePath + (suffix.c() && *suffix.c() ? "." + std::string(suffix.c()) : "");
  m.exchangeFile = p.exchange + sep + fileName;
  int exists = 0, tryCgr = 1;
  G0_STEP(kLabel, "x7FileExistsInObjectSet",
          x7FileExistsInObjectSet(p.pSetOfTModels, m.exchangeFile.c_str(), &exists, mfail));
  if (exists) {
    string known = nullptr;
    G0_CALL(kLabel, "dlow_nvs_get", dlow_nvs_get(p.cgrPaths, m.exchangeFile.c_str(), &known));
    if (known) m.cgrFullPath.reset(nlsStrDup(known));
  } else {
    G0_STEP(kLabel, "exchange map", inExchangeMap(p, m, fileName, &exists, &tryCgr, mfail));
  }
  const char* cls = m.cls.c_str();
  const bool singleGeom = isUnderParent(cls, "x0CTMod") || isUnderParent(cls, "x0CatPrt") ||
                          isUnderParent(cls, "x0CatCgr") || isUnderParent(cls, "x0CatRep");
  if (exists) {
    if (!p.bSendModelToCatia && singleGeom) m.copyIgnored = 1;
    return 0;
  }
  if (!p.bSendModelToCatia && singleGeom) {
    m.copyIgnored = 1;
    return 0;
  }
  PLTstatus dstat = _x3CopyModelToMapAtClass(
      nullptr, 0, m.copy.p, p.sCadSystem, p.exchange, tryCgr, p.bCreateLink, m.hostName.c_str(), m.user.c(),
      m.worklocation.c_str(), p.dhost, p.duser, m.exchangeFile.c_str(), p.lists[0], p.lists[1], p.lists[2], p.lists[3],
      p.lists[4], p.lists[5], m.cgrFullPath.out(), &m.linked, mfail);
  if (dstat) return dstat;
  if (*mfail == kSourceMissing) {
    *mfail = 0;
    return report(p, "23x0CTMod005", "MODELFILE", m.worklocation.c_str(), mfail);
  }
  if (*mfail) return 0;
  if (m.cgrFullPath.c() && *m.cgrFullPath.c())
    G0_CALL(kLabel, "dlow_nvs_set", dlow_nvs_set(&p.cgrPaths, m.exchangeFile.c_str(), m.cgrFullPath.c()));
  return 0;
}

// Every object of the manager by its "ID": one visit, taken again whenever the manager
// changed otherwise than by the component just added.
void indexById(Pass& p) {
  p.keysById.clear();
  sysHTabGenCursor* cur = nullptr;
  while (sys_objset_cursor_next(p.mgr, &cur))
    if (const char* id = sys_obj_slotvalue_get(sys_objset_obj_cget(cur), "ID"))
      p.keysById[id].emplace_back(sys_objset_key_cget(cur));
  sys_objset_cursor_rm(&cur);
  p.indexedCount = sys_objset_obj_count(p.mgr);
}

// The key of the component the item's object was just given: its product, or the last of
// its document components.
std::string addedComponent(sysObj* item, const std::string& productBefore) {
  const char* product = sys_obj_slotvalue_get(item, "PRODUCT");
  if (product && productBefore != product) return product;
  const char* comps = sys_obj_slotvalue_get(item, "DOCCOMS");
  if (!comps) return "";
  const std::string_view list(comps);
  const size_t open = list.rfind('{');
  if (open == std::string_view::npos || list.back() != '}') return "";
  return std::string(list.substr(open + 1, list.size() - open - 2));
}

// Keeps the index by "ID" up to date after one component was added; any other change to the
// manager takes it again.
void indexAdded(Pass& p, sysObj* item, const std::string& productBefore) {
  if (p.indexedCount < 0) return;
  const std::string key = addedComponent(item, productBefore);
  sysObj* added = key.empty() ? nullptr : sys_objset_obj_get(p.mgr, key.c_str());
  const char* id = added ? sys_obj_slotvalue_get(added, "ID") : nullptr;
  if (!id || sys_objset_obj_count(p.mgr) != p.indexedCount + 1) {
    p.indexedCount = -1;
    return;
  }
  p.keysById[id].push_back(key);
  p.indexedCount += 1;
}

// The model's user-defined properties go to every object of the transfer that stands for
// it (its ID is the model's OBID), once each, however often the model is met.
PLTstatus userDefProps(Pass& p, const Model& m, integer* mfail) {
  if (p.indexedCount != sys_objset_obj_count(p.mgr)) indexById(p);
  auto found = p.keysById.find(m.modOBID);
  if (found == p.keysById.end()) return 0;
  PLTstatus dstat = 0;
  for (size_t i = 0; dstat == 0 && *mfail == 0 && i < found->second.size(); ++i) {
    const std::string& key = found->second[i];
    if (!p.propsGiven.insert(key).second) continue;
    dstat = x7SetObjMgrUserDefProps(sys_objset_obj_get(p.mgr, key.c_str()), m.copy.p, mfail);
  }
  return dstat;
}

PLTstatus component(Pass& p, Item& it, Model& m, integer* mfail) {
  const char* exchangeFile = m.exchangeFile.empty() ? nullptr : m.exchangeFile.c_str();
  const char* product = sys_obj_slotvalue_get(it.vObj, "PRODUCT");
  const std::string productBefore = product ? product : "";
  G0_STEP(kLabel, "x7InsertDocCmpnt",
          x7InsertDocCmpnt(p.mgr, it.vObj, it.ObjName.c_str(), m.modOBID.c_str(), m.modOBID.c_str(),
                           m.modDb.c_str(), exchangeFile, m.descr.c_str(), "CATIA", exchangeFile, m.cgrFullPath.c(),
                           m.project.c_str(), "CATIA 4.1.5", m.vSwap.c_str(), m.vDraw.c_str(), m.vActive.c_str(),
                           m.vPerm.c_str(), m.matrix.c(), orNone(m.docrelId), orNone(m.relDb), m.occName.c(),
                           m.instDescript.c(), m.cls.empty() ? "Null" : m.cls.c_str(), nullptr, m.stdNames.p,
                           m.stdValues.p, m.cusNames.p, m.cusValues.p, m.features[0].p, m.features[1].p,
                           m.features[2].p, m.features[3].p, m.features[4].p, p.sCadSystem, it.bItemIsComponent,
                           m.lastModify.c_str(), m.origInstName.c(), orNone(m.contentFile), orNone(m.rootPart),
                           m.origPart.c(), m.standAlone, m.useExisting ? "1" : nullptr, m.visual, m.tempArchive,
                           m.is2D, m.designTables.c(), m.dtFileNames.c(), m.copyIgnored, m.paramNames.p, m.paramValues.p, m.linked,
                           mfail));
  indexAdded(p, it.vObj, productBefore);
  return userDefProps(p, m, mfail);
}

PLTstatus oneModel(Pass& p, Item& it, int i, integer* mfail) {
  Model m;
  m.rep = it.reps.at(i);
  G0_STEP(kLabel, "x7SupplyObject", x7SupplyObject(it.models.at(i), m.copy.out(), mfail));
  G0_STEP(kLabel, "_InflateModelnameAtClass", _InflateModelnameAtClass(nullptr, 0, m.copy.p, mfail));
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(m.copy.p, &cls));
  m.cls = cls ? cls : "";
  bool skip = true;
  G0_STEP(kLabel, "skips", skipped(p, it, m, &skip, mfail));
  if (skip) return 0;
  G0_STEP(kLabel, "flags", flags(p, m, mfail));
  G0_STEP(kLabel, "names", names(p, m, mfail));
  if (p.exchange && *p.exchange) G0_STEP(kLabel, "exchange file", exchangeFile(p, m, mfail));
  G0_STEP(kLabel, "model data", modelData(p, it, m, mfail));
  return component(p, it, m, mfail);
}

}  // namespace

PLTstatus modelObjects(Pass& p, Item& it, integer* mfail) {
  if (it.modelsSize > 0)
    G0_STEP(kLabel, "x7GetProductObidFromReadFathers",
            x7GetProductObidFromReadFathers(p.mgr, it.vObj, it.realProductOBID.out(), mfail));
  for (int i = 0; i < it.modelsSize; ++i) G0_STEP(kLabel, "model", oneModel(p, it, i, mfail));
  return 0;
}

}  // namespace x7models
