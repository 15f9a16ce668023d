// Design-table nodes of a synchronisation: a design table created from the exchange map
// or saved, the link between a document and its design table removed, and (after the
// document exists) the link made. A node's identifiers name an object only through a
// class of its kind (design tables, documents): any other class is not applied.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Synch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace x3synch;
using g0tree::Obj;
using g0tree::Str;

namespace {

const char kTable[] = "x7ProcessSynchTable";
const char kLink[] = "x7LinkDesTabForSynch";
// Searched as one text and not split into words, so a name added here also leaves out slots whose
// name is contained in it.
const char kIgnoreSlots[] = "DES_TABLE DES_TABLES SUBASSRELATIONS GEO_REL PRODUCT GEOMETRY MODEL_INFO";

// The length test must come before the subtraction, which would wrap around for a name shorter
// than the suffix. For "a.xyz" and "xyz" the comparison starts at 5 - 3 = 2. An empty suffix
// matches nothing, and case counts.
bool endsWith(const std::string& name, const std::string& suffix) {
  return !suffix.empty() && name.size() >= suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The class a new design table is made of: by the file's suffix an Excel or a text table.
PLTstatus tableClass(const std::string& file, Str& cls) {
  Str excelSuffix;
  PLTstatus dstat = g0tree::getConstant("x0CatExc", "FileNameSuffixC", excelSuffix);
  if (dstat) return dstat;
  // Anything without the Excel suffix, an empty file name included, is made as a text table.
  const bool excel = endsWith(file, text(excelSuffix));
  return g0tree::getConstant("x0WkBnch", excel ? "x4CreateCatExcC" : "x4CreateCatTxtC", cls);
}

// Every slot of the design-table relation but those whose name is part of the ignored text.
PLTstatus relationInfos(sysObj* tableRel, NVSET* infos) {
  const std::string ignored = kIgnoreSlots;
  for (int i = 0, n = sys_obj_slot_count(tableRel); i < n; ++i) {
    const char* name = sys_obj_slotname_iget(tableRel, i);
    if (ignored.find(name) != std::string::npos) continue;
    PLTstatus dstat = dlow_nvs_set(infos, name, sys_obj_slotvalue_iget(tableRel, i));
    if (dstat) return dstat;
  }
  return 0;
}

// What the steps of one call share. The pointers are borrowed, and mfail is the caller's own, so a
// step that sets it fails the call.
struct Run {
  sysObjSet* tree;
  SetOfObjects* cache;
  integer* mfail;
};

// Makes the table object from the exchange-map file, puts it in the run cache and describes it in
// the result node. The cache entry and the OBID in the result belong together: linkEnd later finds
// a table created in this run by that pair.
PLTstatus createTable(const Run& r, sysObj* table, sysObj* tableRel, sysObj* tableRes, const std::string& cls,
                      const std::string& file, SetOfStrings* lines) {
  integer* mfail = r.mfail;
  const std::string partNumber = slot(table, "PARTNUMBER");
  // Without a part number nothing is constructed. The failure travels in mfail while the returned
  // status stays 0.
  if (partNumber.empty()) {
    G0_CALL(kTable, "91x0WkBnch010", g0tree::show("91x0WkBnch010", 0, 0, "x3Synch", kTable));
    *mfail = kFailed;
    return 0;
  }
  // Only the made object is used afterwards; the other three just receive what the creation call
  // hands out.
  Obj made, part, doc, rel;
  G0_STEP(kTable, "_ConstructItem", _ConstructItem(cls.c_str(), 0, cls.c_str(), made.out(), mfail));
  Nvs infos;
  if (tableRel) G0_CALL(kTable, "model information", relationInfos(tableRel, &infos.p));
  G0_STEP(kTable, "_x3CreateFileForUpdtExtAtClass",
          _x3CreateFileForUpdtExtAtClass(nullptr, 0, made.p, file.c_str(), partNumber.c_str(), infos.p, nullptr,
                                         nullptr, nullptr, part.out(), doc.out(), rel.out(), *lines, mfail));
  G0_STEP(kTable, "x7AddObjToCache", x7AddObjToCache(made.p, r.cache, mfail));
  G0_STEP(kTable, "_InflateModelnameAtClass", _InflateModelnameAtClass(nullptr, 0, made.p, mfail));
  Str suffix;
  // The suffix is looked up by the class of the object actually made, not by the class name passed
  // in.
  const std::string madeClass = attr(made.p, "Class");
  G0_CALL(kTable, "FileNameSuffixC", g0tree::getConstant(madeClass.c_str(), "FileNameSuffixC", suffix));
  const std::string exMapName = attr(made.p, "x0ExMapName");
  sys_obj_slot_set(tableRes, "OBID", attr(made.p, "OBID").c_str());
  sys_obj_slot_set(tableRes, "DB_NAME", attr(made.p, "CurDbName").c_str());
  sys_obj_slot_set(tableRes, "DESCRIPTION", attr(made.p, "x0DescInCatia").c_str());
  sys_obj_slot_set(tableRes, "CHANGEABLE", "1");
  // Name, dot and suffix: "T1" with suffix "abc" gives "T1.abc" here, while RELATIVE_PATH below
  // gets plain "T1".
  sys_obj_slot_set(tableRes, "EXTERNAL_LOCATION", (exMapName + "." + text(suffix)).c_str());
  sys_obj_slot_set(tableRes, "RELATIVE_PATH", exMapName.c_str());
  sys_obj_slot_set(tableRes, "CLASSNAME", madeClass.c_str());
  sys_obj_slot_set(tableRes, "ORIG_PARTNUMBER", partNumber.c_str());
  sys_obj_slot_set(tableRes, "MODIFICATION_DATE_GMT", attr(made.p, "LastUpdate").c_str());
  G0_STEP(kTable, "x7SetObjMgrStdAttrs", x7SetObjMgrStdAttrs(tableRes, made.p, nullptr, mfail));
  G0_STEP(kTable, "x7SetObjMgrParameter", x7SetObjMgrParameter(tableRes, made.p, mfail));
  // Comes after the attribute and parameter steps, so success is stated once the result node is
  // filled.
  sys_obj_slot_set(tableRes, "ACTION_SUCCESS", "1");
  return 0;
}

// The object a node names by class, OBID and database through a class of its kind. No
// OBID or class names nothing; a class of another kind makes *unfit.
PLTstatus namedObject(const char* label, const std::string& cls, const std::string& obid, const std::string& db,
                      const char* kind, Obj& found, bool* unfit, integer* mfail) {
  *unfit = false;
  // Returns with nothing found and unfit false, so a caller that needs the object has to test for
  // it as well as for unfit.
  if (obid.empty() || cls.empty()) return 0;
  // Tested before the query, so no object is fetched through a class of the wrong kind.
  if (!isAtOrBelow(cls, kind)) {
    feput_trace(label, "class [%s] is not %s or below: the node is not applied", cls.c_str(), kind);
    *unfit = true;
    return 0;
  }
  Obj rel;
  return _g3GetObjViaObidAndDB("g0GenWB", 0, "g0GenWB", cls.c_str(), obid.c_str(), db.c_str(), nullptr, nullptr,
                               nullptr, found.out(), rel.out(), mfail);
}

PLTstatus nodeObject(const char* label, sysObj* node, const char* kind, Obj& found, bool* unfit, integer* mfail) {
  return namedObject(label, slot(node, "CLASSNAME"), slot(node, "OBID"), slot(node, "DB_NAME"), kind, found, unfit,
                     mfail);
}

// Holds copies of the three identifiers of the part, so that the pointers orNone takes from them
// stay valid during the call that uses them.
struct Owner {
  std::string cls, obid, db;
};
// Null means that there is no part node at all; an empty string means that the node is there but
// the slot is empty. The pointer leads into the string passed in, which must therefore outlive its
// use.
const char* orNone(const std::string& s, bool given) { return given ? s.c_str() : nullptr; }

// Removes the link between a document and its design table. The document must be found; the table
// need not be, and a null is handed on in its place.
PLTstatus dropLink(const Run& r, sysObj* part, sysObj* model, sysObj* table, sysObj* relRes, const std::string& file,
                   int* updateOk, SetOfStrings* lines) {
  integer* mfail = r.mfail;
  Nvs infos;
  G0_STEP(kTable, "x7GetModelInfo", x7GetModelInfo(r.tree, model, &infos.p, mfail));
  Obj desTab, doc;
  bool unfitTable = false, unfitDoc = false;
  G0_STEP(kTable, "design table", nodeObject(kTable, table, "x0GenDes", desTab, &unfitTable, mfail));
  G0_STEP(kTable, "document", nodeObject(kTable, model, "g0GenBin", doc, &unfitDoc, mfail));
  // A class of the wrong kind clears the run flag and leaves mfail alone, whereas a document that
  // is not found fails the call.
  if (unfitTable || unfitDoc) {
    *updateOk = 0;
    return 0;
  }
  if (!doc.p) {
    G0_CALL(kTable, "23x0WkBnch017", g0tree::show("23x0WkBnch017", 0, 0, "x3Synch", kTable));
    *mfail = kFailed;
    return 0;
  }
  const Owner o{slot(part, "CLASSNAME"), slot(part, "OBID"), slot(part, "DB_NAME")};
  G0_STEP(kTable, "_x3RemoveDesTabExtAtClass",
          _x3RemoveDesTabExtAtClass(nullptr, 0, doc.p, infos.p, desTab.p, file.c_str(), orNone(o.cls, part),
                                    orNone(o.obid, part), orNone(o.db, part), lines, mfail));
  sys_obj_slot_set(relRes, "ACTION_SUCCESS", "1");
  return 0;
}

bool isOp(sysObj* node, const char* op) { return slot(node, "OPCODE") == op; }

}  // namespace

// Applies the table node's opcode and then the relation node's; the two are independent, so one
// call can save a table and drop its link. Making a link is left to x7LinkDesTabForSynch.
extern "C" PLTstatus x7ProcessSynchTable(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjModel,
                                         sysObj* vObjTableRel, sysObj* vObjTable, SetOfObjects* objCache,
                                         int* updateOk, SetOfStrings* vStats, integer* mfail) {
  (void)vStats;
  g0tree::Args args(kTable, "x3Synch");
  // The part and the relation node are not demanded: createTable tests for the relation, and
  // dropLink passes nulls for an absent part.
  args.need(vObjMgr, "vObjMgr").need(vObjModel, "vObjModel").need(vObjTable, "vObjTable");
  args.need(objCache, "objCache").need(updateOk, "updateOk").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kTable);
  *mfail = 0;
  // Called for its effect alone: the document gets its result object here, though this function
  // writes nothing into it.
  resultOf(vObjMgr, vObjModel, true);
  sysObj* relRes = resultOf(vObjMgr, vObjTableRel, true);
  sysObj* tableRes = resultOf(vObjMgr, vObjTable, true);
  // Two separate lists, so that the lines about the table and those about the link each end up in
  // the result of their own node.
  g0tree::Strs tableLines, relLines;
  tableLines.p = low_set_create_str(4);
  relLines.p = low_set_create_str(4);
  const Run r{vObjMgr, objCache, mfail};
  Str file, cls;
  auto body = [&]() -> PLTstatus {
    const std::string location = slot(vObjTable, "EXTERNAL_LOCATION");
    G0_STEP(kTable, "x7GetSvrExchgFileInMap", x7GetSvrExchgFileInMap(location.c_str(), file.out(), mfail));
    G0_CALL(kTable, "design-table class", tableClass(text(file), cls));
    if (isOp(vObjTable, "CREATE"))
      G0_STEP(kTable, "create", createTable(r, vObjTable, vObjTableRel, tableRes, text(cls), text(file), &tableLines.p));
    // The null tree makes the save expect a design-table class instead of a model class, and skip
    // the model information.
    if (isOp(vObjTable, "UPDATE"))
      G0_STEP(kTable, "x7SaveCtFileForSynch",
              x7SaveCtFileForSynch(nullptr, vObjTable, tableRes, file.p, &tableLines.p, updateOk, mfail));
    if (isOp(vObjTableRel, "DROP"))
      G0_STEP(kTable, "drop", dropLink(r, vObjPart, vObjModel, vObjTable, relRes, text(file), updateOk, &relLines.p));
    // An updated relation needs no work here; it is just answered with success.
    if (isOp(vObjTableRel, "UPDATE")) sys_obj_slot_set(relRes, "ACTION_SUCCESS", "1");
    return 0;
  };
  PLTstatus dstat = body();
  // Only the status is tested, so lines gathered before a failure in mfail still reach the
  // results. The two lists are freed when the function returns.
  if (dstat == 0) {
    integer own = 0;
    x7SetStatsToRootObj(tableLines.p, tableRes, &own);
    x7SetStatsToRootObj(relLines.p, relRes, &own);
  }
  feput_trace_end(kTable, dstat, *mfail);
  return dstat;
}

