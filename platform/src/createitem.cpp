// CreateItem: a stored object of the receiving class made from a dialog's values. Unlike
// CreateObject, which leaves a refused creation to the sender's frame, it brackets the
// store and the class's creation step in a frame of its own, so that a creation it
// answers as failed leaves nothing behind whoever sent it.
#include "internal.h"
#include "pltmsgs.h"
#include "plt/db.h"

namespace plt {

// (className, dialogObj, newObj out, mfail)
PLTstatus msgCreateItem(void** args, int* types, int count) {
  if (!args || count != 4 || !arg<integer*>(args, 3)) return PLT_ERR_ARG;
  int frame = 0;
  PLTstatus st = dbBeginFrame(&frame);
  if (st) return st;
  st = msgCreateObject(args, types, count);
  if (st == 0 && *arg<integer*>(args, 3) == 0) return dbEndFrame(frame);
  dbClearFrame(frame);
  return st;
}

}  // namespace plt
