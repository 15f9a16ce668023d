// Neighbour row of what the workbench's component and assembly creation asks of the
// document creation exits: the new part, answered from the store with the standard
// behaviour.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "plt/ft.h"
#include "platform/msg/pltmess.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3SaveRoad.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::string nvs(NVSET set, const char* name) {
  string v = nullptr;
  dlow_nvs_get(set, name, &v);
  return v ? v : "";
}

// x3CreatePartExt (className, newPartClass, part out, attributes, category, dialog flag,
// vStats, mfail): a part of the class, stored with the part number and nomenclature of the
// attributes, the only entries the part's create dialog takes over.
PLTstatus createPart(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 1);
  ObjectPtr* part = arg<ObjectPtr*>(a, 2);
  NVSET attrs = arg<NVSET>(a, 3);
  integer* mfail = arg<integer*>(a, 7);
  *mfail = 0;
  PLTstatus st = _ConstructItem(cls, 0, cls, part, mfail);
  for (const char* name : {"PartNumber", "Nomenclature"}) {
    const std::string v = nvs(attrs, name);
    if (st == 0 && *mfail == 0 && !v.empty()) st = objSetAttribute(*part, name, v.c_str());
  }
  if (st == 0 && *mfail == 0) st = dbStoreObject(*part);
  if (st == 0 && *mfail == 0) st = _RefreshDbObjectAtClass(nullptr, 0, *part, mfail);
  return st;
}

const neighbour::Rows kRows{{"x0WkBnchx3CreatePartExt", &createPart}};

}  // namespace
