// One sub-assembly occurrence of a V5 save (x7ProcessV5SubAss): the assembly part created
// with its CATProduct file, or an existing part instantiated under its parent part by a
// uses relation, then the occurrence's position, unit and instance name updated. The
// relation step and the position update each run in a frame of their own, ended or
// cleared on every way out; the relation's identity and the success slots are written
// once their frame has ended.
#include <cstring>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

const char kLabel[] = "x7ProcessV5SubAss";
const char kUnit[] = "x7ipc";
const char kWkBnch[] = "x0WkBnch";
constexpr integer kFailed = 1001;

using x7v5::filled;
using x7v5::isOne;
using x7v5::slot;
using x7v5::textOf;

using x7v5::cfgIsOn;

std::string str(const char* v) { return v ? v : ""; }

// State of one call, shared by all steps. The manager, the two exchange objects and the result
// pointers belong to the caller; the two value sets and three platform objects are owned here, so
// a step may return early without releasing them.
struct SubAss {
  SubAss(sysObjSet* m, sysObj* p, sysObj* c, int* ok, SetOfStrings* st, integer* f)
      : mgr(m), parent(p), child(c), updateOk(ok), stats(st), mfail(f) {}
  sysObjSet* mgr;
  sysObj* parent;
  sysObj* child;
  // Lowered to 0 on a refusal and not raised again by these steps, so the caller has to give it
  // its starting value.
  int* updateOk;
  SetOfStrings* stats;
  integer* mfail;

  // An empty relObid means there is no relation to position, and updatePosition then does nothing.
  // It comes from "REL_OBID" or, after an instantiation, from the relation itself.
  std::string parentObid, relObid;
  bool std = false, reference = false, useHash = false;
  // uses is the copy of the occurrence's slots handed to the relation calls; parms collects the
  // displayed names of the relation's ends for the refusal message.
  NVSET uses = nullptr, parms = nullptr;
  // A relation left in rel by instantiate spares updatePosition the lookup.
  ObjectPtr rel = nullptr, parentPart = nullptr, childPart = nullptr;

  ~SubAss() {
    dlow_nvs_destroy(&uses);
    dlow_nvs_destroy(&parms);
    for (ObjectPtr* o : {&rel, &parentPart, &childPart}) objDispose(*o);
  }
  const char* in(const char* name) const { return slot(child, name); }
  bool failed(const char* call, PLTstatus dstat) const { return x7v5::failed(kLabel, call, dstat, mfail); }
  // A message of the handler: shown (text type 1, the current failure as its status),
  // its text appended to the lines.
  PLTstatus show(const char* id, NVSET inserts, int line) {
    // Has to exist before the message is shown, since append afterwards picks up the text shown in
    // between.
    g7shown::Since shown;
    PLTstatus dstat = uiShowText(id, inserts, 1, *mfail, kUnit, kLabel, line);
    if (dstat == 0) dstat = shown.append(stats);
    return dstat;
  }
  // Builds the inserts one by one and stops at the first that fails; in that case the message is
  // not shown. The set is released either way.
  PLTstatus showWith(const char* id, std::initializer_list<std::pair<const char*, std::string>> inserts, int line) {
    NVSET set = nullptr;
    PLTstatus dstat = 0;
    for (const auto& [n, v] : inserts)
      if (dstat == 0) dstat = dlow_nvs_set(&set, n, v.c_str());
    if (dstat == 0) dstat = show(id, set, line);
    dlow_nvs_destroy(&set);
    return dstat;
  }
  // A part by OBID, in its database under VYD_USE_DB_NAME.
  PLTstatus part(const std::string& obid, const char* db, bool byDb, ObjectPtr* out) {
    // Both a database name and the setting are needed for the lookup by database; otherwise the
    // OBID alone decides.
    return db && byDb ? _x3GetPartObjViaObidDb("Part", 0, "Part", obid.c_str(), db, out, mfail)
                      : _x3GetPartObjViaObid("Part", 0, "Part", obid.c_str(), out, mfail);
  }
};

// ---- creation ----------------------------------------------------------------------

