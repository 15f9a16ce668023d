// What the method files of the CATIA workbench class share: the implementations they
// define, and the names and values every one of them uses.
#ifndef VYD_SRC_X0WKBNCH_H
#define VYD_SRC_X0WKBNCH_H

#include "plt/types.h"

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

}  // namespace x0wb

#endif
