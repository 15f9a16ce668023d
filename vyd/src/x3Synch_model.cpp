// Model nodes of a synchronisation: a CATIA document of a part created from the exchange
// map in the class its kind asks for, attached to a document that is linked to the part
// (a drawing under "ROOT" to the part it was made from), saved when changed, and its
// position updated; its design tables are processed before it and linked after it. The
// position update runs in a frame of its own, ended or cleared before the handler returns.
#include <string>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3SaveRoad.h"
#include "vyd/src/x3Synch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace x3synch;
using g0tree::Obj;
using g0tree::Str;
using g0tree::Strs;

namespace {

const char kLabel[] = "x7ProcessSynchModel";

// One row ties a base class to the name of the constant, looked up at "x0WkBnch", that holds the
// class to construct.
struct Creation {
  const char* base;
  const char* constant;
};
// creationClass takes the first row whose base is the model's class or above it. If two bases ever
// lie on one inheritance line, the deeper one has to stand first or its row is never reached.
const Creation kCreations[] = {
    {"x0CTMod", "x4CreateV4ModelC"}, {"x0CatPrt", "x4CreateCatPartC"}, {"x0CatArc", "x4CreateCatArcC"},
    {"x0CatRep", "x4CreateCatRepC"}, {"x0CatCgr", "x4CreateCatCgrC"}, {"x0CatDrw", "x4CreateCatDrawC"},
    {"x0CatCgm", "x4CreateCgmC"},    {"x0CatAna", "x4CreateCatAnaC"},
};

// One call's state: the nodes, their results and what the steps obtained.
struct Run {
  // The node pointers, cache, updateOk, partStats and mfail are borrowed from the caller and have
  // to outlive the run; part, made and createdDoc hold objects obtained during it.
  sysObjSet* tree = nullptr;
  sysObj *parent = nullptr, *geoRel = nullptr, *model = nullptr;
  sysObj *modelRes = nullptr, *geoRes = nullptr, *partRes = nullptr;
  SetOfObjects* cache = nullptr;
  int* updateOk = nullptr;
  SetOfStrings* partStats = nullptr;
  integer* mfail = nullptr;
  Strs lines, tableLines;
  // A null made means that no model was created in this call, which fileObject relies on.
  // createdDoc is filled by createModel and handed over to documentStage, which empties it.
  Obj part, made, createdDoc;
  // Filled by createModel only. When just a relation is created for an existing model it stays
  // null, and the position reaches the relation through x7SetGeoRelAttrsToObjMgr, which parses
  // "MATRIX" itself.
  Strs matrix;
  std::string base, createClass, file;
  bool ended = false;  // a stage ended the node: the later stages are left out
};

bool isOp(sysObj* node, const char* op) { return slot(node, "OPCODE") == op; }

// A missing part is a normal outcome here: with an empty OBID r.part stays null and the status is
// 0. The later stages test for that, because creating the model file may itself deliver the part.
PLTstatus findPart(Run& r) {
  integer* mfail = r.mfail;
  const std::string obid = identOf(r.tree, r.parent, "OBID");
  G0_STEP(kLabel, "x7GetObjFromCache", x7GetObjFromCache(obid.c_str(), r.cache, r.part.out(), mfail));
  if (r.part.p || obid.empty()) return 0;
  return _x3GetPartObjViaObidDb("Part", 0, "Part", obid.c_str(), slot(r.parent, "DB_NAME").c_str(), r.part.out(),
                                mfail);
}

// The design-table relation node of a key and the design-table node it names.
void tableNodes(Run& r, const char* key, sysObj** rel, sysObj** table) {
  *rel = sys_objset_obj_get(r.tree, key);
  *table = *rel ? sys_objset_obj_get(r.tree, slot(*rel, "DES_TABLE").c_str()) : nullptr;
}

// Each design-table relation of the model's "DES_TABLES" (list order) with the design-table
// node it names; a step's status or mfail ends the walk.
template <typename Step>
PLTstatus forEachTable(Run& r, Step step) {
  // A key whose relation node or table node is not in the tree is skipped silently. When a step
  // sets only mfail, the walk stops but returns status 0, so the caller has to check mfail as
  // well.
  const std::string list = slot(r.model, "DES_TABLES");
  const sysStrListElements keys(list.c_str());
  for (int i = 0, n = keys.size(); i < n; ++i) {
    const std::string key = keys.text(i);
    sysObj *rel = nullptr, *table = nullptr;
    tableNodes(r, key.c_str(), &rel, &table);
    if (!table) continue;
    PLTstatus dstat = step(key, rel, table);
    if (dstat || *r.mfail) return dstat;
  }
  return 0;
}

PLTstatus tablePass(Run& r) {
  return forEachTable(r, [&r](const std::string& key, sysObj* rel, sysObj* table) -> PLTstatus {
    // Relations of several models may name one table node, so the test is on the table and not on
    // the relation: the first visit processes it, later ones just trace.
    if (answered(r.tree, table)) {
      feput_trace(kLabel, "Table already processed:%s,actionSuccess:%s", key.c_str(),
                  slot(resultOf(r.tree, table, false), "ACTION_SUCCESS").c_str());
      return 0;
    }
    return x7ProcessSynchTable(r.tree, r.parent, r.model, rel, table, r.cache, r.updateOk, &r.tableLines.p, r.mfail);
  });
}

// Here the test is on the relation, since each "CREATE" relation needs its own link even if its
// table was answered long before. It runs last, when the model's result node already names the
// created model.
PLTstatus linkPass(Run& r) {
  return forEachTable(r, [&r](const std::string&, sysObj* rel, sysObj* table) -> PLTstatus {
    if (answered(r.tree, rel) || !isOp(rel, "CREATE")) return 0;
    return x7LinkDesTabForSynch(r.tree, r.parent, r.model, rel, table, r.cache, r.updateOk, &r.lines.p, r.mfail);
  });
}

// The base class of the model and the class its creation constant names; a class outside
// the table (or none) ends the node.
PLTstatus creationClass(Run& r) {
  // Runs for every operation, not just for a creation, so an update of a model with an unsupported
  // class fails here too. For a class below "x0CatDrw" it leaves base "x0CatDrw" and the class
  // named by "x4CreateCatDrawC".
  const std::string cls = slot(r.model, "CLASSNAME");
  if (cls.empty()) {
    // The failure is reported through mfail with status 0; the caller's step check has to see
    // mfail to stop the node.
    feput_trace(kLabel, "missing required attribute");
    *r.mfail = kFailed;
    return 0;
  }
  for (const Creation& c : kCreations)
    if (isAtOrBelow(cls, c.base)) {
      r.base = c.base;
      Str made;
      PLTstatus dstat = g0tree::getConstant("x0WkBnch", c.constant, made);
      r.createClass = text(made);
      return dstat;
    }
  feput_trace(kLabel, "unsupported class \"%s\" ... abort.", cls.c_str());
  *r.mfail = kFailed;
  return 0;
}

// An empty value makes no entry at all, so the receiver finds the name absent rather than blank.
PLTstatus setIfFilled(NVSET* set, const char* name, const std::string& value) {
  return value.empty() ? 0 : dlow_nvs_set(set, name, value.c_str());
}

// Without a "MODEL_INFO" key nothing is entered, not even the model's own five slots. Otherwise
// the slots of the information node go in first and the model's own after them.
PLTstatus modelInfos(Run& r, NVSET* infos) {
  const std::string list = slot(r.model, "MODEL_INFO");
  if (list.empty()) {
    feput_trace(kLabel, "No ModelInfo ID found for [%s]", keyOf(r.tree, r.model).c_str());
    return 0;
  }
  // Only the first key of the list is followed.
  const char* key = sys_strlist_index(list.c_str(), 0);
  sysObj* info = key ? sys_objset_obj_get(r.tree, key) : nullptr;
  for (int i = 0, n = sys_obj_slot_count(info); i < n; ++i)
    dlow_nvs_set(infos, sys_obj_slotname_iget(info, i), sys_obj_slotvalue_iget(info, i));
  PLTstatus dstat = 0;
  for (const char* s : {"USER_DEF_PROPS", "USER_DEF_DISPLAYS", "USER_DEF_VALS", "STANDARD_ATTRS", "STANDARD_VALS"})
    if (dstat == 0) dstat = setIfFilled(infos, s, slot(r.model, s));
  return dstat;
}

PLTstatus partAttributes(Run& r, NVSET* attrs) {
  PLTstatus dstat = 0;
  // The part's own attributes are needed only if no part object was found, as the file creation
  // then has to work from them. Here an existing but empty slot is still entered, unlike the slots
  // that go through setIfFilled.
  if (!r.part.p && !slot(r.parent, "PARTNUMBER").empty()) {
    const std::pair<const char*, const char*> own[] = {
        {"PartNumber", "PARTNUMBER"}, {"Nomenclature", "NOMENCLATURE"}, {"PARTCATEGORY", "PARTCATEGORY"}};
    for (const auto& [entry, s] : own)
      if (dstat == 0 && sys_obj_slot_exists(r.parent, s)) dstat = dlow_nvs_set(attrs, entry, slot(r.parent, s).c_str());
  }
  sysObj* product = sys_objset_obj_get(r.tree, slot(r.parent, "PRODUCT").c_str());
  // The prefixed entry names keep the product's identifiers apart from those of the part in the
  // same set.
  const std::pair<const char*, const char*> prod[] = {
      {"PRODUCT_OBID", "OBID"}, {"PRODUCT_DBNAME", "DB_NAME"}, {"PRODUCT_CLASSNAME", "CLASSNAME"}};
  for (const auto& [entry, s] : prod)
    if (dstat == 0 && product && sys_obj_slot_exists(product, s)) dstat = dlow_nvs_set(attrs, entry, slot(product, s).c_str());
  for (const char* s : {"STANDARD_ATTRS", "STANDARD_VALS", "USER_DEF_PROPS", "USER_DEF_DISPLAYS", "USER_DEF_VALS"})
    if (dstat == 0) dstat = setIfFilled(attrs, s, slot(r.parent, s));
  return dstat;
}

// The file name the CAD side finds the new file under: its exchange-map name with the
// suffix of its class, or for representations the extension of its working path.
std::string newFileName(const Run& r) {
  // Name "m1" with suffix "x" gives "m1.x". If no suffix can be found, for instance because a
  // representation has no working path yet, the result is empty and not the bare name.
  const std::string exMapName = attr(r.made.p, "x0ExMapName");
  std::string suffix;
  if (isAtOrBelow(r.base, "x0CatRep")) {
    const std::string path = attr(r.made.p, "WorkingRelativePath");
    Str name, ext;
    if (!path.empty() && sysSplitNameExt(path.c_str(), name.out(), ext.out()) == 0) suffix = text(ext);
  } else {
    Str s;
    g0tree::getConstant(attr(r.made.p, "Class").c_str(), "FileNameSuffixC", s);
    suffix = text(s);
  }
  return suffix.empty() ? "" : exMapName + "." + suffix;
}

// Reads r.part, so createModel has to put the newly delivered part there before calling. The part
// number serves as "RELATIVE_PATH" as well.
PLTstatus writePartResult(Run& r) {
  integer* mfail = r.mfail;
  ObjectPtr p = r.part.p;
  const std::string number = attr(p, "PartNumber");
  sys_obj_slot_set(r.partRes, "PARTNUMBER", number.c_str());
  sys_obj_slot_set(r.partRes, "RELATIVE_PATH", number.c_str());
  sys_obj_slot_set(r.partRes, "OBID", attr(p, "OBID").c_str());
  sys_obj_slot_set(r.partRes, "DB_NAME", attr(p, "CurDbName").c_str());
  sys_obj_slot_set(r.partRes, "CLASSNAME", attr(p, "Class").c_str());
  sys_obj_slot_set(r.partRes, "CHANGEABLE", "1");
  G0_STEP(kLabel, "x7SetObjMgrStdAttrs", x7SetObjMgrStdAttrs(r.partRes, p, nullptr, mfail));
  return x7SetObjMgrUserDefProps(r.partRes, p, mfail);
}

// Has to run after the created object has its final attributes, because it copies them as they
// stand. "ACTION_SUCCESS" comes last, so a transfer that fails leaves it unset by this method.
PLTstatus writeModelResult(Run& r, const std::string& origPartNumber) {
  integer* mfail = r.mfail;
  ObjectPtr m = r.made.p;
  sysObj* res = r.modelRes;
  sys_obj_slot_set(res, "OBID", attr(m, "OBID").c_str());
  sys_obj_slot_set(res, "DB_NAME", attr(m, "CurDbName").c_str());
  sys_obj_slot_set(res, "PARTNUMBER", attr(m, "x0DescInCatia").c_str());
  sys_obj_slot_set(res, "CHANGEABLE", "1");
  sys_obj_slot_set(res, "EXTERNAL_LOCATION", newFileName(r).c_str());
  sys_obj_slot_set(res, "RELATIVE_PATH", attr(m, "x0ExMapName").c_str());
  sys_obj_slot_set(res, "CLASSNAME", attr(m, "Class").c_str());
  // The number CATIA sent is kept beside "PARTNUMBER", which comes from the created object and may
  // differ from it.
  sys_obj_slot_set(res, "ORIG_PARTNUMBER", origPartNumber.c_str());
  sys_obj_slot_set(res, "MODIFICATION_DATE_GMT", attr(m, "LastUpdate").c_str());
  G0_STEP(kLabel, "x7SetObjMgrStdAttrs", x7SetObjMgrStdAttrs(res, m, nullptr, mfail));
  G0_STEP(kLabel, "x7SetObjMgrParameter", x7SetObjMgrParameter(res, m, mfail));
  G0_STEP(kLabel, "x7GetFeatureExtAndSet", x7GetFeatureExtAndSet(r.tree, res, m, nullptr, nullptr, nullptr, nullptr, mfail));
  G0_STEP(kLabel, "x7SetObjMgrUserDefProps", x7SetObjMgrUserDefProps(res, m, mfail));
  sys_obj_slot_set(res, "ACTION_SUCCESS", "1");
  return 0;
}

// Prepares class, position and attribute sets, lets one message create the file with its possible
// part, document and relation, then copies the CATIA data and writes the result node. What it
// leaves in r.made, r.part and r.createdDoc steers documentStage.
PLTstatus createModel(Run& r) {
  integer* mfail = r.mfail;
  const std::string partNumber = slot(r.model, "PARTNUMBER");
  std::string cls = r.createClass;
  // Comparing the text is enough: r.base is the table entry itself, even when the model's class
  // lies deeper.
  if (r.base == "x0CatRep") {
    Str other;
    G0_STEP(kLabel, "_x3GetClassForCatRep",
            _x3GetClassForCatRep("x0WkBnch", 0, "x0WkBnch", cls.c_str(), r.file.c_str(), partNumber.c_str(),
                                 other.out(), mfail));
    // An empty answer keeps the class from the creation constant.
    if (other.p && *other.p) cls = other.p;
  }
  const std::string matrix = slot(r.geoRel, "MATRIX");
  // Parsed before the item is constructed, so an unreadable position stops the node before a new
  // object exists.
  if (!matrix.empty()) G0_STEP(kLabel, "g7StringToTrafo", g7StringToTrafo(matrix.c_str(), &r.matrix.p, mfail));
  G0_STEP(kLabel, "_ConstructItem", _ConstructItem(cls.c_str(), 0, cls.c_str(), r.made.out(), mfail));
  if (slot(r.model, "MODEL_TYPE") == "VISUALIZATION")
    G0_CALL(kLabel, "g0ModelType", objSetAttribute(r.made.p, "g0ModelType", "VydCatiaV5VisuType"));
  if (r.base == "x0CatArc") {
    const std::string content = slot(r.model, "CONTENT_FILE_NAME");
    if (!content.empty())
      G0_CALL(kLabel, "x0ArchiveContentFileName", objSetAttribute(r.made.p, "x0ArchiveContentFileName", content.c_str()));
    if (!partNumber.empty())
      G0_CALL(kLabel, "x0ArchiveRootPartNumber", objSetAttribute(r.made.p, "x0ArchiveRootPartNumber", partNumber.c_str()));
  }
  Nvs infos, attrs;
  G0_CALL(kLabel, "model information", modelInfos(r, &infos.p));
  G0_CALL(kLabel, "part attributes", partAttributes(r, &attrs.p));
  // The file creation below takes the part number as input, so an empty one is reported to the
  // user and ends the node before that message is sent.
  if (partNumber.empty()) {
    G0_CALL(kLabel, "91x0WkBnch010", g0tree::show("91x0WkBnch010", 0, 0, "x3Synch", kLabel));
    *mfail = kFailed;
    return 0;
  }
  Obj createdPart, rel;
  G0_STEP(kLabel, "_x3CreateFileForUpdtExtAtClass",
          _x3CreateFileForUpdtExtAtClass(nullptr, 0, r.made.p, r.file.c_str(), partNumber.c_str(), infos.p, attrs.p,
                                         r.matrix.p, r.part.p, createdPart.out(), r.createdDoc.out(), rel.out(),
                                         r.lines.p, mfail));
  // Later nodes look the model up in the cache by OBID; createLink does so for a further relation
  // to the same model.
  G0_STEP(kLabel, "x7AddObjToCache", x7AddObjToCache(r.made.p, r.cache, mfail));
  // Without a relation from the file creation this is left to documentStage, which repeats the
  // call for the relations it obtains.
  if (rel.p) G0_STEP(kLabel, "x7SetGeoRelAttrsToObjMgr", x7SetGeoRelAttrsToObjMgr(r.tree, r.model, r.geoRel, r.made.p, rel.p, mfail));
  if (r.createdDoc.p) G0_STEP(kLabel, "x7AddObjToCache", x7AddObjToCache(r.createdDoc.p, r.cache, mfail));
  // A returned part with the same OBID is the one already held and is dropped. Only a different
  // one replaces r.part, and release hands over ownership so that it has a single holder. The
  // part's result node then has to be rewritten to name it.
  if (createdPart.p && attr(createdPart.p, "OBID") != attr(r.part.p, "OBID")) {
    r.part.reset(createdPart.release());
    G0_STEP(kLabel, "part result", writePartResult(r));
  }
  // The transfers from CATIA read the incoming node, as for parts and components.
  G0_STEP(kLabel, "x7GetFeatureExtFromCAD", x7GetFeatureExtFromCAD(r.tree, r.model, r.made.p, nullptr, mfail));
  G0_STEP(kLabel, "x7GetUserDefPropsFromCAD", x7GetUserDefPropsFromCAD(r.model, r.made.p, mfail));
  G0_STEP(kLabel, "_InflateModelnameAtClass", _InflateModelnameAtClass(nullptr, 0, r.made.p, mfail));
  return writeModelResult(r, partNumber);
}

// The model's file object for the document stage: made by this call, else from the run
// cache, else by its OBID.
PLTstatus fileObject(Run& r, Obj& file) {
  integer* mfail = r.mfail;
  // A copy is handed out, so the caller's holder and r.made each own their object.
  if (r.made.p) return objCopy(r.made.p, file.out());
  G0_STEP(kLabel, "x7GetObjFromCache",
          x7GetObjFromCache(slot(r.modelRes, "OBID").c_str(), r.cache, file.out(), mfail));
  if (file.p) return 0;
  const std::string cls = slot(r.model, "CLASSNAME");
  G0_STEP(kLabel, "_x3GetModelViaObidAndDb",
          _x3GetModelViaObidAndDb(cls.c_str(), 0, cls.c_str(), slot(r.model, "OBID").c_str(),
                                  slot(r.model, "DB_NAME").c_str(), file.out(), mfail));
  if (file.p) return 0;
  // The message is also kept as a statistics line, so the model's result shows why the node
  // failed.
  G0_CALL(kLabel, "23x0WkBnch017", showAndKeep("23x0WkBnch017", nullptr, 0, &r.lines.p, kLabel));
  *mfail = kFailed;
  return 0;
}

// Does nothing, with status 0, for a model that is no drawing, when the switch is on, or when
// "MODEL_INFO" is empty. The information node tells the message which part the drawing was made
// from.
PLTstatus linkDrawing(Run& r, ObjectPtr file) {
  int drawing = 0;
  ulyIsSubClass("x0CatDrw", slot(r.model, "CLASSNAME").c_str(), &drawing);
  const std::string info = slot(r.model, "MODEL_INFO");
  if (drawing != 1 || isOn("VYD_DO_NO_LINK_DRW_TO_PART") || info.empty()) return 0;
  Nvs infos;
  sysObj* source = sys_objset_obj_get(r.tree, info.c_str());
  for (int i = 0, n = sys_obj_slot_count(source); i < n; ++i)
    dlow_nvs_set(&infos.p, sys_obj_slotname_iget(source, i), sys_obj_slotvalue_iget(source, i));
  if (!*r.partStats) *r.partStats = low_set_create_str(4);
  return _x3LinkCatDrwToPartAtClass(nullptr, 0, file, infos.p, *r.partStats, r.mfail);
}

PLTstatus documentShown(ObjectPtr doc) {
  MetaPtr meta = g0tree::meta();
  const std::string cls = attr(doc, "Class");
  string prompt = nullptr;  // the schema's own text: not ours to free
  metaGetPromptFromTag(meta, cls.c_str(), &prompt);
  std::string name;
  integer own = 0;
  PLTstatus dstat = x3::displayedName(doc, &name, &own);
  Nvs params;
  // The class name stands in when the schema has no prompt for it.
  if (dstat == 0) dstat = dlow_nvs_set(&params.p, "DOCCLASS", prompt ? prompt : cls.c_str());
  if (dstat == 0) dstat = dlow_nvs_set(&params.p, "DISPLAYEDNAME", name.c_str());
  if (dstat == 0) dstat = uiShowText("85x0WkBnch035", params.p, 1, 0, "x3Synch", kLabel, __LINE__);
  return dstat;
}

PLTstatus documentStage(Run& r) {
  integer* mfail = r.mfail;
  // Set ahead of the work so that each early return below ends the node by default. The exits
  // after which saving, position and table links may still follow clear it explicitly.
  r.ended = true;
  Obj file, doc;
  G0_STEP(kLabel, "model file", fileObject(r, file));
  g7shown::Since shown;  // the document's text is the line, not the file's
  bool pending = false;
  if (r.createdDoc.p) {
    // The document was already made together with the file, so none is requested; pending
    // remembers that the user has yet to be told about it.
    doc.reset(r.createdDoc.release());
    pending = true;
  } else if (std::string(keyOf(r.tree, r.parent).c_str()) != "ROOT") {
    Obj rel;
    PLTstatus dstat = _x3CreateDocForModelExtAtClass(nullptr, 0, file.p, r.part.p, r.matrix.p, doc.out(), rel.out(), mfail);
    if (dstat) return dstat;
    // A cancellation is handled apart from other failures: the text shown for it is kept as a
    // line, and mfail stays at the cancelled value for the caller.
    if (*mfail == kCancelled) return shown.append(&r.lines.p);
    if (*mfail) return 0;
    G0_STEP(kLabel, "x7SetGeoRelAttrsToObjMgr", x7SetGeoRelAttrsToObjMgr(r.tree, r.model, r.geoRel, file.p, rel.p, mfail));
  } else {
    // Under "ROOT" there is no part to hang a document on, so doc stays null and the next test
    // decides whether the node goes on.
    G0_STEP(kLabel, "_x3LinkCatDrwToPartAtClass", linkDrawing(r, file.p));
  }
  // With a part, a missing document ends the node, because nothing could be linked to it. Without
  // a part, as for a drawing under "ROOT", the later stages still run.
  if (!doc.p) {
    if (r.part.p) {
      feput_trace(kLabel, "NO DOCUMENT FOUND/CREATED FOR CTFile FILE");
      return 0;
    }
    r.ended = false;
    return 0;
  }
  G0_STEP(kLabel, "x7AddObjToCache", x7AddObjToCache(doc.p, r.cache, mfail));
  if (pending) G0_CALL(kLabel, "85x0WkBnch035", documentShown(doc.p));
  G0_CALL(kLabel, "last text", shown.append(&r.lines.p));
  // createLink reads this slot to find the document in the cache, so both the cache entry above
  // and this value are needed for further links to the model.
  sys_obj_slot_set(r.modelRes, "DOC_OBID", attr(doc.p, "OBID").c_str());
  sys_obj_slot_set(r.modelRes, "DOC_CLASSNAME", attr(doc.p, "Class").c_str());
  // Second attempt, straight from the database with the parent's incoming OBID. If it fails too,
  // the document stands without a relation to a part and the node continues.
  if (!r.part.p) {
    const std::string obid = slot(r.parent, "OBID");
    if (!obid.empty())
      G0_STEP(kLabel, "_x3GetPartObjViaObidDb",
              _x3GetPartObjViaObidDb("Part", 0, "Part", obid.c_str(), slot(r.parent, "DB_NAME").c_str(), r.part.out(),
                                     mfail));
    if (!r.part.p) {
      r.ended = false;
      return 0;
    }
  }
  Obj rel;
  G0_STEP(kLabel, "_x3LinkWithDocumentExtAtClass",
          _x3LinkWithDocumentExtAtClass(nullptr, 0, r.part.p, doc.p, r.matrix.p, rel.out(), mfail));
  G0_STEP(kLabel, "x7SetGeoRelAttrsToObjMgr", x7SetGeoRelAttrsToObjMgr(r.tree, r.model, r.geoRel, file.p, rel.p, mfail));
  sys_obj_slot_set(r.geoRes, "ACTION_SUCCESS", "1");
  r.ended = false;
  return 0;
}

// The new position written into the model position object in a frame of its own.
PLTstatus updatePosition(Run& r) {
  integer* mfail = r.mfail;
  Str posClass;
  G0_CALL(kLabel, "g4ModelPosObjC", g0tree::getConstant("x0WkBnch", "g4ModelPosObjC", posClass));
  const std::string instance = slot(r.geoRel, "INSTANCENAME"), obid = slot(r.geoRel, "OBID");
  // A relation without an OBID has no stored position object to change; that counts as done, with
  // "1" and no database access.
  if (obid.empty()) {
    feput_trace(kLabel, "nothing was done");
    sys_obj_slot_set(r.geoRes, "ACTION_SUCCESS", "1");
    return 0;
  }
  std::string desc = slot(r.geoRel, "DESC");
  Obj pos;
  G0_STEP(kLabel, "_x3GetModPosViaObidDb",
          _x3GetModPosViaObidDb("x0WkBnch", 0, "x0WkBnch", text(posClass).c_str(), obid.c_str(),
                                slot(r.geoRel, "DB_NAME").c_str(), pos.out(), mfail));
  // A missing position object is no failure of the node: status and mfail stay clear, *updateOk
  // drops to 0, the relation gets "2", and the table links still follow.
  if (!pos.p) {
    feput_trace(kLabel, "Model position object not found: [%s]", obid.c_str());
    Nvs params;
    G0_CALL(kLabel, "params", dlow_nvs_set(&params.p, "FILE", instance.c_str()));
    G0_CALL(kLabel, "97Synch01", formatAndKeep("97Synch01", params.p, &r.lines.p));
    *r.updateOk = 0;
    sys_obj_slot_set(r.geoRes, "ACTION_SUCCESS", "2");
    return 0;
  }
  if (desc.empty()) {
    feput_trace(kLabel, "DOCREL_DESC is NULL; display default value");
    // The placeholder is used in the messages only and is not written to a node.
    desc = "<>";
  }
  g7shown::Since shown;
  integer answer = 0;
  // A non-zero answer means the position may not be changed; the user is told and no frame is
  // opened.
  G0_CALL(kLabel, "_g3ValForUpdTrafoAtClass", _g3ValForUpdTrafoAtClass(nullptr, 0, pos.p, &answer));
  if (answer != 0) {
    G0_CALL(kLabel, "23x0WkBnch057",
            uiShowText1("23x0WkBnch057", "DESCRIPTION", desc.c_str(), 1, 0, "x3Synch", kLabel, __LINE__));
    *r.updateOk = 0;
  } else {
    Strs matrix;
    // Parsed before the frame begins, so a bad matrix never leaves an open frame behind.
    G0_STEP(kLabel, "g7StringToTrafo", g7StringToTrafo(slot(r.geoRel, "MATRIX").c_str(), &matrix.p, mfail));
    // Its scope is this block: if the update fails, the return leaves the frame to be cleared by
    // this object. The success message comes after frame.end, so it is not shown for a change that
    // was not completed.
    Frame frame;
    G0_STEP(kLabel, "_BeginDbFrame", frame.begin(attr(pos.p, "Class"), mfail));
    G0_STEP(kLabel, "_g3UpdateTrafoAtClass", _g3UpdateTrafoAtClass(nullptr, 0, pos.p, matrix.p, mfail));
    G0_STEP(kLabel, "_EndDbFrame", frame.end(mfail));
    G0_CALL(kLabel, "23x0WkBnch038",
            uiShowText1("23x0WkBnch038", "DESCRIPTION", desc.c_str(), 1, 0, "x3Synch", kLabel, __LINE__));
  }
  G0_CALL(kLabel, "last text", shown.append(&r.lines.p));
  sys_obj_slot_set(r.geoRes, "ACTION_SUCCESS", "1");
  return 0;
}

// The order matters: creationClass supplies the class and r.file the path that createModel uses,
// and createModel supplies the model that documentStage attaches.
PLTstatus modelSteps(Run& r) {
  integer* mfail = r.mfail;
  G0_STEP(kLabel, "part", findPart(r));
  G0_STEP(kLabel, "table pass", tablePass(r));
  G0_STEP(kLabel, "class", creationClass(r));
  Str file;
  const std::string location = slot(r.model, "EXTERNAL_LOCATION");
  G0_STEP(kLabel, "x7GetSvrExchgFileInMap", x7GetSvrExchgFileInMap(location.c_str(), file.out(), mfail));
  r.file = text(file);
  if (isOp(r.model, "CREATE")) G0_STEP(kLabel, "create", createModel(r));
  // A relation "CREATE" on an existing model skips createModel but still needs the document and
  // link, for which fileObject then fetches the model.
  if (isOp(r.model, "CREATE") || isOp(r.geoRel, "CREATE")) {
    G0_STEP(kLabel, "document", documentStage(r));
    // Leaves out save, position and table links with status 0; this is a regular end and not a
    // failure.
    if (r.ended) return 0;
  }
  if (isOp(r.model, "UPDATE"))
    G0_STEP(kLabel, "x7SaveCtFileForSynch",
            x7SaveCtFileForSynch(r.tree, r.model, r.modelRes, r.file.c_str(), &r.lines.p, r.updateOk, mfail));
  if (isOp(r.geoRel, "UPDATE")) G0_STEP(kLabel, "position", updatePosition(r));
  return linkPass(r);
}

}  // namespace