PLTstatus createSlots(SubAss& s, sysObj* product, NVSET* in, NVSET* info) {
  // Two sources feed the creation: `in` takes the file path from the product and the descriptive
  // slots from the occurrence, `info` describes the product's model. After a failure either set
  // may be partly filled, and create releases both.
  string path = nullptr;
  PLTstatus dstat = x7GetSvrExchgFileInMap(slot(product, "PATH"), &path, s.mfail);
  if (dstat == 0 && *s.mfail == 0 && filled(path)) dstat = dlow_nvs_set(in, "PATH", path);
  nlsStrFree(path);
  // Presence is enough here, while the loop after it wants a value: an existing but empty
  // "NOMENCLATURE" is passed on, an empty "USER_DEF_PROPS" is left out.
  for (const char* n : {"PARTNUMBER", "NOMENCLATURE", "PARTCATEGORY"})
    if (dstat == 0 && *s.mfail == 0 && sys_obj_slot_exists(s.child, n)) dstat = dlow_nvs_set(in, n, s.in(n));
  for (const char* n : {"USER_DEF_PROPS", "USER_DEF_DISPLAYS", "USER_DEF_VALS"})
    if (dstat == 0 && *s.mfail == 0 && filled(s.in(n))) dstat = dlow_nvs_set(in, n, s.in(n));
  if (dstat || *s.mfail) return dstat;
  dstat = x7GetModelInfo(s.mgr, product, info, s.mfail);
  for (const char* n : {"STANDARD_ATTRS", "STANDARD_VALS"})
    if (dstat == 0 && *s.mfail == 0 && filled(slot(product, n))) dstat = dlow_nvs_set(info, n, slot(product, n));
  return dstat;
}

// Entries that cannot be read or have no name are skipped. create copies out1 before out2, so for
// a name in both sets the value of out2 is written last.
void copySlots(sysObj* to, NVSET from) {
  for (int i = 0; i < dlow_nvs_size(from); ++i) {
    string n = nullptr, v = nullptr;
    if (dlow_nvs_get_byi(from, i, &n, &v) == 0 && n) sys_obj_slot_set(to, n, v);
  }
}

// Creation; *goOn is set when the position update follows.
PLTstatus create(SubAss& s, bool* goOn) {
  ObjectPtr newPart = nullptr, newProduct = nullptr;
  // Only an occurrence without an OBID is created. One that already has an OBID gets the refusal
  // at the end of the function.
  if (!filled(s.in("OBID"))) {
    const char* key = s.in("PRODUCT");
    sysObj* product = key ? sys_objset_obj_get(s.mgr, key) : nullptr;
    if (!product) {
      // A missing product is reported through mfail with status 0. Callers therefore have to test
      // both values; a zero status alone does not mean success.
      feput_trace(kLabel, "No Product slot found");
      *s.mfail = kFailed;
      return 0;
    }
    NVSET in = nullptr, info = nullptr, out1 = nullptr, out2 = nullptr;
    PLTstatus dstat = createSlots(s, product, &in, &info);
    if (!*s.stats) *s.stats = low_set_create_str(1);
    if (dstat == 0 && *s.mfail == 0)
      dstat = _x3CreateAssyCATProd(kWkBnch, 0, kWkBnch, in, info, &out1, &out2, &newPart, &newProduct, s.stats,
                                   s.mfail);
    // A call that reports no failure yet delivers no part skips this block and ends in the refusal
    // below.
    if (!s.failed("x3CreateAssyCATProd", dstat) && newPart) {
      dstat = x7SetObjMgrStdAttrs(s.child, newPart, nullptr, s.mfail);
      if (!s.failed("x7SetObjMgrStdAttrs", dstat)) dstat = x7SetObjMgrUserDefProps(s.child, newPart, s.mfail);
      if (!s.failed("x7SetObjMgrUserDefProps", dstat)) {
        // The product is marked as saved only after both attribute transfers succeeded. Its
        // modification date is taken from the new part's "LastUpdate".
        sys_obj_slot_set(product, "PRODUCT_SUCCESS", "1");
        sys_obj_slot_set(product, "MODIFICATION_DATE_GMT", textOf(newPart, "LastUpdate").c_str());
        copySlots(s.child, out1);
        copySlots(s.child, out2);
      }
    }
    for (NVSET* n : {&in, &info, &out1, &out2}) dlow_nvs_destroy(n);
    // Remembered before the part is disposed, because the answer below depends on whether there
    // was one.
    const bool made = newPart != nullptr;
    objDispose(newPart);
    objDispose(newProduct);
    // A real failure leaves here without writing "CREATE_PROD_SUCCESS"; the "0" below is kept for
    // refusals that set no failure.
    if (dstat || *s.mfail) return dstat;
    if (made) {
      sys_obj_slot_set(s.child, "CREATE_PROD_SUCCESS", "1");
      *goOn = true;
      return 0;
    }
  } else {
    feput_trace(kLabel, "Found OBID. but 'CREATE_PROD_IN_MP' state");
  }
  sys_obj_slot_set(s.child, "CREATE_PROD_SUCCESS", "0");
  *s.updateOk = 0;
  return s.showWith("85x0WkBnch031", {{"PARTNUM", str(s.in("PARTNUMBER"))}}, __LINE__);
}

