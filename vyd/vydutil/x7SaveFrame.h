/* The database frame of one step of a save or a synchronisation run. There is no
 * transaction around a whole save, so each handler brackets its own changes: a frame is
 * begun on a class, ended when the step went well, and cleared on every other way out
 * (a failing status, an application failure, an early return), so that no frame is ever
 * left open to take in later changes. The vault files placed or replaced for the step
 * follow the platform's frames (dbKeepFile): they go back when this frame or any frame
 * around it is cleared, and a replaced file's former content goes only when the
 * outermost frame ends. */
#ifndef VYD_VYDUTIL_X7SAVEFRAME_H
#define VYD_VYDUTIL_X7SAVEFRAME_H

#include <string>

#include "plt/fttemp.h"
#include "plt/types.h"

namespace x7 {

class SaveFrame {
 public:
  SaveFrame() = default;
  SaveFrame(const SaveFrame&) = delete;
  SaveFrame& operator=(const SaveFrame&) = delete;
  // Clears the frame when it is still open.
  ~SaveFrame();

  // Begins the frame on `cls` (BeginDbFrame); the platform's failure is *mfail.
  PLTstatus begin(const char* cls, integer* mfail);
  // Ends the frame (EndDbFrame): what it covers is applied; the files kept aside go with
  // the outermost frame.
  PLTstatus end(integer* mfail);
  // Clears the frame (ClearDbFrame): nothing it covers stays, the files placed for it are
  // removed and the files kept aside are put back. The clearing's own failure is only
  // traced: the step's failure is what the caller answers.
  void clear();
  bool open() const { return open_; }

  // A file placed on `host` (as `user`) for this frame: removed when the frame is cleared.
  void placed(const std::string& host, const std::string& user, const std::string& path);
  // A fresh file of the frame that the step made for itself (fttemp.h), put over `path`:
  // renames the former file aside, the fresh one over `path` only while its name still
  // leads to it; the former one goes when the outermost frame ends and comes back when a
  // frame around the write is cleared. Non-zero when a rename fails (the former file then
  // stays), and 50 when `path` could not be looked at for another cause than its absence
  // (nothing is placed); a temporary not renamed stays with its handle.
  PLTstatus replace(const std::string& host, const std::string& user, ftTemp_t fresh, const std::string& path);

 private:
  std::string cls_;
  integer frame_ = 0;
  bool open_ = false;
};

// Runs `step` inside a frame on `cls`: the frame ends when the step returns 0 without an
// application failure and is cleared otherwise.
template <typename Step>
PLTstatus inFrame(const char* cls, integer* mfail, Step step) {
  SaveFrame frame;
  PLTstatus dstat = frame.begin(cls, mfail);
  if (dstat || *mfail) return dstat;
  dstat = step(frame);
  if (dstat == 0 && *mfail == 0) return frame.end(mfail);
  frame.clear();
  return dstat;
}

}  // namespace x7

#endif
