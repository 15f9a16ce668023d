// What the method files of the CATIA workbench class share: the implementations they
// define, and the names and values every one of them uses.
#ifndef VYD_SRC_X0WKBNCH_H
#define VYD_SRC_X0WKBNCH_H

#include "plt/types.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_string.h"

extern "C" {
PLTstatus vydx0WkBnchx3InitiateReadMsg(PLTconstString ClassName, PLTconstString vWorkMode, SetOfStrings vStrSet,
                                       integer* mfail);
PLTstatus vydx0WkBnchx3InitiateReadTmpMsg(PLTconstString ClassName, PLTconstString vWorkMode, SetOfStrings vStrSet,
                                          integer* mfail);
PLTstatus vydx0WkBnchx3InitiateReplaceMsg(PLTconstString ClassName, PLTconstString vWorkMode, SetOfStrings vStrSet,
                                          integer* mfail);
PLTstatus vydx0WkBnchx3InitiateRereadMsg(PLTconstString ClassName, PLTconstString vWorkMode, SetOfStrings vStrSet,
                                         integer* mfail);
PLTstatus vydx0WkBnchx3InitiateWPChangeMsg(PLTconstString ClassName, PLTconstString vWorkMode, SetOfStrings vStrSet,
                                           integer* mfail);
PLTstatus vydx0WkBnchx3CancelToCatia(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3DeleteTempAss(PLTconstString className, integer* mfail);
PLTstatus vydx0WkBnchx3DelFilesInExMap(PLTconstString className, PLTconstString exchge, integer* mfail);
PLTstatus vydx0WkBnchx3CheckWBvsCatiaPrefs(PLTconstString ClassName, int* bContinue, integer* mfail);
}

namespace x0wb {

// The unit named in the texts shown, and the classes the messages are sent to.
inline constexpr char kUnit[] = "x0WkBnch";
inline constexpr char kWkBnch[] = "x0WkBnch";
inline constexpr char kGenWB[] = "g0GenWB";
// The product's own application failure.
inline constexpr integer kFailed = 1001;

// The add-on's workbench class when the communication-server add-on is to serve the
// message sent to class `cls` (*addOn, sys_string_free), else none. The add-on in use
// without a class named shows "85x0WkBnch020" and fails with 1001. A message whose class
// already is the add-on's class or one below it reached this method because no add-on
// answered it (its library is not loaded): it is served here, not re-sent once more.
PLTstatus addOnClass(const char* func, const char* label, const char* cls, char** addOn, integer* mfail);

// The message served here (here()) or, with the add-on in use, by the add-on's class
// (resend(addOn), the send traced as `resent` when it fails); the trace frames both.
template <typename Resend, typename Here>
PLTstatus hereOrInAddOn(const char* func, const char* label, const char* cls, const char* resent, integer* mfail,
                        Resend resend, Here here) {
  feput_trace_start(label);
  *mfail = 0;
  char* addOn = nullptr;
  PLTstatus dstat = addOnClass(func, label, cls, &addOn, mfail);
  if (dstat == 0 && *mfail == 0 && addOn) {
    dstat = resend(addOn);
    if (dstat != 0) feput_trace_failed(label, resent);
    else if (*mfail != 0) feput_trace_mfailed(label, resent);
  } else if (dstat == 0 && *mfail == 0) {
    dstat = here();
  }
  sys_string_free(&addOn);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace x0wb

#endif
