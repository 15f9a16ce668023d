// A vault file replaced while the process has only a few descriptors left: a look at the
// former file that fails for want of them says nothing of it, so the replacement never
// takes it for missing and places the new file as a file of its own, which the clearing
// of the frame would then remove. At every number of free descriptors the former file is
// there, whole and alone, once the frame is cleared. A look at the name the former file
// was moved to that fails so still records it, so that the frame's end removes or keeps
// it and its clearing puts it back.
#include <map>

#include "support/fewfds.h"
#include "synch_fixture.h"
#include "vyd/src/g0GenSave.h"
#include "vyd/src/x3SynchProcess.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7TempFile.h"

namespace {

using namespace synchtest;

constexpr int kMostFree = 16;
// The child's answers that the parent cannot see for itself.
constexpr int kStepFailedUnsaid = 1;  // an answer of success but the copy not in place, or the reverse
constexpr int kNoFrame = 2;
constexpr int kNoLimit = 4;
constexpr int kRefusalUnshown = 8;  // a target the look could not reach not refused as one with no name to keep it under
constexpr int kRefused = 16;  // a refusal shown to the user: not one of the faults
constexpr int kCopyFailed = 32;

// A vault file 12 directories deep: the walk to it holds more descriptors than the few left.
class FewDescriptorsVault : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    dir_ = "/vault";
    for (int i = 1; i <= 12; ++i) dir_ += "/d" + std::to_string(i);
    fs::create_directories(ux_ + dir_);
    target_ = dir_ + "/m.CATPart";
    source_ = exchangeFile("m.CATPart", "new model");
  }
  void former() { spit(ux_ + target_, "former model"); }
  // The names in the target's directory.
  std::set<std::string> left() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(ux_ + dir_)) out.insert(e.path().filename().string());
    return out;
  }
  // Runs `step` (its answer: 1 it says the new file is in place, 0 it says not, or a k*
  // flag of what it saw) in a frame inside a message of a child process; the step leaves
  // itself `free` descriptors by few(), and the frame is then cleared with all of them
  // again. The child's exit: the k* flags of what it saw.
  template <class Step>
  int clearedAfter(Step step) {
    return plttest::inChild([&] {
      int out = 0;
      inMessage([&] {
        x7::SaveFrame frame;
        integer mfail = 0;
        if (frame.begin("x0CatPrt", &mfail) != 0 || mfail) {
          out |= kNoFrame;
          return PLTstatus(0);
        }
        const int said = step(frame);
        if (!plttest::restoreDescriptors()) out |= kNoLimit;
        if (said > 1) out |= said;  // what the step saw of its own answer
        if ((said == 1) != (slurp(ux_ + target_) == "new model")) out |= kStepFailedUnsaid;
        frame.clear();
        return PLTstatus(0);
      });
      return out;
    });
  }
  void few(int free) {
    if (!plttest::leaveFreeDescriptors(free)) _exit(kNoLimit);
  }
  void expectFormerAlone(int free, int child) {
    EXPECT_EQ(child & ~kRefused, 0) << free << " free";
    EXPECT_EQ(slurp(ux_ + target_), "former model") << free << " free";
    EXPECT_EQ(left(), std::set<std::string>{"m.CATPart"}) << free << " free";
  }
  std::string dir_, target_, source_;
  // The session's own user, looked up while the descriptors are all there.
  const std::string user_ = plttest::ownUser();
};

TEST_F(FewDescriptorsVault, TheFrameReplacementKeepsTheFormerFileWhateverTheLookAnswers) {
  for (int free = 0; free <= kMostFree; ++free) {
    former();
    const int child = clearedAfter([&](x7::SaveFrame& frame) {
      x7::TempFile fresh;  // the fresh file goes with its handle when it is not placed
      ftStatus_t ft = -1;
      if (ftTempCreate("ux", user_.c_str(), (dir_ + "/fresh.CATPart").c_str(), 0, fresh.out(), &ft) != 0 || ft ||
          ftTempWriteData(fresh.get(), 9, "new model", &ft) != 0 || ft)
        _exit(kNoFrame);
      few(free);
      return frame.replace("ux", user_.c_str(), fresh.get(), target_) == 0 ? 1 : 0;
    });
    expectFormerAlone(free, child);
  }
}

TEST_F(FewDescriptorsVault, TheProcessFileCopyKeepsTheFormerFileOrAnswersItsFailure) {
  for (int free = 0; free <= kMostFree; ++free) {
    former();
    const int child = clearedAfter([&](x7::SaveFrame& frame) {
      integer mfail = -1;
      few(free);
      const PLTstatus dstat =
          x7CopyCatProcessFile("ux", nullptr, source_.c_str(), "ux", nullptr, target_.c_str(), &frame, &mfail);
      return dstat == 0 && mfail == 0 ? 1 : 0;
    });
    expectFormerAlone(free, child);
  }
}