namespace {

// The identifiers and the object of a document or design-table node for the link: a node
// created in this run answers from its result object and the run cache only; any other
// must carry all three identifiers.
PLTstatus linkEnd(const Run& r, sysObj* node, const char* kind, Obj& found, bool* missing, bool* unfit) {
  integer* mfail = r.mfail;
  *missing = *unfit = false;
  // The identifiers in a created node are not used; its result object holds the OBID under which
  // createTable put a new table into the cache. The false asks for an existing result only. A
  // cache miss leaves the object empty, and the caller reports it.
  if (isOp(node, "CREATE")) {
    sysObj* res = resultOf(r.tree, node, false);
    return x7GetObjFromCache(slot(res, "OBID").c_str(), r.cache, found.out(), mfail);
  }
  // Tests that the slots exist, not that they hold anything: an empty OBID passes here and comes
  // back from nodeObject as nothing found.
  for (const char* s : {"OBID", "CLASSNAME", "DB_NAME"})
    if (!sys_obj_slot_exists(node, s)) *missing = true;
  if (*missing) return 0;
  return nodeObject(kLink, node, kind, found, unfit, mfail);
}

}  // namespace

// Links a document with its design table. For a table created in the same run it has to come after
// x7ProcessSynchTable, with the same object cache, because linkEnd takes such a table from there.
extern "C" PLTstatus x7LinkDesTabForSynch(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjModel,
                                          sysObj* vObjTableRel, sysObj* vObjTable, SetOfObjects* objCache,
                                          int* updateOk, SetOfStrings* vStats, integer* mfail) {
  (void)vStats;
  g0tree::Args args(kLink, "x3Synch");
  // Here the relation node is demanded, because the outcome is written to its result; the part may
  // be absent.
  args.need(vObjMgr, "vObjMgr").need(vObjModel, "vObjModel").need(vObjTableRel, "vObjTableRel");
  args.need(vObjTable, "vObjTable").need(objCache, "objCache").need(updateOk, "updateOk").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kLink);
  *mfail = 0;
  // The results written here are found or made: the link's answer never goes missing.
  sysObj* relRes = resultOf(vObjMgr, vObjTableRel, true);
  sysObj* docRes = resultOf(vObjMgr, vObjModel, true);
  g0tree::Strs lines;
  lines.p = low_set_create_str(4);
  const Run r{vObjMgr, objCache, mfail};
  auto body = [&]() -> PLTstatus {
    Owner o;
    sysObj* ownerRes = resultOf(vObjMgr, vObjPart, false);
    // If the part has been answered in this run, its identifiers come from the result, which can
    // differ from those in the request; otherwise the request node is used. The presence of the
    // slot decides, not its value.
    sysObj* from = ownerRes && sys_obj_slot_exists(ownerRes, "ACTION_SUCCESS") ? ownerRes : vObjPart;
    o = Owner{slot(from, "CLASSNAME"), slot(from, "OBID"), slot(from, "DB_NAME")};
    Obj doc, desTab;
    bool missing = false, unfit = false, missingT = false, unfitT = false;
    G0_STEP(kLink, "document", linkEnd(r, vObjModel, "g0GenBin", doc, &missing, &unfit));
    if (!missing) G0_STEP(kLink, "design table", linkEnd(r, vObjTable, "x0GenDes", desTab, &missingT, &unfitT));
    // Missing identifiers fail the call and clear the run flag.
    if (missing || missingT) {
      *updateOk = 0;
      *mfail = kFailed;
      return 0;
    }
    // A class of another kind clears the run flag only; mfail stays 0, so the caller does not see
    // a failure.
    if (unfit || unfitT) {
      *updateOk = 0;
      return 0;
    }
    Nvs infos;
    G0_STEP(kLink, "x7GetModelInfo", x7GetModelInfo(vObjMgr, vObjTable, &infos.p, mfail));
    // The table is tested first, so when both objects are absent the message is the one for the
    // table.
    const char* notFound = !desTab.p ? "90x0WkBnch010" : !doc.p ? "23x0WkBnch017" : nullptr;
    if (notFound) {
      G0_CALL(kLink, notFound, g0tree::show(notFound, 0, 0, "x3Synch", kLink));
      *mfail = kFailed;
      return 0;
    }
    Obj rel;
    G0_STEP(kLink, "_x3LinkWithDesTabAtClass",
            _x3LinkWithDesTabAtClass(nullptr, 0, doc.p, infos.p, desTab.p, orNone(o.cls, vObjPart),
                                     orNone(o.obid, vObjPart), orNone(o.db, vObjPart), rel.out(), &lines.p, mfail));
    sys_obj_slot_set(relRes, "ACTION_SUCCESS", "1");
    return 0;
  };
  PLTstatus dstat = body();
  // The lines go to the result of the document, while the outcome of the link itself stands in the
  // result of the relation node.
  if (dstat == 0) {
    integer own = 0;
    x7SetStatsToRootObj(lines.p, docRes, &own);
  }
  feput_trace_end(kLink, dstat, *mfail);
  return dstat;
}
