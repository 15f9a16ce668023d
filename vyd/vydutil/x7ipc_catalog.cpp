// The catalog branch of the V5 product handler: a catalog entry that CATIA placed is
// looked up by its handle and the PDM data of its part and product is written into the
// parent object. Nothing in the PDM changes. The three rights asked are answers ("1" or
// "0"), not failures; a failing lookup leaves the rest to the product handler's failure
// step, and what was written before it stays.
#include <string>

#include "platform/msg/pltmess.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7ipc_v5.h"

namespace {

const char kLabel[] = "x7ProcessV5CatPrd";
constexpr integer kFailed = 1001;

using x7v5::slot;
using x7v5::textOf;

// A right asked of an object, answered "1" when the validation leaves mfail 0.
using Validate = PLTstatus (*)(PLTconstString, int, ObjectPtr, integer*);
PLTstatus answerRight(Validate validate, ObjectPtr obj, sysObj* parent, const char* slotName, integer* mfail) {
  PLTstatus dstat = validate(nullptr, 0, obj, mfail);
  if (dstat) return dstat;
  sys_obj_slot_set(parent, slotName, *mfail == 0 ? "1" : "0");
  *mfail = 0;
  return 0;
}

// The names and values of a CAD data lookup appended element by element, an empty one as
// a single blank so that the two lists stay aligned; sets of different size are a failure.
void appendPairs(sysObj* parent, SetOfStrings names, SetOfStrings values, const char* nameSlot, const char* valueSlot,
                 const char* emptyTrace, integer* mfail) {
  const int n = low_set_size(names);
  if (n != low_set_size(values)) {
    feput_trace(kLabel, "inconsistent listsizes");
    *mfail = kFailed;
    return;
  }
  if (n == 0) {
    feput_trace(kLabel, "%s", emptyTrace);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const char* name = low_set_get_str(names, i);
    const char* value = low_set_get_str(values, i);
    sys_obj_slot_append(parent, nameSlot, x7v5::filled(name) ? name : " ");
    sys_obj_slot_append(parent, valueSlot, x7v5::filled(value) ? value : " ");
  }
}

struct Catalog {
  ~Catalog() {
    objDispose(part);
    objDispose(product);
    nlsStrFree(description);
    for (SetOfStrings* s : {&names, &values}) low_set_destroy(s);
  }
  ObjectPtr part = nullptr, product = nullptr;
  string description = nullptr;
  SetOfStrings names = nullptr, values = nullptr;
};

PLTstatus partSlots(Catalog& c, sysObj* parent, integer* mfail) {
  PLTstatus dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, c.part, mfail);
  if (x7v5::failed(kLabel, "InflateAllDynamicAttrs", dstat, mfail)) return dstat;
  string cls = nullptr;
  objGetClass(c.part, &cls);
  sys_obj_slot_set(parent, "ASSEMBLYOBID", textOf(c.part, "OBID").c_str());
  sys_obj_slot_set(parent, "ASSEMBLY_DB_NAME", textOf(c.part, "CurDbName").c_str());
  sys_obj_slot_set(parent, "ASSEMBLYCLASSNAME", cls ? cls : "");
  dstat = answerRight(_x3ValidateSavePartAtClass, c.part, parent, "ASSEMBLYCHANGEABLE", mfail);
  if (dstat == 0) dstat = answerRight(_x3ValidatePrdRelCreateAtClass, c.part, parent, "CREATE_PRD_REL", mfail);
  if (dstat == 0) dstat = _x3GetDescriptionInCADAtClass(nullptr, 0, c.part, &c.description, mfail);
  if (x7v5::failed(kLabel, "x3GetDescriptionInCAD", dstat, mfail)) return dstat;
  sys_obj_slot_set(parent, "PARTNUMBER", c.description ? c.description : "");
  dstat = _x3GetStdDataForCAD("Part", 0, "Part", c.part, nullptr, &c.names, &c.values, mfail);
  if (x7v5::failed(kLabel, "x3GetStdDataForCAD", dstat, mfail)) return dstat;
  appendPairs(parent, c.names, c.values, "STANDARD_ATTRS", "STANDARD_VALS", "Empty Part Standard Attrs", mfail);
  return 0;
}

PLTstatus productSlots(Catalog& c, sysObj* parent, integer* mfail) {
  PLTstatus dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, c.product, mfail);
  if (x7v5::failed(kLabel, "InflateAllDynamicAttrs", dstat, mfail)) return dstat;
  sys_obj_slot_set(parent, "OBID", textOf(c.product, "OBID").c_str());
  dstat = answerRight(_x3ValidateSaveModelAtClass, c.product, parent, "CHANGEABLE", mfail);
  if (dstat == 0) dstat = _x3InflateExMapNameAtClass(nullptr, 0, c.product, mfail);
  if (x7v5::failed(kLabel, "x3InflateExMapName", dstat, mfail)) return dstat;
  string cls = nullptr;
  objGetClass(c.product, &cls);
  sys_obj_slot_set(parent, "RELATIVE_PATH", textOf(c.product, "x0ExMapName").c_str());
  sys_obj_slot_set(parent, "MODIFICATION_DATE_GMT", textOf(c.product, "LastUpdate").c_str());
  sys_obj_slot_set(parent, "CLASSNAME", cls ? cls : "");
  sys_obj_slot_set(parent, "DB_NAME", textOf(c.product, "CurDbName").c_str());
  low_set_destroy(&c.names);
  low_set_destroy(&c.values);
  dstat = _x3GetCustomDataForCAD("x0CatPrd", 0, "x0CatPrd", c.product, nullptr, &c.names, &c.values, mfail);
  if (x7v5::failed(kLabel, "x3GetCustomDataForCAD", dstat, mfail)) return dstat;
  appendPairs(parent, c.names, c.values, "CUSTOM_ATTRS", "CUSTOM_VALS", "Empty Product custom Attrs", mfail);
  return 0;
}

}  // namespace

namespace x7v5 {

PLTstatus catalogLookup(sysObj* parent, NVSET* inserts, SetOfStrings* vStats, integer* mfail) {
  Catalog c;
  const std::string handle = slot(parent, "CATALOG_OBJECTHANDLE") ? slot(parent, "CATALOG_OBJECTHANDLE") : "";
  if (!*vStats) *vStats = low_set_create_str(2);
  PLTstatus dstat =
      _x3GetCatalogObjects("x0WkBnch", 0, "x0WkBnch", handle.c_str(), &c.part, &c.product, vStats, mfail);
  if (failed(kLabel, "x3GetCatalogObjects", dstat, mfail)) return dstat;
  if (c.part) dstat = partSlots(c, parent, mfail);
  if (dstat || *mfail) return dstat;
  if (c.product) dstat = productSlots(c, parent, mfail);
  if (dstat || *mfail) return dstat;
  dstat = dlow_nvs_set(inserts, "NAME", c.description ? c.description : "");
  if (dstat == 0) dstat = lineOf("88x0CatPrd001", *inserts, mfail, vStats);
  if (dstat || *mfail) return dstat;
  sys_obj_slot_set(parent, "USE_SUCCESS", "1");
  return 0;
}

}  // namespace x7v5
