// The design tables of a V5 save (x7UpdDesignTable): per table of a model's "TABLES" the
// new table file created and saved, or the existing one looked up, linked with its model,
// unlinked and saved again; an archive just created shown under its part in the open
// workbench (x7ExpandArchFileInWB); and whether a position relation of two parts exists
// already (x7CheckMPRelExists); the walk's design-table step of an item, which makes its
// product first when a table is to be linked with it (x7ProcessV5DesTab). A link and a
// removal each run in a frame of their own, and their success slots are written once
// that frame has ended.
#include <cstring>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "plt/ui.h"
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

const char kUnit[] = "x7ipc";
const char kGenWB[] = "g0GenWB";
// Put in *mfail when a message shown by this unit reports the failure. The code here only tests
// *mfail for being nonzero, so the exact number matters to callers at most.
constexpr integer kFailed = 1001;

using x7v5::filled;
using x7v5::isOne;
using x7v5::slot;
using x7v5::textOf;

// A PDM identity as the exchange data names it.
struct Identity {
  // A slot that is missing is held as empty text, so the three members can be compared and passed
  // on without null checks.
  std::string cls, obid, db;
  static Identity of(sysObj* o, const char* c, const char* i, const char* d) {
    auto v = [o](const char* n) { return std::string(slot(o, n) ? slot(o, n) : ""); };
    return {v(c), v(i), v(d)};
  }
  // Lookups get null when no database name was given. The link and removal calls take db.c_str()
  // instead and so receive empty text in the same case.
  const char* dbOrNull() const { return db.empty() ? nullptr : db.c_str(); }
};

// State shared by the steps of one x7UpdDesignTable run. The six constructor arguments are
// borrowed from the caller; modelInfo and model are owned and released by the destructor, which is
// why the steps can return early without cleaning them up. Pass it by reference only, since a copy
// would release the same two handles again.
struct Tables {
  static constexpr const char* kLabel = "x7UpdDesignTable";
  Tables(sysObjSet* m, sysObj* p, sysObj* mo, int* ok, SetOfStrings* st, integer* f)
      : mgr(m), part(p), modelObj(mo), updateOk(ok), stats(st), mfail(f) {}
  sysObjSet* mgr;
  sysObj* part;
  sysObj* modelObj;
  int* updateOk;
  SetOfStrings* stats;
  integer* mfail;

  MetaPtr meta = nullptr;
  NVSET modelInfo = nullptr;
  // Set from the configuration in processTables, before the first lookup reads it.
  bool useDbName = false;
  // File name suffix that the constants give for x0CatExc; it stays empty when there is none.
  std::string suffix;
  ObjectPtr model = nullptr;  // looked up at the first table that needs it
  Identity partId;            // the part identity that goes with the model found

  ~Tables() {
    dlow_nvs_destroy(&modelInfo);
    objDispose(model);
  }
  bool failed(const char* call, PLTstatus dstat) const { return x7v5::failed(kLabel, call, dstat, mfail); }
  PLTstatus lookup(const char* cls, const std::string& obid, const char* db, ObjectPtr* found) {
    return x7v5::findViaObid(cls, obid.c_str(), db, useDbName, found, mfail);
  }
  // Shows the message and turns it into a failure. *mfail becomes kFailed only when the message
  // could be shown; otherwise the returned status carries the error, so the caller sees a failure
  // either way.
  PLTstatus fail(const char* id, int line) {
    PLTstatus dstat = uiShowText(id, nullptr, 0, *mfail, kUnit, kLabel, line);
    if (dstat == 0) *mfail = kFailed;
    return dstat;
  }
};

// "23x0ModRep007" with the file's displayed name, as a message line.
PLTstatus savedLine(Tables& t, ObjectPtr file) {
  NVSET parms = nullptr;
  string text = nullptr;
  PLTstatus dstat = dlow_nvs_set(&parms, "FILE", textOf(file, "DisplayedName").c_str());
  if (dstat == 0) dstat = nlsGetText("23x0ModRep007", parms, &text);
  if (dstat == 0 && text) x7v5::addString(t.stats, low_trimwr(text));
  nlsStrFree(text);
  dlow_nvs_destroy(&parms);
  return dstat;
}