// ---- instantiation -----------------------------------------------------------------

// The part of an exchange object, by its assembly identity or else its own; a missing one
// answers "85x0WkBnch032" (the lookup's failure stays set).
PLTstatus findPartOf(SubAss& s, sysObj* o, const char* trace, ObjectPtr* out, bool* found) {
  // The choice covers identity and database together: with "ASSEMBLYOBID" filled the database
  // comes from "ASSEMBLY_DB_NAME", otherwise "OBID" goes with "DB_NAME".
  const bool byAssembly = filled(slot(o, "ASSEMBLYOBID"));
  if (!byAssembly) feput_trace(kLabel, "%s", trace);
  const std::string obid = str(slot(o, byAssembly ? "ASSEMBLYOBID" : "OBID"));
  const char* db = slot(o, byAssembly ? "ASSEMBLY_DB_NAME" : "DB_NAME");
  PLTstatus dstat = s.part(obid, db, cfgIsOn("VYD_USE_DB_NAME"), out);
  if (dstat) return dstat;
  *found = *out != nullptr && *s.mfail == 0;
  if (*found) return 0;
  // The answer goes to the child even when the parent's part is the missing one; the part number
  // in the message is that of the object looked up.
  sys_obj_slot_set(s.child, "INSTANTIATE_SUCCESS", "0");
  *s.updateOk = 0;
  return s.showWith("85x0WkBnch032", {{"PARTNUM", str(slot(o, "PARTNUMBER"))}}, __LINE__);
}

// Copies the constant and frees the platform string. Failures come back through dstat and mfail,
// so the caller must test them before using the text.
std::string constant(const char* name, integer* mfail, PLTstatus* dstat) {
  string v = nullptr;
  *dstat = g7fepGetConstant(kWkBnch, name, &v, mfail);
  std::string out = v ? v : "";
  nlsStrFree(v);
  return out;
}

