// The road of the workbench's commands to CATIA (highlight, workplane): the gate on the
// pending CATIA request and, by the user's target system, the V4 command over the XT0
// handshake or the V5 exchange file followed by its order.
#ifndef VYD_SRC_X0WKBNCH_ROAD_H
#define VYD_SRC_X0WKBNCH_ROAD_H

#include <string>

#include "plt/plt.h"
#include "sysutil/sys_objset.h"

namespace x0road {

// Appends one element to a list in the utility library's form (each element in braces,
// one blank between them); the text grows without a limit.
inline void append(std::string& list, const char* element) {
  if (!list.empty()) list += ' ';
  list += '{';
  list += element ? element : "";
  list += '}';
}

// One command's row: its V4 command word and failure text, its V5 file name and order
// word, and whether the request object manager is written a second time before the order.
struct Row {
  const char* command;
  const char* failure;
  const char* file;
  const char* order;
  bool writeTwice = false;
  // The V4 command is a workplane change: the listener must be registered first.
  bool workplane = false;
};

// The item's way down from the top of the tree: its way to the root, the last first.
PLTstatus wayDown(const char* label, const char* itemObid, SetOfObjects rels, std::string& down, integer* mfail);

// The pending request (g0CommStatus of the variable object named by className's g0CommC),
// the caller's (nlsStrFree); none when unset.
PLTstatus pending(const char* label, const char* className, string* value, integer* mfail);

// 1 for "UNDEFINED" and "UNDEFINED_STATUS", the values under which a command goes on.
bool isOpen(const char* pending);

// Answers the listener waiting for the user's workplane choice with the request (code
// 100) and, once it was answered, sets the pending request back to "UNDEFINED".
PLTstatus answerWorkplane(const char* label, sysObjSet* request, integer* mfail);

// 1 when the pending request (g0CommStatus of the variable object named by className's
// g0CommC) reads "UNDEFINED" or "UNDEFINED_STATUS"; otherwise `refusal` is shown (text
// type 1) and 0 is given. *pending receives the value read (the caller's, nlsStrFree).
PLTstatus gate(const char* label, const char* className, const char* refusal, int* open, string* pending,
               integer* mfail);

// The workbench window made the session's current window (when it has an id), then the
// gate.
PLTstatus windowAndGate(const char* label, const char* className, const char* refusal, int* open, integer* mfail);

// The target CATIA system named by className's exit (the caller's, nlsStrFree).
PLTstatus target(const char* label, const char* className, string* system, integer* mfail);

// Sends the request by the target system: V4 the command, V5 the exchange file and its
// order; any other target sends nothing (traced).
PLTstatus send(const char* label, const Row& row, const char* system, sysObjSet* request, integer* mfail);

}  // namespace x0road

#endif
