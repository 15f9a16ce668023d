// What the handlers of a V5 save's exchange objects share (the CATIA file objects, the
// design tables, the sub-assemblies, the instance names and the part data): slot reads of
// the object manager, the CAD side's "1" switch, list elements and object texts.
#ifndef VYD_VYDUTIL_X7IPC_V5_H
#define VYD_VYDUTIL_X7IPC_V5_H

#include <cstring>
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"

namespace x7v5 {

// A slot's value (the object's), null for no object or no slot.
inline const char* slot(sysObj* obj, const char* name) { return obj ? sys_obj_slotvalue_get(obj, name) : nullptr; }
inline bool filled(const char* v) { return v && *v; }
// A switch of the CAD side counts only when its value is exactly "1".
inline bool isOne(const char* v) { return v && std::strcmp(v, "1") == 0; }
inline bool equal(const char* a, const char* b) { return a && b && nlsStrCmp(a, b) == 0; }

// Element i of a list in the library's list syntax, "" when there is none.
inline std::string element(const char* list, int i) {
  const char* e = sys_strlist_index(list, i);
  return e ? e : "";
}

// The elements of a list, read in one pass (element by index would read the list again
// from its start for every element), each as element() gives it. A list broken after its
// first elements keeps those before the fault: a walk over a save's list (sub-assemblies,
// tables, removed children, relations) takes what CATIA wrote up to there.
inline std::vector<std::string> elements(const char* list) {
  return sysStrListElements(list, sysStrListElements::kElementsBefore).texts();
}

// A text attribute of an object, "" when unset.
inline std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

// Whether a configuration key is exactly "ON" (VYD_USE_DB_NAME and the like). The value
// is the platform's text: it is not freed here.
inline bool cfgIsOn(const char* key) {
  string v = nullptr;
  return cfgGetValue(key, &v) == 0 && v && std::strcmp(v, "ON") == 0;
}

// Traces a failed call of a handler; true when the call failed (status or mfail).
inline bool failed(const char* label, const char* call, PLTstatus dstat, const integer* mfail) {
  if (dstat) feput_trace_failed(label, call);
  else if (*mfail) feput_trace_mfailed(label, call);
  return dstat || *mfail;
}

// An object of `cls` by OBID through the generic layer, within its database when one is
// named and `byDb`; the relation the lookup also answers is released.
inline PLTstatus findViaObid(const char* cls, const char* obid, const char* db, bool byDb, ObjectPtr* found,
                             integer* mfail) {
  ObjectPtr rel = nullptr;
  PLTstatus dstat = db && byDb ? _g3GetObjViaObidAndDB("g0GenWB", 0, "g0GenWB", cls, obid, db, nullptr, nullptr, nullptr,
                                                       found, &rel, mfail)
                               : _g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", cls, obid, nullptr, nullptr, nullptr, found,
                                                     &rel, mfail);
  objDispose(rel);
  return dstat;
}

// Appends a copy of the text, creating the set when the caller has none yet.
inline void addString(SetOfStrings* set, const std::string& text) {
  if (!*set) *set = low_set_create_str(1);
  low_set_add_str(*set, text.c_str());
}

}  // namespace x7v5


// ---- products, components and the session product ------------------------------------
// What the product, component and session-product handlers share besides the above.
#include <initializer_list>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7shown.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nvs.h"
#include "plt/ui.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7SaveFrame.h"

namespace x7v5 {

// The catalogue text of `id` with the inserts, without its trailing white space, appended
// to the lines when one came back. *failure is the lookup's outcome (its status, 0 when a
// text was made), which the handlers read where they pass their mfail to the lookup.
inline PLTstatus lineOf(const char* id, NVSET inserts, integer* failure, SetOfStrings* lines) {
  string text = nullptr;
  const PLTstatus dstat = nlsGetText(id, inserts, &text);
  *failure = dstat;
  if (dstat == 0 && text && *text) addString(lines, low_trimwr(text));
  nlsStrFree(text);
  return dstat;
}

// Whether a class that the update data names is one of the schema's classes at or below
// one of `bases`: only such a class may receive the lookup meant for them.
inline bool classUnder(const char* cls, std::initializer_list<const char*> bases) {
  MetaPtr meta = nullptr;
  if (!filled(cls) || oiMetaGetDefaultMeta(&meta) != 0) return false;
  for (const char* base : bases)
    if (g7IsUnderParent(meta, cls, base)) return true;
  return false;
}

// The product classes whose containers the update data may name.
inline bool isProductClass(const char* cls) { return classUnder(cls, {"g0GenCnt", "g0GenPrd"}); }

// The slots of `from` that hold a value, into the set under their own names (the set is
// created when needed).
inline PLTstatus copyFilledSlots(sysObj* from, std::initializer_list<const char*> names, NVSET* set) {
  PLTstatus dstat = 0;
  for (const char* n : names)
    if (dstat == 0 && filled(slot(from, n))) dstat = dlow_nvs_set(set, n, slot(from, n));
  return dstat;
}

// The identity of a stored object as the CAD side reads it back: "OBID", "DB_NAME" and
// "CLASSNAME".
inline void writeIdentity(sysObj* to, ObjectPtr from) {
  string cls = nullptr;
  objGetClass(from, &cls);
  sys_obj_slot_set(to, "OBID", textOf(from, "OBID").c_str());
  sys_obj_slot_set(to, "DB_NAME", textOf(from, "CurDbName").c_str());
  sys_obj_slot_set(to, "CLASSNAME", cls ? cls : "");
}

// The vault file of a file object that a creation inside `frame` made: removed when the
// frame is cleared, on the object's own host as its owner. The object is inflated as a
// copy, so that what is stored of it stays as the creation left it.
inline PLTstatus placedFile(x7::SaveFrame& frame, ObjectPtr file, integer* mfail) {
  ObjectPtr copy = nullptr;
  PLTstatus dstat = objCopy(file, &copy);
  if (dstat == 0) dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, copy, mfail);
  const std::string host = textOf(copy, "HostName"), owner = textOf(copy, "OwnerName"),
                    path = textOf(copy, "FullPath");
  objDispose(copy);
  if (dstat == 0 && *mfail == 0 && !path.empty()) frame.placed(host, owner, path);
  return dstat;
}