// Finds both parts, refuses a second relation where one may not exist, picks the relation class,
// then creates the relation or raises its quantity and writes the result into the child. goOn is
// set only at the very end.
PLTstatus instantiate(SubAss& s, bool* goOn) {
  bool found = false;
  PLTstatus dstat = findPartOf(s, s.child, "ASSEMBLYOBID for child empty", &s.childPart, &found);
  if (dstat == 0 && found) dstat = findPartOf(s, s.parent, "ASSEMBLYOBID for parent empty", &s.parentPart, &found);
  if (dstat || !found) return dstat;
  dstat = _x3GetRelForParts("AssmStrc", 0, "AssmStrc", s.parentPart, s.childPart, s.uses, &s.rel, s.mfail);
  if (s.failed("x3GetRelForParts", dstat)) return dstat;
  const std::string index = str(s.in("MATRIX_INDEX"));
  // An existing relation blocks an ordinary occurrence. Standard parts, archive BOM children and
  // index "-1" pass; a missing "MATRIX_INDEX" reads as "" and so does not.
  if (s.rel && !s.std && !filled(s.in("ARCHIVE_BOM_CHILD")) && index != "-1") {
    sys_obj_slot_set(s.child, "INSTANTIATE_SUCCESS", "0");
    *s.updateOk = 0;
    return s.showWith("85x0WkBnch033",
                      {{"INSTANCE", str(s.in("INSTANCENAME"))}, {"PARTNUM", str(slot(s.parent, "PARTNUMBER"))}},
                      __LINE__);
  }
  std::string cls;
  // Clearing std for a reference makes raise false below, so a new relation is created, and it
  // also keeps the later standard part handling away.
  if (s.reference) {
    cls = constant("x4PartToRefPartC", s.mfail, &dstat);
    s.std = false;
  } else {
    cls = constant("x4PartToPartC", s.mfail, &dstat);
    int multi = 0;
    // Multi quantity wins over the standard part class: with multi = 1 and std set, the class is
    // that of "x4PartToPartQtyC".
    if (dstat == 0 && *s.mfail == 0)
      dstat = _x3UseMultiQtyRel("AssmStrc", 0, "AssmStrc", s.parentPart, s.childPart, s.uses, &multi, s.mfail);
    if (dstat == 0 && *s.mfail == 0 && multi) cls = constant("x4PartToPartQtyC", s.mfail, &dstat);
    else if (dstat == 0 && *s.mfail == 0 && s.std) cls = constant("x4PartToStdPartC", s.mfail, &dstat);
  }
  if (s.failed("relation class", dstat)) return dstat;
  string trafoIndex = nullptr;
  // A standard part used again under the same parent gets no second relation; the quantity of the
  // one found goes up.
  const bool raise = s.std && s.rel;
  g7shown::Since shown;
  dstat = x7::inFrame(cls.c_str(), s.mfail, [&](x7::SaveFrame&) {
    if (raise) return _x3IncreaseRelQtyAtClass(nullptr, 0, s.rel, s.parentPart, s.childPart, s.mfail);
    // The relation found earlier is released before the create call stores its own. With rel reset
    // to null, the test after the frame can tell whether a new one was delivered.
    objDispose(s.rel);
    s.rel = nullptr;
    return _x3CreateUsesRel(cls.c_str(), 0, cls.c_str(), s.parentPart, s.childPart, s.uses, &s.rel, &trafoIndex,
                            s.mfail);
  });
  // Copied and freed ahead of the returns below. It stays empty when only the quantity was raised.
  const std::string tIndex = str(trafoIndex);
  nlsStrFree(trafoIndex);
  if (dstat) return dstat;
  dstat = shown.append(s.stats);  // the relation step's result message, either way
  if (dstat) return dstat;
  // A failed relation step is turned into updateOk = 0 with mfail cleared, so the walk carries on
  // with the other items. goOn stays false, which skips the position update.
  if (*s.mfail || !s.rel) {
    *s.updateOk = 0;
    *s.mfail = 0;
    return 0;
  }
  s.relObid = textOf(s.rel, "OBID");
  sys_obj_slot_set(s.child, "REL_OBID", s.relObid.c_str());
  sys_obj_slot_set(s.child, "REL_DB_NAME", textOf(s.rel, "CurDbName").c_str());
  int hasTrafo = 0;
  // A reference is not asked: hasTrafo stays 0 and "HAS_TRAFO" becomes "0".
  if (!s.reference) {
    dstat = _x3HasTrafoAtClass(nullptr, 0, s.rel, s.parentPart, &hasTrafo, s.mfail);
    if (s.failed("x3HasTrafo", dstat)) return dstat;
  }
  if (!hasTrafo) sys_obj_slot_set(s.child, "HAS_TRAFO", "0");
  string name = nullptr, byIndex = nullptr;
  dstat = _g3GetInstanceNameAtClass(nullptr, 0, s.rel, &name, s.mfail);
  if (!s.failed("g3GetInstanceName", dstat) && !s.reference && s.useHash && !tIndex.empty())
    dstat = _x3GetInstNameForIndexAtClass(nullptr, 0, s.rel, tIndex.c_str(), &byIndex, s.mfail);
  // Also catches a failure of the first name call, since dstat and mfail still hold it when the
  // second call was skipped.
  if (!s.failed("x3GetInstNameForIndex", dstat)) {
    // The name for the new index takes precedence over the relation's own name and switches
    // "USE_HASH" off.
    if (filled(byIndex)) {
      sys_obj_slot_set(s.child, "INSTANCENAME", byIndex);
      sys_obj_slot_set(s.child, "USE_HASH", "0");
    } else {
      sys_obj_slot_set(s.child, "INSTANCENAME", name ? name : "");
    }
  }
  nlsStrFree(name);
  nlsStrFree(byIndex);
  if (dstat || *s.mfail) return dstat;
  sys_obj_slot_set(s.child, "INSTANTIATE_SUCCESS", "1");
  if (s.std) {
    if (g7UseCmponentDataModel()) sys_obj_slot_set(s.child, "ISCOMPONENT", "1");
    dstat = x7SetObjMgrStdAttrs(s.child, s.childPart, nullptr, s.mfail);
    if (s.failed("x7SetObjMgrStdAttrs", dstat)) return dstat;
  }
  // Must precede the position update, because movePosition reads "MATRIX_INDEX" back from the
  // child. An empty index or "-1" leaves the slot as it was.
  if (!s.reference && !tIndex.empty() && tIndex != "-1") sys_obj_slot_set(s.child, "MATRIX_INDEX", tIndex.c_str());
  *goOn = true;
  return 0;
}

