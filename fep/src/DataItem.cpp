// DataItem and Online: a plain data item lies outside the current scope unless its class
// says otherwise, and an online object supplies no working copy of itself, so the
// sender copies it.
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"

using namespace g0tree;

extern "C" {
PLTstatus fepDataItemg3CheckIfItemInScope(ObjectPtr this_, integer* inScope, integer* mfail);
PLTstatus fepOnlineg3SupplyObject(ObjectPtr this_, int supplyFlag, ObjectPtr* supplyVL, ObjectPtr* pSupCpy,
                                  integer* mfail);
}

extern "C" PLTstatus fepDataItemg3CheckIfItemInScope(ObjectPtr this_, integer* inScope, integer* mfail) {
  PLTstatus dstat = Args("fepDataItemg3CheckIfItemInScope", "DataItem")
                        .need(this_, "this")
                        .need(inScope, "inScope")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *inScope = 0;
  *mfail = 0;
  return 0;
}

extern "C" PLTstatus fepOnlineg3SupplyObject(ObjectPtr this_, int supplyFlag, ObjectPtr* supplyVL, ObjectPtr* pSupCpy,
                                             integer* mfail) {
  (void)supplyFlag;
  PLTstatus dstat = Args("fepOnlineg3SupplyObject", "Online")
                        .need(this_, "this")
                        .need(supplyVL, "supplyVL")
                        .need(pSupCpy, "pSupCpy")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *pSupCpy = nullptr;
  *mfail = 0;
  return 0;
}

METHOD_ENTRY(fepDataItemg3CheckIfItemInScope)
METHOD_ENTRY(fepOnlineg3SupplyObject)
