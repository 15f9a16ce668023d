// The frame of one step of a save: what it covers is applied when it ends and undone when
// it is cleared, the vault files placed for it are removed when it is cleared, and a file
// it replaces keeps its former content until the frame has ended (and gets it back when
// the frame is cleared). A frame left open by an early return is cleared. Inside a
// caller's frame the files follow that frame: cleared, it puts them back too.
#include "v5save_fixture.h"

#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7TempFile.h"

namespace {

using namespace v5save;

class SaveFrame : public V5SaveTest {
 protected:
  void SetUp() override {
    V5SaveTest::SetUp();
    fs::create_directories(ux_ + "/vault");
    spit(ux_ + "/vault/m.model", "former");
    spit(ux_ + "/vault/placed.model", "placed");
  }
  // The step's fresh file, made for itself beside the former one as a save makes it,
  // put over the former file.
  static PLTstatus replaceWithFresh(x7::SaveFrame& frame) {
    x7::TempFile fresh;
    ftStatus_t ft = -1;
    PLTstatus st = ftTempCreate("ux", plttest::ownUser().c_str(), "/vault/new.model", 1, fresh.out(), &ft);
    if (st == 0 && ft == 0) st = ftTempWriteData(fresh.get(), 5, "fresh", &ft);
    if (st == 0 && ft != 0) st = PLT_ERR_IO;
    return st ? st : frame.replace("ux", plttest::ownUser().c_str(), fresh.get(), "/vault/m.model");
  }
  // Runs the step in a frame inside a message; `end` decides how the frame closes.
  void step(bool end, bool leaveOpen = false) {
    framecheck::runInMessage(
        [&] {
          x7::SaveFrame frame;
          integer mfail = 0;
          PLTstatus st = frame.begin("x0CTMod", &mfail);
          stored("x0CTMod", {{"x0ExMapName", "in-frame"}});
          if (st == 0) st = replaceWithFresh(frame);
          frame.placed("ux", plttest::ownUser().c_str(), "/vault/placed.model");
          if (st || leaveOpen) return st;  // the guard clears the frame
          if (end) return frame.end(&mfail);
          frame.clear();
          return PLTstatus(0);
        },
        &open_);
  }
  int open_ = 0;
};

TEST_F(SaveFrame, AnEndedFrameKeepsTheFreshFileAndWhatItStored) {
  step(true);
  EXPECT_EQ(slurp(ux_ + "/vault/m.model"), "fresh");
  EXPECT_FALSE(fs::exists(ux_ + "/vault/new.model"));
  EXPECT_TRUE(fs::exists(ux_ + "/vault/placed.model"));
  EXPECT_EQ(count("x0CTMod"), 1);
  // Nothing kept aside is left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(ux_ + "/vault")) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
  framecheck::expectNoOpenFrame(open_, "ended frame");
}

TEST_F(SaveFrame, AClearedFramePutsTheFormerFileBackAndRemovesWhatItPlaced) {
  for (bool leaveOpen : {false, true}) {
    SCOPED_TRACE(leaveOpen ? "left by an early return" : "cleared");
    spit(ux_ + "/vault/placed.model", "placed");
    step(false, leaveOpen);
    EXPECT_EQ(slurp(ux_ + "/vault/m.model"), "former");
    EXPECT_FALSE(fs::exists(ux_ + "/vault/placed.model"));
    EXPECT_EQ(count("x0CTMod"), 0);
    framecheck::expectNoOpenFrame(open_, "cleared frame");
  }
}

TEST_F(SaveFrame, InsideACallersFrameTheFilesFollowTheCallersOutcome) {
  for (bool callerEnds : {true, false}) {
    SCOPED_TRACE(callerEnds ? "the caller ends" : "the caller clears");
    spit(ux_ + "/vault/m.model", "former");
    spit(ux_ + "/vault/placed.model", "placed");
    int files = 0;
    framecheck::runInMessage(
        [&] {
          integer mfail = 0, caller = 0;
          PLTstatus st = _BeginDbFrame("x0CTMod", 0, "x0CTMod", &caller, &mfail);
          {
            x7::SaveFrame frame;
            if (st == 0) st = frame.begin("x0CTMod", &mfail);
            if (st == 0) st = replaceWithFresh(frame);
            frame.placed("ux", plttest::ownUser().c_str(), "/vault/placed.model");
            if (st == 0) st = frame.end(&mfail);
          }
          // The step has ended its frame: the former file is still kept aside.
          for (const auto& e : fs::directory_iterator(ux_ + "/vault")) files += e.is_regular_file() ? 1 : 0;
          integer closed = 0;
          if (callerEnds) _EndDbFrame("x0CTMod", 0, "x0CTMod", caller, &closed);
          else _ClearDbFrame("x0CTMod", 0, "x0CTMod", caller, &closed);
          return st;
        },
        &open_);
    EXPECT_EQ(files, 3) << "the fresh file, the placed one and the former one aside";
    EXPECT_EQ(slurp(ux_ + "/vault/m.model"), callerEnds ? "fresh" : "former");
    EXPECT_EQ(fs::exists(ux_ + "/vault/placed.model"), callerEnds);
    int left = 0;
    for (const auto& e : fs::directory_iterator(ux_ + "/vault")) left += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, callerEnds ? 2 : 1) << "nothing kept aside is left behind";
    framecheck::expectNoOpenFrame(open_, "caller's frame");
  }
}

}  // namespace
