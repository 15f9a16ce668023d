// Clearing the browser display of the current window: the session's shown tree goes as a
// whole (one browser display per session), and the clearing is recorded as a window event
// so that a test reads when the user saw the window emptied.
#include "internal.h"
#include "plt/browser.h"

extern "C" PLTstatus uiRemoveAllObjects(void) {
  PLTstatus st = uiBrowserClear();
  if (st == 0) st = plt::recordWindowEvent("removeall");
  return st;
}