// ---- position ----------------------------------------------------------------------

PLTstatus findRelation(SubAss& s) {
  const bool byDb = cfgIsOn("VYD_USE_DB_NAME");
  if (cfgIsOn("VYD_VIEW_NETWORK_EXPAND")) {
    PLTstatus dstat = 0;
    if (!s.parentPart) dstat = s.part(str(slot(s.parent, "OBID")), slot(s.parent, "DB_NAME"), byDb, &s.parentPart);
    // Without a parent part rel stays null, and updatePosition answers that as a missing relation.
    if (dstat || *s.mfail || !s.parentPart) return dstat;
    return _x3GetRelevRelViaExpandAtClass(nullptr, 0, s.parentPart, s.relObid.c_str(), &s.rel, s.mfail);
  }
  const char* db = s.in("REL_DB_NAME");
  return db && byDb ? _x3GetRelevRelViaObidDb(kWkBnch, 0, kWkBnch, s.relObid.c_str(), db, &s.rel, s.mfail)
                    : _x3GetRelevRelViaObid(kWkBnch, 0, kWkBnch, s.relObid.c_str(), &s.rel, s.mfail);
}

// The displayed name of one end of the relation as an insert, when it has one.
PLTstatus endName(SubAss& s, ObjectPtr end, const char* insert, std::string* name) {
  PLTstatus dstat = _InflateDisplayedNameAtClass(nullptr, 0, end, s.mfail);
  if (dstat || *s.mfail) return dstat;
  *name = textOf(end, "DisplayedName");
  // An end without a displayed name adds no insert and is no failure.
  return name->empty() ? 0 : dlow_nvs_set(&s.parms, insert, name->c_str());
}

// Expects s.rel to be set and the validation to have agreed. Instance name and matrix are written
// in one frame.
PLTstatus movePosition(SubAss& s, const std::string& left, const std::string& right) {
  string cls = nullptr;
  objGetClass(s.rel, &cls);
  // Declared outside the frame's body so that it is released after the frame, however the body
  // ended.
  SetOfStrings matrix = nullptr;
  PLTstatus dstat = x7::inFrame(cls ? cls : "AssmStrc", s.mfail, [&](x7::SaveFrame&) {
    PLTstatus st = g7StringToTrafo(s.in("MATRIX"), &matrix, s.mfail);
    string own = nullptr;
    if (st == 0 && *s.mfail == 0) st = _g3GetInstanceNameAtClass(nullptr, 0, s.rel, &own, s.mfail);
    // A relation keeps a name it has; one without takes the occurrence's.
    if (st == 0 && *s.mfail == 0 && !filled(own))
      st = _g3SetInstanceNameAtClass(nullptr, 0, s.rel, str(s.in("INSTANCENAME")).c_str(), s.mfail);
    nlsStrFree(own);
    if (st == 0 && *s.mfail == 0)
      st = _x3UpdateTrafoExtAtClass(nullptr, 0, s.rel, left.c_str(), right.c_str(), str(s.in("MATRIX_INDEX")).c_str(),
                                    matrix, str(filled(s.in("UNIT")) ? s.in("UNIT") : "").c_str(), s.stats, s.mfail);
    return st;
  });
  low_set_destroy(&matrix);
  // Written only once the frame has ended without failure.
  if (dstat == 0 && *s.mfail == 0) sys_obj_slot_set(s.child, "UPD_MATRIX_SUCCESS", "1");
  return dstat;
}

