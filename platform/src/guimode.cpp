// The session's GUI mode: a method switches it off around work that must not reach the
// user's screen and on again afterwards. It is kept with the session, so one user's
// switch never silences another session of the same server.
#include "internal.h"
#include "plt/sm.h"

extern "C" {

PLTstatus smSetSessionGUIMode(int mode) {
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  s->guiMode = mode != 0;
  return 0;
}

PLTstatus smGetSessionGUIMode(int* mode) {
  if (!mode) return PLT_ERR_ARG;
  *mode = 0;
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  *mode = s->guiMode ? 1 : 0;
  return 0;
}

}  // extern "C"
