// The document description set that answers a save-as or a create-from-CATIA request: one
// item object and one document component object per model component of the request.
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7ipc.h"

extern "C" {

PLTstatus x7CreateDocDesc(VYDConstString cl_name, VYDConstString extDesc, VYDConstString partDocDesc,
                          VYDConstString /*exchngMap*/, VYDConstString descr, SetOfStrings modelComps,
                          SetOfStrings extLocs, SetOfStrings catia_projects, sysObjSet** vDocDesc, int bIsComponent,
                          integer* mfail) {
  static const char label[] = "x7CreateDocDesc";
  *mfail = 0;
  feput_trace_start(label);
  *vDocDesc = sys_objset_create();
  const int n = low_set_size(modelComps);
  feput_trace(label, "Got %d modelComps", n);
  feput_trace(label, "Got %d extLocs", low_set_size(extLocs));
  feput_trace(label, "Got %d catia_projects", low_set_size(catia_projects));
  sysObj* item = nullptr;
  PLTstatus dstat = x7CreateDocument(*vDocDesc, cl_name, extDesc, partDocDesc, nullptr, nullptr, &item, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, bIsComponent, 0, mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < n; ++i) {
    // A shorter list of locations or projects leaves the missing elements absent.
    const char* loc = low_set_get_str(extLocs, i);
    dstat = x7InsertDocCmpnt(*vDocDesc, item, nullptr, nullptr, low_set_get_str(modelComps, i), nullptr, loc, descr,
                             "CATIA", loc, nullptr, low_set_get_str(catia_projects, i), "CATIA 4.1.5", "1", "0", "1",
                             "1", nullptr, nullptr, nullptr, nullptr, nullptr, cl_name, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                             nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                             mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // extern "C"
