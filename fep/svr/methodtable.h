/* The lookup that every method library and its server carry over their own table: the
 * rows go into a name-value set on the first lookup, which is then hashed; later lookups
 * search that set only. Included by exactly one table unit per deliverable. */
#ifndef FEP_SVR_METHODTABLE_H
#define FEP_SVR_METHODTABLE_H

#include "plt/nvs.h"
#include "plt/types.h"

struct MethodRow {
  const char* key;     /* class name followed by message name */
  methodPtr_t entry;
};

/* Frees a table when the unit that holds it goes: its library at dlclose, its program at
 * exit. A server unloads its method libraries when it stops, and their tables would be
 * left behind unreachable. */
struct MethodTableRelease {
  NVSET* methods;
  ~MethodTableRelease() { dlow_nvs_destroy(methods); }
};

/* Builds *methods from rows once; stops at the first add that fails. */
static inline PLTstatus methodTableInit(NVSET* methods, const MethodRow* rows, int nrows, int buckets) {
  PLTstatus dstat = 0;
  if (*methods != nullptr) return 0;
  static MethodTableRelease release{methods};  // one per table unit, as this function is
  for (int i = 0; i < nrows && dstat == 0; ++i)
    dstat = dlow_nvs_setp(methods, rows[i].key, reinterpret_cast<void*>(rows[i].entry));
  if (dstat == 0 && *methods != nullptr) dstat = dlow_nvs_hash(methods, buckets);
  return dstat;
}

/* The lookup itself: 0 and the entry, or 20 for anything else. */
static inline PLTstatus methodTableLookup(PLTstatus initStatus, NVSET methods, const char* method,
                                          methodPtr_t* a_mrp) {
  void* entry = nullptr;
  PLTstatus dstat = initStatus;
  if (dstat == 0) dstat = dlow_nvs_getp(methods, method, &entry);
  if (dstat != 0 || entry == nullptr) return 20;
  *a_mrp = reinterpret_cast<methodPtr_t>(entry);
  return 0;
}

#endif