// The table file's content saved into the vault under `component`.
PLTstatus saveTable(Tables& t, ObjectPtr file, const std::string& component, const std::string& svrName,
                    sysObj* table) {
  // The save call takes parallel sets, so the single file is passed as three sets of one element
  // each: component, location and project at index 0.
  SetOfStrings comps = low_set_create_str(1), locs = low_set_create_str(1), projects = low_set_create_str(1);
  low_set_add_str(comps, component.c_str());
  low_set_add_str(locs, svrName.c_str());
  low_set_add_str(projects, textOf(file, "x0CatiaProject").c_str());
  PLTstatus dstat =
      _x3SaveModelAtClass(nullptr, 0, file, comps, locs, projects, nullptr, t.stats, t.updateOk, t.mfail);
  for (SetOfStrings* s : {&comps, &locs, &projects}) low_set_destroy(s);
  if (t.failed("x3SaveModel", dstat)) return dstat;
  // Marked before the message line is built, so the slot stays "1" even if savedLine then fails:
  // the content has been saved by that point.
  sys_obj_slot_set(table, "TABLE_UPD_SUCCESS", "1");
  return savedLine(t, file);
}

// The size test comes before the subtraction, which would wrap round for a name shorter than the
// suffix. An empty suffix matches nothing, and the comparison is case-sensitive.
bool endsWith(const std::string& name, const std::string& suffix) {
  return !suffix.empty() && name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

PLTstatus createTable(Tables& t, sysObj* table, const std::string& svrName) {
  // The server file name decides the class. With a suffix of ".xls", "sizes.xls" becomes x0CatExc,
  // while "sizes.txt" and "sizes.XLS" become x0CatTxt. If no suffix is configured, every new table
  // becomes x0CatTxt.
  const char* cls = endsWith(svrName, t.suffix) ? "x0CatExc" : "x0CatTxt";
  SetOfObjects models = nullptr, infos = nullptr;
  SetOfStrings locs = nullptr;
  PLTstatus dstat = x7ProcessV5CTFile(t.mgr, t.modelObj, table, cls, &models, &infos, &locs, t.updateOk, t.stats, t.mfail);
  // Only the first object returned is saved, under its own OBID as component. If the set is empty
  // and nothing failed, no save takes place and TABLE_UPD_SUCCESS is not written. The three sets
  // are released on both paths.
  if (!t.failed("x7ProcessV5CTFile", dstat) && low_set_size(models) > 0) {
    ObjectPtr file = static_cast<ObjectPtr>(low_set_get(models, 0));
    dstat = saveTable(t, file, textOf(file, "OBID"), svrName, table);
  }
  ulyObjDisposeAll(&models);
  ulyObjDisposeAll(&infos);
  low_set_destroy(&locs);
  return dstat;
}

// The model a table is linked with; the product rule (a product object without its own
// OBID is the model, its assembly the part) applies to links only. A class the exchange
// data names is used only when the schema knows it at or below g0GenBin.
PLTstatus findModel(Tables& t, bool productRule) {
  Identity model = Identity::of(t.modelObj, "CLASSNAME", "OBID", "DB_NAME");
  t.partId = Identity::of(t.part, "CLASSNAME", "OBID", "DB_NAME");
  const std::string partCls = slot(t.part, "CLASSNAME") ? slot(t.part, "CLASSNAME") : "";
  // Example: the model object has no OBID and the part is of a class under x0CatPrd with OBID "P1"
  // and ASSEMBLYOBID "A1". For a link the model looked up is then P1 and the part identity becomes
  // A1. For a removal productRule is false, the model OBID stays empty and the search ends in the
  // message below.
  if (productRule && model.obid.empty() && !partCls.empty() && g7IsUnderParent(t.meta, partCls.c_str(), "x0CatPrd")) {
    model = t.partId;
    t.partId = Identity::of(t.part, "ASSEMBLYCLASSNAME", "ASSEMBLYOBID", "ASSEMBLY_DB_NAME");
  }
  PLTstatus dstat = 0;
  // An incomplete identity or a class outside g0GenBin skips the lookup and leaves t.model null.
  // That ends in the same message as a lookup that finds nothing, so a return without a failure
  // guarantees that t.model is set.
  if (!model.obid.empty() && !model.cls.empty() && g7IsUnderParent(t.meta, model.cls.c_str(), "g0GenBin"))
    dstat = t.lookup(model.cls.c_str(), model.obid, model.dbOrNull(), &t.model);
  if (t.failed("g3GetObjectViaObid", dstat) || t.model) return dstat;
  if (feput_check_debug()) {
    feput_trace(Tables::kLabel, "Part-Obj %s", t.part ? sys_obj_form1_create(t.part) : "none");
    feput_trace(Tables::kLabel, "Prod/Model-Obj %s", sys_obj_form1_create(t.modelObj));
  }
  return t.fail("23x0WkBnch017", __LINE__);
}

// The model is looked up for the first table that needs it and then kept in t.model for the later
// tables of the run. A status of 0 is not success by itself, because a refusal is reported in
// *mfail; hence both are tested after findModel.
PLTstatus linkTable(Tables& t, sysObj* table, ObjectPtr file) {
  if (!t.model) {
    PLTstatus dstat = findModel(t, true);
    if (dstat || *t.mfail) return dstat;
  } else {
    t.partId = Identity::of(t.part, "CLASSNAME", "OBID", "DB_NAME");
  }
  string cls = nullptr;
  // The class of the object actually found names the frame, with g0GenBin as the fallback when no
  // class can be read.
  objGetClass(t.model, &cls);
  ObjectPtr rel = nullptr;
  PLTstatus dstat = x7::inFrame(cls ? cls : "g0GenBin", t.mfail, [&](x7::SaveFrame&) {
    return _x3LinkWithDesTabAtClass(nullptr, 0, t.model, t.modelInfo, file, t.partId.cls.c_str(),
                                    t.partId.obid.c_str(), t.partId.db.c_str(), &rel, t.stats, t.mfail);
  });
  // The relation object is not used any further here, so it is released before the result is
  // examined, on success and failure alike.
  objDispose(rel);
  if (t.failed("x3LinkWithDesTab", dstat)) return dstat;
  sys_obj_slot_set(table, "LINK_SUCCESS", "1");
  return 0;
}

// Takes the file by address because it consumes it: after a successful removal the caller's
// pointer is null, which makes existingTable skip the geometry save. On a failure the file stays
// with the caller, who releases it.
PLTstatus removeTable(Tables& t, sysObj* table, ObjectPtr* file, const std::string& svrName) {
  if (!t.model) {
    PLTstatus dstat = findModel(t, false);
    if (dstat || *t.mfail) return dstat;
  }
  // Read afresh from the part and not taken from t.partId, which can hold the assembly's identity
  // after a link made under the product rule.
  const Identity partId = Identity::of(t.part, "CLASSNAME", "OBID", "DB_NAME");
  string cls = nullptr;
  objGetClass(t.model, &cls);
  PLTstatus dstat = x7::inFrame(cls ? cls : "g0GenBin", t.mfail, [&](x7::SaveFrame&) {
    return _x3RemoveDesTabExtAtClass(nullptr, 0, t.model, t.modelInfo, *file, svrName.c_str(), partId.cls.c_str(),
                                     partId.obid.c_str(), partId.db.c_str(), t.stats, t.mfail);
  });
  if (t.failed("x3RemoveDesTabExt", dstat)) return dstat;
  sys_obj_slot_set(table, "REMOVE_SUCCESS", "1");
  objDispose(*file);  // a removed table is not saved again
  *file = nullptr;
  return 0;
}

// Runs the requested steps in a fixed order: link, remove, save content. Each step starts only if
// the one before left both the status and *mfail at zero. A table with no OBID gets here only when
// REMOVE_IN_MP is 1; its file stays null, and the removal is given the server file name as well.
PLTstatus existingTable(Tables& t, sysObj* table, const std::string& svrName) {
  const char* obid = slot(table, "OBID");
  ObjectPtr file = nullptr;
  PLTstatus dstat = 0;
  if (filled(obid)) {
    dstat = t.lookup("x0GenDes", obid, slot(table, "DB_NAME"), &file);
    if (t.failed("g3GetObjectViaObid", dstat)) return dstat;
    // A table that can no longer be found is accepted if its removal has already been recorded, so
    // handling the same update data again does not fail on it. Without that record the missing
    // file is an error.
    if (!file && isOne(slot(table, "REMOVE_SUCCESS"))) {
      feput_trace(Tables::kLabel, "already removed!");
      return 0;
    }
    if (!file) return t.fail("90x0WkBnch010", __LINE__);
  }
  if (isOne(slot(table, "LINK_DESTAB"))) dstat = linkTable(t, table, file);
  if (dstat == 0 && *t.mfail == 0 && isOne(slot(table, "REMOVE_IN_MP"))) {
    // The removal is already recorded but the file can still be found: the removal is not
    // repeated, and the content is not saved either, whatever UPD_GEOMETRY says.
    if (isOne(slot(table, "REMOVE_SUCCESS"))) {
      objDispose(file);
      return 0;
    }
    dstat = removeTable(t, table, &file, svrName);
  }
  if (dstat == 0 && *t.mfail == 0 && file && isOne(slot(table, "UPD_GEOMETRY"))) {
    const std::string comp = filled(obid) ? obid : textOf(file, "OBID");
    dstat = saveTable(t, file, comp, svrName, table);
  }
  objDispose(file);
  return dstat;
}

// The metadata, model information, configuration switch and suffix must be in place before the
// loop, as findModel, the link and removal calls, the lookups and createTable read them from t.
PLTstatus processTables(Tables& t) {
  PLTstatus dstat = oiMetaGetDefaultMeta(&t.meta);
  if (dstat == 0) dstat = x7GetModelInfo(t.mgr, t.modelObj, &t.modelInfo, t.mfail);
  if (t.failed("x7GetModelInfo", dstat)) return dstat;
  string suffix = nullptr;
  t.useDbName = x7v5::cfgIsOn("VYD_USE_DB_NAME");
  dstat = g7fepGetConstant("x0CatExc", "FileNameSuffixC", &suffix, t.mfail);
  t.suffix = suffix ? suffix : "";
  nlsStrFree(suffix);
  if (t.failed("g7fepGetConstant", dstat)) return dstat;
  for (const std::string& key : x7v5::elements(slot(t.modelObj, "TABLES"))) {
    // The first table that fails ends the loop. Tables handled before it keep the success slots
    // already written to them.
    if (dstat || *t.mfail) break;
    sysObj* table = sys_objset_obj_get(t.mgr, key.c_str());
    // A key in "TABLES" with no object in the set is passed over without an error.
    if (!table) continue;
    string svr = nullptr;
    dstat = x7GetSvrExchgFileInMap(slot(table, "PATH"), &svr, t.mfail);
    const std::string svrName = svr ? svr : "";
    nlsStrFree(svr);
    if (t.failed("x7GetSvrExchgFileInMap", dstat)) break;
    // An OBID means an existing table. Without one, the table is new unless REMOVE_IN_MP is 1:
    // OBID empty and REMOVE_IN_MP "1" goes to existingTable, so that nothing is created just to be
    // removed.
    if (!filled(slot(table, "OBID")) && !isOne(slot(table, "REMOVE_IN_MP"))) {
      feput_trace(Tables::kLabel, "new table, CREATE_PART_IN_MP %s", slot(table, "CREATE_PART_IN_MP") ? slot(table, "CREATE_PART_IN_MP") : "");
      dstat = createTable(t, table, svrName);
    } else {
      dstat = existingTable(t, table, svrName);
    }
  }
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7UpdDesignTable(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjParent, int* updateOk,
                                      SetOfStrings* vStats, integer* mfail) {
  if (!mfail) return uiShowFatalError(PLT_ERR_ARG, "mfail", Tables::kLabel, __LINE__);
  *mfail = 0;
  if (!vObjMgr || !vObjParent || !updateOk || !vStats)
    return uiShowFatalError(PLT_ERR_ARG, "argument", Tables::kLabel, __LINE__);
  feput_trace_start(Tables::kLabel);
  if (!*vStats) *vStats = low_set_create_str(1);  // the exits append to an existing set
  Tables t(vObjMgr, vObjPart, vObjParent, updateOk, vStats, mfail);
  g7shown::Since shown;
  PLTstatus dstat = processTables(t);
  // Covers the case of a refusal without a system error: the messages are added to the statistics
  // and the update is marked as not successful. A nonzero status is only returned and does not
  // clear *updateOk here, so callers have to check the status too.
  if (dstat == 0 && *mfail) {
    dstat = shown.append(vStats);
    *updateOk = 0;
  }
  feput_trace_end(Tables::kLabel, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7ExpandArchFileInWB(sysObjSet* vObjMgr, sysObj* vChildObj, ObjectPtr arcObj, integer* mfail) {
  static const char label[] = "x7ExpandArchFileInWB";
  if (!mfail) return uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  *mfail = 0;
  if (feput_check_debug() && vObjMgr) sys_objset_file_write1_stream(vObjMgr, stdout);
  ObjectPtr ctx = nullptr, wb = nullptr;
  PLTstatus dstat = _g3ReStoreCtx(kGenWB, 0, kGenWB, &ctx, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _g3GlobPtrGet(kGenWB, 0, kGenWB, "x0WkBnch", &wb, mfail);
  // With no stored context or no workbench there is nothing to show the archive in, and the
  // function ends with whatever status and *mfail the two calls left.
  if (dstat == 0 && *mfail == 0 && ctx && wb) {
    const char* parent = slot(vChildObj, "PARENT_OBID");
    // Missing relation values are handed on as empty text, whereas the parent's database name is
    // passed exactly as the slot gives it.
    auto orEmpty = [vChildObj](const char* n) { return filled(slot(vChildObj, n)) ? slot(vChildObj, n) : ""; };
    if (!parent) {
      feput_trace(label, "Stand - alone - archive -> Nothing to expand");
    } else {
      string obid = nullptr, db = nullptr;
      objGetAttribute(arcObj, "OBID", &obid);
      objGetAttribute(arcObj, "CurDbName", &db);
      dstat = _x3ExpandModelInstAtClass(nullptr, 0, wb, ctx, parent, slot(vChildObj, "PARENT_DB_NAME"),
                                        orEmpty("REL_OBID"), orEmpty("REL_DB_NAME"), obid, db,
                                        filled(slot(vChildObj, "MATRIX_INDEX")) ? 1 : 0, mfail);
      *mfail = 0;  // the workbench view is not part of the save
      // The context is stored only after the expansion returned status 0. As *mfail has just been
      // cleared, a nonzero value afterwards comes from this call.
      if (dstat == 0) dstat = _g3StoreCtx(kGenWB, 0, kGenWB, ctx, mfail);
    }
  }
  objDispose(ctx);
  objDispose(wb);
  return dstat;
}

// The relation is sought between the left object and the master of the right one, so the right
// revision is first expanded to its masters. *rel_Exists is 0 both when no relation is found and
// when a step fails; it means "none" only if the status and *mfail are zero as well.
extern "C" PLTstatus x7CheckMPRelExists(sysObj* prtObj, ObjectPtr leftMPObj, ObjectPtr rightMPObj, int* rel_Exists,
                                        integer* mfail) {
  static const char label[] = "x7CheckMPRelExists";
  if (!mfail || !rel_Exists) return uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  *mfail = 0;
  *rel_Exists = 0;
  const std::string inst = slot(prtObj, "INSTANCENAME") ? slot(prtObj, "INSTANCENAME") : "";
  const std::string parent = textOf(leftMPObj, "OBID");
  SetOfObjects masters = nullptr, rels = nullptr, found = nullptr;
  // If several masters come back, the last one in the set is used: of three, the one at index 2.
  PLTstatus dstat = _ExpandObject5("ItemRev", 0, "ItemRev", rightMPObj, "ItemMstrForStrucBIRev", 2, nullptr, &masters,
                                   &rels, mfail);
  ulyObjDisposeAll(&rels);
  // No master: no relation can name it.
  ObjectPtr master = low_set_size(masters) > 0 ? static_cast<ObjectPtr>(low_set_get(masters, low_set_size(masters) - 1))
                                               : nullptr;
  if (dstat == 0 && *mfail == 0 && master) {
    SqlPtr select = nullptr;
    dstat = oiSqlCreateSelect(&select);
    if (dstat == 0) dstat = oiSqlWhereEQ(&select, "Left", parent.c_str());
    if (dstat == 0) dstat = oiSqlWhereAND(&select);
    if (dstat == 0) dstat = oiSqlWhereEQ(&select, "Right", textOf(master, "OBID").c_str());
    // The instance name narrows the search only when the part has one. With left "L1", master "M1"
    // and name "Bolt.1", a relation from L1 to M1 named "Bolt.2" does not count; with no name, any
    // g2AsmPos from L1 to M1 does.
    if (dstat == 0 && !inst.empty()) {
      dstat = oiSqlWhereAND(&select);
      if (dstat == 0) dstat = oiSqlWhereEQ(&select, "g0InstanceName", inst.c_str());
    }
    if (dstat == 0) dstat = _QueryDbObject("g2AsmPos", 0, "g2AsmPos", select, 10000, 0, 1, &found, mfail);
    // Released whether or not the query was built completely or run.
    oiSqlDispose(&select);
    if (dstat == 0 && *mfail == 0 && low_set_size(found) > 0) {
      *rel_Exists = 1;
      feput_trace(label, "g2AsmPos-Relation %s -> %s,%s already exists!", textOf(leftMPObj, "PartNumber").c_str(),
                  textOf(master, "PartNumber").c_str(), inst.c_str());
    }
  }
  ulyObjDisposeAll(&found);
  ulyObjDisposeAll(&masters);
  return dstat;
}

// The design-table step of the walk: a product that has no identity yet is made first
// when one of its tables is to be linked with it, so the link finds it.
extern "C" PLTstatus x7ProcessV5DesTab(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjParent, SetOfObjects*,
                                       SetOfObjects*, SetOfStrings*, int* updateOk, SetOfStrings* vStats,
                                       integer* mfail) {
  static const char label[] = "x7ProcessV5DesTab";
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  // Either part of the identity missing is enough to enter; a parent with both CLASSNAME and OBID
  // goes straight to its tables.
  if (!filled(slot(vObjParent, "CLASSNAME")) || !filled(slot(vObjParent, "OBID"))) {
    for (const std::string& key : x7v5::elements(slot(vObjParent, "TABLES"))) {
      // One table to be linked is reason enough, and the loop ends after the first. With
      // LINK_DESTAB "0", "1", "1" the product is made once, at the second table; with no "1" at
      // all it is not made here.
      if (!isOne(slot(sys_objset_obj_get(vObjMgr, key.c_str()), "LINK_DESTAB"))) continue;
      dstat = x7ProcessV5CatPrd(vObjMgr, vObjPart, vObjParent, vStats, updateOk, mfail);
      break;
    }
  }
  // This test has to come before x7UpdDesignTable, which sets *mfail back to 0 and would wipe out
  // a refusal from the product step. After such a failure no table is processed.
  if (!x7v5::failed(label, "x7ProcessV5CatPrd", dstat, mfail))
    dstat = x7UpdDesignTable(vObjMgr, vObjPart, vObjParent, updateOk, vStats, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
