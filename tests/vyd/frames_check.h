// The frame rule of the save road as tests check it: a handler of a save or of a
// synchronisation run ends or clears every database frame it begins, on every path, so
// no frame may be open when it returns (a frame left open would take in every later
// change and be rolled back when the message returns, while the answer says done).
// A handler runs inside a message (the save's or the run's), so the check runs it the same
// way: as the body of an outermost message, counting the frames it leaves open just
// before the platform would roll them back.
#ifndef TESTS_VYD_FRAMES_CHECK_H
#define TESTS_VYD_FRAMES_CHECK_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "plt/db.h"
#include "plt/msg.h"

namespace framecheck {

namespace detail {
struct Run {
  std::function<PLTstatus()> body;
  PLTstatus status = 0;
  int open = 0;
};
inline Run& run() {
  static Run r;
  return r;
}
inline PLTstatus entry(void**) {
  run().status = run().body();
  run().open = dbOpenFrames();
  return 0;
}
inline PLTstatus lookup(char* key, methodPtr_t* e) {
  if (std::string(key) != "PltRoottstRunHandler") return PLT_ERR_NOMETHOD;
  *e = &entry;
  return 0;
}
}  // namespace detail

// Runs `body` as an outermost message; *open the frames it left open. Its status.
inline PLTstatus runInMessage(const std::function<PLTstatus()>& body, int* open) {
  msgRegisterGetMethodPtr(&detail::lookup);
  detail::run() = detail::Run{body, 0, 0};
  PLTstatus mstat = 0;
  PLTstatus st = msgSend("tstRunHandler", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat);
  EXPECT_EQ(st, 0) << "the test message did not run";
  *open = detail::run().open;
  return detail::run().status;
}

// Fails the running test, naming the case, when the handler left a frame open.
inline void expectNoOpenFrame(int open, const std::string& where) {
  EXPECT_EQ(open, 0) << "frames left open by " << where;
}

}  // namespace framecheck

#endif