TEST_F(FewDescriptorsVault, TheSavedFileCopyRefusesATargetItCouldNotLookAt) {
  int refusals = 0;
  for (int free = 0; free <= kMostFree; ++free) {
    former();
    const int child = clearedAfter([&](x7::SaveFrame&) {
      integer mfail = 0, code = -1;
      const size_t shown = shownTexts().size();
      few(free);
      // The copy's own look at the target answers as this one: with as many descriptors.
      osAccess("ux", user_.c_str(), target_.c_str(), PLT_OS_EXISTS, &code);
      const PLTstatus dstat = g0save::copyToWorkloc("test", "ux", "ux", user_.c_str(), source_.c_str(),
                                                    target_.c_str(), nullptr, &mfail);
      if (!plttest::restoreDescriptors()) _exit(kNoLimit);
      const auto texts = shownTexts();
      const bool refused = dstat == 0 && mfail == 1001 && texts.size() == shown + 1 &&
                           texts.back().id == "83x0WkBnch001" &&
                           texts.back().inserts.find("FILE=" + target_) != std::string::npos;
      if (code != 0 && code != 2) return refused ? kRefused : kRefusalUnshown;
      return dstat == 0 && mfail == 0 ? 1 : 0;
    });
    expectFormerAlone(free, child);
    refusals += (child & kRefused) ? 1 : 0;
  }
  EXPECT_GT(refusals, 0) << "at no count of descriptors did the look at the target fail";
}

// The copy onto the vault file, which then leaves only a few descriptors to the look at
// the name it moved the former file to.
methodPtr_t realCopy = nullptr;
int freeAfterCopy = 0;
PLTstatus copyThenFewDescriptors(void** a) {
  const PLTstatus dstat = realCopy(a);
  if (!plttest::leaveFreeDescriptors(freeAfterCopy)) _exit(kNoLimit);
  return dstat;
}

TEST_F(FewDescriptorsVault, TheSavedFileCopyRecordsAKeepItCouldNotLookAtAfterwards) {
  char key[] = "x0WkBnchx3CopyWorklocDir";
  ASSERT_EQ(getMethodPtr(key, &realCopy), 0);
  site_.replace(key, copyThenFewDescriptors);
  struct Case {
    const char* backup;  // none: the keep is a name of the copy's own, gone with the frames
    bool clear;
    std::map<std::string, std::string> left;  // what the directory holds once the frame closed
  } cases[] = {
      {nullptr, true, {{"m.CATPart", "former model"}}},
      {nullptr, false, {{"m.CATPart", "new model"}}},
      {"m.CATPart.bak", true, {{"m.CATPart", "former model"}}},
      {"m.CATPart.bak", false, {{"m.CATPart", "new model"}, {"m.CATPart.bak", "former model"}}},
  };
  for (const Case& c : cases) {
    for (int free = 0; free <= 8; ++free) {
      former();
      freeAfterCopy = free;
      const int child = plttest::inChild([&] {
        int out = 0;
        inMessage([&] {
          x7::SaveFrame frame;
          integer mfail = -1;
          if (frame.begin("x0CatPrt", &mfail) != 0 || mfail) {
            out |= kNoFrame;
            return PLTstatus(0);
          }
          const PLTstatus dstat = g0save::copyToWorkloc("test", "ux", "ux", user_.c_str(), source_.c_str(),
                                                        target_.c_str(), c.backup, &mfail);
          if (!plttest::restoreDescriptors()) out |= kNoLimit;
          if (dstat != 0 || mfail != 0) out |= kCopyFailed;
          if (c.clear) frame.clear();
          else if (frame.end(&mfail) != 0 || mfail) out |= kNoFrame;
          return PLTstatus(0);
        });
        return out;
      });
      const std::string trace = std::string(c.backup ? c.backup : "own keep") +
                                (c.clear ? ", cleared, " : ", ended, ") + std::to_string(free) + " free";
      EXPECT_EQ(child, 0) << trace;
      std::map<std::string, std::string> files;
      for (const std::string& name : left()) files[name] = slurp(ux_ + dir_ + "/" + name);
      EXPECT_EQ(files, c.left) << trace;
      for (const auto& e : fs::directory_iterator(ux_ + dir_)) fs::remove(e.path());
    }
  }
}

}  // namespace
