// The road of the workbench's commands to CATIA (highlight, workplane): the gate on the
// pending CATIA request and, by the user's target system, the V4 command over the XT0
// handshake or the V5 exchange file followed by its order.
#ifndef VYD_SRC_X0WKBNCH_ROAD_H
#define VYD_SRC_X0WKBNCH_ROAD_H

#include "plt/plt.h"
#include "sysutil/sys_objset.h"

namespace x0road {

// One command's row: its V4 command word and failure text, its V5 file name and order
// word, and whether the request object manager is written a second time before the order.
struct Row {
  const char* command;
  const char* failure;
  const char* file;
  const char* order;
  bool writeTwice = false;
};

// 1 when the pending request (g0CommStatus of the variable object named by className's
// g0CommC) reads "UNDEFINED" or "UNDEFINED_STATUS"; otherwise `refusal` is shown (text
// type 1) and 0 is given. *pending receives the value read (the caller's, nlsStrFree).
PLTstatus gate(const char* label, const char* className, const char* refusal, int* open, string* pending,
               integer* mfail);

// The target CATIA system named by className's exit (the caller's, nlsStrFree).
PLTstatus target(const char* label, const char* className, string* system, integer* mfail);

// Sends the request by the target system: V4 the command, V5 the exchange file and its
// order; any other target sends nothing (traced).
PLTstatus send(const char* label, const Row& row, const char* system, sysObjSet* request, integer* mfail);

}  // namespace x0road

#endif
