// The steps of the e-variant update, until the e-variant processing is built: each answers
// status 20 (a step that does not exist), so that no e-variant save is acknowledged that
// was not made; the trace tells which step was asked.
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace {

PLTstatus notBuilt(const char* step, integer* mfail) {
  if (mfail) *mfail = 0;
  feput_trace(step, "the e-variant processing is not available");
  return PLT_ERR_NOMETHOD;
}

}  // namespace

extern "C" PLTstatus x7PrcV5UpdFileEVYD(sysObjSet*, VYDConstString, integer* mfail) {
  return notBuilt("x7PrcV5UpdFileEVYD", mfail);
}

extern "C" PLTstatus x7PrcV5UpdateFileEVYDPost(sysObjSet*, VYDConstString, integer* mfail) {
  return notBuilt("x7PrcV5UpdateFileEVYDPost", mfail);
}

extern "C" PLTstatus x7PrcV5DeletedPartsEVYD(sysObjSet*, sysObj*, MetaPtr, integer* mfail) {
  return notBuilt("x7PrcV5DeletedPartsEVYD", mfail);
}