// What every call of these handlers keeps: its trace label, its lines and its failure.
struct HandlerCall {
  const char* label;
  SetOfStrings* stats;
  integer* mfail;
  // Counts the texts shown from the call's start, and then from each line taken.
  g7shown::Since shown{};
  bool failed(const char* call, PLTstatus dstat) const { return x7v5::failed(label, call, dstat, mfail); }
  // The last text the platform showed, appended to the lines when it was shown since the
  // previous line (or the call's start): a step that shows nothing adds no line.
  PLTstatus lastLine() { return shown.append(stats); }
  // The server-side name of the file that the object's "PATH" names, and its last
  // component as the insert "FILENAME".
  PLTstatus exchangeFile(sysObj* obj, std::string* svrPath, NVSET* inserts) const {
    string svr = nullptr;
    PLTstatus dstat = x7GetSvrExchgFileInMap(slot(obj, "PATH"), &svr, mfail);
    *svrPath = svr ? svr : "";
    nlsStrFree(svr);
    if (failed("x7GetSvrExchgFileInMap", dstat)) return dstat;
    string host = nullptr;  // the configuration's text
    dstat = x7GetExmapHost(&host, mfail);
    if (failed("x7GetExmapHost", dstat)) return dstat;
    const char* tail = x7GetPathTail(host, nullptr, svrPath->c_str());
    return dlow_nvs_set(inserts, "FILENAME", tail ? tail : "");
  }
  // The class that a schema constant of `cls` (a workbench object's class, or none for
  // x0WkBnch) names; *mfail 1001 when it names none.
  PLTstatus constantClass(ObjectPtr wb, const char* name, std::string* value) const {
    string cls = nullptr, v = nullptr;
    PLTstatus dstat = wb ? objGetClass(wb, &cls) : 0;
    if (dstat == 0) dstat = g7fepGetConstant(cls ? cls : "x0WkBnch", name, &v, mfail);
    *value = v ? v : "";
    nlsStrFree(v);
    if (dstat == 0 && *mfail == 0 && value->empty()) *mfail = 1001;
    failed("g7fepGetConstant", dstat);
    return dstat;
  }
  // The open workbench object; without one *mfail is 1001.
  PLTstatus workbench(ObjectPtr* wb) const {
    PLTstatus dstat = _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, mfail);
    if (failed("g3GlobPtrGet", dstat) || *wb) return dstat;
    feput_trace(label, "No WorkBenchObject");
    *mfail = 1001;
    return 0;
  }
};

// The existing product data that a product object names, looked up for its save (by its
// database too when `byDb`). A class that holds no products, a product not found and a
// refused edit right are refusals: their line is appended and *found stays none.
PLTstatus productToSave(const HandlerCall& call, sysObj* product, bool byDb, NVSET inserts, ObjectPtr* found);

// The catalog usage of a parent object (USE_CATALOG_IN_TC): the entry's part and product
// written into the parent, "88x0CatPrd001" with "NAME" added to the caller's inserts and
// appended, "USE_SUCCESS" "1". A set mfail leaves the rest to the caller's failure step.
PLTstatus catalogLookup(sysObj* parent, NVSET* inserts, SetOfStrings* vStats, integer* mfail);

// A slot value or text as a string, "" for none (the walk, the process and its relations).
inline std::string orEmpty(const char* v) { return v ? v : ""; }

}  // namespace x7v5

#endif
