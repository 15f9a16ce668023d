// Custom document creation: whether a document-creation request from CATIA waits for a
// document that the user drops (the custom road) or runs the standard creation at once,
// and the relation that ties a document to a file or model created for it. Both are
// defaults a site may replace.
#include "vyd/src/x3Custom.h"

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "fep/svr/methodentry.h"
#include "sysutil/feput_debug.h"

extern "C" PLTstatus vydx0WkBnchx3UseCustomDocCreate(PLTconstString classname, int* useCustom, integer* mfail) {
  X3_REQUIRE({{classname, "classname"}, {useCustom, "useCustom"}, {mfail, "mfail"}});
  *useCustom = 0;
  return x3::neutral("x0WkBnch:x3UseCustomDocCreate", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3UseCustomDocCreate)

// The relation handle is the caller's; the relation itself stays in the database.
extern "C" PLTstatus vydProdBIx3DocCreateCreRelCus(PLTconstString className, ObjectPtr dialogObj, ObjectPtr leftObj,
                                                   ObjectPtr rightObj, ObjectPtr* relationObj, integer* mfail) {
  static const char label[] = "ProdBI:x3DocCreateCreRelCus";
  X3_REQUIRE({{className, "className"},
              {leftObj, "leftObj"},
              {rightObj, "rightObj"},
              {relationObj, "relationObj"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *relationObj = nullptr;
  PLTstatus dstat = _CreateRelation2("Attach", 0, "Attach", dialogObj, leftObj, rightObj, relationObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3DocCreateCreRelCus)
