// The end-of-message hook: a library's function runs once when each outermost message
// has returned, after the frames it left open were rolled back, and never after a nested
// send.
#include <string>
#include <vector>

#include "support/plthome.h"

namespace {

std::vector<std::string> seen;  // what ran, in order

void atEnd() { seen.push_back("end"); }

PLTstatus inner(void**) {
  seen.push_back("inner");
  return 0;
}

PLTstatus outer(void**) {
  seen.push_back("outer");
  PLTstatus mstat = 0;
  msgSend("tstInner", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat);
  seen.push_back("outer again");
  return 0;
}

const plttest::TestRow kRows[] = {{"PltRoottstOuter", outer}, {"PltRoottstInner", inner}};
PLTstatus lookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kRows, k, e); }

class EndOfMessage : public plttest::PltHomeTest {
 protected:
  void SetUp() override {
    PltHomeTest::SetUp();
    seen.clear();
    registerLookup(lookup);
  }
};

TEST_F(EndOfMessage, TheHookRunsOnceWhenTheOutermostMessageHasReturned) {
  ASSERT_EQ(msgRegisterEndOfMessage(atEnd), 0);
  ASSERT_EQ(msgRegisterEndOfMessage(atEnd), 0) << "a second registration is the same";
  PLTstatus mstat = -1;
  ASSERT_EQ(msgSend("tstOuter", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"outer", "inner", "outer again", "end"}));
  ASSERT_EQ(msgSend("tstInner", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat), 0);
  EXPECT_EQ(seen.back(), "end");
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_NE(msgRegisterEndOfMessage(nullptr), 0);
}

}  // namespace
