// A link made on a host whose directory is swapped between the walk that reached it and
// the making of the link: the target's directory moved out of the host's root and a link
// to a directory outside put in its place. Nothing is made outside, in the moved directory
// or where the link leads, nothing stays under a fresh name, and the caller is told that
// no link was made, so that it copies instead.
#include "exch_fixture.h"
#include "platform/src/oslink.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using namespace exchtest;

class SwappedLinkDirectory : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    open();
    spit(ux_ + "/src/m.CATPart", "model");
    fs::create_directories(ux_ + "/dst");
    fs::create_directories(outside());
  }
  void TearDown() override {
    plt::setLinkHook(nullptr, nullptr);
    ExchTest::TearDown();
  }
  std::string outside() const { return dir_ + "/outside"; }
  std::string moved() const { return dir_ + "/moved"; }
  struct Swap {
    std::string dst, moved, outside;
    int calls = 0;
  };
};

TEST_F(SwappedLinkDirectory, NothingIsMadeOutsideTheRootAndNoLinkIsAnswered) {
  for (const bool former : {true, false}) {
    SCOPED_TRACE(former ? "a former target" : "no former target");
    fs::remove_all(ux_ + "/dst");
    fs::remove_all(moved());
    fs::create_directories(ux_ + "/dst");
    if (former) spit(ux_ + "/dst/a.CATPart", "old");
    Swap swap{ux_ + "/dst", moved(), outside()};
    plt::setLinkHook(
        [](const char*, void* data) {
          auto* s = static_cast<Swap*>(data);
          ++s->calls;
          fs::rename(s->dst, s->moved);
          fs::create_directory_symlink(s->outside, s->dst);
        },
        &swap);
    integer rtn = -1, mfail = -1;
    ASSERT_EQ(x7CreateSoftLink("/src/m.CATPart", "/dst/a.CATPart", "ux", nullptr, &rtn, &mfail), 0);
    plt::setLinkHook(nullptr, nullptr);
    EXPECT_EQ(swap.calls, 1);
    EXPECT_EQ(rtn, 1);
    EXPECT_EQ(mfail, 0);
    EXPECT_TRUE(entries(outside()).empty());
    if (former) {
      EXPECT_EQ(entries(moved()), std::vector<std::string>{"a.CATPart"}) << "nothing under a fresh name";
      EXPECT_FALSE(fs::is_symlink(moved() + "/a.CATPart"));
      EXPECT_EQ(slurp(moved() + "/a.CATPart"), "old");
    } else {
      EXPECT_TRUE(entries(moved()).empty()) << "nothing under a fresh name";
    }
    EXPECT_TRUE(fs::is_symlink(ux_ + "/dst")) << "the swapped-in link is not the call's to touch";
  }
}

}  // namespace