PLTstatus updatePosition(SubAss& s) {
  // Nothing to move without a relation, directly under "ROOT", or when no matrix update was asked
  // for; each counts as success.
  if (s.relObid.empty() || s.parentObid == "ROOT" || !isOne(s.in("UPD_MATRIX"))) return 0;
  PLTstatus dstat = s.rel ? 0 : findRelation(s);
  if (dstat) return dstat;
  if (!s.rel) {  // a lookup's failure stays set
    sys_obj_slot_set(s.child, "UPD_MATRIX_SUCCESS", "0");
    *s.updateOk = 0;
    return s.show("23g0GenItm006", nullptr, __LINE__);
  }
  if (*s.mfail) return 0;
  ObjectPtr leftEnd = nullptr, rightEnd = nullptr;
  std::string left, right;
  dstat = _GetItemObjOfRelAtClass(nullptr, 0, s.rel, 2, &rightEnd, s.mfail);
  if (dstat == 0 && *s.mfail == 0) dstat = _GetItemObjOfRelAtClass(nullptr, 0, s.rel, 1, &leftEnd, s.mfail);
  // If an end is missing, the names stay empty and the update still goes on.
  if (dstat == 0 && *s.mfail == 0 && leftEnd && rightEnd) {
    dstat = endName(s, leftEnd, "VYDPRTNRL", &left);
    if (dstat == 0 && *s.mfail == 0) dstat = endName(s, rightEnd, "VYDPRTNRR", &right);
  }
  objDispose(leftEnd);
  objDispose(rightEnd);
  if (dstat || *s.mfail) return dstat;
  // Zero is the go-ahead. Starting at 1 means a validation that writes nothing counts as a
  // refusal.
  integer perm = 1;
  dstat = _g3ValForUpdTrafoAtClass(nullptr, 0, s.rel, &perm);
  if (dstat) return dstat;
  if (perm == 0 && !s.std) return movePosition(s, left, right);
  // A standard part is not moved, whatever the validation said: the slot reads "1" and a message
  // is shown.
  if (s.std) {
    sys_obj_slot_set(s.child, "UPD_MATRIX_SUCCESS", "1");
    return s.show("40AssmStrc002", nullptr, __LINE__);
  }
  sys_obj_slot_set(s.child, "UPD_MATRIX_SUCCESS", "0");
  dstat = _x3ShowUpdTrafoTxtAtClass(nullptr, 0, s.rel, "23x0WkBnch026", s.parms, s.stats, s.mfail);
  // A failure while showing the refusal is reported by dstat or mfail instead of updateOk.
  if (dstat == 0 && *s.mfail == 0) *s.updateOk = 0;
  return dstat;
}

// Runs at most one of creation and instantiation, creation first if both are requested, and then
// the position update.
PLTstatus steps(SubAss& s) {
  s.parentObid = str(slot(s.parent, "OBID"));
  s.relObid = str(s.in("REL_OBID"));
  s.std = isOne(s.in("IS_STD_PART"));
  s.reference = isOne(s.in("REFERENCE"));
  s.useHash = cfgIsOn("VYD_STORE_MULTI_INSTANCENAME");
  // The uses information: every slot of the occurrence before anything is written.
  for (int i = 0, n = sys_obj_slot_count(s.child); i < n; ++i) {
    const char* name = sys_obj_slotname_iget(s.child, i);
    feput_trace(kLabel, "UsesInfos[%d]: %s, %s", i, name, str(s.in(name)).c_str());
    PLTstatus dstat = dlow_nvs_set(&s.uses, name, str(s.in(name)).c_str());
    if (dstat) return dstat;
  }
  // Starts true so that an occurrence asking for neither step goes straight to its position. Each
  // step must set it again to continue.
  bool goOn = true;
  PLTstatus dstat = 0;
  if (isOne(s.in("CREATE_PROD_IN_MP"))) {
    goOn = false;
    dstat = create(s, &goOn);
  } else if (isOne(s.in("INSTANTIATE_IN_MP")) && sys_obj_slot_exists(s.parent, "OBID") && filled(s.in("OBID")) &&
             s.relObid.empty()) {
    goOn = false;
    dstat = instantiate(s, &goOn);
  }
  if (dstat || *s.mfail || !goOn) return dstat;
  return updatePosition(s);
}

}  // namespace

extern "C" PLTstatus x7ProcessV5SubAss(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, int* updateOk,
                                       SetOfStrings* vStats, integer* mfail) {
  // mfail is checked by itself first, because the next statement writes through it.
  if (!mfail) return uiShowFatalError(PLT_ERR_ARG, "mfail", kLabel, __LINE__);
  *mfail = 0;
  if (!vObjMgr || !vObjParent || !vObjChild || !updateOk || !vStats)
    return uiShowFatalError(PLT_ERR_ARG, "argument", kLabel, __LINE__);
  feput_trace_start(kLabel);
  SubAss s(vObjMgr, vObjParent, vObjChild, updateOk, vStats, mfail);
  PLTstatus dstat = steps(s);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