extern "C" PLTstatus x7ProcessSynchModel(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjGeoRel,
                                         sysObj* vObjModel, SetOfObjects* objCache, int* updateOk,
                                         SetOfStrings* vStats, integer* mfail) {
  g0tree::Args args(kLabel, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vObjParent, "vObjParent").need(vObjGeoRel, "vObjGeoRel");
  args.need(vObjModel, "vObjModel").need(objCache, "objCache").need(updateOk, "updateOk").need(vStats, "vStats");
  args.need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kLabel);
  *mfail = 0;
  Run r;
  r.tree = vObjMgr;
  r.parent = vObjParent;
  r.geoRel = vObjGeoRel;
  r.model = vObjModel;
  r.cache = objCache;
  r.updateOk = updateOk;
  r.partStats = vStats;
  r.mfail = mfail;
  feput_trace(kLabel, "model [%s] part [%s] geometry relation [%s]", keyOf(vObjMgr, vObjModel).c_str(),
              keyOf(vObjMgr, vObjParent).c_str(), keyOf(vObjMgr, vObjGeoRel).c_str());
  for (int i = 0, n = sys_obj_slot_count(vObjModel); i < n; ++i)
    feput_trace(kLabel, "  %s = [%s]", sys_obj_slotname_iget(vObjModel, i), sys_obj_slotvalue_iget(vObjModel, i));
  // The result nodes are obtained before the first step, so each stage can record its outcome even
  // if a later one fails.
  r.modelRes = resultOf(vObjMgr, vObjModel, true);
  r.geoRes = resultOf(vObjMgr, vObjGeoRel, true);
  r.partRes = resultOf(vObjMgr, vObjParent, true);
  r.lines.p = low_set_create_str(4);
  r.tableLines.p = low_set_create_str(4);
  PLTstatus dstat = modelSteps(r);
  // Tested on the status alone, so lines collected before a step set mfail still reach the model's
  // result. A failure to write them is only traced and leaves status and *mfail alone, unlike in
  // x7ProcessSynchLinkFolder, which returns that status.
  if (dstat == 0) {
    integer own = 0;
    x7SetStatsToRootObj(r.lines.p, r.modelRes, &own);
    if (own) feput_trace(kLabel, "the statistics lines could not be written: %d", static_cast<int>(own));
  }
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
